#include "platform/qt/user_settings.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <system_error>
#include <utility>

#include "platform/file_io.h"
#include "platform/scope_guard.h"
#include "platform/system_errors.h"
#include "platform/ui_language.h"

namespace tarv {

namespace {

struct StoreGuard {
  std::filesystem::path refused;
  int error = 0;
  bool programs = true;  // the refused file is the program's store's
  std::unique_ptr<StandInFolder> standIn;
};

// Why a file of a store is left alone: as any name others open, and a store far
// larger than the program writes.
int StoreFileError(const std::filesystem::path& file) { return UnusableFileError(file, kLargestSettingsStore); }

StoreGuard& Guard() {
  static StoreGuard guard;
  return guard;
}

}  // namespace

std::vector<std::filesystem::path> TemporaryFolders() {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  // The user's TMPDIR when it is a folder: one that is missing would put the
  // toolkit's own choice at the file system's root.
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp == '/' &&
                                                std::filesystem::is_directory(tmp, ec)) {
    folders.emplace_back(tmp);
  }
  if (folders.empty() || folders.front() != "/tmp") folders.emplace_back("/tmp");
  return folders;
}

StandInFolder::StandInFolder() {
  for (const std::filesystem::path& place : TemporaryFolders()) {
    auto folder = std::make_unique<QTemporaryDir>(QString::fromStdString((place / "TarvProtocol-XXXXXX").string()));
    if (!folder->isValid()) continue;
    folder_ = std::move(folder);
    return;
  }
}

StandInFolder::~StandInFolder() = default;

QString StandInFolder::Path() const {
  // Nothing can be made under a device: a store there reads nothing and keeps
  // nothing, and no lock of it is ever taken.
  return folder_ ? folder_->path() : QStringLiteral("/dev/null/TarvProtocol");
}

std::filesystem::path UserSettingsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

std::vector<std::filesystem::path> SettingsStoreFiles(const std::filesystem::path& folder,
                                                      const SettingsStoreName& store) {
  const std::filesystem::path organization = folder / (store.organization + ".conf");
  if (store.application.empty()) return {organization, organization.string() + ".lock"};
  const std::filesystem::path own = folder / store.organization / (store.application + ".conf");
  return {own, own.string() + ".lock", organization, organization.string() + ".lock"};
}

bool GuardUserSettingsStore(const std::filesystem::path& folder, const std::vector<SettingsStoreName>& others) {
  StoreGuard& guard = Guard();
  guard.refused.clear();
  guard.error = 0;
  guard.programs = true;
  std::vector<SettingsStoreName> stores{{kOrganizationName, kApplicationName}};
  stores.insert(stores.end(), others.begin(), others.end());
  for (const SettingsStoreName& store : stores) {
    for (const std::filesystem::path& file : SettingsStoreFiles(folder, store)) {
      const int error = StoreFileError(file);
      if (error == 0) continue;
      guard.refused = file;
      guard.error = error;
      guard.programs = &store == &stores.front();
      // The toolkit has one place for every store of the user's; another's store is
      // checked again before each use of it and stood in for there.
      if (guard.programs) {
        guard.standIn = std::make_unique<StandInFolder>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, guard.standIn->Path());
      }
      return false;
    }
  }
  return true;
}

std::filesystem::path ToolkitStoreFolder() {
  // The folder of a store no one keeps: the toolkit only looks for its files.
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TarvProtocol place"),
                        QStringLiteral("place"));
  return std::filesystem::path(probe.fileName().toStdString()).parent_path().parent_path();
}

Status CheckSettingsStoreFiles(const SettingsStoreName& store, FileAction action) {
  for (const std::filesystem::path& file : SettingsStoreFiles(ToolkitStoreFolder(), store)) {
    if (const int error = StoreFileError(file); error != 0) return Status::Error(FileErrorText(action, file, error));
  }
  return Status::Ok();
}

std::string UserSettingsStoreProblem() {
  const StoreGuard& guard = Guard();
  if (guard.refused.empty()) return {};
  if (!guard.programs) {
    return std::string(InUiLanguage("Хранилище настроек редактора графика ", "The graphic editor's settings store ")) +
           guard.refused.string() + ": " + SystemErrorText(guard.error) +
           std::string(InUiLanguage(
               ". Оно не открыто: положение, размер и вид окна редактора графика в этом сеансе не сохраняются.",
               ". It was not opened: the graphic editor window's place, size and view are not kept in this session."));
  }
  return std::string(InUiLanguage("Хранилище настроек программы ", "The program's settings store ")) +
         guard.refused.string() + ": " + SystemErrorText(guard.error) +
         std::string(InUiLanguage(
             ". Оно не открыто: цветовая шкала и список последних файлов в этом сеансе не сохраняются.",
             ". It was not opened: the colour bar and the recent files are not kept in this session."));
}

namespace {

// The dialogs' stand-in store: one folder for the session, so that within it the
// dialogs still keep what they keep.
const StandInFolder& DialogStandIn() {
  static const StandInFolder folder;
  return folder;
}

// The refusals the user has been told of this session.
std::set<std::pair<std::filesystem::path, int>>& ToldDialogStoreProblems() {
  static std::set<std::pair<std::filesystem::path, int>> told;
  return told;
}

}  // namespace

ToolkitDialogStore::ToolkitDialogStore() {
  for (const std::filesystem::path& file : SettingsStoreFiles(ToolkitStoreFolder(), kToolkitDialogStore)) {
    if (const int error = StoreFileError(file); error != 0) {
      refused_ = file;
      error_ = error;
      return;
    }
  }
}

std::string ToolkitDialogStore::Problem() const {
  if (!Refused()) return {};
  return std::string(InUiLanguage("Хранилище настроек диалогов выбора файлов и цветов ",
                                  "The file and colour dialogs' settings store ")) +
         refused_.string() + ": " + SystemErrorText(error_) +
         std::string(InUiLanguage(
             ". Оно не открыто: папки и дополнительные цвета диалогов в этом сеансе не сохраняются.",
             ". It was not opened: the dialogs' folders and custom colours are not kept in this session."));
}

std::string ToolkitDialogStore::Notice() const {
  if (!Refused() || !ToldDialogStoreProblems().insert({refused_, error_}).second) return {};
  return Problem();
}

void ToolkitDialogStore::Within(const std::function<void()>& step) const {
  if (!Refused()) {
    step();
    return;
  }
  const QString before = QString::fromStdString(ToolkitStoreFolder().string());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, DialogStandIn().Path());
  const Finally restore([&before] { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, before); });
  step();
}

void NameApplication() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

std::unique_ptr<QSettings> OpenUserSettings() {
  // A file of the store that became a pipe, a folder or too large since the start
  // would hold the toolkit or end the program: the values then come from an empty
  // stand-in, and a save says why.
  if (!CheckSettingsStoreFiles({kOrganizationName, kApplicationName}, FileAction::Read).ok()) {
    static const StandInFolder refused;
    return std::make_unique<QSettings>(refused.Path() + QStringLiteral("/refused.conf"), QSettings::NativeFormat);
  }
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QString::fromLatin1(kOrganizationName),
                                     QString::fromLatin1(kApplicationName));
}

namespace {

// The toolkit keeps the system's reason to itself: ask the file, then its folder,
// then the disk, with as much as the file holds and a page more written beside it.
int StoreWriteError(const std::filesystem::path& file) {
  if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return errno;
  if (::access(file.parent_path().c_str(), W_OK) != 0) return errno;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (const int error = TrialWriteError(file.parent_path(), (ec ? 0 : size) + 4096); error != 0) return error;
  return EIO;
}

// Whether writing `values` would make the store's `file` larger than the program
// opens at its start (kLargestSettingsStore): the values are written into a copy of
// it first where the file and the values together could pass the limit.
bool WouldPassStoreLimit(const std::filesystem::path& file, const std::vector<std::pair<QString, QVariant>>& values) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
  // The most a value can add: its key and text, each character escaped in six.
  std::uintmax_t most = size;
  for (const auto& [key, value] : values) most += 6 * (key.size() + value.toString().size()) + 64;
  if (most <= kLargestSettingsStore) return false;
  const StandInFolder trial;
  const std::filesystem::path copy = trial.Path().toStdString() + "/trial.conf";
  if (size > 0 && !std::filesystem::copy_file(file, copy, ec)) return false;
  {
    QSettings store(QString::fromStdString(copy.string()), QSettings::NativeFormat);
    for (const auto& [key, value] : values) store.setValue(key, value);
    store.sync();
    if (store.status() != QSettings::NoError) return false;  // the write itself says why
  }
  return std::filesystem::file_size(copy, ec) > kLargestSettingsStore && !ec;
}

}  // namespace

Status StoreUserSetting(const QString& key, const QVariant& value) {
  return StoreUserSettings({{key, value}});
}

Status StoreUserSettings(const std::vector<std::pair<QString, QVariant>>& values) {
  if (Status s = CheckSettingsStoreFiles({kOrganizationName, kApplicationName}, FileAction::Write); !s.ok())
    return s;
  const std::unique_ptr<QSettings> store = OpenUserSettings();
  const std::filesystem::path file = store->fileName().toStdString();
  if (Status s = MayReplaceFile(file); !s.ok()) return s;
  // A store the program would refuse at every later start is not made.
  if (WouldPassStoreLimit(file, values)) return Status::Error(FileErrorText(FileAction::Write, file, kWouldPassStoreLimit));
  for (const auto& [key, value] : values) store->setValue(key, value);
  // One write of the file (and one wait for the disk) for all of them.
  store->sync();
  if (store->status() == QSettings::NoError) return Status::Ok();
  return Status::Error(FileErrorText(FileAction::Write, file, StoreWriteError(file)));
}

}  // namespace tarv
