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

}  // namespace tarv::grid
