// One drawing pass of the displays' large point sets on the buffered painter
// canvas: 100,000 circles of half-size 2 with a colour per point, and a
// 100,000-point line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"

namespace {

using namespace tarv::chart;

// Times whole drawing passes of a point series and of a line series, without showing the panel.
// Each benchmark builds a chart with fixed axes, loads the same curve, attaches the series and
// hands both to one shared loop, which prepares a frame, draws the series and flushes the buffer.
// Loading and axis set-up come before the loop, so they are not timed.
constexpr int kPoints = 100000;

// A chart 1,000 x 700 pixels with its axes fixed on the values.
struct Chart {
  TCustomAxisPanel panel;
  Chart() {
    panel.resize(1000, 700);
    panel.ChartRectangle = {0, 0, 1000, 700};
    Range(panel.BottomAxis(), 0, kPoints);
    Range(panel.LeftAxis(), -1.5, 1.5);
  }
  static void Range(TChartAxisCore& axis, double lo, double hi) {
    axis.SetMinMax(lo, hi);
    axis.ComputeLimits();
    axis.PlaceOnChart();
  }
  template <class S>
  void Fill(S& s) {
    std::vector<double> xs(kPoints), ys(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      xs[static_cast<std::size_t>(i)] = i;
      // The slow wave repeats about every 6,283 points and the fast one about every 17, so the
      // curve is uneven at every scale. The sum stays within -1.3 to 1.3, inside the left axis
      // range of -1.5 to 1.5.
      ys[static_cast<std::size_t>(i)] = std::sin(i * 0.001) + 0.3 * std::sin(i * 0.37);
    }
    s.AddXYValues(xs, ys);
    s.SetParentChart(&panel);
    s.CalcVisibleRange();
  }
};

void Pass(TCustomSeries& series, TCustomAxisPanel& panel, benchmark::State& state) {
  QPainterCanvas& canvas = panel.Canvas();
  for (auto _ : state) {
    canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 1000, 700});
    series.DrawAllValues();
    canvas.FlushBuffer(nullptr);
  }
}

void BM_CirclesColorEachPoint100k(benchmark::State& state) {
  Chart chart;
  TPointSeries series;
  chart.Fill(series);
  series.Pointer().SetStyle(psCircle);
  series.Pointer().SetHorizSize(2);
  series.Pointer().SetVertSize(2);
  series.SetColorEachPoint(true);
  Pass(series, chart.panel, state);
  // Locals are destroyed in reverse order, the series before the chart, so the link made in Fill
  // is undone while both still exist.
  series.SetParentChart(nullptr);
}
BENCHMARK(BM_CirclesColorEachPoint100k)->Unit(benchmark::kMillisecond);

void BM_Line100k(benchmark::State& state) {
  Chart chart;
  TLineSeries series;
  chart.Fill(series);
  Pass(series, chart.panel, state);
  series.SetParentChart(nullptr);
}
BENCHMARK(BM_Line100k)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
