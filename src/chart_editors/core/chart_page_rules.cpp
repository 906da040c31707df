/*
 * Works out small decisions for the editor's pages, from margin limits and page steps to enabled
 * controls and window places. The functions are independent, keep no state and return their result
 * for the caller to apply.
 */
#include "chart_editors/core/chart_page_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarv::chart {

UpDownRange MarginRange(bool pixels) { return pixels ? UpDownRange{-2000, 2000} : UpDownRange{0, 100}; }

// In percent, 60 against an opposite 40 makes 100, which is not below the limit, so the current
// value stays. The sum is taken in 64 bits to avoid overflow.
int CheckMargin(bool pixels, int proposed, int opposite, int current) {
  // Wider sums would leave no room for the chart in percent units.
  if (pixels || static_cast<long long>(proposed) + opposite < 100) return proposed;
  return current;
}

PageButtonStates PageButtonsEnabled(int page, int pageCount) {
  PageButtonStates s;
  s.first = s.prior = page > 1;
  s.next = s.last = page < pageCount;
  return s;
}

int PageAfterButton(PageButton button, int page, int pageCount) {
  switch (button) {
    case PageButton::First:
      return page > 1 ? 1 : page;
    case PageButton::Prior:
      return page > 1 ? page - 1 : page;
    case PageButton::Next:
      return page < pageCount ? page + 1 : page;
    case PageButton::Last:
      return page < pageCount ? pageCount : page;
  }
  return page;
}

UpDownRange WidenOffsetRange(int value, UpDownRange range) {
  // Widened first, since the smallest int has no positive counterpart in int.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  if (magnitude <= range.maximum) return range;
  // Half to even, as every rounding of the program.
  const double wide = std::nearbyint(static_cast<double>(magnitude) * 1.5);
  // Capped before the cast, which a larger double would make undefined. A value of -300 with a
  // maximum of 200 gives -450 .. 450.
  const int limit = static_cast<int>(std::min(wide, 2147483647.0));
  return {-limit, limit};
}

View3DEnabled Update3DEnabled(const View3DInputs& in) {
  View3DEnabled e;
  // Has to be set first, as the flags below build on it. An unaccelerated pie loses rotation,
  // orthogonal and angle together.
  e.allowRotation = in.accelerated || !in.firstActiveIsPie;
  e.orthogonal = in.view3D && e.allowRotation;
  e.elevation = in.view3D && (in.accelerated || !in.orthogonal);
  e.rotation = e.elevation && e.orthogonal;
  e.angle = e.orthogonal;
  return e;
}

int SelectMatchingView(const std::vector<View3DPreset>& views, const View3DPreset& chart) {
  const auto found = std::find(views.begin(), views.end(), chart);
  return found == views.end() ? -1 : static_cast<int>(found - views.begin());
}

int SubGalleryRows(int cells, int columns) {
  if (columns <= 0 || cells <= 0) return 0;
  // Rounds up: 10 cells in 4 columns need 3 rows.
  return (cells + columns - 1) / columns;
}

ScreenBox KeepInsideWorkArea(ScreenBox window, const ScreenBox& workArea) {
  const int right = workArea.left + workArea.width;
  const int bottom = workArea.top + workArea.height;
  // With the right edge at 1000, a window 300 wide at 800 moves to 698.
  if (window.left + window.width > right) window.left = right - window.width - 2;
  if (window.top + window.height > bottom) window.top = bottom - window.height - 2;
  return window;
}

int SelectionAfterDelete(int deleted, int remaining) {
  if (deleted > 1) return std::min(deleted - 1, remaining - 1);
  return remaining > 0 ? remaining - 1 : -1;
}

}  // namespace tarv::chart
