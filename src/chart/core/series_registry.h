#pragma once
// The process-wide registries of series types and tool types. A series type is a
// series class, optionally paired with a function class, with a description and a
// gallery page that are engine texts (kept as references, so a language change
// shows in the gallery) and the number of series the gallery shows. Every class
// given to a registry is also known by name, so stored charts can make it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/core/chart_texts.h"

namespace tarv::chart {

// A series, function or tool class as the registries know it: its name and the
// class it derives from.
struct TChartClassInfo {
  std::string name;
  const TChartClassInfo* parent = nullptr;
  // This class or one derived from `other`.
  bool InheritsFrom(const TChartClassInfo& other) const;
};

struct TVuzSeriesType {
  const TChartClassInfo* seriesClass = nullptr;
  const TChartClassInfo* functionClass = nullptr;
  TextId description = EngineText::Line;
  TextId galleryPage = EngineText::Standard;
  int gallerySeries = 2;
  const std::string& Description() const { return Text(description); }
  const std::string& GalleryPage() const { return Text(galleryPage); }
};

class TVuzSeriesTypes {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // The caller keeps 0 <= index < Count.
  const TVuzSeriesType& ItemAt(int index) const { return items_[static_cast<size_t>(index)]; }
  // The first entry of that series class without a function class, or none.
  const TVuzSeriesType* FindByClass(const TChartClassInfo& seriesClass) const;
  void Clear() { items_.clear(); }

 private:
  friend void RegisterSeriesType(const TChartClassInfo*, const TChartClassInfo*, TextId, TextId, int);
  friend void UnregisterSeriesTypes(const std::vector<const TChartClassInfo*>&);
  friend void UnregisterFunctionTypes(const std::vector<const TChartClassInfo*>&);
  std::vector<TVuzSeriesType> items_;
};

// The series type registry; none until the first registration.
TVuzSeriesTypes* SeriesTypes();
// Frees the series type registry (at exit, and between tests).
void FreeSeriesTypes();

// Nothing more than the streaming registration when an entry of the same series
// and function class exists.
void RegisterSeriesType(const TChartClassInfo* seriesClass, const TChartClassInfo* functionClass,
                        TextId description, TextId galleryPage, int gallerySeries);
void RegisterSeriesClass(const TChartClassInfo& seriesClass, TextId description,
                         TextId galleryPage, int gallerySeries);
// Page "Standard", two gallery series.
void RegisterSeriesClassStandard(const TChartClassInfo& seriesClass, TextId description);
void RegisterFunctionClass(const TChartClassInfo& functionClass, TextId description,
                           TextId galleryPage, int gallerySeries);
void RegisterFunctionClassStandard(const TChartClassInfo& functionClass, TextId description);
void UnregisterSeriesTypes(const std::vector<const TChartClassInfo*>& seriesClasses);
void UnregisterFunctionTypes(const std::vector<const TChartClassInfo*>& functionClasses);

// The registered description of the class, else the class name.
std::string SeriesTypeDescription(const TChartClassInfo& seriesClass);

// The tool type registry: tool classes in registration order, each once.
class TVuzToolTypes {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const TChartClassInfo* ItemAt(int index) const { return items_[static_cast<size_t>(index)]; }
  int IndexOf(const TChartClassInfo* toolClass) const;

 private:
  friend void RegisterToolTypes(const std::vector<const TChartClassInfo*>&);
  friend void UnregisterToolTypes(const std::vector<const TChartClassInfo*>&);
  std::vector<const TChartClassInfo*> items_;
};
TVuzToolTypes& ToolTypes();
void RegisterToolTypes(const std::vector<const TChartClassInfo*>& toolClasses);
void UnregisterToolTypes(const std::vector<const TChartClassInfo*>& toolClasses);

// Classes known by name for stored charts; none for an unknown name.
void RegisterChartClass(const TChartClassInfo& info);
const TChartClassInfo* FindChartClass(std::string_view name);

// prefix + n with the first n = 1, 2, ... that `taken` refuses.
std::string MakeUniqueComponentName(std::string_view prefix,
                                    const std::function<bool(std::string_view)>& taken);

}  // namespace tarv::chart
