/*
 * Works out spacing groups, electrode pairs and curve factors of a survey model by plain loops.
 * GroupRowsForGraphs is the entry point: it gathers and sorts the spacing keys, numbers the pairs
 * through Pairs, and runs NormaliseGraphCurves if a regroup is pending. That last step reads the
 * pair lists and group columns just written, so it cannot come earlier. Results go into the
 * columns of model.Measurements, the model's lists and curveFactors.
 */
#pragma once
// The graph grouping and curve normalisation done the slow, literal way: linear
// searches through the lists, exchange passes until nothing moves, full tables of
// MissingValue. The fast code must give the same lists, columns and factors.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "display/graph_grouping.h"
#include "model/geometry.h"
#include "model/value_lists.h"
#include "platform/rounding.h"

namespace tarv::reference {

// The fallback is INT32_MIN and not -1, so a value that cannot be rounded is not taken for an
// absent electrode.
inline IndexPair RoundedPair(const MeasurementRow& row, int first, int second) {
  return {RoundToInt32Or(row[first], INT32_MIN), RoundToInt32Or(row[second], INT32_MIN)};
}

// -1 marks an absent electrode: a pair sorts by its smaller number, or by the one that is there.
// (5, 2) gives 2, (3, -1) gives 3 and (-1, -1) gives -1.
inline std::int32_t PairKey(IndexPair p) {
  return p.first != -1 && p.second != -1 ? std::min(p.first, p.second) : std::max(p.first, p.second);
}

inline std::vector<IndexPair> Pairs(MeasurementTable& rows, int first, int second, int column) {
  std::vector<IndexPair> pairs;
  for (const MeasurementRow& row : rows) {
    const IndexPair p = RoundedPair(row, first, second);
    bool found = false;
    for (const IndexPair& q : pairs) found = found || q == p;
    if (!found) pairs.push_back(p);
  }
  // Neighbours swap only on a strictly smaller key, so pairs with equal keys stay in order of
  // first appearance: (1, 2) seen before (1, 3) keeps the lower number. Swapping equal keys as
  // well would never end.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t k = 0; k + 1 < pairs.size(); ++k) {
      if (PairKey(pairs[k + 1]) < PairKey(pairs[k])) {
        std::swap(pairs[k], pairs[k + 1]);
        swapped = true;
      }
    }
  }
  for (MeasurementRow& row : rows) {
    const IndexPair p = RoundedPair(row, first, second);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (pairs[k] == p) {
        row[column] = static_cast<double>(k);
        break;
      }
    }
  }
  return pairs;
}

inline double Midpoint(const MeasurementRow& row, int first, int second, const SurveyModel& m) {
  const double a = row[first];
  const double b = row[second];
  const double p = row[col::Profile];
  const bool hasA = RoundToInt32Or(a, INT32_MIN) != -1;
  const bool hasB = RoundToInt32Or(b, INT32_MIN) != -1;
  if (hasA && hasB) {
    return (ElectrodeToProfileOrigin(a, p, m.Electrodes, m.Profiles) +
            ElectrodeToProfileOrigin(b, p, m.Electrodes, m.Profiles)) /
           2;
  }
  if (hasA) return ElectrodeToProfileOrigin(a, p, m.Electrodes, m.Profiles);
  if (hasB) return ElectrodeToProfileOrigin(b, p, m.Electrodes, m.Profiles);
  return 0.0;
}

inline void NormaliseGraphCurves(SurveyModel& model, const GraphControls& controls,
                                 arofdoubleM& curveFactors) {
  // Grouping 2 works with the A-B pairs and grouping 4 with M-N. With another grouping, or
  // normalise switched off, the rows and curveFactors stay untouched.
  const int g = model.GraphGrouping;
  if ((g != 2 && g != 4) || !controls.normalise) return;
  const bool src = g == 2;
  const int first = src ? col::A : col::M;
  const int second = src ? col::B : col::N;
  const int abscissa = src ? col::ReceiverX : col::SourceX;
  const int pairColumn = src ? col::AbGroup : col::MnGroup;
  const std::size_t pairCount = src ? model.AbPairs.size() : model.MnPairs.size();
  MeasurementTable& rows = model.Measurements;

  arofdoubleM positions;
  for (MeasurementRow& row : rows) {
    const apr& active = model.ProfileAt(controls.activeProfile);
    const double c = (active.startPos + active.endPos) / 2;
    const double m = Midpoint(row, first, second, model);
    // The position is shifted so that the pair's midpoint falls on the centre of the active
    // profile: abscissa 30, midpoint 20 and centre 50 give 60. Positions are matched to a class
    // with a tolerance of 0.01.
    row[col::PositionClass] = IndexOfValueAbs(positions, row[abscissa] - (m - c), 0.01);
  }
  const std::size_t classCount = positions.size();
  curveFactors.assign(pairCount, 0.0);
  ararofdoubleM l(classCount, arofdoubleM(pairCount));
  ararofdoubleM q(pairCount, arofdoubleM(classCount));
  FillMatrix(l, MissingValue);
  FillMatrix(q, MissingValue);
  arofdoubleM v(classCount);

  for (const MeasurementRow& row : rows) {
    const double ui = row[col::UI];
    if (ui == MissingValue) continue;
    double& cell = l.at(static_cast<std::size_t>(row.Int(col::PositionClass)))
                       .at(static_cast<std::size_t>(row.Int(pairColumn)));
    // A running halving, not a mean: logs 2, 4 and 8 give 3 and then 5.5, so the order of the rows
    // counts.
    cell = cell == MissingValue ? std::log(std::fabs(ui)) : (std::log(std::fabs(ui)) + cell) / 2;
  }
  for (std::size_t p = 0; p < classCount; ++p) {
    arofdoubleM list = l[p];
    v[p] = MedianOfValues(list);
    if (v[p] != MissingValue) v[p] = std::exp(v[p]);
  }
  arofdoubleM copy;
  CopyDoubleArray(v, copy);
  // A class without a value takes that of the nearest class that has one. Reading from copy keeps
  // filled values from spreading further; at equal distance the lower index wins.
  for (std::size_t p = 0; p < classCount; ++p) {
    if (v[p] != MissingValue) continue;
    double best = 1e19;
    for (std::size_t k = 0; k < classCount; ++k) {
      const double d = std::fabs(positions[k] - positions[p]);
      if (copy[k] != MissingValue && d < best) {
        best = d;
        v[p] = copy[k];
      }
    }
  }
  for (const MeasurementRow& row : rows) {
    const double ui = row[col::UI];
    const std::size_t p = static_cast<std::size_t>(row.Int(col::PositionClass));
    if (ui == MissingValue || v[p] == MissingValue) continue;
    double& cell = q.at(static_cast<std::size_t>(row.Int(pairColumn))).at(p);
    cell = cell == MissingValue ? ui / v[p] : (cell + ui / v[p]) / 2;
  }
  for (std::size_t s = 0; s < pairCount; ++s) {
    arofdoubleM list = q[s];
    double m = MedianOfValues(list);
    // A pair without values gets factor 1, and so does a median whose reciprocal is infinite, NaN
    // or zero. A median of 4 gives 0.25.
    if (m == MissingValue) m = 1;
    const double f = 1 / m;
    curveFactors[s] = std::isfinite(f) && f != 0 ? f : 1.0;
  }
}

inline void GroupRowsForGraphs(SurveyModel& model, const GraphControls& controls,
                               arofdoubleM& curveFactors) {
  MeasurementTable& rows = model.Measurements;
  arofcomplexM keys;
  for (const MeasurementRow& row : rows) {
    AddUniquePoint(keys, {std::log(std::fabs(row[col::K])), row[col::MnClass]}, 1e-7);
  }
  // Only the log of K is compared, so keys that differ in MnClass alone keep their order, and each
  // has its own entry in Spacings.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
      if (keys[k].re > keys[k + 1].re) {
        std::swap(keys[k], keys[k + 1]);
        swapped = true;
      }
    }
  }
  model.Spacings.clear();
  for (const ComplexValue& k : keys) model.Spacings.push_back(k.re);
  for (MeasurementRow& row : rows) {
    row[col::SpacingGroup] =
        IndexOfPoint(keys, {std::log(std::fabs(row[col::K])), row[col::MnClass]}, 1e-7);
  }
  model.AbPairs = Pairs(rows, col::A, col::B, col::AbGroup);
  model.MnPairs = Pairs(rows, col::M, col::N, col::MnGroup);
  // The qualified name keeps argument-dependent lookup from bringing in functions of the same name
  // from the argument types' namespace.
  if (model.RegroupPending) reference::NormaliseGraphCurves(model, controls, curveFactors);
}

}  // namespace tarv::reference
