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
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"
#include "platform/system_errors.h"

namespace tarv {

inline constexpr char kOrganizationName[] = "TarvProtocol";
inline constexpr char kApplicationName[] = "TarvProtocol";

// Names the running application after the store (for settings opened without names).
void NameApplication();

// The program's store; one whose files are refused (CheckSettingsStoreFiles) gives
// the values of an empty stand-in.
std::unique_ptr<QSettings> OpenUserSettings();

// Where the store's files live: $XDG_CONFIG_HOME or ~/.config.
std::filesystem::path UserSettingsFolder();

// A store the toolkit keeps per user, named by an organisation and an application.
struct SettingsStoreName {
  std::string organization;
  std::string application;
};
// The files such a store opens under `folder`: its own, the organisation's that it
// reads beneath it, and the lock file a write takes beside each.
std::vector<std::filesystem::path> SettingsStoreFiles(const std::filesystem::path& folder,
                                                      const SettingsStoreName& store);

// Checks the files of the program's store and of the `others` (the chart editors')
// under `folder` before anything opens them, as the readers check theirs: each must
// be a regular file or absent (the toolkit would wait for a writer on a pipe, and
// seek a lock held by a folder for ever: the start or the close would hang).
// Otherwise every store of this run is an empty stand-in folder and
// UserSettingsStoreProblem says why. False then.
bool GuardUserSettingsStore(const std::filesystem::path& folder,
                            const std::vector<SettingsStoreName>& others = {});
// The refusal of the last GuardUserSettingsStore, in the language of the texts
// shown; empty when the store is in use.
std::string UserSettingsStoreProblem();

// Where the toolkit keeps the user's stores now: the user's folder, or the stand-in
// of a refused start.
std::filesystem::path ToolkitStoreFolder();
// Ok when every file `store` opens there is a regular file or absent; otherwise
// `action` on the first that is not, failed, with the reason. Checked before each
// use, before the toolkit opens anything (it reads the store's files as it opens
// it), for what became a pipe or a folder after the start.
Status CheckSettingsStoreFiles(const SettingsStoreName& store, FileAction action);

// Stores `value` under `key`; an error, worded as a write and saying why (a full
// disk as a full disk), when the store's file does not hold it. A store the user
// made read-only is left as it was, also for root.
Status StoreUserSetting(const QString& key, const QVariant& value);
// Several values, the file written once.
Status StoreUserSettings(const std::vector<std::pair<QString, QVariant>>& values);

}  // namespace tarv
