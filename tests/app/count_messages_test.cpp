// Every message that counts something agrees with its number in both languages:
// Russian has one, few and many forms (1, 21, 101 / 2 / 0, 5, 11), English one and
// other. The texts of the tables are taken from the tables themselves.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chart_editors/core/export_dialog_model.h"
#include "files/file_texts.h"
#include "instruments/era_link.h"
#include "model/current_values.h"
#include "model/messages.h"
#include "support/language_check.h"
#include "support/language_guard.h"
#include "support/source_texts.h"

namespace tarv {
namespace {

// The numbers tried and the form each takes: 0 one, 1 few (Russian) or other
// (English), 2 many.
struct CountCase {
  std::uint64_t n;
  std::size_t russian;
  std::size_t english;
};
constexpr CountCase kCounts[] = {{0, 2, 1}, {1, 0, 0}, {2, 1, 1}, {5, 2, 1}, {11, 2, 1}, {21, 0, 1}, {101, 0, 1}};

std::vector<std::string> SplitForms(const std::string& forms) {
  std::vector<std::string> out;
  for (const QString& f : QString::fromStdString(forms).split('|')) out.push_back(f.toStdString());
  return out;
}

// What may follow a number written without its forms ("%1 ms", "%1 of %2", "%1 has
// the number %2"): units, prepositions and verbs, which agree with any number. A
// noun a number counts must come as "{%N:forms}"; a word not named here is taken for
// such a noun, so that a new count message cannot pass without its forms. English
// puts adjectives between the number and its noun ("%1 short {%1:line|lines}"): they
// are passed over up to the noun.
const std::set<QString>& AgreesWithAnyNumber(int language) {
  static const std::set<QString> english = {
      "of",     "to",   "from",   "in",  "on",   "at",   "by",    "and",  "or",   "is",   "are",  "was",
      "were",   "has",  "have",   "would", "does", "did", "out", "ms",  "s",    "mV",   "mA",  "V",
      "Hz",     "m",    "every",  "found", "kept", "downloading", "Increment", "Exploded", "Vert", "x"};
  static const std::set<QString> russian = {"из", "по", "и", "с", "в", "на", "до", "от", "мс", "мВ", "мА", "м",
                                            "Гц", "имеет", "начиная", "прочиталась", "не", "при", "вне",
                                            // the next field's name in the chart's "%d Верт. смещение: %d"
                                            "Верт", "Раздвинут"};
  return language == kLanguageEnglish ? english : russian;
}
const std::set<QString>& Adjectives() {
  static const std::set<QString> words = {"data", "short", "cable", "plot", "measured", "protocol", "other",
                                          "electrode"};
  return words;
}

// The chart engine's messages whose noun the code makes agree with the number
// (ExportDialogModel::SizeText), tested below.
const std::set<QString>& AgreedInCode() {
  static const std::set<QString> texts = {"%d bytes", "%d байт"};
  return texts;
}

// One text to check, in its language, and where it comes from.
struct CountText {
  QString text;
  int language;
  std::string where;
};

std::vector<std::array<std::string, 2>> EveryTableText() {
  std::vector<std::array<std::string, 2>> out;
  for (int id = 0; id <= static_cast<int>(FileText::UnknownHeaderWords); ++id) {
    out.push_back({FileTextFor(static_cast<FileText>(id), kLanguageRussian),
                   FileTextFor(static_cast<FileText>(id), kLanguageEnglish)});
  }
  for (const testing::TextPair& p : testing::MessageTablePairs()) out.push_back({p.text[0].toStdString(), p.text[1].toStdString()});
  for (const testing::TextPair& p : testing::TranslationDataPairs())
    out.push_back({p.text[0].toStdString(), p.text[1].toStdString()});
  return out;
}

// Every text of the tables and every text the sources hold (string literals, table
// lines): a number followed by a noun carries the noun's forms, and each form shown
// agrees with the number, over 0, 1, 2, 5, 11, 21 and 101.
std::vector<CountText> EveryText() {
  std::vector<CountText> out;
  for (const auto& pair : EveryTableText())
    for (int language : {kLanguageRussian, kLanguageEnglish})
      out.push_back({QString::fromStdString(pair[static_cast<std::size_t>(language)]), language, "the tables"});
  // A text of the sources is Russian when it holds a Russian letter.
  // (A table line holds a text per language, between its marks or tabs.)
  for (const testing::SourceText& t : testing::SourceTexts()) {
    for (const QString& text : QString::fromStdString(t.text).split(QRegularExpression("~!@#|\t"))) {
      out.push_back({text, testing::HasCyrillic(text) ? kLanguageRussian : kLanguageEnglish,
                     t.file + ":" + std::to_string(t.line)});
    }
  }
  return out;
}

TEST(CountMessages, EveryCountOfTheTablesAgreesWithItsNumber) {
  const QRegularExpression counted(R"(\{%(\d):([^}]*)\})");
  // A number: "%1".."%9" or a printf integer.
  const QRegularExpression bare(R"(%(\d|d|i|u|zu|ld|lu|lld)((?:\s+[^\s%},.;:()!?"]+){1,3}))");
  std::size_t countTexts = 0, texts = 0;
  for (const CountText& entry : EveryText()) {
    ++texts;
    {
      const int language = entry.language;
      const QString& text = entry.text;
      // No noun right after a number without its forms.
      for (auto it = bare.globalMatch(text); it.hasNext() && !AgreedInCode().contains(text);) {
        const QRegularExpressionMatch m = it.next();
        const QStringList words = m.captured(2).split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
        for (const QString& w : words) {
          // The noun's forms, or a word that is no noun of a count, end the phrase;
          // an English adjective leads on to the noun.
          if (w.startsWith('{') || AgreesWithAnyNumber(language).contains(w)) break;
          if (!w.contains(QRegularExpression(R"(^\p{L}+$)", QRegularExpression::UseUnicodePropertiesOption))) break;
          if (language == kLanguageEnglish && Adjectives().contains(w)) continue;
          ADD_FAILURE() << entry.where << ": \"" << text.toStdString() << "\": \"" << w.toStdString() << "\" after %"
                        << m.captured(1).toStdString() << " does not follow its number (write its forms)";
          break;
        }
      }
      // Each counted noun: as many forms as the language has, the one that agrees
      // with every number tried, in the text as the program shows it.
      for (auto it = counted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++countTexts;
        const std::vector<std::string> forms = SplitForms(m.captured(2).toStdString());
        ASSERT_EQ(forms.size(), language == kLanguageEnglish ? 2u : 3u) << text.toStdString();
        const int place = m.captured(1).toInt();
        for (const CountCase& c : kCounts) {
          std::vector<std::string> values(9, "7");
          values[static_cast<std::size_t>(place - 1)] = std::to_string(c.n);
          const std::string shown =
              WithCounts(text.toStdString(),
                         {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8]},
                         language);
          const std::string& form = forms[language == kLanguageEnglish ? c.english : c.russian];
          // The text up to the noun, shown with the number, then the noun's form.
          const QString head = text.left(m.capturedStart(0));
          const std::string before = WithCounts(head.toStdString(),
                                                {values[0], values[1], values[2], values[3], values[4], values[5],
                                                 values[6], values[7], values[8]},
                                                language);
          EXPECT_EQ(shown.substr(0, before.size() + form.size()).substr(before.size()), form)
              << shown << " (" << c.n << ")";
          EXPECT_EQ(shown.find('{'), std::string::npos) << shown;
        }
      }
    }
  }
  EXPECT_GE(countTexts, 8u) << "the tables' count messages were found";
  EXPECT_GT(texts, 5000u) << "the sources' texts were read";
}

TEST(CountMessages, TheExportedSizeAgreesWithItsNumber) {
  for (const CountCase& c : kCounts) {
    const std::string en = chart::ExportDialogModel::SizeText("%d bytes", static_cast<long long>(c.n));
    const std::string ru = chart::ExportDialogModel::SizeText("%d байт", static_cast<long long>(c.n));
    EXPECT_EQ(en, std::to_string(c.n) + " " + SplitForms("byte|bytes")[c.english]);
    EXPECT_EQ(ru, std::to_string(c.n) + " " + SplitForms("байт|байта|байт")[c.russian]);
  }
  EXPECT_EQ(chart::ExportDialogModel::SizeText("%d байт", 12), "12 байт");
  EXPECT_EQ(chart::ExportDialogModel::SizeText("%d байт", 1024), "1024 байта");
}

// Every noun's forms the code passes to CountForm, found in the sources: as many as
// its language has (Russian one|few|many, English one|other).
TEST(CountMessages, EveryCountFormOfTheSourcesHasItsLanguagesForms) {
  const QRegularExpression call(R"re(CountForm\([^;]*?"([^"]*\|[^"]*)")re");
  int calls = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testing::SourceDir())) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const QString code = QString::fromStdString(bytes.str());
    for (auto it = call.globalMatch(code); it.hasNext();) {
      const QString forms = it.next().captured(1);
      ++calls;
      EXPECT_EQ(forms.split('|').size(), testing::HasCyrillic(forms) ? 3 : 2)
          << entry.path().filename().string() << ": \"" << forms.toStdString() << "\"";
    }
  }
  EXPECT_GE(calls, 6) << "the calls were found";
}

// The count messages the program composes in code.
TEST(CountMessages, EveryComposedCountAgreesWithItsNumber) {
  struct Composed {
    const char* name;
    std::function<std::string(std::uint64_t n, int language)> text;
    // What follows the number, in each form: Russian one|few|many, English one|other.
    const char* russian;
    const char* english;
  } composed[] = {
      {"currents moved to the list",
       [](std::uint64_t n, int language) {
         CurrentRemap r;
         r.currentsChanged = n;
         r.rowsChanged = n;
         r.changes = {{0.0015, 0.002, n}};
         return CurrentRemapText(r, language);
       },
       "Токи %1 строки|Токи %1 строк|Токи %1 строк", "of %1 protocol row |of %1 protocol rows "},
      {"upload stalled",
       [](std::uint64_t n, int language) {
         testing::MessageLanguageScope scope(language);
         return EraUploadLeftText(true, 0, 0, n == 0 ? 0 : n);
       },
       "из %1 строки |из %1 строк |из %1 строк ", "of %1 row |of %1 rows "},
  };
  for (const Composed& c : composed) {
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      const std::vector<std::string> forms = SplitForms(language == kLanguageEnglish ? c.english : c.russian);
      for (const CountCase& k : kCounts) {
        if (k.n == 0) continue;  // nothing to say of none
        const std::string text = c.text(k.n, language);
        std::string form = forms[language == kLanguageEnglish ? k.english : k.russian];
        form.replace(form.find("%1"), 2, std::to_string(k.n));
        EXPECT_NE(text.find(form), std::string::npos) << c.name << ": " << text << " (" << k.n << ")";
      }
    }
  }
}

}  // namespace
}  // namespace tarv
