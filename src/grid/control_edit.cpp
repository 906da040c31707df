// The editors of HTML form controls in cells.
#include "grid/control_edit.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "grid/ext_string_grid.h"

namespace tarv::grid {

TControlEdit::TControlEdit(TExtStringGrid* grid, QWidget* parent) : QLineEdit(parent), grid_(grid) {
  setObjectName(QStringLiteral("ControlEdit"));
  hide();
}

void TControlEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    grid_->CommitControlEdit();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TControlEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (isVisible()) grid_->CommitControlEdit();
}

TControlCombo::TControlCombo(TExtStringGrid* grid, QWidget* parent) : QComboBox(parent), grid_(grid) {
  setObjectName(QStringLiteral("ControlCombo"));
  hide();
}

void TControlCombo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    grid_->CommitControlEdit();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TControlCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The open list takes the focus for a moment.
  if (isVisible() && !view()->isVisible()) grid_->CommitControlEdit();
}

TGridTransEdit::TGridTransEdit(TExtStringGrid* grid, QWidget* parent) : QLineEdit(parent), grid_(grid) {
  setObjectName(QStringLiteral("FixedCellEdit"));
  setFrame(false);
  // The cell's own look shows through.
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("background: transparent"));
  hide();
}

void TGridTransEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (isHidden()) return;
  hide();
  // The grid may have lost the cell meanwhile (rows or columns removed).
  if (Col >= 0 && Row >= 0 && Col < grid_->StoredColCount() && Row < grid_->RowCount()) {
    grid_->SetCell(Col, Row, text().toStdString());
  }
}

}  // namespace tarv::grid
