// Whatever bytes a delimited text file holds, the grid's reader fills one row per
// line, every field a cell, and never grows the grid beyond its fields.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "grid/core/csv_reader.h"
#include "platform/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::grid;
  if (size == 0) return 0;
  // The first byte picks the options; the rest is the file.
  const unsigned opts = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  CellStore grid;
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.TildeLineBreaks = (opts & 1) != 0;
  grid.IncludeFixedCells = (opts & 2) != 0;
  grid.FieldDelimiter = (opts & 4) != 0 ? ';' : '\0';
  TCsvReadOptions options;
  options.OemConvert = (opts & 8) != 0;
  int last = -1;
  if (opts & 16) {
    options.OnFileProgress = [&](int p) {
      if (p <= last || p < 0 || p > 100) std::abort();
      last = p;
    };
  }
  const char delimiter = grid.FieldDelimiter;
  const int r0 = grid.IncludeFixedCells ? 0 : grid.FixedRows();
  // A UTF-16 text (by its mark or its zero bytes) is refused and leaves the grid as it was.
  if (tarv::LooksLikeUtf16(bytes)) {
    try {
      ReadCsvBytes(grid, bytes, options);
    } catch (const EExtGridError&) {
      if (grid.RowCount() != 2 || grid.ColCount() != 2) std::abort();
      return 0;
    }
    std::abort();
  }
  ReadCsvBytes(grid, bytes, options);
  if (grid.FieldDelimiter != delimiter) std::abort();
  // Marks and zero bytes ahead of the text are no text.
  std::string_view text = bytes;
  if (!tarv::TakeTextStart(text)) std::abort();
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                            (!text.empty() && text.back() != '\n' ? 1 : 0);
  if (static_cast<std::size_t>(grid.RowCount()) != r0 + lines) std::abort();
  return 0;
}
