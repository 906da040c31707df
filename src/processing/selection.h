#pragma once
// Selection by electrode and the deletion commands: rows of hidden curves, selected
// rows, and the chargeability of selected rows.
#include <optional>
#include <span>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// A row counts as selected when column 18, rounded, has 1 in its low byte.
bool IsRowSelected(const MeasurementRow& row);

// The electrode the electrode-list popup acts on: a right click on a data cell (grid
// row and column both above 0) names electrode row - 1; anything else names none.
std::optional<int> PopupElectrodeAt(int gridRow, int gridColumn, bool rightButton);

enum class ElectrodeRole { Any, Source, Receiver };

// Replaces the selection: column 18 := 1 for the rows that use `electrode` in the
// role (A, B, M or N; A or B; M or N), 0 for all others. Returns RowValues when a
// row changed. The caller refreshes the grid's check boxes and repaints.
ModelChanges SelectRowsWithElectrode(MeasurementTable& rows, int electrode, ElectrodeRole role);

// One curve of the graphs view, indexed like the curves that view draws.
struct CurveState {
  bool active = true;
  int pointCount = 0;
};

// "Удалить скрытые графики": only in the graphs view (model.ViewMode 2); deletes the
// rows whose curve (column 13 for grouping 0, 12 for groupings 1 and 2, 28 for 3
// and 4) is hidden or has no points. Sets model.RegroupPending. Returns RowSet when
// rows were deleted. Throws std::out_of_range, before changing anything, for a row
// whose curve index names no curve.
ModelChanges DeleteHiddenCurves(SurveyModel& model, std::span<const CurveState> curves);

struct DeletionResult {
  ModelChanges changes;
  int removed = 0;
};

// "Удалить выделенные измерения": deletes the selected rows and shows message 72
// with their number. Sets model.RegroupPending. The caller regroups, re-marks the
// protocol errors, refills the grid, redraws and updates the status text.
DeletionResult DeleteSelectedRows(SurveyModel& model, Prompt& prompt);

// "Удалить выделенные ВП": every selected row is unselected and loses its apparent
// chargeability (column 25); the IP window values stay. Returns RowValues when a
// row changed.
ModelChanges DeleteSelectedIP(MeasurementTable& rows);

}  // namespace tarv
