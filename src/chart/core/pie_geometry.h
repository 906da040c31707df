#pragma once
// The plain arithmetic of pie series: slice angles, the disc fitted into a
// rectangle, exploded slices, the drawing order of an exploded 3-D pie, the
// grouping of small points into the other slice, the grid that several pies
// share, the legend items and the mark placement around the disc. Angles are
// radians counter-clockwise from the positive X direction.
#include <cstdint>
#include <span>
#include <vector>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

inline constexpr double kDegreesToRadians = 0.017453292519943295;
// The X value of the other slice's point and of a grouped point.
inline constexpr double kOtherSliceX = 2147483647.0;
inline constexpr double kGroupedX = -1.0;

struct TPieAngle {
  double AngleFrom = 0, AngleMid = 0, AngleTo = 0;
  friend bool operator==(const TPieAngle&, const TPieAngle&) = default;
};
using TPieAngles = std::vector<TPieAngle>;

// One record per value; the range first..last (first -1: none) shares angleSize
// degrees by |value|, grouped points (flags empty or as long as values) taking
// no share. total is the sum the shares are of; a slice ends at exactly the
// whole span when the running sum reaches it. A zero total gives the first
// slice of the range the whole span.
TPieAngles ComputeSliceAngles(std::span<const double> values,
                              std::span<const std::uint8_t> grouped, int first, int last,
                              int angleSize, double total);
// The sum of |value| over first..last (0 for none).
double SliceTotal(std::span<const double> values, int first, int last);

// Degrees stored modulo 360 with the value's sign: 370 -> 10, -30 -> -30.
int NormalizeRotationAngle(int degrees);
// DarkPen is meaningful from 0 to 255.
int ClampDarkPen(int value);

// ---- The disc.
struct TCircleGeometry {
  TRect CircleBounds;
  int DiameterX = 0, DiameterY = 0;
  int CenterX = 0, CenterY = 0;
  int RadiusX = 0, RadiusY = 0;
};
// Even width and height of at least 4; diameters and centre from the bounds.
void NormalizeCircleBounds(TCircleGeometry& g);
// Custom radii (non-zero) win over the bounds; the bounds follow the radii.
void ComputeRadii(TCircleGeometry& g, int customXRadius, int customYRadius);
// The room the marks need around the disc, measured on the canvas.
struct TPieMarksRoom {
  int calloutLength = 0;  // plus twice the frame pen's width when the frame shows
  int fontHeight = 0;
  int wideCharWidth = 0;  // TextWidth("W")
  int maxMarkWidth = 0;   // the widest mark of the chart's active series
};
void ReserveMarksRoom(TCircleGeometry& g, const TPieMarksRoom& room);
// Equal physical width and height; q is the screen's pixel ratio over the
// device's aspect ratio.
void MakeRound(TCircleGeometry& g, double q, int customXRadius, int customYRadius);
struct TDiscInput {
  bool marksVisible = false;
  TPieMarksRoom room;
  bool circled = false;
  double q = 1;
  int customXRadius = 0, customYRadius = 0;
};
// The disc in the chart rectangle: normalized, room for marks, round, radii.
TCircleGeometry DiscGeometry(const TRect& chartRect, const TDiscInput& in);
// The disc after a slice was exploded by (dx, dy): it shrinks by half the shift
// on each side so that the slice stays inside.
void ShrinkForExplode(TCircleGeometry& g, int dx, int dy, int customXRadius, int customYRadius);

// The screen point of an angle on an ellipse around the centre, the whole pie
// turned by rotation radians.
TPoint PointAtAngle(int centerX, int centerY, double rotation, double angle, double radiusX,
                    double radiusY);
// The offset of a slice exploded by percent (0: none) along its middle angle;
// the slice is drawn around (CenterX + dx, CenterY - dy).
TPoint SliceShift(double angleMid, double rotation, int radiusX, int radiusY, int percent);

// The drawing order of the slices first..last of an exploded 3-D pie: by the
// angular distance from the top of the pie, back slices first; equal keys keep
// index order.
double ExplodedOrderKey(double angleMid, double rotation, int angleSize);
std::vector<int> ExplodedSliceOrder(const TPieAngles& angles, int first, int last,
                                    double rotation, int angleSize);
// The first index of first..last with the largest percent above 0, else -1.
int MostExplodedSlice(std::span<const int> explode, int first, int last);

// ---- The other slice.
enum TPieOtherStyle : std::uint8_t { poNone, poBelowPercent, poBelowValue };
struct TOtherSliceGroups {
  std::vector<std::uint8_t> grouped;  // as long as the values
  int count = 0;
  double sum = 0;  // of |value| over the grouped points
};
// Points below the threshold (a percent of totalAbs, or an absolute value) are
// grouped; a point at the threshold stays. Nothing with poNone or totalAbs 0.
TOtherSliceGroups GroupOtherSlice(std::span<const double> values, TPieOtherStyle style,
                                  double threshold, double totalAbs);

// The point a legend item stands for: the item-th point that is not grouped (or,
// for the other slice's own legend, that is); item itself when there is none.
// `grouped(i)` tells whether point i (0..count-1) is grouped.
template <class Grouped>
int PieLegendToValueIndex(int count, Grouped grouped, int item, bool otherLegend) {
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    if (static_cast<bool>(grouped(i)) != otherLegend) continue;
    if (seen == item) return i;
    ++seen;
  }
  return item;
}
int PieLegendToValueIndex(std::span<const std::uint8_t> grouped, int item, bool otherLegend);

// ---- Several pies in one rectangle.
struct TPieGrid {
  int cols = 1, rows = 1;
};
TPieGrid MultiPieGrid(int pieCount);
// The cell of the pie with `before` active pies ahead of it.
TRect MultiPieCell(const TRect& rect, int pieCount, int before);

// ---- Marks.
struct TPieMarkPlace {
  TPoint ArrowStart, ArrowEnd, BoxOrigin;
};
struct TPieMarkInput {
  int centerX = 0, centerY = 0;
  double rotation = 0;
  double angleMid = 0;
  int radiusX = 0, radiusY = 0;
  int explode = 0;  // percent
  int length = 0, distance = 0;
  int boxWidth = 0, boxHeight = 0;
};
// The callout runs out along the middle angle; a box right of the centre
// starts at the arrow end, one left of it ends there (below / above likewise).
TPieMarkPlace PlacePieMark(const TPieMarkInput& in);

// The 32-point outline of a slice for hit tests (before the shift and the
// projection): the start point, the centre, then back along the arc.
std::vector<TPoint> SliceOutline(int centerX, int centerY, double rotation, double angleFrom,
                                 double angleTo, int radiusX, int radiusY);

}  // namespace tarv::chart
