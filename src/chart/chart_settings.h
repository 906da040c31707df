#pragma once
// The look of a chart's four main axes and of chosen series between runs, as style
// strings in the settings file, under sections named from a prefix the window
// gives: prefix + "_axes" with the keys "left", "right", "top" and "bottom", and
// prefix + "_serie" with one key "ser_" + the series type description per series
// class (in the chart language of the time; blanks and line breaks as "*").
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tarv {
class IniFile;
}

namespace tarv::chart {

class TCustomAxisPanel;
class TChartSeries;

std::string AxesSection(std::string_view prefix);
std::string SeriesSection(std::string_view prefix);
std::string SeriesStyleKey(std::string_view typeDescription);

// Writes the four axis records, left, right, top, bottom; the first refused write
// ends it with its failure.
Status SaveAxesToIni(TCustomAxisPanel& chart, std::string_view prefix, IniFile& ini);
Status SaveAxesToIni(TCustomAxisPanel& chart, std::string_view prefix);
// Applies each record without orientation (a missing key applies nothing), then
// makes the axis automatic whatever the record says.
void LoadAxesFromIni(TCustomAxisPanel& chart, std::string_view prefix, const IniFile& ini);
void LoadAxesFromIni(TCustomAxisPanel& chart, std::string_view prefix);

// The record of a series class under the prefix; empty when none is stored.
// `otherNames` are the class's type descriptions in the other chart languages: a
// key the section holds under one of them gets the same record, each retyped, so
// that whichever language starts next reads the latest style, not an older one
// written while the program spoke it.
Status SaveSeriesRecordToIni(std::string_view prefix, std::string_view typeDescription,
                             std::string_view record, IniFile& ini,
                             std::span<const std::string> otherNames = {});
// The record under the description of now, else under the first other name that
// has one, made a record of `typeDescription`.
std::string LoadSeriesRecordFromIni(std::string_view prefix, std::string_view typeDescription,
                                    const IniFile& ini, std::span<const std::string> otherNames = {});

// The series' record under its type description; nothing without a series.
Status SaveSeriesStyleToIni(std::string_view prefix, TChartSeries* series, IniFile& ini,
                            std::span<const std::string> otherNames = {});
Status SaveSeriesStyleToIni(std::string_view prefix, TChartSeries* series);
// Applies the stored record of the series' type description (none stored: nothing).
void LoadSeriesStyleFromIni(std::string_view prefix, TChartSeries& series, const IniFile& ini,
                            std::span<const std::string> otherNames = {});
void LoadSeriesStyleFromIni(std::string_view prefix, TChartSeries& series);

}  // namespace tarv::chart
