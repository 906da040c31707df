#pragma once
// A combo box that can draw itself flat: a one-pixel frame in its parent's colour
// while idle, a sunken border (with FocusBorder) and a raised or etched drop-down
// button while the mouse is over it or it has the focus. Its list can be wider than
// the control and its button width is adjustable.
//
// paintEvent (Flat)      fill, DrawButton, the item text, RedrawBorders
//   RedrawBorders        DrawControlBorder, DrawButtonBorder
// Without Flat the style paints the control.
#include <QComboBox>
#include <string>

#include "platform/color.h"
#include "platform/rect.h"

class QPainter;

namespace tarv {
class WinPainter;
}

namespace tarv::grid {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// Makes `combo` editable or not at once. The edit field a list drops goes now, not
// at the next turn of the event loop: left to then, it takes the focus the list is
// given meanwhile (it is still the combo's focus proxy) and, going, takes it from
// the list, which ends the edit the list was opened for.
void SetComboEditable(QComboBox& combo, bool editable);

class TESGCustomCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit TESGCustomCombo(QWidget* parent = nullptr);

  // The control takes the focus when the mouse enters it.
  bool AutoFocus = false;
  // Draw the sunken border while active.
  bool FocusBorder = false;
  // The button is drawn by the theme (the grid sets it from its theme state).
  bool IsWinXP = false;

  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Etched() const { return etched_; }
  void SetEtched(bool value);
  // Width of the drop-down button's area: only 14 to 32 are taken.
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  // Width of the drop-down list; above 0 it is used at once.
  int DropWidth() const { return dropWidth_; }
  void SetDropWidth(int value);
  bool MouseInControl() const { return mouseInControl_; }

  // The control's colour; with ParentColor it takes its parent's.
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  // What a disabled control restores when it is enabled again.
  TColor OldColor() const { return oldColor_; }
  bool OldParentColor() const { return oldParentColor_; }

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int value) { setCurrentIndex(value); }
  // The edit field's text, or the selected item's. Writing it to a drop-down list
  // selects the item of that text (case ignored) and leaves the selection alone when
  // none has it.
  std::string Text() const;
  void SetText(const std::string& value);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int value) { setMaxVisibleItems(value); }
  bool DroppedDown() const { return dropped_; }
  void SetDroppedDown(bool value);

  // The mouse is over the control or it has the focus.
  bool IsActive() const;
  bool NeedDraw3DBorder() const { return IsActive() && FocusBorder; }
  QColor BrushColor() const;
  QColor ParentBrushColor() const;

  void showPopup() override;
  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The flat drawing's parts, in client coordinates (the control draws its own
  // border inside its rectangle).
  virtual void DrawButton(QPainter& painter, WinPainter& wp);
  void RedrawBorders(WinPainter& wp);
  void DrawControlBorder(WinPainter& wp);
  virtual void DrawButtonBorder(WinPainter& wp);
  // The edit field inside the border, left of the button.
  void PlaceEditField();

 private:
  void ApplyColor();
  bool flat_ = true;
  bool etched_ = false;
  int buttonWidth_;
  int dropWidth_ = 0;
  bool mouseInControl_ = false;
  TColor color_ = clWindow;
  bool parentColor_ = false;
  TColor oldColor_ = clWindow;
  bool oldParentColor_ = false;
  TComboBoxStyle style_ = csDropDown;
  bool dropped_ = false;
};

class TESGComboBox : public TESGCustomCombo {
  Q_OBJECT

 public:
  using TESGCustomCombo::TESGCustomCombo;
};

}  // namespace tarv::grid
