// The pseudosection's way of showing its section: a recorded picture of 20,000
// coloured polygons stretched by the image tool over a 1200 x 800 chart, one pass;
// and a screen image taken in as a chart picture.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QPicture>
#include <QPolygon>
#include <memory>

#include "chart/chart_axis_panel.h"
#include "chart/chart_image_tool.h"
#include "chart/chart_line_series.h"
#include "chart/qpainter_canvas.h"

namespace {

using namespace tarv::chart;

QPicture SectionPicture(int columns, int rows) {
  QPicture picture;
  QPainter p(&picture);
  p.setPen(Qt::NoPen);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      p.setBrush(QColor::fromHsv((c * 7 + r * 3) % 360, 200, 230));
      const int x = c * 10, y = r * 10;
      p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 10, y + 1), QPoint(x + 10, y + 10), QPoint(x, y + 9)}));
    }
  }
  p.end();
  return picture;
}

// A 1200 x 800 chart whose invisible point series spans the section; with a
// picture, the image tool shows it as the pseudosection display does.
struct SectionChart {
  std::unique_ptr<TPointSeries> series = std::make_unique<TPointSeries>();  // outlives the chart
  TCustomAxisPanel panel;
  explicit SectionChart(bool withPicture) {
    panel.SetView3D(false);
    series->AddXYValue(0, 0);
    series->AddXYValue(100, 50);
    series->Pointer().SetVisible(false);
    panel.AddSeries(series.get());
    if (withPicture) {
      auto* tool = new TChartImageTool(&panel);
      panel.Tools().AddTool(tool);
      tool->SetSeries(series.get());
      tool->FlipVertical = true;
      tool->SetPicture(SectionPicture(200, 100));
    }
    panel.resize(1200, 800);
  }
  ~SectionChart() { panel.RemoveSeries(series.get()); }
};

void BM_ImageToolStretch20000Polygons(benchmark::State& state) {
  SectionChart chart(true);
  (void)chart.panel.grab();
  for (auto _ : state) benchmark::DoNotOptimize(chart.panel.grab());
}
BENCHMARK(BM_ImageToolStretch20000Polygons)->Unit(benchmark::kMillisecond);

// Every pass on new axis ranges: the picture is stretched afresh each time.
void BM_ImageToolStretchAfterZoom(benchmark::State& state) {
  SectionChart chart(true);
  int k = 0;
  for (auto _ : state) {
    chart.panel.BottomAxis().SetMinMax(-(k % 2), 100);
    ++k;
    benchmark::DoNotOptimize(chart.panel.grab());
  }
}
BENCHMARK(BM_ImageToolStretchAfterZoom)->Unit(benchmark::kMillisecond);

// The same pass without the picture, for comparison.
void BM_PassWithoutPicture(benchmark::State& state) {
  SectionChart chart(false);
  (void)chart.panel.grab();
  for (auto _ : state) benchmark::DoNotOptimize(chart.panel.grab());
}
BENCHMARK(BM_PassWithoutPicture)->Unit(benchmark::kMillisecond);

// A picture of a 2000 x 2000 screen image, as the chart takes one in.
void BM_PictureFromImage(benchmark::State& state) {
  QImage image(2000, 2000, QImage::Format_ARGB32);
  image.fill(QColor(20, 120, 220));
  for (auto _ : state) benchmark::DoNotOptimize(PictureFromImage(image));
}
BENCHMARK(BM_PictureFromImage)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
