/*
 * Stores the look of a single marks item as name and value pairs and reads such pairs back. One
 * shared table, built with StoreShape, describes the values, and each call wraps the item in a
 * holder so that the table's callbacks can reach it. Writing walks the table in order; reading
 * looks up one name and throws if it is unknown.
 */
#include <algorithm>

#include "chart/core/series_marks.h"
#include "chart/stored_properties.h"
#include "chart/stored_sub_object.h"

namespace tarv::chart {

namespace {

using namespace stored;

// A marks item as the object its table reaches.
struct MarksItemHolder : QObject {
  // Borrowed, and set before the table is used.
  TMarksItem* item = nullptr;
};

// The item's own look; its Visible and Text are written by the item's block itself.
const std::vector<TStoredProperty>& MarksItemTable() {
  static const std::vector<TStoredProperty> table = [] {
    std::vector<TStoredProperty> out;
    // No visibility in the look, so no Visible entry is made.
    StoreShape(SubObject<TVuzCustomShape>(
                   out, "", [](QObject& o) -> TVuzCustomShape* { return dynamic_cast<MarksItemHolder&>(o).item; }),
               TShapeLook{std::nullopt, clInfoBk});
    return out;
  }();
  return table;
}

}  // namespace

std::vector<std::pair<std::string, NativeValue>> StoredMarksItemValues(TMarksItem& item) {
  MarksItemHolder holder;
  holder.item = &item;
  std::vector<std::pair<std::string, NativeValue>> out;
  // Entries kept for older charts, such as ShadowColor, are read but not written.
  for (const TStoredProperty& p : MarksItemTable())
    if (p.write != TStoredWrite::Never)
      if (std::optional<NativeValue> v = p.get(holder)) out.emplace_back(p.name, std::move(*v));
  return out;
}

void ReadMarksItemValue(TMarksItem& item, const std::string& name, const NativeValue& value) {
  const auto& table = MarksItemTable();
  const auto it = std::find_if(table.begin(), table.end(), [&](const TStoredProperty& p) { return p.name == name; });
  if (it == table.end()) throw StoredPropertyError("Unknown stored property " + name);
  MarksItemHolder holder;
  holder.item = &item;
  // The setter requires a reading state; nothing is taken from it here.
  TStoredReading unused;
  it->set(holder, value, unused);
}

}  // namespace tarv::chart
