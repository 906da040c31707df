#pragma once
// The sixteen tool classes of the engine as the tool type registry and stored
// charts know them, in their registration order, with their factories.
#include <span>
#include <typeinfo>

#include "chart/core/series_registry.h"

class QObject;

namespace tarv::chart {

class TVuzCustomTool;

// A tool class that can be made: its factory, the class name of its editor form
// ("" when it names none) and the C++ type the factory makes.
struct TToolClass : TChartClassInfo {
  TVuzCustomTool* (*create)(QObject* owner) = nullptr;
  const char* editorClass = "";
  const std::type_info* type = nullptr;
};
// The record of a class that can be made (the sixteen and the legend scroll bar);
// none for the abstract classes and unknown ones.
const TToolClass* FindToolClass(const TChartClassInfo* info);
// The record of the tool's own class; none for a class without one.
const TToolClass* ToolClassOf(const TVuzCustomTool& tool);
// The legend scroll bar's class, which the tools editor offers beside the registry.
const TToolClass& LegendScrollBarClass();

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
