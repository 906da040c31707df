#pragma once
// The rows of the current-entry dialog: one row per distinct source pair of the
// measurement table, in ascending pair order, with the pair's current.
#include <array>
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
// indexed by a row's current index; an index outside it shows an empty cell.
std::vector<CurrentEntryRow> FillCurrentEntryGrid(const MeasurementTable& rows,
                                                  const elecarray& electrodes,
                                                  const std::vector<std::string>& currentItems);

}  // namespace tarv
