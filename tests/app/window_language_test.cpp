// Every window of the program in both languages: made as the program makes it (the
// language read from the settings file at start), driven through the states that
// rewrite its captions, and every text it shows checked against the texts the
// translation data, the message table and the program's other bilingual tables give
// for that language. A screenshot of each window in each language is saved.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string_view>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/decay_window.h"
#include "app/file_commands.h"
#include "app/fine_tuning_dialog.h"
#include "app/grounding_window.h"
#include "app/ip1d_export_window.h"
#include "app/main_settings.h"
#include "app/main_window.h"
#include "app/measurement_set_form.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "app/run_window.h"
#include "app/sp_window.h"
#include "app/viviro_page.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_look.h"
#include "chart/chart_line_series.h"
#include "chart/series_types.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/pen_dialog.h"
#include "chart_editors/series_editor.h"
#include "display/comparison.h"
#include "display/displayed_values.h"
#include "display/qt/comparison_window.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "display/qt/pseudo_setup_form.h"
#include "display/qt/setup_mg.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/chart_translate.h"
#include "i18n/qt/qt_translations.h"
#include "instruments/simulated_instrument.h"
#include "instruments/switch_modes.h"
#include "instruments/tick_source.h"
#include "model/messages.h"
#include "model/protocol_edit.h"
#include "model/protocol_generation.h"
#include "model/protocol_table.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"
#include "processing/qt/error_distribution_window.h"
#include "processing/qt/processing_commands.h"
#include "rud_emulator.h"
#include "support/language_check.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/source_texts.h"
#include "support/survey_48.h"
#include "support/survey_fixtures.h"
#include "support/temp_dir.h"
#include "support/window_texts.h"
#include "language_window.h"
#include "survey_window.h"
#include "widgets/button_edit.h"
#include "widgets/super_label.h"
#include "widgets/tool_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

constexpr int kRu = kLanguageRussian;
constexpr int kEn = kLanguageEnglish;
const char* LanguageName(int language) { return language == kEn ? "en" : "ru"; }

// The texts the program shows in Russian in the English interface too: none, every
// text has its English.
const std::set<QString>& RussianOnlyTexts() {
  static const std::set<QString> texts;
  return texts;
}

// The Latin words a Russian text keeps as they are.
const std::vector<testing::KeptLatinWord>& KeptLatinWords() {
  static const std::vector<testing::KeptLatinWord> words = {
      {"TARV", "the program's name, in the main window's caption"},
      {"Brelvane", "the switch line's name, in the caption and the protocol file type"},
      {"SGD", "the VIV-IRO instrument's name, in the caption of that variant"},
      {"dU", "the symbol of the measured voltage difference"},
      {"XYZ", "the axis letters, and the name of the x-y-z column file"},
      {"PDF", "a file format, as the print and export lists name it"},
      {"HTML", "a file format, as the export lists name it"},
      {"XML", "a file format, as the export lists name it"},
      {"Bitmap", "the picture format's name, as the export lists name it"},
      {"Excel", "the spreadsheet program's name, as the export lists name it"},
      {"Russian", "the language menu's item, the same in both languages"},
      {"English", "the language menu's item, the same in both languages"},
  };
  return words;
}

// The texts the windows without translation data make in code, in both languages.
std::vector<testing::TextPair> CodeMadePairs() {
  std::vector<testing::TextPair> out;
  const auto qs = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
  for (const std::span<const UiText> table : {GraphicsSetupTexts(), PseudoSetupTexts()})
    for (const UiText& t : table) out.push_back({{qs(t.russian), qs(t.english)}});
  return out;
}

// The main window's caption is the switch mode's.
const std::set<std::string> kState = {"TForm1"};

// Every text table of the program: the windows' translation data, the message
// table, the texts made in code, the protocol headers and the switch modes.
std::vector<testing::TextPair> TextTablePairs() {
  std::vector<testing::TextPair> pairs = testing::TranslationDataPairs();
  for (const testing::TextPair& p : testing::MessageTablePairs()) pairs.push_back(p);
  for (const testing::TextPair& p : CodeMadePairs()) pairs.push_back(p);
  const auto qs = [](const std::string& s) { return QString::fromStdString(s); };
  const auto ru = ProtocolHeadersShown(kRu), en = ProtocolHeadersShown(kEn);
  for (std::size_t i = 0; i < ru.size(); ++i) pairs.push_back({{qs(ru[i]), qs(en[i])}});
  for (bool variant : {false, true}) {
    const auto r = SwitchModeItems(kRu, variant), e = SwitchModeItems(kEn, variant);
    for (std::size_t i = 0; i < r.size(); ++i) pairs.push_back({{qs(r[i]), qs(e[i])}});
  }
  return pairs;
}

const testing::LanguageChecker& Checker() {
  static const testing::LanguageChecker checker = [] {
    return testing::LanguageChecker(TextTablePairs(), RussianOnlyTexts(), KeptLatinWords());
  }();
  return checker;
}

// The texts `w` shows but its lists of names: the cursor list and the gradient
// themes keep their names in both languages.
std::vector<testing::ShownText> WordTexts(QWidget& w) {
  std::vector<testing::ShownText> out;
  for (testing::ShownText& t : testing::ShownTexts(w))
    if (!t.where.startsWith("CBCursor.") && !t.where.startsWith("Gallery.")) out.push_back(std::move(t));
  return out;
}

using testing::LanguageWindow;

class WindowLanguage : public ::testing::Test {
 protected:
  // The program-wide texts as before any window was made: Qt's and the chart's own.
  static void TearDownTestSuite() {
    windows_.clear();
    UseQtTranslations(false);
    UseEnglishChartTexts();
  }

  // The window of that language and variant, made once for all tests; the program's
  // language is that window's while the test runs.
  LanguageWindow& Main(int language, bool variant = false) {
    std::unique_ptr<LanguageWindow>& w = windows_[{language, variant}];
    if (!w) w = std::make_unique<LanguageWindow>(language, variant);
    SetMessageLanguage(language);
    w->form->ApplyProgramLanguage();
    return *w;
  }

  // Checks what `w` shows (and, for a window with translation data, that its
  // controls show the data's texts); saves its picture.
  static void Check(QWidget& w, int language, const std::string& name, const char* className = nullptr,
                    const std::set<std::string>& skip = {}) {
    Checker().Expect(testing::ShownTexts(w), language, name);
    if (className) testing::ExpectTranslationShown(w, className, language + 1, skip);
    testing::SaveScreenshot(w.grab().toImage(),
                            QString::fromStdString("language_" + name + "_" + LanguageName(language)));
  }
  // The messages and questions the program showed, in the language.
  static void CheckPrompts(LanguageWindow& w, const std::string& name) {
    std::vector<testing::ShownText> texts;
    for (const ScriptedPrompt::Asked& a : w.prompt->asked()) texts.push_back({"prompt", QString::fromStdString(a.text)});
    Checker().Expect(texts, w.language, name);
  }

  // Checks `window` and every page of every tab widget in it, the pages and tab
  // widgets that showing a page makes included.
  static void CheckEveryPage(QWidget& window, int language, const std::string& name) {
    const auto texts = [](QWidget& w) { return WordTexts(w); };
    Checker().Expect(texts(window), language, name);
    std::set<const QTabWidget*> done;
    for (bool more = true; more;) {
      more = false;
      for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!done.insert(tabs).second) continue;
        more = true;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
          if (!tabs->isTabVisible(i)) continue;
          tabs->setCurrentIndex(i);
          QCoreApplication::processEvents();
          Checker().Expect(texts(*tabs->widget(i)), language,
                           name + " page " + tabs->widget(i)->objectName().toStdString());
        }
        tabs->setCurrentIndex(current);
        break;  // the pages shown may have made tab widgets
      }
    }
  }

  static void OnModal(const std::function<void()>& open, const std::function<void(QWidget&)>& check) {
    testing::OnModal(open, check);
  }

  testing::MessageLanguageScope language_;

 private:
  static inline std::map<std::pair<int, bool>, std::unique_ptr<LanguageWindow>> windows_;
};

// What reads as an English word in a Russian text, and what is a name, a mask or
// a code left as it is.
TEST(LanguageCheck, EnglishWordsOfAText) {
  const std::set<QString> kept = {"HTML"};
  const struct {
    const char* text;
    QStringList words;
  } cases[] = {
      {"Graphics setup", {"Graphics", "setup"}},
      {"  Min color", {"Min", "color"}},
      {"Параметры Lin/Log", {"Lin", "Log"}},
      {"Level Files (*.lvl)|*.lvl", {"Level", "Files"}},
      {"Файл проекта|*.qkp", {}},
      {"Все файлы (*.*)|*.*", {}},
      {"Файл измерений - 13_12_2026_17_29_43.txt", {}},
      {"/dev/ttyUSB0", {}},
      {"Series12", {}},
      {"Редактирование PseudoSection2d1", {}},
      {"clYellow", {}},
      {"AMNB&MNAB", {}},
      {"Таблица HTML", {}},
      {"Ось X, м", {}},
      {"Таблица CSV", {"CSV"}},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::EnglishWords(QString::fromUtf8(c.text), kept), c.words) << c.text;
}

// In Russian a text that no table knows fails when it holds an English word; one
// the tables give as Russian, or one of Cyrillic and kept words, passes.
TEST(LanguageCheck, RussianTextsWithEnglishWords) {
  const testing::LanguageChecker checker({{{QString::fromUtf8("Стиль"), "Style"}},
                                          {{QString::fromUtf8("Таблица XYZ"), "XYZ table"}}},
                                         {}, {{"PDF", "a format"}});
  const auto shown = [](const char* text) {
    return std::vector<testing::ShownText>{{"Label", QString::fromUtf8(text)}};
  };
  for (const char* passes : {"Стиль", "Таблица XYZ", "Файл PDF", "Палитра", "12.5"})
    checker.Expect(shown(passes), kRu, passes);
  EXPECT_NONFATAL_FAILURE(checker.Expect(shown("Style"), kRu, "w"), "is a text of the other language");
  EXPECT_NONFATAL_FAILURE(checker.Expect(shown("Contour-section setup"), kRu, "w"),
                          "holds English (Contour, section, setup)");
  EXPECT_NONFATAL_FAILURE(checker.Expect(shown("Файл XYZ"), kRu, "w"), "holds English (XYZ)");
  EXPECT_NONFATAL_FAILURE(checker.Expect(shown("Стиль"), kEn, "w"), "is a text of the other language");
  checker.Expect(shown("Contour-section setup"), kEn, "w");  // English passes in English
}

// No text of any table, in either language, has two blanks between its words
// ("параметра  может", "Switching MN  RUD"); blanks at either end are joins.
TEST(TextTables, NoTextHasADoubleBlankBetweenWords) {
  const QRegularExpression doubled(QStringLiteral("\\S {2,}\\S"));
  const std::vector<testing::TextPair> pairs = TextTablePairs();
  ASSERT_GT(pairs.size(), 400u);
  int texts = 0;
  for (const testing::TextPair& p : pairs) {
    for (const QString& text : p.text) {
      ++texts;
      // The multi-line texts' lines each on their own.
      for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n\\x1a]"))))
        EXPECT_FALSE(doubled.match(line).hasMatch()) << line.toStdString();
    }
  }
  EXPECT_GT(texts, 800);
}

// Unit symbols as the standard writes them ("Гц", "Hz"), in every text of every table.
TEST(TextTables, UnitsAreWrittenAsTheirSymbols) {
  const QRegularExpression wrong(QStringLiteral("(?<!\\p{L})(гц|кгц|hz|khz)(?!\\p{L})"),
                                 QRegularExpression::UseUnicodePropertiesOption);
  for (const testing::TextPair& p : TextTablePairs())
    for (const QString& text : p.text) EXPECT_FALSE(wrong.match(text).hasMatch()) << text.toStdString();
}

// The words of `text` that mix the two alphabets with a letter that looks like one of
// the other ("Cинтетические" with a Latin C, "mА" with a Cyrillic А): they read right
// and are another word to a search, a sort and a spelling check.
std::vector<QString> LookAlikeWords(const QString& text) {
  static const QString latin = QStringLiteral("AaBCcEeHKMOoPpTXxy");
  static const QString cyrillic = QStringLiteral("АаВСсЕеНКМОоРрТХху");
  static const QRegularExpression word(QStringLiteral("\\p{L}+"), QRegularExpression::UseUnicodePropertiesOption);
  std::vector<QString> out;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured(0);
    int ru = 0, en = 0;
    for (QChar c : w) (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF ? ru : en) += 1;
    if (ru == 0 || en == 0) continue;
    // The letters of the smaller alphabet in the word (of either, as many of each)
    // are the strangers.
    for (QChar c : w) {
      const bool isLatin = !(c.unicode() >= 0x0400 && c.unicode() <= 0x04FF);
      if ((isLatin ? en <= ru : ru <= en) && (isLatin ? latin : cyrillic).contains(c)) {
        out.push_back(w);
        break;
      }
    }
  }
  return out;
}

TEST(TextTables, LookAlikeWordsAreFound) {
  const struct {
    const char* text;
    std::vector<QString> words;
  } cases[] = {
      {"Cинтетические U/I", {QStringLiteral("Cинтетические")}},
      {"Ошибка устройствa ZAD", {QStringLiteral("устройствa")}},
      {"Ток, mА", {QStringLiteral("mА")}},
      {"Сopy", {QStringLiteral("Сopy")}},
      {"Uт мВ, Uн мВ, Iн", {}},  // a Latin symbol with a Russian index is no look-alike
      {"Синтетические U/I, Ток, мА, mA", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LookAlikeWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

// No word of any text, in the tables or made in code, mixes Cyrillic and Latin
// look-alike letters, but the texts given so letter for letter.
TEST(TextTables, NoWordMixesCyrillicAndLatinLookAlikes) {
  const std::set<QString> given = {
      QStringLiteral("Cинтетические"),  // the parameter menu's item, as given
      QStringLiteral("устройствa"),      // the ZAD-AZU/E8 start-up errors, as given
      QStringLiteral("mА"),              // the current captions of the data set and generator, as given
  };
  std::vector<std::pair<QString, std::string>> texts;
  for (const testing::TextPair& p : TextTablePairs())
    for (const QString& t : p.text) texts.push_back({t, "the tables"});
  for (const ParameterMenuItem& item : ParameterMenuItems())
    texts.push_back({QString::fromUtf8(item.caption.data(), static_cast<qsizetype>(item.caption.size())), "the parameter menu"});
  for (const testing::SourceText& t : testing::SourceTexts())
    texts.push_back({QString::fromStdString(t.text), t.file + ":" + std::to_string(t.line)});
  ASSERT_GT(texts.size(), 5000u);
  std::set<QString> seen;
  for (const auto& [text, where] : texts) {
    for (const QString& w : LookAlikeWords(text)) {
      seen.insert(w);
      EXPECT_TRUE(given.contains(w)) << where << ": \"" << w.toStdString() << "\" in \"" << text.toStdString() << "\"";
    }
  }
  for (const QString& w : given) EXPECT_TRUE(seen.contains(w)) << w.toStdString() << " is no longer a text: drop it";
}

// The texts the user reads as the window shows them, in both languages: the menu's
// items begin with a capital, the two data sets say which is which, the questions
// say the same in both languages and name the file "Yes" writes over.
TEST_F(WindowLanguage, TextsTheUserReadsSayTheSameInBothLanguages) {
  const struct {
    const char* where;
    std::function<std::string(LanguageWindow&)> shown;
    const char* russian;
    const char* english;
  } cases[] = {
      {"Show menu, two data sets", [](LanguageWindow& w) { return w.W<QAction>("N54")->text().trimmed().toStdString(); },
       "Два сета данных", "Two data sets"},
      {"frequency", [](LanguageWindow& w) { return w.W<QLabel>("LabelComboBox5")->text().toStdString(); },
       "Частота, Гц", "Frequency, Hz"},
      {"the protocol is lost", [](LanguageWindow& w) { return Message(13, w.language); },
       "Изменение данного параметра приведет к уничтожению текущего протокола, продолжить?",
       "Changing this parameter will destroy the current protocol. Continue?"},
      {"the protocol may suffer", [](LanguageWindow& w) { return Message(58, w.language); },
       "Изменение данного параметра может привести к порче текущего протокола, продолжить?",
       "Changing this parameter may spoil the current protocol. Continue?"},
      {"leaving a survey without a file",
       [](LanguageWindow& w) { return KeepChangesQuestion("", SurveyChange::Protocol, w.language); },
       "Протокол изменён. Сохранить изменения?", "The protocol has changed. Save the changes?"},
      {"leaving an opened project",
       [](LanguageWindow& w) { return KeepChangesQuestion("/data/line 1.qkp", SurveyChange::Protocol, w.language); },
       "Протокол изменён. Сохранить изменения в этот файл?\n/data/line 1.qkp",
       "The protocol has changed. Save the changes to this file?\n/data/line 1.qkp"},
      {"leaving a survey without a file, its protocol as it was",
       [](LanguageWindow& w) { return KeepChangesQuestion("", SurveyChange::Survey, w.language); },
       "Данные изменены. Сохранить изменения?", "The survey has changed. Save the changes?"},
      {"leaving an opened project, its protocol as it was",
       [](LanguageWindow& w) { return KeepChangesQuestion("/data/line 1.qkp", SurveyChange::Survey, w.language); },
       "Данные изменены. Сохранить изменения в этот файл?\n/data/line 1.qkp",
       "The survey has changed. Save the changes to this file?\n/data/line 1.qkp"},
      {"two data sets, upper chart",
       [](LanguageWindow& w) { return ComparisonSectionTitles(ComparisonKind::TwoDataSets, 1, w.language).upper.value_or(""); },
       "Псевдоразрез кажущихся сопротивлений (первый сет)", "Apparent resistivity pseudosection (first set)"},
      {"two data sets, lower chart",
       [](LanguageWindow& w) { return ComparisonSectionTitles(ComparisonKind::TwoDataSets, 1, w.language).lower.value_or(""); },
       "Псевдоразрез кажущихся сопротивлений (второй сет)", "Apparent resistivity pseudosection (second set)"},
  };
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    for (const auto& c : cases)
      EXPECT_EQ(c.shown(w), language == kRu ? c.russian : c.english) << c.where << " " << LanguageName(language);
    // Every parameter's two charts say which set they show.
    for (int p = 0; p < kDisplayParameterCount; ++p) {
      const ComparisonTitles t = ComparisonSectionTitles(ComparisonKind::TwoDataSets, p, language);
      ASSERT_TRUE(t.upper && t.lower) << p;
      EXPECT_NE(*t.upper, *t.lower) << p;
    }
    // The items of the menus begin with a capital, as their neighbours do.
    std::vector<QMenu*> menus;
    for (QAction* a : w.form->menuBar()->actions())
      if (a->menu()) menus.push_back(a->menu());
    for (std::size_t m = 0; m < menus.size(); ++m) {
      for (QAction* a : menus[m]->actions()) {
        if (a->menu()) menus.push_back(a->menu());
        const QString text = a->text().remove('&').trimmed();
        if (a->isSeparator() || text.isEmpty() || !text.at(0).isLetter()) continue;
        EXPECT_TRUE(text.at(0).isUpper()) << text.toStdString() << " in " << menus[m]->objectName().toStdString();
      }
    }
    // A toolbar button that does nothing is not shown.
    EXPECT_FALSE(w.W<QToolButton>("abcToolbarButton8")->isVisibleTo(w.form.get()));
  }
}

TEST_F(WindowLanguage, EveryRussianTextOfTheTablesHasItsEnglish) {
  EXPECT_TRUE(RussianOnlyTexts().empty());
  Checker().ExpectRussianOnlyListed();
}

TEST_F(WindowLanguage, MainWindowPages) {
  for (bool variant : {false, true}) {
    for (int language : {kRu, kEn}) {
      LanguageWindow& w = Main(language, variant);
      QTabWidget* pages = w.form->mainPages();
      for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        pages->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const std::string page = pages->widget(i)->objectName().toStdString();
        Check(*w.form, language, std::string(variant ? "variant_" : "") + "main_" + page, TForm1::kClassName, kState);
      }
      // The pages of the array and settings tabs.
      for (const char* tabs : {"PageControl2", "PageControl3"}) {
        auto* t = w.W<QTabWidget>(tabs);
        pages->setCurrentWidget(t->parentWidget());
        for (int i = 0; i < t->count(); ++i) {
          if (!t->isTabVisible(i)) continue;
          t->setCurrentIndex(i);
          Check(*w.form, language,
                std::string(variant ? "variant_" : "") + "main_" + t->widget(i)->objectName().toStdString(),
                TForm1::kClassName, kState);
        }
        t->setCurrentIndex(0);
      }
      pages->setCurrentIndex(0);
      // A tool button of the window without a caption says what it does in its hint.
      for (QToolButton* b : w.form->findChildren<QToolButton*>()) {
        const QString name = b->objectName();
        if (b->window() != w.form.get() || !b->text().isEmpty() ||
            !(name.startsWith("SpeedButton") || name.startsWith("abcToolbarButton")))
          continue;
        EXPECT_FALSE(b->toolTip().trimmed().isEmpty()) << name.toStdString() << " has no hint";
      }
      CheckPrompts(w, "main window");
    }
  }
}

TEST_F(WindowLanguage, MainWindowStates) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    auto* modes = w.W<QComboBox>("ComboBox21");
    for (int mode : {kSwitchRudAbmn, kSwitchZude64, kSwitchUniversal, kSwitchRudMn}) {
      w.prompt->AnswerYes();  // the protocol may suffer
      modes->setCurrentIndex(mode);
      w.form->ComboBox21Change();
      Check(*w.form, language, "main_mode" + std::to_string(mode), TForm1::kClassName, kState);
      // The array pages the mode shows (Wenner, gradient and the soundings in some).
      auto* arrays = w.W<QTabWidget>("PageControl2");
      w.form->mainPages()->setCurrentWidget(arrays->parentWidget());
      for (int i = 0; i < arrays->count(); ++i) {
        if (!arrays->isTabVisible(i)) continue;
        arrays->setCurrentIndex(i);
        Checker().Expect(testing::ShownTexts(*arrays), language, "array page " + std::to_string(i));
      }
      arrays->setCurrentIndex(0);
    }
    // The lock and the cable view, on and off again.
    for (const char* button : {"SpeedButton14", "abcToolbarButton9"}) {
      w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));
      w.Click(button);
      Check(*w.form, language, std::string("main_") + button, TForm1::kClassName, kState);
      w.Click(button);
    }
    // The views of the page "Графика".
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet4"));
    w.W<QTabWidget>("PageControl3")->setCurrentWidget(w.W<QWidget>("TabSheet11"));
    for (const char* view : {"SpeedButton4", "SpeedButton5", "SpeedButton22"}) {
      w.Click(view);
      Check(*w.form, language, std::string("main_") + view, TForm1::kClassName, kState);
    }
    CheckPrompts(w, "main window states");
  }
}

TEST_F(WindowLanguage, VivIroTab) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language, true);
    auto* modes = w.W<QComboBox>("ComboBox21");
    w.prompt->AnswerYes();
    modes->setCurrentIndex(kSwitchUniversal);
    w.form->ComboBox21Change();
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet9"));
    Check(*w.form, language, "viviro_tab", TForm1::kClassName, kState);
    // Connected, then the generator and the pulses on and off: the captions that
    // change are the states', the others stay the language's.
    const std::set<std::string> stateful = {"TForm1", "abcToolbarButton2", "abcToolbarButton3", "abcToolbarButton4"};
    w.Click("abcToolbarButton2");
    Check(*w.form, language, "viviro_tab_connected", TForm1::kClassName, stateful);
    EXPECT_EQ(w.W<QToolButton>("abcToolbarButton6")->text(), language == kEn ? "Registration" : "Регистрация");
    EXPECT_EQ(w.W<QToolButton>("abcToolbarButton7")->text(), language == kEn ? "Assign" : "Назначить");
    w.Click("abcToolbarButton4");
    w.W<QComboBox>("ComboBox15")->setCurrentIndex(0);
    w.Click("abcToolbarButton3");
    Check(*w.form, language, "viviro_tab_running", TForm1::kClassName, stateful);
    w.Click("abcToolbarButton3");
    w.Click("abcToolbarButton4");
    Check(*w.form, language, "viviro_tab_stopped", TForm1::kClassName, stateful);
    EXPECT_EQ(w.W<QToolButton>("abcToolbarButton6")->text(), language == kEn ? "Registration" : "Регистрация");
    CheckPrompts(w, "VIV-IRO tab");
  }
}

TEST_F(WindowLanguage, FineTuningDialog) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet3"));
    for (const char* button : {"SpeedButton32", "SpeedButton33", "SpeedButton34"}) {
      OnModal([&] { w.Click(button); },
              [&](QWidget& d) { Check(d, language, std::string("fine_tuning_") + button, TForm9::kClassName); });
    }
  }
}

TEST_F(WindowLanguage, RunWindowAndGroundingWindow) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language, true);
    TForm3& run = w.form->vivIroPage().runWindow();
    run.show();
    Check(run, language, "run_window", TForm3::kClassName);
    run.hide();
    auto* modes = w.W<QComboBox>("ComboBox21");
    w.prompt->AnswerYes();
    modes->setCurrentIndex(kSwitchUniversal);
    w.form->ComboBox21Change();
    // "Начать измерения" shows the run window with the run's caption.
    w.form->vivIroPage().SpeedButton8Click();
    ASSERT_TRUE(run.isVisible());
    Check(run, language, "run_window_run", TForm3::kClassName, {"TForm3"});
    run.hide();
    for (MeasurementRow& r : w.form->model().Measurements) r[col::LineResistance] = 1000;
    w.form->vivIroPage().SpeedButton23Click();
    GroundingWindow& g = w.form->vivIroPage().groundingWindow();
    Check(g, language, "grounding_window");
    g.hide();
    CheckPrompts(w, "run window");
  }
}

TEST_F(WindowLanguage, MeasurementSetWindow) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    TForm2& f = w.form->fileCommands().form2();
    f.show();
    Check(f, language, "measurement_set_window", TForm2::kClassName);
    f.hide();
  }
}

TEST_F(WindowLanguage, ComparisonWindow) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    for (const char* item : {"N44", "N45", "N54", "Dtrans1"}) {
      OnModal([&] { w.W<QAction>(item)->trigger(); },
              [&](QWidget& d) {
                Check(d, language, std::string("comparison_") + item, TForm4::kClassName, {"TForm4"});
              });
    }
    CheckPrompts(w, "comparison window");
  }
}

TEST_F(WindowLanguage, Ip1dExportWindow) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    OnModal([&] { w.W<QAction>("N1d1")->trigger(); },
            [&](QWidget& d) {
              auto* tabs = d.findChild<QTabWidget*>();
              ASSERT_NE(tabs, nullptr);
              for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                Check(d, language, "ip1d_export_" + std::to_string(i), TForm5::kClassName);
              }
            });
    CheckPrompts(w, "1-D IP export");
  }
}

TEST_F(WindowLanguage, ProcessingWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    for (const char* item : {"N46", "N47", "N48", "N65"}) {
      w.W<QAction>(item)->trigger();
      Check(w.Processing().Form6(), language, std::string("error_distribution_") + item, TForm6::kClassName);
    }
    w.Processing().Form6().hide();
    // The parameter histogram and the spacing merge dialog.
    int dialogs = 0;
    w.Processing().RunDialog = [&](QDialog& d) {
      ++dialogs;
      const bool histogram = d.objectName() == "Tdistrfrm";
      Check(d, language, histogram ? "histogram" : "spacing_merge", histogram ? "Tdistrfrm" : nullptr);
      return int(QDialog::Rejected);
    };
    w.W<QAction>("N52")->trigger();
    w.W<QAction>("N38")->trigger();
    EXPECT_EQ(dialogs, 2);
    w.Processing().RunDialog = [](QDialog& d) { return d.exec(); };
    w.prompt->AnswerCancel();
    w.W<QAction>("N49")->trigger();
    CheckPrompts(w, "processing windows");
  }
}

TEST_F(WindowLanguage, DecayAndSelfPotentialWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    w.form->decayWindow()->ShowIPDecay(2);
    Check(*w.form->decayWindow()->toolWindow(), language, "decay_window");
    w.form->decayWindow()->SpeedButton30Click();
    Check(*w.form->decayWindow()->toolWindow(), language, "decay_window_volt");
    w.form->decayWindow()->toolWindow()->hide();
    w.form->N66Click();
    ASSERT_NE(w.form->spWindow(), nullptr);
    Check(*w.form->spWindow(), language, "sp_window", TFormSP::kClassName);
    w.form->spWindow()->hide();
    CheckPrompts(w, "decay window");
  }
}

TEST_F(WindowLanguage, CurrentDialogs) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    w.form->N88Click();
    ASSERT_NE(w.form->currentEntryDialog(), nullptr);
    Check(*w.form->currentEntryDialog(), language, "current_entry");
    w.form->currentEntryDialog()->close();
    QCoreApplication::processEvents();
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));
    OnModal([&] { w.form->protocolTab().N7Click(); }, [&](QWidget& d) { Check(d, language, "source_pair_current"); });
  }
}

// The graphics and contour-section setup dialogs have no translation data: their
// code gives each text in both languages.
TEST_F(WindowLanguage, SetupDialogs) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const bool ru = language == kRu;
    w.services.display()->SpeedButton5Click();
    bool seen = false;
    SetGraphicsSetupRunner([&](TsetMG& d) {
      seen = true;
      d.show();
      EXPECT_EQ(d.windowTitle(), ru ? QString::fromUtf8("Настройка графиков") : "Graphics setup");
      Check(d, language, "graphics_setup");
      // One colour: the first palette row names it.
      d.ComboBox1->setCurrentIndex(1);
      d.ComboBox1Change();
      EXPECT_EQ(d.abcSuperLabel33->Caption().trimmed(), ru ? QString::fromUtf8("Цвет") : "Color");
      Check(d, language, "graphics_setup_constant");
      d.ComboBox1->setCurrentIndex(2);
      d.ComboBox1Change();
      Check(d, language, "graphics_setup_random");
      return int(QDialog::Rejected);
    });
    w.services.display()->SpeedButton26Click();
    SetGraphicsSetupRunner(nullptr);
    EXPECT_TRUE(seen);
    w.services.display()->SpeedButton22Click();
    TPseudosetupForm& contour = PseudoSetupForm();
    contour.LoadPseudoSetup(w.services.display()->Section());
    contour.abcFileOpenEdit1->show();  // shown for a section with named colours
    contour.show();
    EXPECT_EQ(contour.windowTitle(), ru ? QString::fromUtf8("Настройка контурного разреза") : "Contour-section setup");
    Check(contour, language, "contour_setup");
    // The level file's chooser: its filter's description.
    const QString filter = contour.abcFileOpenEdit1->OpenDialog()->Filter();
    Checker().Expect(std::vector<testing::ShownText>{{"abcFileOpenEdit1.filter", filter}}, language, "contour setup");
    EXPECT_EQ(filter.endsWith("|*.lvl") && testing::HasCyrillic(filter), ru) << filter.toStdString();
    contour.hide();
  }
}

// The progress windows of the exchanges with the RUD switch, the measurement-set
// window the download opens, and the refusal of a protocol too long for one transfer.
TEST_F(WindowLanguage, SwitchLinkWindows) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    testing::SwitchLinkWindows seen;
    seen.upload = [&](QProgressDialog& d, int shown) {
      if (shown == 0) Check(d, language, "upload_progress");
    };
    seen.download = [&](QProgressDialog& d, int shown) {
      if (shown == 0)
        Check(d, language, "download_progress");
      else
        Checker().Expect(testing::ShownTexts(d), language, "download progress");
    };
    seen.dataSet = [&](TForm2& f) {
      Check(f, language, "measurement_set_window_download", TForm2::kClassName, {"TForm2"});
    };
    testing::RunSwitchLink(w, seen);
    FileCommands& cmd = w.form->fileCommands();

    // One line more than a transfer holds.
    SurveyModel& m = w.form->model();
    m.Measurements.assign((0xFFFF - 4) / 2 + 1, m.Measurements.front());  // 32,766
    w.form->protocolTab().FillProtocolGrid(1);
    testing::RudEmulator refused({});
    cmd.setSerialOpener(refused.Opener());
    cmd.SpeedButton8Click();
    EXPECT_TRUE(refused.Uploads().empty());
    ASSERT_FALSE(w.prompt->Messages().empty());
    EXPECT_EQ(w.prompt->Messages().back().rfind(language == kEn ? "A protocol of 32766 lines" : "Протокол из 32766 строк", 0),
              0u);
    CheckPrompts(w, "switch link");
    w.form->protocolTab().ApplyLock(false);
    w.ShowSurvey();
  }
}

// The chart editors the program opens on its section chart: the full editor and a
// series' graphic editor, every page of them.
TEST_F(WindowLanguage, ChartEditors) {
  chart::SetChartTranslateHook(&TranslateChartControl);  // as the program does at start
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    TPseudoSection2d& section = w.services.display()->Section();
    {
      chart::TChartEditForm form;
      form.SetChart(&section);
      chart::TranslateChartDialog(&form);
      form.show();
      CheckEveryPage(form, language, std::string("chart_editor_") + LanguageName(language));
      const bool ru = language == kRu;
      auto plain = [](QString t) { return t.remove('&'); };
      // The marks page's own pages, the title list and the zoom switch.
      auto* marks = form.findChild<QTabWidget*>("PageControlMarks");
      ASSERT_NE(marks, nullptr);
      QStringList tabs;
      for (int i = 0; i < marks->count(); ++i) tabs << plain(marks->tabText(i));
      for (const char* tab : {ru ? "Формат" : "Format", ru ? "Текст" : "Text", ru ? "Градиент" : "Gradient",
                              ru ? "Тень" : "Shadow"})
        EXPECT_TRUE(tabs.contains(QString::fromUtf8(tab))) << tabs.join("|").toStdString();
      auto* titles = form.findChild<QComboBox*>("CBTitles");
      ASSERT_NE(titles, nullptr);
      QStringList items;
      for (int i = 0; i < titles->count(); ++i) items << plain(titles->itemText(i));
      for (const char* item : {ru ? "Подзаголовок" : "SubTitle", ru ? "Подподвал" : "SubFoot"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(item))) << items.join("|").toStdString();
      auto* upLeft = form.findChild<QAbstractButton*>("CBUpLeft");
      ASSERT_NE(upLeft, nullptr);
      EXPECT_EQ(plain(upLeft->text()), ru ? "Масштаб протяжкой вверх-влево" : "Zoom on Up Left drag");
      // The data grid's popup menu, as a right press on the grid opens it.
      auto* grid = form.findChild<QWidget*>("ChartGrid1");
      ASSERT_NE(grid, nullptr);
      emit grid->customContextMenuRequested(QPoint(5, 5));
      auto* data = form.findChild<QMenu*>("PopupData");
      ASSERT_NE(data, nullptr);
      std::vector<testing::ShownText> texts;
      for (QAction* a : data->actions())
        if (!a->isSeparator()) texts.push_back({a->objectName(), a->text()});
      data->hide();
      ASSERT_FALSE(texts.empty());
      Checker().Expect(texts, language, "chart editor data menu");
      for (const testing::ShownText& t : texts)
        EXPECT_EQ(testing::HasCyrillic(t.text), ru) << t.where.toStdString() << " " << t.text.toStdString();
    }
    chart::ScriptedDialogs dialogs;
    dialogs.Then([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), language == kRu ? "Редактор графика" : "Graphic editor");
      CheckEveryPage(d, language, std::string("graphic_editor_") + LanguageName(language));
    });
    chart::ShowGraphicEditor(*section.FGridSeries);
    EXPECT_TRUE(dialogs.AllStepsUsed()) << "no graphic editor";
  }
  chart::SetChartTranslateHook(nullptr);
}

// The messages of commands that find nothing to do, and the menus as they open.
TEST_F(WindowLanguage, CommandMessagesAndOpenedMenus) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    w.W<QAction>("N86")->trigger();  // no repeats
    w.W<QAction>("N35")->trigger();  // no reciprocals
    ASSERT_GE(w.prompt->Messages().size(), 2u);
    const std::vector<std::string> m = w.prompt->Messages();
    EXPECT_EQ(m[m.size() - 2], language == kEn ? "No repeated measurements" : "Нет повторных измерений");
    EXPECT_EQ(m.back(), language == kEn ? "No reciprocal measurements" : "Нет взаимных измерений");
    CheckPrompts(w, "command messages");
    // The language items read the same in both languages.
    EXPECT_EQ(w.W<QAction>("Russian1")->text(), "Russian");
    EXPECT_EQ(w.W<QAction>("English1")->text(), "English");
    // Every menu of the window, opened as the user opens it.
    for (QMenu* menu : w.form->findChildren<QMenu*>()) {
      if (menu->actions().isEmpty()) continue;
      menu->popup(QPoint(10, 10));
      QCoreApplication::processEvents();
      std::vector<testing::ShownText> texts;
      texts.push_back({menu->objectName() + ".title", menu->title()});
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts.push_back({a->objectName(), a->text()});
      menu->hide();
      Checker().Expect(texts, language, "menu " + menu->objectName().toStdString());
    }
    // The view titles of the field value.
    auto* parameters = w.W<QComboBox>("ComboBox9");
    parameters->setCurrentIndex(8);
    for (const char* view : {"SpeedButton4", "SpeedButton5"}) {
      w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet4"));
      w.Click(view);
      Check(*w.form, language, std::string("main_field_") + view, TForm1::kClassName, {"TForm1", "abcToolWindow1"});
    }
    parameters->setCurrentIndex(1);
    w.Click("SpeedButton22");
  }
}

// The chart library's dialogs are designed in English and take the Russian chart
// texts only in the Russian interface.
TEST_F(WindowLanguage, ChartDialogs) {
  chart::SetChartTranslateHook(&TranslateChartControl);  // as the program does at start
  for (int language : {kRu, kEn}) {
    Main(language);
    chart::TChartPen pen;
    std::unique_ptr<chart::TPenDialog> d(chart::CreatePenDialog(nullptr, &pen, false));
    d->show();
    EXPECT_EQ(d->windowTitle(), language == kEn ? "Border Editor" : "Редактор рамки");
    Check(*d, language, "pen_dialog");
  }
  chart::SetChartTranslateHook(nullptr);
}

// The menus a chart opens, as the user opens them: Shift+right on a point of
// every series shown, on the legend and on the axes, and the double click beside
// a pseudosection's picture. Each menu's captions are checked, and the first
// "Options" of a legend and of an axis opens its editor, whose texts are checked
// too. Returns the captions of the menus, by the part pressed.
std::map<std::string, QStringList> OpenChartMenus(chart::TCustomAxisPanel& chart, int language, const std::string& name) {
  std::map<std::string, QStringList> menus;
  std::string part;
  bool openEditor = false;
  chart.PopupExec = [&](QMenu& menu) -> QAction* {
    QStringList& captions = menus[part];
    captions.clear();  // the last menu of that part
    std::vector<testing::ShownText> texts;
    for (QAction* a : menu.actions()) {
      if (a->isSeparator()) continue;
      captions << a->text();
      texts.push_back({QString::fromStdString(part), a->text()});
      // In Russian no caption is left in the chart engine's English.
      if (language == kLanguageRussian) EXPECT_TRUE(testing::HasCyrillic(a->text())) << name << " " << part << ": \"" << a->text().toStdString() << "\"";
    }
    Checker().Expect(texts, language, name + " " + part + " menu");
    return openEditor && !menu.actions().isEmpty() ? menu.actions().front() : nullptr;
  };
  const auto press = [&](const std::string& what, QPoint at) {
    part = what;
    QTest::mousePress(&chart, Qt::RightButton, Qt::ShiftModifier, at);
    QTest::mouseRelease(&chart, Qt::RightButton, Qt::ShiftModifier, at);
    QCoreApplication::processEvents();
  };
  (void)chart.grab();  // lays the chart out: the places of points, legend and axes
  for (chart::PanelSeries* ps : chart.SeriesList()) {
    auto* s = dynamic_cast<chart::TChartSeries*>(ps);
    if (s == nullptr || !s->Active()) continue;
    for (int i = 0; i < s->PointCount() && i < 50; ++i) {
      const QPoint at(s->XScreenPos(i), s->YScreenPos(i));
      if (!chart.rect().contains(at)) continue;
      const chart::TChartClickedPart hit = chart.FindClickedPart(at.x(), at.y(), false);
      if (hit.Part != chart::cpSeries || hit.ASeries != ps) continue;
      press("series " + s->objectName().toStdString(), at);
      break;
    }
  }
  // The editors the menus' "Options" open.
  chart::ScriptedDialogs dialogs;
  int editors = 0;
  const auto checkEditor = [&](QDialog& d) {
    ++editors;
    EXPECT_FALSE(d.windowTitle().isEmpty());
    Checker().Expect(WordTexts(d), language, name + " editor " + d.objectName().toStdString());
  };
  auto* full = dynamic_cast<chart::TCustomChart*>(&chart);
  if (full && full->Legend().Visible()) {
    const chart::TRect l = full->Legend().ShapeBounds;
    for (int y = l.Top; y <= l.Bottom; ++y) {
      const int x = (l.Left + l.Right) / 2;
      if (chart.FindClickedPart(x, y, false).Part != chart::cpLegend) continue;
      dialogs.Then(checkEditor);
      openEditor = true;
      press("legend", {x, y});
      openEditor = false;
      break;
    }
  }
  const chart::TRect r = chart.ChartRect();
  const auto axisAt = [&](const char* what, QPoint from, QPoint step) {
    for (QPoint at = from; chart.rect().contains(at); at += step) {
      if (chart.FindClickedPart(at.x(), at.y(), false).Part != chart::cpAxis) continue;
      dialogs.Then(checkEditor);
      openEditor = true;
      press(what, at);
      openEditor = false;
      return;
    }
  };
  axisAt("left axis", {0, (r.Top + r.Bottom) / 2}, {1, 0});
  axisAt("bottom axis", {(r.Left + r.Right) / 2, chart.height() - 1}, {0, -1});
  EXPECT_EQ(editors, int(dialogs.shown().size()));
  chart.PopupExec = nullptr;
  return menus;
}

// The chart engine's menus speak the language of the interface, as its dialogs
// do, on the section chart in every view and on the error-distribution chart.
TEST_F(WindowLanguage, ChartPopupMenus) {
  chart::SetChartTranslateHook(&TranslateChartControl);  // as the program does at start
  chart::InstallChartEditors();
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language);
    const bool ru = language == kRu;
    const QString options = ru ? QString::fromUtf8("Параметры") : "Options";
    const QString byDefault = ru ? QString::fromUtf8("По умолчанию") : "Default";
    TPseudoSection2d& section = w.services.display()->Section();
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet4"));
    w.W<QTabWidget>("PageControl3")->setCurrentWidget(w.W<QWidget>("TabSheet11"));
    std::set<std::string> parts;
    for (const char* view : {"SpeedButton22", "SpeedButton4", "SpeedButton5"}) {
      w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet4"));
      w.Click(view);
      w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));  // the page the section shows on
      QCoreApplication::processEvents();
      const std::string name = std::string("section ") + view + " " + LanguageName(language);
      for (const auto& [part, captions] : OpenChartMenus(section, language, name)) {
        parts.insert(part.substr(0, part.find(' ')));
        if (part == "legend") {
          EXPECT_EQ(captions, (QStringList{options, ru ? QString::fromUtf8("Показ") : "Visible",
                                           ru ? QString::fromUtf8("Авто X") : "X auto",
                                           ru ? QString::fromUtf8("Авто Y") : "Y auto"}));
        } else {
          EXPECT_EQ(captions, (QStringList{options, byDefault})) << name << " " << part;
        }
      }
    }
    // Series points (the engine's menu and the graph view's curve menu), the
    // legend and the axes were all reached.
    EXPECT_EQ(parts, (std::set<std::string>{"series", "legend", "left", "bottom"}));
    // The pseudosection's own menu, by a double click beside its picture.
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet4"));
    w.Click("SpeedButton4");
    w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet1"));
    QCoreApplication::processEvents();
    section.repaint();
    QStringList captions;
    section.PopupExecHook = [&](QMenu& menu) -> QAction* {
      for (QAction* a : menu.actions()) captions << a->text();
      return nullptr;
    };
    const QPoint beside(2, 2);
    QTest::mouseMove(&section, beside);
    QTest::mouseDClick(&section, Qt::LeftButton, Qt::NoModifier, beside);
    if (captions.isEmpty()) {  // the move may not reach the section offscreen
      section.FRegion = 1;
      section.InternalDblClick();
    }
    section.PopupExecHook = nullptr;
    ASSERT_EQ(captions.size(), 8);
    std::vector<testing::ShownText> texts;
    for (const QString& c : captions) texts.push_back({"PseudoSectionMenu", c});
    Checker().Expect(texts, language, "pseudosection menu");
    EXPECT_EQ(captions.front(), ru ? QString::fromUtf8("Логарифмическая шкала данных") : "Log data scale");
    EXPECT_EQ(captions.back(), byDefault);
    if (ru)
      for (const QString& c : captions) EXPECT_TRUE(testing::HasCyrillic(c)) << c.toStdString();
    // The error-distribution chart, bars and line.
    w.W<QAction>("N46")->trigger();
    TForm6& errors = w.Processing().Form6();
    errors.show();
    QCoreApplication::processEvents();
    auto* chart1 = errors.findChild<chart::TCustomAxisPanel*>("Chart1");
    ASSERT_NE(chart1, nullptr);
    const auto menus = OpenChartMenus(*chart1, language, std::string("error distribution ") + LanguageName(language));
    EXPECT_FALSE(menus.empty());
    for (const auto& [part, shown] : menus) EXPECT_EQ(shown, (QStringList{options, byDefault})) << part;
    errors.hide();
  }
  chart::SetChartTranslateHook(nullptr);
}

// The tool buttons of `window` with no hint: every button of its toolbars and
// every other tool button, Qt's own (a toolbar's extension, a tab bar's scroll
// arrows) left out.
QStringList ToolButtonsWithoutHint(QWidget& window) {
  QStringList missing;
  for (QToolButton* b : window.findChildren<QToolButton*>()) {
    if (b->window() != &window || b->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(b->parentWidget()) ||
        !b->isVisibleTo(&window))
      continue;
    if (b->toolTip().trimmed().isEmpty()) missing << b->objectName() + " \"" + b->text() + "\"";
  }
  return missing;
}

// Every tool window of the program: each tool button says what it does in its
// hint, in both languages.
TEST_F(WindowLanguage, EveryToolButtonOfTheToolWindowsHasAHint) {
  for (int language : {kRu, kEn}) {
    LanguageWindow& w = Main(language, true);
    std::map<std::string, QStringList> missing;
    int windows = 0;
    const auto check = [&](QWidget& window, const std::string& name) {
      ++windows;
      const QStringList m = ToolButtonsWithoutHint(window);
      if (!m.isEmpty()) missing[name] = m;
    };
    w.W<QAction>("N46")->trigger();
    QWidget& errors = w.Processing().Form6();
    check(errors, "error distribution");
    EXPECT_FALSE(errors.findChild<QToolButton*>("SpeedButton1")->toolTip().isEmpty());
    errors.hide();
    w.form->decayWindow()->ShowIPDecay(2);
    check(*w.form->decayWindow()->toolWindow(), "decay");
    w.form->decayWindow()->toolWindow()->hide();
    w.form->N66Click();
    check(*w.form->spWindow(), "self-potential");
    w.form->spWindow()->hide();
    TForm3& run = w.form->vivIroPage().runWindow();
    run.show();
    check(run, "run");
    run.hide();
    TForm2& set = w.form->fileCommands().form2();
    set.show();
    check(set, "measurement set");
    set.hide();
    for (MeasurementRow& r : w.form->model().Measurements) r[col::LineResistance] = 1000;
    w.form->vivIroPage().SpeedButton23Click();
    check(w.form->vivIroPage().groundingWindow(), "grounding");
    w.form->vivIroPage().groundingWindow().hide();
    for (const char* item : {"N44", "N1d1"})
      OnModal([&] { w.W<QAction>(item)->trigger(); }, [&](QWidget& d) { check(d, item); });
    w.Processing().RunDialog = [&](QDialog& d) {
      check(d, d.objectName().toStdString());
      return int(QDialog::Rejected);
    };
    w.W<QAction>("N52")->trigger();
    w.Processing().RunDialog = [](QDialog& d) { return d.exec(); };
    EXPECT_EQ(windows, 9);
    for (const auto& [window, buttons] : missing)
      ADD_FAILURE() << window << " (" << LanguageName(language) << "): no hint on " << buttons.join(", ").toStdString();
  }
}

// Qt's own dialogs and buttons speak the language chosen.
// A control is named one way in every text that names it: the lock's menu item and
// its button's hint say its one name, and every control a message quotes
// («...» in Russian, "..." in English) is shown under the name quoted.
TEST_F(WindowLanguage, AControlIsNamedOneWayInEveryTextThatNamesIt) {
  // The menu items that run a toolbar button's command: where one language names
  // the two alike, the other does too (one name translated two ways names one
  // command two ways).
  const std::pair<const char*, const char*> forwards[] = {
      {"N16", "SpeedButton19"}, {"N17", "SpeedButton20"}, {"N18", "SpeedButton18"}, {"N19", "SpeedButton21"},
      {"N20", "SpeedButton15"}, {"N21", "SpeedButton16"}, {"N22", "SpeedButton13"}, {"N23", "SpeedButton14"},
      {"N24", "SpeedButton6"},  {"N26", "SpeedButton3"},  {"N27", "SpeedButton17"}, {"N34", "SpeedButton24"}};
  std::map<std::string, QString> named[2];  // language: control name -> item text or hint
  for (int language : {kRu, kEn}) {
    SCOPED_TRACE(LanguageName(language));
    LanguageWindow& w = Main(language);
    for (const auto& [item, button] : forwards) {
      named[language][item] = w.form->findChild<QAction*>(item)->text().remove('&');
      named[language][button] = w.W<QToolButton>(button)->toolTip();
    }
    const QString lock = QString::fromUtf8(ProtocolLockName(language));
    EXPECT_EQ(w.form->findChild<QAction*>("N23")->text().remove('&'), lock);
    EXPECT_EQ(w.W<QToolButton>("SpeedButton14")->toolTip(), lock);
    // Every name a control or window of the main window shows, shown now or not.
    std::set<QString> names;
    for (QAction* a : w.form->findChildren<QAction*>()) names.insert(a->text().remove('&'));
    for (QAbstractButton* b : w.form->findChildren<QAbstractButton*>()) {
      names.insert(b->text().remove('&'));
      names.insert(b->toolTip());
    }
    for (QWidget* window : w.form->findChildren<QWidget*>())
      if (window->isWindow()) names.insert(window->windowTitle());
    const QRegularExpression quoted(language == kEn ? QStringLiteral("\"([^\"]+)\"") : QStringLiteral("«([^»]+)»"));
    const std::string messages[] = {ProtocolLockedNote(), NothingGeneratedText(true)};
    for (const std::string& m : messages) {
      const QString text = QString::fromStdString(m);
      int quotes = 0;
      for (auto it = quoted.globalMatch(text); it.hasNext(); ++quotes) {
        const QString name = it.next().captured(1);
        EXPECT_TRUE(names.count(name)) << "\"" << name.toStdString() << "\" in: " << m;
      }
      EXPECT_GT(quotes, 0) << m;
    }
  }
  for (const auto& [item, button] : forwards) {
    const bool ru = named[kRu][item] == named[kRu][button], en = named[kEn][item] == named[kEn][button];
    EXPECT_EQ(ru, en) << item << " / " << button << ": \"" << named[kRu][item].toStdString() << "\", \""
                      << named[kRu][button].toStdString() << "\"; \"" << named[kEn][item].toStdString() << "\", \""
                      << named[kEn][button].toStdString() << "\"";
  }
}

TEST_F(WindowLanguage, QtStandardDialogs) {
  for (int language : {kRu, kEn}) {
    Main(language);
    QMessageBox box(QMessageBox::Question, "TarvProtocol", "?", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), language == kEn ? "Yes" : "Да");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), language == kEn ? "No" : "Нет");
    QFileDialog files(nullptr, "x");
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (QLabel* l : files.findChildren<QLabel*>()) labels << l->text().remove('&');
    EXPECT_TRUE(labels.contains(language == kEn ? "File name:" : "Имя файла:")) << labels.join("|").toStdString();
    testing::SaveScreenshot(files.grab().toImage(), QString("language_file_dialog_") + LanguageName(language));
    // The input boxes the commands ask with, and the print preview.
    QInputDialog input;
    input.show();
    QStringList buttons;
    for (QPushButton* b : input.findChildren<QPushButton*>()) buttons << b->text().remove('&');
    EXPECT_TRUE(buttons.contains(language == kEn ? "Cancel" : "Отмена")) << buttons.join("|").toStdString();
    QPrintPreviewDialog preview;
    EXPECT_EQ(preview.windowTitle(), language == kEn ? "Print Preview" : "Просмотр печати");
    QStringList actions;
    for (QAction* a : preview.findChildren<QAction*>()) actions << a->text().remove('&');
    EXPECT_TRUE(actions.contains(language == kEn ? "Next page" : "Следующая страница")) << actions.join("|").toStdString();
  }
}

}  // namespace
}  // namespace tarv
