// The statistical functions over 10^6 points: a moving average of period 20, the
// stochastic of period 100 (goal 50 ms each) and the perimeter of 10^6 screen
// points (goal 300 ms).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "chart/core/stat_functions.h"

namespace {

using namespace tarv::chart;

// Times three functions on generated data with fixed seeds. The two price benchmarks read one
// shared random walk, while the perimeter gets its own cloud of integer points. All data is ready
// before the timed loops start.
constexpr int kPoints = 1'000'000;

struct Prices {
  std::vector<double> x, close, low, high;
  Prices() {
    std::mt19937 random(5);
    std::normal_distribution<double> step(0, 1);
    double price = 1000;
    for (int i = 0; i < kPoints; ++i) {
      price += step(random);
      x.push_back(i);
      close.push_back(price);
      // The absolute values keep low <= close <= high at every point. The three draws per point
      // come from one generator, so reordering them changes the whole data set.
      low.push_back(price - std::abs(step(random)));
      high.push_back(price + std::abs(step(random)));
    }
  }
};

const Prices& SharedPrices() {
  // Built on the first call and kept until the process ends, so the second price benchmark does
  // not build it again.
  static const Prices p;
  return p;
}

void BM_MovingAveragePeriod20(benchmark::State& state) {
  const Prices& p = SharedPrices();
  for (auto _ : state) benchmark::DoNotOptimize(MovingAverages(p.close, p.x, 20, AverageWeight::None));
}
BENCHMARK(BM_MovingAveragePeriod20)->Unit(benchmark::kMillisecond);

void BM_StochasticPeriod100(benchmark::State& state) {
  const Prices& p = SharedPrices();
  for (auto _ : state) benchmark::DoNotOptimize(StochasticValues(p.close, p.low, p.high, 100));
}
BENCHMARK(BM_StochasticPeriod100)->Unit(benchmark::kMillisecond);

void BM_Perimeter(benchmark::State& state) {
  std::mt19937 random(9);
  // Both ends are included, giving 4,001 x 4,001 positions, about 16 million. With 10^6 points
  // some coincide, so the outline also meets duplicates.
  std::uniform_int_distribution<int> coord(0, 4000);
  std::vector<TPoint> points(kPoints);
  for (TPoint& q : points) q = {coord(random), coord(random)};
  for (auto _ : state) benchmark::DoNotOptimize(PerimeterOutline(points));
}
BENCHMARK(BM_Perimeter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
