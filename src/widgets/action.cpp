/*
 * Keeps an action's state and runs its handler: an equal value returns early without a signal, and
 * a changed one is announced while the getter still gives the old value.
 */
#include "widgets/action.h"

namespace tarv {

void TAction::SetChecked(bool on) {
  if (on == checked_) return;
  emit CheckedChanging(on);
  checked_ = on;
}

void TAction::SetHelpContext(int context) {
  if (context == help_context_) return;
  emit HelpContextChanging(context);
  help_context_ = context;
}

void TAction::SetImageIndex(int index) {
  if (index == image_index_) return;
  emit ImageIndexChanging(index);
  image_index_ = index;
}

bool TAction::Execute(QObject* sender) {
  if (!OnExecute) return false;
  OnExecute(sender);
  return true;
}

}  // namespace tarv
