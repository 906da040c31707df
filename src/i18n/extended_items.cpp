/*
 * Translates property kinds to and from their names, wraps an item's values into "ValuesEx" bytes
 * and back, and looks items up by identifier. Writing and reading share the same property name, so
 * bytes stored by one side are recognised by the other.
 */
#include "i18n/extended_items.h"

#include <array>

#include "i18n/translation_data.h"
#include "platform/string_list.h"

namespace tarv {
namespace {

// The position in this table is the enumerator's value, so the order must follow TTypeKind
// exactly.
constexpr std::array<const char*, 18> kKindNames = {
    "tkUnknown", "tkInteger", "tkChar",   "tkEnumeration", "tkFloat",     "tkString",
    "tkSet",     "tkClass",   "tkMethod", "tkWChar",       "tkLString",   "tkWString",
    "tkVariant", "tkArray",   "tkRecord", "tkInterface",   "tkInt64",     "tkDynArray",
};

}  // namespace

const char* TypeKindName(TTypeKind kind) {
  // A negative kind becomes a huge unsigned index here, so the one bound check below covers both
  // ends.
  const auto i = static_cast<std::size_t>(kind);
  return i < kKindNames.size() ? kKindNames[i] : kKindNames[0];
}

std::optional<TTypeKind> TypeKindByName(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (SameTextAscii(name, kKindNames[i])) return static_cast<TTypeKind>(i);
  }
  return std::nullopt;
}

std::optional<std::string> StoredValuesEx(const TtrExtendedItem& item, const TtrExtendedItem* ancestor,
                                          bool useInheritedData) {
  if (item.Values.empty()) return std::nullopt;
  if (ancestor && (useInheritedData || ancestor->Values == item.Values)) return std::nullopt;
  return WrapBinaryProperty("ValuesEx", item.Values);
}

std::optional<std::string> ReadValuesEx(std::string_view bytes) {
  const std::optional<std::string_view> payload = UnwrapBinaryProperty("ValuesEx", bytes);
  return payload ? std::optional<std::string>(*payload) : std::nullopt;
}

TtrExtendedItem* TtrExtendedItems::Find(std::string_view identifier) {
  for (TtrExtendedItem& item : items_) {
    // The pointer leads into the vector, so a later Add, Delete or Clear can invalidate it.
    if (SameTextAscii(item.Identifier, identifier)) return &item;
  }
  return nullptr;
}

}  // namespace tarv
