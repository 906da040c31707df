// What a press hits on a full chart (legend and titles included) of 1,000 series of
// 100 points and on one series of 100,000 points (no point under the mouse: every
// point is tested), and 100 moves of a zoom drag, which repaint the overlay only:
// the counter "passes" must stay 0.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_line_series.h"

namespace {

using tarv::chart::TCustomAxisPanel;
using tarv::chart::TLineSeries;

struct Chart {
  std::vector<std::unique_ptr<TLineSeries>> series;  // outlive the chart
  tarv::chart::TChart panel;
  Chart(int count, int points) {
    for (int s = 0; s < count; ++s) {
      series.push_back(std::make_unique<TLineSeries>());
      TLineSeries& line = *series.back();
      for (int i = 0; i < points; ++i) line.AddXYValue(i, 10 + s);  // all in the upper half
      panel.AddSeries(&line);
    }
    panel.LeftAxis().SetMinMax(-2000, 2000);
    panel.resize(800, 600);
    (void)panel.grab();
  }
};

void FindClickedPart(benchmark::State& state, int count, int points) {
  Chart chart(count, points);
  const tarv::TRect r = chart.panel.ChartRectangle;
  const int x = (r.Left + r.Right) / 2, y = r.Bottom - 5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chart.panel.FindClickedPart(x, y, false));
  }
}

void BM_FindClickedPart1000x100(benchmark::State& state) { FindClickedPart(state, 1000, 100); }
BENCHMARK(BM_FindClickedPart1000x100)->Unit(benchmark::kMillisecond);

void BM_FindClickedPart1x100000(benchmark::State& state) { FindClickedPart(state, 1, 100000); }
BENCHMARK(BM_FindClickedPart1x100000)->Unit(benchmark::kMillisecond);

void BM_ZoomDrag100Moves(benchmark::State& state) {
  Chart chart(10, 100);
  int passes = 0;
  chart.panel.OnBeforeDrawChart = [&](TCustomAxisPanel&) { ++passes; };
  const tarv::TRect r = chart.panel.ChartRectangle;
  for (auto _ : state) {
    chart.panel.MouseDown(tarv::chart::mbLeft, 0, r.Left + 5, r.Top + 5);
    for (int i = 1; i <= 100; ++i) chart.panel.MouseMove(tarv::chart::ssLeft, r.Left + 5 + i, r.Top + 5 + i);
    QApplication::processEvents();
    chart.panel.Zoom().Active = false;
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_ZoomDrag100Moves)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "offscreen_bench_main.h"
