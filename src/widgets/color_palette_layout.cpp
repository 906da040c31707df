/*
 * Converts between palette cells, client pixels and the colour dialog's custom slots by plain
 * arithmetic. Grid cells count from 1 and row 0 means the Other swatch, so hit testing, key moves
 * and cell rectangles all work on the same TPaletteCell. No state is kept between calls.
 */
#include "widgets/color_palette_layout.h"

#include <cstdio>

#include "widgets/color_array.h"

namespace tarv {
namespace {

// Jumps to the opposite end instead of taking a remainder, which is enough for the single steps
// PaletteKeyMove makes.
int Wrap(int v, int lo, int hi) {
  if (v < lo) return hi;
  if (v > hi) return lo;
  return v;
}

bool InGrid(const TColorArrayClass& grid, int x, int y) {
  return x >= 1 && x <= grid.XSize() && y >= 1 && y <= grid.YSize();
}

}  // namespace

TRect PaletteCellRect(TPaletteCell cell) {
  if (cell.IsNone()) return {};
  if (cell.IsOther()) {
    const int left = kPaletteClientWidth - 19;
    // The swatch's top is 98 + (21 - 16) / 2 - 1 = 99 and its left 72 - 19 = 53, so it covers
    // 53..71 by 99..117, right and bottom excluded.
    const int top = kOtherButtonTop + (kOtherButtonHeight - 16) / 2 - 1;
    return {left, top, left + kPaletteCellSize, top + kPaletteCellSize};
  }
  const int left = kPaletteCellSize * (cell.x - 1);
  const int top = kPaletteCellSize * (cell.y - 1);
  return {left, top, left + kPaletteCellSize, top + kPaletteCellSize};
}

TPaletteCell PaletteCellAt(int cx, int cy) {
  // Points left of or above the client are none (they would divide into column 1).
  if (cx < 0 || cy < 0) return kNoPaletteCell;
  const int x = cx / kPaletteCellSize + 1;
  const int y = cy / kPaletteCellSize + 1;
  // The point (40, 20) gives x = 40 / 18 + 1 = 3 and y = 20 / 18 + 1 = 2.
  if (x <= kPaletteColumns && y <= kPaletteRows) return {x, y};
  if (cx >= kPaletteClientWidth - 19 && cx <= kPaletteClientWidth - 1 && cy >= 96 && cy <= 113) return {x, 0};
  return kNoPaletteCell;
}

TPaletteCell PaletteKeyMove(TPaletteCell current, TPaletteKey key) {
  if (current.IsNone()) return {1, 1};
  switch (key) {
    case TPaletteKey::Left:
      if (!current.IsOther()) current.x = Wrap(current.x - 1, 1, kPaletteColumns);
      break;
    case TPaletteKey::Right:
      if (!current.IsOther()) current.x = Wrap(current.x + 1, 1, kPaletteColumns);
      break;
    case TPaletteKey::Up:
      // The column is kept while the row passes through 0: Up from (3, 1) gives the Other swatch
      // as (3, 0), and Up again gives (3, 5).
      current.y = Wrap(current.y - 1, 0, kPaletteRows);
      break;
    case TPaletteKey::Down:
      current.y = Wrap(current.y + 1, 0, kPaletteRows);
      break;
  }
  return current;
}

TRect PaletteBounds(const TRect& button, const TRect& workArea, int frame) {
  const int width = kPaletteClientWidth + 2 * frame;
  const int height = kPaletteClientHeight + 2 * frame;
  int left = button.Left;
  int top = button.Bottom;
  if (top + height > workArea.Bottom) top = button.Top - kPaletteClientHeight;
  if (left < workArea.Left) left = workArea.Left;
  // Checked last, so in a work area narrower than the palette the right edge is kept and the left
  // one may stick out.
  if (left + width > workArea.Right) left = workArea.Right - width;
  return {left, top, left + width, top + height};
}

std::string ColorHintText(int red, int green, int blue) {
  char text[32];
  // The precision pads with zeros: 5, 128, 255 gives "RGB = 005 128 255". snprintf cuts off
  // anything beyond the buffer.
  std::snprintf(text, sizeof text, "RGB = %.3d %.3d %.3d", red, green, blue);
  return text;
}

TCustomColors DialogCustomColors(const TColorArrayClass& custom) {
  TCustomColors out;
  for (int n = 0; n < kCustomColorCount; ++n) {
    // Slots run along rows of eight: n = 10 is column 3 of row 2. ReadDialogCustomColors uses the
    // same mapping, so the two must change together.
    const int x = n % 8 + 1;
    const int y = n / 8 + 1;
    out[static_cast<std::size_t>(n)] = InGrid(custom, x, y) ? custom.Color(x, y) : clWhite;
  }
  return out;
}

void ReadDialogCustomColors(const TCustomColors& colors, TColorArrayClass& custom) {
  for (int n = 0; n < kCustomColorCount; ++n) {
    const int x = n % 8 + 1;
    const int y = n / 8 + 1;
    if (InGrid(custom, x, y)) custom.SetColor(x, y, colors[static_cast<std::size_t>(n)]);
  }
}

}  // namespace tarv
