#include "platform/qt/user_settings.h"

#include <QCoreApplication>

#include "platform/file_io.h"

namespace tarv {

void NameApplication() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

std::unique_ptr<QSettings> OpenUserSettings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QString::fromLatin1(kOrganizationName),
                                     QString::fromLatin1(kApplicationName));
}

bool StoreUserSetting(const QString& key, const QVariant& value) {
  const std::unique_ptr<QSettings> store = OpenUserSettings();
  if (!MayReplaceFile(store->fileName().toStdString()).ok()) return false;
  store->setValue(key, value);
  store->sync();
  return store->status() == QSettings::NoError;
}

}  // namespace tarv
