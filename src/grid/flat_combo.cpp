/*
 * Draws and lays out a combo box that paints itself while flat_ is set and leaves painting to
 * QComboBox otherwise. Setters store a value and request a repaint, and changes that affect the
 * layout also go through PlaceEditField, which must run after the base class has done its own
 * layout. Colours come from BrushColor at paint time, while ApplyColor copies the same colour into
 * the edit field's palette. The edit field exists only while the combo is editable, so code that
 * touches it tests lineEdit() first. Popup state is kept in dropped_, which the press handling and
 * the painting both read.
 */
#include "grid/flat_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "grid/theme_style.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/win_painter.h"
#include "platform/win_metrics.h"

namespace tarv::grid {

void SetComboEditable(QComboBox& combo, bool editable) {
  if (editable == combo.isEditable()) return;
  // The pointer is fetched before setEditable(false), because lineEdit() returns null afterwards.
  // Deleting it here also cancels the deferred deletion Qt has queued for it. When switching to
  // editable there is nothing to drop, and deleting null does nothing.
  QLineEdit* dropped = editable ? nullptr : combo.lineEdit();
  combo.setEditable(editable);
  delete dropped;
}

// The button starts 4 pixels wider than a vertical scroll bar, so a 17-pixel bar gives 21.
// setEditable(true) has to come before the lineEdit() call, since it creates the field that the
// event filter watches.
TESGCustomCombo::TESGCustomCombo(QWidget* parent)
    : QComboBox(parent), buttonWidth_(GetSystemMetrics(SM_CXVSCROLL) + 4) {
  setMaxVisibleItems(8);
  setEditable(true);
  setCompleter(nullptr);
  lineEdit()->installEventFilter(this);
  PlaceEditField();
  oldColor_ = color_;
  oldParentColor_ = parentColor_;
  ApplyColor();
}

void TESGCustomCombo::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  setFrame(!value);
  PlaceEditField();
  update();
}

void TESGCustomCombo::SetEtched(bool value) {
  if (etched_ == value) return;
  etched_ = value;
  update();
}

void TESGCustomCombo::SetButtonWidth(int value) {
  if (value < 14 || value > 32) return;
  buttonWidth_ = value;
  PlaceEditField();
  update();
}

void TESGCustomCombo::SetDropWidth(int value) {
  dropWidth_ = value;
  if (value > 0) view()->setMinimumWidth(value);
}

void TESGCustomCombo::SetColor(TColor value) {
  color_ = value;
  // An explicit colour ends the use of the parent's; otherwise BrushColor would go on ignoring
  // color_.
  parentColor_ = false;
  ApplyColor();
}

void TESGCustomCombo::SetParentColor(bool value) {
  parentColor_ = value;
  ApplyColor();
}

// Only the edit field needs a stored colour, as it is a separate widget that paints its own
// background. The rest of the control asks BrushColor on the next paint.
void TESGCustomCombo::ApplyColor() {
  if (QLineEdit* edit = lineEdit()) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, BrushColor());
    edit->setPalette(p);
  }
  update();
}

QColor TESGCustomCombo::ParentBrushColor() const {
  // Without a parent the control's own window colour stands in. With one, the parent's background
  // role picks the colour, so a parent that paints with another role is still matched.
  const QWidget* p = parentWidget();
  if (!p) return palette().color(QPalette::Window);
  return p->palette().color(p->backgroundRole());
}

QColor TESGCustomCombo::BrushColor() const {
  return parentColor_ ? ParentBrushColor() : ToQColor(color_, palette());
}

void TESGCustomCombo::SetStyle(TComboBoxStyle value) {
  style_ = value;
  const bool editable = value != csDropDownList;
  // The edit field is replaced only when editability really changes, so going from csDropDown to
  // csSimple keeps the field and its text. A newly created field has no event filter yet and comes
  // with Qt's default completer, hence the two steps after the switch.
  if (editable != isEditable()) {
    SetComboEditable(*this, editable);
    if (QLineEdit* edit = lineEdit()) edit->installEventFilter(this);
    // Completion is the owner's business (the grid's lookup), never the toolkit's.
    if (editable) setCompleter(nullptr);
  }
  PlaceEditField();
  ApplyColor();
}

std::string TESGCustomCombo::Text() const {
  if (QLineEdit* edit = lineEdit()) return edit->text().toStdString();
  return currentText().toStdString();
}

void TESGCustomCombo::SetText(const std::string& value) {
  const QString text = QString::fromStdString(value);
  if (QLineEdit* edit = lineEdit()) {
    edit->setText(text);
    return;
  }
  const int i = findText(text, Qt::MatchFixedString);
  if (i >= 0) setCurrentIndex(i);
}

void TESGCustomCombo::SetDroppedDown(bool value) {
  if (value) {
    showPopup();
  } else {
    hidePopup();
  }
}

// In an editable combo the focus may be reported on the edit field, a child, so descendants count
// as well as the control itself.
bool TESGCustomCombo::IsActive() const {
  if (mouseInControl_) return true;
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus));
}

// ---- State changes that redraw the borders

void TESGCustomCombo::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && flat_) {
    if (!isEnabled()) {
      // Disabled, the control shows its parent's colour.
      oldColor_ = color_;
      oldParentColor_ = parentColor_;
      parentColor_ = true;
    } else {
      color_ = oldColor_;
      parentColor_ = oldParentColor_;
    }
    ApplyColor();
  }
  QComboBox::changeEvent(event);
}

void TESGCustomCombo::enterEvent(QEnterEvent* event) {
  if (isEnabled()) mouseInControl_ = true;
  if (AutoFocus) setFocus(Qt::MouseFocusReason);
  update();
  QComboBox::enterEvent(event);
}

void TESGCustomCombo::leaveEvent(QEvent* event) {
  if (isEnabled()) mouseInControl_ = false;
  update();
  QComboBox::leaveEvent(event);
}

void TESGCustomCombo::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  update();
}

void TESGCustomCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  update();
}

bool TESGCustomCombo::eventFilter(QObject* watched, QEvent* event) {
  // The edit field's focus is the control's: its borders follow it.
  if (watched == lineEdit() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QComboBox::eventFilter(watched, event);
}

void TESGCustomCombo::showPopup() {
  if (dropWidth_ > 0) view()->setMinimumWidth(dropWidth_);
  // Set before the base call so that a repaint made while the list opens already shows the button
  // pushed.
  dropped_ = true;
  QComboBox::showPopup();
  // The button shows its pressed state.
  update(QRect(width() - buttonWidth_, 0, buttonWidth_, height()));
}

void TESGCustomCombo::hidePopup() {
  QComboBox::hidePopup();
  dropped_ = false;
  update(QRect(width() - buttonWidth_, 0, buttonWidth_, height()));
}

void TESGCustomCombo::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  // QComboBox positions the edit field for the style's own layout when it is resized, so the flat
  // placement has to come after the base call to win.
  PlaceEditField();
}

void TESGCustomCombo::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  PlaceEditField();
}

void TESGCustomCombo::mousePressEvent(QMouseEvent* event) {
  // The flat button is where this control draws it, whatever the style's layout.
  if (flat_ && isEditable() && event->button() == Qt::LeftButton &&
      event->position().x() >= width() - buttonWidth_ - 2) {
    if (dropped_) {
      hidePopup();
    } else {
      showPopup();
    }
    event->accept();
    return;
  }
  QComboBox::mousePressEvent(event);
}

// Leaves 3 pixels on the left, top and bottom for the three rings of DrawControlBorder. At a width
// of 120 and a button of 21 the field is 93 wide and ends at x = 96, just before the button. The
// max calls stop a very small control from asking for a negative size.
void TESGCustomCombo::PlaceEditField() {
  QLineEdit* edit = lineEdit();
  if (!edit || !flat_) return;
  edit->setFrame(false);
  edit->setGeometry(3, 3, std::max(0, width() - buttonWidth_ - 6), std::max(0, height() - 6));
}

// ---- Painting

void TESGCustomCombo::paintEvent(QPaintEvent* event) {
  if (!flat_) {
    QComboBox::paintEvent(event);
    return;
  }
  QPainter p(this);
  WinPainter wp(p, palette());
  const int w = width();
  const int h = height();
  if (style_ != csSimple) {
    wp.FillRect({0, 0, w, h}, BrushColor());
    // DrawButton may leave a clip on the painter that keeps the item text off the button. The
    // restore below removes it, so that the borders can be drawn across the full width.
    p.save();
    DrawButton(p, wp);
    if (!isEditable()) {
      // The selected item's text, highlighted while the control has the focus.
      TRect r{3, 3, w - buttonWidth_ - 3, h - 3};
      QColor text = palette().color(QPalette::Text);
      if (hasFocus() && !dropped_) {
        wp.FillRect(r, palette().color(QPalette::Highlight));
        text = palette().color(QPalette::HighlightedText);
      }
      r.Left += 1;
      wp.DrawText(currentText(), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, isEnabled() ? text : palette().color(QPalette::Disabled, QPalette::Text));
    }
    p.restore();
  }
  RedrawBorders(wp);
}

// Paints the button's face and, in the unthemed case, leaves the painter clipped to the area left
// of it; the caller must save and restore around the call. The themed branch returns before any
// clip is set.
void TESGCustomCombo::DrawButton(QPainter& painter, WinPainter& wp) {
  const int w = width();
  const int h = height();
  TRect r{w - buttonWidth_, 0, w, h};
  if (IsWinXP) {
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    const bool down = (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) != 0;
    ThemeStyle(*this).DrawThemeBackground(painter, "combobox", 1, down ? 3 : 1, ToQRect(r));
    return;
  }
  // With a width of 120 and a button of 21 the rectangle goes from 99..120 to 97..118, which
  // leaves 2 pixels at the right for the control's border.
  r = {r.Left - 2, r.Top + 2, r.Right - 2, r.Bottom};
  unsigned state = DFCS_SCROLLCOMBOBOX | DFCS_FLAT;
  if (dropped_) state |= DFCS_PUSHED;
  if (!isEnabled()) state |= DFCS_INACTIVE;
  wp.DrawFrameControl(r, DFC_SCROLL, state);
  // What the content paints stays off the button.
  const QRegion all(0, 0, w, h);
  // The excluded area begins 2 pixels left of the button, at 95 in the same example, and reaches
  // past the right edge.
  painter.setClipRegion(all.subtracted(QRegion(w - buttonWidth_ - 4, 0, buttonWidth_ + 6, h)));
}

void TESGCustomCombo::RedrawBorders(WinPainter& wp) {
  if (!flat_) return;
  DrawControlBorder(wp);
  if (style_ != csSimple) DrawButtonBorder(wp);
}

// Draws three nested one-pixel rings, matching the 3-pixel inset of the edit field. When active
// with FocusBorder these are a sunken edge, a button-face ring and a ring in the control's own
// colour. When idle the outer two take the parent's colour, so the frame blends into its
// surroundings. BF_ADJUST makes DrawEdge shrink r, and the other branch shrinks it by hand, so
// both go on from the same rectangle.
void TESGCustomCombo::DrawControlBorder(WinPainter& wp) {
  TRect r{0, 0, width(), height()};
  const QColor c1 = NeedDraw3DBorder() ? wp.Color(clBtnFace) : ParentBrushColor();
  const QColor c2 = BrushColor();
  if (NeedDraw3DBorder()) {
    wp.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else {
    wp.FrameRect(r, c1);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  wp.FrameRect(r, c1);
  r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  wp.FrameRect(r, c2);
}

// Draws the edge around the button after its face. The clip cuts out the middle, so the arrow
// already drawn there stays intact: with a width of 120 and a button of 21, x from 103 to 116 is
// left alone while the edge runs from 97 to 119. A themed button gets no extra edge.
void TESGCustomCombo::DrawButtonBorder(WinPainter& wp) {
  if (IsWinXP) return;
  const int w = width();
  const int h = height();
  QPainter& p = wp.painter();
  p.save();
  const QRegion all(0, 0, w, h);
  p.setClipRegion(all.subtracted(QRegion(w - buttonWidth_ + 4, 4, buttonWidth_ - 8, h - 8)));
  TRect r{w - buttonWidth_ - 4, 0, w, h};
  r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  r = {r.Left, r.Top, r.Right + 1, r.Bottom + 2};
  wp.DrawEdge(r, etched_ ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  p.restore();
}

}  // namespace tarv::grid
