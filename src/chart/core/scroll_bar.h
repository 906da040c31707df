#pragma once
// The chart-drawn scroll bar without its platform parts: where the bar, its arrow
// squares, track and thumb lie for a scrolled area, how a press, a drag or an
// auto-repeat step moves the position, and when an arrow is shown grey. What the
// positions mean (legend items, chart pages) is the model's.
#include <functional>

#include "platform/rect.h"

namespace tarv::chart {

struct ScrollBarRects {
  TRect bar, track, firstArrow, secondArrow;
};
// The bar of thickness `size` along the bottom (horizontal) or right edge of `area`.
ScrollBarRects ScrollBarLayout(const TRect& area, int size, bool horizontal);

struct ScrollThumb {
  int start = 0, size = 0, end = 0;
};
// The proportional thumb; all zero without positions.
ScrollThumb ScrollThumbSpan(const TRect& area, int size, bool horizontal, int total, int visible,
                            int position, int minThumbSize);
// The thumb's rectangle: at least 2 pixels wide when horizontal.
TRect ScrollThumbRect(const TRect& area, int size, bool horizontal, const ScrollThumb& thumb);

// Positions covered by the pixels from b to a along a track of that length;
// negative when a < b, 0 for a = b or an empty track.
double PixelsToPositions(int a, int b, int total, int trackLength);

// The position a scroll by `delta` leads to: forward never beyond total - visible,
// back never below 0; none when backwards at position 0.
bool ScrollTarget(int position, double delta, int total, int visible, int& target);

// What the bar scrolls.
class ScrollBarModel {
 public:
  virtual ~ScrollBarModel() = default;
  virtual int TotalCount() = 0;
  virtual int VisibleCount() = 0;
  virtual int PageStep() { return VisibleCount() / 4; }
  virtual int GetPosition() = 0;
  virtual void SetPosition(int position) = 0;
  // The scrolled area, when the bar shows; horizontal tells the bar's direction.
  virtual bool GetScrollArea(TRect& area, bool& horizontal) = 0;
};

// The bar's mouse and repeat behaviour. armTimer(ms) starts (or restarts) the
// auto-repeat; stopTimer ends it; onScrolled follows every scroll by the mouse.
class ScrollBarLogic {
 public:
  explicit ScrollBarLogic(ScrollBarModel& model) : model_(model) {}

  int Size = 18;
  int MinThumbSize = 4;
  int InitialDelay = 250;
  bool AutoRepeat = true;
  std::function<void(int ms)> armTimer;
  std::function<void()> stopTimer;
  std::function<void()> onScrolled;

  // Returns whether the point was on the bar.
  bool MouseDownAt(int x, int y);
  void DragTo(int x, int y);
  void EndPress();
  // The repeat timer fired: the press again at the remembered point, then 50 ms.
  void Repeat();
  void ScrollBy(bool startTimer, double delta);

  bool Dragging() const { return dragging_; }
  bool FirstPressed() const { return firstPressed_; }
  bool SecondPressed() const { return secondPressed_; }
  // The arrows are drawn grey while pressed or at their end.
  bool FirstArrowGrey();
  bool SecondArrowGrey();
  // The current layout; false when the bar does not show.
  bool Layout(ScrollBarRects& rects, ScrollThumb& thumb, bool& horizontal);

 private:
  ScrollBarModel& model_;
  bool dragging_ = false, firstPressed_ = false, secondPressed_ = false;
  int lastX_ = 0, lastY_ = 0;
  TRect area_;
};

}  // namespace tarv::chart
