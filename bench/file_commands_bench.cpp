// The main window's file and switch commands at full size: the whole path a user
// waits for when opening a file of each format (the file chosen, its bytes read,
// the survey built, the window refreshed with the protocol grid filled) and when
// saving a project, at 10,000 and 100,000 rows; opening a 100,000-row project
// through the open command until the window answers again; and a 32,767-record
// download from the switch emulator under the progress window, with a 10 ms probe
// timer measuring how long the event loop ever stalls, the longest gap between
// progress updates, and how soon Cancel ends the exchange.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/file_commands.h"
#include "app/recent_files.h"
#include "app/main_window.h"
#include "app/measurement_set_form.h"
#include "files/open_save.h"
#include "model/cable.h"
#include "model/profiles.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "rud_emulator.h"
#include "quiet_window.h"
#include "survey_files.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

using bench::MemoryRecent;
using bench::Quiet;

fs::path Scratch() {
  fs::path p = fs::temp_directory_path() / "tarv-file-commands-bench";
  fs::create_directories(p);
  return p;
}

std::unique_ptr<TForm1> Window() {
  RedirectSettingsFile(Scratch() / "none.in");
  auto form = std::make_unique<TForm1>(false, std::make_unique<Quiet>(), nullptr,
                                       std::make_unique<MemoryRecent>());
  form->StartUp({});
  form->fileCommands().setProgramFolder(Scratch());
  form->show();
  return form;
}

// A project of `rows` rows on a 256-electrode cable.
fs::path BigProject(std::size_t rows) {
  const fs::path file = Scratch() / ("big" + std::to_string(rows) + ".qkp");
  if (fs::exists(file)) return file;
  SurveyModel model;
  ScriptedPrompt p;
  CableControls cable;
  cable.electrodeCount = 256;
  LayOutCable(256, model.Electrodes, 0, 0, 0, 5, 0, 0, 0, 0, 0);
  AddProfile(model, p);
  for (std::size_t i = 0; i < rows; ++i) {
    MeasurementRow r;
    const int a = static_cast<int>(i % 250);
    const int gap = 1 + static_cast<int>((i / 250) % 4);
    r[col::A] = a;
    r[col::B] = std::min(a + gap, 255);
    r[col::M] = std::min(a + gap + 1, 254);
    r[col::N] = std::min(a + gap + 2, 255);
    r[col::Profile] = 0;
    model.Measurements.push_back(r);
  }
  FileControls controls;
  FileSettings settings;
  settings.workFolder = Scratch();
  FileContext ctx{model, controls, p, settings};
  SaveCommand(ctx, file, 1);
  return file;
}

void BM_OpenProject100k(benchmark::State& state) {
  const fs::path file = BigProject(static_cast<std::size_t>(state.range(0)));
  auto form = Window();
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    form->fileCommands().OpenDataFile(file, 1, true);
    // Usable again: the queued work after the command has run.
    QApplication::processEvents();
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  state.counters["rows"] = static_cast<double>(form->model().Measurements.size());
}
BENCHMARK(BM_OpenProject100k)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Bytes/s of the file; items/s are the rows of the survey it gives.
void ReportFile(benchmark::State& state, const fs::path& file, std::size_t rows) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(file)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rows));
}

// The open button with the file chosen in its dialog, until the window answers again.
void OpenInWindow(benchmark::State& state, bench::Format format) {
  const fs::path& file = bench::SurveyFiles::Get().File(format, static_cast<int>(state.range(0)));
  auto form = Window();
  ScriptedFileChooser chooser;
  form->fileCommands().setChooser(&chooser);
  double slowest = 0;
  for (auto _ : state) {
    // The generic filter of the mode the previous open left.
    const int filter = format == bench::Format::Project
                           ? 1
                           : GenericFilterIndex(form->switchMode().Mode());
    chooser.AnswerFile(file.string(), filter);
    QElapsedTimer t;
    t.start();
    form->fileCommands().SpeedButton1Click();
    QApplication::processEvents();
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    slowest = std::max(slowest, static_cast<double>(t.nsecsElapsed()) / 1e9);
    if (form->model().Measurements.empty()) {
      state.SkipWithError("nothing was opened");
      break;
    }
  }
  ReportFile(state, file, form->model().Measurements.size());
  // The goals at 100,000 rows: a text file from the command to the grid filled
  // and the view drawn within 120 ms; a project read at 200 MB/s or more.
  if (state.range(0) == 100000 && state.iterations() > 0) {
    const double seconds = slowest;
    char label[160];
    if (format == bench::Format::Project) {
      const double mbs = static_cast<double>(fs::file_size(file)) / 1e6 / seconds;
      std::snprintf(label, sizeof label, "slowest %.0f MB/s (goal >= 200 MB/s, %s)", mbs,
                    mbs >= 200 ? "met" : "not met");
    } else if (format != bench::Format::ColumnText) {
      std::snprintf(label, sizeof label, "slowest %.0f ms (goal <= 120 ms, %s)", seconds * 1e3,
                    seconds <= 0.120 ? "met" : "not met");
    } else {
      label[0] = 0;
    }
    state.SetLabel(label);
  }
}

void BM_OpenSyscal(benchmark::State& state) { OpenInWindow(state, bench::Format::Syscal); }
void BM_OpenRes2dInv(benchmark::State& state) { OpenInWindow(state, bench::Format::Res2dInv); }
void BM_OpenColumnText(benchmark::State& state) { OpenInWindow(state, bench::Format::ColumnText); }
void BM_OpenProject(benchmark::State& state) { OpenInWindow(state, bench::Format::Project); }
BENCHMARK(BM_OpenSyscal)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRes2dInv)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenColumnText)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The save button with the project filter and a file chosen in its dialog.
void BM_SaveProject(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto form = Window();
  ScriptedFileChooser chooser;
  form->fileCommands().setChooser(&chooser);
  chooser.AnswerFile(bench::SurveyFiles::Get().File(bench::Format::Project, rows).string(), 1);
  form->fileCommands().SpeedButton1Click();
  QApplication::processEvents();
  const fs::path target = Scratch() / ("saved" + std::to_string(rows) + ".qkp");
  for (auto _ : state) {
    chooser.AnswerFile(target.string(), 1);
    QElapsedTimer t;
    t.start();
    form->fileCommands().SpeedButton2Click();
    QApplication::processEvents();
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  ReportFile(state, target, form->model().Measurements.size());
  std::error_code ec;
  fs::remove(target, ec);
}
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<std::vector<std::uint8_t>> Records(int n) {
  std::vector<std::vector<std::uint8_t>> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    testing::StandardRecord r;
    r.file = 1, r.line = 1, r.station = i + 1, r.mantissa = 1000, r.exponent = 1;
    r.A = 0, r.B = 1, r.M = 2 + i % 100, r.N = 3 + i % 100, r.methodCode = 12, r.currentCode = 6;
    out.push_back(testing::Encode(r));
  }
  return out;
}

// The download of 32,767 records: the longest stall of a 10 ms probe timer, the
// longest gap between progress updates; with `cancelAt` records read, the time
// from Cancel until the exchange has ended.
void RunDownload(benchmark::State& state, bool cancel) {
  testing::RudEmulatorConfig config;
  config.records = Records(32767);
  config.bytesPerSecond = 96000;  // a hundred times the line's 9600 baud
  testing::RudEmulator emulator(config);
  auto form = Window();
  FileCommands& cmd = form->fileCommands();
  cmd.setSerialOpener(emulator.Opener());
  cmd.form2().onShown = [](TForm2& w) { w.accept(); };
  form->findChild<QComboBox*>("ComboBox20")->setCurrentIndex(0);
  double maxStall = 0, maxGap = 0, cancelMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastProbe = 0, lastProgress = -1, cancelledAt = -1;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      maxStall = std::max(maxStall, static_cast<double>(now - lastProbe));
      lastProbe = now;
    });
    cmd.linkRunner().onProgressShown = [&](QProgressDialog& d) {
      const qint64 now = clock.elapsed();
      if (lastProgress >= 0) maxGap = std::max(maxGap, static_cast<double>(now - lastProgress));
      lastProgress = now;
      if (cancel && cancelledAt < 0 && d.value() > 16000) {
        cancelledAt = now;
        if (auto* b = d.findChild<QPushButton*>()) b->click();
      }
    };
    probe.start(10);
    cmd.SpeedButton25Click();
    probe.stop();
    if (cancelledAt >= 0) cancelMs = std::max(cancelMs, static_cast<double>(clock.elapsed() - cancelledAt));
    form->model().Measurements.clear();
    for (const auto& e : fs::directory_iterator(Scratch()))
      if (e.path().extension() == ".txt") fs::remove(e.path());
  }
  state.counters["max_stall_ms"] = maxStall;
  state.counters["max_progress_gap_ms"] = maxGap;
  if (cancel) state.counters["cancel_ms"] = cancelMs;
}

void BM_Download32767(benchmark::State& state) { RunDownload(state, false); }
BENCHMARK(BM_Download32767)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Download32767Cancel(benchmark::State& state) { RunDownload(state, true); }
BENCHMARK(BM_Download32767Cancel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
