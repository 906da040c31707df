// Labels drawn only where they fit, as a user meets them: the cable chart's
// electrode numbers on the cable page and beside the protocol for 24 to 400
// electrodes at several window sizes; the graph view's logarithmic labels with the
// legend moved above and below the plot, its top label whole; the grounding
// chart's automatic logarithmic axis.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/grounding_window.h"
#include "app/main_window.h"
#include "app/viviro_page.h"
#include "chart/chart.h"
#include "chart/chart_resources.h"
#include "chart/chart_legend.h"
#include "chart/chart_line_series.h"
#include "chart_editors/editor_kit.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "i18n/qt/chart_translate.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

// The texts of two mark boxes cover each other (their frames, a pixel each, may touch).
bool Overlap(const chart::TRect& a, const chart::TRect& b) {
  return a.Left + 1 < b.Right - 1 && b.Left + 1 < a.Right - 1 && a.Top + 1 < b.Bottom - 1 && b.Top + 1 < a.Bottom - 1;
}

class CrowdedLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    chart::SetChartTranslateHook(&TranslateChartControl);  // as the program does at start
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 1280, 860);
    services_ = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services_, nullptr);
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
    chart::SetChartTranslateHook(nullptr);
  }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
  AppServices* services_ = nullptr;
};

// 24 to 400 electrodes on the cable page and beside the protocol at three window
// sizes: the numbers drawn never cover each other and lie whole inside the chart,
// and where there is room for them they are drawn.
TEST_F(CrowdedLabels, CableChartElectrodeNumbersOnlyWhereTheyFit) {
  auto* chart = form_->findChild<chart::TChart*>("Chart1");
  ASSERT_NE(chart, nullptr);
  chart::TPointSeries* points = form_->cableTab()->electrodeSeries();
  for (const bool besideProtocol : {false, true}) {
    if (besideProtocol) {
      form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
      form_->findChild<QToolButton*>("abcToolbarButton9")->click();
      QApplication::processEvents();
      ASSERT_NE(chart->parentWidget(), form_->findChild<QWidget*>("TabSheet2"));
    }
    for (const int electrodes : {24, 48, 96, 192, 256, 400}) {
      testing::ShowSurvey(*form_, testing::DipoleDipoleSurvey(electrodes, 1, [](int, int) { return 100.0; }));
      form_->cableTab()->DrawCable(-1);
      QApplication::processEvents();
      for (const QSize size : {QSize(1024, 700), QSize(1280, 860), QSize(1600, 1000)}) {
        form_->resize(size);
        QApplication::processEvents();
        ASSERT_TRUE(chart->isVisible());
        const QImage picture = chart->grab().toImage();
        const std::string where = std::to_string(electrodes) + " electrodes " +
                                  (besideProtocol ? "beside the protocol " : "on the cable page ") +
                                  std::to_string(chart->width()) + " px wide";
        ASSERT_EQ(points->PointCount(), electrodes) << where;
        std::vector<chart::TRect> drawn;
        for (int i = 0; i < points->PointCount(); ++i) {
          const chart::TSeriesMarkPosition* p = points->Marks().Positions().PositionAt(i);
          if (p == nullptr) continue;
          const chart::TRect box = p->BoxRect();
          EXPECT_GE(box.Left, 0) << where << ", electrode " << i + 1;
          EXPECT_GE(box.Top, 0) << where << ", electrode " << i + 1;
          EXPECT_LE(box.Right, chart->width()) << where << ", electrode " << i + 1;
          EXPECT_LE(box.Bottom, chart->height()) << where << ", electrode " << i + 1;
          for (const chart::TRect& other : drawn) EXPECT_FALSE(Overlap(box, other)) << where << ", electrode " << i + 1;
          drawn.push_back(box);
        }
        // Room for a number every four electrodes' widths: at least a quarter of
        // the numbers that fit side by side are there.
        const int widest = drawn.empty() ? 0 : drawn.back().Right - drawn.back().Left;
        const int room = chart->ChartRect().Right - chart->ChartRect().Left;
        const int fitting = widest > 0 ? room / widest : electrodes;
        EXPECT_GE(static_cast<int>(drawn.size()), std::min(electrodes, fitting) / 4) << where;
        EXPECT_NE(points->Marks().Positions().PositionAt(0), nullptr) << where << ": the first electrode";
        if (electrodes == 96 || electrodes == 48)
          testing::SaveScreenshot(picture, QString::fromStdString("cable_numbers_" + where));
      }
    }
  }
}

// An 8 x 6 grid of electrodes 5 m apart in every survey type (the cross-hole type
// laid out in x and depth), on the cable page at two window sizes: the numbers above
// the top row's points stay inside the plot, cover no part of the chart's title, and
// are drawn.
TEST_F(CrowdedLabels, CableChartNumbersKeepOffTheTitleInEveryLayout) {
  auto* chart = form_->findChild<chart::TChart*>("Chart1");
  ASSERT_NE(chart, nullptr);
  chart::TPointSeries* points = form_->cableTab()->electrodeSeries();
  auto* types = form_->findChild<QComboBox*>("ComboBox1");
  form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet2"));
  elecarray grid;
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 8; ++i) {
      elecrec e;
      e.x = 5.0 * i;
      e.y = 5.0 * j;
      e.SetDepth(5.0 * j);
      e.label = 8 * j + i + 1;
      e.inProfile = 1;
      grid.push_back(e);
    }
  }
  for (int type = 0; type < 5; ++type) {
    form_->model().Electrodes = grid;
    types->setCurrentIndex(type);
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
      form_->resize(size);
      form_->cableTab()->DrawCable(-1);
      QApplication::processEvents();
      const QImage picture = chart->grab().toImage();
      const std::string where = "survey type " + std::to_string(type) + ", " + std::to_string(chart->width()) + " px";
      const chart::TRect title = chart->Title().ShapeBounds;
      ASSERT_LT(title.Top, title.Bottom) << where;
      int top = 0, drawnOnTop = 0;
      for (int i = 0; i < points->PointCount(); ++i) {
        const bool onTop = points->CalcYPos(i) == points->CalcYPos(0);
        top += onTop ? 1 : 0;
        const chart::TSeriesMarkPosition* p = points->Marks().Positions().PositionAt(i);
        if (p == nullptr) continue;
        drawnOnTop += onTop ? 1 : 0;
        EXPECT_FALSE(Overlap(p->BoxRect(), title)) << where << ", electrode " << i + 1 << " over the title";
        // Above the plot stands the title: the numbers stay inside.
        if (type != 0) EXPECT_GE(p->BoxRect().Top, chart->ChartRect().Top) << where << ", electrode " << i + 1;
      }
      // Every layout but surface 2-D draws the first row at the top.
      if (type != 0) EXPECT_GE(drawnOnTop, top / 2) << where << ": the top row's numbers";
      if (size.width() == 1024) testing::SaveScreenshot(picture, QString::fromStdString("cable_numbers_" + where));
    }
  }
}

// Apparent resistivities 40 .. 10,000 in the graph view with the legend beside,
// above and below the plot: the left axis labels cover no other label and lie whole
// inside the chart, "10 000" at the top included.
TEST_F(CrowdedLabels, GraphViewLogarithmicLabelsWithTheLegendOnEverySide) {
  form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
  SurveyModel m = testing::Survey48();
  for (std::size_t i = 0; i < m.Measurements.size(); ++i)
    m.Measurements[i][col::Rho] = 40 * std::pow(250.0, (i % 17) / 16.0);
  testing::ShowSurvey(*form_, m);
  form_->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);  // apparent resistivity
  services_->display()->ComboBox9Change();
  testing::ClickButton(*form_, "RadioButton1");
  testing::ClickButton(*form_, "SpeedButton5");
  TPseudoSection2d& section = services_->graphs()->Section();
  (void)section.grab();
  const auto moveLegend = [&](int radio) {
    chart::ScriptedDialogs dialogs;
    dialogs.Then([&](QDialog& d) {
      auto* group = d.findChild<QGroupBox*>("RGPosition");
      ASSERT_NE(group, nullptr);
      const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
      ASSERT_EQ(items.size(), 4);
      items[radio]->click();
    });
    section.PopupExec = [](QMenu& menu) -> QAction* {
      for (QAction* a : menu.actions())
        if (a->text() == QString::fromUtf8("Параметры")) return a;
      return nullptr;
    };
    (void)section.grab();
    ASSERT_FALSE(section.Legend().Items().empty());
    const chart::TLegendItem item = section.Legend().Items().front();
    QTest::mouseClick(&section, Qt::RightButton, Qt::ShiftModifier, QPoint(item.xText + 2, item.yText + 5));
    EXPECT_TRUE(dialogs.AllStepsUsed()) << "no legend options";
  };
  for (const QSize size : {QSize(1280, 860), QSize(1600, 1000)}) {
    form_->resize(size);
    QApplication::processEvents();
    for (const int radio : {1, 2, 3}) {  // right, top, bottom
      moveLegend(radio);
      const QImage picture = section.grab().toImage();
      const std::string where = "legend " + std::to_string(radio) + " at " + std::to_string(size.width());
      chart::TChartAxis& left = section.LeftAxis();
      ASSERT_TRUE(left.Logarithmic()) << where;
      ASSERT_GE(left.Maximum(), 9999) << where;
      chart::AxisTextMetrics& metrics = section.TextMetrics();
      const int fontHeight = metrics.FontHeight(left.LabelsFont());
      std::vector<chart::AxisLabel> labels = left.CalcLabels();
      ASSERT_GE(labels.size(), 3u) << where;
      std::sort(labels.begin(), labels.end(),
                [](const chart::AxisLabel& a, const chart::AxisLabel& b) { return a.pixel < b.pixel; });
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const chart::AxisLabel& l = labels[i];
        EXPECT_NEAR(chart::AxisLabelReading(l.text, left.LabelsExponent()), l.value, 1e-6 * l.value) << where;
        EXPECT_EQ(l.text.find(','), std::string::npos) << where << ": " << l.text;  // the Russian program
        EXPECT_GE(left.LabelsPos() - metrics.TextWidth(left.LabelsFont(), l.text), 0) << where << ": " << l.text;
        EXPECT_GE(l.pixel - fontHeight / 2, 0) << where << ": " << l.text;
        if (i > 0) {
          EXPECT_GE(l.pixel - labels[i - 1].pixel, fontHeight)
              << where << ": \"" << labels[i - 1].text << "\" and \"" << l.text << "\"";
        }
      }
      const bool tenThousand = std::any_of(labels.begin(), labels.end(),
                                           [](const chart::AxisLabel& l) { return l.value == 10000; });
      EXPECT_TRUE(tenThousand) << where;
      testing::SaveScreenshot(picture, QString::fromStdString("graph_log_labels_" + where));
    }
  }
}

// The grounding results on their automatic logarithmic axis: no label reads 0 and
// each reads its tick's value.
TEST_F(CrowdedLabels, GroundingChartAutomaticLogarithmicAxis) {
  GroundingWindow& grounding = form_->vivIroPage().groundingWindow();
  const std::vector<std::vector<GroundingBar>> cases = {
      {{1, 600, GroundingColour::Black}, {2, 12000, GroundingColour::Red}, {3, 3000, GroundingColour::Blue}},
      {{1, 3000, GroundingColour::Black}, {2, 3000, GroundingColour::Black}},
      {{1, 0.5, GroundingColour::Black}, {2, 40, GroundingColour::Black}, {3, 90000, GroundingColour::Red}}};
  for (const std::vector<GroundingBar>& bars : cases) {
    grounding.ShowBars(bars);
    auto* chart = grounding.findChild<chart::TChart*>("Chart1");
    ASSERT_NE(chart, nullptr);
    (void)chart->grab();
    const std::vector<chart::AxisLabel> labels = chart->LeftAxis().CalcLabels();
    EXPECT_FALSE(labels.empty());
    std::string texts;
    for (const chart::AxisLabel& l : labels) texts += l.text + "@" + std::to_string(l.value) + " ";
    SCOPED_TRACE(texts + " min " + std::to_string(chart->LeftAxis().Minimum()) + " max " +
                 std::to_string(chart->LeftAxis().Maximum()) + " inc " + std::to_string(chart->LeftAxis().Increment()));
    for (const chart::AxisLabel& l : labels) {
      EXPECT_GT(l.value, 0) << l.text;
      EXPECT_FALSE(chart::AxisLabelReadsAsZero(l.text)) << l.text;
      EXPECT_NEAR(chart::AxisLabelReading(l.text, false), l.value, 1e-6 * l.value) << l.text;
    }
    testing::SaveScreenshot(chart->grab().toImage(), "grounding_log_axis");
  }
}

}  // namespace
}  // namespace tarv
