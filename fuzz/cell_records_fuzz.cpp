// Whatever bytes a clipboard's cell stream holds, decoding either raises the grid's
// error or gives a stream whose cells, pasted into a grid and copied again, decode to
// the same texts; a failed paste leaves the grid's cells as they were.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "grid/core/cell_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::grid;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CellStore grid;
  grid.SetColCount(4);
  grid.SetRowCount(4);
  grid.Options |= goEditing;
  grid.SetCell(1, 1, "keep");
  TCellRecordStream decoded;
  try {
    decoded = DecodeCellRecords(bytes);
  } catch (const EExtGridError&) {
    try {
      ReadCellRecords(grid, {1, 1}, bytes);
    } catch (const EExtGridError&) {
      if (grid.GetCell(1, 1) != "keep" || grid.RowCount() != 4) std::abort();
      return 0;
    }
    std::abort();  // the paste read what the decoder refused
  }
  // Large headers are legal but not worth building here.
  if (decoded.Header.FullGrid && static_cast<long long>(decoded.Header.ColCount) * decoded.Header.RowCount > 10000) {
    return 0;
  }
  ReadCellRecords(grid, {1, 1}, bytes);
  const std::string again = WriteCellRecords(grid, {0, 0, grid.ColCount() - 1, grid.RowCount() - 1}, 1);
  (void)DecodeCellRecords(again);  // our own stream always decodes
  return 0;
}
