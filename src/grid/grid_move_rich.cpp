// Moving a column or row by dragging its header. With EnhRowColMove a caption
// button follows the mouse, arrow markers show where it lands and the grid scrolls
// at its edges; either way the release moves it.
#include <QScrollBar>

#include "grid/drop_markers.h"
#include "grid/ext_string_grid.h"

namespace tarv::grid {

// Made at the first drag and then reused. It belongs to the top-level window, not the viewport, so
// it can be drawn beyond the grid's edges and is positioned in that window's coordinates.
TPopupButton& TExtStringGrid::ColumnDragButton() {
  if (!dragButton_) dragButton_ = new TPopupButton(window());
  return *dragButton_;
}

TArrowWindow& TExtStringGrid::DropArrow(int direction) {
  // The clamp keeps the index inside the four arrow slots. PlaceDropMarkers uses 0 and 1 for a
  // column and 2 and 3 for a row.
  direction = std::clamp(direction, 0, 3);
  if (!dropArrows_[direction]) dropArrows_[direction] = new TArrowWindow(window(), direction);
  return *dropArrows_[direction];
}

void TExtStringGrid::MoveColumn(int fromIndex, int toIndex) {
  // Both indices must name existing columns. Equal or out-of-range ones, such as a drop outside
  // the cells (-1), leave the grid as it is.
  if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= ColCount() || toIndex >= ColCount()) return;
  ColumnMoved(fromIndex, toIndex);
  SyncView();
  viewport()->update();
}

void TExtStringGrid::MoveRow(int fromIndex, int toIndex) {
  if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0 || fromIndex >= RowCount() || toIndex >= RowCount()) return;
  RowMoved(fromIndex, toIndex);
  SyncView();
  viewport()->update();
}

// Runs at each mouse movement and acts only while the button is down and a press has set MoveKind.
void TExtStringGrid::EnhancedMoveStep(const QPoint& client) {
  if (!buttonDown_ || rich_.MoveKind == 0) return;
  // A movement event at the press point itself starts nothing. Once Moving is set, coming back to
  // that point still counts as dragging.
  if (!rich_.Moving && client == QPoint(rich_.PressPos.X, rich_.PressPos.Y)) return;
  const bool column = rich_.MoveKind == 1;
  bool allow = true;
  // The handler is asked at each step, so it can also refuse in the middle of a drag. MoveKind is
  // then cleared, because EndEnhancedMove leaves it set and the next movement would start the move
  // again.
  if (column && OnColumnMove) OnColumnMove(rich_.MoveIndex, allow);
  if (!column && OnRowMove) OnRowMove(rich_.MoveIndex, allow);
  if (!allow) {
    EndEnhancedMove();
    rich_.MoveKind = 0;
    return;
  }
  rich_.Moving = true;
  if (!EnhRowColMove) {
    // The plain move: only the cursor shows it; the release lands it the same way.
    if (viewport()->cursor().shape() != Qt::DragMoveCursor) viewport()->setCursor(Qt::DragMoveCursor);
    return;
  }
  TPopupButton& button = ColumnDragButton();
  const int index = rich_.MoveIndex;
  if (column) {
    // MoveIndex is a displayed column: the text needs the real column, the width takes the
    // displayed one.
    button.Caption = GetCell(DisplayToRealColumn(index), 0);
    button.resize(ColWidths(index), RowHeights(0));
  } else {
    button.Caption = GetCell(0, index);
    button.resize(ColWidths(0), RowHeights(index));
  }
  QWidget* top = window();
  // Taking off PressOffset keeps the button under the mouse where it was gripped: at client (120,
  // 15) with offset (20, 5) its corner goes to (100, 10), which is then mapped to the window.
  button.move(mapTo(top, client - QPoint(rich_.PressOffset.X, rich_.PressOffset.Y) + ClientOrigin()));
  button.update();
  PlaceDropMarkers();
  const TGridCoord at = GridCellAtPixel(client.x(), client.y());
  // The hit test gives a real column, the markers need a displayed one. Outside the cells X
  // becomes -1, which hides a column's markers.
  rich_.DropMarkerCell = at.X >= 0 ? TGridCoord{RealToDisplayColumn(at.X), at.Y} : TGridCoord{-1, at.Y};
  // At the edges the grid scrolls one column or row a step.
  if (column && VisibleColCount() < ColCount()) {
    int fixedWidth = 0;
    for (int c = 0; c < FixedCols(); ++c) fixedWidth += ColWidths(c);
    QScrollBar* bar = horizontalScrollBar();
    // Over the fixed columns the grid scrolls back, past the widget's right edge it scrolls on. No
    // timer drives this: a mouse held still does not scroll.
    if (client.x() < fixedWidth && LeftCol() > FixedCols()) bar->setValue(bar->value() - 1);
    if (client.x() + ClientOrigin().x() > width() && LeftCol() + VisibleColCount() < ColCount()) {
      bar->setValue(bar->value() + 1);
    }
  } else if (!column && VisibleRowCount() < RowCount()) {
    int fixedHeight = 0;
    for (int r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
    QScrollBar* bar = verticalScrollBar();
    if (client.y() < fixedHeight && TopRow() > FixedRows()) bar->setValue(bar->value() - 1);
    if (client.y() + ClientOrigin().y() > height() && TopRow() + VisibleRowCount() < RowCount()) {
      bar->setValue(bar->value() + 1);
    }
  }
  if (!button.isVisible()) {
    // The colours are chosen only while the button is hidden, so once per drag; looks not named
    // here get no gradient.
    button.GradFrom = button.GradTo = clNone;
    if (Look == glQBX) {
      button.GradFrom = RGBColor(192, 192, 192);
      button.GradTo = clWhite;
    } else if (Look == glXP) {
      button.GradFrom = clWhite;
      button.GradTo = clBtnFace;
    }
    button.show();
    button.raise();
  }
  viewport()->setCursor(Qt::DragMoveCursor);
}

void TExtStringGrid::PlaceDropMarkers() {
  QWidget* top = window();
  const bool column = rich_.MoveKind == 1;
  // Up and down markers above and below a column's header, right and left ones
  // beside a row's.
  TArrowWindow& first = DropArrow(column ? 0 : 2);
  TArrowWindow& second = DropArrow(column ? 1 : 3);
  const int t = column ? rich_.DropMarkerCell.X : rich_.DropMarkerCell.Y;
  // The target must lie in the scrolling area. With LeftCol 4 and 5 visible columns, column 8 gets
  // markers and column 9 does not.
  const bool shown = column ? t >= FixedCols() && t < ColCount() && t - LeftCol() < VisibleColCount()
                            : t >= FixedRows() && t < RowCount() && t - TopRow() < VisibleRowCount();
  if (!shown) {
    first.hide();
    second.hide();
    return;
  }
  auto toWindow = [&](int x, int y) { return mapTo(top, QPoint(x, y) + ClientOrigin()); };
  // The markers stand at the border the move goes towards: column 5 dragged onto 3 marks the left
  // edge of 3, dragged onto 7 the right edge of 7.
  const bool before = t < rich_.MoveIndex;
  if (column) {
    const TRect r = CellRectEx(t, 0);
    const int left = before ? r.Left - 5 : r.Left + ColWidths(t) - 5;
    first.move(toWindow(left, r.Bottom));
    second.move(toWindow(left, r.Top - 8));
  } else {
    const TRect r = CellRectEx(0, t);
    const int y = before ? r.Top - 5 : r.Top + RowHeights(t) - 5;
    first.move(toWindow(r.Left - 10, y));
    second.move(toWindow(r.Right, y));
  }
  for (TArrowWindow* marker : {&first, &second}) {
    marker->show();
    marker->raise();
  }
}

// Hides the button and arrows but keeps them for the next drag. A plain move may never have made
// them, hence the null checks. MoveKind and MoveIndex stay as they are.
void TExtStringGrid::EndEnhancedMove() {
  rich_.Moving = false;
  if (dragButton_) dragButton_->hide();
  for (TArrowWindow* arrow : dropArrows_) {
    if (arrow) arrow->hide();
  }
  viewport()->setCursor(OwnCursor());
}

}  // namespace tarv::grid
