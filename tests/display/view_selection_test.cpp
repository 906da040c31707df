/*
 * Checks how mouse positions and wheel steps on a chart become table rows, curve flags, scroll
 * offsets and brush sizes. Each test builds its own rows or points and calls free functions or a
 * small index, so the tests share no state and can run in any order. Most expected values sit on a
 * boundary, where a change from strict to inclusive comparison, or from exact to tolerant
 * matching, would show.
 */
#include "display/view_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarv {
namespace {

// The default node of 0 counts as plotted; a test passes a negative node to get a row that
// selection must skip.
MeasurementRow At(double x, double y, double node = 0) {
  MeasurementRow r;
  r[col::PositionX] = x;
  r[col::Depth] = y;
  r[col::Node] = node;
  return r;
}

TEST(ViewSelection, RectangleTakesPlottedRowsStrictlyInside) {
  const MeasurementTable rows{At(1, 1), At(2, 2), At(0, 1), At(1.5, 1.5, -1), At(1, 3)};
  // The corners are given in reverse, so Ordered has to swap them to yield x and y from 0 to 3.
  const DataRect r = DataRect::Ordered(3, 3, 0, 0);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.y2, 3);
  // On the edge (x 0, y 3) and not plotted (node -1): left out.
  EXPECT_EQ(RowsInRectangle(rows, r), (std::vector<std::size_t>{0, 1}));
  // The last field is the row number that comes back. The point at x 3 lies on the edge, so 8 is
  // missing from the result.
  const std::vector<CurvePointRef> points{{1, 1, 0, 0, 7}, {3, 1, 0, 0, 8}, {2, 2, 0, 0, 9}};
  EXPECT_EQ(CurveRowsInRectangle(points, r), (std::vector<std::int32_t>{7, 9}));
}

TEST(ViewSelection, BrushDistanceIsStrictlySmallerThanTheRadius) {
  // The distance is exactly 7, equal to the radius, so it is outside.
  EXPECT_FALSE(InBrush(107, 50, 100, 50, 7));
  EXPECT_TRUE(InBrush(106, 50, 100, 50, 7));
  EXPECT_TRUE(InBrush(104, 54, 100, 50, 7));   // 5.66 px
  EXPECT_FALSE(InBrush(105, 55, 100, 50, 7));  // 7.07 px
}

TEST(ViewSelection, GraphPointRowsFindEveryRowOfAPoint) {
  MeasurementTable rows(4);
  rows[0][col::GraphX] = 1;
  rows[0][col::GraphY] = 2;
  rows[2][col::GraphX] = 1;
  rows[2][col::GraphY] = 2;
  rows[3][col::GraphX] = 1;
  // Matching is exact here: a difference of 0.0000001 in y makes this a separate point.
  rows[3][col::GraphY] = 2.0000001;
  const GraphPointRows index(rows);
  const auto hit = index.At(1, 2);
  EXPECT_EQ(std::vector<std::size_t>(hit.begin(), hit.end()), (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(index.At(5, 5).empty());
}

TEST(ViewSelection, LeftClicksStepThroughCoincidentRowsAndWrap) {
  // Rows 1, 2 and 4 coincide; row 3 is elsewhere. The grid shows row r at r + 1.
  const MeasurementTable rows{At(9, 9), At(5, 5), At(5, 5), At(6, 6), At(5, 5.00001)};
  const auto grid = [](std::size_t r) { return static_cast<int>(r) + 1; };
  std::int64_t current = 0;  // grid row 1
  std::vector<std::int64_t> visited;
  for (int k = 0; k < 4; ++k) {
    // Each result is fed back as the current row, because a left click searches after it. From 4
    // the search wraps past the end to 1. Row 4 matches although its y is 5.00001, so this lookup
    // has a tolerance.
    current = SchemeClickRow(rows, 5, 5, current, false, static_cast<int>(current) + 1, grid);
    visited.push_back(current);
  }
  EXPECT_EQ(visited, (std::vector<std::int64_t>{1, 2, 4, 1}));
  // A right click takes the first row from the current one on, even that one.
  EXPECT_EQ(SchemeClickRow(rows, 5, 5, 2, true, 3, grid), 2);
  // Rows the grid does not show are passed over.
  const auto hidden = [](std::size_t r) { return r == 1 ? -1 : static_cast<int>(r) + 1; };
  // Row 1 coincides but maps to -1, so the search goes on to row 2.
  EXPECT_EQ(SchemeClickRow(rows, 5, 5, 0, true, 1, hidden), 2);
  EXPECT_EQ(SchemeClickRow(rows, 7, 7, 0, true, 1, grid), -1);
}

TEST(ViewSelection, WheelSlidesTheActiveBlockOfLegendCurves) {
  std::vector<bool> a(10, false);
  for (int i = 0; i < 5; ++i) a[i] = true;
  const std::vector<bool> start = a;
  // The flags are edited in place: the block 0 to 4 becomes 1 to 5.
  ASSERT_TRUE(SlideLegendCurves(a, true));
  EXPECT_EQ(a, (std::vector<bool>{false, true, true, true, true, true, false, false, false, false}));
  ASSERT_TRUE(SlideLegendCurves(a, false));
  EXPECT_EQ(a, start);
  // At the start already: up is not handled.
  EXPECT_FALSE(SlideLegendCurves(a, false));
  std::vector<bool> last(10, false);
  last[9] = true;
  // A block touching the last curve cannot move further, and the call returns false.
  EXPECT_FALSE(SlideLegendCurves(last, true));
  std::vector<bool> none;
  EXPECT_FALSE(SlideLegendCurves(none, true));
}

TEST(ViewSelection, LegendScrollStaysInsideItsItems) {
  EXPECT_EQ(LegendScrollAfterSlide(0, 10, true), 1);
  // The offset stops at count - 1, here 9, not at 10.
  EXPECT_EQ(LegendScrollAfterSlide(9, 10, true), 9);
  EXPECT_EQ(LegendScrollAfterSlide(1, 10, false), 0);
  EXPECT_EQ(LegendScrollAfterSlide(0, 10, false), 0);
}

TEST(ViewSelection, BrushRadiusStaysWithin3And30) {
  int r = kBrushRadiusStart;
  // False grows the radius and true shrinks it. Forty steps outnumber the 27 units between the
  // limits, so even steps of one reach the end.
  for (int k = 0; k < 40; ++k) r = StepBrushRadius(r, false);
  EXPECT_EQ(r, 30);
  for (int k = 0; k < 40; ++k) r = StepBrushRadius(r, true);
  EXPECT_EQ(r, 3);
}

TEST(ViewSelection, PlaceTestsOfTheDisplayChart) {
  const PixelRect legend{300, 10, 340, 100}, plot{20, 5, 290, 200};
  // The point is a corner of the legend, and edges count as inside. Results are 1 for the legend,
  // 0 for the plot and -1 for neither.
  EXPECT_EQ(PointInPseudoSection(legend, true, plot, 300, 100), 1);
  EXPECT_EQ(PointInPseudoSection(legend, false, plot, 300, 100), -1);
  EXPECT_EQ(PointInPseudoSection(legend, true, plot, 290, 200), 0);
  EXPECT_EQ(PointInPseudoSection(legend, true, plot, 291, 200), -1);
}

TEST(ViewSelection, FrameWidthByHighlightMode) {
  MeasurementRow selected, plain;
  selected[col::Selected] = 1;
  plain[col::Selected] = 0;
  plain[col::Remeasure] = 1;
  // Mode 0 looks at Selected, modes 1 and 2 at Remeasure; a set flag gives width 2.
  EXPECT_EQ(CurveFrameWidth(0, selected), 2);
  EXPECT_EQ(CurveFrameWidth(0, plain), 1);
  EXPECT_EQ(CurveFrameWidth(1, selected), 1);
  EXPECT_EQ(CurveFrameWidth(1, plain), 2);
  EXPECT_EQ(CurveFrameWidth(2, plain), 2);
  // Never written: not set (its low byte would read as set).
  EXPECT_EQ(CurveFrameWidth(2, selected), 1);
  // A plain nonzero test would give 2 here; mode 2 expects 1 because only the low byte counts.
  selected[col::Remeasure] = 256;  // low byte 0
  EXPECT_EQ(CurveFrameWidth(2, selected), 1);
}

}  // namespace
}  // namespace tarv
