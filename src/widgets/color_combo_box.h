#pragma once
// A drop-down list of colours: its items are colour identifiers ("clRed") or decimal
// numbers, each drawn as a swatch, optionally followed by its text. The value of
// every item is kept with the item; it is built when the window's construction ends
// (Loaded).
#include <QComboBox>
#include <optional>
#include <vector>

#include "platform/color.h"
#include "platform/rect.h"
#include "platform/string_list.h"
#include "widgets/toolkit_types.h"

namespace tarv {

class WinPainter;

class TabcColorComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TabcColorComboBox(QWidget* parent = nullptr);

  // The item texts; replacing them drops the values until the next Loaded.
  StringList Items() const;
  void SetItems(const StringList& items);
  // The value of every item (none for an item without one).
  std::vector<std::optional<TColor>> ColorValues() const;

  bool ShowText() const { return show_text_; }
  void SetShowText(bool on);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int count) { setMaxVisibleItems(count); }

  // The selected item's value; 0 when none is selected (or it has no value).
  TColor GetSelectedColor() const;
  // Selects the first item of exactly this value, or none; fires no event.
  void SelectColor(TColor color);
  // Every identifier of the colour table, in its order; values at the next Loaded.
  virtual void FillWithColorNames();
  // Values from the texts; items that give none are deleted.
  void BuildColorValues();
  // End of loading.
  void Loaded() { BuildColorValues(); }

  // OnChange and OnClick: the user chose an item; OnDropDown: the list opens.
  void SetOnChange(TNotifyEvent e) { on_change_ = std::move(e); }
  void SetOnClick(TNotifyEvent e) { on_click_ = std::move(e); }
  void SetOnDropDown(TNotifyEvent e) { on_drop_down_ = std::move(e); }

  // Draws item `index` into r: the swatch, and with ShowText the text beside it.
  void PaintItem(WinPainter& wp, const TRect& r, int index, bool selected) const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool show_text_ = false;
  TColor color_ = clBtnFace;
  int item_height_ = 16;
  TNotifyEvent on_change_;
  TNotifyEvent on_click_;
  TNotifyEvent on_drop_down_;
};

}  // namespace tarv
