// The per-measurement error chart of 100,000 bars in the error-distribution window:
// filling it, one paint of the chart at the window's designed size, and one
// follow of a protocol-grid row change (markers for the row and its partners).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "processing/qt/fake_host.h"
#include "processing/qt/processing_commands.h"
#include "processing/qt/error_distribution_window.h"

namespace {

using namespace tarv;

// Times three uses of one large error chart. Each benchmark builds its own PerMeasurementChart
// before its loop, so filling the model and the bars stays out of the timings. The paint and
// row-follow benchmarks hand the distribution to the form once beforehand, because they need a
// filled chart to work on, while the fill benchmark hands over a new copy in each pass.
constexpr int kRows = 100000;

struct PerMeasurementChart {
  testing::FakeHost host;
  // Takes a reference to host, so host must stay declared above it: members are built in
  // declaration order.
  ProcessingCommands commands{host, nullptr};
  ErrorDistribution d;
  PerMeasurementChart() {
    d.groupBy = ErrorGrouping::Measurement;
    d.titlePrefix = "bench";
    d.bars.reserve(kRows);
    d.rowLists.resize(kRows);
    for (int i = 0; i < kRows; ++i) {
      MeasurementRow r;
      r[col::A] = i % 97;
      r[col::B] = i % 97 + 1;
      r[col::M] = i % 89 + 3;
      r[col::N] = i % 89 + 4;
      host.model.Measurements.push_back(r);
      d.bars.push_back({i + 1.0, 0.001 * (i % 113), 0xFF0000 + (i % 200) * 0x100});
      // Flipping the lowest bit pairs neighbours: bar 0 lists rows 0 and 1, bar 1 lists 1 and 0,
      // and the last bar, 99999, lists 99998 as partner.
      const int partner = i ^ 1;
      if (partner < kRows) d.rowLists[static_cast<std::size_t>(i)] = {i, partner};
    }
    d.overallMean = 0.05;
    commands.Form6().resize(TForm6::kWidth, TForm6::kHeight);
  }
};

void BM_ErrorChartFill100000(benchmark::State& state) {
  PerMeasurementChart c;
  for (auto _ : state) {
    state.PauseTiming();
    // Copied with the clock stopped, then moved into the form, so c.d stays whole for the next
    // pass.
    ErrorDistribution copy = c.d;
    state.ResumeTiming();
    c.commands.Form6().ShowDistribution(std::move(copy));
  }
}
BENCHMARK(BM_ErrorChartFill100000)->Unit(benchmark::kMillisecond);

void BM_ErrorChartPaint100000(benchmark::State& state) {
  PerMeasurementChart c;
  c.commands.Form6().ShowDistribution(c.d);
  chart::TChart& chart = c.commands.Form6().Chart1();
  (void)chart.grab();
  // Counting starts after the first grab, so passes covers the loop's drawing only.
  int passes = 0;
  chart.OnBeforeDrawChart = [&](chart::TCustomAxisPanel&) { ++passes; };
  for (auto _ : state) {
    chart.Invalidate();  // a full drawing pass, not the cached picture
    benchmark::DoNotOptimize(chart.grab());
  }
  state.counters["passes"] = passes;
  state.counters["width"] = chart.width();
  state.counters["height"] = chart.height();
}
BENCHMARK(BM_ErrorChartPaint100000)->Unit(benchmark::kMillisecond);

void BM_ErrorChartGridRowFollow100000(benchmark::State& state) {
  PerMeasurementChart c;
  c.commands.Form6().ShowDistribution(c.d);
  int row = 0;
  for (auto _ : state) {
    c.commands.ProtocolRowChanged(row);
    // 7919 shares no factor with 100000, so the scattered walk (0, 7919, 15838, ...) visits every
    // row before one repeats.
    row = (row + 7919) % kRows;
  }
  state.counters["markers"] = c.commands.Form6().Series3().PointCount();
}
BENCHMARK(BM_ErrorChartGridRowFollow100000)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
