// The spin edit, its button pair and the repeating arrow button.
#include "grid/esg_spin_edit.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <cmath>
#include <exception>

#include "grid/core/editor_control_rules.h"
#include "grid/key_codes.h"
#include "grid/speed_button_paint.h"
#include "platform/qt/win_painter.h"

namespace tarv::grid {

// Whole days plus the elapsed part of the day: 18:00 is 64800000 / 86400000 = 0.75. Date and time
// come from one clock reading, so they can't fall on different sides of midnight.
TDateTime NowDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return EncodeDate(d.year(), d.month(), d.day()) + t.msecsSinceStartOfDay() / 86400000.0;
}

// ---- The repeating button

TExtTimerSpeedButton::TExtTimerSpeedButton(QWidget* parent) : QToolButton(parent) {
  // While the button is held, Qt repeats clicked(), first after 400 ms and then every 100 ms, so
  // one press can run OnClick many times.
  setAutoRepeat(true);
  setAutoRepeatDelay(400);
  setAutoRepeatInterval(100);
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(false);
  connect(this, &QToolButton::clicked, this, [this] { Clicked(); });
}

void TExtTimerSpeedButton::Clicked() {
  if (!OnClick) return;
  try {
    OnClick();
  } catch (const std::exception& e) {
    // The repeat ends before the message is shown.
    setAutoRepeat(false);
    // The button is released before the repeat is switched on again, because switching it on for a
    // pressed button would restart the timer.
    setDown(false);
    setAutoRepeat(true);
    if (OnError) OnError(e.what());
  }
}

// Chooses between a Qt arrow type and a pixmap icon. IsWinXP and ButtonDirection are plain fields,
// so this has to be called after either changes, as SetDirection and SetIsWinXP do.
void TExtTimerSpeedButton::UpdateGlyph() {
  if (IsWinXP || ButtonDirection == bdLeft || ButtonDirection == bdRight) {
    setIcon(QIcon());
    // Indexed by ButtonDirection, so the order has to follow the values of that enum.
    static constexpr Qt::ArrowType kArrows[] = {Qt::LeftArrow, Qt::RightArrow, Qt::UpArrow, Qt::DownArrow};
    setArrowType(kArrows[ButtonDirection]);
    return;
  }
  setArrowType(Qt::NoArrow);
  const QPixmap glyph(ButtonDirection == bdUp ? QStringLiteral(":/grid/EsgSpinUp.png")
                                              : QStringLiteral(":/grid/EsgSpinDown.png"));
  setIcon(QIcon(glyph));
  setIconSize(glyph.size());
}

void TExtTimerSpeedButton::enterEvent(QEnterEvent* event) {
  hasMouse_ = true;
  update();
  QToolButton::enterEvent(event);
}

void TExtTimerSpeedButton::leaveEvent(QEvent* event) {
  hasMouse_ = false;
  update();
  QToolButton::leaveEvent(event);
}

void TExtTimerSpeedButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  WinPainter wp(p, palette());
  const bool down = isDown();
  // The cast relies on both enums numbering their directions alike.
  const auto arrow = static_cast<TArrowDirection>(ButtonDirection);
  if (IsWinXP) {
    PaintSpeedFrame(*this, p, wp, ExtSpeedButtonLook(true, Flat, down, hasMouse_), "spin", SpinThemePart(arrow));
    return;
  }
  // Without the theme, left and right are drawn as scroll arrows; only up and down go on to use
  // the icon from UpdateGlyph.
  if (arrow == TArrowDirection::Left || arrow == TArrowDirection::Right) {
    PaintScrollArrow(*this, wp, arrow, down, Flat);
    return;
  }
  PaintSpeedFrame(*this, p, wp, PlatformSpeedButtonLook(Flat, Transparent, down, hasMouse_), "spin", 0);
  PaintSpeedGlyph(*this, p, icon().pixmap(iconSize()), down);
}

// ---- The button pair

TEsgSpinButton::TEsgSpinButton(QWidget* parent)
    : QWidget(parent), up_(new TExtTimerSpeedButton(this)), down_(new TExtTimerSpeedButton(this)) {
  up_->setObjectName(QStringLiteral("SpinUp"));
  down_->setObjectName(QStringLiteral("SpinDown"));
  up_->OnClick = [this] {
    if (OnUpClick) OnUpClick();
  };
  down_->OnClick = [this] {
    if (OnDownClick) OnDownClick();
  };
  setFocusPolicy(Qt::NoFocus);
  resize(15, 25);
  SetDirection(spVertical);
}

void TEsgSpinButton::SetDirection(TSpinDirection d) {
  direction_ = d;
  // Laid out horizontally, the up button becomes the right arrow and the down button the left one;
  // their handlers stay the same.
  up_->ButtonDirection = d == spVertical ? TExtTimerSpeedButton::bdUp : TExtTimerSpeedButton::bdRight;
  down_->ButtonDirection = d == spVertical ? TExtTimerSpeedButton::bdDown : TExtTimerSpeedButton::bdLeft;
  up_->UpdateGlyph();
  down_->UpdateGlyph();
  resize(d == spVertical ? 15 : 20, height());
  // Called directly because a resize to the present size sends no resizeEvent, yet the buttons may
  // have to be rearranged.
  Layout();
}

void TEsgSpinButton::SetIsWinXP(bool on) {
  up_->IsWinXP = on;
  down_->IsWinXP = on;
  up_->UpdateGlyph();
  down_->UpdateGlyph();
}

void TEsgSpinButton::SetFlat(bool on) {
  for (TExtTimerSpeedButton* b : {up_, down_}) {
    b->Flat = on;
    b->update();
  }
}

void TEsgSpinButton::SetTransparent(bool on) {
  for (TExtTimerSpeedButton* b : {up_, down_}) {
    b->Transparent = on;
    b->update();
  }
}

void TEsgSpinButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TEsgSpinButton::Layout() {
  const int w = width();
  const int h = height();
  if (direction_ == spVertical) {
    // The two halves overlap by one pixel.
    const int upH = h / 2;
    up_->setGeometry(0, 0, w, upH);
    down_->setGeometry(0, upH - 1, w, h - upH + 1);
  } else {
    down_->setGeometry(0, 0, w / 2, h);
    up_->setGeometry(w / 2 + 1, 0, w / 2, h);
  }
}

// ---- The spin edit

TEsgSpinEdit::TEsgSpinEdit(QWidget* parent) : QLineEdit(parent), button_(new TEsgSpinButton(this)) {
  button_->OnUpClick = [this] { UpClick(); };
  button_->OnDownClick = [this] { DownClick(); };
  // OnError is looked up when an error occurs, so it can be set after construction; without it a
  // message box appears.
  const auto shown = [this](const std::string& message) {
    if (OnError) {
      OnError(message);
    } else {
      QMessageBox::critical(this, QApplication::applicationName(), QString::fromStdString(message));
    }
  };
  button_->UpButton()->OnError = shown;
  button_->DownButton()->OnError = shown;
  setText(QStringLiteral("0"));
}

void TEsgSpinEdit::Beep() {
  if (BeepSound) {
    BeepSound();
  } else {
    QApplication::beep();
  }
}

void TEsgSpinEdit::SetSpinType(TEsgSpinType type) {
  // The text is read in the old kind and written in the new one.
  switch (type) {
    case sptNormal: {
      // Value() parses whatever text the old kind left. Text that isn't an integer becomes
      // MinValue.
      const std::int32_t v = Value();
      spinType_ = type;
      SetValue(v);
      break;
    }
    case sptFloat: {
      const double v = FloatValue();
      spinType_ = type;
      SetFloatValue(v);
      break;
    }
    case sptDate: {
      // The initial text "0" counts as the current moment in DateValue, so a fresh edit switched
      // to dates starts at today, within any date limits.
      const TDateTime v = DateValue();
      spinType_ = type;
      SetDateValue(v);
      break;
    }
    case sptTime: {
      const TDateTime v = TimeValue();
      spinType_ = type;
      SetTimeValue(v);
      break;
    }
  }
}

void TEsgSpinEdit::SetPrecision(int precision) {
  precision_ = precision;
  // The number is kept only as text, so digits lost to a lower precision don't come back when it
  // is raised again.
  if (spinType_ == sptFloat) SetFloatValue(FloatValue());
}

void TEsgSpinEdit::SetDirection(TSpinDirection d) {
  button_->SetDirection(d);
  // The pair is 15 wide when vertical and 20 when horizontal, so its place and the text margin
  // change too.
  Layout();
}

void TEsgSpinEdit::SetSpinFlat(bool on) {
  spinFlat_ = on;
  button_->SetFlat(on);
}

void TEsgSpinEdit::SetSpinTransparent(bool on) {
  spinTransparent_ = on;
  button_->SetTransparent(on);
  Layout();
}

int TEsgSpinEdit::MinHeight() const {
  return SpinEditMinHeight(QFontMetrics(font()).height(), QFontMetrics(QApplication::font()).height(), hasFrame());
}

std::int32_t TEsgSpinEdit::Value() const {
  std::int32_t v = 0;
  // Empty or unreadable text counts as MinValue, not as 0, and the next step starts from there.
  return TryStrToInt(text().toStdString(), v) ? v : MinValue;
}

void TEsgSpinEdit::SetValue(std::int64_t v) {
  setText(QString::number(ClampSpinValue(v, MinValue, MaxValue)));
  if (!EditorEnabled) selectAll();
}

double TEsgSpinEdit::FloatValue() const {
  double v = 0;
  return ParseSpinFloat(text().toStdString(), v, Locale.DecimalSeparator) ? v : MinFloatValue;
}

void TEsgSpinEdit::SetFloatValue(double v) {
  setText(QString::fromStdString(
      FormatSpinFloat(ClampSpinFloat(v, MinFloatValue, MaxFloatValue), precision_, Locale.DecimalSeparator)));
}

TDateTime TEsgSpinEdit::DateValue() const {
  const std::string t = text().toStdString();
  if (t.empty() || t == "0") return NowDateTime();
  TDateTime d = 0;
  return ParseLocaleDate(t, d, Locale) ? d : MinDateValue;
}

void TEsgSpinEdit::SetDateValue(TDateTime d) {
  // Equal limits mean no limits. Otherwise the minimum has to be below the maximum, as std::clamp
  // requires.
  if (MinDateValue != MaxDateValue) d = std::clamp(d, MinDateValue, MaxDateValue);
  SetTextKeepingCaret(FormatDate(Locale, d));
}

TDateTime TEsgSpinEdit::TimeValue() const {
  TDateTime t = 0;
  // Unreadable text counts as 0, which is midnight.
  return ParseSpinTime(text().toStdString(), t, Locale.TimeSeparator) ? t : 0;
}

void TEsgSpinEdit::SetTimeValue(TDateTime t) { SetTextKeepingCaret(FormatLongTime(t, Locale.TimeSeparator)); }

void TEsgSpinEdit::SetTextKeepingCaret(const std::string& text) {
  // setText moves the caret to the end, but Step picks the date or time part by the caret. Putting
  // it back lets repeated steps change the same part; min covers a shorter new text, so caret 10
  // in 8 characters becomes 8.
  const int caret = cursorPosition();
  setText(QString::fromStdString(text));
  setCursorPosition(std::min(caret, static_cast<int>(this->text().size())));
}

void TEsgSpinEdit::Step(bool up) {
  if (isReadOnly()) {
    Beep();
    return;
  }
  const int sign = up ? 1 : -1;
  const std::string t = text().toStdString();
  switch (spinType_) {
    // The sum is formed in 64 bits: 2147483647 + 1 reaches ClampSpinValue as 2147483648 instead of
    // overflowing.
    case sptNormal: SetValue(static_cast<std::int64_t>(Value()) + sign * static_cast<std::int64_t>(Increment)); break;
    case sptFloat: SetFloatValue(FloatValue() + sign * IncrementFloat); break;
    case sptDate:
      // The caret selects the part to step, and it is read before SetDateValue rewrites the text.
      SetDateValue(StepSpinDate(DateValue(), SpinPartAt(t, cursorPosition(), Locale.DateSeparator), up));
      break;
    case sptTime:
      SetTimeValue(StepSpinTime(TimeValue(), SpinPartAt(t, cursorPosition(), Locale.TimeSeparator), up));
      break;
  }
}

void TEsgSpinEdit::UpClick() { Step(true); }

void TEsgSpinEdit::DownClick() { Step(false); }

// Returns the character to insert, which TypeChar uses in place of the typed one, or nothing when
// the key is refused.
std::optional<char16_t> TEsgSpinEdit::IsValidChar(char16_t ch) const {
  const std::u16string text = this->text().toStdU16String();
  SpinTyping t;
  t.Type = spinType_;
  t.Text = text;
  // selectionStart() is -1 without a selection, so the caret position is used then.
  t.SelStart = hasSelectedText() ? selectionStart() : cursorPosition();
  t.SelLength = static_cast<int>(selectedText().size());
  t.Precision = precision_;
  t.EditorEnabled = EditorEnabled;
  return SpinAcceptChar(ch, t, Locale);
}

bool TEsgSpinEdit::SpinKeyDown(QKeyEvent* event) {
  if (ReturnIsTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // Posted rather than sent, so Tab is handled after this key event is finished; Qt's event
    // queue owns and deletes the new event. The modifiers are kept, so Shift+Return moves
    // backwards.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, event->modifiers()));
    return true;
  }
  if (event->key() == Qt::Key_Delete && !EditorEnabled) return true;
  return false;
}

void TEsgSpinEdit::TypeChar(QKeyEvent* event) {
  const QString typed = event->text();
  if (typed.size() != 1) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const std::optional<char16_t> ch = IsValidChar(typed.at(0).unicode());
  if (!ch) {
    Beep();
    return;
  }
  // Control characters such as backspace need QLineEdit's own handling; insert() would put them
  // into the text.
  if (*ch < 32) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  insert(QString(QChar(*ch)));
}

void TEsgSpinEdit::keyPressEvent(QKeyEvent* event) {
  // Up and Down are steps before any other handling sees them.
  const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (plain && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    // A step can call application code through its handlers, and an exception must not pass
    // through Qt's event loop.
    try {
      event->key() == Qt::Key_Up ? UpClick() : DownClick();
    } catch (const std::exception& e) {
      if (OnError) OnError(e.what());
    }
    event->accept();
    return;
  }
  if (SpinKeyDown(event)) {
    event->accept();
    return;
  }
  // Paste and cut don't go through IsValidChar, so EditorEnabled and the read-only state are
  // checked here.
  if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
    if (EditorEnabled && !isReadOnly()) QLineEdit::keyPressEvent(event);
    return;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && (typed.at(0).isPrint() || typed.at(0) == QChar(8)) && plain) {
    TypeChar(event);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TEsgSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int least = MinHeight();
  if (height() < least) {
    // Leads to another resizeEvent with the least height, which then does the layout.
    resize(width(), least);
    return;
  }
  Layout();
}

void TEsgSpinEdit::Layout() {
  const int bw = button_->width();
  const int a = hasFrame() ? 5 : 1;
  // Framed, 100 wide with a 15 pixel pair, the buttons start at x = 80 and end 5 pixels above the
  // bottom. Without a frame the added 1 cancels a, so they take the full height: 21 gives 20 + 1.
  button_->setGeometry(width() - bw - a, 0, bw, std::max(height() - a, 0) + (hasFrame() ? 0 : 1));
  setTextMargins(0, 0, bw + 2, 0);
}

void TEsgSpinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A value outside its limits is written again, and so clamped.
  switch (spinType_) {
    case sptNormal: {
      std::int32_t v = 0;
      // Text that isn't an integer stays as typed, and a value within its limits isn't rewritten,
      // which would move the caret.
      if (TryStrToInt(text().toStdString(), v) && ClampSpinValue(v, MinValue, MaxValue) != v) SetValue(v);
      break;
    }
    case sptFloat: {
      // Unreadable text reads as MinFloatValue here, so it is left alone as long as that value is
      // unchanged by the clamp.
      const double v = FloatValue();
      if (ClampSpinFloat(v, MinFloatValue, MaxFloatValue) != v) SetFloatValue(v);
      break;
    }
    default: break;
  }
}

}  // namespace tarv::grid
