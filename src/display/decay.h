#pragma once
// Computations on the IP windows of one measurement: the apparent chargeability
// that summarises the decay, and the correction that removes a slowly decaying
// offset from the windows.
#include "model/survey.h"

namespace tarv {

// The mean of the present window values weighted by window width over centre, per
// unit of log time: sum(v * w / c) / sum(|ln(c - w/2) - ln(c + w/2)|) over the
// windows (width w, centre c; window k in column 39 + k) whose column holds a value.
// Windows that do not lie wholly after t = 0 have no log time and are left out.
// 0 when no window is defined; MissingValue when either sum is 0.
double DecayChargeability(const MeasurementRow& row, const arofcomplexM& IPWindows);

// Whether a window of the survey holds a value in the row.
bool HasWindowValues(const MeasurementRow& row, const arofcomplexM& IPWindows);

// Fits a line to the decay in log time and signed-log amplitude and subtracts its
// late-time level from the windows, in up to five passes. A correction whose
// apparent chargeability (column 25) leaves -20..20 is undone completely. Column 25
// follows the windows where they changed; where they end as they were (nothing to
// subtract, a correction undone, no window at all) it keeps its value, so that a
// chargeability the file gave is not replaced by one of another meaning. The
// correction does not depend on the scale of U/I: a row without one is corrected
// on the unit scale. Returns false, with the row unchanged, when U/I is 0: nothing
// to refresh.
bool CorrectIPDecay(MeasurementRow& row, const arofcomplexM& IPWindows);

}  // namespace tarv
