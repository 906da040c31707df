#include "platform/qt/user_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

#include "platform/file_io.h"
#include "platform/system_errors.h"
#include "platform/ui_language.h"

namespace tarv {

namespace {

struct StoreGuard {
  std::filesystem::path refused;
  int error = 0;
  std::unique_ptr<QTemporaryDir> standIn;
};

StoreGuard& Guard() {
  static StoreGuard guard;
  return guard;
}

}  // namespace

std::filesystem::path UserSettingsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

bool GuardUserSettingsStore(const std::filesystem::path& folder) {
  StoreGuard& guard = Guard();
  guard.refused.clear();
  guard.error = 0;
  // The application's own file and the organisation's, which the toolkit reads too.
  const std::string app = std::string(kApplicationName) + ".conf";
  const std::string org = std::string(kOrganizationName) + ".conf";
  for (const std::filesystem::path& file : {folder / kOrganizationName / app, folder / org}) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
    guard.refused = file;
    guard.error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    guard.standIn = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, guard.standIn->path());
    return false;
  }
  return true;
}

std::string UserSettingsStoreProblem() {
  const StoreGuard& guard = Guard();
  if (guard.refused.empty()) return {};
  return std::string(InUiLanguage("Хранилище настроек программы ", "The program's settings store ")) +
         guard.refused.string() + ": " + SystemErrorText(guard.error) +
         std::string(InUiLanguage(
             ". Оно не открыто: цветовая шкала и список последних файлов в этом сеансе не сохраняются.",
             ". It was not opened: the colour bar and the recent files are not kept in this session."));
}

void NameApplication() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

std::unique_ptr<QSettings> OpenUserSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QString::fromLatin1(kOrganizationName),
                                     QString::fromLatin1(kApplicationName));
}

namespace {

// The toolkit keeps the system's reason to itself: ask the file, then its folder.
int StoreWriteError(const std::filesystem::path& file) {
  if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return errno;
  if (::access(file.parent_path().c_str(), W_OK) != 0) return errno;
  return EIO;
}

}  // namespace

Status StoreUserSetting(const QString& key, const QVariant& value) {
  return StoreUserSettings({{key, value}});
}

Status StoreUserSettings(const std::vector<std::pair<QString, QVariant>>& values) {
  const std::unique_ptr<QSettings> store = OpenUserSettings();
  const std::filesystem::path file = store->fileName().toStdString();
  if (Status s = MayReplaceFile(file); !s.ok()) return s;
  for (const auto& [key, value] : values) store->setValue(key, value);
  // One write of the file (and one wait for the disk) for all of them.
  store->sync();
  if (store->status() == QSettings::NoError) return Status::Ok();
  return Status::Error(FileErrorText(FileAction::Write, file, StoreWriteError(file)));
}

}  // namespace tarv
