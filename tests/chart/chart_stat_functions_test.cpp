// The statistical functions on series: each fed by a source series in a chart,
// its points checked against values worked by hand; the extra lines of MACD and
// Bollinger; the registration at engine start and its undoing at the stop.
#include "chart/chart_stat_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_fast_line.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_line_series.h"
#include "chart/core/chart_axis.h"
#include "chart/core/chart_exception.h"
#include "chart/core/series_registry.h"
#include "chart/series_types.h"

namespace tarv::chart {
namespace {

using XY = std::vector<std::pair<double, double>>;

// Reads the points back as plain X and Y pairs, so a whole result can be compared with a list in
// one check.
XY PointsOfSeries(const TChartSeries& s) {
  XY out;
  for (int i = 0; i < s.PointCount(); ++i) out.emplace_back(s.XValue(i), s.YValue(i));
  return out;
}

class StatFunctions : public ::testing::Test {
 protected:
  StatFunctions() {
    source.SetParentChart(&panel);
    result.SetParentChart(&panel);
  }
  // Runs before the members are destroyed, so both series leave the panel while all three still
  // exist.
  ~StatFunctions() override {
    result.SetParentChart(nullptr);
    source.SetParentChart(nullptr);
  }
  void FillValues(TChartSeries& s, const std::vector<double>& ys) {
    for (std::size_t i = 0; i < ys.size(); ++i) s.AddXYValue(static_cast<double>(i), ys[i]);
  }
  // Sets the function first and the source last, so the period is in place when the source's
  // points arrive. A negative period, the default, leaves the function its own one, which the
  // exponential average test reads as 10.
  template <class F>
  F& Attach(F* f, double period = -1) {
    result.SetFunction(f);
    if (period >= 0) f->SetPeriod(period);
    result.AddDataSource(&source);
    return *f;
  }
  TCustomAxisPanel panel;
  TLineSeries source;
  TLineSeries result;
};

TEST_F(StatFunctions, MovingAverageAndWeightedIndex) {
  FillValues(source, {1, 2, 3, 4, 5});
  auto& f = Attach(new TMovingAverageFunction, 3);
  // Only full windows give a point, placed at the last X of the window: (1+2+3)/3 = 2 at X 2, then
  // 3 and 4.
  EXPECT_EQ(PointsOfSeries(result), (XY{{2, 2}, {3, 3}, {4, 4}}));
  f.SetWeightedIndex(true);
  ASSERT_EQ(result.PointCount(), 3);
  // The weights grow toward the newest value: (1*1 + 2*2 + 3*3) / (1+2+3) = 14/6.
  EXPECT_DOUBLE_EQ(result.YValue(0), 14.0 / 6);
  EXPECT_EQ(f.EditorClassName(), "TMovAveFuncEditor");
}

TEST_F(StatFunctions, ExponentialMovingAverageUsesAllPoints) {
  FillValues(source, {2, 4, 6});
  auto& f = Attach(new TExpMovAveFunction);
  EXPECT_EQ(f.Period(), 10);
  f.SetPeriod(3);
  // Period 3 gives the weight 2/(3+1) = 0.5 and the first value starts the average: 2, then 2 +
  // 0.5*(4-2) = 3, then 3 + 0.5*(6-3) = 4.5.
  EXPECT_EQ(PointsOfSeries(result), (XY{{0, 2}, {1, 3}, {2, 4.5}}));
  source.ClearValues();
  FillValues(source, {2});
  EXPECT_EQ(result.PointCount(), 0) << "one point";
}

TEST_F(StatFunctions, ExponentialAverageAndItsWeight) {
  FillValues(source, {10, 20});
  auto& f = Attach(new TExpAverageFunction, 1);
  // The weight is 0.2 unless set, so the second value is 10 + 0.2*(20-10) = 12.
  EXPECT_EQ(PointsOfSeries(result), (XY{{0, 10}, {1, 12}}));
  try {
    f.SetWeight(1.5);
    ADD_FAILURE();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "ExpAverage Weight must be between 0 and 1");
  }
  EXPECT_EQ(f.Weight(), 0.2) << "the weight stays";
}

TEST_F(StatFunctions, MomentumDivisionPerformanceAndDeviation) {
  FillValues(source, {0, 20, 15});
  Attach(new TMomentumDivFunction, 2);
  // A ratio against the first value would divide by zero here; the point must hold 0 rather than
  // infinity.
  EXPECT_EQ(result.YValue(0), 0) << "first value 0";
  source.PutYValue(0, 10);
  result.SetFunction(new TPerformanceFunction);
  result.SeriesFunction()->SetPeriod(2);
  // Both changes are measured from the first value: (20-10)/10 is 100 percent and (15-10)/10 is
  // 50. Measured from the value before, the last one would be -25.
  EXPECT_EQ(PointsOfSeries(result), (XY{{1, 100}, {2, 50}}));
  source.ClearValues();
  FillValues(source, {2, 4, 4, 4, 5, 5, 7, 9});
  auto* sd = new TStdDeviationFunction;
  result.SetFunction(sd);
  ASSERT_EQ(result.PointCount(), 2) << "a level line across the source";
  // The mean is 5 and the squared deviations add up to 32. The default divides by n-1, sqrt(32/7)
  // = 2.13809; with Complete it divides by n, sqrt(32/8) = 2.
  EXPECT_NEAR(result.YValue(0), 2.13809, 1e-5);
  sd->SetComplete(true);
  EXPECT_DOUBLE_EQ(result.YValue(0), 2);
}

TEST_F(StatFunctions, StochasticOfAFlatWindowIsZero) {
  TCandleSeries prices;
  prices.SetParentChart(&panel);
  // High equals low in these candles, so (close - low) / (high - low) has no range to divide by.
  for (int i = 0; i < 4; ++i) prices.AddOHLC(i, 5, 5, 5, 5);
  prices.AddOHLC(4, 5, 9, 1, 7);
  result.SetFunction(new TStochasticFunction);
  result.SeriesFunction()->SetPeriod(2);
  result.AddDataSource(&prices);
  // Five candles make four windows of two. The first three are flat and the fourth gives
  // (7-1)/(9-1)*100 = 75.
  ASSERT_EQ(result.PointCount(), 4);
  EXPECT_EQ(result.YValue(0), 0);
  // The last window: L 1, H 9, close 7.
  EXPECT_DOUBLE_EQ(result.YValue(3), 75);
  result.RemoveDataSource(&prices);
  prices.SetParentChart(nullptr);
}

TEST_F(StatFunctions, MacdLinesAndTheWhiteSeriesTurningBlue) {
  FillValues(source, {1, 3, 2, 5, 4, 6});
  result.SetSeriesColor(clWhite);
  auto* m = new TMACDFunction;
  result.SetFunction(m);
  m->BeginUpdate();
  m->SetPeriod(4);
  m->SetPeriod2(2);
  m->SetPeriod3(3);
  m->EndUpdate();
  result.AddDataSource(&source);
  const std::vector<double> v{1, 3, 2, 5, 4, 6}, x{0, 1, 2, 3, 4, 5};
  // The expected lines come from ComputeMacd with the same periods, so this test pins how they
  // reach the three series, not the arithmetic of the averages.
  const MacdLines expected = ComputeMacd(x, v, 4, 2, 3);
  ASSERT_EQ(result.PointCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(result.YValue(i), expected.macd.y[i]);
  ASSERT_EQ(m->SignalLine().PointCount(), 6);
  ASSERT_EQ(m->Histogram().PointCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(m->SignalLine().YValue(i), expected.signal.y[i]);
    EXPECT_DOUBLE_EQ(m->Histogram().YValue(i), result.YValue(i) - m->SignalLine().YValue(i));
  }
  // Colours here keep red in the low byte, so 0xFF0000 is blue; the result was set to clWhite
  // before the function came.
  EXPECT_EQ(result.GetSeriesColor(), 0xFF0000) << "blue";
  EXPECT_EQ(m->SignalLine().ParentChart(), &panel);
  EXPECT_FALSE(m->SignalLine().ShowInLegend());
  // A second period of 0 is raised to 1. A first period below 1 empties the lines instead.
  m->SetPeriod2(0);
  EXPECT_EQ(m->Period2(), 1);
  m->SetPeriod(0.5);
  EXPECT_EQ(result.PointCount(), 0) << "a period below 1 reads outside the slow average";
  EXPECT_EQ(m->SignalLine().PointCount(), 0);
  result.SetFunction(nullptr);
}

TEST_F(StatFunctions, BollingerBandsAroundTheAverage) {
  FillValues(source, {1, 3, 5, 7, 9});
  auto* b = new TBollingerFunction;
  result.SetFunction(b);
  b->BeginUpdate();
  b->SetPeriod(2);
  b->SetExponential(false);
  b->EndUpdate();
  result.AddDataSource(&source);
  // Each band lies two deviations from the average of two values: 1 and 3 have average 2 and
  // deviation 1, so the bands are 4 and 0.
  EXPECT_EQ(PointsOfSeries(result), (XY{{1, 4}, {2, 6}, {3, 8}, {4, 10}}));
  EXPECT_EQ(PointsOfSeries(b->LowBand()), (XY{{1, 0}, {2, 2}, {3, 4}, {4, 6}}));
  b->SetPeriod(0.4);
  EXPECT_EQ(result.PointCount(), 0) << "round(Period) below 1";
  EXPECT_EQ(b->LowBand().PointCount(), 0);
  b->SetPeriod(1);
  b->SetExponential(true);
  source.ClearValues();
  FillValues(source, {5});
  EXPECT_EQ(result.PointCount(), 0) << "an exponential average of one point";
  result.SetFunction(nullptr);
}

TEST_F(StatFunctions, CrossPointsOfTwoSources) {
  source.AddXYValue(0, 0);
  source.AddXYValue(10, 10);
  TLineSeries other;
  other.SetParentChart(&panel);
  other.AddXYValue(0, 10);
  other.AddXYValue(10, 0);
  result.SetFunction(new TCrossPointsFunction);
  result.AddDataSource(&source);
  result.AddDataSource(&other);
  EXPECT_EQ(PointsOfSeries(result), (XY{{5, 5}}));
  result.RemoveDataSource(&other);
  other.SetParentChart(nullptr);
}

TEST_F(StatFunctions, VarianceAcrossSourcesSkipsMissingPoints) {
  TLineSeries a, b;
  a.SetParentChart(&panel);
  b.SetParentChart(&panel);
  FillValues(a, {1, 4});
  FillValues(b, {3});
  result.SetFunction(new TVarianceFunction);
  result.AddDataSource(&a);
  result.AddDataSource(&b);
  // At index 0 the values 1 and 3 have mean 2, so the variance is (1+1)/2 = 1. At index 1 only a
  // has a point, and a single value has variance 0.
  EXPECT_EQ(PointsOfSeries(result), (XY{{0, 1}, {1, 0}}));
  result.RemoveDataSource(&a);
  result.RemoveDataSource(&b);
  a.SetParentChart(nullptr);
  b.SetParentChart(nullptr);
}

TEST_F(StatFunctions, PerimeterOfASquareAndItsCentre) {
  // Nothing is painted in this test, so the plot rectangle and the pixel range of both axes are
  // set by hand before the function gets its points.
  panel.ChartRectangle = {0, 0, 100, 100};
  for (TChartAxisCore* axis : {static_cast<TChartAxisCore*>(&panel.BottomAxis()),
                               static_cast<TChartAxisCore*>(&panel.LeftAxis())}) {
    axis->SetMinMax(0, 10);
    axis->ComputeLimits();
    axis->PlaceOnChart();
  }
  // X goes 0, 10, 5, 10, 0; without an order the list keeps the points as they were added.
  source.XValues().SetOrder(TChartListOrder::loNone);
  for (auto [x, y] : XY{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}}) source.AddXYValue(x, y);
  result.SetFunction(new TPerimeterFunction);
  result.AddDataSource(&source);
  ASSERT_EQ(result.PointCount(), 5);
  EXPECT_EQ(result.XValue(0), result.XValue(4));
  EXPECT_EQ(result.YValue(0), result.YValue(4));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(result.XValue(i) == 5 && result.YValue(i) == 5);
}

TEST(StatFunctionClasses, RegisteredAtStartOnTheirPagesAndGoneAtStop) {
  FreeSeriesTypes();
  const int limit = AxisPixelLimit();
  StartChartEngine();
  SetAxisPixelLimit(limit);
  ASSERT_NE(SeriesTypes(), nullptr);
  auto find = [](const TFunctionClass& c) -> const TVuzSeriesType* {
    for (int i = 0; i < SeriesTypes()->Count(); ++i)
      if (SeriesTypes()->ItemAt(i).functionClass == &c) return &SeriesTypes()->ItemAt(i);
    return nullptr;
  };
  struct Case {
    const TFunctionClass& cls;
    const char* name;
    const char* page;
  };
  const Case cases[] = {{MovingAverageFunctionClass(), "Moving\rAverage", "Financial"},
                        {ExpAverageFunctionClass(), "Exponential\rAverage", "Extended"},
                        {MACDFunctionClass(), "MACD", "Financial"},
                        {BollingerFunctionClass(), "Bollinger\rbands", "Financial"},
                        {PerimeterFunctionClass(), "Perimeter", "Extended"},
                        {CrossPointsFunctionClass(), "Cross Points", "Extended"}};
  for (const Case& c : cases) {
    const TVuzSeriesType* t = find(c.cls);
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_EQ(t->Description(), c.name);
    EXPECT_EQ(t->GalleryPage(), c.page);
    EXPECT_EQ(t->gallerySeries, 1);
  }
  TMACDFunction macd;
  EXPECT_EQ(FunctionClassOf(macd), &MACDFunctionClass());
  // The stop removes the entries but the list itself must survive it, because the lookups below
  // still read SeriesTypes().
  StopChartEngine();
  for (const Case& c : cases) EXPECT_EQ(find(c.cls), nullptr) << c.name;
  EXPECT_EQ(SeriesTypes()->FindByClass(HistogramSeriesClass()), nullptr);
  FreeSeriesTypes();
}

}  // namespace
}  // namespace tarv::chart
