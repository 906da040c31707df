#pragma once
// What the instrument importers share: the column text they produce with the IP
// windows that go with it, loading both into the draft, and the number forms of
// the column text they write.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/column_text.h"
#include "files/file_context.h"
#include "model/supermath.h"
#include "platform/file_io.h"

namespace tarv {

// The work file "tmp.tmp" of an open, written while the column text is made:
// opened at the first piece, written over in place (ScratchFileWriter).
class WorkFileSink {
 public:
  explicit WorkFileSink(std::filesystem::path file) : file_(std::move(file)) {}
  void Write(std::string_view piece);
  // The file whole; Failed with the message to show when it could not be written.
  ReadResult Finish(std::string_view rest);

 private:
  std::filesystem::path file_;
  std::optional<ScratchFileWriter> writer_;
};

// A converted file: the column text and, when the file gave two or more window
// times, the IP windows that replace the survey's with the data.
struct ImportedText {
  // The whole text; with a work file, what of it has not gone there yet.
  std::string columnText;
  std::optional<arofcomplexM> ipWindows;
  // The records of the text as the column-text reader takes them, built by
  // ColumnTextWriter; without them the text is parsed.
  std::optional<ColumnRecords> records;
  // Where ColumnTextWriter puts the text piece by piece as it goes; none: it is kept
  // whole in columnText.
  WorkFileSink* workFile = nullptr;
  // Some of the window times in ipWindows are assumed, the file not giving them: the
  // chargeability column is then kept as read (ColumnTextOptions).
  bool windowTimesAssumed = false;
  // The resistance column holds the file's signed resistances (ColumnTextOptions).
  bool signedResistance = false;
  // What the user is told of the read, whether the load goes ahead or not (lines
  // skipped, say).
  std::vector<std::string> notices;
  // What the user is told only when the load goes ahead: what was loaded or assumed.
  // A load that fails has loaded nothing, so these would contradict it.
  std::vector<std::string> loadNotes;
  // Set by a converter that refuses the file after all (a place that is no finite
  // number, say): the reason, with its line.
  std::optional<std::string> refusal;
  // Nonzero when the text is only the first this many lines of a longer file, for a
  // look at whether the file is of the converter's kind before it is read whole.
  std::size_t headLines = 0;
  // Set with an answer other than Loaded that these lines decide (DecidedAt): the
  // file is refused, or passed on as of another kind, without being read whole.
  bool decidedByHead = false;
};

// `r`, the answer a converter gives at line `line` of its text: it stands for the
// whole file when that line is one of the head's.
inline ReadResult DecidedAt(ImportedText& out, std::size_t line, ReadResult r) {
  out.decidedByHead = line != 0 && line <= out.headLines;
  return r;
}

// Writes the column text as "tmp.tmp" in the work folder (or what is left of it to
// its work file) and loads it into the draft with its IP windows, from its records
// where it has them, then shows its notices. On failure the draft is dropped by the
// caller, so the windows change only together with the data. The notes are shown
// as one message, or follow the failure's.
ReadResult LoadImportedText(ReaderCall& call, const ImportedText& imported);

// Writes the column text of an importer into out.columnText and, line by line, the
// records the column-text reader takes from it into out.records: each word is
// written by one of the methods below, which know the value its text reads back as.
class ColumnTextWriter {
 public:
  explicit ColumnTextWriter(ImportedText& out);

  // The header line; its line end is written here.
  void Header(std::string_view names);

  // Words of a data line. Blanks go between them (Blank, one or more).
  void LongReal(double v);       // AppendLongReal: "*" only when not finite
  void ValueOrAbsent(double v);  // AppendValueOrAbsent
  void Position(double v);       // AppendExactPosition
  void Text(std::string_view word);  // a word as it stands (no blank or tab in it)
  void Text(std::string_view word, double value);  // the same, its value read already
  void Blank() { text_ += ' '; }
  void EndLine();

  // The "topo^" line, then one line "x z" per point in the ValueOrAbsent form.
  void Relief(const arofcomplexM& points);

  // Room for the whole text, taken once when `read` bytes of an input of `total`
  // bytes have given a fair sample: in proportion to what they gave. Called after
  // each line.
  void Reserve(std::size_t read, std::size_t total);

 private:
  void EndWord(double value);
  void EndLongReal(double v, std::size_t start);

  std::string& text_;
  ColumnRecords& records_;
  WorkFileSink* workFile_;
  std::vector<double> line_;  // values of the words of the line being written
  std::size_t lineStart_ = 0;
  std::size_t lastWordEnd_ = 0;
  bool reserved_ = false;
};

// The positions a reader takes for absent (remote) electrodes by their size, as
// instruments write a remote electrode far off the line: counted, so that the open
// says how many it took so and where the first was, never silently.
class RemotePositions {
 public:
  explicit RemotePositions(double limit) : limit_(limit) {}
  // `p`, or MissingValue when its size is the limit or more; `line` is the file's
  // line it stands in.
  double Take(double p, std::size_t line);
  // The notice of what was taken for absent, added to `out`; none when nothing was.
  void Tell(ImportedText& out, const std::filesystem::path& file) const;

 private:
  double limit_;
  std::size_t count_ = 0;
  std::size_t firstLine_ = 0;
};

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

// The long real form, or "*" for MissingValue and values that are not finite.
void AppendValueOrAbsent(std::string& out, double v);

// The words of a line as numbers (MissingValue for a word that is no number) after
// neighbouring words that are no numbers were joined into one: a date and a time,
// or a name of several words, stay one column. `words` is room used again.
// Returns how many of the words are numbers.
std::size_t JoinedWordValues(std::string_view line, arofdoubleM& values);
std::size_t JoinedWordValues(std::string_view line, arofdoubleM& values,
                             std::vector<std::string_view>& words);
// One word's step of that rule: appends the word's value unless it is no number
// right after a word that is no number. `previousText` carries the rule along a
// line, starting false.
void AppendJoinedValue(arofdoubleM& values, bool number, double value, bool& previousText);

// The separators of a delimited header and of its lines: semicolons and tabs where
// the header holds more semicolons than commas (a comma in a field is then a
// decimal comma), tabs and commas where it holds those; empty for a header of
// blank-separated words.
std::string_view HeaderSeparators(std::string_view line);
// A header that holds tabs, commas or semicolons names its columns between those.
bool IsDelimitedHeader(std::string_view line);
// The fields of `line` between the characters of `separators`, each trimmed of
// blanks and tabs; n separators give n + 1 fields, empty ones included.
void SplitFields(std::string_view line, std::string_view separators,
                 std::vector<std::string_view>& out);
// The column names of a header line. A delimited header is split at its separators
// only, so that a name with blanks ("cole m", "rho (ohm.m)") stays one name;
// `keepEmpty` keeps an empty field as a column without a name. Any other header is
// split into words at blanks and tabs.
void SplitHeaderNames(std::string_view line, bool keepEmpty, std::vector<std::string_view>& out);
// The names of a header line (Windows-1251) as a message lists them: UTF-8,
// separated by ", ", shortened when long.
std::string ListHeaderNames(std::string_view line);

}  // namespace tarv
