// Quality-control commands over large surveys: averaging, mean errors and the P- and
// C-effect search at 10k and 100k rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

#include "display/graph_grouping.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "platform/prompt.h"
#include "processing/averaging.h"
#include "processing/effects.h"
#include "processing/error_distribution.h"

namespace {

using namespace tarv;

const arofdoubleM kCurrents{0.001, 0.01, 0.02, 0.05, 0.1};

// A line of one electrode per 40 rows (at least 240) measured with pole-dipole and
// dipole-dipole rows on short receivers, with reciprocal checks and repeats, U/I
// everywhere and voltages on half of the rows; geometry and graph groups as after
// loading.
SurveyModel MakeSurvey(int rowCount) {
  std::mt19937 rng(7);
  SurveyModel m;
  const int count = std::max(240, rowCount / 40);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  apr profile;
  for (int k = 0; k < count; ++k) {
    elecrec e;
    e.x = 5.0 * k + jitter(rng);
    e.label = k + 1;
    m.Electrodes.push_back(e);
    profile.electrodes.push_back(k);
  }
  m.Profiles.push_back(profile);
  FindProfileOrigins(m);

  std::uniform_int_distribution<int> electrode(0, count - 12), level(1, 8), pick(0, 19),
      current(0, 4);
  std::uniform_real_distribution<double> value(0.01, 50);
  for (int r = 0; r < rowCount; ++r) {
    MeasurementRow row;
    const int kind = pick(rng);
    if (kind < 3 && !m.Measurements.empty()) {
      // A reciprocal or a repeat of an earlier row.
      std::uniform_int_distribution<std::size_t> earlier(0, m.Measurements.size() - 1);
      row = m.Measurements[earlier(rng)];
      if (kind < 2 && row[col::A] != -1) {
        std::swap(row[col::A], row[col::M]);
        std::swap(row[col::B], row[col::N]);
      }
      row[col::UI] *= 1 + (pick(rng) - 10) * 0.005;
    } else {
      const int b = electrode(rng), m0 = b + level(rng);
      row[col::A] = kind < 11 ? -1.0 : b - 1.0;
      row[col::B] = b;
      row[col::M] = m0;
      row[col::N] = m0 + 1 + pick(rng) % 2;
      row[col::UI] = value(rng);
    }
    if (pick(rng) < 10) {
      row[col::Current] = current(rng);
      row[col::U] = row[col::UI] * kCurrents[static_cast<std::size_t>(row[col::Current])] * 1000;
    }
    row[col::Profile] = 0;
    m.Measurements.push_back(row);
  }
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, kCurrents);

  ClassifyMNLengths(m);
  m.GraphGrouping = 2;
  arofdoubleM factors;
  GroupRowsForGraphs(m, GraphControls{true, 0}, factors);
  return m;
}

class SilentPrompt : public Prompt {
 public:
  void Message(std::string_view) override {}
  bool YesNo(std::string_view) override { return true; }
  std::optional<std::string> InputText(std::string_view, std::string_view,
                                       std::string_view) override {
    return "0.5";
  }
};

// Timed by hand: each run needs a fresh copy of the survey, and neither making nor
// freeing it belongs to the command.
template <bool repeats>
void BM_Average(benchmark::State& state) {
  const SurveyModel base = MakeSurvey(static_cast<int>(state.range(0)));
  SilentPrompt prompt;
  int pairs = 0;
  for (auto _ : state) {
    SurveyModel m = base;
    const auto start = std::chrono::steady_clock::now();
    const AveragingResult r =
        repeats ? AverageRepeats(m, kCurrents, prompt) : AverageReciprocals(m, kCurrents, prompt);
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    pairs = r.pairs;
    benchmark::DoNotOptimize(m.Measurements.data());
  }
  state.counters["pairs"] = pairs;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Average<false>)
    ->Name("AverageReciprocals")
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Average<true>)
    ->Name("AverageRepeats")
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_MeanErrors(benchmark::State& state) {
  SurveyModel m = MakeSurvey(static_cast<int>(state.range(0)));
  const auto grouping = static_cast<ErrorGrouping>(state.range(1));
  SilentPrompt prompt;
  int pairs = 0;
  for (auto _ : state) {
    const auto d = ShowMeanErrors(m, grouping, prompt);
    pairs = d ? d->pairCount : 0;
    benchmark::DoNotOptimize(d);
  }
  state.counters["pairs"] = pairs;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MeanErrors)
    ->ArgNames({"rows", "grouping"})
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

void BM_Effect(benchmark::State& state) {
  SurveyModel m = MakeSurvey(static_cast<int>(state.range(0)));
  const EffectKind kind = state.range(1) == 0 ? EffectKind::P : EffectKind::C;
  SilentPrompt prompt;
  for (auto _ : state) {
    const EffectResult r =
        kind == EffectKind::P ? MarkPEffect(m, 0, prompt) : MarkCEffect(m, 0, prompt);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Effect)
    ->ArgNames({"rows", "C"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The survey of the user's path (user_path.h): 400 electrodes at 2 m, dipole-dipole
// a = 1..8, n = 1..25 by roll-along, 50,000 normal rows then their reciprocals;
// grouped for the graphs as the effect commands group it.
SurveyModel MakeFieldSurvey(EffectKind kind) {
  std::mt19937 rng(7);
  SurveyModel m;
  apr profile;
  for (int k = 0; k < 400; ++k) {
    elecrec e;
    e.x = 2.0 * k;
    e.label = k + 1;
    m.Electrodes.push_back(e);
    profile.electrodes.push_back(k);
  }
  m.Profiles.push_back(profile);
  FindProfileOrigins(m);
  std::vector<std::array<int, 4>> quads;
  for (int s = 0; s < 400 && quads.size() < 50000; ++s) {
    for (int a = 1; a <= 8 && quads.size() < 50000; ++a) {
      for (int n = 1; n <= 25 && quads.size() < 50000; ++n) {
        if (s + a * (n + 2) < 400) quads.push_back({s, s + a, s + a * (n + 1), s + a * (n + 2)});
      }
    }
  }
  std::uniform_real_distribution<double> vp(10, 500), noise(0.97, 1.03);
  std::vector<double> volts(quads.size());
  for (double& v : volts) v = vp(rng);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < quads.size(); ++i) {
      const auto& q = quads[i];
      MeasurementRow row;
      const int s = pass == 0 ? 0 : 2;
      row[col::A] = q[static_cast<std::size_t>(s)];
      row[col::B] = q[static_cast<std::size_t>(s + 1)];
      row[col::M] = q[static_cast<std::size_t>(2 - s)];
      row[col::N] = q[static_cast<std::size_t>(3 - s)];
      row[col::UI] = volts[i] / 100 * (pass == 0 ? 1 : noise(rng));
      row[col::Profile] = 0;
      m.Measurements.push_back(row);
    }
  }
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, kCurrents);
  ClassifyMNLengths(m);
  GraphViewSettings saved = EnterEffectView(m, kind);
  (void)saved;
  arofdoubleM factors;
  GroupRowsForGraphs(m, GraphControls{true, 0}, factors);
  return m;
}

// The effect commands' own work before the cut-off is asked, on the user's survey.
void BM_EffectSearch(benchmark::State& state) {
  const EffectKind kind = state.range(0) == 0 ? EffectKind::P : EffectKind::C;
  SurveyModel m = MakeFieldSurvey(kind);
  std::size_t positions = 0;
  for (auto _ : state) {
    const EffectSearch s = PrepareEffectSearch(m, kind, 0);
    positions = s.positionKeys.size();
    benchmark::DoNotOptimize(s.typicalValues.data());
  }
  state.counters["positions"] = static_cast<double>(positions);
  state.counters["rows"] = static_cast<double>(m.Measurements.size());
}
BENCHMARK(BM_EffectSearch)->ArgName("C")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The processing part of "Выделить C-эффект" up to its question on the user's
// survey: the graph grouping with the curve normalisation, then the search.
void BM_EffectGroupingAndSearch(benchmark::State& state) {
  SurveyModel m = MakeFieldSurvey(EffectKind::C);
  arofdoubleM factors;
  for (auto _ : state) {
    m.RegroupPending = true;
    GroupRowsForGraphs(m, GraphControls{true, 0}, factors);
    const EffectSearch s = PrepareEffectSearch(m, EffectKind::C, 0);
    benchmark::DoNotOptimize(s.typicalValues.data());
  }
}
BENCHMARK(BM_EffectGroupingAndSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
