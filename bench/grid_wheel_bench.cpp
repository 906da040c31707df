// Wheel steps on the protocol grid at 1,000 and 100,000 rows, from the middle row:
// each step moves the current row and repaints what changed, so its time must not
// grow with the rows (nor with the rows above the view).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "grid/ext_string_grid.h"
#include "grid/grid_configurations.h"

namespace {

using tarv::grid::TExtStringGrid;

std::unique_ptr<TExtStringGrid> Filled(int rows) {
  auto g = std::make_unique<TExtStringGrid>();
  tarv::grid::ConfigureProtocolGrid(*g);
  g->resize(900, 500);
  g->WheelScrollLines = 3;
  g->BeginUpdate();
  g->SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    g->SetCell(0, r, std::to_string(r));
    for (int c = 1; c < 14; ++c) g->SetCell(c, r, std::to_string(r * 7 + c));
  }
  g->EndUpdate();
  g->show();
  QApplication::processEvents();
  g->MoveCurrentCell(1, 1);
  // Deep in the grid, where a cost that grows with the rows above would show.
  g->GotoCell(1, rows / 2);
  g->MoveCurrentCell(1, rows / 2);
  return g;
}

// 1,000 notches per iteration, turning back every 100 so the row stays in range;
// the pending repaints are delivered after each notch.
void BM_WheelSteps(benchmark::State& state) {
  auto g = Filled(static_cast<int>(state.range(0)));
  const QPointF at(100, 100);
  const QPointF global = g->viewport()->mapToGlobal(at);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const int delta = (i / 100) % 2 == 0 ? -120 : 120;
      QWheelEvent e(at, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(g->viewport(), &e);
      QApplication::processEvents();
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_WheelSteps)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
