#pragma once
// What the instrument importers share: the column text they produce with the IP
// windows that go with it, loading both into the draft, and the number forms of
// the column text they write.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_context.h"
#include "model/supermath.h"

namespace tarv {

// A converted file: the column text and, when the file gave two or more window
// times, the IP windows that replace the survey's with the data.
struct ImportedText {
  std::string columnText;
  std::optional<arofcomplexM> ipWindows;
};

// Writes the column text as "tmp.tmp" in the work folder and loads it into the
// draft with its IP windows. On failure the draft is dropped by the caller, so the
// windows change only together with the data.
ReadResult LoadImportedText(ReaderCall& call, const ImportedText& imported);

// A converter of an importer: Loaded with the text in `out`, NotThisFormat, or
// Failed with a message naming `file`.
using TextConverter = ReadResult (*)(std::string_view bytes, const std::filesystem::path& file,
                                     ImportedText& out);

// Reads call.file, converts it and loads the result (LoadImportedText).
ReadResult ImportConverted(ReaderCall& call, TextConverter convert);

// Windows from a list of times: the first is the start of window 0, each further
// one a width; window i is centred at its start + width / 2. Empty for fewer than
// two times.
arofcomplexM WindowsFromTimes(std::span<const double> times);

// A position as the shortest text that reads back as the same number: whole
// numbers without a point, others in plain decimals ("1.25", not "1.2"); "*" when
// absent.
void AppendExactPosition(std::string& out, double v);

// Room in `text` for a column text of as many lines as `bytes` has, each of
// `fields` numbers in the long form: large files are written without regrowing.
void ReserveColumnText(std::string& text, std::string_view bytes, std::size_t fields);

// The long real form, or "*" for MissingValue and values that are not finite.
void AppendValueOrAbsent(std::string& out, double v);

// The words of a line as numbers (MissingValue for a word that is no number) after
// neighbouring words that are no numbers were joined into one: a date and a time,
// or a name of several words, stay one column.
void JoinedWordValues(std::string_view line, arofdoubleM& values);

}  // namespace tarv
