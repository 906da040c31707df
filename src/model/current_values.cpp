/*
 * Works out which current a row stands on and carries rows from one current list to another by
 * value. Two sources compete: the list entry at the row's index, in amperes, and the current read
 * with the row, in milliamperes, which can also say that the current is unknown. RowCurrentAmperes
 * settles between them, and RemapCurrents calls it before and after moving a row to see whether
 * the current itself changed or just its index. CurrentRemapText turns the resulting counts into a
 * message.
 */
#include "model/current_values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "model/messages.h"
#include "model/number_text.h"
#include "model/switch_mode_tables.h"

namespace tarv {

namespace {

// Differences below this are rounding noise of the list values, not another current.
constexpr double kCurrentTieAmperes = 1e-12;

// The limit of 0.0001 A is 0.1 mA: 0.1 and 0.10005 A are one current, 0.1 and 0.1002 A are two.
bool SameCurrent(double a, double b) { return std::fabs(a - b) < kCurrentMatchAmperes; }

std::optional<double> ReadAmperes(const MeasurementRow& row) {
  const double read = row[col::CurrentRead];
  if (!IsReadCurrent(read)) return {};
  return read / 1000;
}

}  // namespace

bool IsReadCurrent(double milliamperes) {
  return milliamperes != MissingValue && std::isfinite(milliamperes) && milliamperes > 0;
}

bool ReadCurrentUnknown(const MeasurementRow& row) {
  const double read = row[col::CurrentRead];
  // Column 39 thus has three states: MissingValue leaves the decision to the list, a positive
  // finite number is a current, and anything else marks it as unknown.
  return read != MissingValue && !IsReadCurrent(read);
}

double ShownMilliamperes(const MeasurementRow& row, std::span<const double> list) {
  const double read = row[col::CurrentRead];
  // A read current is shown as it was read, even where RowCurrentAmperes prefers a matching list
  // entry: with 100.05 read and 0.1 A listed, this gives 100.05 and that gives 0.1.
  if (read != MissingValue) return IsReadCurrent(read) ? read : MissingValue;
  const std::optional<double> listed = CurrentAmperes(list, row[col::Current]);
  return listed ? *listed * 1000 : MissingValue;
}

int NearestCurrentIndex(std::span<const double> list, double amps) {
  if (!std::isfinite(amps)) return -1;
  int best = -1;
  double bestDistance = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const double d = std::fabs(list[k] - amps);
    if (!std::isfinite(d)) continue;
    const bool closer = best < 0 || d < bestDistance - kCurrentTieAmperes;
    // For 0.15 A and the list 0.2, 0.1 both distances are 0.05 up to rounding. Without the
    // tolerance that rounding would pick the winner; with it the smaller current, index 1, is
    // chosen.
    const bool tieSmaller = best >= 0 && std::fabs(d - bestDistance) <= kCurrentTieAmperes &&
                            list[k] < list[static_cast<std::size_t>(best)];
    if (closer || tieSmaller) {
      best = static_cast<int>(k);
      bestDistance = d;
    }
  }
  return best;
}

std::optional<double> RowCurrentAmperes(const MeasurementRow& row, std::span<const double> list) {
  // The file said the current is not known: the list's entry is no measured one.
  if (ReadCurrentUnknown(row)) return {};
  const std::optional<double> listed = CurrentAmperes(list, row[col::Current]);
  const std::optional<double> read = ReadAmperes(row);
  // Within the match limit the list entry is returned, so a small reading difference does not
  // count as another current.
  if (read && (!listed || !SameCurrent(*listed, *read))) return read;
  return listed;
}

CurrentRemap RemapCurrents(MeasurementTable& rows, std::span<const double> from,
                           std::span<const double> to) {
  CurrentRemap out;
  std::map<std::pair<double, double>, std::size_t> changes;
  for (MeasurementRow& row : rows) {
    // The old current must be taken before column 5 is overwritten, because the old index has a
    // meaning only in `from`.
    const std::optional<double> before = RowCurrentAmperes(row, from);
    if (!before) continue;
    const int j = NearestCurrentIndex(to, *before);
    if (j < 0) continue;
    const double oldIndex = row[col::Current];
    const double oldRead = row[col::CurrentRead];
    row[col::Current] = j;
    const double listed = to[static_cast<std::size_t>(j)];
    // Take a row at 0.1 A with nothing in column 39, moved to the list 0.05, 0.12. The nearest
    // entry is index 1. If the row has a voltage, column 39 becomes 100 and its current stays 0.1
    // A, so it counts in rowsChanged alone. Without a voltage its current becomes 0.12 A and it
    // counts in currentsChanged too.
    const bool measured = row[col::U] != MissingValue;
    // The voltage was measured with this current: it stays the row's current.
    if (measured && !ReadAmperes(row) && listed != *before) row[col::CurrentRead] = *before * 1000;
    if (row[col::Current] != oldIndex || row[col::CurrentRead] != oldRead) ++out.rowsChanged;
    const std::optional<double> after = RowCurrentAmperes(row, to);
    if (after && !SameCurrent(*after, *before)) {
      ++out.currentsChanged;
      ++changes[{*before, *after}];
    }
  }
  out.changes.reserve(changes.size());
  // The map is ordered by its key pair, which gives the ascending order the result promises.
  for (const auto& [pair, count] : changes) out.changes.push_back({pair.first, pair.second, count});
  return out;
}

std::string CurrentRemapText(const CurrentRemap& remap, int language) {
  // The language is checked before the empty result is returned, so a bad value throws even when
  // no current changed.
  if (language < 0 || language > 1) {
    throw std::out_of_range("message language must be 0 or 1, got " + std::to_string(language));
  }
  if (remap.currentsChanged == 0) return {};
  const bool english = language == 1;
  std::string s = english ? "The currents of " : "Токи ";
  s += std::to_string(remap.currentsChanged);
  s += english ? " protocol " : " ";
  s += CountForm(remap.currentsChanged, english ? "row|rows" : "строки|строк|строк", language);
  s += english ? " are set to the nearest currents of the switch mode's list ("
               : " протокола заменены ближайшими из списка токов режима коммутации (";
  // Both branches build a temporary string; binding it to the const reference keeps it alive until
  // the function returns.
  const std::string& unit = english ? std::string(" mA") : std::string(" мА");
  constexpr std::size_t kShown = 12;  // pairs named; a longer list ends in "..."
  // The total in the sentence covers all changed rows, including those of pairs beyond the
  // twelfth. With 13 pairs, twelve are written out and the ellipsis stands for the last.
  for (std::size_t k = 0; k < remap.changes.size() && k < kShown; ++k) {
    const CurrentValueChange& c = remap.changes[k];
    if (k > 0) s += "; ";
    s += FloatToStrDigits(c.fromAmperes * 1000, 2, 1);
    s += " -> ";
    s += FloatToStrDigits(c.toAmperes * 1000, 2, 1);
    s += unit;
    s += ": ";
    s += std::to_string(c.rows);
  }
  if (remap.changes.size() > kShown) s += "; ...";
  s += english ? "). Measured rows keep the current they were measured with."
               : "). Измеренные строки сохраняют ток, с которым они измерены.";
  return s;
}

std::string CurrentRemapText(const CurrentRemap& remap) { return CurrentRemapText(remap, MessageLanguage()); }

}  // namespace tarv
