// Content sizing of the protocol grid at 1,000 and 100,000 rows x 14 columns, with
// an OnGetCellColor handler: one column, every column, and one key release in the
// editor with SizeWhileTyping.Width (the column grows at every key, so each release
// measures the whole column).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>
#include <string>

#include "grid/ext_string_grid.h"
#include "grid/grid_configurations.h"
#include "grid/inplace_edit.h"

namespace {

using tarv::grid::TExtStringGrid;

std::unique_ptr<TExtStringGrid> SizingGrid(int rows) {
  auto g = std::make_unique<TExtStringGrid>();
  tarv::grid::ConfigureProtocolGrid(*g);
  g->resize(900, 500);
  g->BeginUpdate();
  g->SetColCount(14);
  g->SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r) {
    g->SetCell(0, r, std::to_string(r));
    for (int c = 1; c < 14; ++c) g->SetCell(c, r, std::to_string((r * 7 + c) % 5000) + ".25");
  }
  g->EndUpdate();
  // Every third row bold, as a colouring handler would.
  g->OnGetCellColor = [](tarv::grid::TGetCellColorArgs& a) {
    if (a.ARow % 3 == 0) a.AFont.Style |= tarv::grid::fsBold;
  };
  g->Loaded();
  g->show();
  QApplication::processEvents();
  return g;
}

void BM_AutoSizeColumn(benchmark::State& state) {
  auto g = SizingGrid(static_cast<int>(state.range(0)));
  for (auto _ : state) g->AutoSizeColumn(3);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

// The first sizing after start: nothing measured yet.
void BM_AutoSizeColumnCold(benchmark::State& state) {
  auto g = SizingGrid(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g->TextWidths().Clear();
    g->AutoSizeColumn(3);
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}

void BM_AutoSizeColumns(benchmark::State& state) {
  auto g = SizingGrid(static_cast<int>(state.range(0)));
  for (auto _ : state) g->AutoSizeColumns(false, 10);
  state.counters["rows"] = static_cast<double>(state.range(0));
}

void BM_KeyReleaseSizeWhileTyping(benchmark::State& state) {
  auto g = SizingGrid(static_cast<int>(state.range(0)));
  g->SizeWhileTyping.Width = true;
  g->Options |= tarv::grid::goEditing;
  g->MoveCurrentCell(3, 2);
  g->ShowInplaceEdit();
  QApplication::processEvents();
  tarv::grid::TExtInplaceEdit* editor = g->InplaceEditor();
  QString text = QStringLiteral("1");
  for (auto _ : state) {
    state.PauseTiming();
    text += QLatin1Char('9');
    if (text.size() > 200) text = QStringLiteral("1");
    editor->SetText(text);
    g->SetColWidths(3, 20);  // narrower than the text: this release grows the column
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    state.ResumeTiming();
    QApplication::sendEvent(editor->Control(), &release);
  }

  state.counters["rows"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_AutoSizeColumn)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColumnCold)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSizeColumns)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyReleaseSizeWhileTyping)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

#include "offscreen_bench_main.h"
