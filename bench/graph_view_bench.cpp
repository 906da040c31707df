// The graph view on 100,000 rows: the build after a grouping change (regrouping
// and filling the curves), a Ctrl rectangle over every point and one brush stroke;
// the making of a large survey's curves.
#include <benchmark/benchmark.h>

#include <memory>

#include "chart/chart_line_series.h"
#include "display/display_controls.h"
#include "display/qt/graph_view.h"
#include "display/qt/multigraph.h"
#include "display/qt/pseudo_section_2d.h"
#include "support/survey_48.h"

namespace tarv {
namespace {

struct Scene {
  Scene() : section(nullptr, nullptr, "/nonexistent-dir/attrib.ini"), view(section, model, observed, second) {
    // 99,750 rows.
    model = testing::DipoleDipoleSurvey(1050, 100, [](int a, int n) { return 100.0 + (a % 7) * 10 + n; });
    model.ViewMode = 2;
    section.resize(1200, 800);
  }
  void Build(int grouping, bool groupingChanged) {
    DisplayControls c;
    c.viewMode = 2;
    c.parameter = 1;
    c.grouping = grouping;
    model.PseudoSectionDirty = true;
    view.BuildGraphs(c, {false, groupingChanged}, false);
  }
  SurveyModel model;
  multigraph observed, second;
  TPseudoSection2d section;
  GraphView view;
};

Scene& TheScene() {
  static auto* scene = new Scene;
  return *scene;
}

// The curves of a large survey's first graph view made and styled in the set's
// starting look (2,832 of them, the user's 100,000-row survey), on a section of
// their own; the deletion of the previous ones is outside the figure.
void BM_NewCurvesInTheStartingLook(benchmark::State& state) {
  TPseudoSection2d section(nullptr, nullptr, "/nonexistent-dir/attrib.ini");
  multigraph set;
  set.Section = &section;
  InitMultigraph(set);
  for (auto _ : state) {
    state.PauseTiming();
    set.CurveCount = 0;
    RebuildCurves(set);
    state.ResumeTiming();
    set.CurveCount = static_cast<std::int32_t>(state.range(0));
    RebuildCurves(set);
  }
  state.counters["curves"] = static_cast<double>(set.Curves.size());
}
BENCHMARK(BM_NewCurvesInTheStartingLook)->Arg(2832)->Unit(benchmark::kMillisecond);

void BM_GraphBuildAfterGroupingChange(benchmark::State& state) {
  Scene& s = TheScene();
  int g = 0;
  for (auto _ : state) {
    g = g == 0 ? 1 : 0;  // iso-spacing and iso-source in turn: the curves are remade
    s.Build(g, true);
  }
  state.counters["rows"] = static_cast<double>(s.model.Measurements.size());
}
BENCHMARK(BM_GraphBuildAfterGroupingChange)->Unit(benchmark::kMillisecond);

void BM_RectangleSelectingAllRows(benchmark::State& state) {
  Scene& s = TheScene();
  s.Build(0, true);
  s.section.grab();
  const SectionRect plot = s.section.PlotRect();
  s.view.LastMouseShift = chart::ssCtrl | chart::ssLeft;
  for (auto _ : state) {
    s.section.Zoom().X0 = plot.left - 5;
    s.section.Zoom().Y0 = plot.top - 5;
    s.section.Zoom().X1 = plot.right + 5;
    s.section.Zoom().Y1 = plot.bottom + 5;
    s.view.SelectInRectangle();
  }
  double selected = 0;
  for (const auto& r : s.model.Measurements) selected += r[col::Selected] == 1;
  state.counters["selected"] = selected;
}
BENCHMARK(BM_RectangleSelectingAllRows)->Unit(benchmark::kMillisecond);

void BM_BrushStroke(benchmark::State& state) {
  Scene& s = TheScene();
  s.Build(0, true);
  s.section.grab();
  s.view.BrushRadius = 30;
  chart::TLineSeries& c = *s.view.ObservedGraphs.Curves[0];
  const int x = c.XValueToScreen(c.XValue(c.PointCount() / 2));
  const int y = c.YValueToScreen(c.YValue(c.PointCount() / 2));
  for (auto _ : state) s.view.PseudoSection2d1MouseDown(chart::mbLeft, chart::ssAlt | chart::ssLeft, x, y);
}
BENCHMARK(BM_BrushStroke)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

#include "offscreen_bench_main.h"
