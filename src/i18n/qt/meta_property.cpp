/*
 * Wraps a single Qt meta-property as a typed host property. MakeMetaProperty finds it by name,
 * TypeKind tells the caller which typed setter fits, and the setters pass their value through
 * Write, which converts it to the declared type. ValueText goes the other way and produces texts
 * in the form those setters parse. Once the object is destroyed, setters that return a result give
 * false.
 */
#include "i18n/qt/meta_property.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <limits>
#include <optional>
#include <string>

#include "i18n/locale_settings.h"
#include "i18n/locale_text.h"
#include "platform/string_list.h"

namespace tarv {
namespace {

// The meta-property describes the class, not the object, so Name and TypeKind still answer after
// the object is gone; reads and writes check the QPointer first.
class QtMetaHostProperty : public HostProperty {
 public:
  QtMetaHostProperty(QObject* object, QMetaProperty property) : o_(object), p_(property) {}

  std::string Name() const override { return p_.name(); }
  PropertyKind Kind() const override { return PropertyKind::Other; }
  bool Readable() const override { return p_.isReadable(); }
  bool Writable() const override { return p_.isWritable(); }
  std::string Text() const override { return o_ ? p_.read(o_).toString().toStdString() : std::string(); }
  // The result of Write is dropped: a text that does not convert to a number property leaves the
  // old value without a sign.
  void SetText(const std::string& text) override { Write(QString::fromStdString(text)); }

  TTypeKind TypeKind() const override {
    // Flags come first because isEnumType() is true for them as well; the other order would report
    // each set as a plain enumeration.
    if (p_.isFlagType()) return tkSet;
    if (p_.isEnumType()) return tkEnumeration;
    switch (p_.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Short:
      case QMetaType::UShort:
        return tkInteger;
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
        return tkInt64;
      case QMetaType::Bool:
        return tkEnumeration;
      case QMetaType::Double:
      case QMetaType::Float:
        return tkFloat;
      case QMetaType::QString:
        return tkString;
      default:
        return tkUnknown;
    }
  }
  bool SetOrdinal(std::int64_t value) override {
    // The limit is that of int for all types counted as tkInteger: 2147483648 is turned down here
    // instead of reaching the narrowing conversion.
    if (TypeKind() == tkInteger &&
        (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())) {
      return false;
    }
    return Write(QVariant::fromValue(static_cast<qlonglong>(value)));
  }
  bool SetEnumName(std::string_view name) override {
    if (p_.metaType().id() == QMetaType::Bool) {
      if (SameTextAscii(name, "True")) return Write(true);
      if (SameTextAscii(name, "False")) return Write(false);
      return false;
    }
    if (!p_.isEnumType()) return false;
    bool ok = false;
    // The view need not end in a null character, so it is copied first. Unlike the two bool words,
    // keys must match in case. The ok flag tells an unknown key from one whose value is -1.
    const int value = p_.enumerator().keyToValue(std::string(name).c_str(), &ok);
    return ok && Write(value);
  }
  bool SetFloat(double value) override { return Write(value); }
  // The texts the setters take back: what collecting keeps for the extended items.
  std::optional<std::string> ValueText() const override {
    if (!o_ || !p_.isReadable()) return std::nullopt;
    const QVariant v = p_.read(o_);
    if (p_.isFlagType()) {
      QByteArray keys = p_.enumerator().valueToKeys(v.toInt());
      // Qt joins keys with "|" while SetSetText splits at commas, so "A|B" is kept as "A,B".
      return keys.replace('|', ',').toStdString();
    }
    if (p_.isEnumType()) {
      const char* key = p_.enumerator().valueToKey(v.toInt());
      // A value that matches no key yields no text at all, not an empty one.
      return key ? std::optional<std::string>(key) : std::nullopt;
    }
    switch (p_.metaType().id()) {
      case QMetaType::Bool:
        return v.toBool() ? "True" : "False";
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        // Read as unsigned, so values above the signed maximum do not turn negative.
        return std::to_string(v.toULongLong());
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::LongLong:
        return std::to_string(v.toLongLong());
      case QMetaType::Double:
      case QMetaType::Float:
        return FloatToLocaleText(v.toDouble(), ProcessLocale());
      case QMetaType::QString:
        return v.toString().toStdString();
      default:
        return std::nullopt;
    }
  }
  bool SetSetText(std::string_view elements) override {
    if (!p_.isFlagType()) return false;
    int value = 0;
    for (const std::string& key : ParseCommaText(elements)) {
      bool ok = false;
      const int bit = p_.enumerator().keyToValue(key.c_str(), &ok);
      // An unknown key stops before anything is written, so the property is never half set. Keys
      // with values 1 and 4 write 5; a list without keys writes 0.
      if (!ok) return false;
      value |= bit;
    }
    return Write(value);
  }

 private:
  bool Write(const QVariant& value) {
    if (!o_) return false;
    QVariant converted = value;
    // Enumerations skip the conversion because QMetaProperty::write takes an integer for them
    // itself. For the rest, convert() works in place, hence the copy.
    if (!p_.isEnumType() && !converted.convert(p_.metaType())) return false;
    return p_.write(o_, converted);
  }

  QPointer<QObject> o_;
  QMetaProperty p_;
};

}  // namespace

std::unique_ptr<HostProperty> MakeMetaProperty(QObject* object, std::string_view name) {
  if (!object) return nullptr;
  const QMetaObject* meta = object->metaObject();
  // Searched by hand because indexOfProperty() minds case. Base class properties have the lower
  // indexes, so they win when two names differ only in case.
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (SameTextAscii(p.name(), name)) return std::make_unique<QtMetaHostProperty>(object, p);
  }
  return nullptr;
}

}  // namespace tarv
