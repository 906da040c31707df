/*
 * Replaces sleeping in the user-interface thread with a local event loop, so that painting and
 * timers go on during an instrument wait. Sleep and ProcessPending raise depth_ while they handle
 * events, and the application-wide filter acts on user input only while depth_ is above zero. The
 * other tick calls go straight to the inner source.
 */
#include "app/ui_wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace tarv {

namespace {

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    // Counted as input so that a window cannot be closed under a running wait.
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Eats user input for every object but the allowed control while a wait runs.
class EventLoopTickSource::InputFilter : public QObject {
 public:
  explicit InputFilter(EventLoopTickSource& owner) : owner_(owner) {}
  bool eventFilter(QObject* target, QEvent* event) override {
    if (owner_.depth_ == 0 || !IsUserInput(event->type())) return false;
    // A message box that a wait's step shows must still be answerable.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* allowed = owner_.allowed_;
    for (QObject* o = target; o; o = o->parent()) {
      if ((allowed && o == allowed) || (modal && o == modal)) return false;
    }
    // True ends delivery: the event is dropped, not kept until the wait is over.
    return true;
  }

 private:
  EventLoopTickSource& owner_;
};

EventLoopTickSource::EventLoopTickSource(TickSource& inner, bool innerPaces)
    : inner_(inner), innerPaces_(innerPaces) {}

EventLoopTickSource::~EventLoopTickSource() {
  // The application may already be gone here, and then there is nothing to detach from.
  if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_);
  delete filter_;
}

void EventLoopTickSource::InstallFilter(QCoreApplication& app) {
  // One filter serves all waits and stays installed between them, idle while depth_ is zero.
  if (filter_) return;
  filter_ = new InputFilter(*this);
  app.installEventFilter(filter_);
}

void EventLoopTickSource::ProcessPending() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  InstallFilter(*app);
  // A counter rather than a flag, because a handler run from here may start another wait; input
  // stays blocked until the outermost one ends.
  ++depth_;
  QCoreApplication::processEvents();
  --depth_;
}

void EventLoopTickSource::Sleep(std::chrono::milliseconds d) {
  ++polls_;
  if (innerPaces_) inner_.Sleep(d);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    // Without an application there is no event loop, so the inner source sleeps instead, unless it
    // already did so above.
    if (!innerPaces_) inner_.Sleep(d);
    return;
  }
  InstallFilter(*app);
  ++depth_;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // When the inner source has already spent the time, a zero timer ends the loop after the pending
  // events; otherwise the loop lasts for d.
  timer.start(innerPaces_ ? std::chrono::milliseconds(0) : d);
  loop.exec();
  --depth_;
}

}  // namespace tarv
