#include "files/project_file.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "files/file_texts.h"
#include "files/load_steps.h"
#include "files/writer_checks.h"
#include "instruments/switch_modes.h"
#include "model/cable.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/current_values.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/big_block_allocator.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/long_real.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr int kMessageShift = 94;

// The line breaks in `text`, counted no further than `limit`; memchr finds each one
// many bytes at a time, where a loop over the characters reads them one by one.
std::size_t LinesUpTo(std::string_view text, std::size_t limit) {
  std::size_t lines = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (lines < limit && p < end) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (found == nullptr) break;
    ++lines;
    p = static_cast<const char*>(found) + 1;
  }
  return lines;
}

// The shortest text that reads back as `v`, after a blank as a long real's sign.
void AppendShortest(std::string& out, double v) {
  std::array<char, 32> buf;
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  if (v >= 0) out += ' ';
  out.append(buf.data(), end.ptr);
}

// A long real for a record field: a value that is no number is written as the
// absent value, so that the fields after it keep their positions; one whose
// fifteen digits would read as that value, with the digits that read as itself.
void AppendField(std::string& out, double v) {
  if (std::isfinite(v) && LongRealProblem(v) == FileText::ValueReadsAbsent) {
    AppendShortest(out, v);
    return;
  }
  AppendLongReal(out, std::isfinite(v) ? v : MissingValue);
}

// A row value whose short form would read as the absent value.
bool RowTextReadsAbsent(double v) {
  return v != MissingValue && std::fabs(v - MissingValue) <= 1e-3 &&
         StrToFloatChecked(FloatToStrDigits(v, 3, 1)) == MissingValue;
}

// A relief string as one word: blanks (and line breaks, which would end the line)
// become "@".
std::string EscapeWord(const std::string& utf8) {
  std::string s = Utf8ToCp1251(utf8);
  for (char& c : s) {
    if (c == ' ' || c == '\r' || c == '\n') c = '@';
  }
  return s;
}

std::string UnescapeWord(std::string_view bytes) {
  std::string s(bytes);
  std::replace(s.begin(), s.end(), '@', ' ');
  return Cp1251ToUtf8(s);
}

// A comment must stay on its line.
std::string CommentBytes(const std::string& utf8) {
  std::string s = Utf8ToCp1251(utf8);
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

// Splits at single blanks and keeps empty fields: "2 7 1  n" gives 2, 7, 1, "", n.
std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, blank - start));
    start = blank + 1;
  }
}

// The writer starts the IP-window line with "tconf"; a header line starts with the
// switch mode, and "tconf" inside its relief strings does not make it a window line.
bool IsWindowLine(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  return start != std::string_view::npos && line.substr(start).starts_with("tconf");
}

// A count line: a whole number 0 .. INT32_MAX, blanks around it allowed.
bool ParseCount(std::string_view line, std::size_t& n) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t end = line.size();
  while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  if (i < end && line[i] == '+') ++i;
  if (i == end) return false;
  std::uint64_t v = 0;
  for (std::size_t k = i; k < end; ++k) {
    if (line[k] < '0' || line[k] > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(line[k] - '0');
    if (v > static_cast<std::uint64_t>(INT32_MAX)) return false;
  }
  n = static_cast<std::size_t>(v);
  return true;
}

// A word of a row line as StrToFloatChecked reads it; a short whole number (an
// index, a code, a flag: most of a row's words) without the parser.
double RowValue(std::string_view word) {
  const bool negative = word[0] == '-';
  const std::size_t from = negative ? 1 : 0;
  if (word.size() > from && word.size() - from <= 9) {
    int whole = 0;
    std::size_t k = from;
    while (k < word.size() && word[k] >= '0' && word[k] <= '9') whole = whole * 10 + (word[k++] - '0');
    // "-0" is the parser's -0.
    if (k == word.size()) return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  return StrToFloatChecked(word);
}

// Word j of a row line into column j (StrToFloatChecked, so "*" and any malformed
// word give MissingValue), splitting as SplitWords does in one pass over the line:
// blanks after the last value leave one empty word, which is no value. False for a
// line of more than 70 values.
bool ParseRowValues(std::string_view line, MeasurementRow& row) {
  std::array<double, kRowColumns>& values = row.values();
  const std::size_t n = line.size();
  auto separator = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t p = 0;
  std::size_t j = 0;
  while (n > 0) {
    while (p < n && separator(line[p])) ++p;
    const std::size_t begin = p;
    while (p < n && !separator(line[p])) ++p;
    if (p > begin) {
      if (j == values.size()) return false;
      values[j++] = line[begin] == '*' && p == begin + 1 ? MissingValue
                                                           : RowValue(line.substr(begin, p - begin));
    }
    if (p + 1 >= n) break;
  }
  return true;
}

class ProjectParser {
 public:
  ProjectParser(std::string_view bytes, const std::filesystem::path& file, LoadProgress* progress)
      : reader_(bytes), file_(file), progress_(progress) {}

  // Whether the text ended before the file's counts said it would.
  bool RanOut() const { return ranOut_; }

  Status Parse(ProjectPart part, ProjectFileData& out) {
    std::string_view line;
    if (!reader_.Next(line)) return Error(1, FileText::HeaderMissing);
    if (IsWindowLine(line)) {
      out.hasWindows = true;
      SplitFloats(line, 0, numbers_);
      out.windows.clear();
      for (std::size_t k = 0; k + 1 < numbers_.size(); k += 2) {
        out.windows.push_back({numbers_[k], numbers_[k + 1]});
      }
      if (!reader_.Next(line)) return Error(2, FileText::HeaderMissing);
    }
    out.headerLine.assign(line);
    if (part == ProjectPart::Whole) {
      // The switch mode, the frequency and the survey type: a file without them is
      // none of the program's.
      SplitFloats(line, 0, numbers_);
      if (numbers_.size() < 3) return Error(reader_.LineNumber(), FileText::HeaderNumbers, Found(line));
    }

    std::size_t n = 0;
    if (Status s = Count(n); !s) return s;
    out.electrodes.clear();
    for (std::size_t i = 0; i < n; ++i) {
      if (!Next(line)) return Ended();
      elecrec e;
      if (Status s = Electrode(line, e); !s) return s;
      out.electrodes.push_back(std::move(e));
    }

    if (Status s = Count(n); !s) return s;
    out.profiles.clear();
    for (std::size_t i = 0; i < n; ++i) {
      std::string_view first, second;
      if (!Next(first) || !Next(second)) return Ended();
      if (part == ProjectPart::SecondSet) continue;
      apr p;
      // A merge takes only which electrodes are the line's: a remote one in none
      // of them stands off it.
      if (part == ProjectPart::ForMerge) {
        SplitInts(second, 0, p.electrodes);
        out.profiles.push_back(std::move(p));
        continue;
      }
      SplitFloats(first, 0, numbers_);
      if (numbers_.size() < 5) return Error(reader_.LineNumber() - 1, FileText::ShortProfileLine);
      p.originX = numbers_[0];
      p.originY = numbers_[1];
      p.originZ = numbers_[2];
      p.startPos = numbers_[3];
      p.endPos = numbers_[4];
      SplitInts(second, 0, p.electrodes);
      out.profiles.push_back(std::move(p));
    }

    if (Status s = Count(n); !s) return s;
    out.rows.clear();
    out.rowLines.clear();
    // The count is only trusted as far as the file has lines left.
    const std::string_view rest = reader_.Rest();
    const std::size_t room = std::min(n, LinesUpTo(rest, n) + 1);
    out.rows.reserve(room);
    out.rowLines.reserve(room);
    // The table's pages are mapped aside while the rows are read into them.
    const big_block::Prefault mapAhead(out.rows.data(), room * sizeof(MeasurementRow));
    // Each row is checked and completed while it is at hand, not in passes over the
    // whole table afterwards.
    out.plainRowIndices = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (progress_ != nullptr && i % kRowsPerReport == 0) progress_->Reached(i, n);
      if (!Next(line)) return Ended();
      MeasurementRow& row = out.rows.emplace_back();
      if (!ParseRowValues(line, row)) return Error(reader_.LineNumber(), FileText::LongRowLine);
      for (int c = col::A; c <= col::N && out.plainRowIndices; ++c) {
        out.plainRowIndices = RowElectrodeValid(row, c, out.electrodes.size());
      }
      if (part == ProjectPart::Whole) {
        row[col::UI2] = MissingValue;
        row[col::Eta2] = MissingValue;
      }
      out.rowLines.push_back(reader_.LineNumber());
    }
    return Status::Ok();
  }

 private:
  bool Next(std::string_view& line) { return reader_.Next(line); }

  Status Error(std::size_t line, FileText what, std::string_view detail = {}) const {
    return Status::Error(FileProblem(FileText::CannotRead, file_, line, what, detail));
  }
  Status Ended() {
    ranOut_ = true;
    return Error(reader_.LineNumber() + 1, FileText::FileEndsEarly);
  }
  static std::string Found(std::string_view line) {
    return FileTextWith(FileText::FoundQuoted, {QuotedFileText(line)});
  }

  Status Count(std::size_t& n) {
    std::string_view line;
    if (!Next(line)) return Ended();
    if (!ParseCount(line, n)) return Error(reader_.LineNumber(), FileText::CountExpected, Found(line));
    return Status::Ok();
  }

  Status Electrode(std::string_view line, elecrec& e) {
    const std::size_t hash = line.find('#');
    // Numbers in the comment are no fields.
    SplitFloats(line.substr(0, hash), 0, numbers_);
    const auto& v = numbers_;
    // x, y, z, the image depth and the elevation: a place that is no finite number
    // would be passed over, and the fields after it would take its place.
    SplitWordViews(line.substr(0, hash), 0, words_);
    for (std::size_t k : {0, 1, 2, 3, 7}) {
      if (k < words_.size() && SpellsNonFiniteNumber(words_[k])) {
        return Status::Error(PlaceNotFiniteProblem(file_, reader_.LineNumber(), words_[k]));
      }
    }
    if (v.size() < 7) return Error(reader_.LineNumber(), FileText::ShortElectrodeLine);
    e.x = v[0];
    e.chainage = v[0];
    e.y = v[1];
    e.z = v[2];
    e.mirrorZ = v[3];
    e.label = RoundHalfEven(v[4]);
    e.fileValue = v[5];
    e.remote = RoundToInt32Or(v[6], 0) != 0 ? 1 : 0;
    if (v.size() >= 8) e.elevation = v[7];
    if (v.size() >= 14) {
      for (std::size_t k = 0; k < 6; ++k) e.extra[k] = v[8 + k];
    }
    if (hash != std::string_view::npos) e.comment = Cp1251ToUtf8(line.substr(hash + 1));
    return Status::Ok();
  }

  // Often enough for a window that paints every few tens of milliseconds.
  static constexpr std::size_t kRowsPerReport = 1024;

  LineReader reader_;
  const std::filesystem::path& file_;
  LoadProgress* progress_;
  arofdoubleM numbers_;
  std::vector<std::string_view> words_;
  bool ranOut_ = false;
};

std::string SurveyProblem(const std::filesystem::path& file, const std::exception& e) {
  return FileProblem(FileText::CannotRead, file, 0, FileText::BadSurvey, e.what());
}

// Keys of exact positions: -0 and 0 are one position.
double Key(double v) { return v + 0.0; }

struct PairKey {
  double a1, a2, m1, m2;
  bool operator==(const PairKey& o) const {
    return a1 == o.a1 && a2 == o.a2 && m1 == o.m1 && m2 == o.m2;
  }
};
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const {
    std::size_t h = 0;
    for (double v : {k.a1, k.a2, k.m1, k.m2}) {
      h = h * 1000003u ^ std::hash<double>()(Key(v));
    }
    return h;
  }
};

FileCommandResult Failure(std::string text, Prompt& prompt) {
  FileCommandResult result;
  result.message = std::move(text);
  prompt.Message(result.message);
  return result;
}

PairKey MakePairKey(double xa, double xb, double xm, double xn) {
  return {Key(std::min(xa, xb)), Key(std::max(xa, xb)), Key(std::min(xm, xn)),
          Key(std::max(xm, xn))};
}

}  // namespace

namespace {

// The text of the project file into `out`, handed to `flush` whenever it has grown
// past a piece (and `out` is then emptied).
template <typename Flush>
void FormatProject(const SurveyModel& model, const ProjectHeader& header, std::string& out,
                   std::size_t piece, Flush flush) {
  if (!model.IPWindows.empty()) {
    out += "tconf ";
    for (const ComplexValue& w : model.IPWindows) {
      AppendField(out, w.re);
      out += ' ';
      AppendField(out, w.im);
      out += ' ';
    }
    out += "\r\n";
  }
  out += std::to_string(header.switchMode);
  out += ' ';
  out += std::to_string(header.frequencyIndex);
  out += ' ';
  out += std::to_string(header.surveyType);
  out += ' ';
  out += EscapeWord(model.TopoHeader);
  out += ' ';
  out += EscapeWord(model.TopoExtraLine);
  out += "\r\n";

  out += std::to_string(model.Electrodes.size());
  out += "\r\n";
  for (const elecrec& e : model.Electrodes) {
    for (double v : {e.x, e.y, e.z, e.mirrorZ, e.label, e.fileValue}) {
      AppendField(out, v);
      out += ' ';
    }
    out += e.remote != 0 ? "1 " : "0 ";
    AppendField(out, e.elevation);
    for (double v : e.extra) {
      out += ' ';
      AppendField(out, v);
    }
    out += " #";
    out += CommentBytes(e.comment);
    out += "\r\n";
  }

  out += std::to_string(model.Profiles.size());
  out += "\r\n";
  for (const apr& p : model.Profiles) {
    AppendField(out, p.originX);
    for (double v : {p.originY, p.originZ, p.startPos, p.endPos}) {
      out += ' ';
      AppendField(out, v);
    }
    out += "\r\n";
    out += IntArrayToStr(p.electrodes, "");
    out += "\r\n";
  }

  out += std::to_string(model.Measurements.size());
  out += "\r\n";
  // A row is put together in a buffer of room for its longest values and added at
  // once; the rare longer value goes through the string form.
  std::array<char, kRowColumns * (kFloatDigitsRoom + 1) + 2> line;
  for (const MeasurementRow& row : model.Measurements) {
    char* p = line.data();
    for (int c = 0; c < kRowColumns; ++c) {
      if (c > 0) *p++ = ' ';
      const double v = row.values()[static_cast<std::size_t>(c)];
      // Most of a row's columns are empty or small whole numbers (indices, codes,
      // flags): their text without the call.
      if (v == MissingValue) {
        *p++ = '*';
        continue;
      }
      if (v > -10000 && v < 10000 && v == static_cast<double>(static_cast<int>(v))) {
        p = std::to_chars(p, p + 8, static_cast<int>(v)).ptr;
        continue;
      }
      if (RowTextReadsAbsent(v)) {
        p = std::to_chars(p, p + kFloatDigitsRoom, v).ptr;
        continue;
      }
      char* end = WriteFloatDigits(p, v, 3, 1);
      if (end == nullptr) {
        out.append(line.data(), static_cast<std::size_t>(p - line.data()));
        AppendFloatDigits(out, row.values()[static_cast<std::size_t>(c)], 3, 1);
        p = line.data();
      } else {
        p = end;
      }
    }
    *p++ = '\r';
    *p++ = '\n';
    out.append(line.data(), static_cast<std::size_t>(p - line.data()));
    if (out.size() >= piece) flush(out);
  }
}

// Pieces of the text as the writer takes them: small enough to stay in the cache.
constexpr std::size_t kWritePiece = 1 << 20;

}  // namespace

ProjectFileHead ProjectFileHeadOf(const SurveyModel& model, const ProjectHeader& header) {
  return {header, model.IPWindows, model.TopoHeader, model.TopoExtraLine};
}

std::string FormatProjectFile(const SurveyModel& model, const ProjectHeader& header) {
  std::string out;
  FormatProject(model, header, out, static_cast<std::size_t>(-1), [](std::string&) {});
  return out;
}

Status ParseProjectFile(std::string_view bytes, ProjectPart part, const std::filesystem::path& file,
                        ProjectFileData& out, LoadProgress* progress) {
  return ProjectParser(bytes, file, progress).Parse(part, out);
}

Status LookAtProjectHead(std::string_view head, ProjectPart part, const std::filesystem::path& file) {
  ProjectFileData data;
  ProjectParser parser(head, file, nullptr);
  const Status s = parser.Parse(part, data);
  // The first lines end where the file goes on.
  return s || parser.RanOut() ? Status::Ok() : s;
}

bool LooksLikeProjectText(std::string_view head) {
  if (!TakeTextStart(head)) return false;
  LineReader reader(head);
  std::string_view line;
  if (!reader.Next(line)) return false;
  if (IsWindowLine(line) && !reader.Next(line)) return false;
  std::vector<std::string_view> words;
  SplitWordViews(line, 0, words);
  std::size_t n = 0;
  if (words.size() < 3) return false;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!ParseCount(words[k], n)) return false;
  }
  if (!reader.Next(line) || !ParseCount(line, n) || !reader.Next(line)) return false;
  if (n == 0) return ParseCount(line, n);
  arofdoubleM numbers;
  SplitFloats(line.substr(0, line.find('#')), 0, numbers);
  return numbers.size() >= 7;
}

bool LooksLikeProjectFile(const std::filesystem::path& file) {
  // Room for the longest lines the look needs: the window line, the header, the
  // count and the first electrode.
  constexpr std::size_t kHead = 4 * kMaxInputLineBytes;
  std::string head;
  return ReadFileHead(file, kHead, head) && LooksLikeProjectText(head);
}

FileCommandResult SaveProject(const std::filesystem::path& file, const SurveyModel& model,
                              FileControls& controls, Prompt& prompt,
                              const FileSettings& settings) {
  FileCommandResult result;
  std::filesystem::path target = file;
  target.replace_extension(".qkp");
  const ProjectHeader header{controls.switchMode.Mode(), controls.frequencyIndex,
                             controls.surveyType};
  // Written a piece at a time: the text of a large survey is never held whole.
  AtomicFileWriter writer(target);
  std::string piece;
  piece.reserve(kWritePiece + kRowColumns * (kFloatDigitsRoom + 1) + 2);
  FormatProject(model, header, piece, kWritePiece, [&](std::string& text) {
    writer.Write(text);
    text.clear();
  });
  writer.Write(piece);
  const Status s = writer.Commit();
  if (!s) {
    result.message =
        FileFailureText(FileText::CannotWrite, target, s.message());
    prompt.Message(result.message);
    return result;
  }
  controls.caption = FileCaption(controls.switchMode.Mode(), settings.vivIroVariant, target);
  result.done = true;
  result.written = target;
  return result;
}

ReadResult LoadProject(ReaderCall& call) {
  // The open may have read the text already, to see that it is a project. A file
  // whose first lines are no project's is not read whole.
  std::string_view bytes;
  const Status s = ReadCallFileLooked(call, bytes, [&call](std::string_view head) {
    return LookAtProjectHead(head, ProjectPart::Whole, call.file);
  });
  if (!s) return ReadResult::Failed(s.message());
  return LoadProjectText(call, bytes);
}

ReadResult LoadProjectText(ReaderCall& call, std::string_view bytes) {
  ProjectFileData data;
  if (Status s = ParseProjectFile(bytes, ProjectPart::Whole, call.file, data, call.progress); !s) {
    return ReadResult::Failed(s.message());
  }
  // The parser has checked that the header holds them.
  arofdoubleM header;
  SplitFloats(data.headerLine, 0, header);
  try {
    // Rows whose indices the reader found plain need no check.
    CheckElectrodeIndices(data.plainRowIndices ? MeasurementTable() : data.rows, data.profiles,
                          data.electrodes.size());
  } catch (const std::out_of_range& e) {
    return ReadResult::Failed(SurveyProblem(call.file, e));
  }

  SurveyDraft& d = call.draft;
  FileControls& controls = d.controls;
  if (data.hasWindows) d.model.IPWindows = std::move(data.windows);

  // Switch mode, then the frequency in the list that mode filled, then the survey
  // type. A value outside its list selects nothing new. The rows replace the
  // protocol and their currents index the list of the file's mode, so that mode is
  // applied without asking.
  const std::optional<std::int32_t> mode = RoundToInt32(header[0]);
  if (mode && *mode >= 0 && *mode < kSwitchModeCount) {
    ApplySwitchModeInDraft(d, *mode, call.settings.vivIroVariant);
  }
  const std::optional<std::int32_t> frequency = RoundToInt32(header[1]);
  if (frequency && *frequency >= 0 && *frequency < controls.switchMode.Tables().FrequencyCount()) {
    controls.frequencyIndex = *frequency;
  }
  const std::optional<std::int32_t> type = RoundToInt32(header[2]);
  if (type && *type >= 0 && *type <= 4) controls.surveyType = *type;
  d.surveyTypeApplied = true;

  const std::vector<std::string_view> fields = SplitAtBlanks(data.headerLine);
  if (fields.size() >= 4) d.model.TopoHeader = UnescapeWord(fields[3]);
  if (fields.size() >= 5) d.model.TopoExtraLine = UnescapeWord(fields[4]);

  d.model.Electrodes = std::move(data.electrodes);
  SetSpacingFromElectrodes(d.model.Electrodes, controls);
  SetElectrodeCountBoxes(d.model.Electrodes, controls);
  d.model.Profiles = std::move(data.profiles);
  d.model.Measurements = std::move(data.rows);

  // The window may paint between the steps over every row, too.
  const std::size_t rows = d.model.Measurements.size();
  auto stepDone = [&] {
    if (call.progress != nullptr) call.progress->Reached(rows, rows);
  };
  try {
    FindProfileOrigins(d.model);
    ComputeAllRowGeometry(d);
  } catch (const std::out_of_range& e) {
    return ReadResult::Failed(SurveyProblem(call.file, e));
  }
  stepDone();
  GroupGraphsAfterLoad(d, call.settings);
  stepDone();
  SelectFirstProfile(d);
  return ReadResult::Loaded();
}

FileCommandResult LoadSecondSet(const std::filesystem::path& file, SurveyModel& model,
                                Prompt& prompt) {
  std::string bytes;
  const Status s = ReadInputFileLooked(file, bytes, [&file](std::string_view head) {
    return LookAtProjectHead(head, ProjectPart::SecondSet, file);
  });
  if (!s) return Failure(s.message(), prompt);
  try {
    return LoadSecondSetText(bytes, file, model, prompt);
  } catch (const std::bad_alloc& e) {
    return Failure(ReadExceptionProblem(file, e), prompt);
  }
}

FileCommandResult LoadSecondSetText(std::string_view bytes, const std::filesystem::path& file,
                                    SurveyModel& model, Prompt& prompt) {
  FileCommandResult result;
  auto fail = [&](std::string text) { return Failure(std::move(text), prompt); };
  ProjectFileData data;
  if (Status s = ParseProjectFile(bytes, ProjectPart::SecondSet, file, data); !s) {
    return fail(s.message());
  }

  // The first open row of each position key.
  const elecarray& open = model.Electrodes;
  auto openX = [&](const MeasurementRow& row, int c, double& x) {
    const std::int32_t i = row.Int(c);
    if (i == -1) {
      x = MissingValue;
      return true;
    }
    if (i < 0 || static_cast<std::size_t>(i) >= open.size()) return false;
    x = open[static_cast<std::size_t>(i)].x;
    return true;
  };
  std::unordered_map<PairKey, std::size_t, PairKeyHash> firstRow;
  firstRow.reserve(model.Measurements.size());
  for (std::size_t r = 0; r < model.Measurements.size(); ++r) {
    const MeasurementRow& row = model.Measurements[r];
    double x[4];
    bool ok = true;
    for (int c = 0; c < 4; ++c) ok = ok && openX(row, col::A + c, x[c]);
    if (ok) firstRow.try_emplace(MakePairKey(x[0], x[1], x[2], x[3]), r);
  }

  struct Assignment {
    std::size_t row;
    double ui, eta;
  };
  std::vector<Assignment> assignments;
  for (std::size_t k = 0; k < data.rows.size(); ++k) {
    const MeasurementRow& row = data.rows[k];
    double x[4];
    for (int c = 0; c < 4; ++c) {
      const std::int32_t i = row.Int(col::A + c);
      if (i == -1) {
        x[c] = MissingValue;
      } else if (i >= 0 && static_cast<std::size_t>(i) < data.electrodes.size()) {
        x[c] = data.electrodes[static_cast<std::size_t>(i)].x;
      } else {
        return fail(FileProblem(FileText::CannotRead, file, data.rowLines[k], FileText::BadSurvey,
                                "electrode index outside the file's electrodes"));
      }
    }
    auto it = firstRow.find(MakePairKey(x[0], x[1], x[2], x[3]));
    if (it != firstRow.end()) assignments.push_back({it->second, row[col::UI], row[col::Eta]});
  }
  for (const Assignment& a : assignments) {
    model.Measurements[a.row][col::UI2] = a.ui;
    model.Measurements[a.row][col::Eta2] = a.eta;
  }
  result.done = true;
  if (!assignments.empty()) result.changes = Change::RowValues;
  return result;
}

namespace {

// The shift of "add to project"; empty when cancelled, or refused with a message.
std::optional<double> AskShift(Prompt& prompt, FileCommandResult& result) {
  const std::optional<std::string> answer = prompt.InputText(Message(kMessageShift), "", "0");
  if (!answer) return std::nullopt;
  const double shift = StrToFloatChecked(*answer);
  if (shift == MissingValue || !std::isfinite(shift)) {
    result = Failure(FileTextFor(FileText::BadShift), prompt);
    return std::nullopt;
  }
  return shift;
}

// The file as "add to project" takes it, parsed and its rows' electrodes checked: a
// file it cannot add is refused before the shift is asked.
Status ParseForMerge(std::string_view bytes, const std::filesystem::path& file, ProjectFileData& data) {
  if (Status s = ParseProjectFile(bytes, ProjectPart::ForMerge, file, data); !s) return s;
  for (std::size_t k = 0; k < data.rows.size(); ++k) {
    for (int c = col::A; c <= col::N; ++c) {
      const std::int32_t i = data.rows[k].Int(c);
      if (i != -1 && (i < 0 || static_cast<std::size_t>(i) >= data.electrodes.size())) {
        return Status::Error(FileProblem(FileText::CannotRead, file, data.rowLines[k], FileText::BadSurvey,
                                         "electrode index outside the file's electrodes"));
      }
    }
  }
  return Status::Ok();
}

FileCommandResult MergeProject(const ProjectFileData& data, const std::filesystem::path& file, double shift,
                               SurveyModel& model, FileControls& controls, Prompt& prompt,
                               const FileSettings& settings);

// Parses and checks the file, then asks the shift and merges.
FileCommandResult AddProjectBytes(std::string_view bytes, const std::filesystem::path& file, SurveyModel& model,
                                  FileControls& controls, Prompt& prompt, const FileSettings& settings) {
  ProjectFileData data;
  if (Status s = ParseForMerge(bytes, file, data); !s) return Failure(s.message(), prompt);
  FileCommandResult result;
  const std::optional<double> shift = AskShift(prompt, result);
  if (!shift) return result;
  return MergeProject(data, file, *shift, model, controls, prompt, settings);
}

}  // namespace

FileCommandResult AddProjectFile(const std::filesystem::path& file, SurveyModel& model,
                                 FileControls& controls, Prompt& prompt,
                                 const FileSettings& settings) {
  std::string bytes;
  const Status s = ReadInputFileLooked(file, bytes, [&file](std::string_view head) {
    return LookAtProjectHead(head, ProjectPart::ForMerge, file);
  });
  if (!s) return Failure(s.message(), prompt);
  try {
    return AddProjectBytes(bytes, file, model, controls, prompt, settings);
  } catch (const std::bad_alloc& e) {
    return Failure(ReadExceptionProblem(file, e), prompt);
  }
}

FileCommandResult AddProjectFileText(std::string_view bytes, const std::filesystem::path& file,
                                     SurveyModel& model, FileControls& controls, Prompt& prompt,
                                     const FileSettings& settings) {
  return AddProjectBytes(bytes, file, model, controls, prompt, settings);
}

namespace {

FileCommandResult MergeProject(const ProjectFileData& data, const std::filesystem::path& file, double shift,
                               SurveyModel& model, FileControls& controls, Prompt& prompt,
                               const FileSettings& settings) {
  FileCommandResult result;
  auto fail = [&](std::string text) { return Failure(std::move(text), prompt); };

  SurveyDraft d = StartDraft(model, controls, true);
  elecarray& electrodes = d.model.Electrodes;
  // The remote electrodes a data file placed off the line (in no profile) meet only
  // each other, where they stand: taken for one of the line's electrodes, or kept
  // out of the line, they would turn the rows of a pole array into others.
  const std::vector<std::uint8_t> openOff = OffLineRemotes(electrodes, d.model.Profiles);
  const std::vector<std::uint8_t> fileOff = OffLineRemotes(data.electrodes, data.profiles);
  std::unordered_map<double, std::int32_t> byX;
  std::map<std::array<double, 3>, std::int32_t> offAt;
  byX.reserve(electrodes.size() + data.electrodes.size());
  for (std::size_t i = 0; i < electrodes.size(); ++i) {
    const elecrec& e = electrodes[i];
    if (openOff[i] != 0) {
      offAt.try_emplace({Key(e.x), Key(e.y), Key(e.z)}, static_cast<std::int32_t>(i));
    } else {
      byX.try_emplace(Key(e.x), static_cast<std::int32_t>(i));
    }
  }
  std::vector<std::int32_t> map(data.electrodes.size());
  for (std::size_t k = 0; k < data.electrodes.size(); ++k) {
    const elecrec& f = data.electrodes[k];
    const double x = f.x + shift;
    const auto next = static_cast<std::int32_t>(electrodes.size());
    const bool off = fileOff[k] != 0;
    std::int32_t index = next;
    if (off) {
      index = offAt.try_emplace({Key(x), Key(f.y), Key(f.z)}, next).first->second;
    } else {
      index = byX.try_emplace(Key(x), next).first->second;
    }
    if (index == next) {
      elecrec e;
      e.x = x;
      e.y = f.y;
      e.z = f.z;
      e.mirrorZ = f.mirrorZ;
      e.label = f.label;
      e.fileValue = f.fileValue;
      e.remote = f.remote;
      e.elevation = f.elevation;
      e.inProfile = off ? 0 : 1;
      electrodes.push_back(e);
    }
    map[k] = index;
  }
  SetSpacingFromElectrodes(electrodes, d.controls);
  SetElectrodeCountBoxes(electrodes, d.controls);

  // The appended electrodes go into the last profile; a survey without profiles
  // gets one.
  if (d.model.Profiles.empty()) d.model.Profiles.emplace_back();
  apr& last = d.model.Profiles.back();
  last.electrodes.clear();
  for (std::size_t i = 0; i < electrodes.size(); ++i) {
    if (electrodes[i].inProfile != 0) last.electrodes.push_back(static_cast<std::int32_t>(i));
  }
  const auto lastProfile = static_cast<double>(d.model.Profiles.size() - 1);

  // The file's current indices name the list of its own mode; its rows move onto
  // the list in force by value.
  MeasurementTable added;
  added.reserve(data.rows.size());
  for (std::size_t k = 0; k < data.rows.size(); ++k) {
    MeasurementRow row = data.rows[k];
    for (int c = col::A; c <= col::N; ++c) {
      const std::int32_t i = row.Int(c);
      if (i == -1) continue;  // ParseForMerge checked the others
      row[c] = map[static_cast<std::size_t>(i)];
    }
    // A profile the open survey does not have would leave the row without positions.
    if (!d.model.IsProfileIndex(row.Int(col::Profile))) row[col::Profile] = lastProfile;
    added.push_back(row);
  }
  CurrentRemap remap;
  arofdoubleM header;
  SplitFloats(data.headerLine, 0, header);
  const std::optional<std::int32_t> fileMode = header.empty() ? std::nullopt : RoundToInt32(header[0]);
  if (fileMode && *fileMode >= 0 && *fileMode < kSwitchModeCount) {
    const arofdoubleM fileCurrents = SwitchModeTablesFor(*fileMode).CurrentList;
    const arofdoubleM& currents = d.controls.switchMode.Tables().CurrentList;
    if (fileCurrents != currents) remap = RemapCurrents(added, fileCurrents, currents);
  }
  d.model.Measurements.insert(d.model.Measurements.end(), added.begin(), added.end());

  try {
    FindProfileOrigins(d.model);
    ComputeAllRowGeometry(d);
    GroupGraphsAfterLoad(d, settings);
    ClassifyMNLengths(d.model);
    ClassifyAndJudgeRows(d.model, settings.remeasureLimits);
  } catch (const std::out_of_range& e) {
    return fail(SurveyProblem(file, e));
  }
  result.activeHasRows = SelectFirstProfile(d);
  CommitDraft(std::move(d), model, controls);
  result.done = true;
  result.replaced = std::make_shared<SurveyDraft>(std::move(d));
  result.changes = Change::Electrodes | Change::Profiles | Change::RowSet;
  if (const std::string text = CurrentRemapText(remap); !text.empty()) prompt.Message(text);
  return result;
}

}  // namespace

}  // namespace tarv
