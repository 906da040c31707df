// The undo timer tick on a 100,000-row table: the comparison when nothing changed,
// a snapshot when a few rows changed, and undo of one step.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/undo_history.h"

namespace {

tarv::SurveyModel MakeModel(int rows) {
  tarv::SurveyModel m;
  m.Electrodes.resize(256);
  for (int i = 0; i < 256; ++i) m.Electrodes[i].x = 5.0 * i;
  m.Measurements.resize(rows);
  for (int r = 0; r < rows; ++r) {
    auto& row = m.Measurements[r];
    row[tarv::col::A] = r % 200;
    row[tarv::col::B] = r % 200 + 1;
    row[tarv::col::M] = r % 200 + 2;
    row[tarv::col::N] = r % 200 + 3;
    row[tarv::col::UI] = 0.001 * r;
  }
  return m;
}

void BM_TickUnchanged(benchmark::State& state) {
  tarv::SurveyModel m = MakeModel(static_cast<int>(state.range(0)));
  tarv::TakeHistorySnapshot(m);
  for (auto _ : state) benchmark::DoNotOptimize(tarv::TakeHistorySnapshot(m));
}
BENCHMARK(BM_TickUnchanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SnapshotAfterFewChanges(benchmark::State& state) {
  tarv::SurveyModel m = MakeModel(static_cast<int>(state.range(0)));
  tarv::TakeHistorySnapshot(m);
  double v = 0;
  for (auto _ : state) {
    for (int k = 0; k < 5; ++k) m.Measurements[k * 997][tarv::col::U] = ++v;
    benchmark::DoNotOptimize(tarv::TakeHistorySnapshot(m));
  }
  // Memory held by the history: distinct chunks across all slots.
  std::vector<const void*> seen;
  std::size_t held = 0;
  for (const auto& slot : m.History) held += slot.rows.HeldBytes(seen);
  const double table_mb = static_cast<double>(m.Measurements.size() * sizeof(tarv::MeasurementRow)) / 1e6;
  const double rows_mb = static_cast<double>(held) / 1e6;
  state.counters["table_MB"] = table_mb;
  state.counters["history_rows_MB"] = rows_mb;
}
BENCHMARK(BM_SnapshotAfterFewChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A step that changed one column of every row, and its undo.
void BM_UndoAfterColumnChange(benchmark::State& state) {
  tarv::SurveyModel m = MakeModel(static_cast<int>(state.range(0)));
  double v = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tarv::ClearHistory(m);
    tarv::TakeHistorySnapshot(m);
    ++v;
    for (auto& row : m.Measurements) row[tarv::col::U] = v;
    tarv::TakeHistorySnapshot(m);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tarv::UndoLastChange(m, 0));
  }
}
BENCHMARK(BM_UndoAfterColumnChange)->Arg(100000)->Unit(benchmark::kMillisecond);

// What an open ends with: the saved survey's snapshot, then the history's first
// one sharing its chunks, on rows whose measured columns all differ.
void BM_SnapshotsAfterOpen(benchmark::State& state) {
  tarv::SurveyModel m = MakeModel(static_cast<int>(state.range(0)));
  for (std::size_t r = 0; r < m.Measurements.size(); ++r) {
    auto& row = m.Measurements[r];
    for (int c = 6; c < tarv::kRowColumns; c += 3) row[c] = 1.0 / static_cast<double>(r + c + 1);
  }
  for (auto _ : state) {
    tarv::SharedRows saved = tarv::SharedRows::Of(m.Measurements, nullptr);
    tarv::SharedRows first = tarv::SharedRows::Of(m.Measurements, &saved);
    benchmark::DoNotOptimize(first.size());
  }
}
BENCHMARK(BM_SnapshotsAfterOpen)->Arg(100000)->Arg(1600000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
