/*
 * Implements the integer geometry shared by the chart elements: rectangle clean-up, bounds,
 * winding tests, stepping along a line and scaled division. Intermediate values are widened to 64
 * or 128 bits or to double where int arithmetic could overflow, and results are then saturated or,
 * in MulDiv, reported as -1.
 */
#include "chart/core/chart_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarv::chart {
namespace {
__extension__ typedef __int128 Int128;
}  // namespace

TRect NormalizeRect(const TRect& r) {
  TRect n = r;
  if (n.Right < n.Left) std::swap(n.Left, n.Right);
  if (n.Bottom < n.Top) std::swap(n.Top, n.Bottom);
  return n;
}

TRect PolygonBounds(const TPoint* points, int count) {
  if (count <= 0) return {};
  int minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  // One beyond the largest coordinate, kept inside the int range.
  return {minX, minY, maxX == INT_MAX ? maxX : maxX + 1, maxY == INT_MAX ? maxY : maxY + 1};
}

bool IsBackFace(TPoint p0, TPoint p1, TPoint p2) {
  const std::int64_t a = static_cast<std::int64_t>(p0.x) - p1.x;
  const std::int64_t b = static_cast<std::int64_t>(p2.y) - p1.y;
  const std::int64_t c = static_cast<std::int64_t>(p2.x) - p1.x;
  // The comparison is the sign of the cross product of P0 - P1 and P2 - P1. (0,0), (10,0),
  // (10,10), clockwise on the screen, gives -100 < 0 and so true; three points on one line give
  // false.
  const std::int64_t d = static_cast<std::int64_t>(p0.y) - p1.y;
  // Differences of 33 bits: their products need more than 64.
  return static_cast<Int128>(a) * b < static_cast<Int128>(c) * d;
}

double Hypotenuse(double a, double b) { return std::sqrt(a * a + b * b); }

TPoint StepBackAlongLine(TPoint start, TPoint end, int distance) {
  // A vertical line needs no angle and is stepped in whole pixels. Coinciding points also land
  // here and move up, toward smaller y.
  if (end.x == start.x) {
    const std::int64_t y = end.y < start.y ? static_cast<std::int64_t>(end.y) + distance
                                           : static_cast<std::int64_t>(end.y) - distance;
    return {end.x, static_cast<int>(std::clamp<std::int64_t>(y, INT_MIN, INT_MAX))};
  }
  const double a = std::atan2(static_cast<double>(end.y) - start.y,
                              static_cast<double>(end.x) - start.x);
  // The offset is rounded before it is subtracted. From (0,0) to (30,40) with distance 10 the
  // offsets are 6 and 8, giving (24,32). A distance longer than the line passes beyond `start`.
  return {Nearest(end.x - static_cast<double>(Nearest(distance * std::cos(a)))),
          Nearest(end.y - static_cast<double>(Nearest(distance * std::sin(a))))};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  std::int64_t q = p / c;
  const std::int64_t r = p % c;
  // Halves away from zero: compare twice the remainder with the divisor.
  const std::int64_t r2 = (r < 0 ? -r : r) * 2;
  const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
  // The direction comes from the signs of p and c, not from q, which may have been truncated to 0:
  // 1 * 1 / -2 has q = 0 and must become -1. Likewise -7 / 2 goes from -3 to -4.
  if (r2 >= ac) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q < INT_MIN || q > INT_MAX) return -1;
  return static_cast<int>(q);
}

long long TwiceSignedArea(const TPoint* points, int count) {
  long long sum = 0;
  for (int i = 0; i < count; ++i) {
    const TPoint& a = points[i];
    // The modulo joins the last point back to the first, so callers need not repeat it.
    const TPoint& b = points[(i + 1) % count];
    sum += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
  }
  return sum;
}

}  // namespace tarv::chart
