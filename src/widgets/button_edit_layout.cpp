/*
 * Derives the button rectangle and the places of its three dots from sizes alone, keeping no
 * state.
 */
#include "widgets/button_edit_layout.h"

namespace tarv {

TRect ButtonEditButtonRect(int clientWidth, int clientHeight, int buttonWidth) {
  return {clientWidth - buttonWidth, 0, clientWidth, clientHeight};
}

std::array<TRect, 3> ButtonEditDots(const TRect& button, int clientHeight, bool pressed) {
  const int width = button.Width();
  const int d = width > 7 ? width / 8 : 1;
  const int cx = button.Left + width / 2;
  int x = cx - 1;
  int y = clientHeight - clientHeight / 4 - 2;
  if (pressed) {
    ++x;
    ++y;
  }
  std::array<TRect, 3> dots{};
  for (int i = 0; i < 3; ++i) {
    // Two dot sizes from start to start: for a 17-pixel button d is 2, so the dots begin at x - 4,
    // x and x + 4.
    const int left = x + (i - 1) * 2 * d;
    dots[static_cast<std::size_t>(i)] = {left, y, left + d, y + d};
  }
  return dots;
}

}  // namespace tarv
