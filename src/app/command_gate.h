// The one way in for the user's commands: a press on a control, a menu item chosen,
// a shortcut, a drop, the window closed. An edit left open in a grid ends first, as
// Enter ends it, so that the command reads the survey the window shows; a refused
// value (the old text back in its editor, open on its cell, the reason shown)
// stops the command.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QEvent;
class QWidget;

namespace tarv {

// What an input event asks of the program, as the gate sees it.
enum class InputStep {
  Other,       // keys into an editor, a move, a release, a menu or a list opening
  Press,       // a press, a double click or a wheel step on a control
  MenuChoice,  // a menu item chosen, by the mouse or the keys: its action runs
  Shortcut,    // a key that runs an action
  Drop,        // something dropped on a window
};
InputStep StepOf(const QObject* receiver, const QEvent* event);
// The action a menu choice runs; null for any other event.
QAction* ChosenAction(const QObject* receiver, const QEvent* event);

class CommandGate final : public QObject {
 public:
  // `editOpen()`: whether a grid has an edit open; `endEdits(target)` ends every
  // edit open outside the grid that holds `target` (that grid ends its own edit as
  // the input reaches it; null: all) as Enter ends it, false when one was refused.
  // The gate watches the application's input from its creation on.
  CommandGate(QObject* parent, std::function<bool()> editOpen, std::function<bool(const QWidget*)> endEdits);

  // A command that comes without input of its own (the window closed by the window
  // manager): the edits end first. False when a refused value stops it.
  bool Pass();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool End(const QWidget* target);

  std::function<bool()> editOpen_;
  std::function<bool(const QWidget*)> endEdits_;
  bool ending_ = false;     // the edits are ending: a question they ask takes its input
  bool modalSeen_ = false;  // ...and a question was asked meanwhile
  bool pressRefused_ = false;  // the last press met a refused value
  QPointer<QWidget> refusedFocus_;  // ...and left the keyboard there
};

}  // namespace tarv
