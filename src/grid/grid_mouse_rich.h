#pragma once
// What the grid keeps between a press, the movements and the release for the
// richer mouse steps: cell buttons, fixed cells drawn as buttons, HTML form
// controls and anchors.
#include <string>

#include "grid/core/grid_types.h"
#include "platform/rect.h"

namespace tarv::grid {

// The HTML form control being edited in a cell (real column).
struct TControlEditState {
  int Col = -1;
  int Row = -1;
  std::string ID;
  std::string Type;  // empty: no edit open
};

struct TRichMouseState {
  TGridCoord PressedButton{-1, -1};  // displayed column of a pressed cell button
  bool FixedButtonDown = false;
  TRect FixedButtonRect{};            // client rectangle of the fixed cell drawn sunken
  std::string HoverAnchor;            // anchor under the mouse at the last movement
  TControlEditState ControlEdit;
  // Sizing by the mouse: what a press on a border would size.
  TGridCoord PressPos{0, 0};
  TGridCoord SizingCell{-1, -1};
  TGridCoord SizingOffset{0, 0};
  int SizingKind = 0;  // 0 none, 1 a column, 2 a row
  bool SizeHintShown = false;
  TGridCoord HintCell{-1, -1};
  // Moving a column or row by its header with EnhRowColMove.
  int MoveKind = 0;  // 0 none, 1 a column, 2 a row
  int MoveIndex = -1;
  bool Moving = false;
  TGridCoord PressOffset{0, 0};
  TGridCoord DropMarkerCell{-1, -1};
  // Sizing a fixed column by its right border.
  bool FixedColSizeZone = false;  // the mouse is on a fixed column's border
  int FixedColSizeIndex = 0;
  bool FixedColSizing = false;
  int SizingLineX = 0;
  // The selection resizer's handle is under the mouse.
  bool OnHandle = false;
  // A Ctrl press on a selected row (column) deselects it at the release.
  bool DeselectRowOnRelease = false;
  bool DeselectColOnRelease = false;
};

// The result of the HTML hit test of a cell at a point.
struct THtmlCellHit {
  std::string Anchor;  // empty: nothing hit
  std::string ControlID;
  std::string ControlType;
  std::string ControlValue;
  TRect ControlRect{};  // client coordinates
};

// Schemes a link opens without asking: the web and mail. Others (files, programs)
// may come from any file, the clipboard or a drop, so the user is asked first.
bool IsSafeLinkScheme(const std::string& url);

// Reads "R<row>C<col>" (any case) of a cell link after its "CELL://" prefix.
bool ParseCellLink(const std::string& rest, int& col, int& row);

}  // namespace tarv::grid
