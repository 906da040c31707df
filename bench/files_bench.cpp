// Opening and saving large surveys: a project file of n rows and a column text of n
// lines, through the open command as the user runs it. Bytes/s and items/s (rows).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "files/open_save.h"
#include "files/project_file.h"
#include "survey_files.h"

namespace tarv {
namespace {

using bench::Format;
using bench::SurveyFiles;

using bench::Session;

void Report(benchmark::State& state, const std::filesystem::path& file, std::size_t rows) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(file)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rows));
}

// The open command on a file of `format`: its rows replace the survey's each time.
void Open(benchmark::State& state, Format format) {
  const std::filesystem::path& file =
      SurveyFiles::Get().File(format, static_cast<int>(state.range(0)));
  Session s;
  for (auto _ : state) {
    if (!OpenCommand(s.ctx, file, SurveyFiles::Filter(format)).done) {
      state.SkipWithError("open failed");
      break;
    }
  }
  Report(state, file, s.model.Measurements.size());
}

void BM_OpenProject(benchmark::State& state) { Open(state, Format::Project); }
void BM_OpenColumnText(benchmark::State& state) { Open(state, Format::ColumnText); }

void BM_SaveProject(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Session s;
  OpenCommand(s.ctx, SurveyFiles::Get().File(Format::Project, rows), 1);
  const auto target = SurveyFiles::Get().Folder() / ("saved" + std::to_string(rows) + ".qkp");
  for (auto _ : state) {
    if (!SaveProject(target, s.model, s.controls, s.prompt, s.settings).done) {
      state.SkipWithError("save failed");
      break;
    }
  }
  Report(state, target, s.model.Measurements.size());
}

// The text alone, without the disk.
void BM_FormatProject(benchmark::State& state) {
  Session s;
  OpenCommand(s.ctx, SurveyFiles::Get().File(Format::Project, static_cast<int>(state.range(0))), 1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = FormatProjectFile(s.model, {3, 7, 1});
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(
      static_cast<std::int64_t>(state.iterations() * s.model.Measurements.size()));
}

BENCHMARK(BM_OpenProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatProject)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenColumnText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

BENCHMARK_MAIN();
