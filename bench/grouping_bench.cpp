// Graph grouping and curve normalisation over large protocols, and the literal
// algorithm on small ones for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "../tests/display/grouping_reference.h"
#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "model/classify.h"
#include "model/geometry.h"

namespace {

using namespace tarv;

// One straight line of electrodes, 2 m apart.
SurveyModel Line(int electrodes) {
  SurveyModel s;
  for (int k = 0; k < electrodes; ++k) {
    elecrec e;
    e.x = 2.0 * k;
    s.Electrodes.push_back(e);
  }
  apr p;
  for (int k = 0; k < electrodes; ++k) p.electrodes.push_back(k);
  s.Profiles.push_back(p);
  FindProfileOrigins(s);
  return s;
}

void Finish(SurveyModel& s) {
  std::mt19937 rng(7);
  std::lognormal_distribution<double> ui(0.0, 1.0);
  const arofdoubleM currents = {0.1};
  for (std::size_t i = 0; i < s.Measurements.size(); ++i) {
    MeasurementRow& r = s.Measurements[i];
    NormalizeRow(r);
    r[col::Profile] = 0;
    r[col::Current] = 0;
    ComputeRowGeometry(i, s, currents);
    r[col::UI] = ui(rng);
  }
  ClassifyMNLengths(s);
}

// A dipole-dipole and pole-dipole protocol: spacings 1, 2, 3, 4, 6 electrodes,
// receivers 1..10 spacings away: few source pairs per electrode, many rows.
SurveyModel Protocol(int rows) {
  const int electrodes = std::max(40, rows / 50 + 40);
  SurveyModel s = Line(electrodes);
  const int spacings[] = {1, 2, 3, 4, 6};
  for (int a = 0; static_cast<int>(s.Measurements.size()) < rows; a = (a + 1) % electrodes) {
    for (int sp : spacings) {
      for (int n = 1; n <= 10 && static_cast<int>(s.Measurements.size()) < rows; ++n) {
        const int m = a + sp + n * sp;
        if (m + sp >= electrodes) break;
        MeasurementRow r;
        r[col::A] = a % 3 == 0 ? -1 : a;  // every third source a pole
        r[col::B] = a + sp;
        r[col::M] = m;
        r[col::N] = m + sp;
        s.Measurements.push_back(r);
      }
    }
  }
  Finish(s);
  return s;
}

// Random quadruples: nearly every row its own source and receiver pair.
SurveyModel RandomRows(int rows) {
  SurveyModel s = Line(480);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> electrode(0, 479);
  for (int i = 0; i < rows; ++i) {
    MeasurementRow r;
    r[col::A] = i % 4 == 0 ? -1 : electrode(rng);
    r[col::B] = electrode(rng);
    r[col::M] = electrode(rng);
    r[col::N] = electrode(rng);
    s.Measurements.push_back(r);
  }
  Finish(s);
  return s;
}

void Run(benchmark::State& state, SurveyModel s, int g) {
  s.GraphGrouping = g;
  s.RegroupPending = true;
  arofdoubleM factors;
  for (auto _ : state) {
    GroupRowsForGraphs(s, {}, factors);
    benchmark::DoNotOptimize(factors.data());
  }
  state.counters["spacings"] = static_cast<double>(s.Spacings.size());
  state.counters["sources"] = static_cast<double>(s.AbPairs.size());
  state.counters["receivers"] = static_cast<double>(s.MnPairs.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GroupProtocol(benchmark::State& state) {
  Run(state, Protocol(static_cast<int>(state.range(0))), grouping::IsoSpacing);
}
void BM_GroupAndNormaliseSourcesProtocol(benchmark::State& state) {
  Run(state, Protocol(static_cast<int>(state.range(0))), grouping::JointIsoSource);
}
void BM_GroupAndNormaliseReceiversProtocol(benchmark::State& state) {
  Run(state, Protocol(static_cast<int>(state.range(0))), grouping::JointIsoReceiver);
}
void BM_GroupAndNormaliseSourcesRandom(benchmark::State& state) {
  Run(state, RandomRows(static_cast<int>(state.range(0))), grouping::JointIsoSource);
}
BENCHMARK(BM_GroupProtocol)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAndNormaliseSourcesProtocol)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAndNormaliseReceiversProtocol)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupAndNormaliseSourcesRandom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The linear searches, exchange passes and full tables, for comparison.
void BM_LiteralGroupAndNormaliseSourcesProtocol(benchmark::State& state) {
  SurveyModel s = Protocol(static_cast<int>(state.range(0)));
  s.GraphGrouping = grouping::JointIsoSource;
  arofdoubleM factors;
  for (auto _ : state) {
    reference::GroupRowsForGraphs(s, {}, factors);
    benchmark::DoNotOptimize(factors.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LiteralGroupAndNormaliseSourcesProtocol)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

// The IP-window list after a load: one pass over every row, three windows present
// as in an instrument's export, so that the other thirteen are looked for to the end.
void BM_IPWindowList(benchmark::State& state) {
  SurveyModel s = Protocol(static_cast<int>(state.range(0)));
  for (MeasurementRow& r : s.Measurements) {
    r[col::Eta] = 1.5;
    for (int w = 0; w < 3; ++w) r[col::IPFirst + w] = 0.5 * w;
  }
  for (auto _ : state) {
    IPWindowList list = FillIPWindowList(s.Measurements, 1);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IPWindowList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
