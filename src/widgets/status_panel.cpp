#include "widgets/status_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMetaObject>
#include <QTimerEvent>
#include <QTextDocument>

#include <algorithm>

namespace tarv {

StatusPanel::StatusPanel(QWidget* parent, int minWidth)
    : QLabel(parent), minWidth_(minWidth), probe_(new QLabel(this)) {
  // A hidden child: it takes the panel's font and style and asks for no layout.
  probe_->hide();
  setMinimumWidth(minWidth);
  // Opaque: a new text repaints the panel alone, not the bar and window beneath it.
  // The fill is the bar's own background, so the panel looks as before.
  setAutoFillBackground(true);
}

bool StatusPanel::WithinLeastWidth(const QString& text) const {
  if (emptyWidth_ < 0) {
    probe_->setText(QString());
    emptyWidth_ = probe_->sizeHint().width();
  }
  if (textFormat() != Qt::PlainText && Qt::mightBeRichText(text)) return false;
  const QFontMetrics fm = fontMetrics();
  // Each glyph's advance rounded up, and an em for overhangs: laid out, the text is
  // no wider. Scripts whose shaping joins or moves glyphs are measured in full.
  int room = minWidth_ - emptyWidth_ - fm.height();
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x20 || (u >= 0x300 && u < 0x400) || u >= 0x530) return false;
    room -= fm.horizontalAdvance(ch) + 1;
    if (room < 0) return false;
  }
  return true;
}

int StatusPanel::NaturalWidth() const {
  // Asked again by the paint that follows each new text: measured once.
  if (measuredWidth_ >= 0 && measuredFormat_ == textFormat() && measuredText_ == text()) return measuredWidth_;
  measuredText_ = text();
  measuredFormat_ = textFormat();
  // A pointer position's short text leaves the panel its least width: shaping it
  // to learn that, on every move of the pointer, was most of the move's work.
  if (WithinLeastWidth(text())) return measuredWidth_ = minWidth_;
  if (probe_->text() != text()) probe_->setText(text());
  return measuredWidth_ = std::max(minWidth_, probe_->sizeHint().width());
}

void StatusPanel::Hold() {
  // A widget of fixed size asks its parent for no layout when its text changes.
  held_ = true;
  setFixedSize(size());
}

void StatusPanel::Release() {
  releasePending_ = false;
  if (!held_) return;
  held_ = false;
  setMinimumSize(minWidth_, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void StatusPanel::SetPanelText(const QString& text) {
  // Another text replaces a pointer's text still waiting.
  pointerTextPending_ = false;
  pendingPointerText_.clear();
  if (text == this->text()) return;
  // Held only once the bar has laid the panel out for its present text: the held
  // size is then the one the layout would give it anyway.
  if (!held_ && isVisible() && width() == NaturalWidth() && height() > 0) Hold();
  setText(text);
  if (held_ && NaturalWidth() != width()) Release();
}

void StatusPanel::Show(QLabel* panel, const QString& text) {
  if (panel == nullptr) return;
  if (auto* own = dynamic_cast<StatusPanel*>(panel))
    own->SetPanelText(text);
  else
    panel->setText(text);
}

void StatusPanel::SetPointerText(const QString& text) {
  if (pointerTimer_.isActive()) {
    if (!pointerTextPending_) pointerBase_ = this->text();
    pendingPointerText_ = text;
    pointerTextPending_ = text != this->text();
    return;
  }
  SetPanelText(text);
  pointerTimer_.start(kPointerIntervalMs, this);
}

void StatusPanel::ShowPointer(QLabel* panel, const QString& text) {
  // A plain label has no interval: it takes the text as any other.
  if (auto* own = dynamic_cast<StatusPanel*>(panel))
    own->SetPointerText(text);
  else
    Show(panel, text);
}

QString StatusPanel::LatestText(const QLabel* panel) {
  if (panel == nullptr) return {};
  if (const auto* own = dynamic_cast<const StatusPanel*>(panel); own && own->pointerTextPending_)
    return own->pendingPointerText_;
  return panel->text();
}

void StatusPanel::timerEvent(QTimerEvent* event) {
  if (event->timerId() != pointerTimer_.timerId()) {
    QLabel::timerEvent(event);
    return;
  }
  // A text set on the label itself meanwhile stays: the waiting one is older.
  if (!pointerTextPending_ || text() != pointerBase_) {
    // A quiet interval: the next text is shown at once.
    pointerTextPending_ = false;
    pendingPointerText_.clear();
    pointerTimer_.stop();
    return;
  }
  const QString text = pendingPointerText_;
  SetPanelText(text);  // the interval runs on from here
}

void StatusPanel::changeEvent(QEvent* event) {
  // A new font or style changes the text's width and height alike.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    emptyWidth_ = -1;
    measuredWidth_ = -1;
    Release();
  }
  QLabel::changeEvent(event);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
  // A text set by setText past SetPanelText: the layout sizes the panel again.
  if (held_ && !releasePending_ && NaturalWidth() != width()) {
    releasePending_ = true;
    QMetaObject::invokeMethod(this, [this] { Release(); }, Qt::QueuedConnection);
  }
  QLabel::paintEvent(event);
}

}  // namespace tarv
