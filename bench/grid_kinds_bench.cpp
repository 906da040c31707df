// Painting and scrolling a viewport of 14 columns that mix HTML, rich-text,
// wide-text, radio, node and progress cells on a tiled background, at 1,000 and
// 100,000 rows; and measuring 100,000 such cells. Time must not grow with the rows.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <string>

#include "grid/core/text_routines.h"
#include "grid/ext_string_grid.h"
#include "grid_viewport_bench.h"

namespace {

using namespace tarv::grid;

// The column picks the kind and the row makes the text differ from row to row. Mixed calls this
// for columns 1 to 10, so each of the five kinds fills two columns: HTML 5 and 10, rich text 1 and
// 6, wide text 2 and 7, links 3 and 8, plain numbers 4 and 9.
std::string MixedText(int col, int row) {
  switch (col % 5) {
    case 0: return "<b>" + std::to_string(row) + "</b> <font color=\"clRed\">html</font>";
    case 1: return "{\\rtf1 {\\b " + std::to_string(row) + "} rich\\par}";
    case 2: return WideToMarkedText(u"\u0416\u0418 " + Utf8ToWide(std::to_string(row)));
    case 3: return "http://x.org/" + std::to_string(row);
    default: return std::to_string(row * 7 + col);
  }
}

// The first lambda shapes the grid before ShownGrid adds the rows; the second then fills one row
// at a time while updates are held.
std::unique_ptr<TExtStringGrid> Mixed(int rows) {
  return tarv::bench::ShownGrid<TExtStringGrid>(
      rows,
      [](TExtStringGrid& g) {
        g.SetColCount(14);
        g.URLShow = true;
        QImage tile(37, 23, QImage::Format_RGB32);
        tile.fill(QColor(230, 240, 250));
        g.SetBackGroundBitmap(tile);
      },
      [](TExtStringGrid& g, int r) {
        for (int c = 1; c < 11; ++c) g.SetCell(c, r, MixedText(c, r));
        // Only the first element names std::pair: the list's type is deduced from it, and the bare
        // braces after it convert to that type.
        for (const auto& [col, type] : {std::pair{11, ctRadio}, {12, ctNode}, {13, ctProgress}}) {
          // Keeps the value within 0 to 99 at any row count; row 250 gets "50".
          g.SetCell(col, r, std::to_string(r % 100));
          g.CreateCellGraphic(col, r).CellType = type;
        }
      });
}

void BM_PaintMixedViewport(benchmark::State& state) {
  // Building and showing the grid happens before the timed loop, which lies inside PaintViewport.
  auto g = Mixed(static_cast<int>(state.range(0)));
  tarv::bench::PaintViewport(state, *g);
}

void BM_ScrollMixedPage(benchmark::State& state) {
  auto g = Mixed(static_cast<int>(state.range(0)));
  tarv::bench::ScrollPageAndPaint(state, *g);
}

void BM_CellTextSizeOfMixedCells(benchmark::State& state) {
  auto g = Mixed(100000);
  for (auto _ : state) {
    TGridCoord size;
    // Measures one cell per row, cycling through the text columns: row 9 takes column 10, row 10
    // column 1. Over 100,000 rows each kind of text is measured 20,000 times.
    for (int r = 1; r <= 100000; ++r) g->GetCellTextSize(1 + r % 10, r, size, false);
    benchmark::DoNotOptimize(size);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

}  // namespace

BENCHMARK(BM_PaintMixedViewport)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollMixedPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
// One iteration only, so the figure isn't averaged with repeats over cells that were already
// measured.
BENCHMARK(BM_CellTextSizeOfMixedCells)->Unit(benchmark::kMillisecond)->Iterations(1);

#include "offscreen_bench_main.h"
