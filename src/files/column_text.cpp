#include "files/column_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>

#include "display/decay.h"
#include "files/file_texts.h"
#include "files/import_text.h"
#include "files/load_steps.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "model/protocol_checks.h"
#include "model/protocol_sort.h"
#include "model/relief.h"
#include "model/value_lists.h"
#include "platform/big_block_allocator.h"
#include "platform/cp1251.h"
#include "platform/first_seen_index.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"
#include "processing/remeasure.h"

namespace tarv {

// --- Value lists ---------------------------------------------------------------

void AddUniqueValueAbs(arofdoubleM& list, double tolerance, double value) {
  if (value == MissingValue) return;
  IndexOfValueAbs(list, value, tolerance);  // appends when nothing is within
}

void SortValuesAscending(arofdoubleM& list) { SortValues(list); }

int IndexOfValueNear(const arofdoubleM& list, double value) {
  if (value == MissingValue) return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::fabs(list[i] - value) < 1e-5) return static_cast<int>(i);
  }
  return -1;
}

double InterpolateRelief(std::span<const double> xs, std::span<const double> ys, double x) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 2)
    throw std::out_of_range("relief interpolation needs two points, got " + std::to_string(n));
  std::size_t i = 0;
  while (i < n && !(x <= xs[i])) ++i;
  if (i == 0) return LinearInterpolate(x, xs[0], xs[1], ys[0], ys[1]);
  if (i < n) return LinearInterpolate(x, xs[i - 1], xs[i], ys[i - 1], ys[i]);
  return LinearInterpolate(x, xs[n - 2], xs[n - 1], ys[n - 2], ys[n - 1]);
}

namespace {
constexpr double kProfileTolerance = 1e-5;
// An electrode number from x / spacing this near a whole number is that number.
constexpr double kWholeLabelTolerance = 1e-9;
}  // namespace

void NumberProfiles(std::span<double> numbers) {
  // Kept values; a value is kept when none kept lies within the tolerance. The
  // neighbourhood searched is twice the tolerance wide, so rounding of v -+ 2t can
  // never hide an element that the exact test accepts.
  std::set<double> kept;
  auto near = [](const auto& sorted, double v) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), v - 2 * kProfileTolerance);
    for (; it != sorted.end() && *it <= v + 2 * kProfileTolerance; ++it) {
      if (std::fabs(*it - v) < kProfileTolerance) return it;
    }
    return sorted.end();
  };
  for (double v : numbers) {
    auto it = kept.lower_bound(v - 2 * kProfileTolerance);
    bool found = false;
    for (; it != kept.end() && *it <= v + 2 * kProfileTolerance; ++it) {
      if (std::fabs(*it - v) < kProfileTolerance) {
        found = true;
        break;
      }
    }
    if (!found) kept.insert(v);
  }
  const std::vector<double> sorted(kept.begin(), kept.end());
  for (double& v : numbers) {
    auto it = near(sorted, v);
    v = static_cast<double>(it - sorted.begin());
  }
}

ReliefLines::ReliefLines(std::span<const double> xs, std::span<const double> ys)
    : xs_(xs), ys_(ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 2)
    throw std::out_of_range("relief interpolation needs two points, got " + std::to_string(n));
  xs_ = xs.first(n);
  ys_ = ys.first(n);
  prefixMax_.resize(n);
  double m = xs_[0];
  for (std::size_t i = 0; i < n; ++i) {
    m = std::max(m, xs_[i]);
    prefixMax_[i] = m;
  }
}

double ReliefLines::operator()(double x) const {
  // The first index with x <= xs[i] is the first whose running maximum reaches x.
  const std::size_t n = xs_.size();
  const auto i = static_cast<std::size_t>(
      std::lower_bound(prefixMax_.begin(), prefixMax_.end(), x) - prefixMax_.begin());
  if (i == 0) return LinearInterpolate(x, xs_[0], xs_[1], ys_[0], ys_[1]);
  if (i < n) return LinearInterpolate(x, xs_[i - 1], xs_[i], ys_[i - 1], ys_[i]);
  return LinearInterpolate(x, xs_[n - 2], xs_[n - 1], ys_[n - 2], ys_[n - 1]);
}

// --- Reader ----------------------------------------------------------------------

namespace {

namespace field {
enum : int {
  Ax, Ay, Az, Bx, By, Bz, Mx, My, Mz, Nx, Ny, Nz,  // electrode positions
  UI, Rho, Weight, Profile, Eta, SP, Current,
  ARemote, BRemote, MRemote, NRemote,  // 1: the electrode is a remote one placed off the line
  Count
};
}  // namespace field

constexpr int kMaxWindowWord = 48;   // window words accepted
constexpr int kDefaultWindows = 21;  // windows that get a default time
constexpr int kWindowsRead = col::IPWindowCount;  // every window a row has a column for

struct Header {
  std::array<int, field::Count> position;
  std::array<int, kMaxWindowWord + 1> window;  // [N] word index of window N
  int recognised = 0;
  int highest = -1;              // highest word index of a recognised field
  int words = 0;                 // words of the header line
  std::vector<int> readWindows;  // the first kWindowsRead windows present, ascending
  std::vector<std::string> unknown;  // the words that name no column
};

// The window number after "ipi": an optional sign and digits.
bool WindowNumber(std::string_view s, int& n) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > 1000000) return false;
  }
  n = static_cast<int>(negative ? -v : v);
  return true;
}

// Fills `h` from the lower-cased first line; false with the offending word when a
// window word has no window number 1..48.
bool ParseHeader(std::string_view line, Header& h, std::string& badWord) {
  h.position.fill(-1);
  h.window.fill(-1);
  std::vector<std::string_view> words;
  SplitWordViews(line, 0, words);
  h.words = static_cast<int>(LineFieldCount(words));
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::string_view word = words[w];
    const int at = static_cast<int>(w);
    auto has = [&](std::string_view k) { return word.find(k) != std::string_view::npos; };
    struct Key {
      const char* contains;
      const char* is;
      int field;
    };
    static constexpr Key keys[] = {
        {"c1x", "c1", field::Ax},
        {"c1y", nullptr, field::Ay},
        {"c1z", nullptr, field::Az},
        {"c2x", "c2", field::Bx},
        {"c2y", nullptr, field::By},
        {"c2z", nullptr, field::Bz},
        {"p1x", "p1", field::Mx},
        {"p1y", nullptr, field::My},
        {"p1z", nullptr, field::Mz},
        {"p2x", "p2", field::Nx},
        {"p2y", nullptr, field::Ny},
        {"p2z", nullptr, field::Nz},
        {"res", nullptr, field::UI},
        {"ro_a", nullptr, field::Rho},
        {"weight", nullptr, field::Weight},
        {"pr", nullptr, field::Profile},
        {"eta", nullptr, field::Eta},
        {"sp", nullptr, field::SP},
        {"current", nullptr, field::Current},
        {"c1remote", nullptr, field::ARemote},
        {"c2remote", nullptr, field::BRemote},
        {"p1remote", nullptr, field::MRemote},
        {"p2remote", nullptr, field::NRemote},
    };
    bool known = false;
    for (const Key& k : keys) {
      if (has(k.contains) || (k.is != nullptr && word == k.is)) {
        h.position[k.field] = at;
        known = true;
      }
    }
    if (!known && !has("ipi")) h.unknown.emplace_back(word);
    if (has("ipi")) {
      int n = 0;
      if (word.size() < 3 || !WindowNumber(word.substr(3), n) || n < 1 || n > kMaxWindowWord) {
        badWord.assign(word);
        return false;
      }
      h.window[n] = at;
    }
  }
  for (int f = 0; f < field::Count; ++f) {
    if (h.position[f] >= 0) {
      ++h.recognised;
      h.highest = std::max(h.highest, h.position[f]);
    }
  }
  for (int n = 1; n <= kMaxWindowWord; ++n) {
    if (h.window[n] >= 0) {
      ++h.recognised;
      h.highest = std::max(h.highest, h.window[n]);
      if (h.readWindows.size() < static_cast<std::size_t>(kWindowsRead)) h.readWindows.push_back(n);
    }
  }
  return true;
}

constexpr int kPositionFields[4] = {field::Ax, field::Bx, field::Mx, field::Nx};
constexpr int kRemoteFields[4] = {field::ARemote, field::BRemote, field::MRemote, field::NRemote};

bool HasPositionField(const Header& h) {
  return std::any_of(std::begin(kPositionFields), std::end(kPositionFields),
                     [&](int f) { return h.position[f] >= 0; });
}

// Why a header cannot start a column text.
struct HeaderProblem {
  std::size_t line;
  FileText what;
  std::string detail;
};

}  // namespace

// The records in one block, record after record: a slot for each field the header
// names (the others are absent in every record), then the windows read.
struct ColumnRecords::Data {
  Header header;
  std::optional<HeaderProblem> problem;
  std::array<int, field::Count> slot{};  // of each field, -1 when not named
  std::size_t stride = 0;
  // Tens of megabytes for a large file: mapped as huge pages.
  std::vector<double, BigBlockAllocator<double>> values;
  bool topo = false;
  std::string topoLine;  // lower-cased, Windows-1251
  std::optional<std::string> extraLine;
  // The rows of a file and the relief of the topography section after them; rows
  // appended to a file after its section start a block of their own.
  struct Block {
    std::size_t first = 0;  // its first record
    bool section = false;   // a topography line follows its rows
    arofcomplexM relief;
  };
  std::vector<Block> blocks = std::vector<Block>(1);

  std::size_t size() const { return stride == 0 ? 0 : values.size() / stride; }
  const double* operator[](std::size_t i) const { return values.data() + i * stride; }
  double Field(const double* r, int f) const { return slot[f] < 0 ? MissingValue : r[slot[f]]; }
  double Window(const double* r, std::size_t k) const { return r[stride - header.readWindows.size() + k]; }
  bool GivesPosition(const double* r) const {
    return std::any_of(std::begin(kPositionFields), std::end(kPositionFields),
                       [&](int f) { return Field(r, f) != MissingValue; });
  }

  // The record of a data line of `count` words, `word(k)` giving the value of word
  // k; a line without the word of every recognised field is skipped like a short one.
  // The words a line needs for every recognised field.
  std::size_t Needed() const { return static_cast<std::size_t>(std::max(header.recognised, header.highest + 1)); }

  template <typename Word>
  void Add(std::size_t count, Word word) {
    if (count < Needed() || problem) return;
    const std::size_t at = values.size();
    values.resize(at + stride);
    double* r = values.data() + at;
    for (int f = 0; f < field::Count; ++f) {
      if (slot[f] >= 0) r[slot[f]] = word(static_cast<std::size_t>(header.position[f]));
    }
    double* w = r + stride - header.readWindows.size();
    for (std::size_t k = 0; k < header.readWindows.size(); ++k) {
      w[k] = word(static_cast<std::size_t>(header.window[header.readWindows[k]]));
    }
  }
};

ColumnRecords::ColumnRecords() : data_(std::make_unique<Data>()) {}
ColumnRecords::ColumnRecords(ColumnRecords&&) noexcept = default;
ColumnRecords& ColumnRecords::operator=(ColumnRecords&&) noexcept = default;
ColumnRecords::~ColumnRecords() = default;
ColumnRecords::Data& ColumnRecords::data() { return *data_; }
const ColumnRecords::Data& ColumnRecords::data() const { return *data_; }

void ColumnRecords::Start(std::string_view header) {
  Data& d = *data_;
  std::string lower;
  LowerCase1251(header, lower);
  std::string bad;
  if (!ParseHeader(lower, d.header, bad)) {
    d.problem = HeaderProblem{1, FileText::BadWindowWord, QuotedFileText(bad)};
    return;
  }
  // Without an electrode column no line can give a measurement: the file is some
  // other text (or no text at all) and is not read further.
  if (!HasPositionField(d.header)) {
    d.problem = HeaderProblem{0, FileText::NoElectrodePositions, {}};
    return;
  }
  // A current or potential pair without its first electrode, or without both, where
  // some header word names nothing: that word was meant for the column (a damaged
  // "c1"), and reading on would take every row for another array.
  const auto& at = d.header.position;
  const bool lacks = (at[field::Ax] < 0) || (at[field::Mx] < 0 && at[field::Nx] >= 0) ||
                     (at[field::Mx] < 0 && at[field::Nx] < 0);
  if (lacks && !d.header.unknown.empty()) {
    d.problem = HeaderProblem{1, FileText::UnknownHeaderWords, UnknownWordsList(d.header.unknown)};
    return;
  }
  d.slot.fill(-1);
  int next = 0;
  for (int f = 0; f < field::Count; ++f) {
    if (d.header.position[f] >= 0) d.slot[f] = next++;
  }
  d.stride = static_cast<std::size_t>(next) + d.header.readWindows.size();
}

void ColumnRecords::AddLine(std::span<const double> words) {
  data_->Add(words.size(), [&](std::size_t k) { return words[k]; });
}

void ColumnRecords::SetRelief(std::string_view topoLine, arofcomplexM points) {
  data_->topo = true;
  LowerCase1251(topoLine, data_->topoLine);
  data_->blocks.front().section = true;
  data_->blocks.front().relief = std::move(points);
}

std::size_t ColumnRecords::size() const { return data_->size(); }

void ColumnRecords::Reserve(std::size_t lines) {
  if (data_->stride > 0) data_->values.reserve(lines * data_->stride);
}

namespace {

using ColumnData = ColumnRecords::Data;

// Only a line holding an "o" of either case can hold "topo" or "model" once
// lower-cased; the others are read as they stand (their words are the same).
bool MayHoldKeyword(std::string_view raw) {
  return raw.find('o') != std::string_view::npos || raw.find('O') != std::string_view::npos;
}

// Room for the records is taken once, when this much of the text has been read:
// in proportion to the records found in it.
constexpr std::size_t kSampleBytes = 64 * 1024;

Status Problem(const HeaderProblem& p, const std::filesystem::path& file) {
  return Status::Error(FileProblem(FileText::CannotRead, file, p.line, p.what, p.detail));
}

// A "topo" line: a topography section of the rows before it starts. The survey takes
// the line of the first section, or of the first that says water; the extra line
// of the first that announces one.
void StartSection(ColumnData& out, const std::string& lower, LineReader& reader) {
  if (!out.topo || (out.topoLine.find('w') == std::string::npos && lower.find('w') != std::string::npos)) {
    out.topoLine = lower;
  }
  out.topo = true;
  out.blocks.back().section = true;
  std::string_view extra;
  if (lower.find('#') != std::string::npos && reader.Next(extra) && !out.extraLine) out.extraLine.emplace(extra);
}

// `strict`: the user's own file, read as it stands. A line that reads as a
// measurement but has fewer words than its header's columns or more than its
// header's words is refused with its number: its values cannot be told apart
// (an importer's text, made here, passes short lines over as the reader always did).
// Rows after a topography section are rows appended to the file: they are read as a
// block of their own (ColumnData::Block).
Status ParseColumnText(std::string_view bytes, const std::filesystem::path& file,
                       ColumnRecords& records, bool strict = false) {
  ColumnData& out = records.data();
  LineReader reader(bytes);
  std::string_view raw;
  if (!reader.Next(raw)) {
    return Status::Error(FileProblem(FileText::CannotRead, file, 0, FileText::NoData));
  }
  records.Start(raw);
  if (out.problem) return Problem(*out.problem, file);
  const std::size_t needed = out.Needed();
  const std::size_t most = std::max(needed, static_cast<std::size_t>(out.header.words));
  // The words that give electrodes' places, by their place in a line.
  std::vector<char> place;
  for (int f = field::Ax; f <= field::Nz; ++f) {
    const int at = out.header.position[f];
    if (at < 0) continue;
    if (place.size() <= static_cast<std::size_t>(at)) place.resize(static_cast<std::size_t>(at) + 1, 0);
    place[static_cast<std::size_t>(at)] = 1;
  }
  std::string lower;
  std::vector<std::string_view> words;
  arofdoubleM numbers;
  bool inSection = false;
  bool reserved = false;
  while (reader.Next(raw)) {
    const bool keyword = MayHoldKeyword(raw);
    if (keyword) LowerCase1251(raw, lower);
    const bool topo = keyword && lower.find("topo") != std::string::npos;
    if (inSection) {
      // The section ends at "model" written in lower case.
      if (raw.find("model") != std::string_view::npos) break;
      if (topo) {
        StartSection(out, lower, reader);
        continue;
      }
      SplitFloats(raw, 0, numbers);
      if (numbers.size() == 2) {
        out.blocks.back().relief.push_back({numbers[0], numbers[1]});
        continue;
      }
      SplitWordViews(raw, 0, words);
      if (!ReadsAsDataRow(words)) continue;
      inSection = false;
      out.blocks.push_back({out.size(), false, {}});
    } else if (topo) {
      inSection = true;
      StartSection(out, lower, reader);
      continue;
    } else {
      SplitWordViews(raw, 0, words);
    }
    const std::size_t count = LineFieldCount(words);
    // A line holding "model" is the last data line, the word after its values.
    const bool last = keyword && lower.find("model") != std::string::npos;
    if (strict && (count < needed || (count > most && !last)) && ReadsAsDataRow(words)) {
      const bool shortRow = count < needed;
      return Status::Error(FileProblemWith(FileText::CannotRead, file, reader.LineNumber(),
                                           shortRow ? FileText::RowFewerFields : FileText::RowMoreFields,
                                           {std::to_string(count), std::to_string(shortRow ? needed : most)}));
    }
    // A place that is no finite number would read as an absent electrode: a word of
    // a place read as absent is looked at.
    std::optional<std::string_view> notFinite;
    out.Add(words.size(), [&](std::size_t k) {
      const double v = StrToFloatChecked(words[k]);
      if (v == MissingValue && k < place.size() && place[k] && !notFinite && SpellsNonFiniteNumber(words[k])) {
        notFinite = words[k];
      }
      return v;
    });
    if (notFinite) return Status::Error(PlaceNotFiniteProblem(file, reader.LineNumber(), *notFinite));
    if (last) break;
    const auto read = static_cast<std::size_t>(raw.data() + raw.size() - bytes.data());
    if (!reserved && read >= kSampleBytes) {
      reserved = true;
      const double share = static_cast<double>(bytes.size()) / static_cast<double>(read);
      records.Reserve(static_cast<std::size_t>(static_cast<double>(out.size()) * share * 1.05) + 16);
    }
  }
  return Status::Ok();
}

// An electrode of the text: its place, and whether the text marks it a remote one
// placed off the line. A remote electrode at the place of one of the line stays an
// electrode of its own.
struct Position {
  double x, y, z;
  bool remote;
  bool operator==(const Position& o) const {
    return x == o.x && y == o.y && z == o.z && remote == o.remote;
  }
};

// -0 and 0 are the same position.
struct PositionHash {
  std::size_t operator()(const Position& p) const {
    std::uint64_t h = std::bit_cast<std::uint64_t>(p.x + 0.0);
    h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9u ^ std::bit_cast<std::uint64_t>(p.y + 0.0);
    h = (h ^ (h >> 31)) * 0x94D049BB133111EBu ^ std::bit_cast<std::uint64_t>(p.z + 0.0);
    h = (h ^ (h >> 32)) * 0xBF58476D1CE4E5B9u ^ static_cast<std::uint64_t>(p.remote);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// Every electrode that is A, B, M or N of a row of profile p, once each and in
// ascending order, for every profile: from the rows' electrodes and profile
// numbers, taken profile by profile.
void FillProfileElectrodes(std::span<const std::array<std::int32_t, 4>> rowElectrodes,
                           std::span<const double> rowProfiles, std::size_t electrodes,
                           arpr& profiles) {
  const std::size_t count = profiles.size();
  std::vector<std::size_t> start(count + 1, 0);
  for (double p : rowProfiles) ++start[static_cast<std::size_t>(p) + 1];
  for (std::size_t p = 0; p < count; ++p) start[p + 1] += start[p];
  std::vector<std::size_t> byProfile(rowProfiles.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < rowProfiles.size(); ++i) {
    byProfile[next[static_cast<std::size_t>(rowProfiles[i])]++] = i;
  }
  std::vector<std::int64_t> takenBy(electrodes, -1);
  for (std::size_t p = 0; p < count; ++p) {
    arofintM& list = profiles[p].electrodes;
    for (std::size_t k = start[p]; k < start[p + 1]; ++k) {
      for (const std::int32_t e : rowElectrodes[byProfile[k]]) {
        if (e < 0 || takenBy[static_cast<std::size_t>(e)] == static_cast<std::int64_t>(p)) continue;
        takenBy[static_cast<std::size_t>(e)] = static_cast<std::int64_t>(p);
        list.push_back(e);
      }
    }
    std::sort(list.begin(), list.end());
  }
}

void Build(ReaderCall& call, const ColumnData& data, const ColumnTextOptions& options) {
  SurveyDraft& d = call.draft;
  SurveyModel& m = d.model;
  FileControls& controls = d.controls;
  const Header& h = data.header;
  const int mode = controls.switchMode.Mode();
  const std::size_t n = data.size();

  // Windows 1..21 named in the header get default times unless the importer set them.
  // Those times are made up, so the chargeability of the file is not recomputed from
  // them; nor from an importer's windows whose times it assumed.
  const bool defaultWindows = m.IPWindows.empty();
  const bool windowTimesGiven = !defaultWindows && !options.windowTimesAssumed;
  if (defaultWindows) {
    for (int w = 1; w <= kDefaultWindows; ++w) {
      if (h.window[w] >= 0) m.IPWindows.push_back({0.1, 0.1 * w + 0.05});
    }
  }

  m.TopoHeader.clear();
  m.TopoExtraLine = "n";
  if (data.topo) {
    if (data.topoLine.find('w') != std::string::npos) {
      m.TopoHeader = Cp1251ToUtf8(data.topoLine);
      controls.surveyType = 3;  // water 2-D, without the list's change handler
    }
    if (data.extraLine) m.TopoExtraLine = Cp1251ToUtf8(*data.extraLine);
  }

  // Distinct electrode positions in order of appearance, then sorted by z, y, x; y
  // and z are 0 where x is given without them.
  bool poleSources = false;
  FirstSeenIndex<Position, PositionHash> made;
  elecarray electrodes;
  std::vector<std::array<std::int32_t, 4>> recordElectrodes(n);
  auto orZero = [](double v) { return v == MissingValue ? 0.0 : v; };
  // Electrode k of a record is marked a remote one placed off the line.
  auto marked = [&](const double* r, int k) {
    const double v = data.Field(r, kRemoteFields[k]);
    return v != MissingValue && v != 0;
  };
  auto positionOf = [&](const double* r, int k) {
    const int x = kPositionFields[k];
    return Position{data.Field(r, x), orZero(data.Field(r, x + 1)), orZero(data.Field(r, x + 2)), marked(r, k)};
  };
  // A source marked remote is a pole's far one.
  auto source = [&](const double* r, int k) {
    return data.Field(r, kPositionFields[k]) != MissingValue && !marked(r, k);
  };
  std::vector<char> markedElectrode;  // by index in order of appearance
  std::vector<std::size_t> madeInBlock;  // the same: the block of the row that made it
  std::size_t block = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double* r = data[i];
    while (block + 1 < data.blocks.size() && data.blocks[block + 1].first <= i) ++block;
    if (!source(r, 0) || !source(r, 1)) poleSources = true;
    for (int k = 0; k < 4; ++k) {
      const double px = data.Field(r, kPositionFields[k]);
      if (px == MissingValue) {
        recordElectrodes[i][k] = -1;
        continue;
      }
      const Position p = positionOf(r, k);
      const auto [index, added] = made.Insert(p);
      if (added) {
        elecrec e;
        e.x = p.x;
        e.y = p.y;
        e.SetDepth(p.z);
        e.inProfile = 1;
        electrodes.push_back(e);
        markedElectrode.push_back(p.remote ? 1 : 0);
        madeInBlock.push_back(block);
      }
      recordElectrodes[i][k] = index;
    }
  }
  std::vector<std::int32_t> order(electrodes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    const elecrec& ea = electrodes[static_cast<std::size_t>(a)];
    const elecrec& eb = electrodes[static_cast<std::size_t>(b)];
    if (ea.z != eb.z) return ea.z < eb.z;
    if (ea.y != eb.y) return ea.y < eb.y;
    return ea.x < eb.x;
  });
  std::vector<std::int32_t> sortedIndex(electrodes.size());
  m.Electrodes.clear();
  m.Electrodes.reserve(electrodes.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sortedIndex[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
    m.Electrodes.push_back(electrodes[static_cast<std::size_t>(order[k])]);
  }
  const bool startRemote = poleSources && (mode == kSwitchRudMn || mode == kSwitchZude64);
  for (elecrec& e : m.Electrodes) e.remote = startRemote ? 1 : 0;
  // The electrodes the file places off the line, by sorted index.
  std::vector<char> placedRemote(m.Electrodes.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    placedRemote[k] = markedElectrode[static_cast<std::size_t>(order[k])];
  }

  // Profiles 0, 1, ... in ascending order of the file's numbers, worked out before
  // the rows are made so that each row is written once.
  std::vector<double> numbers(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double p = data.Field(data[i], field::Profile);
    numbers[i] = p == MissingValue ? 0 : p;
  }
  NumberProfiles(numbers);
  std::size_t profileCount = 0;
  for (double p : numbers) profileCount = std::max(profileCount, static_cast<std::size_t>(p) + 1);

  // Rows, each written whole while it is at hand.
  MeasurementTable& rows = m.Measurements;
  rows.clear();
  rows.reserve(n);
  // The table's pages are mapped aside while the rows are written into them.
  std::optional<big_block::Prefault> mapAhead(std::in_place, rows.data(), n * sizeof(MeasurementRow));
  for (std::size_t i = 0; i < n; ++i) {
    const double* r = data[i];
    auto at = [&](int f) { return data.Field(r, f); };
    MeasurementRow& row = rows.emplace_back();
    row[col::Current] = m.DefaultCurrentIndex;
    row[col::Rho] = at(field::Rho);
    row[col::UI] = at(field::UI);
    row[col::Eta] = at(field::Eta);
    row[col::Weight] = at(field::Weight);
    row[col::CurrentRead] = at(field::Current);
    row[col::SelfPotential] = at(field::SP);
    for (std::size_t k = 0; k < h.readWindows.size(); ++k) {
      row[col::IPFirst + static_cast<int>(k)] = data.Window(r, k);
    }
    row[col::Selected] = at(field::UI) == MissingValue && at(field::Rho) == MissingValue ? 1 : 0;
    row[col::Profile] = numbers[i];
    for (int k = 0; k < 4; ++k) {
      const std::int32_t e = recordElectrodes[i][k];
      recordElectrodes[i][k] = e < 0 ? -1 : sortedIndex[static_cast<std::size_t>(e)];
      row[col::A + k] = recordElectrodes[i][k];
    }
    if (row[col::B] == -1) std::swap(row[col::A], row[col::B]);
    if (row[col::N] == -1) std::swap(row[col::M], row[col::N]);
    auto placed = [&](int c) { return row[c] >= 0 && placedRemote[static_cast<std::size_t>(row[c])] != 0; };
    auto switched = [&](int c) {
      const double e = row[c];
      if (e >= 0 && !placed(c)) m.Electrodes[static_cast<std::size_t>(e)].remote = 0;
    };
    switched(col::M);
    switched(col::N);
    if (row[col::A] >= 0 && row[col::B] >= 0 && !placed(col::A) && !placed(col::B)) {
      switched(col::A);
      switched(col::B);
    }
  }
  for (std::size_t k = 0; k < placedRemote.size(); ++k) {
    if (placedRemote[k] != 0) m.Electrodes[k].remote = 1;
  }

  mapAhead.reset();

  // A block's relief gives their elevations to the electrodes its rows bring first:
  // rows appended to a file after its topography section never move the electrodes
  // of the rows before it, and an electrode both have keeps the first block's.
  for (std::size_t k = 0; k < order.size(); ++k) {
    const arofcomplexM& relief = data.blocks[madeInBlock[static_cast<std::size_t>(order[k])]].relief;
    if (relief.size() >= 2) m.Electrodes[k].elevation = InterpolatePoints(relief, m.Electrodes[k].x);
  }
  ConvertToSlopeDistance(m, controls.surveyType);

  m.Profiles.assign(profileCount, apr());
  if (std::find(placedRemote.begin(), placedRemote.end(), 1) == placedRemote.end()) {
    FillProfileElectrodes(recordElectrodes, numbers, m.Electrodes.size(), m.Profiles);
  } else {
    // The line's electrodes alone give the profile its origin and ends.
    std::vector<std::array<std::int32_t, 4>> onLine = recordElectrodes;
    for (auto& r : onLine) {
      for (std::int32_t& e : r) {
        if (e >= 0 && placedRemote[static_cast<std::size_t>(e)] != 0) e = -1;
      }
    }
    FillProfileElectrodes(onLine, numbers, m.Electrodes.size(), m.Profiles);
  }
  FindProfileOrigins(m);
  SetElectrodeCountBoxes(m.Electrodes, controls);
  // Data bring their own spacing; the RUD protocol's numbers are made from the box's.
  if (!options.labelsFromSpacing) SetSpacingFromElectrodes(m.Electrodes, controls);

  // Electrode numbers: switched electrodes first, then the remote ones.
  double counter = mode == kSwitchRudMn || mode == kSwitchRudAbmn ? 0 : 1;
  for (elecrec& e : m.Electrodes) {
    if (e.remote == 0) e.label = counter++;
  }
  for (elecrec& e : m.Electrodes) {
    if (e.remote != 0) e.label = counter++;
  }
  if (options.labelsFromSpacing) {
    const double spacing = StrToFloatChecked(controls.spacingText);
    // Without a usable spacing the counted numbers stay.
    if (spacing != MissingValue && spacing != 0 && std::isfinite(spacing)) {
      for (elecrec& e : m.Electrodes) {
        // x came from a whole number times the spacing: the quotient is that number
        // but for the rounding of the product and its text.
        const double n = e.x / spacing;
        const double whole = RoundHalfEven(n);
        e.label = std::fabs(n - whole) <= kWholeLabelTolerance * std::max(1.0, std::fabs(n)) ? whole : n;
      }
    }
  }
  std::vector<double> xs, labels;
  for (const elecrec& e : m.Electrodes) {
    if (e.remote == 0) {
      xs.push_back(e.x);
      labels.push_back(e.label);
    }
  }
  // Remote electrodes are numbered from the line of the switched ones, with a whole
  // number as every electrode: one beyond the line's numbers the nearest beyond it
  // that no electrode has yet, one among them the nearest. With fewer than two
  // switched electrodes there is no line and the counted numbers stay.
  if (xs.size() >= 2) {
    const ReliefLines line(xs, labels);
    const auto [lowest, highest] = std::minmax_element(labels.begin(), labels.end());
    std::set<double> taken(labels.begin(), labels.end());
    const auto unheld = [&taken](double whole, double step) {
      // A number so large that a step leaves it as it is stays as it is.
      while (taken.count(whole) != 0 && whole + step != whole) whole += step;
      return whole;
    };
    for (elecrec& e : m.Electrodes) {
      if (e.remote == 0) continue;
      const double n = line(e.x);
      if (!std::isfinite(n)) continue;
      if (n < *lowest) {
        e.label = unheld(std::floor(n), -1);
      } else if (n > *highest) {
        e.label = unheld(std::ceil(n), 1);
      } else {
        e.label = RoundHalfEven(n);
      }
      taken.insert(e.label);
    }
  }

  const arofdoubleM& currents = controls.switchMode.Tables().CurrentList;
  const RemeasureLimits limits = ReadRemeasureLimits(call.settings.remeasureLimits);
  // Resistances none of which is negative are sizes of U/I, as instruments give them
  // and as this program wrote them before it wrote them signed: they stand as read.
  // A signed file of sound readings has a negative resistance wherever K of its
  // order is negative.
  const bool signedResistance =
      options.signedResistance &&
      std::any_of(rows.begin(), rows.end(), [](const MeasurementRow& r) { return r[col::UI] < 0; });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    MeasurementRow& row = rows[i];
    // Over the file's own window times a row's chargeability is the one every edit of
    // its windows gives; a row without windows keeps the file's.
    if (windowTimesGiven && HasWindowValues(row, m.IPWindows)) {
      row[col::Eta] = DecayChargeability(row, m.IPWindows);
    }
    if (signedResistance && row[col::UI] != MissingValue) {
      // The factor of the electrodes as the file gave them, before the row's own
      // order exchanged any: the rows are still those of the records.
      const std::array<std::int32_t, 4>& e = recordElectrodes[i];
      const double k = GeometricFactor(m.Electrodes, e[0], e[1], e[2], e[3], false);
      if (IsUsableFactor(k) && k < 0) row[col::UI] = -row[col::UI];
    }
    // An apparent resistivity below zero is a measuring fault: the U/I made from it
    // keeps its sign, as a resistance read with it would.
    const bool negativeRho =
        row[col::UI] == MissingValue && row[col::Rho] != MissingValue && row[col::Rho] < 0;
    ComputeRowGeometry(i, m, currents);
    if (negativeRho && row[col::UI] != MissingValue) row[col::UI] = -std::fabs(row[col::UI]);
    row[col::ArrayCode] = ClassifyArray(i, m);
    JudgeRow(row, limits);
  }

  // The sort moves rows whole; where it exchanges no electrodes within a row, every
  // array code stays that of the row's electrodes and the open need not judge the
  // rows again.
  d.rowsJudged = !SortProtocol(rows, m.Electrodes).normalised;
  GroupGraphsAfterLoad(d, call.settings);
  MarkAllProtocolErrors(rows, true, call.settings.protocolChecks);
  if (m.DisplayParameter == 0) m.DisplayParameter = 2;
  SelectFirstProfile(d);
  controls.locked = true;
}

// The checks every column text passes, then Build on a copy of the draft's state so
// that a failure part-way leaves the draft as it was.
ReadResult BuildDraft(ReaderCall& call, const ColumnData& data, const std::filesystem::path& file,
                      const ColumnTextOptions& options) {
  if (data.problem) return ReadResult::Failed(Problem(*data.problem, file).message());
  if (data.size() == 0) {
    return ReadResult::Failed(FileProblem(FileText::CannotRead, file, 0, FileText::NoData));
  }
  bool anyPosition = false;
  for (std::size_t i = 0; i < data.size() && !anyPosition; ++i) {
    anyPosition = data.GivesPosition(data[i]);
  }
  if (!anyPosition) {
    return ReadResult::Failed(
        FileProblem(FileText::CannotRead, file, 0, FileText::NoElectrodePositions));
  }
  SurveyDraft& d = call.draft;
  SurveyDraft before{d.model,      d.controls,           d.switchModeSetup, d.surveyTypeApplied,
                     d.rowsJudged, d.firstProfileHasRows};
  try {
    Build(call, data, options);
  } catch (const std::out_of_range& e) {
    d = std::move(before);
    return ReadResult::Failed(
        FileProblem(FileText::CannotRead, file, 0, FileText::BadSurvey, e.what()));
  }
  return ReadResult::Loaded();
}

}  // namespace

ReadResult LoadColumnTextBytes(ReaderCall& call, std::string_view bytes,
                               const std::filesystem::path& file,
                               const ColumnTextOptions& options) {
  ColumnRecords records;
  if (Status s = ParseColumnText(bytes, file, records); !s) return ReadResult::Failed(s.message());
  return BuildDraft(call, records.data(), file, options);
}

ReadResult LoadColumnRecords(ReaderCall& call, const ColumnRecords& records,
                             const std::filesystem::path& file, const ColumnTextOptions& options) {
  return BuildDraft(call, records.data(), file, options);
}

ReadResult LoadColumnText(ReaderCall& call, const std::filesystem::path& file,
                          const ColumnTextOptions& options) {
  std::string bytes;
  if (Status s = ReadInputFile(file, bytes); !s) return ReadResult::Failed(s.message());
  return LoadColumnTextBytes(call, bytes, file, options);
}

ColumnTextEnd LookAtColumnTextEnd(std::string_view bytes, const std::filesystem::path& file) {
  ColumnRecords records;
  ColumnTextEnd end;
  if (Status s = ParseColumnText(bytes, file, records, true); !s) end.problem = s.message();
  end.section = records.data().blocks.back().section;
  return end;
}

ReadResult ReadColumnTextFile(ReaderCall& call) {
  // The header line alone decides whether the text can be read further: a file it
  // refuses (another program's, a binary file) is not read whole.
  std::string_view head;
  bool whole = false;
  if (Status s = ReadCallHead(call, head, whole); !s) return ReadResult::Failed(s.message());
  if (!whole) {
    std::string_view header;
    LineReader(head).Next(header);
    ColumnRecords look;
    look.Start(header);
    if (look.data().problem) return ReadResult::Failed(Problem(*look.data().problem, call.file).message());
  }
  // The last reader of a chain: the text the readers before it declined.
  std::string_view bytes;
  if (Status s = ReadCallFile(call, bytes); !s) return ReadResult::Failed(s.message());
  ColumnRecords records;
  if (Status s = ParseColumnText(bytes, call.file, records, true); !s) {
    return ReadResult::Failed(s.message());
  }
  ReleaseCallText(call);
  // The program's own inversion texts, and those of other programs, carry signed
  // resistances.
  ColumnTextOptions options;
  options.signedResistance = true;
  ReadResult r = BuildDraft(call, records.data(), call.file, options);
  // A header of positions alone loads the layout; the user is told that no values came.
  const Header& h = records.data().header;
  const bool values = h.position[field::UI] >= 0 || h.position[field::Rho] >= 0 ||
                      h.position[field::Eta] >= 0 || !h.readWindows.empty();
  if (r.loaded() && !values) {
    call.prompt.Message(FileProblemWith(FileText::FileNote, call.file, 0,
                                        FileText::NoValueColumns, {"res, ro_a, eta_a, ipi1.."}));
  }
  return r;
}

}  // namespace tarv
