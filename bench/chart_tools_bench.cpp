// The mouse tools on big charts: the nearest-point search of one move over one
// series of 10^6 points and, with AnySeries, over 1,000 series of 100 points
// (goal 10 ms each), and 100 moves of a following cursor, which change only the
// overlay: the counter "passes" must stay 0.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_line_series.h"

namespace {

using tarv::chart::TCustomAxisPanel;
using tarv::chart::TLineSeries;

// Calls the chart's mouse-move handler directly and times how the attached tool responds. The
// chart is filled with line series, sized and painted once before the middle of its plot rectangle
// is used as the mouse position. Each benchmark then attaches one tool to the panel and sends it
// moves near that middle.
struct Chart {
  std::vector<std::unique_ptr<TLineSeries>> series;  // outlive the chart
  tarv::chart::TChart panel;
  Chart(int count, int points) {
    std::vector<double> xs(static_cast<size_t>(points)), ys(xs.size());
    for (int s = 0; s < count; ++s) {
      for (int i = 0; i < points; ++i) {
        xs[static_cast<size_t>(i)] = i;
        // Scatters the values over 0 to 999: points 0, 1 and 2 of series 0 are 0, 37 and 74, and
        // point 28 wraps to 36. As 37 and 1,000 share no factor, a series repeats only after 1,000
        // points. Each further series is shifted by 11.
        ys[static_cast<size_t>(i)] = (i * 37 + s * 11) % 1000;
      }
      series.push_back(std::make_unique<TLineSeries>());
      series.back()->AddXYValues(xs, ys);
      panel.AddSeries(series.back().get());
    }
    panel.resize(800, 600);
    (void)panel.grab();
  }
  int MidX() const { return (panel.ChartRectangle.Left + panel.ChartRectangle.Right) / 2; }
  int MidY() const { return (panel.ChartRectangle.Top + panel.ChartRectangle.Bottom) / 2; }
};

void NearestMove(benchmark::State& state, int count, int points, bool anySeries) {
  Chart chart(count, points);
  auto* nearest = new tarv::chart::TNearestTool(&chart.panel);
  nearest->SetParentChart(&chart.panel);
  nearest->SetSeries(chart.series.front().get());
  nearest->AnySeries = anySeries;
  nearest->FullRepaint = false;
  int k = 0;
  for (auto _ : state) {
    // Cleared before each move, so that a flag set during one move does not carry over to the
    // next.
    chart.panel.StopMouse = false;
    // The offset runs 0 to 6 and starts again, so no two successive moves are at the same pixel.
    chart.panel.MouseMove(tarv::chart::ssLeft, chart.MidX() + k % 7, chart.MidY());
    ++k;
    benchmark::DoNotOptimize(nearest->NearestIndex);
  }
}

void BM_NearestMove1x1000000(benchmark::State& state) { NearestMove(state, 1, 1000000, false); }
BENCHMARK(BM_NearestMove1x1000000)->Unit(benchmark::kMillisecond);

void BM_NearestMoveAnySeries1000x100(benchmark::State& state) {
  NearestMove(state, 1000, 100, true);
}
BENCHMARK(BM_NearestMoveAnySeries1000x100)->Unit(benchmark::kMillisecond);

void BM_Cursor100Moves(benchmark::State& state) {
  Chart chart(10, 100);
  auto* cursor = new tarv::chart::TCursorTool(&chart.panel);
  cursor->SetParentChart(&chart.panel);
  cursor->FollowMouse = true;
  int passes = 0;
  // Hooked up after the chart's first painting, so that pass is not counted.
  chart.panel.OnBeforeDrawChart = [&](TCustomAxisPanel&) { ++passes; };
  for (auto _ : state) {
    for (int i = 1; i <= 100; ++i) {
      chart.panel.StopMouse = false;
      chart.panel.MouseMove(tarv::chart::ssLeft, chart.MidX() + i, chart.MidY() + i / 2);
    }
    // Lets Qt deliver the paint events waiting after the hundred moves within the timed part; a
    // full pass drawn here would raise the counter.
    QApplication::processEvents();
  }
  // The total over all iterations, not an average, so a single pass anywhere shows up.
  state.counters["passes"] = passes;
}
BENCHMARK(BM_Cursor100Moves)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "offscreen_bench_main.h"
