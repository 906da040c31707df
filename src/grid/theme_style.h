#pragma once
// The themed drawing the grid asks for, by the platform's theme classes, parts and
// states, done by the widget's QStyle. Themes count as active unless the style is
// the plain Windows one.
#include <QRect>

class QPainter;
class QWidget;

namespace tarv::grid {

class ThemeStyle {
 public:
  explicit ThemeStyle(QWidget& widget) : widget_(widget) {}

  bool IsThemeActive() const;

  // Classes "button" (part 1 push button, 2 radio, 3 check box; states 1 normal,
  // 2 hot, 3 pressed, 4 disabled, 5..8 the same checked), "combobox" (part 1 the
  // drop-down button), "spin" (parts 1 up, 2 down, 3 right, 4 left arrow) and
  // "Progress" (part 1 the bar, 3 its chunk).
  void DrawThemeBackground(QPainter& painter, const char* themeClass, int part, int state,
                           const QRect& r) const;

 private:
  QWidget& widget_;
};

}  // namespace tarv::grid
