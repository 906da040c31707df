#pragma once
// The plain answers of the mouse tools: which cursor line a press grabs, snapping
// to a series, the nearest point, axis arrows and scroll amounts, 3-D turning
// angles, drawn-line hit tests and the frames of a series animation. Each search
// scans its points once and allocates nothing.
#include <cmath>
#include <cstdint>

#include "chart/core/axis_services.h"
#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// ---- Cursor.

enum TCursorToolStyle : std::uint8_t { cssHorizontal = 0, cssVertical = 1, cssBoth = 2 };

// Edges included.
inline bool InsideArea(const TRect& area, int x, int y) {
  return x >= area.Left && x <= area.Right && y >= area.Top && y <= area.Bottom;
}

// 0 none, 1 the horizontal line, 2 the vertical line, 3 their crossing; the
// tolerance is inclusive. The caller tests the area first.
int CursorPartAt(TCursorToolStyle style, int tolerance, int cursorX, int cursorY, int x, int y);

// The points a tool looks at: the series' visible range, first clamped to 0 and
// last to count - 1; false when it holds none.
bool SeriesVisibleRange(int firstVisible, int lastVisible, int count, int& first, int& last);

// Snaps the cursor values to the nearest point of the visible range (distance in
// axis values, across the lines the style shows); the earlier point wins ties.
// The winner's index, or -1 (values unchanged).
int SnapToSeries(const AxisSeries& series, TCursorToolStyle style, double& xValue,
                 double& yValue);

// ---- Nearest point.

inline constexpr int kNoNearestDistance = 10000;

// The point of first .. last nearest to (x, y) in whole pixels; null points and
// points outside chartRect (edges inside) are skipped, the earlier point wins ties.
// xAt(i) and yAt(i) give the pixel position, isNull(i) tells a null point. -1 and
// distance 10000 when none qualifies. Points that cannot win are dropped on their
// x alone, before their y, the square root or the null test are asked for.
template <class XAt, class YAt, class IsNull>
int FindClosestPoint(int first, int last, const TRect& chartRect, int x, int y, int& distance,
                     XAt&& xAt, YAt&& yAt, IsNull&& isNull) {
  distance = kNoNearestDistance;
  int result = -1;
  long long bestSquare = -1;  // of the winner; -1 before the first
  for (int i = first; i <= last; ++i) {
    const int px = xAt(i);
    if (px < chartRect.Left || px > chartRect.Right) continue;
    const long long dx = static_cast<long long>(x) - px;
    // A square at least the winner's rounds to at least its distance.
    if (bestSquare >= 0 && dx * dx >= bestSquare) continue;
    const int py = yAt(i);
    if (py < chartRect.Top || py > chartRect.Bottom) continue;
    const long long dy = static_cast<long long>(y) - py;
    const long long square = dx * dx + dy * dy;
    if (bestSquare >= 0 && square >= bestSquare) continue;
    const int d = static_cast<int>(std::lround(std::sqrt(static_cast<double>(square))));
    if (d >= distance || isNull(i)) continue;
    distance = d;
    bestSquare = square;
    result = i;
  }
  return result;
}

// values[first .. last] ascend (equal neighbours allowed) and all are finite; a NaN
// anywhere makes it false.
inline bool AscendingFinite(const double* values, int first, int last) {
  if (first > last) return true;
  if (!std::isfinite(values[first]) || !std::isfinite(values[last])) return false;
  bool ascending = true;
  for (int i = first; i < last; ++i) ascending &= values[i] <= values[i + 1];
  return ascending;
}

// The same answer when xAt is monotonic over first .. last (either way, steps of
// 0 allowed), as when the X values are ascending and map linearly: a binary
// search finds the mouse's column and the search widens to both sides only while
// the x distance alone can still win or tie with an earlier point.
template <class XAt, class YAt, class IsNull>
int FindClosestPointMonotonic(int first, int last, const TRect& chartRect, int x, int y,
                              int& distance, XAt&& xAt, YAt&& yAt, IsNull&& isNull) {
  distance = kNoNearestDistance;
  if (first > last) return -1;
  // Pixels ascend with the index when dir is 1; dir -1 mirrors them.
  const long long dir = xAt(last) >= xAt(first) ? 1 : -1;
  const long long target = dir * x;
  int lo = first, hi = last + 1;  // the first index whose mirrored pixel is >= target
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (dir * xAt(mid) < target) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // Past these mirrored pixels every further point lies outside the rectangle.
  const long long rightEnd = dir > 0 ? chartRect.Right : -static_cast<long long>(chartRect.Left);
  const long long leftEnd = dir > 0 ? chartRect.Left : -static_cast<long long>(chartRect.Right);
  int result = -1;
  // Ranks (d, index) as the plain scan's winner does; false to end the side.
  const auto visit = [&](int i, int px, bool leftSide) {
    const long long dx = px > x ? static_cast<long long>(px) - x : static_cast<long long>(x) - px;
    // d is never below dx: further out only an earlier point can tie.
    if (dx > distance || (dx == distance && (result == -1 || !leftSide))) return false;
    if (px < chartRect.Left || px > chartRect.Right) return true;
    const int py = yAt(i);
    if (py < chartRect.Top || py > chartRect.Bottom) return true;
    const long long dy = static_cast<long long>(y) - py;
    const long long square = dx * dx + dy * dy;
    const int d = static_cast<int>(std::lround(std::sqrt(static_cast<double>(square))));
    const bool wins = d < distance || (d == distance && result != -1 && i < result);
    if (wins && !isNull(i)) {
      distance = d;
      result = i;
    }
    return true;
  };
  for (int i = lo; i <= last; ++i) {
    const int px = xAt(i);
    if (dir * px > rightEnd || !visit(i, px, false)) break;
  }
  for (int i = lo - 1; i >= first; --i) {
    const int px = xAt(i);
    if (dir * px < leftEnd || !visit(i, px, true)) break;
  }
  return result;
}

// ---- Axis arrows and axis scrolling.

enum TAxisArrowToolPosition : std::uint8_t { aaStart, aaEnd, aaBoth };

struct ArrowAxis {
  bool horizontal = true;
  int axisLinePos = 0;
  int startPixel = 0, endPixel = 0;
};
// 0 the start arrow, 1 the end arrow, -1 none (more than 2 pixels off the line).
int ArrowAt(const ArrowAxis& axis, TAxisArrowToolPosition position, int length, int x, int y);
// The value an arrow press scrolls the start arrow by (the end arrow: minus it).
double ArrowScrollAmount(double minimum, double maximum, int percent, bool inverted);
// The pixels a drag from (oldX, oldY) to (x, y) scrolls an axis by.
int AxisDragPixels(bool horizontal, bool axisInverted, bool scrollInverted, int oldX, int oldY,
                   int x, int y);
// Those pixels in values; 0 for an axis of no length.
double AxisPixelScroll(double minimum, double maximum, int pixels, int axisPixels);

// ---- Rotation.

// Degrees of the accelerated canvas, folded once into 0 .. 360.
double NormalizeDegrees(double a);
// The rotation wraps at 360 and below 0.
double NextRotation(double d, double r);
// The elevation stays within 270 .. 360.
double NextElevation(double d, double e);

// ---- Drawn lines.

enum TDrawLineStyle : std::uint8_t { dlLine, dlHorizParallel, dlVertParallel };

// The 7 x 7 handle square around an end point.
inline TRect HandleRect(TPoint p) { return {p.x - 3, p.y - 3, p.x + 4, p.y + 4}; }
// Kind 0 the line (within tolerance + 1 of its segments), 1 the start handle,
// 2 the end handle (edges included).
bool DrawLineHit(TDrawLineStyle style, TPoint from, TPoint to, int x, int y, int tolerance,
                 int kind);

// ---- Series animation.

// The points of an animation group: groups of drawEvery points (0: one group of
// all), the last one may be shorter.
struct AnimationGroup {
  int first = 0, last = -1;
};
int AnimationGroupCount(int count, int drawEvery);
AnimationGroup AnimationGroupAt(int count, int drawEvery, int group);
// The value of frame e of steps (below 1 counts as 1) between start s and the
// point's value b; a backward pass of a circular loop shrinks b instead.
double AnimationValue(double s, double b, int e, int steps, bool circularBackward);

// The frames of one run: every frame names its group and step; Next() moves on
// and is false at the end of a pass.
class AnimationFrames {
 public:
  AnimationFrames(int count, int drawEvery, int steps);
  int Group() const { return group_; }
  int Step() const { return step_; }
  int Steps() const { return steps_; }
  AnimationGroup Points() const { return AnimationGroupAt(count_, drawEvery_, group_); }
  bool Next();
  void Restart() { group_ = 0, step_ = 0; }

 private:
  int count_, drawEvery_, steps_;
  int group_ = 0, step_ = 0;
};

}  // namespace tarv::chart
