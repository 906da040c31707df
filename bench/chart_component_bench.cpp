// One offscreen pass of the graph view's worst case: 1,000 line series of 100
// points each, listed in a legend with check boxes.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_line_series.h"

namespace {

using namespace tarv::chart;

void BM_ThousandLineSeriesWithCheckBoxes(benchmark::State& state) {
  QObject owner;
  TChart chart;
  chart.resize(1200, 800);
  chart.SetView3D(false);
  chart.Legend().SetCheckBoxes(true);
  for (int s = 0; s < 1000; ++s) {
    auto* series = new TLineSeries(&owner);
    std::vector<double> xs(100), ys(100);
    for (int i = 0; i < 100; ++i) {
      xs[static_cast<size_t>(i)] = i;
      // Smooth curves like the graph view's apparent resistivities.
      ys[static_cast<size_t>(i)] = 50 + 40 * std::sin(i / 10.0 + s * 0.01);
    }
    series->AddXYValues(xs, ys);
    series->SetTitle("Curve " + std::to_string(s + 1));
    series->SetParentChart(&chart);
  }
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    chart.DrawUnbuffered(&image, {0, 0, 1200, 800});
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ThousandLineSeriesWithCheckBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
