/*
 * Follows parent links to tell whether focus really left a cell edit.
 */
#include "platform/qt/qt_focus.h"

#include <QWidget>

namespace tarv {

bool WithinWidget(const QWidget* w, const QWidget* root) {
  for (; w && root; w = w->parentWidget()) {
    if (w == root) return true;
  }
  return false;
}

bool KeyboardLeftEdit(Qt::FocusReason reason, const QWidget* now, const QWidget* owner) {
  if (reason == Qt::PopupFocusReason) return false;
  if (now && now->window()->windowType() == Qt::Popup) return false;
  // A null `now` is within nothing, so it counts as having left.
  return !WithinWidget(now, owner);
}

}  // namespace tarv
