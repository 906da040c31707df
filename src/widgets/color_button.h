#pragma once
// A push button showing a colour swatch and a drop-down arrow; a press drops down a
// palette of 4 by 5 colours with an "Other" button that opens the colour dialog.
//
//   TcbColorButton ──click──> TCBColorButtonPalette (frameless top-level, owned by
//   the button, alive while dropped down) ──chosen / closed──> the button.
//
// The palette closes on a press outside it and when it or the application is
// deactivated, except while its colour dialog is open.
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>

#include "platform/color.h"
#include "platform/rect.h"
#include "widgets/color_array.h"
#include "widgets/color_palette_layout.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class ColorChooser;
class TcbColorButton;
class WinPainter;

// May change the hint of the palette cell (x, y) showing `color`; an empty hint
// shows none.
using TCBColorHintTextEvent = std::function<void(QObject* sender, TColor color, int x, int y, QString& hint)>;

class TCBColorButtonPalette : public QWidget {
  Q_OBJECT

 public:
  // The colour chosen: from the grid, the Other swatch or the colour dialog.
  using ChosenEvent = std::function<void(TCBColorButtonPalette* palette, bool isOther, TColor color)>;
  using ClosedEvent = std::function<void(TCBColorButtonPalette* palette)>;

  explicit TCBColorButtonPalette(QWidget* owner);
  ~TCBColorButtonPalette() override;

  void SetShowColorHints(bool on) { show_color_hints_ = on; }
  void SetOtherBtnCaption(const QString& caption);
  TColor OtherColor() const { return other_color_; }
  void SetOtherColor(TColor color);
  // Makes the first grid cell of the same RGB value current; without one, the
  // colour becomes the Other colour.
  void SetSelectedColor(TColor color);
  TColor SelectedColor() const { return selected_color_; }
  const TColorArrayClass& PaletteColors() const { return palette_colors_; }
  void SetPaletteColors(const TColorArrayClass& colors);
  const TColorArrayClass& CustomColors() const { return custom_colors_; }
  void SetCustomColors(const TColorArrayClass& colors) { custom_colors_.Assign(colors); }
  void SetOnColorChosen(ChosenEvent e) { on_chosen_ = std::move(e); }
  void SetOnClosed(ClosedEvent e) { on_closed_ = std::move(e); }
  void SetOnGetColorHintText(TCBColorHintTextEvent e, QObject* sender);
  // The colour dialog; none: Qt's.
  void SetColorChooser(ColorChooser* chooser) { chooser_ = chooser; }

  TPaletteCell CurrentCell() const { return current_; }
  bool InDialog() const { return in_dialog_; }
  bool ClosedByKeyboard() const { return closed_by_keyboard_; }
  // Where a press outside closed the palette, in global coordinates; none otherwise.
  const std::optional<QPoint>& ClosingPress() const { return closing_press_; }

  // The client area inside the dialog frame, in widget coordinates: 72 x 121.
  QRect ClientRect() const;
  QPoint ClientOrigin() const;
  void Paint(WinPainter& wp) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TPaletteCell CellAt(const QPoint& widgetPos) const;
  bool HasColor(TPaletteCell cell) const;
  TColor CellColor(TPaletteCell cell) const;
  void SelectCell(TPaletteCell cell);
  void Choose(TPaletteCell cell);
  void OtherClicked();
  void CloseUnlessInDialog();
  void DrawCell(WinPainter& wp, TPaletteCell cell, bool selected) const;
  bool ShowHint(const QPoint& widgetPos);

  QPushButton* other_button_;
  TColorArrayClass palette_colors_;
  TColorArrayClass custom_colors_;
  TColor other_color_ = clBtnFace;
  TColor selected_color_ = clBlack;
  TPaletteCell current_ = kNoPaletteCell;
  bool show_color_hints_ = true;
  bool in_dialog_ = false;
  bool closed_by_keyboard_ = false;
  bool pressed_inside_ = false;
  bool closing_ = false;
  std::optional<QPoint> closing_press_;
  ChosenEvent on_chosen_;
  ClosedEvent on_closed_;
  TCBColorHintTextEvent on_hint_;
  QObject* hint_sender_ = nullptr;
  ColorChooser* chooser_ = nullptr;
};

class TcbColorButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TcbColorButton(QWidget* parent = nullptr);
  ~TcbColorButton() override;

  TColor Color() const { return color_; }
  // Sets Color; the palette index follows (the first cell of that exact value, else
  // 0); OnColorChange fires. An equal value changes nothing.
  void SetColor(TColor color);
  int PaletteIndex() const { return palette_index_; }
  // Color becomes palette cell i (1-based; 0 is the Other colour). Ignored when equal
  // to the current index, negative or beyond the cells.
  void SetPaletteIndex(int index);
  const TColorArrayClass& PaletteColors() const { return palette_colors_; }
  void SetPaletteColors(const TColorArrayClass& colors);
  const TColorArrayClass& CustomColors() const { return custom_colors_; }
  void SetCustomColors(const TColorArrayClass& colors);
  TColor OtherColor() const { return other_color_; }
  void SetOtherColor(TColor color) { other_color_ = color; }
  const QString& OtherBtnCaption() const { return other_btn_caption_; }
  void SetOtherBtnCaption(const QString& caption) { other_btn_caption_ = caption; }
  bool CycleColors() const { return cycle_colors_; }
  void SetCycleColors(bool on) { cycle_colors_ = on; }
  bool ShowColorHints() const { return show_color_hints_; }
  void SetShowColorHints(bool on) { show_color_hints_ = on; }
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle style);
  const QString& CustomColorsKey() const { return custom_colors_key_; }
  void SetCustomColorsKey(const QString& key) { custom_colors_key_ = key; }
  void SetOnColorChange(TNotifyEvent e) { on_color_change_ = std::move(e); }
  void SetOnGetColorHintText(TCBColorHintTextEvent e) { on_hint_ = std::move(e); }
  // The colour dialog of the palette; none: Qt's.
  void SetColorChooser(ColorChooser* chooser) { chooser_ = chooser; }

  // End of loading: the custom colours stored under CustomColorsKey are read.
  void Loaded();
  // The registry value of the custom colours: "Colors" under CustomColorsKey, named
  // "parent.button" (the button's name alone without a parent).
  QString CustomColorsValueName() const;

  // The open palette; none while released.
  TCBColorButtonPalette* DroppedPalette() const { return palette_; }
  bool DroppedDown() const { return dropped_down_; }

  void Paint(WinPainter& wp) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Clicked();
  void DropDown();
  void PaletteChosen(bool isOther, TColor color);
  void PaletteClosed(TCBColorButtonPalette* palette);
  int ClickX() const;
  void ReadCustomColors();
  void WriteCustomColors() const;

  TColor color_ = clBlack;
  int palette_index_ = 0;
  TColorArrayClass palette_colors_;
  TColorArrayClass custom_colors_;
  TColor other_color_ = clBtnFace;
  QString other_btn_caption_;
  bool cycle_colors_ = false;
  bool show_color_hints_ = true;
  bool flat_ = false;
  TButtonStyle style_ = bsAutoDetect;
  QString custom_colors_key_;
  TNotifyEvent on_color_change_;
  TCBColorHintTextEvent on_hint_;
  ColorChooser* chooser_ = nullptr;

  QPointer<TCBColorButtonPalette> palette_;
  bool dropped_down_ = false;
  bool swallow_click_ = false;
  bool mouse_over_ = false;
  std::optional<QPoint> release_pos_;
};

}  // namespace tarv
