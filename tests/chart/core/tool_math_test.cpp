/*
 * Checks the pixel and axis arithmetic behind the interactive chart tools: hit tests, snapping,
 * the search for the nearest point, dragging, scrolling, rotation and animation frames. Inputs are
 * plain numbers, callbacks and a fake series, so no chart is drawn. The rules of FindClosestPoint
 * are pinned down by hand-worked cases, and FindClosestPointMonotonic is then compared with it on
 * random data. A change to ties, nulls or rectangle edges therefore has to be made in both
 * searches.
 */
#include "chart/core/tool_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/axis_fakes.h"

namespace tarv::chart {
namespace {

TEST(CursorPart, ToleranceIsInclusiveAndTheCrossingWins) {
  struct Case {
    TCursorToolStyle style;
    int x, y;
    int part;
  };
  // Lines at x 100, y 50, tolerance 3.
  for (const Case& c : std::vector<Case>{{cssBoth, 103, 53, 3},
                                         {cssBoth, 104, 53, 1},
                                         {cssBoth, 103, 54, 2},
                                         {cssBoth, 104, 54, 0},
                                         {cssBoth, 200, 47, 1},
                                         {cssHorizontal, 100, 50, 1},
                                         {cssHorizontal, 100, 60, 0},
                                         {cssVertical, 100, 50, 2},
                                         {cssVertical, 96, 50, 0}}) {
    // Part 1 is the horizontal line, 2 the vertical one, 3 their crossing and 0 a miss. At (104,
    // 53) the vertical line is 4 pixels away and the horizontal one 3, so the answer is 1. A style
    // with a single line cannot give 3, even exactly at the crossing.
    EXPECT_EQ(CursorPartAt(c.style, 3, 100, 50, c.x, c.y), c.part)
        << int(c.style) << " at " << c.x << "," << c.y;
  }
  // The right and bottom edges count as inside, so the area from 10 to 20 is 11 pixels wide.
  EXPECT_TRUE(InsideArea({10, 10, 20, 20}, 20, 20));
  EXPECT_FALSE(InsideArea({10, 10, 20, 20}, 21, 20));
}

TEST(VisibleRange, ClampsAndRejects) {
  int first = -9, last = -9;
  EXPECT_FALSE(SeriesVisibleRange(0, 5, 0, first, last));
  // -1 on either side means no limit there, which for 4 points gives 0 to 3.
  ASSERT_TRUE(SeriesVisibleRange(-1, -1, 4, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  // An end beyond the data is cut back to the last index, 3.
  ASSERT_TRUE(SeriesVisibleRange(2, 10, 4, first, last));
  EXPECT_EQ(last, 3);
  // A start of 4 is already past the last index, so no range is left and the call reports false
  // instead of clamping.
  EXPECT_FALSE(SeriesVisibleRange(4, -1, 4, first, last));
}

TEST(Snap, EachStyleMovesOnlyItsValuesAndTiesKeepTheEarlierPoint) {
  testing::FakeAxisSeries s;
  s.x = {0, 1, 2, 3};
  // The value 30 occurs at points 1 and 3, which makes the horizontal case below a tie that must
  // go to point 1.
  s.y = {10, 30, 20, 30};
  struct Case {
    TCursorToolStyle style;
    double x, y;
    int index;
    double snappedX, snappedY;
  };
  for (const Case& c : std::vector<Case>{{cssVertical, 2.4, 99, 2, 2, 99},
                                         {cssHorizontal, 0.2, 29, 1, 0.2, 30},
                                         {cssBoth, 2.9, 21, 2, 2, 20},
                                         {cssVertical, 1.5, 5, 1, 1, 5}}) {
    // SnapToSeries writes the snapped position back into its arguments, so it is given copies and
    // the table row stays as it was.
    double x = c.x, y = c.y;
    // With cssBoth both distances count: from (2.9, 21), point 3 is nearer in X but 9 away in Y,
    // so point 2 wins. An X of 1.5 lies midway between points 1 and 2 and goes to 1.
    EXPECT_EQ(SnapToSeries(s, c.style, x, y), c.index) << int(c.style);
    EXPECT_DOUBLE_EQ(x, c.snappedX);
    EXPECT_DOUBLE_EQ(y, c.snappedY);
  }
  // Only the visible range counts.
  s.first = 3;
  double x = 0, y = 0;
  EXPECT_EQ(SnapToSeries(s, cssVertical, x, y), 3);
  testing::FakeAxisSeries empty;
  x = 7;
  // With no points the index is -1 and the position must stay where the mouse put it.
  EXPECT_EQ(SnapToSeries(empty, cssBoth, x, y), -1);
  EXPECT_EQ(x, 7);
}

TEST(Closest, SkipsNullAndOutsidePointsAndKeepsTheEarlierOnTies) {
  // Point 0 is null, 1 lies outside the rectangle, 2 and 3 are 5 pixels away.
  const std::vector<TPoint> points{{50, 50}, {5, 50}, {55, 50}, {45, 50}, {90, 90}};
  const TRect rect{10, 10, 100, 100};
  auto find = [&](int first, int last, const TRect& r, int x, int y, int& d) {
    return FindClosestPoint(
        first, last, r, x, y, d, [&](int i) { return points[static_cast<size_t>(i)].x; },
        [&](int i) { return points[static_cast<size_t>(i)].y; }, [](int i) { return i == 0; });
  };
  int d = 0;
  // Point 0 lies right under the mouse but is null, and of the two points at distance 5 the
  // earlier is kept.
  EXPECT_EQ(find(0, 4, rect, 50, 50, d), 2);
  EXPECT_EQ(d, 5);
  // The rectangle's edges are inside.
  EXPECT_EQ(find(4, 4, {10, 10, 90, 90}, 0, 0, d), 4);
  // Both candidates are refused, one as null and one as outside, and the distance has to be reset
  // to its marker rather than keep the value of the search before.
  EXPECT_EQ(find(0, 1, rect, 50, 50, d), -1);
  EXPECT_EQ(d, kNoNearestDistance);
  // A last index below the first is an empty range, not an error.
  EXPECT_EQ(find(0, -1, rect, 50, 50, d), -1);
  EXPECT_EQ(d, kNoNearestDistance);
}

TEST(Closest, DistancesRoundToWholePixelsAndEqualRoundedDistancesKeepTheEarlier) {
  // Squares 26 and 25 both round to 5 pixels: the earlier point stays; 18 (4.24) wins.
  const std::vector<TPoint> points{{5, 1}, {5, 0}, {3, 3}, {0, 0}};
  const TRect rect{-100, -100, 100, 100};
  int d = 0;
  auto xs = [&](int i) { return points[static_cast<size_t>(i)].x; };
  auto ys = [&](int i) { return points[static_cast<size_t>(i)].y; };
  auto none = [](int) { return false; };
  // Comparing the unrounded squares would pick point 1, since 25 is less than 26; the rounded
  // distances tie, so point 0 stays.
  EXPECT_EQ(FindClosestPoint(0, 1, rect, 0, 0, d, xs, ys, none), 0);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(FindClosestPoint(0, 2, rect, 0, 0, d, xs, ys, none), 2);
  EXPECT_EQ(d, 4);
  // A null point under the mouse does not hide the others.
  EXPECT_EQ(FindClosestPoint(0, 3, rect, 0, 0, d, xs, ys, [](int i) { return i == 3; }), 2);
}

// The narrowed search against the plain scan on random monotonic pixel runs:
// both directions, long runs of equal pixels and equal distances (ties), nulls,
// points outside the rectangle and mice on either side of it.
TEST(Closest, MonotonicSearchAgreesWithThePlainScan) {
  // The seed is fixed and the messages below give the round, so a failing case can be found again.
  std::mt19937 random(20240613);
  const TRect rect{20, 30, 220, 180};
  for (int round = 0; round < 3000; ++round) {
    const int count = std::uniform_int_distribution<int>(0, 60)(random);
    // A step limit of 0 puts all points of the round on one X pixel, the longest possible run of
    // equal positions.
    const int maxStep = std::uniform_int_distribution<int>(0, 12)(random);
    std::vector<int> xs(static_cast<size_t>(count)), ys(xs.size());
    std::vector<bool> nulls(xs.size());
    int px = std::uniform_int_distribution<int>(-60, 120)(random);
    for (size_t i = 0; i < xs.size(); ++i) {
      // Steps are 0 or more, so px never falls and the run is ascending, which the narrowed search
      // depends on.
      px += std::uniform_int_distribution<int>(0, maxStep)(random);
      xs[i] = px;
      // Few rows: many equal distances.
      ys[i] = std::uniform_int_distribution<int>(0, 6)(random) * 30;
      nulls[i] = std::uniform_int_distribution<int>(0, 5)(random) == 0;
    }
    // Odd rounds run in descending order. The rows and nulls are random and independent of X, so
    // they need not be reversed with it.
    if (round % 2) std::reverse(xs.begin(), xs.end());
    // Up to a third of the points is cut off at each end, which still leaves at least one when
    // there are any. With no points the range is 0 to -1, so empty input is tried too.
    const int first = count ? std::uniform_int_distribution<int>(0, count / 3)(random) : 0;
    const int last = count - 1 - (count ? std::uniform_int_distribution<int>(0, count / 3)(random) : 0);
    const int x = std::uniform_int_distribution<int>(-20, 260)(random);
    const int y = std::uniform_int_distribution<int>(0, 220)(random);
    auto xAt = [&](int i) { return xs[static_cast<size_t>(i)]; };
    auto yAt = [&](int i) { return ys[static_cast<size_t>(i)]; };
    // Elements of vector<bool> are proxy objects; the cast makes the callback return a plain bool.
    auto isNull = [&](int i) { return static_cast<bool>(nulls[static_cast<size_t>(i)]); };
    int plainDistance = 0, distance = 0;
    const int plain = FindClosestPoint(first, last, rect, x, y, plainDistance, xAt, yAt, isNull);
    const int narrowed =
        FindClosestPointMonotonic(first, last, rect, x, y, distance, xAt, yAt, isNull);
    // Both index and distance must agree, as an equal distance alone would not show a tie settled
    // differently.
    ASSERT_EQ(narrowed, plain) << "round " << round;
    ASSERT_EQ(distance, plainDistance) << "round " << round;
  }
}

TEST(Closest, AscendingFiniteRefusesDisorderNanAndInfinities) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> values;
    bool ascending;
  };
  for (const Case& c : std::vector<Case>{{{1}, true},
                                         {{1, 1, 2, 3}, true},
                                         {{1, 3, 2}, false},
                                         {{1, kNan, 2}, false},
                                         {{kNan}, false},
                                         {{-kInf, 0, 1}, false},
                                         {{0, 1, kInf}, false}}) {
    // Equal neighbours count as ascending. NaN needs a test of its own, because comparing it with
    // a neighbour reports no disorder and {NaN} has no neighbour at all; infinities are refused
    // even when they are in order.
    EXPECT_EQ(AscendingFinite(c.values.data(), 0, static_cast<int>(c.values.size()) - 1),
              c.ascending)
        << c.values.size();
  }
  const double unordered[] = {5, 1, 2, 3};
  EXPECT_TRUE(AscendingFinite(unordered, 1, 3));  // only the range counts
  // An empty range holds nothing out of order and so counts as ascending.
  EXPECT_TRUE(AscendingFinite(unordered, 2, 1));
}

TEST(Arrows, HitTestAndScrollAmounts) {
  // A horizontal axis at Y 200 that runs from X 40 to 340.
  const ArrowAxis bottom{true, 200, 40, 340};
  struct Case {
    TAxisArrowToolPosition position;
    int x, y;
    int arrow;
  };
  for (const Case& c : std::vector<Case>{{aaBoth, 41, 200, 0},
                                         {aaBoth, 55, 202, 0},
                                         {aaBoth, 40, 200, -1},
                                         {aaBoth, 56, 200, -1},
                                         {aaBoth, 45, 203, -1},
                                         {aaBoth, 45, 197, -1},
                                         {aaBoth, 330, 200, 1},
                                         {aaStart, 330, 200, -1},
                                         {aaEnd, 45, 200, -1},
                                         {aaEnd, 339, 199, 1}}) {
    // Arrows are 16 pixels long and the ends are not part of them: from 40, X 41 and 55 hit while
    // 40 and 56 miss. Across the axis, 2 pixels off still hits and 3 does not. The result is 0 for
    // the start arrow, 1 for the end arrow and -1 for none, including an arrow that the position
    // setting leaves out.
    EXPECT_EQ(ArrowAt(bottom, c.position, 16, c.x, c.y), c.arrow) << c.x << "," << c.y;
  }
  const ArrowAxis left{false, 40, 20, 300};
  // On a vertical axis the roles swap: Y 25 lies along it, within 20 to 36, and X 41 is 1 pixel
  // off it.
  EXPECT_EQ(ArrowAt(left, aaBoth, 16, 41, 25), 0);
  // 10 percent of the range 0 to 50 is 5; the last argument turns the sign.
  EXPECT_DOUBLE_EQ(ArrowScrollAmount(0, 50, 10, false), 5);
  EXPECT_DOUBLE_EQ(ArrowScrollAmount(0, 50, 10, true), -5);
  EXPECT_DOUBLE_EQ(ArrowScrollAmount(0, 50, 0, false), 0);
}

TEST(AxisDrag, DirectionFlips) {
  struct Case {
    bool horizontal, axisInverted, scrollInverted;
    int pixels;
  };
  // The mouse moves 10 right and 4 down.
  for (const Case& c : std::vector<Case>{{true, false, false, -10},
                                         {true, true, false, 10},
                                         {true, false, true, 10},
                                         {false, false, false, 4},
                                         {false, false, true, -4},
                                         {false, true, false, -4}}) {
    // Only the movement along the axis counts. Moving 10 right gives -10 on a horizontal axis,
    // moving 4 down gives 4 on a vertical one, and inverting either the axis or the scrolling
    // turns the sign.
    EXPECT_EQ(AxisDragPixels(c.horizontal, c.axisInverted, c.scrollInverted, 100, 100, 110, 104),
              c.pixels);
  }
  // 10 of 400 pixels on a range of 100 is 2.5. An axis without length gives 0 instead of a
  // division by 0.
  EXPECT_DOUBLE_EQ(AxisPixelScroll(0, 100, 10, 400), 2.5);
  EXPECT_DOUBLE_EQ(AxisPixelScroll(0, 100, 10, 0), 0);
}

TEST(Rotation, ElevationIsBoundedAndRotationWraps) {
  EXPECT_DOUBLE_EQ(NextRotation(0, 350), 350);
  // 350 + 20 = 370 wraps to 10, whereas a sum of exactly 360 stays 360 and does not become 0.
  EXPECT_DOUBLE_EQ(NextRotation(20, 350), 10);
  EXPECT_DOUBLE_EQ(NextRotation(10, 350), 360);
  EXPECT_DOUBLE_EQ(NextRotation(-20, 10), 350);
  // Elevation stops at its limits 270 and 360 instead of wrapping: 345 + 30 is held at 360 and 300
  // - 90 at 270.
  EXPECT_DOUBLE_EQ(NextElevation(30, 345), 360);
  EXPECT_DOUBLE_EQ(NextElevation(-90, 300), 270);
  EXPECT_DOUBLE_EQ(NextElevation(-10, 300), 290);
  // With no change the old value is returned as it is, even outside those limits.
  EXPECT_DOUBLE_EQ(NextElevation(0, 100), 100);
  EXPECT_DOUBLE_EQ(NormalizeDegrees(370), 10);
  EXPECT_DOUBLE_EQ(NormalizeDegrees(-10), 350);
  EXPECT_DOUBLE_EQ(NormalizeDegrees(360), 360);
}

TEST(DrawLineHits, HandlesAndSegments) {
  const TPoint from{10, 10}, to{110, 60};
  struct Case {
    TDrawLineStyle style;
    int x, y, kind;
    bool hit;
  };
  for (const Case& c : std::vector<Case>{{dlLine, 13, 13, 1, true},
                                         {dlLine, 14, 10, 1, false},
                                         {dlLine, 107, 57, 2, true},
                                         {dlLine, 60, 35, 0, true},
                                         {dlLine, 60, 45, 0, false},
                                         {dlHorizParallel, 60, 60, 0, true},
                                         {dlHorizParallel, 60, 35, 0, false},
                                         {dlVertParallel, 110, 30, 0, true},
                                         {dlVertParallel, 60, 30, 0, false}}) {
    // Kind 1 is the handle at the first point, 2 the handle at the second and 0 the line itself.
    // Handles reach 3 pixels, so (13, 13) hits and (14, 10) misses. The plain line passes through
    // (60, 35); in the parallel styles that spot is empty and the hits lie on the level or upright
    // line through the second point.
    EXPECT_EQ(DrawLineHit(c.style, from, to, c.x, c.y, 0, c.kind), c.hit)
        << int(c.style) << " " << c.x << "," << c.y << " kind " << c.kind;
  }
}

TEST(Animation, GroupsAndFrames) {
  // Seven points in groups of 3 make 3, 3 and 1. A group size of 0 plays everything as one group,
  // and no points give no group.
  EXPECT_EQ(AnimationGroupCount(7, 3), 3);
  EXPECT_EQ(AnimationGroupCount(7, 0), 1);
  EXPECT_EQ(AnimationGroupCount(0, 3), 0);
  EXPECT_EQ(AnimationGroupAt(7, 3, 2).first, 6);
  // The last group is cut to the data: it starts at 2 * 3 = 6 and would otherwise end at 8.
  EXPECT_EQ(AnimationGroupAt(7, 3, 2).last, 6);
  // Steps 2: three frames per group, groups 0-2, 3-5, 6.
  AnimationFrames frames(7, 3, 2);
  std::vector<std::vector<int>> seen;
  // The object stands on its first frame from the start, so that frame is recorded before Next is
  // called; a plain while loop would lose it.
  do {
    seen.push_back({frames.Points().first, frames.Points().last, frames.Step()});
  } while (frames.Next());
  // Steps 0, 1 and 2 are played for one group before the next begins, 3 * 3 = 9 frames in all.
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0, 2, 0}, {0, 2, 1}, {0, 2, 2},
                                                 {3, 5, 0}, {3, 5, 1}, {3, 5, 2},
                                                 {6, 6, 0}, {6, 6, 1}, {6, 6, 2}}));
  // Step 1 of 4 covers a quarter of the way from 2 to 10: 2 + 8 / 4 = 4. With true the same step
  // is already at 7.5, so the pace is no longer even.
  EXPECT_DOUBLE_EQ(AnimationValue(2, 10, 1, 4, false), 4);
  EXPECT_DOUBLE_EQ(AnimationValue(2, 10, 1, 4, true), 7.5);
  // Steps below 1 play as 1: the start, then the value.
  EXPECT_DOUBLE_EQ(AnimationValue(2, 10, 1, 0, false), 10);
  EXPECT_EQ(AnimationFrames(3, 0, 0).Steps(), 1);
}

}  // namespace
}  // namespace tarv::chart
