/*
 * Turns a chart into a tree of NativeObject nodes and back, and writes that tree as text or
 * binary. The root is the chart, its children are series and then tools, and a series holds its
 * marks' items and at most one function. Writing runs inside WithStoreState, which changes the
 * chart for the time of the call and then restores it. Reading checks the root class and the names
 * first, then builds a new chart in loading state. Damaged or unknown input ends in a
 * ChartException.
 */
#include "chart_editors/native_chart.h"

#include <algorithm>
#include <set>

#include "chart/chart.h"
#include "chart/chart_annotation_tool.h"
#include "chart/chart_axis_tools.h"
#include "chart/chart_draw_line_tool.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_functions.h"
#include "chart/chart_image_tool.h"
#include "chart/chart_series_animation.h"
#include "chart/chart_value_tools.h"
#include "chart/chart_series.h"
#include "chart/core/chart_exception.h"
#include "chart/series_types.h"
#include "chart/stored_properties.h"
#include "platform/file_io.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

// Written as the root's class whatever class the chart really has; reading creates a TChart for
// each accepted root name.
constexpr const char* kChartClass = "TChart";

// The set lives in a function, so it is built at first use and is ready even if a registration
// runs during static initialisation.
std::set<std::string>& RootClasses() {
  // The unit's start registers the two extra classes.
  static std::set<std::string> classes{kChartClass, "TChartChart", "TODBCChart"};
  return classes;
}

// The tool classes a stream names, a derived class before its parent.
struct StoredToolClass {
  const char* name;
  bool (*is)(const TVuzCustomTool&);
  TVuzCustomTool* (*make)(QObject* owner);
};

// Both lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
template <class T>
constexpr StoredToolClass ToolClass(const char* name) {
  return {name, [](const TVuzCustomTool& t) { return dynamic_cast<const T*>(&t) != nullptr; },
          [](QObject* owner) -> TVuzCustomTool* { return new T(owner); }};
}

constexpr StoredToolClass kToolClasses[] = {
    ToolClass<TCursorTool>("TCursorTool"),         ToolClass<TDragMarksTool>("TDragMarksTool"),
    ToolClass<TAxisArrowTool>("TAxisArrowTool"),   ToolClass<TDrawLineTool>("TDrawLineTool"),
    ToolClass<TNearestTool>("TNearestTool"),       ToolClass<TColorBandTool>("TColorBandTool"),
    ToolClass<TColorLineTool>("TColorLineTool"),   ToolClass<TRotateTool>("TRotateTool"),
    ToolClass<TChartImageTool>("TChartImageTool"), ToolClass<TMarksTipTool>("TMarksTipTool"),
    ToolClass<TRectangleTool>("TRectangleTool"),   ToolClass<TAnnotationTool>("TAnnotationTool"),
    ToolClass<TSeriesAnimationTool>("TSeriesAnimationTool"), ToolClass<TGridBandTool>("TGridBandTool"),
    ToolClass<TAxisScrollTool>("TAxisScrollTool"), ToolClass<TClipSeriesTool>("TClipSeriesTool")};

// The first match wins, and dynamic_cast also accepts derived classes. A tool class added after
// its parent in the table would be stored under the parent's name and come back as the parent.
const StoredToolClass* ToolClassOf(const TVuzCustomTool& tool) {
  for (const StoredToolClass& c : kToolClasses)
    if (c.is(tool)) return &c;
  return nullptr;
}

const StoredToolClass* ToolClassNamed(const std::string& name) {
  for (const StoredToolClass& c : kToolClasses)
    if (name == c.name) return &c;
  return nullptr;
}

// Entries of the series list that are not TChartSeries are left out, so they are neither flagged
// nor stored.
std::vector<TChartSeries*> ChartSeriesOf(TCustomChart& chart) {
  std::vector<TChartSeries*> out;
  for (PanelSeries* s : chart.SeriesList())
    if (auto* series = dynamic_cast<TChartSeries*>(s)) out.push_back(series);
  return out;
}

NativeObject ObjectOf(QObject& object, std::string className) {
  NativeObject o;
  o.className = std::move(className);
  o.name = object.objectName().toStdString();
  for (auto& [name, value] : StoredValuesOf(object)) o.properties.push_back({name, std::move(value)});
  return o;
}

// Runs `write` with the chart nameless and each series' data flag set as asked;
// the name comes back and no series keeps a flag, however `write` ends.
template <class Write>
void WithStoreState(TCustomChart& chart, bool includeData, Write write) {
  // The name and the series are taken before anything changes, and the guard exists before the
  // first change, so an exception from `write` also restores the chart. Both flags are cleared at
  // the end, not put back to an earlier value.
  const QString name = chart.objectName();
  const std::vector<TChartSeries*> series = ChartSeriesOf(chart);
  const Finally restore([&] {
    for (TChartSeries* s : series) s->ForceStoredData = s->SkipStoredData = false;
    chart.setObjectName(name);
  });
  chart.setObjectName(QString());
  // The conditional yields the member itself, so this sets one flag on each series:
  // ForceStoredData with data, SkipStoredData without.
  for (TChartSeries* s : series) (includeData ? s->ForceStoredData : s->SkipStoredData) = true;
  write();
}

std::string StreamOf(TCustomChart& chart, bool asText) {
  const NativeObject tree = NativeChartTree(chart);
  return asText ? WriteNativeText(tree) : WriteNativeBinary(tree);
}

constexpr const char* kMarksItemClass = "TMarksItem";

// The marks' items, one block a point index up to the last item; a block without
// properties stands for an index without an item.
void AddMarksItems(TChartSeries& series, NativeObject& o) {
  const TMarksItems& items = series.Marks().Items();
  // Position is the only link between a block and its point. With Count() at 3 and items at 0 and
  // 2, three blocks are written and the middle one is empty; leaving it out would move the last
  // item to point 1.
  for (int i = 0; i < items.Count(); ++i) {
    NativeObject block{kMarksItemClass, "", {}, {}};
    if (TMarksItem* item = items.Existing(i)) {
      if (!item->Visible()) block.properties.push_back({"Visible", false});
      for (auto& [name, value] : StoredMarksItemValues(*item)) block.properties.push_back({name, std::move(value)});
      if (item->HasText()) {
        NativeList lines;
        for (const std::string& line : item->Text()) lines.items.emplace_back(line);
        block.properties.push_back({"Text", std::move(lines)});
      }
    }
    o.children.push_back(std::move(block));
  }
}

// Visible and Text are handled here only when the value has the expected type. Any other property,
// or one of these with another type, goes on to ReadMarksItemValue. Such a block may have neither
// a name nor children.
void ReadMarksItem(TChartSeries& series, int index, const NativeObject& o) {
  if (!o.name.empty() || !o.children.empty()) throw ChartException("Damaged marks item");
  TMarksItem& item = series.Marks().Items().Item(index);
  for (const NativeProperty& p : o.properties) {
    if (p.name == "Visible" && std::holds_alternative<bool>(p.value)) {
      item.SetVisible(std::get<bool>(p.value));
    } else if (p.name == "Text" && std::holds_alternative<NativeList>(p.value)) {
      std::vector<std::string> lines;
      for (const auto& line : std::get<NativeList>(p.value).items) {
        if (!std::holds_alternative<std::string>(line)) throw ChartException("Damaged marks item");
        lines.push_back(std::get<std::string>(line));
      }
      item.SetText(&lines);
    } else {
      ReadMarksItemValue(item, p.name, p.value);
    }
  }
}

// One TStoredReading passes through the chart, its series, tools and functions, so what they leave
// in reading.loaded is run together at the end.
void ReadProperties(QObject& object, const NativeObject& o, TStoredReading& reading) {
  for (const NativeProperty& p : o.properties) ReadStoredValue(object, p.name, p.value, reading);
}

// A child of the chart: a series or a tool.
void ReadChild(TCustomChart& chart, const NativeObject& o, TStoredReading& reading) {
  // The class name is looked up among the series first, and only then among the tools. A tool must
  // have no children.
  const TSeriesClass* seriesClass = FindSeriesClass(o.className);
  if (!seriesClass) {
    const StoredToolClass* toolClass = ToolClassNamed(o.className);
    if (!toolClass || !o.children.empty()) throw ChartException("Unknown class " + o.className);
    TVuzCustomTool* tool = toolClass->make(&chart);
    tool->setObjectName(QString::fromStdString(o.name));
    tool->SetParentChart(&chart);
    ReadProperties(*tool, o, reading);
    return;
  }
  TChartSeries* series = seriesClass->create(&chart);
  series->setObjectName(QString::fromStdString(o.name));
  // The series joins the chart before its properties are read, so they are applied to a series
  // that already has its chart.
  chart.AddSeries(series);
  ReadProperties(*series, o, reading);
  // The children: the marks' items in index order, and the function, if any.
  int items = 0;
  bool hasFunction = false;
  series->Marks().Items().Loading = true;
  // Marks' items are numbered by their own counter, so a function between two of them does not
  // shift the point index.
  for (const NativeObject& f : o.children) {
    if (f.className == kMarksItemClass) {
      ReadMarksItem(*series, items++, f);
      continue;
    }
    if (hasFunction) throw ChartException("A series has one function at most");
    hasFunction = true;
    const TFunctionClass* functionClass = FindFunctionClass(f.className);
    if (!functionClass || !f.children.empty()) throw ChartException("Unknown function " + f.className);
    TVuzFunction* function = AttachNewFunction(*series, *functionClass);
    // A nameless function keeps whatever name AttachNewFunction left it with; a series or tool, in
    // contrast, is given its stored name even when that is empty.
    if (!f.name.empty()) function->setObjectName(QString::fromStdString(f.name));
    ReadProperties(*function, f, reading);
  }
  series->Marks().Items().Loading = false;
}

}  // namespace

void RegisterStoreClasses() { RootClasses().insert({"TChartChart", "TODBCChart"}); }

// TChart itself stays accepted. As the names are in a set, registering twice changes nothing.
void UnregisterStoreClasses() {
  RootClasses().erase("TChartChart");
  RootClasses().erase("TODBCChart");
}

bool IsNativeChartRootClass(const std::string& className) { return RootClasses().count(className) > 0; }

NativeObject NativeChartTree(TCustomChart& chart) {
  NativeObject root = ObjectOf(chart, kChartClass);
  for (TChartSeries* s : ChartSeriesOf(chart)) {
    NativeObject series = ObjectOf(*s, s->ClassName());
    AddMarksItems(*s, series);
    if (TVuzFunction* f = s->SeriesFunction()) series.children.push_back(ObjectOf(*f, f->ClassName()));
    root.children.push_back(std::move(series));
  }
  // The tools after the series; a tool of a class the stream does not know stays out.
  for (int i = 0; i < chart.Tools().Count(); ++i) {
    TVuzCustomTool* tool = chart.Tools().GetTool(i);
    if (const StoredToolClass* c = ToolClassOf(*tool)) root.children.push_back(ObjectOf(*tool, c->name));
  }
  return root;
}

std::unique_ptr<TCustomChart> ChartFromNativeTree(const NativeObject& root) {
  if (!IsNativeChartRootClass(root.className)) throw ChartException("Unknown chart class " + root.className);
  // Components are found by name: two of one name cannot both be meant.
  std::set<std::string> names;
  // One set covers series, tools and their children, so a function may not share a name with a
  // series either. Empty names are skipped, since many objects may be nameless. The check comes
  // before the chart is made, so bad names cost no work.
  for (const NativeObject& s : root.children) {
    if (!s.name.empty() && !names.insert(s.name).second) throw ChartException("Duplicate name " + s.name);
    for (const NativeObject& f : s.children)
      if (!f.name.empty() && !names.insert(f.name).second) throw ChartException("Duplicate name " + f.name);
  }
  auto chart = std::make_unique<TChart>();
  chart->setObjectName(QString::fromStdString(root.name));
  chart->SetRepaintEnabled(false);
  chart->SetLoading(true);
  TStoredReading reading;
  ReadProperties(*chart, root, reading);
  for (const NativeObject& s : root.children) ReadChild(*chart, s, reading);
  // The callbacks run after all children exist, so one may refer to a series that comes later in
  // the tree, and before loading ends. If anything above throws, the unique_ptr frees the
  // unfinished chart.
  for (const auto& loaded : reading.loaded) loaded();
  chart->SetLoading(false);
  chart->SetRepaintEnabled(true);
  return chart;
}

std::string WriteNativeChart(TCustomChart& chart, bool includeData, bool asText) {
  std::string out;
  // The tree has to be built inside the callback, because the empty chart name and the data flags
  // last no longer than that.
  WithStoreState(chart, includeData, [&] { out = StreamOf(chart, asText); });
  return out;
}

void WriteNativeChartFile(TCustomChart& chart, const std::string& fileName, bool includeData,
                          bool asText) {
  // A failed write becomes an exception thrown inside the callback, so the chart gets its name and
  // flags back before the caller sees it.
  WithStoreState(chart, includeData, [&] {
    const Status written = WriteFileAtomic(NativeChartFileName(fileName), StreamOf(chart, asText));
    if (!written.ok()) throw ChartException(written.message());
  });
}

}  // namespace tarv::chart
