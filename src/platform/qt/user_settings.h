#pragma once
// The user's settings store, the stand-in for the user's registry: one file per
// user, named after the organisation and the application. It is opened by these
// names everywhere, so that no part of the program depends on the application
// object having been named first (an unnamed one makes the store report an access
// error although it wrote).
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

namespace tarv {

inline constexpr char kOrganizationName[] = "TarvProtocol";
inline constexpr char kApplicationName[] = "TarvProtocol";

// Names the running application after the store (for settings opened without names).
void NameApplication();

std::unique_ptr<QSettings> OpenUserSettings();

// Stores `value` under `key` and says whether the store's file holds it. A store
// the user made read-only is left as it was, also for root.
bool StoreUserSetting(const QString& key, const QVariant& value);

}  // namespace tarv
