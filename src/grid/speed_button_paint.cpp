/*
 * Paints the pieces of a speed button: frame, glyph, caption and scroll arrow. Each function works
 * from the button's current size and keeps nothing between calls. The frame can fill the whole
 * face, so it has to be painted before the glyph and caption. PaintScrollArrow needs no separate
 * frame call, as it draws its own push frame under the arrow.
 */
#include "grid/speed_button_paint.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "grid/theme_style.h"
#include "platform/qt/win_painter.h"

namespace tarv::grid {

void PaintSpeedFrame(QWidget& button, QPainter& painter, WinPainter& wp, const TSpeedButtonLook& look,
                     const char* themeClass, int themePart) {
  TRect r{0, 0, button.width(), button.height()};
  if (look.FillFace) wp.FillRect(r, wp.Color(clBtnFace));
  switch (look.Frame) {
    case TSpeedFrame::Theme:
      ThemeStyle(button).DrawThemeBackground(painter, themeClass, themePart, look.ThemeState, button.rect());
      break;
    case TSpeedFrame::Edge: wp.DrawEdge(r, look.Sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT); break;
    case TSpeedFrame::PushFrame:
      wp.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | (look.Pushed ? DFCS_PUSHED : 0u));
      break;
    case TSpeedFrame::None: break;
  }
}

void PaintSpeedGlyph(QWidget& button, QPainter& painter, const QPixmap& glyph, bool down) {
  if (glyph.isNull()) return;
  // Uses the logical size, so a 32-pixel pixmap with a device pixel ratio of 2 is placed as 16
  // wide.
  const QSize size = glyph.deviceIndependentSize().toSize();
  const TRect place = SpeedGlyphPlace({0, 0, button.width(), button.height()}, size.width(), size.height(), down);
  painter.drawPixmap(ToQRect(place), glyph);
}

void PaintSpeedCaption(QWidget& button, WinPainter& wp, const QString& caption, bool down) {
  if (caption.isEmpty()) return;
  const TPointXY at = SpeedCaptionOrigin(down);
  TRect r{at.X, at.Y, button.width(), button.height()};
  const QColor ink = button.isEnabled() ? wp.Color(clBtnText) : wp.Color(clGrayText);
  wp.painter().setFont(button.font());
  // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
  wp.DrawText(caption, r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX, ink);
}

void PaintScrollArrow(QWidget& button, WinPainter& wp, TArrowDirection direction, bool pushed, bool flat) {
  const int w = button.width();
  const int h = button.height();
  TRect r{0, 0, w, h};
  unsigned state = DFCS_BUTTONPUSH;
  if (pushed) state |= DFCS_PUSHED;
  if (flat) state |= DFCS_FLAT;
  wp.DrawFrameControl(r, DFC_BUTTON, state);
  // A triangle of an odd base of about 7/16 of the smaller side, half as deep.
  int base = std::max(1, (std::min(w, h) * 7 + 8) / 16);
  // An odd base lets the triangle end in a one-pixel tip. For a 16 by 20 button the base is (112 +
  // 8) / 16 = 7 and the depth 4, giving strips of 7, 5, 3 and 1 pixels.
  if (base % 2 == 0) --base;
  const int deep = (base + 1) / 2;
  const int shift = pushed ? 1 : 0;
  const bool across = direction == TArrowDirection::Left || direction == TArrowDirection::Right;
  const int x0 = (w - (across ? deep : base)) / 2 + shift;
  const int y0 = (h - (across ? base : deep)) / 2 + shift;
  const QColor ink = button.isEnabled() ? wp.Color(clBtnText) : wp.Color(clBtnShadow);
  // Each pass draws a strip one pixel thick, starting with the widest and losing a pixel at both
  // ends. Down and Right advance from the top or left edge; Up and Left count back from the
  // opposite edge, which turns the tip round.
  for (int i = 0; i < deep; ++i) {
    switch (direction) {
      case TArrowDirection::Down: wp.FillRect({x0 + i, y0 + i, x0 + base - i, y0 + i + 1}, ink); break;
      case TArrowDirection::Up: wp.FillRect({x0 + i, y0 + deep - 1 - i, x0 + base - i, y0 + deep - i}, ink); break;
      case TArrowDirection::Right: wp.FillRect({x0 + i, y0 + i, x0 + i + 1, y0 + base - i}, ink); break;
      case TArrowDirection::Left:
        wp.FillRect({x0 + deep - 1 - i, y0 + i, x0 + deep - i, y0 + base - i}, ink);
        break;
    }
  }
}

}  // namespace tarv::grid
