// Importing large instrument files through the open command as the user runs it:
// a Syscal text of n measurements and a Res2dInv general-array file of n data
// points (conversion to the column text, the work file, LoadColumnText and the
// steps after the load). items/s are measurements.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "files/open_save.h"
#include "model/number_text.h"
#include "platform/file_io.h"

namespace tarv {
namespace {

constexpr int kElectrodes = 2048;
constexpr double kSpacing = 0.5;

// Dipole-dipole quadrupoles along one line of electrodes, a = 1..7, n = 1..7.
template <typename Line>
void Quadrupoles(int count, Line line) {
  int made = 0;
  for (int a = 1; a <= 7 && made < count; ++a) {
    for (int n = 1; n <= 7 && made < count; ++n) {
      for (int s = 0; s + a * (n + 2) < kElectrodes && made < count; ++s, ++made) {
        line(s, s + a, s + a * (n + 1), s + a * (n + 2));
      }
    }
  }
}

std::string Syscal(int count) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> v(10, 500), m(1, 30);
  std::string text = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n";
  Quadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += FloatToStrDigits(e * kSpacing, 0, 1) + " ";
    for (double x : {v(rng), 100.0, m(rng), m(rng), m(rng), m(rng), 0.5, -2.0}) {
      text += FloatToStrDigits(x, 3, 1) + " ";
    }
    text += "\r\n";
  });
  return text;
}

std::string GeneralArray(int count) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> v(10, 500);
  std::string data;
  int made = 0;
  Quadrupoles(count, [&](int a, int b, int m, int n) {
    data += "4";
    for (int e : {a, b, m, n}) {
      // A gentle slope, so the electrodes give the relief.
      data += " " + FloatToStrDigits(e * kSpacing, 0, 1) + " " + FloatToStrDigits(e * 0.01, 2, 0);
    }
    data += " " + FloatToStrDigits(v(rng), 3, 1) + "\r\n";
    ++made;
  });
  // The line holds fewer quadrupoles than a large count asks for: the header
  // declares those there are.
  return "general\r\n0.5\r\n11\r\n0\r\nType of measurement\r\n0\r\n" + std::to_string(made) +
         "\r\n0\r\n0\r\n" + data + "0\r\n0\r\n0\r\n0\r\n";
}

void Import(benchmark::State& state, const std::string& name, std::string (*make)(int)) {
  const int count = static_cast<int>(state.range(0));
  std::string templ = (std::filesystem::temp_directory_path() / "tarv-import-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path dir = templ;
  const std::filesystem::path file = dir / name;
  if (!WriteFileAtomic(file, make(count))) {
    state.SkipWithError("cannot write the input");
    return;
  }
  FileSettings settings;
  settings.workFolder = dir / "work";
  std::size_t rows = 0;
  for (auto _ : state) {
    SurveyModel model;
    FileControls controls;
    controls.switchMode.Apply(kSwitchUniversal, false);
    ScriptedPrompt prompt;
    FileContext ctx{model, controls, prompt, settings};
    const FileCommandResult r = OpenDataFile(ctx, file, GenericFilterIndex(kSwitchUniversal));
    if (!r.done) {
      state.SkipWithError(r.message.c_str());
      break;
    }
    rows = model.Measurements.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(rows));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void BM_SyscalImport(benchmark::State& state) { Import(state, "syscal.txt", Syscal); }
void BM_Res2dInvGeneralImport(benchmark::State& state) {
  Import(state, "general.dat", GeneralArray);
}

BENCHMARK(BM_SyscalImport)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Res2dInvGeneralImport)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

BENCHMARK_MAIN();
