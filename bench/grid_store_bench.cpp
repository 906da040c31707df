// The grid's cell store at 100,000 rows: filling 30 columns with a check box per row
// in one update, hiding and showing every second row, and displayed-to-real row
// lookups with 50,000 rows hidden. Peak memory is the process's maximum resident size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/core/cell_store.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 30;

// Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is a high-water mark for the
// whole process and never falls, so a benchmark's figure also covers the peaks of those run before
// it.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Adds one for every callback of any kind, whatever the number of rows or cells it covers, so the
// total shows how many notifications a fill sends.
class CountingListener : public tarv::grid::TGridListener {
 public:
  int count = 0;
  void CellsChanged(const tarv::grid::TGridRect&) override { ++count; }
  void RowsInserted(int, int) override { ++count; }
  void RowsRemoved(int, int) override { ++count; }
  void ColumnsInserted(int, int) override { ++count; }
  void ColumnsRemoved(int, int) override { ++count; }
  void RowsReordered() override { ++count; }
  void Reset() override { ++count; }
};

// Writes 3 million cells, 30 in each of 100,000 rows, with row 0 left as an empty header.
// Everything lies between BeginUpdate and EndUpdate, so it counts as one update.
void Fill(tarv::grid::CellStore& s) {
  s.BeginUpdate();
  s.SetColCount(kCols);
  s.SetRowCount(kRows + 1);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 0; c < kCols; ++c) s.SetCell(c, r, std::to_string(r * 31 + c));
    s.AddCellCheckBox(5, r, r % 3 == 0, false);
  }
  s.EndUpdate();
}

void BM_FillWithCheckBoxes(benchmark::State& state) {
  int notifications = 0;
  for (auto _ : state) {
    auto s = std::make_unique<tarv::grid::CellStore>();
    // Declared after the store, so it would be destroyed first; the explicit reset below frees the
    // store while its listener still exists.
    CountingListener l;
    s->SetListener(&l);
    Fill(*s);
    notifications = l.count;
    state.PauseTiming();
    s.reset();  // freeing the store is not timed
    state.ResumeTiming();
  }
  state.counters["notifications"] = notifications;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_HideAndShowEverySecondRow(benchmark::State& state) {
  tarv::grid::CellStore s;
  Fill(s);
  std::vector<int> every;
  for (int r = 1; r <= kRows; r += 2) every.push_back(r);
  for (auto _ : state) {
    // Each iteration hides rows 1, 3, up to 99,999 and then shows all rows again, so the next one
    // starts from the same state.
    s.HideRowList(every);
    s.UnHideRowsAll();
  }
  state.counters["rows"] = s.RowCount();
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_RealRowIndex(benchmark::State& state) {
  tarv::grid::CellStore s;
  s.SetColCount(3);
  s.SetRowCount(kRows + 1);
  std::vector<int> every;
  for (int r = 1; r <= kRows; r += 2) every.push_back(r);
  s.HideRowList(every);  // 50,000 hidden
  std::mt19937 rng(28);
  // RowCount is read after the hiding, so the queries are displayed rows: 100,001 - 50,000 leaves
  // 0 to 50,000. The distribution includes both ends, hence the - 1.
  std::uniform_int_distribution<int> row(0, s.RowCount() - 1);
  std::vector<int> queries(1000000);
  // The million queries are drawn beforehand to keep the random generator out of the timing.
  for (int& q : queries) q = row(rng);
  for (auto _ : state) {
    // A million indexes of up to 100,000 can add up to 100 billion, too much for a 32-bit int.
    long long sum = 0;
    for (int q : queries) sum += s.RealRowIndex(q);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(queries.size()));
  state.counters["hidden"] = s.NumHiddenRows();
}

}  // namespace

BENCHMARK(BM_FillWithCheckBoxes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HideAndShowEverySecondRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealRowIndex)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
