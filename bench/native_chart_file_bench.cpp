// A chart of one 100,000-point series as a native chart stream: written in either
// form, the binary converted to text, and either form read back into a chart.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart_editors/native_chart.h"

namespace {

using namespace tarv::chart;

// Holds a live chart with one line series of 100,000 points, which each benchmark builds before
// its timed loop. Writing and reading run once with argument 0 for the binary form and once with 1
// for text. Reading back takes two steps, from bytes to an object tree and from the tree to a
// chart, and both are timed.
struct BigChart {
  BigChart() {
    TLineSeries* series = chart.AddSeriesOfClass<TLineSeries>();
    series->setObjectName("Series1");
    series->SetTitle("Profile");
    for (int i = 0; i < 100000; ++i) series->AddXYValue(i * 0.25, std::sin(i * 0.001));
  }
  // Members are constructed before the constructor's body runs, so the body can already add the
  // series to it.
  TChart chart;
};

void BM_WriteChart(benchmark::State& state) {
  BigChart big;
  const bool asText = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(WriteNativeChart(big.chart, true, asText));
}
BENCHMARK(BM_WriteChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ConvertChart(benchmark::State& state) {
  BigChart big;
  const std::string binary = WriteNativeChart(big.chart, true, false);
  for (auto _ : state) {
    std::string text;
    if (!ConvertNativeChartToText(binary, text).ok()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ConvertChart)->Unit(benchmark::kMillisecond);

void BM_ReadChart(benchmark::State& state) {
  BigChart big;
  const std::string bytes = WriteNativeChart(big.chart, true, state.range(0) != 0);
  for (auto _ : state) {
    NativeObject tree;
    if (!ReadNativeTree(bytes, tree).ok()) state.SkipWithError("refused");
    // Only a tree that has just been filled from the bytes reaches this step.
    benchmark::DoNotOptimize(ChartFromNativeTree(tree));
  }
}
BENCHMARK(BM_ReadChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
