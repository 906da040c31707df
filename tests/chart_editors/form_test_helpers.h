#pragma once
// Driving the editors' pages in tests: tab captions and a user's choice in a list.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>

#include "editor_fixtures.h"

namespace tarv::chart::editor_test {

inline QStringList TabTexts(const QTabWidget& pages) {
  QStringList texts;
  for (int i = 0; i < pages.count(); ++i) texts << pages.tabText(i);
  return texts;
}

// The item chosen as the user does, which fires `activated`.
inline void ChooseItem(QWidget& form, const char* combo, int item) {
  auto& box = Control<QComboBox>(form, combo);
  box.setCurrentIndex(item);
  emit box.activated(item);
}

// Every buddied label inside its page, as wide as its text and clear of its control.
inline void ExpectLabelsClear(QWidget& page) {
  for (QLabel* label : page.findChildren<QLabel*>()) {
    if (!label->buddy() || !label->isVisibleTo(&page)) continue;
    const QWidget* shown = label->buddy()->parentWidget() == label->parentWidget()
                               ? label->buddy()
                               : label->buddy()->parentWidget();
    EXPECT_GE(label->x(), 0) << label->text().toStdString();
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    EXPECT_FALSE(label->geometry().intersects(shown->geometry())) << label->text().toStdString();
  }
  // Nor over any other control beside it.
  for (QLabel* label : page.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&page)) continue;
    for (QObject* o : label->parentWidget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w == label || !w->isVisibleTo(&page)) continue;
      EXPECT_FALSE(label->geometry().intersects(w->geometry()))
          << label->text().toStdString() << " over " << w->objectName().toStdString();
    }
  }
  for (QAbstractButton* box : page.findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)) {
      EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
  }
}

}  // namespace tarv::chart::editor_test
