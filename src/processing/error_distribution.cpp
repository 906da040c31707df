#include "processing/error_distribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "processing/pair_keys.h"
#include "processing/row_values.h"
#include "processing/value_classes.h"

namespace tarv {

using processing_detail::Dipole;
using processing_detail::DipoleGroups;
using processing_detail::ElectrodeIndex;
using processing_detail::ExactValue;
using processing_detail::ExactValueHash;
using processing_detail::Quad;
using processing_detail::QuadGroups;

namespace {

// A row, or a source derived from two pole rows that share a receiver dipole.
struct Entry {
  double a, b, m, n;
  double x;         // U/I
  std::int32_t s1;  // row
  std::int32_t s2;  // second row of a derived entry, -1 otherwise
  Quad key() const { return {Dipole::Of(a, b), Dipole::Of(m, n)}; }
};

// Running MeanValid of one group, summed in the order the values arrive.
struct GroupMean {
  double sum = 0;
  std::int64_t valid = 0;
  std::int64_t all = 0;
  void Add(double e) {
    ++all;
    if (e != MissingValue) {
      sum += e;
      ++valid;
    }
  }
  double Mean() const {
    if (all == 0) return 0;
    return valid == 0 ? MissingValue : sum / valid;
  }
};

// A U/I that can enter the logarithms. A negative value (a sign-flipped row) or one
// that is no finite number takes no part, like a missing one; zero keeps its own
// rule in PairError.
bool TakesPart(double x) { return x != MissingValue && x >= 0 && std::isfinite(x); }

double PairError(double xk, double xj) {
  if (xk == 0 && xj == 0) return 0;
  if (xk == 0 || xj == 0) return 1;
  const double d = std::log(xk) - std::log(xj);
  return d * d;
}

std::size_t CheckedElectrode(double v, std::size_t count) {
  const int e = ElectrodeIndex(v);
  if (e < 0 || static_cast<std::size_t>(e) >= count) {
    throw std::out_of_range("Electrode index " + FloatToStrDigits(v, 6, 1) +
                            " out of range (expected 0.." +
                            std::to_string(static_cast<long long>(count) - 1) + ")");
  }
  return static_cast<std::size_t>(e);
}

// Pairs (k, j) of pole rows (the row entries, `rows`) that form a derived entry: same receiver dipole, poles
// no farther apart than `limit`, and the pole of j the smaller. Sorted by k, then j,
// the order in which a scan of every row against every other row finds them.
//
// Only entries that can find a partner are made: a partner has the two poles as its
// receiver dipole, so some row with U/I must have that receiver. This keeps the
// entries few even when one row without M or N lifts the limit, and leaves the
// pairs, their order and their errors as they are.
std::vector<std::pair<std::int32_t, std::int32_t>> DerivedPairs(std::span<const Entry> rows,
                                                                std::span<const elecrec> electrodes,
                                                                double limit) {
  const std::size_t count = rows.size();
  std::vector<Dipole> receivers(count);
  std::vector<std::uint8_t> withUI(count), pole(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& r = rows[i];
    receivers[i] = Dipole::Of(r.m, r.n);
    withUI[i] = r.x != MissingValue && receivers[i].comparable();
    pole[i] = withUI[i] && std::min(r.a, r.b) == -1;
  }
  const DipoleGroups byReceiver(receivers, withUI);
  const DipoleGroups poleRows(receivers, pole);

  // For every electrode value, the other ends of the receiver dipoles it belongs to,
  // sorted by value.
  std::vector<std::pair<double, double>> otherEnds;
  otherEnds.reserve(2 * byReceiver.GroupCount());
  for (std::size_t g = 0; g < byReceiver.GroupCount(); ++g) {
    const Dipole& d = byReceiver.KeyOf(static_cast<std::int32_t>(g));
    otherEnds.emplace_back(d.lo, d.hi);
    if (d.hi != d.lo) otherEnds.emplace_back(d.hi, d.lo);
  }
  std::sort(otherEnds.begin(), otherEnds.end());

  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  std::vector<std::pair<double, std::int32_t>> members;  // (pole, row), by pole then row
  for (std::size_t g = 0; g < poleRows.GroupCount(); ++g) {
    const auto group = static_cast<std::int32_t>(g);
    if (poleRows.Size(group) < 2) continue;
    members.clear();
    for (std::int32_t k = poleRows.Head(group); k != DipoleGroups::kNone; k = poleRows.Next(k)) {
      const Entry& r = rows[static_cast<std::size_t>(k)];
      const double p = std::max(r.a, r.b) + 0.0;
      if (ElectrodeIndex(p) != -1) CheckedElectrode(p, electrodes.size());
      members.emplace_back(p, k);
    }
    // Every pole is now -1 or an electrode index: a plain number.
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t h = 0; h < members.size();) {
      const double high = members[h].first;
      std::size_t hEnd = h;
      while (hEnd < members.size() && members[hEnd].first == high) ++hEnd;
      auto ends = std::equal_range(otherEnds.begin(), otherEnds.end(), std::pair{high, 0.0},
                                   [](const auto& x, const auto& y) { return x.first < y.first; });
      for (auto e = ends.first; e != ends.second; ++e) {
        const double lowValue = e->second;
        if (!(lowValue < high)) continue;
        auto low = std::lower_bound(members.begin(), members.end(), lowValue,
                                    [](const auto& x, double v) { return x.first < v; });
        if (low == members.end() || low->first != lowValue) continue;
        const double d =
            ElectrodeDistance(ElectrodeIndex(lowValue), ElectrodeIndex(high), electrodes);
        if (!(d <= limit)) continue;
        // The row with the larger pole is k, the other one j.
        for (std::size_t k = h; k < hEnd; ++k) {
          for (auto j = low; j != members.end() && j->first == lowValue; ++j)
            out.emplace_back(members[k].second, j->second);
        }
      }
      h = hEnd;
    }
  }
  // By k (a counting sort over the rows), then by j within each k.
  std::vector<std::int32_t> start(count + 1, 0);
  for (const auto& [k, j] : out) ++start[static_cast<std::size_t>(k) + 1];
  for (std::size_t i = 0; i < count; ++i) start[i + 1] += start[i];
  std::vector<std::pair<std::int32_t, std::int32_t>> sorted(out.size());
  for (const auto& pr : out) sorted[static_cast<std::size_t>(start[static_cast<std::size_t>(pr.first)]++)] = pr;
  for (std::size_t lo = 0; lo < sorted.size();) {
    std::size_t hi = lo + 1;
    while (hi < sorted.size() && sorted[hi].first == sorted[lo].first) ++hi;
    if (hi - lo > 1) std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(lo), sorted.begin() + static_cast<std::ptrdiff_t>(hi));
    lo = hi;
  }
  return sorted;
}

ErrorBar Bar(double position, double height, std::int32_t colour) {
  return {position, height, colour};
}

std::int32_t WeightColour(double weight, const arofintM& ramp) {
  if (weight == MissingValue || std::isnan(weight)) return bar_colour::Blue;
  // Weights belong to 0..1; others take the nearer end of the ramp.
  const double k = std::clamp(RoundHalfEven(weight * 200), 0.0, 200.0);
  return ramp[static_cast<std::size_t>(k)];
}

}  // namespace

std::optional<ErrorDistribution> ShowMeanErrors(SurveyModel& model, ErrorGrouping grouping,
                                                Prompt& prompt) {
  const int kind = static_cast<int>(grouping);
  if (kind < 0 || kind > 2)
    throw std::out_of_range("Error grouping " + std::to_string(kind) +
                            " out of range (expected 0..2)");
  const MeasurementTable& rows = model.Measurements;
  const std::span<const elecrec> electrodes = model.Electrodes;

  // One pass over the rows: the longest receiver dipole (one row with an absent M
  // or N lifts the limit), the spacing classes and the row entries. A row's class
  // is the one IndexOf would find for its pseudo-depth once all are added.
  double longest = 0;
  RelativeValueClasses classes(0.001);
  std::vector<std::int32_t> classOfRow;
  std::vector<Entry> entries;
  entries.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& r = rows[i];
    const double d =
        ElectrodeDistance(ElectrodeIndex(r[col::M]), ElectrodeIndex(r[col::N]), electrodes);
    if (d > longest) longest = d;
    if (grouping == ErrorGrouping::Spacing) classOfRow.push_back(classes.FindOrAdd(r[col::Depth]));
    entries.push_back(
        {r[col::A], r[col::B], r[col::M], r[col::N], r[col::UI], static_cast<std::int32_t>(i), -1});
  }
  const double limit = 1.1 * longest;
  for (auto [k, j] : DerivedPairs(std::span<const Entry>(entries), electrodes, limit)) {
    const Entry& ek = entries[static_cast<std::size_t>(k)];
    const Entry& ej = entries[static_cast<std::size_t>(j)];
    const double x = std::fabs(std::fabs(ek.x) - std::fabs(ej.x));
    entries.push_back({std::max(ek.a, ek.b), std::max(ej.a, ej.b), ek.m, ek.n, x, k, j});
  }

  // Entries with U/I by their dipoles, in entry order.
  std::vector<Quad> keys(entries.size());
  std::vector<std::uint8_t> use(entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    keys[k] = entries[k].key();
    use[k] = TakesPart(entries[k].x) && keys[k].comparable();
  }
  QuadGroups index(keys, use);

  std::size_t groupCount = 0;
  switch (grouping) {
    case ErrorGrouping::Spacing:
      groupCount = classes.values().size();
      break;
    case ErrorGrouping::Electrode:
      groupCount = electrodes.size();
      break;
    case ErrorGrouping::Measurement:
      groupCount = rows.size();
      break;
  }
  std::vector<GroupMean> groups(groupCount);
  ararofintM rowLists(grouping == ErrorGrouping::Measurement ? rows.size() : 0);
  std::int64_t pairs = 0;  // pairs grow with the square of repeated rows

  for (std::size_t k = 0; k < entries.size(); ++k) {
    const Entry& ek = entries[k];
    if (!use[k] || !keys[k].comparable()) continue;
    const std::int32_t g = index.Find(keys[k].Reciprocal());
    if (g == QuadGroups::kNone) continue;
    for (std::int32_t p = index.FirstAfter(g, static_cast<std::int32_t>(k)); p != QuadGroups::kNone;
         p = index.Next(p)) {
      const Entry& ej = entries[static_cast<std::size_t>(p)];
      const double e = PairError(ek.x, ej.x);
      ++pairs;
      switch (grouping) {
        case ErrorGrouping::Measurement: {
          std::array<std::int32_t, 4> sources{};
          std::size_t count = 0;
          for (std::int32_t s : {ek.s1, ek.s2, ej.s1, ej.s2}) {
            if (s != -1) sources[count++] = s;
          }
          for (std::size_t c = 0; c < count; ++c) {
            const auto s = static_cast<std::size_t>(sources[c]);
            groups[s].Add(e);
            rowLists[s].insert(rowLists[s].end(), sources.begin(),
                               sources.begin() + static_cast<std::ptrdiff_t>(count));
          }
          break;
        }
        case ErrorGrouping::Spacing:
          // A row whose pseudo-depth has no class (MissingValue) credits nothing.
          for (std::int32_t s : {ek.s1, ek.s2}) {
            if (s == -1) continue;
            const int c = classOfRow[static_cast<std::size_t>(s)];
            if (c >= 0) groups[static_cast<std::size_t>(c)].Add(e);
          }
          break;
        case ErrorGrouping::Electrode:
          for (double v : {ek.a, ek.b, ek.m, ek.n}) {
            if (ElectrodeIndex(v) == -1) continue;
            groups[CheckedElectrode(v, electrodes.size())].Add(e);
          }
          break;
      }
    }
  }

  ErrorDistribution d;
  d.groupBy = grouping;
  d.pairCount = pairs;
  arofdoubleM means;
  means.reserve(groups.size());
  for (const GroupMean& g : groups) means.push_back(g.Mean());
  d.overallMean = MeanNonZero(means);

  if (grouping == ErrorGrouping::Spacing) {
    model.SpacingClasses = classes.values();
  } else {
    model.SpacingClasses.clear();
  }
  if (pairs == 0) {
    prompt.Message(Message(69));
    return std::nullopt;
  }

  d.titlePrefix = Message(67) + std::to_string(pairs) + WithCounts(Message(68), {std::to_string(pairs)}, MessageLanguage());
  d.bars.reserve(groups.size());
  switch (grouping) {
    case ErrorGrouping::Spacing:
      for (std::size_t c = 0; c < means.size(); ++c) {
        d.bars.push_back(Bar(classes.values()[c], means[c], bar_colour::Blue));
      }
      break;
    case ErrorGrouping::Electrode:
      for (std::size_t e = 0; e < means.size(); ++e) {
        d.bars.push_back(Bar(electrodes[e].label, means[e], bar_colour::Red));
      }
      break;
    case ErrorGrouping::Measurement: {
      arofintM ramp;
      const std::array<std::int32_t, 4> anchors{bar_colour::Red, bar_colour::Yellow,
                                                bar_colour::Green, bar_colour::Blue};
      ColorRamp(200, anchors, ramp);
      for (std::size_t i = 0; i < means.size(); ++i) {
        d.bars.push_back(
            Bar(static_cast<double>(i) + 1, means[i], WeightColour(rows[i][col::Weight], ramp)));
      }
      d.rowLists = std::move(rowLists);
      break;
    }
  }
  return d;
}

ErrorDistribution ShowElectrodeDispersion(const SurveyModel& model) {
  const std::size_t count = model.Electrodes.size();
  std::vector<GroupMean> groups(count);
  for (const MeasurementRow& r : model.Measurements) {
    const double w = r[col::Weight];
    const double d = w != MissingValue ? (1 - w) * 100 : 0;
    for (int c : {col::A, col::B, col::M, col::N}) {
      if (ElectrodeIndex(r[c]) == -1) continue;
      groups[CheckedElectrode(r[c], count)].Add(d);
    }
  }
  ErrorDistribution out;
  out.groupBy = ErrorGrouping::Electrode;
  out.titlePrefix = Message(66);
  arofdoubleM means;
  for (std::size_t e = 0; e < count; ++e) {
    means.push_back(groups[e].Mean());
    out.bars.push_back(Bar(model.Electrodes[e].label, means.back(), bar_colour::Red));
  }
  out.overallMean = MeanNonZero(means);
  return out;
}

int CountBarsAbove(const ErrorDistribution& d, double line) {
  return static_cast<int>(std::count_if(d.bars.begin(), d.bars.end(),
                                        [&](const ErrorBar& b) { return b.height > line; }));
}

std::string ErrorDistributionTitle(const ErrorDistribution& d, double line, std::size_t rowCount) {
  arofdoubleM heights;
  heights.reserve(d.bars.size());
  for (const ErrorBar& b : d.bars) heights.push_back(b.height);
  return d.titlePrefix + " " + FloatToStrDigits(MeanNonZero(heights), 3, 1) + ", " +
         std::to_string(CountBarsAbove(d, line)) + "/" + std::to_string(rowCount);
}

ModelChanges SelectRowsAboveLine(SurveyModel& model, const ErrorDistribution& d, double line) {
  MeasurementTable& rows = model.Measurements;
  std::unordered_set<ExactValue, ExactValueHash> positions;
  for (const ErrorBar& b : d.bars) {
    if (b.height > line && !std::isnan(b.position)) positions.insert(ExactValue(b.position));
  }
  if (positions.empty()) return {};

  std::vector<std::size_t> chosen;
  switch (d.groupBy) {
    case ErrorGrouping::Electrode:
      for (std::size_t i = 0; i < rows.size(); ++i) {
        bool hit = false;
        for (int c : {col::A, col::B, col::M, col::N}) {
          if (ElectrodeIndex(rows[i][c]) == -1) continue;
          const std::size_t e = CheckedElectrode(rows[i][c], model.Electrodes.size());
          hit = hit || positions.contains(ExactValue(model.Electrodes[e].label));
        }
        if (hit) chosen.push_back(i);
      }
      break;
    case ErrorGrouping::Spacing:
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const double depth = rows[i][col::Depth];
        if (!std::isnan(depth) && positions.contains(ExactValue(depth))) chosen.push_back(i);
      }
      break;
    case ErrorGrouping::Measurement:
      for (const ExactValue& p : positions) {
        const double r = p.v - 1;
        if (!(r >= 0 && r < static_cast<double>(rows.size()) && r == std::floor(r))) {
          throw std::out_of_range("Bar at " + FloatToStrDigits(p.v, 6, 1) +
                                  " names no row (expected 1.." + std::to_string(rows.size()) +
                                  ")");
        }
        chosen.push_back(static_cast<std::size_t>(r));
      }
      break;
  }
  bool changed = false;
  for (std::size_t i : chosen) {
    changed = changed || rows[i][col::Selected] != 1.0;
    rows[i][col::Selected] = 1.0;
  }
  return changed ? ModelChanges(Change::RowValues) : ModelChanges();
}

}  // namespace tarv
