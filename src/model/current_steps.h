#pragma once
// Currents of measurements in bulk: one step up or down the current list for the
// selected rows or for the rows from a grid row to the end of the grid, and one
// current for every row of a source pair. Each changed row's geometry is recomputed,
// so U/I, the expected voltage and the shown current follow.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/change.h"
#include "model/survey.h"

namespace tarv {

// A row takes the step commands when it has a voltage or no U/I of its own; a row
// with U/I read from a file but no voltage keeps its current.
bool IsCurrentAdjustable(const MeasurementRow& row);

enum class CurrentStep { Up, Down };

struct CurrentChangeResult {
  std::vector<std::size_t> rows;  // rows whose current and geometry were rewritten
  ModelChanges changes;
};

// One step for each adjustable row of `targets` (table indices, in the given order):
// up to at most the last index of `currents`, down to at least 0; an index past a
// shorter list (after a mode change) comes back to the list's last entry. A row
// whose current index is absent keeps it. Every target is checked before the first
// change: an index outside the table, or a row whose geometry would fail, throws
// std::out_of_range with the table unchanged.
CurrentChangeResult StepCurrents(SurveyModel& model, std::span<const std::int32_t> targets,
                                 CurrentStep step, std::span<const double> currents);

// "Увеличить/Уменьшить ток для всех выделенных": every row whose column 18 is not 0.
CurrentChangeResult StepSelectedCurrents(SurveyModel& model, CurrentStep step,
                                         std::span<const double> currents);

// The source-pair dialog's list: every current in mA, 0 decimals in mode 1.
std::vector<std::string> SourcePairCurrentItems(std::span<const double> currents);

// Opening the dialog for table row `row`: the pair's group (column 12) becomes
// SelectedAbPair so the views mark it; returns the item to preselect (the row's
// current index, -1 when it names no item). Throws std::out_of_range for a row
// outside the table.
int BeginSourcePairDialog(SurveyModel& model, std::size_t row, std::span<const double> currents);

// "Ok" with item `item`: every row with the A and B of row `row`, selected or not,
// measured or not, gets that current. An item outside the list changes nothing.
// Checks every row of the pair before the first change (std::out_of_range).
CurrentChangeResult SetSourcePairCurrent(SurveyModel& model, std::size_t row, int item,
                                         std::span<const double> currents);

}  // namespace tarv
