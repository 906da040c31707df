/*
 * Checks a polyline series by drawing it onto a recording canvas and comparing the logged
 * operations with expected pixels. The fixture joins series, panel and canvas, and its helper
 * works out the visible range, empties the log, draws and hands back the polylines. Hit testing
 * and the overlay left by an add are checked on the series directly. The last two tests use no
 * fixture: they cover sub-style names and the process-wide list of series types, which is emptied
 * before and after use.
 */
#include "chart/chart_fast_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_error_series.h"
#include "chart/chart_financial_series.h"
#include "chart/core/recording_canvas.h"
#include "chart/series_types.h"
#include "series_chart_fixture.h"

namespace tarv::chart {
namespace {

// A 400 x 200 chart rectangle; value x at pixel x, value y at pixel 200 - y.
class FastLines : public SeriesChartFixture {
 protected:
  FastLines() {
    series.SetParentChart(&panel);
    series.SetDrawingCanvas(&canvas);
  }
  // The series is a member of this class and dies before the base's members, so it leaves the
  // panel while both still exist.
  ~FastLines() override { series.SetParentChart(nullptr); }
  // A pass; the polyline it drew.
  std::vector<DrawOp> Pass() {
    // Points or an axis range may have changed since the last pass, so the range is worked out
    // again before drawing.
    series.CalcVisibleRange();
    canvas.ClearLog();
    series.DrawAllValues();
    return canvas.OfKind(DrawKind::Polyline);
  }

  TFastLineSeries series;
};

TEST_F(FastLines, LineStartsAtThePointBeforeTheVisibleRange) {
  for (int i = 0; i < 10; ++i) series.AddXYValue(i * 10, i);
  auto lines = Pass();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.front(), (TPoint{0, 200}));
  Range(panel.BottomAxis(), 48, 400);  // the visible range starts at point 5
  lines = Pass();
  ASSERT_EQ(series.FirstValueIndex(), 5);
  ASSERT_EQ(lines.size(), 1u);
  // Point 4 has value 4, so y is 200 - 4 = 196. The axis now starts at 48, so the series must
  // convert x = 40 itself. Without this point the segment crossing the left edge to point 5 would
  // be missing.
  EXPECT_EQ(lines[0].points.front(), (TPoint{series.XValueToScreen(40), 196}));
  EXPECT_EQ(lines[0].points.size(), 6u);  // points 4 to 9
}

TEST_F(FastLines, DashedPenDrawsSolidInTheSeriesColourAndItsWidth) {
  series.AddXYValue(0, 0);
  series.AddXYValue(100, 100);
  series.SetSeriesColor(clGreen);
  series.LinePen().SetStyle(psDash);
  series.LinePen().SetWidth(3);
  // A colour set on the pen in place does not reach the drawn line, which stays green.
  series.LinePen().SetColor(clRed);
  const auto lines = Pass();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen.style, psSolid);
  EXPECT_EQ(lines[0].pen.color, clGreen);
  EXPECT_EQ(lines[0].pen.width, 3);
  // Writing the pen makes its colour the series colour.
  TChartPen red;
  red.SetColor(clRed);
  series.SetPen(red);
  EXPECT_EQ(series.SeriesColor(), clRed);
}

TEST_F(FastLines, MarginsGrowWithThePen) {
  struct Case {
    int width, margin;
  };
  // From width 2 up the margin is half the width, rounded up, plus one: 3 gives 2 + 1, 4 gives 2 +
  // 1, 5 gives 3 + 1. Width 1 stands apart with a margin of 1.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{5, 4}}) {
    series.LinePen().SetWidth(c.width);
    int l = 0, r = 0, t = 0, b = 0;
    series.GetHorizMargins(l, r);
    series.GetVertMargins(t, b);
    EXPECT_EQ(l, c.margin) << c.width;
    EXPECT_EQ(r, c.margin) << c.width;
    EXPECT_EQ(t, c.margin) << c.width;
    EXPECT_EQ(b, c.margin) << c.width;
  }
}

TEST_F(FastLines, ClicksOnPointsAndSegments) {
  for (double x : {0, 50, 100, 150, 200}) series.AddXYValue(x, 20);
  series.CalcVisibleRange();
  EXPECT_EQ(series.PointAtScreen(100, 180), 2);  // exactly on point 2
  // A hit on a segment reports the point it starts from.
  EXPECT_EQ(series.PointAtScreen(125, 181), 2);  // a pixel off segment 2-3
  EXPECT_EQ(series.PointAtScreen(125, 170), -1);
  TFastLineSeries empty;
  EXPECT_EQ(empty.PointAtScreen(0, 0), -1);
}

// A million points across 400 pixels draw at most four points per column.
TEST_F(FastLines, DenseRunsAreReducedPerPixelColumn) {
  std::vector<double> xs, ys;
  // One pixel column takes 1 / 0.004 = 250 points, and neighbours jump up by 119 or down by 81, so
  // every column has a tall spread to keep.
  for (int i = 0; i < 100000; ++i) {
    xs.push_back(i * 0.004);
    ys.push_back((i * 7919) % 200);
  }
  series.AddXYValues(xs, ys);
  const auto lines = Pass();
  ASSERT_EQ(lines.size(), 1u);
  // The last x is 399.996, which may round to column 400, hence 401 columns.
  EXPECT_LE(lines[0].points.size(), 4u * 401);
  EXPECT_GE(lines[0].points.size(), 2u * 400);
}

// With AutoRepaint off an add paints no pass: its segment waits as overlay
// state, which the next pass clears.
TEST_F(FastLines, AddsWithoutRepaintWaitAsOverlay) {
  series.AddXYValue(0, 0);
  series.AutoRepaint = false;
  int added = 0;
  series.OnAfterAdd = [&](TChartSeries&, int) { ++added; };
  // The overlay segment joins the new point to the one before it, so a first point had to exist
  // already.
  series.AddXYValue(100, 100);
  EXPECT_EQ(added, 0);
  EXPECT_TRUE(series.HasOverlay());
  EXPECT_TRUE(panel.HasOverlay());
  canvas.ClearLog();
  series.PaintOverlay(canvas);
  const auto lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (TPoint{0, 200}));
  EXPECT_EQ(lines[0].points[1], (TPoint{100, 100}));
  Pass();
  EXPECT_FALSE(series.HasOverlay());
}

// The gallery's sub-style names are the engine's texts, in the chart's language.
TEST(GallerySubStyles, NamesOfTheNewSeries) {
  TFastLineSeries fast;
  TCandleSeries candle;
  TVolumeSeries volume;
  THighLowSeries band;
  using Names = std::vector<std::string>;
  EXPECT_EQ(fast.ListSubStyles(), (Names{"Normal", "Marks", "Dotted", "Stairs"}));
  EXPECT_EQ(candle.ListSubStyles(), (Names{"Normal", "Bar", "No Open", "No Close", "No Border", "Line"}));
  EXPECT_EQ(volume.ListSubStyles(), (Names{"Normal", "Dotted", "Colors", "Origin"}));
  EXPECT_EQ(band.ListSubStyles(), (Names{"Normal", "Filled", "No Lines", "No High", "No Low"}));
  // The number is a place in the list above, counted from 0: 3 is "Stairs", and for the candle 2
  // is "No Open".
  fast.ApplySubStyle(3);
  EXPECT_TRUE(fast.Stairs());
  candle.ApplySubStyle(2);
  EXPECT_EQ(candle.CandleStyle(), csCandleBar);
  EXPECT_FALSE(candle.ShowOpenTick());
  band.ApplySubStyle(3);
  EXPECT_FALSE(band.HighPen().Visible());
}

TEST(FastLineClass, StandardRegistrationAfterPoint) {
  // The places checked below hold only if the list starts empty.
  FreeSeriesTypes();
  RegisterStandardSeries();
  const TVuzSeriesTypes* types = SeriesTypes();
  ASSERT_NE(types, nullptr);
  ASSERT_GE(types->Count(), 7);
  EXPECT_EQ(types->ItemAt(4).Description(), "Point");
  EXPECT_EQ(types->ItemAt(5).Description(), "Pie");
  EXPECT_EQ(types->ItemAt(6).seriesClass, &FastLineSeriesClass());
  EXPECT_EQ(types->ItemAt(6).Description(), "Fast Line");
  EXPECT_EQ(types->ItemAt(6).gallerySeries, 2);
  TFastLineSeries s;
  EXPECT_EQ(SeriesClassOf(s), &FastLineSeriesClass());
  EXPECT_FALSE(s.FunctionResultAsPoint);
  FreeSeriesTypes();
}

}  // namespace
}  // namespace tarv::chart
