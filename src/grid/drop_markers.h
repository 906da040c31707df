#pragma once
// The markers of a move or drop: arrow-shaped windows that point at where it will
// land, and the caption button that follows the mouse while a column or row moves.
// Both are children of the grid's top-level window, placed in its coordinates.
#include <QWidget>
#include <array>
#include <string>

#include "platform/color.h"

namespace tarv::grid {

class TArrowWindow : public QWidget {
  Q_OBJECT

 public:
  // 0 points up, 1 down, 2 right, 3 left.
  TArrowWindow(QWidget* parent, int direction);
  int Direction() const { return direction_; }
  // The arrow's outline in window coordinates.
  static std::array<QPoint, 7> ArrowPoints(int direction);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int direction_;
};

class TPopupButton : public QWidget {
  Q_OBJECT

 public:
  explicit TPopupButton(QWidget* parent);
  std::string Caption;
  bool Flat = false;
  TColor GradTo = clNone;
  TColor GradFrom = clNone;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarv::grid
