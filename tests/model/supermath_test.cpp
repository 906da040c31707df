/*
 * Checks the numeric helpers on plain arrays: statistics that leave out the missing-value marker,
 * fills and copies, clamped linear interpolation, colour ramps and a logarithm that keeps the
 * sign. Expected values are mostly exact, because the inputs were chosen to give results without
 * rounding. Empty and all-missing input matters throughout the statistics, since each function has
 * its own fallback there.
 */
#include "model/supermath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarv {
namespace {

constexpr double M = MissingValue;

TEST(Statistics, SkipMissingValues) {
  arofdoubleM a = {M, 0, 5};
  EXPECT_EQ(CountValid(a), 2);
  EXPECT_EQ(SumValid(a), 5);
  EXPECT_EQ(MeanValid(a), 2.5);
  // Zero is skipped but the marker is summed like a number, so this mean is meaningful only for
  // arrays without missing values.
  EXPECT_EQ(MeanNonZero(a), (123456789.0 + 5) / 2);  // the marker is not excluded here

  arofdoubleM only_missing = {M, M};
  EXPECT_EQ(CountValid(only_missing), 0);
  EXPECT_EQ(SumValid(only_missing), 0);
  EXPECT_EQ(MeanValid(only_missing), M);
  EXPECT_EQ(RobustMean(only_missing), M);
  EXPECT_EQ(MaxValid(only_missing, 0), -1e20);

  EXPECT_EQ(MeanNonZero(arofdoubleM{0, 0}), 0);
  EXPECT_EQ(MeanNonZero(arofdoubleM{}), 0);
}

// Mode 0 takes all valid values, mode 1 the positive ones and mode 2 the negative ones compared by
// magnitude: for {-3, -1, 4} the mode 2 maximum is -3 and the minimum -1. When nothing qualifies,
// mode 1 gives -1e20 and mode 2 gives 1e20 for both functions, so a caller must test for these
// before using the result.
TEST(Statistics, ExtremesByMode) {
  struct Case {
    arofdoubleM values;
    double max0, max1, max2, min0, min1, min2;
  } cases[] = {
      {{}, -1e20, -1e20, 1e20, 1e20, -1e20, 1e20},
      {{-3, -1, 4}, 4, 4, -3, -3, 4, -1},
      {{M, 2, 7, M}, 7, 7, 1e20, 2, 2, 1e20},
      {{-5, M, -2}, -2, -1e20, -5, -5, -1e20, -2},
      {{0}, 0, -1e20, 1e20, 0, -1e20, 1e20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaxValid(c.values, 0), c.max0);
    EXPECT_EQ(MaxValid(c.values, 1), c.max1);
    EXPECT_EQ(MaxValid(c.values, 2), c.max2);
    EXPECT_EQ(MinValid(c.values, 0), c.min0);
    EXPECT_EQ(MinValid(c.values, 1), c.min1);
    EXPECT_EQ(MinValid(c.values, 2), c.min2);
  }
}

// In the last case the mean moves from 28.25 to about 4.33 once 100 is gone, and to 1.5 once 10 is
// gone.
TEST(Statistics, RobustMean) {
  EXPECT_EQ(RobustMean(arofdoubleM{4.5}), 4.5);
  EXPECT_EQ(RobustMean(arofdoubleM{1, 1, 1}), 1);
  EXPECT_EQ(RobustMean(arofdoubleM{M, 3, M}), 3);
  // Drops 100 (index 3), then 10 (index 2); then 2 at index 1 is the farthest from
  // 1.5 among equals 1 and 2 -> lowest index wins (1 at index 0): the repetition
  // ends with the mean taken before that drop.
  EXPECT_DOUBLE_EQ(RobustMean(arofdoubleM{1, 2, 10, 100}), 1.5);
}

TEST(FillAndCopy, FillsKeepLengthAndCopiesAreIndependent) {
  // Rows of different length show that filling goes by each row's own size.
  ararofdoubleM m = {{1, 2}, {3}};
  FillMatrix(m, M);
  EXPECT_EQ(m, (ararofdoubleM{{M, M}, {M}}));
  arofdoubleM src = {1, 2, 3}, dst;
  CopyDoubleArray(src, dst);
  dst[0] = 9;
  EXPECT_EQ(src[0], 1);
  arofboolM flags(3);
  FillBoolArray(flags, true);
  EXPECT_EQ(flags, (arofboolM{1, 1, 1}));
  arofcomplexM c = {{1, 2}, {3, 4}};
  // Only the real parts are kept.
  arofdoubleM re;
  ToDoubleArray(c, re);
  EXPECT_EQ(re, (arofdoubleM{1, 3}));
  arofdoubleM e;
  ExpArray(arofdoubleM{0, 1}, e);
  EXPECT_EQ(e[0], 1);
  EXPECT_DOUBLE_EQ(e[1], std::exp(1.0));
}

TEST(Interpolation, ClampedAtTheEnds) {
  arofdoubleM xs = {0, 10}, ys = {1, 3};
  struct Case {
    double x, y;
  } cases[] = {{-5, 1}, {0, 1}, {5, 2}, {10, 3}, {15, 3}};
  // The same table as pairs, with x in the real part and y in the imaginary part; x = 5 gives 1 +
  // 2 * 5 / 10 = 2 either way.
  arofcomplexM points = {{0, 1}, {10, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(InterpolateTable(xs, ys, c.x), c.y) << c.x;
    EXPECT_EQ(InterpolatePoints(points, c.x), c.y) << c.x;
  }
  // Both ends of the interval lie at 2, where a slope would divide by zero; the first y value, 5,
  // is returned.
  EXPECT_EQ(LinearInterpolate(7, 2, 2, 5, 9), 5);
  EXPECT_EQ(InterpolateTable(arofdoubleM{4}, arofdoubleM{8}, 100), 8);
}

// Red sits in the lowest byte. Components must be within 0 to 255, as larger ones would spill into
// the next colour.
std::int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The first argument counts intervals, so the output has one entry more. With 4 intervals and
// three anchors, the anchors land on entries 0, 2 and 4. Halves round to the even neighbour.
TEST(ColorRamp, InterpolatesBetweenAnchors) {
  arofintM out;
  ColorRamp(2, std::vector<std::int32_t>{Rgb(255, 0, 0), Rgb(0, 0, 255)}, out);
  EXPECT_EQ(out, (arofintM{Rgb(255, 0, 0), Rgb(128, 0, 128), Rgb(0, 0, 255)}));  // 127.5 -> 128

  std::vector<std::int32_t> three = {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9)};
  // One interval has room for two entries, so the third anchor does not appear.
  ColorRamp(1, three, out);
  EXPECT_EQ(out, (arofintM{three[0], three[1]}));

  ColorRamp(4, three, out);  // two intervals sharing entry 2
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], three[0]);
  EXPECT_EQ(out[2], three[1]);
  EXPECT_EQ(out[4], three[2]);
  EXPECT_EQ(out[1], Rgb(2, 4, 4));  // 2.5 -> 2, 3.5 -> 4, 4.5 -> 4
}

TEST(SignedLog, RoundTrip) {
  // The magnitude is log10(1 + 99 / 1) = 2, and the sign of the input is put back.
  EXPECT_DOUBLE_EQ(SignedLog(-99, 1), -2);
  EXPECT_DOUBLE_EQ(SignedLogInverse(-2, 1), -99);
  for (double c : {0.1, 1.0, 7.0}) EXPECT_EQ(SignedLog(0, c), 0);
  EXPECT_DOUBLE_EQ(SignedLogInverse(SignedLog(12.5, 0.3), 0.3), 12.5);
  EXPECT_TRUE(std::isinf(SignedLog(5, 0)));  // masked division by zero
}

}  // namespace
}  // namespace tarv
