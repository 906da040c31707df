// One series style string read into the 1,000 curves of a graph view (a line
// series each), as the settings file gives it at start.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/chart_series_styles.h"

namespace {

using tarv::chart::TCustomAxisPanel;
using tarv::chart::TLineSeries;

void BM_SeriesRecordInto1000Curves(benchmark::State& state) {
  std::vector<std::unique_ptr<TLineSeries>> curves;  // outlive the chart
  TCustomAxisPanel chart;
  for (int i = 0; i < 1000; ++i) {
    curves.push_back(std::make_unique<TLineSeries>());
    curves.back()->AddXYValue(0, i);
    chart.AddSeries(curves.back().get());
  }
  TLineSeries look;
  look.Pen().SetWidth(2);
  look.Marks().SetVisible(true);
  look.Pointer().SetStyle(tarv::chart::psCircle);
  const std::string record = tarv::chart::WriteSeriesStyle(look);
  for (auto _ : state) {
    for (auto& curve : curves) tarv::chart::ReadSeriesStyle(curve.get(), record);
  }
}
BENCHMARK(BM_SeriesRecordInto1000Curves)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
