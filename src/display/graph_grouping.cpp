#include "display/graph_grouping.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "display/list_indexes.h"
#include "model/geometry.h"
#include "model/value_lists.h"
#include "platform/exact_value_memo.h"
#include "platform/first_seen_index.h"
#include "platform/rounding.h"

namespace tarv {

namespace {

bool HasValue(double v) { return v != MissingValue; }

bool ElectrodePresent(double v) { return RoundToInt32Or(v, INT32_MIN) != -1; }

// Whether electrode column c of a row holds a remote electrode placed off the line,
// which the row's placement takes for absent (PlacedElectrodes).
bool FarElectrode(const MeasurementRow& row, int c, std::span<const elecrec> electrodes,
                  std::span<const apr> profiles) {
  const std::int32_t e = RoundToInt32Or(row[c], INT32_MIN);
  if (e < 0 || static_cast<std::size_t>(e) >= electrodes.size() || electrodes[static_cast<std::size_t>(e)].remote == 0) {
    return false;
  }
  std::array<int, 4> k{};
  for (int j = 0; j < 4; ++j) k[static_cast<std::size_t>(j)] = RoundToInt32Or(row[col::A + j], INT32_MIN);
  const std::array<int, 4> placed = PlacedElectrodes(k[0], k[1], k[2], k[3], row[col::Profile], electrodes, profiles);
  return std::find(placed.begin(), placed.end(), e) == placed.end();
}

// `distance(electrode, profile)` is ElectrodeToProfileOrigin or a memory of it. A
// far remote electrode of a pole array counts as absent, as for the row's placement.
template <typename Distance>
double MidpointBy(const MeasurementRow& row, int first, int second, std::span<const elecrec> electrodes,
                  std::span<const apr> profiles, Distance distance) {
  const bool hasFirst = ElectrodePresent(row[first]) && !FarElectrode(row, first, electrodes, profiles);
  const bool hasSecond = ElectrodePresent(row[second]) && !FarElectrode(row, second, electrodes, profiles);
  const double p = row[col::Profile];
  if (hasFirst && hasSecond) return (distance(row[first], p) + distance(row[second], p)) / 2;
  if (hasFirst) return distance(row[first], p);
  if (hasSecond) return distance(row[second], p);
  return 0.0;
}

double Midpoint(const MeasurementRow& row, int first, int second,
                std::span<const elecrec> electrodes, std::span<const apr> profiles) {
  return MidpointBy(row, first, second, electrodes, profiles, [&](double e, double p) {
    return ElectrodeToProfileOrigin(e, p, electrodes, profiles);
  });
}

// ValueListIndex::IndexOf remembered per exact finite value: a value met again
// gets the index it got then, as entries are only appended, and positions repeat.
class RememberedValueIndex {
 public:
  explicit RememberedValueIndex(ValueListIndex& list) : list_(list) {}
  int IndexOf(double v) {
    return static_cast<int>(memo_.Get(v, [this](double x) { return list_.IndexOf(x); }));
  }

 private:
  ValueListIndex& list_;
  ExactValueMemo memo_;
};

// A pair's electrodes as the list keeps them; a value that is no integer at all
// becomes INT32_MIN, so that such rows still share one pair.
IndexPair PairOf(const MeasurementRow& row, int first, int second) {
  return {RoundToInt32Or(row[first], INT32_MIN), RoundToInt32Or(row[second], INT32_MIN)};
}

struct PairHash {
  std::size_t operator()(IndexPair p) const {
    std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first)) << 32) |
                      static_cast<std::uint32_t>(p.second);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

// Pairs sort by their lower electrode when both are present, else by the one there.
std::int32_t PairSortKey(IndexPair p) {
  if (p.first != -1 && p.second != -1) return std::min(p.first, p.second);
  return std::max(p.first, p.second);
}

// Distinct pairs in order of first appearance, stably sorted; writes each row's pair
// index into `column`.
std::vector<IndexPair> GroupPairs(MeasurementTable& rows, int first, int second, int column) {
  std::vector<int> rowPair(rows.size());
  FirstSeenIndex<IndexPair, PairHash> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) rowPair[i] = seen.Insert(PairOf(rows[i], first, second)).first;
  const std::vector<IndexPair>& pairs = seen.Keys();
  std::vector<int> order(pairs.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return PairSortKey(pairs[static_cast<std::size_t>(a)]) <
           PairSortKey(pairs[static_cast<std::size_t>(b)]);
  });
  std::vector<int> rank(pairs.size());
  std::vector<IndexPair> sorted(pairs.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    rank[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    sorted[k] = pairs[static_cast<std::size_t>(order[k])];
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i][column] = rank[static_cast<std::size_t>(rowPair[i])];
  }
  return sorted;
}

// Ascending by the first component, equal ones in list order. A NaN key never
// moves and nothing passes it: the stretches between NaNs sort on their own.
void SortSpacingKeys(arofcomplexM& keys) {
  auto begin = keys.begin();
  while (begin != keys.end()) {
    auto end = std::find_if(begin, keys.end(), [](const ComplexValue& k) { return std::isnan(k.re); });
    std::stable_sort(begin, end, [](const ComplexValue& a, const ComplexValue& b) { return a.re < b.re; });
    begin = end == keys.end() ? end : end + 1;
  }
}

// A spacing key by its bits, so that equal keys (NaN ones too) are looked up once.
struct KeyBits {
  std::uint64_t re, im;
  friend bool operator==(const KeyBits&, const KeyBits&) = default;
};

struct KeyBitsHash {
  std::size_t operator()(const KeyBits& k) const {
    std::uint64_t h = k.re * 0x9E3779B97F4A7C15u ^ k.im;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

// The factor a row's spacing group goes by: its K, or for a row with far remote
// electrodes that of its placement (PlacedElectrodes), the same along the line for
// one spacing where the far electrodes' distances change from row to row.
double SpacingFactor(const MeasurementRow& row, const SurveyModel& model) {
  std::array<int, 4> e{};
  for (int k = 0; k < 4; ++k) {
    const std::optional<int> v = RoundToInt32(row[col::A + k]);
    if (!v || *v < -1 || *v >= static_cast<int>(model.Electrodes.size())) return row[col::K];
    e[static_cast<std::size_t>(k)] = *v;
  }
  const std::array<int, 4> placed =
      PlacedElectrodes(e[0], e[1], e[2], e[3], row[col::Profile], model.Electrodes, model.Profiles);
  if (placed == e) return row[col::K];
  return GeometricFactor(model.Electrodes, placed[0], placed[1], placed[2], placed[3], false);
}

void GroupSpacings(SurveyModel& model) {
  MeasurementTable& rows = model.Measurements;
  // Surveys repeat a few hundred keys over all their rows: each distinct key goes
  // through the tolerance lists once. A key met again changes no list (it matches
  // itself or what it matched before) and finds what it found before.
  std::vector<std::int32_t> rowKey(rows.size());
  FirstSeenIndex<KeyBits, KeyBitsHash> distinct;
  arofcomplexM distinctKeys;
  PointListIndex firstSeen(kSpacingKeyTolerance);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ComplexValue key{std::log(std::fabs(SpacingFactor(rows[i], model))), rows[i][col::MnClass]};
    const auto [number, fresh] =
        distinct.Insert({std::bit_cast<std::uint64_t>(key.re), std::bit_cast<std::uint64_t>(key.im)});
    rowKey[i] = number;
    if (!fresh) continue;
    distinctKeys.push_back(key);
    firstSeen.AddUnique(key);
  }
  arofcomplexM keys = firstSeen.points();
  SortSpacingKeys(keys);
  PointListIndex sorted(kSpacingKeyTolerance);
  model.Spacings.clear();
  for (const ComplexValue& k : keys) {
    sorted.Add(k);
    model.Spacings.push_back(k.re);
  }
  std::vector<double> group(distinctKeys.size());
  for (std::size_t k = 0; k < distinctKeys.size(); ++k) group[k] = sorted.Find(distinctKeys[k]);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i][col::SpacingGroup] = group[static_cast<std::size_t>(rowKey[i])];
  }
}

// MedianOfSparseList of a row's cells; without NaNs (which split the dense sort)
// and zeros (whose sign the sort's order decides) the value at the median's rank
// is found by selection instead of a sort.
double RowMedian(std::vector<std::pair<int, double>>& entries, int length, arofdoubleM& values) {
  bool cut = static_cast<int>(entries.size()) < length;
  values.clear();
  for (const auto& e : entries) {
    if (std::isnan(e.second) || e.second == 0) return MedianOfSparseList(entries, length);
    cut = cut || e.second == MissingValue;
    values.push_back(e.second);
  }
  return MedianOfValuesBySelection(values, cut);
}

// A table of MissingValue with a few cells filled: the values are kept as put and
// folded per cell once.
class SparseTable {
 public:
  explicit SparseTable(std::size_t expected) { puts_.reserve(expected); }

  // The running pairwise mean of the values put into a cell; a cell holding
  // MissingValue counts as empty, as in the full table.
  void Put(int row, int column, double v) {
    puts_.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), v});
  }

  // Median of every table row of `length` columns; MissingValue for empty rows.
  arofdoubleM RowMedians(int rowCount, int length) {
    // Gathered by row with a counting sort, which keeps put order for the running
    // mean; a row's cells are found through a slot per column.
    const auto rows = static_cast<std::size_t>(rowCount);
    std::vector<std::size_t> start(rows + 1, 0);
    for (const Entry& e : puts_) ++start[e.row + 1];
    for (std::size_t r = 0; r < rows; ++r) start[r + 1] += start[r];
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    std::vector<std::uint32_t> order(puts_.size());
    for (std::uint32_t k = 0; k < puts_.size(); ++k) order[next[puts_[k].row]++] = k;
    std::vector<int> slot(static_cast<std::size_t>(length), -1);
    arofdoubleM medians(rows, MissingValue);
    std::vector<std::pair<int, double>> entries;
    arofdoubleM values;
    for (std::size_t r = 0; r < rows; ++r) {
      if (start[r] == start[r + 1]) continue;
      entries.clear();
      for (std::size_t k = start[r]; k < start[r + 1]; ++k) {
        const Entry& e = puts_[order[k]];
        int& s = slot[e.column];
        if (s == -1) {
          s = static_cast<int>(entries.size());
          entries.emplace_back(static_cast<int>(e.column), e.value);
        } else {
          double& cell = entries[static_cast<std::size_t>(s)].second;
          cell = HasValue(cell) ? (e.value + cell) / 2 : e.value;
        }
      }
      for (const auto& cell : entries) slot[static_cast<std::size_t>(cell.first)] = -1;
      medians[r] = RowMedian(entries, length, values);
    }
    return medians;
  }

 private:
  struct Entry {
    std::uint32_t row, column;
    double value;
  };
  std::vector<Entry> puts_;
};

// Classes without a reference value take the one of the nearest class that has one
// (the first of equally near classes); distances of 1e19 and more do not count.
void FillReferenceGaps(arofdoubleM& reference, const arofdoubleM& positions) {
  const arofdoubleM known = reference;
  std::vector<std::pair<double, int>> byPosition;
  for (std::size_t q = 0; q < known.size(); ++q) {
    if (HasValue(known[q]) && std::isfinite(positions[q])) {
      byPosition.emplace_back(positions[q], static_cast<int>(q));
    }
  }
  std::sort(byPosition.begin(), byPosition.end());
  for (std::size_t p = 0; p < reference.size(); ++p) {
    const double x = positions[p];
    if (HasValue(reference[p]) || !std::isfinite(x)) continue;
    const auto split = std::lower_bound(byPosition.begin(), byPosition.end(), std::pair{x, -1});
    // Rounded distances never shrink outward from x, so the nearest on each side
    // is the least there; equal distances further out are walked for the lowest
    // class number.
    double best = 1e19;
    if (split != byPosition.end()) best = std::min(best, std::fabs(split->first - x));
    if (split != byPosition.begin()) best = std::min(best, std::fabs(std::prev(split)->first - x));
    if (!(best < 1e19)) continue;
    int chosen = INT32_MAX;
    for (auto it = split; it != byPosition.end() && std::fabs(it->first - x) == best; ++it) {
      chosen = std::min(chosen, it->second);
    }
    for (auto it = split; it != byPosition.begin() && std::fabs(std::prev(it)->first - x) == best;
         --it) {
      chosen = std::min(chosen, std::prev(it)->second);
    }
    reference[p] = known[static_cast<std::size_t>(chosen)];
  }
}

}  // namespace

double SourceMidpoint(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      std::span<const apr> profiles) {
  return Midpoint(row, col::A, col::B, electrodes, profiles);
}

double ReceiverMidpoint(const MeasurementRow& row, std::span<const elecrec> electrodes,
                        std::span<const apr> profiles) {
  return Midpoint(row, col::M, col::N, electrodes, profiles);
}

namespace {
std::atomic<std::uint64_t> groupingRuns{0};
}  // namespace

std::uint64_t GraphGroupingRuns() { return groupingRuns.load(std::memory_order_relaxed); }

void GroupRowsForGraphs(SurveyModel& model, const GraphControls& controls,
                        arofdoubleM& curveFactors) {
  groupingRuns.fetch_add(1, std::memory_order_relaxed);
  GroupSpacings(model);
  model.AbPairs = GroupPairs(model.Measurements, col::A, col::B, col::AbGroup);
  model.MnPairs = GroupPairs(model.Measurements, col::M, col::N, col::MnGroup);
  if (model.RegroupPending) NormaliseGraphCurves(model, controls, curveFactors);
}

void NormaliseGraphCurves(SurveyModel& model, const GraphControls& controls,
                          arofdoubleM& curveFactors) {
  const int g = model.GraphGrouping;
  if ((g != grouping::JointIsoSource && g != grouping::JointIsoReceiver) || !controls.normalise) {
    return;
  }
  const bool sources = g == grouping::JointIsoSource;
  const int first = sources ? col::A : col::M;
  const int second = sources ? col::B : col::N;
  const int abscissa = sources ? col::ReceiverX : col::SourceX;
  const int pairColumn = sources ? col::AbGroup : col::MnGroup;
  const int pairCount = static_cast<int>(sources ? model.AbPairs.size() : model.MnPairs.size());
  const MeasurementTable& rows = model.Measurements;
  const std::size_t n = rows.size();

  // 1. Position classes: where the row lies relative to its curve's midpoint.
  double centre = 0.0;
  if (n > 0) {
    const apr& active = model.ProfileAt(controls.activeProfile);
    centre = (active.startPos + active.endPos) / 2;
  }
  ValueListIndex positions(kPositionClassTolerance);
  RememberedValueIndex remembered(positions);
  ProfileOriginDistances origin(model);
  std::vector<int> rowClass(n);
  std::vector<int> rowPair(n);
  arofdoubleM rowUI(n);  // kept beside: each pass over a large table waits for memory
  for (std::size_t i = 0; i < n; ++i) {
    const MeasurementRow& row = rows[i];
    rowUI[i] = row[col::UI];
    const double m = MidpointBy(row, first, second, model.Electrodes, model.Profiles, origin);
    rowClass[i] = remembered.IndexOf(row[abscissa] - (m - centre));
    const std::int32_t s = row.Int(pairColumn);
    if (s < 0 || s >= pairCount) {
      throw std::out_of_range("Row " + std::to_string(i) + ": pair index out of range (expected 0.." +
                              std::to_string(pairCount - 1) + "); group the rows first");
    }
    rowPair[i] = s;
  }
  const int classCount = static_cast<int>(positions.size());

  // 2. Reference level per class: the median over the pairs of each pair's mean
  //    log U/I there.
  SparseTable logs(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double ui = rowUI[i];
    if (HasValue(ui)) logs.Put(rowClass[i], rowPair[i], std::log(std::fabs(ui)));
  }
  arofdoubleM reference = logs.RowMedians(classCount, pairCount);
  for (double& v : reference) {
    if (HasValue(v)) v = std::exp(v);
  }
  FillReferenceGaps(reference, positions.values());

  // 3. Each pair's ratio to the reference, median over its classes.
  SparseTable ratios(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double ui = rowUI[i];
    const double v = reference[static_cast<std::size_t>(rowClass[i])];
    if (HasValue(ui) && HasValue(v)) ratios.Put(rowPair[i], rowClass[i], ui / v);
  }
  const arofdoubleM medians = ratios.RowMedians(pairCount, classCount);
  arofdoubleM factors(static_cast<std::size_t>(pairCount), 1.0);
  for (std::size_t s = 0; s < factors.size(); ++s) {
    if (!HasValue(medians[s])) continue;
    const double f = 1 / medians[s];
    // A zero or unbounded ratio gives no usable factor.
    if (std::isfinite(f) && f != 0) factors[s] = f;
  }

  for (std::size_t i = 0; i < n; ++i) model.Measurements[i][col::PositionClass] = rowClass[i];
  curveFactors = std::move(factors);
}

}  // namespace tarv
