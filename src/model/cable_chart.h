#pragma once
// What the cable chart shows for a cable, worked out without a chart: the points
// with their colours and shapes, which electrode is marked, whether only points in
// the visible axis range are drawn, and the left axis rules. The window plots the
// plan; the rectangle marking reads the same plotted coordinates (CablePlotPoint).
#include <optional>
#include <span>
#include <vector>

#include "model/cable.h"

namespace tarv {

struct CableChartPlan {
  std::vector<CablePoint> points;
  int marked = -1;                 // electrode drawn red, -1 none
  bool visibleRangeOnly = false;   // surface 2-D: draw only points inside the bottom axis range
  bool leftInverted = false;       // every survey type but surface 2-D
  double bottomMin = 0.0;          // the automatic bottom axis: the point x range
  double bottomMax = 0.0;
  std::optional<AxisLimits> left;  // fixed left limits (surface 2-D); empty: automatic
};

// The electrode a redraw marks: `markedArgument`, or with -1 the electrode of the
// cable grid's current row (`currentGridRow` - 1).
int CableMarkedElectrode(int markedArgument, int currentGridRow);

// The plan of a redraw. Chainage must be current. No electrodes: no points and
// automatic axes.
CableChartPlan PlanCableChart(std::span<const elecrec> electrodes, int surveyType, int markedArgument,
                              int currentGridRow, bool markShown);

}  // namespace tarv
