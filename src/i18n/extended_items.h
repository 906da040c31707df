#pragma once
// Extended translation items as translation files carry them: a property path, the
// property's kind and one text per language.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarv {

// The kinds of published properties, in their order.
enum TTypeKind : int {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
};

// "tkUnknown" … "tkDynArray".
const char* TypeKindName(TTypeKind kind);
// The kind of that name (ASCII case ignored), none for other texts.
std::optional<TTypeKind> TypeKindByName(std::string_view name);

struct TtrExtendedItem {
  // Component name (or the window's class name), then "." and property names.
  std::string Identifier;
  TTypeKind PropertyType = tkUnknown;
  // One text per language, each followed by the translator's delimiter byte.
  std::string Values;
};

// The "ValuesEx" bytes a form resource stores an item's values in, the values as
// they are; none when nothing is stored: empty values, or, for an item the window
// inherits (`ancestor`), inherited data in use or the inherited item's very values.
std::optional<std::string> StoredValuesEx(const TtrExtendedItem& item, const TtrExtendedItem* ancestor,
                                          bool useInheritedData);
// The values of stored "ValuesEx" bytes (all the payload; empty for an empty one);
// none for bytes that are no such property.
std::optional<std::string> ReadValuesEx(std::string_view bytes);

class TtrExtendedItems {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TtrExtendedItem& Items(int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TtrExtendedItem& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  TtrExtendedItem& Add() { return items_.emplace_back(); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  // The first item with that identifier (ASCII case ignored), or null.
  TtrExtendedItem* Find(std::string_view identifier);

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<TtrExtendedItem> items_;
};

}  // namespace tarv
