#pragma once
// A static text label with inner margins, an optional single or etched border and
// vertical alignment; the framed captions in front of the input fields of the
// settings dialogs.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/color.h"
#include "platform/rect.h"
#include "widgets/toolkit_types.h"

class QShortcut;

namespace tarv {

class WinPainter;

enum TabcVAlignment { vaTop, vaBottom, vaCenter };

class TabcSuperLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TabcSuperLabel(QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TabcVAlignment VerticalAlignment() const { return vertical_alignment_; }
  void SetVerticalAlignment(TabcVAlignment alignment);
  std::uint8_t TopMargin() const { return top_margin_; }
  void SetTopMargin(std::uint8_t margin);
  std::uint8_t LeftMargin() const { return left_margin_; }
  void SetLeftMargin(std::uint8_t margin);
  std::uint8_t RightMargin() const { return right_margin_; }
  void SetRightMargin(std::uint8_t margin);
  std::uint8_t BottomMargin() const { return bottom_margin_; }
  void SetBottomMargin(std::uint8_t margin);
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool on);
  TColor BorderColor() const { return border_color_; }
  void SetBorderColor(TColor color);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  bool ShowAccelChar() const { return show_accel_char_; }
  void SetShowAccelChar(bool on);
  // The background; while ParentColor is set, the parent's background is used.
  // Writing Color clears ParentColor.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool on);
  // The control that the caption's accelerator (Alt + the "&" letter) focuses.
  QWidget* FocusControl() const { return focus_control_; }
  void SetFocusControl(QWidget* control);

  // The area the text may occupy: inside the border and the margins, never inverted.
  TRect TextBand() const;
  void Paint(WinPainter& wp) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateShortcut();
  QColor Background(const WinPainter& wp) const;
  template <typename T>
  void Store(T& field, T value) {
    if (StoreIfChanged(field, value)) update();
  }

  QString caption_;
  TAlignment alignment_ = taLeftJustify;
  TabcVAlignment vertical_alignment_ = vaTop;
  std::uint8_t top_margin_ = 2;
  std::uint8_t left_margin_ = 0;
  std::uint8_t right_margin_ = 0;
  std::uint8_t bottom_margin_ = 0;
  TBorderStyle border_style_ = bsNone;
  bool ctl3d_ = true;
  TColor border_color_ = clWindowFrame;
  bool word_wrap_ = false;
  bool transparent_ = false;
  bool show_accel_char_ = true;
  TColor color_ = clWindow;
  bool parent_color_ = true;
  QPointer<QWidget> focus_control_;
  QShortcut* shortcut_ = nullptr;
};

}  // namespace tarv
