#include "display/qt/multigraph.h"

#include <memory>

#include "chart/chart_line_series.h"
#include "chart/chart_series_styles.h"
#include "chart/core/chart_colors.h"
#include "chart/series_types.h"
#include "display/qt/pseudo_section_2d.h"
#include "platform/ini_file.h"

namespace tarv {

using chart::TLineSeries;

namespace {

std::string RowListName(std::size_t i) { return "mgo" + std::to_string(i); }

// The look every curve starts from.
void StyleTemplate(TLineSeries& s) {
  s.SetSeriesColor(0);
  s.Pointer().SetVisible(true);
  s.Pointer().SetStyle(chart::psCircle);
  s.Pointer().SetColor(clWhite);
  s.Pointer().Pen().SetColor(0);
  s.Pointer().SetHorizSize(2);
  s.Pointer().SetVertSize(2);
  s.Marks().SetVisible(true);
  s.Marks().SetTransparent(true);
  s.Marks().SetStyle(chart::smsLabel);
  s.Marks().Font().SetColor(0);
  s.Marks().Font().SetName("small fonts");
  s.Marks().Font().SetSize(7);
  s.Marks().Pen().SetVisible(false);
  s.Marks().SetArrowLength(0);
  s.Locked = true;
}

}  // namespace

multigraph::~multigraph() {
  for (auto it = Curves.rbegin(); it != Curves.rend(); ++it) delete it->data();
}

chart::TChartValueList* multigraph::RowList(TLineSeries& curve) {
  // The row list is the series' first extra list.
  if (curve.ValueLists().Count() < 3) return nullptr;
  return &curve.ValueLists().GetList(2);
}

std::int32_t multigraph::PointRow(TLineSeries& curve, int j) { return PointRow(RowList(curve), j); }

std::int32_t multigraph::PointRow(chart::TChartValueList* list, int j) {
  if (list == nullptr || j < 0 || j >= list->Count()) return -1;
  return static_cast<std::int32_t>(list->Value(j));
}

void InitMultigraph(multigraph& set) {
  set.RandomColors = RandomColorTable();
  static_cast<MultigraphScheme&>(set) = MultigraphScheme{};
  TLineSeries probe;
  StyleTemplate(probe);
  set.DefaultSeriesOptions = chart::WriteSeriesStyle(probe);
  set.SeriesOptions = set.DefaultSeriesOptions;
  set.DefaultParams = MultigraphParamsToText(set);
}

void ComputeCurveColors(multigraph& set) {
  ComputeCurveColors(set, set.CurveCount, set.RandomColors, set.CurveColors,
                     [](TColor c) { return chart::ColorToRGB(c); });
}

void RebuildCurves(multigraph& set) {
  const std::size_t n = static_cast<std::size_t>(std::max(0, set.CurveCount));
  if (n != set.Curves.size()) {
    for (auto it = set.Curves.rbegin(); it != set.Curves.rend(); ++it) {
      delete it->data();
      *it = nullptr;
    }
  }
  set.Curves.resize(n);
  ComputeCurveColors(set);
  // Every curve is a line series: the options are retyped once, not per curve.
  std::string record;
  bool retyped = false;
  // A new curve in the look the set starts from takes it straight from the
  // template: reading the record back gives the same look, and parsed for each of
  // thousands of curves it was much of a large survey's first graph view.
  const bool templateLook = set.SeriesOptions == set.DefaultSeriesOptions;
  for (std::size_t i = 0; i < n; ++i) {
    // A kept curve keeps the name the graph view gave it (its source pair, say): the
    // next redraw may be far off. A new curve is named by its number.
    std::string title = std::to_string(i + 1);
    bool made = false;
    if (set.Curves[i].isNull()) {
      auto* s = new TLineSeries(set.Section);
      s->Locked = true;
      new chart::TChartValueList(s, RowListName(i));
      // Styled before it joins: a series in no chart asks it for no repaint, where
      // thousands of curves asked at each setting of the look.
      if (templateLook) StyleTemplate(*s);
      // Coloured before it joins: a series without a colour has the chart look for a
      // free one over every series it holds, which made hundreds of curves quadratic.
      s->SetSeriesColor(CurveLookOf(set, set.CurveColors[i]).line);
      set.Curves[i] = s;
      made = true;
    } else {
      title = set.Curves[i]->Title();
    }
    TLineSeries& s = *set.Curves[i];
    s.SetParentChart(set.Section);
    // The options are a line series' record whatever language the chart spoke when
    // they were written: without the retyping a language switch would drop the
    // look, points and all.
    if (!(made && templateLook)) {
      if (!retyped) {
        record = chart::SeriesRecordOfType(set.SeriesOptions, chart::SeriesTypeDescription(s));
        retyped = true;
      }
      chart::ReadSeriesStyle(&s, record);
    }
    s.SetTitle(title);
    const CurveLook look = CurveLookOf(set, set.CurveColors[i]);
    s.SetSeriesColor(look.line);
    s.Pointer().Pen().SetColor(look.border);
    s.Pointer().SetColor(look.pointer);
  }
}

void TakeCurveStyle(multigraph& set, TLineSeries& edited) {
  set.LineColor = edited.GetSeriesColor();
  set.PointerColor = edited.Pointer().Color();
  set.BorderColor = edited.Pointer().Pen().Color();
  set.SeriesOptions = chart::WriteSeriesStyle(edited);
  RebuildCurves(set);
}

void RestoreDefaultCurveStyle(multigraph& set) {
  set.SeriesOptions = set.DefaultSeriesOptions;
  RebuildCurves(set);
}

void multigraph::ClearCurves() {
  for (auto& s : Curves)
    if (!s.isNull()) s->ClearValues();
}

std::string MultigraphParamsToText(const multigraph& set) {
  return MultigraphParamsToText(static_cast<const MultigraphScheme&>(set));
}

void ParseMultigraphParams(multigraph& set, std::string_view text) {
  ParseMultigraphParams(static_cast<MultigraphScheme&>(set), text);
}

Status SaveMultigraph(const multigraph& set, IniFile& ini, const std::string& prefix) {
  const std::string section = prefix + "_multigraph";
  Status s = ini.WriteString(section, "mgparams", MultigraphParamsToText(set));
  if (!s.ok()) return s;
  return ini.WriteString(section, "seroptions", set.SeriesOptions);
}

void LoadMultigraph(multigraph& set, const IniFile& ini, const std::string& prefix) {
  const std::string section = prefix + "_multigraph";
  ParseMultigraphParams(set, ini.ReadString(section, "mgparams", ""));
  set.SeriesOptions = ini.ReadString(section, "seroptions", set.SeriesOptions);
}

}  // namespace tarv
