#include "chart/editor_options.h"

#include <QSettings>
#include <memory>

namespace tarv::chart {
namespace {

QString Key(const std::string& name) {
  return QStringLiteral("Editor/") + QString::fromStdString(name);
}

std::unique_ptr<QSettings> Store() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Orvane Software"),
                                     QStringLiteral("Halvero Pro"));
}

}  // namespace

bool ReadEditorOptionBool(const std::string& name, bool fallback) {
  const QVariant v = Store()->value(Key(name));
  if (!v.isValid()) return fallback;
  const QString s = v.toString().trimmed().toLower();
  if (s == u"true" || s == u"1") return true;
  if (s == u"false" || s == u"0") return false;
  return fallback;
}

int ReadEditorOptionInt(const std::string& name, int fallback) {
  const QVariant v = Store()->value(Key(name));
  bool ok = false;
  const int i = v.toString().trimmed().toInt(&ok);
  return ok ? i : fallback;
}

void WriteEditorOptionBool(const std::string& name, bool value) {
  const std::unique_ptr<QSettings> s = Store();
  s->setValue(Key(name), value);
  s->sync();
}

void WriteEditorOptionInt(const std::string& name, int value) {
  const std::unique_ptr<QSettings> s = Store();
  s->setValue(Key(name), value);
  s->sync();
}

}  // namespace tarv::chart
