#include "app/window_placement.h"

#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tarv {

void PlaceBesideClientArea(QWidget& window, const QWidget* main) {
  if (main == nullptr) return;
  const auto* frame = qobject_cast<const QMainWindow*>(main);
  const QWidget* client = frame != nullptr && frame->centralWidget() != nullptr ? frame->centralWidget() : main;
  const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
  // The frame's size once it is known; the window's own before the first show.
  const QSize size = window.frameGeometry().size().expandedTo(window.size());
  QPoint at(area.right() + 1 - size.width(), area.top());
  if (const QScreen* screen = main->screen()) {
    const QRect free = screen->availableGeometry();
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
  }
  at.setX(std::max(at.x(), area.left()));
  window.move(at);
}

}  // namespace tarv
