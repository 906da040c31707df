// Start-up and close of the main window with a settings file of 100 MB: the file is
// read once and written once (atomically), whatever its size and shape. The shapes:
// 0 the program's sections among many others, 1 the program's keys among many others
// of its own section "params". The window without a settings file is the baseline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 100u << 20;

// A folder of the run's own, removed at the end (the files are large).
struct RunFolder {
  fs::path path;
  RunFolder() {
    std::string templ = (fs::temp_directory_path() / "tarv-settings-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) != nullptr) path = templ;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString((path / "store").string()));
  }
  ~RunFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

const fs::path& Folder() {
  static const RunFolder folder;
  return folder.path;
}

// The keys a run writes, then padding up to kFileBytes in the given shape.
std::string SettingsText(int shape) {
  std::string text = "[params]\r\nlang=0\r\n";
  for (int k = 1; k <= 37; ++k) {
    if (k != 8) text += "common" + std::to_string(k) + "=1\r\n";
  }
  std::size_t n = 0;
  if (shape == 1) {
    while (text.size() < kFileBytes / 2) text += "pad" + std::to_string(n++) + "=a value kept by no one\r\n";
  }
  text += "[psaxi_axes]\r\nleft=~1~2\r\n[obsgr_multigraph]\r\nmgparams=255 65535 32768 16711680 0 1 1 0 0 0 16777215 0\r\n";
  while (text.size() < kFileBytes) {
    text += "[other" + std::to_string(n++) + "_serie]\r\nser_Line=~a~b~c~d\r\nser_Point=~e~f\r\n";
    if (shape == 1) text += "pad=" + std::string(60, 'x') + "\r\n";
  }
  return text;
}

fs::path PrepareFile(int shape) {
  if (Folder().empty()) return {};
  const fs::path file = Folder() / ("shape" + std::to_string(shape) + ".in");
  std::error_code ec;
  if (!fs::exists(file, ec) || fs::file_size(file, ec) < kFileBytes) {
    if (!tarv::WriteFileAtomic(file, SettingsText(shape)).ok()) return {};
  }
  return file;
}

std::unique_ptr<tarv::TForm1> Start() {
  auto form = std::make_unique<tarv::TForm1>(false, std::make_unique<tarv::ScriptedPrompt>());
  form->StartUp({});
  return form;
}

// Times start-ups of the window; it is destroyed outside the timing.
void TimeStarts(benchmark::State& state) {
  for (auto _ : state) {
    auto form = Start();
    benchmark::DoNotOptimize(form.get());
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}

void BM_StartWithoutSettingsFile(benchmark::State& state) {
  tarv::RedirectSettingsFile(Folder() / "none.in");
  TimeStarts(state);
  tarv::RedirectSettingsFile({});
}
BENCHMARK(BM_StartWithoutSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_StartWith100MBSettingsFile(benchmark::State& state) {
  const fs::path file = PrepareFile(static_cast<int>(state.range(0)));
  if (file.empty()) return state.SkipWithError("cannot write the settings file");
  tarv::RedirectSettingsFile(file);
  TimeStarts(state);
  tarv::RedirectSettingsFile({});
}
BENCHMARK(BM_StartWith100MBSettingsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_CloseWith100MBSettingsFile(benchmark::State& state) {
  const fs::path file = PrepareFile(static_cast<int>(state.range(0)));
  if (file.empty()) return state.SkipWithError("cannot write the settings file");
  tarv::RedirectSettingsFile(file);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = Start();
    state.ResumeTiming();
    form->FormClose();
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  tarv::RedirectSettingsFile({});
}
BENCHMARK(BM_CloseWith100MBSettingsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

#include "offscreen_bench_main.h"
