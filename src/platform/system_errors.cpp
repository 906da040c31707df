#include "platform/system_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/ui_language.h"

namespace tarv {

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

const char* RussianErrorText(int error) {
  switch (error) {
    case EPERM: return "операция не разрешена";
    case ENOENT: return "нет такого файла или каталога";
    case EIO: return "ошибка ввода-вывода";
    case ENXIO: return "нет такого устройства или адреса";
    case EBADF: return "неверный дескриптор файла";
    case EAGAIN: return "ресурс временно недоступен";
    case ENOMEM: return "не хватает памяти";
    case EACCES: return "доступ запрещён";
    case EBUSY: return "устройство или ресурс занято";
    case EEXIST: return "файл уже существует";
    case EXDEV: return "ссылка между разными устройствами";
    case ENODEV: return "нет такого устройства";
    case ENOTDIR: return "это не каталог";
    case EISDIR: return "это каталог";
    case EINVAL: return "недопустимый аргумент";
    case ENFILE: return "в системе открыто слишком много файлов";
    case EMFILE: return "открыто слишком много файлов";
    case ETXTBSY: return "файл занят";
    case EFBIG: return "файл слишком велик";
    case ENOSPC: return "на устройстве не осталось места";
    case EROFS: return "файловая система только для чтения";
    case EMLINK: return "слишком много ссылок";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ELOOP: return "слишком много уровней символических ссылок";
    case EDQUOT: return "превышена дисковая квота";
    case ETIMEDOUT: return "время ожидания истекло";
    case ENOTEMPTY: return "каталог не пуст";
    default: return nullptr;
  }
}

}  // namespace

std::string SystemErrorText(int error) {
  if (error == kNotRegularFile) {
    return std::string(InUiLanguage("это не обычный файл (канал, устройство или сокет)",
                                    "not a regular file (a pipe, a device or a socket)"));
  }
  if (error == kFileTooLarge) return std::string(InUiLanguage(kFileTooLargeRussian, kFileTooLargeEnglish));
  if (error == kDanglingLink) {
    return std::string(InUiLanguage("это ссылка на несуществующий файл", "a link to a file that does not exist"));
  }
  if (UiLanguage() == kLanguageEnglish) return std::strerror(error);
  if (const char* text = RussianErrorText(error)) return text;
  return "системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

std::string FileErrorText(FileAction action, const std::filesystem::path& path, int error) {
  return FileActionText(action, path) + ": " + SystemErrorText(error);
}

}  // namespace tarv
