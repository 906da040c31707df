// The series list box on a chart of 1,000 line series: filling the list, one
// repaint of a 400-pixel list, and deleting every series selected, unasked.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/series_list_box.h"

namespace {

using namespace tarv::chart;

constexpr int kSeries = 1000;

std::unique_ptr<TChart> ChartOfLines() {
  StartChartEngine();
  InstallChartEditors();
  auto chart = std::make_unique<TChart>();
  for (int i = 0; i < kSeries; ++i) {
    auto* s = chart->AddSeriesOfClass<TLineSeries>();
    s->SetTitle("Line " + std::to_string(i));
  }
  return chart;
}

void BM_FillList(benchmark::State& state) {
  // Declared before the list, so destroyed after it: the list is handed a plain pointer to this
  // chart.
  auto chart = ChartOfLines();
  TChartListBox list;
  list.resize(300, 400);
  list.SetChart(chart.get());
  // SetChart alone must have filled the list by now, so each timed pass refills a list that
  // already holds 1,000 rows.
  if (list.Count() != kSeries) state.SkipWithError("the list lacks series");
  for (auto _ : state) {
    list.FillItems(nullptr);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

void BM_RepaintList(benchmark::State& state) {
  auto chart = ChartOfLines();
  TChartListBox list;
  list.resize(300, 400);
  list.SetChart(chart.get());
  // Shown before the image is made, so that the viewport has its laid-out size when the image
  // copies it.
  list.show();
  QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    list.viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_RepaintList)->Unit(benchmark::kMillisecond);

// A deletion leaves the chart empty, so each pass builds a new chart and list with the timer
// stopped.
void BM_DeleteAllSelected(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = ChartOfLines();
    // The series belong to the chart's owner: none here, so to the chart itself.
    auto list = std::make_unique<TChartListBox>();
    list->resize(300, 400);
    list->SetChart(chart.get());
    list->AskDelete = false;
    // Selecting comes after SetChart, which brings in the rows to select.
    list->SelectAll();
    state.ResumeTiming();
    list->DeleteSeries();
    // The deletion must empty both the list and the chart behind it.
    if (list->Count() != 0 || chart->SeriesCount() != 0) state.SkipWithError("series left");
    state.PauseTiming();
    // The list goes first, while the chart it points to still exists.
    list.reset();
    chart.reset();
    // The next pass begins with PauseTiming, which needs a running timer.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteAllSelected)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
