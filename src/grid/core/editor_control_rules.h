#pragma once
// Plain rules of the editors' small controls: the least height of the spin edit and
// of the edit with button, how a speed button frames itself by its state and where
// its glyph and caption go, and the button areas of the Unicode flat combo box.
#include <cstdint>

#include "platform/rect.h"

namespace tarv::grid {

// T is the text height of the control's font, S the smaller of T and the system
// font's; the spin edit adds 2, and 4 border heights with a single border.
int SpinEditMinHeight(int fontHeight, int systemFontHeight, bool singleBorder);
int EditBtnMinHeight(int fontHeight, int systemFontHeight);

// The theme states of buttons: pressed while down, hot under the mouse, else normal.
int ThemeButtonState(bool down, bool hot);

// How a speed button frames its client rectangle.
enum class TSpeedFrame : std::uint8_t {
  Theme,      // the theme's background in ThemeState
  Edge,       // a one-pixel edge, sunken while down, raised otherwise
  PushFrame,  // the push-button frame control, pushed while down
  None,       // no frame (a flat button that is neither down nor under the mouse)
};
struct TSpeedButtonLook {
  TSpeedFrame Frame = TSpeedFrame::PushFrame;
  int ThemeState = 1;
  bool Sunken = false;          // Edge: sunken outer rather than raised inner
  bool FillFace = true;         // the client is first filled with the button face
  bool Pushed = false;          // PushFrame: the pushed frame
};

// The grid's edit button: themed, flat (always edged, face filled) or a push frame.
TSpeedButtonLook ExtSpeedButtonLook(bool themed, bool flat, bool down, bool hot);
// The platform's speed button that the spin arrows use: a flat one shows its edge
// only while down or under the mouse, a transparent flat one fills nothing.
TSpeedButtonLook PlatformSpeedButtonLook(bool flat, bool transparent, bool down, bool hot);

// A glyph of gw x gh, centred in `client` along each side where it is smaller,
// one pixel right and down while the button is down.
TRect SpeedGlyphPlace(const TRect& client, int gw, int gh, bool down);
// The caption's top-left corner: (2, 2), or (3, 3) while down.
struct TPointXY {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TPointXY&, const TPointXY&) = default;
};
TPointXY SpeedCaptionOrigin(bool down);

// The arrow of a spin button's theme part: up 1, down 2, right 3, left 4.
enum class TArrowDirection : std::uint8_t { Left, Right, Up, Down };
int SpinThemePart(TArrowDirection direction);

// The Unicode flat combo's drop-down button (client size w x h, which is also its
// window size here): the button's rectangle, one pixel in on each side.
TRect UniComboButtonRect(int w, int h, int buttonWidth);
// Its border: while active a raised (or etched) edge around EdgeRect, flat while
// the list is down; idle, FillRect filled with the button face. Either way the
// rectangle is then kept from further drawing.
struct TUniComboButtonBorder {
  bool DrawEdge = false;
  bool FlatEdge = false;
  TRect Rect;
};
TUniComboButtonBorder UniComboButtonBorder(int w, int h, int buttonWidth, bool active, bool dropped);

}  // namespace tarv::grid
