/*
 * Creates the small named controls that editor pages are laid out from, and converts memo text to
 * and from a list of lines. The creators give the new widget a parent and a place and return it
 * for wiring by the caller.
 */
#include "chart_editors/form_parts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "chart_editors/editor_kit.h"

namespace tarv::chart {

QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* text, const QRect& place) {
  return Placed(new QCheckBox(QString::fromUtf8(text), parent), name, place);
}

TComboFlat* NamedCombo(QWidget* parent, const char* name, const QRect& place,
                       std::initializer_list<const char*> items) {
  auto* combo = Placed(new TComboFlat(parent), name, place);
  for (const char* item : items) combo->addItem(QString::fromUtf8(item));
  return combo;
}

// The page starts without a parent; addTab moves it into the tab widget, which then owns it.
QWidget* AddNamedPage(QTabWidget& pages, const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  pages.addTab(page, QString::fromUtf8(caption));
  return page;
}

// Reads the control's position and parent, so place the control first: one at y 40 gets its label
// at y 24.
void LabelAbove(QWidget* control, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), control->parentWidget());
  label->setBuddy(control);
  label->move(control->x(), control->y() - 16);
  label->adjustSize();
}

QSpinBox* LabelledUpDown(QWidget* parent, const char* label, const char* editName,
                         const char* upDownName, const QRect& editPlace, int minimum,
                         int maximum) {
  QSpinBox* spin = MakeUpDown(parent, editName, upDownName, editPlace, 15, minimum, maximum);
  (new TRightLabel(QString::fromUtf8(label), parent, editPlace.left() - 4, editPlace.top() + 3))
      ->setBuddy(spin);
  return spin;
}

// An empty memo gives one empty line, not an empty list, and a trailing line feed adds an empty
// last line.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo) {
  QString text = memo.toPlainText();
  text.remove(QLatin1Char('\r'));
  std::vector<std::string> lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

// An empty list and a list of one empty string both leave the memo empty, so they read back alike.
void SetMemoLines(QPlainTextEdit& memo, const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << QString::fromStdString(line);
  memo.setPlainText(texts.join(QLatin1Char('\n')));
}

}  // namespace tarv::chart
