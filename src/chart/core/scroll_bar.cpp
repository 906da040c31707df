/*
 * Turns mouse presses, drags and timer ticks into positions of a model. The free functions are
 * plain geometry and arithmetic; ScrollBarLogic asks the model for its area and counts anew on
 * each press or drag and writes back through SetPosition. A press stores its point and what it
 * hit, which Repeat and DragTo build on until EndPress clears the flags. The callbacks are
 * optional and tested before use.
 */
#include "chart/core/scroll_bar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rounding.h"

namespace tarv::chart {

namespace {
bool Inside(const TRect& r, int x, int y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}
}  // namespace

ScrollBarRects ScrollBarLayout(const TRect& a, int s, bool horizontal) {
  ScrollBarRects r;
  if (horizontal) {
    // A horizontal bar hangs below the area, overlapping its bottom pixel row, while a vertical
    // one takes its room from inside the right edge.
    r.bar = {a.Left, a.Bottom - 1, a.Right, a.Bottom + s};
    r.track = {r.bar.Left + s, r.bar.Top, r.bar.Right - s, r.bar.Bottom};
    r.firstArrow = {a.Left, a.Bottom, a.Left + s, a.Bottom + s};
    r.secondArrow = {a.Right - s, a.Bottom, a.Right, a.Bottom + s};
  } else {
    r.bar = {a.Right - s - 1, a.Top, a.Right, a.Bottom};
    r.track = {r.bar.Left, r.bar.Top + s, r.bar.Right, r.bar.Bottom - s};
    r.firstArrow = {a.Right - s - 1, a.Top, a.Right, a.Top + s};
    r.secondArrow = {a.Right - s - 1, a.Bottom - s, a.Right, a.Bottom};
  }
  return r;
}

ScrollThumb ScrollThumbSpan(const TRect& a, int s, bool horizontal, int total, int visible,
                            int position, int minThumbSize) {
  ScrollThumb t;
  if (total <= 0) return t;
  const double ratio =
      static_cast<double>(horizontal ? a.Width() - 2 * s : a.Height() - 2 * s) / total;
  // With a 200-pixel track, 50 positions, 10 visible and position 5, one position is 4 pixels:
  // size 40, start 20 pixels past the first arrow.
  t.size = std::max(RoundToInt32Saturated(visible * ratio), minThumbSize);
  t.start = (horizontal ? a.Left : a.Top) + RoundToInt32Saturated(position * ratio) + s;
  t.end = t.start + t.size + 1;
  return t;
}

TRect ScrollThumbRect(const TRect& a, int s, bool horizontal, const ScrollThumb& t) {
  if (horizontal) return {t.start, a.Bottom, std::max(t.end, t.start + 2), a.Bottom + s};
  return {a.Right - s, t.start, a.Right, t.end};
}

double PixelsToPositions(int a, int b, int total, int trackLength) {
  if (a == b || trackLength <= 0) return 0;
  const double d = static_cast<double>(total) * std::abs(a - b) / trackLength;
  return a < b ? -d : d;
}

bool ScrollTarget(int position, double delta, int total, int visible, int& target) {
  double next;
  if (delta >= 0) {
    const int m = total - visible;
    next = m > position + delta - 1 ? position + delta : m;
  } else {
    const double e = std::max(delta, -static_cast<double>(position));
    // For a position of 1 or more e is negative, so this holds only when nothing is left to go
    // back; from position 1 a delta of -1 still gives 0.
    if (e + 1 >= position) return false;
    next = position + e;
  }
  target = RoundToInt32Saturated(next);
  return true;
}

void ScrollBarLogic::ScrollBy(bool startTimer, double delta) {
  int target = 0;
  if (ScrollTarget(model_.GetPosition(), delta, model_.TotalCount(), model_.VisibleCount(),
                   target))
    model_.SetPosition(target);
  else
    return;
  if (onScrolled) onScrolled();
  if (startTimer && AutoRepeat && armTimer) armTimer(InitialDelay);
}

bool ScrollBarLogic::Layout(ScrollBarRects& rects, ScrollThumb& thumb, bool& horizontal) {
  TRect area;
  if (!model_.GetScrollArea(area, horizontal)) return false;
  area_ = area;
  rects = ScrollBarLayout(area, Size, horizontal);
  thumb = ScrollThumbSpan(area, Size, horizontal, model_.TotalCount(), model_.VisibleCount(),
                          model_.GetPosition(), MinThumbSize);
  return true;
}

bool ScrollBarLogic::MouseDownAt(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  // Repeat comes through here too, so the flags are worked out afresh: once a paged thumb reaches
  // the pointer, the press turns into a drag and paging stops.
  dragging_ = firstPressed_ = secondPressed_ = false;
  ScrollBarRects r;
  ScrollThumb t;
  bool horizontal = false;
  if (!Layout(r, t, horizontal)) return false;
  // The arrows and the thumb overlap the bar's rectangle, so they must be tested before it.
  if (Inside(r.firstArrow, x, y)) {
    firstPressed_ = true;
    ScrollBy(true, -1);
  } else if (Inside(r.secondArrow, x, y)) {
    secondPressed_ = true;
    ScrollBy(true, 1);
  } else if (Inside(ScrollThumbRect(area_, Size, horizontal, t), x, y)) {
    dragging_ = true;
  } else if (Inside(r.bar, x, y)) {
    const int c = horizontal ? x : y;
    if (c < t.start)
      ScrollBy(true, -model_.PageStep());
    else if (c > t.end)
      ScrollBy(true, model_.PageStep());
  } else {
    return false;
  }
  return true;
}

void ScrollBarLogic::Repeat() {
  MouseDownAt(lastX_, lastY_);
  // Must follow the press, whose scroll arms the timer with InitialDelay; the later call wins.
  if (armTimer) armTimer(50);
}

void ScrollBarLogic::DragTo(int x, int y) {
  if (!dragging_) return;
  ScrollBarRects r;
  ScrollThumb t;
  bool horizontal = false;
  if (!Layout(r, t, horizontal)) return;
  const double d = horizontal
                       ? PixelsToPositions(x, lastX_, model_.TotalCount(), r.track.Width())
                       : PixelsToPositions(y, lastY_, model_.TotalCount(), r.track.Height());
  // Moves worth less than one position keep the old anchor and so add up: at 4 pixels a position,
  // 3 pixels do nothing and the fourth scrolls by one.
  if (std::abs(d) < 1) return;
  ScrollBy(false, d);
  lastX_ = x;
  lastY_ = y;
}

void ScrollBarLogic::EndPress() {
  dragging_ = firstPressed_ = secondPressed_ = false;
  if (stopTimer) stopTimer();
}

bool ScrollBarLogic::FirstArrowGrey() { return firstPressed_ || model_.GetPosition() == 0; }

bool ScrollBarLogic::SecondArrowGrey() {
  return secondPressed_ || model_.GetPosition() == model_.TotalCount() - model_.VisibleCount();
}

}  // namespace tarv::chart
