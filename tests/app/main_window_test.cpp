/*
 * Makes the main window in its plain and VivIro variants and checks what it presents: title,
 * visible tabs, chart texts in the chosen language, field widths and icon colours. Each test
 * builds its own TForm1 with a scripted prompt, and controls are found by object name. The
 * language test also changes the settings path and the chart texts, which outlive the window, so
 * it sets both again before it ends.
 */
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QToolButton>
#include <QTabWidget>

#include "app/main_window.h"
#include "chart/core/chart_texts.h"
#include "i18n/chart/chart_translation.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "platform/ini_file.h"
#include "support/language_guard.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

// A hidden tab still counts in count(), so each index is asked. The result keeps the page order,
// which the comparisons therefore check too.
QStringList VisibleTabs(const TForm1& form) {
  QStringList out;
  QTabWidget* pages = form.mainPages();
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->isTabVisible(i)) out << pages->tabText(i);
  }
  return out;
}

TEST(MainWindow, ShowsItsTabs) {
  TForm1 form(false, std::make_unique<ScriptedPrompt>());
  form.show();
  EXPECT_EQ(form.objectName(), "TForm1");
  EXPECT_EQ(form.windowTitle(), "Brelvane-TARV");  // switch mode 0 is applied while it is created
  EXPECT_EQ(VisibleTabs(form), (QStringList{"Коса", "Установки", "Протокол", "Настройки"}));
  EXPECT_NE(form.findChild<QTabWidget*>("PageControl1"), nullptr);
  EXPECT_TRUE(form.model().Measurements.empty());
}

TEST(MainWindow, VivIroVariantShowsTheInstrumentTab) {
  TForm1 form(true, std::make_unique<ScriptedPrompt>());
  form.show();
  EXPECT_EQ(VisibleTabs(form), (QStringList{"Коса", "Установки", "Протокол", "Настройки"}));
  // The instrument tab belongs to the universal mode.
  form.findChild<QComboBox*>("ComboBox21")->setCurrentIndex(3);
  // In Qt an index set from code does not send activated, which is kept for a user's choice. The
  // direct call applies the mode whatever signal the list is bound to.
  form.ComboBox21Change();
  EXPECT_EQ(VisibleTabs(form), (QStringList{"Коса", "Установки", "Протокол", "Настройки", "VIV-IRO"}));
  EXPECT_NE(form.findChild<QWidget*>("TabSheet9"), nullptr);
}

TEST(MainWindow, CarriesItsTranslatorInTheChosenLanguage) {
  TForm1 form(false, std::make_unique<ScriptedPrompt>());
  EXPECT_EQ(form.translator().NumOfLanguages(), 2);
  // Messages count languages from 0 and the translator from 1, so 0 there is 1 here.
  EXPECT_EQ(form.translator().ActiveLanguage(), MessageLanguage() + 1);
  // An owner carries one translator; making a second for the same owner throws.
  EXPECT_THROW(TtrLang second(form.translator().Owner()), std::runtime_error);
}

// Chart dialogs and messages speak the language the windows show.
TEST(MainWindow, SwitchesTheChartTextsToItsLanguage) {
  testing::MessageLanguageScope language;
  testing::TempDir dir;
  // Must come before the window is made, since the language is read then. The file does not exist
  // yet, so the first window shows the default, Russian.
  RedirectSettingsFile(dir.path() / "tarvprotocol.in");
  {
    TForm1 form(false, std::make_unique<ScriptedPrompt>());
    ASSERT_NE(RussianCaptionList(), nullptr);
    EXPECT_EQ(ChartTranslationList(), RussianCaptionList());
    EXPECT_EQ(chart::Text(chart::EngineText::WrongChartFileFormat), "Неправильный формат *.vuz файла");
  }
  dir.Write("tarvprotocol.in", "[params]\r\nlang=1\r\n");
  {
    TForm1 form(false, std::make_unique<ScriptedPrompt>());
    // English needs no translation list: a null list goes with the English texts.
    EXPECT_EQ(ChartTranslationList(), nullptr);
    EXPECT_EQ(chart::Text(chart::EngineText::WrongChartFileFormat), "Wrong *.vuz file format");
  }
  RedirectSettingsFile({});
  // The list and the texts are shared by the whole process, so the list is cleared and the texts
  // assigned anew for the tests that follow.
  SetChartTranslationList(nullptr);
  chart::AssignEngineTexts();
  chart::AssignGalleryTexts();
}

// The array pages' spin edits and lists keep their own width on a wide window: a
// field stretched across the page reads as one with the next control.
TEST(MainWindow, TheArrayPagesFieldsKeepTheirWidth) {
  TForm1 form(false, std::make_unique<ScriptedPrompt>());
  form.resize(1600, 1000);
  form.show();
  auto* arrays = form.findChild<QTabWidget*>("PageControl2");
  ASSERT_NE(arrays, nullptr);
  form.mainPages()->setCurrentWidget(arrays->parentWidget());
  int fields = 0;
  for (int i = 0; i < arrays->count(); ++i) {
    arrays->setCurrentIndex(i);
    // Lets the layout of the page just made current settle before its fields are measured.
    QCoreApplication::processEvents();
    for (QWidget* field : arrays->widget(i)->findChildren<QWidget*>()) {
      if (!qobject_cast<QAbstractSpinBox*>(field) && !qobject_cast<QComboBox*>(field)) continue;
      if (field->parentWidget() != arrays->widget(i)) continue;  // a part of a control
      ++fields;
      EXPECT_LE(field->width(), field->sizeHint().width() + 20)
          << field->objectName().toStdString() << " on a page " << arrays->width() << " wide";
    }
  }
  // Without this count the test would pass with nothing measured, for instance if the fields moved
  // into a nested widget and the parent check skipped them.
  EXPECT_GT(fields, 10);
}

// "Задать новый протокол" shows a coloured picture as "Добавить установку" beside it
// does: a pale blank sheet read as a disabled button.
TEST(MainWindow, TheProtocolCommandsShowColouredIcons) {
  TForm1 form(false, std::make_unique<ScriptedPrompt>());
  form.show();
  for (const char* name : {"SpeedButton6", "SpeedButton7"}) {
    auto* b = form.findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled());
    const QImage icon = b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull()) << name;
    int coloured = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) {
        const QColor c = icon.pixelColor(x, y);
        // Counts pixels more than half opaque, clearly saturated and not too dark. Greys and white
        // have a saturation near 0, so a pale sheet adds nothing.
        if (c.alpha() > 128 && c.hsvSaturation() > 100 && c.value() > 80) ++coloured;
      }
    EXPECT_GE(coloured, 20) << name << ": coloured pixels of 256";
  }
}

}  // namespace
}  // namespace tarv
