// The comparison window's work before painting, at 10,000 and 100,000 rows: each
// filling (rows to nodes, difference), the rebuilds, the shared scale, the levels
// and the band and isoline picture of the three sections; the transforms from the
// pair search to the pictures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "display/comparison.h"

namespace {

using namespace tarv;

// Rows of codes `first` and `first + 1` alternating, sharing 4000 plot positions
// per code (160 across, 25 down), with resistivities and a second data set.
SurveyModel SharedPositions(int rows, int first) {
  SurveyModel m;
  for (int i = 0; i < rows; ++i) {
    const int p = (i / 2) % 4000;
    const int c = p % 160, r = p / 160;
    MeasurementRow row;
    row[col::Profile] = 0;
    row[col::ArrayCode] = first + i % 2;
    row[col::PositionX] = c * 2.5;
    row[col::Depth] = 1.0 + r;
    row[col::Rho] = 100 + 50 * std::sin(c * 0.1) * std::cos(r * 0.3) + (i % 7);
    row[col::UI] = row[col::Rho] / 10;
    row[col::K] = 10;
    row[col::UI2] = row[col::UI] * 1.05;
    m.Measurements.push_back(row);
  }
  return m;
}

// Pole-dipole rows on a line, dipoles (d, d + 1), sources n = 1..25 electrodes to
// the left and the right: about `rows` rows.
SurveyModel PoleDipoleLine(int rows) {
  SurveyModel m;
  const int electrodes = rows / 50 + 2;
  for (int k = 0; k < electrodes; ++k) {
    elecrec e;
    e.x = k;
    m.Electrodes.push_back(e);
  }
  for (int n = 1; n <= 25; ++n) {
    for (int d = 0; d + 1 < electrodes; ++d) {
      for (int s : {d - n, d + 1 + n}) {
        if (s < 0 || s >= electrodes) continue;
        MeasurementRow row;
        row[col::A] = -1;
        row[col::B] = s;
        row[col::M] = d;
        row[col::N] = d + 1;
        row[col::UI] = 1.0 / (n * (n + 1)) * (1 + 0.1 * std::sin(d * 0.05));
        row[col::ReceiverX] = d + 0.5;
        row[col::Depth] = 0.5 * n;
        m.Measurements.push_back(row);
      }
    }
  }
  return m;
}

struct Sections {
  PseudoSectionData upper{nullptr, "/nonexistent-dir/attrib.ini"};
  PseudoSectionData lower{nullptr, "/nonexistent-dir/attrib.ini"};
  PseudoSectionData difference{nullptr, "/nonexistent-dir/attrib.ini"};
  ComparisonSections All() { return {upper, lower, difference}; }
};

// What the window does after a filling, up to the pictures.
std::size_t Finish(Sections& s, bool withDifference) {
  s.upper.Rebuild(true);
  s.lower.Rebuild(true);
  ApplySharedScale(s.upper, s.lower);
  std::size_t polygons = 0;
  std::vector<PseudoSectionData*> all{&s.upper, &s.lower};
  if (withDifference) {
    s.difference.Rebuild(true);
    all.push_back(&s.difference);
  }
  for (PseudoSectionData* d : all) {
    d->BuildColorLevels();
    d->ProjectNodes({}, {});
    d->SetDrawingExtent();
    polygons += d->RenderSection().bands.polygons.size();
  }
  return polygons;
}

void BM_OpposingFilling(benchmark::State& state, int firstCode) {
  SurveyModel m = SharedPositions(static_cast<int>(state.range(0)), firstCode);
  DisplayControls c;
  c.parameter = param::Resistivity;
  c.activeProfileOnly = false;
  Sections s;
  for (auto _ : state) {
    FillOpposingArrays(s.All(), ComparisonInput{m.Measurements, m.Electrodes, c}, firstCode,
                       firstCode + 1);
    benchmark::DoNotOptimize(Finish(s, true));
  }
  state.counters["nodes"] = s.upper.NodeCount();
}

void BM_OpposingPoleDipole(benchmark::State& state) { BM_OpposingFilling(state, 1); }
void BM_OpposingDipoleDipole(benchmark::State& state) { BM_OpposingFilling(state, 3); }

void BM_TwoDataSets(benchmark::State& state) {
  SurveyModel m = SharedPositions(static_cast<int>(state.range(0)), 1);
  DisplayControls c;
  c.parameter = param::Resistivity;
  c.activeProfileOnly = false;
  Sections s;
  for (auto _ : state) {
    FillTwoDataSets(s.All(), ComparisonInput{m.Measurements, m.Electrodes, c});
    benchmark::DoNotOptimize(Finish(s, true));
  }
  state.counters["nodes"] = s.upper.NodeCount();
}

void BM_Transforms(benchmark::State& state) {
  SurveyModel m = PoleDipoleLine(static_cast<int>(state.range(0)));
  Sections s;
  for (auto _ : state) {
    FillTransforms(s.All(), m.Measurements, m.Electrodes);
    benchmark::DoNotOptimize(Finish(s, false));
  }
  state.counters["rows"] = static_cast<double>(m.Measurements.size());
  state.counters["pairs"] = static_cast<double>(FindTransformPairs(m.Measurements, m.Electrodes).size());
}

void BM_TransformPairSearch(benchmark::State& state) {
  SurveyModel m = PoleDipoleLine(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FindTransformPairs(m.Measurements, m.Electrodes));
}

}  // namespace

BENCHMARK(BM_OpposingPoleDipole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpposingDipoleDipole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoDataSets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transforms)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformPairSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
