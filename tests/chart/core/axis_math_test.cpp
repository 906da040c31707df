/*
 * Checks the number helpers of an axis: the signed logarithm and its steps, rounding with a
 * tolerance, step sizes that climb, and the count of label lines. Most tests loop over a table of
 * inputs and wanted results, and a failing row prints its input. They share only the constant
 * below.
 */
#include "chart/core/axis_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarv::chart {
namespace {

constexpr double kNinth = 1.0 / 9;

TEST(AxisSignedLog, StepsGoToSignedPowersOfTen) {
  struct Case {
    double x;
    // Up means towards greater values, not greater magnitude: -350 rounds to -1000, and k = 1
    // takes it to -100.
    int k;
    double want;
  } cases[] = {
      {350, 0, 1000},   // log10 350 = 2.544 rounds to 3
      {350, 1, 10000},  // one unit up
      {350, -1, 100},   // one unit down
      {0.5, 0, 1},      {0.05, 0, 0},  // 0.1 lies below 6c
      {0, 1, 1},        // from zero the step reaches 10^e, the value that maps to 1
      {0, 0, 0},        {-350, 0, -1000}, {-350, 1, -100},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(AxisSignedLogStep(c.x, c.k, kNinth), c.want) << c.x << " k " << c.k;
  }
}

TEST(AxisSignedLog, ScaleRunsThroughZeroWithItsSign) {
  EXPECT_EQ(AxisLogSign(0), 1);
  EXPECT_EQ(AxisLogSign(-0.0), 1);
  EXPECT_EQ(AxisLogSign(-1e-300), -1);
  EXPECT_EQ(AxisSignedLog(0, kNinth), 0);
  // With c = 1/9 the value 1 maps to 1: log10(9 + 1).
  EXPECT_DOUBLE_EQ(AxisSignedLog(1, kNinth), 1);
  EXPECT_DOUBLE_EQ(AxisSignedLog(-1, kNinth), -1);
  for (double x : {-2000.0, -0.5, 0.001, 7.0, 1e6}) {
    EXPECT_NEAR(AxisSignedLogInverse(AxisSignedLog(x, kNinth), kNinth), x, std::fabs(x) * 1e-12);
  }
}

TEST(AxisRounding, TolerantCeilAndFloor) {
  struct Case {
    double x, ceil, floor;
  } cases[] = {
      {2.0, 2, 2},
      {2.00000000001, 2, 2},  // within 1e-10: the nearest integer
      {1.99999999999, 2, 2},
      {2.3, 3, 2},
      {-2.3, -2, -3},
      {2.0000001, 3, 2},
      {-0.5, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CeilTolerant(c.x), c.ceil) << c.x;
    EXPECT_EQ(FloorTolerant(c.x), c.floor) << c.x;
  }
}

TEST(AxisNiceStep, LadderClimbsStrictly) {
  struct Case {
    double x, want;
  } cases[] = {{1, 2},       {1.5, 2},    {2, 5},      {3, 5},     {5, 10},    {7, 10},
               {10, 20},     {15, 20},    {20, 50},    {50, 100},  {0.3, 0.5}, {0.07, 0.1},
               {0.001, 0.002}, {2500, 5000}};
  for (const Case& c : cases) EXPECT_NEAR(AxisNiceStep(c.x), c.want, c.want * 1e-12) << c.x;
  EXPECT_EQ(AxisNiceStep(std::numeric_limits<double>::infinity()), 1);
  // The loop moves on by the step itself, so a step that did not grow would never end it;
  // ASSERT_GT leaves the test at once where EXPECT_GT would go on looping.
  for (double x = 1e-7; x < 1e12; x = AxisNiceStep(x)) {
    ASSERT_GT(AxisNiceStep(x), x);
  }
}

TEST(LabelLines, CountsLinesBetweenSeparators) {
  struct Case {
    const char* text;
    // A separator at the end opens no further line, but an empty line before or between separators
    // counts.
    int lines;
  } cases[] = {{"", 0}, {"a", 1}, {"a\rb", 2}, {"a\r", 1}, {"\r", 1}, {"\ra", 2}, {"a\r\rb", 3}};
  for (const Case& c : cases) EXPECT_EQ(CountLabelLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace tarv::chart
