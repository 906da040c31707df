#pragma once
// The spin edit: a one-line edit with a pair of repeating arrow buttons at its right
// end that steps an integer, a number, a date or a time of day; for dates and times
// the caret chooses the part stepped. The value lives in the text.
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <string>

#include "grid/core/spin_rules.h"

namespace tarv::grid {

enum TSpinDirection : std::uint8_t { spVertical, spHorizontal };

// A button that clicks again while held: after 400 ms, then every 100 ms. A click
// that fails stops the repeat and its message is shown.
class TExtTimerSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  enum TButtonDirection { bdLeft, bdRight, bdUp, bdDown };
  explicit TExtTimerSpeedButton(QWidget* parent);
  TButtonDirection ButtonDirection = bdUp;
  bool IsWinXP = false;
  // A flat button shows its edge only while down or under the mouse; a transparent
  // flat one leaves its face unpainted.
  bool Flat = false;
  bool Transparent = false;
  bool HasMouse() const { return hasMouse_; }
  std::function<void()> OnClick;
  std::function<void(const std::string&)> OnError;
  // The glyph of the direction, or the themed arrow.
  void UpdateGlyph();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Clicked();
  bool hasMouse_ = false;
};

class TEsgSpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit TEsgSpinButton(QWidget* parent);
  TExtTimerSpeedButton* UpButton() const { return up_; }
  TExtTimerSpeedButton* DownButton() const { return down_; }
  TSpinDirection Direction() const { return direction_; }
  void SetDirection(TSpinDirection d);
  void SetIsWinXP(bool on);
  void SetFlat(bool on);
  void SetTransparent(bool on);
  std::function<void()> OnUpClick;
  std::function<void()> OnDownClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  TExtTimerSpeedButton* up_;
  TExtTimerSpeedButton* down_;
  TSpinDirection direction_ = spVertical;
};

class TEsgSpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEsgSpinEdit(QWidget* parent = nullptr);

  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 100;
  double MinFloatValue = 0;
  double MaxFloatValue = 100;
  TDateTime MinDateValue = 0;
  TDateTime MaxDateValue = 0;
  std::int32_t Increment = 1;
  double IncrementFloat = 0;
  bool EditorEnabled = true;
  bool ReturnIsTab = false;
  GridLocale Locale;
  // The sound of a refused character.
  std::function<void()> BeepSound;
  // Where a failed step is shown.
  std::function<void(const std::string&)> OnError;

  TEsgSpinType SpinType() const { return spinType_; }
  void SetSpinType(TEsgSpinType type);
  int Precision() const { return precision_; }
  void SetPrecision(int precision);
  TSpinDirection Direction() const { return button_->Direction(); }
  void SetDirection(TSpinDirection d);
  void SetIsWinXP(bool on) { button_->SetIsWinXP(on); }
  bool SpinFlat() const { return spinFlat_; }
  void SetSpinFlat(bool on);
  bool SpinTransparent() const { return spinTransparent_; }
  void SetSpinTransparent(bool on);
  TEsgSpinButton* Button() const { return button_; }
  // The least height for the font (and the border): a resize below it takes it.
  int MinHeight() const;

  std::int32_t Value() const;
  void SetValue(std::int64_t v);
  double FloatValue() const;
  void SetFloatValue(double v);
  TDateTime DateValue() const;
  void SetDateValue(TDateTime d);
  TDateTime TimeValue() const;
  void SetTimeValue(TDateTime t);

  virtual void UpClick();
  virtual void DownClick();
  // The character to type for `ch`, or none (then the control beeps).
  virtual std::optional<char16_t> IsValidChar(char16_t ch) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Key-down after Up and Down became steps; true when the key was used.
  virtual bool SpinKeyDown(QKeyEvent* event);
  // A typed character after the character check.
  virtual void TypeChar(QKeyEvent* event);
  void Beep();
  // A step that fails keeps the value and is shown.
  void Step(bool up);

 private:
  void SetTextKeepingCaret(const std::string& text);
  // Places the buttons and the text's room.
  void Layout();
  TEsgSpinButton* button_;
  bool spinFlat_ = false;
  bool spinTransparent_ = false;
  TEsgSpinType spinType_ = sptNormal;
  int precision_ = 0;
};

// The current date and time as a day number.
TDateTime NowDateTime();

}  // namespace tarv::grid
