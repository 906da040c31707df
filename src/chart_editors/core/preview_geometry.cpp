/*
 * Places a page and its margins rectangle in a preview panel and lets the mouse change them.
 * CalcPaperRect gives the paper, CalcMarginsRect puts percentages on it as pixels, PreviewHitTest
 * names the part under the mouse, DragMargins moves that part, and MarginPercents turns the result
 * back into percentages. The functions keep no state; the caller holds the rectangles and the
 * start of the drag.
 */
#include "chart_editors/core/preview_geometry.h"

#include <algorithm>
#include <cstdint>

namespace tarv::chart {
namespace {

constexpr int kNearEdge = 5;

bool NearLine(int coordinate, int line) {
  // Widened because the difference of two ints can overflow. A distance of 4 is near, one of 5 is
  // not.
  const std::int64_t d = static_cast<std::int64_t>(coordinate) - line;
  return d > -kNearEdge && d < kNearEdge;
}

// The start of a span of `size` moved to `start`, kept inside [low, high] where it
// fits; a span longer than the range starts at `low`.
int KeptInside(int start, int size, int low, int high) {
  // In 0 to 100, a span of 20 at 90 moves to 80. A span of 120 gives -20, which max lifts to 0.
  return std::max(low, std::min(start, high - size));
}

}  // namespace

TRect CalcPaperRect(int clientWidth, int clientHeight, int pageWidth, int pageHeight) {
  const std::int64_t cw = clientWidth, ch = clientHeight;
  // Compares the shapes by cross-multiplying, so a zero side needs no division. A client of 1000 x
  // 500 and a page of 100 x 200 give 200000 > 50000: the height constrains, and the paper is 400
  // high, 200 wide, at left 400 and top 50.
  if (cw * pageHeight > ch * pageWidth) {
    const int height = clientHeight - Nearest(clientHeight / 5.0);
    const int top = Nearest(clientHeight / 10.0);
    const int width = pageHeight > 0 ? MulDiv(height, pageWidth, pageHeight) : clientWidth;
    const int left = (clientWidth - width) / 2;
    return {left, top, left + width, top + height};
  }
  const int width = clientWidth - Nearest(clientWidth / 5.0);
  const int left = Nearest(clientWidth / 10.0);
  const int height = pageWidth > 0 ? MulDiv(width, pageHeight, pageWidth) : clientHeight;
  const int top = (clientHeight - height) / 2;
  return {left, top, left + width, top + height};
}

TRect CalcMarginsRect(const TRect& paper, const TRect& m) {
  const int pw = paper.Width(), ph = paper.Height();
  return {paper.Left + MulDiv(m.Left, pw, 100), paper.Top + MulDiv(m.Top, ph, 100),
          paper.Right - MulDiv(m.Right, pw, 100), paper.Bottom - MulDiv(m.Bottom, ph, 100)};
}

int PreviewHitTest(const TRect& r, int x, int y, bool allowResize, bool allowMove) {
  const bool left = NearLine(x, r.Left), top = NearLine(y, r.Top);
  const bool right = NearLine(x, r.Right), bottom = NearLine(y, r.Bottom);
  int part = ppNone;
  if (left && top) {
    part = ppTopLeft;
  } else if (left && bottom) {
    part = ppBottomLeft;
  } else if (right && top) {
    part = ppTopRight;
  } else if (right && bottom) {
    part = ppBottomRight;
  } else if (left) {
    part = ppLeft;
  } else if (right) {
    part = ppRight;
  } else if (top) {
    part = ppTop;
  } else if (bottom) {
    part = ppBottom;
  } else if (RectContainsXY(r, x, y) && allowMove) {
    // Returns at once, because moving does not depend on allowResize.
    return ppWhole;
  }
  return allowResize ? part : ppNone;
}

void DragMargins(TRect& m, int part, int x, int y, const TRect& paper,
                 const TMarginsDragStart& start) {
  if (part == ppWhole) {
    // A rectangle off the paper would stand for negative margins, or for opposite
    // margins of 100 % and more.
    const TRect& d = start.margins;
    const int w = d.Width(), h = d.Height();
    // Measured from the start of the drag and not from the current margins, so repeated mouse
    // moves do not add up.
    const std::int64_t left = static_cast<std::int64_t>(d.Left) + x - start.down.x;
    const std::int64_t top = static_cast<std::int64_t>(d.Top) + y - start.down.y;
    // The clamp brings the 64-bit value back into int range before the cast, and KeptInside then
    // allows for the width.
    m.Left = KeptInside(static_cast<int>(std::clamp<std::int64_t>(left, paper.Left, paper.Right)), w,
                        paper.Left, paper.Right);
    m.Top = KeptInside(static_cast<int>(std::clamp<std::int64_t>(top, paper.Top, paper.Bottom)), h,
                       paper.Top, paper.Bottom);
    m.Right = m.Left + w;
    m.Bottom = m.Top + h;
    return;
  }
  const bool left = part == ppLeft || part == ppTopLeft || part == ppBottomLeft;
  const bool right = part == ppRight || part == ppTopRight || part == ppBottomRight;
  const bool top = part == ppTop || part == ppTopLeft || part == ppTopRight;
  const bool bottom = part == ppBottom || part == ppBottomLeft || part == ppBottomRight;
  // A corner moves only when both of its edges may.
  if (left && !(paper.Left <= x && x < m.Right)) return;
  // The strict comparison with the opposite edge keeps the rectangle at least one pixel wide.
  if (right && !(m.Left < x && x <= paper.Right)) return;
  if (top && !(paper.Top <= y && y < m.Bottom)) return;
  if (bottom && !(m.Top < y && y <= paper.Bottom)) return;
  if (left) m.Left = x;
  if (right) m.Right = x;
  if (top) m.Top = y;
  if (bottom) m.Bottom = y;
}

std::optional<TRect> MarginPercents(const TRect& m, const TRect& paper) {
  const int pw = paper.Width(), ph = paper.Height();
  if (pw <= 0 || ph <= 0) return std::nullopt;
  // On paper 400 wide, a margin of 60 pixels gives 15.
  auto percent = [](std::int64_t part, int whole) { return Nearest(100.0 * part / whole); };
  return TRect{percent(static_cast<std::int64_t>(m.Left) - paper.Left, pw),
               percent(static_cast<std::int64_t>(m.Top) - paper.Top, ph),
               percent(static_cast<std::int64_t>(paper.Right) - m.Right, pw),
               percent(static_cast<std::int64_t>(paper.Bottom) - m.Bottom, ph)};
}

}  // namespace tarv::chart
