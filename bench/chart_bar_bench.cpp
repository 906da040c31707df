// The per-measurement error chart: one pass of 100,000 flat bars (one colour per
// point, no outline, no grouping), a press on its last bar, and 100 drag steps of
// a colour line without repaint, which must run no pass (counter "passes").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

#include "chart/chart_axis_panel.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_value_tools.h"

namespace {

using namespace tarv::chart;

struct ErrorChart {
  std::unique_ptr<TBarSeries> bars = std::make_unique<TBarSeries>();  // outlives the chart
  TCustomAxisPanel panel;
  explicit ErrorChart(int points) {
    bars->BarPen().SetVisible(false);
    bars->SetColorEachPoint(true);
    bars->Marks().SetVisible(false);
    bars->SetMultiBar(mbNone);
    bars->SetBarWidthPercent(50);
    bars->XValues().SetOrder(tarv::chart::TChartListOrder::loNone);
    for (int i = 0; i < points; ++i) bars->AddXYValue(i + 1, 0.01 * (i % 97), "", 0x0000FF + i % 200);
    panel.SetView3D(false);
    panel.AddSeries(bars.get());
    panel.resize(1200, 800);
    (void)panel.grab();
  }
};

void BM_FlatBarPass100000(benchmark::State& state) {
  ErrorChart chart(100000);
  for (auto _ : state) benchmark::DoNotOptimize(chart.panel.grab());
}
BENCHMARK(BM_FlatBarPass100000)->Unit(benchmark::kMillisecond);

void BM_ClickLastBar100000(benchmark::State& state) {
  ErrorChart chart(100000);
  const int last = chart.bars->PointCount() - 1;
  const tarv::TRect r = chart.bars->CalcBarBounds(last);
  const int x = r.Left, y = r.Bottom - 1;
  int found = -1;
  for (auto _ : state) {
    found = chart.bars->PointAtScreen(x, y);
    benchmark::DoNotOptimize(found);
  }
  state.counters["index"] = found;
}
BENCHMARK(BM_ClickLastBar100000)->Unit(benchmark::kMillisecond);

void BM_ColorLineDrag100Steps(benchmark::State& state) {
  ErrorChart chart(1000);
  auto* line = new TColorLineTool(&chart.panel);
  line->SetAxis(&chart.panel.LeftAxis());
  line->SetValue(0.5);
  (void)chart.panel.grab();
  int passes = 0;
  chart.panel.OnBeforeDrawChart = [&](TCustomAxisPanel&) { ++passes; };
  const tarv::TRect r = chart.panel.ChartRectangle;
  const int x = (r.Left + r.Right) / 2;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const int y0 = chart.panel.LeftAxis().ValueToPixel(line->Value());
    chart.panel.StopMouse = false;
    chart.panel.MouseDown(mbLeft, ssLeft, x, y0);
    for (int i = 1; i <= 100; ++i) {
      chart.panel.StopMouse = false;
      chart.panel.MouseMove(ssLeft, x, y0 - (i % 20));
    }
    QApplication::processEvents();
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    // The release and its redraw are no part of the drag: timed by hand, and a
    // fixed number of runs, since the redraw costs far more than the drag itself.
    chart.panel.OnBeforeDrawChart = nullptr;
    chart.panel.StopMouse = false;
    chart.panel.MouseUp(mbLeft, ssLeft, x, y0);
    (void)chart.panel.grab();
    chart.panel.OnBeforeDrawChart = [&](TCustomAxisPanel&) { ++passes; };
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_ColorLineDrag100Steps)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "offscreen_bench_main.h"
