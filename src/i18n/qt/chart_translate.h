#pragma once
// The chart dialogs' translation hook on Qt: a dialog's texts through the active
// chart translation list. The application installs it in the chart engine at
// start and removes it at exit.
//
// The dialog's components are the objects of its tree, depth first in creation
// order, each once, Qt's own parts of composite widgets left out:
//   QLabel          its text (then its size follows it)
//   QComboBox       its items in place, the same item selected again
//   QListWidget     its items in place, the selected one again (a sorted list
//                   finds it by its translated text)
//   TRadioGroup     its title, then its buttons
//   QTabWidget      its page captions; QTabBar its tabs
//   QAction         its text (no hint)
//   other widgets   text, title or window title
// and every widget's non-empty tool tip. Controls in `skip` keep theirs, and so do
// the controls whose Qt property "chartKeepsTexts" is true: they show names (a
// gradient theme "Space" is no keyboard key), which the bare caption lookup would
// take for words.
#include <QList>

class QObject;
class QWidget;

namespace tarv {

void TranslateChartControl(QWidget* control, const QList<QWidget*>& skip);
// Whether `component` is one of the controls to skip (the same object).
bool IsSkippedControl(const QObject* component, const QList<QWidget*>& skip);

}  // namespace tarv
