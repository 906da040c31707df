// Re-indexing the measurement rows and profiles after an electrode is inserted,
// deleted or the electrodes are sorted, and the duplicate-electrode set the cable
// grid builds once per refresh.
#include <benchmark/benchmark.h>

#include <numeric>

#include "model/cable.h"

namespace {

// Times changes to electrode indices on synthetic survey data, all sized by one electrode count.
// MakeRows and MakeProfiles build a master set, one of three map builders gives the new index for
// each old one, and Remap hands every timed call a fresh copy made with the clock stopped. The
// sort benchmark uses the same copy-then-time pattern on a whole model. The last two benchmarks
// fill their electrode lists with the same formulas, so the cost of building the set can be
// compared with that of the repeated scan.
constexpr int kElectrodes = 256;

tarv::MeasurementTable MakeRows(int rows) {
  tarv::MeasurementTable t(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    auto& row = t[static_cast<std::size_t>(r)];
    // The modulus leaves room for the three offsets below: a is at most 251, so N is at most 254.
    // Electrode 255 therefore appears in no row, which DeleteMap relies on.
    const int a = r % (kElectrodes - 4);
    // Every third row has -1 in A, a value that is no index into the map, so the remapping also
    // meets rows with an unused column.
    row[tarv::col::A] = r % 3 == 0 ? -1 : a;
    row[tarv::col::B] = a + 1;
    row[tarv::col::M] = a + 2;
    row[tarv::col::N] = a + 3;
  }
  return t;
}

tarv::arpr MakeProfiles() {
  tarv::arpr p(4);
  for (auto& pr : p) {
    pr.electrodes.resize(kElectrodes);
    std::iota(pr.electrodes.begin(), pr.electrodes.end(), 0);
  }
  return p;
}

std::vector<std::int32_t> InsertMap() {  // a new electrode at index 10
  std::vector<std::int32_t> m(kElectrodes);
  // Indices 0 to 9 stay and 10 to 255 move up by one, so the largest result is 256, one past the
  // old range.
  for (int i = 0; i < kElectrodes; ++i) m[i] = i < 10 ? i : i + 1;
  return m;
}
std::vector<std::int32_t> DeleteMap() {  // electrode 255 removed: no row uses it
  std::vector<std::int32_t> m(kElectrodes);
  for (int i = 0; i < kElectrodes; ++i) m[i] = i == kElectrodes - 1 ? tarv::kDroppedElectrode : i;
  return m;
}
std::vector<std::int32_t> ReverseMap() {  // the sort after a rotation
  std::vector<std::int32_t> m(kElectrodes);
  for (int i = 0; i < kElectrodes; ++i) m[i] = kElectrodes - 1 - i;
  return m;
}

void Remap(benchmark::State& state, const std::vector<std::int32_t>& map) {
  const tarv::MeasurementTable rows = MakeRows(static_cast<int>(state.range(0)));
  const tarv::arpr profiles = MakeProfiles();
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs the original indices, because a second pass over the same copy would
    // start from rows already renumbered.
    tarv::MeasurementTable r = rows;
    tarv::arpr p = profiles;
    state.ResumeTiming();
    benchmark::DoNotOptimize(tarv::RemapElectrodeIndices(r, p, map));
  }
}

void BM_RemapAfterInsert(benchmark::State& state) { Remap(state, InsertMap()); }
void BM_RemapAfterDelete(benchmark::State& state) { Remap(state, DeleteMap()); }
void BM_RemapAfterSort(benchmark::State& state) { Remap(state, ReverseMap()); }
BENCHMARK(BM_RemapAfterInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapAfterDelete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemapAfterSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole sort command: reversed x order, 100,000 rows re-indexed.
void BM_SortElectrodes(benchmark::State& state) {
  tarv::SurveyModel base;
  base.Electrodes.resize(kElectrodes);
  // Positions fall from 1280 at index 0 to 5 at index 255, so the sort has to reverse the entire
  // list. The copies in the loop keep later iterations from starting with a sorted one.
  for (int i = 0; i < kElectrodes; ++i) base.Electrodes[i].x = 5.0 * (kElectrodes - i);
  base.Measurements = MakeRows(static_cast<int>(state.range(0)));
  base.Profiles = MakeProfiles();
  for (auto _ : state) {
    state.PauseTiming();
    tarv::SurveyModel m;
    m.Electrodes = base.Electrodes;
    m.Measurements = base.Measurements;
    m.Profiles = base.Profiles;
    state.ResumeTiming();
    benchmark::DoNotOptimize(tarv::SortElectrodes(m));
  }
}
BENCHMARK(BM_SortElectrodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DuplicateElectrodes(benchmark::State& state) {
  tarv::elecarray e(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < e.size(); ++i) {
    // With 256 electrodes, 200 to 255 repeat the positions of 0 to 55, and 230 to 255 repeat the
    // labels of 0 to 25. No pair shares both. BM_PairwiseScanPerCell must keep the same pattern
    // for the two times to be comparable.
    e[i].x = 5.0 * static_cast<double>(i % 200);
    e[i].label = static_cast<double>(i % 230);
  }
  for (auto _ : state) benchmark::DoNotOptimize(tarv::DuplicateElectrodes(e));
}
BENCHMARK(BM_DuplicateElectrodes)->Arg(256)->Unit(benchmark::kMicrosecond);

// The pairwise scan the set replaces, painting every cell of a 256-row grid.
void BM_PairwiseScanPerCell(benchmark::State& state) {
  tarv::elecarray e(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < e.size(); ++i) {
    e[i].x = 5.0 * static_cast<double>(i % 200);
    e[i].label = static_cast<double>(i % 230);
  }
  for (auto _ : state) {
    int unique = 0;
    // Seven cells a row over 256 rows make 1,792 uniqueness checks per iteration.
    for (int cell = 0; cell < 7; ++cell) {
      for (std::size_t i = 0; i < e.size(); ++i) unique += tarv::IsElectrodeUnique(e, i);
    }
    benchmark::DoNotOptimize(unique);
  }
}
BENCHMARK(BM_PairwiseScanPerCell)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
