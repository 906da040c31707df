/*
 * Turns mouse positions, axis ranges and frame counters into the numbers the mouse tools act on.
 * Apart from AnimationFrames, which holds the current group and step, these are free functions
 * that keep no state. SnapToSeries narrows its points through SeriesVisibleRange before searching,
 * and DrawLineHit leaves the segment test to PointNearLine. AnimationFrames steps through the
 * groups that AnimationGroupCount allows, while AnimationGroupAt turns a group number into point
 * indexes.
 */
#include "chart/core/tool_math.h"

#include <algorithm>
#include <cstdlib>

#include "chart/core/chart_utility.h"

namespace tarv::chart {

int CursorPartAt(TCursorToolStyle style, int tolerance, int cursorX, int cursorY, int x, int y) {
  const bool nearH = std::abs(y - cursorY) <= tolerance;
  const bool nearV = std::abs(x - cursorX) <= tolerance;
  // The crossing goes first because either single-line test below would also accept it.
  if (style == cssBoth && nearH && nearV) return 3;
  if (style != cssVertical && nearH) return 1;
  if (style != cssHorizontal && nearV) return 2;
  return 0;
}

bool SeriesVisibleRange(int firstVisible, int lastVisible, int count, int& first, int& last) {
  if (count <= 0) return false;
  first = std::max(firstVisible, 0);
  // A negative lastVisible means up to the final point: with count 5, both -1 and 9 give 4.
  last = lastVisible < 0 || lastVisible >= count ? count - 1 : lastVisible;
  return first <= last && first < count;
}

int SnapToSeries(const AxisSeries& series, TCursorToolStyle style, double& xValue,
                 double& yValue) {
  int first = 0, last = -1;
  if (!SeriesVisibleRange(series.FirstValueIndex(), series.LastValueIndex(), series.PointCount(),
                          first, last))
    return -1;
  int winner = -1;
  double best = 0;
  for (int i = first; i <= last; ++i) {
    double d = 0;
    switch (style) {
      case cssHorizontal: d = std::abs(yValue - series.YValue(i)); break;
      case cssVertical: d = std::abs(xValue - series.XValue(i)); break;
      case cssBoth: d = std::hypot(xValue - series.XValue(i), yValue - series.YValue(i)); break;
    }
    if (winner < 0 || d < best) {
      best = d;
      winner = i;
    }
  }
  // Only the coordinate whose line is shown snaps; the other keeps the caller's value. winner is
  // valid here because the range held at least one point.
  if (style != cssVertical) yValue = series.YValue(winner);
  if (style != cssHorizontal) xValue = series.XValue(winner);
  return winner;
}

int ArrowAt(const ArrowAxis& axis, TAxisArrowToolPosition position, int length, int x, int y) {
  const int across = axis.horizontal ? y : x;
  const int along = axis.horizontal ? x : y;
  if (std::abs(across - axis.axisLinePos) >= 3) return -1;
  // Both ends are exclusive: startPixel 100 with length 10 hits 101 to 109. Where the two arrows
  // overlap, the start arrow wins under aaBoth.
  if (position != aaEnd && along > axis.startPixel && along < axis.startPixel + length) return 0;
  if (position != aaStart && along > axis.endPixel - length && along < axis.endPixel) return 1;
  return -1;
}

double ArrowScrollAmount(double minimum, double maximum, int percent, bool inverted) {
  const double d = (maximum - minimum) * percent / 100.0;
  return inverted ? -d : d;
}

int AxisDragPixels(bool horizontal, bool axisInverted, bool scrollInverted, int oldX, int oldY,
                   int x, int y) {
  int d = horizontal ? oldX - x : oldY - y;
  if (axisInverted) d = -d;
  // Flips a vertical drag when scrollInverted is false and a horizontal one when it is true.
  // Dragging down from 100 to 120 gives -20, then 20 with both flags false.
  if (horizontal == scrollInverted) d = -d;
  return d;
}

double AxisPixelScroll(double minimum, double maximum, int pixels, int axisPixels) {
  if (axisPixels == 0) return 0;
  return (maximum - minimum) * pixels / axisPixels;
}

double NormalizeDegrees(double a) {
  if (a > 360) return a - 360;
  if (a < 0) return a + 360;
  return a;
}

double NextRotation(double d, double r) {
  if (d > 0) {
    r += d;
    if (r > 360) r -= 360;
  } else if (d < 0) {
    r += d;
    if (r < 0) r += 360;
  }
  return r;
}

double NextElevation(double d, double e) {
  // Only the limit in the direction of travel is applied: 355 + 10 stops at 360, and 275 - 10
  // stops at 270.
  if (d > 0) return std::min(e + d, 360.0);
  if (d < 0) return std::max(e + d, 270.0);
  return e;
}

namespace {

bool InHandle(TPoint p, int x, int y) { return std::abs(x - p.x) <= 3 && std::abs(y - p.y) <= 3; }

}  // namespace

bool DrawLineHit(TDrawLineStyle style, TPoint from, TPoint to, int x, int y, int tolerance,
                 int kind) {
  if (kind == 1) return InHandle(from, x, y);
  if (kind == 2) return InHandle(to, x, y);
  const TPoint p{x, y};
  switch (style) {
    case dlLine: return PointNearLine(p, from, to, tolerance);
    case dlHorizParallel:
      // from and to act as opposite corners: one line runs at from.y, the other at to.y, both
      // between the same x ends.
      return PointNearLine(p, {from.x, from.y}, {to.x, from.y}, tolerance) ||
             PointNearLine(p, {from.x, to.y}, {to.x, to.y}, tolerance);
    case dlVertParallel:
      return PointNearLine(p, {from.x, from.y}, {from.x, to.y}, tolerance) ||
             PointNearLine(p, {to.x, from.y}, {to.x, to.y}, tolerance);
  }
  return false;
}

int AnimationGroupCount(int count, int drawEvery) {
  if (count <= 0) return 0;
  if (drawEvery <= 0) return 1;
  // Rounds up so a short last group counts: 10 points by 4 give 13 / 4 = 3 groups, the last
  // covering 8 to 9.
  return (count + drawEvery - 1) / drawEvery;
}

AnimationGroup AnimationGroupAt(int count, int drawEvery, int group) {
  if (drawEvery <= 0) return {0, count - 1};
  const int first = group * drawEvery;
  return {first, std::min(first + drawEvery, count) - 1};
}

double AnimationValue(double s, double b, int e, int steps, bool circularBackward) {
  steps = std::max(steps, 1);
  if (circularBackward) return b * (steps - e) / steps;
  // The cast keeps e / steps from being an integer division: s 2, b 10, e 1 of 4 gives 4.
  return s + (b - s) * (static_cast<double>(e) / steps);
}

AnimationFrames::AnimationFrames(int count, int drawEvery, int steps)
    : count_(count), drawEvery_(drawEvery), steps_(std::max(steps, 1)) {}

bool AnimationFrames::Next() {
  // Steps run from 0 to steps_ inclusive, so 3 groups of 2 steps make 9 frames and Next() succeeds
  // 8 times. At the end nothing changes, so it stays false until Restart().
  if (step_ < steps_) {
    ++step_;
    return true;
  }
  if (group_ + 1 < AnimationGroupCount(count_, drawEvery_)) {
    ++group_;
    step_ = 0;
    return true;
  }
  return false;
}

}  // namespace tarv::chart
