/*
 * Watches all the application's events for a new modal window, and rebuilds a release from its
 * press.
 */
#include "platform/qt/question_watch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tarv {

QuestionWatch::QuestionWatch() : before_(QApplication::activeModalWidget()) { qApp->installEventFilter(this); }

QuestionWatch::~QuestionWatch() { qApp->removeEventFilter(this); }

bool QuestionWatch::eventFilter(QObject*, QEvent*) {
  QWidget* modal = QApplication::activeModalWidget();
  // The flag is never reset, so Asked() still answers true after the window has closed.
  if (modal && modal != before_) asked_ = true;
  return false;
}

void GiveTakenRelease(QObject* receiver, const QMouseEvent& press) {
  // The event queue deletes a posted event, so it must be on the heap.
  QCoreApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonRelease, press.position(),
                                                        press.scenePosition(), press.globalPosition(), press.button(),
                                                        press.buttons() & ~press.button(), press.modifiers()));
}

}  // namespace tarv
