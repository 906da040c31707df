// The steps a user waits for on a 100,000-row survey (see user_path.h), each from a
// fresh main window with the survey opened from its file: the first graph view,
// the deletion of 21,330 selected rows, the chargeability of 18.4 % of the rows
// removed (also at 10,000 rows), twenty spacing merges kept for undo (the memory)
// and the window left idle. Each reports its figure against its goal. The
// platform is offscreen unless QT_QPA_PLATFORM names another (xcb on an X display):
//   QT_QPA_PLATFORM=xcb DISPLAY=:99 build/bench/user_path_bench
// Run the merges one by one (--benchmark_filter=Merges.*/2/): the peak counts
// everything the process did before.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/processing_join.h"
#include "app/protocol_tab.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "model/undo_history.h"
#include "platform/memory_return.h"
#include "processing/qt/processing_commands.h"
#include "user_path.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

ProcessingCommands& Commands(TForm1& form) {
  return dynamic_cast<AppServices&>(form.services()).processing()->Commands();
}

// The button to the painted graph view, on a window that has never built it; then
// the later builds of the same window beside it.
void BM_FirstGraphViewUserSurvey(benchmark::State& state) {
  const fs::path& file = bench::UserSurveyFile(1);
  std::vector<double> firsts;
  double later = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    rows = form->model().Measurements.size();
    state.ResumeTiming();
    const double t = bench::PressAndPaint(*form, "SpeedButton5");
    state.SetIterationTime(t);
    firsts.push_back(t);
    state.PauseTiming();
    bench::PressAndPaint(*form, "SpeedButton22");
    later = std::max(later, bench::PressAndPaint(*form, "SpeedButton5"));
    form.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["first_median_ms"] = Median(firsts) * 1e3;
  state.counters["later_ms"] = later * 1e3;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("first build, median", Median(firsts) * 1e3, 300, " ms"));
}
BENCHMARK(BM_FirstGraphViewUserSurvey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 21,330 rows selected as a rectangle on the right of the section selects them,
// then "delete the selected measurements" to the refilled grid and painted view,
// the "Удалено" box shown, painted and answered, and the undo timer's tick that
// takes the step's snapshot: it fires within the user's wait. The argument is the
// view shown (0 scheme, 1 pseudosection, 2 graphs).
void BM_DeleteSelectedRowsUserSurvey(benchmark::State& state) {
  constexpr std::size_t kSelected = 21330;
  const fs::path& file = bench::UserSurveyFile(1);
  const char* viewButtons[] = {"SpeedButton22", "SpeedButton4", "SpeedButton5"};
  std::vector<double> times;
  std::size_t left = 0;
  int boxes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    bench::PressAndPaint(*form, viewButtons[state.range(0)]);
    MeasurementTable& rows = form->model().Measurements;
    std::vector<double> xs;
    for (const MeasurementRow& r : rows) xs.push_back(r[col::PositionX]);
    std::nth_element(xs.begin(), xs.end() - kSelected, xs.end());
    const double from = *(xs.end() - kSelected);
    std::size_t marked = 0;
    for (MeasurementRow& r : rows) {
      const bool in = r[col::PositionX] >= from && marked < kSelected;
      r[col::Selected] = in ? 1 : 0;
      marked += in;
    }
    form->protocolTab().FillProtocolGrid(1);
    form->services().RepaintDataView();
    form->repaint();
    QApplication::processEvents();
    // The selection is a step of its own: its snapshot is taken before, as the
    // timer took it after the rectangle.
    form->cableTab()->Timer2Timer();
    big_block::WaitForMemoryReturned();
    dynamic_cast<bench::Quiet&>(form->prompt()).showBoxesOver = form.get();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    form->findChild<QAction*>("N41")->trigger();
    form->repaint();
    QApplication::processEvents();
    form->cableTab()->Timer2Timer();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    state.SetIterationTime(times.back());
    state.PauseTiming();
    left = rows.size();
    boxes = dynamic_cast<bench::Quiet&>(form->prompt()).boxesShown;
    form.reset();
    state.ResumeTiming();
  }
  state.counters["rows_left"] = static_cast<double>(left);
  state.counters["boxes_shown"] = boxes;
  state.counters["median_ms"] = Median(times) * 1e3;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("median", Median(times) * 1e3, 300, " ms"));
}
BENCHMARK(BM_DeleteSelectedRowsUserSurvey)
    ->Arg(0)->Arg(1)->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A Ctrl-rectangle over the left quarter of the graph view, as the mouse draws it
// (press, move and release with Ctrl held), to the refreshed grid and the painted
// view: what the user waits for after letting the button go.
void BM_CtrlRectangleGraphViewUserSurvey(benchmark::State& state) {
  const fs::path& file = bench::UserSurveyFile(1);
  std::vector<double> times;
  double selected = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    bench::PressAndPaint(*form, "SpeedButton5");
    TPseudoSection2d& section = dynamic_cast<AppServices&>(form->services()).display()->Section();
    const SectionRect plot = section.PlotRect();
    const QPointF from(plot.left + 2, plot.top + 2), to(plot.left + (plot.right - plot.left) / 4, plot.bottom - 2);
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, section.mapToGlobal(at), Qt::LeftButton, buttons, Qt::ControlModifier);
      QApplication::sendEvent(&section, &e);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    QApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    form->repaint();
    QApplication::processEvents();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    state.SetIterationTime(times.back());
    state.PauseTiming();
    selected = 0;
    for (const MeasurementRow& r : form->model().Measurements) selected += r[col::Selected] == 1;
    form.reset();
    state.ResumeTiming();
  }
  state.counters["selected"] = selected;
  state.counters["median_ms"] = Median(times) * 1e3;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("median", Median(times) * 1e3, 300, " ms"));
}
BENCHMARK(BM_CtrlRectangleGraphViewUserSurvey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// "Выделить C-эффект" from the menu of a freshly opened window to its cut-off
// question painted, the window painted with the C-effect graphs and the typical
// curve beneath it: what the user waits for before the question (answered Cancel).
void BM_CEffectToPromptUserSurvey(benchmark::State& state) {
  const fs::path& file = bench::UserSurveyFile(1);
  std::vector<double> times;
  int boxes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    auto& prompt = dynamic_cast<bench::Quiet&>(form->prompt());
    prompt.showBoxesOver = form.get();
    QElapsedTimer t;
    double asked = 0;
    prompt.onInput = [&]() -> std::optional<std::string> {
      asked = static_cast<double>(t.nsecsElapsed()) / 1e9;
      return std::nullopt;
    };
    state.ResumeTiming();
    t.start();
    form->findChild<QAction*>("C1")->trigger();
    times.push_back(asked);
    state.SetIterationTime(asked);
    state.PauseTiming();
    boxes = prompt.boxesShown;
    form.reset();
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(times) * 1e3;
  state.counters["boxes_shown"] = boxes;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("median", Median(times) * 1e3, 300, " ms"));
}
BENCHMARK(BM_CEffectToPromptUserSurvey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// "Удалить выделенные ВП" from the menu on a survey of `rows` rows of which 18.4 % are
// selected, scattered over it (the P- and C-effect searches select 18,399 rows of
// the 100,000), to the refreshed grid and the painted window: every selected row
// loses its chargeability and its tick.
void BM_RemoveSelectedIPUserSurvey(benchmark::State& state) {
  const auto rows = static_cast<std::size_t>(state.range(0));
  const fs::path& file = rows == 100000 ? bench::UserSurveyFile(1) : bench::UserSurveyRowsFile(rows);
  std::vector<double> times, ticks;
  std::size_t selected = 0, cleared = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    MeasurementTable& table = form->model().Measurements;
    total = table.size();
    std::mt19937 rng(18399);
    std::bernoulli_distribution pick(0.18399);
    selected = 0;
    for (MeasurementRow& r : table) {
      const bool in = pick(rng);
      r[col::Selected] = in ? 1 : 0;
      selected += in;
    }
    form->protocolTab().FillProtocolGrid(0);
    form->repaint();
    QApplication::processEvents();
    // The opened survey and the selection are steps of their own, taken before.
    form->cableTab()->Timer2Timer();
    big_block::WaitForMemoryReturned();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    form->findChild<QAction*>("N64")->trigger();
    form->repaint();
    QApplication::processEvents();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    state.SetIterationTime(times.back());
    state.PauseTiming();
    // The undo timer's tick that takes the step's snapshot, which a user waits for
    // too when it falls right after the step.
    QElapsedTimer tick;
    tick.start();
    form->cableTab()->Timer2Timer();
    ticks.push_back(static_cast<double>(tick.nsecsElapsed()) / 1e9);
    cleared = static_cast<std::size_t>(std::count_if(table.begin(), table.end(), [](const MeasurementRow& r) {
      return r[col::Eta] == MissingValue && r[col::Selected] == 0;
    }));
    form.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(total);
  state.counters["selected"] = static_cast<double>(selected);
  state.counters["cleared"] = static_cast<double>(cleared);
  state.counters["median_ms"] = Median(times) * 1e3;
  state.counters["undo_tick_median_ms"] = Median(ticks) * 1e3;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("median", Median(times) * 1e3, 300, " ms"));
}
BENCHMARK(BM_RemoveSelectedIPUserSurvey)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Twenty spacing merges through the merge dialog, each seen by the undo timer, so
// that every one can be undone; the process's memory after them and its peak. The
// argument is the view shown (0 scheme, 1 pseudosection, 2 graphs); run each on
// its own (--benchmark_filter=Merges.*/2/).
void BM_TwentyMergesUserSurvey(benchmark::State& state) {
  const fs::path& file = bench::UserSurveyFile(1);
  double loaded = 0, loadedPeak = 0, after = 0, peak = 0, slowest = 0, history = 0;
  int steps = 0;
  for (auto _ : state) {
    auto form = bench::WindowWithSurvey(file);
    const char* viewButtons[] = {"SpeedButton22", "SpeedButton4", "SpeedButton5"};
    bench::PressAndPaint(*form, viewButtons[state.range(0)]);
    form->cableTab()->Timer2Timer();  // the opened survey's first snapshot
    loaded = bench::ProcStatusMB("VmRSS:");
    loadedPeak = bench::ProcStatusMB("VmHWM:");
    ProcessingCommands& commands = Commands(*form);
    for (int k = 0; k < 20; ++k) {
      commands.RunDialog = [k](QDialog& d) {
        auto* spin = d.findChild<QSpinBox*>("SpinEdit1");
        spin->setValue(1 + k % std::max(1, spin->maximum() - 1));
        return int(QDialog::Accepted);
      };
      QElapsedTimer t;
      t.start();
      form->findChild<QAction*>("N38")->trigger();
      form->repaint();
      QApplication::processEvents();
      slowest = std::max(slowest, static_cast<double>(t.nsecsElapsed()) / 1e9);
      form->cableTab()->Timer2Timer();
    }
    big_block::WaitForMemoryReturned();  // the ticks give memory back aside
    after = bench::ProcStatusMB("VmRSS:");
    peak = bench::ProcStatusMB("VmHWM:");
    std::vector<const void*> seen;
    history = 0;
    for (const auto& slot : form->model().History) history += static_cast<double>(slot.rows.HeldBytes(seen)) / 1048576.0;
    steps = NewestHistorySlot(form->model()) >= 0 ? form->model().History[NewestHistorySlot(form->model())].stamp : 0;
  }
  state.counters["loaded_MB"] = loaded;
  state.counters["loaded_peak_MB"] = loadedPeak;  // the open and first view, before any merge
  state.counters["after_20_MB"] = after;
  state.counters["peak_MB"] = peak;
  state.counters["snapshots"] = steps;
  state.counters["history_rows_MB"] = history;
  state.counters["slowest_merge_ms"] = slowest * 1e3;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("after 20", after, 350, " MB") + ", " +
                 bench::Verdict("peak", peak, 350, " MB"));
}
BENCHMARK(BM_TwentyMergesUserSurvey)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window with the survey left alone for nine seconds after its first undo
// snapshot: the processor time it uses, as a share of one core, from the end of
// a tick of the undo timer. The argument is
// the number of 100,000-row passes in the file.
void BM_IdleWindowUserSurvey(benchmark::State& state) {
  const fs::path& file = bench::UserSurveyFile(static_cast<int>(state.range(0)));
  double share = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = bench::WindowWithSurvey(file);
    rows = form->model().Measurements.size();
    QEventLoop settle;
    QTimer::singleShot(2500, &settle, &QEventLoop::quit);  // the timer's first tick
    settle.exec();
    // From the end of a tick: the timer that ended the settling is an event of the
    // benchmark's own, which the tick after it takes for the user's.
    QEventLoop tick, idle;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &idle, &QEventLoop::quit);
    QObject::connect(form->findChild<QTimer*>("Timer2"), &QTimer::timeout, &tick, &QEventLoop::quit);
    tick.exec();
    state.ResumeTiming();
    const double cpu = bench::ProcessSeconds();
    QElapsedTimer wall;
    wall.start();
    // Nine seconds: the end falls between two ticks, which would take its timer for
    // the user's event.
    end.start(9000);
    idle.exec();
    share = (bench::ProcessSeconds() - cpu) / (static_cast<double>(wall.nsecsElapsed()) / 1e9) * 100;
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["core_percent"] = share;
  state.SetLabel(bench::PlatformName() + ": " + bench::Verdict("idle", share, 1, " % of a core"));
}
BENCHMARK(BM_IdleWindowUserSurvey)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarv

#include "user_path_main.h"
