// The memory of the whole program with a 100,000-row survey, read from the
// process's own resident size (VmRSS) and its peak (VmHWM): a Syscal text opened
// through the open command and every page and view shown; then 20 commands, each
// taken by the undo timer; then a second file of the same size opened. Run it on
// its own (--benchmark_filter): the peak counts everything the process did before.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cable_tab.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/protocol_tab.h"
#include "app/recent_files.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "processing/symmetric.h"
#include "quiet_window.h"
#include "survey_files.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;


void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Every page of the main window, and the scheme, pseudosection and graph views.
void ShowEverything(TForm1& form) {
  QTabWidget* pages = form.mainPages();
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    Settle();
    form.grab();
  }
  for (int mode : {0, 1, 2}) {
    form.services().ShowView(mode);
    Settle();
    form.grab();
  }
}

void Open(TForm1& form, ScriptedFileChooser& chooser, const fs::path& file) {
  chooser.AnswerFile(file.string(), GenericFilterIndex(form.switchMode().Mode()));
  form.fileCommands().SpeedButton1Click();
  Settle();
}

// The window's refresh after a command changed the model, then the undo timer.
void AfterCommand(TForm1& form) {
  form.model().PseudoSectionDirty = true;
  form.protocolTab().FillProtocolGrid(1);
  form.services().RedrawDataView(form.model().ViewMode, form.model().DisplayParameter, false);
  Settle();
  form.grab();
  form.cableTab()->Timer2Timer();
}

// Twenty commands of the kinds a session has: values typed, a column of every
// row changed, electrodes moved, rows merged, rows deleted.
void TwentyCommands(TForm1& form) {
  static const arofdoubleM currents{0.001, 0.01, 0.02, 0.05, 0.1};
  SurveyModel& m = form.model();
  for (int k = 0; k < 20; ++k) {
    switch (k % 5) {
      case 0:
        m.Measurements[static_cast<std::size_t>(k) * 997 % m.Measurements.size()][col::U] = 100 + k;
        break;
      case 1:
        for (auto& r : m.Measurements) r[col::UI] *= 1.01;
        break;
      case 2:
        m.Electrodes[static_cast<std::size_t>(k) % m.Electrodes.size()].elevation += 0.25;
        break;
      case 3:
        MergeSpacingWithNext(m, 0, currents);
        break;
      case 4:
        m.Measurements.erase(m.Measurements.begin() + static_cast<std::ptrdiff_t>(m.Measurements.size() / 2),
                             m.Measurements.begin() + static_cast<std::ptrdiff_t>(m.Measurements.size() / 2 + 500));
        break;
    }
    AfterCommand(form);
  }
}

std::string Verdict(const char* what, double mb, double goal) {
  std::ostringstream s;
  s.precision(0);
  s << std::fixed << what << ' ' << mb << " MB (goal <= " << goal << (mb <= goal ? ", met) " : ", not met) ");
  return s.str();
}

void BM_MemoryOfA100kSession(benchmark::State& state) {
  const int rows = 100000;
  const fs::path first = bench::SurveyFiles::Get().File(bench::Format::Syscal, rows);
  const fs::path second = first.parent_path() / "second.txt";
  fs::copy_file(first, second, fs::copy_options::overwrite_existing);
  const fs::path scratch = bench::SurveyFiles::Get().Folder() / "settings";
  const double start = bench::ProcStatusMB("VmRSS:");
  double loaded = 0, loadedPeak = 0, commands = 0, commandsPeak = 0, reopened = 0, reopenedPeak = 0;
  for (auto _ : state) {
    auto form = bench::QuietWindow(scratch);
    ScriptedFileChooser chooser;
    form->fileCommands().setChooser(&chooser);

    Open(*form, chooser, first);
    ShowEverything(*form);
    form->cableTab()->Timer2Timer();  // the first snapshot of the opened survey
    loaded = bench::ProcStatusMB("VmRSS:");
    loadedPeak = bench::ProcStatusMB("VmHWM:");

    TwentyCommands(*form);
    commands = bench::ProcStatusMB("VmRSS:");
    commandsPeak = bench::ProcStatusMB("VmHWM:");

    Open(*form, chooser, second);
    ShowEverything(*form);
    form->cableTab()->Timer2Timer();
    reopened = bench::ProcStatusMB("VmRSS:");
    reopenedPeak = bench::ProcStatusMB("VmHWM:");
    if (form->model().Measurements.size() < static_cast<std::size_t>(rows) / 2) {
      state.SkipWithError("the survey was not opened");
      break;
    }
  }
  state.counters["start_MB"] = start;
  state.counters["loaded_MB"] = loaded;
  state.counters["loaded_peak_MB"] = loadedPeak;
  state.counters["after_20_MB"] = commands;
  state.counters["after_20_peak_MB"] = commandsPeak;
  state.counters["second_open_MB"] = reopened;
  state.counters["second_open_peak_MB"] = reopenedPeak;
  state.SetLabel(Verdict("loaded", loaded, 250) + Verdict("after 20", commands, 350) +
                 Verdict("second open", reopened, loaded) + "(goal: no more than the first)");
}
BENCHMARK(BM_MemoryOfA100kSession)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarv

#include "offscreen_bench_main.h"
