#pragma once
// The painting shared by the editors' speed buttons: the frame a look chooses, the
// glyph and the caption at their offsets, and the arrows of the scroll-arrow frame.
#include <QPixmap>
#include <QString>

#include "grid/core/editor_control_rules.h"

class QPainter;
class QWidget;

namespace tarv {
class WinPainter;
}

namespace tarv::grid {

// The frame of `look` over the widget's client rectangle; `themeClass` and
// `themePart` name the theme drawing of TSpeedFrame::Theme.
void PaintSpeedFrame(QWidget& button, QPainter& painter, WinPainter& wp, const TSpeedButtonLook& look,
                     const char* themeClass, int themePart);
// The glyph centred where it is smaller, moved one pixel while down.
void PaintSpeedGlyph(QWidget& button, QPainter& painter, const QPixmap& glyph, bool down);
// The caption at (2, 2), or (3, 3) while down, over what is there.
void PaintSpeedCaption(QWidget& button, WinPainter& wp, const QString& caption, bool down);
// A scroll-arrow frame control: the push frame (flat, pushed) with an arrow in the
// middle, moved one pixel while pushed.
void PaintScrollArrow(QWidget& button, WinPainter& wp, TArrowDirection direction, bool pushed, bool flat);

}  // namespace tarv::grid
