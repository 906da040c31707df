#pragma once
// The rows of the current-entry dialog: one row per distinct source pair of the
// measurement table, in ascending pair order, with the pair's current.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/survey.h"

namespace tarv {

struct CurrentEntryRow {
  int first = -1;   // electrode indices of the pair, smaller first (-1 absent)
  int second = -1;
  int currentIndex = -1;  // column 5 of the pair's first row
  std::array<std::string, 4> texts;  // number, label, label, current in mA
};

// `currentItems` are the protocol grid's current list items (mA, two decimals),
// indexed by a row's current index; an index outside it shows an empty cell. A
// current read with the pair's first row (column 39) is shown instead, as the
// protocol grid shows it.
std::vector<CurrentEntryRow> FillCurrentEntryGrid(const MeasurementTable& rows,
                                                  const elecarray& electrodes,
                                                  const std::vector<std::string>& currentItems);

// A pair of the dialog given the current item `item` (an index into the current list).
struct CurrentEntryPick {
  int first = -1;
  int second = -1;
  int item = -1;
};

// "Ok" of the dialog: every row of each picked pair (A and B in either order),
// selected or not, measured or not, gets the picked current, and its geometry is
// recomputed. Items outside the list are ignored. Every row is checked before the
// first change (std::out_of_range). Returns the rows whose current changed.
std::vector<std::size_t> SetCurrentEntryPairs(SurveyModel& model, std::span<const CurrentEntryPick> picks,
                                               std::span<const double> currents);

}  // namespace tarv
