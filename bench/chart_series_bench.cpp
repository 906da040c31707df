// The series' two hot paths on the displays' data sizes: 100,000 points in
// random X order through the bulk add (the one-by-one add moves every parallel
// list at each point), and the visible range of 10^6 ordered points with the
// axis on a middle stretch of them; a pie legend's walk from every item to its
// point; and the graph view's rebuild of its curves: thousands of line series made,
// joined to one chart and deleted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <random>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/chart_pie_series.h"
#include "chart/chart_series.h"

namespace {

using tarv::chart::TChartSeries;
using tarv::chart::TCustomAxisPanel;

std::vector<double> RandomValues(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(0, 1000);
  std::vector<double> v(static_cast<size_t>(n));
  for (double &x : v) x = value(random);
  return v;
}

void BM_BulkAddRandomX(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> xs = RandomValues(n, 1), ys = RandomValues(n, 2);
  for (auto _ : state) {
    TChartSeries series;
    series.AddXYValues(xs, ys);
    benchmark::DoNotOptimize(series.XValues().Data());
  }
}
BENCHMARK(BM_BulkAddRandomX)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same points one AddXYValue at a time, for comparison (quadratic moves).
void BM_OneByOneRandomX(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> xs = RandomValues(n, 1), ys = RandomValues(n, 2);
  for (auto _ : state) {
    TChartSeries series;
    series.BeginUpdate();
    for (int i = 0; i < n; ++i)
      series.AddXYValue(xs[static_cast<size_t>(i)], ys[static_cast<size_t>(i)]);
    series.EndUpdate();
    benchmark::DoNotOptimize(series.XValues().Data());
  }
}
BENCHMARK(BM_OneByOneRandomX)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BulkAddRandomXWithLabels(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> xs = RandomValues(n, 1), ys = RandomValues(n, 2);
  std::vector<std::string> labels(static_cast<size_t>(n));
  for (int i = 0; i < n; i += 10) labels[static_cast<size_t>(i)] = "p" + std::to_string(i);
  for (auto _ : state) {
    TChartSeries series;
    series.AddXYValues(xs, ys, labels);
    benchmark::DoNotOptimize(series.XValues().Data());
  }
}
BENCHMARK(BM_BulkAddRandomXWithLabels)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_VisibleRange(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  TCustomAxisPanel panel;
  panel.ChartRectangle = {50, 20, 1250, 820};
  TChartSeries series;
  panel.AddSeries(&series);
  std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n), 1);
  for (int i = 0; i < n; ++i) xs[static_cast<size_t>(i)] = i;
  series.AddXYValues(xs, ys);
  panel.BottomAxis().SetMinMax(n * 0.4, n * 0.6);
  panel.BottomAxis().ComputeLimits();
  panel.BottomAxis().PlaceOnChart();
  series.DrawBetweenPoints = true;
  for (auto _ : state) {
    series.CalcVisibleRange();
    benchmark::DoNotOptimize(series.LastValueIndex());
  }
  if (series.FirstValueIndex() != n * 4 / 10) state.SkipWithError("wrong first index");
}
BENCHMARK(BM_VisibleRange)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A legend of every slice of a pie asks each item's point in turn.
void BM_PieLegendItemsToPoints(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  tarv::chart::TPieSeries pie;
  for (const double v : RandomValues(n, 3)) pie.AddValue(v);
  for (auto _ : state) {
    int sum = 0;
    for (int item = 0; item < n; ++item) sum += pie.LegendToValueIndex(item);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PieLegendItemsToPoints)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The graph view's curves when their number changes: each a line series owned by
// the chart with a row list of its own, coloured before it joins, then all deleted
// last first (second argument 0, as the graph view does) or first first (1: the
// owner's child list is searched from its start). The time per curve covers its
// making and its deletion.
void BM_CurvesMadeAndDeleted(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const bool firstFirst = state.range(1) != 0;
  TCustomAxisPanel panel;
  std::vector<tarv::chart::TLineSeries *> curves(static_cast<size_t>(n));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      auto *s = new tarv::chart::TLineSeries(&panel);
      s->Locked = true;
      new tarv::chart::TChartValueList(s, "mgo" + std::to_string(i));
      s->SetSeriesColor(static_cast<tarv::chart::TColor>(i * 4099 % 0xFFFFFF));
      s->SetParentChart(&panel);
      curves[static_cast<size_t>(i)] = s;
    }
    if (firstFirst)
      for (auto *s : curves) delete s;
    else
      for (auto it = curves.rbegin(); it != curves.rend(); ++it) delete *it;
  }
  if (panel.SeriesCount() != 0) state.SkipWithError("curves left in the chart");
  state.counters["per_curve"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CurvesMadeAndDeleted)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
