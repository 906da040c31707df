#pragma once
// Protocol error flags (column 19), removal of flagged rows, reciprocal rows, and the
// protocol commands built on them (sort, remove errors, add reciprocals).
//
// Flags: 0 none; 1 two electrodes of the quadruple coincide; 2 the row repeats an
// earlier row or is the reciprocal of one; 3 the nested-receiver test ("MN=NM").
// Source and receiver pairs compare as unordered pairs; -1 takes part as an
// ordinary value. Repeats and reciprocals are found through a hash set of
// (source pair, receiver pair) keys, in time linear in the rows.
#include <cstddef>
#include <span>
#include <vector>

#include "model/change.h"
#include "model/survey.h"

namespace tarv {

// The check boxes of the error page.
struct ProtocolChecks {
  bool reciprocity = false;      // "Принцип взаимности": repeats and reciprocals get 2
  bool nestedReceivers = false;  // "MN=NM": flag 3
};

// Recomputes the flags of rows first..last (coincidence) and, with the boxes
// ticked, the repeat/reciprocal and nested-receiver tests over the whole table,
// on rows whose flag is 0 at that point. Nothing at all when `enabled` is off
// (the error display is switched off). last < first is an empty range. A range
// reaching past the table throws std::out_of_range before anything changes.
void MarkProtocolErrors(std::ptrdiff_t first, std::ptrdiff_t last, MeasurementTable& rows,
                        bool enabled, const ProtocolChecks& checks);
// The whole table.
void MarkAllProtocolErrors(MeasurementTable& rows, bool enabled, const ProtocolChecks& checks);

// Marks the whole table (always enabled) and returns copies of the rows whose flag
// is 0, in table order. The flags of `rows` are updated too.
MeasurementTable RemoveErrorRows(MeasurementTable& rows, const ProtocolChecks& checks);

// Rows (indices, ascending) that get a reciprocal: both source electrodes present
// and no row of the table whose source pair is this row's receiver pair and whose
// receiver pair is this row's source pair.
std::vector<std::size_t> RowsWithoutReciprocal(const MeasurementTable& rows);

// The reciprocal of a row: a copy with A, B := M, N and M, N := A, B. The measured
// columns (U, rho_a, weight, re-measure flag, U/I, line resistance, eta, self
// potential, second data set, current as read, IP windows) are MissingValue; the
// geometry and the array code are computed for the new electrodes.
MeasurementRow MakeReciprocalRow(const MeasurementRow& row, std::span<const elecrec> electrodes,
                                 std::span<const apr> profiles, std::span<const double> currents);

// Appends the reciprocal of every row that has none (rows present before the call
// only). Returns the number of rows appended. A profile index outside `profiles`
// throws std::out_of_range before anything is appended.
std::size_t AddReciprocalRows(MeasurementTable& rows, std::span<const elecrec> electrodes,
                              std::span<const apr> profiles, std::span<const double> currents);

// The protocol toolbar commands on the model. Each returns what changed: RowSet when
// rows were added, removed or reordered (views must rebuild their row maps),
// RowValues when values inside rows (electrode order, flags) changed. The protocol
// grid refill and the redraw belong to the caller.

// "Sort protocol": sort, then mark the whole table with the error display state.
ModelChanges SortProtocolCommand(SurveyModel& model, const ProtocolChecks& checks,
                                 bool errorDisplay);

// "Remove errors": the table becomes the rows a full marking leaves at flag 0.
ModelChanges RemoveErrorRowsCommand(SurveyModel& model, const ProtocolChecks& checks);

// "Add inverse array": appends the missing reciprocals. With the reciprocity box
// not ticked the table is then marked without it (as the box's own handler does
// when the command ticks it for a moment and restores it); with the box ticked no
// marking happens, as before. `currents` is the current list of the switch mode.
ModelChanges AddReciprocalRowsCommand(SurveyModel& model, const ProtocolChecks& checks,
                                      bool errorDisplay, std::span<const double> currents);

}  // namespace tarv
