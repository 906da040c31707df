#include "files/file_types.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/open_save.h"
#include "model/messages.h"
#include "platform/file_chooser.h"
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

// The listing names a shared text format by the filter it is shown under: a filter of
// that one extension by its description, the open command's filter of several kinds
// by what it reads under that extension; every type the save dialog and the open
// dialogs of every switch mode list is named so, never left to the system's guess.
TEST(ListedFileTypes, ASharedTextFormatIsNamedByItsFilter) {
  struct Case {
    const char* extension;
    const char* filter;
    int language;
    const char* name;
  } cases[] = {
      {".dat", "Файл программы Res2dInv|*.dat", kLanguageRussian, "Файл программы Res2dInv"},
      {".DAT", "File Res2dInv|*.dat", kLanguageEnglish, "File Res2dInv"},
      {".txt", "Файл протокола Brelvane|*.txt", kLanguageRussian, "Файл протокола Brelvane"},
      {".dat", "Файлы XYZ [*.dat]|*.dat", kLanguageRussian, "Файлы XYZ"},
      {".dat", "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2", kLanguageRussian,
       "Данные Res2dInv или ВП по окнам"},
      {".txt", "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2", kLanguageEnglish,
       "Syscal or ABEM data"},
      {".q2d", "Tarv,Res2dInv,Omega,Syscal,ABEM|*.q2d;*.cht;*.q3d;*.dat;*.txt;*.csv;*.ip2", kLanguageEnglish,
       "Tarv file (2-D)"},
      // The program's own type whatever the filter says of it.
      {".qkp", "Файл проекта|*.qkp", kLanguageRussian, "Проект TarvProtocol"},
      // Every file, or several kinds of another program's: the system's name.
      {".dat", "All files|*.*", kLanguageEnglish, ""},
      {".png", "Pictures|*.png;*.bmp", kLanguageEnglish, ""},
      {".dat", "Файл программы Res2dInv|*.dat", 2, ""},
      {"dat", "Файл программы Res2dInv|*.dat", kLanguageRussian, ""},
  };
  for (const Case& c : cases) {
    const std::vector<FileFilter> f = ParseFileFilter(c.filter);
    ASSERT_EQ(f.size(), 1u) << c.filter;
    EXPECT_EQ(ListedFileTypeName(c.extension, f[0].Description, f[0].Patterns, c.language), c.name)
        << c.extension << " under " << c.filter;
  }
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    SetMessageLanguage(language);
    std::vector<std::string> texts = {SaveFilterText()};
    for (int mode = 0; mode < 4; ++mode) texts.push_back(OpenFilterText(mode));
    for (const std::string& text : texts) {
      for (const FileFilter& f : ParseFileFilter(text)) {
        for (const std::string& pattern : f.Patterns) {
          const std::string extension = pattern.substr(1);
          const std::string name = ListedFileTypeName(extension, f.Description, f.Patterns, language);
          EXPECT_FALSE(name.empty()) << extension << " under " << f.Description;
          if (language == kLanguageEnglish) EXPECT_FALSE(HasCyrillic(name)) << extension << ": " << name;
        }
      }
    }
  }
  SetMessageLanguage(kLanguageRussian);
}

}  // namespace
}  // namespace tarv
