#pragma once
// What a stored chart keeps of each chart object: per class, a table of stored
// properties (name, type, default, write rule, legacy names) bound to the object's
// getters and setters. The native chart streams walk these tables both ways; a
// sub-object's property is named by its path ("LeftAxis.Maximum").
#include <QObject>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/core/native_value.h"

namespace tarv::chart {

enum class TStoredType { Bool, Int, Double, String, Ident, List, Binary, Set };

enum class TStoredWrite {
  Always,          // every time
  WhenNotDefault,  // when the value differs from the declared default
  WhenSet,         // when the getter gives a value (a condition of its own)
  Never            // read from older stored charts only
};

// The work a read leaves for after the whole chart is read (links by name).
struct TStoredReading {
  std::vector<std::function<void()>> loaded;
};

struct TStoredProperty {
  std::string name;
  TStoredType type;
  std::optional<NativeValue> defaultValue;
  TStoredWrite write;
  std::vector<std::string> legacyNames;
  // The value to store; none when a WhenSet condition finds nothing to store.
  std::function<std::optional<NativeValue>(QObject&)> get;
  std::function<void(QObject&, const NativeValue&, TStoredReading&)> set;
  // The object's value whatever the write rule says; none where the declaration
  // has no single value to compare.
  std::function<std::optional<NativeValue>(QObject&)> value;
};

// A stored value the object cannot take: an unknown name or a value of the wrong type.
class StoredPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The properties to write for the object, in declaration order (ancestors' first).
std::vector<std::pair<std::string, NativeValue>> StoredValuesOf(QObject& object);
// Gives one read property to the object through its declaration (current or legacy
// name); raises StoredPropertyError, or the setter's own error.
void ReadStoredValue(QObject& object, const std::string& name, const NativeValue& value,
                     TStoredReading& reading);
// Every declaration that applies to the object.
std::vector<const TStoredProperty*> StoredPropertiesOf(QObject& object);

class TMarksItem;
// A marks item's own look (frame, fill, font, gradient, shadow and shape settings)
// to write, and one such value read into it; Visible and Text are the item's own.
std::vector<std::pair<std::string, NativeValue>> StoredMarksItemValues(TMarksItem& item);
void ReadMarksItemValue(TMarksItem& item, const std::string& name, const NativeValue& value);

}  // namespace tarv::chart
