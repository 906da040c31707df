// Every message that counts something agrees with its number in both languages:
// Russian has one, few and many forms (1, 21, 101 / 2 / 0, 5, 11), English one and
// other. The texts of the tables are taken from the tables themselves.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files/file_texts.h"
#include "instruments/era_link.h"
#include "model/current_values.h"
#include "model/messages.h"
#include "support/language_check.h"
#include "support/language_guard.h"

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

// Nouns that follow a count. A text naming one right after "%N" without the forms
// syntax would give "1 rows"; one reading "rows: %1" agrees with any number.
const std::set<QString>& CountNouns(int language) {
  static const std::set<QString> english = {"row",    "rows",   "line",   "lines",     "record",      "records",
                                            "field",  "fields", "byte",   "bytes",     "point",       "points",
                                            "value",  "values", "window", "windows",   "measurement", "measurements",
                                            "file",   "files",  "pair",   "pairs",     "electrode",   "electrodes"};
  static const std::set<QString> russian = {"строка", "строки", "строк",  "поле",      "поля",     "полей",
                                            "байт",   "байта",  "точка",  "точки",     "точек",    "запись",
                                            "записи", "записей", "измерение", "измерения", "измерений", "электрод",
                                            "электрода", "электродов", "значение", "значения", "значений", "позиции",
                                            "позициям", "окно", "окна", "окон"};
  return language == kLanguageEnglish ? english : russian;
}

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

TEST(CountMessages, EveryCountOfTheTablesAgreesWithItsNumber) {
  const QRegularExpression counted(R"(\{%(\d):([^}]*)\})");
  const QRegularExpression bare(R"(%(\d)((?:\s+[^\s%{},.;:()]+){1,3}))");
  std::size_t countTexts = 0;
  for (const auto& pair : EveryTableText()) {
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      const QString text = QString::fromStdString(pair[static_cast<std::size_t>(language)]);
      // No count noun right after a number without its forms.
      for (auto it = bare.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The noun that counts: Russian puts it right after the number, English may
        // put an adjective between ("%1 short lines"); a preposition ends the phrase.
        static const std::set<QString> ends = {"from", "of", "in", "to", "at", "on", "by", "is", "are", "was", "were"};
        QStringList words = m.captured(2).split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
        if (language == kLanguageRussian) words = words.mid(0, 1);
        for (qsizetype k = 0; k < words.size(); ++k) {
          if (ends.contains(words[k])) {
            words = words.mid(0, k);
            break;
          }
        }
        for (const QString& w : words) {
          EXPECT_FALSE(CountNouns(language).contains(w))
              << "\"" << text.toStdString() << "\": \"" << w.toStdString() << "\" after %" << m.captured(1).toStdString()
              << " does not follow its number";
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
