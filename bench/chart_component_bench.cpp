// One offscreen pass of the graph view's worst case: 1,000 line series of 100
// points each, listed in a legend with check boxes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "support/panel_fakes.h"

namespace {

using namespace tarv::chart;

// A polyline through the points in the series colour, with a legend line.
class PolylineSeries : public testing::FakePanelSeries, public ChartLegendSeries {
 public:
  PolylineSeries(TCustomChart& chart, std::vector<double> xs, std::vector<double> ys)
      : FakePanelSeries(&chart.BottomAxis(), &chart.LeftAxis(), std::move(xs), std::move(ys)),
        chart_(chart) {}
  void DrawAllValues() override {
    const auto& h = chart_.BottomAxis();
    const auto& v = chart_.LeftAxis();
    std::vector<TPoint> points;
    points.reserve(static_cast<size_t>(PointCount()));
    for (int i = 0; i < PointCount(); ++i)
      points.push_back({h.ValueToPixel(XValue(i)), v.ValueToPixel(YValue(i))});
    chart_.Canvas().SetPen({});
    chart_.Canvas().Polyline(points.data(), static_cast<int>(points.size()));
  }
  int CountLegendItems() const override { return PointCount(); }
  std::string LegendItemText(int, TLegendTextStyle) override { return {}; }
  TColor LegendItemColor(int) const override { return color; }
  void DrawLegend(int, const TRect& r) override {
    chart_.Canvas().HorizLine(r.Left, r.Right, (r.Top + r.Bottom) / 2);
  }
  void SetExcludeFromAutoX(bool v) override { excludeX = v; }
  void SetExcludeFromAutoY(bool v) override { excludeY = v; }

 private:
  TCustomChart& chart_;
};

void BM_ThousandLineSeriesWithCheckBoxes(benchmark::State& state) {
  TChart chart;
  chart.resize(1200, 800);
  chart.SetView3D(false);
  chart.Legend().SetCheckBoxes(true);
  std::vector<std::unique_ptr<PolylineSeries>> series;
  for (int s = 0; s < 1000; ++s) {
    std::vector<double> xs(100), ys(100);
    for (int i = 0; i < 100; ++i) {
      xs[static_cast<size_t>(i)] = i;
      // Smooth curves like the graph view's apparent resistivities.
      ys[static_cast<size_t>(i)] = 50 + 40 * std::sin(i / 10.0 + s * 0.01);
    }
    series.push_back(std::make_unique<PolylineSeries>(chart, std::move(xs), std::move(ys)));
    series.back()->name = "Curve " + std::to_string(s + 1);
    chart.AddSeries(series.back().get());
  }
  chart.AssignFreeSeriesColors();
  QImage image(1200, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    chart.DrawUnbuffered(&image, {0, 0, 1200, 800});
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ThousandLineSeriesWithCheckBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
