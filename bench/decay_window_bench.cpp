// The decay window's Ctrl+Alt press: every row of 100,000 corrected with ten IP
// windows, then one refresh and one repaint of the curve.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <memory>

#include "app/decay_window.h"
#include "app/main_window.h"
#include "chart/chart_axis_panel.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

namespace {

using namespace tarv;

// Sends the decay window a mouse press with Ctrl and Alt held and times the work through to the
// repaint. The main window is created and shown, its model is filled with generated decays, and
// the decay window is opened on row 0. Because the press changes the measurements, the model is
// refilled before each one with the timer paused.
tarv::arofcomplexM TenWindows() {
  arofcomplexM w;
  double start = 0.002;
  for (int k = 0; k < 10; ++k) {
    // Each window ends at 1.5 times its start, and the starts double: the first is 0.002 to 0.003,
    // the tenth 1.024 to 1.536.
    w.push_back({start, start * 1.5});
    start *= 2;
  }
  return w;
}

void Fill(SurveyModel& m, std::size_t n) {
  m.IPWindows = TenWindows();
  m.Measurements.assign(n, MeasurementRow());
  for (std::size_t i = 0; i < n; ++i) {
    MeasurementRow& r = m.Measurements[i];
    // A decay with a slowly decaying offset, different per row.
    const double offset = 0.2 + 0.001 * static_cast<double>(i % 300);
    // Columns count from 1 and IPWindows from 0, hence k - 1. The decay follows the window's end:
    // 10 plus the offset in the first window, about 0.44 plus the offset in the tenth.
    for (int k = 1; k <= 10; ++k)
      r[col::IPWindow(k)] = 10 * std::pow(m.IPWindows[k - 1].im / 0.003, -0.5) + offset;
    r[col::UI] = 1 + static_cast<double>(i % 7);
    r[col::Eta] = 1;
  }
}

void BM_CorrectEveryRow(benchmark::State& state) {
  // Done before the main window is created, so that the redirection already holds during its
  // construction.
  tarv::RedirectSettingsFile(std::filesystem::temp_directory_path() / "tarv-decay-bench.in");
  auto form = std::make_unique<TForm1>(false, std::make_unique<ScriptedPrompt>());
  form->show();
  DecayWindow* w = form->decayWindow();
  Fill(form->model(), static_cast<std::size_t>(state.range(0)));
  w->ShowIPDecay(0);
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    Fill(form->model(), static_cast<std::size_t>(state.range(0)));
    state.ResumeTiming();
    // Only the press is repeated; the single release follows after the loop and is not timed.
    QTest::mousePress(w->chart(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                      QPoint(40, 40));
    QApplication::processEvents();  // the one repaint
    benchmark::DoNotOptimize(form->model().Measurements.data());
  }
  QTest::mouseRelease(w->chart(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier,
                      QPoint(40, 40));
}
// Fixes the count at three instead of letting the library choose it, as each iteration also
// refills 100,000 rows outside the timing.
BENCHMARK(BM_CorrectEveryRow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "offscreen_bench_main.h"
