#pragma once
// Graph groups of the measurement rows (spacing groups, source pairs, receiver
// pairs) and the curve factors that line up the curves of the joint groupings.
//
// GroupRowsForGraphs rebuilds model.Spacings, model.AbPairs, model.MnPairs and
// columns 13, 12 and 28 of every row, then normalises when model.RegroupPending is
// set. NormaliseGraphCurves writes column 31 (position class) and the curve
// factors, for the joint groupings (2, 4) with normalisation ticked only.
//
// Groups keep the order the rows first show them in where the sort keys are equal,
// and every lookup with a tolerance gives the first match in list order. All of it
// runs in O(n log n) for n rows.
#include <cstdint>
#include <span>

#include "model/survey.h"

namespace tarv {

// Graph groupings (model.GraphGrouping).
namespace grouping {
inline constexpr int IsoSpacing = 0;
inline constexpr int IsoSource = 1;
inline constexpr int JointIsoSource = 2;
inline constexpr int IsoReceiver = 3;
inline constexpr int JointIsoReceiver = 4;
}  // namespace grouping

// Main-window controls the grouping reads.
struct GraphControls {
  bool normalise = true;   // "Нормировать"
  int activeProfile = 0;   // index of the active profile in model.Profiles
};

// Tolerances of the spacing keys (ln |K|, receiver-length class) and of the
// position classes.
inline constexpr double kSpacingKeyTolerance = 1e-7;
inline constexpr double kPositionClassTolerance = 0.01;

// Throws what NormaliseGraphCurves throws; the groups are complete by then.
void GroupRowsForGraphs(SurveyModel& model, const GraphControls& controls,
                        arofdoubleM& curveFactors);

// Recomputes `curveFactors` (one per source pair for grouping 2, per receiver pair
// for grouping 4; 1 where none can be derived) and column 31 of every row. Does
// nothing for other groupings or with normalisation off. Reads the groups of the
// last GroupRowsForGraphs. Throws std::out_of_range, before changing anything, for
// an active profile outside model.Profiles (when there are rows) or a row whose
// present electrode or profile is not in the model.
void NormaliseGraphCurves(SurveyModel& model, const GraphControls& controls,
                          arofdoubleM& curveFactors);

// How many GroupRowsForGraphs have run in this process: a step that needs the
// groups tells by it whether its redraw made them already.
std::uint64_t GraphGroupingRuns();

// Source midpoint of a row: the mean of the 3-D distances of A and B from the
// origin of the row's profile (column 11); one distance when one electrode is
// absent, 0 when both are. A remote electrode placed off the line counts as absent,
// as for the row's placement (PlacedElectrodes). The graphs of the joint groupings
// plot against it.
double SourceMidpoint(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      std::span<const apr> profiles);
// The same for M and N.
double ReceiverMidpoint(const MeasurementRow& row, std::span<const elecrec> electrodes,
                        std::span<const apr> profiles);

}  // namespace tarv
