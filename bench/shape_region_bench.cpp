// The window region of a 581 x 401 checkerboard (the splash form's size): every
// pixel its own run, about 116,000 rectangles in 59 batches; and of a plain picture
// with a cut-out, one run a row.
#include <benchmark/benchmark.h>

#include <QImage>

#include "widgets/shape_region.h"

namespace {

QImage Checkerboard(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = (x + y) % 2 ? qRgb(200, 30, 30) : qRgb(0, 128, 0);
  }
  // The transparent colour is the bottom-left pixel's.
  img.setPixel(0, h - 1, qRgb(0, 128, 0));
  return img;
}

void BM_BitmapToRegionCheckerboard(benchmark::State& state) {
  const QImage board = Checkerboard(581, 401);
  for (auto _ : state) {
    auto region = tarv::BitmapToRegion(board, tarv::clGreen);
    benchmark::DoNotOptimize(region);
  }
}
BENCHMARK(BM_BitmapToRegionCheckerboard)->Unit(benchmark::kMillisecond);

// The scan alone, without building the region.
void BM_OpaqueRunsCheckerboard(benchmark::State& state) {
  const QImage board = Checkerboard(581, 401);
  for (auto _ : state) {
    auto runs = tarv::OpaqueRuns(board, tarv::clGreen);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_OpaqueRunsCheckerboard)->Unit(benchmark::kMillisecond);

void BM_BitmapToRegionPlain(benchmark::State& state) {
  QImage img(581, 401, QImage::Format_RGB32);
  img.fill(qRgb(0, 128, 0));
  for (int y = 20; y < 380; ++y) {
    for (int x = 30; x < 550; ++x) img.setPixel(x, y, qRgb(250, 250, 250));
  }
  for (auto _ : state) {
    auto region = tarv::BitmapToRegion(img, 1052688);
    benchmark::DoNotOptimize(region);
  }
}
BENCHMARK(BM_BitmapToRegionPlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
