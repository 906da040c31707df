// The grid's clipboard and delimited-text codecs at 100,000 rows x 14 columns: tab
// text copy and paste (with the writability test and a paste event per cell), the
// cell record stream both ways, smart fill down a column and the CSV reader.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "grid/core/cell_records.h"
#include "grid/core/clipboard_text.h"
#include "grid/core/csv_reader.h"
#include "platform/file_io.h"

namespace {

using namespace tarv::grid;

// Together 1,400,000 cells, the amount of work behind one pass of the whole-grid benchmarks.
constexpr int kRows = 100000;
constexpr int kCols = 14;

std::unique_ptr<CellStore> FilledGrid() {
  auto g = std::make_unique<CellStore>();
  g->SetColCount(kCols);
  g->SetRowCount(kRows);
  g->Options |= goEditing;
  for (int r = 0; r < kRows; ++r) {
    // Row 2, column 3 gives 2 * 31 + 3 = 65, so "65.25". With 14 columns, fewer than the factor
    // 31, no two cells share a text.
    for (int c = 0; c < kCols; ++c) g->SetCell(c, r, std::to_string(r * 31 + c) + ".25");
  }
  return g;
}

// Both corners are inclusive and the column comes first: columns 0 to 13, rows 0 to 99,999.
const TGridRect kAll{0, 0, kCols - 1, kRows - 1};

void BM_CopyTabText(benchmark::State& state) {
  const auto g = FilledGrid();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = ClipboardTabText(*g, kAll, false);
    // Every pass makes the same text from an unchanged grid, so the last size times the iterations
    // gives the total bytes.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CopyTabText)->Unit(benchmark::kMillisecond);

void BM_PasteTabText(benchmark::State& state) {
  const auto g = FilledGrid();
  const std::string text = ClipboardTabText(*g, kAll, false);
  // The target starts with one row against the 100,000 in the text and is not reset between
  // passes, so only the first paste meets the small grid.
  CellStore target;
  target.SetColCount(kCols);
  target.SetRowCount(1);
  target.Options |= goEditing;
  TPasteEvents events;
  long long asked = 0;
  // The handler does no more than count, which keeps the cost of calling it in the figure; the
  // count runs on over all passes and is kept alive after the loop.
  events.BeforePasteCell = [&](int, int, std::string&, bool&) { ++asked; };
  for (auto _ : state) benchmark::DoNotOptimize(PasteTabText(target, 0, 0, text, events).Fields);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  benchmark::DoNotOptimize(asked);
}
BENCHMARK(BM_PasteTabText)->Unit(benchmark::kMillisecond);

void BM_WriteCellRecords(benchmark::State& state) {
  const auto g = FilledGrid();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string s = WriteCellRecords(*g, kAll, 1);
    bytes = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteCellRecords)->Unit(benchmark::kMillisecond);

void BM_ReadCellRecords(benchmark::State& state) {
  const auto g = FilledGrid();
  // The records leave out row 0 and are read back at column 0, row 1, so their 99,999 rows exactly
  // fill the target down to its last row.
  const std::string s = WriteCellRecords(*g, {0, 1, kCols - 1, kRows - 1}, 1);
  CellStore target;
  target.SetColCount(kCols);
  target.SetRowCount(kRows);
  target.Options |= goEditing;
  for (auto _ : state) benchmark::DoNotOptimize(ReadCellRecords(target, {0, 1}, s).RowCount);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_ReadCellRecords)->Unit(benchmark::kMillisecond);

// Decoding and checking alone, before any cell is written.
void BM_DecodeCellRecords(benchmark::State& state) {
  const auto g = FilledGrid();
  const std::string s = WriteCellRecords(*g, kAll, 1);
  // No target grid takes part. The stream here covers row 0 too, one row more than in
  // BM_ReadCellRecords.
  for (auto _ : state) benchmark::DoNotOptimize(DecodeCellRecords(s).Cells.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_DecodeCellRecords)->Unit(benchmark::kMillisecond);

void BM_SmartFillColumn(benchmark::State& state) {
  CellStore g;
  g.SetColCount(2);
  g.SetRowCount(kRows);
  g.Options |= goEditing;
  g.Navigation.AllowSmartClipboard = true;
  for (auto _ : state) {
    // The filled rectangle starts at row 0 and so includes both seed cells; they are set again to
    // give each pass the same start.
    g.SetCell(1, 0, "1");
    g.SetCell(1, 1, "3");
    SmartFill(g, {1, 0, 1, kRows - 1}, 2, {});
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SmartFillColumn)->Unit(benchmark::kMillisecond);

void BM_ReadCsvFile(benchmark::State& state) {
  std::string text;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (c) text += ';';
      // Column 3 is quoted and contains the separator itself, as in "q;5" for row 5, so the reader
      // has to honour quotes to keep it one field. The other columns carry a decimal comma, such
      // as 157,25 in row 5, column 2.
      text += c == 3 ? "\"q;" + std::to_string(r) + "\"" : std::to_string(r * 31 + c) + ",25";
    }
    text += "\r\n";
  }
  std::string dir = (std::filesystem::temp_directory_path() / "tarv-bench-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, and dir
  // holds the real folder name afterwards.
  if (::mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::filesystem::path path = std::filesystem::path(dir) / "b.csv";
  if (!tarv::WriteFileAtomic(path, text, tarv::Durability::Scratch).ok()) {
    state.SkipWithError("cannot write");
    return;
  }
  CellStore g;
  // The file is written once before the loop, and each pass reads it into the same grid, which
  // from the second pass on already holds the previous result.
  for (auto _ : state) ReadCsvFile(g, path, {});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  std::error_code ec;
  // The error_code overload keeps a failed clean-up from throwing after the measurement is done.
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ReadCsvFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
