#pragma once
// The native chart file: a chart with its stored properties, its series in list
// order (each with its function) and its tools as the native stream's object tree,
// in binary behind the header or as text. Series values go in only as each
// series' "Data".
#include <memory>
#include <string>

#include "chart_editors/core/native_stream.h"

namespace tarv::chart {

class TCustomChart;

// The stream of the chart; its root carries no name. With `includeData` every
// series writes its "Data", without it none does; the chart's name and the
// series' data flags are as before afterwards, also when writing fails.
std::string WriteNativeChart(TCustomChart& chart, bool includeData, bool asText);
// WriteNativeChart into the file NativeChartFileName makes of `fileName`, replaced
// only when the whole stream is written; raises ChartException on failure.
void WriteNativeChartFile(TCustomChart& chart, const std::string& fileName, bool includeData,
                          bool asText);

// The chart as a tree, under its present name.
NativeObject NativeChartTree(TCustomChart& chart);
// A new chart from a tree whose root class is a chart class known to the stream;
// its children are series (each with its function, if any) and tools.
// Raises on any class, property or value it cannot take; the chart exists only
// when the whole tree went in.
std::unique_ptr<TCustomChart> ChartFromNativeTree(const NativeObject& root);

// "TChart" is always known; these add and remove "TChartChart" and "TODBCChart",
// the chart classes older streams may have as their root.
void RegisterStoreClasses();
void UnregisterStoreClasses();
bool IsNativeChartRootClass(const std::string& className);

}  // namespace tarv::chart
