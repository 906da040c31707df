#pragma once
// Comma-separated measurement tables: a header naming the columns a, b, m, n
// (electrode positions), i (current), u (voltage) and q (quality), then one line per
// measurement. ImportCsv turns them into a column text ("tmp.tmp" in the work
// folder) and loads that.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_context.h"
#include "files/import_text.h"

namespace tarv {

// What the header line of a comma-separated table names. A header with tabs or
// commas is split at those only, so "Cole M" is no column "m".
struct CsvHeader {
  static constexpr int kColumns = 7;
  std::array<int, kColumns> column{-1, -1, -1, -1, -1, -1, -1};  // a b m n i u q; -1 absent
  bool positions = false;  // all of a, b, m, n
  bool syscal = false;     // all of Spa.1 .. Spa.4: a Syscal export
  int fields = 0;          // the fields a line gives, up to the last named one
};
CsvHeader ReadCsvHeader(std::string_view line);

// The column text of a comma-separated table, or empty unless the header names all
// of a, b, m, n. Positions are written so that they read back exactly.
std::optional<std::string> ConvertCsvToColumnText(std::string_view bytes);
// The same with the words of the text beside it; false where the text is empty.
// A line with commas or tabs has its fields between them, an empty one absent; a
// line with fewer fields than the header (or than 8) is skipped, and the notes of
// `out` say so, and that the layout loads alone when the header lacks u or i. Such
// a table of positions (a sequence of a, b, m, n) needs no more fields than it names.
bool ConvertCsv(std::string_view bytes, ImportedText& out, const std::filesystem::path& file = {});

// The words of a measurement line as numbers (MissingValue for words that are no
// number) after commas became blanks and neighbouring words that are no numbers
// were joined into one.
void CsvLineValues(std::string_view lowerLine, arofdoubleM& values);

// The reader of ".csv" files. A header naming Spa.1 .. Spa.4 instead of a, b, m, n
// answers NotThisFormat (the open hands the file to the Syscal reader); any other
// header without all of a, b, m, n fails with the columns expected and found.
ReadResult ImportCsv(ReaderCall& call);

}  // namespace tarv
