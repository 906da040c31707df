// Row geometry, array codes and receiver classes over large protocols.
#include <benchmark/benchmark.h>

#include <random>

#include "model/classify.h"
#include "model/geometry.h"

namespace {

using namespace tarv;

// A 2-D line of `count` electrodes with slightly irregular spacing (so that
// receiver lengths are nearly all distinct) and three profiles.
struct Survey {
  elecarray electrodes;
  arpr profiles;
  MeasurementTable rows;
  // Ten entries, matching the 0 to 9 that MakeSurvey draws for col::Current; change the two
  // together.
  arofdoubleM currents = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
};

// The generator has a fixed seed and draws the electrodes before the rows, so each run times the
// same data and the 10,000-row table equals the start of the 100,000-row one.
Survey MakeSurvey(int rowCount) {
  std::mt19937 rng(5);
  Survey s;
  const int count = 480;
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  for (int k = 0; k < count; ++k) {
    elecrec e;
    e.x = 5.0 * k + jitter(rng);
    e.SetDepth(k % 7 == 0 ? 1.5 : 0.0);
    s.electrodes.push_back(e);
  }
  for (int p = 0; p < 3; ++p) {
    apr pr;
    // Origins fall on electrodes 0, 160 and 320, all within the 480 laid out above.
    pr.originX = s.electrodes[static_cast<std::size_t>(p * 160)].x;
    s.profiles.push_back(pr);
  }
  std::uniform_int_distribution<int> electrode(0, count - 1);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> current(0, 9);
  std::uniform_real_distribution<double> volts(0.1, 500);
  for (int r = 0; r < rowCount; ++r) {
    // The four draws are independent, so a row may name one electrode twice.
    int a = electrode(rng), b = electrode(rng), m = electrode(rng), n = electrode(rng);
    MeasurementRow row;
    // Of the four equally likely kinds, 2 and 3 both keep all electrodes, so about half the rows
    // have four; -1 stands for an absent one.
    switch (kind(rng)) {
      case 0: a = -1; break;           // pole-dipole
      case 1: a = -1; m = -1; break;   // pole-pole
      default: break;                  // four electrodes
    }
    row[col::A] = a;
    row[col::B] = b;
    row[col::M] = m;
    row[col::N] = n;
    NormalizeRow(row);
    row[col::Profile] = r % 3;
    row[col::Current] = current(rng);
    // Odd rows keep the voltage a new row starts with.
    if (r % 2 == 0) row[col::U] = volts(rng);
    s.rows.push_back(row);
  }
  return s;
}

void BM_RowGeometryAndArrayCode(benchmark::State& state) {
  Survey s = MakeSurvey(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
      // The survey is built once, outside the timed loop, and the array code is written back into
      // it, so later passes work on rows that already hold one.
      ComputeRowGeometry(i, s.rows, s.electrodes, s.profiles, s.currents);
      s.rows[i][col::ArrayCode] = ClassifyArray(i, s.rows, s.electrodes, s.profiles);
    }
    benchmark::DoNotOptimize(s.rows.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RowGeometryAndArrayCode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ClassifyMNLengths(benchmark::State& state) {
  Survey s = MakeSurvey(static_cast<int>(state.range(0)));
  arofdoubleM classes;
  for (auto _ : state) {
    // The same vector is passed each time, so from the second pass on it arrives as the previous
    // call left it.
    ClassifyMNLengths(s.rows, s.electrodes, classes);
    benchmark::DoNotOptimize(classes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClassifyMNLengths)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
