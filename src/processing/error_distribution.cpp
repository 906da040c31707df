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
using processing_detail::DipoleHash;
using processing_detail::ElectrodeIndex;
using processing_detail::ExactValue;
using processing_detail::ExactValueHash;
using processing_detail::Quad;
using processing_detail::QuadHash;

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

// Pairs (k, j) of pole rows that form a derived entry: same receiver dipole, poles
// no farther apart than `limit`, and the pole of j the smaller. Sorted by k, then j,
// the order in which a scan of every row against every other row finds them.
//
// Only entries that can find a partner are made: a partner has the two poles as its
// receiver dipole, so some row with U/I must have that receiver. This keeps the
// entries few even when one row without M or N lifts the limit, and leaves the
// pairs, their order and their errors as they are.
std::vector<std::pair<std::int32_t, std::int32_t>> DerivedPairs(const MeasurementTable& rows,
                                                                std::span<const elecrec> electrodes,
                                                                double limit) {
  std::unordered_map<Dipole, std::vector<std::int32_t>, DipoleHash> groups;
  std::unordered_set<Dipole, DipoleHash> receivers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& r = rows[i];
    if (r[col::UI] == MissingValue) continue;
    const Dipole mn = processing_detail::ReceiverOf(r);
    if (!mn.comparable()) continue;
    receivers.insert(mn);
    if (std::min(r[col::A], r[col::B]) == -1) groups[mn].push_back(static_cast<std::int32_t>(i));
  }
  // For every electrode value, the other ends of the receiver dipoles it belongs to.
  std::unordered_map<ExactValue, std::vector<double>, ExactValueHash> otherEnds;
  for (const Dipole& d : receivers) {
    otherEnds[ExactValue(d.lo)].push_back(d.hi);
    if (d.hi != d.lo) otherEnds[ExactValue(d.hi)].push_back(d.lo);
  }

  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (const auto& [mn, members] : groups) {
    if (members.size() < 2) continue;
    // Rows by distinct pole value; the distance depends on the poles only.
    std::unordered_map<ExactValue, std::vector<std::int32_t>, ExactValueHash> byPole;
    for (std::int32_t k : members) {
      const MeasurementRow& r = rows[static_cast<std::size_t>(k)];
      byPole[ExactValue(std::max(r[col::A], r[col::B]))].push_back(k);
    }
    for (const auto& [pole, rowsOfPole] : byPole) {
      if (ElectrodeIndex(pole.v) != -1) CheckedElectrode(pole.v, electrodes.size());
    }
    for (const auto& [high, rowsOfHigh] : byPole) {
      auto ends = otherEnds.find(high);
      if (ends == otherEnds.end()) continue;
      for (double lowValue : ends->second) {
        if (!(lowValue < high.v)) continue;
        auto low = byPole.find(ExactValue(lowValue));
        if (low == byPole.end()) continue;
        const double d =
            ElectrodeDistance(ElectrodeIndex(lowValue), ElectrodeIndex(high.v), electrodes);
        if (!(d <= limit)) continue;
        // The row with the larger pole is k, the other one j.
        for (std::int32_t k : rowsOfHigh) {
          for (std::int32_t j : low->second) out.emplace_back(k, j);
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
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

  // Longest receiver dipole; one row with an absent M or N lifts the limit.
  double longest = 0;
  for (const MeasurementRow& r : rows) {
    const double d =
        ElectrodeDistance(ElectrodeIndex(r[col::M]), ElectrodeIndex(r[col::N]), electrodes);
    if (d > longest) longest = d;
  }
  const double limit = 1.1 * longest;

  RelativeValueClasses classes(0.001);
  if (grouping == ErrorGrouping::Spacing) {
    for (const MeasurementRow& r : rows) classes.AddUnique(r[col::Depth]);
  }

  std::vector<Entry> entries;
  entries.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& r = rows[i];
    entries.push_back(
        {r[col::A], r[col::B], r[col::M], r[col::N], r[col::UI], static_cast<std::int32_t>(i), -1});
  }
  for (auto [k, j] : DerivedPairs(rows, electrodes, limit)) {
    const MeasurementRow& rk = rows[static_cast<std::size_t>(k)];
    const MeasurementRow& rj = rows[static_cast<std::size_t>(j)];
    const double x = std::fabs(std::fabs(rk[col::UI]) - std::fabs(rj[col::UI]));
    entries.push_back({std::max(rk[col::A], rk[col::B]), std::max(rj[col::A], rj[col::B]),
                       rk[col::M], rk[col::N], x, k, j});
  }

  // Entries with U/I by their dipoles, in entry order.
  std::unordered_map<Quad, std::vector<std::int32_t>, QuadHash> index;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const Quad q = entries[k].key();
    if (entries[k].x != MissingValue && q.comparable())
      index[q].push_back(static_cast<std::int32_t>(k));
  }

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
    if (ek.x == MissingValue) continue;
    const Quad q = ek.key();
    if (!q.comparable()) continue;
    auto it = index.find(q.Reciprocal());
    if (it == index.end()) continue;
    const std::vector<std::int32_t>& partners = it->second;
    for (auto p = std::upper_bound(partners.begin(), partners.end(), static_cast<std::int32_t>(k));
         p != partners.end(); ++p) {
      const Entry& ej = entries[static_cast<std::size_t>(*p)];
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
            const int c = classes.IndexOf(rows[static_cast<std::size_t>(s)][col::Depth]);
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

  d.titlePrefix = Message(67) + std::to_string(pairs) + Message(68);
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
