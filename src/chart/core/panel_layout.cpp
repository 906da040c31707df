/*
 * Computes the rectangles of a chart on its panel and on a printed page, as pure functions of
 * their arguments. For the screen, margins give a chart rectangle that NormalizeChartRect can then
 * give a usable size; for paper, percent margins give a page rectangle, from which the layout size
 * and the logical scaling follow.
 */
#include "chart/core/panel_layout.h"

#include <cmath>
#include <cstdint>

namespace tarv::chart {
namespace {

// The product is taken in 64 bits so that a large size cannot overflow; 15 percent of 333 gives
// 49.
int PercentOf(int margin, int size) {
  return static_cast<int>(static_cast<std::int64_t>(margin) * size / 100);
}

}  // namespace

TRect ChartRectFromMargins(const TRect& b, int frame, const TRect& m, TVuzUnits units) {
  const int w = b.Width(), h = b.Height();
  const bool pixels = units == muPixels;
  const int left = pixels ? m.Left : PercentOf(m.Left, w);
  const int top = pixels ? m.Top : PercentOf(m.Top, h);
  const int right = pixels ? m.Right : PercentOf(m.Right, w);
  const int bottom = pixels ? m.Bottom : PercentOf(m.Bottom, h);
  return {b.Left + frame + left, b.Top + frame + top, b.Right - frame - right,
          b.Bottom - frame - bottom};
}

// Left and Top are moved first, so the size tests see their final values; Right and Bottom are not
// held to the bounds. Left 120 with Right 100 gives Right 121.
TRect NormalizeChartRect(const TRect& rect, const TRect& b, int panelWidth, int panelHeight) {
  TRect r = rect;
  if (r.Left < b.Left) r.Left = b.Left;
  if (r.Top < b.Top) r.Top = b.Top;
  if (r.Left > r.Right) {
    r.Right = r.Left + 1;
  } else if (r.Left == r.Right) {
    r.Right = r.Left + panelWidth;
  }
  if (r.Top > r.Bottom) {
    r.Bottom = r.Top + 1;
  } else if (r.Top == r.Bottom) {
    r.Bottom = r.Top + panelHeight;
  }
  return r;
}

TRect ProportionalMargins(int w, int h, int pageWidth, int pageHeight, double aspect) {
  TRect m{15, 15, 15, 15};
  // No shape to keep (or no page to keep it on): the plain margins.
  if ((w <= 0 && h <= 0) || pageWidth <= 0 || pageHeight <= 0) return m;
  const double pw = pageWidth, ph = pageHeight;
  // Each branch divides by the larger side, which the guard above leaves positive. A 400 x 300
  // panel on a 2000 x 3000 page with aspect 1 is 1050 high at 70 % width; the remaining 65 % is
  // halved to 32 at top and bottom.
  if (h < w) {
    const int v = Nearest((ph - 0.7 * pw * (static_cast<double>(h) / w) * aspect) * 100 / ph) / 2;
    m.Top = m.Bottom = v;
  } else {
    const int v = Nearest((pw - 0.7 * ph * (static_cast<double>(w) / h) * aspect) * 100 / pw) / 2;
    m.Left = m.Right = v;
  }
  return m;
}

TRect PrinterRectFromMargins(const TRect& m, int pageWidth, int pageHeight) {
  auto part = [](int percent, int size) {
    return Nearest(static_cast<double>(percent) * size / 100);
  };
  return {part(m.Left, pageWidth), part(m.Top, pageHeight), pageWidth - part(m.Right, pageWidth),
          pageHeight - part(m.Bottom, pageHeight)};
}

TExtent PrintLayoutExtent(int w, int h, int pageWidth, int pageHeight) {
  if (w <= 0 || h <= 0 || pageWidth <= 0 || pageHeight <= 0) return {w, h};
  // Compared in 64 bits: pages at printer resolution times panel sizes.
  const std::int64_t across = static_cast<std::int64_t>(pageWidth) * h;
  // Comparing the cross products compares the two shapes without dividing. A 400 x 300 panel for a
  // 2000 x 1000 page has 600000 across against 400000 down, so its width grows to 600.
  const std::int64_t down = static_cast<std::int64_t>(pageHeight) * w;
  if (across > down) return {static_cast<int>(std::llround(static_cast<double>(across) / pageHeight)), h};
  if (down > across) return {w, static_cast<int>(std::llround(static_cast<double>(down) / pageWidth))};
  return {w, h};
}

// With a reduction of 25, a 400 wide panel is 300 logical units; on a page rectangle 2000 wide, a
// Left of 200 becomes 30.
TPrintScaling ScaleToPrinter(const TRect& page, int panelWidth, int panelHeight, int reduction) {
  TPrintScaling s;
  s.logicalWidth = panelWidth - MulDiv(panelWidth, reduction, 100);
  s.logicalHeight = panelHeight - MulDiv(panelHeight, reduction, 100);
  s.physicalWidth = page.Width();
  s.physicalHeight = page.Height();
  s.logical = {MulDiv(page.Left, s.logicalWidth, s.physicalWidth),
               MulDiv(page.Top, s.logicalHeight, s.physicalHeight),
               MulDiv(page.Right, s.logicalWidth, s.physicalWidth),
               MulDiv(page.Bottom, s.logicalHeight, s.physicalHeight)};
  return s;
}

}  // namespace tarv::chart
