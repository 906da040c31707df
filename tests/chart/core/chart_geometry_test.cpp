/*
 * Checks the integer geometry helpers: rectangles, polygon bounds, winding, steps along a line and
 * rounding. Most cases sit on a boundary, such as an edge, a half, a reversed rectangle or the int
 * limits. Screen coordinates are assumed, with y growing downward, and the signs expected for
 * windings depend on that.
 */
#include "chart/core/chart_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace tarv::chart {
namespace {

TEST(RectContainsXY, EdgesAreInsideAndReversedRectanglesHoldNothing) {
  struct Case {
    TRect r;
    int x, y;
    bool inside;
  } cases[] = {
      {{0, 0, 10, 10}, 10, 10, true}, {{0, 0, 10, 10}, 0, 0, true},
      {{0, 0, 10, 10}, 11, 10, false}, {{0, 0, 10, 10}, 5, -1, false},
      {{10, 0, 0, 10}, 5, 5, false},  {{0, 10, 10, 0}, 5, 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectContainsXY(c.r, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(RectContainsPoint(c.r, {c.x, c.y}), c.inside);
  }
}

TEST(RectCenter, HalvesTruncateTowardZero) {
  EXPECT_EQ(RectCenter({-3, 0, 0, 0}).x, -1);
  // The sum -5 halves to -2.5 and becomes -2; rounding down would give -3.
  EXPECT_EQ(RectCenter({0, -5, 0, 0}).y, -2);
  EXPECT_EQ(RectCenter({1, 1, 4, 4}), (TPoint{2, 2}));
  // No overflow near the int limits.
  EXPECT_EQ(RectCenter({INT_MAX - 2, 0, INT_MAX, 0}).x, INT_MAX - 1);
  EXPECT_EQ(RectExtent({2, 3, 12, 8}), (TExtent{10, 5}));
}

TEST(NormalizeRect, ExchangesOnlyTheReversedPairs) {
  EXPECT_EQ(NormalizeRect({10, 2, 0, 8}), (TRect{0, 2, 10, 8}));
  EXPECT_EQ(NormalizeRect({0, 8, 10, 2}), (TRect{0, 2, 10, 8}));
  EXPECT_EQ(NormalizeRect({0, 2, 10, 8}), (TRect{0, 2, 10, 8}));
}

TEST(PolygonBounds, RightAndBottomLieOneBeyondThePoints) {
  const TPoint one[] = {{5, 7}};
  EXPECT_EQ(PolygonBounds(one, 1), (TRect{5, 7, 6, 8}));
  const TPoint three[] = {{5, 7}, {-2, 9}, {3, -4}};
  // The points span x -2 to 5 and y -4 to 9, so right is 6 and bottom is 10.
  EXPECT_EQ(PolygonBounds(three, 3), (TRect{-2, -4, 6, 10}));
  EXPECT_EQ(PolygonBounds(three, 0), (TRect{}));
  const TPoint edge[] = {{INT_MAX, INT_MAX}};
  // One beyond INT_MAX cannot be represented, so the bound stays at INT_MAX and the rectangle has
  // no extent.
  EXPECT_EQ(PolygonBounds(edge, 1), (TRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
}

TEST(IsBackFace, TellsTheTurnOfThreePoints) {
  EXPECT_FALSE(IsBackFace({0, 0}, {0, 10}, {10, 10}));
  EXPECT_TRUE(IsBackFace({10, 10}, {0, 10}, {0, 0}));
  // Points in line have a cross product of zero, which counts as front.
  EXPECT_FALSE(IsBackFace({0, 0}, {5, 5}, {10, 10}));  // in line
  const TPoint tri[3] = {{10, 10}, {0, 10}, {0, 0}};
  EXPECT_TRUE(IsBackFace(tri));
  // Far coordinates do not overflow the cross product.
  EXPECT_TRUE(IsBackFace({INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN}));
  // The coordinate differences reach 2^32 - 1, so their product comes close to 2^64 and does not
  // fit a signed 64-bit integer.
  EXPECT_FALSE(IsBackFace({INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MAX}));
}

TEST(StepBackAlongLine, MovesTheEndTowardTheStart) {
  struct Case {
    // The distance is measured along the line: (30, 40) is 50 long, so stepping back 5 removes a
    // tenth and leaves (27, 36).
    TPoint start, end;
    int distance;
    TPoint result;
  } cases[] = {
      {{0, 0}, {10, 0}, 3, {7, 0}},    {{0, 10}, {0, 0}, 3, {0, 3}},
      {{0, 0}, {0, 10}, 3, {0, 7}},    {{10, 0}, {0, 0}, 3, {3, 0}},
      {{0, 0}, {30, 40}, 5, {27, 36}}, {{0, 0}, {10, 10}, 0, {10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepBackAlongLine(c.start, c.end, c.distance), c.result)
        << c.end.x << "," << c.end.y;
  }
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    // The product needs more than 32 bits before the division, as INT_MAX * INT_MAX / INT_MAX
    // shows. A zero divisor or a result beyond int gives -1, which a caller cannot tell from a
    // true quotient of -1.
    int a, b, c, result;
  } cases[] = {
      {5, 1, 2, 3},   {-5, 1, 2, -3},  {5, 1, -2, -3}, {-5, -1, 2, 3},  {7, 1, 3, 2},
      {8, 1, 3, 3},   {-8, 1, 3, -3},  {1, 1, 0, -1},  {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, 2, 1, -1}, {INT_MIN, 1, 1, INT_MIN}, {8, 96, 72, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
  }
}

TEST(Nearest, HalvesToEvenAndSaturates) {
  // Unlike MulDiv, which takes 5 / 2 to 3, this rounds 2.5 to the even 2.
  EXPECT_EQ(Nearest(2.5), 2);
  EXPECT_EQ(Nearest(3.5), 4);
  EXPECT_EQ(Nearest(-2.5), -2);
  EXPECT_EQ(Nearest(1e20), INT_MAX);
  EXPECT_EQ(Nearest(-1e20), INT_MIN);
  // 0.0 / 0.0 is NaN, which is mapped to 0.
  EXPECT_EQ(Nearest(0.0 / 0.0 * 1.0), 0);
  EXPECT_DOUBLE_EQ(Hypotenuse(3, 4), 5);
}

TEST(ChartGeometry, TwiceSignedAreaGivesTheWinding) {
  const TPoint clockwise[4] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  const TPoint counter[4] = {{0, 0}, {0, 5}, {10, 5}, {10, 0}};
  // The 10 by 5 rectangle has area 50, so twice that is 100; the reversed order only flips the
  // sign.
  EXPECT_EQ(TwiceSignedArea(clockwise, 4), 100);
  EXPECT_EQ(TwiceSignedArea(counter, 4), -100);
  const TPoint flat[3] = {{0, 0}, {5, 5}, {10, 10}};
  EXPECT_EQ(TwiceSignedArea(flat, 3), 0);
}

}  // namespace
}  // namespace tarv::chart
