#include "files/file_types.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/open_save.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

bool HasCyrillic(std::string_view s) {
  // Cyrillic letters are U+0400..U+04FF: lead bytes D0..D3 in UTF-8.
  for (unsigned char c : s)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

// Every file type the program reads by its extension or writes is named by the
// program in both languages, but the text formats it shares with other programs,
// which the dialogs name by their filters: no file of its own is left to the
// system's guess.
TEST(ProgramFileTypes, EveryFileOfTheProgramIsNamedInBothLanguages) {
  const std::set<std::string> shared = {".txt", ".csv", ".dat"};
  std::set<std::string> own = {".qkp", ".lvl", ".vuz"};
  for (const ExtensionRule& rule : DefaultReaderTable().byExtension) own.insert(rule.extension);
  for (const WriterEntry& writer : DefaultWriterTable().entries) own.insert(writer.extensions.begin(), writer.extensions.end());
  for (const std::string& extension : own) {
    if (shared.count(extension)) {
      EXPECT_TRUE(ProgramFileTypeName(extension, kLanguageRussian).empty()) << extension;
      continue;
    }
    const std::string_view ru = ProgramFileTypeName(extension, kLanguageRussian);
    const std::string_view en = ProgramFileTypeName(extension, kLanguageEnglish);
    EXPECT_TRUE(HasCyrillic(ru)) << extension << ": \"" << ru << "\"";
    EXPECT_FALSE(en.empty()) << extension;
    EXPECT_FALSE(HasCyrillic(en)) << extension << ": \"" << en << "\"";
  }
  // Names tell the types apart.
  std::set<std::string_view> names[2];
  for (const ProgramFileType& t : ProgramFileTypes())
    for (int language : {kLanguageRussian, kLanguageEnglish})
      EXPECT_TRUE(names[language].insert(t.name[language]).second) << t.name[language];
}

TEST(ProgramFileTypes, NamesAndFiltersByExtension) {
  struct Case {
    const char* extension;
    int language;
    const char* name;
  } cases[] = {
      {".qkp", kLanguageEnglish, "TarvProtocol project"},
      {".QKP", kLanguageRussian, "Проект TarvProtocol"},
      {".Ip2", kLanguageEnglish, "TarvIP2d file"},
      {".txt", kLanguageEnglish, ""},
      {"qkp", kLanguageEnglish, ""},
      {"", kLanguageRussian, ""},
      {".qkp", 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFileTypeName(c.extension, c.language), c.name) << c.extension;
  EXPECT_EQ(ProgramFileFilter(".QLF", kLanguageRussian), "Файл программы TarvIP1d|*.qlf");
  EXPECT_EQ(ProgramFileFilter(".ip2", kLanguageEnglish), "TarvIP2d file|*.ip2");
  EXPECT_THROW(ProgramFileFilter(".txt", kLanguageEnglish), std::invalid_argument);
}

}  // namespace
}  // namespace tarv
