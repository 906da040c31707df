#pragma once
// The small controls of the chart editors: a push button that shows a sample of a
// chart property beside its caption, its colour variant, which opens the colour
// dialog, and a combo box drawn flat while the mouse is away and it has no focus.
#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string_view>

#include "chart/core/published_property.h"
#include "platform/rect.h"

namespace tarv {
class ColorChooser;
}

namespace tarv::chart {

class TCanvas3D;

// The colour dialog on `color`, with the custom colours remembered from the calls
// before in this run; the first custom colour is always 0xC0C0C1. OK gives the
// colour chosen (and remembers the custom colours), Cancel the colour given.
TColor ChooseColorDialog(QWidget* owner, TColor color);
// True, with the new colour, when the user chose a different colour.
bool PickColor(QWidget* owner, TColor& color);
// The chooser the dialog runs through (Qt's colour dialog on the owner when none);
// tests answer it with a script.
void SetChartColorChooser(ColorChooser* chooser);

class TVuzButton : public QPushButton {
 public:
  explicit TVuzButton(QWidget* parent = nullptr);

  // Remembers the object and its published property of that name (none for an
  // empty name or one the object does not publish); nothing without an object.
  void BindProperty(TPersistent* instance, std::string_view propertyName);
  TPersistent* Instance() const { return instance_; }
  const std::optional<TPublishedProperty>& BoundProperty() const { return property_; }

  // The sample's rectangle at the right of the face.
  TRect GetSymbolArea() const;
  // The width at which the centred caption stays clear of the sample (the
  // sample's room taken on both sides).
  int WidthForCaption() const;
  // The least room between the caption and the sample.
  static constexpr int kCaptionGap = 3;
  // Where the caption is painted: centred on the face while that keeps it
  // kCaptionGap clear of the sample, else centred left of the sample, and on a
  // face too narrow for that it ends kCaptionGap before the sample.
  QRect CaptionRect() const;
  // Draws the sample; nothing here.
  virtual void DrawSymbol(TCanvas3D& canvas);

  // The button's ordinary click.
  std::function<void()> OnClick;

 protected:
  // A press of the button: fires OnClick.
  virtual void Click();
  void paintEvent(QPaintEvent* event) override;

 private:
  TPersistent* instance_ = nullptr;
  std::optional<TPublishedProperty> property_;
};

class TButtonColor : public TVuzButton {
 public:
  explicit TButtonColor(QWidget* parent = nullptr) : TVuzButton(parent) {}

  // The colour-query event's answer when set; else the bound property's colour
  // (resolved to RGB); else the button's own colour.
  TColor GetSymbolColor() const;
  // Into the bound property when there is one, else the own colour.
  void SetSymbolColor(TColor color);
  TColor OwnColor() const { return color_; }

  std::function<TColor()> OnGetColor;

  // A rectangle in the sample area filled with the colour; nothing for no colour,
  // no outline while disabled.
  void DrawSymbol(TCanvas3D& canvas) override;

 protected:
  // Opens the colour dialog; only a different colour is stored, repainted and
  // passed on as the ordinary click.
  void Click() override;

 private:
  TColor color_ = clBlack;
};

class TComboFlat : public QComboBox {
 public:
  explicit TComboFlat(QWidget* parent = nullptr);

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  // The width of the drop-down list: at least the control's own.
  int DropDownWidth() const;
  void SetDropDownWidth(int width);
  bool MouseInside() const { return inside_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetInside(bool inside);
  int itemHeight_ = 13;
  bool inside_ = false;
};

}  // namespace tarv::chart
