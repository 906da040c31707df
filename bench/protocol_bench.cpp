// Protocol sort, error marking and reciprocal rows at 10,000 and 100,000 rows, and
// protocol generation for every array on a 256-electrode cable. The literal passes
// and scans kept by the tests run at 10,000 rows for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "../tests/model/protocol_reference.h"
#include "model/geometry.h"
#include "model/protocol_checks.h"
#include "model/protocol_generation.h"
#include "model/protocol_sort.h"

namespace {

using namespace tarv;

constexpr int kCable = 256;

elecarray Cable() {
  elecarray e(kCable);
  for (int i = 0; i < kCable; ++i) {
    e[static_cast<std::size_t>(i)].x = 2.0 * i;
    e[static_cast<std::size_t>(i)].label = i + 1;
  }
  return e;
}

arpr OneProfile(const elecarray& e) {
  apr p;
  for (int i = 0; i < kCable; ++i) p.electrodes.push_back(i);
  arpr profiles{p};
  FindProfileOrigins(profiles, e);
  return profiles;
}

enum Shape {
  kShuffled = 0,   // dipole-dipole rows of both sides in random order, K computed
  kOneSource = 1,  // every row of one pole source, reversed (worst case for the passes)
  kMixedSides = 2, // equal receiver centres on both sides of B: classes simulated on their own
  kPoleMix = 3,    // as 2 with a pole receiver every 1001 rows, centred below the classes
  kPoleAmong = 4,  // as 3 with the pole centred among the classes (quadratic for the
                   // literal passes, where the pole holds back the smaller centres)
};

MeasurementTable Table(int rows, int shape) {
  const elecarray e = Cable();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pos(0, kCable - 1);
  std::uniform_int_distribution<int> len(1, 6);
  MeasurementTable t;
  t.reserve(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    MeasurementRow row;
    int a, b, m, n;
    if (shape == kOneSource) {
      a = -1;
      b = 0;
      m = 1 + (rows - r) % (kCable - 8);
      n = m + 1 + r % 6;
    } else if (shape == kMixedSides || shape == kPoleMix || shape == kPoleAmong) {
      a = -1;
      b = 100 + (r % 40);
      const int c = b + 1 + pos(rng) % 60;  // receiver centre beyond B
      const int half = 1 + pos(rng) % 8;
      m = c - half;
      n = c + half;
    } else {
      a = pos(rng) % (kCable - 20);
      b = a + len(rng);
      m = b + len(rng);
      n = m + len(rng);
      if (r % 2 == 1) {
        std::swap(a, m);
        std::swap(b, n);
      }
    }
    if ((shape == kPoleMix || shape == kPoleAmong) && r % 1001 == 0) m = -1;
    if (shape == kPoleAmong && m == -1) n = kCable - 1;
    row[col::A] = a;
    row[col::B] = b;
    row[col::M] = m;
    row[col::N] = std::min(n, kCable - 1);
    row[col::K] = GeometricFactor(e, a, b, m, static_cast<int>(row[col::N]), false);
    row[col::ArrayCode] = m == -1 ? 0 : (a < m ? 3 : 4);
    row[col::Current] = 0;
    row[col::Profile] = 0;
    t.push_back(row);
  }
  return t;
}

void BM_SortProtocol(benchmark::State& state) {
  const MeasurementTable base = Table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const elecarray e = Cable();
  for (auto _ : state) {
    state.PauseTiming();
    MeasurementTable t = base;
    state.ResumeTiming();
    SortProtocol(t, e);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_SortProtocol)
    ->ArgsProduct({{10000, 100000}, {kShuffled, kOneSource, kMixedSides, kPoleMix, kPoleAmong}})
    ->ArgNames({"rows", "shape"})
    ->Unit(benchmark::kMillisecond);

// A protocol in order already, as the program writes it and reads it back: every
// step finds its ranges in order and leaves them (compare BM_SortProtocol, the same
// rows out of order).
void BM_SortProtocolInOrder(benchmark::State& state) {
  MeasurementTable base = Table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const elecarray e = Cable();
  SortProtocol(base, e);
  for (auto _ : state) {
    state.PauseTiming();
    MeasurementTable t = base;
    state.ResumeTiming();
    const SortOutcome outcome = SortProtocol(t, e);
    if (outcome.reordered || outcome.normalised) state.SkipWithError("the sorted table moved");
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_SortProtocolInOrder)
    ->ArgsProduct({{100000}, {kShuffled, kOneSource, kMixedSides, kPoleMix, kPoleAmong}})
    ->ArgNames({"rows", "shape"})
    ->Unit(benchmark::kMillisecond);

void BM_SortProtocolLiteral(benchmark::State& state) {
  const MeasurementTable base = Table(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const elecarray e = Cable();
  for (auto _ : state) {
    state.PauseTiming();
    MeasurementTable t = base;
    state.ResumeTiming();
    reference::SortProtocol(t, e);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_SortProtocolLiteral)
    ->ArgsProduct({{10000}, {kShuffled, kOneSource, kMixedSides, kPoleMix, kPoleAmong}})
    ->ArgNames({"rows", "shape"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_MarkProtocolErrors(benchmark::State& state) {
  MeasurementTable t = Table(static_cast<int>(state.range(0)), kShuffled);
  const ProtocolChecks checks{true, true};
  for (auto _ : state) {
    MarkAllProtocolErrors(t, true, checks);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_MarkProtocolErrors)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MarkProtocolErrorsLiteral(benchmark::State& state) {
  MeasurementTable t = Table(static_cast<int>(state.range(0)), kShuffled);
  for (auto _ : state) {
    reference::MarkProtocolErrors(0, static_cast<std::ptrdiff_t>(t.size()) - 1, t, true, true, true);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_MarkProtocolErrorsLiteral)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// range(1) = 1: the table has room for the new rows beforehand, room the process
// has already touched, which shows the command's own work apart from growing a
// table of 70-column rows (on a machine where mapping fresh memory is slow, the
// kernel's work for the grown table dominates).
void BM_AddReciprocalRows(benchmark::State& state) {
  const MeasurementTable base = Table(static_cast<int>(state.range(0)), kShuffled);
  const elecarray e = Cable();
  const arpr profiles = OneProfile(e);
  const std::vector<double> currents{0.5};
  std::size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MeasurementTable t;
    if (state.range(1) == 1) t.resize(2 * base.size());
    t.assign(base.begin(), base.end());
    state.ResumeTiming();
    added = AddReciprocalRows(t, e, profiles, currents);
    benchmark::DoNotOptimize(t.data());
  }
  state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_AddReciprocalRows)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"rows", "room"})
    ->Unit(benchmark::kMillisecond);

void BM_RowsWithoutReciprocalLiteral(benchmark::State& state) {
  const MeasurementTable t = Table(static_cast<int>(state.range(0)), kShuffled);
  for (auto _ : state) benchmark::DoNotOptimize(reference::RowsWithoutReciprocal(t));
}
BENCHMARK(BM_RowsWithoutReciprocalLiteral)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Create new protocol" for each array page on one 256-electrode profile: generation,
// sort, geometry, marking and receiver classes.
void BM_GenerateProtocol(benchmark::State& state) {
  SurveyModel model;
  model.Electrodes = Cable();
  model.Profiles = OneProfile(model.Electrodes);
  GenerationParams p;
  p.page = static_cast<int>(state.range(0));
  p.switchMode.CurrentList = {0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
  p.maxCurrentIndex = 0;
  p.minCurrentIndex = 5;
  p.resistivityText = "100";
  p.minSignalText = "0,01";
  p.maxSignalText = "5000";
  p.poleDipole.mnMax = 5;
  p.dipoleDipole.mnMax = 5;
  p.wenner.maxSpacing = 20;
  p.ves.maxLength = 5;
  p.gradient.abLength = 40;
  p.gradient.mnMax = 5;
  p.checks = {true, true};
  ScriptedPrompt prompt;
  std::size_t rows = 0;
  for (auto _ : state) rows = CreateNewProtocol(model, p, prompt).rowsAdded;
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_GenerateProtocol)
    ->DenseRange(kPagePoleDipole, kPageVes)
    ->ArgName("page")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
