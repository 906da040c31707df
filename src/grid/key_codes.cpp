/*
 * Translates keys and modifiers in both directions between Qt and the Windows codes the grid's
 * handlers use. Letters, digits and F1 to F12 are converted by arithmetic, because both sides
 * number them consecutively; other keys go through one shared table. The functions keep no state.
 */
#include "grid/key_codes.h"

#include <QKeyEvent>

namespace tarv::grid {
namespace {

struct KeyPair {
  Qt::Key qt;
  int vk;
};

// Two Qt keys may share one code, and QtKeyOf returns the first match, so order matters: VK_TAB
// gives Key_Tab, not Key_Backtab, and VK_RETURN gives Key_Return, not Key_Enter.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
};

}  // namespace

int VirtualKey(const QKeyEvent* e) {
  const int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  // F1 is 112, so F2 gives 113, the value of VK_F2.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  for (const KeyPair& p : kKeys) {
    if (p.qt == k) return p.vk;
  }
  return 0;
}

Qt::Key QtKeyOf(int vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
  if (vk >= 112 && vk <= 123) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - 112));
  for (const KeyPair& p : kKeys) {
    if (p.vk == vk) return p.qt;
  }
  return Qt::Key_unknown;
}

TShiftState ShiftOf(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

// Bits of the shift state other than these three are dropped.
Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift & ssShift) m |= Qt::ShiftModifier;
  if (shift & ssAlt) m |= Qt::AltModifier;
  if (shift & ssCtrl) m |= Qt::ControlModifier;
  return m;
}

}  // namespace tarv::grid
