#pragma once
// Geometry and keys of the colour button's drop-down palette, in its client
// coordinates: a 4 by 5 grid of 18-pixel cells, a separator and the "Other" button
// with the Other swatch beside it. Plain C++.
#include <string>

#include "platform/color.h"
#include "platform/color_chooser.h"
#include "platform/rect.h"

namespace tarv {

class TColorArrayClass;

// A cell of the grid (x 1..4, y 1..5), the Other swatch (y 0) or none (-1, -1).
struct TPaletteCell {
  int x = -1;
  int y = -1;
  bool IsNone() const { return x < 0 || y < 0; }
  bool IsOther() const { return !IsNone() && y == 0; }
  friend bool operator==(const TPaletteCell&, const TPaletteCell&) = default;
};

inline constexpr TPaletteCell kNoPaletteCell{-1, -1};
inline constexpr int kPaletteColumns = 4;
inline constexpr int kPaletteRows = 5;
inline constexpr int kPaletteCellSize = 18;
inline constexpr int kPaletteClientWidth = 72;
inline constexpr int kOtherButtonLeft = 1;
inline constexpr int kOtherButtonTop = 98;
inline constexpr int kOtherButtonHeight = 21;
inline constexpr int kOtherButtonWidth = kPaletteClientWidth - 22;
inline constexpr int kPaletteClientHeight = kOtherButtonTop + kOtherButtonHeight + 2;
inline constexpr int kPaletteSeparatorY = 93;

// The cell's square; the Other swatch for y = 0.
TRect PaletteCellRect(TPaletteCell cell);
// The cell under a client point: a grid cell, the Other swatch (x is the column
// under the point), or none.
TPaletteCell PaletteCellAt(int cx, int cy);

enum class TPaletteKey { Left, Right, Up, Down };
// Left and Right wrap x through 1..4 and leave the Other swatch alone; Up and Down
// wrap y through 0..5, 0 being the Other swatch. From no cell any key gives (1, 1).
TPaletteCell PaletteKeyMove(TPaletteCell current, TPaletteKey key);

// The palette window's screen rectangle for a button at `button` (screen
// coordinates) in `workArea`: below the button's bottom-left corner; 121 pixels
// above its top when it would pass the work area's bottom; moved right to the work
// area's left, or left to end at the work area's right. `frame` is the window's
// frame on every side.
TRect PaletteBounds(const TRect& button, const TRect& workArea, int frame);

// "RGB = rrr ggg bbb", three digits each.
std::string ColorHintText(int red, int green, int blue);

// The colour dialog's custom colour n (0..15) is custom cell (n mod 8 + 1, n div 8 + 1).
// Cells missing from the grid are shown white and not read back.
TCustomColors DialogCustomColors(const TColorArrayClass& custom);
void ReadDialogCustomColors(const TCustomColors& colors, TColorArrayClass& custom);

}  // namespace tarv
