// Opening and saving large surveys: a project file of n rows and a column text of n
// lines, through the open command as the user runs it. Bytes/s and items/s (rows).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "files/column_text.h"
#include "files/open_save.h"
#include "files/project_file.h"
#include "model/number_text.h"
#include "platform/file_io.h"

namespace tarv {
namespace {

// Eight parallel lines of 256 electrodes, 2.5 m apart, 10 m between lines; dipole-
// dipole rows with spacings a = 1..8 and n = 1..8 on each line, three IP windows.
std::string ColumnText(int rows) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> ui(0.01, 20), w(0.5, 1);
  std::string text = "c1x c1y c2x c2y p1x p1y p2x p2y res eta_a weight ipi1 ipi2 ipi3 pr\r\n";
  int made = 0;
  for (int line = 0; line < 8 && made < rows; ++line) {
    for (int a = 1; a <= 8 && made < rows; ++a) {
      for (int n = 1; n <= 8 && made < rows; ++n) {
        for (int s = 0; s + a * (n + 2) < 256 && made < rows; ++s, ++made) {
          const int e[4] = {s, s + a, s + a * (n + 1), s + a * (n + 2)};
          for (int k : e) {
            text += FloatToStrDigits(k * 2.5, 0, 1) + " " + std::to_string(line * 10) + " ";
          }
          for (double v : {ui(rng), w(rng) * 5, w(rng), w(rng) * 3, w(rng) * 2, w(rng)}) {
            text += FloatToStrDigits(v, 3, 1) + " ";
          }
          text += std::to_string(line + 1) + "\r\n";
        }
      }
    }
  }
  return text;
}

struct Fixture {
  std::filesystem::path dir;
  std::filesystem::path columnText;
  std::filesystem::path project;
  std::size_t rows = 0;
};

class Session {
 public:
  Session() : ctx{model, controls, prompt, settings} {
    controls.switchMode.Apply(kSwitchUniversal, false);
  }
  SurveyModel model;
  FileControls controls;
  ScriptedPrompt prompt;
  FileSettings settings;
  FileContext ctx;
};

// The fixtures' folders are removed when the program ends.
struct Fixtures {
  std::map<int, Fixture> made;
  ~Fixtures() {
    std::error_code ec;
    for (const auto& [rows, f] : made) std::filesystem::remove_all(f.dir, ec);
  }
};

const Fixture& Files(int rows) {
  static Fixtures fixtures;
  std::map<int, Fixture>& made = fixtures.made;
  auto it = made.find(rows);
  if (it != made.end()) return it->second;
  Fixture f;
  std::string templ = (std::filesystem::temp_directory_path() / "tarv-files-bench-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) std::abort();
  f.dir = templ;
  f.columnText = f.dir / "survey.q3d";
  if (!WriteFileAtomic(f.columnText, ColumnText(rows))) std::abort();
  Session s;
  s.settings.workFolder = f.dir;
  if (!OpenCommand(s.ctx, f.columnText, 2).done) std::abort();
  f.rows = s.model.Measurements.size();
  f.project = f.dir / "survey.qkp";
  if (!SaveProject(f.project, s.model, s.controls, s.prompt, s.settings).done) std::abort();
  return made.emplace(rows, f).first->second;
}

void Report(benchmark::State& state, const std::filesystem::path& file, std::size_t rows) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(file)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rows));
}

void BM_OpenProject(benchmark::State& state) {
  const Fixture& f = Files(static_cast<int>(state.range(0)));
  Session s;
  for (auto _ : state) {
    if (!OpenCommand(s.ctx, f.project, 1).done) state.SkipWithError("open failed");
  }
  Report(state, f.project, f.rows);
}

void BM_SaveProject(benchmark::State& state) {
  const Fixture& f = Files(static_cast<int>(state.range(0)));
  Session s;
  OpenCommand(s.ctx, f.project, 1);
  const auto target = f.dir / "saved.qkp";
  for (auto _ : state) {
    if (!SaveProject(target, s.model, s.controls, s.prompt, s.settings).done) {
      state.SkipWithError("save failed");
    }
  }
  Report(state, target, f.rows);
}

// The text alone, without the disk.
void BM_FormatProject(benchmark::State& state) {
  const Fixture& f = Files(static_cast<int>(state.range(0)));
  Session s;
  OpenCommand(s.ctx, f.project, 1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = FormatProjectFile(s.model, {3, 7, 1});
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.rows));
}

void BM_OpenColumnText(benchmark::State& state) {
  const Fixture& f = Files(static_cast<int>(state.range(0)));
  Session s;
  s.settings.workFolder = f.dir;
  for (auto _ : state) {
    if (!OpenCommand(s.ctx, f.columnText, 2).done) state.SkipWithError("open failed");
  }
  Report(state, f.columnText, f.rows);
}

BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenColumnText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

BENCHMARK_MAIN();
