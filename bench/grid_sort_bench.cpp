// Sorting, undoing, filtering and removing rows of a 14-column grid at 10,000 and
// 100,000 rows. The grid is refilled (untimed) before every timed step.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/core/cell_store.h"

namespace {

constexpr int kCols = 14;

using tarv::grid::CellStore;

// Column 1 numbers, column 2 one of 50 names (many ties), the rest mixed.
std::unique_ptr<CellStore> Filled(int rows) {
  auto s = std::make_unique<CellStore>();
  // The generator is created anew with a fixed seed on each call, so every refill in a run holds
  // the same data and iterations stay comparable.
  std::mt19937 rng(29);
  s->BeginUpdate();
  s->SetColCount(kCols);
  s->SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    s->SetCell(0, r, std::to_string(r));
    s->SetCell(1, r, std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100));
    s->SetCell(2, r, "name" + std::to_string(rng() % 50));
    // Odd columns get numbers below 1000; the even ones from 4 to 12 hold "*" in every row, so
    // comparing rows by them always ties.
    for (int c = 3; c < kCols; ++c) s->SetCell(c, r, c % 2 ? std::to_string(rng() % 1000) : "*");
  }
  s->EndUpdate();
  return s;
}

// Times SortRows alone. Each iteration needs a new store, because a second sort of the same one
// would start from rows already in order.
void SortBy(benchmark::State& state, int col, bool full) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Filled(rows);
    s->SortSettings.Column = col;
    s->SortSettings.Full = full;
    state.ResumeTiming();
    s->SortRows();
    state.PauseTiming();
    // Frees the store while the clock is stopped; left to the end of the loop body, the destructor
    // would run in timed code. The clock must be running again before the next iteration pauses
    // it.
    s.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void BM_SortNumericColumn(benchmark::State& state) { SortBy(state, 1, false); }
// With 50 names, 100,000 rows hold about 2,000 rows per name, so comparisons in column 2 often
// tie.
void BM_SortTextColumnFullTies(benchmark::State& state) { SortBy(state, 2, true); }

// The sort is part of the untimed setup; only UndoSort is measured, and each undo gets a freshly
// sorted store.
void BM_UndoSort(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Filled(rows);
    s->SortSettings.Column = 1;
    s->SortRows();
    state.ResumeTiming();
    s->UndoSort();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

void BM_FilterWildcard(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Filled(rows);
    // The reference points into this iteration's store, so the condition has to be added again
    // after every refill.
    tarv::grid::TFilterData& f = s->Filter.Add();
    f.Column = 2;
    f.Condition = "name1*|*7";
    state.ResumeTiming();
    s->SetFilterActive(true);
    state.PauseTiming();
    // Read before the store is freed, and kept outside the loop so that the counter can report the
    // last iteration's value.
    shown = s->RowCount();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["shown"] = shown;
}

void BM_RemoveEverySecondRow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto s = Filled(rows);
    // Selects rows 1, 3, 5 and so on: 5,000 of 10,000, with the last at 9,999. The selection is
    // untimed and has to be made again for each refilled store.
    for (int r = 1; r <= rows; r += 2) s->SetRowSelect(r, true);
    state.ResumeTiming();
    s->RemoveSelectedRows();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_SortNumericColumn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextColumnFullTies)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterWildcard)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveEverySecondRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
