// Bar layout, stacking, bounds and hits; histogram bars; value lines, bands and
// grid strips; annotation boxes and rectangle edges, on a linear stub axis.
#include "chart/core/bar_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarv::chart {
namespace {

// A linear axis of values lo..hi over pixels start..end (vertical: lo at end).
AxisView StubAxis(bool horizontal, int start, int end, double lo, double hi, bool inverted = false) {
  AxisView a;
  a.horizontal = horizontal;
  a.inverted = inverted;
  a.startPixel = start;
  a.endPixel = end;
  a.minimum = lo;
  a.maximum = hi;
  // An upright vertical axis has its low value at the end pixel, since pixels grow downwards;
  // inverting either kind of axis swaps the ends.
  const bool lowAtStart = horizontal != inverted;
  // Captures by value, because the function outlives the parameters it reads. Pixels are rounded,
  // so pixelToValue returns the original value only to within half a pixel. Equal lo and hi would
  // divide by zero.
  a.valueToPixel = [=](double v) {
    const double f = (v - lo) / (hi - lo);
    return static_cast<int>(std::lround(lowAtStart ? start + f * (end - start) : end - f * (end - start)));
  };
  a.pixelToValue = [=](int p) {
    const double f = lowAtStart ? double(p - start) / (end - start) : double(end - p) / (end - start);
    return lo + f * (hi - lo);
  };
  return a;
}

TEST(BarLayout, SlotsSidePositionsAndPointsBefore) {
  struct Case {
    TMultiBar mode;
    bool sideMargins;
    std::vector<BarFamilyMember> family;
    int maxPerPage;
    // In the order slots across the category, slots along the axis, own position, points of
    // earlier series. Side margins add one slot to the longest series: 6 points give 7. Only
    // series before the own one count as points before, so 4 + 6 = 10 for the third.
    BarLayout want;
  };
  const std::vector<Case> cases = {
      // One side series of 10 points with side margins: 11 slots.
      {mbSide, true, {{10, 0, true}}, 0, {1, 11, 1, 0}},
      {mbSide, false, {{10, 0, true}}, 0, {1, 10, 1, 0}},
      // Third of three side series: after 2 others of 4 and 6 points.
      {mbSide, true, {{4, 0, false}, {6, 0, false}, {5, 0, true}}, 0, {3, 7, 3, 10}},
      // A series one point longer than the slot count of a margined one adds none.
      {mbNone, true, {{4, 0, false}, {5, 0, true}}, 0, {1, 5, 1, 4}},
      {mbNone, true, {{4, 0, false}, {6, 0, true}}, 0, {1, 7, 1, 4}},
      // Two stack groups: the series of group 1 stands second whatever its place.
      {mbStacked, true, {{3, 0, false}, {3, 1, true}, {3, 0, false}}, 0, {2, 4, 2, 3}},
      {mbStacked, true, {{3, 0, false}, {3, 0, true}}, 0, {1, 4, 1, 3}},
      // Paging and self stacking.
      {mbSide, true, {{40, 0, true}}, 10, {1, 10, 1, 0}},
      {mbSelfStack, true, {{40, 0, true}}, 0, {1, 1, 1, 0}},
      {mbSelfStack, true, {{40, 0, true}}, 5, {1, 5, 1, 0}},
  };
  for (const Case& c : cases) {
    // LayoutBars takes the stack group apart from the family, so it is read from the member marked
    // as self to keep the two in agreement.
    const int own = [&] {
      for (const auto& m : c.family)
        if (m.self) return m.stackGroup;
      return 0;
    }();
    const BarLayout l = LayoutBars(c.mode, c.sideMargins, own, c.family, c.maxPerPage);
    EXPECT_EQ(l.numSideBars, c.want.numSideBars);
    EXPECT_EQ(l.barSlots, c.want.barSlots);
    EXPECT_EQ(l.sideBarPosition, c.want.sideBarPosition);
    EXPECT_EQ(l.pointsBefore, c.want.pointsBefore);
  }
}

TEST(BarLayout, BarSizeRoundsHalvesToEvenAndStaysEven) {
  struct Case {
    BarSizeInput in;
    int want;
  };
  // The size is the slot times the percentage, rounded, then divided among the side bars, and an
  // odd result grows by one. In the first row 600 / 11 gives a slot of 54, 70 percent of it is
  // 37.8, and 38 is already even.
  const std::vector<Case> cases = {
      {{0, 11, 1, 70, false, 600, 0, 0}, 38},   // slot 54: round(37.8)
      {{0, 1, 1, 71, false, 50, 0, 0}, 36},     // round(35.5)
      {{0, 1, 2, 71, false, 30, 0, 0}, 10},     // round(21.3) div 2
      {{0, 1, 1, 50, false, 30, 0, 0}, 16},     // 15 is odd: 16
      {{12, 0, 1, 70, false, 600, 0, 0}, 12},   // custom width wins
      {{0, 0, 1, 70, false, 600, 0, 0}, 0},     // no slots
      {{0, 5, 1, 100, true, 600, 0, 10}, 50},   // slot round(600 / 12)
  };
  for (const Case& c : cases) EXPECT_EQ(CalcBarSize(c.in), c.want);
}

TEST(BarLayout, CategoryStartBySideAndOffset) {
  // The group of bars is centred on the category: three bars of 20 take 60 pixels, so the first
  // starts at 300 - 30 = 270 and each further one 20 later.
  EXPECT_EQ(BarCategoryStart(mbSide, 300, 1, 3, 20, 0), 270);
  EXPECT_EQ(BarCategoryStart(mbSide, 300, 2, 3, 20, 0), 290);
  EXPECT_EQ(BarCategoryStart(mbSide, 300, 3, 3, 20, 0), 310);
  EXPECT_EQ(BarCategoryStart(mbSide, 200, 1, 2, 20, 0), 180);
  EXPECT_EQ(BarCategoryStart(mbSide, 200, 2, 2, 20, 0), 200);
  EXPECT_EQ(BarCategoryStart(mbNone, 200, 1, 1, 20, 0), 190);
  // The offset is a percentage of the bar size: 50 percent of 20 moves the start from 190 to 200.
  EXPECT_EQ(BarCategoryStart(mbNone, 200, 1, 1, 20, 50), 200);
}

TEST(BarStacks, SameSignSumsOfEarlierAndAllSeries) {
  const std::vector<double> a{5, 1}, b{-3, 2}, c{4, 0};
  // Spans own nothing, so the vectors they view must outlive the list.
  const std::vector<std::span<const double>> lists{a, b, c};
  const StackSums third = SumStacks(lists, 2);
  EXPECT_EQ(third.below[0], 5);   // the -3 is skipped
  EXPECT_EQ(third.total[0], 9);
  // The total covers later series too, but only values of the same sign as the own one: at the
  // first point 5 and 4 are left out and -3 remains.
  const StackSums second = SumStacks(lists, 1);
  EXPECT_EQ(second.below[0], 0);  // no earlier negative value
  EXPECT_EQ(second.total[0], -3);
  EXPECT_EQ(second.below[1], 1);
  EXPECT_EQ(second.total[1], 3);
  // A shorter series counts only where it has points.
  const std::vector<double> shortList{7};
  const std::vector<std::span<const double>> mixed{shortList, a};
  EXPECT_EQ(SumStacks(mixed, 1).below, (std::vector<double>{7, 0}));
  // Each point starts where the sum of the points before it ends: 0, then 2, then 2 + 3 = 5.
  EXPECT_EQ(SelfStackOrigins(std::vector<double>{2, 3, 4}), (std::vector<double>{0, 2, 5}));
  // A zero total gives 0 instead of a division by zero.
  EXPECT_EQ(Stack100(0, 0), 0);
  EXPECT_EQ(Stack100(25, 50), 50);
}

TEST(BarBounds, HiddenPenGrowsTheBarByOnePixel) {
  EXPECT_EQ(VerticalBarBounds(10, 31, 50, 100, true), (TRect{10, 50, 31, 100}));
  EXPECT_EQ(VerticalBarBounds(10, 31, 50, 100, false), (TRect{10, 50, 32, 101}));
  // Zero height without a pen: one pixel high.
  EXPECT_EQ(VerticalBarBounds(10, 31, 100, 100, false), (TRect{10, 101, 32, 100}));
  // The ends come out sorted, with the smaller one, 20, as Left; without a pen Right and Bottom
  // each grow by one.
  EXPECT_EQ(HorizontalBarBounds(10, 29, 80, 20, false), (TRect{20, 10, 81, 30}));
  EXPECT_EQ(HorizontalBarBounds(10, 29, 20, 20, false), (TRect{21, 10, 19, 30}));
}

TEST(BarHits, EdgesTrianglesAndEllipses) {
  // Bar from x 100 to 120, value end 50, origin 150.
  struct Case {
    TBarStyle style;
    int x, y;
    bool want;
  };
  // Both edges belong to the bar, so 100 + 20 = 120 still hits. The pyramid widens from its tip at
  // 50: at 55 it reaches only half a pixel to either side of 110, at 148 almost 10. The ellipse
  // has radii 10 and 50, which leaves the corner point 101,52 outside.
  const std::vector<Case> cases = {
      {bsRectangle, 120, 100, true}, {bsRectangle, 121, 100, false}, {bsRectangle, 99, 100, false},
      {bsRectangle, 110, 50, true},  {bsRectangle, 110, 49, false},  {bsRectangle, 110, 150, true},
      {bsPyramid, 110, 55, true},    {bsPyramid, 101, 55, false},    {bsPyramid, 101, 148, true},
      {bsInvPyramid, 101, 55, true}, {bsInvPyramid, 101, 148, false},
      {bsEllipse, 110, 100, true},   {bsEllipse, 101, 52, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitsBarShape(c.style, c.x, c.y, 100, 20, 50, 150, false), c.want)
        << c.style << " at " << c.x << "," << c.y;
  // A horizontal pyramid stands on its smaller coordinate (the origin at the left).
  EXPECT_TRUE(HitsBarShape(bsPyramid, 101, 22, 100, 20, 150, 20, true));
  // The first coordinate runs across the bar and the second along it: 148 is 2 pixels short of the
  // tip at 150, where only the middle near 110 is inside.
  EXPECT_FALSE(HitsBarShape(bsPyramid, 101, 148, 100, 20, 150, 20, true));
  // A flat ellipse has no inside.
  EXPECT_FALSE(HitsBarShape(bsEllipse, 110, 50, 100, 20, 50, 50, false));
}

TEST(BarGradient, RelativeEndColourClampedAndOpenCaseGivesTheBarColour) {
  const TColor white = RGBColor(255, 255, 255), black = RGBColor(0, 0, 0);
  EXPECT_EQ(RelativeGradientEnd(white, black, 0, 0, 100), white);
  // Halfway the channel is 127.5, and the fraction is cut off.
  EXPECT_EQ(RelativeGradientEnd(white, black, 50, 0, 100), RGBColor(127, 127, 127));
  EXPECT_EQ(RelativeGradientEnd(white, black, 100, 0, 100), black);
  // Below lo the channels would leave 0..255.
  EXPECT_EQ(RelativeGradientEnd(black, RGBColor(200, 100, 0), -100, 0, 100), black);
  EXPECT_EQ(RelativeGradientEnd(white, black, -50, 0, 100), white);
  const TColor red = RGBColor(255, 0, 0);
  // With lo equal to hi there is no share to compute, so the second colour is returned unchanged.
  EXPECT_EQ(RelativeGradientEnd(white, red, 5, 5, 5), red);
}

TEST(Histogram, BarsShareTheLastColumnOfTheOneBefore) {
  // Half of one bar's share of the axis: 400 / 40 = 10, so 5. A count of zero gives 0 rather than
  // a division by zero.
  EXPECT_EQ(HistogramHalfBar(400, 40), 5);
  EXPECT_EQ(HistogramHalfBar(400, 0), 0);
  // Carries the right edge from one call to the next, so the bars must be computed in drawing
  // order with the same variable.
  int edge = 0;
  HistogramBarInput in{40, 400, 100, true, true, 20, 300};
  const TRect first = HistogramVerticalBar(in, edge);
  EXPECT_EQ(first, (TRect{96, 20, 106, 300}));  // from x - 4, 10 pixels
  in.first = false;
  in.position = 110;
  in.valueEnd = 40;
  const TRect second = HistogramVerticalBar(in, edge);
  // The left side comes from the stored edge, 106 - 1 = 105, and not from the position 110; the
  // right side is 110 + 5 + 1.
  EXPECT_EQ(second.Left, first.Right - 1);
  EXPECT_EQ(second.Right, 116);
  // One point over the whole axis.
  int e1 = 0;
  const TRect one = HistogramVerticalBar({1, 400, 200, true, true, 0, 10}, e1);
  EXPECT_EQ(one.Right - one.Left, 400);
  // Nothing to draw without bars.
  EXPECT_EQ(HistogramVerticalBar({0, 400, 200, true, true, 0, 10}, e1), TRect{});
}

TEST(Histogram, HugePixelsSaturateAtTheEngineLimit) {
  int edge = 0;
  // The half bar is 1,000,000,000, so the right side would be about 3,000,000,000, beyond a 32-bit
  // int. The left side also passes the limit, and both end on it.
  const TRect r = HistogramVerticalBar({1, 2'000'000'000, 2'000'000'000, true, true, 0, 10}, edge);
  EXPECT_EQ(r.Right, 0x3FFFFFF);
  EXPECT_EQ(r.Left, 0x3FFFFFF);
  const TRect h = HistogramHorizontalBar({1, 10, 0, true, true, 2'147'483'647, 0}, edge);
  EXPECT_EQ(h.Right, 0x3FFFFFF);
}

TEST(ValueLine, ClampToTheAxisEnds) {
  const AxisView left = StubAxis(false, 0, 100, 0, 10);
  EXPECT_EQ(ClampToAxis(left, 12), 10);
  EXPECT_EQ(ClampToAxis(left, -1), 0);
  EXPECT_EQ(ClampToAxis(left, 4), 4);
  // Inverting moves the value 10 to the other end pixel, but the limits stay the same in values.
  const AxisView inverted = StubAxis(false, 0, 100, 0, 10, true);
  EXPECT_EQ(ClampToAxis(inverted, 12), 10);
  const AxisView bottom = StubAxis(true, 50, 250, -5, 5);
  EXPECT_EQ(ClampToAxis(bottom, 6), 5);
  EXPECT_EQ(ClampToAxis(bottom, -6), -5);
}

TEST(ValueLine, HitWithinTwoPixelsInsideTheChart) {
  const AxisView left = StubAxis(false, 0, 100, 0, 10);  // 1.0 at pixel 90
  const TRect chart{20, 0, 300, 100};
  struct Case {
    int x, y;
    bool want;
  };
  // Two pixels to either side of 90 still count, as do the chart's own edges at 20 and 300; at 19
  // even the exact line pixel misses.
  for (const Case& c : std::vector<Case>{{100, 90, true}, {100, 92, true}, {100, 88, true},
                                         {100, 93, false}, {100, 87, false}, {19, 90, false},
                                         {20, 90, true}, {300, 90, true}, {301, 90, false}})
    EXPECT_EQ(ValueLineHit(left, 1.0, chart, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(Bands, EitherOrderSameStripClippedToTheAxis) {
  const TRect chart{10, 20, 210, 120};
  const AxisView bottom = StubAxis(true, 10, 210, 0, 100);
  // The value 20 lies at pixel 50 and 40 at pixel 90; Right is one past the last pixel.
  const TRect a = BandRect(bottom, 20, 40, chart, true);
  EXPECT_EQ(a, (TRect{50, 20, 91, 120}));
  EXPECT_EQ(BandRect(bottom, 40, 20, chart, true), a);
  // The value 150 lies beyond the axis, so the band stops at its end pixel, 210. A band wholly
  // beyond the end gives an empty rectangle.
  EXPECT_EQ(BandRect(bottom, 80, 150, chart, false), (TRect{170, 20, 210, 120}));
  EXPECT_EQ(BandRect(bottom, 150, 200, chart, false), TRect{});
  const AxisView inv = StubAxis(true, 10, 210, 0, 100, true);
  EXPECT_EQ(BandRect(inv, 20, 40, chart, true), BandRect(inv, 40, 20, chart, true));
  const AxisView left = StubAxis(false, 20, 120, 0, 100);
  EXPECT_EQ(BandRect(left, 50, 10, chart, true), (TRect{11, 70, 210, 111}));
  EXPECT_EQ(BandRect(left, 50, 10, chart, false), (TRect{11, 70, 211, 112}));
}

TEST(GridBands, StripsAlternateFromTheAxisEnd) {
  // Horizontal axis 0..400, ticks in the axis' own order.
  const std::vector<int> two{300, 100};
  auto s2 = GridBandStrips(true, 0, 400, two);
  ASSERT_EQ(s2.size(), 1u);
  // The first strip starts one pixel inside the axis end, at 400 - 1.
  EXPECT_EQ(s2[0].from, 399);
  EXPECT_EQ(s2[0].to, 300);
  const std::vector<int> three{300, 200, 100};
  auto s3 = GridBandStrips(true, 0, 400, three);
  // Three ticks give four strips, the last running from the final tick to the axis start, whereas
  // two ticks give just the first strip. ASSERT_EQ protects the indexing that follows.
  ASSERT_EQ(s3.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s3[k].band, k % 2);
  EXPECT_EQ(s3[3].from, 100);
  EXPECT_EQ(s3[3].to, 0);
  const std::vector<int> vertical{50, 100, 150};
  auto v = GridBandStrips(false, 10, 200, vertical);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].from, 11);
  EXPECT_EQ(v[3].to, 200);
  EXPECT_TRUE(GridBandStrips(true, 0, 400, std::vector<int>{5}).empty());
  // The strip ends may come in falling order and are sorted. Across the strip, the near chart edge
  // is moved in by one pixel, here from 10 to 11.
  EXPECT_EQ(GridStripRect(true, 300, 200, {0, 10, 400, 110}), (TRect{200, 11, 300, 110}));
  EXPECT_EQ(GridStripRect(false, 60, 40, {0, 10, 400, 110}), (TRect{1, 40, 400, 61}));
}

TEST(Annotations, CornerLayoutAndCustomPositions) {
  AnnotationLayoutInput in;
  in.position = ppRightBottom;
  in.chartWidth = 400;
  in.chartHeight = 250;
  in.textWidth = 50;
  in.lineHeight = 13;
  const AnnotationLayout rb = LayoutAnnotation(in);
  // The box is the text plus 6 pixels in width and 4 in height, and stands 6 from the right and
  // bottom: 400 - 56 - 6 = 338 and 250 - 17 - 6 = 227.
  EXPECT_EQ(rb.box.Left, 338);
  EXPECT_EQ(rb.box.Top, 227);
  EXPECT_EQ(rb.box.Right - rb.box.Left, 56);
  EXPECT_EQ(rb.box.Bottom - rb.box.Top, 17);
  // The same input is changed step by step from here on, so each case keeps the fields set before
  // it.
  in.position = ppLeftTop;
  EXPECT_EQ(LayoutAnnotation(in).box, (TRect{6, 8, 62, 25}));
  in.customPosition = true;
  in.autoSize = false;
  in.shapeLeft = 30;
  in.shapeTop = 40;
  in.shapeWidth = 80;
  in.shapeHeight = 20;
  EXPECT_EQ(LayoutAnnotation(in).box, (TRect{30, 40, 110, 60}));
  in.percentUnits = true;
  in.shapeLeft = 50;
  in.shapeTop = 10;
  const AnnotationLayout pct = LayoutAnnotation(in);
  // Percentages refer to the chart's size: 50 percent of 400 and 10 percent of 250.
  EXPECT_EQ(pct.textX, 200);
  EXPECT_EQ(pct.textY, 25);
  // The anchor is the target point limited to the box: x 80 stops at 50, while y 20 is already
  // within.
  EXPECT_EQ(AnnotationAnchor({10, 10, 50, 30}, {80, 20}), (TPoint{50, 20}));
  EXPECT_EQ(AnnotationAnchor({10, 10, 50, 30}, {0, 0}), (TPoint{10, 10}));
}

TEST(Rectangles, EdgesAndResizeStops) {
  const TRect b{10, 10, 59, 59};
  // Edges are numbered left 0, top 1, right 2, bottom 3, with -1 for none. Points up to 3 pixels
  // inside an edge are hit here, but one pixel outside is not.
  EXPECT_EQ(RectangleEdgeAt(b, 12, 30), 0);
  EXPECT_EQ(RectangleEdgeAt(b, 30, 13), 1);
  EXPECT_EQ(RectangleEdgeAt(b, 57, 30), 2);
  EXPECT_EQ(RectangleEdgeAt(b, 30, 56), 3);
  EXPECT_EQ(RectangleEdgeAt(b, 30, 30), -1);
  EXPECT_EQ(RectangleEdgeAt(b, 9, 30), -1);
  EXPECT_EQ(RectangleEdgeAt(b, 11, 11), 0);  // the left edge comes first
  // The left edge dragged past the right one stops 3 pixels before it.
  EXPECT_EQ(ResizeRectangleEdge(b, 0, 100, 30, 0, 0).Left, 56);
  EXPECT_EQ(ResizeRectangleEdge(b, 2, 0, 30, 0, 0).Right, 13);
  // The grab offset is subtracted from the mouse position: 80 - 5 = 75.
  EXPECT_EQ(ResizeRectangleEdge(b, 3, 30, 80, 0, 5).Bottom, 75);
}

}  // namespace
}  // namespace tarv::chart
