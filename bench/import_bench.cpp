// Importing large instrument files through the open command as the user runs it:
// a Syscal text of n measurements and a Res2dInv general-array file of n data
// points, from the file's bytes to the survey ready for the window (conversion, the
// work file, the column-text load and the steps after it). Bytes/s of the input
// file; items/s are measurements.
#include <benchmark/benchmark.h>

#include "files/open_save.h"
#include "survey_files.h"

namespace tarv {
namespace {

using bench::Format;
using bench::SurveyFiles;

void Import(benchmark::State& state, Format format) {
  const std::filesystem::path& file = SurveyFiles::Get().File(format, static_cast<int>(state.range(0)));
  FileSettings settings;
  settings.workFolder = SurveyFiles::Get().Folder() / "work";
  std::size_t rows = 0;
  for (auto _ : state) {
    SurveyModel model;
    FileControls controls;
    controls.switchMode.Apply(kSwitchUniversal, false);
    ScriptedPrompt prompt;
    FileContext ctx{model, controls, prompt, settings};
    const FileCommandResult r = OpenCommand(ctx, file, GenericFilterIndex(kSwitchUniversal));
    if (!r.done) {
      state.SkipWithError(r.message.c_str());
      break;
    }
    rows = model.Measurements.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(file)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rows));
}

void BM_SyscalImport(benchmark::State& state) { Import(state, Format::Syscal); }
void BM_Res2dInvGeneralImport(benchmark::State& state) { Import(state, Format::Res2dInv); }

BENCHMARK(BM_SyscalImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Res2dInvGeneralImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

BENCHMARK_MAIN();
