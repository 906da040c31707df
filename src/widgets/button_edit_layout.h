#pragma once
// Geometry of the button inside a button edit's right edge, in the edit's client
// coordinates (inside its border). Plain C++.
#include <array>

#include "platform/rect.h"

namespace tarv {

// (client width - button width, 0, client width, client height).
TRect ButtonEditButtonRect(int clientWidth, int clientHeight, int buttonWidth);

// The three square dots of the button: button width div 8 wide (1 for buttons of 7
// pixels or less), the middle one at (centre - 1, ch - ch div 4 - 2), one pixel right
// and down while pressed, the others two dot sizes to its left and right.
std::array<TRect, 3> ButtonEditDots(const TRect& button, int clientHeight, bool pressed);

}  // namespace tarv
