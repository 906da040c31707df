#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarv {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in, out;
  } cases[] = {{0.5, 0.0},   {1.5, 2.0},   {2.5, 2.0},  {3.5, 4.0},   {-0.5, -0.0}, {-1.5, -2.0},
               {-2.5, -2.0}, {2.4999, 2.0}, {2.5001, 3.0}, {-1.6, -2.0}, {7.0, 7.0},   {0.0, 0.0},
               {4503599627370495.5, 4503599627370496.0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(RoundHalfEven, NonFiniteAndHugeValuesPassThrough) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
  EXPECT_EQ(RoundHalfEven(inf), inf);
  EXPECT_EQ(RoundHalfEven(-inf), -inf);
  EXPECT_EQ(RoundHalfEven(1e300), 1e300);
}

TEST(RoundToInt, RefusesWhatDoesNotFit) {
  EXPECT_EQ(RoundToInt32(2.5), 2);
  EXPECT_EQ(RoundToInt32(-2147483648.4), -2147483647 - 1);
  EXPECT_EQ(RoundToInt32(2147483647.4), 2147483647);
  EXPECT_FALSE(RoundToInt32(2147483647.6).has_value());
  EXPECT_FALSE(RoundToInt32(1e19).has_value());
  EXPECT_FALSE(RoundToInt32(std::nan("")).has_value());
  EXPECT_FALSE(RoundToInt64(std::numeric_limits<double>::infinity()).has_value());
  EXPECT_FALSE(RoundToInt64(9223372036854775808.0).has_value());
  EXPECT_EQ(RoundToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(RoundToInt32Or(std::nan(""), -7), -7);
  EXPECT_EQ(RoundToInt32Or(123456789.0, -7), 123456789);
}

TEST(RoundToInt, SaturatedFormClampsAndMapsNaNToZero) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    std::int32_t out;
  } cases[] = {{2.5, 2},          {-2.5, -2},        {3.5, 4},         {std::nan(""), 0},
               {inf, INT32_MAX},  {-inf, INT32_MIN}, {1e19, INT32_MAX}, {-1e19, INT32_MIN},
               {2147483647.4, INT32_MAX}, {-2147483648.4, INT32_MIN}, {-0.4, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt32Saturated(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tarv
