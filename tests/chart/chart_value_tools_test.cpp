/*
 * Drives the colour line, the colour band and the grid bands on a shown chart with simulated mouse
 * events, then reads back values, pixels and the number of drawing passes. The fixture paints once
 * before each test, so the axes can turn values into pixels and the buffer is up to date when a
 * press comes. During a drag the tool's value follows the mouse, while a drawing pass runs only
 * when a grab finds the buffer dirty. Tests that count passes therefore paint between the moves.
 */
#include "chart/chart_value_tools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "support/panel_mouse.h"
#include "chart/chart_line_series.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A 400 x 300 chart with a line over X 0..10 and a left axis fixed at 0..10; the
// pass counter counts drawing passes.
class ValueTools : public ::testing::Test {
 protected:
  ValueTools() {
    panel.resize(400, 300);
    panel.SetView3D(false);
    // Shown, so that a grab copies the buffer unless it is dirty.
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    for (int i = 0; i <= 10; ++i) series.AddXYValue(i, i);
    series.SetParentChart(&panel);
    panel.LeftAxis().SetMinMax(0, 10);
    // The pass counter is hooked in only after the window is exposed, so the paints of showing it
    // are not counted.
    panel.OnBeforeDrawChart = [this](TCustomAxisPanel&) { ++passes; };
    line = new TColorLineTool(&panel);
    line->SetAxis(&panel.LeftAxis());
    line->Pen().SetColor(clRed);
    line->SetValue(1.0);
    Paint();
  }
  ~ValueTools() override { series.SetParentChart(nullptr); }
  QImage Paint() { return panel.grab().toImage(); }
  int LinePixel() const { return panel.LeftAxis().ValueToPixel(line->Value()); }
  int MidX() const { return (panel.ChartRectangle.Left + panel.ChartRectangle.Right) / 2; }
  void Down(int x, int y, TMouseButton b = mbLeft) { mouse.Down(x, y, b); }
  void Move(int x, int y) { mouse.Move(x, y); }
  void Up(int x, int y, TMouseButton b = mbLeft) { mouse.Up(x, y, b); }
  // Paints after each move, so that a move which dirties the chart shows up as a pass of its own.
  // There is no paint after the release.
  void Drag(int fromY, const std::vector<int>& toYs) {
    Down(MidX(), fromY);
    for (int y : toYs) {
      Move(MidX(), y);
      Paint();
    }
    Up(MidX(), toYs.empty() ? fromY : toYs.back());
  }

  TCustomAxisPanel panel;
  testing::PanelMouse mouse{panel};
  TLineSeries series;
  TColorLineTool* line = nullptr;
  int passes = 0;
};

TEST_F(ValueTools, DraggedPastTheTopStopsAtTheAxisEnd) {
  const int top = panel.ChartRectangle.Top;
  // The second move ends 50 pixels above the plot; the value must stop at the axis' start pixel,
  // which is its maximum end.
  Drag(LinePixel(), {LinePixel() - 20, top - 50});
  EXPECT_DOUBLE_EQ(line->Value(), panel.LeftAxis().PixelToValue(panel.LeftAxis().StartPixel()));
  EXPECT_LE(line->Value(), 10.0 + 1e-9);
  // Without the limit the value follows the mouse beyond the axis.
  line->NoLimitDrag = true;
  line->SetValue(5);
  Paint();
  Drag(LinePixel(), {top - 50});
  EXPECT_GT(line->Value(), 10);
}

TEST_F(ValueTools, PressTolerance) {
  struct Case {
    int dy, x;
    bool drags;
  };
  const int p = LinePixel();
  const TRect r = panel.ChartRectangle;
  // The line is caught up to 2 pixels above or below it and missed at 3. Along X the press must
  // lie in the plot, whose right edge still counts.
  for (const Case& c : std::vector<Case>{{2, MidX(), true}, {-2, MidX(), true}, {3, MidX(), false},
                                         {-3, MidX(), false}, {0, r.Left - 5, false},
                                         {0, r.Right, true}}) {
    Down(c.x, p + c.dy);
    EXPECT_EQ(line->Dragging(), c.drags) << c.dy << " at x " << c.x;
    Up(c.x, p + c.dy);
    EXPECT_FALSE(line->Dragging());
  }
  // The right button starts nothing.
  Down(MidX(), p, mbRight);
  EXPECT_FALSE(line->Dragging());
  Up(MidX(), p, mbRight);
}

TEST_F(ValueTools, ValueByCodeTurnsTheStyleCustom) {
  line->SetStyle(clMaximum);
  EXPECT_EQ(line->EffectiveValue(), 10);
  line->SetValue(3);
  EXPECT_EQ(line->Style(), clCustom);
  line->SetStyle(clMaximum);
  // While loading, setting a value leaves the style alone, so a stored maximum line stays one.
  line->Loading = true;
  line->SetValue(4);
  EXPECT_EQ(line->Style(), clMaximum);
  line->SetStyle(clCenter);
  EXPECT_EQ(line->EffectiveValue(), 5);
}

TEST_F(ValueTools, DragWithoutRepaintRunsOnePassAtTheRelease) {
  int steps = 0, ends = 0;
  line->OnDragLine = [&](TColorLineTool&) { ++steps; };
  line->OnEndDragLine = [&](TColorLineTool&) { ++ends; };
  const int before = passes;
  const int p = LinePixel();
  Down(MidX(), p);
  for (int k = 1; k <= 5; ++k) {
    Move(MidX(), p - 10 * k);
    Paint();
  }
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(passes, before);  // the moved line is overlay only
  const QImage overlay = panel.grab().toImage();
  tarv::testing::SaveScreenshot(overlay, "color_line_drag_overlay");
  Up(MidX(), p - 50);
  Paint();
  // The five moves changed the line only as overlay; the release marks the chart dirty and the
  // next paint draws it once in its new place.
  EXPECT_EQ(passes, before + 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(LinePixel(), p - 50);
}

TEST_F(ValueTools, ErrorWindowLineRepaintsEachStepThenEnds) {
  line->Pen().SetWidth(2);
  line->DragRepaint = true;
  std::vector<std::string> events;
  line->OnDragLine = [&](TColorLineTool&) { events.push_back("drag"); };
  line->OnEndDragLine = [&](TColorLineTool&) { events.push_back("end"); };
  const int before = passes;
  const int p = LinePixel();
  Drag(p, {p - 10, p - 20, p - 30});
  // With DragRepaint each of the three painted moves costs a pass. The count is read before the
  // next paint, so the release is not in it.
  EXPECT_EQ(passes, before + 3);
  EXPECT_EQ(events, (std::vector<std::string>{"drag", "drag", "drag", "end"}));
  const QImage image = Paint();
  tarv::testing::SaveScreenshot(image, "color_line_error_window");
  // QImage pixels are in RGB order, so 0xFF0000 is red here; the mask drops the alpha byte.
  EXPECT_EQ(image.pixel(MidX(), LinePixel()) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ValueTools, ZoomingLeavesTheValue) {
  line->SetValue(1.0);
  // The value 1 now lies below the visible range 2..10. The tool must not clamp the stored value,
  // or zooming back would leave the line at 2.
  panel.LeftAxis().SetMinMax(2, 10);
  const QImage image = Paint();
  EXPECT_EQ(line->Value(), 1.0);
  // Drawn at the axis' bottom end meanwhile.
  const int bottom = panel.LeftAxis().EndPixel();
  EXPECT_EQ(image.pixel(MidX(), bottom) & 0xFFFFFF, 0xFF0000u);
  panel.LeftAxis().SetMinMax(0, 10);
  Paint();
  EXPECT_EQ(LinePixel(), panel.LeftAxis().ValueToPixel(1.0));
}

// Records the stages at which the band paints.
class StageBand : public TColorBandTool {
 public:
  using TColorBandTool::TColorBandTool;
  void PaintBand() override { stages.push_back(current); }
  void ChartEvent(TChartToolEvent stage) override {
    // The stage is stored before the inherited handler runs, because that handler is what calls
    // PaintBand.
    current = stage;
    TColorBandTool::ChartEvent(stage);
  }
  std::vector<TChartToolEvent> stages;
  TChartToolEvent current = cteAfterDraw;
};

TEST_F(ValueTools, BandStripsAndDrawingStages) {
  auto* band = new TColorBandTool(&panel);
  band->SetAxis(&panel.BottomAxis());
  EXPECT_EQ(panel.Tools().IndexOf(&band->StartLine()), -1);  // edge lines stay out
  band->SetStartValue(6);
  band->SetEndValue(3);
  const TRect reversed = band->BandRect();
  band->SetStartValue(3);
  band->SetEndValue(6);
  EXPECT_EQ(band->BandRect(), reversed);
  EXPECT_EQ(band->StartLine().Value(), 3);
  EXPECT_EQ(band->EndLine().Value(), 6);
  // Half outside the axis: clipped to its end pixel.
  band->SetEndValue(1000);
  EXPECT_LE(band->BandRect().Right, panel.BottomAxis().EndPixel() + 1);
  // Both ends, 500 and 1000, are now beyond the axis, so nothing is left to draw or hit and the
  // rectangle is empty.
  band->SetStartValue(500);
  EXPECT_EQ(band->BandRect(), TRect{});
  EXPECT_FALSE(band->HitTest(MidX(), 100));

  struct Case {
    bool behind, behindAxes;
    TChartToolEvent want;
  };
  // Behind the axes wins over behind the series: with both set, or with it alone, the band paints
  // before the axes.
  for (const Case& c : std::vector<Case>{{false, false, cteAfterDraw},
                                         {true, false, cteBeforeDrawSeries},
                                         {true, true, cteBeforeDrawAxes},
                                         {false, true, cteBeforeDrawAxes}}) {
    auto* staged = new StageBand(&panel);
    staged->SetAxis(&panel.BottomAxis());
    staged->SetDrawBehind(c.behind);
    staged->SetDrawBehindAxes(c.behindAxes);
    Paint();
    ASSERT_EQ(staged->stages.size(), 1u);
    EXPECT_EQ(staged->stages[0], c.want);
    delete staged;
  }
}

TEST_F(ValueTools, BandEdgeLineDragResizesTheBand) {
  auto* band = new TColorBandTool(&panel);
  band->SetAxis(&panel.BottomAxis());
  band->SetStartValue(2);
  band->SetEndValue(4);
  band->SetResizeEnd(true);
  Paint();
  const int x = panel.BottomAxis().ValueToPixel(4);
  const int y = (panel.ChartRectangle.Top + panel.ChartRectangle.Bottom) / 2;
  const int to = panel.BottomAxis().ValueToPixel(7);
  Down(x, y);
  EXPECT_TRUE(band->EndLine().Dragging());
  Move(to, y);
  Up(to, y);
  EXPECT_NEAR(band->EndValue(), 7, 0.1);
  EXPECT_EQ(band->StartValue(), 2);
}

TEST_F(ValueTools, GridBandFillsAlternateStrips) {
  auto* grid = new TGridBandTool(&panel);
  grid->Band1().SetColor(clYellow);
  grid->Band2().SetColor(clAqua);
  grid->SetAxis(&panel.LeftAxis());
  // The tool sets the axis' grid hook when it gets its axis and must clear it when freed, or the
  // axis would call into a tool that is gone.
  EXPECT_TRUE(static_cast<bool>(panel.LeftAxis().GridHook));
  const QImage image = Paint();
  tarv::testing::SaveScreenshot(image, "grid_bands");
  const auto& ticks = panel.LeftAxis().TickPositions();
  ASSERT_GE(ticks.size(), 3u);
  int yellow = 0, aqua = 0;
  for (std::size_t k = 0; k + 1 < ticks.size(); ++k) {
    // Probes the middle between two neighbouring ticks, near the left edge. A pixel of some other
    // colour, such as one under a line, counts for neither band.
    const QRgb c = image.pixel(panel.ChartRectangle.Left + 5, (ticks[k] + ticks[k + 1]) / 2) & 0xFFFFFF;
    yellow += c == 0xFFFF00;
    aqua += c == 0x00FFFF;
  }
  EXPECT_GT(yellow, 0);
  EXPECT_GT(aqua, 0);
  EXPECT_LE(std::abs(yellow - aqua), 1);
  delete grid;
  EXPECT_FALSE(static_cast<bool>(panel.LeftAxis().GridHook));
}

}  // namespace
}  // namespace tarv::chart
