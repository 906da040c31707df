#pragma once
// The floating footer's strip under the grid's viewport: the grid's last row, one
// column of the current row or a template filled from it, by FloatingFooter's style.
#include <QWidget>

namespace tarv::grid {

class TExtStringGrid;

class TFooterPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TFooterPanel(TExtStringGrid& grid);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TExtStringGrid& grid_;
};

}  // namespace tarv::grid
