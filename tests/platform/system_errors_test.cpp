#include "platform/system_errors.h"

#include <gtest/gtest.h>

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
      {kLanguageEnglish, FileAction::Open, ENOENT,
       "Cannot open file /d/a.qkp: " + std::string(std::strerror(ENOENT))},
      {kLanguageEnglish, FileAction::Write, ENOSPC,
       "Cannot write file /d/a.qkp: " + std::string(std::strerror(ENOSPC))},
      {kLanguageEnglish, FileAction::SetPermissions, EPERM,
       "Cannot set the permissions of file /d/a.qkp: " + std::string(std::strerror(EPERM))},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope language(c.language);
    EXPECT_EQ(FileErrorText(c.action, "/d/a.qkp", c.error), c.text);
  }
}

// An error without a Russian text still says what the system said, and its number.
TEST(SystemErrors, AnUncommonErrorKeepsTheSystemsTextInRussian) {
  testing::MessageLanguageScope russian(kLanguageRussian);
  const std::string text = SystemErrorText(EPROTO);
  EXPECT_EQ(text, "системная ошибка " + std::to_string(EPROTO) + " (" + std::strerror(EPROTO) + ")");
}

TEST(SystemErrors, AFailedReadSaysWhyInEitherLanguage) {
  const fs::path missing = fs::temp_directory_path() / "tarv-no-such-folder-7f3a" / "none.qkp";
  std::string bytes = "kept";
  {
    testing::MessageLanguageScope russian(kLanguageRussian);
    const Status s = ReadWholeFile(missing, bytes);
    EXPECT_EQ(s.message(), "Не удалось открыть файл " + missing.string() + ": нет такого файла или каталога");
  }
  {
    testing::MessageLanguageScope english(kLanguageEnglish);
    const Status s = ReadWholeFile(missing, bytes);
    EXPECT_EQ(s.message(), "Cannot open file " + missing.string() + ": " + std::strerror(ENOENT));
  }
  EXPECT_EQ(bytes, "kept");
}

}  // namespace
}  // namespace tarv
