// A native chart stream of a 100,000-point series: written in both forms, the
// binary converted to text, and either form read back.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chart/core/series_data.h"
#include "chart_editors/core/native_stream.h"

namespace {

using namespace tarv::chart;

// Builds the object tree from which each benchmark here starts: a TChart object with one line
// series as its child, the 100,000 points packed into the binary Data property. The tree, or the
// stream written from it, is prepared ahead of the timed loop, so building it does not count in
// the figures. Writing is timed for the binary form only; the text form is written just as input
// for reading.
NativeObject BigChart() {
  StoredSeriesPoints points;
  for (int i = 0; i < 100000; ++i) {
    // Steps of 0.25 are exact in a double and end at 99,999 * 0.25 = 24,999.75.
    points.x.push_back(i * 0.25);
    points.y.push_back(std::sin(i * 0.001));
  }
  NativeObject series{"TLineSeries", "Series1", {}, {}};
  series.properties = {{"Title", std::string("Profile")},
                       {"SeriesColor", std::int64_t{255}},
                       {"Data", NativeBinary{WriteSeriesData(points, true, tarv::clRed)}}};
  NativeObject chart{"TChart", "", {{"Width", std::int64_t{400}}, {"Height", std::int64_t{250}}}, {}};
  chart.children.push_back(std::move(series));
  return chart;
}

void BM_WriteBinary(benchmark::State& state) {
  const NativeObject chart = BigChart();
  for (auto _ : state) benchmark::DoNotOptimize(WriteNativeBinary(chart));
}
BENCHMARK(BM_WriteBinary)->Unit(benchmark::kMillisecond);

void BM_ConvertToText(benchmark::State& state) {
  const std::string binary = WriteNativeBinary(BigChart());
  for (auto _ : state) {
    // A new string for each pass, so no pass can reuse the capacity grown by the one before.
    std::string text;
    if (!ConvertNativeChartToText(binary, text).ok()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ConvertToText)->Unit(benchmark::kMillisecond);

void BM_ReadText(benchmark::State& state) {
  const std::string text = WriteNativeText(BigChart());
  for (auto _ : state) {
    NativeObject tree;
    if (!ReadNativeTree(text, tree).ok()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

void BM_ReadBinary(benchmark::State& state) {
  const std::string binary = WriteNativeBinary(BigChart());
  for (auto _ : state) {
    NativeObject tree;
    // The call is the same as for text: no argument names the form, so the reader has to tell it
    // from the bytes.
    if (!ReadNativeTree(binary, tree).ok()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
