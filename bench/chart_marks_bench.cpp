// The overlap rule over 10,000 marks placed one after the other, as a bar series
// places its marks: each new box is moved off the boxes placed before it.
#include <benchmark/benchmark.h>

#include "chart/core/mark_drawing.h"

namespace {

using tarv::chart::MarkOverlapIndex;
using tarv::TRect;

void BM_AvoidOverlap10k(benchmark::State& state) {
  constexpr int kMarks = 10000;
  for (auto _ : state) {
    MarkOverlapIndex index;
    long long moved = 0;
    for (int i = 0; i < kMarks; ++i) {
      // Boxes 40 x 15 every 6 pixels along a 2,000-pixel chart: neighbours overlap.
      const int x = (i * 6) % 2000;
      const int y = 300 - (i * 37) % 250;
      const TRect r{x, y, x + 40, y + 15};
      const int dy = index.VerticalMove(r, 0, i - 1);
      moved += dy;
      index.Put(i, {r.Left, r.Top + dy, r.Right, r.Bottom + dy});
    }
    benchmark::DoNotOptimize(moved);
  }
}
BENCHMARK(BM_AvoidOverlap10k)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
