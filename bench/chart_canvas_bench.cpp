// A buffered canvas pass of 100,000 short lines and one of 100,000 9 x 9 ellipses;
// the pen and brush are selected once, as a series does.
#include <benchmark/benchmark.h>

#include "chart/qpainter_canvas.h"

namespace {

using tarv::chart::QPainterCanvas;

void BM_BufferedShortLines(benchmark::State& state) {
  QPainterCanvas canvas;
  for (auto _ : state) {
    canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 800, 600});
    for (int i = 0; i < 100000; ++i) {
      const int x = (i * 7) % 790;
      const int y = (i * 13) % 590;
      canvas.DrawLine(x, y, x + 6, y + (i % 9) - 4);
    }
    canvas.FlushBuffer(nullptr);
  }
}
BENCHMARK(BM_BufferedShortLines)->Unit(benchmark::kMillisecond);

void BM_BufferedEllipses(benchmark::State& state) {
  QPainterCanvas canvas;
  for (auto _ : state) {
    canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 800, 600});
    canvas.SetBrushColor(tarv::clRed);
    for (int i = 0; i < 100000; ++i) {
      const int x = (i * 7) % 790;
      const int y = (i * 13) % 590;
      canvas.DrawEllipse(x, y, x + 9, y + 9);
    }
    canvas.FlushBuffer(nullptr);
  }
}
BENCHMARK(BM_BufferedEllipses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
