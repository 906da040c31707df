// Mapping 100,000 values to pixels through each routine an axis selects (linear,
// logarithmic, signed logarithmic), and one pass of an axis' label sequence.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/axis_fakes.h"

namespace {

using tarv::chart::TChartAxisCore;
using tarv::chart::testing::FakeAxisChart;

// Measures an axis by itself on a fake chart, with no painting. The scale is passed as the
// benchmark's integer argument and cast back, and it selects both the logarithmic flag and the
// data range. In both benchmarks the range is set first, then ComputeLimits and PlaceOnChart run,
// and only then does the timed loop ask for pixels or labels.
enum Scale { kLinear, kLog, kSignedLog };

std::vector<double> Values(double lo, double hi) {
  std::vector<double> v(100000);
  // Dividing by 99999, not 100000, makes the last value equal hi: from 1 to 20000, index 0 gives 1
  // and index 99999 gives 20000.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = lo + (hi - lo) * static_cast<double>(i) / 99999.0;
  return v;
}

void BM_ValueToPixel(benchmark::State& state) {
  const auto scale = static_cast<Scale>(state.range(0));
  FakeAxisChart chart;
  chart.rect = {0, 0, 1200, 800};
  TChartAxisCore axis(&chart);
  axis.SetHorizontal(true);
  axis.SetLogarithmic(scale != kLinear);
  // Only the signed case crosses zero. The other two start at 1, since a plain logarithm has no
  // value at zero, and so they map identical inputs.
  chart.extentMin = scale == kSignedLog ? -5000 : 1;
  chart.extentMax = 20000;
  axis.ComputeLimits();
  axis.PlaceOnChart();
  const std::vector<double> values = Values(chart.extentMin, chart.extentMax);
  for (auto _ : state) {
    long long sum = 0;
    for (double v : values) sum += axis.ValueToPixel(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}
BENCHMARK(BM_ValueToPixel)->Arg(kLinear)->Arg(kLog)->Arg(kSignedLog);

void BM_ValueLabels(benchmark::State& state) {
  FakeAxisChart chart;
  chart.rect = {0, 0, 1200, 800};
  TChartAxisCore axis(&chart);
  axis.SetHorizontal(true);
  axis.SetLabelStyle(tarv::chart::talValue);
  axis.SetMinMax(-1234.5, 98765.4);
  axis.ComputeLimits();
  axis.PlaceOnChart();
  for (auto _ : state) {
    auto labels = axis.CalcLabels();
    benchmark::DoNotOptimize(labels.data());
    benchmark::DoNotOptimize(axis.MinorTickPositions());
  }
}
BENCHMARK(BM_ValueLabels);

}  // namespace
BENCHMARK_MAIN();
