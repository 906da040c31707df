#include "widgets/status_panel.h"

#include <QEvent>
#include <QMetaObject>

#include <algorithm>

namespace tarv {

StatusPanel::StatusPanel(QWidget* parent, int minWidth)
    : QLabel(parent), minWidth_(minWidth), probe_(new QLabel(this)) {
  // A hidden child: it takes the panel's font and style and asks for no layout.
  probe_->hide();
  setMinimumWidth(minWidth);
}

int StatusPanel::NaturalWidth() const {
  if (probe_->text() != text()) probe_->setText(text());
  return std::max(minWidth_, probe_->sizeHint().width());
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

void StatusPanel::changeEvent(QEvent* event) {
  // A new font or style changes the text's width and height alike.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Release();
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
