// SortByCallbacks on 100,000 doubles: random, already sorted and all equal.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "chart/core/chart_utility.h"

namespace {

// Makes one of three input orders and times a sort that reaches the data only through a compare
// and a swap callback on indices. The fixed seed gives the same random values in every run.
std::vector<double> Input(int kind, int n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < n; ++i) {
    v[static_cast<std::size_t>(i)] = kind == 0 ? any(rng) : (kind == 1 ? i : 1.0);
  }
  return v;
}

void BM_SortByCallbacks(benchmark::State& state) {
  const std::vector<double> input = Input(static_cast<int>(state.range(0)), 100000);
  for (auto _ : state) {
    // The sort works in place, so each iteration needs a fresh copy; otherwise the second one
    // would already get sorted data. The copying is not timed.
    state.PauseTiming();
    std::vector<double> v = input;
    state.ResumeTiming();
    // Both bounds are inclusive: 100,000 values give 0 to 99,999.
    tarv::chart::SortByCallbacks(
        0, static_cast<int>(v.size()) - 1,
        [&](int a, int b) { return v[a] < v[b] ? -1 : (v[a] > v[b] ? 1 : 0); },
        [&](int a, int b) { std::swap(v[a], v[b]); });
    benchmark::DoNotOptimize(v.data());
  }
}
// 0 random, 1 sorted, 2 all equal.
BENCHMARK(BM_SortByCallbacks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
