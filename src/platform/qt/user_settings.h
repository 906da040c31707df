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

namespace tarv {

inline constexpr char kOrganizationName[] = "TarvProtocol";
inline constexpr char kApplicationName[] = "TarvProtocol";

// Names the running application after the store (for settings opened without names).
void NameApplication();

std::unique_ptr<QSettings> OpenUserSettings();

// Where the store's files live: $XDG_CONFIG_HOME or ~/.config.
std::filesystem::path UserSettingsFolder();
// Checks the store's files under `folder` before anything opens them, as the readers
// check theirs: each must be a regular file or absent (the toolkit would wait for a
// writer on a pipe, and every start would hang). Otherwise the store of this run is
// an empty stand-in folder and UserSettingsStoreProblem says why. False then.
bool GuardUserSettingsStore(const std::filesystem::path& folder);
// The refusal of the last GuardUserSettingsStore, in the language of the texts
// shown; empty when the store is in use.
std::string UserSettingsStoreProblem();

// Stores `value` under `key`; an error, worded as a write and saying why, when the
// store's file does not hold it. A store the user made read-only is left as it
// was, also for root.
Status StoreUserSetting(const QString& key, const QVariant& value);
// Several values, the file written once.
Status StoreUserSettings(const std::vector<std::pair<QString, QVariant>>& values);

}  // namespace tarv
