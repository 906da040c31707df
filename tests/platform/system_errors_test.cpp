/*
 * Checks the wording of error messages in Russian and English, from the bare reason up to the
 * status of a failed read. FileErrorText is expected to join an action, a path and a reason into
 * one sentence, while SystemErrorText is asked for the reason alone. Neither takes a language, so
 * the tests set one with a MessageLanguageScope that must be alive while the text is made.
 * Expected texts are literals where the program has its own words, and are built from the error
 * number and strerror where it falls back on the system's.
 */
#include "platform/system_errors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file_io.h"
#include "platform/ui_language.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

TEST(SystemErrors, FileFailuresReadInTheProgramsLanguage) {
  struct Case {
    int language;
    FileAction action;
    // Holds errno values as well as the program's own codes, such as kFileTooLarge, which pass
    // through the same parameter.
    int error;
    std::string text;
  } cases[] = {
      {kLanguageRussian, FileAction::Open, ENOENT,
       "Не удалось открыть файл /d/a.qkp: нет такого файла или каталога"},
      {kLanguageRussian, FileAction::Write, ENOSPC,
       "Не удалось записать файл /d/a.qkp: на устройстве не осталось места"},
      {kLanguageRussian, FileAction::Create, EACCES, "Не удалось создать файл /d/a.qkp: доступ запрещён"},
      {kLanguageRussian, FileAction::Replace, EROFS,
       "Не удалось заменить файл /d/a.qkp: файловая система только для чтения"},
      {kLanguageRussian, FileAction::Read, EISDIR, "Не удалось прочитать файл /d/a.qkp: это каталог"},
      {kLanguageRussian, FileAction::SetPermissions, EPERM,
       "Не удалось установить права доступа к файлу /d/a.qkp: операция не разрешена"},
      {kLanguageEnglish, FileAction::Open, ENOENT, "Cannot open file /d/a.qkp: there is no such file or folder"},
      {kLanguageEnglish, FileAction::Write, ENOSPC, "Cannot write file /d/a.qkp: the device has no room left"},
      {kLanguageEnglish, FileAction::Replace, EROFS, "Cannot replace file /d/a.qkp: the file system is read-only"},
      {kLanguageEnglish, FileAction::Read, EISDIR, "Cannot read file /d/a.qkp: it is a folder"},
      {kLanguageEnglish, FileAction::SetPermissions, EPERM,
       "Cannot set the permissions of file /d/a.qkp: the operation is not permitted"},
      // A file too large for the memory: a read loads it, a write reads it first.
      {kLanguageRussian, FileAction::Read, kFileTooLarge,
       "Не удалось прочитать файл /d/a.qkp: файл слишком велик: для его загрузки не хватает памяти"},
      {kLanguageRussian, FileAction::Write, kFileTooLarge,
       "Не удалось записать файл /d/a.qkp: файл слишком велик: для его чтения перед записью не хватает памяти"},
      {kLanguageEnglish, FileAction::Read, kFileTooLarge,
       "Cannot read file /d/a.qkp: the file is too large: there is not enough memory to load it"},
      {kLanguageEnglish, FileAction::Write, kFileTooLarge,
       "Cannot write file /d/a.qkp: the file is too large: there is not enough memory to read it before writing it"},
      {kLanguageEnglish, FileAction::Replace, kFileTooLarge,
       "Cannot replace file /d/a.qkp: the file is too large: there is not enough memory to read it before writing "
       "it"},
      // A settings store larger than the program writes, read or written.
      {kLanguageRussian, FileAction::Write, kLargerThanStore,
       "Не удалось записать файл /d/a.qkp: файл слишком велик для хранилища настроек (больше 256 КБ): его чтение "
       "задерживало бы программу"},
      {kLanguageEnglish, FileAction::Read, kLargerThanStore,
       "Cannot read file /d/a.qkp: the file is too large for a settings store (over 256 KB): reading it would hold "
       "the program up"},
  };
  for (const Case& c : cases) {
    // The scope object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the text below is made.
    testing::MessageLanguageScope language(c.language);
    EXPECT_EQ(FileErrorText(c.action, "/d/a.qkp", c.error), c.text);
  }
}

// An error without words of the program's own still says what the system said, and
// its number.
TEST(SystemErrors, AnUncommonErrorKeepsTheSystemsTextAfterItsNumber) {
  {
    // The inner block ends the Russian scope before the English one starts, so the two never
    // overlap.
    testing::MessageLanguageScope russian(kLanguageRussian);
    // The number and the strerror text differ between systems, so the expected string is put
    // together at run time.
    EXPECT_EQ(SystemErrorText(EPROTO), "системная ошибка " + std::to_string(EPROTO) + " (" + std::strerror(EPROTO) + ")");
  }
  testing::MessageLanguageScope english(kLanguageEnglish);
  EXPECT_EQ(SystemErrorText(EPROTO), "system error " + std::to_string(EPROTO) + " (" + std::strerror(EPROTO) + ")");
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of Cyrillic UTF-8 are where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every error number the system has: each language gives the error in its own words
// or, for both alike, the number and the system's text after it; never the system's
// words alone, which in an English box read as a fragment ("...: Is a directory.").
// The errors a file, a store or its lock meets have words of their own in both.
TEST(SystemErrors, EveryErrorInTheProgramsWordsInBothLanguages) {
  // Takes the language as an argument instead of relying on the scope, so it can still be used for
  // either language after the scopes in the loop have ended.
  const auto fallback = [](int language, int e) {
    return std::string(language == kLanguageEnglish ? "system error " : "системная ошибка ") + std::to_string(e) +
           " (" + std::strerror(e) + ")";
  };
  int own = 0;
  for (int e = 1; e < 134; ++e) {
    SCOPED_TRACE(e);
    std::string texts[2];
    for (const int language : {kLanguageRussian, kLanguageEnglish}) {
      testing::MessageLanguageScope scope(language);
      const std::string text = SystemErrorText(e);
      EXPECT_FALSE(text.empty());
      // Compared without regard to case, so the system's words with merely another first letter
      // fail too.
      EXPECT_NE(Lower(text), Lower(std::strerror(e)));
      // The comparison serves as the index: false puts Russian at 0, true puts English at 1.
      texts[language == kLanguageEnglish] = text;
    }
    // Any text other than the fallback counts as the program's own words. An error worded in one
    // language but not in the other gives true and false here and fails the next check.
    const bool ruOwn = texts[0] != fallback(kLanguageRussian, e), enOwn = texts[1] != fallback(kLanguageEnglish, e);
    EXPECT_EQ(ruOwn, enOwn) << texts[0] << " / " << texts[1];
    EXPECT_NE(texts[0], texts[1]);
    // Adds 1 only when both languages have their own words.
    own += ruOwn && enOwn;
  }
  // A lower bound: newly worded errors pass, but losing words until fewer than 27 remain fails.
  EXPECT_GE(own, 27);
  const int met[] = {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, ELOOP, EROFS, ENOSPC, EDQUOT, EFBIG, EIO, EBUSY,
                     ETXTBSY, ENAMETOOLONG, kNotRegularFile, kDanglingLink};
  for (const int e : met) {
    for (const int language : {kLanguageRussian, kLanguageEnglish}) {
      testing::MessageLanguageScope scope(language);
      const std::string text = SystemErrorText(e);
      EXPECT_NE(text, fallback(language, e)) << e;
      // Stricter than the comparison in the loop above: the system's text may not appear even as
      // part of a longer sentence.
      EXPECT_EQ(text.find(std::strerror(e)), std::string::npos) << e << ": " << text;
    }
  }
}

TEST(SystemErrors, AFailedReadSaysWhyInEitherLanguage) {
  // The parent folder is missing as well as the file, so opening fails with ENOENT and there is
  // nothing to clean up.
  const fs::path missing = fs::temp_directory_path() / "tarv-no-such-folder-7f3a" / "none.qkp";
  // A marker value: both failed reads get this same string, and the last check shows that neither
  // cleared or overwrote it.
  std::string bytes = "kept";
  {
    testing::MessageLanguageScope russian(kLanguageRussian);
    const Status s = ReadWholeFile(missing, bytes);
    EXPECT_EQ(s.message(), "Не удалось открыть файл " + missing.string() + ": нет такого файла или каталога");
  }
  {
    testing::MessageLanguageScope english(kLanguageEnglish);
    const Status s = ReadWholeFile(missing, bytes);
    EXPECT_EQ(s.message(), "Cannot open file " + missing.string() + ": there is no such file or folder");
  }
  EXPECT_EQ(bytes, "kept");
}

}  // namespace
}  // namespace tarv
