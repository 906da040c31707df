#include "platform/qt/qt_prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QShortcut>
#include <QSpacerItem>
#include <QString>

namespace tarv {
namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The width a window needs to show `caption` whole in its title bar, beside the
// bar's icon and buttons.
int CaptionWidth(const QWidget& w, const QString& caption) {
  return QFontMetrics(w.font()).horizontalAdvance(caption) + QtPrompt::kTitleBarAllowance;
}

// A window that stays on top (the error distribution) would hide the question:
// while one is shown, the question stays on top too.
void AboveStayingWindows(QWidget& dialog) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &dialog && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
      dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
      return;
    }
  }
}

// A message box sizes itself to its text: a spacer as wide as the caption keeps a
// short message from cutting the caption.
int Ask(QMessageBox::Icon icon, QWidget* parent, std::string_view text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QMessageBox box(icon, QApplication::applicationName(), Q(text), buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(CaptionWidth(box, box.windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  AboveStayingWindows(box);
  // A message quoted in a report: Ctrl+C copies its caption and text, as the
  // toolkit does on Windows only.
  auto* copy = new QShortcut(QKeySequence::Copy, &box);
  QObject::connect(copy, &QShortcut::activated, &box, [&box] {
    QApplication::clipboard()->setText(box.windowTitle() + QLatin1Char('\n') + box.text());
  });
  return box.exec();
}
}  // namespace

void QtPrompt::Message(std::string_view text) {
  Ask(QMessageBox::Information, parent_, text, QMessageBox::Ok);
}

void QtPrompt::Error(std::string_view text) { Ask(QMessageBox::Critical, parent_, text, QMessageBox::Ok); }

void QtPrompt::Warning(std::string_view text) { Ask(QMessageBox::Warning, parent_, text, QMessageBox::Ok); }

bool QtPrompt::YesNo(std::string_view text) {
  return Ask(QMessageBox::Question, parent_, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompt::YesNoKeepByDefault(std::string_view text) {
  return Ask(QMessageBox::Question, parent_, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

Prompt::Answer QtPrompt::YesNoCancel(std::string_view text) {
  switch (Ask(QMessageBox::Question, parent_, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

std::optional<std::string> QtPrompt::InputText(std::string_view caption, std::string_view label,
                                               std::string_view initial) {
  QInputDialog dialog(parent_);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(Q(caption));
  // Asked without a label, the box says its question above the edit as well: a
  // caption alone is easily missed, and an empty label reads as a missing text.
  dialog.setLabelText(Q(label.empty() ? caption : label));
  dialog.setTextValue(Q(initial));
  // The question is often the caption itself: the box is as wide as it. The
  // dialog's layout (made by asking its size) rules its size, so the width goes in
  // as a spacer.
  (void)dialog.sizeHint();
  if (auto* layout = qobject_cast<QBoxLayout*>(dialog.layout())) {
    layout->addSpacerItem(new QSpacerItem(CaptionWidth(dialog, dialog.windowTitle()), 0, QSizePolicy::Minimum,
                                          QSizePolicy::Minimum));
  }
  AboveStayingWindows(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

}  // namespace tarv
