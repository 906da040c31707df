/*
 * Turns the electrodes into a drawable plan: the marked electrode is settled first, the points are
 * coloured with it, and the bottom and left limits are then read off those points.
 */
#include "model/cable_chart.h"

#include <algorithm>

namespace tarv {

int CableMarkedElectrode(int markedArgument, int currentGridRow) {
  // Row 0 with -1 gives -1, no electrode.
  return markedArgument == -1 ? currentGridRow - 1 : markedArgument;
}

CableChartPlan PlanCableChart(std::span<const elecrec> electrodes, int surveyType, int markedArgument,
                              int currentGridRow, bool markShown) {
  CableChartPlan plan;
  plan.visibleRangeOnly = surveyType == 0;
  plan.leftInverted = surveyType != 0;
  if (electrodes.empty()) return plan;
  plan.marked = CableMarkedElectrode(markedArgument, currentGridRow);
  plan.points = BuildCablePoints(electrodes, surveyType, plan.marked, markShown);
  if (!markShown) plan.marked = -1;
  // The early return for an empty cable guarantees a point here, so both iterators can be
  // dereferenced.
  const auto [lo, hi] = std::minmax_element(plan.points.begin(), plan.points.end(),
                                            [](const CablePoint& a, const CablePoint& b) { return a.x < b.x; });
  plan.bottomMin = lo->x;
  plan.bottomMax = hi->x;
  if (surveyType == 0) plan.left = CableLeftAxisLimits(plan.points, plan.bottomMin, plan.bottomMax);
  return plan;
}

}  // namespace tarv
