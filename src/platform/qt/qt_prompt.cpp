#include "platform/qt/qt_prompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QString>

namespace tarv {
namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

void QtPrompt::Message(std::string_view text) {
  QMessageBox::information(parent_, QApplication::applicationName(), Q(text));
}

bool QtPrompt::YesNo(std::string_view text) {
  return QMessageBox::question(parent_, QApplication::applicationName(), Q(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Prompt::Answer QtPrompt::YesNoCancel(std::string_view text) {
  switch (QMessageBox::question(parent_, QApplication::applicationName(), Q(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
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
  bool ok = false;
  QString text = QInputDialog::getText(parent_, Q(caption), Q(label), QLineEdit::Normal, Q(initial), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

}  // namespace tarv
