// The exports of large surveys: the inversion text, the Res2dInv file and the
// soundings of the 1-D IP export, at 10k and 100k rows. items/s are rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "files/inversion_export.h"
#include "files/ip1d_export.h"

namespace tarv {
namespace {

// Answers the start coordinate with its default and replaces existing files.
class QuietPrompt : public Prompt {
 public:
  void Message(std::string_view) override {}
  bool YesNo(std::string_view) override { return false; }
  std::optional<std::string> InputText(std::string_view, std::string_view,
                                       std::string_view initial) override {
    return std::string(initial);
  }
};

// 1024 electrodes 2.5 m apart on a line with relief; dipole-dipole rows with
// a = 1..16 and n = 1..8, repeated until `rows` are made; IP in every row.
SurveyModel Survey(int rows) {
  SurveyModel m;
  for (int k = 0; k < 1024; ++k) {
    elecrec e;
    e.x = k * 2.5;
    e.elevation = 100 + (k % 37) * 0.25;
    m.Electrodes.push_back(e);
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> v(0.5, 50);
  int made = 0;
  while (made < rows) {
    for (int a = 1; a <= 16 && made < rows; ++a) {
      for (int n = 1; n <= 8 && made < rows; ++n) {
        for (int s = 0; s + a * (n + 2) < 1024 && made < rows; ++s, ++made) {
          MeasurementRow r;
          r[col::A] = s;
          r[col::B] = s + a;
          r[col::M] = s + a * (n + 1);
          r[col::N] = s + a * (n + 2);
          r[col::UI] = v(rng);
          r[col::Rho] = v(rng) * 10;
          r[col::Eta] = v(rng) / 10;
          r[col::Weight] = 1;
          m.Measurements.push_back(r);
        }
      }
    }
  }
  return m;
}

std::filesystem::path TempFolder() {
  std::string templ = (std::filesystem::temp_directory_path() / "tarv-export-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return std::filesystem::temp_directory_path();
  return templ;
}

void BM_InversionText(benchmark::State& state) {
  const SurveyModel m = Survey(static_cast<int>(state.range(0)));
  const std::filesystem::path dir = TempFolder();
  QuietPrompt prompt;
  for (auto _ : state) {
    std::filesystem::remove(dir / "out.q2d");
    benchmark::DoNotOptimize(ExportInversionFile(dir / "out.q2d", m, 0, {}, prompt).done);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InversionText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Res2dInv(benchmark::State& state) {
  const SurveyModel m = Survey(static_cast<int>(state.range(0)));
  const std::filesystem::path dir = TempFolder();
  QuietPrompt prompt;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExportRes2dInv(dir / "out.dat", m, "2.5", prompt).done);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Res2dInv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IP1dSoundings(benchmark::State& state) {
  const SurveyModel m = Survey(static_cast<int>(state.range(0)));
  IP1dExportChoices choices;
  choices.page = IP1dPage::DipoleDipole;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildIP1dSoundings(m, choices).soundings.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IP1dSoundings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarv

BENCHMARK_MAIN();
