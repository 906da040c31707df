#include "chart/chart_controls.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QStyledItemDelegate>
#include <array>

#include "chart/core/chart_colors.h"
#include "chart/qpainter_canvas.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"

namespace tarv::chart {
namespace {

// The width of a caption button in the Windows look.
constexpr int kCaptionButtonWidth = 18;
constexpr TColor kFirstCustomColor = 0xC0C0C1;

ColorDialogExec& DialogExec() {
  static ColorDialogExec exec;
  return exec;
}

// The custom colours of the dialog's last confirmed run; empty before it.
std::vector<QColor>& RememberedCustomColors() {
  static std::vector<QColor> colors;
  return colors;
}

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

void SetColorDialogExec(ColorDialogExec exec) { DialogExec() = std::move(exec); }

TColor ChooseColorDialog(QWidget* owner, TColor color) {
  const QPalette palette = owner ? owner->palette() : QPalette();
  const std::vector<QColor>& remembered = RememberedCustomColors();
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    QColorDialog::setCustomColor(i, k < remembered.size() ? remembered[k] : QColor(Qt::white));
  }
  QColorDialog::setCustomColor(0, ToQColor(kFirstCustomColor));
  QColorDialog dialog(ToQColor(color, palette), owner);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const int result = DialogExec() ? DialogExec()(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return color;
  std::vector<QColor> custom;
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    custom.push_back(QColorDialog::customColor(i));
  RememberedCustomColors() = std::move(custom);
  const QColor chosen =
      dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
  return RGBColor(chosen.red(), chosen.green(), chosen.blue());
}

bool PickColor(QWidget* owner, TColor& color) {
  const TColor chosen = ChooseColorDialog(owner, color);
  if (chosen == color) return false;
  color = chosen;
  return true;
}

// ---- TVuzButton.

TVuzButton::TVuzButton(QWidget* parent) : QPushButton(parent) {
  resize(75, 25);
  connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TVuzButton::BindProperty(TPersistent* instance, std::string_view propertyName) {
  if (!instance) return;
  instance_ = instance;
  property_.reset();
  if (!propertyName.empty()) property_ = FindPublishedProperty(*instance, propertyName);
  update();
}

TRect TVuzButton::GetSymbolArea() const {
  const int w = width(), h = height();
  return {w - 19, h - (h / 4) * 3, w - 6, h - h / 4};
}

void TVuzButton::DrawSymbol(TCanvas3D&) {}

void TVuzButton::Click() {
  if (OnClick) OnClick();
}

void TVuzButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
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
  if (view()) view()->doItemsLayout();
}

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
  p.FrameRect({0, 0, w, h}, face);
  p.FrameRect({1, 1, w - 1, h - 1}, face);
  const int left = w - kCaptionButtonWidth - 2;
  p.FrameRect({left, 1, w, h - 1}, window);
  p.MoveTo(w - 2, 1);
  p.LineTo(w - 2, h - 1, window);
}

}  // namespace tarv::chart
