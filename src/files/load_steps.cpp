/*
 * Finishing steps a reader runs on data it has just taken in, each changing the draft or model it
 * is handed in place. The spacing functions form one chain: the median step between electrodes is
 * found, shortened to text and put into the controls. Profile selection leaves a flag in the draft
 * that the open reads later.
 */
#include "files/load_steps.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "display/graph_grouping.h"
#include "model/classify.h"
#include "model/geometry.h"
#include "model/profiles.h"
#include "model/value_lists.h"

namespace tarv {

void ComputeAllRowGeometry(SurveyDraft& draft) {
  const arofdoubleM& currents = draft.controls.switchMode.Tables().CurrentList;
  // An exception ends the loop with earlier rows already computed; Open then drops the draft, so
  // the open survey stays untouched.
  for (std::size_t i = 0; i < draft.model.Measurements.size(); ++i) {
    ComputeRowGeometry(i, draft.model, currents);
  }
}

void GroupGraphsAfterLoad(SurveyDraft& draft, const FileSettings& settings) {
  GraphControls controls;
  controls.normalise = settings.normaliseGraphs;
  controls.activeProfile = draft.model.Profiles.empty() ? -1 : 0;
  try {
    GroupRowsForGraphs(draft.model, controls, draft.controls.curveFactors);
  } catch (const std::out_of_range&) {
    // Only the normalisation throws, after the groups are complete.
  }
}

bool SelectFirstProfile(SurveyDraft& draft) {
  draft.model.MarkDataChanged();
  if (draft.model.Profiles.empty()) {
    draft.controls.activeProfile = -1;
    return false;
  }
  draft.controls.activeProfile = 0;
  // AfterLoad reuses this flag while profile 0 is active, so rows or profiles changed after this
  // call would make it stale.
  draft.firstProfileHasRows = ApplyActiveProfile(draft.model, 0).activeHasRows;
  return *draft.firstProfileHasRows;
}

std::string SpacingText(double spacing) {
  std::array<char, 64> buf;
  // The value of the fewest significant digits that give the spacing back, or of
  // kSpacingDigits; then its shortest text (125000, not 1.25e+05).
  double value = spacing;
  // For 0.25 one digit fails and two give it back; 0.1 + 0.2 never matches within six digits and
  // ends as 0.3.
  for (int digits = 1; digits <= kSpacingDigits; ++digits) {
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), spacing, std::chars_format::general, digits);
    std::from_chars(buf.data(), end.ptr, value);
    if (value == spacing) break;
  }
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), end.ptr);
}

double MedianElectrodeStep(const elecarray& electrodes) {
  arofdoubleM steps;
  for (std::size_t i = 0; i + 1 < electrodes.size(); ++i) {
    const elecrec& a = electrodes[i];
    const elecrec& b = electrodes[i + 1];
    // Pairs with a remote electrode are skipped, not bridged: x of 0, 5, remote, 15, 20 gives
    // steps 5 and 5, without the 10 between.
    if (a.remote != 0 || b.remote != 0) continue;
    steps.push_back(std::fabs(b.x - a.x));
  }
  if (steps.empty()) return MissingValue;
  const double median = MedianOfValues(steps);
  return std::isfinite(median) ? median : MissingValue;
}

void SetSpacingFromElectrodes(const elecarray& electrodes, FileControls& controls) {
  const double median = MedianElectrodeStep(electrodes);
  // A single step has no median; "*" in the spacing box would only be refused later.
  if (median == MissingValue) return;
  controls.spacingText = SpacingText(median);
}

void ClassifyAndJudgeRows(SurveyModel& model, const RemeasureLimitTexts& limits) {
  const RemeasureLimits read = ReadRemeasureLimits(limits);
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
    // The code is stored first, so JudgeRow gets the row with its new code rather than the
    // previous one.
    model.Measurements[i][col::ArrayCode] = ClassifyArray(i, model);
    JudgeRow(model.Measurements[i], read);
  }
}

}  // namespace tarv
