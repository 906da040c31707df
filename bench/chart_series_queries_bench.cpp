// The axis panel's questions over a long series list: the automatic range of an
// axis and the legend listing, each over 1,000 series.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chart/core/chart_axis.h"
#include "chart/core/series_queries.h"

namespace {

using namespace tarv::chart;

// Times two questions asked of a long series list, using stub series that answer with constants or
// simple arithmetic, so that little of the time is spent inside the series. The chart keeps two
// axes, the vector that owns the series and a list of bare pointers, which is what the queries
// receive. Every series reports itself active, shown in the legend and tied to the same two axes.
// The chart is built before the timed loop and is not rebuilt in it.
class BenchSeries : public PanelSeries {
 public:
  BenchSeries(const TChartAxisCore* h, const TChartAxisCore* v, double low, double high, bool ex)
      : h_(h), v_(v), low_(low), high_(high), exclude_(ex) {}
  bool Active() const override { return true; }
  void SetActive(bool) override {}
  // Axes are compared by address, so a series belongs only to the two axis objects given to its
  // constructor, and a copy of an axis would not match.
  bool IsAssociatedAxis(const TChartAxisCore& a) const override { return &a == h_ || &a == v_; }
  bool YMandatory() const override { return true; }
  bool XValuesDateTime() const override { return false; }
  bool YValuesDateTime() const override { return false; }
  // Goes together with the index and X limits below: 100 points mean indices 0 to 99 and, as X
  // equals the index, X values from 0 to 99. Change them together.
  int PointCount() const override { return 100; }
  double XValue(int i) const override { return i; }
  double YValue(int i) const override { return low_ + i; }
  void CalcVisibleRange() override {}
  int FirstValueIndex() const override { return 0; }
  int LastValueIndex() const override { return 99; }
  std::string MarkText(int) override { return {}; }
  std::string PointLabel(int) const override { return {}; }
  bool HasPointLabels() const override { return false; }
  double MinZValue() const override { return 0; }
  double MaxZValue() const override { return 0; }
  std::string DisplayName() const override { return {}; }
  bool UsesAxes() const override { return true; }
  bool ShowInLegend() const override { return true; }
  bool ExcludeFromAutoX() const override { return exclude_; }
  bool ExcludeFromAutoY() const override { return false; }
  THorizAxis HorizAxis() const override { return aBottomAxis; }
  TVertAxis VertAxis() const override { return aLeftAxis; }
  const TChartAxisCore* GetHorizAxis() const override { return h_; }
  const TChartAxisCore* GetVertAxis() const override { return v_; }
  double MinXValue() const override { return 0; }
  double MaxXValue() const override { return 99; }
  double MinYValue() const override { return low_; }
  double MaxYValue() const override { return high_; }
  void GetHorizMargins(int& l, int& r) const override { l = r = 0; }
  void GetVertMargins(int& t, int& b) const override { t = b = 0; }
  int FixedZOrder() const override { return -1; }
  int ZOrder() const override { return 0; }
  void SetZOrder(int) override {}

 private:
  const TChartAxisCore* h_;
  const TChartAxisCore* v_;
  double low_, high_;
  bool exclude_;
};

struct Chart {
  Chart() {
    bottom.SetHorizontal(true);
    for (int i = 0; i < 1000; ++i) {
      // Series i reports Y limits of -i and 2i, so the range widens along the list and the last
      // series sets both ends, -999 and 1998. Every third series, 334 of the 1,000, is excluded
      // from the automatic X range; none is excluded for Y.
      owned.push_back(std::make_unique<BenchSeries>(&bottom, &left, -i, i * 2.0, i % 3 == 0));
      // The bare pointer stays valid while the owning vector grows, because growth moves the
      // unique_ptrs and not the series they point to.
      list.push_back(owned.back().get());
    }
  }
  // Declared before the series so that the axes are destroyed after them, as each series holds
  // bare pointers to both.
  TChartAxisCore bottom{nullptr}, left{nullptr};
  std::vector<std::unique_ptr<BenchSeries>> owned;
  PanelSeriesList list;
};

void SeriesExtentOf1000(benchmark::State& state) {
  Chart chart;
  for (auto _ : state) {
    double v = SeriesExtent(chart.list, chart.left, false, false, {});
    // Differs from the call above only in the first flag. Both results go into one sum, so neither
    // call can be optimized away.
    v += SeriesExtent(chart.list, chart.left, true, false, {});
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(SeriesExtentOf1000)->Unit(benchmark::kMicrosecond);

// The whole legend listing of a pass, built once.
void LegendListingOf1000(benchmark::State& state) {
  Chart chart;
  for (auto _ : state) {
    // The list is built and released in every iteration, so its allocation is part of the measured
    // time.
    PanelSeriesList listed = LegendSeries(chart.list, 1, true);
    benchmark::DoNotOptimize(listed.data());
  }
}
BENCHMARK(LegendListingOf1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
