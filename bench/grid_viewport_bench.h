#pragma once
// The two viewport measures the grid benchmarks share: painting the visible page,
// and scrolling a page then painting it (wrapping to the top at the end).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QScrollBar>

namespace tarv::bench {

template <class Grid>
void PaintViewport(benchmark::State& state, Grid& g) {
  QImage img(g.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) g.viewport()->render(&img);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

template <class Grid>
void ScrollPageAndPaint(benchmark::State& state, Grid& g) {
  QImage img(g.viewport()->size(), QImage::Format_RGB32);
  QScrollBar* bar = g.verticalScrollBar();
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    g.viewport()->render(&img);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}

}  // namespace tarv::bench
