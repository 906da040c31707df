#pragma once
// The mouse gestures a user makes on a header border, sent to a widget as its
// events: a press and release, the same dragged 30 px, and a double click.
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <utility>

namespace tarv::testing {

enum class Gesture { Press, Drag, DoubleClick };

inline constexpr std::pair<Gesture, const char*> kGestures[] = {
    {Gesture::Press, "a press"}, {Gesture::Drag, "a press dragged 30 px"}, {Gesture::DoubleClick, "a double click"}};
inline constexpr std::pair<Qt::MouseButton, const char*> kGestureButtons[] = {
    {Qt::LeftButton, "left"}, {Qt::RightButton, "right"}, {Qt::MiddleButton, "middle"}};

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapTo(w->window(), at), w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The gesture at `at` of `w`, then the events it posted handled.
inline void PerformGesture(QWidget* w, QPoint at, Gesture gesture, Qt::MouseButton button) {
  SendMouse(w, QEvent::MouseButtonPress, at, button, button);
  const QPoint to = gesture == Gesture::Drag ? at + QPoint(30, 0) : at;
  if (gesture == Gesture::Drag) {
    SendMouse(w, QEvent::MouseMove, at + QPoint(15, 0), Qt::NoButton, button);
    SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, button);
  }
  SendMouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
  if (gesture == Gesture::DoubleClick) {
    SendMouse(w, QEvent::MouseButtonDblClick, at, button, button);
    SendMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  QApplication::processEvents();
}

}  // namespace tarv::testing
