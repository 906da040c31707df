#pragma once
// The grid's delimited-text reader: Windows-1251 lines (CP866 with OemConvert),
// ended by CR LF or LF, split at a delimiter given or found from the first two
// lines, written from the start cell on. The whole file is parsed into a staging
// table first; the grid changes only when the read succeeded, in one update.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/cell_store.h"

namespace tarv::grid {

struct TCsvReadOptions {
  bool OemConvert = false;
  // Percentage read, fired when it changes; set, it also sizes the grid to the file's
  // lines before the rows are read.
  std::function<void(int progress)> OnFileProgress;
};

// The delimiter the reader finds from the first two lines ('\0': none).
char DetectCsvDelimiter(std::string_view line1, std::string_view line2);

// The fields of one line (already decoded) with `delimiter` ('\0': the line is one
// field); quotes are taken off and line breaks converted ("~" with `tildeLineBreaks`,
// else LF, to CR LF).
std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter, bool tildeLineBreaks);

// Reads the file's bytes into the grid. Raises EExtGridError "Cannot open file " +
// name when the file cannot be read; the grid is then unchanged.
void ReadCsvFile(CellStore& grid, const std::filesystem::path& path, const TCsvReadOptions& options);
// The same on bytes already read.
void ReadCsvBytes(CellStore& grid, std::string_view bytes, const TCsvReadOptions& options);

}  // namespace tarv::grid
