/*
 * Checks candle and volume drawing, hit testing and the ADX and RSI calculations against
 * hand-worked pixels and values. The drawing tests put prices into a series tied to the fixture's
 * panel, work out the visible range, draw into a recording canvas and read its log. The function
 * tests attach a function to a line series, name the candles as its source and read the calculated
 * points; after candles are added or replaced, the source must be refreshed before the results are
 * read. The last test follows the type list through engine start and stop.
 */
#include "chart/chart_financial_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/core/recording_canvas.h"
#include "chart/series_types.h"
#include "series_chart_fixture.h"

namespace tarv::chart {
namespace {

// A 400 x 200 chart rectangle; value x at pixel x, value y at pixel 200 - y.
class Prices : public SeriesChartFixture {
 protected:
  Prices() {
    candles.SetParentChart(&panel);
    candles.SetDrawingCanvas(&canvas);
  }
  // Runs before the base's members are destroyed, so the candles leave a panel that still exists.
  ~Prices() override { candles.SetParentChart(nullptr); }
  std::vector<DrawOp> Draw(int index) {
    candles.CalcVisibleRange();
    canvas.ClearLog();
    candles.DrawValue(index);
    return canvas.Log();
  }

  TCandleSeries candles;
};

TEST_F(Prices, BarTicksFromTheCandleWidth) {
  // The arguments are x, open, high, low, close: open 50 lands on pixel 150 and close 60 on pixel
  // 140.
  candles.AddOHLC(100, 50, 80, 20, 60);
  candles.SetCandleWidth(5);
  candles.SetCandleStyle(csCandleBar);
  const TCandleSeries::Pixels p = candles.CalcCandlePixels(0);
  // An odd width cannot be halved evenly, so the spare pixel goes to the right: 5 = 2 + 3.
  EXPECT_EQ(p.leftHalf, 2);
  EXPECT_EQ(p.rightHalf, 3);
  Draw(0);
  const auto lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].points[0], (TPoint{100, 150}));  // the open tick
  // Each tick ends one pixel beyond its half: 100 - 2 - 1 = 97 for the open, 100 + 3 + 1 = 104 for
  // the close.
  EXPECT_EQ(lines[1].points[1], (TPoint{97, 150}));
  EXPECT_EQ(lines[2].points[0], (TPoint{100, 140}));  // the close tick
  EXPECT_EQ(lines[2].points[1], (TPoint{104, 140}));
}

// Open = close in a flat chart with the pen on: a body one pixel high, outlined
// in the pen's own colour.
TEST_F(Prices, FlatCandleBody) {
  candles.AddOHLC(100, 50, 80, 20, 50);
  candles.CandlePen().SetColor(clGreen);
  Draw(0);
  const auto bodies = canvas.OfKind(DrawKind::Rectangle);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].rect.Top, 150);
  // The single pixel of height goes upwards, so Bottom is smaller than Top here.
  EXPECT_EQ(bodies[0].rect.Bottom, 149);
  EXPECT_EQ(bodies[0].pen.color, clGreen);
  EXPECT_EQ(bodies[0].rect.Left, 98);
  EXPECT_EQ(bodies[0].rect.Right, 103);
}

TEST_F(Prices, DirectionRelativeToTheClose) {
  candles.SetColorStyle(cssRelativeToClose);
  candles.AddOHLC(10, 9, 12, 8, 10);
  // Closes at 10 like the candle before but opens at 12, so the two colour styles disagree about
  // it: rising by the close, falling by the open.
  candles.AddOHLC(20, 12, 12, 8, 10);
  candles.AddOHLC(30, 11, 12, 8, 9);
  EXPECT_TRUE(candles.CandleRisingAt(0));
  EXPECT_TRUE(candles.CandleRisingAt(1));  // equal close: as candle 0
  EXPECT_FALSE(candles.CandleRisingAt(2));
  EXPECT_EQ(candles.CandleColor(1), candles.UpCloseColor());
  EXPECT_EQ(candles.CandleColor(2), candles.DownCloseColor());
  candles.SetColorStyle(cssRelativeToOpen);
  EXPECT_FALSE(candles.CandleRisingAt(1));  // closes below its open
}

// A long run of equal closes is drawn without deep recursion; every candle takes
// the first one's direction.
TEST_F(Prices, EqualClosesInOnePass) {
  // The candles span 50000 * 0.008 = 400 pixels, so all are inside the chart, and each one gets
  // its own rectangle however many share a column.
  for (int i = 0; i < 50000; ++i) candles.AddOHLC(i * 0.008, 5, 6, 4, 5);
  candles.CalcVisibleRange();
  canvas.ClearLog();
  candles.DrawAllValues();
  EXPECT_EQ(canvas.OfKind(DrawKind::Rectangle).size(), 50000u);
  EXPECT_TRUE(candles.CandleRisingAt(49999));
}

TEST_F(Prices, ClicksOnBodiesAndWicks) {
  candles.AddOHLC(100, 50, 80, 20, 60);
  candles.AddOHLC(200, 60, 90, 30, 40);
  candles.CalcVisibleRange();
  // Pixel 125 is value 75, above the body (50 to 60) but below the high of 80.
  EXPECT_EQ(candles.PointAtScreen(100, 125), 0);  // the wick
  EXPECT_EQ(candles.PointAtScreen(102, 145), 0);  // the body
  EXPECT_EQ(candles.PointAtScreen(150, 145), -1);
  // Pixel 155 is value 45, inside the body of a candle that falls from 60 to 40.
  EXPECT_EQ(candles.PointAtScreen(200, 155), 1);
}

TEST_F(Prices, VolumeLinesStartAtTheAxisEnd) {
  TVolumeSeries volume;
  volume.SetParentChart(&panel);
  volume.SetDrawingCanvas(&canvas);
  volume.AddXYValue(100, 50);
  volume.CalcVisibleRange();
  EXPECT_EQ(volume.OriginPos(), 200);
  panel.LeftAxis().SetInverted(true);
  EXPECT_EQ(volume.OriginPos(), panel.LeftAxis().StartPixel());
  panel.LeftAxis().SetInverted(false);
  // With an own origin the line starts at value 20, pixel 180, instead of the axis end. It runs up
  // to 150, so a click at 160 lies on it.
  volume.SetUseYOrigin(true);
  volume.SetYOrigin(20);
  canvas.ClearLog();
  volume.DrawValue(0);
  const auto lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (TPoint{100, 180}));
  EXPECT_EQ(lines[0].points[1], (TPoint{100, 150}));
  EXPECT_EQ(volume.PointAtScreen(100, 160), 0);
  EXPECT_EQ(volume.PointAtScreen(110, 160), -1);
  // This series is local to the test and dies before the fixture's panel.
  volume.SetParentChart(nullptr);
}

// Price series with their calculated ADX and RSI series in one chart.
class PriceFunctions : public Prices {
 protected:
  void Days(int n, bool falling = false) {
    for (int i = 0; i < n; ++i) {
      // The close gains 1 a day but is 2.5 lower on every third day, so closes also drop: 52 on
      // day 2, then 50.5 on day 3. The open stays 1 below the close, so within each day the price
      // rises.
      const double base = falling ? 150 - i : 50 + i + (i % 3 == 0 ? -2.5 : 0);
      candles.AddOHLC(i, base - 1, base + 1 + (i % 4), base - 1 - (i % 5), base);
    }
  }
};

TEST_F(PriceFunctions, AdxNeedsTwoPeriods) {
  TLineSeries adx;
  adx.SetParentChart(&panel);
  // The line series takes the function over; f is kept only to read its lines and change its
  // settings.
  auto* f = new TADXFunction;
  adx.SetFunction(f);
  EXPECT_EQ(f->Period(), 14);
  // One candle short of 2 * 14 = 28, so not even the two direction lines get points.
  Days(27);
  adx.AddDataSource(&candles);
  EXPECT_EQ(adx.PointCount(), 0);
  EXPECT_EQ(f->UpLine().PointCount(), 0);
  candles.AddOHLC(27, 77, 79, 75, 78);
  candles.RefreshSeries();
  // With 28 candles the direction lines start at candle 14, which leaves 28 - 14 = 14 points. The
  // ADX itself starts at candle 26, which leaves 2.
  ASSERT_EQ(f->UpLine().PointCount(), 14);
  EXPECT_EQ(f->DownLine().PointCount(), 14);
  EXPECT_EQ(f->UpLine().XValue(0), 14);
  ASSERT_EQ(adx.PointCount(), 2);
  EXPECT_EQ(adx.XValue(0), 26);
  EXPECT_EQ(adx.XValue(1), 27);
  EXPECT_EQ(f->UpLine().ParentChart(), &panel);
  EXPECT_FALSE(f->UpLine().ShowInLegend());
  EXPECT_EQ(f->DownLine().SeriesColor(), 255);
  // A period below 2 computes nothing and leaves the lines.
  f->SetPeriod(1.5);
  EXPECT_EQ(f->UpLine().PointCount(), 14);
  EXPECT_EQ(adx.PointCount(), 0);
  // Only price series feed it.
  TLineSeries line;
  EXPECT_FALSE(adx.AcceptsSourceComponent(&line));
  // The local series ends before the fixture's candles and panel, so it lets go of both first.
  adx.SetDataSource(nullptr);
  adx.SetParentChart(nullptr);
}

// The +DI and -DI lines live in the chart while the function does; either may go
// first.
TEST(AdxLines, ChartOrFunctionGoesFirst) {
  for (bool chartFirst : {true, false}) {
    auto panel = std::make_unique<TCustomAxisPanel>();
    // Held by value so that the source outlives both the chart and the calculated series in either
    // order.
    TCandleSeries prices;
    auto adx = std::make_unique<TLineSeries>();
    prices.SetParentChart(panel.get());
    adx->SetParentChart(panel.get());
    adx->SetFunction(new TADXFunction);
    for (int i = 0; i < 30; ++i) prices.AddOHLC(i, 10 + i, 12 + i, 9 + i % 4, 11 + i);
    adx->AddDataSource(&prices);
    // The prices, the ADX series and the function's two lines.
    EXPECT_EQ(panel->SeriesCount(), 4);
    if (chartFirst) {
      panel.reset();
      adx.reset();
    } else {
      adx.reset();
      // The function went with its series and took both lines out of the chart, so only the prices
      // remain.
      EXPECT_EQ(panel->SeriesCount(), 1);
      panel.reset();
    }
  }
}

TEST_F(PriceFunctions, RsiByStyle) {
  TLineSeries rsi;
  rsi.SetParentChart(&panel);
  auto* f = new TRSIFunction;
  f->SetStyle(rsiClose);
  rsi.SetFunction(f);
  Days(5);
  rsi.AddDataSource(&candles);
  ASSERT_EQ(rsi.PointCount(), 5);
  // Day 3 closes below day 2 and still gives 100: in this style a drop between closes does not
  // lower the result.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rsi.YValue(i), 100) << i;
  // The day's move, not the price: opens 1 below the closes, every day rises.
  f->SetStyle(rsiOpenClose);
  f->SetPeriod(3);
  // Five candles hold 5 - 3 + 1 = 3 full periods. The new settings take effect without a refresh.
  ASSERT_EQ(rsi.PointCount(), 3);
  EXPECT_EQ(rsi.YValue(0), 100);
  candles.ClearValues();
  candles.AddOHLC(0, 10, 12, 8, 12);  // +2
  candles.AddOHLC(1, 12, 12, 8, 11);  // -1
  candles.AddOHLC(2, 11, 12, 8, 12);  // +1
  candles.RefreshSeries();
  ASSERT_EQ(rsi.PointCount(), 1);
  // Gains are 2 + 1 = 3 and losses 1, so the result is 100 - 100 / (1 + 3) = 75.
  EXPECT_DOUBLE_EQ(rsi.YValue(0), 75);  // U/D = 3
  rsi.SetDataSource(nullptr);
  rsi.SetParentChart(nullptr);
}

TEST(FinancialClasses, FinancialPageUntilTheEngineStops) {
  FreeSeriesTypes();
  const int limit = AxisPixelLimit();
  StartChartEngine();
  // Puts back the limit read before the start, so that a value set by the engine does not carry
  // over into other tests.
  SetAxisPixelLimit(limit);
  // Matches both classes, since a function's entry has no series class. It fetches the list on
  // each call because stopping the engine changes it, and a missing list counts as not found.
  auto entry = [](const TChartClassInfo* series, const TChartClassInfo* function) {
    const TVuzSeriesTypes* types = SeriesTypes();
    for (int i = 0; types && i < types->Count(); ++i)
      if (types->ItemAt(i).seriesClass == series && types->ItemAt(i).functionClass == function)
        return &types->ItemAt(i);
    // The cast gives both returns the same pointer type, which the lambda's deduced return type
    // needs.
    return static_cast<const TVuzSeriesType*>(nullptr);
  };
  struct Case {
    const TChartClassInfo* series;
    const TChartClassInfo* function;
    std::string name;
  };
  const std::vector<Case> cases{{&CandleSeriesClass(), nullptr, "Candle"},
                                {&VolumeSeriesClass(), nullptr, "Volume"},
                                {nullptr, &ADXFunctionClass(), "ADX"},
                                {nullptr, &RSIFunctionClass(), "R.S.I."}};
  for (const Case& c : cases) {
    const TVuzSeriesType* t = entry(c.series, c.function);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->Description(), c.name);
    EXPECT_EQ(t->GalleryPage(), "Financial");
    EXPECT_EQ(t->gallerySeries, 1);
  }
  TCandleSeries candle;
  EXPECT_EQ(SeriesClassOf(candle), &CandleSeriesClass());
  TRSIFunction rsi;
  EXPECT_EQ(FunctionClassOf(rsi), &RSIFunctionClass());
  StopChartEngine();
  // Looks the entries up afresh, as pointers found before the stop may no longer be valid.
  for (const Case& c : cases) EXPECT_EQ(entry(c.series, c.function), nullptr) << c.name;
  FreeSeriesTypes();
}

}  // namespace
}  // namespace tarv::chart
