#pragma once
// The editors of HTML form controls in cells: a line edit for EDIT controls and a
// combo for COMBO ones. Both hand their value to the grid on Return and when the
// focus leaves them.
#include <QComboBox>
#include <QLineEdit>

namespace tarv::grid {

class TExtStringGrid;

class TControlEdit : public QLineEdit {
  Q_OBJECT

 public:
  TControlEdit(TExtStringGrid* grid, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TExtStringGrid* grid_;
};

class TControlCombo : public QComboBox {
  Q_OBJECT

 public:
  TControlCombo(TExtStringGrid* grid, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TExtStringGrid* grid_;
};

// The borderless line edit over a fixed cell; leaving it writes its text into the
// cell and hides it.
class TGridTransEdit : public QLineEdit {
  Q_OBJECT

 public:
  TGridTransEdit(TExtStringGrid* grid, QWidget* parent);
  // The cell edited: real column and row.
  int Col = -1;
  int Row = -1;

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TExtStringGrid* grid_;
};

}  // namespace tarv::grid
