/*
 * Keeps three process-wide stores: series and function entries, tool classes, and a map from class
 * name to class info. Registering a type or tool also puts its class into the name map, while
 * unregistering only removes list entries, so the name can still be found. The stores hold plain
 * pointers to the class infos and do not own them, so each info must outlive its registration.
 * Nothing here locks, so callers must not register from several threads at once.
 */
#include "chart/core/series_registry.h"

#include <algorithm>
#include <map>

namespace tarv::chart {

// Walks the parent chain starting at the class itself and compares addresses, not names, so two
// infos with equal names count as different classes.
bool TChartClassInfo::InheritsFrom(const TChartClassInfo& other) const {
  for (const TChartClassInfo* c = this; c; c = c->parent)
    if (c == &other) return true;
  return false;
}

namespace {
// A function-local static is built on first use, so registrations run from other files' static
// initializers work in whatever order those run.
std::unique_ptr<TVuzSeriesTypes>& SeriesTypesSlot() {
  static std::unique_ptr<TVuzSeriesTypes> types;
  return types;
}
// The transparent comparator std::less<> lets FindChartClass search by string_view without
// building a string.
std::map<std::string, const TChartClassInfo*, std::less<>>& ClassesByName() {
  static std::map<std::string, const TChartClassInfo*, std::less<>> classes;
  return classes;
}
// Null is never listed, so a null in a caller's list cannot match the entries that have no series
// class or no function class.
bool Listed(const std::vector<const TChartClassInfo*>& list, const TChartClassInfo* c) {
  return c && std::find(list.begin(), list.end(), c) != list.end();
}
}  // namespace

const TVuzSeriesType* TVuzSeriesTypes::FindByClass(const TChartClassInfo& seriesClass) const {
  for (const TVuzSeriesType& t : items_)
    if (t.seriesClass == &seriesClass && !t.functionClass) return &t;
  return nullptr;
}

TVuzSeriesTypes* SeriesTypes() { return SeriesTypesSlot().get(); }
// Pointers got earlier from SeriesTypes dangle after this, and the next registration starts a new
// list. The tool list and the name map are untouched.
void FreeSeriesTypes() { SeriesTypesSlot().reset(); }

void RegisterSeriesType(const TChartClassInfo* seriesClass, const TChartClassInfo* functionClass,
                        TextId description, TextId galleryPage, int gallerySeries) {
  auto& slot = SeriesTypesSlot();
  if (!slot) slot = std::make_unique<TVuzSeriesTypes>();
  // Names are registered before the duplicate check, so a repeated registration still refreshes
  // the name map.
  if (seriesClass) RegisterChartClass(*seriesClass);
  if (functionClass) RegisterChartClass(*functionClass);
  // The pair is the key: one series class may appear alone and again with each function class. A
  // repeat keeps the first entry's description, page and series count.
  for (const TVuzSeriesType& t : slot->items_)
    if (t.seriesClass == seriesClass && t.functionClass == functionClass) return;
  slot->items_.push_back({seriesClass, functionClass, description, galleryPage, gallerySeries});
}

void RegisterSeriesClass(const TChartClassInfo& seriesClass, TextId description,
                         TextId galleryPage, int gallerySeries) {
  RegisterSeriesType(&seriesClass, nullptr, description, galleryPage, gallerySeries);
}

void RegisterSeriesClassStandard(const TChartClassInfo& seriesClass, TextId description) {
  RegisterSeriesClass(seriesClass, description, EngineText::Standard, 2);
}

void RegisterFunctionClass(const TChartClassInfo& functionClass, TextId description,
                           TextId galleryPage, int gallerySeries) {
  RegisterSeriesType(nullptr, &functionClass, description, galleryPage, gallerySeries);
}

void RegisterFunctionClassStandard(const TChartClassInfo& functionClass, TextId description) {
  RegisterFunctionClass(functionClass, description, EngineText::Standard, 2);
}

// Removes every entry of the listed classes, including those paired with a function class.
void UnregisterSeriesTypes(const std::vector<const TChartClassInfo*>& seriesClasses) {
  if (TVuzSeriesTypes* types = SeriesTypes())
    std::erase_if(types->items_,
                  [&](const TVuzSeriesType& t) { return Listed(seriesClasses, t.seriesClass); });
}

void UnregisterFunctionTypes(const std::vector<const TChartClassInfo*>& functionClasses) {
  if (TVuzSeriesTypes* types = SeriesTypes())
    std::erase_if(types->items_,
                  [&](const TVuzSeriesType& t) { return Listed(functionClasses, t.functionClass); });
}

// A class registered only together with a function class also gets its plain name, because
// FindByClass skips paired entries.
std::string SeriesTypeDescription(const TChartClassInfo& seriesClass) {
  if (const TVuzSeriesTypes* types = SeriesTypes())
    if (const TVuzSeriesType* t = types->FindByClass(seriesClass)) return t->Description();
  return seriesClass.name;
}

int TVuzToolTypes::IndexOf(const TChartClassInfo* toolClass) const {
  const auto it = std::find(items_.begin(), items_.end(), toolClass);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TVuzToolTypes& ToolTypes() {
  static TVuzToolTypes types;
  return types;
}

void RegisterToolTypes(const std::vector<const TChartClassInfo*>& toolClasses) {
  TVuzToolTypes& types = ToolTypes();
  for (const TChartClassInfo* c : toolClasses) {
    // The list is searched again for each class, so a class given twice in one call is also added
    // once.
    if (!c || types.IndexOf(c) >= 0) continue;
    types.items_.push_back(c);
    RegisterChartClass(*c);
  }
}

void UnregisterToolTypes(const std::vector<const TChartClassInfo*>& toolClasses) {
  std::erase_if(ToolTypes().items_,
                [&](const TChartClassInfo* c) { return Listed(toolClasses, c); });
}

// The last registration of a name wins, replacing the earlier pointer.
void RegisterChartClass(const TChartClassInfo& info) { ClassesByName()[info.name] = &info; }

const TChartClassInfo* FindChartClass(std::string_view name) {
  const auto& classes = ClassesByName();
  const auto it = classes.find(name);
  return it == classes.end() ? nullptr : it->second;
}

// With "Line1" and "Line2" taken, prefix "Line" gives "Line3". The loop ends only when the
// callback returns false.
std::string MakeUniqueComponentName(std::string_view prefix,
                                    const std::function<bool(std::string_view)>& taken) {
  for (int n = 1;; ++n) {
    std::string name = std::string(prefix) + std::to_string(n);
    if (!taken(name)) return name;
  }
}

}  // namespace tarv::chart
