#include "processing/remeasure.h"

#include <stdexcept>

#include "model/number_text.h"

namespace tarv {

namespace {

double Limit(const std::string& text) { return StrToFloatChecked(text); }

// Tests 1.3 to 1.6: resistivity window, then the weight floor.
bool OutsideRhoOrWeight(const MeasurementRow& row, const RemeasureLimitTexts& limits) {
  const double rho = row[col::Rho];
  if (rho < Limit(limits.Edit4)) return true;
  if (rho > Limit(limits.Edit5)) return true;
  const double w = row[col::Weight];
  return w != MissingValue && w < Limit(limits.Edit7);
}

}  // namespace

bool GetNewIzmer(MeasurementTable& rows, std::size_t index, const RemeasureLimitTexts& limits) {
  if (index >= rows.size()) {
    throw std::out_of_range("Row index " + std::to_string(index) + " out of range (expected 0.." +
                            std::to_string(static_cast<long long>(rows.size()) - 1) + ")");
  }
  MeasurementRow& row = rows[index];
  bool again = false;
  const double u = row[col::U];
  if (u != MissingValue) {
    // A row with a voltage has a computed resistivity, so it is compared as it is.
    again = u < Limit(limits.Edit6) || u > Limit(limits.Edit8) || OutsideRhoOrWeight(row, limits);
  } else if (row[col::Rho] != MissingValue) {
    again = OutsideRhoOrWeight(row, limits);
  }
  row[col::Remeasure] = again ? 1.0 : 0.0;
  return again;
}

ModelChanges AssignRemeasurements(MeasurementTable& rows, const RemeasureLimitTexts& limits) {
  bool changed = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double oldFlag = rows[i][col::Remeasure];
    const double oldSel = rows[i][col::Selected];
    double sel = GetNewIzmer(rows, i, limits) ? 1.0 : 0.0;
    if (rows[i][col::Rho] == MissingValue) sel = 1.0;
    rows[i][col::Selected] = sel;
    // A NaN replaced by a verdict counts as a change.
    changed = changed || !(oldFlag == rows[i][col::Remeasure]) || !(oldSel == sel);
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

}  // namespace tarv
