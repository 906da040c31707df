#include "chart/core/series_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tarv::chart {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(FunctionPeriods, WholePointsDropTheLastPartialPeriod) {
  const std::vector<double> xs{0, 2, 4, 6, 8};
  const auto p = FunctionPeriods(xs, 2, psNumPoints, paCenter);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].first, 0);
  EXPECT_EQ(p[0].last, 1);
  EXPECT_DOUBLE_EQ(p[0].x, 1);
  EXPECT_EQ(p[1].first, 2);
  EXPECT_EQ(p[1].last, 3);
  EXPECT_DOUBLE_EQ(p[1].x, 5);
  EXPECT_DOUBLE_EQ(FunctionPeriods(xs, 2, psNumPoints, paFirst)[1].x, 4);
  EXPECT_DOUBLE_EQ(FunctionPeriods(xs, 2, psNumPoints, paLast)[1].x, 6);
}

// A period that rounds below one point never advances: no results, no hang.
TEST(FunctionPeriods, PeriodsBelowOnePointGiveNothing) {
  const std::vector<double> xs{0, 1, 2};
  for (double period : {0.4, 0.5, kNaN, -3.0})
    EXPECT_TRUE(FunctionPeriods(xs, period, psNumPoints, paCenter).empty()) << period;
  EXPECT_EQ(FunctionPeriods(xs, 0.6, psNumPoints, paCenter).size(), 3u);
  EXPECT_FALSE(MovingWindow(0.4));
  EXPECT_FALSE(MovingWindow(kNaN));
  EXPECT_EQ(MovingWindow(2.5), 2);
}

TEST(FunctionPeriods, RangesWithoutPointsGiveAnEmptyResult) {
  const std::vector<double> xs{0, 3, 25, 27};
  const auto p = FunctionPeriods(xs, 10, psRange, paFirst);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].first, 0);
  EXPECT_EQ(p[0].last, 1);
  EXPECT_TRUE(p[1].empty);
  EXPECT_DOUBLE_EQ(p[1].x, 10);
  EXPECT_EQ(p[2].first, 2);
  EXPECT_EQ(p[2].last, 3);
  // The centre lies between the range's start and its end less a thousandth.
  EXPECT_DOUBLE_EQ(FunctionPeriods(xs, 10, psRange, paCenter)[0].x, (0 + 9.99) / 2);
}

// Ranges that cannot advance (period 0 beside large X, a NaN X, a step that
// returns the same start) stop the walk instead of looping.
TEST(FunctionPeriods, RangesStopWhereTheStartStopsAdvancing) {
  EXPECT_TRUE(FunctionPeriods(std::vector<double>{1e20, 2e20}, 1, psRange, paFirst).empty());
  const auto nan = FunctionPeriods(std::vector<double>{0, 1, kNaN, 30}, 10, psRange, paFirst);
  ASSERT_EQ(nan.size(), 1u);
  EXPECT_EQ(nan[0].last, 1);
  EXPECT_TRUE(FunctionPeriods(std::vector<double>{kNaN, 1}, 10, psRange, paFirst).empty());
  EXPECT_TRUE(FunctionPeriods(std::vector<double>{0, 1}, 10, psRange, paFirst,
                              [](double r) { return r; })
                  .empty());
  const auto months = FunctionPeriods(std::vector<double>{0, 31, 59}, 30, psRange, paFirst,
                                      [](double r) { return r + 31; });
  ASSERT_EQ(months.size(), 2u);
  EXPECT_DOUBLE_EQ(months[1].x, 31);
}

TEST(BasicCalculations, OverARange) {
  const std::vector<double> negatives{-5, -2, -9};
  EXPECT_EQ(HighOf(negatives), -2);
  EXPECT_EQ(LowOf(negatives), -9);
  EXPECT_EQ(SumOf(negatives), -16);
  EXPECT_EQ(HighOf({}), 0);
  EXPECT_EQ(MedianOfSorted(SortedValues(std::vector<double>{4, 1, 3, 2}, {}, true)), 2.5);
  EXPECT_EQ(MedianOfSorted(SortedValues(std::vector<double>{3, 1, 2}, {}, true)), 2);
  EXPECT_EQ(MedianOfSorted(std::vector<double>{7}), 7);
  EXPECT_EQ(ModeOfSorted(SortedValues(std::vector<double>{3, 2, 1, 3, 2}, {}, true)), 2);
  EXPECT_EQ(ModeOfSorted({}), 0);
}

// Null points stay out of the average, the median and the mode unless included;
// an average of nothing is 0, not 0/0.
TEST(BasicCalculations, NullPointsLeftOut) {
  const std::vector<double> v{1, 100, 3};
  const std::vector<std::uint8_t> nulls{0, 1, 0};
  EXPECT_EQ(AverageOf(v, nulls, false), 2);
  EXPECT_EQ(AverageOf(v, nulls, true), 104.0 / 3);
  EXPECT_EQ(MedianOfSorted(SortedValues(v, nulls, false)), 2);
  const std::vector<std::uint8_t> all{1, 1, 1};
  EXPECT_EQ(AverageOf(v, all, false), 0);
  EXPECT_FALSE(std::isnan(AverageOf({}, {}, true)));
  EXPECT_EQ(AverageAcross(std::vector<SourceValue>{{true, 4, true}, {true, 6, true}}, false), 0);
}

TEST(BasicCalculations, AcrossSources) {
  const std::vector<SourceValue> three{{true, 10}, {true, 3}, {true, 2}};
  EXPECT_EQ(FoldAcross(three, FoldKind::Subtract), 5);
  EXPECT_EQ(FoldAcross(three, FoldKind::Multiply), 60);
  EXPECT_EQ(FoldAcross(std::vector<SourceValue>{{true, 10}, {true, 0}}, FoldKind::Divide), 10);
  EXPECT_EQ(FoldAcross({}, FoldKind::Subtract), 0);
  // A source short of the index is skipped; the first source's absence starts
  // the comparison from 0.
  const std::vector<SourceValue> shortFirst{{false, 0}, {true, -4}, {true, -7}};
  EXPECT_EQ(HighAcross(shortFirst), 0);
  EXPECT_EQ(LowAcross(shortFirst), -7);
  EXPECT_EQ(HighAcross(std::vector<SourceValue>{{true, -4}, {true, -7}}), -4);
  EXPECT_EQ(SumAcross(shortFirst), -11);
  EXPECT_EQ(MedianOfSorted(SortedAcross(three, true)), 3);
}

// A rising market over 28 days: +DI and -DI from day 14, ADX on days 26 and 27.
struct Prices {
  std::vector<double> x, h, l, c;
  explicit Prices(int n, bool flat = false) {
    for (int i = 0; i < n; ++i) {
      const double base = flat ? 50 : 50 + i + (i % 3 == 0 ? -2.5 : 0);
      x.push_back(i);
      h.push_back(flat ? base : base + 1 + (i % 4));
      l.push_back(flat ? base : base - 1 - (i % 5));
      c.push_back(base);
    }
  }
};

TEST(Adx, NeedsTwoPeriodsOfPoints) {
  const Prices p27(27);
  const AdxResult none = ComputeAdx(p27.x, p27.h, p27.l, p27.c, 14);
  EXPECT_TRUE(none.computed);
  EXPECT_TRUE(none.up.x.empty());
  EXPECT_TRUE(none.adx.x.empty());
  const Prices p28(28);
  const AdxResult r = ComputeAdx(p28.x, p28.h, p28.l, p28.c, 14);
  ASSERT_EQ(r.up.x.size(), 14u);
  ASSERT_EQ(r.down.x.size(), 14u);
  EXPECT_EQ(r.up.x.front(), 14);
  ASSERT_EQ(r.adx.x.size(), 2u);
  EXPECT_EQ(r.adx.x[0], 26);
  EXPECT_EQ(r.adx.x[1], 27);
  double sum = 0;
  for (int i = 0; i <= 12; ++i) {
    const double a = r.up.y[i], b = r.down.y[i];
    sum += std::abs(a - b) * 100 / (a + b);
  }
  EXPECT_DOUBLE_EQ(r.adx.y[0], sum / 13);
  EXPECT_FALSE(ComputeAdx(p28.x, p28.h, p28.l, p28.c, 1.5).computed);
  EXPECT_FALSE(ComputeAdx(p28.x, p28.h, p28.l, p28.c, kNaN).computed);
}

TEST(Adx, FlatPricesGiveZeroLines) {
  const Prices flat(30, true);
  const AdxResult r = ComputeAdx(flat.x, flat.h, flat.l, flat.c, 14);
  ASSERT_FALSE(r.up.y.empty());
  for (double v : r.up.y) EXPECT_EQ(v, 0);
  for (double v : r.down.y) EXPECT_EQ(v, 0);
  for (double v : r.adx.y) EXPECT_EQ(v, 0);
}

TEST(Rsi, ByStyle) {
  const std::vector<double> open{10, 12, 11, 9};
  const std::vector<double> close{12, 11, 11, 10};
  // Period 1 on closes: no change to compare, every point 100.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RsiValue(open, close, i, i, rsiClose), 100);
  // Period 1 on the day's move: a falling day 0, others 100.
  EXPECT_EQ(RsiValue(open, close, 1, 1, rsiOpenClose), 0);
  EXPECT_EQ(RsiValue(open, close, 0, 0, rsiOpenClose), 100);
  // Days 0..3: rises 2 + 1, falls 1: U/D = 3, RSI 75 (prices would give 22/11).
  EXPECT_DOUBLE_EQ(RsiValue(open, close, 0, 3, rsiOpenClose), 75);
  // Closes 12, 11, 11, 10: no rise, RSI 0.
  EXPECT_EQ(RsiValue(open, close, 0, 3, rsiClose), 0);
}

TEST(Candles, DirectionByOpenThenByPreviousClose) {
  struct Case {
    std::vector<double> open, close;
    bool relativeToClose;
    std::vector<std::uint8_t> rising;
  };
  const std::vector<Case> cases{
      {{9, 12, 11}, {10, 10, 9}, true, {1, 1, 0}},      // equal close takes candle 0's
      {{9, 12, 11}, {10, 10, 9}, false, {1, 0, 0}},     // by the open
      {{5, 5, 5}, {5, 5, 5}, false, {1, 1, 1}},         // all equal: candle 0 rises
      {{10, 10, 10}, {8, 8, 8}, false, {0, 0, 0}},
      {{7, 9, 9}, {8, 9, 9}, false, {1, 1, 1}},         // equal close, equal open
      {{9, 7, 7}, {8, 8, 8}, true, {0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CandleRising(c.open, c.close, c.relativeToClose), c.rising);
  // Long runs of equal closes are decided once each, without recursion.
  const std::vector<double> same(200000, 1.0);
  EXPECT_EQ(CandleRising(same, same, true).back(), 1);
}

TEST(ErrorSeries, Extremes) {
  const std::vector<double> ys{1, 3}, errs{2, 1};
  const Extremes plain = ErrorExtremes(ys, errs, false, {});
  EXPECT_EQ(plain.max, 4);
  EXPECT_EQ(plain.min, -1);
  const Extremes none = ErrorExtremes({}, {}, false, {});
  EXPECT_EQ(none.max, 0);
  const std::vector<double> bars{-2, 3};
  const Extremes withBars = ErrorExtremes(bars, errs, true, {-2, 3});
  EXPECT_EQ(withBars.min, -4);  // a negative bar extends downwards
  EXPECT_EQ(withBars.max, 4);
}

TEST(PixelColumns, KeepFirstLowestHighestLast) {
  const std::vector<TPoint> in{{0, 5}, {0, 9}, {0, 1}, {0, 4}, {1, 4}, {1, 4}, {2, 0}};
  const std::vector<TPoint> want{{0, 5}, {0, 9}, {0, 1}, {0, 4}, {1, 4}, {2, 0}};
  EXPECT_EQ(ReduceToPixelColumns(in), want);
  std::vector<TPoint> many;
  for (int i = 0; i < 1000; ++i) many.push_back({i / 100, (i * 37) % 50});
  EXPECT_LE(ReduceToPixelColumns(many).size(), 40u);
}

}  // namespace
}  // namespace tarv::chart
