/*
 * Builds one constant record for each tool class that can be made, with its name, parent record,
 * factory, editor name and C++ type, and finds a record again by its address or by the type of a
 * living tool. The sixteen registered classes sit in one array, which feeds the lookups as well as
 * registration and its undoing. The legend scroll bar has a record but stays out of the array, so
 * both lookups test it separately. The three abstract bases have plain TChartClassInfo records,
 * which serve only as parents.
 */
#include "chart/chart_tool_classes.h"

#include <array>
#include <vector>

#include "chart/chart_annotation_tool.h"
#include "chart/chart_axis_tools.h"
#include "chart/chart_draw_line_tool.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_image_tool.h"
#include "chart/chart_series_animation.h"
#include "chart/chart_value_tools.h"
#include "chart/legend_scroll_bar.h"

namespace tarv::chart {

namespace {

template <class Tool>
TVuzCustomTool* MakeToolOf(QObject* owner) {
  return new Tool(owner);
}

// The editor name is picked at compile time: a static EditorClassName counts even when inherited,
// so a class derived from TVuzCustomToolSeries gets "TSeriesToolEditor" unless it declares its
// own. A class with none keeps the empty string.
template <class Tool>
TToolClass ToolClass(const char* name, const TChartClassInfo* parent) {
  const char* editor = "";
  if constexpr (requires { Tool::EditorClassName(); }) editor = Tool::EditorClassName();
  return TToolClass{{name, parent}, &MakeToolOf<Tool>, editor, &typeid(Tool)};
}

const TChartClassInfo kCustomTool{"TVuzCustomTool", nullptr};
const TChartClassInfo kSeriesTool{"TVuzCustomToolSeries", &kCustomTool};
const TChartClassInfo kAxisTool{"TVuzCustomToolAxis", &kCustomTool};
const TToolClass kCursorTool = ToolClass<TCursorTool>("TCursorTool", &kSeriesTool);
const TToolClass kDragMarksTool = ToolClass<TDragMarksTool>("TDragMarksTool", &kSeriesTool);
const TToolClass kAxisArrowTool = ToolClass<TAxisArrowTool>("TAxisArrowTool", &kAxisTool);
const TToolClass kDrawLineTool = ToolClass<TDrawLineTool>("TDrawLineTool", &kSeriesTool);
const TToolClass kNearestTool = ToolClass<TNearestTool>("TNearestTool", &kSeriesTool);
const TToolClass kColorBandTool = ToolClass<TColorBandTool>("TColorBandTool", &kAxisTool);
const TToolClass kColorLineTool = ToolClass<TColorLineTool>("TColorLineTool", &kAxisTool);
const TToolClass kRotateTool = ToolClass<TRotateTool>("TRotateTool", &kCustomTool);
const TToolClass kImageTool = ToolClass<TChartImageTool>("TChartImageTool", &kSeriesTool);
const TToolClass kMarksTipTool = ToolClass<TMarksTipTool>("TMarksTipTool", &kSeriesTool);
const TToolClass kAnnotationTool = ToolClass<TAnnotationTool>("TAnnotationTool", &kCustomTool);
const TToolClass kAnimationTool = ToolClass<TSeriesAnimationTool>("TSeriesAnimationTool", &kSeriesTool);
const TToolClass kGridBandTool = ToolClass<TGridBandTool>("TGridBandTool", &kAxisTool);
const TToolClass kAxisScrollTool = ToolClass<TAxisScrollTool>("TAxisScrollTool", &kAxisTool);
const TToolClass kRectangleTool = ToolClass<TRectangleTool>("TRectangleTool", &kAnnotationTool);
const TToolClass kClipSeriesTool = ToolClass<TClipSeriesTool>("TClipSeriesTool", &kSeriesTool);

const TToolClass kLegendScrollBar = ToolClass<TLegendScrollBar>("TLegendScrollBar", &kCustomTool);

// Every entry is a TToolClass.
const std::array<const TChartClassInfo*, 16> kToolClasses{
    &kCursorTool,    &kDragMarksTool, &kAxisArrowTool,  &kDrawLineTool,
    &kNearestTool,   &kColorBandTool, &kColorLineTool,  &kRotateTool,
    &kImageTool,     &kMarksTipTool,  &kAnnotationTool, &kAnimationTool,
    &kGridBandTool,  &kAxisScrollTool, &kRectangleTool, &kClipSeriesTool};

// Registering and unregistering both go through this list, so they cover the same classes in the
// same order.
std::vector<const TChartClassInfo*> ToolClassList() {
  return {kToolClasses.begin(), kToolClasses.end()};
}

}  // namespace

std::span<const TChartClassInfo* const> ToolClasses() { return kToolClasses; }

// Records are matched by address, not by name: a copy of a record, or another one with the same
// name, is not found. The downcast relies on the array holding nothing but TToolClass records, so
// an abstract base's record must not be added to it.
const TToolClass* FindToolClass(const TChartClassInfo* info) {
  if (info == &kLegendScrollBar) return &kLegendScrollBar;
  for (const TChartClassInfo* c : kToolClasses)
    if (c == info) return static_cast<const TToolClass*>(c);
  return nullptr;
}

// The match is on the exact dynamic type. A TRectangleTool yields its own record and not that of
// its parent TAnnotationTool, and a subclass without a record yields null instead of its base's
// record.
const TToolClass* ToolClassOf(const TVuzCustomTool& tool) {
  if (typeid(tool) == *kLegendScrollBar.type) return &kLegendScrollBar;
  for (const TChartClassInfo* c : kToolClasses) {
    const auto* made = static_cast<const TToolClass*>(c);
    if (typeid(tool) == *made->type) return made;
  }
  return nullptr;
}

const TToolClass& LegendScrollBarClass() { return kLegendScrollBar; }

void RegisterToolClasses() { RegisterToolTypes(ToolClassList()); }

void UnregisterToolClasses() { UnregisterToolTypes(ToolClassList()); }

}  // namespace tarv::chart
