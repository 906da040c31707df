// Opens as a user meets them, each into a fresh main window, on the field survey
// (400 electrodes at 2 m, dipole-dipole a = 1..8, n = 1..25, half the rows
// reciprocal) saved as a project by the program:
// - the program started with the project on its command line, until the window
//   shows the survey painted (goal 1 s; the process's own start is not in it:
//   time the program for that);
// - the open dialog with the 100,000-row project, until the window answers again
//   (goal 0.5 s);
// - the open dialog with a 126,710-row project (goal 0.6 s), with the longest
//   time a 10 ms probe timer waited, the window's events unhandled, and whether
//   the progress window was shown.
// Each figure is the slowest of its runs. A start runs with the memory given back;
// each open through the dialog runs in this program started anew, as a user's
// fresh process, with its recent files written to a settings store on disk: the
// kernel maps and clears every page of the survey afresh (a third of an open's
// time, more where it is a virtual machine), which memory given back within one
// process does not show. It includes the undo timer's first tick, which copies the
// opened rows into the history, and the window's paint. QT_QPA_PLATFORM chooses the
// platform (offscreen when unset; run under Xvfb with xcb for an X display).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "files/open_save.h"
#include "model/undo_history.h"
#include "platform/big_block_allocator.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "quiet_window.h"
#include "survey_files.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

fs::path Scratch() { return bench::SurveyFiles::Get().Folder() / "opens"; }

void Label(benchmark::State& state, double seconds, double goal, const char* what) {
  char label[160];
  std::snprintf(label, sizeof label, "%s: slowest %.0f ms (goal <= %.0f ms, %s)", what,
                seconds * 1e3, goal * 1e3, seconds <= goal ? "met" : "not met");
  state.SetLabel(label);
}

// Runs the event loop until `done` holds (or 30 s have passed).
template <typename Done>
void RunUntil(Done done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  poll.start(2);
  if (!done()) loop.exec();
}

// The program as main() starts it, with the project on its command line.
void BM_StartWithProject(benchmark::State& state) {
  const fs::path& file = bench::SurveyFiles::Get().File(bench::Format::FieldProject, 100000);
  fs::create_directories(Scratch());
  double slowest = 0, shown = 0;
  std::size_t rows = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    RedirectSettingsFile(Scratch() / "none.in");
    big_block::ReturnFreeMemory();
    auto form = std::make_unique<TForm1>(false, std::make_unique<bench::Quiet>(), nullptr,
                                         std::make_unique<bench::MemoryRecent>());
    form->StartUp({file.string()});
    form->fileCommands().setProgramFolder(Scratch());
    form->resize(1280, 860);
    form->show();
    QApplication::processEvents();
    shown = std::max(shown, static_cast<double>(t.nsecsElapsed()) / 1e9);
    RunUntil([&] { return !form->model().Measurements.empty(); });
    form->repaint();
    QApplication::processEvents();
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    rows = form->model().Measurements.size();
    if (rows == 0) {
      state.SkipWithError("nothing was opened");
      break;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["window_shown_ms"] = shown * 1e3;
  Label(state, slowest, 1.0, "window with the survey");
}
BENCHMARK(BM_StartWithProject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The open button with the project chosen in its dialog, in a fresh window, until
// the window shows the survey; a 10 ms probe timer notes the longest wait. Run in
// this program started anew (see main), as a user's open runs in a fresh process:
// its memory is mapped afresh, and the recent files go to a settings store on disk.
// Prints "nanoseconds rows longest-stall-ns progress-shown".
int OpenOnce(const fs::path& file, const fs::path& scratch) {
  fs::create_directories(scratch);
  RedirectSettingsFile(scratch / "none.in");
  auto form = std::make_unique<TForm1>(false, std::make_unique<bench::Quiet>());
  form->StartUp({});
  form->fileCommands().setProgramFolder(scratch);
  form->resize(1280, 860);
  form->show();
  ScriptedFileChooser chooser;
  form->fileCommands().setChooser(&chooser);
  chooser.AnswerFile(file.string(), 1);
  bool progressShown = false;
  form->fileCommands().openProgress().onShown = [&](QProgressDialog&) { progressShown = true; };
  QApplication::processEvents();
  QElapsedTimer t;
  t.start();
  qint64 lastProbe = 0, stall = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = t.nsecsElapsed();
    stall = std::max(stall, now - lastProbe);
    lastProbe = now;
  });
  probe.start(10);
  form->fileCommands().SpeedButton1Click();
  QApplication::processEvents();
  TakeHistorySnapshot(form->model(), &form->SavedRows());
  form->repaint();
  const qint64 ns = t.nsecsElapsed();
  probe.stop();
  stall = std::max(stall, ns - lastProbe);
  std::printf("%lld %zu %lld %d\n", static_cast<long long>(ns), form->model().Measurements.size(),
              static_cast<long long>(stall), progressShown ? 1 : 0);
  form->fileCommands().setChooser(nullptr);
  return form->model().Measurements.empty() ? 1 : 0;
}

void OpenThroughDialog(benchmark::State& state, double goal) {
  const int count = static_cast<int>(state.range(0));
  const fs::path& file = bench::SurveyFiles::Get().File(bench::Format::FieldProject, count);
  const fs::path scratch = Scratch() / "once";
  double slowest = 0, stall = 0;
  bool progressShown = false;
  std::size_t rows = 0;
  for (auto _ : state) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((scratch / "config").string()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--open-once", QString::fromStdString(file.string()), QString::fromStdString(scratch.string())});
    long long ns = 0, stallNs = 0;
    int shown = 0;
    unsigned long long got = 0;
    const bool ran = child.waitForFinished(120000) && child.exitCode() == 0 &&
                     std::sscanf(child.readAllStandardOutput().constData(), "%lld %llu %lld %d", &ns, &got,
                                 &stallNs, &shown) == 4;
    if (!ran) {
      state.SkipWithError("the open in a fresh process failed");
      break;
    }
    const double seconds = static_cast<double>(ns) / 1e9;
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    stall = std::max(stall, static_cast<double>(stallNs) / 1e9);
    progressShown = progressShown || shown != 0;
    rows = got;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
  state.counters["longest_stall_ms"] = stall * 1e3;
  state.counters["progress_shown"] = progressShown ? 1 : 0;
  Label(state, slowest, goal, "open");
}

void BM_OpenDialogProject(benchmark::State& state) { OpenThroughDialog(state, 0.5); }
BENCHMARK(BM_OpenDialogProject)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenLargerProject(benchmark::State& state) { OpenThroughDialog(state, 0.6); }
BENCHMARK(BM_OpenLargerProject)->Arg(126710)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The project reader alone on the file's bytes: parsing and the survey's
// recomputation, as MB/s of the file.
void BM_ProjectReader(benchmark::State& state) {
  const fs::path& file =
      bench::SurveyFiles::Get().File(bench::Format::FieldProject, static_cast<int>(state.range(0)));
  SurveyModel model;
  FileControls controls;
  controls.switchMode.Apply(kSwitchUniversal, false);
  ScriptedPrompt prompt;
  FileSettings settings;
  settings.workFolder = Scratch();
  FileContext ctx{model, controls, prompt, settings};
  for (auto _ : state) {
    if (!OpenCommand(ctx, file, 1).done) {
      state.SkipWithError("open failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(file)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(model.Measurements.size()));
}
BENCHMARK(BM_ProjectReader)->Arg(100000)->Arg(126710)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--open-once") return tarv::OpenOnce(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
