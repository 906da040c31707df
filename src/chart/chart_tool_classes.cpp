#include "chart/chart_tool_classes.h"

#include <array>
#include <vector>

namespace tarv::chart {

namespace {

const TChartClassInfo kCustomTool{"TVuzCustomTool", nullptr};
const TChartClassInfo kSeriesTool{"TVuzCustomToolSeries", &kCustomTool};
const TChartClassInfo kAxisTool{"TVuzCustomToolAxis", &kCustomTool};
const TChartClassInfo kCursorTool{"TCursorTool", &kSeriesTool};
const TChartClassInfo kDragMarksTool{"TDragMarksTool", &kSeriesTool};
const TChartClassInfo kAxisArrowTool{"TAxisArrowTool", &kAxisTool};
const TChartClassInfo kDrawLineTool{"TDrawLineTool", &kSeriesTool};
const TChartClassInfo kNearestTool{"TNearestTool", &kSeriesTool};
const TChartClassInfo kColorBandTool{"TColorBandTool", &kAxisTool};
const TChartClassInfo kColorLineTool{"TColorLineTool", &kAxisTool};
const TChartClassInfo kRotateTool{"TRotateTool", &kCustomTool};
const TChartClassInfo kImageTool{"TChartImageTool", &kSeriesTool};
const TChartClassInfo kMarksTipTool{"TMarksTipTool", &kSeriesTool};
const TChartClassInfo kAnnotationTool{"TAnnotationTool", &kCustomTool};
const TChartClassInfo kAnimationTool{"TSeriesAnimationTool", &kSeriesTool};
const TChartClassInfo kGridBandTool{"TGridBandTool", &kAxisTool};
const TChartClassInfo kAxisScrollTool{"TAxisScrollTool", &kAxisTool};
const TChartClassInfo kRectangleTool{"TRectangleTool", &kAnnotationTool};
const TChartClassInfo kClipSeriesTool{"TClipSeriesTool", &kSeriesTool};

const std::array<const TChartClassInfo*, 16> kToolClasses{
    &kCursorTool,    &kDragMarksTool, &kAxisArrowTool,  &kDrawLineTool,
    &kNearestTool,   &kColorBandTool, &kColorLineTool,  &kRotateTool,
    &kImageTool,     &kMarksTipTool,  &kAnnotationTool, &kAnimationTool,
    &kGridBandTool,  &kAxisScrollTool, &kRectangleTool, &kClipSeriesTool};

std::vector<const TChartClassInfo*> ToolClassList() {
  return {kToolClasses.begin(), kToolClasses.end()};
}

}  // namespace

std::span<const TChartClassInfo* const> ToolClasses() { return kToolClasses; }

void RegisterToolClasses() { RegisterToolTypes(ToolClassList()); }

void UnregisterToolClasses() { UnregisterToolTypes(ToolClassList()); }

}  // namespace tarv::chart
