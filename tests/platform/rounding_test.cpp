#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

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

// The same as the rounding instruction in the default mode, bit for bit (the sign
// of zero too), for halves, values near 2^52 and 2^53, tiny ones and any bits.
TEST(RoundHalfEven, SameAsNearbyint) {
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 0.49999999999999994,
                                4503599627370495.5, 4503599627370496.0, 4503599627370497.0,
                                9007199254740993.0, -4503599627370495.5, 5e-324, -5e-324,
                                2147483647.5, -2147483648.5};
  std::mt19937_64 rng(17);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(std::bit_cast<double>(rng()));
    values.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) / 2);
    values.push_back(std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60)));
  }
  for (double v : values) {
    const double want = std::nearbyint(v);
    const double got = RoundHalfEven(v);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << v;
    }
  }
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

// Decimal digits of the exact binary value: 0.1 is a little above a tenth, 0.125 a
// tie that goes to the even digit, and the sign plays no part.
TEST(ScaledHalfEven, RoundsTheExactValue) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int p;
    std::optional<std::uint64_t> out;
  } cases[] = {
      {0.125, 2, 12},       {0.375, 2, 38},       {-0.125, 2, 12},     {2.5, 0, 2},
      {3.5, 0, 4},          {0.1, 18, 100000000000000006u},         {0.1, 1, 1},
      {1e15, -1, 100000000000000},                {1234567.0, -3, 1235},
      {1250.0, -2, 12},     {1350.0, -2, 14},     {1e-8, 22, 100000000000000},
      {0.0, 3, std::nullopt},                     {inf, 0, std::nullopt},
      {std::nan(""), 0, std::nullopt},            {1.0, 23, std::nullopt},
      {1.0, -39, std::nullopt},                   {1e19, 0, std::nullopt},  // 10^19: too large
      {1e-300, 22, std::nullopt},           {1e300, -38, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaledHalfEven(c.v, c.p), c.out) << c.v << " " << c.p;
}

// The quick product in doubles gives the exact result wherever it answers: on
// values of every size and decimal count, on decimals read from text (a few digits,
// the numbers files hold), and at and next to halfway points, where it must leave
// the answer to the exact arithmetic.
TEST(ScaledHalfEven, TheQuickProductAgreesWithTheExactArithmetic) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> scale(-22, 22);
  std::uniform_int_distribution<int> binary(-80, 80);
  std::uniform_real_distribution<double> unit(1, 2);
  std::uniform_int_distribution<std::uint64_t> digits(0, 9999999);
  std::vector<double> values;
  for (int k = 0; k < 200000; ++k) values.push_back(std::ldexp(unit(rng), binary(rng)) * (k % 2 ? 1 : -1));
  for (int k = 0; k < 100000; ++k) {
    const double tens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    values.push_back(static_cast<double>(digits(rng)) / tens[k % 7]);
  }
  for (int k = 0; k < 2000; ++k) {
    // Halves of the last unit at some decimal, and the doubles beside them.
    const double tie = (2.0 * static_cast<double>(digits(rng)) + 1) / 2 / std::pow(10.0, k % 6);
    for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) values.push_back(v);
  }
  for (const double v : values) {
    for (int p : {0, 1, 2, 3, 4, 5, 14, scale(rng), scale(rng)}) {
      ASSERT_EQ(ScaledHalfEven(v, p), detail::ScaledHalfEvenExact(v, p)) << std::hexfloat << v << " " << p;
    }
  }
}

}  // namespace
}  // namespace tarv
