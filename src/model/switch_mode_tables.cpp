/*
 * Turns a row's current-index column, held as a double, into amperes by a checked list lookup; the
 * tables overload only hands over its CurrentList.
 */
#include "model/switch_mode_tables.h"

#include <cmath>

#include "platform/rounding.h"

namespace tarv {

std::optional<double> CurrentAmperes(std::span<const double> currentList,
                                     double currentIndexColumn) {
  if (currentIndexColumn == MissingValue || !std::isfinite(currentIndexColumn)) return {};
  const std::optional<std::int32_t> index = RoundToInt32(currentIndexColumn);
  // The negative test precedes the cast, which would wrap -1 to a huge index.
  if (!index || *index < 0 || static_cast<std::size_t>(*index) >= currentList.size()) return {};
  return currentList[static_cast<std::size_t>(*index)];
}

std::optional<double> CurrentAmperes(const SwitchModeTables& tables, double currentIndexColumn) {
  return CurrentAmperes(tables.CurrentList, currentIndexColumn);
}

}  // namespace tarv
