#pragma once
// Steps that every reader runs on its draft after the data are in: row geometry,
// graph groups, the first profile, the spacing box, array codes and re-measure
// flags. Shared by the project file, the column text and the instrument readers.
#include <string>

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

// The spacing box's text of a spacing: the fewest significant digits, up to
// kSpacingDigits, that give the value back ("5", "0.25", "1.5"); else the value to
// kSpacingDigits digits (the noise of sums such as 0.1 + 0.2 goes).
inline constexpr int kSpacingDigits = 6;
std::string SpacingText(double spacing);

// The survey's electrode spacing: the median horizontal step |dx| of neighbouring
// electrodes that are both switched (the switch protocols place electrode n at n
// times it, whatever the relief); MissingValue when the median is not defined (fewer
// than two steps) or not finite.
double MedianElectrodeStep(const elecarray& electrodes);

// Edit1 := MedianElectrodeStep as SpacingText writes it. Left as it is when the
// median is not defined.
void SetSpacingFromElectrodes(const elecarray& electrodes, FileControls& controls);

// For every row: column 21 := ClassifyArray, then its re-measure flag (GetNewIzmer).
void ClassifyAndJudgeRows(SurveyModel& model, const RemeasureLimitTexts& limits);

}  // namespace tarv
