#include "files/import_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "files/column_text.h"
#include "files/file_texts.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/long_real.h"
#include "platform/rounding.h"

namespace tarv {

namespace {

constexpr std::string_view kWorkFileName = "tmp.tmp";
constexpr std::size_t kWorkFilePiece = 1 << 20;

ReadResult WorkFileFailure(const Status& s, const std::filesystem::path& file) {
  return ReadResult::Failed(FileFailureText(FileText::CannotWrite, file, s.message()));
}

}  // namespace

void WorkFileSink::Write(std::string_view piece) {
  if (!writer_) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    writer_.emplace(file_);
  }
  writer_->Write(piece);
}

ReadResult WorkFileSink::Finish(std::string_view rest) {
  Write(rest);
  if (Status s = writer_->Commit(); !s) return WorkFileFailure(s, file_);
  return ReadResult::Loaded();
}

ReadResult LoadImportedText(ReaderCall& call, const ImportedText& imported) {
  if (imported.workFile != nullptr) {
    if (ReadResult r = imported.workFile->Finish(imported.columnText); !r.loaded()) return r;
  } else {
    std::filesystem::path temp;
    if (Status s = WriteWorkFile(call.settings, kWorkFileName, imported.columnText, temp); !s) {
      return WorkFileFailure(s, temp);
    }
  }
  // The column text reader derives chargeability from the windows, so they are in
  // place before it runs.
  if (imported.ipWindows) call.draft.model.IPWindows = *imported.ipWindows;
  ColumnTextOptions options;
  options.windowTimesAssumed = imported.windowTimesAssumed;
  options.signedResistance = imported.signedResistance;
  // The text just written is not read back; messages name the user's file.
  ReadResult r = imported.records
                     ? LoadColumnRecords(call, *imported.records, call.file, options)
                     : LoadColumnTextBytes(call, imported.columnText, call.file, options);
  // One message says all there is to say; a failure says why nothing loaded (lines
  // skipped as short, say), never what a load would have given.
  if (r.loaded()) {
    std::string said;
    for (const auto* notes : {&imported.loadNotes, &imported.notices}) {
      for (const std::string& note : *notes) said += (said.empty() ? "" : "\n") + note;
    }
    if (!said.empty()) call.prompt.Message(said);
  } else if (!r.message.empty()) {
    for (const std::string& notice : imported.notices) r.message += "\n" + notice;
  }
  return r;
}

double RemotePositions::Take(double p, std::size_t line) {
  // An absent value is no position taken for absent.
  if (p == MissingValue || !(std::fabs(p) >= limit_)) return p;
  if (count_++ == 0) firstLine_ = line;
  return MissingValue;
}

void RemotePositions::Tell(ImportedText& out, const std::filesystem::path& file) const {
  if (count_ == 0) return;
  out.notices.push_back(FileProblemWith(FileText::FileNote, file, 0, FileText::RemotePositionsRead,
                                        {std::to_string(count_), FloatToStrDigits(limit_, 0, 1),
                                         std::to_string(firstLine_)}));
}

ColumnTextWriter::ColumnTextWriter(ImportedText& out)
    : text_(out.columnText), records_(out.records.emplace()), workFile_(out.workFile) {
  text_.clear();
  if (workFile_ != nullptr) text_.reserve(kWorkFilePiece + 4096);
}

void ColumnTextWriter::Header(std::string_view names) {
  records_.Start(names);
  text_ += names;
  text_ += "\r\n";
  lineStart_ = lastWordEnd_ = text_.size();
}

void ColumnTextWriter::EndWord(double value) {
  line_.push_back(value);
  lastWordEnd_ = text_.size();
}

// The value a long real reads back as: its fifteen digits times a power of ten,
// worked out as the number parser works it out; parsed from the text written at
// `start` where the digits are not at hand.
void ColumnTextWriter::EndLongReal(double v, std::size_t start) {
  std::uint64_t digits = 0;
  int exponent = 0;
  if (!AppendLongReal(text_, v, digits, exponent)) {
    EndWord(StrToFloatChecked(std::string_view(text_).substr(start)));
    return;
  }
  double value = 0;
  if (!ExactDecimal(digits, exponent - 14, v < 0, value)) {
    value = StrToFloatChecked(std::string_view(text_).substr(start));
  }
  EndWord(value);
}

void ColumnTextWriter::LongReal(double v) { EndLongReal(v, text_.size()); }

void ColumnTextWriter::ValueOrAbsent(double v) {
  if (v == MissingValue) {
    text_ += '*';  // AppendValueOrAbsent
    EndWord(MissingValue);
    return;
  }
  EndLongReal(v, text_.size());
}

void ColumnTextWriter::Position(double v) {
  AppendExactPosition(text_, v);
  // The shortest text that reads back as v; "0" for -0.
  EndWord(v == MissingValue || !std::isfinite(v) ? MissingValue : v + 0.0);
}

void ColumnTextWriter::Text(std::string_view word) { Text(word, StrToFloatChecked(word)); }

void ColumnTextWriter::Text(std::string_view word, double value) {
  text_ += word;
  EndWord(value);
}

void ColumnTextWriter::EndLine() {
  // The reader's splitter gives one more, empty word after two or more separators at
  // the end of a line, and one for a line of separators alone.
  const std::size_t trailing = text_.size() - (line_.empty() ? lineStart_ : lastWordEnd_);
  if (trailing >= (line_.empty() ? 1u : 2u)) line_.push_back(MissingValue);
  text_ += "\r\n";
  records_.AddLine(line_);
  line_.clear();
  if (workFile_ != nullptr && text_.size() >= kWorkFilePiece) {
    workFile_->Write(text_);
    text_.clear();
  }
  lineStart_ = lastWordEnd_ = text_.size();
}

void ColumnTextWriter::Relief(const arofcomplexM& points) {
  text_ += "topo^\r\n";
  arofcomplexM relief;
  for (const ComplexValue& p : points) {
    const std::size_t x = text_.size();
    AppendValueOrAbsent(text_, p.re);
    const std::size_t xEnd = text_.size();
    text_ += ' ';
    AppendValueOrAbsent(text_, p.im);
    const std::size_t zEnd = text_.size();
    text_ += "\r\n";
    // A line gives a point when both its words are numbers ("*" is none).
    const std::string_view t = text_;
    double vx = 0, vz = 0;
    if (ParseNumber(t.substr(x, xEnd - x), vx) && ParseNumber(t.substr(xEnd + 1, zEnd - xEnd - 1), vz)) {
      relief.push_back({vx, vz});
    }
  }
  records_.SetRelief("topo^", std::move(relief));
  lineStart_ = lastWordEnd_ = text_.size();
}

void ColumnTextWriter::Reserve(std::size_t read, std::size_t total) {
  // A sample of the input first: lines of other kinds (comments, headers) must not
  // make a file of many short lines ask for room it will not use.
  constexpr std::size_t kSample = 64 * 1024;
  if (reserved_ || read < kSample || read >= total) return;
  reserved_ = true;
  const double share = static_cast<double>(total) / static_cast<double>(read) * 1.05;
  if (workFile_ == nullptr) {
    text_.reserve(static_cast<std::size_t>(static_cast<double>(text_.size()) * share) + 256);
  }
  records_.Reserve(static_cast<std::size_t>(static_cast<double>(records_.size()) * share) + 16);
}

ReadResult ImportConverted(ReaderCall& call, TextConverter convert) {
  // The first lines first: a file they refuse, or pass on as of another kind, is not
  // read whole (a binary file, another program's file).
  std::string_view head;
  bool whole = false;
  if (Status s = ReadCallHead(call, head, whole); !s) return ReadResult::Failed(s.message());
  if (!whole) {
    ImportedText look;
    look.headLines = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
    ReadResult r = convert(head, call.file, look);
    if (!r.loaded() && look.decidedByHead) return r;
  }
  std::string_view bytes;
  if (Status s = ReadCallFile(call, bytes); !s) return ReadResult::Failed(s.message());
  WorkFileSink workFile(call.settings.workFolder / kWorkFileName);
  ImportedText imported;
  imported.workFile = &workFile;
  ReadResult r = convert(bytes, call.file, imported);
  if (!r.loaded()) return r;
  ReleaseCallText(call);
  return LoadImportedText(call, imported);
}

arofcomplexM WindowsFromTimes(std::span<const double> times) {
  arofcomplexM w;
  if (times.size() < 2) return w;
  double start = times[0];
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double width = times[i];
    w.push_back({width, start + width / 2});
    start += width;
  }
  return w;
}

void AppendExactPosition(std::string& out, double v) {
  if (v == MissingValue || !std::isfinite(v)) {
    out += '*';
    return;
  }
  std::array<char, 512> buf;
  if (RoundHalfEven(v) == v) {
    if (auto i = RoundToInt64(v)) {
      const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), *i);
      out.append(buf.data(), end.ptr);
      return;
    }
  }
  // Positions on a grid of halves, quarters or tenths: the fewest decimals that read
  // back as v are the shortest text, and the nearest such decimals read back as v
  // if any do (the division of an integer below 2^53 by an exact power of ten
  // rounds once, as reading the text does).
  constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
  for (int d = 1; d <= 4; ++d) {
    const std::optional<std::uint64_t> q = ScaledHalfEven(v, d);
    if (!q || *q >= (std::uint64_t{1} << 53)) break;
    if (static_cast<double>(*q) / kPowers[d] != std::fabs(v)) continue;
    char* p = buf.data();
    if (v < 0) *p++ = '-';
    const std::uint64_t unit = static_cast<std::uint64_t>(kPowers[d]);
    p = std::to_chars(p, buf.data() + buf.size(), *q / unit).ptr;
    *p++ = '.';
    std::uint64_t fraction = *q % unit;
    for (int k = d - 1; k >= 0; --k) {
      p[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out.append(buf.data(), p + d);
    return;
  }
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
  out.append(buf.data(), res.ptr);
}

void AppendValueOrAbsent(std::string& out, double v) {
  if (v == MissingValue || !std::isfinite(v)) {
    out += '*';
    return;
  }
  AppendLongReal(out, v);
}

std::size_t JoinedWordValues(std::string_view line, arofdoubleM& values) {
  std::vector<std::string_view> words;
  return JoinedWordValues(line, values, words);
}

void AppendJoinedValue(arofdoubleM& values, bool number, double value, bool& previousText) {
  // Joining a run of words that are no numbers gives one word that is no number.
  if (!number && previousText) return;
  values.push_back(number ? value : MissingValue);
  previousText = !number;
}

std::size_t JoinedWordValues(std::string_view line, arofdoubleM& values,
                             std::vector<std::string_view>& words) {
  SplitWordViews(line, 0, words);
  values.clear();
  bool previousText = false;
  std::size_t numbers = 0;
  for (std::string_view w : words) {
    double v = 0;
    const bool number = ParseNumber(w, v);
    numbers += number ? 1 : 0;
    AppendJoinedValue(values, number, v, previousText);
  }
  return numbers;
}

std::size_t LineFieldCount(const std::vector<std::string_view>& words) {
  return words.size() - (!words.empty() && words.back().empty() ? 1 : 0);
}

bool ReadsAsDataRow(const std::vector<std::string_view>& words) {
  double v = 0;
  return !words.empty() && (words.front() == "*" || ParseNumber(words.front(), v));
}

std::string_view HeaderSeparators(std::string_view line) {
  // A name holding a semicolon does not make a comma-separated header one of
  // semicolons: the more frequent of the two separates.
  if (std::count(line.begin(), line.end(), ';') > std::count(line.begin(), line.end(), ',')) {
    return ";\t";
  }
  if (line.find_first_of("\t,") != std::string_view::npos) return "\t,";
  return {};
}

bool IsDelimitedHeader(std::string_view line) { return !HeaderSeparators(line).empty(); }

void SplitFields(std::string_view line, std::string_view separators,
                 std::vector<std::string_view>& out) {
  out.clear();
  if (separators.size() == 1 || separators.size() == 2) {
    // One pass over the line: find_first_of looks each character up in the set with
    // a call of its own.
    const char s0 = separators.front();
    const char s1 = separators.back();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
      const char* first = p;
      while (p != end && *p != s0 && *p != s1) ++p;
      const char* last = p;
      while (first != last && (*first == ' ' || *first == '\t')) ++first;
      while (last != first && (last[-1] == ' ' || last[-1] == '\t')) --last;
      out.push_back(first == last ? std::string_view()
                                  : std::string_view(first, static_cast<std::size_t>(last - first)));
      if (p == end) return;
      ++p;
    }
  }
  for (;;) {
    const std::size_t end = line.find_first_of(separators);
    std::string_view field = line.substr(0, end);
    const std::size_t first = field.find_first_not_of(" \t");
    field = first == std::string_view::npos
                ? std::string_view()
                : field.substr(first, field.find_last_not_of(" \t") - first + 1);
    out.push_back(field);
    if (end == std::string_view::npos) return;
    line.remove_prefix(end + 1);
  }
}

void SplitHeaderNames(std::string_view line, bool keepEmpty, std::vector<std::string_view>& out) {
  const std::string_view separators = HeaderSeparators(line);
  if (separators.empty()) {
    SplitWordViews(line, 0, out);
    return;
  }
  SplitFields(line, separators, out);
  if (!keepEmpty) std::erase(out, std::string_view());
}

std::string ListHeaderNames(std::string_view line) {
  std::vector<std::string_view> names;
  SplitHeaderNames(line, false, names);
  std::string list;
  for (std::string_view n : names) {
    if (!list.empty()) list += ", ";
    list += n;
    if (list.size() > kMaxQuotedChars) break;  // the quote is cut there anyway
  }
  return QuotedFileText(list);
}

}  // namespace tarv
