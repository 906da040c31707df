// The prompt's dialogs as they open: each wide enough for its whole caption, the
// question of an input box being its caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/qt/qt_prompt.h"

namespace tarv {
namespace {

// Runs `step` on the modal dialog once it is shown, then closes it with `result`.
void OnceModal(std::function<void(QDialog&)> step, int result) {
  QTimer::singleShot(0, [step, result] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(*dialog);
    dialog->done(result);
  });
}

int NeededWidth(const QDialog& d) {
  return QFontMetrics(d.font()).horizontalAdvance(d.windowTitle()) + QtPrompt::kTitleBarAllowance;
}

TEST(QtPrompt, AShortMessageKeepsItsCaptionWhole) {
  QtPrompt prompt;
  int width = 0, needed = 0;
  OnceModal([&](QDialog& d) { width = d.width(), needed = NeededWidth(d); }, QMessageBox::Ok);
  prompt.Message("0");
  EXPECT_GE(width, needed);
  OnceModal([&](QDialog& d) { width = d.width(), needed = NeededWidth(d); }, QMessageBox::No);
  EXPECT_FALSE(prompt.YesNo("?"));
  EXPECT_GE(width, needed);
  OnceModal([&](QDialog& d) { width = d.width(), needed = NeededWidth(d); }, QMessageBox::Cancel);
  EXPECT_EQ(prompt.YesNoCancel("?"), Prompt::Answer::Cancel);
  EXPECT_GE(width, needed);
}

TEST(QtPrompt, AnInputBoxShowsItsWholeQuestion) {
  QtPrompt prompt;
  const std::string question = "Введите начальную координату профиля";
  int width = 0, needed = 0;
  QString title;
  OnceModal(
      [&](QDialog& d) {
        width = d.width();
        needed = NeededWidth(d);
        title = d.windowTitle();
        static_cast<QInputDialog&>(d).setTextValue("12.5");
      },
      QDialog::Accepted);
  EXPECT_EQ(prompt.InputText(question, "", "0"), std::optional<std::string>("12.5"));
  EXPECT_EQ(title.toStdString(), question);
  EXPECT_GT(needed, 200);
  EXPECT_GE(width, needed);
  OnceModal([](QDialog&) {}, QDialog::Rejected);
  EXPECT_EQ(prompt.InputText(question, "", "0"), std::nullopt);
}

}  // namespace
}  // namespace tarv
