#include "files/file_texts.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "support/language_guard.h"

namespace tarv {
namespace {

TEST(FileTexts, EveryTextInBothLanguages) {
  for (int id = 0; id <= static_cast<int>(FileText::RecordsKeptInFile); ++id) {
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

}  // namespace
}  // namespace tarv
