/*
 * Computes pie series geometry with free functions that keep no state between calls.
 * ComputeSliceAngles turns magnitudes into angles, and the shift, drawing order, mark and outline
 * functions work from those angles. The disc is built separately: DiscGeometry passes one
 * TCircleGeometry through normalizing, mark room, rounding and radii, and each step edits the
 * bounds and then derives the other fields again. Angles grow counter-clockwise while pixel y
 * grows downwards, so the sine term is subtracted when a point is made.
 */
#include "chart/core/pie_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarv::chart {

namespace {
// An index past the end of the flags counts as not grouped, so an empty span means that nothing is
// grouped.
bool IsGroupedAt(std::span<const std::uint8_t> grouped, int i) {
  return static_cast<std::size_t>(i) < grouped.size() && grouped[static_cast<std::size_t>(i)] != 0;
}
}  // namespace

double SliceTotal(std::span<const double> values, int first, int last) {
  double total = 0;
  if (first < 0) return total;
  // Clamping last also covers an empty span: it becomes -1 and the loop does not run.
  last = std::min(last, static_cast<int>(values.size()) - 1);
  for (int i = first; i <= last; ++i) total += std::fabs(values[static_cast<std::size_t>(i)]);
  return total;
}

// Each slice starts where the previous one ended. Values 1 and 3 with total 4 over 360 degrees
// give 0 to pi/2 and pi/2 to 2 pi. Records outside first..last keep their zero angles.
TPieAngles ComputeSliceAngles(std::span<const double> values,
                              std::span<const std::uint8_t> grouped, int first, int last,
                              int angleSize, double total) {
  TPieAngles angles(values.size());
  if (first < 0) return angles;
  last = std::min(last, static_cast<int>(values.size()) - 1);
  const double whole = angleSize * kDegreesToRadians;
  const double factor = total == 0 ? 0 : whole / total;
  double running = 0;
  for (int i = first; i <= last; ++i) {
    TPieAngle& a = angles[static_cast<std::size_t>(i)];
    a.AngleFrom = i == first ? 0 : angles[static_cast<std::size_t>(i - 1)].AngleTo;
    if (total != 0) {
      // A grouped point leaves the running sum alone, so its slice has no width. The exact
      // comparison below can succeed because SliceTotal adds the same magnitudes in the same
      // order.
      if (!IsGroupedAt(grouped, i)) running += std::fabs(values[static_cast<std::size_t>(i)]);
      // The last slice closes the pie exactly, whatever the rounding of the product.
      a.AngleTo = running == total ? whole : running * factor;
      // A total smaller than the real sum would let one slice go past a full span; it is cut to
      // the span here.
      if (a.AngleTo - a.AngleFrom > whole) a.AngleTo = a.AngleFrom + whole;
    } else {
      // Later slices start at the whole span and also end there, so only the first one has any
      // width.
      a.AngleTo = whole;
    }
    a.AngleMid = (a.AngleFrom + a.AngleTo) * 0.5;
  }
  return angles;
}

int NormalizeRotationAngle(int degrees) { return degrees % 360; }

int ClampDarkPen(int value) { return std::clamp(value, 0, 255); }

// Odd sizes lose a pixel at the right or bottom, so that halving the diameter leaves no remainder:
// a width of 101 becomes 100 and the radius 50. The differences are taken in 64 bits so that
// extreme coordinates cannot overflow the checks.
void NormalizeCircleBounds(TCircleGeometry& g) {
  TRect& r = g.CircleBounds;
  if ((static_cast<long long>(r.Right) - r.Left) % 2 != 0) --r.Right;
  if ((static_cast<long long>(r.Bottom) - r.Top) % 2 != 0) --r.Bottom;
  // This also repairs a rectangle turned inside out by earlier trimming: Left 10 and Right 4
  // become 10 and 14.
  if (static_cast<long long>(r.Right) - r.Left < 4) r.Right = r.Left + 4;
  if (static_cast<long long>(r.Bottom) - r.Top < 4) r.Bottom = r.Top + 4;
  g.DiameterX = r.Right - r.Left;
  g.DiameterY = r.Bottom - r.Top;
  const TPoint c = RectCenter(r);
  g.CenterX = c.x;
  g.CenterY = c.y;
}

// Needs the centre and diameters set by NormalizeCircleBounds. Each axis is decided on its own,
// and the bounds are rebuilt around the unchanged centre.
void ComputeRadii(TCircleGeometry& g, int customXRadius, int customYRadius) {
  if (customXRadius != 0) {
    g.RadiusX = customXRadius;
    g.DiameterX = 2 * customXRadius;
  } else {
    g.RadiusX = g.DiameterX / 2;
  }
  if (customYRadius != 0) {
    g.RadiusY = customYRadius;
    g.DiameterY = 2 * customYRadius;
  } else {
    g.RadiusY = g.DiameterY / 2;
  }
  g.CircleBounds = {g.CenterX - g.RadiusX, g.CenterY - g.RadiusY, g.CenterX + g.RadiusX,
                    g.CenterY + g.RadiusY};
}

// The room is taken from both opposite sides: a callout of 10 and a font height of 12 lower the
// height by 44 before normalizing.
void ReserveMarksRoom(TCircleGeometry& g, const TPieMarksRoom& room) {
  TRect& r = g.CircleBounds;
  const int v = room.calloutLength + room.fontHeight;
  r.Top += v;
  r.Bottom -= v;
  const int h = room.wideCharWidth + room.maxMarkWidth + room.calloutLength;
  r.Left += h;
  r.Right -= h;
  NormalizeCircleBounds(g);
}

void MakeRound(TCircleGeometry& g, double q, int customXRadius, int customYRadius) {
  // The radii must be brought up to date first, since normalizing sets only the diameters and the
  // centre.
  ComputeRadii(g, customXRadius, customYRadius);
  TRect& r = g.CircleBounds;
  // c is the horizontal radius that matches RadiusY, and the longer axis is trimmed. With q 1 and
  // radii 100 and 60, c is 60 and the left and right sides each move in by 40.
  const int c = Nearest(g.RadiusY * q);
  if (g.RadiusX > c) {
    const int e = g.RadiusX - c;
    r.Left += e;
    r.Right -= e;
  } else {
    const int e = g.RadiusY - Nearest(g.RadiusX / q);
    r.Top += e;
    r.Bottom -= e;
  }
  NormalizeCircleBounds(g);
}

TCircleGeometry DiscGeometry(const TRect& chartRect, const TDiscInput& in) {
  TCircleGeometry g;
  g.CircleBounds = chartRect;
  NormalizeCircleBounds(g);
  if (in.marksVisible) ReserveMarksRoom(g, in.room);
  if (in.circled) MakeRound(g, in.q, in.customXRadius, in.customYRadius);
  // Without circled this is the first time the radii are set; with it, they follow the trimmed
  // bounds. Custom radii win in both cases.
  ComputeRadii(g, in.customXRadius, in.customYRadius);
  return g;
}

void ShrinkForExplode(TCircleGeometry& g, int dx, int dy, int customXRadius, int customYRadius) {
  TRect& r = g.CircleBounds;
  // The sign of the shift does not matter, and the halves are whole pixels: a dx of -15 takes 7
  // from each side.
  r.Left += std::abs(dx) / 2;
  r.Right -= std::abs(dx) / 2;
  r.Top += std::abs(dy) / 2;
  r.Bottom -= std::abs(dy) / 2;
  NormalizeCircleBounds(g);
  ComputeRadii(g, customXRadius, customYRadius);
}

TPoint PointAtAngle(int centerX, int centerY, double rotation, double angle, double radiusX,
                    double radiusY) {
  const double a = rotation + angle;
  return {centerX + Nearest(std::cos(a) * radiusX), centerY - Nearest(std::sin(a) * radiusY)};
}

TPoint SliceShift(double angleMid, double rotation, int radiusX, int radiusY, int percent) {
  if (percent <= 0) return {};
  const double a = angleMid + rotation;
  // The y offset is positive upwards, unlike pixel coordinates, so callers must subtract it. At
  // angle 0, radius 100 and 20 percent the shift is (20, 0).
  return {Nearest(std::cos(a) * radiusX * percent / 100),
          Nearest(std::sin(a) * percent / 100 * radiusY)};
}

double ExplodedOrderKey(double angleMid, double rotation, int angleSize) {
  const double whole = angleSize * std::numbers::pi / 180;
  const double quarter = whole / 4;
  double b = angleMid + rotation;
  // The span is taken off only once, so the sum of the angles must stay below two spans.
  if (b > whole) b -= whole;
  if (b <= quarter) return quarter - b;
  const double r = b - quarter;
  // Distances over pi are measured the other way round. In a full circle, 7 pi/4 lies 5 pi/4 past
  // the top, which gives a key of 3 pi/4.
  return r <= std::numbers::pi ? r : whole - r;
}

std::vector<int> ExplodedSliceOrder(const TPieAngles& angles, int first, int last,
                                    double rotation, int angleSize) {
  std::vector<int> order;
  if (first < 0) return order;
  last = std::min(last, static_cast<int>(angles.size()) - 1);
  std::vector<double> keys;
  for (int i = first; i <= last; ++i) {
    order.push_back(i);
    keys.push_back(ExplodedOrderKey(angles[static_cast<std::size_t>(i)].AngleMid, rotation, angleSize));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    // The order holds slice indexes while the keys start at 0, hence the subtraction of first.
    return keys[static_cast<std::size_t>(a - first)] < keys[static_cast<std::size_t>(b - first)];
  });
  return order;
}

int MostExplodedSlice(std::span<const int> explode, int first, int last) {
  int best = -1, bestPercent = 0;
  if (first < 0) return best;
  last = std::min(last, static_cast<int>(explode.size()) - 1);
  for (int i = first; i <= last; ++i) {
    const int e = explode[static_cast<std::size_t>(i)];
    if (e > bestPercent) {
      best = i;
      bestPercent = e;
    }
  }
  return best;
}

TOtherSliceGroups GroupOtherSlice(std::span<const double> values, TPieOtherStyle style,
                                  double threshold, double totalAbs) {
  TOtherSliceGroups g;
  g.grouped.assign(values.size(), 0);
  // The negated test also turns away a NaN total, which a plain comparison with 0 would let
  // through.
  if (style == poNone || !(totalAbs > 0)) return g;
  for (std::size_t i = 0; i < values.size(); ++i) {
    double v = std::fabs(values[i]);
    // Only the compared value becomes a percentage; the sum keeps raw magnitudes. For 45, 3 and 2
    // with total 50 and threshold 5 percent, only the 2 (4 percent) is grouped.
    if (style == poBelowPercent) v = v * 100 / totalAbs;
    if (v < threshold) {
      g.sum += std::fabs(values[i]);
      g.grouped[i] = 1;
      ++g.count;
    }
  }
  return g;
}

int PieLegendToValueIndex(std::span<const std::uint8_t> grouped, int item, bool otherLegend) {
  return PieLegendToValueIndex(
      static_cast<int>(grouped.size()), [grouped](int i) { return grouped[static_cast<std::size_t>(i)] != 0; },
      item, otherLegend);
}

// Adding a half before rounding the rows gives enough cells for every count: 5 pies have a root of
// 2.24, hence 2 columns and 3 rows.
TPieGrid MultiPieGrid(int pieCount) {
  const double root = std::sqrt(static_cast<double>(std::max(pieCount, 1)));
  return {std::max(1, Nearest(root)), std::max(1, Nearest(root + 0.5))};
}

// Cells fill row by row. With 5 pies in a 100 by 90 rectangle, before 3 gives column 1, row 1, at
// offset (50, 30). Pixels left over by the division stay unused at the right and bottom.
TRect MultiPieCell(const TRect& rect, int pieCount, int before) {
  const TPieGrid grid = MultiPieGrid(pieCount);
  TRect r = rect;
  const int w = (r.Right - r.Left) / grid.cols;
  const int h = (r.Bottom - r.Top) / grid.rows;
  r.Left += (before % grid.cols) * w;
  r.Right = r.Left + w;
  r.Top += (before / grid.cols) * h;
  r.Bottom = r.Top + h;
  return r;
}

TPieMarkPlace PlacePieMark(const TPieMarkInput& in) {
  // The radii grow by the explode percentage so that the mark follows its slice: radius 100,
  // explode 20, distance 5 and length 10 put the arrow from 125 to 135.
  const int rx = Nearest(in.radiusX * (1 + in.explode / 100.0));
  const int ry = Nearest(in.radiusY * (1 + in.explode / 100.0));
  const int d = in.length + in.distance;
  TPieMarkPlace p;
  p.ArrowEnd = PointAtAngle(in.centerX, in.centerY, in.rotation, in.angleMid, rx + d, ry + d);
  p.ArrowStart = PointAtAngle(in.centerX, in.centerY, in.rotation, in.angleMid, rx + in.distance,
                              ry + in.distance);
  p.BoxOrigin.x = p.ArrowEnd.x > in.centerX ? p.ArrowEnd.x : p.ArrowEnd.x - in.boxWidth;
  p.BoxOrigin.y = p.ArrowEnd.y > in.centerY ? p.ArrowEnd.y : p.ArrowEnd.y - in.boxHeight;
  return p;
}

std::vector<TPoint> SliceOutline(int centerX, int centerY, double rotation, double angleFrom,
                                 double angleTo, int radiusX, int radiusY) {
  std::vector<TPoint> p;
  p.reserve(32);
  p.push_back(PointAtAngle(centerX, centerY, rotation, angleFrom, radiusX, radiusY));
  p.push_back({centerX, centerY});
  const double step = (angleTo - angleFrom) / 30;
  // Stops one step short of angleFrom, whose point is already first in the list; 30 arc points and
  // the two before them make 32.
  for (int k = 0; k < 30; ++k)
    p.push_back(PointAtAngle(centerX, centerY, rotation, angleTo - k * step, radiusX, radiusY));
  return p;
}

}  // namespace tarv::chart
