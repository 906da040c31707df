#include "files/res2dinv_import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "files/file_texts.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "platform/cp1251.h"
#include "platform/first_seen_index.h"
#include "platform/long_real.h"
#include "platform/rounding.h"
#include "platform/text_lines.h"

namespace tarv {
namespace {

constexpr int kGeneralArray = 11;
constexpr int kIpWindowsFlag = 11;
constexpr std::size_t kMaxWindows = 15;
constexpr std::size_t kMaxWindowValues = 16;
constexpr double kPointTolerance = 0.01;

enum class IpKind { None, PercentEffect, MetalFactor, Chargeability };

struct DataPoint {
  std::array<double, 4> pos{MissingValue, MissingValue, MissingValue, MissingValue};  // A B M N
  double rhoA = MissingValue;
  double res = MissingValue;
  double ip = MissingValue;
  std::array<double, kMaxWindowValues> windows;
  DataPoint() { windows.fill(MissingValue); }
};
enum { PA, PB, PM, PN };

// An input error with the line it was found on.
struct InputError {
  std::size_t line;
  FileText problem;
  std::string detail;
  // For HeaderValueExpected: what the line should hold, and the line found.
  std::optional<FileText> item = std::nullopt;
  // For a problem of two values: the second (`detail` the first).
  std::string second = {};
};

// The file as the header reader sees it: whitespace-separated numbers, each
// discarding the rest of its line, and whole lines; past the end numbers read 0.
// Lines are taken one at a time, so that memory follows what is read, not the
// file's line count.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : reader_(bytes) { Advance(); }

  bool AtEnd() const { return !has_; }
  // The 1-based number of the line read next.
  std::size_t LineNumber() const { return number_; }

  // The next whole line ("" past the end).
  std::string_view Line() {
    if (AtEnd()) return {};
    const std::string_view l = current_;
    Advance();
    return l;
  }

  // The next whole line without taking it ("" past the end).
  std::string_view PeekLine() const { return has_ ? current_ : std::string_view(); }

  // The next line that is not blank, without taking it ("" past the end); the blank
  // lines before it are taken. `at` gets its number.
  std::string_view PeekFilledLine(std::size_t& at) {
    while (has_ && current_.find_first_not_of(" \t\r\f\v") == std::string_view::npos) Advance();
    at = number_;
    return PeekLine();
  }

  // The next token, the rest of its line discarded; empty at the end of the file.
  std::optional<std::string_view> Token(std::size_t& at) {
    for (; has_; Advance()) {
      const std::string_view l = current_;
      std::size_t b = l.find_first_not_of(" \t\r\f\v");
      if (b == std::string_view::npos) continue;
      std::size_t e = l.find_first_of(" \t\r\f\v", b);
      if (e == std::string_view::npos) e = l.size();
      at = number_;
      Advance();
      return l.substr(b, e - b);
    }
    return std::nullopt;
  }

  double Real() {
    std::size_t at = 0;
    const auto t = Token(at);
    if (!t) return 0;
    double v = 0;
    if (!ParseNumber(*t, v)) throw InputError{at, FileText::NumberExpected, QuotedFileText(*t)};
    return v;
  }

  int Int() {
    std::size_t at = 0;
    const auto t = Token(at);
    if (!t) return 0;
    std::optional<int> v = WholeNumber(*t);
    if (!v) throw InputError{at, FileText::NumberExpected, QuotedFileText(*t)};
    return *v;
  }

  // The first token that is a whole number; lines starting with anything else are
  // passed over. 0 at the end of the file.
  int FirstIntToken() {
    std::size_t at = 0;
    while (const auto t = Token(at)) {
      if (std::optional<int> v = WholeNumber(*t)) return *v;
    }
    return 0;
  }

  // A header value alone on its line: the line's first token as a number, with no
  // further number on the line (words after it are a comment). Anything else, a
  // line of several numbers above all, is no such header line: the file is refused
  // with `item`, what the line should hold. Past the end of the file: 0. `at` gets
  // the line's number.
  double LoneNumber(FileText item, std::size_t& at) {
    at = number_;
    for (; has_; Advance()) {
      const std::string_view l = current_;
      if (l.find_first_not_of(" \t\r\f\v") == std::string_view::npos) continue;
      at = number_;
      Advance();
      SplitWordViews(l, 0, words_);
      double v = 0;
      bool alone = ParseNumber(words_[0], v);
      for (std::size_t k = 1; alone && k < words_.size(); ++k) {
        double other = 0;
        alone = !ParseNumber(words_[k], other);
      }
      if (!alone) throw InputError{at, FileText::HeaderValueExpected, QuotedFileText(l), item};
      return v;
    }
    return 0;
  }

  static std::optional<int> WholeNumber(std::string_view t) {
    double v = 0;
    if (!ParseNumber(t, v) || v != std::trunc(v)) return std::nullopt;
    return RoundToInt32(v);
  }

 private:
  void Advance() {
    has_ = reader_.Next(current_);
    number_ = reader_.LineNumber() + (has_ ? 0 : 1);
  }

  LineReader reader_;
  std::vector<std::string_view> words_;
  std::string_view current_;
  bool has_ = false;
  std::size_t number_ = 1;
};

// The distinct electrode points in the order first met: a point is added unless a
// listed one lies within the tolerance (|dx| + |dz| < 0.01), as AddUniquePoint
// does, but found through the points ordered by x rather than by a scan of all.
class ElectrodePoints {
 public:
  void Offer(double x, double z) {
    // A point offered before is within the tolerance of a listed one (itself, or the
    // one that kept it out), and a file offers the same few points again and again.
    if (!offered_.Insert({x, z}).second) return;
    for (auto it = byX_.lower_bound(x - kPointTolerance);
         it != byX_.end() && it->first <= x + kPointTolerance; ++it) {
      if (std::fabs(it->first - x) + std::fabs(it->second - z) < kPointTolerance) return;
    }
    if (std::isnan(x) || std::isnan(z)) return;
    byX_.emplace(x, z);
    points_.push_back({x, z});
  }
  const arofcomplexM& Points() const { return points_; }

 private:
  struct PointHash {
    std::size_t operator()(const std::pair<double, double>& p) const {
      // -0 and 0 are one point.
      std::uint64_t h = std::bit_cast<std::uint64_t>(p.first + 0.0);
      h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9u ^ std::bit_cast<std::uint64_t>(p.second + 0.0);
      h = (h ^ (h >> 32)) * 0x94D049BB133111EBu;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };

  arofcomplexM points_;
  std::multimap<double, double> byX_;
  FirstSeenIndex<std::pair<double, double>, PointHash> offered_;
};

// The numbers of a line whose commas (all, or the first) separate like blanks;
// `room` holds the line when it has a comma.
void NumbersOf(std::string_view line, bool allCommas, arofdoubleM& out, std::string& room) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) {
    SplitFloats(line, 0, out);
    return;
  }
  room.assign(line);
  if (allCommas) {
    std::replace(room.begin(), room.end(), ',', ' ');
  } else {
    room[first] = ' ';
  }
  SplitFloats(room, 0, out);
}

int Nearest(double v) { return RoundToInt32Or(v, 0); }

// The words of a line whose commas separate like blanks; `room` holds the line when
// it has a comma.
void WordsOf(std::string_view line, std::string& room, std::vector<std::string_view>& words) {
  if (line.find(',') == std::string_view::npos) {
    SplitWordViews(line, 0, words);
    return;
  }
  room.assign(line);
  std::replace(room.begin(), room.end(), ',', ' ');
  SplitWordViews(room, 0, words);
}

// Each word of a line read as a number once: whether it is one, and its value.
using WordNumbers = std::vector<std::pair<bool, double>>;

void NumbersOfWords(const std::vector<std::string_view>& words, WordNumbers& out) {
  out.clear();
  for (std::string_view w : words) {
    double v = 0;
    const bool number = ParseNumber(w, v);
    out.emplace_back(number, v);
  }
}

// A line of one number (a block's value, a section's kind) or of zeros (a trailer)
// among lines that start with a number: no data point's.
bool Blockish(const WordNumbers& words) {
  std::size_t numbers = 0;
  bool zeros = true;
  for (const auto& [number, v] : words) {
    if (!number) continue;
    ++numbers;
    zeros = zeros && v == 0;
  }
  return numbers <= 1 || zeros;
}

// The words a data line of `type` needs: its places (x, a and n for the arrays that
// have one; the electrode count and each electrode's x and z of the general array),
// its value and its IP value. 0 for a general-array line whose count names no rule.
std::size_t NeededWords(int type, bool ip, const std::vector<std::string_view>& words) {
  std::size_t places = 2;
  if (type == 3 || type == 6 || type == 7) places = 3;
  if (type == kGeneralArray) {
    double k = 0;
    if (words.empty() || !ParseNumber(words.front(), k) || Nearest(k) < 2 || Nearest(k) > 4) return 0;
    places = 1 + 2 * static_cast<std::size_t>(Nearest(k));
  }
  return places + 1 + (ip ? 1 : 0);
}

// Refuses the line `at` when one of the first `count` of its words (WordsOf) is an
// electrode's place that is not a finite number: read as no number it would be
// passed over, and the numbers after it would take its place.
void CheckPlaces(std::string_view line, const std::vector<std::string_view>& words, std::size_t count,
                 std::size_t at) {
  // A line of digits, signs, points and commas alone holds none: told at a glance.
  if (line.find_first_not_of("0123456789+-., \t\r") == std::string_view::npos) return;
  for (std::size_t k = 0; k < words.size() && k < count; ++k) {
    if (SpellsNonFiniteNumber(words[k])) throw InputError{at, FileText::PlaceNotFinite, "\"" + QuotedFileText(words[k]) + "\""};
  }
}

// The words of a data line that place its electrodes: x and a, n for the arrays
// that have it, x and z of each electrode of the general array (2, 3 or 4 of them,
// by its first word).
std::size_t PlaceWords(int type, std::string_view line) {
  switch (type) {
    case 3:
    case 6:
    case 7:
      return 3;
    case kGeneralArray: {
      const std::size_t b = line.find_first_not_of(" \t");
      const char c = b == std::string_view::npos ? '0' : line[b];
      return c >= '2' && c <= '4' ? 1 + 2 * static_cast<std::size_t>(c - '0') : 9;
    }
    default:
      return 2;
  }
}

// The remote electrodes a pole-pole or pole-dipole file places off the line: C2, and
// P2 for the pole-pole, each at x, y, z; and whether its apparent resistivities were
// computed with their factor ("Exact Geometric factor used") or with the one of
// remote electrodes at infinity ("Approximate ...").
struct StatedRemotes {
  enum { C2, P2 };
  std::array<std::optional<std::array<double, 3>>, 2> place;
  std::array<std::size_t, 2> line{};
  bool approximate = false;
  std::size_t factorLine = 0;  // the line that says which factor
  bool any() const { return place[C2] || place[P2]; }
};

// Whether a header line names the remote electrodes' block.
bool NamesRemotes(int type, const std::string& lower) {
  if (lower.find("remote") != std::string::npos) return true;
  return type == 2 && (lower.find("p2") != std::string::npos || lower.find("c2") != std::string::npos);
}

double Hundredths(double v) {
  return v == MissingValue ? v : RoundHalfEven(v * 100) / 100;
}

// Positions of A, B, M, N by array type; `mid` for the midpoint x-location.
// Returns the index of the value in `v`, or -1 when no rule places the line.
int PlaceElectrodes(int type, bool mid, const arofdoubleM& v, DataPoint& p,
                    ElectrodePoints& points) {
  const double x = v[0];
  const double a = v[1];
  const double n = v.size() > 2 ? v[2] : 0;
  auto& q = p.pos;
  switch (type) {
    case 1:
      if (!mid) q = {x, x + 3 * a, x + a, x + 2 * a};
      else q = {x - 1.5 * a, x + 1.5 * a, x - 0.5 * a, x + 0.5 * a};
      return 2;
    case 2:
      if (!mid) q = {x, MissingValue, x + a, MissingValue};
      else q = {x - a / 2, MissingValue, x + a / 2, MissingValue};
      return 2;
    case 3:
      if (!mid) q = {x, x + a, x + a + n * a, x + 2 * a + n * a};
      else q = {x - n * a / 2 - a, x - n * a / 2, x + n * a / 2, x + n * a / 2 + a};
      return 3;
    case 4:
      if (!mid) q = {x, x + a, x + 2 * a, x + 3 * a};
      else q = {x - 1.5 * a, x - 0.5 * a, x + 0.5 * a, x + 1.5 * a};
      return 2;
    case 5:
      if (!mid) q = {x, x + 2 * a, x + a, x + 3 * a};
      else q = {x - 1.5 * a, x + 0.5 * a, x - 0.5 * a, x + 1.5 * a};
      return 2;
    case 6:
      if (n >= 0) {
        if (!mid) q = {x, MissingValue, x + n * a, x + n * a + a};
        else q = {x - (n * a + a) / 2, MissingValue, x + (n * a + a) / 2 - a, x + (n * a + a) / 2};
      } else {
        const double an = std::fabs(n);
        if (!mid) {
          q = {x + (an + 1) * a, MissingValue, x + a, x};
        } else {
          const double nn = x - (an * a + a) / 2;
          q = {x + (an * a + a) / 2, MissingValue, nn + a, nn};
        }
      }
      return 3;
    case 7:
      if (!mid) q = {x, x + 2 * n * a + a, x + n * a, x + n * a + a};
      else q = {x - (n + 0.5) * a, x + (n + 0.5) * a, x - 0.5 * a, x + 0.5 * a};
      return 3;
    case kGeneralArray: {
      const int k = Nearest(v[0]);
      if (k < 2 || k > 4) return -1;
      const std::size_t need = 1 + 2 * static_cast<std::size_t>(k);
      if (v.size() < need) return static_cast<int>(need);  // the caller reports it short
      static constexpr std::array<std::array<int, 4>, 3> order = {{
          {PA, PM, -1, -1},  // k = 2
          {PA, PM, PN, -1},  // k = 3
          {PA, PB, PM, PN},  // k = 4
      }};
      for (int e = 0; e < k; ++e) {
        const double ex = v[1 + 2 * e];
        const double ez = v[2 + 2 * e];
        q[order[k - 2][e]] = ex;
        points.Offer(ex, ez);
      }
      return static_cast<int>(need);
    }
    default:
      return -1;
  }
}

// K of a data point's electrodes where the survey places them: the line's on the
// surface at their x, the stated remote electrodes at their x and y.
double PlacedFactor(const DataPoint& p, const StatedRemotes& remotes) {
  elecarray e(4);
  std::array<int, 4> index{-1, -1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    if (p.pos[static_cast<std::size_t>(k)] == MissingValue) continue;
    e[static_cast<std::size_t>(k)].x = p.pos[static_cast<std::size_t>(k)];
    index[static_cast<std::size_t>(k)] = k;
  }
  if (remotes.place[StatedRemotes::C2]) e[PB].y = (*remotes.place[StatedRemotes::C2])[1];
  if (remotes.place[StatedRemotes::P2]) e[PN].y = (*remotes.place[StatedRemotes::P2])[1];
  return GeometricFactor(e, index[PA], index[PB], index[PM], index[PN], false);
}

}  // namespace

bool LooksLikeRes2dInvText(std::string_view head) {
  Cursor in(head);
  try {
    in.Line();  // title
    std::size_t at = 0;
    if (!(in.LoneNumber(FileText::SpacingItem, at) > 0)) return false;
    const double t = in.LoneNumber(FileText::ArrayTypeItem, at);
    return !in.AtEnd() && t == std::trunc(t) && t >= 1 && t <= kGeneralArray;
  } catch (const InputError&) {
    return false;
  }
}

ReadResult ConvertRes2dInvText(std::string_view bytes, const std::filesystem::path& file,
                               ImportedText& out) {
  Cursor in(bytes);
  // A resistance of the format times the factor of its electrodes as listed is the
  // apparent resistivity.
  out.signedResistance = true;
  ColumnTextWriter text(out);
  std::string room;
  std::vector<std::string_view> words;  // a line's words, room used again
  WordNumbers parsed;                   // their numbers
  ElectrodePoints electrodePoints;
  const arofcomplexM& points = electrodePoints.Points();
  arofcomplexM relief;
  int type = 0;
  int measurement = 0;
  int ipFlag = 0;
  std::size_t windowCount = 0;
  IpKind kind = IpKind::None;
  std::string unit;
  double t0 = 0;
  double t1 = 0;
  // The smallest and largest electrode positions of the data.
  double lowest = MissingValue;
  double highest = MissingValue;
  StatedRemotes remotes;
  try {
    // The header is checked as far as it tells a survey from another text (the
    // protocol of another program, say, whose lines are rows of numbers): a spacing
    // and an array type, each alone on its line, and a count.
    in.Line();  // title
    std::size_t spacingLine = 0;
    if (const double spacing = in.LoneNumber(FileText::SpacingItem, spacingLine); !(spacing > 0)) {
      throw InputError{spacingLine, FileText::HeaderValueExpected, FloatToStrDigits(spacing, 0, 1),
                       FileText::SpacingItem};
    }
    std::size_t typeLine = 0;
    {
      const double t = in.LoneNumber(FileText::ArrayTypeItem, typeLine);
      if (t != std::trunc(t) || t < 1 || t > kGeneralArray) {
        throw InputError{typeLine, FileText::HeaderValueExpected, FloatToStrDigits(t, 0, 1),
                         FileText::ArrayTypeItem};
      }
      type = static_cast<int>(t);
    }
    if (type == kGeneralArray) {
      in.Int();   // sub-type
      in.Line();  // a text line
      measurement = in.Int();
    }
    int count = 0;
    std::size_t countLine = 0;  // the line that gives the count
    arofdoubleM v;
    // The remote electrodes' places, each on a line after the one that names it (or
    // in the order C2, P2), the factor's line, then the count alone on its line.
    auto readRemotes = [&](const std::string& first) {
      std::optional<int> named;
      // The roles whose place line was read, placed or at infinity.
      std::array<bool, 2> taken{};
      auto label = [&](const std::string& l, std::size_t at) {
        const bool c2 = l.find("c2") != std::string::npos;
        const bool p2 = l.find("p2") != std::string::npos;
        if (c2 != p2) named = c2 ? StatedRemotes::C2 : StatedRemotes::P2;
        if (l.find("approx") != std::string::npos) {
          remotes.approximate = true;
          remotes.factorLine = at;
        }
        if (l.find("exact") != std::string::npos) remotes.approximate = false;
      };
      label(first, in.LineNumber() - 1);
      while (!in.AtEnd()) {
        const std::size_t at = in.LineNumber();
        const std::string_view line = in.Line();
        WordsOf(line, room, words);
        CheckPlaces(line, words, 3, at);
        NumbersOf(line, true, v, room);
        if (v.size() == 1) {
          count = Nearest(v[0]);
          countLine = at;
          return;
        }
        if (v.empty()) {
          label(LowerCase1251(line), at);
          continue;
        }
        // A pole-dipole has no P2.
        const int roles = type == 2 ? 2 : 1;
        int role = named.value_or(taken[StatedRemotes::C2] ? StatedRemotes::P2 : StatedRemotes::C2);
        named.reset();
        if (role >= roles || taken[role]) continue;
        taken[role] = true;
        const double y = v[1];
        if (std::fabs(v[0]) >= kRes2dInvRemoteAtInfinity || std::fabs(y) >= kRes2dInvRemoteAtInfinity) continue;
        remotes.place[role] = {v[0], y, v.size() > 2 ? v[2] : 0.0};
        remotes.line[role] = at;
      }
    };
    if (type == 2) {
      const std::size_t at = in.LineNumber();
      const std::string l = LowerCase1251(in.Line());
      if (NamesRemotes(type, l)) {
        readRemotes(l);
      } else {
        SplitFloats(l, 0, v);
        if (v.empty()) throw InputError{at, FileText::HeaderValueExpected, QuotedFileText(l), FileText::CountItem};
        count = Nearest(v[0]);
        countLine = at;
      }
    } else if (type == 6 && NamesRemotes(type, LowerCase1251(in.PeekLine()))) {
      readRemotes(LowerCase1251(in.Line()));
    } else {
      std::size_t at = 0;
      const double c = in.LoneNumber(FileText::CountItem, at);
      if (c != std::trunc(c) || c < 0 || c > std::numeric_limits<int>::max()) {
        throw InputError{at, FileText::HeaderValueExpected, FloatToStrDigits(c, 0, 1), FileText::CountItem};
      }
      count = static_cast<int>(c);
      countLine = at;
    }
    if ((type < 1 || type > 7) && type != kGeneralArray) {
      throw InputError{typeLine, FileText::UnknownArrayType, std::to_string(type)};
    }
    const bool mid = in.Int() != 0;
    ipFlag = in.Int();
    if (ipFlag != 0) {
      const std::string k = LowerCase1251(in.Line());
      if (k.find("percent") != std::string::npos && k.find("effect") != std::string::npos) {
        kind = IpKind::PercentEffect;
      }
      if (k.find("metal") != std::string::npos && k.find("factor") != std::string::npos) {
        kind = IpKind::MetalFactor;
      }
      if (k.find("charg") != std::string::npos) kind = IpKind::Chargeability;
      unit = LowerCase1251(in.Line());
      NumbersOf(in.Line(), false, v, room);
      if (v.size() > 0) t0 = v[0];
      if (v.size() > 1) t1 = v[1];
      if (ipFlag == kIpWindowsFlag && v.size() > 4) windowCount = std::min(v.size() - 4, kMaxWindows);
      if (windowCount >= 2) {
        arofdoubleM times(v.begin() + 1, v.begin() + 2 + static_cast<std::ptrdiff_t>(windowCount));
        out.ipWindows = WindowsFromTimes(times);
      }
      if (kind == IpKind::None) ipFlag = 0;  // the data load without IP
    }

    // IP values as the column text takes them.
    const bool msec = unit.find("msec") != std::string::npos;
    const bool mvv = unit.find("mv/v") != std::string::npos;
    auto convert = [&](double value, double rhoA) {
      if (value == MissingValue) return value;
      switch (kind) {
        case IpKind::MetalFactor:
          return rhoA == MissingValue ? MissingValue
                                      : value * rhoA / (2 * std::numbers::pi * 100000);
        case IpKind::Chargeability:
          if (mvv) value /= 10;
          if (msec) value = value / std::fabs(t1 - t0) / 10;
          return value;
        default:
          return value;
      }
    };

    // The survey holds the stated remote electrodes where they stand; their Z is
    // no depth the survey knows of, so they stand on the surface.
    for (int role : {StatedRemotes::C2, StatedRemotes::P2}) {
      auto& place = remotes.place[role];
      if (!place || (*place)[2] == 0) continue;
      out.loadNotes.push_back(FileProblemWith(FileText::FileNote, file, remotes.line[role],
                                              FileText::RemoteDepthPassedOver,
                                              {role == StatedRemotes::C2 ? "C2" : "P2",
                                               FloatToStrDigits((*place)[2], 0, 1)}));
      (*place)[2] = 0;
    }
    // Apparent resistivities of remote electrodes at infinity are resistances times
    // that factor: the survey takes the resistances, and K of the electrodes placed.
    const bool resistances = measurement != 0 || (remotes.any() && remotes.approximate);
    {
      std::string names = "c1 c2 p1 p2 ";
      if (remotes.any()) names += "c2y c2z p2y p2z c2remote p2remote ";
      names += resistances ? "res " : "ro_a ";
      if (kind != IpKind::None) names += "eta_a ";
      for (std::size_t k = 1; k <= windowCount; ++k) {
        names += "ipi";
        names += std::to_string(k);
        names += ' ';
      }
      text.Header(names);
    }

    bool approximateNoted = false;
    // Data points, each written as its line is read. A line that starts with a
    // number and holds another is one: its words up to the value (the IP value and
    // windows) must all be numbers, or the numbers after a word that is none would
    // take its place; words after them (an error estimate) are no part of the point.
    // A block among the data (the error-estimate block: its lines of text and its
    // lone number) and a line of zeros take no point's place.
    int taken = 0;
    while (taken < count && !in.AtEnd()) {
      const std::size_t at = in.LineNumber();
      const std::string_view line = in.Line();
      WordsOf(line, room, words);
      CheckPlaces(line, words, PlaceWords(type, line), at);
      if (!ReadsAsDataRow(words)) continue;
      NumbersOfWords(words, parsed);
      if (Blockish(parsed)) continue;
      const std::size_t needed = NeededWords(type, ipFlag != 0, words);
      if (needed == 0) {
        throw InputError{at, FileText::ElectrodeCount, std::to_string(Nearest(StrToFloatChecked(words.front())))};
      }
      // IP windows follow the IP value, which is window 1.
      const std::size_t used = ipFlag == kIpWindowsFlag ? needed + kMaxWindowValues - 1 : needed;
      const std::size_t fields = std::min(used, LineFieldCount(words));
      v.clear();
      for (std::size_t k = 0; k < fields; ++k) {
        if (!parsed[k].first) throw InputError{at, FileText::NumberExpected, QuotedFileText(words[k])};
        v.push_back(parsed[k].second);
      }
      if (v.size() < 3) throw InputError{at, FileText::ShortDataLine, {}};
      ++taken;
      DataPoint p;
      const int valueAt = PlaceElectrodes(type, mid, v, p, electrodePoints);
      if (valueAt < 0) {
        throw InputError{at, FileText::ElectrodeCount, std::to_string(Nearest(v[0]))};
      }
      const std::size_t vi = static_cast<std::size_t>(valueAt);
      if (v.size() <= vi || (ipFlag != 0 && v.size() <= vi + 1)) {
        throw InputError{at, FileText::ShortDataLine, {}};
      }
      (measurement == 0 ? p.rhoA : p.res) = v[vi];
      if (ipFlag != 0) p.ip = v[vi + 1];
      if (ipFlag == kIpWindowsFlag) {
        for (std::size_t w = 0; w < kMaxWindowValues && vi + 1 + w < v.size(); ++w) {
          p.windows[w] = v[vi + 1 + w];
        }
      }
      for (double& x : p.pos) {
        x = Hundredths(x);
        if (x == MissingValue) continue;
        lowest = lowest == MissingValue ? x : std::min(lowest, x);
        highest = highest == MissingValue ? x : std::max(highest, x);
      }
      if (remotes.any()) {
        if (remotes.approximate && p.rhoA != MissingValue) {
          // K of the pole array with its remote electrodes at infinity.
          const double am = std::fabs(p.pos[PM] - p.pos[PA]);
          const double an = std::fabs(p.pos[PN] - p.pos[PA]);
          const long double k = type == 2 ? 2 * std::numbers::pi_v<long double> * am
                                          : 2 * std::numbers::pi_v<long double> / std::fabs(1.0L / am - 1.0L / an);
          p.res = static_cast<double>(p.rhoA / k);
          if (!approximateNoted) {
            approximateNoted = true;
            // The file's number as it stands there; U/I to four decimals, more below 1.
            std::string given;
            AppendExactPosition(given, p.rhoA);
            out.loadNotes.push_back(FileProblemWith(FileText::FileNote, file, remotes.factorLine,
                                                    FileText::ApproximateFactorTaken,
                                                    {given, FloatToStrDigits(p.res, 3, 1)}));
          }
        }
        if (remotes.place[StatedRemotes::C2]) p.pos[PB] = (*remotes.place[StatedRemotes::C2])[0];
        if (remotes.place[StatedRemotes::P2]) p.pos[PN] = (*remotes.place[StatedRemotes::P2])[0];
        // A resistance taken from the file's apparent resistivity is none where K of the
        // electrodes placed is undefined (a remote electrode where the other current
        // or receiver electrode stands): no apparent resistivity is that of them.
        if (remotes.approximate && p.res != MissingValue && !IsUsableFactor(PlacedFactor(p, remotes))) {
          p.res = MissingValue;
        }
      }
      p.ip = convert(p.ip, p.rhoA);
      if (ipFlag == kIpWindowsFlag) {
        for (double& w : p.windows) w = convert(w, p.rhoA);
      }
      // A remote electrode's place in the exact form, marked remote.
      const bool placedB = remotes.place[StatedRemotes::C2].has_value();
      const bool placedN = remotes.place[StatedRemotes::P2].has_value();
      for (int k = 0; k < 4; ++k) {
        if ((k == PB && placedB) || (k == PN && placedN)) {
          text.Position(p.pos[static_cast<std::size_t>(k)]);
        } else {
          text.ValueOrAbsent(p.pos[static_cast<std::size_t>(k)]);
        }
        text.Blank();
      }
      if (remotes.any()) {
        for (int role : {StatedRemotes::C2, StatedRemotes::P2}) {
          const auto& place = remotes.place[static_cast<std::size_t>(role)];
          for (std::size_t c : {1u, 2u}) {
            text.Position(place ? (*place)[c] : MissingValue);
            text.Blank();
          }
        }
        text.Position(placedB ? 1 : 0);
        text.Blank();
        text.Position(placedN ? 1 : 0);
        text.Blank();
      }
      text.ValueOrAbsent(resistances ? p.res : p.rhoA);
      text.Blank();
      if (ipFlag != 0) text.ValueOrAbsent(p.ip);
      for (std::size_t k = 0; k < windowCount; ++k) {
        text.Blank();
        text.ValueOrAbsent(p.windows[k]);
      }
      text.EndLine();
      text.Reserve(static_cast<std::size_t>(line.data() + line.size() - bytes.data()), bytes.size());
    }
    if (taken < count) {
      out.ipWindows.reset();
      return ReadResult::Failed(FileProblemWith(FileText::CannotRead, file, 0,
                                                FileText::DataPointsMissing,
                                                {std::to_string(count), std::to_string(taken)}));
    }
    // The line after the points starts the sections (a single number, a text, the
    // trailer's zeros): one of the points' own form is a point beyond the count,
    // which would be lost.
    {
      std::size_t at = 0;
      WordsOf(in.PeekFilledLine(at), room, words);
      const std::size_t needed = NeededWords(type, ipFlag != 0, words);
      NumbersOfWords(words, parsed);
      std::size_t numbers = 0;
      while (numbers < LineFieldCount(words) && parsed[numbers].first) ++numbers;
      if (ReadsAsDataRow(words) && !Blockish(parsed) && needed > 0 && numbers >= needed) {
        throw InputError{at, FileText::RowBeyondCount, std::to_string(count), std::nullopt, std::to_string(countLine)};
      }
    }

    // Relief.
    const int reliefKind = in.FirstIntToken();
    if (reliefKind == 1 || reliefKind == 2) {
      std::size_t countAt = 0;
      in.PeekFilledLine(countAt);
      const int n = in.Int();
      for (int i = 0; i < n && !in.AtEnd(); ++i) {
        const std::size_t at = in.LineNumber();
        const std::string_view line = in.Line();
        WordsOf(line, room, words);
        CheckPlaces(line, words, 2, at);
        // x and z: a word that is no number would let the next number take its place.
        for (std::size_t k = 0; k < 2 && k < LineFieldCount(words); ++k) {
          double number = 0;
          if (!ParseNumber(words[k], number)) throw InputError{at, FileText::NumberExpected, QuotedFileText(words[k])};
        }
        NumbersOf(line, true, v, room);
        if (v.size() < 2) throw InputError{at, FileText::ShortReliefLine, {}};
        relief.push_back({v[0], v[1]});
      }
      if (reliefKind == 1) in.Int();  // the relief point of the first electrode
      // The next section starts with a number alone: a point of two numbers there is
      // one beyond the count, which would be lost.
      std::size_t at = 0;
      WordsOf(in.PeekFilledLine(at), room, words);
      NumbersOfWords(words, parsed);
      if (ReadsAsDataRow(words) && !Blockish(parsed) && LineFieldCount(words) >= 2 && parsed[1].first) {
        throw InputError{at, FileText::RowBeyondCount, std::to_string(n), std::nullopt, std::to_string(countAt)};
      }
    } else if (type == kGeneralArray && !points.empty()) {
      const bool varies = std::any_of(points.begin(), points.end(), [&](const ComplexValue& p) {
        return p.im != points.front().im;
      });
      if (varies) {
        // Interpolation needs the points along x: first met wins among equal x.
        relief = points;
        std::stable_sort(relief.begin(), relief.end(),
                         [](const ComplexValue& a, const ComplexValue& b) { return a.re < b.re; });
        relief.erase(std::unique(relief.begin(), relief.end(),
                                 [](const ComplexValue& a, const ComplexValue& b) {
                                   return a.re == b.re;
                                 }),
                     relief.end());
      }
    }

    // Skipped blocks.
    if (const int blocks = in.Int(); blocks != 0) {
      const std::size_t at = in.LineNumber();
      const std::string l = LowerCase1251(in.Line());
      int n = blocks;
      if (l.find('r') == std::string::npos) {
        SplitFloats(l, 0, v);
        if (v.empty()) throw InputError{at, FileText::NumberExpected, QuotedFileText(l)};
        n = Nearest(v[0]);
      }
      for (int b = 0; b < n && !in.AtEnd(); ++b) {
        const bool r = LowerCase1251(in.Line()).find('r') != std::string::npos;
        for (int k = 0; k < (r ? 4 : 5); ++k) in.Line();
      }
    }

    // Last section.
    const int last = in.Int();
    if (last == 1) {
      const std::size_t at = in.LineNumber();
      NumbersOf(in.Line(), true, v, room);
      if (v.size() < 4) throw InputError{at, FileText::ShortReliefLine, {}};
      if (relief.empty() && lowest != MissingValue) {
        // A flat surface at the given depth across the electrodes of the data.
        relief = {{lowest, -v[3]}, {highest, -v[3]}};
      }
    } else if (last == 3) {
      in.Line();
      in.Real();
      in.Line();
      in.Real();
      const int n = in.Int();
      for (int i = 0; i < n && !in.AtEnd(); ++i) {
        NumbersOf(in.Line(), true, v, room);
        if (v.size() == 2) relief.push_back({v[0], v[1]});
      }
      in.Int();
    }
  } catch (const InputError& e) {
    out.ipWindows.reset();
    // Past the end of a head, numbers read 0 as past the file's end: only a line
    // before it decides.
    out.decidedByHead = e.line <= out.headLines && !in.AtEnd();
    if (e.item) {
      return ReadResult::Failed(FileProblemWith(FileText::CannotRead, file, e.line, e.problem,
                                                {FileTextFor(*e.item), e.detail}));
    }
    if (!e.second.empty()) {
      return ReadResult::Failed(FileProblemWith(FileText::CannotRead, file, e.line, e.problem, {e.detail, e.second}));
    }
    return ReadResult::Failed(FileProblem(FileText::CannotRead, file, e.line, e.problem, e.detail));
  }

  if (relief.size() >= 2) text.Relief(relief);
  return ReadResult::Loaded();
}

ReadResult ImportRes2dInvDat(ReaderCall& call) {
  return ImportConverted(call, ConvertRes2dInvText);
}

}  // namespace tarv
