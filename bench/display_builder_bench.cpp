// The display builder on a 100,000-row survey whose rows share 4000 plot positions:
// the pseudosection from the rows to the painted picture, the paint of the
// 100,000-point observation scheme, and the marks after a grid row change.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QMainWindow>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "chart/chart_line_series.h"
#include "display/display_view.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"

namespace {


constexpr int kRows = 100000;

tarv::SurveyModel Survey() {
  tarv::SurveyModel m;
  for (int k = 0; k < 100; ++k) {
    tarv::elecrec e;
    e.x = 5.0 * k;
    e.label = k + 1;
    m.Electrodes.push_back(e);
  }
  tarv::apr p;
  p.endPos = 495;
  m.Profiles.push_back(p);
  m.MnClasses = {3};
  for (int i = 0; i < kRows; ++i) {
    const int node = i % 4000;
    const int c = node % 80, r = node / 80;
    tarv::MeasurementRow row;
    row[tarv::col::A] = c % 90;
    row[tarv::col::B] = c % 90 + 1;
    row[tarv::col::M] = c % 90 + 2;
    row[tarv::col::N] = c % 90 + 3;
    row[tarv::col::Profile] = 0;
    row[tarv::col::Selected] = i % 7 == 0 ? 1 : 0;
    row[tarv::col::ArrayCode] = 3;
    row[tarv::col::MnClass] = 0;
    row[tarv::col::PositionX] = c * 5.0 + (r % 2) * 2.5;
    row[tarv::col::Depth] = 1.0 + r * 1.5;
    row[tarv::col::Rho] = 100 + 50 * std::sin(c * 0.2) * std::cos(r * 0.3) + r + (i / 4000) * 0.01;
    m.Measurements.push_back(row);
  }
  return m;
}

struct DisplayRig {
  QMainWindow window;
  tarv::SurveyModel model = Survey();
  std::unique_ptr<tarv::DisplayBuilder> builder;
  QImage frame{1200, 800, QImage::Format_RGB32};
  DisplayRig() {
    auto* pages = new QTabWidget(&window);
    auto* pane = new QWidget(&window);
    new QVBoxLayout(pane);
    window.setCentralWidget(pane);
    builder = std::make_unique<tarv::DisplayBuilder>(window, model, nullptr);
    builder->Build(*pages, *pane);
    // The section sits in the pane's layout, which would size it to the unshown
    // window's few pixels on the first paint: it is held at the size benched.
    builder->Section().setFixedSize(1200, 800);
    window.layout()->activate();
    model.DisplayParameter = 1;
  }
  void Paint() {
    builder->Section().Invalidate();
    builder->Section().render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  // The size the section was painted at.
  void Count(benchmark::State& state) {
    state.counters["width"] = builder->Section().width();
    state.counters["height"] = builder->Section().height();
  }
};

void BM_PseudosectionFromRows(benchmark::State& state) {
  DisplayRig d;
  for (auto _ : state) {
    d.model.PseudoSectionDirty = true;
    d.builder->RedrawDataView(tarv::view::PseudoSection, 1, false);
    d.Paint();
  }
  state.counters["nodes"] = d.builder->Section().Data().NodeCount();
  d.Count(state);
}
BENCHMARK(BM_PseudosectionFromRows)->Unit(benchmark::kMillisecond);

void BM_SchemePaint(benchmark::State& state) {
  DisplayRig d;
  d.builder->RedrawDataView(tarv::view::Scheme, 1, false);
  for (auto _ : state) d.Paint();
  state.counters["points"] = d.builder->Section().FGridSeries->PointCount();
  d.Count(state);
}
BENCHMARK(BM_SchemePaint)->Unit(benchmark::kMillisecond);

void BM_SchemeBuild(benchmark::State& state) {
  DisplayRig d;
  for (auto _ : state) d.builder->RedrawDataView(tarv::view::Scheme, 1, false);
}
BENCHMARK(BM_SchemeBuild)->Unit(benchmark::kMillisecond);

void BM_MarkerAfterRowChange(benchmark::State& state) {
  DisplayRig d;
  d.builder->RedrawDataView(tarv::view::PseudoSection, 1, false);
  d.Paint();
  int row = 0;
  for (auto _ : state) {
    row = (row + 9973) % kRows;
    d.builder->MarkCurrentMeasurement(row, true, tarv::kViewGreen);
    d.Paint();
  }
  d.Count(state);
}
BENCHMARK(BM_MarkerAfterRowChange)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
