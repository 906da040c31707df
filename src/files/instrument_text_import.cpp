#include "files/instrument_text_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

#include "files/file_texts.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/long_real.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr double kSyscalRemote = 99999;  // |position| at or above: an absent electrode
constexpr std::size_t kSyscalMinWords = 8;
constexpr std::size_t kMinNumbers = 12;  // ABEM and time-window measurement lines
constexpr int kSyscalWindows = 20;
constexpr int kAbemWindows = 9;
constexpr int kTimeWindowWindows = 25;
constexpr std::size_t kAbemWindowTimes = 15;
constexpr std::size_t kTimeWindowTimes = 25;

// Column map: index of each named column's word, -1 when the header lacks it, and
// the window columns by window number.
template <std::size_t N>
struct ColumnMap {
  std::array<int, N> at;
  std::map<int, int> windows;
  ColumnMap() { at.fill(-1); }

  // The highest word index the lines must reach.
  int Highest() const {
    int h = -1;
    for (int c : at) h = std::max(h, c);
    for (const auto& [k, c] : windows) h = std::max(h, c);
    return h;
  }
  // Word `index` is the column of every name it equals exactly (the last such word
  // wins).
  template <typename Names>
  void MatchExact(std::string_view word, int index, const Names& names) {
    for (const auto& [name, column] : names) {
      if (word == name) at[column] = index;
    }
  }
  // The header's words that are no column's (empty names left out), in order.
  template <typename Words>
  std::vector<std::string_view> Unnamed(const Words& words, const std::map<int, int>& more = {}) const {
    const auto in = [](const std::map<int, int>& m, int i) {
      return std::any_of(m.begin(), m.end(), [&](const auto& e) { return e.second == i; });
    };
    std::vector<std::string_view> out;
    for (std::size_t k = 0; k < words.size(); ++k) {
      const int i = static_cast<int>(k);
      const std::string_view w = words[k];
      if (!w.empty() && std::find(at.begin(), at.end(), i) == at.end() && !in(windows, i) && !in(more, i))
        out.push_back(w);
    }
    return out;
  }
  bool Any(std::initializer_list<std::size_t> columns) const {
    for (std::size_t c : columns) {
      if (at[c] >= 0) return true;
    }
    return false;
  }
};

// The window number of `text` when it is a whole number from 1 to `last`.
int WindowNumber(std::string_view text, int last) {
  double v = 0;
  if (!ParseNumber(text, v) || v != std::trunc(v) || v < 1 || v > last) return 0;
  return static_cast<int>(v);
}

void AppendWindowKeywords(std::string& out, const std::map<int, int>& windows) {
  for (const auto& [k, c] : windows) {
    out += "ipi";
    out += std::to_string(k);
    out += ' ';
  }
}

std::string_view TrimBlanks(std::string_view w) {
  while (!w.empty() && (w.front() == ' ' || w.front() == '\t')) w.remove_prefix(1);
  while (!w.empty() && (w.back() == ' ' || w.back() == '\t')) w.remove_suffix(1);
  return w;
}

// The words of a measurement line, each read once: its text, whether it is a
// number, and its value as StrToFloatChecked gives it (MissingValue for a word that
// is no number). `trimmed`: a word's blanks around it are no part of it (tab
// fields), though the value of a word with blanks after it is absent all the same.
class LineWords {
 public:
  template <typename Words>
  void Take(const Words& words, bool trimmed) {
    text_.clear();
    value_.clear();
    read_.clear();
    number_.clear();
    numbers_ = 0;
    for (std::string_view w : words) {
      const std::string_view t = trimmed ? TrimBlanks(w) : w;
      double v = 0;
      const bool number = ParseNumber(t, v);
      numbers_ += number ? 1 : 0;
      text_.push_back(t);
      read_.push_back(v);
      number_.push_back(number ? 1 : 0);
      // The word as it stands reads as a number only without a blank after it.
      const bool plain = !trimmed || w.empty() || (w.back() != ' ' && w.back() != '\t');
      value_.push_back(number && plain ? v : MissingValue);
    }
  }
  std::size_t Count() const { return text_.size(); }
  std::size_t Numbers() const { return numbers_; }
  // The word of `column` as it stands; empty for no such word.
  std::string_view Word(int column) const {
    return column < 0 || static_cast<std::size_t>(column) >= text_.size() ? std::string_view()
                                                                           : std::string_view(text_[static_cast<std::size_t>(column)]);
  }
  // The first word of `columns` (electrodes' places) that is no finite number.
  template <typename Columns>
  std::optional<std::string_view> NonFinitePlace(const Columns& columns) const {
    for (const int c : columns) {
      if (SpellsNonFiniteNumber(Word(c))) return Word(c);
    }
    return std::nullopt;
  }
  // The value of the word of `column`; MissingValue for no such word.
  double Value(int column) const {
    return column < 0 || static_cast<std::size_t>(column) >= value_.size() ? MissingValue
                                                                            : value_[static_cast<std::size_t>(column)];
  }
  // The word of `column` copied as it stands where it is a number (a decimal comma
  // included, which the column text reads as a point); "*" for anything else, or
  // no column.
  void Copy(ColumnTextWriter& out, int column) const {
    const auto c = static_cast<std::size_t>(column);
    if (column < 0 || c >= text_.size() || !number_[c]) {
      out.Text("*", MissingValue);
      return;
    }
    out.Text(text_[c], read_[c]);
  }

 private:
  std::vector<std::string_view> text_;
  std::vector<double> value_;
  std::vector<double> read_;  // the value of the text as written
  std::vector<char> number_;
  std::size_t numbers_ = 0;
};

double Scaled(double v, double factor) { return v == MissingValue ? v : v * factor; }

void EndField(ColumnTextWriter& out) { out.Blank(); }

// A header naming positions but no measured value loads the electrodes and the rows
// without values; the user is told so.
void NoteLayoutOnly(ImportedText& out, const std::filesystem::path& file, std::string_view names) {
  out.loadNotes.push_back(FileProblemWith(FileText::FileNote, file, 0, FileText::NoValueColumns,
                                          {std::string(names)}));
}

// What the survey does not know of a file's window times is taken from its default
// windows: 100 ms wide, the first from 100 ms on.
constexpr double kAssumedDelayMs = 100;
constexpr double kAssumedWidthMs = 100;

// Window columns without times in the file get the default times; the user is told
// that they are assumed.
void NoteDefaultWindowTimes(ImportedText& out, const std::filesystem::path& file) {
  out.loadNotes.push_back(FileProblemWith(
      FileText::FileNote, file, 0, FileText::WindowTimesAssumed,
      {FileTextWith(FileText::DefaultWindowTimes, {FloatToStrDigits(kAssumedWidthMs, 0, 1),
                                                   FloatToStrDigits(kAssumedDelayMs, 0, 1)})}));
}

// ---------------------------------------------------------------- Syscal

enum SyscalColumn { SA, SB, SM, SN, SSp, SCharge, SCurrent, SVoltage, SDeviation, SDelay, SCount };

// The name of a timing column without a unit after it: "tm1 (ms)" and "mdly(ms)"
// name the same columns as "tm1" and "mdly".
std::string_view TimingName(std::string_view w) {
  const std::size_t end = w.find_first_of(" \t(");
  return end == std::string_view::npos ? w : w.substr(0, end);
}

// "Dev. M", "DevM", "M dev": the deviation of the chargeability, not of the
// resistivity.
bool ChargeabilityDeviation(std::string_view w) {
  std::string letters;
  const std::size_t dev = w.find("dev");
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (i >= dev && i < dev + 3) continue;
    const unsigned char c = static_cast<unsigned char>(w[i]);
    if (std::isalpha(c)) letters += static_cast<char>(c);
  }
  return letters == "m";
}

// A delimited header (tabs, commas or semicolons) keeps its names with blanks whole
// ("cole m" is no chargeability) and its empty names as columns, as the lines have
// them.
struct SyscalMap : ColumnMap<SCount> {
  std::map<int, int> widths;  // window widths "tm1".."tm20" (ms) by window number
};

SyscalMap SyscalHeader(std::string_view line) {
  SyscalMap map;
  const std::string lower = LowerCase1251(line);
  std::vector<std::string_view> words;
  SplitHeaderNames(lower, true, words);
  static constexpr std::array<std::pair<std::string_view, SyscalColumn>, 8> exact = {{
      {"spa.1", SA},
      {"spa.2", SB},
      {"spa.3", SM},
      {"spa.4", SN},
      {"sp", SSp},
      {"m", SCharge},
      {"in", SCurrent},
      {"vp", SVoltage},
  }};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i];
    const int at = static_cast<int>(i);
    map.MatchExact(w, at, exact);
    // A window keyword whose number is no whole number from 1 to 20 is no column.
    if (w != "m" && w.size() >= 2 && w.find('m') != std::string::npos) {
      if (int k = WindowNumber(w.substr(1), kSyscalWindows)) map.windows[k] = at;
    }
    // The resistivity's deviation gives the weight: an export with two ("Dev. Rho",
    // "Dev. M") names it first, and the chargeability's is never taken.
    if (w.find("dev") != std::string::npos && map.at[SDeviation] < 0 && !ChargeabilityDeviation(w))
      map.at[SDeviation] = at;
    // The window timing: the delay before the first window and each window's width.
    const std::string_view timing = TimingName(w);
    if (timing == "mdly") map.at[SDelay] = at;
    if (timing.size() > 2 && timing.substr(0, 2) == "tm") {
      if (int k = WindowNumber(timing.substr(2), kSyscalWindows)) map.widths[k] = at;
    }
  }
  return map;
}

// The window timing of one line as the file gives it (ms): the delay, then the
// width of every window from 1 to the last window column; MissingValue where the
// header names no such column or the line has no number there. Empty without
// window columns.
std::vector<double> SyscalTiming(const SyscalMap& map, const arofdoubleM& values) {
  std::vector<double> timing;
  if (map.windows.empty()) return timing;
  auto value = [&](int c) {
    return c >= 0 && static_cast<std::size_t>(c) < values.size() ? values[static_cast<std::size_t>(c)]
                                                                : MissingValue;
  };
  const int last = map.windows.rbegin()->first;
  timing.reserve(static_cast<std::size_t>(last) + 1);
  timing.push_back(value(map.at[SDelay]));
  for (int k = 1; k <= last; ++k) {
    const auto w = map.widths.find(k);
    timing.push_back(w == map.widths.end() ? MissingValue : value(w->second));
  }
  return timing;
}

// The windows of one timing. A window of width 0 (or less) was not measured: it is
// no window. A delay or width the timing lacks is assumed: the default delay, and
// the width of the last window before (the default width for the first).
struct SyscalWindows {
  arofcomplexM times;            // s, of the windows kept
  std::map<int, int> columns;    // window number -> word index, of the windows kept
  std::vector<double> assumed;   // as the timing: the values assumed, MissingValue elsewhere
  bool anyAssumed = false;
};

SyscalWindows ResolveSyscalWindows(const SyscalMap& map, const std::vector<double>& timing) {
  SyscalWindows w;
  w.assumed.assign(timing.size(), MissingValue);
  // Without a measurement there are no times to judge the windows by.
  if (timing.empty()) {
    w.columns = map.windows;
    return w;
  }
  double start = timing[0];
  if (start == MissingValue) {
    start = w.assumed[0] = kAssumedDelayMs;
    w.anyAssumed = true;
  }
  double previous = kAssumedWidthMs;  // the width of the last window before
  for (std::size_t k = 1; k < timing.size(); ++k) {
    double width = timing[k];
    if (width == MissingValue) {
      width = w.assumed[k] = previous;
      w.anyAssumed = true;
    }
    if (width > 0) previous = width;
    if (!(width > 0)) continue;
    const auto column = map.windows.find(static_cast<int>(k));
    if (column != map.windows.end()) {
      w.columns.insert(*column);
      w.times.push_back({width / 1000, (start + width / 2) / 1000});
    }
    start += width;
  }
  return w;
}

// A timing as the instrument's names give it: "Mdly 60 ms, TM1..TM3 40 ms,
// TM4..TM20 0 ms"; a run of windows of one width is named once, and what is
// MissingValue is left out.
std::string SyscalTimingText(const std::vector<double>& timing) {
  const std::string ms = " " + FileTextFor(FileText::Milliseconds);
  std::string text;
  auto put = [&](std::string part, double v) {
    if (!text.empty()) text += ", ";
    text += part + " " + FloatToStrDigits(v, 0, 1) + ms;
  };
  if (!timing.empty() && timing[0] != MissingValue) put("Mdly", timing[0]);
  for (std::size_t k = 1; k < timing.size();) {
    std::size_t end = k + 1;
    while (end < timing.size() && timing[end] == timing[k]) ++end;
    if (timing[k] != MissingValue) {
      std::string name = "TM" + std::to_string(k);
      if (end - k > 1) name += "..TM" + std::to_string(end - 1);
      put(name, timing[k]);
    }
    k = end;
  }
  return text;
}

// The lines of one timing: how many, and the first.
struct TimingRows {
  std::size_t rows = 0;
  std::size_t firstLine = 0;
};

// The values of a measurement line, word i under header column i.
class SyscalLineValues {
 public:
  explicit SyscalLineValues(std::string_view headerSeparators)
      : delimited_(!headerSeparators.empty()), semicolons_(headerSeparators.find(';') != std::string_view::npos) {}

  // The text value i was read from (the first word of a run joined into one).
  std::string_view Source(std::size_t i) const { return i < sources_.size() ? sources_[i] : std::string_view(); }

  const arofdoubleM& Read(std::string_view line) {
    sources_.clear();
    // Under a header of semicolons the fields are between those (and tabs); a comma
    // in one is a decimal comma.
    if (semicolons_ && line.find_first_of(";\t") != std::string_view::npos) {
      SplitFields(line, ";\t", fields_);
      values_.clear();
      for (std::string_view f : fields_) values_.push_back(StrToFloatChecked(f));
      sources_.assign(fields_.begin(), fields_.end());
      return values_;
    }
    // Under a delimited header a line of tab-separated fields four of which are
    // numbers is no comma-separated export: its fields are its values, each read
    // once.
    if (delimited_ && line.find('\t') != std::string_view::npos) {
      SplitFields(line, "\t", fields_);
      values_.clear();
      std::size_t numberFields = 0;
      for (std::string_view f : fields_) {
        double v = 0;
        const bool number = ParseNumber(f, v);
        numberFields += number ? 1 : 0;
        values_.push_back(number ? v : MissingValue);
      }
      if (numberFields >= 4) {
        sources_.assign(fields_.begin(), fields_.end());
        return values_;
      }
    }
    // Its blank- and tab-separated words once: how many are numbers, and the values
    // with neighbouring words that are no numbers joined.
    SplitWordViews(line, 0, words_);
    std::size_t numbers = 0;
    joined_.clear();
    joinedSources_.clear();
    wordValues_.clear();
    bool previousText = false;
    for (std::string_view w : words_) {
      double v = 0;
      const bool number = ParseNumber(w, v);
      numbers += number ? 1 : 0;
      wordValues_.emplace_back(number, v);
      const std::size_t before = joined_.size();
      AppendJoinedValue(joined_, number, v, previousText);
      if (joined_.size() > before) joinedSources_.push_back(w);
    }
    const bool commas = numbers < 4;  // comma-separated export
    const std::string_view separators = commas ? "\t," : "\t";
    if (delimited_ && line.find_first_of(separators) != std::string_view::npos) {
      // Under a delimited header the fields of a delimited line are its columns,
      // empty ones included, so that word i stays under name i.
      SplitFields(line, separators, fields_);
      values_.clear();
      for (std::string_view f : fields_) values_.push_back(StrToFloatChecked(f));
      sources_.assign(fields_.begin(), fields_.end());
    } else if (commas) {
      // The words of the line with its commas made blanks, as CsvLineValues reads
      // them; a word that was already one of the line's own is not parsed again.
      commaFree_.assign(line);
      std::replace(commaFree_.begin(), commaFree_.end(), ',', ' ');
      SplitWordViews(commaFree_, 0, pieces_);
      values_.clear();
      previousText = false;
      std::size_t k = 0;
      for (std::string_view piece : pieces_) {
        // A piece where one of the line's words starts, as long as it, is that word.
        const auto at = piece.data() - commaFree_.data();
        while (k < words_.size() && words_[k].data() - line.data() < at) ++k;
        bool number = false;
        double v = 0;
        if (k < words_.size() && words_[k].data() - line.data() == at &&
            words_[k].size() == piece.size()) {
          std::tie(number, v) = wordValues_[k];
        } else {
          number = ParseNumber(piece, v);
        }
        const std::size_t before = values_.size();
        AppendJoinedValue(values_, number, v, previousText);
        // A piece of the copy stands for the same characters of the line.
        if (values_.size() > before) sources_.push_back(line.substr(static_cast<std::size_t>(at), piece.size()));
      }
    } else {
      values_.swap(joined_);
      sources_.swap(joinedSources_);
    }
    return values_;
  }

 private:
  bool delimited_;
  bool semicolons_;
  std::string commaFree_;
  arofdoubleM values_;
  arofdoubleM joined_;
  std::vector<std::string_view> words_;
  std::vector<std::string_view> fields_;
  std::vector<std::string_view> pieces_;
  std::vector<std::pair<bool, double>> wordValues_;  // (is a number, its value) by word
  std::vector<std::string_view> sources_;        // by value: the text it was read from
  std::vector<std::string_view> joinedSources_;
};

// ---------------------------------------------------------------- ABEM

enum AbemColumn { AA, AB, AM, AN, AResistance, ACurrent, ACharge, AVariance, ACount };

// ---------------------------------------------------------------- time-window text

enum TqipColumn { TA, TB, TM, TN, TRes, TVoltage, TCurrent, TDeviation, TSp, TCharge, TCount };

}  // namespace

void SplitTabs(std::string_view line, int skip, arofstrM& out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size() && line[i] == '\t') ++i;
  int index = 0;
  while (i < line.size()) {
    std::size_t end = line.find('\t', i);
    if (end == std::string_view::npos) end = line.size();
    if (index >= skip) out.emplace_back(line.substr(i, end - i));
    ++index;
    i = end;
    std::size_t tabs = 0;
    while (i < line.size() && line[i] == '\t') {
      ++i;
      ++tabs;
    }
    if (i == line.size() && tabs >= 2) {
      if (index >= skip) out.emplace_back();
    }
  }
}

void ParseTabNumbers(std::string_view line, int skip, arofdoubleM& out) {
  arofstrM words;
  SplitTabs(line, skip, words);
  out.clear();
  for (const std::string& w : words) {
    double v = 0;
    if (ParseNumber(TrimBlanks(w), v)) out.push_back(v);
  }
}

ReadResult ConvertSyscalText(std::string_view bytes, const std::filesystem::path& file,
                             ImportedText& out) {
  LineReader header(bytes);
  std::string_view headerLine;
  header.Next(headerLine);
  const SyscalMap map = SyscalHeader(headerLine);
  if (!map.Any({SA, SB, SM, SN})) {
    return DecidedAt(out, 1, ReadResult::Failed(FileProblem(FileText::CannotRead, file, 1, FileText::NoPositionNames)));
  }
  // A header word that names no column where the A or M column lacks: a damaged
  // "Spa.1" would otherwise make every row another array.
  if (map.at[SA] < 0 || map.at[SM] < 0) {
    const std::string lower = LowerCase1251(headerLine);
    std::vector<std::string_view> words;
    SplitHeaderNames(lower, true, words);
    const std::vector<std::string_view> unknown = map.Unnamed(words, map.widths);
    if (!unknown.empty()) {
      return DecidedAt(out, 1, ReadResult::Failed(FileProblem(FileText::CannotRead, file, 1,
                                                              FileText::UnknownHeaderWords, UnknownWordsList(unknown))));
    }
  }
  int highest = map.Highest();
  for (const auto& [k, c] : map.widths) highest = std::max(highest, c);
  // A line too short for a column the header named is no measurement.
  const std::size_t needed = std::max(kSyscalMinWords, static_cast<std::size_t>(highest) + 1);
  SyscalLineValues lineValues(HeaderSeparators(headerLine));
  auto measurement = [&](std::string_view line) -> const arofdoubleM* {
    const arofdoubleM& values = lineValues.Read(line);
    return values.size() < needed ? nullptr : &values;
  };
  if ((map.at[SVoltage] < 0 || map.at[SCurrent] < 0) && map.at[SCharge] < 0 &&
      map.windows.empty()) {
    NoteLayoutOnly(out, file, "Vp, In, M, M1..M20");
  }

  // The survey holds one set of window times: the one most lines share (the first
  // of them on a tie). Lines measured with other times keep their chargeability M
  // and lose their windows, which would be drawn on times they were not measured at.
  std::map<std::vector<double>, TimingRows> timings;
  std::vector<double> used;
  if (map.at[SDelay] < 0 && map.widths.empty()) {
    // No timing column: every line has the same, none, and need not be read twice.
    if (!map.windows.empty()) {
      used.assign(static_cast<std::size_t>(map.windows.rbegin()->first) + 1, MissingValue);
    }
  } else if (!map.windows.empty()) {
    LineReader reader(bytes);
    std::string_view line;
    reader.Next(line);
    while (reader.Next(line)) {
      if (const arofdoubleM* values = measurement(line)) {
        TimingRows& t = timings[SyscalTiming(map, *values)];
        if (t.rows++ == 0) t.firstLine = reader.LineNumber();
      }
    }
    const TimingRows* best = nullptr;
    for (const auto& [timing, rows] : timings) {
      if (best == nullptr || rows.rows > best->rows ||
          (rows.rows == best->rows && rows.firstLine < best->firstLine)) {
        best = &rows;
        used = timing;
      }
    }
  }
  const SyscalWindows windows = ResolveSyscalWindows(map, used);

  ColumnTextWriter text(out);
  {
    std::string names = "c1 c2 p1 p2 res eta_a current weight sp ";
    AppendWindowKeywords(names, windows.columns);
    text.Header(names);
  }
  // Letters play no part in a measurement line (a word that is no number is absent
  // whatever its case), so the lines are read as they stand.
  LineReader reader(bytes);
  std::string_view line;
  reader.Next(line);
  std::size_t shortLines = 0;
  std::size_t firstShort = 0;
  std::size_t rows = 0;
  RemotePositions remote(kSyscalRemote);
  while (reader.Next(line)) {
    const arofdoubleM* measured = measurement(line);
    if (measured == nullptr) {
      if (line.find_first_not_of(" \t,") != std::string_view::npos) {
        if (shortLines++ == 0) firstShort = reader.LineNumber();
      }
      continue;
    }
    const arofdoubleM& values = *measured;
    for (int c = SA; c <= SN; ++c) {
      const std::string_view source = map.at[c] >= 0 ? lineValues.Source(static_cast<std::size_t>(map.at[c])) : "";
      if (SpellsNonFiniteNumber(source)) {
        return ReadResult::Failed(PlaceNotFiniteProblem(file, reader.LineNumber(), source));
      }
    }
    ++rows;
    auto at = [&](SyscalColumn c) { return map.at[c] >= 0 ? values[map.at[c]] : MissingValue; };
    std::array<double, 4> pos{};
    for (int c = SA; c <= SN; ++c) {
      const double p = remote.Take(at(static_cast<SyscalColumn>(c)), reader.LineNumber());
      pos[c] = p;
      text.Position(p);
      text.Blank();
    }
    const double u = at(SVoltage);
    const double i = at(SCurrent);
    text.ValueOrAbsent(u != MissingValue && i != MissingValue ? std::fabs(u / i) : MissingValue);
    text.Blank();
    text.ValueOrAbsent(Scaled(at(SCharge), 0.1));
    text.Blank();
    text.ValueOrAbsent(i);
    text.Blank();
    if (map.at[SDeviation] < 0) {
      text.Text("1");
    } else {
      const double dev = at(SDeviation);
      text.ValueOrAbsent(dev == MissingValue ? dev : std::max(0.0, 1 - dev / 100));
    }
    text.Blank();
    if (map.at[SSp] < 0) {
      text.Text("0");
    } else {
      const double sp = at(SSp);
      const double d = pos[SM] - pos[SN];
      const double sign = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
      text.ValueOrAbsent(sp == MissingValue ? sp : sign * sp);
    }
    text.Blank();
    const bool ownTimes = timings.size() < 2 || SyscalTiming(map, values) == used;
    for (const auto& [k, c] : windows.columns) {
      text.ValueOrAbsent(ownTimes ? Scaled(values[c], 0.1) : MissingValue);
      text.Blank();
    }
    text.EndLine();
    text.Reserve(static_cast<std::size_t>(line.data() + line.size() - bytes.data()), bytes.size());
  }

  if (rows > 0 && !map.windows.empty()) {
    out.ipWindows = windows.times;
    // The instrument's total M, of another meaning than a chargeability of the
    // windows, stands where their times are not all the file's.
    out.windowTimesAssumed = windows.anyAssumed;
    if (windows.anyAssumed) {
      out.loadNotes.push_back(FileProblemWith(FileText::FileNote, file, 0, FileText::WindowTimesAssumed,
                                              {SyscalTimingText(windows.assumed)}));
    }
  }
  if (timings.size() > 1) {
    // The other timings, most rows first, a few of them named.
    std::vector<std::pair<const std::vector<double>*, TimingRows>> others;
    std::size_t otherRows = 0;
    for (const auto& [timing, rows] : timings) {
      if (timing == used) continue;
      others.emplace_back(&timing, rows);
      otherRows += rows.rows;
    }
    std::stable_sort(others.begin(), others.end(), [](const auto& x, const auto& y) {
      return x.second.rows != y.second.rows ? x.second.rows > y.second.rows
                                            : x.second.firstLine < y.second.firstLine;
    });
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t k = 0; k < others.size() && k < kNamed; ++k) {
      if (k > 0) named += "; ";
      named += FileTextWith(FileText::TimingSetRows,
                            {SyscalTimingText(*others[k].first), std::to_string(others[k].second.rows),
                             std::to_string(others[k].second.firstLine)});
    }
    if (others.size() > kNamed) named += "; ...";
    out.loadNotes.push_back(FileProblemWith(
        FileText::FileNote, file, 0, FileText::WindowTimesDiffer,
        {std::to_string(timings.at(used).rows), SyscalTimingText(used),
         // One other set names its own row count.
         others.size() > 1 ? FileTextWith(FileText::OtherTimingRows, {std::to_string(otherRows)}) : std::string(),
         named}));
  }
  remote.Tell(out, file);
  if (shortLines > 0) {
    out.notices.push_back(FileProblemWith(
        FileText::FileNote, file, 0, FileText::ShortLinesSkipped,
        {std::to_string(shortLines), std::to_string(needed), std::to_string(firstShort)}));
  }
  return ReadResult::Loaded();
}

ReadResult ConvertAbemText(std::string_view bytes, const std::filesystem::path& file,
                           ImportedText& out) {
  LineReader reader(bytes);
  std::string_view line;
  std::string header;
  std::size_t headerLine = 0;
  arofdoubleM times;
  bool found = false;
  while (reader.Next(line)) {
    // Both lines sought hold a "(" or a "_", which no case mapping makes: the lines
    // of another kind of file are passed over without being lowered.
    if (line.find('(') == std::string_view::npos && line.find('_') == std::string_view::npos) {
      continue;
    }
    std::string lower = LowerCase1251(line);
    if (lower.find("ip_windowseclist") != std::string::npos) SplitFloats(lower, 0, times);
    // Either pair of position names makes the header: a damaged "a(x)" is then said
    // rather than the file passed over.
    const auto has = [&](std::string_view name) { return lower.find(name) != std::string::npos; };
    if ((has("a(x)") && has("m(x)")) || (has("b(x)") && has("n(x)"))) {
      headerLine = reader.LineNumber();
      header = std::move(lower);
      found = true;
      break;
    }
  }
  // No header in the first lines: no file of this kind has so long a preamble.
  if (!found) return DecidedAt(out, 1, ReadResult::NotThisFormat());
  if (reader.AtEnd()) return ReadResult::NotThisFormat();

  if (times.size() >= 2) {
    if (times.size() > kAbemWindowTimes) times.resize(kAbemWindowTimes);
    out.ipWindows = WindowsFromTimes(times);
  }

  ColumnMap<ACount> map;
  arofstrM words;
  SplitTabs(header, 0, words);
  static constexpr std::array<std::pair<std::string_view, AbemColumn>, 7> exact = {{
      {"a(x)", AA},
      {"b(x)", AB},
      {"m(x)", AM},
      {"n(x)", AN},
      {"r(ohm)", AResistance},
      {"i(ma)", ACurrent},
      {"ip(1)", ACharge},
  }};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const int at = static_cast<int>(i);
    map.MatchExact(w, at, exact);
    if (w.find("var") != std::string::npos) map.at[AVariance] = at;
    if (w.find("ip(") != std::string::npos && w.size() == 5) {
      if (int k = WindowNumber(std::string_view(w).substr(3, 1), kAbemWindows)) map.windows[k] = at;
    }
  }
  // Without the A or M column every row would load as another array: a word that
  // names nothing was meant for it.
  if (map.at[AA] < 0 || map.at[AM] < 0) {
    if (const auto unknown = map.Unnamed(words); !unknown.empty()) {
      return DecidedAt(out, headerLine,
                       ReadResult::Failed(FileProblem(FileText::CannotRead, file, headerLine,
                                                      FileText::UnknownHeaderWords, UnknownWordsList(unknown))));
    }
  }
  const int highest = map.Highest();
  if (map.at[AResistance] < 0 && map.at[ACharge] < 0 && map.windows.empty()) {
    NoteLayoutOnly(out, file, "R(Ohm), IP(1)..IP(9)");
  }
  if (!map.windows.empty() && !out.ipWindows) NoteDefaultWindowTimes(out, file);

  ColumnTextWriter text(out);
  {
    std::string names = "c1 c2 p1 p2 res eta_a weight current ";
    AppendWindowKeywords(names, map.windows);
    text.Header(names);
  }
  LineWords fields;
  while (reader.Next(line)) {
    SplitTabs(line, 0, words);
    fields.Take(words, true);
    if (const auto bad = fields.NonFinitePlace(std::array{map.at[AA], map.at[AB], map.at[AM], map.at[AN]})) {
      return ReadResult::Failed(PlaceNotFiniteProblem(file, reader.LineNumber(), *bad));
    }
    if (fields.Numbers() < kMinNumbers || static_cast<int>(fields.Count()) <= highest) continue;
    for (AbemColumn c : {AA, AB, AM, AN, AResistance}) {
      fields.Copy(text, map.at[c]);
      EndField(text);
    }
    const double charge = fields.Value(map.at[ACharge]);
    if (charge == MissingValue) {
      text.Text("*");
    } else {
      std::array<char, 64> buf;
      const int n = std::snprintf(buf.data(), buf.size(), "%.2f", charge / 10);
      text.Text(std::string_view(buf.data(), static_cast<std::size_t>(std::clamp(n, 0, 63))));
    }
    EndField(text);
    const double variance = fields.Value(map.at[AVariance]);
    text.LongReal(variance == MissingValue ? 1.0 : std::max(0.0, 1 - variance / 100));
    EndField(text);
    fields.Copy(text, map.at[ACurrent]);
    EndField(text);
    for (const auto& [k, c] : map.windows) {
      text.ValueOrAbsent(Scaled(fields.Value(c), 0.1));
      EndField(text);
    }
    text.EndLine();
    text.Reserve(static_cast<std::size_t>(line.data() + line.size() - bytes.data()), bytes.size());
  }
  return ReadResult::Loaded();
}

ReadResult ConvertTimeWindowText(std::string_view bytes, const std::filesystem::path& file,
                                 ImportedText& out) {
  LineReader reader(bytes);
  std::string_view line;
  if (!reader.Next(line) || LowerCase1251(line).find("tqip") == std::string::npos) {
    return DecidedAt(out, 1, ReadResult::NotThisFormat());
  }
  // Window times in milliseconds: the start of the first window, then the widths.
  if (reader.Next(line)) {
    std::string lower = LowerCase1251(line);
    std::size_t p = lower.find("t=");
    std::size_t skip = 2;
    if (p == std::string::npos) {
      p = lower.find("t =");
      skip = 3;
    }
    std::string times = p == std::string::npos ? lower : lower.substr(p + skip);
    std::replace(times.begin(), times.end(), ',', ' ');
    arofdoubleM t;
    SplitFloats(times, 0, t);
    if (t.size() >= 2) {
      if (t.size() > kTimeWindowTimes) t.resize(kTimeWindowTimes);
      for (double& v : t) v /= 1000;
      out.ipWindows = WindowsFromTimes(t);
    }
  }

  ColumnMap<TCount> map;
  arofstrM words;
  if (reader.Next(line)) {
    SplitWords(LowerCase1251(line), 0, words);
    static constexpr std::array<std::pair<std::string_view, TqipColumn>, 7> exact = {{
        {"c1", TA},
        {"c2", TB},
        {"p1", TM},
        {"p2", TN},
        {"res", TRes},
        {"vp", TVoltage},
        {"i", TCurrent},
    }};
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      const int at = static_cast<int>(i);
      map.MatchExact(w, at, exact);
      if (w.find("sd") != std::string::npos) map.at[TDeviation] = at;
      if (w.find("sp") != std::string::npos) map.at[TSp] = at;
      if (w.find("mx") != std::string::npos) map.at[TCharge] = at;
      if (w.find("ip") != std::string::npos && w.size() >= 3) {
        if (int k = WindowNumber(std::string_view(w).substr(2), kTimeWindowWindows)) {
          map.windows[k] = at;
        }
      }
    }
  }
  // Without the A or M column every row would load as another array: a word that
  // names nothing was meant for it.
  if (map.Any({TA, TB, TM, TN}) && (map.at[TA] < 0 || map.at[TM] < 0)) {
    if (const auto unknown = map.Unnamed(words); !unknown.empty()) {
      return DecidedAt(out, reader.LineNumber(),
                       ReadResult::Failed(FileProblem(FileText::CannotRead, file, reader.LineNumber(),
                                                      FileText::UnknownHeaderWords, UnknownWordsList(unknown))));
    }
  }
  const int highest = map.Highest();
  if (map.Any({TA, TB, TM, TN}) && map.at[TRes] < 0 && map.at[TCharge] < 0 &&
      map.windows.empty()) {
    NoteLayoutOnly(out, file, "Res, Mx, IP1..IP25");
  }
  if (!map.windows.empty() && !out.ipWindows) NoteDefaultWindowTimes(out, file);

  ColumnTextWriter text(out);
  {
    std::string names = "c1 c2 p1 p2 ro_a weight current sp eta_a ";
    AppendWindowKeywords(names, map.windows);
    text.Header(names);
  }
  LineWords fields;
  std::vector<std::string_view> views;
  while (reader.Next(line)) {
    SplitWordViews(line, 0, views);
    fields.Take(views, false);
    if (const auto bad = fields.NonFinitePlace(std::array{map.at[TA], map.at[TB], map.at[TM], map.at[TN]})) {
      return ReadResult::Failed(PlaceNotFiniteProblem(file, reader.LineNumber(), *bad));
    }
    if (fields.Numbers() < kMinNumbers || static_cast<int>(fields.Count()) <= highest) continue;
    for (TqipColumn c : {TA, TB, TM, TN}) {
      fields.Copy(text, map.at[c]);
      EndField(text);
    }
    text.ValueOrAbsent(fields.Value(map.at[TRes]));
    EndField(text);
    const double sd = fields.Value(map.at[TDeviation]);
    const double vp = fields.Value(map.at[TVoltage]);
    double weight = 1;
    if (sd != MissingValue && vp != MissingValue && vp != 0) {
      weight = std::max(0.0, 1 - (sd / vp) / 2);
    }
    text.LongReal(weight);
    EndField(text);
    text.ValueOrAbsent(Scaled(fields.Value(map.at[TCurrent]), 1000));
    EndField(text);
    fields.Copy(text, map.at[TSp]);
    EndField(text);
    text.ValueOrAbsent(fields.Value(map.at[TCharge]));
    EndField(text);
    for (const auto& [k, c] : map.windows) {
      text.ValueOrAbsent(Scaled(fields.Value(c), 0.1));
      EndField(text);
    }
    text.EndLine();
    text.Reserve(static_cast<std::size_t>(line.data() + line.size() - bytes.data()), bytes.size());
  }
  return ReadResult::Loaded();
}

ReadResult ImportAbemTxt(ReaderCall& call) { return ImportConverted(call, ConvertAbemText); }
ReadResult ImportSyscalTxt(ReaderCall& call) { return ImportConverted(call, ConvertSyscalText); }
ReadResult ImportTqipDat(ReaderCall& call) { return ImportConverted(call, ConvertTimeWindowText); }

}  // namespace tarv
