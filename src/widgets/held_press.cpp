#include "widgets/held_press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace tarv {
namespace {

// Whether the button pops a menu of its own up: it keeps itself down while the
// menu shows, and ends that by itself.
bool HasMenu(const QAbstractButton* b) {
  if (const auto* tool = qobject_cast<const QToolButton*>(b)) return tool->menu() != nullptr;
  if (const auto* push = qobject_cast<const QPushButton*>(b)) return push->menu() != nullptr;
  return false;
}

class HeldPress final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // Noted as the button takes the press: a button acts on the left one.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          if (auto* b = qobject_cast<QAbstractButton*>(watched)) held_ = b;
        break;
      case QEvent::MouseButtonRelease:
        // Its release came: what the button is afterwards is its own.
        if (watched == held_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) held_ = nullptr;
        break;
      case QEvent::WindowBlocked:    // a modal window opened over it
      case QEvent::WindowDeactivate:  // another window has the mouse's release
        if (held_ && held_->window() == watched) End();
        break;
      case QEvent::Hide:
        // The button, or a window or panel holding it, is no longer shown.
        if (held_ && (watched == held_ || (watched->isWidgetType() &&
                                           static_cast<QWidget*>(watched)->isAncestorOf(held_))))
          End();
        break;
      case QEvent::Show: {
        // A popup takes the mouse, and the release with it.
        if (!held_ || !watched->isWidgetType()) break;
        const auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->windowType() == Qt::Popup && !HasMenu(held_)) End();
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  // The release the button did not get, off the button: it goes up without a
  // click, and a move over it no longer takes it down again as a held press does.
  void End() {
    QPointer<QAbstractButton> b = held_;
    held_ = nullptr;
    if (!b) return;
    const QPointF off(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, off, off, b->mapToGlobal(off), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(b, &release);
  }

  QPointer<QAbstractButton> held_;
};

}  // namespace

QObject* EndPressesLeftWithoutRelease(QApplication& app) {
  auto* watch = new HeldPress(&app);
  app.installEventFilter(watch);
  return watch;
}

}  // namespace tarv
