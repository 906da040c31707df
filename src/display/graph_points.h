#pragma once
// The points of the graph view: one curve per spacing group, source pair or
// receiver pair (the grouping), each point a measurement at its abscissa with the
// displayed value (times the curve factor of the joint groupings) as ordinate, and
// a twin curve of the second data set. Null points break a curve where the array
// or the receiver length changes.
//
// The caller passes the displayed values with MissingValue for every row that the
// view's filter rejects, so the rows taken here are exactly the plotted ones.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/survey.h"

namespace tarv {

struct GraphPoint {
  double x = 0.0;
  double y = 0.0;
  std::int32_t row = -1;  // the measurement behind the point
  bool null = false;      // not drawn: the curve breaks here
  friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

struct GraphCurve {
  std::vector<GraphPoint> main;
  std::vector<GraphPoint> second;  // the second data set's twin
};

struct GraphPointControls {
  int grouping = 1;      // model.GraphGrouping
  bool normalise = true;  // "Нормировать"
  int surveyType = 0;    // 0 surface 2-D
};

// Survey type whose graphs break at a change of receiver length.
inline constexpr int kSurfaceSurvey2d = 0;

// Number of curves of the grouping: spacing groups, source pairs or receiver pairs.
int GraphCurveCount(const SurveyModel& model, int grouping);

// The curves, in curve order. values[i] and second[i] are row i's displayed value
// and second-set value (MissingValue: none). Writes columns 27 and 30 (the point's
// abscissa and ordinate) of every plotted row. Throws std::out_of_range for a curve
// index outside the groups, a curve factor list shorter than the curves (joint
// groupings with normalisation) or an electrode index outside the electrodes.
std::vector<GraphCurve> BuildGraphCurves(SurveyModel& model, const GraphPointControls& controls,
                                         std::span<const double> values,
                                         std::span<const double> second,
                                         std::span<const double> curveFactors);

// The legend title of curve i: grouping 0 "i + 1"; source or receiver pairs by the
// electrode numbers of their present electrodes, "A B".
std::string GraphCurveTitle(const SurveyModel& model, int grouping, int curve);

// Whether the graph view's left axis is logarithmic for a parameter: all but the
// quality factor and the chargeability.
bool GraphAxisLogarithmic(int parameter);

}  // namespace tarv
