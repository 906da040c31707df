// The cable tab of the main window: a cable command's refresh (cable grid,
// electrode grid, chart plan, status line) at 1,000 and 10,000 electrodes, and one
// undo timer tick over 100,000 rows when nothing changed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/cable_tab.h"
#include "app/main_window.h"
#include "model/undo_history.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

namespace {

using tarv::TForm1;

// A window without the user's settings file.
std::unique_ptr<TForm1> Form() {
  tarv::RedirectSettingsFile(std::filesystem::temp_directory_path() / "tarv-cable-bench.in");
  auto form = std::make_unique<TForm1>(false, std::make_unique<tarv::ScriptedPrompt>());
  form->show();
  QApplication::processEvents();
  return form;
}

void LayOut(TForm1& form, std::size_t n) {
  tarv::elecarray& el = form.model().Electrodes;
  el.assign(n, tarv::elecrec{});
  for (std::size_t i = 0; i < n; ++i) {
    el[i].x = 5.0 * static_cast<double>(i);
    el[i].label = static_cast<double>(i);
    el[i].inProfile = 1;
  }
}

// "Отсортировать электроды" on a sorted cable: the command is cheap, the refresh
// of both grids, the chart and the status, painted, is what is measured.
void BM_CableCommandRefresh(benchmark::State& state) {
  auto form = Form();
  LayOut(*form, static_cast<std::size_t>(state.range(0)));
  form->cableTab()->FillCableGrid();
  auto* sort = form->findChild<QToolButton*>("SpeedButton27");
  for (auto _ : state) {
    sort->click();
    QApplication::processEvents();  // the grids and the chart repaint
    benchmark::DoNotOptimize(form->cableTab()->chartPlan().points.data());
  }
}
BENCHMARK(BM_CableCommandRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Timer2TickUnchanged(benchmark::State& state) {
  auto form = Form();
  LayOut(*form, 256);
  tarv::MeasurementRow row;
  for (int c = 0; c < tarv::MeasurementRow::size(); ++c) row[c] = c;
  form->model().Measurements.assign(static_cast<std::size_t>(state.range(0)), row);
  auto* timer = form->findChild<QTimer*>("Timer2");
  timer->stop();
  form->cableTab()->Timer2Timer();  // the first snapshot
  for (auto _ : state) form->cableTab()->Timer2Timer();
}
BENCHMARK(BM_Timer2TickUnchanged)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
