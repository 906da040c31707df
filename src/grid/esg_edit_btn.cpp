// The edit with a button and the unit edit.
#include "grid/esg_edit_btn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "grid/core/editor_control_rules.h"
#include "grid/speed_button_paint.h"
#include "platform/qt/win_painter.h"

namespace tarv::grid {
namespace {
// Serves as the widget's minimum width and as the floor in SetButtonWidth, where a request for 10
// gives 15.
constexpr int kMinButtonPart = 15;
}

// ---- Speed button and button part

TExtSpeedButton::TExtSpeedButton(QWidget* parent) : QToolButton(parent) { setFocusPolicy(Qt::NoFocus); }

void TExtSpeedButton::enterEvent(QEnterEvent* event) {
  hot_ = true;
  // paintEvent picks the frame from hot_, so each change of it needs a repaint.
  update();
  QToolButton::enterEvent(event);
}

void TExtSpeedButton::leaveEvent(QEvent* event) {
  hot_ = false;
  update();
  QToolButton::leaveEvent(event);
}

void TExtSpeedButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

void TExtSpeedButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  WinPainter wp(p, palette());
  const bool down = isDown();
  PaintSpeedFrame(*this, p, wp, ExtSpeedButtonLook(IsWinXP, Flat, down, hot_), "button", 1);
  PaintSpeedGlyph(*this, p, glyph_, down);
  PaintSpeedCaption(*this, wp, text(), down);
}

void TEsgEditButton::SetFlat(bool flat) {
  button_->Flat = flat;
  button_->update();
}

TEsgEditButton::TEsgEditButton(QWidget* parent) : QWidget(parent), button_(new TExtSpeedButton(this)) {
  // Without a focus policy of its own, a click on the button leaves the focus in the edit.
  setFocusPolicy(Qt::NoFocus);
  setMinimumWidth(kMinButtonPart);
  button_->setObjectName(QStringLiteral("EditButton"));
  // A release on the button is the click.
  connect(button_, &QToolButton::clicked, this, [this] {
    if (OnClick) OnClick();
  });
  resize(20, 25);
}

void TEsgEditButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  button_->setGeometry(rect());
}

// ---- Edit with button

TEsgEditBtn::TEsgEditBtn(QWidget* parent) : QLineEdit(parent), button_(new TEsgEditButton(this)) {
  button_->resize(18, 18);
  // The call goes through the virtual ClickButton, so the unit edit opens its menu from the same
  // button.
  button_->OnClick = [this] { ClickButton(); };
  setText(QStringLiteral("0"));
  Layout();
}

void TEsgEditBtn::SetButtonWidth(int w) {
  button_->resize(std::max(w, kMinButtonPart), button_->height());
  Layout();
}

void TEsgEditBtn::SetUnitSpace(int space) {
  unitSpace_ = std::max(space, 0);
  Layout();
  update();
}

void TEsgEditBtn::ClickButton() {
  if (OnClickBtn) OnClickBtn();
}

void TEsgEditBtn::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Typing means one printable character or a backspace (8) without Ctrl or Alt. With editing off
  // or read-only, such keys, Delete, paste and cut are dropped, while caret movement and copying
  // still reach QLineEdit.
  const bool typing = typed.size() == 1 && (typed.at(0).isPrint() || typed.at(0) == QChar(8)) &&
                      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
  const bool editing = typing || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste) ||
                       event->matches(QKeySequence::Cut);
  if (!(editing && (!EditorEnabled || isReadOnly()))) QLineEdit::keyPressEvent(event);
  // F4 works even when the text can't be edited.
  if (event->key() == Qt::Key_F4) ClickButton();
  event->accept();
}

int TEsgEditBtn::MinHeight() const {
  return EditBtnMinHeight(QFontMetrics(font()).height(), QFontMetrics(QApplication::font()).height());
}

void TEsgEditBtn::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int least = MinHeight();
  if (height() < least) {
    // The new size brings another resizeEvent, which does the layout with the final height.
    resize(width(), least);
    return;
  }
  Layout();
}

void TEsgEditBtn::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After a mouse click the caret stays where the click put it.
  if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void TEsgEditBtn::Layout() {
  const int bw = button_->width();
  const int a = hasFrame() ? 5 : 1;
  // Framed, 100 wide with an 18 pixel button, this puts the button at x = 100 - 18 - 5 = 77 and
  // makes it 5 pixels shorter than the edit.
  button_->setGeometry(width() - bw - a, 0, bw, std::max(height() - a, 0));
  // The text stops before the unit strip and the button.
  setTextMargins(0, 0, bw + 3 + unitSpace_, 0);
}

// ---- Unit edit

TEsgUnitEditBtn::TEsgUnitEditBtn(QWidget* parent) : TEsgEditBtn(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetUnitSpace(20);
}

void TEsgUnitEditBtn::SetUnitID(const QString& unit) {
  unitId_ = unit;
  update();
}

void TEsgUnitEditBtn::ClickButton() { ShowUnitMenu(); }

void TEsgUnitEditBtn::ShowUnitMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("UnitMenu"));
  // popup() returns while the menu is still open, so the menu lives on the heap and deletes itself
  // when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i < Units.size(); ++i) {
    QAction* item = menu->addAction(Units.at(i));
    connect(item, &QAction::triggered, this, [this, i] { ChooseUnit(i + 1); });
  }
  const QRect client = contentsRect();
  menu->popup(mapToGlobal(QPoint(client.width() - 15, client.height())));
}

void TEsgUnitEditBtn::ChooseUnit(int id) {
  // Ids count from 1; one outside the list, such as 0, leaves the unit as it is.
  if (id >= 1 && id <= Units.size()) SetUnitID(Units.at(id - 1));
}

void TEsgUnitEditBtn::paintEvent(QPaintEvent* event) {
  // The edit is painted first and the unit text over it. With width 100, button 18 and unit space
  // 20, the strip starts at 100 - 18 - 3 - 20 = 59, matching the right text margin of 41 that
  // Layout sets.
  TEsgEditBtn::paintEvent(event);
  const int bw = ButtonWidth();
  const int right = width() - bw - 3;
  QPainter p(this);
  p.setFont(font());
  p.setPen(palette().color(QPalette::Text));
  p.drawText(QRect(right - UnitSpace(), 2, UnitSpace(), height() - 2), Qt::AlignLeft | Qt::AlignTop, unitId_);
}

}  // namespace tarv::grid
