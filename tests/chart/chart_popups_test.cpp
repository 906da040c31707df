/*
 * Checks the right-click menus for series, axes and the legend, and what a press on a legend item
 * or a title starts. The fixture replaces the chart's PopupExec with a function that records the
 * menu and returns the action whose caption equals choose, or null as if the user had closed it. A
 * test sets choose, sends a press or calls a popup method, then reads the recorded menus, the
 * reported series and the counters. The editor hooks in ChartEditors() are shared between tests,
 * so they are emptied after use. The last two tests replace the chart's legend and title hit tests
 * instead.
 */
#include "chart/chart_popups.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "support/panel_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

class MenuSeries : public FakePanelSeries {
 public:
  using FakePanelSeries::FakePanelSeries;
  bool locked = false;
  int restored = 0;
  // Every position hits point 0, so a press needs no aiming. To reach something behind the series
  // a test has to make it inactive.
  int Clicked(int, int) override { return 0; }
  bool IsLocked() const override { return locked; }
  void RestoreDefaultStyle() override { ++restored; }
};

// A menu as the user saw it, and the command chosen from it.
struct MenuSeen {
  // Both lists run in step: checked[i] belongs to captions[i].
  std::vector<std::string> captions;
  std::vector<bool> checked;
};

class ChartPopups : public ::testing::Test {
 protected:
  void SetUp() override {
    series = std::make_unique<MenuSeries>(&chart.BottomAxis(), &chart.LeftAxis(),
                                          std::vector<double>{0, 10}, std::vector<double>{0, 10});
    chart.AddSeries(series.get());
    // The size and the grab, which paints the widget without showing it, give the chart the
    // rectangle that InsideX, InsideY and the axis lines depend on.
    chart.resize(400, 300);
    (void)chart.grab();
    // Axis lines and label bands as the full chart draws them.
    const int labelBand[] = {12, -12, -20, 20};
    // Each axis gets a label band 12 or 20 pixels deep beside its line, negative towards the left
    // or the top. A press 5 pixels left of the left axis line therefore falls on that axis.
    for (int i = 0; i < 4; ++i) {
      chart.Axis(i)->PlaceAxisLine();
      chart.Axis(i)->SetLabelsPos(chart.Axis(i)->AxisLinePos() + labelBand[i]);
    }
    // No menu is shown, so the test does not wait in a menu loop. The captions and ticks are
    // copied before the command runs and show the state the user chose from.
    chart.PopupExec = [this](QMenu& menu) -> QAction* {
      MenuSeen seen;
      QAction* chosen = nullptr;
      for (QAction* a : menu.actions()) {
        seen.captions.push_back(a->text().toStdString());
        seen.checked.push_back(a->isChecked());
        if (a->text().toStdString() == choose) chosen = a;
      }
      menus.push_back(seen);
      return chosen;
    };
    chart.OnPopupAction = [this](TCustomAxisPanel&, PanelSeries* s) { actions.push_back(s); };
    chart.OnAxisPopupAction = [this](TCustomAxisPanel&) { ++axisActions; };
  }
  // The hooks refer to local variables of the test bodies, which are gone by now; a hook left
  // behind would write to them from a later test.
  void TearDown() override { ChartEditors() = {}; }
  // Shift is needed for the menu; the legend item test below sends a right press without it and
  // reaches the editor directly.
  void ShiftRight(int x, int y) { chart.MouseDown(mbRight, ssShift | ssRight, x, y); }
  int InsideX() const { return chart.ChartRectangle.Left + 30; }
  int InsideY() const { return chart.ChartRectangle.Top + 30; }

  std::unique_ptr<MenuSeries> series;  // outlives the chart
  TCustomAxisPanel chart;
  std::string choose;
  std::vector<MenuSeen> menus;
  std::vector<PanelSeries*> actions;
  int axisActions = 0;
};

TEST_F(ChartPopups, SeriesMenuRestoresTheDefaultAndReportsTheSeries) {
  choose = "Default";
  ShiftRight(InsideX(), InsideY());
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].captions, (std::vector<std::string>{"Options", "Default"}));
  EXPECT_EQ(series->restored, 1);
  EXPECT_EQ(actions, (std::vector<PanelSeries*>{series.get()}));
  EXPECT_EQ(chart.ClickedSeries, series.get());
  // The press that opened the menu starts no scroll.
  EXPECT_FALSE(chart.PanState().Active);
  EXPECT_FALSE(chart.Zoom().Active);

  PanelSeries* edited = nullptr;
  ChartEditors().ShowGraphicEditor = [&](PanelSeries& s) { edited = &s; };
  choose = "Options";
  ShiftRight(InsideX(), InsideY());
  EXPECT_EQ(edited, series.get());
  // Still 1 from the first command: Options opens the editor and leaves the style alone.
  EXPECT_EQ(series->restored, 1);

  // Closed without a command: nothing happens.
  choose.clear();
  ShiftRight(InsideX(), InsideY());
  // Default and Options reported the series once each; the closed menu adds no third entry.
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_FALSE(chart.PanState().Active);
}

TEST_F(ChartPopups, ALockedSeriesOpensNoMenu) {
  series->locked = true;
  choose = "Default";
  ShiftRight(InsideX(), InsideY());
  EXPECT_TRUE(menus.empty());
  EXPECT_EQ(series->restored, 0);
  EXPECT_TRUE(actions.empty());
}

TEST_F(ChartPopups, AxisDefaultRestoresOrientationToo) {
  TChartAxis& left = chart.LeftAxis();
  // Default returns to the styles stored here, so this has to come before the changes below. The
  // tick length of 4 is the one stored.
  chart.StoreDefaultAxisStyles();
  series->active = false;  // the press finds the axis, not the series
  ShiftRight(left.AxisLinePos() - 5, InsideY());  // the menu closed without a command
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(chart.ClickedAxis, &left);
  EXPECT_EQ(axisActions, 0);
  left.SetHorizontal(true);
  left.SetOtherSide(true);
  left.SetTickLength(9);
  // The command is number 1, Default, and 0 is Options. It works on the ClickedAxis left by the
  // press above, so no new press is needed.
  chart.AxisPopupClick(1);
  EXPECT_FALSE(left.Horizontal());
  EXPECT_FALSE(left.OtherSide());
  EXPECT_EQ(left.TickLength(), 4);
  EXPECT_EQ(axisActions, 1);
  EXPECT_FALSE(chart.PanState().Active);

  TChartAxisCore* dialog = nullptr;
  ChartEditors().ShowAxisDialog = [&](TCustomAxisPanel&, TChartAxisCore& a) { dialog = &a; };
  choose = "Options";
  chart.AxisPopupClick(0);
  EXPECT_EQ(dialog, &left);
}

TEST_F(ChartPopups, LegendMenuTicksAndSetsTheCheckMode) {
  struct Case {
    int mode;
    const char* choose;
    int newMode;
  };
  const Case cases[] = {{0, "X auto", 1}, {1, "Y auto", 2}, {2, "Visible", 0}, {1, "", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choose);
    menus.clear();
    chart.LegendCheckMode = c.mode;
    choose = c.choose;
    chart.ShowLegendPopup();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].captions,
              (std::vector<std::string>{"Options", "Visible", "X auto", "Y auto"}));
    std::vector<bool> ticked(4, false);
    // Options comes first in the menu, so mode m is ticked at m + 1: mode 2 ticks index 3, "Y
    // auto". The last case closes the menu and keeps mode 1.
    ticked[static_cast<std::size_t>(c.mode + 1)] = true;
    EXPECT_EQ(menus[0].checked, ticked);
    EXPECT_EQ(chart.LegendCheckMode, c.newMode);
  }
  std::string caption;
  ChartEditors().ShowLegendEditor = [&](TCustomAxisPanel&, const std::string& c) { caption = c; };
  chart.LegendPopupClick(0);
  EXPECT_EQ(caption, "Legend options");
  // Legend commands are reported through the same event as series commands, with null in place of
  // a series.
  EXPECT_EQ(actions.back(), nullptr);
}

// The legend shows item 1 and the title over the whole chart.
class PartsChart : public TCustomAxisPanel {
 public:
  // This one field picks the part under the mouse at every position: cpNone gives legend item 1,
  // any other value gives that title and no legend item.
  TChartClickedPartStyle title = cpNone;
  int LegendItemAt(int, int, bool customPosition) override {
    return title == cpNone && !customPosition ? 1 : -1;
  }
  TChartClickedPartStyle TitleAt(int, int) override { return title; }
};

TEST(ChartPressParts, ARightPressOnALegendItemEditsTheSeriesShownThere) {
  // Declared before the chart, the series are destroyed after it, so the chart never holds a
  // series that is gone.
  std::vector<std::unique_ptr<FakePanelSeries>> owned;
  PartsChart chart;
  for (int i = 0; i < 3; ++i) {
    owned.push_back(std::make_unique<FakePanelSeries>(&chart.BottomAxis(), &chart.LeftAxis(),
                                                      std::vector<double>{0, 1},
                                                      std::vector<double>{0, 1}));
    chart.AddSeries(owned.back().get());
  }
  // The first series is not in the legend, the second is inactive: with the "X auto"
  // boxes the legend lists the second and the third, so item 1 is the third.
  owned[0]->showInLegend = false;
  owned[1]->active = false;
  chart.LegendCheckMode = 1;
  PanelSeries* edited = nullptr;
  ChartEditors().ShowGraphicEditor = [&](PanelSeries& s) { edited = &s; };
  chart.MouseDown(mbRight, ssRight, 5, 5);
  // This test has no fixture to empty the shared hooks, and the hook refers to the local variable
  // edited.
  ChartEditors() = {};
  EXPECT_EQ(edited, owned[2].get());
  EXPECT_FALSE(chart.PanState().Active);
}

TEST(ChartPressParts, ATitleWithAHandlerStartsNoZoomUnlessItClearsStopMouse) {
  PartsChart chart;
  chart.title = cpSubFoot;
  chart.resize(300, 200);
  (void)chart.grab();
  std::vector<TChartClickedPartStyle> titles;
  // This handler leaves StopMouse as the chart has set it, so the press ends with the title. The
  // second handler clears it, and the same press goes on to start a zoom.
  chart.OnClickTitle = [&](TCustomAxisPanel&, TChartClickedPartStyle t, TMouseButton, TShiftState,
                           int, int) { titles.push_back(t); };
  chart.MouseDown(mbLeft, ssLeft, 50, 50);
  EXPECT_FALSE(chart.Zoom().Active);
  chart.OnClickTitle = [&](TCustomAxisPanel& c, TChartClickedPartStyle t, TMouseButton,
                           TShiftState, int, int) {
    titles.push_back(t);
    c.StopMouse = false;
  };
  chart.MouseDown(mbLeft, ssLeft, 50, 50);
  // This also proves that (50, 50) is a place where a zoom can start, so the missing zoom before
  // it was due to the handler.
  EXPECT_TRUE(chart.Zoom().Active);
  EXPECT_EQ(titles, (std::vector<TChartClickedPartStyle>{cpSubFoot, cpSubFoot}));
}

}  // namespace
}  // namespace tarv::chart
