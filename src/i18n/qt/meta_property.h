#pragma once
// Any Q_PROPERTY of an object as a typed host property, for the extended items:
// int, qlonglong, bool (an enumeration of False and True), double, QString,
// Q_ENUM enumerations by key and Q_FLAG sets by keys.
#include <memory>
#include <string_view>

#include "i18n/host.h"

class QObject;

namespace tarv {

// Null when the object has no property of that name (ASCII case ignored).
std::unique_ptr<HostProperty> MakeMetaProperty(QObject* object, std::string_view name);

}  // namespace tarv
