// What a press hits on a chart of 1,000 series of 100 points and on one series of
// 100,000 points (no point under the mouse: every point is tested), and 100 moves
// of a zoom drag, which repaint the overlay only: the counter "passes" must stay 0.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <vector>

#include "chart/chart_axis_panel.h"
#include "support/panel_fakes.h"

namespace {

using tarv::chart::PanelSeries;
using tarv::chart::TChartAxisCore;
using tarv::chart::TCustomAxisPanel;
using tarv::chart::testing::FakePanelSeries;

// Hit test as a line or point series does it: each point to pixels, 3 pixels around.
class HitSeries : public FakePanelSeries {
 public:
  using FakePanelSeries::FakePanelSeries;
  int Clicked(int x, int y) override {
    const TChartAxisCore* h = GetHorizAxis();
    const TChartAxisCore* v = GetVertAxis();
    for (int i = 0; i < PointCount(); ++i) {
      if (std::abs(h->ValueToPixel(XValue(i)) - x) <= 3 &&
          std::abs(v->ValueToPixel(YValue(i)) - y) <= 3) {
        return i;
      }
    }
    return -1;
  }
};

struct Chart {
  std::vector<std::unique_ptr<HitSeries>> series;  // outlive the chart
  TCustomAxisPanel panel;
  Chart(int count, int points) {
    for (int s = 0; s < count; ++s) {
      std::vector<double> xs(static_cast<std::size_t>(points)), ys(xs.size());
      for (int i = 0; i < points; ++i) {
        xs[static_cast<std::size_t>(i)] = i;
        ys[static_cast<std::size_t>(i)] = 10 + s;  // all in the upper half
      }
      series.push_back(std::make_unique<HitSeries>(&panel.BottomAxis(), &panel.LeftAxis(),
                                                   std::move(xs), std::move(ys)));
      panel.AddSeries(series.back().get());
    }
    panel.LeftAxis().SetMinMax(-2000, 2000);
    panel.resize(800, 600);
    (void)panel.grab();
  }
};

void FindClickedPart(benchmark::State& state, int count, int points) {
  Chart chart(count, points);
  const tarv::TRect r = chart.panel.ChartRectangle;
  const int x = (r.Left + r.Right) / 2, y = r.Bottom - 5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chart.panel.FindClickedPart(x, y, false));
  }
}

void BM_FindClickedPart1000x100(benchmark::State& state) { FindClickedPart(state, 1000, 100); }
BENCHMARK(BM_FindClickedPart1000x100)->Unit(benchmark::kMillisecond);

void BM_FindClickedPart1x100000(benchmark::State& state) { FindClickedPart(state, 1, 100000); }
BENCHMARK(BM_FindClickedPart1x100000)->Unit(benchmark::kMillisecond);

void BM_ZoomDrag100Moves(benchmark::State& state) {
  Chart chart(10, 100);
  int passes = 0;
  chart.panel.OnBeforeDrawChart = [&](TCustomAxisPanel&) { ++passes; };
  const tarv::TRect r = chart.panel.ChartRectangle;
  for (auto _ : state) {
    chart.panel.MouseDown(tarv::chart::mbLeft, 0, r.Left + 5, r.Top + 5);
    for (int i = 1; i <= 100; ++i) chart.panel.MouseMove(tarv::chart::ssLeft, r.Left + 5 + i, r.Top + 5 + i);
    QApplication::processEvents();
    chart.panel.Zoom().Active = false;
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_ZoomDrag100Moves)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
