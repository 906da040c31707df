/*
 * Compares the survey's own geometry with the one a file would give back, and words the questions
 * and refusals that follow from the difference. FilePlaces copies the electrodes and zeroes the
 * coordinates the file drops; FindGeometryLoss works out a row's factor from both sets and counts
 * what changes, and RefuseForGeometry turns those counts into a question or a refusal. Remote
 * electrodes off the line take a parallel path from FindFarRemotes to RefuseForFarRemotes. In
 * both, an empty optional means that writing may go on, while a result is what the command
 * returns. Rows are kept 0-based and gain one only when they become text.
 */
#include "files/writer_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <tuple>

#include "model/geometry.h"
#include "platform/long_real.h"

namespace tarv {
namespace {

// Factors this close are one: the places written differ only in their last digits.
constexpr double kSameFactor = 1e-9;

bool SameFactor(double a, double b) {
  const bool ua = IsUsableFactor(a), ub = IsUsableFactor(b);
  if (!ua || !ub) return ua == ub;
  return std::fabs(std::fabs(a) - std::fabs(b)) <= kSameFactor * std::fabs(a);
}

// A row's electrode indices, -1 for an absent one; false when one names no electrode.
bool RowIndices(const MeasurementRow& r, std::size_t electrodes, int (&e)[4]) {
  const auto n = static_cast<double>(electrodes);
  for (int c = col::A; c <= col::N; ++c) {
    const double v = r[c];
    // NaN fails both comparisons and 2.5 fails the trunc test. The range is checked before the
    // cast below, so the conversion to int is always defined.
    if (!(v == -1 || (v >= 0 && v < n && v == std::trunc(v)))) return false;
    e[c - col::A] = static_cast<int>(v);
  }
  return true;
}

}  // namespace

// Only a reference to the model is kept, so the model must outlive this object, while the
// electrodes are copied and the survey's own places stay untouched.
FilePlaces::FilePlaces(const SurveyModel& model, KeptGeometry kept, Roles roles, std::span<const int> keptY)
    : model_(model), kept_(kept), roles_(roles), places_(model.Electrodes) {
  for (elecrec& e : places_) {
    if (!kept.y) e.y = 0;
    if (!kept.depth) e.SetDepth(0);
  }
  // Runs after the zeroing above, because it puts back single y values from the model. An index
  // outside the electrodes is skipped.
  for (const int k : keptY) {
    if (k >= 0 && static_cast<std::size_t>(k) < places_.size()) {
      places_[static_cast<std::size_t>(k)].y = model.Electrodes[static_cast<std::size_t>(k)].y;
    }
  }
}

double FilePlaces::Factor(int a, int b, int m, int n) const {
  // The last argument is the one FindGeometryLoss passes for the survey's own electrodes, so the
  // two factors differ only by places and roles.
  return GeometricFactor(places_, a, b, m, n, false);
}

std::array<int, 4> FilePlaces::RolesOf(const MeasurementRow& row) const {
  std::array<int, 4> e{row.Int(col::A), row.Int(col::B), row.Int(col::M), row.Int(col::N)};
  if (roles_ == Roles::OfTheRow) return e;
  std::array<int, 4> present{-1, -1, -1, -1};
  std::size_t count = 0;
  // Closes the gaps but keeps the column order, so `present` lists the current electrodes before
  // the receivers.
  for (const int k : e) {
    if (k != -1) present[count++] = k;
  }
  switch (count) {
    case 2:
      // One current electrode and one receiver move to the first column of each pair: A=-1, B=5,
      // M=-1, N=7 becomes 5, -1, 7, -1.
      return {present[0], -1, present[1], -1};
    case 3:
      // A current pair with one receiver: by reciprocity the receiver is the pole
      // and the pair receives, with the same K and U/I.
      if (e[0] != -1 && e[1] != -1) return {present[2], -1, present[0], present[1]};
      // A single current electrode with a receiver pair: A=-1, B=3, M=4, N=5 gives 3, -1, 4, 5.
      // The branch above turns A=2, B=3, M=7 into 7, -1, 2, 3.
      return {present[0], -1, present[1], present[2]};
    default:
      return present;
  }
}

bool FilePlaces::Holds(const MeasurementRow& row) const {
  int e[4];
  // The array serves only as a check here. It comes first so that Factor is given nothing but -1
  // or indices inside `places_`.
  if (!RowIndices(row, places_.size(), e)) return true;
  const std::array<int, 4> r = RolesOf(row);
  return IsUsableFactor(Factor(r[0], r[1], r[2], r[3]));
}

double FilePlaces::Resistance(double v, int a, int b, int m, int n) const {
  // The mark for an absent value must leave before the sign is turned, or its negative would be
  // written as if it had been measured.
  if (v == MissingValue) return v;
  const double k = Factor(a, b, m, n);
  if (!IsUsableFactor(k)) return v;
  // With K = -100 and v = 0.5 this gives -0.5, and the reader's product is again +50.
  return k < 0 ? -v : v;
}

double FilePlaces::Resistance(const MeasurementRow& row, double v) const {
  const std::array<int, 4> r = RolesOf(row);
  return Resistance(v, r[0], r[1], r[2], r[3]);
}

std::array<bool, 4> FarElectrodes(const SurveyModel& model, const MeasurementRow& row) {
  std::array<bool, 4> far{};
  int e[4];
  if (!RowIndices(row, model.Electrodes.size(), e)) return far;
  for (int k = 0; k < 4; ++k) {
    // An absent electrode is -1 and must not reach StandsOffLine as an index; it counts as not
    // far.
    far[static_cast<std::size_t>(k)] =
        e[k] >= 0 && StandsOffLine(e[k], row[col::Profile], model.Electrodes, model.Profiles);
  }
  return far;
}

FarRemotes FindFarRemotes(const SurveyModel& model, std::span<const std::size_t> rows) {
  FarRemotes found;
  std::vector<char> seen(model.Electrodes.size(), 0);
  for (const std::size_t i : rows) {
    // `at` throws std::out_of_range for a row number outside the table.
    const MeasurementRow& r = model.Measurements.at(i);
    const std::array<bool, 4> far = FarElectrodes(model, r);
    if (std::find(far.begin(), far.end(), true) == far.end()) continue;
    // The old count is tested, so `first` is set by the first matching row and left alone
    // afterwards.
    if (found.rows++ == 0) found.first = i;
    for (int k = 0; k < 4; ++k) {
      if (!far[static_cast<std::size_t>(k)]) continue;
      // FarElectrodes marks an electrode only after RowIndices has accepted the row, so this value
      // is a whole number inside the list and a valid index into `seen`.
      const auto e = static_cast<std::size_t>(r[col::A + k]);
      if (seen[e] == 0) found.electrodes.push_back(static_cast<int>(e));
      seen[e] = 1;
    }
  }
  // Electrodes equal in all four keys stay in the order in which the rows first named them.
  std::stable_sort(found.electrodes.begin(), found.electrodes.end(), [&](int a, int b) {
    const elecrec& ea = model.Electrodes[static_cast<std::size_t>(a)];
    const elecrec& eb = model.Electrodes[static_cast<std::size_t>(b)];
    return std::tie(ea.x, ea.y, ea.z, ea.label) < std::tie(eb.x, eb.y, eb.z, eb.label);
  });
  return found;
}

std::string RemoteElectrodesText(const elecarray& all, std::span<const int> electrodes) {
  enum Field { kX, kY, kDepth, kNumber };
  const auto value = [&](int e, Field f) {
    const elecrec& el = all.at(static_cast<std::size_t>(e));
    switch (f) {
      case kX:
        return ShortNumberText(el.x);
      case kY:
        return ShortNumberText(el.y);
      case kDepth:
        return ShortNumberText(el.z);
      default:
        return ShortNumberText(el.label);
    }
  };
  // The fewest of the electrodes' places and numbers, in this order, whose texts
  // tell every two of them apart; all of them where nothing does.
  static const std::vector<Field> kChoices[] = {{kX}, {kX, kY}, {kX, kY, kDepth}, {kNumber, kX, kY, kDepth}};
  // Starts at the fullest choice, which stays in force when none of the choices gives distinct
  // texts.
  const std::vector<Field>* fields = &kChoices[std::size(kChoices) - 1];
  std::vector<std::string> named(electrodes.size());
  for (const std::vector<Field>& choice : kChoices) {
    for (std::size_t i = 0; i < electrodes.size(); ++i) {
      named[i].clear();
      // The line break closes each field, so that "1" with "23" and "12" with "3" do not run
      // together into the same text.
      for (const Field f : choice) named[i] += value(electrodes[i], f) + '\n';
    }
    // Sorting brings equal texts side by side for adjacent_find. The texts are compared rather
    // than the numbers: x of 1.00000001 and 1.00000002 both read "1" at seven digits, so y is then
    // tried as well. A single electrode is settled by x alone.
    std::vector<std::string> sorted = named;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
      // The pointer stays valid after the loop because kChoices is static.
      fields = &choice;
      break;
    }
  }
  std::string names, values;
  for (const Field f : *fields) {
    if (!names.empty()) names += ", ";
    switch (f) {
      case kX:
        names += "x";
        break;
      case kY:
        names += "y";
        break;
      case kDepth:
        names += FileTextFor(FileText::QuantityDepth);
        break;
      case kNumber:
        names += FileTextFor(FileText::QuantityNumber);
        break;
    }
  }
  for (const int e : electrodes) {
    if (!values.empty()) values += ", ";
    std::string place;
    for (const Field f : *fields) place += (place.empty() ? "" : ", ") + value(e, f);
    values += fields->size() == 1 ? place : "(" + place + ")";
  }
  return names + " = " + values;
}

std::string FarRemotePlaces(const SurveyModel& model, const FarRemotes& far) {
  return RemoteElectrodesText(model.Electrodes, far.electrodes);
}

std::optional<FileCommandResult> RefuseForFarRemotes(Prompt& prompt, const FarRemotes& far, std::size_t of,
                                                     const SurveyModel& model, FileText kind,
                                                     const std::string& kindValue) {
  if (far.rows == 0) return std::nullopt;
  if (prompt.YesNoKeepByDefault(FileTextWith(FileText::RemotesReadAsLine,
                                             {FileTextWith(kind, {kindValue}), FarRemotePlaces(model, far),
                                              std::to_string(far.rows),
                                              std::to_string(of), std::to_string(far.first + 1)}))) {
    return std::nullopt;
  }
  return FileCommandResult{};
}

GeometryLoss FindGeometryLoss(const FilePlaces& places, std::span<const std::size_t> rows) {
  GeometryLoss loss;
  const SurveyModel& model = places.model();
  const elecarray& electrodes = model.Electrodes;
  const KeptGeometry kept = places.kept();
  for (const std::size_t i : rows) {
    const MeasurementRow& r = model.Measurements.at(i);
    int e[4];
    // Leaves before `of` is raised, so passed-over rows do not count among the rows looked at.
    if (!RowIndices(r, electrodes.size(), e)) continue;
    ++loss.of;
    // The survey's factor uses the row's own columns, the file's uses the roles from RolesOf.
    // Where these reorder electrodes the sign may differ, which SameFactor ignores.
    const double before = GeometricFactor(electrodes, e[0], e[1], e[2], e[3], false);
    const std::array<int, 4> roles = places.RolesOf(r);
    const double after = places.Factor(roles[0], roles[1], roles[2], roles[3]);
    const bool held = IsUsableFactor(after);
    // Counted before the comparison below, because a row whose factor is unusable in both sets
    // compares as the same, yet the file cannot hold it. Such a row raises `leftOut` but not
    // `rows`.
    if (!held && loss.leftOut++ == 0) loss.firstLeftOut = i;
    if (SameFactor(before, after)) continue;
    if (loss.rows++ == 0) loss.first = i;
    if (!held) ++loss.leftOutPlaced;
    const elecrec* first = nullptr;
    // Only rows that change get here, so a buried electrode in an unaffected row gives no reason.
    // Comparing y with the first present electrode is enough: if any two differ, at least one
    // differs from the first.
    for (const int k : e) {
      if (k < 0) continue;
      const elecrec& p = electrodes[static_cast<std::size_t>(k)];
      if (!kept.depth && p.z != 0) loss.belowSurface = true;
      if (!kept.y && first != nullptr && p.y != first->y) loss.offLine = true;
      if (first == nullptr) first = &p;
    }
  }
  return loss;
}

std::string GeometryLossQuestion(const GeometryLoss& loss, KeptGeometry kept, FileText kind,
                                 const std::string& kindValue) {
  std::string reasons;
  if (loss.offLine) reasons = FileTextFor(FileText::OffLine);
  if (loss.belowSurface) {
    if (!reasons.empty()) reasons += FileTextFor(FileText::ReasonsJoined);
    reasons += FileTextFor(FileText::BelowSurface);
  }
  // A line laid across x alone: its places along x are not its distances.
  if (reasons.empty()) reasons = FileTextFor(FileText::OffLine);
  std::string text;
  if (loss.rows > 0) {
    text = FileTextWith(FileText::GeometryLossQuestion,
                        {FileTextWith(kind, {kindValue}),
                         FileTextFor(kept.depth ? FileText::KeepsPlane : FileText::KeepsLine),
                         std::to_string(loss.rows), std::to_string(loss.of), reasons,
                         std::to_string(loss.first + 1)});
    // `rows` includes the left-out rows that also changed. With rows = 5 and leftOutPlaced = 2,
    // three rows read back with another K and two are reported as left out below.
    if (const std::size_t moved = loss.rows - loss.leftOutPlaced; moved > 0) {
      text += FileTextWith(FileText::RowsReadBackOtherwise, {std::to_string(moved)});
    }
  } else {
    // Rows whose K is unusable in the survey itself, and so in the file too.
    text = FileTextWith(kind, {kindValue}) + ":";
  }
  if (loss.leftOut > 0) {
    // The row named as the first that moves is not named again as the first left out.
    const bool named = loss.rows > 0 && loss.firstLeftOut == loss.first;
    text += FileTextWith(named ? FileText::RowsLeftOutFirstNamed : FileText::RowsLeftOut,
                         {std::to_string(loss.leftOut), std::to_string(loss.firstLeftOut + 1)});
  }
  return text + FileTextWith(FileText::FileWouldHold, {std::to_string(loss.held()), std::to_string(loss.of)});
}

std::optional<FileCommandResult> RefuseForGeometry(Prompt& prompt, const GeometryLoss& loss, KeptGeometry kept,
                                                   FileText kind, const std::filesystem::path& file,
                                                   const std::string& kindValue) {
  // This test must precede the one for held() == 0: with no rows looked at, held() is 0 as well,
  // but nothing is lost and no refusal is due.
  if (!loss.any()) return std::nullopt;
  FileCommandResult result;
  if (loss.held() == 0) {
    result.message = FileTextWith(FileText::NoRowHeld,
                                  {file.filename().string(),
                                   FileTextFor(kept.depth ? FileText::KeepsPlane : FileText::KeepsLine),
                                   std::to_string(loss.of)});
    prompt.Message(result.message);
    return result;
  }
  if (prompt.YesNoKeepByDefault(GeometryLossQuestion(loss, kept, kind, kindValue))) return std::nullopt;
  return result;
}

namespace {

// The general format drops trailing zeros and does not depend on the locale. Up to 17 digits need
// at most 24 characters with sign, point and exponent, so the buffer suffices. to_chars writes no
// terminator, hence the length is taken from `end.ptr`.
std::string NumberText(double v, int digits) {
  std::array<char, 40> buf;
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, digits);
  return std::string(buf.data(), end.ptr);
}

}  // namespace

std::string ShortNumberText(double v) { return NumberText(v, 7); }

std::pair<std::string, std::string> DistinctNumberTexts(double a, double b) {
  // Seventeen digits tell any two doubles apart.
  for (int digits = 7;; ++digits) {
    std::string ta = NumberText(a, digits), tb = NumberText(b, digits);
    // 4 and 4.0000000002 both read "4" up to ten digits and part at eleven. Equal numbers run to
    // 17 digits and come back with equal texts, so the loop always ends.
    if (ta != tb || digits >= 17) return {std::move(ta), std::move(tb)};
  }
}

UnwritableValue::UnwritableValue(std::string quantity, double value, std::string reason)
    : UnwritableValue(std::move(quantity), ShortNumberText(value), std::move(reason)) {}

// The text is put together here, in the language current at the throw, so what() only has to hand
// out a pointer.
UnwritableValue::UnwritableValue(std::string quantity, const std::string& valueText, std::string reason)
    : text_(FileTextWith(FileText::UnwritableValue, {std::move(quantity), valueText, std::move(reason)})) {}

std::string UnwritableValue::Refusal(const std::filesystem::path& file) const {
  return FileTextFor(FileText::CannotWrite) + file.filename().string() + ": " + text_;
}

std::string OfRow(FileText quantity, std::size_t row, std::initializer_list<std::string> values) {
  // Fills the quantity's own places first; the finished phrase then goes as one value into the
  // text that names the row.
  return OfRow(FileTextWith(quantity, values), row);
}

std::string OfRow(std::string_view quantity, std::size_t row) {
  return FileTextWith(FileText::OfProtocolRow, {std::to_string(row + 1), std::string(quantity)});
}

std::string OfElectrode(FileText quantity, std::size_t electrode, std::initializer_list<std::string> values) {
  return OfElectrode(FileTextWith(quantity, values), electrode);
}

std::string OfElectrode(std::string_view quantity, std::size_t electrode) {
  return FileTextWith(FileText::OfElectrode, {std::to_string(electrode + 1), std::string(quantity)});
}

std::optional<FileText> LongRealProblem(double v) {
  // Must come first: the absent mark has its own text by definition and would otherwise be
  // reported by the last test.
  if (v == MissingValue) return std::nullopt;
  if (!std::isfinite(v)) return FileText::NotFiniteValue;
  // Only numbers this close to the mark round to its fifteen digits.
  if (std::fabs(v - MissingValue) < 1 && FormatLongReal(v) == FormatLongReal(MissingValue)) {
    // The value differs from the mark but would be written with the same digits, so a reader would
    // drop a measured number as absent.
    return FileText::ValueReadsAbsent;
  }
  return std::nullopt;
}

FileCommandResult RefuseEmptyFile(Prompt& prompt, FileText why, const std::filesystem::path& file) {
  FileCommandResult result;
  result.message = FileTextWith(why, {file.filename().string()});
  prompt.Message(result.message);
  return result;
}

}  // namespace tarv
