// The graph view's legend moved through "Legend options" ("Слева", "Сверху",
// "Снизу", then "Справа" again) to every side of the chart and back: at each side
// every item it draws lies inside the chart, it still lists all its curves, it
// leaves the plot alone, and back beside the plot it is drawn exactly as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "app/app_services.h"
#include "app/main_window.h"
#include "chart/chart_legend.h"
#include "chart/chart_resources.h"
#include "chart/legend_scroll_bar.h"
#include "chart_editors/editor_kit.h"
#include "display/qt/display_builder.h"
#include "display/qt/graph_view.h"
#include "display/qt/pseudo_section_2d.h"
#include "i18n/qt/chart_translate.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"
#include "support/temp_dir.h"
#include "survey_window.h"

namespace tarv {
namespace {

// What a drawing of the legend shows, to compare two drawings.
struct LegendLook {
  chart::TRect bounds;
  std::vector<std::string> texts;
  std::vector<std::array<int, 6>> places;  // text x, y and the symbol rectangle
  bool operator==(const LegendLook&) const = default;
};

class GraphLegendPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    chart::SetChartTranslateHook(&TranslateChartControl);  // as the program does at start
    form_ = testing::ShowMainWindow(dir_.path(), std::make_unique<ScriptedPrompt>(), 1280, 860);
    form_->mainPages()->setCurrentWidget(form_->findChild<QWidget*>("TabSheet1"));
    testing::ShowSurvey(*form_, testing::Survey48());
    services_ = dynamic_cast<AppServices*>(&form_->services());
    ASSERT_NE(services_, nullptr);
    form_->findChild<QComboBox*>("ComboBox9")->setCurrentIndex(1);  // apparent resistivity
    services_->display()->ComboBox9Change();
  }
  void TearDown() override {
    form_.reset();
    RedirectSettingsFile({});
    chart::SetChartTranslateHook(nullptr);
  }
  TPseudoSection2d& Chart() { return services_->graphs()->Section(); }
  chart::TCustomChartLegend& Legend() { return Chart().Legend(); }
  LegendLook Look() {
    LegendLook look{Legend().ShapeBounds, {}, {}};
    for (const chart::TLegendItem& it : Legend().Items()) {
      look.texts.push_back(it.text);
      look.places.push_back({it.xText, it.yText, it.symbolRect.Left, it.symbolRect.Top,
                             it.symbolRect.Right, it.symbolRect.Bottom});
    }
    return look;
  }
  // Shift+right on the first item, "Options", and the position's radio button.
  void MoveTo(int radio) {
    chart::ScriptedDialogs dialogs;
    dialogs.Then([&](QDialog& d) {
      auto* group = d.findChild<QGroupBox*>("RGPosition");
      ASSERT_NE(group, nullptr);
      const QList<QRadioButton*> items = group->findChildren<QRadioButton*>();
      ASSERT_EQ(items.size(), 4);
      // The options speak the program's language (Russian here).
      static const char* const kNames[] = {"Слева", "Справа", "Сверху", "Снизу"};
      EXPECT_EQ(QString(items[radio]->text()).remove('&'), QString::fromUtf8(kNames[radio]));
      items[radio]->click();
    });
    Chart().PopupExec = [](QMenu& menu) -> QAction* {
      for (QAction* a : menu.actions())
        if (a->text() == QString::fromUtf8("Параметры")) return a;  // "Options" in Russian
      return nullptr;
    };
    ASSERT_FALSE(Legend().Items().empty());
    const chart::TLegendItem item = Legend().Items().front();
    QTest::mouseClick(&Chart(), Qt::RightButton, Qt::ShiftModifier, QPoint(item.xText + 2, item.yText + 5));
    EXPECT_TRUE(dialogs.AllStepsUsed()) << "no legend options";
    (void)Chart().grab();
  }

  testing::TempDir dir_;
  std::unique_ptr<TForm1> form_;
  AppServices* services_ = nullptr;
};

TEST_F(GraphLegendPlaces, EveryItemInsideAtEverySideAndBackBesideThePlotAsBefore) {
  struct Grouping {
    const char* button;
    int curves;
  };
  // Iso-spacing: six curves, all listed at once; iso-sources: more than fit, the
  // legend's scroll bar reaches the others.
  for (const Grouping g : {Grouping{"RadioButton1", 6}, Grouping{"RadioButton2", 45}}) {
    testing::ClickButton(*form_, g.button);
    testing::ClickButton(*form_, "SpeedButton5");
    (void)Chart().grab();
    ASSERT_EQ(Legend().ItemCount(), g.curves) << g.button;
    ASSERT_EQ(Legend().Alignment(), chart::laRight);
    const LegendLook beside = Look();
    ASSERT_FALSE(beside.texts.empty());
    EXPECT_GE(beside.bounds.Left, Chart().ChartRect().Right) << "beside the plot";
    struct Side {
      int radio;
      chart::TLegendAlignment alignment;
    };
    for (const Side side : {Side{0, chart::laLeft}, Side{2, chart::laTop}, Side{3, chart::laBottom}}) {
      const std::string where = std::string(g.button) + " side " + std::to_string(side.radio);
      MoveTo(side.radio);
      ASSERT_EQ(Legend().Alignment(), side.alignment) << where;
      testing::SaveScreenshot(Chart().grab().toImage(), QString::fromStdString("graph_legend_" + where));
      EXPECT_EQ(Legend().ItemCount(), g.curves) << where;
      const std::vector<chart::TLegendItem>& items = Legend().Items();
      if (g.curves == 6) {
        EXPECT_EQ(items.size(), 6u) << where;
      } else {
        EXPECT_GE(items.size(), 3u) << where;
        EXPECT_EQ(Chart().FLegendScrollBar->TotalCount(), g.curves) << where;
      }
      // The items, the legend and the scroll bar below a legend across the chart lie
      // inside the chart.
      const chart::TRect b = Legend().ShapeBounds;
      const int below = Legend().IsVerticalLayout() ? 0 : Chart().FLegendScrollBar->Size();
      EXPECT_GE(b.Left, 0) << where;
      EXPECT_GE(b.Top, 0) << where;
      EXPECT_LE(b.Right, Chart().width()) << where;
      EXPECT_LE(b.Bottom + below, Chart().height()) << where;
      for (const chart::TLegendItem& it : items) {
        EXPECT_GE(it.xText, b.Left) << where << ": " << it.text;
        EXPECT_LE(it.symbolRect.Right, b.Right) << where << ": " << it.text;
        EXPECT_GE(it.symbolRect.Top, b.Top) << where << ": " << it.text;
        EXPECT_LE(it.symbolRect.Bottom, b.Bottom) << where << ": " << it.text;
      }
      // The plot gives way.
      const chart::TRect plot = Chart().ChartRect();
      const bool apart = b.Right <= plot.Left || b.Left >= plot.Right || b.Bottom <= plot.Top || b.Top >= plot.Bottom;
      EXPECT_TRUE(apart) << where;
      MoveTo(1);  // right: beside the plot again
      EXPECT_EQ(Look(), beside) << where;
      EXPECT_TRUE(Legend().CustomPosition()) << where;
    }
  }
}


// "Legend options" → "Положение" tells the legend's state as the chart draws it: the
// graph view keeps a legend on the right beside its plot (a custom place) and drops
// that place on any other side. At every side "Свой:" is ticked exactly when the
// legend has a custom place, Left and Top show that place and take edits only then;
// ticked by the user, a typed Left moves the legend at once.
TEST_F(GraphLegendPlaces, ThePositionPageFollowsTheLegendAtEverySide) {
  testing::ClickButton(*form_, "RadioButton1");
  testing::ClickButton(*form_, "SpeedButton5");
  (void)Chart().grab();
  ASSERT_EQ(Legend().Alignment(), chart::laRight);
  ASSERT_TRUE(Legend().CustomPosition());
  bool ran = false;
  chart::ScriptedDialogs dialogs;
  dialogs.Then([&](QDialog& d) {
    ran = true;
    auto* group = d.findChild<QGroupBox*>("RGPosition");
    auto* custom = d.findChild<QCheckBox*>("CBCustPos");
    auto* left = d.findChild<QSpinBox*>("UDLeft");
    auto* top = d.findChild<QSpinBox*>("UDTop");
    ASSERT_TRUE(group && custom && left && top);
    const QList<QRadioButton*> sides = group->findChildren<QRadioButton*>();
    ASSERT_EQ(sides.size(), 4);
    const auto tellsTheTruth = [&](const std::string& where) {
      const chart::TCustomChartLegend& l = Legend();
      EXPECT_EQ(custom->isChecked(), l.CustomPosition()) << where;
      EXPECT_EQ(left->isEnabled(), l.CustomPosition()) << where;
      EXPECT_EQ(top->isEnabled(), l.CustomPosition()) << where;
      EXPECT_TRUE(sides[static_cast<int>(l.Alignment())]->isChecked()) << where;
      if (l.CustomPosition()) {
        EXPECT_EQ(left->value(), l.ShapeBounds.Left) << where;
        EXPECT_EQ(top->value(), l.ShapeBounds.Top) << where;
      }
    };
    tellsTheTruth("shown");
    for (int side : {3, 1, 0, 1, 2, 3}) {
      const std::string where = "side " + std::to_string(side);
      sides[side]->click();
      QApplication::processEvents();  // the chart draws the legend at its new side
      ASSERT_EQ(Legend().Alignment(), static_cast<chart::TLegendAlignment>(side)) << where;
      EXPECT_EQ(Legend().CustomPosition(), side == 1) << where;
      tellsTheTruth(where);
    }
    // Below the chart: "Свой:" ticked by the user, a typed Left moves the legend.
    custom->click();
    QApplication::processEvents();
    ASSERT_TRUE(Legend().CustomPosition());
    tellsTheTruth("custom ticked");
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, "100");
    QApplication::processEvents();
    (void)Chart().grab();
    EXPECT_EQ(Legend().ShapeBounds.Left, 100);
    EXPECT_EQ(left->value(), 100);
    d.reject();
  });
  Chart().PopupExec = [](QMenu& menu) -> QAction* {
    for (QAction* a : menu.actions())
      if (a->text() == QString::fromUtf8("Параметры")) return a;
    return nullptr;
  };
  const chart::TLegendItem item = Legend().Items().front();
  QTest::mouseClick(&Chart(), Qt::RightButton, Qt::ShiftModifier, QPoint(item.xText + 2, item.yText + 5));
  EXPECT_TRUE(ran) << "no legend options";
}

}  // namespace
}  // namespace tarv
