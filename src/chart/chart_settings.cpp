/*
 * Moves style strings between chart objects and an ini file: saving turns axes or a series into
 * text and writes it, loading reads the text and hands it to the style readers. The series path
 * runs through plain records, so the functions that take a series only add its type description
 * and the conversion. The overloads without an IniFile open the program settings, and their save
 * forms call UpdateFile themselves; with an IniFile passed in, that step is left to the caller.
 */
#include "chart/chart_settings.h"

#include "chart/chart_axis_panel.h"
#include "chart/chart_series.h"
#include "chart/chart_series_styles.h"
#include "chart/core/chart_styles.h"
#include "chart/series_types.h"
#include "platform/ini_file.h"

namespace tarv::chart {
namespace {

// Pairs an ini key with the accessor of its axis, so that saving and loading walk the same table
// and cannot disagree on a name.
struct AxisKey {
  const char* key;
  TChartAxis& (TCustomAxisPanel::*axis)() const;
};
constexpr AxisKey kAxisKeys[] = {{"left", &TCustomAxisPanel::LeftAxis},
                                 {"right", &TCustomAxisPanel::RightAxis},
                                 {"top", &TCustomAxisPanel::TopAxis},
                                 {"bottom", &TCustomAxisPanel::BottomAxis}};

}  // namespace

std::string AxesSection(std::string_view prefix) { return std::string(prefix) + "_axes"; }
std::string SeriesSection(std::string_view prefix) { return std::string(prefix) + "_serie"; }
std::string SeriesStyleKey(std::string_view typeDescription) {
  return "ser_" + StyleTypeWord(typeDescription);
}

Status SaveAxesToIni(TCustomAxisPanel& chart, std::string_view prefix, IniFile& ini) {
  const std::string section = AxesSection(prefix);
  for (const AxisKey& k : kAxisKeys) {
    Status s = ini.WriteString(section, k.key, WriteAxisStyle((chart.*k.axis)()));
    if (!s) return s;
  }
  return Status::Ok();
}

Status SaveAxesToIni(TCustomAxisPanel& chart, std::string_view prefix) {
  IniFile ini = IniFile::ProgramSettings();
  Status s = SaveAxesToIni(chart, prefix, ini);
  // Only a run of four successful writes reaches UpdateFile; after a failure the status is
  // returned without it.
  return s ? ini.UpdateFile() : s;
}

void LoadAxesFromIni(TCustomAxisPanel& chart, std::string_view prefix, const IniFile& ini) {
  const std::string section = AxesSection(prefix);
  for (const AxisKey& k : kAxisKeys) {
    TChartAxis& axis = (chart.*k.axis)();
    ReadAxisStyle(axis, ini.ReadString(section, k.key, ""), false);
    axis.SetAutomatic(true);
  }
}

void LoadAxesFromIni(TCustomAxisPanel& chart, std::string_view prefix) {
  LoadAxesFromIni(chart, prefix, IniFile::ProgramSettings());
}

Status SaveSeriesRecordToIni(std::string_view prefix, std::string_view typeDescription,
                             std::string_view record, IniFile& ini,
                             std::span<const std::string> otherNames) {
  const std::string section = SeriesSection(prefix);
  Status s = ini.WriteString(section, SeriesStyleKey(typeDescription), record);
  for (const std::string& other : otherNames) {
    if (!s) break;
    const std::string key = SeriesStyleKey(other);
    // Only keys already in the section are refreshed, so a save adds none for the other languages.
    // With the description "Line" and the names "Line" and "Linie", the first is skipped as just
    // written, the second rewritten if present.
    if (other == typeDescription || !ini.KeyExists(section, key)) continue;
    s = ini.WriteString(section, key, SeriesRecordOfType(record, other));
  }
  return s;
}

std::string LoadSeriesRecordFromIni(std::string_view prefix, std::string_view typeDescription,
                                    const IniFile& ini, std::span<const std::string> otherNames) {
  const std::string section = SeriesSection(prefix);
  const std::string record = ini.ReadString(section, SeriesStyleKey(typeDescription), "");
  if (!record.empty()) return record;
  for (const std::string& other : otherNames) {
    const std::string written = ini.ReadString(section, SeriesStyleKey(other), "");
    // Retyped because ReadSeriesStyle applies a record only to a series of the same type
    // description.
    if (!written.empty()) return SeriesRecordOfType(written, typeDescription);
  }
  return {};
}

Status SaveSeriesStyleToIni(std::string_view prefix, TChartSeries* series, IniFile& ini,
                            std::span<const std::string> otherNames) {
  // Counts as success, so the overload on the program settings still goes on to UpdateFile.
  if (!series) return Status::Ok();
  return SaveSeriesRecordToIni(prefix, SeriesTypeDescription(*series), WriteSeriesStyle(*series),
                               ini, otherNames);
}

Status SaveSeriesStyleToIni(std::string_view prefix, TChartSeries* series) {
  IniFile ini = IniFile::ProgramSettings();
  Status s = SaveSeriesStyleToIni(prefix, series, ini);
  return s ? ini.UpdateFile() : s;
}

void LoadSeriesStyleFromIni(std::string_view prefix, TChartSeries& series, const IniFile& ini,
                            std::span<const std::string> otherNames) {
  // The result is dropped: false for an empty record just means that nothing was stored.
  ReadSeriesStyle(&series,
                  LoadSeriesRecordFromIni(prefix, SeriesTypeDescription(series), ini, otherNames));
}

void LoadSeriesStyleFromIni(std::string_view prefix, TChartSeries& series) {
  LoadSeriesStyleFromIni(prefix, series, IniFile::ProgramSettings());
}

}  // namespace tarv::chart
