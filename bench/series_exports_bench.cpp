// The series data exports of 100,000 points in each of two series.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chart_editors/core/series_exports.h"

namespace {

using tarv::chart::ExportSeries;
using tarv::chart::SeriesExport;

// Both series share the x values 0, 0.5, 1.0 and so on, and the second curve lies exactly 1 above
// the first: at i = 3, x is 1.5 and y about 3.0 and 4.0.
SeriesExport TwoBigSeries(int points = 100000) {
  SeriesExport e;
  for (int k = 0; k < 2; ++k) {
    ExportSeries s;
    s.title = "Series" + std::to_string(k);
    for (int i = 0; i < points; ++i) {
      s.x.values.push_back(i * 0.5);
      s.mandatory.values.push_back(std::sin(i * 0.001) * 1000 + k);
      s.colors.push_back(tarv::clRed);
    }
    s.x.name = "X";
    s.mandatory.name = "Y";
    s.kinds = 1;
    e.series.push_back(std::move(s));
  }
  e.withHeader = true;
  e.withIndex = true;
  return e;
}

// The series are built once, before the loop, so the time covers only the making of the text.
void BM_TextOf200kPoints(benchmark::State& state) {
  const SeriesExport e = TwoBigSeries();
  for (auto _ : state) benchmark::DoNotOptimize(tarv::chart::SeriesExportText(e));
  // Two series of the default 100,000 points each; change this figure along with that default.
  state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_TextOf200kPoints)->Unit(benchmark::kMillisecond);

// A sheet holds 65,535 rows with the header: the most a spreadsheet export takes.
void BM_SpreadsheetOfTwoFullColumns(benchmark::State& state) {
  // 65,534 points and the header row make 65,535 rows.
  const SeriesExport e = TwoBigSeries(65534);
  for (auto _ : state) {
    std::string out;
    // Without this check a refusal would be timed as if it were an export.
    if (!tarv::chart::SeriesExportSpreadsheet(e, out).ok()) state.SkipWithError("refused");
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 2 * 65534);
}
BENCHMARK(BM_SpreadsheetOfTwoFullColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
