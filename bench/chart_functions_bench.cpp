// Calculated and financial series at scale: a buffered pass of a million-point
// fast line on a chart 1,000 pixels wide, a "High" function of period 10
// refilling its series from a million source points, and a pass of 100,000
// candles whose closes are all equal (each candle's direction comes from the
// candles before it); and functions across four sources of 100,000 points.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_fast_line.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_functions.h"

namespace {

using namespace tarv::chart;

constexpr int kMillion = 1000000;

// A chart 1,000 x 700 pixels with its axes fixed on the values.
struct Chart {
  TCustomAxisPanel panel;
  explicit Chart(double xMax, double yMin, double yMax) {
    panel.resize(1000, 700);
    panel.ChartRectangle = {0, 0, 1000, 700};
    Range(panel.BottomAxis(), 0, xMax);
    Range(panel.LeftAxis(), yMin, yMax);
  }
  static void Range(TChartAxisCore& axis, double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }
  // One buffered pass of the series.
  void Pass(TChartSeries& series, benchmark::State& state) {
    QPainterCanvas& canvas = panel.Canvas();
    for (auto _ : state) {
      canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 1000, 700});
      series.CalcVisibleRange();
      series.DrawAllValues();
      canvas.FlushBuffer(nullptr);
    }
  }
};

void Wave(std::vector<double>& xs, std::vector<double>& ys, int n) {
  xs.resize(static_cast<std::size_t>(n));
  ys.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[static_cast<std::size_t>(i)] = i;
    ys[static_cast<std::size_t>(i)] = std::sin(i * 0.0001) + 0.3 * std::sin(i * 0.37);
  }
}

void BM_FastLineMillionPoints(benchmark::State& state) {
  Chart chart(kMillion, -1.5, 1.5);
  TFastLineSeries series;
  std::vector<double> xs, ys;
  Wave(xs, ys, kMillion);
  series.AddXYValues(xs, ys);
  series.SetParentChart(&chart.panel);
  chart.Pass(series, state);
  series.SetParentChart(nullptr);
}
BENCHMARK(BM_FastLineMillionPoints)->Unit(benchmark::kMillisecond);

void BM_HighPeriod10MillionPoints(benchmark::State& state) {
  TFastLineSeries source, result;
  std::vector<double> xs, ys;
  Wave(xs, ys, kMillion);
  source.AddXYValues(xs, ys);
  auto* high = new THighVuzFunction;
  high->SetPeriod(10);
  result.SetFunction(high);
  result.AddDataSource(&source);
  for (auto _ : state) {
    result.CopyValuesFrom(source);
    benchmark::DoNotOptimize(result.PointCount());
  }
  state.counters["results"] = result.PointCount();
}
BENCHMARK(BM_HighPeriod10MillionPoints)->Unit(benchmark::kMillisecond);

void BM_EqualCloseCandles100k(benchmark::State& state) {
  constexpr int kCandles = 100000;
  Chart chart(kCandles, 0, 10);
  TCandleSeries candles;
  // Every close 5; opens 4.9, 5 and 5.1 in turn; wicks of 28 pixels.
  for (int i = 0; i < kCandles; ++i) candles.AddOHLC(i, 4.9 + 0.1 * (i % 3), 5.2, 4.8, 5);
  candles.SetParentChart(&chart.panel);
  chart.Pass(candles, state);
  candles.SetParentChart(nullptr);
}
BENCHMARK(BM_EqualCloseCandles100k)->Unit(benchmark::kMillisecond);

// The directions alone: one decision per candle over a run of equal closes.
void BM_EqualCloseDirections100k(benchmark::State& state) {
  const std::vector<double> open(100000, 4.9), close(100000, 5);
  for (auto _ : state) benchmark::DoNotOptimize(CandleRising(open, close, true));
}
BENCHMARK(BM_EqualCloseDirections100k)->Unit(benchmark::kMillisecond);

// A function of several sources computes one result per point across them.
template <class Function>
void AcrossFourSources(benchmark::State& state) {
  constexpr int kPoints = 100000;
  TFastLineSeries sources[4];
  TFastLineSeries result;
  std::vector<double> xs, ys;
  Wave(xs, ys, kPoints);
  for (TFastLineSeries& s : sources) s.AddXYValues(xs, ys);
  result.SetFunction(new Function);
  for (TFastLineSeries& s : sources) result.AddDataSource(&s);
  for (auto _ : state) {
    result.CopyValuesFrom(sources[0]);
    benchmark::DoNotOptimize(result.PointCount());
  }
  state.counters["results"] = result.PointCount();
}
void BM_AverageAcrossFourSources100k(benchmark::State& state) { AcrossFourSources<TAverageVuzFunction>(state); }
BENCHMARK(BM_AverageAcrossFourSources100k)->Unit(benchmark::kMillisecond);
void BM_SubtractAcrossFourSources100k(benchmark::State& state) { AcrossFourSources<TSubtractVuzFunction>(state); }
BENCHMARK(BM_SubtractAcrossFourSources100k)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
