#include "processing/effects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/value_lists.h"
#include "platform/exact_value_memo.h"
#include "platform/rounding.h"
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

// One row's contribution to a cell of a matrix: line `outer`, cell `inner`.
struct CellPut {
  std::uint32_t outer, inner;
  double value;
};

// Folds the puts of each cell in row order, as a running update over the rows
// would (the first value as is, then `fold(cell, value)`), and calls
// `take(outer, median)` once per line that has cells, with the median of the line
// of `width` cells, the unset ones MissingValue. Lines are gathered by a counting
// sort, which keeps row order; a line's cells are found through a slot per inner
// index, so nothing is sorted but what a median needs.
class LineMedians {
 public:
  template <typename Fold, typename Take>
  void Run(std::size_t outerCount, std::size_t width, const std::vector<CellPut>& puts, Fold fold,
           Take take) {
    start_.assign(outerCount + 1, 0);
    for (const CellPut& p : puts) ++start_[p.outer + 1];
    for (std::size_t o = 0; o < outerCount; ++o) start_[o + 1] += start_[o];
    order_.resize(puts.size());
    next_.assign(start_.begin(), start_.end() - 1);
    for (std::uint32_t k = 0; k < puts.size(); ++k) order_[next_[puts[k].outer]++] = k;
    slot_.assign(width, -1);
    for (std::size_t o = 0; o < outerCount; ++o) {
      if (start_[o] == start_[o + 1]) continue;
      values_.clear();
      inners_.clear();
      for (std::size_t k = start_[o]; k < start_[o + 1]; ++k) {
        const CellPut& p = puts[order_[k]];
        std::int32_t& s = slot_[p.inner];
        if (s == -1) {
          s = static_cast<std::int32_t>(values_.size());
          values_.push_back(p.value);
          inners_.push_back(p.inner);
        } else {
          double& cell = values_[static_cast<std::size_t>(s)];
          cell = cell == MissingValue ? p.value : fold(cell, p.value);
        }
      }
      for (std::uint32_t i : inners_) slot_[i] = -1;
      take(o, Median(width));
    }
  }

 private:
  // MedianOfValues of the line: sorted, cut at the first MissingValue, the two
  // largest dropped from nine or more, the value at index n div 2. Equal values
  // are the same number, so the value at that rank is found without sorting; a
  // NaN (which splits the sort) or a zero (whose sign the sort's order decides)
  // takes the literal way.
  double Median(std::size_t width) {
    bool missing = values_.size() < width;
    for (double v : values_) {
      if (std::isnan(v) || v == 0) return LiteralMedian(width);
      missing = missing || v == MissingValue;
    }
    return MedianOfValuesBySelection(values_, missing);
  }

  double LiteralMedian(std::size_t width) {
    cells_.clear();
    for (std::size_t k = 0; k < values_.size(); ++k) cells_.emplace_back(inners_[k], values_[k]);
    std::sort(cells_.begin(), cells_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return SparseMedian(cells_, width);
  }

  std::vector<std::size_t> start_, next_;
  std::vector<std::uint32_t> order_, inners_;
  std::vector<std::int32_t> slot_;
  arofdoubleM values_;
  std::vector<std::pair<std::size_t, double>> cells_;
};

// The position groups (first key within 0.01), remembered per exact key: a key met
// again gets the group it got then, as groups are only appended, and a survey's
// keys repeat.
class PositionGroups {
 public:
  std::uint32_t FindOrAppend(double key) {
    // A NaN or an infinity matches nothing, not even itself: each is a new group.
    return static_cast<std::uint32_t>(
        memo_.Get(key, [this](double k) { return classes_.FindOrAppend(k); }));
  }
  const arofdoubleM& keys() const { return classes_.values(); }

 private:
  AbsoluteValueClasses classes_{0.01};
  ExactValueMemo memo_;
};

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
  MeasurementTable& rows = model.Measurements;
  const std::size_t curves = CurveCount(model, kind);
  EffectSearch s;
  s.kind = kind;

  // Position groups: the abscissa relative to the pair's centre, 0.01 apart. The
  // rows are read once; what the tables need of them is kept beside.
  PositionGroups keys;
  std::vector<CellPut> puts;  // (position, curve, U/I) of the rows with U/I
  puts.reserve(rows.size());
  if (!rows.empty()) {
    const apr& active = model.ProfileAt(activeProfile);
    const double shift = (active.startPos + active.endPos) / 2;
    s.keyShift = shift;
    ProfileOriginDistances toOrigin(model);
    // Column 31 is written as the row is read (a second pass over a large table
    // waits for memory again) and put back when a later row is refused.
    arofdoubleM before(rows.size());
    std::size_t i = 0;
    try {
      for (; i < rows.size(); ++i) {
        MeasurementRow& r = rows[i];
        const double e1 = r[c.first], e2 = r[c.second], profile = r[col::Profile];
        double centre = 0;
        if (e1 != -1 && e2 != -1) {
          centre = (toOrigin(e1, profile) + toOrigin(e2, profile)) / 2;
        } else if (e1 != -1) {
          centre = toOrigin(e1, profile);
        } else if (e2 != -1) {
          centre = toOrigin(e2, profile);
        }
        centre -= shift;
        const std::uint32_t position = keys.FindOrAppend(r[c.key] - centre);
        const double ui = r[col::UI];
        if (ui != MissingValue) {
          const auto curve =
              static_cast<std::uint32_t>(CheckedIndex(r[c.group], curves, "Pair group", i));
          puts.push_back({position, curve, ui});
        }
        double& cell = r[col::PositionClass];
        before[i] = cell;
        s.positionClassesChanged =
            s.positionClassesChanged || !(cell == static_cast<double>(position));
        cell = static_cast<double>(position);
      }
    } catch (...) {
      for (std::size_t k = 0; k < i; ++k) rows[k][col::PositionClass] = before[k];
      throw;
    }
  }
  s.positionKeys = keys.keys();
  const std::size_t positions = s.positionKeys.size();

  // Running geometric mean of U/I per (position, curve); its median per position.
  LineMedians medians;
  s.typicalValues.assign(positions, MissingValue);
  medians.Run(
      positions, curves, puts,
      [](double cell, double ui) { return std::exp((std::log(cell) + std::log(std::fabs(ui))) / 2); },
      [&](std::size_t p, double median) { s.typicalValues[p] = median; });
  FillGaps(s.positionKeys, s.typicalValues);

  // Running mean of U/I over the typical value per (curve, position).
  std::size_t kept = 0;
  for (const CellPut& put : puts) {
    const double typical = s.typicalValues[put.outer];
    if (typical == MissingValue) continue;
    puts[kept++] = {put.inner, put.outer, put.value / typical};
  }
  puts.resize(kept);
  s.levelFactors.assign(curves, 1.0);
  medians.Run(
      curves, positions, puts, [](double cell, double r) { return (cell + r) / 2; },
      [&](std::size_t curve, double median) {
        if (median == MissingValue) median = 1;
        const double f = 1 / median;
        s.levelFactors[curve] = f == MissingValue ? 1 : f;
      });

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
  const EffectSearch search = PrepareEffectSearch(model, kind, activeProfile);
  EffectResult result;
  if (search.positionClassesChanged) result.changes = Change::RowValues;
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
