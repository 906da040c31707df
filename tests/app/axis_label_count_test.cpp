// Axes with room for three labels draw at least three, on the windows: the cable
// chart zoomed by a dragged rectangle (on the cable page and beside the protocol),
// and the graph view's logarithmic axis over values that hold no power of ten but
// the range's own ends. The labels are the ones the engine lists for the drawn axis.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <set>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/main_window.h"
#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

std::vector<std::string> Texts(const std::vector<chart::AxisLabel>& labels) {
  std::vector<std::string> out;
  for (const chart::AxisLabel& l : labels) out.push_back(l.text);
  return out;
}

// At least three distinct labels, all within the axis range.
void ExpectThreeLabelsInRange(chart::TChartAxis& axis, const std::string& where) {
  const std::vector<chart::AxisLabel> labels = axis.CalcLabels();
  const std::vector<std::string> texts = Texts(labels);
  EXPECT_GE(std::set<std::string>(texts.begin(), texts.end()).size(), 3u)
      << where << ": " << ::testing::PrintToString(texts);
  const double span = axis.Maximum() - axis.Minimum();
  for (const chart::AxisLabel& l : labels) {
    EXPECT_GE(l.value, axis.Minimum() - 1e-9 * span) << where << ": " << l.text;
    EXPECT_LE(l.value, axis.Maximum() + 1e-9 * span) << where << ": " << l.text;
  }
}

class AxisLabelCount : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 1100, 760);
    QApplication::processEvents();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
  }
  // A new cable of `count` electrodes 5 m apart, none remote.
  void NewCable(int count) {
    form_->findChild<QSpinBox*>("SpinEdit1")->setValue(count);
    form_->findChild<QLineEdit*>("Edit1")->setText("5");
    form_->findChild<QSpinBox*>("SpinEdit13")->setValue(0);
    QTest::mouseClick(form_->findChild<QToolButton*>("SpeedButton18"), Qt::LeftButton);
  }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(AxisLabelCount, CableChartAfterAZoomOnTheCablePageAndBesideTheProtocol) {
  NewCable(24);
  CableTab* tab = form_->cableTab();
  auto* chart = form_->findChild<chart::TChart*>("Chart1");
  ASSERT_NE(chart, nullptr);
  chart::TPointSeries* points = tab->electrodeSeries();
  const auto at = [points](int i) { return QPoint(points->CalcXPos(i), points->CalcYPos(i)); };
  struct Zoom {
    int from, to;  // electrodes at the rectangle's corners
    QPoint pad;    // how far the rectangle reaches past them (clear of their marks)
  };
  const Zoom zooms[] = {{2, 5, {6, 20}}, {0, 1, {10, 10}}, {10, 11, {14, 30}}, {3, 20, {10, 60}}};
  for (const bool besideProtocol : {false, true}) {
    if (besideProtocol) {
      form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
      form_->findChild<QToolButton*>("abcToolbarButton9")->click();
      QApplication::processEvents();
      ASSERT_NE(chart->parentWidget(), form_->findChild<QWidget*>("TabSheet2"));
    }
    ASSERT_TRUE(chart->isVisible());
    for (const Zoom& z : zooms) {
      const std::string where = std::string(besideProtocol ? "beside the protocol" : "cable page") +
                                ", electrodes " + std::to_string(z.from) + ".." + std::to_string(z.to);
      chart->UndoZoom();
      (void)chart->grab();  // the points' pixels as drawn
      const QPoint a = at(z.from) - z.pad, b = at(z.to) + z.pad;
      ASSERT_EQ(chart->FindClickedPart(a.x(), a.y(), true).Part == chart::cpSeriesMarks, false) << where;
      // A left drag through the chart's own mouse handling.
      chart->MouseDown(chart::mbLeft, chart::ssLeft, a.x(), a.y());
      chart->MouseMove(chart::ssLeft, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
      chart->MouseMove(chart::ssLeft, b.x(), b.y());
      chart->MouseUp(chart::mbLeft, 0, b.x(), b.y());
      ASSERT_TRUE(chart->IsZoomed) << where;
      (void)chart->grab();
      EXPECT_LT(chart->BottomAxis().Maximum() - chart->BottomAxis().Minimum(), 115) << where;
      ExpectThreeLabelsInRange(chart->BottomAxis(), where + " bottom");
      ExpectThreeLabelsInRange(chart->LeftAxis(), where + " left");
    }
    testing::SaveScreenshot(chart->grab().toImage(), besideProtocol ? "cable_zoom_beside_protocol" : "cable_zoom");
    chart->UndoZoom();
  }
}

// The largest coordinates, elevations and depths a cell takes (10^8 in magnitude),
// in every survey type: the chart keeps at least three numbers on each axis, and
// the electrodes at the ends of the range are drawn with their numbers inside it.
TEST_F(AxisLabelCount, CableChartAtTheLargestValuesTheCellsTake) {
  NewCable(12);
  CableTab* tab = form_->cableTab();
  form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet2"));
  auto* chart = form_->findChild<chart::TChart*>("Chart1");
  ASSERT_NE(chart, nullptr);
  chart::TPointSeries* points = tab->electrodeSeries();
  const elecarray laidOut = form_->model().Electrodes;
  struct Case {
    const char* name;
    std::function<void(elecarray&)> set;
  };
  const double limit = 99999999;
  const Case cases[] = {
      {"one x just under the limit", [&](elecarray& e) { e[4].x = limit; }},
      {"x at both ends", [&](elecarray& e) { e[0].x = -1e8, e[11].x = 1e8; }},
      {"elevations at both ends", [&](elecarray& e) { e[0].elevation = -1e8, e[11].elevation = 1e8; }},
      {"one elevation just under the limit", [&](elecarray& e) { e[4].elevation = limit; }},
      {"a depth at the limit", [&](elecarray& e) { e[4].SetDepth(1e8); }},
      {"y at both ends", [&](elecarray& e) { e[0].y = -1e8, e[11].y = 1e8; }},
      {"everything at the limit", [&](elecarray& e) {
         e[0].x = -1e8, e[11].x = 1e8, e[5].elevation = -1e8, e[6].elevation = 1e8, e[7].SetDepth(1e8);
         e[8].y = 1e8;
       }},
  };
  for (int type = 0; type < 5; ++type) {
    form_->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(type);
    for (const Case& c : cases) {
      const std::string where = std::string(c.name) + ", survey type " + std::to_string(type);
      elecarray& e = form_->model().Electrodes;
      e = laidOut;
      c.set(e);
      tab->FillCableGrid();
      tab->DrawCable(-1);
      (void)chart->grab();
      ASSERT_EQ(points->PointCount(), 12) << where;
      // The points with the least and the largest x and y: drawn inside the chart,
      // each with its number; an axis over a range (not one value) keeps its numbers.
      std::set<int> ends;
      for (bool byY : {false, true}) {
        const auto value = [&](int i) { return byY ? points->YValue(i) : points->XValue(i); };
        int lo = 0, hi = 0;
        for (int i = 1; i < points->PointCount(); ++i) {
          if (value(i) < value(lo)) lo = i;
          if (value(i) > value(hi)) hi = i;
        }
        ends.insert({lo, hi});
        if (value(hi) > value(lo))
          ExpectThreeLabelsInRange(byY ? chart->LeftAxis() : chart->BottomAxis(), where + (byY ? " left" : " bottom"));
      }
      const TRect r = chart->ChartRectangle;
      for (int i : ends) {
        EXPECT_TRUE(r.Left <= points->CalcXPos(i) && points->CalcXPos(i) <= r.Right) << where << ", electrode " << i;
        EXPECT_TRUE(r.Top <= points->CalcYPos(i) && points->CalcYPos(i) <= r.Bottom) << where << ", electrode " << i;
        EXPECT_NE(points->Marks().Positions().PositionAt(i), nullptr) << where << ": electrode " << i << "'s number";
      }
    }
    testing::SaveScreenshot(chart->grab().toImage(), QString("cable_at_the_limit_type%1").arg(type));
  }
}

// Apparent resistivities 37 .. 81: the logarithmic left axis shows the multiples
// of ten between its powers, not only 10 and 100.
TEST_F(AxisLabelCount, GraphViewLogarithmicAxisOverThirtySevenToEightyOne) {
  form_->resize(1280, 860);
  form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
  SurveyModel m = testing::Survey48();
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) m.Measurements[i][col::Rho] = 37 + 44.0 * (i % 12) / 11;
  testing::ShowSurvey(*form_, m);
  auto* services = dynamic_cast<AppServices*>(&form_->services());
  ASSERT_NE(services, nullptr);
  form_->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);
  services->display()->ComboBox9Change();
  for (const char* grouping : {"RadioButton1", "RadioButton2"}) {
    testing::ClickButton(*form_, grouping);
    testing::ClickButton(*form_, "SpeedButton5");
    TPseudoSection2d& chart = services->graphs()->Section();
    (void)chart.grab();
    chart::TChartAxis& left = chart.LeftAxis();
    ASSERT_TRUE(left.Logarithmic()) << grouping;
    ASSERT_LE(left.Minimum(), 37);
    ASSERT_GE(left.Maximum(), 81);
    const std::vector<std::string> texts = Texts(left.CalcLabels());
    std::set<std::string> between;
    for (const std::string& t : texts)
      if (t != "10" && t != "100") between.insert(t);
    EXPECT_FALSE(between.empty()) << grouping << ": " << ::testing::PrintToString(texts);
    ExpectThreeLabelsInRange(left, grouping);
    // The labels the axis draws are the ones listed: each at its value's pixel.
    for (const chart::AxisLabel& l : left.CalcLabels()) EXPECT_EQ(l.pixel, left.ValueToPixel(l.value)) << l.text;
    testing::SaveScreenshot(chart.grab().toImage(), QString("graph_log_37_81_%1").arg(grouping));
  }
}

}  // namespace
}  // namespace tarv
