#pragma once
// Enumerations of the UI toolkit that the components publish.
#include <functional>

class QObject;

namespace tarv {

// An event that carries only its sender (the component).
using TNotifyEvent = std::function<void(QObject* sender)>;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBorderStyle { bsNone, bsSingle };
enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelCut = TPanelBevel;
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
// Place of a button's glyph relative to its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A set of bevel edges: the bits are those of the bevel routines (BF_LEFT ...).
enum TBevelEdge : unsigned { beLeft = 0x1, beTop = 0x2, beRight = 0x4, beBottom = 0x8 };
using TBevelEdges = unsigned;
inline constexpr TBevelEdges kAllBevelEdges = beLeft | beTop | beRight | beBottom;

// Property writes store a value only when it differs; true when it was stored, so
// that the caller repaints.
template <typename T>
bool StoreIfChanged(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace tarv
