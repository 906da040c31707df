/*
 * Builds the messages for failed file operations in the language of the interface. FileErrorText
 * joins the phrase for the attempted action and the path to a reason, which SystemErrorText looks
 * for first among the program's own codes, then in a table of errno values, and last in the C
 * library. The program's own codes are negative and errno values positive, so a single int carries
 * either kind without a clash.
 */
#include "platform/system_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/ui_language.h"

namespace tarv {

// The phrases end in a space because the path is appended to them directly. The switch has no
// default: a FileAction without a case here would leave the phrase empty and return the path
// alone.
std::string FileActionText(FileAction action, const std::filesystem::path& path) {
  std::string_view text;
  switch (action) {
    case FileAction::Open:
      text = InUiLanguage("Не удалось открыть файл ", "Cannot open file ");
      break;
    case FileAction::Read:
      text = InUiLanguage("Не удалось прочитать файл ", "Cannot read file ");
      break;
    case FileAction::Write:
      text = InUiLanguage("Не удалось записать файл ", "Cannot write file ");
      break;
    case FileAction::Create:
      text = InUiLanguage("Не удалось создать файл ", "Cannot create file ");
      break;
    case FileAction::Replace:
      text = InUiLanguage("Не удалось заменить файл ", "Cannot replace file ");
      break;
    case FileAction::SetPermissions:
      text = InUiLanguage("Не удалось установить права доступа к файлу ",
                          "Cannot set the permissions of file ");
      break;
  }
  return std::string(text) + path.string();
}

namespace {

// One errno value with its wording in both languages. The wording follows a colon in
// FileErrorText, so it starts in lower case and has no full stop.
struct ErrorText {
  int error;
  const char* russian;
  const char* english;
};

// The errors a user meets with files and ports, in the program's own words: the
// system's own are English only, and read as a fragment in the middle of a sentence.
constexpr ErrorText kErrorTexts[] = {
    {EPERM, "операция не разрешена", "the operation is not permitted"},
    {ENOENT, "нет такого файла или каталога", "there is no such file or folder"},
    {EIO, "ошибка ввода-вывода", "an input or output error"},
    {ENXIO, "нет такого устройства или адреса", "there is no such device or address"},
    {EBADF, "неверный дескриптор файла", "the file's handle is not valid"},
    {EAGAIN, "ресурс временно недоступен", "the resource is not available for the moment"},
    {ENOMEM, "не хватает памяти", "there is not enough memory"},
    {EACCES, "доступ запрещён", "access is denied"},
    {EBUSY, "устройство или ресурс занято", "the device or resource is busy"},
    {EEXIST, "файл уже существует", "the file exists already"},
    {EXDEV, "ссылка между разными устройствами", "a link between different devices"},
    {ENODEV, "нет такого устройства", "there is no such device"},
    {ENOTDIR, "это не каталог", "it is not a folder"},
    {EISDIR, "это каталог", "it is a folder"},
    {EINVAL, "недопустимый аргумент", "a value the system does not take"},
    {ENFILE, "в системе открыто слишком много файлов", "the system has too many files open"},
    {EMFILE, "открыто слишком много файлов", "the program has too many files open"},
    {ETXTBSY, "файл занят", "the file is in use"},
    {EFBIG, "файл слишком велик", "the file is too large"},
    {ENOSPC, "на устройстве не осталось места", "the device has no room left"},
    {EROFS, "файловая система только для чтения", "the file system is read-only"},
    {EMLINK, "слишком много ссылок", "the file has too many links"},
    {ENAMETOOLONG, "слишком длинное имя файла", "the file name is too long"},
    {ELOOP, "слишком много уровней символических ссылок", "its symbolic links lead too deep or round in a loop"},
    {EDQUOT, "превышена дисковая квота", "the disk quota is used up"},
    {ETIMEDOUT, "время ожидания истекло", "the wait ran out"},
    {ENOTEMPTY, "каталог не пуст", "the folder is not empty"},
};

// Searches the table from the front and returns a pointer into it, valid for the whole run. Null
// means the table has no entry, and SystemErrorText then falls back on the system's own wording.
const ErrorText* OwnErrorText(int error) {
  for (const ErrorText& t : kErrorTexts) {
    if (t.error == error) return &t;
  }
  return nullptr;
}

}  // namespace

// The program's own codes are handled before the errno table, since neither the table nor strerror
// knows them. A new code of this kind needs its own branch here; without one it would come out as
// a system error with a negative number.
std::string SystemErrorText(int error) {
  if (error == kNotRegularFile) {
    return std::string(InUiLanguage("это не обычный файл (канал, устройство или сокет)",
                                    "not a regular file (a pipe, a device or a socket)"));
  }
  if (error == kFileTooLarge) return std::string(InUiLanguage(kFileTooLargeRussian, kFileTooLargeEnglish));
  if (error == kLargerThanStore) {
    // The figure is derived from the limit, 256 * 1024 / 1024 = 256, so the message follows when
    // the limit changes. The division drops any remainder, so the figure is exact only for a limit
    // of whole kilobytes.
    const std::string kilobytes = std::to_string(kLargestSettingsStore / 1024);
    return std::string(InUiLanguage("файл слишком велик для хранилища настроек (больше ",
                                    "the file is too large for a settings store (over ")) +
           kilobytes +
           std::string(InUiLanguage(" КБ): его чтение задерживало бы программу",
                                    " KB): reading it would hold the program up"));
  }
  if (error == kWouldPassStoreLimit) {
    const std::string kilobytes = std::to_string(kLargestSettingsStore / 1024);
    return std::string(InUiLanguage("хранилище настроек стало бы больше ", "the settings store would grow past ")) +
           kilobytes +
           std::string(InUiLanguage(" КБ, а такое хранилище программа при запуске не открывает: ничего не записано",
                                    " KB, which the program does not open at its start: nothing was written"));
  }
  if (error == kDanglingLink) {
    return std::string(InUiLanguage("это ссылка на несуществующий файл", "a link to a file that does not exist"));
  }
  // Any language other than English gets the Russian wording from here on.
  const bool english = UiLanguage() == kLanguageEnglish;
  if (const ErrorText* own = OwnErrorText(error)) return english ? own->english : own->russian;
  // On Linux, for example, EPIPE is not in the table and gives "system error 32 (Broken pipe)".
  // The text from strerror is copied into the result at once, because a later call may overwrite
  // its buffer.
  return (english ? "system error " : "системная ошибка ") + std::to_string(error) + " (" +
         std::strerror(error) + ")";
}

std::string FileErrorText(FileAction action, const std::filesystem::path& path, int error) {
  // The same code needs another wording here, as the memory ran out while reading a file that was
  // to be written. With the other actions it goes on to SystemErrorText, which speaks of loading
  // the file.
  if (error == kFileTooLarge && (action == FileAction::Write || action == FileAction::Replace)) {
    return FileActionText(action, path) + ": " +
           std::string(InUiLanguage(kFileTooLargeToWriteRussian, kFileTooLargeToWriteEnglish));
  }
  // For Write, the path /a/b and ENOSPC, the English result is "Cannot write file /a/b: the device
  // has no room left".
  return FileActionText(action, path) + ": " + SystemErrorText(error);
}

}  // namespace tarv
