#pragma once
// The parts the grid widget puts under its QTableView: the model over the cell store,
// the selection model that asks before the current cell moves, the delegate and the
// header views that paint cells.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include "grid/core/cell_store.h"

namespace tarv::grid {

class TExtStringGrid;

// Rows and real columns of the store. Structure changes become one reset, reorders
// one layout change, cell changes data changes (fixed cells repaint their headers).
class GridModel : public QAbstractTableModel, public TGridListener {
  Q_OBJECT

 public:
  explicit GridModel(TExtStringGrid& grid);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Every normal cell may be edited as far as the model is concerned; the grid decides.
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void CellsChanged(const TGridRect& cells) override;
  void RowsInserted(int first, int count) override;
  void RowsRemoved(int first, int count) override;
  void ColumnsInserted(int first, int count) override;
  void ColumnsRemoved(int first, int count) override;
  void RowsReordered() override;
  void Reset() override;
  void SizesChanged(const TGridRect& cells) override;
  void MergesChanged() override;

 private:
  TExtStringGrid& grid_;
};

// Every move of the current cell (mouse, keys, wheel, program) passes
// ApproveCellSelection first; a refused move changes neither the cell nor the
// selection.
class GridSelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  GridSelectionModel(TExtStringGrid& grid, QAbstractItemModel* model);

  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

 private:
  TExtStringGrid& grid_;
  bool refused_ = false;
};

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit GridDelegate(TExtStringGrid& grid);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The grid's one text editor: kept between edits, loaded and placed by the grid,
  // and reading its own keys and focus changes.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TExtStringGrid& grid_;
};

// Row 0 (horizontal) or column 0 (vertical) painted as grid cells.
class GridHeader : public QHeaderView {
  Q_OBJECT

 public:
  GridHeader(Qt::Orientation orientation, TExtStringGrid& grid);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  TExtStringGrid& grid_;
};

}  // namespace tarv::grid
