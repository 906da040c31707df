/*
 * Turns the rows of a survey into soundings and writes them as a ".qlf" text. ReadingOf tests a
 * row against the chosen page and reduces it to a position, spacings and values.
 * BuildIP1dSoundings groups these readings by position, merges repeated points and lays the
 * soundings on one common set of columns, which FormatIP1dFile prints. ExportIP1d drives the
 * steps: it asks IP1dNothingToWrite for a reason to refuse, checks the geometry, then hands the
 * text to WriteExportFile. The dipole-dipole page is exported only after abLengthChosen is set, as
 * ChooseAbLengthItem does.
 */
#include "files/ip1d_export.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "files/writer_checks.h"
#include "files/file_texts.h"
#include "files/inversion_export.h"
#include "model/number_text.h"
#include "platform/long_real.h"
#include "platform/ui_language.h"

namespace tarv {
namespace {

// An absolute limit on the summed differences of s, MN and AB, in the units of x; kAbTolerance has
// the same number but is a relative limit, 1 percent of the longer length.
constexpr double kColumnTolerance = 0.01;
constexpr double kAbTolerance = 0.01;

// The x of electrode column c of a row; 1e50 for an absent electrode.
double ElectrodeX(const SurveyModel& model, const MeasurementRow& row, int c) {
  const elecrec* e = RowElectrode(model, row, c);
  return e != nullptr ? e->x : 1e50;
}

// The electrode must be present: an index of -1 would be cast to a huge subscript. The caller here
// asks only for M and N of pole-dipole rows, which ReadingOf has already found present.
double Elevation(const SurveyModel& model, const MeasurementRow& row, int c) {
  return model.Electrodes[static_cast<std::size_t>(row.Int(c))].elevation;
}

// Averages the logarithms, so 100 and 400 give 200. A missing value yields to the other one,
// unlike in MeanOfBoth, and a negative input makes the logarithm NaN, which is returned as
// MissingValue.
double GeometricMeanValue(double a, double b) {
  if (a == MissingValue) return b;
  if (b == MissingValue) return a;
  const double g = std::exp((std::log(a) + std::log(b)) / 2);
  return std::isfinite(g) ? g : MissingValue;
}

// The mean of a forward and a reverse reading: the value of the equivalent
// symmetric array, which one of them alone does not give.
double MeanOfBoth(double a, double b) {
  return a == MissingValue || b == MissingValue ? MissingValue : (a + b) / 2;
}

// One row of the page: where it lies and what it measured.
struct Reading {
  // Outside the dipole-dipole page ab merely repeats mn, so it adds nothing that could tell two
  // points apart.
  double position, s, mn, ab, value, eta;
};

// The reading of a row on the chosen page; false for rows of other arrays.
bool ReadingOf(const SurveyModel& model, const MeasurementRow& row,
               const IP1dExportChoices& choices, Reading& r) {
  // Absent electrodes give 1e50 here, so each page has to test the a, b, m and n flags before it
  // uses a coordinate.
  const double xa = ElectrodeX(model, row, col::A), xb = ElectrodeX(model, row, col::B);
  const double xm = ElectrodeX(model, row, col::M), xn = ElectrodeX(model, row, col::N);
  const bool a = row.Int(col::A) != -1, b = row.Int(col::B) != -1;
  const bool m = row.Int(col::M) != -1, n = row.Int(col::N) != -1;
  r.value = row[col::Rho];
  r.eta = row[col::Eta];
  switch (choices.page) {
    case IP1dPage::Symmetric: {
      // The centres of AB and MN must be exactly equal, with no tolerance: A=0, B=100, M=45, N=55
      // passes because both centres are 50.
      if (!(a && b && m && n) || (xa + xb) / 2 != (xm + xn) / 2) return false;
      const double ab = std::fabs(xa - xb), mn = std::fabs(xm - xn);
      r.position = (xm + xn) / 2;
      // With AB=100 and MN=10 the point is s=50, mn=10; with swapAbMn the pairs trade roles and it
      // is s=5, mn=100.
      r.s = choices.swapAbMn ? mn / 2 : ab / 2;
      r.mn = choices.swapAbMn ? ab : mn;
      r.ab = r.mn;
      return true;
    }
    case IP1dPage::PoleDipole: {
      // Equal flags mean that both current electrodes are present or neither is; a pole-dipole row
      // has exactly one, and it may be A or B.
      if (a == b || !m || !n) return false;
      const double src = a ? xa : xb;
      // The spacing is the mean distance from the source to M and N: a source at 0 with M=40 and
      // N=50 gives s=45, mn=10.
      r.s = (std::fabs(src - xm) + std::fabs(src - xn)) / 2;
      r.mn = std::fabs(xm - xn);
      r.ab = r.mn;
      // Centring on MN lets opposite readings meet in one point: sources at 0 and at 90 with M=40
      // and N=50 both give position 45 and s=45. Without the transform the sounding stands at the
      // source.
      r.position = choices.transform ? (xm + xn) / 2 : src;
      // The small shift gives readings with M left of the source a position of their own, so they
      // form a separate sounding instead of being merged with the opposite ones.
      if (choices.forwardReverse && xm < src) r.position -= 0.1;
      // The sounding's factor is positive: so is the resistance it takes.
      if (choices.transform && choices.bottom) {
        r.value = row[col::UI] == MissingValue ? MissingValue : std::fabs(row[col::UI]);
      }
      return true;
    }
    case IP1dPage::DipoleDipole: {
      if (!(a && b && m && n)) return false;
      // The MN pair must lie wholly to one side of the AB pair; nested, overlapping or touching
      // pairs are not taken.
      if (!(std::min(xm, xn) > std::max(xa, xb) || std::max(xm, xn) < std::min(xa, xb))) {
        return false;
      }
      const double ab = std::fabs(xa - xb);
      // The lengths offered were merged with this tolerance, so rows are picked with it.
      if (choices.abLength && !SameAbLength(*choices.abLength, ab, kAbTolerance)) return false;
      r.position = choices.soundingAtAbPosition ? (xa + xb) / 2 : (xa + xb + xm + xn) / 4;
      if (choices.divideForwardReverse && xm < xa) r.position -= 0.01;
      // Half the distance between the two centres: A=0, B=10, M=30, N=40 has centres 5 and 35, so
      // s=15. FormatIP1dFile relies on this half when it places the electrodes around the
      // midpoint.
      r.s = std::fabs((xa + xb) / 2 - (xm + xn) / 2) / 2;
      r.mn = std::fabs(xm - xn);
      r.ab = ab;
      return true;
    }
    case IP1dPage::PolePole: {
      // Takes rows with exactly one current and exactly one potential electrode.
      if (a == b || m == n) return false;
      const double src = a ? xa : xb, rcv = m ? xm : xn;
      r.position = (src + rcv) / 2;
      r.s = std::fabs(src - rcv);
      // There is no MN or AB length here; a constant keeps points with the same s in the same
      // column.
      r.mn = 1;
      r.ab = 1;
      return true;
    }
  }
  return false;
}

// Positions are found by exact equality; -0 and 0 are one position.
struct Ip1dPositionHash {
  std::size_t operator()(double x) const { return std::hash<double>()(x + 0.0); }
};

}  // namespace

// Returns the index of the first column within the tolerance, or of the one appended. The
// differences are summed: 0.004 in both s and MN makes 0.008 and matches at 0.01, while 0.006 in
// both makes 0.012 and opens a new column. A matched column keeps its first values.
std::size_t AddUniqueSoundingPoint(arofscomplexM& list, const SoundingColumn& p, double tolerance) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SoundingColumn& e = list[i];
    if (std::fabs(e.s - p.s) + std::fabs(e.mn - p.mn) + std::fabs(e.ab - p.ab) < tolerance) return i;
  }
  list.push_back(p);
  return list.size() - 1;
}

// The difference is relative to the longer length: at 0.01, 10 and 10.05 are the same (about
// 0.005) but 10 and 10.2 are not (about 0.02). The floor of 1e-12 keeps two zero lengths from
// dividing zero by zero.
bool SameAbLength(double a, double b, double tolerance) {
  return std::fabs(a - b) / std::max({std::fabs(b), std::fabs(a), 1e-12}) < tolerance;
}

void AddUniqueAbLength(arofdoubleM& list, double value, double tolerance) {
  if (value == MissingValue) return;
  for (const double e : list) {
    if (SameAbLength(e, value, tolerance)) return;
  }
  list.push_back(value);
}

void SortAbLengths(arofdoubleM& list) { std::stable_sort(list.begin(), list.end()); }

// Every row with all four electrodes contributes its AB length, whether or not ReadingOf would
// accept it as dipole-dipole.
arofdoubleM AbLengths(const SurveyModel& model) {
  arofdoubleM lengths;
  for (const MeasurementRow& row : model.Measurements) {
    if (row.Int(col::A) == -1 || row.Int(col::B) == -1 || row.Int(col::M) == -1 ||
        row.Int(col::N) == -1) {
      continue;
    }
    AddUniqueAbLength(lengths,
                      std::fabs(ElectrodeX(model, row, col::A) - ElectrodeX(model, row, col::B)),
                      kAbTolerance);
  }
  SortAbLengths(lengths);
  return lengths;
}

// The order is a contract with ChooseAbLengthItem: item i stands for lengths[i], and the last
// item, at index lengths.size(), stands for all lengths.
std::vector<std::string> AbLengthItems(const arofdoubleM& lengths) {
  std::vector<std::string> items;
  for (const double l : lengths) items.push_back(FloatToStrDigits(l, 0, 1));
  items.push_back(std::string(InUiLanguage("Все", "ALL")));
  return items;
}

// With three lengths, items 0 to 2 pick one, 3 means all and leaves abLength empty, and -1 or 4
// counts as no choice. Choosing all also switches off the two options that move a sounding's
// position.
void ChooseAbLengthItem(IP1dExportChoices& choices, const arofdoubleM& lengths, int item) {
  choices.abLengthChosen = item >= 0 && static_cast<std::size_t>(item) <= lengths.size();
  choices.abLength.reset();
  if (!choices.abLengthChosen) return;
  if (static_cast<std::size_t>(item) < lengths.size()) {
    choices.abLength = lengths[static_cast<std::size_t>(item)];
    return;
  }
  choices.soundingAtAbPosition = false;
  choices.divideForwardReverse = false;
}

// One matching row is enough, and the order of the final tests decides for mixed surveys:
// pole-dipole, then dipole-dipole, then pole-pole, with symmetric as the fallback, also for an
// empty table.
IP1dPage DefaultIP1dPage(const SurveyModel& model) {
  bool poleDipole = false, dipoleDipole = false, polePole = false;
  for (const MeasurementRow& row : model.Measurements) {
    const bool a = row.Int(col::A) != -1, b = row.Int(col::B) != -1;
    const bool m = row.Int(col::M) != -1, n = row.Int(col::N) != -1;
    if (a != b && m && n) poleDipole = true;
    if (a != b && m != n) polePole = true;
    if (a && b && m && n) {
      const double xa = ElectrodeX(model, row, col::A), xb = ElectrodeX(model, row, col::B);
      const double xm = ElectrodeX(model, row, col::M), xn = ElectrodeX(model, row, col::N);
      if (std::min(xm, xn) > std::max(xa, xb) || std::max(xm, xn) < std::min(xa, xb)) {
        dipoleDipole = true;
      }
    }
  }
  if (poleDipole) return IP1dPage::PoleDipole;
  if (dipoleDipole) return IP1dPage::DipoleDipole;
  if (polePole) return IP1dPage::PolePole;
  return IP1dPage::Symmetric;
}

IP1dSoundings BuildIP1dSoundings(const SurveyModel& model, const IP1dExportChoices& choices,
                                 const FilePlaces* places) {
  IP1dSoundings out;
  sndgs& soundings = out.soundings;
  const bool transform = choices.page == IP1dPage::PoleDipole && choices.transform;
  std::unordered_map<double, std::size_t, Ip1dPositionHash> byPosition;
  // Per sounding, its points by (s, MN, AB); the pages that ignore a length pass it as 0.
  std::vector<std::map<std::tuple<double, double, double>, std::size_t>> points;
  for (const MeasurementRow& row : model.Measurements) {
    Reading r;
    if (!ReadingOf(model, row, choices, r)) continue;
    if (places != nullptr && !places->Holds(row)) continue;
    // The index offered is the one the new sounding will get; for a known position emplace changes
    // nothing and returns the earlier index.
    auto [it, added] = byPosition.emplace(r.position, soundings.size());
    if (added) {
      soundings.emplace_back();
      soundings.back().position = r.position;
      if (transform) {
        // Only the first row at a position sets the elevation, as the mean of its M and N.
        soundings.back().elevation =
            (Elevation(model, row, col::M) + Elevation(model, row, col::N)) / 2;
      }
      points.emplace_back();
    }
    sound& snd = soundings[it->second];
    // A key length of 0 leaves that length out of the comparison, so only the dipole-dipole page
    // separates points by AB.
    const double keyMn = choices.page == IP1dPage::PolePole ? 0.0 : r.mn + 0.0;
    const double keyAb = choices.page == IP1dPage::DipoleDipole ? r.ab + 0.0 : 0.0;
    // The size of spacing is taken before the push below, so it is the new point's index. The
    // parallel vectors must therefore grow together for that index to fit them all.
    auto [pt, fresh] =
        points[it->second].emplace(std::make_tuple(r.s + 0.0, keyMn, keyAb), snd.spacing.size());
    if (fresh) {
      snd.spacing.push_back(r.s);
      snd.mn.push_back(r.mn);
      if (choices.page == IP1dPage::DipoleDipole) snd.ab.push_back(r.ab);
      snd.value.push_back(r.value);
      snd.eta.push_back(r.eta);
      if (transform) snd.count.push_back(1);
      continue;
    }
    const std::size_t p = pt->second;
    switch (choices.page) {
      case IP1dPage::Symmetric:
      case IP1dPage::PolePole:
        break;  // the first reading of a point holds
      case IP1dPage::PoleDipole:
      case IP1dPage::DipoleDipole:
        // Without the transform a missing value is replaced by the other reading, whereas with it
        // one missing reading leaves the pair without a value. Chargeability follows the stricter
        // rule in both cases.
        snd.value[p] = transform ? MeanOfBoth(snd.value[p], r.value)
                                 : GeometricMeanValue(snd.value[p], r.value);
        snd.eta[p] = MeanOfBoth(snd.eta[p], r.eta);
        if (transform) snd.count[p] += 1;
        break;
    }
  }
  // A reading without its opposite partner has no equivalent symmetric value.
  if (transform && !choices.forwardReverse) {
    for (sound& snd : soundings) {
      for (std::size_t p = 0; p < snd.count.size(); ++p) {
        if (snd.count[p] == 1) {
          snd.value[p] = MissingValue;
          snd.eta[p] = MissingValue;
        }
      }
    }
  }
  // From here the indices held in byPosition and points no longer match the soundings, so neither
  // may be used after this sort.
  std::stable_sort(soundings.begin(), soundings.end(),
                   [](const sound& a, const sound& b) { return a.position < b.position; });
  for (sound& snd : soundings) {
    // Pages other than dipole-dipole pushed no AB; the copy gives the column loop below an ab[p]
    // for each point.
    if (snd.ab.size() != snd.mn.size()) snd.ab = snd.mn;
  }

  // The common columns; each point remembers its column.
  std::vector<std::vector<std::size_t>> columnOf(soundings.size());
  for (std::size_t k = 0; k < soundings.size(); ++k) {
    const sound& snd = soundings[k];
    for (std::size_t p = 0; p < snd.spacing.size(); ++p) {
      columnOf[k].push_back(AddUniqueSoundingPoint(
          out.columns, MakeSoundingPoint(snd.spacing[p], snd.mn[p], snd.ab[p]), kColumnTolerance));
    }
  }
  std::vector<std::size_t> order(out.columns.size());
  std::iota(order.begin(), order.end(), 0);
  // Columns run by MN first and by s within equal MN. Indices are sorted rather than columns so
  // that the old places remain known.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const SoundingColumn &x = out.columns[a], &y = out.columns[b];
    return x.mn < y.mn || (x.mn == y.mn && x.s < y.s);
  });
  std::vector<std::size_t> rank(order.size());
  arofscomplexM sorted;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Inverts the order: if old column 1 sorts first, order[0] is 1 and rank[1] becomes 0. The
    // last loop needs this because columnOf still holds the old indices.
    rank[order[i]] = i;
    sorted.push_back(out.columns[order[i]]);
  }
  out.columns = std::move(sorted);

  for (std::size_t k = 0; k < soundings.size(); ++k) {
    sound& snd = soundings[k];
    // Columns a sounding has no point for stay MissingValue, so all soundings have rows of equal
    // length.
    snd.valueByColumn.assign(out.columns.size(), MissingValue);
    snd.etaByColumn.assign(out.columns.size(), MissingValue);
    for (std::size_t p = 0; p < snd.spacing.size(); ++p) {
      const std::size_t c = rank[columnOf[k][p]];
      snd.valueByColumn[c] = snd.value[p];
      snd.etaByColumn[c] = snd.eta[p];
    }
  }
  return out;
}

std::string FormatIP1dFile(const IP1dSoundings& data, const IP1dExportChoices& choices,
                           bool hasIP) {
  std::string out;
  // Every number is a finite one: the file's "*" stands for a value not measured.
  const auto finite = [](double v, const auto& name) {
    if (!std::isfinite(v)) throw UnwritableValue(name(), v, FileTextFor(FileText::NotFiniteValue));
  };
  // Writes one value per common column, in column order. The name passed to the finite check is a
  // callable, so its text is built only when a value fails.
  const auto list = [&](std::string_view prefix, std::string_view quantity, auto value) {
    out += prefix;
    for (std::size_t k = 0; k < data.columns.size(); ++k) {
      const double v = value(data.columns[k]);
      finite(v, [&] {
        return FileTextWith(FileText::OfSoundingColumn, {std::to_string(k + 1), std::string(quantity)});
      });
      AppendLongReal(out, v);
      out += ' ';
    }
    out += "\r\n";
  };
  const auto spacings = [&] { list("", "s", [](const SoundingColumn& c) { return c.s; }); };
  switch (choices.page) {
    case IP1dPage::Symmetric:
    case IP1dPage::PoleDipole:
      out += choices.bottom ? "8 0\r\nwater 20\r\n" : "0 0\r\n";
      spacings();
      list("", "MN", [](const SoundingColumn& c) { return c.mn; });
      break;
    case IP1dPage::DipoleDipole:
      out += "0 5 \r\n";
      spacings();
      // Electrodes are placed relative to the midpoint of the array: s=15 with AB and MN of 10
      // gives ax=-20, bx=-10, mx=10 and nx=20.
      list("ax ", "ax", [](const SoundingColumn& c) { return -c.s - c.ab / 2; });
      list("bx ", "bx", [](const SoundingColumn& c) { return -c.s + c.ab / 2; });
      list("mx ", "mx", [](const SoundingColumn& c) { return c.s - c.mn / 2; });
      list("nx ", "nx", [](const SoundingColumn& c) { return c.s + c.mn / 2; });
      break;
    case IP1dPage::PolePole:
      out += "0 2 \r\n";
      spacings();
      break;
  }
  for (std::size_t k = 0; k < data.soundings.size(); ++k) {
    const sound& snd = data.soundings[k];
    const auto of = [&](FileText quantity) {
      // The quantity is captured by copy because the returned lambda outlives this parameter; k
      // and data live on through the loop.
      return [&, quantity] {
        return FileTextWith(FileText::OfSounding, {std::to_string(k + 1), FileTextFor(quantity)});
      };
    };
    const auto values = [&](std::string_view prefix, const arofdoubleM& v, FileText quantity) {
      out += prefix;
      for (const double x : v) {
        // MissingValue skips the finite check because it is a legitimate entry; an infinite or NaN
        // value stops the whole export.
        if (x != MissingValue) finite(x, of(quantity));
        AppendFloatDigits(out, x, 2, 1);
        out += ' ';
      }
      out += "\r\n";
    };
    out += "{\r\n" + std::to_string(k + 1) + "\r\n";
    finite(snd.position, of(FileText::QuantityPosition));
    finite(snd.elevation, of(FileText::QuantityElevation));
    AppendLongReal(out, snd.position);
    out += ' ';
    AppendLongReal(out, snd.elevation);
    out += "\r\n";
    values("ro_a ", snd.valueByColumn, FileText::QuantityApparentResistivity);
    if (hasIP) values("eta_a ", snd.etaByColumn, FileText::QuantityChargeability);
    out += "}\r\n";
  }
  return out;
}

// The path is copied because replace_extension changes it in place; "a.txt" becomes "a.qlf".
std::filesystem::path IP1dFileName(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  return p.replace_extension(".qlf");
}

std::vector<std::size_t> IP1dPageRows(const SurveyModel& model, const IP1dExportChoices& choices) {
  std::vector<std::size_t> rows;
  Reading r;
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
    if (ReadingOf(model, model.Measurements[i], choices, r)) rows.push_back(i);
  }
  return rows;
}

// An empty result means there is no objection. It is also returned when building throws, since
// ExportIP1d then meets the same exception and reports it.
std::string IP1dNothingToWrite(const SurveyModel& model, const IP1dExportChoices& choices) {
  std::vector<std::size_t> rows;
  try {
    rows = IP1dPageRows(model, choices);
  } catch (const std::exception&) {
    return {};  // the export says what is wrong with the rows
  }
  static constexpr std::string_view kPages[4][2] = {{"Симметричная", "Symmetric"},
                                                    {"Поль-диполь", "Pole-dipole"},
                                                    {"Диполь-диполь", "Dipole-dipole"},
                                                    {"Поль-поль", "Pole-pole"}};
  const std::string page(InUiLanguage(kPages[static_cast<int>(choices.page)][0],
                                      kPages[static_cast<int>(choices.page)][1]));
  if (rows.empty()) return FileTextWith(FileText::NoRowsOfPage, {page});
  if (std::none_of(rows.begin(), rows.end(),
                   [&](std::size_t i) { return model.Measurements[i][col::Rho] != MissingValue; })) {
    return FileTextWith(FileText::NothingMeasuredOfPage, {page});
  }
  // Measured rows may still give no sounding a value (the transform values a point
  // only from its forward and reverse readings): a file of "*" alone holds nothing.
  IP1dSoundings data;
  try {
    const FilePlaces places(model, {});
    data = BuildIP1dSoundings(model, choices, &places);
  } catch (const std::exception&) {
    return {};
  }
  for (const sound& snd : data.soundings) {
    for (const double v : snd.valueByColumn) {
      if (v != MissingValue) return {};
    }
  }
  // No row the file can hold: the geometry's refusal says why.
  if (data.soundings.empty()) return {};
  // Names unpaired readings as the reason only for the settings under which BuildIP1dSoundings
  // discards points with a single reading.
  const bool unpaired = choices.page == IP1dPage::PoleDipole && choices.transform && !choices.forwardReverse;
  return FileTextWith(FileText::NoSoundingValue,
                      {page, unpaired ? FileTextFor(FileText::UnpairedReadings) : std::string()});
}

FileCommandResult ExportIP1d(const std::filesystem::path& file, const SurveyModel& model,
                             const IP1dExportChoices& choices, Prompt& prompt) {
  // Without a choice of AB length the default result is returned and no message is shown.
  if (choices.page == IP1dPage::DipoleDipole && !choices.abLengthChosen) return {};
  if (std::string why = IP1dNothingToWrite(model, choices); !why.empty()) {
    FileCommandResult refused;
    refused.message = std::move(why);
    prompt.Message(refused.message);
    return refused;
  }
  IP1dSoundings data;
  std::exception_ptr fault;
  try {
    // Soundings are built from places along x: rows off that line or below the
    // surface would give other spacings.
    const std::vector<std::size_t> rows = IP1dPageRows(model, choices);
    const FilePlaces places(model, {});
    if (auto refused =
            RefuseForGeometry(prompt, FindGeometryLoss(places, rows), {}, FileText::KindIP1d, IP1dFileName(file))) {
      return *refused;
    }
    data = BuildIP1dSoundings(model, choices, &places);
  } catch (const std::exception&) {
    // The exception is kept and thrown again inside the format callback, so WriteExportFile
    // reports it like any other failure and nothing is written.
    fault = std::current_exception();
  }
  if (!fault && data.soundings.empty()) return {};
  return WriteExportFile(IP1dFileName(file), prompt, [&](std::string& out) {
    if (fault) std::rethrow_exception(fault);  // reported by WriteExportFile
    // The eta_a lines depend on the whole table: one row with a chargeability adds them to each
    // sounding, even if that row belongs to another page.
    out = FormatIP1dFile(data, choices, ippres(model.Measurements));
  });
}

}  // namespace tarv
