#include "i18n/extended_items.h"

#include <array>

#include "platform/string_list.h"

namespace tarv {
namespace {

constexpr std::array<const char*, 18> kKindNames = {
    "tkUnknown", "tkInteger", "tkChar",   "tkEnumeration", "tkFloat",     "tkString",
    "tkSet",     "tkClass",   "tkMethod", "tkWChar",       "tkLString",   "tkWString",
    "tkVariant", "tkArray",   "tkRecord", "tkInterface",   "tkInt64",     "tkDynArray",
};

}  // namespace

const char* TypeKindName(TTypeKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < kKindNames.size() ? kKindNames[i] : kKindNames[0];
}

std::optional<TTypeKind> TypeKindByName(std::string_view name) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (SameTextAscii(name, kKindNames[i])) return static_cast<TTypeKind>(i);
  }
  return std::nullopt;
}

TtrExtendedItem* TtrExtendedItems::Find(std::string_view identifier) {
  for (TtrExtendedItem& item : items_) {
    if (SameTextAscii(item.Identifier, identifier)) return &item;
  }
  return nullptr;
}

}  // namespace tarv
