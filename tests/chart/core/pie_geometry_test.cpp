// Slice angles, the disc, explosion, the exploded drawing order, the other
// slice's grouping, the legend items, the grid of several pies and the marks.
#include "chart/core/pie_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tarv::chart {
namespace {

constexpr double kPi = std::numbers::pi;

// The sizes 1, 1 and 2 add up to 4, so the slices take a quarter, a quarter and half of the
// circle; the sign of -1 does not matter. The last end is compared exactly, without a tolerance,
// because rounding errors from adding up shares must not leave a gap before the start.
TEST(PieSliceAngles, SharesByAbsoluteValueAndCloseExactly) {
  const std::vector<double> v{1, -1, 2};
  const TPieAngles a = ComputeSliceAngles(v, {}, 0, 2, 360, SliceTotal(v, 0, 2));
  ASSERT_EQ(a.size(), 3u);
  EXPECT_DOUBLE_EQ(a[0].AngleFrom, 0);
  EXPECT_DOUBLE_EQ(a[0].AngleTo, kPi / 2);
  EXPECT_DOUBLE_EQ(a[1].AngleFrom, kPi / 2);
  EXPECT_DOUBLE_EQ(a[1].AngleTo, kPi);
  EXPECT_DOUBLE_EQ(a[2].AngleFrom, kPi);
  EXPECT_EQ(a[2].AngleTo, 360 * kDegreesToRadians) << "exactly the whole span";
  EXPECT_DOUBLE_EQ(a[2].AngleMid, 1.5 * kPi);
}

// With a total of 0 a share would be 0 / 0. The first slice takes the full circle and the others
// stay empty, so the disc is still closed.
TEST(PieSliceAngles, ZeroTotalGivesTheFirstSliceTheWholeSpan) {
  const std::vector<double> v{0, 0, 0};
  const TPieAngles a = ComputeSliceAngles(v, {}, 0, 2, 360, 0);
  EXPECT_DOUBLE_EQ(a[0].AngleTo - a[0].AngleFrom, 2 * kPi);
  EXPECT_DOUBLE_EQ(a[1].AngleTo - a[1].AngleFrom, 0);
  EXPECT_DOUBLE_EQ(a[2].AngleTo - a[2].AngleFrom, 0);
}

TEST(PieSliceAngles, HalfPieAndGroupedPointsAndEmptyRange) {
  const std::vector<double> v{50, 45, 3, 2, 5};
  const std::vector<std::uint8_t> grouped{0, 0, 1, 1, 0};
  // The other slice (5) stands for the grouped 3 and 2: the total stays 100.
  const TPieAngles a = ComputeSliceAngles(v, grouped, 0, 4, 180, 100);
  EXPECT_DOUBLE_EQ(a[0].AngleTo, kPi / 2);
  EXPECT_DOUBLE_EQ(a[2].AngleTo - a[2].AngleFrom, 0);
  EXPECT_DOUBLE_EQ(a[3].AngleTo - a[3].AngleFrom, 0);
  EXPECT_EQ(a[4].AngleTo, kPi) << "a half pie ends at 9 o'clock";
  // An empty range still gives one entry per value, each with default angles.
  const TPieAngles none = ComputeSliceAngles(v, {}, -1, -1, 360, 0);
  ASSERT_EQ(none.size(), 5u);
  EXPECT_EQ(none[0], TPieAngle{});
}

// The angle is reduced by whole turns towards zero, so -400 becomes -40 and not 320.
TEST(PieSettings, RotationKeepsTheSignAndDarkPenIsClamped) {
  EXPECT_EQ(NormalizeRotationAngle(370), 10);
  EXPECT_EQ(NormalizeRotationAngle(-30), -30);
  EXPECT_EQ(NormalizeRotationAngle(-400), -40);
  EXPECT_EQ(ClampDarkPen(-5), 0);
  EXPECT_EQ(ClampDarkPen(32), 32);
  EXPECT_EQ(ClampDarkPen(300), 255);
}

// Odd sizes lose a pixel, 101 to 100 and 61 to 60, so the centre falls on a whole pixel: 10 + 50 =
// 60 and 20 + 30 = 50. Sizes below four grow to the right and down from the same corner.
TEST(PieDisc, NormalizedEvenAndAtLeastFour) {
  TCircleGeometry g;
  g.CircleBounds = {10, 20, 111, 81};
  NormalizeCircleBounds(g);
  EXPECT_EQ(g.CircleBounds, (TRect{10, 20, 110, 80}));
  EXPECT_EQ(g.DiameterX, 100);
  EXPECT_EQ(g.CenterX, 60);
  EXPECT_EQ(g.CenterY, 50);
  g.CircleBounds = {0, 0, 1, 2};
  NormalizeCircleBounds(g);
  EXPECT_EQ(g.CircleBounds, (TRect{0, 0, 4, 4}));
}

TEST(PieDisc, MarksRoomRoundAndCustomRadii) {
  TDiscInput in;
  in.marksVisible = true;
  in.room = {8, 13, 7, 30};
  TCircleGeometry g = DiscGeometry({0, 0, 400, 300}, in);
  // 21 pixels off top and bottom, 45 off each side.
  EXPECT_EQ(g.CircleBounds, (TRect{45, 21, 355, 279}));
  in.marksVisible = false;
  // A round disc takes the smaller half size, 150 of the height, and is centred across: 200 - 150
  // = 50 to 350.
  in.circled = true;
  g = DiscGeometry({0, 0, 400, 300}, in);
  EXPECT_EQ(g.RadiusX, g.RadiusY) << "square pixels make a round disc";
  EXPECT_EQ(g.CircleBounds, (TRect{50, 0, 350, 300}));
  in.q = 2;  // pixels twice as tall as wide
  g = DiscGeometry({0, 0, 400, 300}, in);
  EXPECT_EQ(g.RadiusX, 2 * g.RadiusY);
  in = {};
  // The input was reset first, so the disc is no longer forced round: the custom radius narrows it
  // to 200 - 30 = 170 and 230, while the vertical radius stays at 150.
  in.customXRadius = 30;
  g = DiscGeometry({0, 0, 400, 300}, in);
  EXPECT_EQ(g.RadiusX, 30);
  EXPECT_EQ(g.RadiusY, 150);
  EXPECT_EQ(g.CircleBounds, (TRect{170, 0, 230, 300}));
}

TEST(PieExplode, ShiftAlongTheMiddleAngleAndShrink) {
  // A slice whose middle points straight right, exploded by 30 % of radius 100.
  EXPECT_EQ(SliceShift(0, 0, 100, 80, 30), (TPoint{30, 0}));
  // At 90 degrees the vertical radius counts, 30 % of 80 = 24. The result is positive for a shift
  // upwards, although screen y grows downwards.
  EXPECT_EQ(SliceShift(kPi / 2, 0, 100, 80, 30), (TPoint{0, 24}));
  EXPECT_EQ(SliceShift(kPi / 2, 0, 100, 80, 0), (TPoint{0, 0}));
  TCircleGeometry g = DiscGeometry({0, 0, 200, 200}, {});
  // The shift of 30 pixels is split over both sides, 15 each, which brings the radius from 100 to
  // 85. A slice at angle 0 moves only across, so the height is kept.
  ShrinkForExplode(g, 30, 0, 0, 0);
  EXPECT_EQ(g.CircleBounds, (TRect{15, 0, 185, 200}));
  EXPECT_EQ(g.RadiusX, 85);
  const std::vector<int> explode{0, 10, 30, 30};
  // Slices 2 and 3 are equally far out and the lower index wins. Both ends of the range count, and
  // -1 means that no slice is exploded.
  EXPECT_EQ(MostExplodedSlice(explode, 0, 3), 2);
  EXPECT_EQ(MostExplodedSlice(explode, 0, 1), 1);
  EXPECT_EQ(MostExplodedSlice(std::vector<int>{0, 0}, 0, 1), -1);
}

TEST(PieExplode, BackSlicesFirstAndEqualKeysInIndexOrder) {
  // Four quarter slices: the top one (middle at 90 degrees) is farthest back.
  const std::vector<double> v{1, 1, 1, 1};
  // Slices 2 and 3 have their middles at 225 and 315 degrees, both 135 from the top, so this order
  // holds only if equal keys keep their index order.
  const TPieAngles a = ComputeSliceAngles(v, {}, 0, 3, 360, 4);
  const std::vector<int> order = ExplodedSliceOrder(a, 0, 3, 0, 360);
  // Keys: slice 0 (45 deg) and slice 1 (135 deg) are both 45 degrees from the top.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(ExplodedOrderKey(kPi / 4, 0, 360), kPi / 4);
  EXPECT_DOUBLE_EQ(ExplodedOrderKey(3 * kPi / 4, 0, 360), kPi / 4);
  EXPECT_DOUBLE_EQ(ExplodedOrderKey(3 * kPi / 2, 0, 360), kPi) << "the front slice comes last";
  // The distance from the top goes the shorter way round: 315 - 90 is 225 degrees, which counts as
  // 360 - 225 = 135.
  EXPECT_DOUBLE_EQ(ExplodedOrderKey(7 * kPi / 4, 0, 360), 3 * kPi / 4);
}

TEST(PieOtherSlice, BelowPercentValueAndTheThreshold) {
  const std::vector<double> v{50, 45, 3, 2};
  TOtherSliceGroups g = GroupOtherSlice(v, poBelowPercent, 10, 100);
  EXPECT_EQ(g.grouped, (std::vector<std::uint8_t>{0, 0, 1, 1}));
  EXPECT_EQ(g.count, 2);
  EXPECT_DOUBLE_EQ(g.sum, 5);
  // Of the total 23, 10 is 43.5 % and stays, 9 is 39.1 % and falls below 40, and -4 counts by its
  // size as 17.4 %.
  g = GroupOtherSlice(std::vector<double>{10, 9, -4}, poBelowPercent, 40, 23);
  EXPECT_EQ(g.grouped, (std::vector<std::uint8_t>{0, 1, 1}));
  g = GroupOtherSlice(std::vector<double>{10, 5, -4}, poBelowValue, 5, 19);
  EXPECT_EQ(g.grouped, (std::vector<std::uint8_t>{0, 0, 1})) << "5 stays; -4 by its size";
  EXPECT_EQ(GroupOtherSlice(v, poNone, 10, 100).count, 0);
  // A total of zero groups nothing, even when the threshold is a plain value and not a percentage.
  EXPECT_EQ(GroupOtherSlice(v, poBelowValue, 10, 0).count, 0);
}

// Without the flag the items run over the points that are not grouped, here 0, 1 and 4, so item 2
// is point 4. With it they run over the grouped points 2 and 3.
TEST(PieLegend, ItemsSkipOrListTheGroupedPoints) {
  const std::vector<std::uint8_t> grouped{0, 0, 1, 1, 0};
  EXPECT_EQ(PieLegendToValueIndex(grouped, 0, false), 0);
  EXPECT_EQ(PieLegendToValueIndex(grouped, 2, false), 4);
  EXPECT_EQ(PieLegendToValueIndex(grouped, 0, true), 2);
  EXPECT_EQ(PieLegendToValueIndex(grouped, 1, true), 3);
  EXPECT_EQ(PieLegendToValueIndex(grouped, 5, false), 5) << "no such item: itself";
}

// The expected columns are the rounded square root of the count, and the rows are that root plus
// one half, rounded. Nine pies give 3 columns and 3.5, hence 4 rows; sixteen give 4.5, which goes
// to the even 4.
TEST(PieGrid, ColumnsAndRowsWithHalvesToEven) {
  struct Case {
    int pies, cols, rows;
  };
  for (const Case c : {Case{2, 1, 2}, Case{3, 2, 2}, Case{4, 2, 2}, Case{5, 2, 3}, Case{6, 2, 3},
                       Case{7, 3, 3}, Case{8, 3, 3}, Case{9, 3, 4}, Case{16, 4, 4}}) {
    const TPieGrid g = MultiPieGrid(c.pies);
    EXPECT_EQ(g.cols, c.cols) << c.pies;
    EXPECT_EQ(g.rows, c.rows) << c.pies;
  }
  const TRect r{0, 0, 300, 400};
  // Cells are numbered along a row first, so cell 8 of 3 columns is the third cell of the third
  // row.
  EXPECT_EQ(MultiPieCell(r, 9, 0), (TRect{0, 0, 100, 100}));
  EXPECT_EQ(MultiPieCell(r, 9, 8), (TRect{200, 200, 300, 300})) << "the fourth row stays empty";
  EXPECT_EQ(MultiPieCell(r, 2, 1), (TRect{0, 200, 300, 400}));
}

TEST(PieMarks, BoxesSitOutsideTheDiscOnTheArrowSide) {
  TPieMarkInput in;
  in.centerX = 100;
  in.centerY = 100;
  in.radiusX = in.radiusY = 50;
  in.length = 8;
  in.distance = 0;
  in.boxWidth = 20;
  in.boxHeight = 10;
  in.angleMid = 3 * kPi / 4;  // up and to the left
  TPieMarkPlace p = PlacePieMark(in);
  EXPECT_LT(p.ArrowEnd.x, 100);
  EXPECT_LT(p.ArrowEnd.y, 100);
  // The box must grow away from the disc: up and to the left its bottom right corner meets the
  // arrow, hence the subtracted width and height, and down and to the right its origin does. The
  // rim point is 100 - 50 * 0.707 = 64.6, hence 65.
  EXPECT_EQ(p.BoxOrigin.x, p.ArrowEnd.x - 20);
  EXPECT_EQ(p.BoxOrigin.y, p.ArrowEnd.y - 10);
  EXPECT_EQ(p.ArrowStart, (TPoint{65, 65}));
  in.angleMid = -kPi / 4;  // down and to the right
  // Exploding by 20 % moves the rim from 50 to 60 pixels from the centre: 100 + 60 * 0.707 =
  // 142.4.
  in.explode = 20;
  p = PlacePieMark(in);
  EXPECT_EQ(p.BoxOrigin, p.ArrowEnd);
  EXPECT_EQ(p.ArrowStart, (TPoint{142, 142})) << "the arrow starts at the exploded rim";
}

TEST(PieHitOutline, ThirtyTwoPointsFromStartThroughCentre) {
  // The outline starts on the rim at the start angle, goes to the centre and then out to the rim
  // at the end angle, 50 pixels straight up.
  const std::vector<TPoint> p = SliceOutline(100, 100, 0, 0, kPi / 2, 50, 50);
  ASSERT_EQ(p.size(), 32u);
  EXPECT_EQ(p[0], (TPoint{150, 100}));
  EXPECT_EQ(p[1], (TPoint{100, 100}));
  EXPECT_EQ(p[2], (TPoint{100, 50}));
}

}  // namespace
}  // namespace tarv::chart
