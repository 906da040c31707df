#pragma once
// Re-measurement criteria: a row is due for measuring again when its voltage,
// apparent resistivity or weight lies outside the limits the operator typed into
// the group "Переизмерения" of the settings tab.
#include <cstddef>
#include <string>

#include "model/change.h"
#include "model/survey.h"

namespace tarv {

// The texts of the five limit boxes, as typed. They are parsed on every judgement
// (a comma reads as a point; text that is no number acts as the limit 123456789).
struct RemeasureLimitTexts {
  std::string Edit4 = "0.1";     // apparent resistivity, lower limit
  std::string Edit5 = "100000";  // apparent resistivity, upper limit
  std::string Edit6 = "0.1";     // voltage (mV), lower limit
  std::string Edit7 = "0.5";     // weight, lower limit
  std::string Edit8 = "3000";    // voltage (mV), upper limit
};

// Judges row `index`: writes 1 (re-measure) or 0 into its column 22 and returns the
// verdict. Limits are strict, so a value equal to a limit passes. Throws
// std::out_of_range for an index outside the table.
bool GetNewIzmer(MeasurementTable& rows, std::size_t index, const RemeasureLimitTexts& limits);

// The limits as numbers, read once for judging many rows.
struct RemeasureLimits {
  double rhoLow, rhoHigh, voltageLow, weightLow, voltageHigh;
};
RemeasureLimits ReadRemeasureLimits(const RemeasureLimitTexts& texts);
// GetNewIzmer on one row with the limits read.
bool JudgeRow(MeasurementRow& row, const RemeasureLimits& limits);

// "Назначить повторные измерения": every row is judged again, and its selection
// (column 18) becomes the verdict; rows without an apparent resistivity are always
// selected. Returns RowValues when a row changed. The caller refills the protocol
// grid and the status text.
ModelChanges AssignRemeasurements(MeasurementTable& rows, const RemeasureLimitTexts& limits);

}  // namespace tarv
