// The grid's drag and drop at 100,000 rows x 14 columns: the text a drag of the
// whole selection carries, and the drop of that text with OleInsertRows (the rows
// inserted in one step, then the paste), fed to the target as drag events.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <string>

#include "grid/ext_string_grid.h"
#include "grid/grid_drag_drop.h"

namespace {

using namespace tarv::grid;

constexpr int kRows = 100000;
constexpr int kCols = 14;

// Rows 1 to kRows get text and row 0 stays an empty header, hence kRows + 1 rows. The cell at row
// 2, column 3 holds 2 * 31 + 3 = 65, so "65.25". The selection starts at column 1, and
// OleEntireRows is set before any text is taken.
void Fill(TExtStringGrid& g) {
  g.SetColCount(kCols);
  g.SetRowCount(kRows + 1);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 0; c < kCols; ++c) g.SetCell(c, r, std::to_string(r * 31 + c) + ".25");
  }
  g.Options |= goRowSelect;
  g.DragDropSettings.OleEntireRows = true;
  g.SelectCells({1, 1, kCols - 1, kRows});
}

void BM_SelectionDragText(benchmark::State& state) {
  TExtStringGrid g;
  Fill(g);
  // Declared outside the loop because its size is needed afterwards for the byte count; the grid
  // doesn't change between iterations, so each one yields the same text.
  std::string text;
  for (auto _ : state) {
    g.SelectionDragText(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SelectionDragText)->Unit(benchmark::kMillisecond);

void BM_DropWithInsertRows(benchmark::State& state) {
  std::string text;
  {
    // The inner block destroys the 100,000-row source before the target is built; only the text
    // outlives it.
    TExtStringGrid source;
    Fill(source);
    source.SelectionDragText(text);
  }
  TExtStringGrid target;
  target.resize(600, 400);
  target.SetColCount(kCols);
  target.Options |= goEditing;
  target.DragDropSettings.OleInsertRows = true;
  target.SetOleDropTarget(true);
  target.show();
  // Lets Qt handle the pending show and resize events before the cell's position is read below.
  QApplication::processEvents();
  const TSourceDataObject data(text, "", -1);
  const tarv::TRect cell = target.CellRectEx(1, 1);
  // Drag events carry viewport coordinates, so the point is mapped from the grid; the 2 pixels
  // move it inside the cell, off its edge.
  const QPoint at = target.viewport()->mapFrom(&target, QPoint(cell.Left + 2, cell.Top + 2) + target.ClientOrigin());
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  for (auto _ : state) {
    state.PauseTiming();
    // Undoes the previous drop. Without it the rows would pile up and the count check below would
    // fail from the second iteration.
    target.SetRowCount(6);
    state.ResumeTiming();
    // The events go in the order of a real drag: enter, move, drop. Each holds only a pointer to
    // data, which therefore has to outlive the loop.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &move);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &drop);
    if (target.RowCount() != kRows + 6) state.SkipWithError("the drop inserted the wrong number of rows");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DropWithInsertRows)->Unit(benchmark::kMillisecond);

}  // namespace

#include "offscreen_bench_main.h"
