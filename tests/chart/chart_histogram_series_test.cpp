/*
 * Checks the geometry, drawing, hit testing and registration of the histogram series. The fixture
 * maps axis values straight to pixels, so expected rectangles can be worked out by hand. Bar width
 * comes from the chart's width divided by the number of bars, or by the page size when paging is
 * on. The visible range has to be computed before bars are measured, drawn or clicked, since it
 * sets the indexes they run over.
 */
#include "chart/chart_histogram_series.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/core/recording_canvas.h"
#include "chart/series_types.h"

namespace tarv::chart {
namespace {

// A 400 x 200 chart rectangle; the bottom axis runs 0..400 (value x at pixel x),
// the left one 0..200 (value y at pixel 200 - y).
class Histograms : public ::testing::Test {
 protected:
  Histograms() {
    canvas.PrepareFrame(nullptr, false, {0, 0, 500, 300});
    panel.ChartRectangle = {0, 0, 400, 200};
    Range(panel.BottomAxis(), 0, 400);
    Range(panel.LeftAxis(), 0, 200);
    series.SetParentChart(&panel);
    series.SetDrawingCanvas(&canvas);
  }
  ~Histograms() override { series.SetParentChart(nullptr); }
  // The limits are computed before the axis is placed, so that placing works with the new range.
  static void Range(TChartAxisCore& axis, double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }
  // Points stand at X 5, 5 + step and so on, with heights 10, 11, 12 by default. A given list of
  // heights needs at least n entries.
  void Fill(int n, double step, std::vector<double> ys = {}) {
    for (int i = 0; i < n; ++i)
      series.AddXYValue(5 + i * step, ys.empty() ? 10 + i : ys[static_cast<std::size_t>(i)]);
  }
  // The bars in drawing order, as one pass computes them.
  std::vector<TRect> Bars() {
    series.CalcVisibleRange();
    std::vector<TRect> out;
    for (int i = series.FirstValueIndex(); i <= series.LastValueIndex(); ++i)
      out.push_back(series.CalcBarBounds(i));
    return out;
  }

  TCustomAxisPanel panel;
  RecordingCanvas canvas;
  THistogramSeries series;
};

TEST_F(Histograms, FortyBarsOnFourHundredPixels) {
  Fill(40, 10);
  const auto bars = Bars();
  ASSERT_EQ(bars.size(), 40u);
  EXPECT_EQ(bars[0].Left, 5 - 4);
  // 400 pixels for 40 bars make each 10 wide. The first covers 1 to 11 and the next starts at 10,
  // so neighbours share one pixel and no gap shows.
  EXPECT_EQ(bars[0].Right - bars[0].Left, 10);
  EXPECT_EQ(bars[0].Bottom, 200);
  EXPECT_EQ(bars[0].Top, 190);
  for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_EQ(bars[i].Left, bars[i - 1].Right - 1) << i;
  int left = 0, right = 0, top = 0, bottom = 0;
  series.GetHorizMargins(left, right);
  series.GetVertMargins(top, bottom);
  // Half a bar width, 10 / 2, keeps the first bar inside the chart.
  EXPECT_EQ(left, 5);
  EXPECT_EQ(right, 6);  // plus the pen width at the far end
  EXPECT_EQ(top, 1);
}

TEST_F(Histograms, PagingSizesTheBarsByThePage) {
  Fill(40, 10);
  panel.SetMaxPointsPerPage(10);
  EXPECT_EQ(series.BarCount(), 10);
  int left = 0, right = 0;
  series.GetHorizMargins(left, right);
  EXPECT_EQ(left, 20);  // half of 400 div 10
  // The paged series leaves the panel so that the ten-point series is measured alone, with paging
  // off.
  series.SetParentChart(nullptr);
  THistogramSeries ten;
  ten.SetParentChart(&panel);
  ten.SetDrawingCanvas(&canvas);
  panel.SetMaxPointsPerPage(0);
  for (int i = 0; i < 10; ++i) ten.AddXYValue(5 + i * 10, 1);
  ten.CalcVisibleRange();
  const TRect forTen = ten.CalcBarBounds(ten.FirstValueIndex());
  ten.SetParentChart(nullptr);
  series.SetParentChart(&panel);
  panel.SetMaxPointsPerPage(10);
  series.CalcVisibleRange();
  const TRect paged = series.CalcBarBounds(series.FirstValueIndex());
  // Forty points shown ten to a page get bars as wide as those of a series with just ten points.
  EXPECT_EQ(paged.Right - paged.Left, forTen.Right - forTen.Left);
}

TEST_F(Histograms, SeparatingLineReachesTheLowerOfTwoTops) {
  Fill(2, 100, {50, 120});  // tops at pixels 150 and 80
  series.LinesPen().SetVisible(true);
  // Red sets the separating lines apart from the bars' own outlines in the log.
  series.LinesPen().SetColor(clRed);
  series.CalcVisibleRange();
  canvas.ClearLog();
  series.DrawAllValues();
  std::vector<DrawOp> red;
  for (const DrawOp& op : canvas.OfKind(DrawKind::Line))
    if (op.pen.color == clRed) red.push_back(op);
  ASSERT_EQ(red.size(), 1u);  // the first bar has none
  EXPECT_EQ(red[0].points[0].y, 200);
  // Pixels grow downwards, so the lower of the tops 150 and 80 is the larger number.
  EXPECT_EQ(red[0].points[1].y, 150);
}

TEST_F(Histograms, ClicksFindTheBarUnderTheMouse) {
  Fill(4, 100, {10, 20, 30, 40});
  series.CalcVisibleRange();
  // Four bars of 100 pixels have their tops at 190, 180, 170 and 160. Height 195 is therefore
  // inside bar 0, and 175 inside bar 2.
  EXPECT_EQ(series.PointAtScreen(5, 195), 0);
  EXPECT_EQ(series.PointAtScreen(210, 175), 2);
  EXPECT_EQ(series.PointAtScreen(210, 100), -1);  // above the bar
}

TEST_F(Histograms, NullPointsAndEmptySeries) {
  series.CalcVisibleRange();
  EXPECT_EQ(series.BarCount(), 0);
  EXPECT_EQ(series.PointAtScreen(10, 10), -1);
  // Starting from 1 shows that an empty series really writes its margin of 0.
  int l = 1, r = 1;
  series.GetHorizMargins(l, r);
  EXPECT_EQ(l, 0);
}

TEST(HistogramClasses, HorizontalHistogramLiesAlongTheVerticalAxis) {
  THorizHistogramSeries h;
  // The values of the horizontal form lie along X, so Y is not its value axis.
  EXPECT_FALSE(h.YMandatory());
  EXPECT_EQ(SeriesClassOf(h), &HorizHistogramSeriesClass());
  EXPECT_TRUE(HorizHistogramSeriesClass().InheritsFrom(HistogramSeriesClass()));
}

// The engine's start offers both histograms on the "Stats" page, by the engine's
// texts, after the standard series.
TEST(HistogramClasses, EngineStartRegistersBothOnTheStatsPage) {
  FreeSeriesTypes();
  const int limit = AxisPixelLimit();
  StartChartEngine();
  StartChartEngine();  // once only
  SetAxisPixelLimit(limit);
  ASSERT_NE(SeriesTypes(), nullptr);
  const TVuzSeriesType* plain = SeriesTypes()->FindByClass(HistogramSeriesClass());
  const TVuzSeriesType* horizontal = SeriesTypes()->FindByClass(HorizHistogramSeriesClass());
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(horizontal, nullptr);
  EXPECT_EQ(plain->Description(), "Histogram");
  EXPECT_EQ(horizontal->Description(), "Horizontal\rHistogram");
  EXPECT_EQ(plain->GalleryPage(), "Stats");
  EXPECT_EQ(horizontal->GalleryPage(), "Stats");
  // Nine standard series, two histograms, three error and two financial series;
  // the function types besides.
  int seriesTypes = 0;
  // Function types carry no series class, so each adds 0 and only series types count: 9 + 2 + 3 +
  // 2 = 16.
  for (int i = 0; i < SeriesTypes()->Count(); ++i) seriesTypes += SeriesTypes()->ItemAt(i).seriesClass != nullptr;
  EXPECT_EQ(seriesTypes, 16);
  EXPECT_EQ(SeriesTypes()->ItemAt(0).Description(), "Line");
  THorizHistogramSeries h;
  EXPECT_EQ(SeriesTypeDescription(h), "Horizontal\rHistogram");
  // The entries found above must not be used after this; the shared registry is emptied for later
  // tests.
  FreeSeriesTypes();
}

}  // namespace
}  // namespace tarv::chart
