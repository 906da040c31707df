#pragma once
// The grid's combo editor for edComboEdit and edComboList cells: the flat combo box
// over the grid's combo item list, with what a cell editor needs besides: leaving
// the cell with Enter, Tab, Esc and the arrow keys (writing and validating first),
// completion while typing, a history of typed values, a list as wide as its widest
// item and selection by the wheel.
#include <functional>
#include <vector>

#include "grid/flat_combo.h"

namespace tarv::grid {

class TExtStringGrid;

// The dropped width of a list: never narrower than the editor; with a scroll bar
// (more items than DropDownCount) 25 pixels beside the widest text, else 8.
int SizeDropDownWidth(int width, int dropDownCount, const std::vector<int>& itemWidths);

class TGridCombo : public TESGComboBox {
  Q_OBJECT

 public:
  TGridCombo(TExtStringGrid& grid, QWidget* parent);

  TExtStringGrid* Grid() const { return grid_; }
  // Completion may run at the next key release; false after Backspace or Delete.
  bool LookupActive = true;
  int LookupIndex = 0;
  bool LookupChanged = false;
  bool Forced = false;
  // Enter was typed.
  std::function<void()> OnReturnKey;

  // The list as wide as its widest item (measured in the grid's font).
  void SizeDropDown();
  // The completion that follows every key release.
  void DoLookup();

  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Key-down of the editor (the combo, its edit field or its open list); true when
  // the editor used the key.
  bool KeyDown(QKeyEvent* event);
  void HandleKey(int key, int shift);
  void KeyUp(QKeyEvent* event);
  void FocusIn();
  void FocusOut(QFocusEvent* event);
  bool IsHandledKey(int key, Qt::KeyboardModifiers modifiers) const;
  bool EditorOwns(const QWidget* w) const;

  TExtStringGrid* grid_;
  int wheelRest_ = 0;  // wheel units short of a notch
};

}  // namespace tarv::grid
