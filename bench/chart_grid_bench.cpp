// The point grid on four line series of 100,000 points each: binding the chart
// and painting a 1200 x 800 view; scrolling to the last row and painting it;
// deleting a row in the middle of the series. Goals: 50, 20 and 10 ms. Also the
// matrix view of a 300 x 300 grid series: switching it on and painting.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <memory>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/core/value_list.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/chart_grid.h"

namespace {

using namespace tarv::chart;

// Times a chart grid widget against large series, with the work of restoring its state kept off
// the clock. ChartOfPoints supplies the data for the first three benchmarks, and GridDataSeries
// supplies it for the matrix one. Each benchmark declares its chart before its grid, so the grid
// is destroyed first. The binding and matrix benchmarks also check the model's size after the loop
// and report an error if cells are missing.
constexpr int kSeries = 4;
constexpr int kPoints = 100000;

// The deletion benchmark calls this again whenever its chart runs low, so both start-up calls can
// run more than once in a process.
std::unique_ptr<TChart> ChartOfPoints() {
  StartChartEngine();
  InstallChartEditors();
  auto chart = std::make_unique<TChart>();
  std::vector<double> x(kPoints), y(kPoints);
  for (int s = 0; s < kSeries; ++s) {
    auto* series = chart->AddSeriesOfClass<TLineSeries>();
    series->SetTitle("Line " + std::to_string(s));
    for (int i = 0; i < kPoints; ++i) {
      x[i] = i * 1.5;
      y[i] = (i * 37 + s) % 1000 / 7.0;
    }
    series->AddXYValues(x, y);
  }
  return chart;
}

void Paint(TChartGrid& grid, QImage& image) {
  // Rendering straight into the image paints at once, so the cost falls inside the timed section
  // instead of waiting for the event loop.
  grid.viewport()->render(&image);
  benchmark::DoNotOptimize(image.bits());
}

void BM_BindAndPaint(benchmark::State& state) {
  auto chart = ChartOfPoints();
  TChartGrid grid;
  grid.SetShowColors(true);
  grid.resize(1200, 800);
  grid.show();
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    grid.SetChart(chart.get());
    Paint(grid, image);
    state.PauseTiming();
    // Unbinding lets the next iteration bind from nothing. It also leaves the grid empty after the
    // loop, hence the second SetChart before the row check.
    grid.SetChart(nullptr);
    state.ResumeTiming();
  }
  grid.SetChart(chart.get());
  // The four series share their rows: 100,000 points plus two further rows give 100,002, not
  // 400,002.
  if (grid.model()->rowCount() != 2 + kPoints) state.SkipWithError("rows missing");
}
BENCHMARK(BM_BindAndPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollToLastRow(benchmark::State& state) {
  auto chart = ChartOfPoints();
  TChartGrid grid;
  grid.resize(1200, 800);
  grid.SetChart(chart.get());
  grid.show();
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    grid.SetCurrentCell(1, grid.Layout().RowCount() - 1);
    Paint(grid, image);
    state.PauseTiming();
    // Both the view and the current cell go back to the top, so the next iteration has the full
    // distance to scroll.
    grid.verticalScrollBar()->setValue(0);
    grid.SetCurrentCell(1, 2);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScrollToLastRow)->Unit(benchmark::kMillisecond);

void BM_DeleteRowMidSeries(benchmark::State& state) {
  auto chart = ChartOfPoints();
  TChartGrid grid;
  grid.resize(1200, 800);
  grid.SetChart(chart.get());
  grid.show();
  for (auto _ : state) {
    // The target follows the shrinking table: with 100,002 rows it is row 50,003.
    grid.SetCurrentCell(1, 2 + grid.Layout().RowCount() / 2);
    grid.DeleteRow();
    state.PauseTiming();
    if (grid.Layout().RowCount() < 2 + kPoints / 2) {
      // The grid lets go of the old chart first, because the assignment below destroys it.
      grid.SetChart(nullptr);
      chart = ChartOfPoints();
      grid.SetChart(chart.get());
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteRowMidSeries)->Unit(benchmark::kMillisecond);

// A series kind holding a 3-D grid (X, value, Z).
class GridDataSeries : public TLineSeries {
 public:
  explicit GridDataSeries(QObject* owner = nullptr) : TLineSeries(owner) {
    z_ = new TChartValueList(this, "Z");
  }
  bool HasGrid3DData() const override { return true; }
  void Fill(int side) {
    BeginUpdate();
    for (int z = 1; z <= side; ++z) {
      for (int x = 1; x <= side; ++x) {
        // The Z value is set before AddXYValue so that the point being added can take it up; the
        // call itself carries only X and the value.
        z_->SetTempValue(z);
        AddXYValue(x, (x * 31 + z * 17) % 1000 / 9.0);
      }
    }
    EndUpdate();
  }

 private:
  TChartValueList* z_;
};

void BM_MatrixViewAndPaint(benchmark::State& state) {
  constexpr int kSide = 300;
  StartChartEngine();
  InstallChartEditors();
  TChart chart;
  chart.AddSeriesOfClass<GridDataSeries>()->Fill(kSide);
  TChartGrid grid;
  grid.resize(1200, 800);
  grid.SetChart(&chart);
  grid.show();
  QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    grid.SetMatrixMode(true);
    Paint(grid, image);
    state.PauseTiming();
    grid.SetMatrixMode(false);
    state.ResumeTiming();
  }
  // The loop ends with the matrix switched off, so it is switched on again for the check: side 300
  // must give 301 columns and 302 rows.
  grid.SetMatrixMode(true);
  if (grid.model()->columnCount() != 1 + kSide || grid.model()->rowCount() != 2 + kSide) {
    state.SkipWithError("matrix incomplete");
  }
}
BENCHMARK(BM_MatrixViewAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
