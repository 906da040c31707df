/*
 * Tests the interactive chart tools on a real shown panel: simulated mouse events go in, and tool
 * state, callbacks, tooltips and grabbed images come out. Expected positions are computed with Px
 * and Py from the current axis layout, so the chart must have been painted before a test uses
 * them. The pass counter separates a full chart redraw from a repaint of the overlay alone, which
 * several tests depend on. Tools are created on the panel and removed by the fixture before the
 * series they may point to are detached. The nearest-point search is also compared with a plain
 * scan over random data.
 */
#include "chart/chart_explore_tools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_cursors.h"
#include "chart/chart_error_series.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_line_series.h"
#include "chart/series_types.h"
#include "support/panel_mouse.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A shown 400 x 300 chart, flat, with a line over X 0..10 (Y = X) and both axes
// fixed at 0..10; `passes` counts drawing passes.
class ExploreTools : public ::testing::Test {
 protected:
  // The order matters: the widget has to be exposed before it gets mouse events, and the closing
  // Paint lays out the axes so that Px and Py return usable pixels.
  ExploreTools() {
    panel.resize(400, 300);
    panel.SetView3D(false);
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (int i = 0; i <= 10; ++i) series.AddXYValue(i, i, "P" + std::to_string(i));
    series.SetParentChart(&panel);
    panel.LeftAxis().SetMinMax(0, 10);
    panel.BottomAxis().SetMinMax(0, 10);
    // The counter is hooked up before the first Paint, so passes is not zero when a test starts;
    // tests compare differences.
    panel.OnBeforeDrawChart = [this](TCustomAxisPanel&) { ++passes; };
    Paint();
  }
  ~ExploreTools() override {
    // Tools go first because they can hold pointers to the series. The series are then detached
    // while still alive, since as later members they are destroyed before the panel.
    panel.Tools().Clear();
    series.SetParentChart(nullptr);
    second.SetParentChart(nullptr);
  }
  // Grabbing paints at once, without waiting for the event loop. It does not force a chart pass:
  // when nothing is invalid, passes stays the same.
  QImage Paint() { return panel.grab().toImage(); }
  int Px(double x) const { return panel.BottomAxis().ValueToPixel(x); }
  int Py(double y) const { return panel.LeftAxis().ValueToPixel(y); }

  TCustomAxisPanel panel;
  testing::PanelMouse mouse{panel};
  TLineSeries series, second;
  int passes = 0;
};

// ---- Cursor.

class CursorTool : public ExploreTools {
 protected:
  CursorTool() {
    cursor = new TCursorTool(&panel);
    cursor->SetParentChart(&panel);
    // Lines put on screen by following the mouse once.
    cursor->FollowMouse = true;
    // One move puts both lines at value 5. Following is then switched off, so that later moves
    // hover or drag and do not carry the lines along.
    mouse.Move(Px(5), Py(5));
    cursor->FollowMouse = false;
  }
  TCursorTool* cursor = nullptr;
};

TEST_F(CursorTool, PressWithinToleranceGrabsAndStopsTheMouse) {
  const int cx = cursor->CursorX, cy = cursor->CursorY;
  ASSERT_EQ(cx, Px(5));
  ASSERT_EQ(cy, Py(5));
  struct Case {
    int x, y;
    int part;
  };
  // The tolerance is 3 pixels, inclusive: 3 away still grabs and 4 away does not. Part 1 is the
  // horizontal line, 2 the vertical one, 3 both at the crossing and 0 neither. A point 40 pixels
  // along one line is far from the other, so just one can match.
  for (const Case& c : std::vector<Case>{{cx + 3, cy + 3, 3},
                                         {cx - 3, cy - 2, 3},
                                         {cx + 40, cy + 3, 1},
                                         {cx + 3, cy + 40, 2},
                                         {cx + 4, cy + 4, 0},
                                         {cx + 40, cy - 4, 0}}) {
    mouse.Down(c.x, c.y);
    EXPECT_EQ(cursor->DraggedPart, c.part) << c.x - cx << "," << c.y - cy;
    // A grab stops the mouse: no zoom starts under it.
    EXPECT_EQ(panel.Zoom().Active, c.part == 0);
    mouse.Up(c.x, c.y);
    EXPECT_EQ(cursor->DraggedPart, 0);
  }
}

TEST_F(CursorTool, HoverCursorsNameTheLines) {
  const int cx = cursor->CursorX, cy = cursor->CursorY;
  struct Case {
    int x, y, shape;
  };
  // The cursor shape shows the direction of the drag: crVSplit on the horizontal line, crHSplit on
  // the vertical one, and crSizeAll where both are in reach.
  for (const Case& c : std::vector<Case>{{cx + 40, cy, crVSplit},
                                         {cx, cy + 40, crHSplit},
                                         {cx + 1, cy + 1, crSizeAll}}) {
    mouse.Move(c.x, c.y);
    EXPECT_EQ(panel.ChartCursorNumber(), c.shape);
  }
}

TEST_F(CursorTool, SnapVerticalTakesTheNearestXAndLeavesY) {
  cursor->SetStyle(cssVertical);
  cursor->Snap = true;
  cursor->SetSeries(&series);
  cursor->FollowMouse = true;
  int changes = 0;
  std::vector<int> snaps;
  cursor->OnChange = [&](TCursorTool&, int, int, double, double, PanelSeries*, int) { ++changes; };
  cursor->OnSnapChange = [&](TCursorTool&, int, int, double, double, PanelSeries* s, int index) {
    EXPECT_EQ(s, &series);
    snaps.push_back(index);
  };
  // 7.5 is off the line's points there, so a Y that snapped as well would show up in the YValue
  // check.
  const int y = Py(7.5);
  for (double x : {3.3, 3.2, 4.4}) mouse.Move(Px(x), y);
  // OnChange fires on all three moves. OnSnapChange fires only when the snapped point changes: 3.3
  // and 3.2 both snap to point 3, and 4.4 then goes to point 4.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(snaps, (std::vector<int>{3, 4}));
  EXPECT_DOUBLE_EQ(cursor->XValue, 4);
  // Y is whatever value the mouse pixel maps to, which need not be exactly 7.5 after rounding to
  // whole pixels.
  EXPECT_DOUBLE_EQ(cursor->YValue, panel.LeftAxis().PixelToValue(y));
  EXPECT_EQ(cursor->CursorX, Px(4));
}

TEST_F(CursorTool, MovesPaintTheOverlayAndAPassClearsIt) {
  cursor->FollowMouse = true;
  // A forced pass removes the lines drawn by the constructor, so that clean shows the chart
  // without a cursor.
  panel.Invalidate();
  const QImage clean = Paint();
  const int before = passes;
  // The last move has k = 99, which leaves the crossing at Px(2) + 49, Py(3) + 9.
  for (int k = 0; k < 100; ++k) mouse.Move(Px(2) + k % 50, Py(3) + k % 30);
  const QImage moved = Paint();
  EXPECT_EQ(passes, before);  // 100 moves, no pass
  const int cx = cursor->CursorX, cy = cursor->CursorY;
  // The crossing is drawn twice (two inverted lines): the pixels either side show it.
  EXPECT_NE(moved.pixel(cx + 10, cy), clean.pixel(cx + 10, cy));
  EXPECT_NE(moved.pixel(cx, cy + 10), clean.pixel(cx, cy + 10));
  tarv::testing::SaveScreenshot(moved, "cursor_tool_lines");
  // Only the last position shows.
  EXPECT_EQ(moved.pixel(Px(2) + 60, Py(3) + 35), clean.pixel(Px(2) + 60, Py(3) + 35));
  panel.Invalidate();
  const QImage after = Paint();
  EXPECT_EQ(passes, before + 1);
  // -1 marks lines that are not on screen. A chart pass sets it, so a stale position cannot be
  // grabbed afterwards.
  EXPECT_EQ(cursor->CursorX, -1);
  EXPECT_EQ(cursor->CursorY, -1);
  EXPECT_EQ(after.pixel(cx + 10, cy), clean.pixel(cx + 10, cy));
  // Nothing to grab until the lines are drawn again.
  cursor->FollowMouse = false;
  mouse.Down(cx, cy);
  EXPECT_EQ(cursor->DraggedPart, 0);
  mouse.Up(cx, cy);
}

TEST_F(CursorTool, DraggingOneLineChangesOnlyItsValue) {
  const double y0 = cursor->YValue;
  // 40 pixels below the crossing is beyond the horizontal line's tolerance, so only the vertical
  // line is taken.
  mouse.Down(Px(5), Py(5) + 40);  // on the vertical line
  ASSERT_EQ(cursor->DraggedPart, 2);
  mouse.Move(Px(8), Py(1));
  mouse.Up(Px(8), Py(1));
  // Compared through PixelToValue, because the drag works in whole pixels and may not land on
  // exactly 8. The mouse also moved down to Py(1), which must leave YValue alone.
  EXPECT_DOUBLE_EQ(cursor->XValue, panel.BottomAxis().PixelToValue(Px(8)));
  EXPECT_DOUBLE_EQ(cursor->YValue, y0);
  EXPECT_TRUE(cursor->MovedByMouse);
}

// ---- Nearest point.

// Whatever shortcut the tool takes, its answer is the plain scan's over the
// series' screen positions: random mice over ascending X with repeats (ties),
// unordered X and X with a NaN, on linear, logarithmic and inverted axes, with
// null points and points off the chart.
TEST_F(ExploreTools, NearestAgreesWithThePlainScanOnEveryAxisAndOrder) {
  auto* nearest = new TNearestTool(&panel);
  nearest->SetParentChart(&panel);
  // Hides the fixture's own line, so that only the generated series is drawn.
  series.SetActive(false);
  // The fixed seed makes a failing case repeatable.
  std::mt19937 random(7);
  struct Axes {
    bool logarithmic, inverted, fast;
  };
  enum Order { kAscending, kUnordered, kWithNan };
  for (const Axes& axes : std::vector<Axes>{{false, false, false},
                                            {false, true, false},
                                            {false, false, true},
                                            {true, false, false},
                                            {true, true, false}}) {
    for (const Order order : {kAscending, kUnordered, kWithNan}) {
      panel.AxesFastCalculation = axes.fast;
      panel.BottomAxis().SetLogarithmic(axes.logarithmic);
      panel.BottomAxis().SetInverted(axes.inverted);
      // A logarithmic axis cannot start at 0, so its range begins at 0.5.
      panel.BottomAxis().SetMinMax(axes.logarithmic ? 0.5 : 0, 10);
      TLineSeries s;
      // Set before any point is added, so that the random X values stay in the order they come.
      if (order != kAscending) s.XValues().SetOrder(TChartListOrder::loNone);
      double x = -0.5;  // below the log axis' range too
      for (int i = 0; i < 300; ++i) {
        // Ascending steps are 0, 0.05, 0.1 or 0.15; the zero steps produce the repeated X values.
        // The average of 0.075 over 300 points carries X to about 22, well past the axis end at
        // 10.
        x = order == kAscending ? x + std::uniform_int_distribution<int>(0, 3)(random) * 0.05
                                : std::uniform_real_distribution<double>(-1, 11)(random);
        // Only point 150 gets the NaN: in this order the next X is drawn afresh and does not build
        // on the previous one.
        if (order == kWithNan && i == 150) x = std::numeric_limits<double>::quiet_NaN();
        // Y runs from -2 to 12 in halves on an axis of 0 to 10, so some points fall above or below
        // the chart. About one point in six becomes null.
        const double y = std::uniform_int_distribution<int>(-4, 24)(random) * 0.5;
        if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
          s.AddNoValueXY(x, y);
        } else {
          s.AddXYValue(x, y);
        }
      }
      s.SetParentChart(&panel);
      // The visible index range and the screen positions read below depend on this paint.
      Paint();
      int first = 0, last = -1;
      ASSERT_TRUE(SeriesVisibleRange(s.FirstValueIndex(), s.LastValueIndex(), s.PointCount(),
                                     first, last));
      for (int move = 0; move < 300; ++move) {
        // The mouse range reaches 10 pixels beyond the 400 x 300 panel on all sides.
        const int mx = std::uniform_int_distribution<int>(-10, 410)(random);
        const int my = std::uniform_int_distribution<int>(-10, 310)(random);
        int plainDistance = 0, distance = 0;
        // The reference answer: the free function asks for the screen position of single points
        // through callbacks, over the same visible range. The tool's own method must return the
        // same index, so ties have to be settled alike, and the same distance.
        const int plain = FindClosestPoint(
            first, last, panel.ChartRectangle, mx, my, plainDistance,
            [&](int i) { return s.XScreenPos(i); }, [&](int i) { return s.YScreenPos(i); },
            [&](int i) { return s.IsNoValue(i); });
        const int found = nearest->FindClosestPoint(&s, mx, my, distance);
        ASSERT_EQ(found, plain) << axes.logarithmic << axes.inverted << axes.fast << order
                                << " at " << mx << "," << my;
        ASSERT_EQ(distance, plainDistance);
      }
      // The series is local to this round while the panel lives on, so it has to be detached
      // before it goes out of scope.
      s.SetParentChart(nullptr);
    }
  }
}

// The nearest tool maps the X values itself for a series that says its points stand
// at their values: every series class that says so must place them there.
TEST_F(ExploreTools, EverySeriesThatPlacesPointsAtItsValuesSaysSo) {
  // This list is kept by hand: a new series class is checked only once it is added here.
  const std::vector<const TSeriesClass*> classes{
      &LineSeriesClass(),      &HorizLineSeriesClass(), &PointSeriesClass(),
      &AreaSeriesClass(),      &HorizAreaSeriesClass(), &BarSeriesClass(),
      &HorizBarSeriesClass(),  &PieSeriesClass(),       &FastLineSeriesClass(),
      &HistogramSeriesClass(), &HorizHistogramSeriesClass(), &ErrorBarSeriesClass(),
      &ErrorSeriesClass(),     &HighLowSeriesClass(),   &OHLCSeriesClass(),
      &CandleSeriesClass(),    &VolumeSeriesClass()};
  series.SetActive(false);
  for (const TSeriesClass* c : classes) {
    // Owns the series created below and deletes it at the end of the round, which is why the
    // series is detached just before.
    QObject owner;
    TChartSeries* s = CreateSeriesInChart(&owner, &panel, *c);
    ASSERT_NE(s, nullptr) << c->name;
    s->FillSampleValues(12);
    Paint();
    // Classes that answer false are passed over; they may place their points elsewhere, as a pie
    // does. Only X is compared.
    if (s->ScreenPosIsValuePos()) {
      for (int i = 0; i < s->PointCount(); ++i)
        EXPECT_EQ(s->XScreenPos(i), s->XValueToScreen(s->XValue(i))) << c->name << " point " << i;
    }
    s->SetParentChart(nullptr);
  }
}

TEST_F(ExploreTools, NearestSkipsNullAndOutsidePointsAndKeepsTheEarlierOnTies) {
  auto* nearest = new TNearestTool(&panel);
  nearest->SetParentChart(&panel);
  TLineSeries s;
  s.AddXYValue(2, 5);
  s.AddXYValue(2, 5);     // a tie with point 0: the earlier wins
  s.AddNoValueXY(3, 5);   // null: skipped though under the mouse
  s.AddXYValue(3, 50);    // outside the chart rectangle
  s.SetParentChart(&panel);
  Paint();
  int d = 0;
  // The mouse is exactly on the null point. Point 3 shares that X but lies outside the chart, so
  // the nearest left is (2, 5), one X unit away.
  EXPECT_EQ(nearest->FindClosestPoint(&s, Px(3), Py(5), d), 0);
  EXPECT_EQ(d, Px(3) - Px(2));
  // Now the mouse is exactly on the outside point, which still does not count. Point 0 wins again,
  // with a larger distance because the vertical gap is added.
  EXPECT_EQ(nearest->FindClosestPoint(&s, Px(3), Py(50), d), 0);
  EXPECT_GT(d, Px(3) - Px(2));
  TLineSeries empty;
  empty.SetParentChart(&panel);
  // An empty series and a null one both give index -1, and d is overwritten with
  // kNoNearestDistance, so no earlier distance remains in it.
  EXPECT_EQ(nearest->FindClosestPoint(&empty, 10, 10, d), -1);
  EXPECT_EQ(d, kNoNearestDistance);
  EXPECT_EQ(nearest->FindClosestPoint(nullptr, 10, 10, d), -1);
  EXPECT_EQ(d, kNoNearestDistance);
  empty.SetParentChart(nullptr);
  s.SetParentChart(nullptr);
}

TEST_F(ExploreTools, NearestAnySeriesSwitchesToTheSecondSeriesOnce) {
  for (int i = 0; i <= 10; ++i) second.AddXYValue(i, 9);
  second.SetParentChart(&panel);
  Paint();
  auto* nearest = new TNearestTool(&panel);
  nearest->SetParentChart(&panel);
  nearest->SetSeries(&series);
  nearest->AnySeries = true;
  int switches = 0;
  nearest->OnSeriesChange = [&](TNearestTool&) { ++switches; };
  mouse.Move(Px(2), Py(2) + 3);  // by the first series
  EXPECT_EQ(nearest->Series(), &series);
  // Two pixels under the second series' points at Y = 9. The first move changes the series and the
  // next two stay on it, hence a single switch, and the last leaves index 3 at distance 2.
  for (int x : {1, 2, 3}) mouse.Move(Px(x), Py(9) + 2);  // by the second
  EXPECT_EQ(nearest->Series(), &second);
  EXPECT_EQ(nearest->NearestIndex, 3);
  EXPECT_EQ(nearest->NearestDistance, 2);
  EXPECT_EQ(switches, 1);
}

TEST_F(ExploreTools, NearestMarkerWithoutFullRepaintIsOverlayOnly) {
  auto* nearest = new TNearestTool(&panel);
  nearest->SetParentChart(&panel);
  nearest->SetSeries(&series);
  nearest->Pen().SetStyle(psSolid);
  nearest->Pen().SetColor(clRed);
  int changes = 0;
  nearest->OnChange = [&](TNearestTool&) { ++changes; };
  struct Case {
    bool fullRepaint;
    int passes;
  };
  // Five moves cost no chart pass when only the overlay is repainted, and five passes when
  // FullRepaint is on.
  for (const Case& c : std::vector<Case>{{false, 0}, {true, 5}}) {
    nearest->FullRepaint = c.fullRepaint;
    Paint();
    // The first Paint uses up any pending pass, so this one gives a settled image and the count
    // read next starts level.
    const QImage clean = Paint();
    const int before = passes;
    for (int k = 0; k < 5; ++k) {
      // The mouse moves one pixel at a time, from 2 to 6 pixels right of point 5, so the position
      // changes but the nearest point does not.
      mouse.Move(Px(5) + 2 + k, Py(5) + 1);
      Paint();
    }
    EXPECT_EQ(passes - before, c.passes) << c.fullRepaint;
    EXPECT_EQ(nearest->NearestIndex, 5);
    // The marker's circle crosses the point's row 20 pixels to its right.
    const QImage shown = Paint();
    bool marked = false;
    // Tries the columns 18 to 21 pixels right of the point, so that rounding of the circle's edge
    // does not matter.
    for (int dx = -2; dx <= 1; ++dx)
      marked = marked || shown.pixel(Px(5) + 20 + dx, Py(5)) != clean.pixel(Px(5) + 20 + dx, Py(5));
    EXPECT_TRUE(marked) << c.fullRepaint;
    // The mouse leaves: the marker goes.
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once, so the index can be checked on the next line.
    QCoreApplication::sendEvent(&panel, &leave);
    EXPECT_EQ(nearest->NearestIndex, -1);
    // Makes the next case start with a fresh pass and no marker.
    panel.Invalidate();
  }
  // Five moves in each of two cases: OnChange fires on every one of these moves, even though the
  // index stays 5, and not on leaving.
  EXPECT_EQ(changes, 10);
}

// ---- Mark tips.

TEST_F(ExploreTools, TipShowsTheMarkTextInTheToolsStyleAndRestoresTheSeries) {
  auto* tips = new TMarksTipTool(&panel);
  tips->SetParentChart(&panel);
  tips->Style = smsLabel;
  series.Marks().SetStyle(smsValue);
  std::vector<bool> repaintDuringText;
  series.OnGetMarkText = [&](TChartSeries&, int, std::string&) {
    // Records whether repainting is enabled at the moment the tool asks for the text.
    repaintDuringText.push_back(panel.RepaintEnabled());
  };
  // The delay is shared by the whole program, so it is set back at the end. The checks in between
  // are all EXPECTs, which do not leave the test early.
  ChartHintDelay() = 700;
  EXPECT_EQ(tips->MouseDelay(), 700);
  mouse.Move(Px(4), Py(4));
  // The tip is the label P4 although the marks are set to show values: the tool puts its own style
  // on the series while it fetches the text. Repainting is off during that time, so the temporary
  // style never reaches the screen, and both settings are back afterwards.
  EXPECT_EQ(panel.toolTip(), "P4");
  EXPECT_EQ(tips->LastTipIndex, 4);
  EXPECT_TRUE(tips->TipPending());
  EXPECT_EQ(series.Marks().Style(), smsValue);
  EXPECT_TRUE(panel.RepaintEnabled());
  EXPECT_EQ(repaintDuringText, std::vector<bool>{false});
  // OnGetText may change the text.
  tips->OnGetText = [](TMarksTipTool&, std::string& text) { text += "!"; };
  mouse.Move(Px(6), Py(6));
  EXPECT_EQ(panel.toolTip(), "P6!");
  // Off the points: the tip goes.
  int cancels = 0;
  tips->OnCancelHint = [&](TMarksTipTool&) { ++cancels; };
  // Value 8 at X = 2 is far from the line Y = X, so no point is in reach.
  mouse.Move(Px(2), Py(8));
  EXPECT_TRUE(panel.toolTip().isEmpty());
  EXPECT_FALSE(tips->TipPending());
  EXPECT_EQ(cancels, 1);
  ChartHintDelay() = 500;
}

TEST_F(ExploreTools, LeavingThePointsOfOneTipsToolKeepsTheOthersTip) {
  for (int i = 0; i <= 10; ++i) second.AddXYValue(i, 9, "S" + std::to_string(i));
  second.SetParentChart(&panel);
  Paint();
  auto* first = new TMarksTipTool(&panel);
  first->SetParentChart(&panel);
  first->SetSeries(&series);
  auto* other = new TMarksTipTool(&panel);
  other->SetParentChart(&panel);
  other->SetSeries(&second);
  mouse.Move(Px(3), Py(9));
  EXPECT_EQ(panel.toolTip(), "S3");
  // Off the first tool's points as well as the second's: the tip stays.
  mouse.Move(Px(3) + 2, Py(9) + 30);
  // While two tips tools share the panel, neither clears the tip, since it may belong to the
  // other.
  EXPECT_EQ(panel.toolTip(), "S3");
  // Alone, the tool hides it.
  delete other;
  // The same move as before, now with one tool left, which clears the tip even though the deleted
  // tool had set it.
  mouse.Move(Px(3) + 2, Py(9) + 30);
  EXPECT_TRUE(panel.toolTip().isEmpty());
}

TEST_F(ExploreTools, ClickActionTipsOnPressOnly) {
  auto* tips = new TMarksTipTool(&panel);
  tips->SetParentChart(&panel);
  tips->SetMouseAction(mtmClick);
  // With mtmClick, hovering over a point must not bring up a tip.
  mouse.Move(Px(4), Py(4));
  EXPECT_TRUE(panel.toolTip().isEmpty());
  mouse.Down(Px(4), Py(4));
  EXPECT_EQ(panel.toolTip(), "P4");
  mouse.Up(Px(4), Py(4));
  tips->SetActive(false);
  // Switching the tool off removes a tip that is still showing.
  EXPECT_TRUE(panel.toolTip().isEmpty());
}

// ---- Drag marks.

TEST_F(ExploreTools, DraggingAMarkMovesBoxAndArrowEndOnly) {
  series.Marks().SetVisible(true);
  // Mark positions are worked out during drawing, so this paint must come before PositionAt.
  Paint();
  auto* drag = new TDragMarksTool(&panel);
  drag->SetParentChart(&panel);
  TSeriesMarkPosition* p = series.Marks().Positions().PositionAt(5);
  ASSERT_NE(p, nullptr);
  // A copy, because the drag changes the stored position.
  const TSeriesMarkPosition before = *p;
  const TRect box = p->BoxRect();
  const int x = (box.Left + box.Right) / 2, y = (box.Top + box.Bottom) / 2;
  mouse.Move(x, y);
  EXPECT_EQ(panel.ChartCursorNumber(), crHandPoint);
  mouse.Down(x, y);
  ASSERT_EQ(drag->DragIndex, 5);
  EXPECT_EQ(drag->DragSeries(), &series);
  const int passesBefore = passes;
  // Two moves with a paint between them: the result must be the offset from the press point, +10
  // and -9, and not the sum of the moves, +17 and -13.
  mouse.Move(x + 7, y - 4);
  Paint();
  mouse.Move(x + 10, y - 9);
  mouse.Up(x + 10, y - 9);
  Paint();
  EXPECT_EQ(drag->DragIndex, -1);
  // Fetched again, because the paints since then may have rebuilt the positions.
  p = series.Marks().Positions().PositionAt(5);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsCustom);
  EXPECT_EQ(p->BoxOrigin.x, before.BoxOrigin.x + 10);
  EXPECT_EQ(p->BoxOrigin.y, before.BoxOrigin.y - 9);
  EXPECT_EQ(p->ArrowEnd.x, before.ArrowEnd.x + 10);
  EXPECT_EQ(p->ArrowEnd.y, before.ArrowEnd.y - 9);
  // The arrow's start stays at the data point while its other end follows the box.
  EXPECT_EQ(p->ArrowStart, before.ArrowStart);
  EXPECT_GE(passes, passesBefore + 1);
}

}  // namespace
}  // namespace tarv::chart
