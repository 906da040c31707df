// The current-entry rows of a 10,000- and 100,000-row table: the distinct source
// pairs found by hashing, then sorted. Two tables: a dipole-dipole-like one with
// many pairs (each row a pair of its own at most) and a pole-dipole-like one whose
// rows share 255 sources.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "app/current_entry.h"

namespace {

using namespace tarv;

MeasurementTable Table(int rows, bool manyPairs) {
  std::mt19937 rng(7);
  MeasurementTable t;
  t.reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    MeasurementRow r;
    if (manyPairs) {
      r[col::A] = static_cast<double>(rng() % 512);
      r[col::B] = static_cast<double>(rng() % 512);
    } else {
      r[col::A] = -1;
      r[col::B] = static_cast<double>(rng() % 255);
    }
    r[col::M] = 1;
    r[col::N] = 2;
    r[col::Current] = static_cast<double>(rng() % 10);
    t.push_back(r);
  }
  return t;
}

void FillGrid(benchmark::State& state, bool manyPairs) {
  const MeasurementTable rows = Table(static_cast<int>(state.range(0)), manyPairs);
  elecarray electrodes(512);
  for (std::size_t i = 0; i < electrodes.size(); ++i) electrodes[i].label = static_cast<double>(i);
  const arofdoubleM currents = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
  std::size_t pairs = 0;
  for (auto _ : state) {
    auto out = FillCurrentEntryGrid(rows, electrodes, currents);
    pairs = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}

void BM_CurrentEntryManyPairs(benchmark::State& state) { FillGrid(state, true); }
void BM_CurrentEntryPoleDipole(benchmark::State& state) { FillGrid(state, false); }

BENCHMARK(BM_CurrentEntryManyPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrentEntryPoleDipole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
