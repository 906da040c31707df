// The statistical calculations over arrays, each against values worked by hand,
// with the ranges and periods that used to read outside their lists.
#include "chart/core/stat_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chart/core/chart_exception.h"

namespace tarv::chart {
namespace {

using Values = std::vector<double>;

// Gives n values rising by 1: Sequence(5, 10) is 10, 11, 12, 13, 14.
Values Sequence(int n, double from = 0) {
  Values v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

TEST(StatAverages, MovingAveragePlainWeightedByIndexAndByX) {
  const Values v{1, 2, 3, 4, 5};
  const Values x = Sequence(5);
  // Only full windows give a value, so five points with period 3 give 5 - 3 + 1 = 3 averages, the
  // first being (1 + 2 + 3) / 3 = 2.
  EXPECT_EQ(MovingAverages(v, x, 3, AverageWeight::None), (Values{2, 3, 4}));
  const Values byIndex = MovingAverages(v, x, 3, AverageWeight::ByIndex);
  ASSERT_EQ(byIndex.size(), 3u);
  // Weights 1, 2, 3 by place in the window: (1 + 4 + 9) / 6.
  EXPECT_DOUBLE_EQ(byIndex[0], 14.0 / 6);
  // Weighted by X 0, 1, 2: (0 + 2 + 6) / 3.
  EXPECT_DOUBLE_EQ(MovingAverageOf(v, x, 0, 2, AverageWeight::ByX), 8.0 / 3);
  EXPECT_EQ(MovingAverageOf(Values{5, 6}, Values{0, 0}, 0, 1, AverageWeight::ByX), 0)
      << "weights summing to 0";
  // A period of 0 and one longer than the five points leave no full window, and the result is
  // empty rather than an error.
  EXPECT_TRUE(MovingAverages(v, x, 0, AverageWeight::None).empty());
  EXPECT_TRUE(MovingAverages(v, x, 6, AverageWeight::None).empty());
}

TEST(StatAverages, ExponentialMovingAverageAndExponentialAverage) {
  // The factor is 2 / (3 + 1) = 0.5 and the first value starts the average: 2, then 2 + 0.5 * 2 =
  // 3, then 3 + 0.5 * 3 = 4.5. Unlike the moving average, the result has one entry per source
  // point.
  EXPECT_EQ(ExpMovingAverage(Values{2, 4, 6}, 3), (Values{2, 3, 4.5}));
  EXPECT_TRUE(ExpMovingAverage(Values{2}, 3).empty()) << "one point: none";
  EXPECT_TRUE(ExpMovingAverage(Values{2, 4}, 0).empty());
  const Values v{10, 20};
  EXPECT_EQ(ExpAverageAt(v, 0, 0.2), 10);
  // The weight goes to the newer value: 0.2 * 20 + 0.8 * 10 = 12. Point 0 has nothing before it
  // and gives its own value.
  EXPECT_DOUBLE_EQ(ExpAverageAt(v, 1, 0.2), 12);
  EXPECT_NO_THROW(CheckExpAverageWeight(0));
  EXPECT_NO_THROW(CheckExpAverageWeight(1));
  // NaN compares false with everything, so a check that merely looks for values below 0 or above 1
  // would let it through.
  for (double bad : {1.5, -0.1, std::nan("")}) {
    try {
      CheckExpAverageWeight(bad);
      // ADD_FAILURE records the missing exception without leaving the loop, so the remaining
      // weights are still tried.
      ADD_FAILURE() << bad;
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "ExpAverage Weight must be between 0 and 1");
    }
  }
}

TEST(StatDifferences, MomentumDivisionAndPerformance) {
  const Values v{10, 20, 15};
  // The last value of the range less the first: 15 - 10.
  EXPECT_EQ(MomentumOf(v, 0, 2), 5);
  // The last value as a percentage of the first: 100 * 20 / 10.
  EXPECT_EQ(MomentumDivisionOf(v, 0, 1), 200);
  EXPECT_EQ(MomentumDivisionOf(Values{0, 5}, 0, 1), 0) << "first value 0";
  // Performance with period 2: windows end at points 1 and 2, always against v[0].
  EXPECT_EQ(PerformanceOf(v, 1), 100);
  // The change relative to v[0], in percent: 100 * (15 - 10) / 10.
  EXPECT_EQ(PerformanceOf(v, 2), 50);
  EXPECT_EQ(PerformanceOf(Values{0, 5}, 1), 0);
}

TEST(StatSpread, DeviationRmsAndVariance) {
  const Values v{2, 4, 4, 4, 5, 5, 7, 9};
  // The mean is 5 and the squared differences add up to 32. With true they are divided by the
  // count, 32 / 8 = 4, root 2; with false by one less, 32 / 7, root 2.13809.
  EXPECT_DOUBLE_EQ(StdDeviationOf(v, true), 2);
  EXPECT_NEAR(StdDeviationOf(v, false), 2.13809, 1e-5);
  EXPECT_EQ(StdDeviationOf(Values{3}, true), 0);
  // The same flag as for the deviation: false divides 9 + 16 by 2 - 1, true by 2. A single value
  // with false would divide by 0, so it is expected to give 0.
  EXPECT_DOUBLE_EQ(RmsOf(Values{3, 4}, false), 5);
  EXPECT_DOUBLE_EQ(RmsOf(Values{3, 4}, true), std::sqrt(12.5));
  EXPECT_EQ(RmsOf(Values{3}, false), 0);
  EXPECT_DOUBLE_EQ(VarianceOf(v), 4);
  EXPECT_EQ(VarianceOf(Values{}), 0);
  // Equal large values: no negative variance from rounding.
  EXPECT_EQ(StdDeviationOf(Values{1e8 + 0.1, 1e8 + 0.1, 1e8 + 0.1}, true), 0);
}

TEST(StatStochastic, FlatWindowGivesZeroAndTheQueueMatchesTheScan) {
  const Values flat{5, 5, 5};
  // Lowest and highest are both 5, so the divisor would be 0.
  EXPECT_EQ(StochasticOf(flat, flat, flat, 0, 2), 0);
  EXPECT_EQ(StochasticValues(flat, flat, flat, 2), (Values{0, 0}));
  const Values close{3, 4, 5}, low{1, 2, 3}, high{5, 6, 7};
  // L 1, H 7 over the whole window: 100 (5 - 1) / 6.
  EXPECT_DOUBLE_EQ(StochasticOf(close, low, high, 0, 2), 400.0 / 6);
  // The fixed seed gives the same engine output on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 20);
  Values c, l, h;
  for (int i = 0; i < 500; ++i) {
    c.push_back(pick(random));
    // Low lies 0 to 4 below the close and high 0 to 4 above it, which keeps low <= close <= high
    // as in real price data.
    l.push_back(c.back() - pick(random) % 5);
    h.push_back(c.back() + pick(random) % 5);
  }
  for (int window : {1, 2, 7, 100}) {
    const Values fast = StochasticValues(c, l, h, window);
    ASSERT_EQ(fast.size(), 500u - window + 1);
    // Entry k belongs to the window that starts at point k. Exact equality is asked for, since
    // both ways must find the same lowest and highest value.
    for (int last = window - 1; last < 500; ++last)
      ASSERT_EQ(fast[static_cast<std::size_t>(last - window + 1)],
                StochasticOf(c, l, h, last - window + 1, last))
          << window << " " << last;
  }
  EXPECT_TRUE(StochasticValues(c, l, h, 0).empty());
}

TEST(StatMacd, FastMinusSlowSignalAndHistogram) {
  const Values x = Sequence(6), v{1, 3, 2, 5, 4, 6};
  // The slow period 4 comes before the fast period 2, and the signal period is last; swapping the
  // first two would turn the sign of the MACD line.
  const MacdLines m = ComputeMacd(x, v, 4, 2, 3);
  ASSERT_EQ(m.macd.Count(), 6);
  const Values fast = ExpMovingAverage(v, 2), slow = ExpMovingAverage(v, 4);
  // Both averages have an entry for each source point and start at v[0], so they pair up by index
  // and the first difference is 0.
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(m.macd.y[i], fast[i] - slow[i]);
  // The signal is the average of the MACD line itself, not of the source values.
  const Values signal = ExpMovingAverage(m.macd.y, 3);
  ASSERT_EQ(m.signal.y, signal);
  ASSERT_EQ(m.histogram.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(m.histogram.y[i], m.macd.y[i] - signal[i]);
  EXPECT_EQ(m.histogram.x, x);
}

TEST(StatMacd, PeriodsThatReadOutsideTheAveragesGiveNoPoints) {
  const Values x = Sequence(4), v{1, 2, 3, 4};
  // 0.5 is above 0 and still expected to give nothing, so a test for period <= 0 alone is not
  // enough.
  for (double period : {0.0, 0.5, -2.0}) {
    const MacdLines m = ComputeMacd(x, v, period, 2, 3);
    EXPECT_EQ(m.macd.Count(), 0) << period;
    EXPECT_EQ(m.signal.Count(), 0) << period;
    EXPECT_EQ(m.histogram.Count(), 0) << period;
  }
  // The exponential average of a single point is empty, so there is nothing to subtract.
  EXPECT_EQ(ComputeMacd(Values{0}, Values{1}, 26, 12, 9).macd.Count(), 0) << "one point";
  // A signal period of 0 takes away the signal alone; the MACD line keeps its four points.
  EXPECT_EQ(ComputeMacd(x, v, 4, 2, 0).signal.Count(), 0) << "no signal without its period";
  EXPECT_EQ(ComputeMacd(x, v, 4, 2, 0).macd.Count(), 4);
}

TEST(StatBollinger, AveragePlusMinusPopulationDeviation) {
  const Values x = Sequence(5, 10), v{1, 3, 5, 7, 9};
  const BollingerLines simple = ComputeBollinger(x, v, 2, 2, false);
  // Windows (1, 3), (3, 5), (5, 7), (7, 9): mean 2, 4, 6, 8, deviation 1.
  ASSERT_EQ(simple.upper.Count(), 4);
  // Each band point sits at the X of the last point in its window, so the first window, over 10
  // and 11, lands on 11.
  EXPECT_EQ(simple.upper.x, (Values{11, 12, 13, 14}));
  // Two deviations either side of the mean: the first window gives 2 + 2 * 1 = 4 above and 2 - 2 *
  // 1 = 0 below.
  EXPECT_EQ(simple.upper.y, (Values{4, 6, 8, 10}));
  EXPECT_EQ(simple.lower.y, (Values{0, 2, 4, 6}));
  const BollingerLines ema = ComputeBollinger(x, v, 2, 1, true);
  const Values e = ExpMovingAverage(v, 2);
  ASSERT_EQ(ema.upper.Count(), 4);
  // The exponential average starts at point 0 but the bands start where the first full window
  // ends, at point 1, hence the shift k + 1. The window deviation is 1 here too, and one deviation
  // is asked for.
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(ema.upper.y[k], e[k + 1] + 1);
    EXPECT_DOUBLE_EQ(ema.lower.y[k], e[k + 1] - 1);
  }
}

TEST(StatBollinger, PeriodsAndSourcesWithoutAnAverageGiveNoPoints) {
  const Values x = Sequence(3), v{1, 2, 3};
  struct Case {
    double period;
    bool exponential;
    std::size_t points;
  };
  // Over three points, period 3 leaves one window and period 1 leaves three, while 4 is too long
  // and 0.4 gives none in either mode.
  for (const Case c : {Case{0.4, false, 0}, Case{0.4, true, 0}, Case{0, false, 0},
                       Case{4, false, 0}, Case{3, false, 1}, Case{1, false, 3}}) {
    const BollingerLines b = ComputeBollinger(x, v, c.period, 2, c.exponential);
    EXPECT_EQ(b.upper.y.size(), c.points) << c.period << " " << c.exponential;
    EXPECT_EQ(b.lower.y.size(), c.points);
  }
  // One point: the exponential average has none, so the band has none.
  EXPECT_EQ(ComputeBollinger(Values{0}, Values{5}, 1, 2, true).upper.Count(), 0);
  EXPECT_EQ(ComputeBollinger(Values{0}, Values{5}, 1, 2, false).upper.Count(), 1);
}

TEST(StatCrossPoints, OneCrossingAndShortLines) {
  // The lines y = x and y = 10 - x meet halfway, at (5, 5).
  const StatLine c = CrossPoints(Values{0, 10}, Values{0, 10}, Values{0, 10}, Values{10, 0});
  ASSERT_EQ(c.Count(), 1);
  EXPECT_DOUBLE_EQ(c.x[0], 5);
  EXPECT_DOUBLE_EQ(c.y[0], 5);
  // A line of one point has no segment that could cross anything.
  EXPECT_EQ(CrossPoints(Values{0}, Values{0}, Values{0, 1}, Values{1, 0}).Count(), 0);
  // A zigzag against a level line crosses at every segment.
  const StatLine z = CrossPoints(Values{0, 1, 2, 3}, Values{0, 2, 0, 2}, Values{0, 3}, Values{1, 1});
  // The level line is one long segment at 1, tested against three short ones that run between 0
  // and 2 and so cross it at their middles.
  EXPECT_EQ(z.x, (Values{0.5, 1.5, 2.5}));
}

TEST(StatPerimeter, SquareWithCentreAndTwoPoints) {
  const std::vector<TPoint> square{{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}};
  const std::vector<TPoint> outline = PerimeterOutline(square);
  // The four corners plus the first one again to close the outline; the centre point is left out.
  ASSERT_EQ(outline.size(), 5u);
  EXPECT_EQ(outline.front(), outline.back());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NE(outline[i], (TPoint{5, 5}));
  const std::vector<TPoint> two = PerimeterOutline({{1, 2}, {3, 4}});
  // Two points enclose no area, yet the outline is still closed by going back to the first.
  EXPECT_EQ(two, (std::vector<TPoint>{{1, 2}, {3, 4}, {1, 2}}));
  EXPECT_TRUE(PerimeterOutline({}).empty());
}

}  // namespace
}  // namespace tarv::chart
