// The open's share of survey-convert, reader by reader: the files that
// tools/compare_with_pandas.py compares with pandas (the field survey of n rows in
// each reader's format), each opened by the open command as the converter opens it
// (its switch mode and the dialog's filter, the ZIRE-24 data after its project),
// and the project saved as the converter then writes it. The tool's figures hold
// the whole process besides: its start, and the pages a fresh process maps and
// clears for the survey, which these runs, one process for all, take mapped
// already.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/open_save.h"
#include "files/project_file.h"
#include "survey_files.h"

namespace tarv {
namespace {

using bench::Format;
using bench::Session;
using bench::SurveyFiles;

struct Reader {
  Format format;
  int mode;    // switch mode before the open
  int filter;  // the open dialog's filter; 0: the mode's generic one
  std::optional<Format> base = std::nullopt;  // opened first, as a project
};

bool OpenAsTheConverter(Session& s, const Reader& r, int rows, std::string& message) {
  if (r.base) {
    const FileCommandResult b = OpenCommand(s.ctx, SurveyFiles::Get().File(*r.base, rows), 1);
    if (!b.done) {
      message = "the base project: " + b.message;
      return false;
    }
  }
  const int filter = r.filter != 0 ? r.filter : GenericFilterIndex(r.mode);
  const FileCommandResult o = OpenCommand(s.ctx, SurveyFiles::Get().File(r.format, rows), filter);
  message = o.message;
  return o.done;
}

void Open(benchmark::State& state, const Reader& r) {
  const int rows = static_cast<int>(state.range(0));
  const std::filesystem::path& file = SurveyFiles::Get().File(r.format, rows);
  if (r.base) SurveyFiles::Get().File(*r.base, rows);
  std::size_t opened = 0;
  for (auto _ : state) {
    Session s(r.mode);
    std::string message;
    if (!OpenAsTheConverter(s, r, rows, message)) {
      state.SkipWithError(message.c_str());
      break;
    }
    opened = s.model.Measurements.size();
  }
  state.counters["rows"] = static_cast<double>(opened);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

constexpr int kGenericFilter = 0;

void BM_OpenSyscal(benchmark::State& s) { Open(s, {Format::FieldSyscal, kSwitchUniversal, kGenericFilter}); }
void BM_OpenSyscalTabs(benchmark::State& s) { Open(s, {Format::FieldSyscalTabs, kSwitchUniversal, kGenericFilter}); }
void BM_OpenAbem(benchmark::State& s) { Open(s, {Format::FieldAbem, kSwitchUniversal, kGenericFilter}); }
void BM_OpenCsv(benchmark::State& s) { Open(s, {Format::FieldCsv, kSwitchUniversal, kGenericFilter}); }
void BM_OpenTimeWindow(benchmark::State& s) { Open(s, {Format::FieldTimeWindow, kSwitchUniversal, kGenericFilter}); }
void BM_OpenRes2dInv(benchmark::State& s) { Open(s, {Format::FieldRes2dInv, kSwitchUniversal, kGenericFilter}); }
void BM_OpenColumnText(benchmark::State& s) { Open(s, {Format::FieldColumnText, kSwitchUniversal, kGenericFilter}); }
void BM_OpenProject(benchmark::State& s) { Open(s, {Format::FieldProject, kSwitchUniversal, 1}); }
void BM_OpenIp2(benchmark::State& s) { Open(s, {Format::FieldIp2, kSwitchUniversal, kGenericFilter}); }
// The RUD data import into an empty survey: a new data set.
void BM_OpenRudData(benchmark::State& s) { Open(s, {Format::FieldRudData, kSwitchRudMn, 2}); }
void BM_OpenZire24(benchmark::State& s) {
  Open(s, {Format::FieldZire24, kSwitchZude64, 3, Format::FieldZire24Base});
}

// The converter's write: the field survey saved as a project.
void BM_SaveProjectAsTheConverter(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Session s(kSwitchUniversal);
  if (!OpenCommand(s.ctx, SurveyFiles::Get().File(Format::FieldSyscal, rows), GenericFilterIndex(kSwitchUniversal))
           .done) {
    state.SkipWithError("the open failed");
    return;
  }
  const std::filesystem::path target = SurveyFiles::Get().Folder() / "converted.qkp";
  for (auto _ : state) {
    if (!SaveByExtension(s.ctx, target).done) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}

BENCHMARK(BM_OpenSyscal)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSyscalTabs)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAbem)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCsv)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTimeWindow)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRes2dInv)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenColumnText)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenIp2)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRudData)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenZire24)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectAsTheConverter)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

BENCHMARK_MAIN();
