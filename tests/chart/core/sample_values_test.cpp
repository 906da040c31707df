/*
 * Checks the generated sample points and the ranges they are made from. SampleValueRange turns the
 * chart's extents and a point count into a range, and MakeSampleValues fills it with points drawn
 * from a seeded generator.
 */
#include "chart/core/sample_values.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

TEST(SampleValues, CountsAndRanges) {
  EngineRandom random;
  random.Seed(12345);
  for (int count : {1, 2, 25, 500}) {
    const SampleRange range = SampleValueRange({}, count);
    const auto points = MakeSampleValues(count, range, random);
    ASSERT_EQ(static_cast<int>(points.size()), count);
    EXPECT_EQ(points.front().first, 0);
    if (count > 1) {
      EXPECT_DOUBLE_EQ(points.back().first, count - 1);
    }
    for (const auto& [x, y] : points) EXPECT_GE(y, 0) << count;
  }
  EXPECT_TRUE(MakeSampleValues(0, {}, random).empty());
  for (int i = 0; i < 1000; ++i) {
    const int n = random.Next(100);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 100);
  }
}

TEST(SampleValues, RangeFromTheChart) {
  struct Case {
    SampleRangeInput in;
    int count;
    SampleRange expected;
  } cases[] = {
      {{true, 2, 8, -5, 5}, 4, {2, 8, -5, 5}},
      {{true, 3, 3, 7, 7}, 4, {3, 6, 7, 14}},   // empty extents double their minimum
      {{true, 0, 0, 0, 0}, 4, {0, 3, 0, 1000}},
      {{false, 0, 0, 0, 0, true, 45000}, 10, {45000, 45009, 0, 1000}},
      {{}, 25, {0, 24, 0, 1000}},
  };
  // Doubling a minimum of 0 leaves the extent empty, so X then runs to count - 1, 0 to 3 for 4
  // points, and Y to 1000. The start 45000 with 10 points ends at 45000 + 9.
  for (const Case& c : cases) {
    const SampleRange r = SampleValueRange(c.in, c.count);
    EXPECT_EQ(r.xMin, c.expected.xMin);
    EXPECT_EQ(r.xMax, c.expected.xMax);
    EXPECT_EQ(r.yMin, c.expected.yMin);
    EXPECT_EQ(r.yMax, c.expected.yMax);
  }
}

}  // namespace
}  // namespace tarv::chart
