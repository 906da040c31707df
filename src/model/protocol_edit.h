#pragma once
// Editing the protocol by hand in its grid: typed electrode numbers, the current
// chosen from the current column's list, the selection for measurement, adding and
// deleting rows. The window passes its control states in and refreshes the grid
// rows, the status line and the view as the results say.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/change.h"
#include "model/protocol_checks.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// Message 15 without electrodes, else message 16 without profiles; true when a
// message was shown (the command then stops with the model unchanged).
bool RefuseWithoutCableOrProfile(const SurveyModel& model, Prompt& prompt);

// The electrode index, within profile `activeProfile`, of the electrode whose
// number equals `number`; -1 when there is none or no such profile. For the source
// columns (1, 2) the profile's remote electrodes are searched first, for the
// receiver columns (3, 4) the switched ones; in each group the first in the
// profile's list wins. Entries of the list that name no electrode are passed over.
std::int32_t ElectrodeIndexOfLabel(const SurveyModel& model, int activeProfile, int column,
                                   double number);

// The main window's states that a cell edit reads.
struct ProtocolEditContext {
  int activeProfile = -1;  // ComboBox8
  int switchMode = 0;      // ComboBox21; 2 is ZUDe64
  bool locked = false;     // SpeedButton14 showing image 1
  bool errorDisplay = true;  // SpeedButton17 flat
  ProtocolChecks checks;     // CheckBox2, CheckBox3
  std::span<const double> currents;  // CurrentList
};

struct ProtocolCellEditResult {
  bool accepted = false;  // false: the grid keeps its editor open, the row is unchanged
  // The user answered No to the question: the edit is dropped, the cell shows the
  // row's value again and the row is unchanged.
  bool declined = false;
  ModelChanges changes;
  // Why a typed electrode number was refused, for the status line (empty when
  // accepted or declined, and for a cell that takes no typing).
  std::string reason;
};

// A row carries values measured for its electrodes: a voltage, U/I, resistivity,
// chargeability, a current read from a file or an IP window.
bool HasMeasuredValues(const MeasurementRow& row);
// Forgets the row's last measurement: voltage, U/I, resistivity, chargeability,
// current read, IP windows, grounding, self-potential, quality, and the re-measure
// mark judged on them. A new measurement of the row starts from here, so that a row
// never mixes two measurements. The second data set is another survey's and stays.
void ClearRowMeasurement(MeasurementRow& row);
// Forgets what was measured with the row's old electrodes (the row's measurement and
// the second-set values) and marks the row to be measured again.
void ClearMeasuredValues(MeasurementRow& row);
// The question asked before another electrode goes into measured table row `row`,
// in the current language.
std::string MeasuredRowEditQuestion(std::size_t row);
// The question asked before measured table row `row` is measured again, in the
// current language; its default is No.
std::string MeasuredRowMeasureQuestion(std::size_t row);
// The lock's one name in a message language: its menu item, its button's hint and
// every message that names it say it.
std::string_view ProtocolLockName(int language);
// The status line's word on an edit the locked protocol refuses: why, and the
// button that locked it (and unlocks it), in the current language.
std::string ProtocolLockedNote();

// Validation of the text typed into a cell of table row `row`. Electrode cells
// (1..4): a typed number (typed_number.h) that names an electrode of the active
// profile that is marked for the profile, not while locked; a remote electrode only
// as A or B; in the ZUDe64 mode M and N numbers must differ by an odd number. Each
// refusal says its reason (`reason`). An accepted number
// stores the electrode index and recomputes the row's geometry, array code and
// error flag (this row only). Without an active profile the edit is refused with
// message 16. Another electrode in a measured row asks `MeasuredRowEditQuestion`
// first: Yes clears the row's measured values, No declines the edit. The current
// cell (9) is accepted when the row has a voltage or no U/I, and stores nothing (the
// window stores the list item the edit ends with). Every other cell is refused.
// `beforeChange` runs right before another electrode goes into the row (after the
// question). Throws std::out_of_range for a row outside the table.
ProtocolCellEditResult ValidateProtocolCell(SurveyModel& model, std::size_t row, int column,
                                    std::string_view text, const ProtocolEditContext& ctx,
                                    Prompt& prompt, const BeforeChange& beforeChange = {});

// A current chosen in the current column's list: stored in column 5 when the row
// has a voltage or no U/I, then the row's geometry follows. An item outside the
// list changes nothing. `beforeChange` runs right before another current is
// stored. Throws std::out_of_range for a row outside the table.
ProtocolCellEditResult ChooseRowCurrent(SurveyModel& model, std::size_t row, int item,
                                std::span<const double> currents, const BeforeChange& beforeChange = {});

// A click on the check box of table row `row`: column 18 := state; with Shift held
// every row with the same A and B as that row. Returns the rows whose state was
// written (ascending), for their grid rows to be rewritten. Throws
// std::out_of_range for a row outside the table.
std::vector<std::size_t> SetRowSelection(SurveyModel& model, std::size_t row, bool state,
                                         bool shift);

// A click on the check box column's header: the left button selects every row for
// measurement, any other button none.
ModelChanges SetAllRowsSelection(SurveyModel& model, bool leftButton);

struct AddRowContext {
  bool locked = false;
  int activeProfile = 0;    // ComboBox8, written to the new row of an empty table
  int minCurrentIndex = 0;  // ComboBox3, the current of the new row of an empty table
  bool errorDisplay = true;
  ProtocolChecks checks;
  std::span<const double> currents;
};

struct RowCommandResult {
  bool done = false;  // false: locked, or refused with a message; the table is unchanged
  ModelChanges changes;
  std::size_t row = 0;  // the new row (add) or the removed row (delete)
};

// "Добавить измерение в протокол". `currentRow` is the table row of the grid's
// current row, -1 when there is none. An empty table gets the row (0, 0, 0, 0) of
// the active profile; otherwise a copy of row p - 1 goes to index p, p being the
// current row or 1 for row 0. Row p - 1 gets its geometry and error flag again (the
// copy carries the same values, and the reciprocity test flags it as a repeat).
// Message 15 without electrodes, 16 without profiles. Throws std::out_of_range,
// before anything changes, for a current row past the table, or when the row's
// geometry cannot be computed (a profile index that names no profile).
RowCommandResult AddMeasurement(SurveyModel& model, std::int64_t currentRow,
                                const AddRowContext& ctx, Prompt& prompt);

// "Удалить измерение из протокола": removes the table row of the grid's current row
// (-1 or a row past the table: nothing is removed). Message 15 without electrodes.
// The other rows keep their error flags.
RowCommandResult DeleteMeasurement(SurveyModel& model, std::int64_t currentRow, bool locked,
                                   Prompt& prompt);

// The grid row that is current after a deletion: the old one, at most the last
// data row (0 when no data row is left).
inline std::int64_t CurrentGridRowAfterDelete(std::int64_t oldGridRow, std::size_t tableRows) {
  const auto last = static_cast<std::int64_t>(tableRows);
  return oldGridRow > last ? last : oldGridRow;
}

}  // namespace tarv
