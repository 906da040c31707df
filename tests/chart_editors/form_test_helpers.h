#pragma once
// Driving the editors' pages in tests: tab captions and a user's choice in a list.
#include <QComboBox>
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

}  // namespace tarv::chart::editor_test
