/*
 * Rewrites the current index of many rows at once and recomputes the geometry that depends on it.
 * The public functions first collect or validate their rows, calling CheckGeometry on those about
 * to change, and then write through SetCurrent; Finish sets the change flags and marks the model.
 * This check-then-write order is what keeps the table unchanged when an exception reports a bad
 * row. The dialog functions use the position in the current list both as item number and as stored
 * index.
 */
#include "model/current_steps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/geometry.h"
#include "model/number_text.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

// The row's current index, empty when it is absent or no whole number.
std::optional<std::int32_t> CurrentIndex(const MeasurementRow& r) {
  const double v = r[col::Current];
  if (v == MissingValue) return std::nullopt;
  return RoundToInt32(v);
}

// Must run for a row before the first write of the whole operation: a failure found halfway would
// leave some rows with the new current and others with the old one.
void CheckGeometry(const SurveyModel& model, std::size_t i) {
  if (RowGeometryFails(model.Measurements[i], model.Electrodes, model.Profiles)) {
    throw std::out_of_range("Current change: row " + std::to_string(i) +
                            " names a profile that does not exist");
  }
}

void SetCurrent(SurveyModel& model, std::size_t i, std::int32_t index, std::span<const double> currents,
                CurrentChangeResult& result) {
  // The index goes in first because the geometry is computed from the row as stored. The row is
  // reported even if the index did not move, for example after a step up from the last entry.
  model.Measurements[i][col::Current] = index;
  ComputeRowGeometry(i, model, currents);
  result.rows.push_back(i);
}

void Finish(SurveyModel& model, CurrentChangeResult& result) {
  // With no row written, the change flags stay empty and the model is not marked as changed.
  if (result.rows.empty()) return;
  result.changes = Change::RowValues;
  model.MarkDataChanged();
}

}  // namespace

bool IsCurrentAdjustable(const MeasurementRow& row) {
  return row[col::U] != MissingValue || row[col::UI] == MissingValue;
}

namespace {

// Whether row i takes a step: adjustable, with a current index to step from.
bool Steps(const MeasurementTable& rows, std::size_t i) {
  // Shared by the checking loops and by StepChecked, so the rows whose geometry is checked are
  // chosen by the same test as the rows that are written. Keep it the one place for this rule.
  return IsCurrentAdjustable(rows[i]) && CurrentIndex(rows[i]).has_value();
}

// The step itself, on targets already checked.
CurrentChangeResult StepChecked(SurveyModel& model, std::span<const std::int32_t> targets,
                                CurrentStep step, std::span<const double> currents) {
  CurrentChangeResult result;
  const auto count = static_cast<std::int64_t>(currents.size());
  // Must come before the clamp: an empty list would give it the range 0 to -1, for which
  // std::clamp is undefined.
  if (count == 0) return result;
  const MeasurementTable& rows = model.Measurements;
  result.rows.reserve(targets.size());
  for (std::int32_t t : targets) {
    const auto i = static_cast<std::size_t>(t);
    if (!Steps(rows, i)) continue;
    const std::int64_t now = *CurrentIndex(rows[i]);
    // With five currents the range is 0 to 4: index 4 up gives 5 and stays 4, index 0 down gives
    // -1 and stays 0, and a leftover index 9 lands on 4 in either direction. The 64-bit arithmetic
    // keeps the step from overflowing at the ends of the int32 range.
    const std::int64_t next = std::clamp<std::int64_t>(step == CurrentStep::Up ? now + 1 : now - 1, 0, count - 1);
    SetCurrent(model, i, static_cast<std::int32_t>(next), currents, result);
  }
  Finish(model, result);
  return result;
}

}  // namespace

CurrentChangeResult StepCurrents(SurveyModel& model, std::span<const std::int32_t> targets,
                                 CurrentStep step, std::span<const double> currents) {
  const MeasurementTable& rows = model.Measurements;
  for (std::int32_t t : targets) {
    if (t < 0 || static_cast<std::size_t>(t) >= rows.size()) {
      throw std::out_of_range("Current step: row " + std::to_string(t) + " outside the table of " +
                              std::to_string(rows.size()) + " rows");
    }
    // The range check above applies even with an empty list, while the geometry check is limited
    // to rows that will be written; a row that takes no step cannot block the others.
    if (!currents.empty() && Steps(rows, static_cast<std::size_t>(t))) CheckGeometry(model, static_cast<std::size_t>(t));
  }
  return StepChecked(model, targets, step, currents);
}

CurrentChangeResult StepSelectedCurrents(SurveyModel& model, CurrentStep step,
                                         std::span<const double> currents) {
  // One pass finds and checks the selected rows: the table is read once before the steps.
  std::vector<std::int32_t> selected;
  const MeasurementTable& rows = model.Measurements;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][col::Selected] == 0) continue;
    if (!currents.empty() && Steps(rows, i)) CheckGeometry(model, i);
    selected.push_back(static_cast<std::int32_t>(i));
  }
  return StepChecked(model, selected, step, currents);
}

// One item per current, in list order and without filtering, so an item number can be stored as a
// current index without translation.
std::vector<std::string> SourcePairCurrentItems(std::span<const double> currents) {
  std::vector<std::string> items;
  items.reserve(currents.size());
  for (double a : currents) items.push_back(FloatToStrDigits(a * 1000, 0, 1));
  return items;
}

int BeginSourcePairDialog(SurveyModel& model, std::size_t row, std::span<const double> currents) {
  if (row >= model.Measurements.size())
    throw std::out_of_range("Source pair dialog: row " + std::to_string(row) + " outside the table");
  const MeasurementRow& r = model.Measurements[row];
  // Opening the dialog already changes the model's selected pair, whether or not an item can be
  // preselected.
  model.SelectedAbPair = r[col::AbGroup] == MissingValue ? -1 : r.Int(col::AbGroup, -1);
  const auto k = CurrentIndex(r);
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  return k && *k >= 0 && static_cast<std::size_t>(*k) < currents.size() ? *k : -1;
}

CurrentChangeResult SetSourcePairCurrent(SurveyModel& model, std::size_t row, int item,
                                         std::span<const double> currents) {
  if (row >= model.Measurements.size())
    throw std::out_of_range("Source pair current: row " + std::to_string(row) + " outside the table");
  CurrentChangeResult result;
  if (item < 0 || static_cast<std::size_t>(item) >= currents.size()) return result;
  const MeasurementTable& rows = model.Measurements;
  // A and B are compared exactly and in order: a row with A = 3 and B = 7 does not match one with
  // A = 7 and B = 3.
  const double a = rows[row][col::A], b = rows[row][col::B];
  std::vector<std::size_t> pair;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][col::A] == a && rows[i][col::B] == b) {
      CheckGeometry(model, i);
      pair.push_back(i);
    }
  }
  for (std::size_t i : pair) SetCurrent(model, i, item, currents, result);
  Finish(model, result);
  return result;
}

}  // namespace tarv
