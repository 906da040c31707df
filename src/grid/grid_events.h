#pragma once
// Types of the grid widget's own events and settings that the plain core does not
// need: mouse buttons and shift states, scroll and panning kinds, the drag-and-drop
// settings.
#include <cstdint>

namespace tarv::grid {

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : std::uint8_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = std::uint8_t;

enum TScrollType { ssNormal, ssFlat, ssEncarta };
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };
enum TCellBorder : std::uint8_t { cbTop = 1, cbLeft = 2, cbRight = 4, cbBottom = 8 };
using TCellBorders = std::uint8_t;

// Drag and drop with other programs (off in every grid of this program).
struct TDragDropSettings {
  bool OleDropRTF = false;
  bool OleAcceptText = true;
  bool OleEntireRows = false;
  bool OleDropSource = false;
  bool OleRemoveRows = false;
  bool OleAcceptFiles = true;
  bool OleDropTarget = false;
  bool OleInsertRows = false;
  bool OleCopyAlways = false;
  bool OleColumnDragDrop = false;
};

}  // namespace tarv::grid
