#include "chart/editor_options.h"

#include <QSettings>
#include <memory>

#include "platform/qt/user_settings.h"

namespace tarv::chart {
namespace {

QString Key(const std::string& name) {
  return QStringLiteral("Editor/") + QString::fromStdString(name);
}

// A pipe among the store's files would hold the editor until a writer came, a
// folder in the lock's place its close for ever, a large store its every use: such
// a store is left alone, and the editor keeps its options for the session in a
// stand-in of its own.
const SettingsStoreName kStore{kEditorOptionsOrganization, kEditorOptionsApplication};

std::unique_ptr<QSettings> Store() {
  if (!CheckSettingsStoreFiles(kStore, FileAction::Read).ok()) {
    static const StandInFolder standIn;
    return std::make_unique<QSettings>(standIn.Path() + QStringLiteral("/editors.conf"), QSettings::NativeFormat);
  }
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QString::fromLatin1(kEditorOptionsOrganization),
                                     QString::fromLatin1(kEditorOptionsApplication));
}

QVariant Stored(const std::string& name) { return Store()->value(Key(name)); }

void Keep(const std::string& name, const QVariant& value) {
  const std::unique_ptr<QSettings> s = Store();
  s->setValue(Key(name), value);
  s->sync();
}

}  // namespace

bool ReadEditorOptionBool(const std::string& name, bool fallback) {
  const QVariant v = Stored(name);
  if (!v.isValid()) return fallback;
  const QString s = v.toString().trimmed().toLower();
  if (s == u"true" || s == u"1") return true;
  if (s == u"false" || s == u"0") return false;
  return fallback;
}

int ReadEditorOptionInt(const std::string& name, int fallback) {
  const QVariant v = Stored(name);
  bool ok = false;
  const int i = v.toString().trimmed().toInt(&ok);
  return ok ? i : fallback;
}

void WriteEditorOptionBool(const std::string& name, bool value) { Keep(name, value); }

void WriteEditorOptionInt(const std::string& name, int value) { Keep(name, value); }

}  // namespace tarv::chart
