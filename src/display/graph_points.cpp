/*
 * Routes each row that has a displayed value to the curve named by its group column, then derives
 * the abscissa from the grouping and scales the ordinate by the curve's factor. The group columns
 * and pair lists must already agree, so GroupRowsForGraphs has to run first. Breaks are marked on
 * the last point before the gap: the source groupings look at the next table row while points are
 * collected, the others at neighbours within a finished curve. Only the spacing grouping reorders
 * its points; elsewhere they stay in table order.
 */
#include "display/graph_points.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "model/number_text.h"
#include "platform/rounding.h"

namespace tarv {

namespace {

std::size_t CurveIndex(const MeasurementRow& row, int column, std::size_t count) {
  const std::int32_t c = row.Int(column, -1);
  // The sign is tested before the cast, which would turn -1 into a huge index. The signed count in
  // the message lets an empty group list read "0..-1".
  if (c < 0 || static_cast<std::size_t>(c) >= count)
    throw std::out_of_range("Graph curve index " + std::to_string(c) + " outside 0.." +
                            std::to_string(static_cast<long long>(count) - 1));
  return static_cast<std::size_t>(c);
}

// The cases must stay parallel to GraphCurveCount, so that an index from this column is checked
// against the list it points into.
int CurveColumn(int grouping) {
  switch (grouping) {
    case grouping::IsoSpacing:
      return col::SpacingGroup;
    case grouping::IsoSource:
    case grouping::JointIsoSource:
      return col::AbGroup;
    default:
      return col::MnGroup;
  }
}

// A cell that does not convert becomes INT32_MIN rather than -1, so it is not mistaken for an
// absent electrode and still reaches the lookup as an index.
std::int32_t Electrode(double v) { return RoundToInt32Or(v, INT32_MIN); }

// The receiver length in electrode numbers; false when the row lacks M or N.
bool ReceiverLength(const SurveyModel& model, const MeasurementRow& row, double& length) {
  const std::int32_t m = Electrode(row[col::M]);
  const std::int32_t n = Electrode(row[col::N]);
  if (m == -1 || n == -1) return false;
  // Labels are subtracted, not list indices: labels 10 and 14 give length 4 wherever the two
  // electrodes stand in the list.
  length = std::abs(model.ElectrodeAt(n).label - model.ElectrodeAt(m).label);
  return true;
}

// The next-row rule of the source groupings on surface 2-D surveys.
bool BreaksBeforeNextRow(const SurveyModel& model, std::size_t i) {
  // The neighbour is the next row of the whole table, even when that row is filtered out or
  // belongs to another curve.
  const MeasurementTable& rows = model.Measurements;
  if (i + 1 >= rows.size()) return false;
  const MeasurementRow& row = rows[i];
  const MeasurementRow& next = rows[i + 1];
  if (next[col::ArrayCode] != row[col::ArrayCode]) return true;
  // Without M a row breaks only on a change of array code; a row with M but no N goes on to the
  // length test and breaks there.
  if (Electrode(row[col::M]) == -1) return false;
  double here = 0, there = 0;
  // A row without a receiver counts as another receiver length.
  if (!ReceiverLength(model, row, here) || !ReceiverLength(model, next, there)) return true;
  return here != there;
}

// Needs the points in their final order. Codes 1, 1, 2 null the second point; the last point is
// never marked.
void NullWhereCodesChange(const MeasurementTable& rows, std::vector<GraphPoint>& points) {
  for (std::size_t j = 0; j + 1 < points.size(); ++j) {
    if (rows[points[j].row][col::ArrayCode] != rows[points[j + 1].row][col::ArrayCode])
      points[j].null = true;
  }
}

void SortByCodeAndPosition(const MeasurementTable& rows, std::vector<GraphPoint>& points) {
  // Adjacent swaps of strictly greater keys: a stable sort.
  std::stable_sort(points.begin(), points.end(), [&](const GraphPoint& a, const GraphPoint& b) {
    const MeasurementRow& ra = rows[a.row];
    const MeasurementRow& rb = rows[b.row];
    if (ra[col::ArrayCode] != rb[col::ArrayCode]) return ra[col::ArrayCode] < rb[col::ArrayCode];
    return ra[col::ReceiverX] < rb[col::ReceiverX];
  });
}

}  // namespace

int GraphCurveCount(const SurveyModel& model, int g) {
  switch (g) {
    case grouping::IsoSpacing:
      return static_cast<int>(model.Spacings.size());
    case grouping::IsoSource:
    case grouping::JointIsoSource:
      return static_cast<int>(model.AbPairs.size());
    default:
      return static_cast<int>(model.MnPairs.size());
  }
}

std::vector<GraphCurve> BuildGraphCurves(SurveyModel& model, const GraphPointControls& c,
                                         std::span<const double> values,
                                         std::span<const double> second,
                                         std::span<const double> curveFactors) {
  MeasurementTable& rows = model.Measurements;
  const std::size_t count = static_cast<std::size_t>(GraphCurveCount(model, c.grouping));
  const bool joint =
      c.grouping == grouping::JointIsoSource || c.grouping == grouping::JointIsoReceiver;
  const bool useFactors = joint && c.normalise;
  // Both size checks come before the loop, so a failure here leaves the table unwritten.
  if (useFactors && curveFactors.size() < count)
    throw std::out_of_range("Curve factors: " + std::to_string(curveFactors.size()) +
                            " for " + std::to_string(count) + " curves");
  if (values.size() < rows.size() || second.size() < rows.size())
    throw std::out_of_range("Graph values shorter than the table");
  const int column = CurveColumn(c.grouping);
  const bool nextRowRule =
      (c.grouping == grouping::IsoSource || c.grouping == grouping::JointIsoSource) &&
      c.surveyType == kSurfaceSurvey2d;

  std::vector<GraphCurve> curves(count);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double v = values[i];
    // A skipped row yields no twin point either, even if second[i] has a value, and its graph
    // columns keep their earlier contents.
    if (v == MissingValue) continue;
    MeasurementRow& row = rows[i];
    const std::size_t ci = CurveIndex(row, column, count);
    double x = 0;
    switch (c.grouping) {
      case grouping::IsoSpacing:
      case grouping::IsoSource:
        x = row[col::ReceiverX];
        break;
      case grouping::JointIsoSource:
        // Centres the curve on its source: a receiver at 120 with the source midpoint at 50 plots
        // at 70.
        x = row[col::ReceiverX] - SourceMidpoint(row, model.Electrodes, model.Profiles);
        break;
      case grouping::IsoReceiver:
        x = row[col::SourceX];
        break;
      default:
        x = row[col::SourceX] - ReceiverMidpoint(row, model.Electrodes, model.Profiles);
        break;
    }
    const double f = useFactors ? curveFactors[ci] : 1.0;
    const bool null = nextRowRule && BreaksBeforeNextRow(model, i);
    GraphCurve& curve = curves[ci];
    const GraphPoint p{x, v * f, static_cast<std::int32_t>(i), null};
    curve.main.push_back(p);
    const double w = second[i];
    if (w != MissingValue) {
      const bool followMain = c.grouping <= grouping::JointIsoSource;
      curve.second.push_back({x, w * f, p.row, followMain && null});
    }
    row[col::GraphX] = p.x;
    row[col::GraphY] = p.y;
  }

  if (c.grouping == grouping::IsoReceiver || c.grouping == grouping::JointIsoReceiver) {
    for (GraphCurve& curve : curves) {
      for (std::size_t j = 0; j + 1 < curve.main.size(); ++j) {
        if (rows[curve.main[j].row][col::ArrayCode] !=
            rows[curve.main[j + 1].row][col::ArrayCode]) {
          curve.main[j].null = true;
          // Twins are added only together with a main point, so equal sizes mean that index j is
          // the same row in both lists. With fewer twins j could be another row, and they are left
          // alone.
          if (curve.second.size() == curve.main.size()) curve.second[j].null = true;
        }
      }
    }
  } else if (c.grouping == grouping::IsoSpacing) {
    // The twins sort by the same key, so they keep matching their main points.
    for (GraphCurve& curve : curves) {
      SortByCodeAndPosition(rows, curve.main);
      NullWhereCodesChange(rows, curve.main);
      // The twin's breaks come from its own neighbours, since it may lack some of the main curve's
      // rows.
      SortByCodeAndPosition(rows, curve.second);
      NullWhereCodesChange(rows, curve.second);
    }
  }
  return curves;
}

std::string GraphCurveTitle(const SurveyModel& model, int g, int curve) {
  if (g == grouping::IsoSpacing) return std::to_string(curve + 1);
  const bool sources = g == grouping::IsoSource || g == grouping::JointIsoSource;
  const auto& pairs = sources ? model.AbPairs : model.MnPairs;
  const IndexPair p = pairs.at(static_cast<std::size_t>(curve));
  std::string title;
  if (p.first != -1) title = FloatToStrDigits(model.ElectrodeAt(p.first).label, 0, 0) + " ";
  if (p.second != -1) title += FloatToStrDigits(model.ElectrodeAt(p.second).label, 0, 0);
  return title;
}

bool GraphAxisLogarithmic(int parameter) { return parameter != 3 && parameter != 4; }

}  // namespace tarv
