#pragma once
// The grid's special editors other than the combo: spin, date and time picker, edit
// with button, unit edit, push button, check box and the Unicode text edit. The
// grid creates them once, hidden, and TGridSpecialEditors places, fills and reads
// them for the cell being edited.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

#include "grid/core/cell_properties.h"
#include "grid/core/grid_settings.h"
#include "grid/esg_edit_btn.h"
#include "grid/esg_spin_edit.h"
#include "grid/flat_combo.h"
#include "grid/key_codes.h"
#include "grid/uni_flat_combo.h"

namespace tarv::grid {

class TExtStringGrid;

// The keys an editor handles itself before its control does; true: used.
class TGridEditorKeys {
 public:
  virtual ~TGridEditorKeys() = default;
  virtual bool EditorKey(int key, TShiftState shift) = 0;
};

class TGridSpin : public TEsgSpinEdit, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridSpin(TExtStringGrid& grid, QWidget* parent);
  void UpClick() override;
  void DownClick() override;
  // The grid's spin event of the spin type, with the value now shown.
  void FireSpinClick(bool up);
  bool EditorKey(int key, TShiftState shift) override;
  // A text the editor was filled with but the cell does not hold (today's date for
  // an empty date cell): while it stands unchanged nothing is written.
  std::optional<QString> UntouchedText;

 private:
  TExtStringGrid& grid_;
};

class TGridDatePicker : public QDateTimeEdit, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridDatePicker(TExtStringGrid& grid, QWidget* parent);
  // The calendar is open.
  bool Dropped = false;
  // The user changed the value since Load.
  bool Changed() const { return changed_; }
  // Date kinds: the cell text as a date; time: as a time; unreadable: now.
  void Load(TEditorType type, const std::string& cellText);
  TDateTime Value() const;
  bool EditorKey(int key, TShiftState shift) override;
  // Opens the calendar (F4 does too).
  void DropDown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A change of the program's language renames the calendar's months and days.
  void changeEvent(QEvent* event) override;

 private:
  void SetValue(TDateTime value);
  // The calendar's month and day names in the program's language.
  void NameCalendarInUiLanguage();
  TExtStringGrid& grid_;
  // The painted border over the picker's edge.
  QWidget* border_;
  TEditorType type_ = edDateEdit;
  bool loading_ = false;
  bool changed_ = false;
};

class TGridEditBtn : public TEsgEditBtn, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridEditBtn(TExtStringGrid& grid, QWidget* parent);
  void ButtonClick();
  bool EditorKey(int key, TShiftState shift) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TExtStringGrid& grid_;
};

class TGridUnitEditBtn : public TEsgUnitEditBtn, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridUnitEditBtn(TExtStringGrid& grid, QWidget* parent);
  bool EditorKey(int key, TShiftState shift) override;

 private:
  TExtStringGrid& grid_;
};

class TGridButton : public QPushButton, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridButton(TExtStringGrid& grid, QWidget* parent);
  bool EditorKey(int key, TShiftState shift) override;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Ellipsis();
  // The button goes and the grid takes the focus, without writing anything.
  void GiveBack();
  TExtStringGrid& grid_;
};

class TGridCheckBox : public QCheckBox, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridCheckBox(TExtStringGrid& grid, QWidget* parent);
  bool EditorKey(int key, TShiftState shift) override;

 private:
  TExtStringGrid& grid_;
};

// A one-line edit of any Unicode text. A key-press handler that knows single-byte
// characters only sees 255 for a character above 255; keeping 255 types the real one.
class TEsgUniEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEsgUniEdit(QWidget* parent = nullptr);
  std::function<void(unsigned char& key)> OnKeyPress;
  std::u16string WideText() const { return text().toStdU16String(); }
  void SetWideText(std::u16string_view text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TGridUniEdit : public TEsgUniEdit, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridUniEdit(TExtStringGrid& grid, QWidget* parent);
  bool EditorKey(int key, TShiftState shift) override;

 private:
  TExtStringGrid& grid_;
};

// The combo editor of wide texts: the grid's combo items, leaving keys handed
// straight to the grid (the wide text is written when the edit ends, unvalidated).
class TGridUniCombo : public TESGUniComboBox, public TGridEditorKeys {
  Q_OBJECT

 public:
  TGridUniCombo(TExtStringGrid& grid, QWidget* parent);
  bool EditorKey(int key, TShiftState shift) override;

 private:
  TExtStringGrid& grid_;
};

// The special editors of one grid, children of its viewport.
class TGridSpecialEditors : public QObject {
  Q_OBJECT

 public:
  explicit TGridSpecialEditors(TExtStringGrid& grid);
  ~TGridSpecialEditors() override;

  // Whether this set edits `type`.
  static bool Edits(TEditorType type);
  // Places, fills, shows and focuses the editor of `type` on (displayed col, row).
  void Show(TEditorType type, int col, int row);
  // Writes the value of the editor of `type` into (real col, row) and hides it.
  void WriteBack(TEditorType type, int realCol, int row);
  // The editor of `type` (none for types this set does not edit).
  QWidget* Editor(TEditorType type) const;
  bool AnyVisible() const;

  TGridSpin* Spin() const { return spin_; }
  TGridDatePicker* DatePicker() const { return date_; }
  TGridEditBtn* EditBtn() const { return editBtn_; }
  TGridUnitEditBtn* UnitEdit() const { return unit_; }
  TGridButton* Button() const { return button_; }
  TGridCheckBox* CheckBox() const { return check_; }
  TGridUniEdit* UniEdit() const { return uni_; }
  TGridUniCombo* UniCombo() const { return uniCombo_; }
  // The date and time pickers are always there.
  static constexpr bool DatePickerAvailable = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(TEditorType type, int col, int row);
  TExtStringGrid& grid_;
  TGridSpin* spin_;
  TGridDatePicker* date_;
  TGridEditBtn* editBtn_;
  TGridUnitEditBtn* unit_;
  TGridButton* button_;
  TGridCheckBox* check_;
  TGridUniEdit* uni_;
  TGridUniCombo* uniCombo_;
};

}  // namespace tarv::grid
