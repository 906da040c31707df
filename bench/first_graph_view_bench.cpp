// The first graph view of the user's 100,000-row survey on the main window: the survey
// opened through the open command (not timed), then the graph view's button and
// its paint, the time the window is frozen. Each iteration is a new window, so
// each build is a first one; the later builds of the same window are reported
// beside it. Goal: the first build under 300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <string>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "quiet_window.h"
#include "survey_files.h"
#include "user_path.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

// The graph button and the paint that follows it.
double ShowGraphs(TForm1& form, int mode) {
  QElapsedTimer t;
  t.start();
  form.services().ShowView(mode);
  form.repaint();
  QApplication::processEvents();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_FirstGraphView(benchmark::State& state) {
  // The survey users bring (200 spacing-level curves): the curve count is what the
  // build's colours and legend cost, which a survey of few curves leaves out.
  const fs::path& file = bench::UserSurveyFile(static_cast<int>(state.range(0) / 100000));
  double later = 0, slowest = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    rows = form->model().Measurements.size();
    state.ResumeTiming();
    const double t = ShowGraphs(*form, 2);
    state.SetIterationTime(t);
    slowest = std::max(slowest, t);
    state.PauseTiming();
    // Later builds: the graphs again, the scheme, then the graphs after it.
    later = std::max(later, ShowGraphs(*form, 2));
    ShowGraphs(*form, 0);
    later = std::max(later, ShowGraphs(*form, 2));
    form.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["later_build_ms"] = later * 1e3;
  state.counters["slowest_first_ms"] = slowest * 1e3;
  state.SetLabel(std::string("slowest first build ") + std::to_string(static_cast<int>(slowest * 1e3)) +
                 (slowest < 0.3 ? " ms (goal < 300 ms, met)" : " ms (goal < 300 ms, not met)"));
}
BENCHMARK(BM_FirstGraphView)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tarv

#include "offscreen_bench_main.h"
