#pragma once
// Keys as the grid's handlers see them: Windows virtual-key codes and shift states.
#include <Qt>

#include "grid/grid_events.h"

class QKeyEvent;

namespace tarv::grid {

enum VirtualKeyCode : int {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_F2 = 113,
  VK_F4 = 115,
};

// The virtual-key code of a key event (letters and digits as their capitals); 0
// for keys the handlers do not know.
int VirtualKey(const QKeyEvent* event);
// The Qt key of a virtual-key code (Qt::Key_unknown for others).
Qt::Key QtKeyOf(int virtualKey);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);

}  // namespace tarv::grid
