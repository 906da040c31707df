#pragma once
// The user's settings store, the stand-in for the user's registry: one file per
// user, named after the organisation and the application. It is opened by these
// names everywhere, so that no part of the program depends on the application
// object having been named first (an unnamed one makes the store report an access
// error although it wrote).
#include <QSettings>
#include <QString>
#include <QVariant>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "platform/system_errors.h"

class QTemporaryDir;

namespace tarv {

inline constexpr char kOrganizationName[] = "TarvProtocol";
inline constexpr char kApplicationName[] = "TarvProtocol";

// Names the running application after the store (for settings opened without names).
void NameApplication();

// The program's store; one whose files are refused (CheckSettingsStoreFiles) gives
// the values of an empty stand-in.
std::unique_ptr<QSettings> OpenUserSettings();

// Where a folder of this session's own is made, in order: TMPDIR when it names a
// folder, then /tmp.
std::vector<std::filesystem::path> TemporaryFolders();

// A folder of this session's own for a store that stands in for a refused one,
// removed with it; where none can be made, a place that keeps nothing.
class StandInFolder {
 public:
  StandInFolder();
  ~StandInFolder();
  StandInFolder(const StandInFolder&) = delete;
  StandInFolder& operator=(const StandInFolder&) = delete;

  bool Made() const { return folder_ != nullptr; }
  QString Path() const;

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

// Where the store's files live: $XDG_CONFIG_HOME or ~/.config.
std::filesystem::path UserSettingsFolder();

// A store the toolkit keeps per user, named by an organisation and an application.
struct SettingsStoreName {
  std::string organization;
  std::string application;
};
// The files such a store opens under `folder`: its own, the organisation's that it
// reads beneath it, and the lock file a write takes beside each. A store named by
// its organisation alone is the organisation's file.
std::vector<std::filesystem::path> SettingsStoreFiles(const std::filesystem::path& folder,
                                                      const SettingsStoreName& store);

// The toolkit's own store, which its file and colour dialogs read as they are made
// and write as they are destroyed (the folders last visited, the custom colours),
// whatever program shows them.
inline const SettingsStoreName kToolkitDialogStore{"QtProject", ""};

// Checks the files of the program's store and of the `others` (the chart editors')
// under `folder` before anything opens them, as the readers check theirs: each must
// be a regular file the toolkit can hold in memory, no larger than
// kLargestSettingsStore, or absent (the toolkit would wait for a writer on a pipe,
// seek a lock held by a folder for ever, end the program on a file larger than the
// memory, and read a large store for seconds at every use: the start or the close
// would not end). Otherwise UserSettingsStoreProblem says why, naming the store as
// the program's or the graphic editor's, and false. A refused file of the program's
// store puts every store of this run in an empty stand-in folder; one of the
// others' is stood in for by their own checks before each use.
bool GuardUserSettingsStore(const std::filesystem::path& folder,
                            const std::vector<SettingsStoreName>& others = {});
// The refusal of the last GuardUserSettingsStore, in the language of the texts
// shown; empty when the store is in use.
std::string UserSettingsStoreProblem();

// Where the toolkit keeps the user's stores now: the user's folder, or the stand-in
// of a refused start.
std::filesystem::path ToolkitStoreFolder();
// Ok when every file `store` opens there is absent or a regular file the toolkit
// can hold and reads at once (UnusableFileError, kLargestSettingsStore); otherwise
// `action` on the first that is not, failed, with the reason. Checked before each use, before the toolkit opens anything (it
// reads the store's files as it opens it), for what became a pipe, a folder or a
// file too large after the start.
Status CheckSettingsStoreFiles(const SettingsStoreName& store, FileAction action);

// Keeps the toolkit's dialogs off their store when a file of it is no regular file
// or too large (a pipe would hold a dialog until a writer came, a folder in the
// lock's place its close for ever, a file larger than the memory would end the
// program as the dialog is made). Made before a dialog, it checks the store's files
// where the toolkit keeps them now; a refused store is left as it is, and the steps
// that make and destroy the dialog run on a stand-in store of this session's own.
class ToolkitDialogStore {
 public:
  ToolkitDialogStore();
  ToolkitDialogStore(const ToolkitDialogStore&) = delete;
  ToolkitDialogStore& operator=(const ToolkitDialogStore&) = delete;

  bool Refused() const { return !refused_.empty(); }
  // The refused file, why it is not used and what is not kept, in the language of
  // the texts shown; empty when the store is in use.
  std::string Problem() const;
  // The problem the first time this session it is met (the same file for the same
  // reason), else empty: the user is told once, before the dialog.
  std::string Notice() const;
  // Runs `step` with the toolkit's stores in the stand-in folder when the store is
  // refused, else as it is; nothing opens the refused file meanwhile.
  void Within(const std::function<void()>& step) const;

 private:
  std::filesystem::path refused_;
  int error_ = 0;
};

// Stores `value` under `key`; an error, worded as a write and saying why (a full
// disk as a full disk), when the store's file does not hold it. A store the user
// made read-only is left as it was, also for root.
Status StoreUserSetting(const QString& key, const QVariant& value);
// Several values, the file written once.
Status StoreUserSettings(const std::vector<std::pair<QString, QVariant>>& values);

}  // namespace tarv
