/*
 * Connects Qt's table view to the grid: the model turns store notices into Qt signals, the
 * selection model asks the grid before the current cell moves, and the delegate and headers paint
 * through PaintCell. Model indexes carry real columns, so they go through RealToDisplayColumn
 * where the grid expects displayed ones. Structure, order, size and merge changes end in the
 * grid's Sync calls; moves made in the view are reported back to the grid, except while Syncing()
 * is true.
 */
#include "grid/grid_view_parts.h"

#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

#include "grid/ext_string_grid.h"
#include "platform/qt/qt_color.h"

namespace tarv::grid {

// ---- Model

GridModel::GridModel(TExtStringGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.RowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.StoredColCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // An index may outlive the row or column it was made for, so both are checked against the
  // store's present size.
  if (index.row() >= grid_.RowCount() || index.column() >= grid_.StoredColCount()) return {};
  try {
    return QString::fromStdString(grid_.GetCell(index.column(), index.row()));
  } catch (const std::exception&) {
    return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  // The fixed row shown in the header is out of reach of the view's own moves.
  if (index.row() == 0 && grid_.FixedRows() >= 1) return Qt::NoItemFlags;
  return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// The range is cut to existing cells because dataChanged needs valid indexes: with 5 rows a Bottom
// of 9 becomes 4, and with no rows it becomes -1, so nothing is emitted. The header and footer
// calls get the uncut range.
void GridModel::CellsChanged(const TGridRect& cells) {
  const int lastRow = grid_.RowCount() - 1;
  const int lastCol = grid_.StoredColCount() - 1;
  const int top = std::max(cells.Top, 0);
  const int left = std::max(cells.Left, 0);
  const int bottom = std::min(cells.Bottom, lastRow);
  const int right = std::min(cells.Right, lastCol);
  if (top <= bottom && left <= right) emit dataChanged(index(top, left), index(bottom, right));
  grid_.RepaintFixedCells(cells);
  grid_.FooterCellsChanged(cells);
}

// Qt wants its insert and remove calls begun before the data changes, but the store reports
// afterwards, so the arguments are dropped and the whole model is reset.
void GridModel::RowsInserted(int, int) { Reset(); }
void GridModel::RowsRemoved(int, int) { Reset(); }
void GridModel::ColumnsInserted(int, int) { Reset(); }
void GridModel::ColumnsRemoved(int, int) { Reset(); }

// Persistent indexes are not remapped: they keep their row numbers, not the rows' contents, until
// SyncView runs.
void GridModel::RowsReordered() {
  emit layoutAboutToBeChanged();
  emit layoutChanged();
  grid_.SyncView();
}

void GridModel::SizesChanged(const TGridRect& cells) { grid_.SyncSizes(cells); }

void GridModel::MergesChanged() { grid_.SyncSpans(); }

void GridModel::Reset() {
  // The store has changed already; views ask nothing between the two calls.
  beginResetModel();
  endResetModel();
  // The reset makes the selection model drop its current index and selection, so the view can be
  // synchronised only after it; the editor comes last.
  grid_.SyncView();
  grid_.RestoreEditorAfterReset();
}

// ---- Selection model

GridSelectionModel::GridSelectionModel(TExtStringGrid& grid, QAbstractItemModel* model)
    : QItemSelectionModel(model, &grid), grid_(grid) {}

// Qt may call select() separately after a refused move, so the refusal is kept in refused_ for
// select() to see. With 10 rows and the last one hidden, a move to row 9 is retried as row 8,
// which needs approval like any other; if row 8 is already current, the move counts as refused.
void GridSelectionModel::setCurrentIndex(const QModelIndex& index,
                                         QItemSelectionModel::SelectionFlags command) {
  // The last row shown in the footer is never entered: a move into it stops above it.
  if (!grid_.Syncing() && index.isValid() && grid_.HideLastRow() && grid_.RowCount() > 1 &&
      index.row() == grid_.RowCount() - 1) {
    const QModelIndex above = index.sibling(index.row() - 1, index.column());
    if (above != currentIndex()) {
      setCurrentIndex(above, command);
    } else {
      refused_ = true;
    }
    return;
  }
  if (!grid_.Syncing() && index.isValid() && index != currentIndex()) {
    bool approved = false;
    // An exception while asking counts as a refusal and does not travel on into Qt's event
    // handling.
    try {
      approved = grid_.ApproveCellSelection(grid_.RealToDisplayColumn(index.column()), index.row());
    } catch (const std::exception&) {
      approved = false;
    }
    if (!approved) {
      refused_ = true;
      return;
    }
  }
  // Cleared before the base call, which passes command on to select(); a leftover refusal would
  // drop the selection of an approved move.
  refused_ = false;
  QItemSelectionModel::setCurrentIndex(index, command);
  if (!grid_.Syncing()) grid_.SyncCurrentFromView(index);
  grid_.RepaintFooter();  // the previews show the current row
}

void GridSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
  select(QItemSelection(index, index), command);
}

void GridSelectionModel::select(const QItemSelection& selection,
                                QItemSelectionModel::SelectionFlags command) {
  if (refused_ && !grid_.Syncing()) return;
  QItemSelectionModel::select(selection, command);
  if (!grid_.Syncing()) grid_.SyncSelectionFromView();
}

// ---- Delegate

GridDelegate::GridDelegate(TExtStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  grid_.PaintCell(*painter, option.rect, grid_.RealToDisplayColumn(index.column()), index.row());
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  return grid_.CreateInplaceEditor(parent);
}

// The in-place editor is only hidden, because it is kept for the next edit; the base class would
// schedule it for deletion.
void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (grid_.IsInplaceEditor(editor)) {
    editor->hide();
    return;
  }
  QStyledItemDelegate::destroyEditor(editor, index);
}

void GridDelegate::setEditorData(QWidget*, const QModelIndex&) const {
  // Changes of the cell while it is edited leave the editor's text alone.
  if (grid_.LoadingEditor()) grid_.LoadInplaceEditor();
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const {
  if (grid_.IsInplaceEditor(editor)) grid_.CommitEditorText();
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  if (grid_.IsInplaceEditor(editor)) {
    grid_.PlaceInplaceEditor();
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

// The base filter would treat Tab, Enter, Escape and loss of focus as commands to commit or close;
// returning false lets the in-place editor receive them itself.
bool GridDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (grid_.IsInplaceEditor(watched)) return false;
  return QStyledItemDelegate::eventFilter(watched, event);
}

// ---- Headers

GridHeader::GridHeader(Qt::Orientation orientation, TExtStringGrid& grid)
    : QHeaderView(orientation, &grid), grid_(grid) {
  setSectionsClickable(false);
  setHighlightSections(false);
  setSectionResizeMode(QHeaderView::Fixed);
  setMinimumSectionSize(0);
}

QSize GridHeader::sizeHint() const {
  // The fixed row's height and the fixed column's width, whatever the style says.
  QSize s = QHeaderView::sizeHint();
  if (orientation() == Qt::Horizontal) {
    s.setHeight(grid_.RowCount() > 0 ? grid_.RowHeights(0) : grid_.FixedRowHeight());
  } else {
    s.setWidth(grid_.StoredColCount() > 0 ? grid_.RealColWidths(0) : grid_.FixedColWidth());
  }
  return s;
}

void GridHeader::paintEvent(QPaintEvent* event) {
  if (grid_.UpdateCount() > 0) return;
  // The sections as cells; the room after the last one in the grid's colour.
  QPainter p(viewport());
  p.fillRect(event->rect(), ToQColor(grid_.Color, grid_.palette()));
  const bool horizontal = orientation() == Qt::Horizontal;
  const int extent = horizontal ? viewport()->width() : viewport()->height();
  // Sections are walked in visual order, so the first one starting at or past extent ends the
  // loop. visualIndexAt gives -1 when no section lies at the start, which is raised to 0.
  for (int v = std::max(visualIndexAt(0), 0); v >= 0 && v < count(); ++v) {
    const int logical = logicalIndex(v);
    if (isSectionHidden(logical)) continue;
    const int at = sectionViewportPosition(logical);
    if (at >= extent) break;
    const QRect r = horizontal ? QRect(at, 0, sectionSize(logical), viewport()->height())
                               : QRect(0, at, viewport()->width(), sectionSize(logical));
    if (r.intersects(event->rect())) paintSection(&p, r, logical);
  }
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // A horizontal section is a real column and must be converted; a vertical section is already a
  // row number.
  if (orientation() == Qt::Horizontal) {
    if (logicalIndex >= grid_.StoredColCount()) return;
    grid_.PaintCell(*painter, rect, grid_.RealToDisplayColumn(logicalIndex), 0);
  } else {
    grid_.PaintCell(*painter, rect, 0, logicalIndex);
  }
}

}  // namespace tarv::grid
