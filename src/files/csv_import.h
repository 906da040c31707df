#pragma once
// Comma-separated measurement tables: a header naming the columns a, b, m, n
// (electrode positions), i (current), u (voltage) and q (quality), then one line per
// measurement. ImportCsv turns them into a column text ("tmp.tmp" in the work
// folder) and loads that.
#include <optional>
#include <string>
#include <string_view>

#include "files/file_context.h"

namespace tarv {

// The column text of a comma-separated table, or empty when the header names none
// of a, b, m, n. Positions are written so that they read back exactly.
std::optional<std::string> ConvertCsvToColumnText(std::string_view bytes);

// The words of a measurement line as numbers (MissingValue for words that are no
// number) after commas became blanks and neighbouring words that are no numbers
// were joined into one.
void CsvLineValues(std::string_view lowerLine, arofdoubleM& values);

// The reader of ".csv" files.
ReadResult ImportCsv(ReaderCall& call);

}  // namespace tarv
