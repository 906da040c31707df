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
  // The item of the list that holds the current shown, -1 when the list holds none
  // (a current read with the row that the list lacks): the editor then preselects
  // nothing rather than another current.
  int currentIndex = -1;
  std::array<std::string, 4> texts;  // number, label, label, current in mA
};

// The dialog's currents: every current of the list in mA with two decimals ("1.00").
std::vector<std::string> CurrentEntryItems(std::span<const double> currents);

// A pair shows the current of its first row as the protocol grid takes it (the one
// read with the row wins over the list's entry), in mA with two decimals; a row
// without a current shows an empty cell.
std::vector<CurrentEntryRow> FillCurrentEntryGrid(const MeasurementTable& rows,
                                                  const elecarray& electrodes,
                                                  std::span<const double> currents);

// A pair of the dialog given the current item `item` (an index into the current list).
struct CurrentEntryPick {
  int first = -1;
  int second = -1;
  int item = -1;
};

struct CurrentEntryResult {
  std::vector<std::size_t> changed;  // rows whose current changed
  std::size_t measuredLeft = 0;      // measured rows of the picked pairs, left as they are
};

// "Ok" of the dialog: every planned row of each picked pair (A and B in either
// order), selected or not, gets the picked current, and its geometry is recomputed.
// A measured row keeps the current it was measured with: its values stand on it.
// Items outside the list are ignored. Every row is checked before the first change
// (std::out_of_range).
CurrentEntryResult SetCurrentEntryPairs(SurveyModel& model, std::span<const CurrentEntryPick> picks,
                                        std::span<const double> currents);

// What "Ok" says about the measured rows it left; empty when it left none.
std::string CurrentEntryLeftText(std::size_t measuredLeft, int language);

}  // namespace tarv
