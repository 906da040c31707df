/*
 * Takes the platform's frame size once it differs from the bare window or the window is frameless,
 * and otherwise adds 8 pixels and the style's caption height.
 */
#include "platform/qt/window_frame.h"

#include <QStyle>

namespace tarv {

QSize WindowFrameSize(const QWidget& window) {
  const QSize frame = window.frameGeometry().size();
  if (frame != window.size() || (window.windowFlags() & Qt::FramelessWindowHint)) return frame.expandedTo(window.size());
  const int caption = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return window.size() + QSize(8, caption + 8);
}

}  // namespace tarv
