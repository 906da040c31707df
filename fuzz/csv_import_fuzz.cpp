// The comma-separated import must never crash or hang, and the column text it
// writes must read back with its positions unchanged, from its text and from the
// records built beside it alike. A header naming the Syscal
// position columns goes on to the Syscal reader, as the open command does.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/column_text.h"
#include "files/csv_import.h"
#include "files/instrument_text_import.h"
#include "import_fuzz_support.h"
#include "model/number_text.h"
#include "platform/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzzing::AsReadFromFile(bytes)) return 0;
  const std::optional<std::string> text = ConvertCsvToColumnText(bytes);
  if (!text) {
    std::string_view header;
    LineReader(bytes).Next(header);
    ImportedText syscal;
    if (!ReadCsvHeader(header).syscal) return 0;
    if (!ConvertSyscalText(bytes, "fuzz", syscal).loaded()) return 0;
    fuzzing::CheckLeadingFields(syscal.columnText, 9);
    fuzzing::LoadConverted(syscal);
    return 0;
  }

  // Every written position is a number or "*", never a rounded value.
  LineReader lines(*text);
  std::string_view line;
  lines.Next(line);
  arofstrM words;
  while (lines.Next(line)) {
    SplitWords(line, 0, words);
    if (words.size() < 7) std::abort();
    for (int k = 0; k < 4; ++k) {
      if (words[k] != "*" && StrToFloatChecked(words[k]) == MissingValue) std::abort();
    }
  }

  // The text loads, and the records built beside it load the same survey.
  ImportedText converted;
  if (!ConvertCsv(bytes, converted) || converted.columnText != *text) std::abort();
  fuzzing::LoadConverted(converted);
  return 0;
}
