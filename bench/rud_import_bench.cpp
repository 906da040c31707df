// The RUD data import of a full switch memory: 32,767 records read from the data
// file and matched to the rows of the protocol (add mode), and the reading alone.
#include <benchmark/benchmark.h>

#include <string>

#include "files/rud_data_import.h"
#include "instruments/switch_modes.h"

namespace {

using namespace tarv;

constexpr int kRecords = 32767;
constexpr int kSpan = 900;

// Row k: A = k mod 900 + 1, then B, M, N each d further on, d = k / 900 + 1.
std::array<int, 4> Quad(int k) {
  const int a = k % kSpan + 1;
  const int d = k / kSpan + 1;
  return {a, a + d, a + 2 * d, a + 3 * d};
}

SurveyModel Protocol() {
  SurveyModel m;
  const int count = kSpan + 3 * (kRecords / kSpan + 1) + 1;
  apr p;
  for (int k = 0; k < count; ++k) {
    elecrec e;
    e.x = 5.0 * k;
    e.label = k + 1;
    m.Electrodes.push_back(e);
    p.electrodes.push_back(k);
  }
  m.Profiles = {p};
  // Rows in reverse order of the records, so that matching cannot ride on order.
  for (int k = kRecords - 1; k >= 0; --k) {
    const auto q = Quad(k);
    MeasurementRow r;
    r[col::A] = q[0] - 1;
    r[col::B] = q[1] - 1;
    r[col::M] = q[2] - 1;
    r[col::N] = q[3] - 1;
    r[col::Profile] = 0;
    r[col::Current] = 6;
    r[col::Selected] = 1;
    m.Measurements.push_back(r);
  }
  return m;
}

std::string DataFile() {
  std::string s = "ERA-VER-2.10 rud\r\n\r\n10.12.2026 14:05:33\r\nFile  Line   Station\r\n \r\n";
  for (int k = 0; k < kRecords; ++k) {
    const auto q = Quad(k);
    s += "1 1 " + std::to_string(k + 1) + " " + std::to_string(100 + k % 500) + ".25 20.0 Method 3 4.88 " +
         std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " +
         std::to_string(q[3]) + "\r\n";
  }
  return s;
}

void BM_RudDataFileRead(benchmark::State& state) {
  const std::string bytes = DataFile();
  for (auto _ : state) {
    auto f = ReadEraDataFile(bytes);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RudDataFileRead)->Unit(benchmark::kMillisecond);

void BM_RudDataImportAddMode(benchmark::State& state) {
  const std::string bytes = DataFile();
  const SurveyModel protocol = Protocol();
  DataImportSettings settings;
  settings.tables = SwitchModeTablesFor(kSwitchRudMn);
  MeasurementSetWindow window;
  window.FormCreate(MakeSwitchModeSetup(kSwitchRudMn, false));
  PreselectedSetChooser chooser;
  ScriptedPrompt prompt;
  for (auto _ : state) {
    state.PauseTiming();
    SurveyModel model = protocol;
    state.ResumeTiming();
    DataImportCall call{bytes, "data.txt", model, settings, window, chooser, prompt, false, {}};
    const DataImportResult r = ImportEraData(call);
    if (r.rowsFilled != static_cast<std::size_t>(kRecords)) state.SkipWithError("rows not filled");
    benchmark::DoNotOptimize(model);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RudDataImportAddMode)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
