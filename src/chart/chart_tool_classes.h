#pragma once
// The sixteen tool classes of the engine as the tool type registry and stored
// charts know them, in their registration order.
#include <span>

#include "chart/core/series_registry.h"

namespace tarv::chart {

// TCursorTool, TDragMarksTool, TAxisArrowTool, TDrawLineTool, TNearestTool,
// TColorBandTool, TColorLineTool, TRotateTool, TChartImageTool, TMarksTipTool,
// TAnnotationTool, TSeriesAnimationTool, TGridBandTool, TAxisScrollTool,
// TRectangleTool, TClipSeriesTool.
std::span<const TChartClassInfo* const> ToolClasses();
// Appends those not yet registered, in that order.
void RegisterToolClasses();
// Takes all sixteen out of the registry (when the engine stops).
void UnregisterToolClasses();

}  // namespace tarv::chart
