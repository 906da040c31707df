// The prompt's dialogs as they open: each wide enough for its whole caption, the
// question of an input box being its caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QAbstractButton>
#include <QPushButton>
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

// Asked without a label (the export's start coordinate, the cable's increment), the
// box shows its question as its caption and above the edit; a label of its own
// stays as given.
TEST(QtPrompt, AnInputBoxShowsItsWholeQuestion) {
  QtPrompt prompt;
  const std::string question = "Введите начальную координату профиля";
  int width = 0, needed = 0;
  QString title, label;
  OnceModal(
      [&](QDialog& d) {
        width = d.width();
        needed = NeededWidth(d);
        title = d.windowTitle();
        label = static_cast<QInputDialog&>(d).labelText();
        static_cast<QInputDialog&>(d).setTextValue("12.5");
      },
      QDialog::Accepted);
  EXPECT_EQ(prompt.InputText(question, "", "0"), std::optional<std::string>("12.5"));
  EXPECT_EQ(title.toStdString(), question);
  EXPECT_EQ(label.toStdString(), question);
  EXPECT_GT(needed, 200);
  EXPECT_GE(width, needed);
  OnceModal([&](QDialog& d) { label = static_cast<QInputDialog&>(d).labelText(); }, QDialog::Rejected);
  EXPECT_EQ(prompt.InputText(question, "Name:", "0"), std::nullopt);
  EXPECT_EQ(label.toStdString(), "Name:");
}

// With a window that stays on top on screen (the error distribution), every
// question of the main window stays on top too, above it; without one it does not.
TEST(QtPrompt, QuestionsStayAboveAWindowThatStaysOnTop) {
  QWidget main;
  main.show();
  QtPrompt prompt(&main);
  bool onTop = true;
  auto record = [&](QDialog& d) { onTop = (d.windowFlags() & Qt::WindowStaysOnTopHint) != 0; };
  OnceModal(record, QMessageBox::Ok);
  prompt.Message("plain");
  EXPECT_FALSE(onTop);
  QWidget staying;
  staying.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  staying.show();
  OnceModal(record, QMessageBox::Ok);
  prompt.Message("above");
  EXPECT_TRUE(onTop);
  onTop = false;
  OnceModal(record, QMessageBox::Yes);
  EXPECT_TRUE(prompt.YesNo("?"));
  EXPECT_TRUE(onTop);
  onTop = false;
  OnceModal(record, QDialog::Rejected);
  EXPECT_EQ(prompt.InputText("q", "", "0"), std::nullopt);
  EXPECT_TRUE(onTop);
}

// A question whose Yes destroys measured data has No as its default button: Enter
// keeps the data. A plain question keeps its Yes default.
TEST(QtPrompt, EnterOnAQuestionThatWouldDestroyDataAnswersNo) {
  QWidget main;
  main.show();
  QtPrompt prompt(&main);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    QString defaultText;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (box->defaultButton() != nullptr) defaultText = box->defaultButton()->text();
      QTest::keyClick(box, key);
      if (box->isVisible()) box->done(QMessageBox::Yes);  // a key that does nothing is a Yes: the test fails
    });
    EXPECT_FALSE(prompt.YesNoKeepByDefault("Delete the measured values?"));
    EXPECT_EQ(defaultText, QMessageBox(QMessageBox::Question, "", "", QMessageBox::No).button(QMessageBox::No)->text());
  }
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_TRUE(prompt.YesNo("Open the file?"));
}

}  // namespace
}  // namespace tarv
