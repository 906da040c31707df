#pragma once
// What painting a cell decides before anything is drawn: fonts and brushes as plain
// values, the draw state, the looks of fixed cells, and the layout of a cell's
// graphic. The painting layer turns them into pixels.
#include <cstdint>
#include <string>

#include "grid/core/cell_properties.h"
#include "platform/color.h"

namespace tarv::grid {

// Character sets of a font (the platform's numbers).
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int RUSSIAN_CHARSET = 204;

struct TFont {
  std::string Name = "Tahoma";
  int Size = 8;  // points
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Charset = DEFAULT_CHARSET;
  friend bool operator==(const TFont&, const TFont&) = default;
};

struct TBrush {
  TColor Color = clWindow;
  TBrushStyle Style = bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

enum TGridDrawStateFlag : std::uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = std::uint8_t;

// Drawing style of fixed cells (and of the editor controls).
enum TGridLook { glStandard, glSoft, glClassic, glQBX, glXP };

// Brush, gradient end (clNone: none), font, state and alignment of one cell.
struct TCellDrawColors {
  TBrush Brush;
  TColor ColorTo = clNone;
  TFont Font;
  TGridDrawState State = 0;
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = vtaTop;
};

// A cell's graphic as painting lays it out: its size, whether the cell text is drawn
// beside it, and its own alignment in the cell.
struct TCellGraphicLayout {
  TCellGraphic* Graphic = nullptr;
  int Width = 0;
  int Height = 0;
  bool DrawText = true;
  TCellHAlign HAlign = haLeft;
  TCellVAlign VAlign = vaTop;
};

}  // namespace tarv::grid
