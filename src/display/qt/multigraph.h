#pragma once
// A curve set of the graph view: the line series of its curves in the display
// chart, one colour per curve by the set's colour scheme, and one series style
// string applied to every curve. The scheme of the main data set is kept in the
// settings file, section prefix + "_multigraph".
//
// Each curve carries an extra value list "mgo" + curve number that holds the row
// behind every point. The set owns its series; they are parented to the section.
#include <QPointer>
#include <string>
#include <vector>

#include "display/curve_scheme.h"
#include "platform/status.h"

namespace tarv {

class IniFile;
class TPseudoSection2d;

namespace chart {
class TLineSeries;
class TChartValueList;
}  // namespace chart

class multigraph : public MultigraphScheme {
 public:
  multigraph() = default;
  ~multigraph();
  multigraph(const multigraph&) = delete;
  multigraph& operator=(const multigraph&) = delete;

  RandomColorTable RandomColors{0};
  std::int32_t CurveCount = 0;
  TPseudoSection2d* Section = nullptr;
  std::string SeriesOptions;
  std::string DefaultSeriesOptions;
  std::string DefaultParams;
  std::vector<QPointer<chart::TLineSeries>> Curves;
  arofintM CurveColors;

  // Empties every curve; the curves stay.
  void ClearCurves();

  // The curve's row list ("mgo" + i); none for a curve without one.
  static chart::TChartValueList* RowList(chart::TLineSeries& curve);
  // The row recorded for point j of a curve; -1 without a row list.
  static std::int32_t PointRow(chart::TLineSeries& curve, int j);
  // The same for a curve's row list already found (none: -1).
  static std::int32_t PointRow(chart::TChartValueList* rows, int j);
};

// Random table, default scheme and the two style strings of the template series.
void InitMultigraph(multigraph& set);
void ComputeCurveColors(multigraph& set);
// Exactly CurveCount series, each styled and coloured; unchanged count keeps the
// series and their points.
void RebuildCurves(multigraph& set);
// The set takes the look of one of its curves (after the graphic editor), and
// every curve is restyled with it.
void TakeCurveStyle(multigraph& set, chart::TLineSeries& edited);
// Every curve back to the look the set starts from.
void RestoreDefaultCurveStyle(multigraph& set);
std::string MultigraphParamsToText(const multigraph& set);
void ParseMultigraphParams(multigraph& set, std::string_view text);
// The scheme and the style in the settings file; a failed write is returned.
Status SaveMultigraph(const multigraph& set, IniFile& ini, const std::string& prefix);
void LoadMultigraph(multigraph& set, const IniFile& ini, const std::string& prefix);

}  // namespace tarv
