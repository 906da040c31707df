/*
 * Computes sizes, frames and positions for small editor controls from plain numbers and flags,
 * keeping nothing between calls. The spin edit's height builds on that of the edit with button,
 * and the themed look takes its state from the common button rule. The border height is the one
 * value asked of the system.
 */
#include "grid/core/editor_control_rules.h"

#include <algorithm>

#include "platform/win_metrics.h"

namespace tarv::grid {

int EditBtnMinHeight(int fontHeight, int systemFontHeight) {
  const int smaller = std::min(fontHeight, systemFontHeight);
  return fontHeight + smaller / 4;
}

int SpinEditMinHeight(int fontHeight, int systemFontHeight, bool singleBorder) {
  // Font height 16 and system font 13 give 16 + 3 + 2 = 21; a single border one pixel high makes
  // it 25.
  return EditBtnMinHeight(fontHeight, systemFontHeight) + 2 +
         (singleBorder ? 4 * GetSystemMetrics(SM_CYBORDER) : 0);
}

int ThemeButtonState(bool down, bool hot) {
  if (down) return 3;
  return hot ? 2 : 1;
}

TSpeedButtonLook ExtSpeedButtonLook(bool themed, bool flat, bool down, bool hot) {
  TSpeedButtonLook look;
  // The theme wins over flat, and its background replaces the face fill.
  if (themed) {
    look.Frame = TSpeedFrame::Theme;
    look.ThemeState = ThemeButtonState(down, hot);
    look.FillFace = false;
  } else if (flat) {
    look.Frame = TSpeedFrame::Edge;
    look.Sunken = down;
  } else {
    look.Pushed = down;
  }
  return look;
}

TSpeedButtonLook PlatformSpeedButtonLook(bool flat, bool transparent, bool down, bool hot) {
  TSpeedButtonLook look;
  if (!flat) {
    look.Pushed = down;
    return look;
  }
  look.FillFace = !transparent;
  if (down || hot) {
    look.Frame = TSpeedFrame::Edge;
    look.Sunken = down;
  } else {
    look.Frame = TSpeedFrame::None;
  }
  return look;
}

TRect SpeedGlyphPlace(const TRect& client, int gw, int gh, bool down) {
  int x = client.Left;
  int y = client.Top;
  // A 9-pixel glyph in a 20-pixel client starts 5 in, 6 while down. One that is too large starts
  // at the client's corner and keeps its size, reaching past the edge.
  if (gw < client.Width()) x += (client.Width() - gw) / 2;
  if (gh < client.Height()) y += (client.Height() - gh) / 2;
  if (down) {
    ++x;
    ++y;
  }
  return {x, y, x + gw, y + gh};
}

TPointXY SpeedCaptionOrigin(bool down) { return down ? TPointXY{3, 3} : TPointXY{2, 2}; }

int SpinThemePart(TArrowDirection direction) {
  switch (direction) {
    case TArrowDirection::Up: return 1;
    case TArrowDirection::Down: return 2;
    case TArrowDirection::Right: return 3;
    case TArrowDirection::Left: return 4;
  }
  return 1;
}

TRect UniComboButtonRect(int w, int h, int buttonWidth) {
  return {w - buttonWidth + 1, 1, w - 1, h - 1};
}

TUniComboButtonBorder UniComboButtonBorder(int w, int h, int buttonWidth, bool active, bool dropped) {
  TUniComboButtonBorder b;
  // The window rectangle from client width - ButtonWidth - 2, shrunk by 2.
  b.Rect = {w - buttonWidth, 2, w - 2, h - 2};
  if (active) {
    b.DrawEdge = true;
    b.FlatEdge = dropped;
  } else {
    // Idle, the top, right and bottom move in by one and the left stays: {83, 2, 98, 18} becomes
    // {83, 3, 97, 17}.
    b.Rect = {b.Rect.Left, b.Rect.Top + 1, b.Rect.Right - 1, b.Rect.Bottom - 1};
  }
  return b;
}

}  // namespace tarv::grid
