#include <gtest/gtest.h>

#include <QComboBox>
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
  form.ComboBox21Change();
  EXPECT_EQ(VisibleTabs(form), (QStringList{"Коса", "Установки", "Протокол", "Настройки", "VIV-IRO"}));
  EXPECT_NE(form.findChild<QWidget*>("TabSheet9"), nullptr);
}

TEST(MainWindow, CarriesItsTranslatorInTheChosenLanguage) {
  TForm1 form(false, std::make_unique<ScriptedPrompt>());
  EXPECT_EQ(form.translator().NumOfLanguages(), 2);
  EXPECT_EQ(form.translator().ActiveLanguage(), MessageLanguage() + 1);
  EXPECT_THROW(TtrLang second(form.translator().Owner()), std::runtime_error);
}

// Chart dialogs and messages speak the language the windows show.
TEST(MainWindow, SwitchesTheChartTextsToItsLanguage) {
  testing::MessageLanguageScope language;
  testing::TempDir dir;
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
    EXPECT_EQ(ChartTranslationList(), nullptr);
    EXPECT_EQ(chart::Text(chart::EngineText::WrongChartFileFormat), "Wrong *.vuz file format");
  }
  RedirectSettingsFile({});
  SetChartTranslationList(nullptr);
  chart::AssignEngineTexts();
  chart::AssignGalleryTexts();
}

}  // namespace
}  // namespace tarv
