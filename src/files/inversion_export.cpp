#include "files/inversion_export.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "files/column_text.h"
#include "files/file_texts.h"
#include "files/writer_checks.h"
#include "files/import_text.h"
#include "files/load_steps.h"
#include "files/res2dinv_import.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/value_lists.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/long_real.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

constexpr int kElectrodeColumns[4] = {col::A, col::B, col::M, col::N};

// The column text's columns that mark a row's electrodes remote ones placed off the
// line, for the files read back through it.
constexpr std::string_view kRemoteColumns = "c1remote c2remote p1remote p2remote";

// The marks of a row's electrodes, each followed by one blank.
void AppendRemoteMarks(std::string& out, const SurveyModel& model, const MeasurementRow& row) {
  for (const bool far : FarElectrodes(model, row)) out += far ? "1 " : "0 ";
}

// The columns of an inversion text, as its header line names them.
struct TarvColumns {
  int layout = 0;      // the places: 0 x and depth (2-D), 1 x, y and depth (3-D), 2 cross-hole
  bool tres = false;   // the value column holds |1/K| of a plan, not U/I
  bool eta = false;    // chargeabilities
  bool marks = false;  // the marks of remote electrodes placed off the line
  bool operator==(const TarvColumns&) const = default;
};

int TarvLayout(int surveyType) {
  if (surveyType == 1 || surveyType == 4) return 1;
  return surveyType == 2 ? 2 : 0;
}

constexpr std::string_view kPlaceColumns[3] = {"c1 c2 p1 p2 c1z c2z p1z p2z ",
                                               "c1x c2x p1x p2x c1y c2y p1y p2y c1z c2z p1z p2z ",
                                               "c1x c2x p1x p2x c1z c2z p1z p2z "};

// The header line, without its line end.
std::string TarvHeader(const TarvColumns& c) {
  std::string out(kPlaceColumns[c.layout]);
  out += c.tres ? " tres " : " res ";
  out += " weight";
  if (c.eta) out += " eta_a";
  if (c.marks) {
    out += ' ';
    out += kRemoteColumns;
  }
  return out;
}

// The columns of a header line this program writes (in any letter case and
// spacing); none for another line.
std::optional<TarvColumns> ReadTarvColumns(std::string_view line) {
  const std::string lower = LowerCase1251(line);
  std::vector<std::string_view> words, expected;
  SplitWordViews(lower, 0, words);
  for (int layout = 0; layout < 3; ++layout) {
    for (const bool tres : {false, true}) {
      for (const bool eta : {false, true}) {
        for (const bool marks : {false, true}) {
          const TarvColumns c{layout, tres, eta, marks};
          const std::string header = TarvHeader(c);
          SplitWordViews(header, 0, expected);
          if (words == expected) return c;
        }
      }
    }
  }
  return std::nullopt;
}

// A topography line of no relief point: it ends the last rows of a file that has
// none after them, so that the relief of rows appended after it is theirs alone.
constexpr std::string_view kEmptySection = "topo^\r\n";

// A number in the long real form followed by one blank; one the form cannot stand
// for is refused, named by `name()`.
template <typename Name>
void Field(std::string& out, double v, const Name& name) {
  CheckLongReal(v, name);
  AppendLongReal(out, v);
  out += ' ';
}

template <typename Name>
void WeightField(std::string& out, double w, const Name& name) {
  if (w == MissingValue) {
    out += "1 ";
  } else {
    Field(out, w, name);
  }
}

// The electrode whose place a relief point is: the first at it.
std::size_t ElectrodeAt(const elecarray& electrodes, const ComplexValue& p) {
  for (std::size_t k = 0; k < electrodes.size(); ++k) {
    if (electrodes[k].x == p.re && electrodes[k].elevation == p.im) return k;
  }
  return 0;
}

// Relief points of the electrodes: (x, elevation) pairs closer than 0.01 are one.
// Empty when the electrodes show no relief.
arofcomplexM ReliefPoints(const elecarray& electrodes) {
  arofcomplexM points;
  for (const elecrec& e : electrodes) AddUniquePoint(points, {e.x, e.elevation}, 0.01);
  if (points.size() < 2) return {};
  for (const ComplexValue& p : points) {
    if (p.im != points.front().im) return points;
  }
  return {};
}

void WriteReliefLines(std::string& out, const arofcomplexM& points, const elecarray& electrodes) {
  for (const ComplexValue& p : points) {
    const auto electrode = [&](FileText quantity) {
      return [&, quantity] {
        const std::size_t k = ElectrodeAt(electrodes, p);
        return quantity == FileText::QuantityPosition ? OfElectrode("x", k) : OfElectrode(quantity, k);
      };
    };
    CheckLongReal(p.re, electrode(FileText::QuantityPosition));
    CheckLongReal(p.im, electrode(FileText::QuantityElevation));
    AppendLongReal(out, p.re);
    out += ' ';
    AppendLongReal(out, p.im);
    out += "\r\n";
  }
}

std::string TopoHeaderLine(const SurveyModel& model) {
  if (model.TopoHeader.empty() || model.TopoHeader == "n") return "topo^";
  return Utf8ToCp1251(model.TopoHeader);
}

// A number of a Res2dInv data line: the short form (three decimals, more below 1)
// where it reads back within a part in ten million, otherwise as many decimals as
// it takes, so that no U/I or chargeability loses its digits. A negative whole
// number carries a point ("-80.0"): some readers of the format take the sign only
// from a number written with one. Returns the number the text reads as; one that
// is not finite is written "*", which no reader takes.
double AppendRes2dInvNumber(std::string& out, double v) {
  constexpr double kClose = 1e-7;
  const std::size_t start = out.size();
  AppendFloatDigits(out, v, 2, 1);
  if (!std::isfinite(v)) return v;
  if (v < 0 && out.find('.', start) == std::string::npos) {
    out += ".0";
    return v;  // a whole number: its digits are exact
  }
  double back = 0;
  auto close = [&](std::string_view text) {
    return ParseNumber(text, back) && std::fabs(back - v) <= kClose * std::fabs(v);
  };
  if (close(std::string_view(out).substr(start))) return back;
  std::array<char, 400> buf;
  for (int decimals = 4; decimals <= 20; ++decimals) {
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
    const std::string_view text(buf.data(), static_cast<std::size_t>(end.ptr - buf.data()));
    if (end.ec == std::errc() && close(text)) {
      out.replace(start, std::string::npos, text);
      return back;
    }
  }
  // Too small for plain decimals: the shortest text that reads back exactly.
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.replace(start, std::string::npos, buf.data(), static_cast<std::size_t>(end.ptr - buf.data()));
  return v;
}

// A number of a Res2dInv data line that its reader takes back as `v`: `back` is the
// number the text reads as, `held` what the reader makes of it (positions rounded
// to hundredths, a chargeability in mV/V turned into percent). Throws for one that
// is no number, that the reader takes for absent or turns into one beyond the
// largest number.
template <typename Name>
void CheckRes2dInvNumber(double v, double back, double held, const Name& name) {
  if (!std::isfinite(v)) throw UnwritableValue(name(), v, FileTextFor(FileText::NotFiniteValue));
  if (!std::isfinite(held)) throw UnwritableValue(name(), v, FileTextFor(FileText::ValueReadsBeyondRange));
  // The reader hands its numbers on as long reals.
  if (back == MissingValue || held == MissingValue || LongRealProblem(held)) {
    throw UnwritableValue(name(), v, FileTextFor(FileText::ValueReadsAbsent));
  }
}

// A window value of the 2-D IP file, held as `held` (the window times U/I / 100)
// beside the resistance `ui`: its reader divides the two numbers as written back
// into the window, which must come back as `w` (to its last digits; a window below
// 1e-300 % may come back as 0). Over a U/I of 0 the file holds 0, from which its
// reader makes no window. Worked out from the texts only where the quotient leaves
// the window or comes near the largest number or the absent value.
template <typename Name>
void CheckIP2dWindow(double w, double held, double ui, const Name& name) {
  if (ui == 0) throw UnwritableValue(name(), w, FileTextFor(FileText::WindowOverZeroResistance));
  const auto same = [w](double back) { return std::fabs(back - w) <= std::max(std::fabs(w) * 1e-12, 1e-300); };
  const double quotient = held * 100 / ui;
  if (std::isfinite(quotient) && std::fabs(quotient) <= DBL_MAX / 4 && std::fabs(quotient - MissingValue) > 1 &&
      same(quotient)) {
    return;
  }
  const double writtenUI = StrToFloatChecked(FormatLongReal(ui));
  if (writtenUI == 0) throw UnwritableValue(name(), w, FileTextFor(FileText::WindowOverZeroResistance));
  const double back = StrToFloatChecked(FormatLongReal(held)) * 100 / writtenUI;
  if (!std::isfinite(back)) throw UnwritableValue(name(), w, FileTextFor(FileText::ValueReadsBeyondRange));
  // The reader hands the window on as a long real.
  if (back == MissingValue || LongRealProblem(back)) {
    throw UnwritableValue(name(), w, FileTextFor(FileText::ValueReadsAbsent));
  }
  if (!same(back)) {
    // A negative U/I gives -0 for 0. The two numbers in as many digits as tell them apart.
    const auto [was, reads] = DistinctNumberTexts(w, back == 0 ? 0.0 : back);
    throw UnwritableValue(name(), was, FileTextWith(FileText::ValueReadsBackAs, {reads}));
  }
}

// A resistance of a file whose reader turns it by the sign of K: its size must not
// read as the absent value either.
template <typename Name>
void ResistanceField(std::string& out, double v, const Name& name) {
  CheckLongReal(std::fabs(v), name);
  Field(out, v, name);
}

// The unit electrode spacing of the survey, to ten significant digits (the noise of
// sums such as 0.1 + 0.2 goes); MissingValue when the electrodes give no step.
double SpacingAlongTheLine(const elecarray& electrodes) {
  const double median = MedianElectrodeStep(electrodes);
  if (median == MissingValue || !(median > 0) || !std::isfinite(median)) return MissingValue;
  std::array<char, 64> buf;
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), median,
                                 std::chars_format::general, 10);
  return StrToFloatChecked(std::string_view(buf.data(), static_cast<std::size_t>(end.ptr - buf.data())));
}

bool Skipped(const MeasurementRow& row, const InversionExportChoices& choices) {
  return (choices.skipRemeasured && row[col::Remeasure] != 0.0) ||
         (choices.skipSelected && row[col::Selected] != 0.0);
}

// The rows of the export in order, a row once per graph point it lies on.
std::vector<std::size_t> CandidateRows(const SurveyModel& model,
                                       const InversionExportChoices& choices) {
  std::vector<std::size_t> rows;
  const MeasurementTable& table = model.Measurements;
  if (!choices.shownGraphsOnly) {
    rows.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) rows.push_back(i);
    return rows;
  }
  if (!choices.parameterValue) return rows;
  // The first row of each exact (abscissa, value) pair; a NaN matches nothing.
  std::map<std::pair<double, double>, std::size_t> first;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double x = table[i][col::ReceiverX];
    const double y = choices.parameterValue(i);
    if (x == x && y == y) first.emplace(std::make_pair(x, y), i);
  }
  for (const ComplexValue& p : choices.graphPoints) {
    if (p.re != p.re || p.im != p.im) continue;
    const auto it = first.find({p.re, p.im});
    if (it != first.end()) rows.push_back(it->second);
  }
  return rows;
}

FileCommandResult Failed(Prompt& prompt, std::string message) {
  FileCommandResult result;
  result.message = std::move(message);
  prompt.Message(result.message);
  return result;
}

// The text `format` appends to `text` for `file`; the refusal, shown, when the
// survey contradicts itself (format throws) or holds a number the file cannot.
std::optional<FileCommandResult> Format(const std::filesystem::path& file, Prompt& prompt,
                                        const std::function<void(std::string&)>& format, std::string& text) {
  try {
    format(text);
  } catch (const UnwritableValue& e) {
    return Failed(prompt, e.Refusal(file));
  } catch (const std::exception& e) {
    return Failed(prompt, FileProblem(FileText::CannotWrite, file, 0, FileText::BadSurvey, e.what()));
  }
  return std::nullopt;
}

FileCommandResult Write(const std::filesystem::path& file, std::string_view bytes,
                        Prompt& prompt) {
  if (Status s = WriteFileAtomic(file, bytes); !s) {
    return Failed(prompt, FileFailureText(FileText::CannotWrite, file, s.message()));
  }
  FileCommandResult result;
  result.done = true;
  result.written = file;
  return result;
}


// A Res2dInv pole-pole (type 2) or pole-dipole (type 6) file whose block places the
// remote electrodes off the line, each row given by the line's electrodes. A pole-pole
// file is written as its readers read it most widely: each row by the midpoint of C1
// and P1, the block naming both remote electrodes (one at infinity at the mark
// kRes2dInvRemoteAtInfinity).
struct PoleFile {
  int type = 0;
  int c2 = -1;  // the far current electrode placed; -1 at infinity
  int p2 = -1;  // the far receiver placed (pole-pole); -1 at infinity
  std::vector<int> placed;  // those of c2 and p2 that are placed
};

// A row in the roles of a pole file: the current electrode C1 and receiver P1 on
// the line, the far current electrode C2, and P2: the pole-pole's far receiver, the
// pole-dipole's second receiver on the line. Type 0: no such row with a remote
// electrode placed off the line.
struct PoleRow {
  int type = 0;
  int c1 = -1, c2 = -1, p1 = -1, p2 = -1;
};

PoleRow PoleRowOf(const SurveyModel& model, const MeasurementRow& row) {
  const std::array<bool, 4> far = FarElectrodes(model, row);
  if (std::find(far.begin(), far.end(), true) == far.end()) return {};
  std::array<int, 4> e{};
  for (std::size_t k = 0; k < 4; ++k) e[k] = row.Int(kElectrodeColumns[k]);
  // The pair's electrode on the line and its far one (-1 when absent): true when one
  // of the two is on the line and the other far or absent.
  const auto split = [&](std::size_t a, std::size_t b, int& line, int& off) {
    int onLine = 0;
    for (const std::size_t k : {a, b}) {
      if (e[k] < 0) continue;
      if (far[k]) {
        off = e[k];
      } else {
        line = e[k];
        ++onLine;
      }
    }
    return onLine == 1;
  };
  PoleRow p;
  if (!split(0, 1, p.c1, p.c2)) return {};
  int off = -1;
  if (split(2, 3, p.p1, off)) {
    p.type = 2;
    p.p2 = off;
    return p;
  }
  if (p.c2 < 0 || e[2] < 0 || e[3] < 0 || far[2] || far[3]) return {};
  p.type = 6;
  p.p1 = e[2];
  p.p2 = e[3];
  return p;
}

// A place along the line as the Res2dInv reader takes it: to the nearest hundredth.
double Hundredths(double v) { return RoundHalfEven(v * 100) / 100; }

// The numbers of a pole row's line: x and a and, for the pole-dipole, n; x is the
// midpoint of C1 and P1 for the pole-pole, the place of C1 for the pole-dipole.
// None where the reader would not place its electrodes at theirs (to the hundredth,
// as it places every electrode): a pole-dipole whose C1 stands between its
// receivers, say.
std::optional<std::array<double, 3>> PoleNumbers(const SurveyModel& model, const PoleRow& p) {
  const auto at = [&](int k) { return model.Electrodes[static_cast<std::size_t>(k)].x; };
  double x = at(p.c1);
  double a = 0, n = 0;
  int m = p.p1, farther = -1;
  if (p.type == 2) {
    a = at(p.p1) - x;
    x = (x + at(p.p1)) / 2;
  } else {
    // M is the receiver nearer to C1: n >= 0 then, unless C1 is between them.
    farther = p.p2;
    if (std::fabs(at(farther) - x) < std::fabs(at(m) - x)) std::swap(m, farther);
    a = at(farther) - at(m);
    n = (at(m) - x) / a;
    if (!(n >= 0) || !std::isfinite(n)) return std::nullopt;
  }
  // The numbers as the reader reads their text, placed as it places them.
  std::string text;
  const double xr = AppendRes2dInvNumber(text, x);
  const double ar = AppendRes2dInvNumber(text, a);
  const double nr = AppendRes2dInvNumber(text, n);
  const auto same = [](double read, double place) {
    return std::isfinite(read) && std::isfinite(place) && Hundredths(read) == Hundredths(place);
  };
  const bool placed = p.type == 2 ? same(xr - ar / 2, at(p.c1)) && same(xr + ar / 2, at(p.p1))
                                  : same(xr, x) && same(xr + nr * ar, at(m)) && same(xr + nr * ar + ar, at(farther));
  if (!placed) return std::nullopt;
  return std::array<double, 3>{x, a, n};
}

// Whether the file can place the remote electrode `k`: one at its mark of infinity
// or beyond would read back at infinity.
bool Placeable(const SurveyModel& model, int k) {
  const elecrec& e = model.Electrodes[static_cast<std::size_t>(k)];
  return std::fabs(e.x) < kRes2dInvRemoteAtInfinity && std::fabs(e.y) < kRes2dInvRemoteAtInfinity;
}

// The pole file of the rows `rows`: every one a pole row of one type with the same
// remote electrodes placed. None otherwise.
std::optional<PoleFile> FindPoleFile(const SurveyModel& model, std::span<const std::size_t> rows) {
  PoleFile f;
  for (const std::size_t i : rows) {
    const PoleRow p = PoleRowOf(model, model.Measurements.at(i));
    if (p.type == 0 || !PoleNumbers(model, p)) return std::nullopt;
    const int p2 = p.type == 2 ? p.p2 : -1;
    if (f.type == 0) {
      f.type = p.type;
      f.c2 = p.c2;
      f.p2 = p2;
    } else if (p.type != f.type || p.c2 != f.c2 || p2 != f.p2) {
      return std::nullopt;
    }
  }
  if (f.type == 0) return std::nullopt;
  for (const int k : {f.c2, f.p2}) {
    if (k < 0) continue;
    if (!Placeable(model, k)) return std::nullopt;
    f.placed.push_back(k);
  }
  return f;
}

// The array type and the block that places the remote electrodes, by x and y on the
// surface (the survey's depth of one is asked about as a place the file loses). A
// pole-pole block names both, the one at infinity at the mark, on the side its readers
// give it (C2 to the left, P2 to the right): they read the block by its lines.
void AppendPoleHeader(std::string& out, const SurveyModel& model, const PoleFile& f) {
  out += std::to_string(f.type) + "\r\nRemote electrodes included\r\n";
  for (const auto& [k, name, side] : {std::tuple{f.c2, "C2", "-"}, std::tuple{f.p2, "P2", ""}}) {
    // A pole-dipole has no P2, and its block no C2 at infinity.
    if (k < 0 && f.type != 2) continue;
    out += name;
    out += " remote electrode X, Y and Z location\r\n";
    if (k < 0) {
      out += side + FloatToStrDigits(kRes2dInvRemoteAtInfinity, 0, 1) + ",0,0\r\n";
      continue;
    }
    const auto at = static_cast<std::size_t>(k);
    const elecrec& e = model.Electrodes[at];
    // The reader places it exactly where the text says.
    for (const auto& [v, quantity] : {std::pair{e.x, "x"}, std::pair{e.y, "y"}}) {
      if (!std::isfinite(v)) throw UnwritableValue(OfElectrode(quantity, at), v, FileTextFor(FileText::NotFiniteValue));
      if (v == MissingValue) throw UnwritableValue(OfElectrode(quantity, at), v, FileTextFor(FileText::ValueReadsAbsent));
      AppendExactPosition(out, v);
      out += ',';
    }
    out += "0\r\n";
  }
  out += "Exact Geometric factor used\r\n";
}

// A data line of a pole file (without its line end or chargeability): its numbers,
// then the apparent resistivity of the electrodes at the file's places, which the
// reader divides back into U/I.
void AppendPoleLine(std::string& out, const SurveyModel& model, const FilePlaces& places,
                    const MeasurementRow& row, std::size_t i) {
  const PoleRow p = PoleRowOf(model, row);
  const std::optional<std::array<double, 3>> numbers = PoleNumbers(model, p);
  if (!numbers) throw std::logic_error("protocol row " + std::to_string(i + 1) + " is no row of the pole file");
  AppendRes2dInvNumber(out, (*numbers)[0]);
  out += ' ';
  AppendRes2dInvNumber(out, (*numbers)[1]);
  if (p.type == 6) {
    out += ' ';
    AppendRes2dInvNumber(out, (*numbers)[2]);
  }
  out += ' ';
  const double ui = row[col::UI];
  const double k = std::fabs(places.Factor(row.Int(col::A), row.Int(col::B), row.Int(col::M), row.Int(col::N)));
  const double rho = ui * k;
  const auto name = [&] { return OfRow(FileText::QuantityResistance, i); };
  if (std::isfinite(ui) && !std::isfinite(rho)) {
    throw UnwritableValue(name(), ui, FileTextWith(FileText::ValueTimesBeyondRange, {ShortNumberText(k)}));
  }
  const double back = AppendRes2dInvNumber(out, rho);
  CheckRes2dInvNumber(rho, back, back, [&] { return OfRow(FileText::QuantityApparentResistivity, i); });
}

// The relief after a pole file's data, by x (kind 2, the electrodes' own x), then the
// sections that follow it, none.
void AppendPoleRelief(std::string& out, const SurveyModel& model) {
  arofcomplexM relief = ReliefPoints(model.Electrodes);
  if (relief.empty()) {
    out += "0\r\n0\r\n0\r\n0\r\n0\r\n";
    return;
  }
  std::stable_sort(relief.begin(), relief.end(),
                   [](const ComplexValue& a, const ComplexValue& b) { return a.re < b.re; });
  out += "2\r\n" + std::to_string(relief.size()) + "\r\n";
  for (const ComplexValue& p : relief) {
    const std::size_t at = ElectrodeAt(model.Electrodes, p);
    double back = AppendRes2dInvNumber(out, p.re);
    CheckRes2dInvNumber(p.re, back, back, [&] { return OfElectrode("x", at); });
    out += ',';
    back = AppendRes2dInvNumber(out, p.im);
    CheckRes2dInvNumber(p.im, back, back, [&] { return OfElectrode(FileText::QuantityElevation, at); });
    out += "\r\n";
  }
  out += "0\r\n0\r\n0\r\n0\r\n";
}

}  // namespace

const elecrec* RowElectrode(const SurveyModel& model, const MeasurementRow& row, int c) {
  const std::int32_t i = row.Int(c);
  if (i == -1) return nullptr;
  if (i < 0 || static_cast<std::size_t>(i) >= model.Electrodes.size()) {
    throw std::out_of_range("electrode index " + FloatToStrDigits(row[c], 2, 1) + " in column " +
                            std::to_string(c));
  }
  return &model.Electrodes[static_cast<std::size_t>(i)];
}

FileCommandResult WriteExportFile(const std::filesystem::path& file, Prompt& prompt,
                                  const std::function<void(std::string&)>& format) {
  std::string text;
  if (auto refused = Format(file, prompt, format, text)) return *refused;
  return Write(file, text, prompt);
}

bool ippres(const MeasurementTable& rows) {
  for (const MeasurementRow& r : rows) {
    if (r[col::Eta] != MissingValue) return true;
  }
  return false;
}

std::filesystem::path InversionFileName(const std::filesystem::path& file, int surveyType) {
  std::filesystem::path p = file;
  const char* ext = ".q2d";
  if (surveyType == 1 || surveyType == 4) ext = ".q3d";
  if (surveyType == 2) ext = ".cht";
  return p.replace_extension(ext);
}

FileCommandResult ExportInversionFile(const std::filesystem::path& file, const SurveyModel& model,
                                      int surveyType, const InversionExportChoices& choices,
                                      Prompt& prompt, bool replaceAgreed) {
  const std::filesystem::path target = InversionFileName(file, surveyType);
  // A planned survey is written with its synthetic U/I; a file without rows carries
  // nothing. Nothing is asked before that is known.
  std::vector<std::size_t> candidates;
  for (const std::size_t i : CandidateRows(model, choices)) {
    if (!Skipped(model.Measurements[i], choices)) candidates.push_back(i);
  }
  if (candidates.empty()) {
    return RefuseEmptyFile(
        prompt, model.Measurements.empty() ? FileText::NoRowsToWrite : FileText::AllRowsPassedOver,
        target);
  }
  const bool threeD = surveyType == 1 || surveyType == 4;
  // The 2-D and cross-hole texts keep x and the depth; the 3-D text every coordinate.
  const KeptGeometry kept{threeD, true};
  const FilePlaces places(model, kept);
  if (auto refused = RefuseForGeometry(prompt, FindGeometryLoss(places, candidates), kept, FileText::KindTarv,
                                       target, target.extension().string())) {
    return *refused;
  }
  const std::string startText =
      prompt.InputText(Message(msg::StartCoordinate), "", "0").value_or("0");
  const double start = StrToFloatChecked(startText);
  if (start == MissingValue) {
    return Failed(prompt, FileProblem(FileText::CannotWrite, target, 0,
                                      FileText::BadStartCoordinate, ": " + startText));
  }

  // A pipe or a device there is refused as a save, before the question to append.
  if (Status s = MayReplaceFile(target); !s)
    return Failed(prompt, FileFailureText(FileText::CannotWrite, target, s.message()));
  const MeasurementTable& rows = model.Measurements;
  // Rows with remote electrodes placed off the line mark them in columns of their own.
  const FarRemotes far = FindFarRemotes(model, candidates);
  // The columns the rows need; a planned survey is written with its synthetic U/I.
  const TarvColumns own{TarvLayout(surveyType), !HasMeasuredValues(rows), ippres(rows), far.rows > 0};
  const arofcomplexM relief = ReliefPoints(model.Electrodes);
  // The rows in the columns `c`, then their relief.
  const auto rowLines = [&](std::string& out, const TarvColumns& c) {
    for (const std::size_t i : candidates) {
      const MeasurementRow& r = rows[i];
      if (!places.Holds(r)) continue;
      const elecrec* e[4];
      for (int k = 0; k < 4; ++k) e[k] = RowElectrode(model, r, kElectrodeColumns[k]);
      const auto coordinate = [&](double elecrec::*member, double shift, auto quantity) {
        for (int k = 0; k < 4; ++k) {
          const elecrec* p = e[k];
          if (p == nullptr) {
            out += "* ";
            continue;
          }
          Field(out, p->*member + shift, [&] {
            return OfElectrode(quantity, static_cast<std::size_t>(p - model.Electrodes.data()));
          });
        }
      };
      coordinate(&elecrec::x, start, "x");
      if (threeD) coordinate(&elecrec::y, 0.0, "y");
      coordinate(&elecrec::z, 0.0, FileText::QuantityDepth);
      // A row without U/I in a file of " res " is absent there, in graph mode too:
      // its synthetic U/I would read back as measured.
      ResistanceField(out, places.Resistance(r, r[c.tres ? col::InvK : col::UI]),
                      [&] { return OfRow(FileText::QuantityResistance, i); });
      WeightField(out, r[col::Weight], [&] { return OfRow(FileText::QuantityWeight, i); });
      if (c.eta) Field(out, r[col::Eta], [&] { return OfRow(FileText::QuantityChargeability, i); });
      if (c.marks) AppendRemoteMarks(out, model, r);
      out += "\r\n";
    }
    if (!relief.empty()) {
      out += TopoHeaderLine(model);
      out += "\r\n";
      // An empty extra line is one that was never read.
      if (!model.TopoExtraLine.empty() && model.TopoExtraLine != "n") {
        out += Utf8ToCp1251(model.TopoExtraLine);
        out += "\r\n";
      }
      WriteReliefLines(out, relief, model.Electrodes);
    }
  };
  // The lines first: a number the file cannot hold refuses it before anything is asked.
  std::string lines;
  if (auto refused = Format(target, prompt, [&](std::string& out) { rowLines(out, own); }, lines)) return *refused;

  // The file of the rows alone, in their own columns, in place of any there.
  const auto replace = [&] { return Write(target, TarvHeader(own) + "\r\n" + lines, prompt); };
  std::error_code ec;
  // One Yes to replacing the file is enough: nothing is offered over it again.
  if (replaceAgreed || !std::filesystem::exists(target, ec)) return replace();
  std::string existing;
  if (Status s = ReadWholeFile(target, existing); !s) return Failed(prompt, s.message());
  // Rows are added only in the file's own columns; where they cannot be, the user
  // chooses between replacing the file and keeping it.
  const std::string_view header = std::string_view(existing).substr(0, existing.find_first_of("\r\n"));
  const std::optional<TarvColumns> have = ReadTarvColumns(header);
  std::vector<std::string> problems;
  bool separate = false;
  if (!have) {
    problems.push_back(FileTextWith(FileText::AppendNotOurHeader, {QuotedFileText(header)}));
  } else {
    const auto placeWords = [](int layout) {
      const std::string_view w = kPlaceColumns[layout];
      return std::string(w.substr(0, w.size() - 1));
    };
    if (have->layout != own.layout) {
      problems.push_back(
          FileTextWith(FileText::AppendOtherSurveyType, {placeWords(have->layout), placeWords(own.layout)}));
    }
    if (have->eta && !own.eta) problems.push_back(FileTextFor(FileText::AppendFileHasIP));
    if (!have->eta && own.eta) problems.push_back(FileTextFor(FileText::AppendRowsHaveIP));
    if (own.marks && !have->marks) {
      problems.push_back(FileTextWith(FileText::AppendNoRemoteColumns, {std::to_string(far.rows),
                                                                         std::to_string(candidates.size()),
                                                                         FarRemotePlaces(model, far)}));
    }
    if (have->tres && !own.tres) problems.push_back(FileTextFor(FileText::AppendPlannedValues));
    const ColumnTextEnd end = LookAtColumnTextEnd(existing, target);
    if (!end.problem.empty()) problems.push_back(FileTextWith(FileText::AppendFileUnread, {end.problem}));
    // The reader gives a topography section's relief to the electrodes the rows
    // before it bring first: rows with relief appended to rows without a section
    // are set apart by a section of no point, so that their relief is theirs alone.
    separate = !end.section && !relief.empty();
  }
  if (!problems.empty()) {
    std::string reasons;
    for (const std::string& p : problems) reasons += (reasons.empty() ? "" : "; ") + p;
    if (!prompt.YesNoKeepByDefault(FileTextWith(FileText::AppendQuestion, {target.filename().string(), reasons}))) {
      return {};
    }
    return replace();
  }
  if (!prompt.YesNo(Message(msg::FileExists))) return replace();
  // The file's own columns: its marks for rows without remote electrodes, its U/I
  // (absent) for the rows of a plan.
  if (*have != own) {
    lines.clear();
    if (auto refused = Format(target, prompt, [&](std::string& out) { rowLines(out, *have); }, lines)) return *refused;
  }
  // Appended lines start on a line of their own.
  if (!existing.empty() && existing.back() != '\n') existing += "\r\n";
  if (separate) existing += kEmptySection;
  existing += lines;
  return Write(target, existing, prompt);
}

FileCommandResult ExportForInversionProgram(const std::filesystem::path& folder,
                                            const SurveyModel& model, int surveyType,
                                            const InversionExportChoices& choices, Prompt& prompt,
                                            std::filesystem::path& written) {
  const std::filesystem::path file = folder / "out.q2d";
  FileCommandResult result = ExportInversionFile(file, model, surveyType, choices, prompt);
  if (result.done) written = InversionFileName(file, surveyType);
  return result;
}

FileCommandResult ExportRes2dInv(const std::filesystem::path& file, const SurveyModel& model,
                                 const std::string& spacingText, Prompt& prompt) {
  std::filesystem::path target = file;
  target.replace_extension(".dat");
  // The unit spacing is that of the survey's electrodes along the line (the box may
  // hold a slope distance, or a spacing typed for another cable); the box's only
  // where the electrodes give none. The reader of this format takes a point.
  double spacing = SpacingAlongTheLine(model.Electrodes);
  if (spacing == MissingValue) spacing = StrToFloatChecked(spacingText);
  if (spacing == MissingValue) {
    return Failed(prompt, FileProblem(FileText::CannotWrite, target, 0, FileText::BadSpacing,
                                      ": " + spacingText));
  }
  const MeasurementTable& rows = model.Measurements;
  // The file holds measured rows only, by x and the relief's elevation.
  std::vector<std::size_t> measured;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][col::UI] != MissingValue) measured.push_back(i);
  }
  if (measured.empty()) {
    return RefuseEmptyFile(prompt, rows.empty() ? FileText::NoRowsToWrite : FileText::NothingMeasured,
                           target);
  }
  // Remote electrodes placed off the line keep their places only in the pole-pole
  // or pole-dipole file, whose block places them: where every row is such a pole
  // row, the file is one. The general array holds every other survey, the remote
  // electrodes as electrodes of the line.
  const FarRemotes far = FindFarRemotes(model, measured);
  const std::optional<PoleFile> pole = far.rows > 0 ? FindPoleFile(model, measured) : std::nullopt;
  // The general array's reader takes the electrodes written as C1 [C2] P1 [P2] by
  // their count; the pole file's, the line's electrodes by x and the block's by x and y.
  const FilePlaces places = pole ? FilePlaces(model, {}, FilePlaces::Roles::OfTheRow, pole->placed)
                                 : FilePlaces(model, {}, FilePlaces::Roles::ByCount);
  // A row without U/I has nothing to write: it is left out only as the user chooses.
  std::size_t holdable = 0, unmeasured = 0, firstUnmeasured = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!places.Holds(rows[i])) continue;
    ++holdable;
    if (rows[i][col::UI] == MissingValue && unmeasured++ == 0) firstUnmeasured = i;
  }
  // A file of resistances alone unless some row written carries a chargeability: a
  // survey without one gets no IP flag and no column of zeros.
  bool hasIP = false;
  for (const std::size_t i : measured) {
    const double eta = rows[i][col::Eta];
    if (eta != MissingValue && eta != 0 && places.Holds(rows[i])) {
      hasIP = true;
      break;
    }
  }
  // An IP file gives every line a chargeability, and its readers take any number
  // there as measured: a row without one is written only left out, as the user chooses.
  std::vector<std::size_t> written;
  std::size_t held = 0, lacking = 0, firstLacking = 0;
  for (const std::size_t i : measured) {
    const bool holds = places.Holds(rows[i]);
    held += holds ? 1 : 0;
    if (hasIP && holds && rows[i][col::Eta] == MissingValue) {
      if (lacking++ == 0) firstLacking = i;
      continue;
    }
    written.push_back(i);
  }
  // A row's chargeability in mV/V, which its reader turns back into percent.
  const auto appendChargeability = [&](std::string& out, std::size_t i) {
    // Every row written here has its chargeability (the rows without one are out).
    out += ' ';
    const double eta = rows[i][col::Eta];
    const auto name = [&] { return OfRow(FileText::QuantityChargeability, i); };
    if (std::isfinite(eta) && !std::isfinite(eta * 10.0)) {
      throw UnwritableValue(name(), eta, FileTextWith(FileText::ValueTimesBeyondRange, {"10"}));
    }
    const double back = AppendRes2dInvNumber(out, eta * 10.0);
    CheckRes2dInvNumber(eta, back, back / 10, name);
  };
  // The text first: a number the file cannot hold refuses it before anything is asked.
  std::string text;
  const auto format = [&](std::string& out) {
    std::size_t n = 0;
    for (const std::size_t i : written) n += places.Holds(rows[i]) ? 1 : 0;
    out += "Imported from TarvProtocol\r\n";
    out += FloatToStrDigits(spacing, 2, 1) + "\r\n";
    if (pole) {
      AppendPoleHeader(out, model, *pole);
      // The pole-pole's x is the midpoint of C1 and P1, the pole-dipole's the place of C1.
      out += std::to_string(n) + (pole->type == 2 ? "\r\n1\r\n" : "\r\n0\r\n");
    } else {
      out += "11\r\n15\r\nType of measurement (0=app. resistivity,1=resistance)\r\n1\r\n";
      out += std::to_string(n) + "\r\n1\r\n";
    }
    out += hasIP ? "1\r\nChargeability\r\nmV/V\r\n0.0,1.0\r\n" : "0\r\n";
    for (const std::size_t i : written) {
      const MeasurementRow& r = rows[i];
      if (!places.Holds(r)) continue;
      // An index that names no electrode throws, and the writer says so.
      for (const int c : kElectrodeColumns) RowElectrode(model, r, c);
      if (pole) {
        AppendPoleLine(out, model, places, r, i);
        if (hasIP) appendChargeability(out, i);
        out += "\r\n";
        continue;
      }
      // The electrodes in the roles its reader gives them by their count.
      const std::array<int, 4> roles = places.RolesOf(r);
      const int count = static_cast<int>(std::count_if(roles.begin(), roles.end(), [](int k) { return k >= 0; }));
      const double resistance = places.Resistance(r, r[col::UI]);
      out += std::to_string(count);
      for (const int k : roles) {
        if (k < 0) continue;
        const std::size_t at = static_cast<std::size_t>(k);
        const elecrec& p = model.Electrodes[at];
        out += ' ';
        // The reader places an electrode at the nearest hundredth.
        double back = AppendRes2dInvNumber(out, p.x);
        CheckRes2dInvNumber(p.x, back, RoundHalfEven(back * 100) / 100, [&] { return OfElectrode("x", at); });
        out += ' ';
        back = AppendRes2dInvNumber(out, p.elevation);
        CheckRes2dInvNumber(p.elevation, back, back, [&] { return OfElectrode(FileText::QuantityElevation, at); });
        out += ' ';
      }
      out += ' ';
      // The reader turns a resistance by the sign of K.
      const double back = AppendRes2dInvNumber(out, resistance);
      CheckRes2dInvNumber(resistance, back, std::fabs(back), [&] { return OfRow(FileText::QuantityResistance, i); });
      if (hasIP) appendChargeability(out, i);
      out += "\r\n";
    }
    if (pole) {
      AppendPoleRelief(out, model);
    } else {
      out += "0\r\n0\r\n0\r\n0\r\n0\r\n";
    }
  };
  if (auto refused = Format(target, prompt, format, text)) return *refused;
  if (unmeasured > 0 &&
      !prompt.YesNoKeepByDefault(FileTextWith(
          FileText::RowsWithoutTransferResistance,
          {FileTextFor(FileText::KindRes2dInv), std::to_string(unmeasured), std::to_string(holdable),
           std::to_string(firstUnmeasured + 1), std::to_string(holdable - unmeasured)}))) {
    return {};
  }
  if (lacking > 0 &&
      !prompt.YesNoKeepByDefault(FileTextWith(
          FileText::RowsWithoutChargeability,
          {FileTextFor(FileText::KindRes2dInv), std::to_string(lacking), std::to_string(held),
           std::to_string(firstLacking + 1), std::to_string(held - lacking)}))) {
    return {};
  }
  if (!pole) {
    std::vector<std::size_t> kept;
    for (const std::size_t i : written) {
      if (places.Holds(rows[i])) kept.push_back(i);
    }
    if (auto refused = RefuseForFarRemotes(prompt, FindFarRemotes(model, kept), kept.size(), model,
                                           FileText::KindRes2dInv)) {
      return *refused;
    }
  }
  // The rows the file cannot hold are counted with those written, measured or not:
  // where K is undefined no U/I or apparent resistivity stands for them, and they
  // are left out as the user chooses, as every other writer leaves them.
  std::vector<std::size_t> looked = written;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][col::UI] == MissingValue && !places.Holds(rows[i])) looked.push_back(i);
  }
  std::sort(looked.begin(), looked.end());
  if (auto refused = RefuseForGeometry(prompt, FindGeometryLoss(places, looked), {}, FileText::KindRes2dInv,
                                       target)) {
    return *refused;
  }
  return Write(target, text, prompt);
}

FileCommandResult ExportIP2d(const std::filesystem::path& file, const SurveyModel& model,
                             const InversionExportChoices& choices, Prompt& prompt) {
  const std::size_t windows = model.IPWindows.size();
  // The rows written, by x and the relief; the file is of measured values.
  std::vector<std::size_t> written;
  bool measured = false;
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
    if (Skipped(model.Measurements[i], choices)) continue;
    written.push_back(i);
    measured = measured || model.Measurements[i][col::UI] != MissingValue;
  }
  if (written.empty()) {
    return RefuseEmptyFile(
        prompt, model.Measurements.empty() ? FileText::NoRowsToWrite : FileText::AllRowsPassedOver, file);
  }
  if (!measured) return RefuseEmptyFile(prompt, FileText::NothingMeasured, file);
  const FilePlaces places(model, {});
  if (auto refused = RefuseForGeometry(prompt, FindGeometryLoss(places, written), {}, FileText::KindIP2d, file)) {
    return *refused;
  }
  // Rows with remote electrodes placed off the line mark them, as the column text does.
  const bool marks = FindFarRemotes(model, written).rows > 0;
  return WriteExportFile(file, prompt, [&](std::string& out) {
    out += "times ";
    for (std::size_t k = 0; k < model.IPWindows.size(); ++k) {
      Field(out, model.IPWindows[k].im, [&] { return FileTextWith(FileText::IPWindowTime, {std::to_string(k + 1)}); });
    }
    out += "\r\nC1  C2  P1  P2  res weight eta_a ";
    for (std::size_t k = 1; k <= windows; ++k) out += "wm" + std::to_string(k) + " ";
    if (marks) {
      out += kRemoteColumns;
      out += ' ';
    }
    out += "\r\n";
    for (const std::size_t i : written) {
      const MeasurementRow& r = model.Measurements[i];
      if (!places.Holds(r)) continue;
      for (const int c : kElectrodeColumns) {
        const elecrec* p = RowElectrode(model, r, c);
        if (p == nullptr) {
          out += "* ";
          continue;
        }
        Field(out, p->x, [&] { return OfElectrode("x", static_cast<std::size_t>(p - model.Electrodes.data())); });
      }
      const double ui = places.Resistance(r, r[col::UI]);
      ResistanceField(out, ui, [&] { return OfRow(FileText::QuantityResistance, i); });
      WeightField(out, r[col::Weight], [&] { return OfRow(FileText::QuantityWeight, i); });
      Field(out, r[col::Eta], [&] { return OfRow(FileText::QuantityChargeability, i); });
      for (std::size_t k = 1; k <= windows; ++k) {
        // Windows beyond the row's columns hold nothing.
        const int c = col::IPWindow(static_cast<int>(k));
        const double w = c <= col::IPLast ? r[c] : MissingValue;
        // Without U/I the product would turn MissingValue into a number.
        if (r[col::Eta] == MissingValue || w == MissingValue || ui == MissingValue) {
          out += "* ";
          continue;
        }
        // The file holds the window times U/I / 100, which its reader divides back.
        const double held = w * ui / 100.0;
        const auto name = [&] { return OfRow(FileText::QuantityWindow, i, {std::to_string(k)}); };
        if (std::isfinite(w) && std::isfinite(ui) && !std::isfinite(held)) {
          throw UnwritableValue(name(), w, FileTextWith(FileText::ValueTimesBeyondRange, {ShortNumberText(ui) + "/100"}));
        }
        if (!std::isfinite(w)) throw UnwritableValue(name(), w, FileTextFor(FileText::NotFiniteValue));
        CheckIP2dWindow(w, held, ui, name);
        Field(out, held, name);
      }
      if (marks) AppendRemoteMarks(out, model, r);
      out += "\r\n";
    }
    const arofcomplexM relief = ReliefPoints(model.Electrodes);
    if (!relief.empty()) {
      out += TopoHeaderLine(model);
      out += "\r\n";
      WriteReliefLines(out, relief, model.Electrodes);
    }
  });
}

}  // namespace tarv
