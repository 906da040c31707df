/*
 * Three controls for choosing and showing values, plus the colour dialog behind one of them. A
 * button press arrives through Qt's clicked signal at the virtual Click(); the colour button runs
 * the dialog there, stores a changed colour, repaints and only then fires OnClick. Painting lays
 * out the caption from the sample's rectangle and then hands a canvas to DrawSymbol. The
 * replaceable chooser and the remembered custom colours are function-level statics, shared by
 * every caller in the process. The combo lets Qt paint it and then covers the borders while it is
 * neither focused nor entered by the mouse.
 */
#include "chart/chart_controls.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <QStyledItemDelegate>

#include "chart/core/chart_colors.h"
#include "chart/qpainter_canvas.h"
#include "platform/color_chooser.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_color_chooser.h"
#include "platform/qt/win_painter.h"
#include "platform/win_metrics.h"

namespace tarv::chart {
namespace {

constexpr TColor kFirstCustomColor = 0xC0C0C1;

// Hands out a reference to the static pointer, so the setter and the dialog work on the same
// variable. The chooser is not owned: whoever sets it must keep it alive until another one or null
// replaces it.
ColorChooser*& Chooser() {
  static ColorChooser* chooser = nullptr;
  return chooser;
}

// The custom colours of the dialog's last confirmed run; none before it.
std::optional<TCustomColors>& RememberedCustomColors() {
  static std::optional<TCustomColors> colors;
  return colors;
}

// Keeps a reference to the owner's height, not a copy, so a changed height counts at the next
// sizeHint without a new delegate. The integer must stay alive as long as the view may ask for
// sizes.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(const int& height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  const int& height_;
};

}  // namespace

void SetChartColorChooser(ColorChooser* chooser) { Chooser() = chooser; }

TColor ChooseColorDialog(QWidget* owner, TColor color) {
  TCustomColors custom;
  custom.fill(clWhite);
  if (RememberedCustomColors()) custom = *RememberedCustomColors();
  // Written after the remembered set is restored, so the first slot is reset on each run even if
  // the user changed it.
  custom[0] = kFirstCustomColor;
  QtColorChooser dialog(owner);
  ColorChooser& chooser = Chooser() ? *Chooser() : dialog;
  const ColorDialogResult result = chooser.Execute(color, custom);
  if (!result.Accepted) return color;
  // Reached only after OK, so a cancelled run leaves the earlier remembered set as it was.
  RememberedCustomColors() = result.CustomColors;
  return result.Color;
}

// Cancel hands back the colour given, so cancelling and confirming the same colour look alike
// here: false, with the argument untouched.
bool PickColor(QWidget* owner, TColor& color) {
  const TColor chosen = ChooseColorDialog(owner, color);
  if (chosen == color) return false;
  color = chosen;
  return true;
}

// ---- TVuzButton.

TVuzButton::TVuzButton(QWidget* parent) : QPushButton(parent) {
  resize(75, 25);
  // The lambda calls the virtual method at click time, so a derived button's override runs
  // although the connection is made in this constructor.
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

// A null object leaves the former binding in place. Otherwise the old property is dropped before
// the lookup, so an empty or unknown name leaves the button unbound rather than tied to the
// previous object. The object is not owned.
void TVuzButton::BindProperty(TPersistent* instance, std::string_view propertyName) {
  if (!instance) return;
  instance_ = instance;
  property_.reset();
  if (!propertyName.empty()) property_ = FindPublishedProperty(*instance, propertyName);
  update();
}

// On a 75 x 25 face h / 4 is 6, which gives the rectangle 56, 7, 69, 19: 13 pixels wide and about
// half the height.
TRect TVuzButton::GetSymbolArea() const {
  const int w = width(), h = height();
  return {w - 19, h - (h / 4) * 3, w - 6, h - h / 4};
}

namespace {
// The caption as it appears on screen, for measuring. Double ampersands are parked as character 1
// before the single mnemonic marks are removed, otherwise they would be lost too: "R&&D &x"
// becomes "R&D x".
QString ShownCaption(QString caption) {
  caption.replace(QLatin1String("&&"), QString(QChar(1)));
  caption.remove(QLatin1Char('&'));
  caption.replace(QChar(1), QLatin1Char('&'));
  return caption;
}
}  // namespace

// A 40 pixel caption gives 40 + 2 * 22 = 84. Centred on that face it runs from 22 to 62, exactly
// the limit CaptionRect() allows (84 - 19 - 3).
int TVuzButton::WidthForCaption() const {
  // The sample takes the face's last 19 pixels; kCaptionGap more keep the text off it.
  return fontMetrics().horizontalAdvance(ShownCaption(text())) + 2 * (19 + kCaptionGap);
}

QRect TVuzButton::CaptionRect() const {
  const int w = width(), h = height();
  const int text = fontMetrics().horizontalAdvance(ShownCaption(this->text()));
  const int limit = GetSymbolArea().Left - kCaptionGap;  // the caption's right end at most
  // On a 75 pixel face the limit is 53. A 20 pixel text stays centred at 27; a 40 pixel text would
  // end at 57, so it moves to (53 - 40) / 2 = 6; a 60 pixel text starts at -7 and loses its
  // beginning, not its end.
  int left = (w - text) / 2;
  if (left + text > limit) left = std::max(0, limit - text) / 2;
  if (left + text > limit) left = limit - text;
  return {left, 0, text, h};
}

void TVuzButton::DrawSymbol(TCanvas3D&) {}

void TVuzButton::Click() {
  if (OnClick) OnClick();
}

void TVuzButton::paintEvent(QPaintEvent*) {
  // The face without its caption, then the caption in its own place: centred on
  // the whole face a long caption would run into the sample.
  {
    // The block ends this painter before the canvas starts on the same widget, since Qt allows one
    // active painter per device.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    option.text = caption;
    option.rect = CaptionRect();
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
  }
  // The sample goes over the face through a canvas on the button itself.
  QPainterCanvas canvas;
  canvas.SetPalette(palette());
  canvas.SetBuffered(false);
  canvas.PrepareFrame(this, nullptr, false, {0, 0, width(), height()});
  canvas.RestoreDefaults();
  DrawSymbol(canvas);
  canvas.FlushBuffer(nullptr);
}

// ---- TButtonColor.

TColor TButtonColor::GetSymbolColor() const {
  if (OnGetColor) return OnGetColor();
  // Only the bound value is resolved here; the event's answer and the own colour are returned as
  // they stand.
  if (BoundProperty()) return ColorToRGB(static_cast<TColor>(BoundProperty()->get()));
  return color_;
}

void TButtonColor::SetSymbolColor(TColor color) {
  if (BoundProperty()) {
    BoundProperty()->set(color);
  } else {
    color_ = color;
  }
}

void TButtonColor::DrawSymbol(TCanvas3D& canvas) {
  const TColor color = GetSymbolColor();
  if (color == clNone) return;
  canvas.SetBrushColor(color);
  if (!isEnabled()) canvas.SetPenStyle(psClear);
  canvas.DrawRect(GetSymbolArea());
}

// The colour is stored before the repaint because DrawSymbol reads it back through
// GetSymbolColor(). OnClick comes last, so its handler already finds the new colour; after a
// cancelled dialog it does not fire.
void TButtonColor::Click() {
  TColor color = GetSymbolColor();
  if (!PickColor(this, color)) return;
  SetSymbolColor(color);
  repaint();
  TVuzButton::Click();
}

// ---- TComboFlat.

TComboFlat::TComboFlat(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ItemHeightDelegate(itemHeight_, this));
  setEditable(false);
  setFixedHeight(21);
  setCurrentIndex(-1);
}

void TComboFlat::SetItemHeight(int height) {
  if (height == itemHeight_) return;
  itemHeight_ = height;
  // The delegate reads the new height through its reference, so laying the items out again is
  // enough.
  if (view()) view()->doItemsLayout();
}

// The requested width is kept as the list view's minimum width: 50 asked for on a 120 pixel
// control still reports 120.
int TComboFlat::DropDownWidth() const { return std::max(width(), view()->minimumWidth()); }

void TComboFlat::SetDropDownWidth(int width) { view()->setMinimumWidth(width); }

void TComboFlat::SetInside(bool inside) {
  inside_ = inside;
  update();
}

void TComboFlat::enterEvent(QEnterEvent* event) {
  QComboBox::enterEvent(event);
  SetInside(true);
}

void TComboFlat::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  SetInside(false);
}

// Either focus change clears the flag. While focused, hasFocus() alone keeps the normal look; once
// focus is lost with the mouse still above, the combo is drawn flat until the next enter event.
void TComboFlat::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  SetInside(false);
}

void TComboFlat::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  SetInside(false);
}

void TComboFlat::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  if (inside_ || hasFocus()) return;
  QPainter painter(this);
  WinPainter p(painter, palette());
  const QColor face = p.Color(clBtnFace);
  const QColor window = p.Color(clWindow);
  const int w = width(), h = height();
  // Two nested frames in the face colour cover the outer two pixels of the border Qt has just
  // drawn.
  p.FrameRect({0, 0, w, h}, face);
  p.FrameRect({1, 1, w - 1, h - 1}, face);
  // The left edge of the drop-down button's area, derived from the system's caption button width.
  // Its frame is then painted in the window colour.
  const int left = w - GetSystemMetrics(SM_CXSIZE) - 2;
  p.FrameRect({left, 1, w, h - 1}, window);
  p.MoveTo(w - 2, 1);
  p.LineTo(w - 2, h - 1, window);
}

}  // namespace tarv::chart
