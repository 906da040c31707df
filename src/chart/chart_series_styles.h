#pragma once
// The style string of a series: its colours, brush and pen, cursor, the marks with
// their callout, the type description, the class tail (the line pen of line and
// point series), the pointer and the marks' DrawEvery. A record applies only to a
// series of the same type description (the series type registry's, in the chart
// language of the moment).
#include <functional>
#include <string>
#include <string_view>

namespace tarv::chart {

class TChartSeries;

std::string WriteSeriesStyle(TChartSeries& series);
// Applies a record written for a series of the same type description; an item that
// does not convert, or that its property refuses, leaves the property. True
// whenever a series and a non-empty text were given.
bool ReadSeriesStyle(TChartSeries* series, std::string_view text);
// DefaultStyle := the series' record, for the popup command "Default".
void StoreDefaultSeriesStyle(TChartSeries& series);
// The record with its type description made `typeDescription` (a record shorter
// than the common items is returned as it is): a program that keeps one record for
// its own series of one class applies it after the chart language changed.
std::string SeriesRecordOfType(std::string_view record, std::string_view typeDescription);

}  // namespace tarv::chart
