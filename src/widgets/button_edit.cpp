/*
 * Draws a line edit with a push button inside its sunken border, and turns a press and release on
 * that button into a click. The mouse handlers share two flags: one says a press on the button is
 * being followed, the other that the pointer is over the button and it looks pushed. The click
 * goes through ButtonClick, which calls a stored handler in the plain edit and runs a file dialog
 * in the file edit. The dialog wrapper copies its settings into a request, runs a chooser and
 * keeps the chosen name for the edit to show.
 */
#include "widgets/button_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/win_painter.h"
#include "platform/win_metrics.h"
#include "widgets/button_edit_layout.h"

namespace tarv {
namespace {

constexpr int kBorder = 2;  // the sunken client edge

std::string U(const QString& s) { return s.toStdString(); }

}  // namespace

TabcCustomButtonEdit::TabcCustomButtonEdit(QWidget* parent)
    : QLineEdit(parent), button_width_(GetSystemMetrics(SM_CXVSCROLL)) {
  // The border is drawn here, so that the client area is the platform's.
  setFrame(false);
  setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  // Moves must arrive with no mouse button held too, or the cursor could not change over the
  // button.
  setMouseTracking(true);
  UpdateTextArea();
}

void TabcCustomButtonEdit::SetButtonVisible(bool on) {
  if (!StoreIfChanged(button_visible_, on)) return;
  // A press still being followed is dropped, so its release cannot click a button that is gone.
  if (!on) StopTracking();
  UpdateTextArea();
  update();
}

void TabcCustomButtonEdit::SetButtonDisabled(bool on) {
  if (!StoreIfChanged(button_disabled_, on)) return;
  if (on) StopTracking();
  update();
}

// Reserves the button's width on the right so that the text does not run under it; a hidden button
// gives the space back.
void TabcCustomButtonEdit::UpdateTextArea() {
  setTextMargins(0, 0, button_visible_ ? button_width_ : 0, 0);
}

TRect TabcCustomButtonEdit::ClientRect() const {
  // The far edges never fall below the near ones: at width 3 the right edge is max(2, 1) = 2, an
  // empty client area rather than a negative one.
  return {kBorder, kBorder, std::max(kBorder, width() - kBorder), std::max(kBorder, height() - kBorder)};
}

// The result is relative to the client area, not the widget, so callers shift by kBorder.
TRect TabcCustomButtonEdit::ButtonRect() const {
  const TRect c = ClientRect();
  return ButtonEditButtonRect(c.Width(), c.Height(), button_width_);
}

bool TabcCustomButtonEdit::OnButton(const QPointF& widgetPos) const {
  // The painted button is the one that reacts.
  const TRect b = ButtonRect();
  // For a widget 100 wide, x = 90 becomes 88 in a client area 96 wide.
  const QPointF p = widgetPos - QPointF(kBorder, kBorder);
  return p.x() >= b.Left && p.x() < b.Right && p.y() >= b.Top && p.y() < b.Bottom;
}

// Repaints only when the pointer crosses the button's edge, so dragging off raises the button and
// dragging back pushes it again.
void TabcCustomButtonEdit::UpdatePressed(const QPointF& widgetPos) {
  const bool inside = OnButton(widgetPos);
  if (inside == pressed_) return;
  pressed_ = inside;
  update(ToQRect(ButtonRect()).translated(kBorder, kBorder));
}

void TabcCustomButtonEdit::StopTracking() {
  const bool was = pressed_;
  pressed_ = false;
  tracking_ = false;
  if (was) update(ToQRect(ButtonRect()).translated(kBorder, kBorder));
}

void TabcCustomButtonEdit::ButtonClick() {
  if (on_button_click_) on_button_click_(this);
}

void TabcCustomButtonEdit::PaintFrame(WinPainter& wp) const {
  TRect edge{0, 0, width(), height()};
  wp.DrawEdge(edge, EDGE_SUNKEN, BF_RECT);
  if (!button_visible_) return;
  const TRect c = ClientRect();
  QPainter& p = wp.painter();
  p.save();
  // From here the origin is the client area's corner, matching ButtonRect; the clip keeps the
  // button off the border.
  p.translate(c.Left, c.Top);
  p.setClipRect(QRect(0, 0, c.Width(), c.Height()), Qt::IntersectClip);
  TRect button = ButtonRect();
  wp.DrawFrameControl(button, DFC_BUTTON, pressed_ ? DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_FLAT : DFCS_BUTTONPUSH);
  const QColor dot = isEnabled() && !button_disabled_ ? QColor(0, 0, 0) : QColor(128, 128, 128);
  for (const TRect& d : ButtonEditDots(ButtonRect(), c.Height(), pressed_)) wp.FillRect(d, dot);
  p.restore();
}

// The edit paints first, so the border and button lie on top of it.
void TabcCustomButtonEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter p(this);
  WinPainter wp(p, palette());
  PaintFrame(wp);
}

void TabcCustomButtonEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  UpdateTextArea();
}

void TabcCustomButtonEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled() && !button_disabled_ && button_visible_ &&
      OnButton(event->position())) {
    tracking_ = true;
    UpdatePressed(event->position());
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void TabcCustomButtonEdit::mouseMoveEvent(QMouseEvent* event) {
  if (tracking_) {
    UpdatePressed(event->position());
    return;
  }
  setCursor(button_visible_ && OnButton(event->position()) ? Qt::ArrowCursor : Qt::IBeamCursor);
  QLineEdit::mouseMoveEvent(event);
}

void TabcCustomButtonEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  // Read before StopTracking clears it. Tracking also ends before the click, so a handler that
  // opens a dialog starts with the button up.
  const bool look = pressed_;
  StopTracking();
  // Releasing another mouse button, or releasing off the button, ends the press without a click.
  if (event->button() == Qt::LeftButton && look) ButtonClick();
}

void TabcCustomButtonEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the button selects no word.
  if (button_visible_ && OnButton(event->position())) return;
  QLineEdit::mouseDoubleClickEvent(event);
}

void TabcCustomButtonEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter never reaches the edit, nor a dialog's default button.
    event->accept();
    if (click_on_enter_) ButtonClick();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// Losing the focus cancels a press in progress, so a later release does not click.
void TabcCustomButtonEdit::focusOutEvent(QFocusEvent* event) {
  StopTracking();
  QLineEdit::focusOutEvent(event);
}

void TabcCustomButtonEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) StopTracking();
  if (event->type() == QEvent::EnabledChange && !isEnabled()) StopTracking();
  QLineEdit::changeEvent(event);
}

TabcOpenDialogWrapper::TabcOpenDialogWrapper(QWidget* owner) : QObject(owner), owner_(owner) {
  setObjectName(QStringLiteral("OpenDialog"));
}

bool TabcOpenDialogWrapper::Execute() {
  FileDialogRequest request;
  request.Kind = FileDialogKind::Open;
  request.Title = U(title_);
  request.Filter = U(filter_);
  request.FilterIndex = filter_index_;
  request.InitialDir = U(initial_dir_);
  request.FileName = U(file_name_);
  request.DefaultExt = U(default_ext_);
  request.Options = options_;
  FileDialogEvents& ev = request.Events;
  // An event is set only when it has a handler; each one passes this wrapper as the sender.
  if (on_show_) ev.OnShow = [this] { on_show_(this); };
  if (on_close_) ev.OnClose = [this] { on_close_(this); };
  if (on_can_close_) ev.OnCanClose = [this](bool& canClose) { on_can_close_(this, canClose); };
  if (on_folder_change_) ev.OnFolderChange = [this] { on_folder_change_(this); };
  if (on_include_item_) {
    ev.OnIncludeItem = [this](const std::string& path, bool& include) {
      on_include_item_(this, QString::fromStdString(path), include);
    };
  }
  if (on_selection_change_) ev.OnSelectionChange = [this] { on_selection_change_(this); };
  if (on_type_change_) ev.OnTypeChange = [this] { on_type_change_(this); };

  QtFileChooser qtChooser(owner_);
  FileChooser& chooser = chooser_ ? *chooser_ : static_cast<FileChooser&>(qtChooser);
  const FileDialogResult result = chooser.Execute(request);
  // An accepted dialog with no files counts as cancelled, and the file name and filter index keep
  // their earlier values.
  last_result_ = result.Accepted && !result.Files.empty();
  if (last_result_) {
    file_name_ = QString::fromStdString(result.Files.front());
    filter_index_ = result.FilterIndex;
  }
  return last_result_;
}

TabcFileOpenEdit::TabcFileOpenEdit(QWidget* parent)
    : TabcCustomButtonEdit(parent), open_dialog_(new TabcOpenDialogWrapper(this)) {}

// The text changes only when a file was chosen, before the after-handler runs; that handler runs
// on cancel too.
void TabcFileOpenEdit::ButtonClick() {
  if (before_execute_) before_execute_(this);
  if (open_dialog_->Execute()) setText(open_dialog_->GetFileName());
  if (after_execute_) after_execute_(this);
}

}  // namespace tarv
