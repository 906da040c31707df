#include "processing/effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/value_lists.h"
#include "processing/value_classes.h"

namespace tarv {

namespace {

struct Columns {
  int first, second;  // the pair's electrodes
  int key;            // abscissa the relative position is taken from
  int group;          // curve group
};

Columns ColumnsOf(EffectKind kind) {
  return kind == EffectKind::P ? Columns{col::A, col::B, col::ReceiverX, col::AbGroup}
                               : Columns{col::M, col::N, col::SourceX, col::MnGroup};
}

std::size_t CurveCount(const SurveyModel& model, EffectKind kind) {
  return kind == EffectKind::P ? model.AbPairs.size() : model.MnPairs.size();
}

// A stored index column that must name an entry of a list of `count`.
std::size_t CheckedIndex(double v, std::size_t count, const char* what, std::size_t row) {
  if (!(v >= 0 && v < static_cast<double>(count) && v == std::floor(v))) {
    throw std::out_of_range(std::string(what) + " " + FloatToStrDigits(v, 6, 1) + " of row " +
                            std::to_string(row) + " out of range (expected 0.." +
                            std::to_string(static_cast<long long>(count) - 1) + ")");
  }
  return static_cast<std::size_t>(v);
}

std::uint64_t CellKey(std::size_t outer, std::size_t inner) {
  return (static_cast<std::uint64_t>(outer) << 32) | static_cast<std::uint64_t>(inner);
}

// The median of one row of a matrix preset with MissingValue, from the cells that
// were set: (index, value) sorted by index. A stretch of unset cells stands in the
// list as one MissingValue, which leaves the sort-and-cut median unchanged.
double SparseMedian(std::span<const std::pair<std::size_t, double>> cells, std::size_t width) {
  arofdoubleM list;
  list.reserve(cells.size() * 2 + 1);
  std::size_t next = 0;
  for (const auto& [index, value] : cells) {
    if (index > next) list.push_back(MissingValue);
    list.push_back(value);
    next = index + 1;
  }
  if (next < width) list.push_back(MissingValue);
  return MedianOfValues(list);
}

// One row's contribution to a cell of a sparse matrix keyed by CellKey.
struct CellEntry {
  std::uint64_t key;
  double value;
};

// Folds the entries of each cell in row order, as a running update over the rows
// would: the first value as is, then `fold(cell, value)`. Sorted by key, which
// orders the cells by (outer, inner); a hash map of 100,000 cells cost a node each.
template <typename Fold>
std::vector<CellEntry> FoldCells(std::vector<CellEntry> entries, Fold fold) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CellEntry& a, const CellEntry& b) { return a.key < b.key; });
  std::vector<CellEntry> cells;
  for (const CellEntry& e : entries) {
    if (!cells.empty() && cells.back().key == e.key) {
      double& cell = cells.back().value;
      cell = cell == MissingValue ? e.value : fold(cell, e.value);
    } else {
      cells.push_back(e);
    }
  }
  return cells;
}

// Calls `take(outer, cells)` once per outer index that has cells, the cells being
// (inner, value) sorted by inner.
template <typename Take>
void ForEachOuter(const std::vector<CellEntry>& sorted, Take take) {
  std::vector<std::pair<std::size_t, double>> cells;
  for (std::size_t k = 0; k < sorted.size();) {
    const std::size_t outer = static_cast<std::size_t>(sorted[k].key >> 32);
    cells.clear();
    for (; k < sorted.size() && static_cast<std::size_t>(sorted[k].key >> 32) == outer; ++k)
      cells.emplace_back(static_cast<std::size_t>(sorted[k].key & 0xFFFFFFFFu), sorted[k].value);
    take(outer, std::span<const std::pair<std::size_t, double>>(cells));
  }
}

// Fills every MissingValue of `typical` with the value of the position whose key
// is strictly nearest among those that had a value (the first of equally near
// ones); with none, or a key that is no finite number, the gap stays.
void FillGaps(const arofdoubleM& keys, arofdoubleM& typical) {
  std::vector<std::pair<double, std::size_t>> known;  // (key, position), finite keys
  for (std::size_t p = 0; p < keys.size(); ++p) {
    if (typical[p] != MissingValue && std::isfinite(keys[p])) known.emplace_back(keys[p], p);
  }
  if (known.empty()) return;
  std::sort(known.begin(), known.end());
  const arofdoubleM before = typical;
  for (std::size_t p = 0; p < keys.size(); ++p) {
    if (before[p] != MissingValue || !std::isfinite(keys[p])) continue;
    const double k = keys[p];
    const auto split = static_cast<std::ptrdiff_t>(
        std::lower_bound(known.begin(), known.end(), std::make_pair(k, std::size_t{0})) -
        known.begin());
    double best = std::numeric_limits<double>::infinity();
    std::size_t chosen = keys.size();
    auto consider = [&](std::ptrdiff_t q) {
      const double d = std::fabs(known[static_cast<std::size_t>(q)].first - k);
      const std::size_t pos = known[static_cast<std::size_t>(q)].second;
      if (d < best || (d == best && pos < chosen)) {
        best = d;
        chosen = pos;
      }
      return d;
    };
    // The nearest keys sit beside the split; walk on while rounding keeps a tie.
    const auto n = static_cast<std::ptrdiff_t>(known.size());
    for (std::ptrdiff_t q = split - 1; q >= 0 && consider(q) <= best; --q) {
    }
    for (std::ptrdiff_t q = split; q < n && consider(q) <= best; ++q) {
    }
    if (chosen < keys.size()) typical[p] = before[chosen];
  }
}

}  // namespace

GraphViewSettings EnterEffectView(SurveyModel& model, EffectKind kind) {
  const GraphViewSettings saved{model.GraphGrouping, model.ViewMode, model.DisplayParameter};
  model.GraphGrouping = kind == EffectKind::P ? 2 : 4;
  model.ViewMode = 2;
  model.DisplayParameter = 2;
  // Another view: the graphs are built and grouped afresh, whatever view was shown.
  model.PseudoSectionDirty = true;
  return saved;
}

void RestoreGraphView(SurveyModel& model, const GraphViewSettings& saved) {
  model.GraphGrouping = saved.graphGrouping;
  model.ViewMode = saved.viewMode;
  model.DisplayParameter = saved.displayParameter;
  model.PseudoSectionDirty = true;
}

std::vector<TypicalPoint> EffectSearch::typicalCurve() const {
  std::vector<TypicalPoint> out;
  out.reserve(positionKeys.size());
  for (std::size_t p = 0; p < positionKeys.size(); ++p)
    out.push_back({positionKeys[p] - keyShift, typicalValues[p]});
  // The positions come in the order the rows first reach them; a line joined in
  // that order runs back and forth across the plot.
  std::stable_sort(out.begin(), out.end(),
                   [](const TypicalPoint& a, const TypicalPoint& b) { return a.key < b.key; });
  return out;
}

EffectSearch PrepareEffectSearch(SurveyModel& model, EffectKind kind, int activeProfile) {
  const Columns c = ColumnsOf(kind);
  const MeasurementTable& rows = model.Measurements;
  const std::size_t curves = CurveCount(model, kind);
  EffectSearch s;
  s.kind = kind;

  // Position groups: the abscissa relative to the pair's centre, 0.01 apart.
  AbsoluteValueClasses keys(0.01);
  std::vector<std::size_t> position(rows.size());
  if (!rows.empty()) {
    const apr& active = model.ProfileAt(activeProfile);
    const double shift = (active.startPos + active.endPos) / 2;
    s.keyShift = shift;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const MeasurementRow& r = rows[i];
      const double e1 = r[c.first], e2 = r[c.second];
      auto toOrigin = [&](double e) {
        return ElectrodeToProfileOrigin(e, r[col::Profile], model.Electrodes, model.Profiles);
      };
      double centre = 0;
      if (e1 != -1 && e2 != -1) {
        centre = (toOrigin(e1) + toOrigin(e2)) / 2;
      } else if (e1 != -1) {
        centre = toOrigin(e1);
      } else if (e2 != -1) {
        centre = toOrigin(e2);
      }
      centre -= shift;
      position[i] = static_cast<std::size_t>(keys.FindOrAppend(r[c.key] - centre));
      if (r[col::UI] != MissingValue) CheckedIndex(r[c.group], curves, "Pair group", i);
    }
  }
  s.positionKeys = keys.values();
  const std::size_t positions = s.positionKeys.size();

  // Running geometric mean of U/I per (position, curve).
  std::vector<CellEntry> entries;
  entries.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double ui = rows[i][col::UI];
    if (ui == MissingValue) continue;
    entries.push_back({CellKey(position[i], static_cast<std::size_t>(rows[i][c.group])), ui});
  }
  const std::vector<CellEntry> cells = FoldCells(std::move(entries), [](double cell, double ui) {
    return std::exp((std::log(cell) + std::log(std::fabs(ui))) / 2);
  });
  s.typicalValues.assign(positions, MissingValue);
  ForEachOuter(cells, [&](std::size_t p, std::span<const std::pair<std::size_t, double>> byCurve) {
    s.typicalValues[p] = SparseMedian(byCurve, curves);
  });
  FillGaps(s.positionKeys, s.typicalValues);

  // Running mean of U/I over the typical value per (curve, position).
  entries.clear();
  entries.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double ui = rows[i][col::UI];
    const double typical = s.typicalValues[position[i]];
    if (ui == MissingValue || typical == MissingValue) continue;
    entries.push_back({CellKey(static_cast<std::size_t>(rows[i][c.group]), position[i]), ui / typical});
  }
  const std::vector<CellEntry> ratios =
      FoldCells(std::move(entries), [](double cell, double r) { return (cell + r) / 2; });
  s.levelFactors.assign(curves, 1.0);
  ForEachOuter(ratios,
               [&](std::size_t curve, std::span<const std::pair<std::size_t, double>> byPosition) {
                 double m = SparseMedian(byPosition, positions);
                 if (m == MissingValue) m = 1;
                 const double f = 1 / m;
                 s.levelFactors[curve] = f == MissingValue ? 1 : f;
               });

  for (std::size_t i = 0; i < rows.size(); ++i)
    model.Measurements[i][col::PositionClass] = static_cast<double>(position[i]);
  return s;
}

ModelChanges ApplyEffectCutoff(MeasurementTable& rows, const EffectSearch& search, double cutoff) {
  const Columns c = ColumnsOf(search.kind);
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double ui = rows[i][col::UI];
    if (ui == MissingValue) continue;
    const std::size_t p =
        CheckedIndex(rows[i][col::PositionClass], search.typicalValues.size(), "Position group", i);
    const std::size_t curve =
        CheckedIndex(rows[i][c.group], search.levelFactors.size(), "Pair group", i);
    const double typical = search.typicalValues[p];
    if (typical == MissingValue) continue;
    const double d = std::fabs(std::log10(typical) - std::log10(search.levelFactors[curve] * ui));
    if (d > cutoff) chosen.push_back(i);
  }
  bool changed = false;
  for (std::size_t i : chosen) {
    changed = changed || rows[i][col::Selected] != 1.0;
    rows[i][col::Selected] = 1.0;
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

namespace {

EffectResult MarkEffect(SurveyModel& model, EffectKind kind, int activeProfile, Prompt& prompt,
                        const std::function<void(const EffectSearch&)>& showTypicalCurve) {
  arofdoubleM before;
  before.reserve(model.Measurements.size());
  for (const MeasurementRow& r : model.Measurements) before.push_back(r[col::PositionClass]);
  const EffectSearch search = PrepareEffectSearch(model, kind, activeProfile);
  EffectResult result;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!(before[i] == model.Measurements[i][col::PositionClass])) {
      result.changes = Change::RowValues;
      break;
    }
  }
  if (showTypicalCurve) showTypicalCurve(search);
  const std::optional<std::string> answer = prompt.InputText(Message(2), "", "0.5");
  if (!answer) {
    result.cancelled = true;
    return result;
  }
  result.changes |= ApplyEffectCutoff(model.Measurements, search, StrToFloatChecked(*answer));
  return result;
}

}  // namespace

EffectResult MarkPEffect(SurveyModel& model, int activeProfile, Prompt& prompt,
                         const std::function<void(const EffectSearch&)>& showTypicalCurve) {
  return MarkEffect(model, EffectKind::P, activeProfile, prompt, showTypicalCurve);
}

EffectResult MarkCEffect(SurveyModel& model, int activeProfile, Prompt& prompt,
                         const std::function<void(const EffectSearch&)>& showTypicalCurve) {
  return MarkEffect(model, EffectKind::C, activeProfile, prompt, showTypicalCurve);
}

}  // namespace tarv
