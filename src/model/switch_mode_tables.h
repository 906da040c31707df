#pragma once
// The current and frequency tables of the switch mode in use. The switch-mode code
// fills them; every reader of a row's current index looks the current up here.
#include <optional>
#include <span>

#include "model/supermath.h"

namespace tarv {

struct SwitchModeTables {
  int mode = 0;               // 0..3, the mode the lists belong to
  arofdoubleM CurrentList;    // amperes; a row's column 5 indexes it
  arofdoubleM FrequencyList;  // hertz
  int DefaultCurrentIndex = 0;
  int DefaultFrequencyIndex = 0;

  int CurrentCount() const { return static_cast<int>(CurrentList.size()); }
  int FrequencyCount() const { return static_cast<int>(FrequencyList.size()); }

  friend bool operator==(const SwitchModeTables&, const SwitchModeTables&) = default;
};

// The current in amperes that a row's current-index column stands for. Empty when
// the column is MissingValue, not finite, or rounds to an index outside the list
// (rows keep their index across a mode change, so it may point past a shorter list).
std::optional<double> CurrentAmperes(std::span<const double> currentList,
                                     double currentIndexColumn);
std::optional<double> CurrentAmperes(const SwitchModeTables& tables, double currentIndexColumn);

}  // namespace tarv
