#include "i18n/qt/chart_translate.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <string>
#include <unordered_set>

#include "i18n/chart/chart_translation.h"
#include "platform/qt/radio_group.h"

namespace tarv {
namespace {

class Pass {
 public:
  Pass(QWidget* control, const QList<QWidget*>& skip) : control_(control), skip_(skip) { seen_.insert(control); }

  void Run() {
    SetOwnText(control_);
    Walk(control_);
  }

 private:
  // The caption when it translates, else nothing.
  bool Translate(const QString& text, QString& out) {
    std::string t = text.toStdString();
    if (!TranslateChartCaption(t, usedHotKeys_)) return false;
    out = QString::fromStdString(t);
    return true;
  }

  // "Other" controls, and the control itself: its text, title or window title.
  void SetOwnText(QWidget* w) {
    if (w->isWindow() && w == control_) {
      QString t;
      if (Translate(w->windowTitle(), t)) w->setWindowTitle(t);
      return;
    }
    for (const char* name : {"text", "title", "plainText"}) {
      const int index = w->metaObject()->indexOfProperty(name);
      if (index < 0) continue;
      const QMetaProperty p = w->metaObject()->property(index);
      if (!p.isWritable() || p.metaType().id() != QMetaType::QString) continue;
      QString t;
      if (Translate(p.read(w).toString(), t)) p.write(w, t);
      return;
    }
    QString t;
    if (Translate(w->windowTitle(), t)) w->setWindowTitle(t);
  }

  void Items(QComboBox* combo) {
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    const QString item = index >= 0 ? combo->itemText(index) : QString();
    for (int i = 0; i < combo->count(); ++i) {
      QString t;
      if (Translate(combo->itemText(i), t)) combo->setItemText(i, t);
    }
    combo->setCurrentIndex(index);
    // An edited text that was no item stays as it is.
    if (combo->isEditable() && (index < 0 || text != item)) combo->setEditText(text);
  }

  void Items(QListWidget* list) {
    QListWidgetItem* selected = list->currentItem();
    const int row = list->currentRow();
    QList<QListWidgetItem*> items;
    for (int i = 0; i < list->count(); ++i) items.append(list->item(i));
    // (A sorted list files every changed item anew: the items are taken first.)
    for (QListWidgetItem* item : items) {
      QString t;
      if (Translate(item->text(), t)) item->setText(t);
    }
    if (!list->isSortingEnabled()) {
      list->setCurrentRow(row);
    } else if (selected) {
      const QList<QListWidgetItem*> found = list->findItems(selected->text(), Qt::MatchExactly);
      if (!found.isEmpty()) list->setCurrentItem(found.first());
    }
  }

  // Composite widgets whose parts are Qt's own.
  static bool Whole(QWidget* w) {
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabBar*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w);
  }

  // Windows of their own are translated when they are built; an editor form
  // embedded in a page (no window any more) is a part of the page.
  static bool OwnWindow(QWidget* w) {
    return (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)) && w->isWindow();
  }

  // Parts that belong to a widget's own texts: a radio group's buttons, a page
  // control's tab bar, a menu's own action. They are never visited by themselves,
  // also when the widget is skipped.
  void Claim(QWidget* w) {
    if (auto* group = dynamic_cast<TRadioGroup*>(w)) {
      for (QRadioButton* button : group->Items()) seen_.insert(button);
    } else if (auto* pages = qobject_cast<QTabWidget*>(w)) {
      seen_.insert(pages->tabBar());
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
      seen_.insert(menu->menuAction());
    }
  }

  void Visit(QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return;  // Qt's own part
    Claim(w);
    if (IsSkippedControl(w, skip_)) return;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      QString t;
      if (Translate(label->text(), t)) {
        label->setText(t);
        label->adjustSize();
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      Items(combo);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      Items(list);
    } else if (auto* group = dynamic_cast<TRadioGroup*>(w)) {
      QString t;
      if (Translate(group->title(), t)) group->setTitle(t);
      for (QRadioButton* button : group->Items()) {
        if (Translate(button->text(), t)) button->setText(t);
      }
    } else if (auto* pages = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < pages->count(); ++i) {
        QString t;
        if (Translate(pages->tabText(i), t)) pages->setTabText(i, t);
      }
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        QString t;
        if (Translate(tabs->tabText(i), t)) tabs->setTabText(i, t);
      }
    } else {
      SetOwnText(w);  // a menu's title is its own action's text too
    }
    if (!w->toolTip().isEmpty()) {
      QString t;
      if (Translate(w->toolTip(), t)) w->setToolTip(t);
    }
  }

  void Walk(QObject* parent) {
    for (QObject* child : parent->children()) {
      if (!seen_.insert(child).second) continue;
      if (auto* action = qobject_cast<QAction*>(child)) {
        QString t;
        if (!action->isSeparator() && Translate(action->text(), t)) action->setText(t);
        continue;
      }
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || OwnWindow(w)) continue;
      Visit(w);
      if (!Whole(w)) Walk(w);
    }
  }

  QWidget* control_;
  const QList<QWidget*>& skip_;
  std::string usedHotKeys_;
  std::unordered_set<QObject*> seen_;
};

}  // namespace

bool IsSkippedControl(const QObject* component, const QList<QWidget*>& skip) {
  if (component && component->property("chartKeepsTexts").toBool()) return true;
  for (const QWidget* w : skip) {
    if (w == component) return true;
  }
  return false;
}

void TranslateChartControl(QWidget* control, const QList<QWidget*>& skip) {
  if (!control || !ChartTranslationList()) return;
  Pass(control, skip).Run();
}

}  // namespace tarv
