// Painting the grid widget's viewport and scrolling one page, at 1,000 and 100,000
// rows of 14 columns: the time must not depend on the row count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "grid/ext_string_grid.h"
#include "grid_viewport_bench.h"
#include "grid/grid_configurations.h"

namespace {

using tarv::grid::TExtStringGrid;

std::unique_ptr<TExtStringGrid> Filled(int rows) {
  return tarv::bench::ShownGrid<TExtStringGrid>(
      rows,
      [](TExtStringGrid& g) {
        tarv::grid::ConfigureProtocolGrid(g);
        // Colour and alignment handlers as the protocol grid has them.
        g.OnGetCellColor = [](tarv::grid::TGetCellColorArgs& a) {
          if (a.ARow % 5 == 0) a.AFont.Color = tarv::clRed;
        };
        g.OnGetAlignment = [](tarv::grid::TGetAlignmentArgs& a) {
          a.HAlign = tarv::grid::taCenter;
          a.VAlign = tarv::grid::vtaCenter;
        };
      },
      [](TExtStringGrid& g, int r) {
        g.SetCell(0, r, std::to_string(r));
        for (int c = 1; c < 14; ++c) g.SetCell(c, r, std::to_string(r * 7 + c));
        g.AddCellCheckBox(5, r, r % 2 == 0, false);
      });
}

void BM_PaintViewport(benchmark::State& state) {
  auto g = Filled(static_cast<int>(state.range(0)));
  tarv::bench::PaintViewport(state, *g);
}

void BM_ScrollPageAndPaint(benchmark::State& state) {
  auto g = Filled(static_cast<int>(state.range(0)));
  tarv::bench::ScrollPageAndPaint(state, *g);
}

}  // namespace

BENCHMARK(BM_PaintViewport)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageAndPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

#include "offscreen_bench_main.h"
