// Qt's own texts in the program's language: its message-box buttons and file
// dialog labels are Russian while Qt's Russian translations are installed.
#include "i18n/qt/qt_translations.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tarv {
namespace {

QString YesText() {
  QMessageBox box(QMessageBox::Question, "t", "?", QMessageBox::Yes | QMessageBox::No);
  return box.button(QMessageBox::Yes)->text().remove('&');
}

TEST(QtTranslations, RussianInstallsAndEnglishRemovesThem) {
  ASSERT_TRUE(UseQtTranslations(true)) << "qtbase_ru.qm (Debian qt6-translations-l10n) is missing";
  EXPECT_EQ(YesText(), "Да");
  EXPECT_TRUE(UseQtTranslations(true));  // a second call installs nothing more
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  QStringList labels;
  for (QLabel* l : files.findChildren<QLabel*>()) labels << l->text().remove('&');
  EXPECT_TRUE(labels.contains("Имя файла:")) << labels.join("|").toStdString();
  EXPECT_TRUE(UseQtTranslations(false));
  EXPECT_EQ(YesText(), "Yes");
  EXPECT_TRUE(UseQtTranslations(false));
}

}  // namespace
}  // namespace tarv
