#include "files/csv_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "files/column_text.h"
#include "files/file_texts.h"
#include "files/import_text.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/long_real.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr double kRemotePosition = 9999;  // |position| at or above: an absent electrode
constexpr std::size_t kMinValues = 8;

enum Column { A, B, M, N, I, U, Q, ColumnCount };
static_assert(ColumnCount == CsvHeader::kColumns);

double At(const arofdoubleM& values, int column) {
  return column >= 0 && static_cast<std::size_t>(column) < values.size()
             ? values[static_cast<std::size_t>(column)]
             : MissingValue;
}

}  // namespace

void CsvLineValues(std::string_view line, arofdoubleM& values) {
  std::string text(line);
  std::replace(text.begin(), text.end(), ',', ' ');
  JoinedWordValues(text, values);
}

CsvHeader ReadCsvHeader(std::string_view line) {
  CsvHeader h;
  const std::string lower = LowerCase1251(line);
  // An empty name is a column like any other, as an empty field of a line is: the
  // names stay above their fields.
  std::vector<std::string_view> words;
  SplitHeaderNames(lower, true, words);
  // Empty names after the last one hold nothing a line must give.
  while (!words.empty() && words.back().empty()) words.pop_back();
  h.fields = static_cast<int>(words.size());
  static constexpr std::array<std::string_view, ColumnCount> names = {"a", "b", "m", "n",
                                                                      "i", "u", "q"};
  std::array<bool, 4> syscal{};
  for (std::size_t w = 0; w < words.size(); ++w) {
    for (int c = 0; c < ColumnCount; ++c) {
      if (words[w] == names[static_cast<std::size_t>(c)]) h.column[c] = static_cast<int>(w);
    }
    for (std::size_t k = 0; k < syscal.size(); ++k) {
      if (words[w] == "spa." + std::to_string(k + 1)) syscal[k] = true;
    }
  }
  h.positions = h.column[A] >= 0 && h.column[B] >= 0 && h.column[M] >= 0 && h.column[N] >= 0;
  h.syscal = std::all_of(syscal.begin(), syscal.end(), [](bool b) { return b; });
  return h;
}

namespace {

// The word of an electrode's position column that is no finite number, if any:
// `fields` when every word is a field of its own, else the words as a line of
// blanks joins them (a run of words that are no numbers is one field).
template <std::size_t Columns>
std::optional<std::string_view> NonFinitePlace(const std::vector<std::string_view>& words, bool fields,
                                               const std::array<int, Columns>& column) {
  if (fields) {
    for (int c = A; c <= N; ++c) {
      const int at = column[static_cast<std::size_t>(c)];
      if (at >= 0 && static_cast<std::size_t>(at) < words.size() &&
          SpellsNonFiniteNumber(words[static_cast<std::size_t>(at)])) {
        return words[static_cast<std::size_t>(at)];
      }
    }
    return std::nullopt;
  }
  const int last = std::max({column[A], column[B], column[M], column[N]});
  int field = 0;
  bool previousText = false;
  for (std::size_t k = 0; k < words.size() && field <= last; ++k) {
    double v = 0;
    const bool number = ParseNumber(words[k], v);
    if (!number && previousText) continue;
    previousText = !number;
    const int at = field++;
    if (number || !SpellsNonFiniteNumber(words[k])) continue;
    for (int c = A; c <= N; ++c) {
      if (column[static_cast<std::size_t>(c)] == at) return words[k];
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ConvertCsvToColumnText(std::string_view bytes) {
  ImportedText text;
  if (!ConvertCsv(bytes, text)) return std::nullopt;
  return std::move(text.columnText);
}

bool ConvertCsv(std::string_view bytes, ImportedText& out, const std::filesystem::path& file) {
  LineReader reader(bytes);
  std::string_view line;
  if (!reader.Next(line)) return false;
  const CsvHeader header = ReadCsvHeader(line);
  // The lines are split as the header is: at commas (and tabs), or at semicolons
  // where the header has them.
  const std::string_view separators = IsDelimitedHeader(line) ? HeaderSeparators(line) : "\t,";
  // Every position column is needed: a header naming only some of them is some other
  // table, whose "m" may well be a chargeability.
  if (!header.positions) return false;
  const std::array<int, CsvHeader::kColumns>& column = header.column;
  const bool layoutOnly = column[U] < 0 || column[I] < 0;
  if (layoutOnly) {
    out.loadNotes.push_back(
        FileProblemWith(FileText::FileNote, file, 0, FileText::NoValueColumns, {"u, i"}));
  }

  ColumnTextWriter text(out);
  text.Header("c1 c2 p1 p2 res current weight ");
  arofdoubleM values;
  std::vector<std::string_view> words;
  // A line must give a field for every column the header names, and 8 at least
  // where it gives values; a table of positions alone (a sequence of a, b, m, n)
  // needs those only.
  const std::size_t needed = std::max(layoutOnly ? std::size_t{0} : kMinValues,
                                      static_cast<std::size_t>(header.fields));
  std::size_t shortLines = 0;
  std::size_t firstShort = 0;
  RemotePositions remote(kRemotePosition);
  while (reader.Next(line)) {
    // A line with a separator gives two fields or more.
    SplitFields(line, separators, words);
    if (words.size() > 1) {
      // Fields between the commas (and tabs): an empty one is an absent value in its
      // own column, and the fields after it stay under their names.
      values.clear();
      for (std::string_view f : words) values.push_back(StrToFloatChecked(f));
    } else {
      JoinedWordValues(line, values, words);
    }
    if (const std::optional<std::string_view> bad = NonFinitePlace(words, words.size() > 1, column)) {
      out.refusal = PlaceNotFiniteProblem(file, reader.LineNumber(), *bad);
      return true;
    }
    if (values.size() < needed) {
      if (line.find_first_not_of(" \t") != std::string_view::npos) {
        if (shortLines++ == 0) firstShort = reader.LineNumber();
      }
      continue;
    }
    for (int c = A; c <= N; ++c) {
      text.Position(remote.Take(At(values, column[c]), reader.LineNumber()));
      text.Blank();
    }
    // An absent operand gives an absent value, never a number made from the marker.
    const double u = At(values, column[U]);
    const double i = At(values, column[I]);
    const double q = At(values, column[Q]);
    const double res = u != MissingValue && i != MissingValue ? std::fabs(u / i) : MissingValue;
    const double weight = q != MissingValue ? std::max(0.0, 1.0 - q) : MissingValue;
    for (double v : {res, i, weight}) {
      text.LongReal(v);
      text.Blank();
    }
    text.EndLine();
    text.Reserve(static_cast<std::size_t>(line.data() + line.size() - bytes.data()), bytes.size());
  }
  remote.Tell(out, file);
  if (shortLines > 0) {
    out.notices.push_back(FileProblemWith(
        FileText::FileNote, file, 0, FileText::ShortLinesSkipped,
        {std::to_string(shortLines), std::to_string(needed), std::to_string(firstShort)}));
  }
  return true;
}

ReadResult ImportCsv(ReaderCall& call) {
  // The header alone decides whether the file is read: one it refuses is not read
  // whole.
  std::string_view head;
  bool whole = false;
  if (Status s = ReadCallHead(call, head, whole); !s) return ReadResult::Failed(s.message());
  std::string_view header;
  LineReader(head).Next(header);
  if (ReadCsvHeader(header).positions) {
    std::string_view bytes;
    if (Status s = ReadCallFile(call, bytes); !s) return ReadResult::Failed(s.message());
    WorkFileSink workFile(call.settings.workFolder / "tmp.tmp");
    ImportedText text;
    text.workFile = &workFile;
    if (ConvertCsv(bytes, text, call.file)) {
      if (text.refusal) return ReadResult::Failed(*text.refusal);
      ReleaseCallText(call);
      return LoadImportedText(call, text);
    }
    LineReader(bytes).Next(header);
  }
  {
    // An instrument's export saved as comma-separated text goes on to its reader.
    if (ReadCsvHeader(header).syscal) return ReadResult::NotThisFormat();
    // Two position columns or more but not A or M: a word that names nothing was
    // meant for one, and is said (a lone "m" is some other table's chargeability).
    const CsvHeader h = ReadCsvHeader(header);
    const auto named = std::count_if(h.column.begin(), h.column.begin() + I, [](int c) { return c >= 0; });
    if ((h.column[A] < 0 || h.column[M] < 0) && named >= 2) {
      const std::string lower = LowerCase1251(header);
      std::vector<std::string_view> words;
      SplitHeaderNames(lower, true, words);
      std::erase_if(words, [](std::string_view w) {
        return w.empty() || w == "a" || w == "b" || w == "m" || w == "n" || w == "i" || w == "u" || w == "q";
      });
      if (!words.empty()) {
        return ReadResult::Failed(
            FileProblem(FileText::CannotRead, call.file, 1, FileText::UnknownHeaderWords, UnknownWordsList(words)));
      }
    }
    return ReadResult::Failed(FileProblem(FileText::CannotRead, call.file, 1,
                                          FileText::NoPositionColumns, ListHeaderNames(header)));
  }
}

}  // namespace tarv
