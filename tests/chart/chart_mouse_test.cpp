/*
 * Drives a chart panel with made-up mouse and wheel input and checks what zooming, scrolling,
 * tools and clicks do to the axes, the state flags and the callbacks. The fixture pairs a panel
 * with one series whose hit-test answer the test sets, renders it once by a grab and then places
 * the axes by hand, so that pixels can be turned into values. A test takes its coordinates from
 * the laid-out chart rectangle, plays press, move and release, and compares limits, flags and
 * counters. Where a gesture changes the limits and a later one builds on them, Pass() usually runs
 * in between to bring the layout up to date. A few tests send real Qt events instead of calling
 * the panel's mouse methods, which also covers the widget's translation of them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "support/qt_fixtures.h"
#include "chart/chart_series.h"
#include "support/panel_fakes.h"

namespace tarv::chart {
namespace {

using testing::FakePanelSeries;

// A series that answers a hit test at every point with `hit`.
class ClickableSeries : public FakePanelSeries {
 public:
  using FakePanelSeries::FakePanelSeries;
  // -1 means a miss. Zero or more is the index of the point that the hit test reports, so 0 is a
  // hit too.
  int hit = -1;
  bool locked = false;
  int clicks = 0;
  int Clicked(int, int) override { return hit; }
  bool IsLocked() const override { return locked; }
  bool HasClickHandlers() const override { return true; }
  void SeriesClick(int, TMouseButton, TShiftState, int, int) override { ++clicks; }
};

// Counts the menus it would show.
class MousePanel : public TCustomAxisPanel {
 public:
  int seriesPopups = 0, axisPopups = 0, legendPopups = 0;
  void ShowSeriesPopup() override { ++seriesPopups; }
  void ShowAxisPopup() override { ++axisPopups; }
  void ShowLegendPopup() override { ++legendPopups; }
};

// Hears the mouse and may stop it.
class MouseTool : public TVuzCustomTool {
 public:
  MouseTool(std::vector<std::string>& log, std::string name, bool stops)
      : log_(log), name_(std::move(name)), stops_(stops) {}
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton, TShiftState, int, int) override {
    // An entry is the name followed by the number of the event kind: tool "a" writes "a0" for a
    // press, "a1" for a move and "a2" for a release.
    log_.push_back(name_ + std::to_string(static_cast<int>(kind)));
    // Only a press raises the flag. Moves and releases pass through a stopping tool unchanged, so
    // the tools after it still hear them.
    if (stops_ && kind == cmeDown) {
      if (auto* panel = dynamic_cast<TCustomAxisPanel*>(ParentChart())) panel->StopMouse = true;
    }
  }

 private:
  // Held by reference because several tools write to one log, which is how a test sees their
  // relative order. The log must outlive the use of the tools.
  std::vector<std::string>& log_;
  std::string name_;
  bool stops_;
};

// The axis panel leaves the drawing of axes to the full chart: place the lines and
// label bands of the four main axes as it would.
void PlaceAxesAsDrawn(TCustomAxisPanel& chart) {
  // Pixel offsets from the axis line to the labels, in the order of the axis indexes. An axis line
  // at pixel 250 with the offset 20 gets its labels position at 270, with -12 at 238.
  const int labelBand[] = {12, -12, -20, 20};
  for (int i = 0; i < 4; ++i) {
    TChartAxisCore* axis = chart.Axis(i);
    axis->PlaceAxisLine();
    // Reads the line position that the call above has just set, so the two calls can't be swapped.
    axis->SetLabelsPos(axis->AxisLinePos() + labelBand[i]);
  }
}

// Gives each test a rendered 400 by 300 panel with one series from (0, 0) to (100, 100) and both
// scales automatic. The tests change limits and callbacks freely, since gtest builds a new fixture
// for each of them.
class ChartMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    series = std::make_unique<ClickableSeries>(&panel.BottomAxis(), &panel.LeftAxis(),
                                               std::vector<double>{0, 100},
                                               std::vector<double>{0, 100});
    // The panel gets a plain pointer; the fixture's unique_ptr stays the owner.
    panel.AddSeries(series.get());
    panel.resize(400, 300);
    Pass();
  }
  // Brings the chart rectangle and the axis positions up to date by rendering into a pixmap that
  // is thrown away. Afterwards `passes` holds how many draws that took, which is 0 when the buffer
  // was still clean. Call it after changing size or limits and before converting pixels to values.
  void Pass() {
    passes = 0;
    // Counts real drawing passes; painting that only copies the buffer doesn't get here.
    panel.OnBeforeDrawChart = [this](TCustomAxisPanel&) { ++passes; };
    (void)panel.grab();
    // Has to follow the grab, since the axis lines are placed from the layout that the grab has
    // made.
    PlaceAxesAsDrawn(panel);
  }
  // A drag with the left button from one point to another in `steps` moves.
  void Drag(TMouseButton button, int x0, int y0, int x1, int y1, TShiftState shift = 0) {
    panel.MouseDown(button, shift, x0, y0);
    // The halfway move makes the gesture pass through an intermediate point instead of jumping to
    // its end. From x 40 to 140 it goes through 90.
    panel.MouseMove(shift, (x0 + x1) / 2, (y0 + y1) / 2);
    panel.MouseMove(shift, x1, y1);
    panel.MouseUp(button, shift, x1, y1);
  }
  const TRect& Rect() const { return panel.ChartRectangle; }
  struct Limits {
    double min, max;
    bool automatic;
  };
  // Takes a copy of the values, so a snapshot made before a gesture can be compared with the axis
  // after it.
  static Limits Of(TChartAxisCore& a) { return {a.Minimum(), a.Maximum(), a.Automatic()}; }

  // The series outlives the chart, which lets go of it when destroyed.
  std::unique_ptr<ClickableSeries> series;
  MousePanel panel;
  int passes = 0;
};

// ---- Zoom.

TEST_F(ChartMouse, DragsOfMinimumPixelsOrLessNeitherZoomNorUndo) {
  int zooms = 0, undos = 0;
  panel.OnZoom = [&](TCustomVuzPanelExtended&) { ++zooms; };
  panel.OnUndoZoom = [&](TCustomVuzPanelExtended&) { ++undos; };
  const int x = Rect().Left + 20, y = Rect().Top + 20;
  Drag(mbLeft, x, y, x + 16, y + 40);   // 16 wide
  Drag(mbLeft, x, y, x + 40, y + 16);   // 16 high
  // A drag to the left would normally undo the zoom. At 16 pixels it is too short to count as
  // either gesture.
  Drag(mbLeft, x + 40, y, x + 24, y + 40);  // 16 to the left
  EXPECT_EQ(zooms, 0);
  EXPECT_EQ(undos, 0);
  EXPECT_TRUE(panel.BottomAxis().Automatic());
  EXPECT_TRUE(panel.ScalesNotSaved());
  // One pixel more on both sides is the smallest drag that zooms, so the limit is "more than 16",
  // not "at least 16".
  Drag(mbLeft, x, y, x + 17, y + 17);
  EXPECT_EQ(zooms, 1);
  EXPECT_TRUE(panel.IsZoomed);
  EXPECT_FALSE(panel.BottomAxis().Automatic());
}

TEST_F(ChartMouse, ZoomGivesTheAxesTheValuesAtTheOrderedCorners) {
  const int x0 = Rect().Left + 40, x1 = Rect().Left + 140;
  const int yTop = Rect().Top + 30, yBottom = Rect().Top + 130;
  // The expected limits are read before the drag, because the zoom changes the very mapping they
  // come from. Pixel rows grow downwards, so the lower row gives the minimum and the upper one the
  // maximum.
  const double left0 = panel.LeftAxis().PixelToValue(yBottom);
  const double left1 = panel.LeftAxis().PixelToValue(yTop);
  const double bottom0 = panel.BottomAxis().PixelToValue(x0);
  const double bottom1 = panel.BottomAxis().PixelToValue(x1);
  std::vector<int> hook, onZoom;
  panel.BeforeZoomHook = [&](TCustomVuzPanelExtended& p) {
    hook = {p.Zoom().X0, p.Zoom().Y0, p.Zoom().X1, p.Zoom().Y1};
  };
  panel.OnZoom = [&](TCustomVuzPanelExtended& p) {
    onZoom = {p.Zoom().X0, p.Zoom().Y0, p.Zoom().X1, p.Zoom().Y1};
  };
  // To the right and upwards: the corners come ordered to the hook.
  Drag(mbLeft, x0, yBottom, x1, yTop);
  // The drag ran from yBottom to yTop, yet Y0 is the upper row: the vertical corners were swapped
  // before the hook saw them.
  EXPECT_EQ(hook, (std::vector<int>{x0, yTop, x1, yBottom}));
  EXPECT_EQ(onZoom, hook);
  EXPECT_DOUBLE_EQ(panel.LeftAxis().Minimum(), left0);
  EXPECT_DOUBLE_EQ(panel.LeftAxis().Maximum(), left1);
  EXPECT_DOUBLE_EQ(panel.BottomAxis().Minimum(), bottom0);
  EXPECT_DOUBLE_EQ(panel.BottomAxis().Maximum(), bottom1);
}

TEST_F(ChartMouse, RightToLeftUndoesEveryZoomAndScrollAtOnce) {
  const Limits before = Of(panel.BottomAxis());
  int undos = 0;
  panel.OnUndoZoom = [&](TCustomVuzPanelExtended&) { ++undos; };
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  Drag(mbLeft, x, y, x + 200, y + 150);
  // The second drag selects inside the zoomed view, so its layout has to be current first.
  Pass();
  Drag(mbLeft, x, y, x + 100, y + 100);
  Pass();
  // A scroll on top of the zooms.
  Drag(mbRight, x + 50, y + 50, x + 20, y + 60);
  // Makes sure that the limits have moved at all. Otherwise the comparisons after the undo would
  // hold with nothing undone.
  ASSERT_NE(panel.BottomAxis().Minimum(), before.min);
  Drag(mbLeft, x + 100, y, x, y + 100);
  // Two zooms and a scroll go back in one step: the scales are saved before the first change only,
  // not stacked for each gesture.
  EXPECT_EQ(undos, 1);
  EXPECT_TRUE(panel.ScalesNotSaved());
  EXPECT_FALSE(panel.IsZoomed);
  EXPECT_TRUE(panel.SavedScales.empty());
  const Limits after = Of(panel.BottomAxis());
  // Compared exactly, not within a tolerance, because the old limits must come back as they were.
  EXPECT_EQ(after.min, before.min);
  EXPECT_EQ(after.max, before.max);
  EXPECT_TRUE(after.automatic);
  EXPECT_TRUE(panel.LeftAxis().Automatic());
}

TEST_F(ChartMouse, UpLeftZoomsAndVerticalZoomTakesTheWholeWidth) {
  // Turns the leftward drag, which is otherwise the undo gesture, into a zoom.
  panel.Zoom().UpLeftZooms = true;
  int zooms = 0;
  panel.OnZoom = [&](TCustomVuzPanelExtended&) { ++zooms; };
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  Drag(mbLeft, x + 100, y + 100, x, y);
  EXPECT_EQ(zooms, 1);
  // Takes the first zoom back, so that the vertical one starts from the full scales.
  panel.RestoreZoom();
  Pass();

  panel.Zoom().UpLeftZooms = false;
  panel.Zoom().Direction = tzdVertical;
  const Limits bottom = Of(panel.BottomAxis());
  std::vector<int> hook;
  panel.BeforeZoomHook = [&](TCustomVuzPanelExtended& p) {
    hook = {p.Zoom().X0, p.Zoom().X1};
  };
  // Only the height counts: 5 pixels wide, 60 down.
  Drag(mbLeft, x, y, x + 5, y + 60);
  // The counter runs on from the first half: one zoom there and one here. A width of 5 pixels
  // would be too small if the horizontal size were checked as well.
  EXPECT_EQ(zooms, 2);
  // The drag's own x values are replaced by the edges of the chart rectangle.
  EXPECT_EQ(hook, (std::vector<int>{Rect().Left, Rect().Right}));
  EXPECT_DOUBLE_EQ(panel.BottomAxis().Minimum(),
                   panel.BottomAxis().PixelToValue(Rect().Left));
  (void)bottom;
}

TEST_F(ChartMouse, ZoomCancelKeepsAxesSavedScalesAndTheZoomedFlag) {
  int zooms = 0;
  panel.OnZoom = [&](TCustomVuzPanelExtended&) { ++zooms; };
  // The hook runs before anything is saved or changed, so a cancel here has nothing to roll back:
  // no saved scales, no flag and no OnZoom.
  panel.BeforeZoomHook = [](TCustomVuzPanelExtended& p) { p.ZoomCancel = true; };
  const Limits before = Of(panel.LeftAxis());
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  Drag(mbLeft, x, y, x + 100, y + 100);
  EXPECT_EQ(zooms, 0);
  EXPECT_FALSE(panel.IsZoomed);
  EXPECT_TRUE(panel.ScalesNotSaved());
  EXPECT_TRUE(panel.SavedScales.empty());
  EXPECT_EQ(panel.LeftAxis().Minimum(), before.min);
  EXPECT_EQ(panel.LeftAxis().Maximum(), before.max);
  EXPECT_TRUE(panel.LeftAxis().Automatic());
  // A hook that lets it pass: the flag it left from before does not cancel.
  panel.BeforeZoomHook = [](TCustomVuzPanelExtended&) {};
  Drag(mbLeft, x, y, x + 100, y + 100);
  EXPECT_EQ(zooms, 1);
}

TEST_F(ChartMouse, ZoomScrollUndoGivesThePreZoomScales) {
  // Explicit limits switch the axis off automatic. The undo must then bring back both the numbers
  // and the non-automatic state, not just return to automatic scaling.
  panel.LeftAxis().SetMinMax(-5, 250);
  Pass();
  const Limits before = Of(panel.LeftAxis());
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  Drag(mbLeft, x, y, x + 100, y + 100);
  Pass();
  // A scroll after a zoom must leave the saved scales alone. If it saved them again, the undo
  // below would stop at the zoomed limits.
  Drag(mbRight, x + 50, y + 50, x + 10, y + 70);
  panel.RestoreZoom();
  EXPECT_EQ(panel.LeftAxis().Minimum(), before.min);
  EXPECT_EQ(panel.LeftAxis().Maximum(), before.max);
  EXPECT_FALSE(panel.LeftAxis().Automatic());
}

TEST_F(ChartMouse, SettingTheLogarithmicScaleUndoesTheZoom) {
  int undos = 0;
  panel.OnUndoZoom = [&](TCustomVuzPanelExtended&) { ++undos; };
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  Drag(mbLeft, x, y, x + 100, y + 100);
  ASSERT_FALSE(panel.ScalesNotSaved());
  // Only the bottom axis is changed, but the undo covers the left axis too, as the last check
  // shows.
  panel.BottomAxis().SetLogarithmic(true);
  EXPECT_EQ(undos, 1);
  EXPECT_TRUE(panel.ScalesNotSaved());
  EXPECT_FALSE(panel.IsZoomed);
  EXPECT_TRUE(panel.LeftAxis().Automatic());
}

TEST_F(ChartMouse, ZoomDragMovesPaintTheOverlayWithoutAPass) {
  panel.show();
  // The panel must be on screen, or the moves below would cause no paint events and the test would
  // show nothing.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  Pass();
  ASSERT_EQ(passes, 0);  // the buffer was clean already
  // The reference picture, taken before the press, so it has no zoom rectangle in it.
  const QImage plain = panel.grab().toImage();
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  panel.MouseDown(mbLeft, 0, x, y);
  for (int i = 1; i <= 100; ++i) panel.MouseMove(ssLeft, x + i, y + i);
  // Lets the paints that the moves asked for run now, so a drawing pass among them would be
  // counted before the check.
  QCoreApplication::processEvents();
  EXPECT_FALSE(panel.Canvas().IsDirty());
  const QImage dragged = panel.grab().toImage();
  tarv::testing::SaveScreenshot(dragged, "chart_zoom_overlay");
  EXPECT_EQ(passes, 0);
  // The rectangle shows over the copied buffer.
  EXPECT_NE(dragged.pixel(x, y + 50), plain.pixel(x, y + 50));
  EXPECT_EQ(dragged.pixel(x + 50, y + 50), plain.pixel(x + 50, y + 50));
  panel.MouseUp(mbLeft, 0, x + 100, y + 100);
  (void)panel.grab();
  // The release changed the limits, so the buffer is stale and the next grab draws exactly once.
  EXPECT_EQ(passes, 1);
}

// ---- Scroll.

TEST_F(ChartMouse, ScrollLeftAndBackRestoresTheLimitsExactly) {
  // Values such as 0.1 and 0.7 have no exact binary form. Adding an offset and taking it off again
  // could miss them in the last digit, which the exact comparisons at the end would catch.
  panel.LeftAxis().SetMinMax(0.1, 0.7);
  panel.BottomAxis().SetMinMax(-3.3, 17.9);
  Pass();
  const Limits bottom = Of(panel.BottomAxis());
  const Limits left = Of(panel.LeftAxis());
  const int x = Rect().Left + 100, y = Rect().Top + 100;
  panel.MouseDown(mbRight, 0, x, y);
  panel.MouseMove(ssRight, x - 10, y);
  // Dragged left: the limits move to higher values.
  EXPECT_GT(panel.BottomAxis().Minimum(), bottom.min);
  // The mouse moved only sideways, so the vertical limits must be untouched to the last bit.
  EXPECT_EQ(panel.LeftAxis().Minimum(), left.min);
  // Redraws in the middle of the drag. The way back must still end at the starting limits,
  // whatever the pass recalculated.
  Pass();
  panel.MouseMove(ssRight, x, y);
  panel.MouseUp(mbRight, 0, x, y);
  EXPECT_EQ(panel.BottomAxis().Minimum(), bottom.min);
  EXPECT_EQ(panel.BottomAxis().Maximum(), bottom.max);
  EXPECT_EQ(panel.LeftAxis().Minimum(), left.min);
  EXPECT_EQ(panel.LeftAxis().Maximum(), left.max);
}

TEST_F(ChartMouse, ScrollFollowsTheMouseAndEndsOutsideTheChartRectangle) {
  panel.BottomAxis().SetMinMax(0, 100);
  panel.LeftAxis().SetMinMax(0, 100);
  Pass();
  int scrolls = 0;
  panel.OnScroll = [&](TCustomVuzPanelExtended&) { ++scrolls; };
  const int x = Rect().Left + 100, y = Rect().Top + 100;
  // Axis units per pixel. On an axis 200 pixels long this is 0.5, so 20 pixels to the right would
  // take the minimum from 0 to -10.
  const double perPixelX = 100.0 / panel.BottomAxis().AxisPixels();
  panel.MouseDown(mbRight, 0, x, y);
  panel.MouseMove(ssRight, x + 20, y);
  // Dragged right: a normal horizontal axis moves to lower values.
  EXPECT_NEAR(panel.BottomAxis().Minimum(), -20 * perPixelX, 1e-9);
  EXPECT_EQ(scrolls, 1);
  // A scroll saves the scales just as a zoom does, which is what lets the undo cover it.
  EXPECT_FALSE(panel.ScalesNotSaved());
  panel.MouseMove(ssRight, Rect().Right + 5, y);
  // The first move outside the rectangle ends the drag and isn't applied itself: the minimum stays
  // where the 20 pixels left it and OnScroll isn't called again.
  EXPECT_FALSE(panel.PanState().Active);
  EXPECT_NEAR(panel.BottomAxis().Minimum(), -20 * perPixelX, 1e-9);
  EXPECT_EQ(scrolls, 1);
}

TEST_F(ChartMouse, ScrollingALogarithmicAxisKeepsItsRatio) {
  panel.BottomAxis().SetLogarithmic(true);
  panel.BottomAxis().SetMinMax(1, 1000);
  Pass();
  const int x = Rect().Left + 100, y = Rect().Top + 100;
  panel.MouseDown(mbRight, 0, x, y);
  panel.MouseMove(ssRight, x + 37, y);
  panel.MouseUp(mbRight, 0, x + 37, y);
  const double min = panel.BottomAxis().Minimum(), max = panel.BottomAxis().Maximum();
  EXPECT_LT(min, 1);
  // On a logarithmic scale a drag multiplies both limits by one factor. With a factor of 0.5, 1 to
  // 1000 would become 0.5 to 500, and the ratio stays 1000. Subtracting the same amount from both
  // would change it.
  EXPECT_NEAR(max / min, 1000, 1e-9);
}

TEST_F(ChartMouse, AVetoingAllowScrollKeepsTheAxisButTheDragGoesOn) {
  panel.BottomAxis().SetMinMax(0, 100);
  panel.LeftAxis().SetMinMax(0, 100);
  Pass();
  int asked = 0;
  panel.OnAllowScroll = [&](TChartAxisCore& axis, double&, double&, bool& allow) {
    ++asked;
    // Refuses the bottom axis alone; for the other axes `allow` keeps the value it came with. The
    // answer holds for one axis and one move, so the question comes again with the next move.
    if (&axis == &panel.BottomAxis()) allow = false;
  };
  const int x = Rect().Left + 100, y = Rect().Top + 100;
  panel.MouseDown(mbRight, 0, x, y);
  panel.MouseMove(ssRight, x + 20, y + 20);
  panel.MouseMove(ssRight, x + 30, y + 30);
  EXPECT_TRUE(panel.PanState().Active);
  EXPECT_EQ(panel.BottomAxis().Minimum(), 0);
  EXPECT_EQ(panel.BottomAxis().Maximum(), 100);
  EXPECT_NE(panel.LeftAxis().Minimum(), 0);
  // Bottom and top, left and right, twice.
  EXPECT_EQ(asked, 8);
}

// ---- Wheel.

TEST_F(ChartMouse, WheelScrollsVerticalAxesByThreePercent) {
  struct Case {
    int delta;
    bool enabled;
    double min, max;
  };
  // Qt reports one wheel notch as 120. With limits 0 to 100, three percent of the range is 3, so a
  // notch down (-120) gives 3 to 103 and a notch up gives -3 to 97.
  const Case cases[] = {
      {-120, true, 3, 103},
      {120, true, -3, 97},
      {-60, true, 0, 100},  // half a notch: nothing yet
      {-120, false, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    // A new panel for each case, so neither shifted limits nor half a notch carries over into the
    // next one.
    MousePanel p;
    p.LeftAxis().SetMinMax(0, 100);
    p.BottomAxis().SetMinMax(0, 100);
    // This setting belongs to no single panel. It is set back to true right after the event,
    // because a false left behind would switch the wheel off for later tests.
    ChartWheelScroll() = c.enabled;
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, c.delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&p, &wheel);
    ChartWheelScroll() = true;
    EXPECT_DOUBLE_EQ(p.LeftAxis().Minimum(), c.min);
    EXPECT_DOUBLE_EQ(p.LeftAxis().Maximum(), c.max);
    EXPECT_DOUBLE_EQ(p.BottomAxis().Minimum(), 0);
  }
}

// ---- Presses.

TEST_F(ChartMouse, ToolsGetPressesInListOrderAndStopMouseStopsTheRest) {
  std::vector<std::string> log;
  auto* first = new MouseTool(log, "a", false);
  auto* stopper = new MouseTool(log, "b", true);
  auto* last = new MouseTool(log, "c", false);
  for (TVuzCustomTool* t : {static_cast<TVuzCustomTool*>(first), static_cast<TVuzCustomTool*>(stopper),
                            static_cast<TVuzCustomTool*>(last)}) {
    // Setting the parent puts the tool on the panel's list, so the order of this loop is the order
    // in which the tools hear the mouse.
    t->SetParentChart(&panel);
  }
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  panel.MouseDown(mbLeft, 0, x, y);
  // The stopper itself still hears the press; the tool behind it doesn't, and the panel's own zoom
  // doesn't start either.
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
  EXPECT_FALSE(panel.Zoom().Active);
  log.clear();
  panel.MouseMove(ssLeft, x + 50, y + 50);
  panel.MouseUp(mbLeft, 0, x + 50, y + 50);
  // The stop held for the press alone. All three tools hear the move and the release, but with no
  // zoom begun the release has nothing to finish.
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "c2"}));
  EXPECT_FALSE(panel.IsZoomed);
  // Without the stopper the press starts the zoom.
  stopper->SetActive(false);
  log.clear();
  panel.MouseDown(mbLeft, 0, x, y);
  // An inactive tool is passed over entirely: it neither logs nor stops.
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "c0"}));
  EXPECT_TRUE(panel.Zoom().Active);
}

TEST_F(ChartMouse, ShiftRightOnALockedSeriesDoesNothing) {
  series->hit = 1;
  series->locked = true;
  int clicks = 0, background = 0;
  panel.OnClickSeries = [&](TCustomAxisPanel&, PanelSeries&, int, TMouseButton, TShiftState,
                            int, int) { ++clicks; };
  panel.OnClickBackground = [&](TCustomAxisPanel&, TMouseButton, TShiftState, int, int) {
    ++background;
  };
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  panel.MouseDown(mbRight, ssShift | ssRight, x, y);
  EXPECT_EQ(panel.seriesPopups, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(background, 0);
  EXPECT_FALSE(panel.PanState().Active);
  // The locked series is still recorded as the clicked one, although the press opens no menu,
  // fires no click and starts no scroll.
  EXPECT_EQ(panel.ClickedSeries, series.get());

  // Unlocked: the menu alone; the press that opens it fires no click and starts no
  // scroll, so that opening a menu changes nothing.
  series->locked = false;
  // Puts the flag down, so the second press doesn't depend on what the first one left behind.
  panel.StopMouse = false;
  panel.MouseDown(mbRight, ssShift | ssRight, x, y);
  EXPECT_EQ(panel.seriesPopups, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(background, 0);
  EXPECT_FALSE(panel.PanState().Active);
  // A plain right press on the series scrolls once nobody keeps StopMouse.
  panel.OnClickSeries = nullptr;
  panel.MouseDown(mbRight, ssRight, x, y);
  // Still 1: without Shift the right button opens no menu.
  EXPECT_EQ(panel.seriesPopups, 1);
  EXPECT_TRUE(panel.PanState().Active);
}

TEST_F(ChartMouse, ClickedPartOrderAndListening) {
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  // The series is hit, but with nobody listening only the chart rectangle counts.
  series->hit = 0;
  EXPECT_EQ(panel.FindClickedPart(x, y, false).Part, cpSeries);
  EXPECT_EQ(panel.FindClickedPart(x, y, false).PointIndex, 0);
  series->hit = -1;
  EXPECT_EQ(panel.FindClickedPart(x, y, true).Part, cpChartRect);
  // The bottom axis below the chart rectangle.
  const TChartClickedPart axis =
      panel.FindClickedPart(x, panel.BottomAxis().AxisLinePos() + 2, true);
  // Two pixels beyond the axis line falls in the strip between line and labels that
  // PlaceAxesAsDrawn laid out. Without that call this strip wouldn't be set up for the hit test.
  EXPECT_EQ(axis.Part, cpAxis);
  EXPECT_EQ(axis.AAxis, &panel.BottomAxis());
  // Without active series the chart rectangle is nothing.
  series->active = false;
  EXPECT_EQ(panel.FindClickedPart(x, y, true).Part, cpNone);
}

TEST_F(ChartMouse, ABackgroundHandlerThatKeepsStopMouseStopsTheZoom) {
  int background = 0;
  panel.OnClickBackground = [&](TCustomAxisPanel&, TMouseButton, TShiftState, int, int) {
    ++background;
  };
  const int x = Rect().Left + 30, y = Rect().Top + 30;
  panel.MouseDown(mbLeft, 0, x, y);
  EXPECT_EQ(background, 1);
  // The handler didn't touch StopMouse and yet the zoom didn't start: the flag is already up when
  // the handler is called.
  EXPECT_FALSE(panel.Zoom().Active);
  panel.OnClickBackground = [&](TCustomAxisPanel& p, TMouseButton, TShiftState, int, int) {
    ++background;
    // A background handler has to lower the flag itself if the press is to go on and start a zoom.
    p.StopMouse = false;
  };
  panel.MouseDown(mbLeft, 0, x, y);
  EXPECT_EQ(background, 2);
  EXPECT_TRUE(panel.Zoom().Active);
}

TEST_F(ChartMouse, WidgetPressAndReleaseZoom) {
  // Without mouse tracking Qt delivers move events only while a button is held down.
  EXPECT_TRUE(panel.hasMouseTracking());
  int zooms = 0;
  panel.OnZoom = [&](TCustomVuzPanelExtended&) { ++zooms; };
  const QPoint a(Rect().Left + 30, Rect().Top + 30), b(Rect().Left + 130, Rect().Top + 130);
  QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, a);
  // In a Qt move event the button that caused it is NoButton, while the held ones are listed
  // separately, here the left. The drag needs that second value to look like a real one.
  QMouseEvent move(QEvent::MouseMove, QPointF(b), QPointF(panel.mapToGlobal(b)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  // sendEvent handles the move before it returns, so the zoom has its end point by the time the
  // release arrives.
  QCoreApplication::sendEvent(&panel, &move);
  QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, b);
  EXPECT_EQ(zooms, 1);
}

// ---- Chart series.

// A chart series with a point under the mouse everywhere.
class HitChartSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  int PointAtScreen(int, int) override { return 2; }
};

// The legend shows one item over the whole chart.
class LegendPanel : public MousePanel {
 public:
  // Only the legend in its normal place is hit, with item 0; the query for a custom position gets
  // -1, a miss.
  int LegendItemAt(int, int, bool customPosition) override { return customPosition ? -1 : 0; }
};

TEST(ChartMouseSeries, ClicksReachTheSeriesHandlersAndLockedSeriesOpenNoMenu) {
  MousePanel chart;
  auto* s = chart.AddSeriesOfClass<HitChartSeries>();
  s->AddXYValue(0, 0);
  s->AddXYValue(10, 10);
  chart.resize(400, 300);
  (void)chart.grab();
  PlaceAxesAsDrawn(chart);
  std::vector<std::string> heard;
  s->OnClick = [&](TChartSeries&, int index, TMouseButton, TShiftState, int, int) {
    heard.push_back("click " + std::to_string(index));
  };
  s->OnDblClick = [&](TChartSeries&, int index, TMouseButton, TShiftState, int, int) {
    heard.push_back("double " + std::to_string(index));
  };
  const int x = chart.ChartRectangle.Left + 20, y = chart.ChartRectangle.Top + 20;
  chart.MouseDown(mbLeft, ssLeft, x, y);
  chart.MouseUp(mbLeft, 0, x, y);
  chart.MouseDown(mbLeft, ssLeft | ssDouble, x, y);
  chart.MouseUp(mbLeft, 0, x, y);
  // The index is the 2 that PointAtScreen reports, passed on as it is, though the series holds
  // just two points. The press with ssDouble reaches OnDblClick only, so "click 2" appears once.
  EXPECT_EQ(heard, (std::vector<std::string>{"click 2", "double 2"}));

  s->Locked = true;
  heard.clear();
  chart.MouseDown(mbRight, ssShift | ssRight, x, y);
  EXPECT_EQ(chart.seriesPopups, 0);
  EXPECT_FALSE(chart.PanState().Active);
  s->Locked = false;
  chart.StopMouse = false;
  chart.MouseDown(mbRight, ssShift | ssRight, x, y);
  EXPECT_EQ(chart.seriesPopups, 1);
  // The menu press also records which series it was for.
  EXPECT_EQ(chart.ClickedSeries, s);
}

TEST(ChartMouseSeries, ShiftLeftOnTheLegendFlipsEveryListedSeriesAndItsTwin) {
  LegendPanel chart;
  auto* a = chart.AddSeriesOfClass<TChartSeries>();
  auto* b = chart.AddSeriesOfClass<TChartSeries>();
  auto* twin = chart.AddSeriesOfClass<TChartSeries>();
  // Kept out of the legend, the twin can flip only through the link from `a`, not as a listed
  // series of its own.
  twin->SetShowInLegend(false);
  a->LinkedSeries = twin;
  // One listed series starts on and the other off. That tells a flip of each from switching them
  // all to one state.
  b->SetActive(false);
  chart.resize(300, 200);
  (void)chart.grab();
  PlaceAxesAsDrawn(chart);
  const int x = (chart.ChartRectangle.Left + chart.ChartRectangle.Right) / 2;
  const int y = (chart.ChartRectangle.Top + chart.ChartRectangle.Bottom) / 2;
  // The point lies in the middle of the chart rectangle, and the legend still wins: it is tested
  // before the rectangle.
  ASSERT_EQ(chart.FindClickedPart(x, y, true).Part, cpLegend);
  chart.MouseDown(mbLeft, ssShift | ssLeft, x, y);
  // After the first press a, b and twin go from on, off, on to off, on, off; the second press
  // takes them back.
  EXPECT_FALSE(a->Active());
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(twin->Active());
  chart.MouseDown(mbLeft, ssShift | ssLeft, x, y);
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
  EXPECT_TRUE(twin->Active());
}

TEST(ChartMouseSeries, AWidgetDoubleClickReachesTheDoubleClickHandler) {
  MousePanel chart;
  auto* s = chart.AddSeriesOfClass<HitChartSeries>();
  s->AddXYValue(0, 0);
  chart.resize(400, 300);
  (void)chart.grab();
  PlaceAxesAsDrawn(chart);
  int clicks = 0, doubles = 0;
  s->OnClick = [&](TChartSeries&, int, TMouseButton, TShiftState, int, int) { ++clicks; };
  s->OnDblClick = [&](TChartSeries&, int, TMouseButton, TShiftState shift, int, int) {
    // The test passes no modifier, so it is the widget that adds ssDouble when it translates the
    // Qt double click.
    EXPECT_TRUE(shift & ssDouble);
    ++doubles;
  };
  const QPoint p(chart.ChartRectangle.Left + 20, chart.ChartRectangle.Top + 20);
  QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ChartMouse, AnimatedZoomPaintsEachStepAndEndsAtTheTargets) {
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  Pass();
  panel.Zoom().Animated = true;
  panel.Zoom().AnimatedSteps = 8;
  panel.LeftAxis().SetMinMax(0, 90);
  panel.BottomAxis().SetMinMax(0, 90);
  // Starts the count after the setup, so only draws made by the animation are counted.
  passes = 0;
  panel.ZoomAxesTo(10, 20, 10, 20, 30, 60, 30, 60);
  // Eight steps draw seven times before the call returns. The draws happen inside the call,
  // without the event loop.
  EXPECT_EQ(passes, 7);
  // Exact comparison: the animation has to land on the targets themselves, not on a value rounded
  // on the way.
  EXPECT_EQ(panel.LeftAxis().Minimum(), 10);
  EXPECT_EQ(panel.LeftAxis().Maximum(), 20);
  EXPECT_EQ(panel.BottomAxis().Minimum(), 30);
  EXPECT_EQ(panel.BottomAxis().Maximum(), 60);
  EXPECT_TRUE(panel.IsZoomed);
  // The undo goes back to the limits before the first step.
  panel.RestoreZoom();
  EXPECT_EQ(panel.LeftAxis().Maximum(), 90);
}

}  // namespace
}  // namespace tarv::chart
