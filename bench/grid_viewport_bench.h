#pragma once
// The two viewport measures the grid benchmarks share: painting the visible page,
// and scrolling a page then painting it (wrapping to the top at the end); and the
// shown grid they measure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <memory>

namespace tarv::bench {

// A shown 900 x 500 grid with `rows` data rows under the header row: setup shapes
// the empty grid, fillRow(grid, r) writes row r while updates are held.
template <class Grid, class Setup, class FillRow>
std::unique_ptr<Grid> ShownGrid(int rows, Setup setup, FillRow fillRow) {
  auto g = std::make_unique<Grid>();
  setup(*g);
  g->resize(900, 500);
  g->BeginUpdate();
  g->SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) fillRow(*g, r);
  g->EndUpdate();
  g->show();
  QApplication::processEvents();
  return g;
}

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
