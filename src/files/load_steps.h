#pragma once
// Steps that every reader runs on its draft after the data are in: row geometry,
// graph groups, the first profile, the spacing box, array codes and re-measure
// flags. Shared by the project file, the column text and the instrument readers.
#include "files/file_context.h"

namespace tarv {

// ComputeRowGeometry for every row with the current list of the draft's switch mode.
// Throws std::out_of_range for a row whose profile cannot place it.
void ComputeAllRowGeometry(SurveyDraft& draft);

// GroupRowsForGraphs with the first profile active. When the curves of a joint
// grouping cannot be normalised (no profile to normalise along), the groups are
// kept and the curve factors stay as they were.
void GroupGraphsAfterLoad(SurveyDraft& draft, const FileSettings& settings);

// Refills the profile list and applies its first item (TForm1.ComboBox8Change):
// activeProfile becomes 0, or -1 without profiles. Returns whether that profile
// has rows, and notes it in the draft so that the open does not apply it again.
bool SelectFirstProfile(SurveyDraft& draft);

// Edit1 := the median distance sqrt(dx^2 + d elevation^2) of neighbouring electrodes
// that are both switched, to ten significant digits (5 as "5", 0.25 as "0.25"). Left
// as it is when the median is not defined (fewer than two distances).
void SetSpacingFromElectrodes(const elecarray& electrodes, FileControls& controls);

// For every row: column 21 := ClassifyArray, then its re-measure flag (GetNewIzmer).
void ClassifyAndJudgeRows(SurveyModel& model, const RemeasureLimitTexts& limits);

}  // namespace tarv
