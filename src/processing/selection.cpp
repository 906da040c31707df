/*
 * Selects survey rows by electrode and deletes rows or just their chargeability. Both row
 * deletions first mark rows in a byte vector and then compact the table in one pass, so the table
 * stays untouched until every row has been examined. The selection column links the commands: the
 * electrode selection writes it and the deletions of selected data read it through IsRowSelected.
 */
#include "processing/selection.h"

#include <algorithm>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/messages.h"
#include "model/number_text.h"
#include "platform/rounding.h"

namespace tarv {

namespace {

// In place: a new table of the rows kept would cost the mapping of its pages, the
// most of a large deletion's time; the capacity left over is the deleted rows'.
void KeepUnmarked(MeasurementTable& rows, const std::vector<std::uint8_t>& marked) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (marked[i]) continue;
    // `kept` never passes `i`, so no unread row is overwritten. With marks 0, 1, 0 row 2 moves
    // into slot 1 and the last slot is erased.
    if (kept != i) rows[kept] = rows[i];
    ++kept;
  }
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
}

}  // namespace

bool IsRowSelected(const MeasurementRow& row) {
  const std::optional<std::int64_t> v = RoundToInt64(row[col::Selected]);
  // 257 counts as selected (low byte 1), 2 does not, and a value that cannot be rounded to an
  // integer is unselected.
  return v && (static_cast<std::uint64_t>(*v) & 0xFFu) == 1;
}

std::optional<int> PopupElectrodeAt(int gridRow, int gridColumn, bool rightButton) {
  if (!rightButton || gridRow <= 0 || gridColumn <= 0) return std::nullopt;
  // Grid row 1, the first below the header, is electrode 0.
  return gridRow - 1;
}

ModelChanges SelectRowsWithElectrode(MeasurementTable& rows, int electrode, ElectrodeRole role) {
  const double e = electrode;
  bool changed = false;
  for (MeasurementRow& r : rows) {
    const bool source = r[col::A] == e || r[col::B] == e;
    const bool receiver = r[col::M] == e || r[col::N] == e;
    const bool hit = role == ElectrodeRole::Source     ? source
                     : role == ElectrodeRole::Receiver ? receiver
                                                       : source || receiver;
    const double sel = hit ? 1.0 : 0.0;
    // Written as a negated equality so that a NaN being replaced counts as a change.
    changed = changed || !(r[col::Selected] == sel);
    r[col::Selected] = sel;
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

ModelChanges DeleteHiddenCurves(SurveyModel& model, std::span<const CurveState> curves) {
  if (model.ViewMode != 2) return {};
  model.RegroupPending = true;
  const int g = model.GraphGrouping;
  const int column = g == 0 ? col::SpacingGroup : (g == 1 || g == 2) ? col::AbGroup : col::MnGroup;
  const MeasurementTable& rows = model.Measurements;
  std::vector<std::uint8_t> marked(rows.size(), 0);
  bool any = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double c = rows[i][column];
    // The negated form also catches NaN, and it must come before the cast to an index. With 3
    // curves 0, 1 and 2 pass, while -1, 1.5 and 3 throw.
    if (!(c >= 0 && c < static_cast<double>(curves.size()) && c == std::floor(c))) {
      throw std::out_of_range("Curve " + FloatToStrDigits(c, 6, 1) + " of row " +
                              std::to_string(i) + " out of range (expected 0.." +
                              std::to_string(static_cast<long long>(curves.size()) - 1) + ")");
    }
    const CurveState& curve = curves[static_cast<std::size_t>(c)];
    marked[i] = !curve.active || curve.pointCount == 0;
    any = any || marked[i];
  }
  if (!any) return {};
  KeepUnmarked(model.Measurements, marked);
  return Change::RowSet;
}

DeletionResult DeleteSelectedRows(SurveyModel& model, Prompt& prompt) {
  model.RegroupPending = true;
  const MeasurementTable& rows = model.Measurements;
  std::vector<std::uint8_t> marked(rows.size(), 0);
  DeletionResult result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    marked[i] = IsRowSelected(rows[i]);
    // Marks are 0 or 1, so their sum is the number of rows to delete.
    result.removed += marked[i];
  }
  if (result.removed > 0) {
    KeepUnmarked(model.Measurements, marked);
    result.changes = Change::RowSet;
  }
  // Shown after the deletion, and also with 0 when nothing was selected.
  prompt.Message(Message(72) + std::to_string(result.removed));
  return result;
}

ModelChanges DeleteSelectedIP(MeasurementTable& rows) {
  bool changed = false;
  for (MeasurementRow& r : rows) {
    if (!IsRowSelected(r)) continue;
    r[col::Selected] = 0;
    r[col::Eta] = MissingValue;
    changed = true;
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

}  // namespace tarv
