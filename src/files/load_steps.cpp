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
  draft.firstProfileHasRows = ApplyActiveProfile(draft.model, 0).activeHasRows;
  return *draft.firstProfileHasRows;
}

void SetSpacingFromElectrodes(const elecarray& electrodes, FileControls& controls) {
  arofdoubleM distances;
  for (std::size_t i = 0; i + 1 < electrodes.size(); ++i) {
    const elecrec& a = electrodes[i];
    const elecrec& b = electrodes[i + 1];
    if (a.remote != 0 || b.remote != 0) continue;
    const double dx = b.x - a.x;
    const double de = b.elevation - a.elevation;
    distances.push_back(std::sqrt(dx * dx + de * de));
  }
  if (distances.empty()) return;
  const double median = MedianOfValues(distances);
  // A single distance has no median; "*" in the spacing box would only be refused later.
  if (median == MissingValue || !std::isfinite(median)) return;
  // Ten significant digits: 0.25 stays 0.25 (the writers take the box as the unit
  // spacing), while the noise of sums such as 0.1 + 0.2 goes.
  std::array<char, 64> buf;
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), median,
                                 std::chars_format::general, 10);
  controls.spacingText.assign(buf.data(), end.ptr);
}

void ClassifyAndJudgeRows(SurveyModel& model, const RemeasureLimitTexts& limits) {
  const RemeasureLimits read = ReadRemeasureLimits(limits);
  for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
    model.Measurements[i][col::ArrayCode] = ClassifyArray(i, model);
    JudgeRow(model.Measurements[i], read);
  }
}

}  // namespace tarv
