/*
 * Computes the start point of a rotated text from the projections of its width and height on both
 * axes. The quadrant of the angle tells which corner of the bounding box the start point is
 * measured from.
 */
#include "grid/core/rotated_text.h"

#include <cmath>
#include <numbers>

namespace tarv::grid {

void RotatedTextOrigin(TRect& r, int angle, TAlignment h, TVAlignment v, TGridSize extent) {
  r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  const int w = r.Width();
  const int ht = r.Height();
  const long double t = angle * std::numbers::pi_v<long double> / 180;
  auto part = [](long double value) { return static_cast<int>(std::fabs(std::trunc(value))); };
  // The bounding box is dx + sy wide and sx + cy high. At 90 degrees a 40 by 10 text gives dx 0,
  // sx 40, sy 10 and cy 0.
  const int dx = part(std::cos(t) * extent.Width);
  const int sx = part(std::sin(t) * extent.Width);
  const int sy = part(std::sin(t) * extent.Height);
  const int cy = part(std::cos(t) * extent.Height);
  // Expects 0 to 360 degrees.
  const int quadrant = angle <= 90 ? 1 : angle <= 180 ? 2 : angle <= 270 ? 3 : 4;
  const int freeY = ht - sx - cy;
  int left = r.Left;
  int top = r.Top;
  switch (quadrant) {
    case 1:
      left = h == taLeftJustify ? r.Left : h == taRightJustify ? r.Right - dx - sy : r.Left + (w - sy - dx) / 2;
      // In a 100 by 60 cell at the origin that text, aligned top, starts at 2 + 40 = 42 and climbs
      // to 2.
      top = v == vtaTop ? r.Top + sx : v == vtaCenter ? r.Top + sx + freeY / 2 : r.Bottom - cy;
      break;
    case 2:
      left = h == taLeftJustify ? r.Left + dx : h == taRightJustify ? r.Right - sy : r.Right - (w + sy - dx) / 2;
      top = v == vtaTop ? r.Top + sx + cy : v == vtaCenter ? r.Top + sx + cy + freeY / 2 : r.Bottom;
      break;
    case 3:
      left = h == taLeftJustify ? r.Left + sy + dx : h == taRightJustify ? r.Right : r.Right - (w - sy - dx) / 2;
      top = v == vtaTop ? r.Top + cy : v == vtaCenter ? r.Top + cy + freeY / 2 : r.Bottom - sx;
      break;
    default:
      left = h == taLeftJustify ? r.Left + sy : h == taRightJustify ? r.Right - dx : r.Left + (w + sy - dx) / 2;
      top = v == vtaTop ? r.Top : v == vtaCenter ? r.Top + freeY / 2 : r.Bottom - sx - cy;
      break;
  }
  // Right and Bottom keep the shrunk edges, so r no longer describes a box around the text.
  r.Left = left;
  r.Top = top;
}

}  // namespace tarv::grid
