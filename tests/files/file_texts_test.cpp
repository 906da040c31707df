#include "files/file_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/rud_data_import.h"
#include "files/writer_checks.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

TEST(FileTexts, EveryTextInBothLanguages) {
  for (int id = 0; id <= static_cast<int>(FileText::QuantityPosition); ++id) {
    SCOPED_TRACE(id);
    const std::string& ru = FileTextFor(static_cast<FileText>(id), kLanguageRussian);
    const std::string& en = FileTextFor(static_cast<FileText>(id), kLanguageEnglish);
    EXPECT_FALSE(ru.empty());
    EXPECT_FALSE(en.empty());
    EXPECT_NE(ru, en);
  }
}

TEST(FileTexts, ProblemsWithValuesInTheirPlaces) {
  struct Case {
    int language;
    const char* text;
  } cases[] = {
      {kLanguageEnglish,
       "Cannot read file a.dat: the header declares 20 data points, the file holds 5"},
      {kLanguageRussian,
       "Не удалось прочитать файл a.dat: в заголовке объявлено точек данных: 20, в файле "
       "найдено: 5"},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope language(c.language);
    EXPECT_EQ(FileProblemWith(FileText::CannotRead, "/data/a.dat", 0, FileText::DataPointsMissing,
                              {"20", "5"}),
              c.text);
  }
}

TEST(FileTexts, ExceptionsOfAReader) {
  testing::MessageLanguageScope language(kLanguageEnglish);
  EXPECT_EQ(ReadExceptionProblem("a.q2d", std::bad_alloc()),
            "Cannot read file a.q2d: the file is too large: there is not enough memory to load it");
  // A table sized from the file beyond what it can hold.
  EXPECT_EQ(ReadExceptionProblem("a.q2d", std::length_error("vector::reserve")),
            "Cannot read file a.q2d: the file is too large: there is not enough memory to load it");
  EXPECT_EQ(ReadExceptionProblem("a.q2d", std::out_of_range("index 7")),
            "Cannot read file a.q2d: the data contradict themselves: index 7");
  testing::MessageLanguageScope russian(kLanguageRussian);
  EXPECT_EQ(ReadExceptionProblem("a.q2d", std::bad_alloc()),
            "Не удалось прочитать файл a.q2d: файл слишком велик: для его загрузки не хватает памяти");
}

// The clauses of a message: its pieces between the marks that end a sentence or a
// clause, without their spaces.
std::vector<std::string> Clauses(const std::string& text) {
  std::vector<std::string> out;
  std::string piece;
  const auto end = [&] {
    const std::size_t a = piece.find_first_not_of(' ');
    if (a != std::string::npos) out.push_back(piece.substr(a, piece.find_last_not_of(' ') - a + 1));
    piece.clear();
  };
  for (const char c : text) {
    if (c == '.' || c == ';' || c == '?' || c == '\n') {
      end();
    } else {
      piece += c;
    }
  }
  end();
  return out;
}

// The first clause `text` says twice, empty when none.
std::string RepeatedClause(const std::string& text) {
  std::map<std::string, int> seen;
  for (const std::string& c : Clauses(text)) {
    if (++seen[c] == 2) return c;
  }
  return {};
}

// Every text of the table as it is shown: alone with its values, after the prefix
// of a file and a line, and within the messages made of several texts (the
// question before a file that cannot carry the survey, over every mix of what it
// says; the tally of a data import, over every mix of its reasons). None says a
// clause twice, in either language.
TEST(FileTexts, NoComposedMessageSaysAClauseTwice) {
  for (const int language : {kLanguageRussian, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    testing::MessageLanguageScope scope(language);
    std::size_t messages = 0;
    const auto check = [&](const std::string& text) {
      ++messages;
      EXPECT_EQ(RepeatedClause(text), "") << text;
    };
    for (int id = 0; id <= static_cast<int>(FileText::QuantityPosition); ++id) {
      const auto t = static_cast<FileText>(id);
      check(FileTextWith(t, {"1", "2", "3", "4", "5", "6"}));
      check(FileProblemWith(FileText::CannotWrite, "/d/a.dat", 3, t, {"11", "12", "13", "14", "15", "16"}));
    }
    for (const FileText kind : {FileText::KindTarv, FileText::KindRes2dInv, FileText::KindIP2d, FileText::KindIP1d}) {
      for (int mix = 0; mix < 64; ++mix) {
        GeometryLoss loss;
        loss.of = 30;
        loss.rows = (mix & 1) != 0 ? 5 : 0;
        loss.first = 1;
        loss.leftOut = (mix & 2) != 0 ? 1 + (mix & 4) : 0;
        loss.firstLeftOut = (mix & 8) != 0 ? loss.first : 7;
        loss.leftOutPlaced = loss.rows > 0 && loss.leftOut > 0 && (mix & 16) != 0 ? 1 : 0;
        loss.offLine = (mix & 32) != 0;
        loss.belowSurface = (mix & 4) != 0;
        if (!loss.any()) continue;
        for (const bool depth : {false, true}) check(GeometryLossQuestion(loss, {false, depth}, kind, ".q3d"));
      }
    }
    for (int mix = 0; mix < 256; ++mix) {
      ImportTally t;
      t.lines = (mix & 1) != 0 ? 40 : 0;
      t.taken = (mix & 2) != 0 ? 30 : 0;
      t.otherMethod = (mix & 4) != 0 ? 2 : 0;
      t.methods = "1, 2";
      t.malformed = (mix & 8) != 0 ? 1 : 0;
      t.otherSets = (mix & 16) != 0 ? 3 : 0;
      t.chosenSet = "1";
      t.noRow = (mix & 32) != 0 ? 2 : 0;
      t.firstNoRow = (mix & 64) != 0 ? "1 2 3 4" : "17";
      t.replaced = (mix & 128) != 0 ? 1 : 0;
      t.unplaced = t.replaced;
      t.noVoltage = t.malformed;
      check(ImportTallyText(t, "data.txt", (mix & 64) != 0 ? FileTextWith(FileText::RecordsKeptInFile, {"a.txt"}) : ""));
    }
    EXPECT_GT(messages, 500u);
  }
}

}  // namespace
}  // namespace tarv
