/*
 * Decides which survey rows are due for measuring again. The limit texts become numbers, JudgeRow
 * compares one row with them and stores the verdict in that row, and both the single-row and the
 * whole-table entry points go through it, so they agree. The whole-table pass also overwrites the
 * selection.
 */
#include "processing/remeasure.h"

#include <stdexcept>

#include "model/number_text.h"

namespace tarv {

// Filled by position, so the order must follow the fields of RemeasureLimits, where the weight
// limit sits between the two voltage limits.
RemeasureLimits ReadRemeasureLimits(const RemeasureLimitTexts& texts) {
  return {StrToFloatChecked(texts.Edit4), StrToFloatChecked(texts.Edit5),
          StrToFloatChecked(texts.Edit6), StrToFloatChecked(texts.Edit7),
          StrToFloatChecked(texts.Edit8)};
}

bool JudgeRow(MeasurementRow& row, const RemeasureLimits& limits) {
  // Tests 1.3 to 1.6: resistivity window, then the weight floor.
  auto outsideRhoOrWeight = [&] {
    const double rho = row[col::Rho];
    if (rho < limits.rhoLow) return true;
    if (rho > limits.rhoHigh) return true;
    const double w = row[col::Weight];
    return w != MissingValue && w < limits.weightLow;
  };
  bool again = false;
  const double u = row[col::U];
  if (u != MissingValue) {
    // A row with a voltage has a computed resistivity, so it is compared as it is.
    again = u < limits.voltageLow || u > limits.voltageHigh || outsideRhoOrWeight();
  } else if (row[col::Rho] != MissingValue) {
    // Without a voltage the resistivity and weight decide; with neither voltage nor resistivity
    // the verdict stays 0.
    again = outsideRhoOrWeight();
  }
  row[col::Remeasure] = again ? 1.0 : 0.0;
  return again;
}

bool GetNewIzmer(MeasurementTable& rows, std::size_t index, const RemeasureLimitTexts& limits) {
  if (index >= rows.size()) {
    // The size is made signed first, so an empty table reads "0..-1" instead of wrapping.
    throw std::out_of_range("Row index " + std::to_string(index) + " out of range (expected 0.." +
                            std::to_string(static_cast<long long>(rows.size()) - 1) + ")");
  }
  return JudgeRow(rows[index], ReadRemeasureLimits(limits));
}

ModelChanges AssignRemeasurements(MeasurementTable& rows, const RemeasureLimitTexts& limits) {
  bool changed = false;
  const RemeasureLimits read = ReadRemeasureLimits(limits);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double oldFlag = rows[i][col::Remeasure];
    const double oldSel = rows[i][col::Selected];
    double sel = JudgeRow(rows[i], read) ? 1.0 : 0.0;
    // Selection and verdict can differ here: column 22 keeps JudgeRow's result.
    if (rows[i][col::Rho] == MissingValue) sel = 1.0;
    rows[i][col::Selected] = sel;
    // A NaN replaced by a verdict counts as a change.
    changed = changed || !(oldFlag == rows[i][col::Remeasure]) || !(oldSel == sel);
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

}  // namespace tarv
