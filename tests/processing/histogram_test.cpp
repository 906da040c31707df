/*
 * Checks how values are sorted into a fixed number of bins on a linear or logarithmic axis. The
 * tables cover which values are left out, when the logarithmic axis gives way to the linear one,
 * and where the bins lie. The remaining tests cover equal values, which have no range of their
 * own, and input with nothing to count.
 */
#include "processing/histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace tarv {
namespace {

constexpr double M = MissingValue;

// Turns the counts into a sorted list of bin numbers, one per counted value, so a case can state
// its result briefly.
std::vector<int> Filled(const Histogram& h) {
  std::vector<int> bins;
  for (int b = 0; b < kHistogramBins; ++b) {
    for (int k = 0; k < h.counts[static_cast<std::size_t>(b)]; ++k) bins.push_back(b);
  }
  return bins;
}

TEST(HistogramAxisIsLogarithmic, ExceptQualityFactorAndChargeability) {
  for (int p = 0; p <= 8; ++p) EXPECT_EQ(HistogramAxisIsLogarithmic(p), p != 3 && p != 4) << p;
}

TEST(BuildHistogram, Cases) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> values;
    bool logarithmic;
    bool logAxis;  // the axis used
    std::vector<int> bins;
    double min, max;
  } cases[] = {
      {"decades on the log axis", {10, 100, 1000}, true, true, {0, 20, 39}, 1, 3},
      {"linear axis", {10, 100, 1000}, false, false, {0, 4, 39}, 10, 1000},
      {"missing and non-finite values are left out",
       {M, 2, std::nan(""), 4, inf},
       false,
       false,
       {0, 39},
       2,
       4},
      {"values at or below 0 are left out of the log axis",
       {-5, 0, 10, 1000},
       true,
       true,
       {0, 39},
       1,
       3},
      {"nothing positive: linear axis", {-5, 0, -1}, true, false, {0, 31, 39}, -5, 0},
  };
  // A value goes to the nearest of 39 steps between minimum and maximum. On the linear axis 100
  // gives 90 / 990 * 39 = 3.5, so bin 4, and on the log axis 1 / 2 * 39 = 19.5, so bin 20. The
  // limits of a log axis are themselves log10 values, 1 and 3 for 10 to 1000.
  for (const Case& c : cases) {
    const auto h = BuildHistogram(c.values, c.logarithmic);
    ASSERT_TRUE(h) << c.name;
    EXPECT_EQ(h->logarithmic, c.logAxis) << c.name;
    EXPECT_EQ(Filled(*h), c.bins) << c.name;
    EXPECT_DOUBLE_EQ(h->minValue, c.min) << c.name;
    EXPECT_DOUBLE_EQ(h->maxValue, c.max) << c.name;
  }
}

TEST(BuildHistogram, BinPositions) {
  const auto h = BuildHistogram(std::vector<double>{10, 100, 1000}, true);
  ASSERT_TRUE(h);
  EXPECT_DOUBLE_EQ(h->positions[0], 10);
  EXPECT_DOUBLE_EQ(h->positions[39], 1000);
  // Positions are converted back from logarithms, whereas the stored values stay log10.
  EXPECT_DOUBLE_EQ(h->positions[20], std::pow(10.0, 1 + 40.0 / 39));
  EXPECT_EQ(h->values, (arofdoubleM{1, 2, 3}));

  const auto lin = BuildHistogram(std::vector<double>{0, 39}, false);
  ASSERT_TRUE(lin);
  for (int b = 0; b < kHistogramBins; ++b)
    EXPECT_DOUBLE_EQ(lin->positions[static_cast<std::size_t>(b)], b);
}

TEST(BuildHistogram, EqualValuesFallIntoTheMiddleBin) {
  for (bool log : {false, true}) {
    for (double v : {0.0, 5.0, 250.0, 1e30}) {
      const auto h = BuildHistogram(std::vector<double>{v, v, v}, log);
      ASSERT_TRUE(h);
      // A zero-width range would mean dividing by zero, so the limits are spread around the value,
      // which lands in bin 20.
      EXPECT_EQ(h->counts[20], 3) << v;
      EXPECT_EQ(std::accumulate(h->counts.begin(), h->counts.end(), 0), 3);
      EXPECT_LT(h->minValue, h->maxValue);
      // For 0 the log axis is refused even when requested, so the axis actually used decides the
      // scale.
      const double centre = h->logarithmic ? std::log10(v) : v;
      EXPECT_LE(h->minValue, centre);
      EXPECT_GE(h->maxValue, centre);
      EXPECT_NEAR(h->logarithmic ? std::log10(h->positions[20]) : h->positions[20], centre,
                  1e-9 * std::max(1.0, std::fabs(centre)));
    }
  }
}

TEST(BuildHistogram, NothingToCount) {
  EXPECT_FALSE(BuildHistogram(std::vector<double>{}, true));
  EXPECT_FALSE(BuildHistogram(std::vector<double>{M, M}, false));
}

}  // namespace
}  // namespace tarv
