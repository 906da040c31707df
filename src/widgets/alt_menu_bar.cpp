#include "widgets/alt_menu_bar.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace tarv {

bool AltMenuBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const bool alt = key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
    if (event->type() == QEvent::KeyPress) {
      // Only the user's own press starts anew: a late copy comes after the keys
      // pressed with it.
      if (alt && event->spontaneous()) keyWithAlt_ = false;
      if (!alt && (key->modifiers() & Qt::AltModifier)) keyWithAlt_ = true;
    } else if (alt && keyWithAlt_) {
      // The bar's Alt state goes as a focus change ends it: the release does not
      // take the keyboard to the bar.
      QFocusEvent drop(QEvent::FocusOut);
      QMenuBar::eventFilter(watched, &drop);
    }
  }
  return QMenuBar::eventFilter(watched, event);
}

}  // namespace tarv
