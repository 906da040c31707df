/*
 * Stacks radio buttons in a titled box and reads the chosen index from the buttons themselves, so
 * no separate copy can go stale.
 */
#include "platform/qt/radio_group.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace tarv {

TRadioGroup::TRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), layout_(new QVBoxLayout(this)) {}

QRadioButton* TRadioGroup::AddItem(const QString& text) {
  auto* button = new QRadioButton(text, this);
  layout_->addWidget(button);
  items_.append(button);
  return button;
}

int TRadioGroup::ItemIndex() const {
  for (qsizetype i = 0; i < items_.size(); ++i) {
    if (items_[i]->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  for (qsizetype i = 0; i < items_.size(); ++i) {
    // Auto-exclusive buttons cannot all be unchecked one by one.
    items_[i]->setAutoExclusive(false);
    // Index 1 of three gives off, on, off; -1 or an index past the end clears them all.
    items_[i]->setChecked(i == index);
    items_[i]->setAutoExclusive(true);
  }
}

}  // namespace tarv
