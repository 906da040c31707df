/*
 * Exercises the chart tools that answer the mouse or the frame clock, the clipping tool and the
 * list of tool classes. The interactive tests put a tool on a shown chart, send presses, moves and
 * releases through the panel and check axis limits, line ends, events and drawing passes. The
 * animation tests replace the clock with one advanced by hand. In both kinds a run may end early,
 * and the chart or series must then be back in its normal state. The registration tests work on
 * lists shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_annotation_tool.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_axis_tools.h"
#include "chart/chart_draw_line_tool.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_line_series.h"
#include "chart/chart_series_animation.h"
#include "chart/chart_tool_classes.h"
#include "support/panel_mouse.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A shown 400 x 300 flat chart with a line over X 0..10 (Y = X), both axes fixed
// at 0..10; `passes` counts drawing passes.
class ViewTools : public ::testing::Test {
 protected:
  // The window is exposed and painted before a test runs, so Px and Py have axis positions to work
  // with. The pass hook comes after the exposure, so the paints of showing are not counted.
  ViewTools() {
    panel->resize(400, 300);
    panel->SetView3D(false);
    panel->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    for (int i = 0; i <= 10; ++i) series->AddXYValue(i, i);
    series->SetParentChart(panel.get());
    panel->LeftAxis().SetMinMax(0, 10);
    panel->BottomAxis().SetMinMax(0, 10);
    panel->OnBeforeDrawChart = [this](TCustomAxisPanel&) { ++passes; };
    Paint();
  }
  // Tests may have freed the chart or the series already, hence both checks. The tools go first,
  // while a series they may hook or animate still exists.
  ~ViewTools() override {
    if (panel) panel->Tools().Clear();
    if (series) series->SetParentChart(nullptr);
  }
  QImage Paint() { return panel->grab().toImage(); }
  int Px(double x) const { return panel->BottomAxis().ValueToPixel(x); }
  int Py(double y) const { return panel->LeftAxis().ValueToPixel(y); }
  TChartAxis& Bottom() { return panel->BottomAxis(); }

  std::unique_ptr<TCustomAxisPanel> panel = std::make_unique<TCustomAxisPanel>();
  // Bound to the panel made above, so it must stay after it in this list and must not be used once
  // a test has reset the panel.
  testing::PanelMouse mouse{*panel};
  std::unique_ptr<TLineSeries> series = std::make_unique<TLineSeries>();
  int passes = 0;
};

// ---- Axis arrows.

TEST_F(ViewTools, ArrowPressScrollsByAPercentOfTheRange) {
  auto* arrows = new TAxisArrowTool(panel.get());
  arrows->SetAxis(&Bottom());
  Paint();
  std::vector<bool> clicks;
  arrows->OnClick = [&](TAxisArrowTool&, bool atStart) { clicks.push_back(atStart); };
  const int line = Bottom().AxisLinePos();
  const int start = Bottom().StartPixel() + 5, end = Bottom().EndPixel() - 5;
  struct Case {
    int x, y;
    bool inverted;
    int percent;
    double min, max;
    std::vector<bool> clicks;
  };
  // Ten percent of the range 10 moves both limits by 1: up to 1..11 from the start arrow, down to
  // -1..9 from the end arrow or when inverted. Twenty percent moves by 2. Zero percent neither
  // scrolls nor reports a click. A press 2 pixels off the axis line still hits and one 3 pixels
  // off misses.
  for (const Case& c : std::vector<Case>{{start, line, false, 10, 1, 11, {true}},
                                         {start, line + 2, true, 10, -1, 9, {true}},
                                         {end, line, false, 10, -1, 9, {false}},
                                         {end, line, false, 20, -2, 8, {false}},
                                         {start, line, false, 0, 0, 10, {}},
                                         {start, line + 3, false, 10, 0, 10, {}},
                                         {start, line - 3, false, 10, 0, 10, {}}}) {
    Bottom().SetMinMax(0, 10);
    clicks.clear();
    arrows->ScrollInverted = c.inverted;
    arrows->ScrollPercent = c.percent;
    mouse.Down(c.x, c.y);
    mouse.Up(c.x, c.y);
    EXPECT_DOUBLE_EQ(Bottom().Minimum(), c.min) << c.x << "," << c.y - line << " " << c.percent;
    EXPECT_DOUBLE_EQ(Bottom().Maximum(), c.max);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ViewTools, ArrowScrollHearsOnlyTheAllowFlag) {
  auto* arrows = new TAxisArrowTool(panel.get());
  arrows->SetAxis(&Bottom());
  Paint();
  bool allow = true;
  int scrolls = 0;
  panel->OnScroll = [&](TCustomVuzPanelExtended&) { ++scrolls; };
  // The handler is offered the limits the press would give, 1..11. Only the flag it returns is
  // taken, so 100..200 must not reach the axis.
  panel->OnAllowScroll = [&](TChartAxisCore&, double& min, double& max, bool& a) {
    EXPECT_DOUBLE_EQ(min, 1);
    EXPECT_DOUBLE_EQ(max, 11);
    min = 100, max = 200;  // ignored
    a = allow;
  };
  const int x = Bottom().StartPixel() + 5, y = Bottom().AxisLinePos();
  mouse.Down(x, y);
  mouse.Up(x, y);
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), 1);
  EXPECT_DOUBLE_EQ(Bottom().Maximum(), 11);
  EXPECT_EQ(scrolls, 1);
  allow = false;
  Bottom().SetMinMax(0, 10);
  mouse.Down(x, y);
  mouse.Up(x, y);
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), 0);
  EXPECT_EQ(scrolls, 1);
}

// ---- Axis scroll.

TEST_F(ViewTools, DraggingTheBottomAxisScrollsByItsPixels) {
  auto* scroll = new TAxisScrollTool(panel.get());
  scroll->SetParentChart(panel.get());
  const int y = Bottom().AxisLinePos() + 2;
  const int x = (Bottom().StartPixel() + Bottom().EndPixel()) / 2;
  const double pixels = Bottom().AxisPixels();
  struct Case {
    bool scrollInverted;
    double shift;
  };
  // Ten pixels of an axis that shows 10 units over its width are 10 * 10 / pixels units. Dragging
  // right lowers the limits, so the chart follows the mouse; inverted raises them.
  for (const Case& c : std::vector<Case>{{false, -10 * 10 / pixels}, {true, 10 * 10 / pixels}}) {
    Bottom().SetMinMax(0, 10);
    const double left = panel->LeftAxis().Minimum();
    scroll->ScrollInverted = c.scrollInverted;
    mouse.Down(x, y);
    EXPECT_EQ(scroll->DragAxis(), &Bottom());
    mouse.Move(x + 4, y);
    // Two moves, of 4 and then 6 pixels: the total must be 10, not 14, so a move must not count
    // again what an earlier one has scrolled.
    mouse.Move(x + 10, y);
    mouse.Up(x + 10, y);
    EXPECT_EQ(scroll->DragAxis(), nullptr);
    EXPECT_NEAR(Bottom().Minimum(), c.shift, 1e-9) << c.scrollInverted;
    EXPECT_NEAR(Bottom().Maximum(), 10 + c.shift, 1e-9);
    EXPECT_EQ(panel->LeftAxis().Minimum(), left);
  }
  // Off the axes nothing is dragged.
  mouse.Down(x, Py(5));
  EXPECT_EQ(scroll->DragAxis(), nullptr);
  mouse.Up(x, Py(5));
}

// ---- Rotate.

TEST_F(ViewTools, RotationKeepsTheElevationInRangeAndWraps) {
  auto* rotate = new TRotateTool(panel.get());
  rotate->SetParentChart(panel.get());
  TView3DOptions& view = panel->View3DOptions();
  mouse.Down(200, 150);
  // The drag leaves the window on purpose: the elevation must stop at 270 going down and at 360
  // going up, however far the mouse goes. The flat chart also turns 3D and leaves the orthogonal
  // view once it is rotated.
  mouse.Move(200, 2000);  // far down
  EXPECT_TRUE(panel->View3D());
  EXPECT_FALSE(view.Orthogonal());
  EXPECT_DOUBLE_EQ(view.ElevationValue(), 270);
  mouse.Move(200, -4000);  // far up
  EXPECT_DOUBLE_EQ(view.ElevationValue(), 360);
  const double r = view.RotationValue();
  // The full chart width of 400 pixels stands for 90 degrees, so 40 * 90 / 400 = 9.
  mouse.Move(200 + 400 / 90 * 0 + 40, -4000);  // 40 pixels right: 9 degrees
  EXPECT_NEAR(view.RotationValue(), r + 9 > 360 ? r + 9 - 360 : r + 9, 1e-9);
  mouse.Up(240, -4000);
  view.SetRotation(355);
  mouse.Down(200, 150);
  mouse.Move(240, 150);
  // 355 + 9 = 364 wraps to 4.
  EXPECT_NEAR(view.RotationValue(), 4, 1e-9);
  mouse.Up(240, 150);
  EXPECT_FALSE(rotate->Rotating);
}

TEST_F(ViewTools, RotateWithPenDrawsOnlyTheBoxUntilRelease) {
  auto* rotate = new TRotateTool(panel.get());
  rotate->SetParentChart(panel.get());
  // A visible pen selects the outline mode: the chart is not redrawn during the drag and only a
  // wire box is painted over the old picture.
  rotate->Pen().SetVisible(true);
  int turns = 0;
  rotate->OnRotate = [&](TRotateTool&) { ++turns; };
  const QImage clean = Paint();
  const int before = passes;
  mouse.Down(200, 150);
  for (int k = 1; k <= 5; ++k) {
    mouse.Move(200 + 5 * k, 150 - 3 * k);
    Paint();
  }
  EXPECT_EQ(turns, 5);
  EXPECT_EQ(passes, before);
  EXPECT_FALSE(panel->RepaintEnabled());
  EXPECT_NE(Paint(), clean);  // the wire box
  tarv::testing::SaveScreenshot(Paint(), "rotate_tool_outline");
  mouse.Up(225, 135);
  // The release must turn repainting on again, or the chart would stay frozen at its old angle;
  // the new view then takes one pass.
  EXPECT_TRUE(panel->RepaintEnabled());
  Paint();
  EXPECT_EQ(passes, before + 1);
}

TEST_F(ViewTools, RotateDragEndedAnyOtherWayTurnsRepaintingBackOn) {
  // The ways a drag can end without a mouse release: the tool is switched off, Qt takes the mouse
  // grab away, or the tool is freed.
  enum End { deactivate, ungrab, free };
  for (End end : {deactivate, ungrab, free}) {
    auto* rotate = new TRotateTool(panel.get());
    rotate->SetParentChart(panel.get());
    rotate->Pen().SetVisible(true);
    Paint();
    const int before = passes;
    mouse.Down(200, 150);
    mouse.Move(210, 140);
    ASSERT_FALSE(panel->RepaintEnabled()) << end;
    if (end == deactivate) {
      rotate->SetActive(false);
    } else if (end == ungrab) {
      QEvent e(QEvent::UngrabMouse);
      QCoreApplication::sendEvent(panel.get(), &e);
    } else {
      delete rotate;
      rotate = nullptr;
    }
    EXPECT_TRUE(panel->RepaintEnabled()) << end;
    Paint();
    EXPECT_EQ(passes, before + 1) << end;
    if (rotate) {
      EXPECT_FALSE(rotate->Rotating);
      // The release that follows changes nothing.
      mouse.Up(210, 140);
      EXPECT_TRUE(panel->RepaintEnabled());
      delete rotate;
    }
  }
}

// ---- Draw lines.

class DrawLines : public ViewTools {
 protected:
  DrawLines() {
    tool = new TDrawLineTool(panel.get());
    tool->SetParentChart(panel.get());
    Paint();
  }
  void Drag(TPoint from, TPoint to) {
    mouse.Down(from.x, from.y);
    mouse.Move((from.x + to.x) / 2, (from.y + to.y) / 2);
    mouse.Move(to.x, to.y);
    mouse.Up(to.x, to.y);
  }
  TDrawLineTool* tool = nullptr;
};

TEST_F(DrawLines, ADragAddsALineInAxisValuesAndAClickAddsNone) {
  int added = 0;
  tool->OnNewLine = [&](TDrawLineTool&) { ++added; };
  // A press without a move is a click: it must leave neither a line nor a half-started one behind.
  mouse.Down(Px(3), Py(3));
  mouse.Up(Px(3), Py(3));
  EXPECT_EQ(tool->Lines().Count(), 0);
  EXPECT_FALSE(tool->NewLineActive);
  const int before = passes;
  mouse.Down(Px(2), Py(2));
  for (int k = 1; k <= 20; ++k) {
    mouse.Move(Px(2) + 10 * k, Py(2) - 5 * k);
    Paint();
  }
  EXPECT_EQ(passes, before);  // the rubber band is overlay only
  mouse.Move(Px(8), Py(6));
  mouse.Up(Px(8), Py(6));
  Paint();
  EXPECT_EQ(passes, before + 1);
  ASSERT_EQ(tool->Lines().Count(), 1);
  const TDrawLine& line = tool->Lines().Item(0);
  // The line keeps the value of a whole pixel, which need not be exactly 2, so the expected value
  // takes the same way there and back.
  EXPECT_DOUBLE_EQ(line.X0(), Bottom().PixelToValue(Px(2)));
  EXPECT_DOUBLE_EQ(line.Y1(), panel->LeftAxis().PixelToValue(Py(6)));
  EXPECT_EQ(tool->SelectedLine(), &line);
  EXPECT_EQ(added, 1);
}

TEST_F(DrawLines, HandleDragsOneEndElsewhereTheWholeLine) {
  TDrawLine& line = tool->Lines().Add(2, 2, 8, 2);
  tool->SetSelectedLine(&line);
  Paint();
  int dragged = 0;
  tool->OnDraggedLine = [&](TDrawLineTool&) { ++dragged; };
  const TChartAxis& left = panel->LeftAxis();
  // On the line, between the ends: the whole line moves by the mouse movement.
  Drag({Px(5), Py(2)}, {Px(5) + 30, Py(2) - 20});
  EXPECT_DOUBLE_EQ(line.X0(), Bottom().PixelToValue(Px(2) + 30));
  EXPECT_DOUBLE_EQ(line.Y0(), left.PixelToValue(Py(2) - 20));
  EXPECT_DOUBLE_EQ(line.X1(), Bottom().PixelToValue(Px(8) + 30));
  EXPECT_DOUBLE_EQ(line.Y1(), left.PixelToValue(Py(2) - 20));
  // The start handle (3 pixels off the start, off the line): only the start moves.
  Paint();
  const TPoint start = tool->AxisToScreen(line.X0(), line.Y0());
  const double x1 = line.X1(), y1 = line.Y1();
  // The start jumps to the mouse instead of moving by the difference, which is why X0 ends up 2
  // pixels further right though the mouse never moved sideways.
  Drag({start.x + 2, start.y - 3}, {start.x + 2, Py(7)});
  EXPECT_DOUBLE_EQ(line.X0(), Bottom().PixelToValue(start.x + 2));
  EXPECT_DOUBLE_EQ(line.Y0(), left.PixelToValue(Py(7)));
  EXPECT_DOUBLE_EQ(line.X1(), x1);
  EXPECT_DOUBLE_EQ(line.Y1(), y1);
  EXPECT_EQ(dragged, 2);
}

TEST_F(DrawLines, ARefusedSelectionStartsNoDrag) {
  TDrawLine& first = tool->Lines().Add(1, 2, 9, 2);
  TDrawLine& second = tool->Lines().Add(1, 8, 9, 8);
  tool->SetSelectedLine(&first);
  Paint();
  bool allow = false;
  std::vector<TDrawLine*> asked;
  tool->OnSelecting = [&](TDrawLineTool&, TDrawLine& line, bool& a) {
    asked.push_back(&line);
    a = allow;
  };
  // The press hits the second line, and the handler refuses it. The press is used up all the same:
  // it must not select, move, begin a new line or fall through to the chart's zoom.
  Drag({Px(5), Py(8)}, {Px(5), Py(6)});
  EXPECT_EQ(asked, std::vector<TDrawLine*>{&second});
  EXPECT_EQ(tool->SelectedLine(), &first);
  EXPECT_DOUBLE_EQ(second.Y0(), 8);
  EXPECT_EQ(tool->Lines().Count(), 2);  // no new line either
  EXPECT_FALSE(panel->Zoom().Active);
  allow = true;
  Drag({Px(5), Py(8)}, {Px(5), Py(6)});
  EXPECT_EQ(tool->SelectedLine(), &second);
  EXPECT_NEAR(second.Y0(), 6, 0.05);
  // Freeing the selected line clears the selection.
  tool->Lines().Delete(1);
  EXPECT_EQ(tool->SelectedLine(), nullptr);
}

TEST_F(DrawLines, ACopiedLineKeepsAPenOfItsOwn) {
  TDrawLine& a = tool->Lines().Add(0, 0, 1, 1);
  TDrawLine& b = tool->Lines().Add(5, 5, 6, 6);
  tool->Pen().SetColor(clBlue);
  a.Pen().SetColor(clRed);
  a.SetStyle(dlVertParallel);
  b.Assign(a);
  ASSERT_TRUE(b.HasPen());
  // Assign has to copy the pen, not share it; with a shared one the green set below would show in
  // b as well.
  EXPECT_NE(b.OwnPen(), a.OwnPen());
  EXPECT_EQ(b.Pen().Color(), clRed);
  EXPECT_EQ(b.Style(), dlVertParallel);
  EXPECT_DOUBLE_EQ(b.X1(), 1);
  a.Pen().SetColor(clGreen);
  EXPECT_EQ(b.Pen().Color(), clRed);
  a.ClearPen();
  b.Assign(a);
  EXPECT_FALSE(b.HasPen());
  // A pen read first is a copy of the tool's.
  EXPECT_EQ(b.Pen().Color(), clBlue);
}

// ---- Animation.

class ManualFrames : public FrameTicker {
 public:
  void Start(std::function<void()> onFrame) override { onFrame_ = std::move(onFrame); }
  void Stop() override { onFrame_ = nullptr; }
  bool Running() const { return onFrame_ != nullptr; }
  // One frame; false when none is due.
  bool Tick() {
    if (!onFrame_) return false;
    // A copy is called because the frame may stop the ticker, which empties onFrame_ while the
    // function in it is still running.
    auto frame = onFrame_;
    frame();
    return true;
  }
  // Returns how many frames ran. The limit ends a run that never stops by itself, such as a
  // circular loop.
  int RunOut(int limit = 10000) {
    int n = 0;
    while (n < limit && Tick()) ++n;
    return n;
  }

 private:
  std::function<void()> onFrame_;
};

class Animation : public ViewTools {
 protected:
  Animation() {
    series->ClearValues();
    for (int i = 0; i < 7; ++i) series->AddXYValue(i, 2 + i);
    tool = new TSeriesAnimationTool(panel.get());
    tool->SetParentChart(panel.get());
    tool->SetSeries(series.get());
    tool->SetTicker(&frames);
  }
  std::vector<double> Values() const {
    std::vector<double> v;
    for (int i = 0; i < series->PointCount(); ++i) v.push_back(series->YValue(i));
    return v;
  }
  const std::vector<double> own{2, 3, 4, 5, 6, 7, 8};
  ManualFrames frames;
  TSeriesAnimationTool* tool = nullptr;
};

TEST_F(Animation, GroupsOfDrawEveryPointsInStepsPlusOneFrames) {
  // Seven points in groups of 3 make groups of 3, 3 and 1. Each group takes the steps 0, 1 and 2,
  // hence 3 * 3 = 9 frames.
  tool->DrawEvery = 3;
  tool->Steps = 2;
  std::vector<std::pair<int, std::vector<double>>> seen;
  tool->OnStep = [&](TSeriesAnimationTool&, int step) { seen.push_back({step, Values()}); };
  tool->Play();
  EXPECT_TRUE(tool->Running());
  EXPECT_FALSE(tool->Stopped());
  // Play returns at once with every value at the start (the minimum).
  EXPECT_EQ(Values(), std::vector<double>(7, 2));
  tool->Play();  // running: nothing
  EXPECT_EQ(frames.RunOut(), 9);
  using Frame = std::pair<int, std::vector<double>>;
  // A point goes from 2 to its own value in even parts: at step 1 of 2 the fourth point, 5, stands
  // at 2 + (5-2)/2 = 3.5. Step 0 shows no change; finished groups keep their values and later ones
  // wait at 2.
  EXPECT_EQ(seen, (std::vector<Frame>{{0, {2, 2, 2, 2, 2, 2, 2}},
                                      {1, {2, 2.5, 3, 2, 2, 2, 2}},
                                      {2, {2, 3, 4, 2, 2, 2, 2}},
                                      {0, {2, 3, 4, 2, 2, 2, 2}},
                                      {1, {2, 3, 4, 3.5, 4, 4.5, 2}},
                                      {2, {2, 3, 4, 5, 6, 7, 2}},
                                      {0, {2, 3, 4, 5, 6, 7, 2}},
                                      {1, {2, 3, 4, 5, 6, 7, 5}},
                                      {2, {2, 3, 4, 5, 6, 7, 8}}}));
  EXPECT_EQ(Values(), own);
  EXPECT_TRUE(tool->Stopped());
  EXPECT_FALSE(tool->Running());
  EXPECT_EQ(series->UpdateCount(), 0);
}

TEST_F(Animation, StepsBelowOnePlayAsOne) {
  // Zero steps count as one, so there are two frames: all points at StartValue, then all at their
  // own values. DrawEvery is left as it is, which here moves the seven points together.
  tool->Steps = 0;
  tool->StartAtMin = false;
  tool->StartValue = 10;
  std::vector<std::vector<double>> seen;
  tool->OnStep = [&](TSeriesAnimationTool&, int) { seen.push_back(Values()); };
  tool->Play();
  EXPECT_EQ(frames.RunOut(), 2);
  EXPECT_EQ(seen, (std::vector<std::vector<double>>{std::vector<double>(7, 10), own}));
}

TEST_F(Animation, StopOrFreeingTheToolEndsTheRunWithTheOwnValues) {
  tool->Loop = salCircular;
  tool->Steps = 4;
  tool->Play();
  for (int k = 0; k < 3; ++k) frames.Tick();
  EXPECT_NE(Values(), own);
  tool->Stop();
  EXPECT_TRUE(tool->Stopped());
  // The values and the ticker are checked only after one more tick, so a stop may take effect at
  // the next frame.
  frames.Tick();
  EXPECT_FALSE(frames.Running());
  EXPECT_EQ(Values(), own);
  // A circular loop runs until stopped; freeing the tool stops it too.
  tool->Play();
  EXPECT_EQ(frames.RunOut(100), 100);
  // Freeing has no later frame to rely on, so the values must be restored at once.
  delete tool;
  EXPECT_FALSE(frames.Running());
  EXPECT_EQ(Values(), own);
  EXPECT_EQ(series->UpdateCount(), 0);
}

TEST_F(Animation, FreeingTheSeriesOrTheChartMidRunEndsIt) {
  tool->Play();
  frames.Tick();
  // The tool must notice by itself that the series is gone, since a later frame would write to it.
  series.reset();
  EXPECT_FALSE(tool->Running());
  EXPECT_FALSE(frames.Tick());
  tool->Play();  // no series: nothing
  EXPECT_FALSE(tool->Running());

  series = std::make_unique<TLineSeries>();
  for (int i = 0; i < 7; ++i) series->AddXYValue(i, 2 + i);
  series->SetParentChart(panel.get());
  tool->SetSeries(series.get());
  tool->Play();
  frames.Tick();
  // This frees the tool too, so from here on only the ticker and the series, which outlives the
  // chart, may be looked at.
  panel.reset();  // its tools go with it
  EXPECT_FALSE(frames.Running());
  EXPECT_EQ(Values(), own);
  EXPECT_EQ(series->UpdateCount(), 0);
}

TEST_F(Animation, TheProgramsTimerDrivesFramesFromTheEventLoop) {
  // Null brings back the built-in timer. Its frames need a running event loop, which qWaitFor
  // provides; 5000 milliseconds is only the upper limit.
  tool->SetTicker(nullptr);
  tool->Steps = 3;
  tool->Play();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tool->Running(); }, 5000));
  EXPECT_EQ(Values(), own);
}

// ---- Clip series.

TEST_F(ViewTools, ClipToolClipsItsSeriesToTheAxesAndReplacesItsHandlers) {
  // The chart's own clipping is turned off, otherwise the line would not leave the plot and the
  // tool would have nothing to do.
  panel->SetClipPoints(false);
  series->ClearValues();
  for (int i = 0; i <= 10; ++i) series->AddXYValue(i, 3 * i);  // up to 30 on a 0..10 axis
  series->SetSeriesColor(clRed);
  series->SetParentChart(panel.get());
  auto redAbove = [&](const QImage& image) {
    int n = 0;
    for (int y = 0; y < panel->ChartRectangle.Top - 1; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == QColor(Qt::red)) ++n;
    return n;
  };
  panel->Invalidate();
  EXPECT_GT(redAbove(Paint()), 0);
  int own = 0;
  series->BeforeDrawValues = [&](TChartSeries&) { ++own; };
  auto* clip = new TClipSeriesTool(panel.get());
  clip->SetParentChart(panel.get());
  clip->SetSeries(series.get());
  panel->Invalidate();
  const QImage clipped = Paint();
  EXPECT_EQ(redAbove(clipped), 0);
  // The tool took over BeforeDrawValues when it got the series, so the handler set earlier is not
  // called.
  EXPECT_EQ(own, 0);
  // The clip opened before the values must be closed after them, or whatever is drawn next would
  // be cut too.
  EXPECT_FALSE(clip->Clipped);
  tarv::testing::SaveScreenshot(clipped, "clip_series_tool");
  // The hooks work whether or not the tool is active; freeing it clears them.
  clip->SetActive(false);
  panel->Invalidate();
  EXPECT_EQ(redAbove(Paint()), 0);
  delete clip;
  EXPECT_FALSE(series->BeforeDrawValues);
  EXPECT_FALSE(series->AfterDrawValues);
}

// ---- Registration.

TEST(ToolRegistration, SixteenClassesInOrderOnceAndGoneAfterUnregistering) {
  RegisterToolClasses();
  RegisterToolClasses();
  const std::vector<std::string> expected{
      "TCursorTool",  "TDragMarksTool",       "TAxisArrowTool", "TDrawLineTool",
      "TNearestTool", "TColorBandTool",       "TColorLineTool", "TRotateTool",
      "TChartImageTool", "TMarksTipTool",     "TAnnotationTool", "TSeriesAnimationTool",
      "TGridBandTool", "TAxisScrollTool",     "TRectangleTool", "TClipSeriesTool"};
  std::vector<std::string> listed;
  for (int i = 0; i < ToolTypes().Count(); ++i) listed.push_back(ToolTypes().ItemAt(i)->name);
  EXPECT_EQ(listed, expected);
  for (const TChartClassInfo* c : ToolClasses()) EXPECT_EQ(FindChartClass(c->name), c);
  EXPECT_TRUE(FindChartClass("TRectangleTool")->InheritsFrom(*FindChartClass("TAnnotationTool")));
  UnregisterToolClasses();
  for (const TChartClassInfo* c : ToolClasses()) EXPECT_EQ(ToolTypes().IndexOf(c), -1) << c->name;
  // Registering again must give 16 once more, with nothing left over from before, and leaves the
  // list filled for other tests.
  RegisterToolClasses();
  EXPECT_EQ(ToolTypes().Count(), 16);
}

TEST(ToolRegistration, EveryClassMakesItsOwnToolOfTheKindItsAncestryNames) {
  RegisterToolClasses();
  std::vector<const TChartClassInfo*> all(ToolClasses().begin(), ToolClasses().end());
  all.push_back(&LegendScrollBarClass());
  const auto descends = [](const TChartClassInfo* info, const std::string& name) {
    for (; info; info = info->parent)
      if (info->name == name) return true;
    return false;
  };
  for (const TChartClassInfo* info : all) {
    SCOPED_TRACE(info->name);
    const TToolClass* made = FindToolClass(info);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<TVuzCustomTool> tool(made->create(nullptr));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(ToolClassOf(*tool), made);
    // The C++ base classes and the registered parents describe the same ancestry separately and
    // must agree, in both directions.
    EXPECT_EQ(dynamic_cast<TVuzCustomToolSeries*>(tool.get()) != nullptr, descends(info, "TVuzCustomToolSeries"));
    EXPECT_EQ(dynamic_cast<TVuzCustomToolAxis*>(tool.get()) != nullptr, descends(info, "TVuzCustomToolAxis"));
    // The abstract ancestors make nothing; the rectangle's parent is the annotation.
    EXPECT_EQ(FindToolClass(info->parent) != nullptr, info->name == "TRectangleTool");
  }
  EXPECT_STREQ(LegendScrollBarClass().editorClass, "TScrollBarEditor");
  // A rectangle is also an annotation, so the lookup has to go by the exact class, not by the
  // first base that fits.
  EXPECT_EQ(ToolClassOf(*std::make_unique<TRectangleTool>()), FindToolClass(FindChartClass("TRectangleTool")));
}

TEST(ToolRegistration, GalleryNames) {
  struct Case {
    std::unique_ptr<TVuzCustomTool> tool;
    std::string name;
  };
  Case cases[] = {{std::make_unique<TCursorTool>(), "Cursor"},
                  {std::make_unique<TNearestTool>(), "Nearest Point"},
                  {std::make_unique<TMarksTipTool>(), "Mark Tips"},
                  {std::make_unique<TDragMarksTool>(), "Drag Marks"},
                  {std::make_unique<TAxisArrowTool>(), "Axis Arrows"},
                  {std::make_unique<TAxisScrollTool>(), "Axis Scroll"},
                  {std::make_unique<TRotateTool>(), "Rotate"},
                  {std::make_unique<TDrawLineTool>(), "Draw Line"},
                  {std::make_unique<TSeriesAnimationTool>(), "Series Animation"},
                  {std::make_unique<TClipSeriesTool>(), "Clip Series"}};
  for (const Case& c : cases) EXPECT_EQ(c.tool->Description(), c.name);
}

}  // namespace
}  // namespace tarv::chart
