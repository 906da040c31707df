#pragma once
// Cells that stay in place while the grid scrolls: the fixed rows below the first
// (which lives in the column header), the fixed footer rows and the fixed right
// columns. Each part is a strip laid over the view; it paints the same store through
// the grid's PaintCell, so it shows the grid's own cells, selection and colours, and
// hands its mouse to the grid as the headers do.
#include <QWidget>

namespace tarv::grid {

class TExtStringGrid;

class TFrozenCells : public QWidget {
  Q_OBJECT

 public:
  enum TPart { fpTopRows, fpFooterRows, fpRightCols };
  TFrozenCells(TExtStringGrid& grid, TPart part);
  TPart Part() const { return part_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TExtStringGrid& grid_;
  TPart part_;
};

}  // namespace tarv::grid
