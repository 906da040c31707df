#pragma once
// The arithmetic of bar-like series and of the value-marking tools, free of any
// chart: bar slots and widths, category positions, stacking sums, bar bounds and
// hit tests, the histogram's shared-edge bars, a value line's clamp and hit test,
// band and grid-band strips, annotation box layout and rectangle edges. The
// series and tools feed these with their axes' numbers.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "chart/core/chart_colors.h"
#include "chart/core/chart_geometry.h"

namespace tarv::chart {

enum TMultiBar : std::uint8_t { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };

enum TBarStyle : std::uint8_t {
  bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient, bsCone,
  bsBevel, bsSlantCube, bsDiamond, bsInvArrow, bsInvCone
};

// ---- Bar layout.

// One active series of the bar family, in chart order.
struct BarFamilyMember {
  int pointCount = 0;
  int stackGroup = 0;
  bool self = false;  // the series being laid out
};

struct BarLayout {
  int numSideBars = 0;
  int barSlots = -1;
  int sideBarPosition = 1;
  int pointsBefore = 0;
};

// The layout pass of one series over its family; maxPointsPerPage 0: no paging.
BarLayout LayoutBars(TMultiBar mode, bool sideMargins, int ownStackGroup,
                     std::span<const BarFamilyMember> family, int maxPointsPerPage);

struct BarSizeInput {
  int customWidth = 0;
  int barSlots = 0;
  int numSideBars = 1;
  int barWidthPercent = 70;
  bool autoBarSize = false;
  int axisPixels = 0;
  double axisMinimum = 0, axisMaximum = 0;
};
// The bar thickness in pixels; even unless given.
int CalcBarSize(const BarSizeInput& in);

// The left (top) edge of a bar from the pixel of its category.
int BarCategoryStart(TMultiBar mode, int categoryPixel, int sideBarPosition, int numSideBars,
                     int barSize, int offsetPercent);

// ---- Stacking.

// O(i) and T(i) of one series, from the mandatory values of the active series of
// its family and stack group in chart order (this one at `self`). Each category
// is summed once.
struct StackSums {
  std::vector<double> below;  // earlier series, same sign as this one's value
  std::vector<double> total;  // every series, this one included
};
StackSums SumStacks(std::span<const std::span<const double>> lists, int self);
// The sums of a series stacking its own points: values 0 .. i - 1.
std::vector<double> SelfStackOrigins(std::span<const double> values);
// A 100 % stack's share; a zero total gives 0, the value axis' own zero.
inline double Stack100(double value, double total) { return total == 0 ? 0 : value * 100 / total; }

// ---- Bars.

// A vertical bar's bounds (horizontal ones transposed by the caller): left and
// right across the category, top the value end, bottom the origin end.
TRect VerticalBarBounds(int left, int right, int valueEnd, int originEnd, bool penVisible);
TRect HorizontalBarBounds(int top, int bottom, int valueEnd, int originEnd, bool penVisible);

// Whether (across, along) hits a flat bar whose category edge is `start` and
// whose ends along the value axis are `valueEnd` and `originEnd`; for a vertical
// bar `across` is x and `along` y, for a horizontal one the other way.
bool HitsBarShape(TBarStyle style, int across, int along, int start, int barSize, int valueEnd,
                  int originEnd, bool horizontal);

// The gradient end colour relative to the bar's value between lo and hi, each
// channel kept in 0..255; hi = lo gives the bar colour.
TColor RelativeGradientEnd(TColor start, TColor bar, double value, double lo, double hi);

// ---- Histogram.

// The bars of a histogram share edges; `previousEdge` carries the drawing state.
struct HistogramBarInput {
  int barCount = 0;
  int axisPixels = 0;
  int position = 0;  // the point's category pixel
  bool first = false;
  bool forward = true;
  int valueEnd = 0;
  int baseEnd = 0;
};
// Coordinates saturate at the engine's pixel limit.
TRect HistogramVerticalBar(const HistogramBarInput& in, int& previousEdge);
TRect HistogramHorizontalBar(const HistogramBarInput& in, int& previousEdge);
int HistogramHalfBar(int axisPixels, int barCount);

// ---- Value lines and bands.

// What a tool needs of an axis.
struct AxisView {
  bool horizontal = true;
  bool inverted = false;
  int startPixel = 0, endPixel = 0;
  double minimum = 0, maximum = 0;
  std::function<int(double)> valueToPixel;
  std::function<double(int)> pixelToValue;
};

double ClampToAxis(const AxisView& axis, double v);
// 2 pixels either side of the line, inside the chart rectangle across it.
bool ValueLineHit(const AxisView& axis, double value, const TRect& chartRect, int x, int y);
// The band's strip in the chart rectangle, clipped to the axis ends; empty when
// the band lies outside the axis range.
TRect BandRect(const AxisView& axis, double startValue, double endValue, const TRect& chartRect,
               bool penVisible);

// The strips of a grid band between the axis ends and its label ticks, each with
// the band (0 or 1) that fills it.
struct GridStrip {
  int from = 0, to = 0;
  int band = 0;
};
std::vector<GridStrip> GridBandStrips(bool horizontal, int startPixel, int endPixel,
                                      std::span<const int> ticks);
// The rectangle of one grid strip.
TRect GridStripRect(bool horizontal, int p1, int p2, const TRect& chartRect);

// ---- Annotations and rectangles.

enum TAnnotationPosition : std::uint8_t { ppLeftTop, ppLeftBottom, ppRightTop, ppRightBottom };

struct AnnotationLayoutInput {
  bool customPosition = false;
  bool autoSize = true;
  bool percentUnits = false;
  int shapeLeft = 0, shapeTop = 0, shapeWidth = 0, shapeHeight = 0;
  TAnnotationPosition position = ppLeftTop;
  int chartWidth = 0, chartHeight = 0;
  int textWidth = 0, lines = 1, lineHeight = 0;
};
struct AnnotationLayout {
  int textX = 0, textY = 0;
  TRect box;
};
AnnotationLayout LayoutAnnotation(const AnnotationLayoutInput& in);

// -1 none, 0 left, 1 top, 2 right, 3 bottom: the first edge within 3 pixels.
int RectangleEdgeAt(const TRect& bounds, int x, int y);
// A dragged edge stops 3 pixels short of the opposite one.
TRect ResizeRectangleEdge(const TRect& bounds, int edge, int x, int y, int grabX, int grabY);

// The callout's anchor on the box for a target point.
TPoint AnnotationAnchor(const TRect& box, TPoint target);

}  // namespace tarv::chart
