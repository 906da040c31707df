/*
 * Fits a form to a picture and masks its window to the picture's shape. A picture change runs
 * ShapePictureChanged, which draws the graphic into shape_bitmap_, resizes the form and, while the
 * control is enabled, asks ApplyShapeRegion for a new mask; tolerance and enabled changes lead
 * there too. Until Loaded has run, no mask is set and the mouse handlers take no press for
 * dragging. After that, presses reach HandleFormMessage both from the event filter and from the
 * control's own handlers, and a press it takes does not start a click.
 */
#include "widgets/shape_form.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "widgets/shape_region.h"
#include "widgets/toolkit_errors.h"

namespace tarv {

TSystemMove& SystemMoveService() {
  static TSystemMove move = [](QWindow* window) { return window && window->startSystemMove(); };
  return move;
}

TabcShapeForm::TabcShapeForm(QWidget* owner) : QWidget(owner), form_(owner) {
  if (!owner || !owner->isWindow()) throw EComponentError("This component must be owned by a TForm");
  setGeometry(owner->rect());  // the whole client area, kept so by the filter
  owner->installEventFilter(this);
  picture_.SetOnChange([this] { ShapePictureChanged(); });
}

void TabcShapeForm::SetTolerance(TColor tolerance) {
  if (!StoreIfChanged(tolerance_, tolerance)) return;
  if (Enabled()) ApplyShapeRegion(true);
}

void TabcShapeForm::SetDragControl(QWidget* control) {
  // The form and the control itself are watched anyway.
  auto watchable = [this](QWidget* w) { return w && w != form_ && w != this; };
  // The QPointer reads null once the old control is destroyed, so a filter is removed just from a
  // control that still exists.
  if (watchable(drag_control_)) drag_control_->removeEventFilter(this);
  drag_control_ = control;
  if (watchable(control)) control->installEventFilter(this);
  drag_anywhere_ = false;
}

void TabcShapeForm::Loaded() {
  if (loaded_) return;
  loaded_ = true;
  if (Enabled()) ApplyShapeRegion(true);
}

bool TabcShapeForm::HandleFormMessage(QObject*, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
  const auto* me = static_cast<QMouseEvent*>(event);
  if (me->button() != Qt::LeftButton) return false;
  bool drag = drag_anywhere_;
  if (!drag && drag_control_) {
    const QPoint pos = form_->mapFromGlobal(me->globalPosition().toPoint());
    // The press and the drag control are both put into form coordinates, as the press may have
    // landed on a different widget than the control.
    const QRect bounds(form_->mapFromGlobal(drag_control_->mapToGlobal(QPoint(0, 0))), drag_control_->size());
    drag = bounds.contains(pos);
  }
  if (!drag) return false;
  if (SystemMoveService()) SystemMoveService()(form_->windowHandle());
  // The press counts as taken even when the service is empty or the move fails.
  return true;
}

std::optional<QRegion> TabcShapeForm::ShapeRegion() const {
  return BitmapToRegion(shape_bitmap_, tolerance_, QPoint(0, 0));
}

void TabcShapeForm::ApplyShapeRegion(bool enable) {
  if (!loaded_) return;
  form_->winId();  // the window exists from here on
  // Without a region (disabled, no bitmap, or no opaque pixel) the mask is cleared, so the window
  // is whole rather than cut away to nothing.
  const std::optional<QRegion> region = enable ? ShapeRegion() : std::nullopt;
  if (region) {
    form_->setMask(*region);
  } else {
    form_->clearMask();
  }
}

void TabcShapeForm::Assign(const TabcShapeForm& other) {
  SetDragAnywhere(other.drag_anywhere_);
  SetTolerance(other.tolerance_);
  SetPicture(other.picture_);
}

void TabcShapeForm::ShapePictureChanged() {
  QImage bitmap;
  const TGraphic* graphic = picture_.Graphic();
  if (graphic && graphic->Width() > 0 && graphic->Height() > 0) {
    bitmap = QImage(graphic->Width(), graphic->Height(), QImage::Format_RGB32);
    // White stays wherever the graphic draws nothing. If the bottom-left pixel is white, the
    // default tolerance of 16 gives a band from 255 - 16 = 239 to 239 + 32 = 271, kept at 255:
    // pixels with all three channels at 239 or more are cut away.
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    graphic->Draw(p, 0, 0);
  }
  shape_bitmap_ = bitmap;
  FitFormToPicture();
  if (Enabled()) ApplyShapeRegion(true);
  // A change raised from within paintEvent asks for no further repaint, which could otherwise go
  // on without end.
  if (!painting_) update();
}

void TabcShapeForm::FitFormToPicture() {
  if (!picture_.HasGraphic()) return;
  const QSize size(picture_.Width(), picture_.Height());
  if (form_->size() != size) form_->resize(size);
  // A hidden form gets its resize event only when shown: the control follows now.
  setGeometry(form_->rect());
}

void TabcShapeForm::paintEvent(QPaintEvent*) {
  painting_ = true;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), shape_bitmap_);
  painting_ = false;
}

void TabcShapeForm::mousePressEvent(QMouseEvent* event) {
  // The control is part of the form's face: the form's hit test comes first.
  if (loaded_ && HandleFormMessage(this, event)) return;
  if (event->button() == Qt::LeftButton) pressed_ = true;
  event->accept();
}

void TabcShapeForm::mouseReleaseEvent(QMouseEvent* event) {
  // The second press of a double click arrives in mouseDoubleClickEvent, which leaves pressed_
  // unset, so the release after it is not a second click.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  event->accept();
  if (click && on_click_) GuardEntry(this, [this] { on_click_(this); });
}

void TabcShapeForm::mouseDoubleClickEvent(QMouseEvent* event) {
  if (loaded_ && HandleFormMessage(this, event)) return;
  event->accept();
  if (event->button() == Qt::LeftButton && on_dbl_click_) GuardEntry(this, [this] { on_dbl_click_(this); });
}

void TabcShapeForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) ApplyShapeRegion(Enabled());
}

bool TabcShapeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::Resize) setGeometry(form_->rect());
  if (loaded_ && (watched == form_ || (watched == drag_control_ && drag_control_)) &&
      HandleFormMessage(watched, event)) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarv
