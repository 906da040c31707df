// Value lists: adding points one at a time in order, and sorting a series' points
// through the point exchange that moves every list together.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "chart/core/value_list.h"

namespace {

using tarv::chart::TChartListOrder;
using tarv::chart::TChartValueList;
using tarv::chart::ValueListOwner;

void AddOrderedAscending(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TChartValueList list(nullptr, "X");
    list.SetOrder(TChartListOrder::loAscending);
    for (int i = 0; i < n; ++i) list.AddOrdered(i);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(AddOrderedAscending)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A two-list series: the X list is sorted, the Y list follows.
class TwoLists : public ValueListOwner {
 public:
  void AddValueList(TChartValueList& list) override { lists_.push_back(&list); }
  void SwapValueIndex(int a, int b) override {
    for (TChartValueList* l : lists_) l->Exchange(a, b);
  }
  void ValuesChanged() override {}
  void ValueModified(int) override {}
  void Repaint() override {}
  void ReloadFromDataSource() override {}

 private:
  std::vector<TChartValueList*> lists_;
};

void SortRandomThroughPointExchange(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(0, 1000);
  std::vector<double> xs(static_cast<size_t>(n));
  for (double& x : xs) x = value(random);
  for (auto _ : state) {
    state.PauseTiming();
    TwoLists series;
    TChartValueList x(&series, "X");
    TChartValueList y(&series, "Y");
    for (int i = 0; i < n; ++i) {
      x.AddOrdered(xs[static_cast<size_t>(i)]);
      y.AddOrdered(i);
    }
    x.SetOrder(TChartListOrder::loAscending);
    state.ResumeTiming();
    x.Sort();
    benchmark::DoNotOptimize(x.First());
  }
}
BENCHMARK(SortRandomThroughPointExchange)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
