#pragma once
// The selection text of the main window's status line.
#include <string>

#include "model/survey.h"

namespace tarv {

// "<msg 0><in profile>/<electrodes><msg 1><selected>/<rows>": electrodes of the
// active profile, then rows marked for measuring (column 18 exactly 1). Uses the
// current message language, or the one given (range error outside 0..1).
std::string FormatSelectionStatus(const SurveyModel& model);
std::string FormatSelectionStatus(const SurveyModel& model, int language);

}  // namespace tarv
