#pragma once
// The edit with a button inside its right end ("...", or F4) whose click lets the
// application supply a value, and the unit edit: the same with a unit text in a
// strip before the button, chosen from a menu of units.
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>
#include <functional>

namespace tarv::grid {

class TExtSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TExtSpeedButton(QWidget* parent);
  bool IsWinXP = false;
  bool Flat = false;
  bool Hot() const { return hot_; }
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Themed, flat or push-button framed, then the glyph and the caption.
  void paintEvent(QPaintEvent* event) override;

 private:
  bool hot_ = false;
  QPixmap glyph_;
};

// The button part: one speed button covering it, never narrower than 15 pixels.
class TEsgEditButton : public QWidget {
  Q_OBJECT

 public:
  explicit TEsgEditButton(QWidget* parent);
  TExtSpeedButton* Button() const { return button_; }
  std::function<void()> OnClick;
  void SetFlat(bool flat);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TExtSpeedButton* button_;
};

class TEsgEditBtn : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEsgEditBtn(QWidget* parent = nullptr);

  bool EditorEnabled = true;
  std::function<void()> OnClickBtn;
  TEsgEditButton* ButtonPart() const { return button_; }
  int ButtonWidth() const { return button_->width(); }
  void SetButtonWidth(int w);
  void SetButtonCaption(const QString& caption) { button_->Button()->setText(caption); }
  void SetGlyph(const QPixmap& glyph) { button_->Button()->SetGlyph(glyph); }
  bool IsWinXP() const { return button_->Button()->IsWinXP; }
  void SetIsWinXP(bool on) { button_->Button()->IsWinXP = on; }
  int UnitSpace() const { return unitSpace_; }
  void SetUnitSpace(int space);
  // The least height for the font: a resize below it takes it.
  int MinHeight() const;

  // Fires OnClickBtn; the unit edit opens its menu instead.
  virtual void ClickButton();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  // Places the button part and the text's room.
  void Layout();

 private:
  TEsgEditButton* button_;
  int unitSpace_ = 0;
};

class TEsgUnitEditBtn : public TEsgEditBtn {
  Q_OBJECT

 public:
  explicit TEsgUnitEditBtn(QWidget* parent = nullptr);

  const QString& UnitID() const { return unitId_; }
  void SetUnitID(const QString& unit);
  QStringList Units;
  // The menu of Units at (left + client width - 15, top + client height); its item
  // i (from 1) chooses Units[i - 1].
  void ShowUnitMenu();
  void ChooseUnit(int id);
  void ClickButton() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString unitId_;
};

}  // namespace tarv::grid
