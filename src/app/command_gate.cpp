#include "app/command_gate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

#include "platform/qt/question_watch.h"
#include "widgets/split_panel.h"

namespace tarv {
namespace {

// An item a menu runs when chosen: not a separator, a submenu or a disabled one.
QAction* Runnable(QAction* a) { return a && a->isEnabled() && !a->isSeparator() && !a->menu() ? a : nullptr; }

}  // namespace

QAction* ChosenAction(const QObject* receiver, const QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(const_cast<QObject*>(receiver));
  if (!menu || !menu->isVisible()) return nullptr;
  if (event->type() == QEvent::MouseButtonRelease) {
    return Runnable(menu->actionAt(static_cast<const QMouseEvent*>(event)->position().toPoint()));
  }
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<const QKeyEvent*>(event)->key()) {
      case Qt::Key_Space:
        if (!menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu)) return nullptr;
        [[fallthrough]];
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Select: return Runnable(menu->activeAction());
      default: return nullptr;
    }
  }
  return nullptr;
}

InputStep StepOf(const QObject* receiver, const QEvent* event) {
  switch (event->type()) {
    case QEvent::Shortcut: return InputStep::Shortcut;
    case QEvent::Drop: return receiver->isWidgetType() ? InputStep::Drop : InputStep::Other;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress: return ChosenAction(receiver, event) ? InputStep::MenuChoice : InputStep::Other;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
      const auto* w = qobject_cast<const QWidget*>(receiver);
      if (!w) return InputStep::Other;
      // A menu opening is no command (its item is), nor a popup's own press (a list
      // of choices, a menu); a split's bar sizes the panes, as a resize does.
      if (qobject_cast<const QMenuBar*>(w) || w->window()->windowType() == Qt::Popup ||
          qobject_cast<const TabcCustomSplit*>(w))
        return InputStep::Other;
      return InputStep::Press;
    }
    default: return InputStep::Other;
  }
}

CommandGate::CommandGate(QObject* parent, std::function<bool()> editOpen,
                         std::function<bool(const QWidget*)> endEdits)
    : QObject(parent), editOpen_(std::move(editOpen)), endEdits_(std::move(endEdits)) {
  qApp->installEventFilter(this);
}

bool CommandGate::Pass() { return ending_ || !editOpen_() || End(nullptr); }

bool CommandGate::End(const QWidget* target) {
  ending_ = true;
  modalSeen_ = false;
  bool ended = false;
  try {
    ended = endEdits_(target);
  } catch (...) {
    ending_ = false;
    throw;
  }
  ending_ = false;
  return ended;
}

bool CommandGate::eventFilter(QObject* watched, QEvent* event) {
  if (ending_) {
    if (QApplication::activeModalWidget()) modalSeen_ = true;
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) pressRefused_ = false;
  const InputStep step = StepOf(watched, event);
  if (step == InputStep::Other || QApplication::activeModalWidget() || !editOpen_()) return false;
  if (event->type() == QEvent::MouseButtonDblClick && pressRefused_) {
    // The second press of a double click whose first was refused: the gesture does
    // nothing, and the keyboard it took goes back to the editor holding the old text.
    if (refusedFocus_ && QApplication::focusWidget() != refusedFocus_) refusedFocus_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (step == InputStep::MenuChoice) {
    // The menus close first, as they do before their item runs: a question the
    // ending asks shows over the window alone. The item then runs only when the
    // value was stored.
    const QPointer<QAction> action = ChosenAction(watched, event);
    for (int i = 0; i < 16; ++i) {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) break;
      popup->close();
    }
    if (End(nullptr) && action && action->isEnabled()) action->trigger();
    return true;
  }
  if (!End(qobject_cast<const QWidget*>(watched))) {
    pressRefused_ = event->type() == QEvent::MouseButtonPress;
    refusedFocus_ = QApplication::focusWidget();
    return true;  // refused: the command does not go on
  }
  if (modalSeen_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    // A question the ending asked took the press's release: the click goes on once
    // the press has landed.
    GiveTakenRelease(watched, *static_cast<const QMouseEvent*>(event));
  }
  return false;
}

}  // namespace tarv
