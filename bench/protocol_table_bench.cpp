// The protocol grid's cell texts for every row (what a full fill formats), the
// current steps over the selected rows and over the rows below a grid row, and the
// fine-tuning configuration's build and recount on a 256-electrode cable.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/current_steps.h"
#include "model/fine_tuning.h"
#include "model/geometry.h"
#include "model/protocol_table.h"

namespace {

using namespace tarv;

// Times the work behind the protocol grid on generated data, without opening a window. Survey
// supplies the table for the text, column-fit, sort and current-step benchmarks, and Cable
// supplies the electrodes for the fine-tuning ones; both run before the timing loop. Benchmarks
// that only read the table hold it const and repeat the same work in each pass. The current steps
// change one table pass after pass, so they alternate between up and down.
constexpr int kCable = 256;
const std::vector<double> kRud = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};

// Builds the electrodes, one profile through all of them, and then the rows. The fixed seed gives
// the same table for the same row count, which keeps runs comparable.
SurveyModel Survey(int rows) {
  SurveyModel m;
  m.Electrodes.resize(kCable);
  for (int i = 0; i < kCable; ++i) {
    m.Electrodes[static_cast<std::size_t>(i)].x = 2.0 * i;
    m.Electrodes[static_cast<std::size_t>(i)].label = i + 1;
  }
  apr p;
  for (int i = 0; i < kCable; ++i) p.electrodes.push_back(i);
  m.Profiles.push_back(p);
  FindProfileOrigins(m);
  std::mt19937 rng(99);
  // The bounds keep the farthest electrode on the cable: b is at most 244 and s at most 5, so N
  // reaches 254 at most, below kCable.
  std::uniform_int_distribution<int> pos(0, kCable - 12);
  std::uniform_int_distribution<int> len(1, 5);
  std::uniform_real_distribution<double> u(0.5, 900);
  for (int r = 0; r < rows; ++r) {
    const int b = pos(rng), s = len(rng);
    MeasurementRow row;
    row[col::A] = -1;
    row[col::B] = b;
    row[col::M] = b + s;
    row[col::N] = b + 2 * s;
    row[col::Profile] = 0;
    // Cycles through 0 to 9, one value for each of the ten entries of kRud.
    row[col::Current] = r % 10;
    // Two rows of every three are selected: row 0 is not, rows 1 and 2 are.
    row[col::Selected] = r % 3 != 0;
    row[col::U] = u(rng);
    row[col::Weight] = 0.9;
    row[col::Error] = r % 4;
    m.Measurements.push_back(row);
    // Takes the row by its index in the model, so the row must already be pushed, and the
    // electrodes and profile must be in place before it.
    ComputeRowGeometry(static_cast<std::size_t>(r), m, kRud);
  }
  return m;
}

void BM_FullCellTextFill(benchmark::State& state) {
  const SurveyModel m = Survey(static_cast<int>(state.range(0)));
  const ProtocolCellContext ctx{m.Electrodes, kRud, 500};
  std::string cell;
  std::size_t chars = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < m.Measurements.size(); ++k) {
      for (int c = 0; c < pcol::Count; ++c) {
        // Emptied for each cell because the text is appended; reusing one string spares building a
        // new one per cell.
        cell.clear();
        AppendProtocolCellText(cell, m.Measurements[k], k, c, ctx);
        chars += cell.size();
      }
    }
    benchmark::DoNotOptimize(chars);
  }
  // Counts table rows as items, not cells, so the rate reads as rows per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullCellTextFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The order of a grid sorted by K, and the index following it.
// The value columns fitted to their longest texts: with every row's text written
// out column by column (arg 1, as the fill did), or in one pass that writes out
// only the rows that may be longer (arg 0, LongestProtocolCellTexts).
void BM_ValueColumnFit(benchmark::State& state) {
  const SurveyModel m = Survey(static_cast<int>(state.range(0)));
  const ProtocolCellContext ctx{m.Electrodes, kRud, 500};
  const bool everyRow = state.range(1) != 0;
  std::string text;
  for (auto _ : state) {
    std::array<std::string, pcol::Count> longest;
    if (everyRow) {
      // Starts at the same column as the one-pass branch, so both fit the same columns; the
      // entries before it stay empty here.
      for (int c = pcol::Profile; c < pcol::Count; ++c) {
        for (std::size_t k = 0; k < m.Measurements.size(); ++k) {
          text.clear();
          AppendProtocolCellText(text, m.Measurements[k], k, c, ctx);
          // The strict comparison keeps the first of equally long texts and copies a string only
          // when a longer one turns up. Length is counted in bytes.
          if (text.size() > longest[static_cast<std::size_t>(c)].size()) longest[static_cast<std::size_t>(c)] = text;
        }
      }
    } else {
      longest = LongestProtocolCellTexts(m.Measurements, pcol::Profile, ctx);
    }
    benchmark::DoNotOptimize(longest);
  }
}
BENCHMARK(BM_ValueColumnFit)->Args({100000, 1})->Args({100000, 0})->Args({1600000, 1})->Args({1600000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_SortOrder(benchmark::State& state) {
  const SurveyModel m = Survey(static_cast<int>(state.range(0)));
  const ProtocolCellContext ctx{m.Electrodes, kRud, 500};
  ProtocolRowIndex index;
  for (auto _ : state) {
    // The sort and the rebuilding of the index are timed together, and the table itself keeps its
    // order, so no pass meets rows already sorted by an earlier one.
    index.SetOrder(ProtocolSortOrder(m.Measurements, pcol::K, true, ctx));
    benchmark::DoNotOptimize(index.TableRowOf(1));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StepSelectedCurrents(benchmark::State& state) {
  SurveyModel m = Survey(static_cast<int>(state.range(0)));
  bool up = true;
  for (auto _ : state) {
    StepSelectedCurrents(m, up ? CurrentStep::Up : CurrentStep::Down, kRud);
    // Turning round after each pass keeps the currents near where they started; stepping one way
    // only would drive them towards one end of kRud and change the work being timed.
    up = !up;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepSelectedCurrents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// "Below" from grid row 1 of a grid sorted in reverse: every row, through the index.
void BM_StepCurrentsBelow(benchmark::State& state) {
  SurveyModel m = Survey(static_cast<int>(state.range(0)));
  ProtocolRowIndex index;
  std::vector<std::int32_t> order;
  // The test comes before the decrement, so three rows give 2, 1, 0 and an empty table gives no
  // entries.
  for (auto k = static_cast<std::int32_t>(m.Measurements.size()); k-- > 0;) order.push_back(k);
  index.SetOrder(order);
  bool up = true;
  for (auto _ : state) {
    // Grid rows count from 1, so the last one equals index.size(). Translating them to table rows
    // happens inside the loop and is part of the measured time.
    StepCurrents(m, index.TableRowsOfGridRows(1, static_cast<std::int64_t>(index.size())),
                 up ? CurrentStep::Up : CurrentStep::Down, kRud);
    up = !up;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepCurrentsBelow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Sets labels only; unlike Survey, it assigns no electrode positions.
elecarray Cable() {
  elecarray e(kCable);
  for (int i = 0; i < kCable; ++i) e[static_cast<std::size_t>(i)].label = i + 1;
  return e;
}

void BM_FineTuningBuild(benchmark::State& state) {
  const elecarray cable = Cable();
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Made anew in each pass so that every build starts from an empty object; creating and
    // destroying it is timed too.
    FineTuning config;
    config.BuildConfigurations(cable, kind, false, kBothSides);
    benchmark::DoNotOptimize(config.Configurations().data());
  }
}
BENCHMARK(BM_FineTuningBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FineTuningRecount(benchmark::State& state) {
  const elecarray cable = Cable();
  const int kind = static_cast<int>(state.range(0));
  FineTuning config;
  config.BuildConfigurations(cable, kind, false, kBothSides);
  // Switches on every second configuration before timing: with five of them, 0, 2 and 4. The
  // choice then stays fixed, so each recount goes over the same set.
  for (int x = 0; x < static_cast<int>(config.Configurations().size()); x += 2) config.SetAllUse(x, true);
  for (auto _ : state) {
    config.CountQuadrupoles(cable, kBothSides);
    benchmark::DoNotOptimize(config.Total());
  }
}
BENCHMARK(BM_FineTuningRecount)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
