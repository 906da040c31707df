#pragma once
// Currents as values. A row's column 5 is an index into the current list in force,
// so whatever replaces that list (a mode change, rows merged from a file of another
// mode) maps the rows onto the new list by value: a row measured with a current
// keeps that current, a planned row takes the nearest current the list offers.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/survey.h"

namespace tarv {

// Two currents closer than this (amperes) are one current.
inline constexpr double kCurrentMatchAmperes = 0.0001;

// Index of the entry of `list` nearest to `amps`, the smaller current on a tie;
// -1 for an empty list or an amps that is no finite number.
int NearestCurrentIndex(std::span<const double> list, double amps);

// Whether a current read with the row (column 39, mA) is one: finite and above 0.
// A file that gives 0 (the RUD switch's code for a current it does not know) or no
// number gives none.
bool IsReadCurrent(double milliamperes);

// Whether the row's file gave it a current that is none (column 39 holds a value
// IsReadCurrent refuses): the current its values stand on is unknown, and no list
// entry stands in for it.
bool ReadCurrentUnknown(const MeasurementRow& row);

// The current, in amperes, that a row's values stand on: the current read with
// the row (column 39, mA) where the list has no entry at the row's index or one
// that differs from it, else the list entry. Empty when neither gives one, and
// when the row's file gave a current that is none (ReadCurrentUnknown).
std::optional<double> RowCurrentAmperes(const MeasurementRow& row, std::span<const double> list);

// The current a row shows, in mA: the one read with it (column 39) where it has
// one, else the list entry at its index; MissingValue when its current is unknown.
double ShownMilliamperes(const MeasurementRow& row, std::span<const double> list);

struct CurrentValueChange {
  double fromAmperes = 0;
  double toAmperes = 0;
  std::size_t rows = 0;
};

struct CurrentRemap {
  std::size_t rowsChanged = 0;      // rows whose column 5 or 39 now holds another value
  std::size_t currentsChanged = 0;  // rows whose current is now another one
  std::vector<CurrentValueChange> changes;  // ascending by the old, then the new current
};

// Moves every row's current from the list `from` onto the list `to`. A row with a
// measured voltage keeps its current: when `to` does not hold it, column 39 takes
// it in mA. Every other row takes the current of `to` nearest to its own. Rows
// whose current is unknown keep their columns. Geometry is not recomputed.
CurrentRemap RemapCurrents(MeasurementTable& rows, std::span<const double> from,
                           std::span<const double> to);

// The message that says which currents changed; empty when none did.
std::string CurrentRemapText(const CurrentRemap& remap, int language);
std::string CurrentRemapText(const CurrentRemap& remap);

}  // namespace tarv
