#pragma once
// Row helpers shared by the quality-control commands.
#include <climits>
#include <cstdint>
#include <span>

#include "model/survey.h"
#include "platform/rounding.h"

namespace tarv::processing_detail {

// An electrode column as an index for the geometry routines; a value that is no
// integer becomes INT_MIN, which they reject as out of range.
inline int ElectrodeIndex(double v) { return RoundToInt32Or(v, INT_MIN); }

// Sum of two values that both must be present; MissingValue otherwise.
inline double SumOfPresent(double a, double b) {
  return a != MissingValue && b != MissingValue ? a + b : MissingValue;
}

// After ComputeRowGeometry on a row whose U/I a command has fixed (an average or a
// sum): U/I stays `ui` instead of being derived again from the row's voltage, the
// apparent resistivity follows from it, and a voltage the row holds is set from `ui`
// and the row's own current (its sign kept), so that the row stays consistent when
// the rows behind `ui` were measured at different currents. Nothing is changed
// when `ui` is MissingValue.
void KeepTransferResistance(MeasurementRow& row, double ui, std::span<const double> currents);

}  // namespace tarv::processing_detail
