/*
 * Fills three sections from one table of measurements: an upper one, a lower one and their
 * difference in percent. The filling functions first empty the sections and clear the node marks
 * in the rows, then merge values at exactly equal positions into one node through an
 * ExactNodeIndex. Two of them pair the finished nodes by position to get the difference; the third
 * computes its nodes from pairs of rows and leaves the difference empty. The marks they write into
 * the rows let ComparisonNodeRows lead from a node back to its measurements. The remaining
 * functions find a shared scale and extent and choose the texts.
 */
#include "display/comparison.h"

#include "platform/ui_language.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <tuple>
#include <type_traits>

#include "display/display_view.h"
#include "display/node_merge.h"
#include "model/messages.h"

namespace tarv {

// ---- Exact positions.

ExactNodeIndex::Key ExactNodeIndex::KeyOf(double x, double y) {
  // -0.0 equals 0.0: one key for both.
  if (x == 0.0) x = 0.0;
  if (y == 0.0) y = 0.0;
  // Comparing bit patterns means no tolerance at all: 0.1 + 0.2 and 0.3 are two positions.
  return {std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y)};
}

// Mixes both coordinates so that neighbouring positions spread over the table. It affects speed
// alone, since equality is decided by the key itself.
std::size_t ExactNodeIndex::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
  h ^= k.y + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

// Enters the nodes the section already has, under their input position x0, y0. Slots count from 1
// and FNextNode is the first free one. The index does not follow the section afterwards, so
// whoever adds a node must call Add too.
ExactNodeIndex::ExactNodeIndex(const PseudoSectionData& section) {
  section.CheckNodeStore();
  nodes_.reserve(static_cast<std::size_t>(section.NodeCount()) * 2 + 16);
  for (std::int32_t j = 1; j < section.FNextNode; ++j) {
    Add(section.FNodes[j].x0, section.FNodes[j].y0, j);
  }
}

// Gives the slot of the node, 0 for an unknown position and -1 for one that the node limit kept
// out.
std::int32_t ExactNodeIndex::Find(double x, double y) const {
  // NaN equals nothing, not even itself.
  if (x != x || y != y) return 0;
  const auto it = nodes_.find(KeyOf(x, y));
  return it == nodes_.end() ? 0 : it->second;
}

// The first slot entered for a position stays; a later one for the same position is ignored.
void ExactNodeIndex::Add(double x, double y, std::int32_t slot) {
  if (x != x || y != y) return;
  nodes_.try_emplace(KeyOf(x, y), slot);
}

// Counts positions, not rows: a second row at the same place finds the entry there and leaves the
// count alone.
void ExactNodeIndex::AddDropped(double x, double y) {
  if (x != x || y != y) return;
  if (nodes_.try_emplace(KeyOf(x, y), -1).second) ++dropped_;
}

// Merges the value into the node at this exact position or makes a new node. Returns its slot, or
// 0 when the value is not plotted.
std::int32_t AddExactNode(PseudoSectionData& section, ExactNodeIndex& index, double x, double y,
                          double value, bool geometricMean) {
  // A value that is no number would spoil the node it merges into and the levels.
  if (value == MissingValue || !std::isfinite(value)) return 0;
  const std::int32_t j = index.Find(x, y);
  if (j > 0) {
    double& z = section.FNodes[j].z;
    z = MergedNodeValue(z, value, geometricMean);
    return j;
  }
  if (j < 0) return 0;  // a position beyond the node limit
  // AddNode answers with a negative number when it takes no node, and otherwise with the slot less
  // one, hence the + 1 below.
  const std::int32_t added = section.AddNode(false, x, y, value);
  if (added < 0) {
    index.AddDropped(x, y);
    return 0;
  }
  // Without this entry the next row at the same position would make a second node instead of
  // merging.
  index.Add(x, y, added + 1);
  return added + 1;
}

void ClearComparisonNodes(MeasurementTable& rows) {
  for (MeasurementRow& r : rows) {
    r[col::CompareNode] = MissingValue;
    r[col::CompareSide] = MissingValue;
  }
}

// Relates the difference to the larger magnitude, so swapping a and b changes just the sign: 3 and
// 1 give 66.7, 1 and 3 give -66.7. Values of opposite sign can reach 200 either way, as 1 and -1
// do. The floor of 1e-10 makes two zeros give 0 instead of a division by zero.
double DifferencePercent(double a, double b) {
  return 100 * (a - b) / std::max({std::fabs(a), std::fabs(b), 1e-10});
}

void AddDifferenceNodes(const PseudoSectionData& upper, const PseudoSectionData& lower,
                        PseudoSectionData& difference) {
  upper.CheckNodeStore();
  // Built afresh from the lower section, this index holds no dropped positions, so a result other
  // than 0 is a real slot for FNodes.
  const ExactNodeIndex partners(lower);
  // Differences can be zero or negative, which a logarithmic scale cannot show.
  difference.FLogScale = false;
  for (std::int32_t a = 1; a < upper.FNextNode; ++a) {
    const dVertex3d& na = upper.FNodes[a];
    const std::int32_t b = partners.Find(na.x0, na.y0);
    // A position found in one section alone has no difference and gets no node.
    if (b == 0) continue;
    difference.AddNode(false, na.x0, na.y0, DifferencePercent(na.z, lower.FNodes[b].z));
  }
}

namespace {

// Slot 1 is the first one in use, so setting the next free slot to 1 empties a section.
void EmptySections(ComparisonSections s) {
  s.upper.FNextNode = 1;
  s.lower.FNextNode = 1;
  s.difference.FNextNode = 1;
}

// One section from the rows that pass `test`, valued by `value`; columns 34 and 36
// of the rows plotted name their node and side. Returns its plot positions, the
// ones the node limit left out included.
template <typename Test, typename Value>
std::size_t FillSection(PseudoSectionData& section, const ComparisonInput& in, int side, bool logParameter,
                        Test test, Value value) {
  section.FLogScale = logParameter;
  // The section must be emptied before this, or the index would take over the nodes of the
  // previous filling.
  ExactNodeIndex index(section);
  MeasurementTable& rows = in.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    MeasurementRow& row = rows[i];
    if (!PassesProfileFilter(row, in.controls) || !test(row)) continue;
    const double v = value(row);
    const std::int32_t slot =
        AddExactNode(section, index, row[col::PositionX], row[col::Depth], v, logParameter);
    // A row without a node keeps the missing marks set earlier, so no node will lead to it.
    if (slot == 0) continue;
    row[col::CompareNode] = slot;
    row[col::CompareSide] = side;
  }
  return static_cast<std::size_t>(section.NodeCount()) + index.DroppedPositions();
}

}  // namespace

// Words the message for one or both sections. A count at or below the limit means that its section
// is not concerned, and the caller passes 0 for that.
std::string ComparisonNodeLimitText(std::size_t upper, std::size_t lower, int language) {
  const bool english = language == kLanguageEnglish;
  const std::size_t limit = static_cast<std::size_t>(PseudoSectionData::kMaxNodes);
  const std::string shown = std::to_string(PseudoSectionData::kMaxNodes);
  const std::string u = std::to_string(upper), l = std::to_string(lower);
  if (upper > limit && lower > limit) {
    return english ? WithCounts("The upper section has %1 plot {%1:position|positions}, the lower one %2; each "
                                "shows the first " + shown + " of them.",
                                {u, l}, language)
                   : WithCounts("На верхнем разрезе %1 {%1:точка|точки|точек} построения, на нижнем %2; на каждом "
                                "показаны первые " + shown + " из них.",
                                {u, l}, language);
  }
  // At most one count is above the limit here; unless it is the upper one, the text speaks of the
  // lower section.
  const bool isUpper = upper > limit;
  const std::string n = isUpper ? u : l;
  if (english) {
    return WithCounts(std::string(isUpper ? "The upper" : "The lower") + " section has %1 plot {%1:position|positions}; "
                      "it shows the first " + shown + " of them.",
                      {n}, language);
  }
  return WithCounts(std::string(isUpper ? "На верхнем" : "На нижнем") + " разрезе %1 {%1:точка|точки|точек} построения; "
                    "показаны первые " + shown + " из них.",
                    {n}, language);
}

void ReportComparisonNodeLimits(ComparisonSections s, std::size_t upper, std::size_t lower) {
  // Both memories move, whichever is told.
  const bool upperNews = s.upper.NodeLimitNews(upper);
  const bool lowerNews = s.lower.NodeLimitNews(lower);
  if (!upperNews && !lowerNews) return;
  const std::string text = ComparisonNodeLimitText(upperNews ? upper : 0, lowerNews ? lower : 0, UiLanguage());
  // One message covers both sections, so it is sent through just one of them.
  s.upper.Say(text);
}

// Splits one table by array code: rows of upperCode go to the upper section, rows of lowerCode to
// the lower, both with the same parameter. The difference comes last because it reads the
// finished, merged nodes of both.
void FillOpposingArrays(ComparisonSections s, const ComparisonInput& in, int upperCode,
                        int lowerCode) {
  EmptySections(s);
  ClearComparisonNodes(in.rows);
  const bool log = MergesGeometrically(in.controls.parameter);
  const ParameterChoice choice{in.controls.parameter, in.controls.ipColumn};
  const auto value = [&in, choice](const MeasurementRow& r) {
    return ParameterValue(r, in.electrodes, choice);
  };
  const std::size_t upper = FillSection(
      s.upper, in, kUpperSide, log, [upperCode](const MeasurementRow& r) { return r[col::ArrayCode] == upperCode; },
      value);
  const std::size_t lower = FillSection(
      s.lower, in, kLowerSide, log, [lowerCode](const MeasurementRow& r) { return r[col::ArrayCode] == lowerCode; },
      value);
  ReportComparisonNodeLimits(s, upper, lower);
  AddDifferenceNodes(s.upper, s.lower, s.difference);
}

// Each row that passes the profile filter is offered to both sections, with its first-set value
// for the upper and its second-set value for the lower.
void FillTwoDataSets(ComparisonSections s, const ComparisonInput& in) {
  EmptySections(s);
  ClearComparisonNodes(in.rows);
  const bool log = MergesGeometrically(in.controls.parameter);
  const ParameterChoice choice{in.controls.parameter, in.controls.ipColumn};
  const auto every = [](const MeasurementRow&) { return true; };
  const std::size_t upper = FillSection(s.upper, in, kUpperSide, log, every, [&in, choice](const MeasurementRow& r) {
    return ParameterValue(r, in.electrodes, choice);
  });
  const std::size_t lower = FillSection(s.lower, in, kLowerSide, log, every, [&in, choice](const MeasurementRow& r) {
    return SecondSetValue(r, in.electrodes, choice.parameter);
  });
  ReportComparisonNodeLimits(s, upper, lower);
  AddDifferenceNodes(s.upper, s.lower, s.difference);
}

// ---- Transforms.

namespace {

// What the pair search needs of a row.
struct TransformRow {
  // m1 and m2 are the receiver electrodes in ascending order, source is the current electrode
  // used, and gap counts electrode numbers from the source to the nearer receiver.
  std::int32_t m1, m2, source, gap;
  bool leftOfDipole;
  bool startsPair;  // A is absent
};

// The row's part in the search; none when it can take no part.
std::optional<TransformRow> TransformRowOf(const MeasurementRow& r, std::size_t electrodes) {
  const std::int32_t a = r.Int(col::A), b = r.Int(col::B), m = r.Int(col::M), n = r.Int(col::N);
  constexpr std::int32_t bad = MeasurementRow::kNoInteger;
  if (a == bad || b == bad || m == bad || n == bad) return std::nullopt;
  if (r[col::UI] == MissingValue) return std::nullopt;
  if (r[col::ReceiverX] == MissingValue || r[col::Depth] == MissingValue) return std::nullopt;
  TransformRow t{};
  t.m1 = std::min(m, n);
  t.m2 = std::max(m, n);
  // An absent electrode is -1, so the larger number is the one present: A = -1 and B = 5 give
  // source 5.
  t.source = std::max(a, b);
  // True when either of the two is absent. Other rows cannot start a pair but can still be found
  // as a partner.
  t.startsPair = std::min(a, b) == -1;
  const auto valid = [electrodes](std::int32_t e) {
    return e >= 0 && static_cast<std::size_t>(e) < electrodes;
  };
  if (!valid(t.m1) || !valid(t.m2) || !valid(t.source)) return std::nullopt;
  // The sources of a pair stand on opposite sides of the dipole.
  if (t.source < t.m1) {
    t.leftOfDipole = true;
  } else if (t.source > t.m2) {
    t.leftOfDipole = false;
  } else {
    return std::nullopt;
  }
  // For source 2 and receivers 5 and 6 this is min(3, 4) = 3.
  t.gap = std::min(std::abs(t.m1 - t.source), std::abs(t.m2 - t.source));
  return t;
}

// A row's place among the rows sorted by receiver dipole, side and source gap.
struct BucketEntry {
  // The row number stays out of Key() so that all rows of one dipole, side and gap compare equal
  // in the search; the sort adds it as the last criterion.
  std::int32_t m1, m2, gap;
  bool left;
  std::uint32_t row;
  auto Key() const { return std::tuple(m1, m2, left, gap); }
};

double Distance(const elecrec& p, const elecrec& q) {
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.elevation - q.elevation;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Pairs each row that lacks one current electrode with later rows on the same receiver dipole
// whose source is on the other side and one electrode nearer or further. Sorting the rows once and
// finding each group by binary search avoids comparing every row with every other. The pairs come
// in table order of i, then of j.
std::vector<TransformPair> FindTransformPairs(const MeasurementTable& rows,
                                              std::span<const elecrec> electrodes) {
  std::vector<std::optional<TransformRow>> info(rows.size());
  // Rows by receiver dipole, side and source gap, each run in table order: a
  // pair's partner lies in the run of the other side one gap further or nearer.
  std::vector<BucketEntry> order;
  order.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    info[i] = TransformRowOf(rows[i], electrodes.size());
    if (!info[i]) continue;
    const TransformRow& t = *info[i];
    order.push_back({t.m1, t.m2, t.gap, t.leftOfDipole, static_cast<std::uint32_t>(i)});
  }
  // The row number as the last criterion keeps each run in table order, which the search in after
  // and the merge below both need.
  std::sort(order.begin(), order.end(), [](const BucketEntry& a, const BucketEntry& b) {
    return std::tuple(a.Key(), a.row) < std::tuple(b.Key(), b.row);
  });
  using Run = std::span<const BucketEntry>;
  // Finds the run for the same dipole, the opposite side and the given gap. The run is a view into
  // order, so order must not change from here on.
  const auto bucket = [&](const TransformRow& t, std::int32_t gap) -> Run {
    if (gap < 0) return {};
    const auto key = std::tuple(t.m1, t.m2, !t.leftOfDipole, gap);
    const auto [first, last] = std::equal_range(
        order.begin(), order.end(), key, [](const auto& a, const auto& b) {
          // equal_range calls the comparison with entry and key in both orders, so the type of the
          // first argument decides which side is the entry.
          if constexpr (std::is_same_v<std::decay_t<decltype(a)>, BucketEntry>) {
            return a.Key() < b;
          } else {
            return a < b.Key();
          }
        });
    return Run(first, last);
  };
  // Looks only past row i, so two rows that could both start a pair are not found a second time
  // with their roles exchanged.
  const auto after = [](Run run, std::size_t i) {
    return std::upper_bound(run.begin(), run.end(), i,
                            [](std::size_t v, const BucketEntry& e) { return v < e.row; });
  };

  std::vector<TransformPair> pairs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!info[i] || !info[i]->startsPair) continue;
    const TransformRow& ti = *info[i];
    // With receivers 5 and 6 and source 2 the gap is 3, so partners have a gap of 2 or 4 on the
    // right: source 8 or source 10.
    const Run nearer = bucket(ti, ti.gap - 1);
    const Run further = bucket(ti, ti.gap + 1);
    auto p = after(nearer, i);
    auto q = after(further, i);
    const double ui = rows[i][col::UI];
    const elecrec& si = electrodes[ti.source];
    const elecrec& e1 = electrodes[ti.m1];
    const elecrec& e2 = electrodes[ti.m2];
    // The two lists merged: partners in table order.
    while (p != nearer.end() || q != further.end()) {
      std::size_t j;
      // The two runs differ in gap and so share no row; taking the smaller row number first keeps
      // table order.
      if (q == further.end() || (p != nearer.end() && p->row < q->row)) {
        j = (p++)->row;
      } else {
        j = (q++)->row;
      }
      const TransformRow& tj = *info[j];
      const elecrec& sj = electrodes[tj.source];
      const double r1 = Distance(si, e1), r2 = Distance(si, e2);
      const double r3 = Distance(sj, e1), r4 = Distance(sj, e2);
      // If the sources mirror each other, r1 equals r4 and r2 equals r3, and the sum under kd
      // becomes zero: 1/2 - 1/3 + 1/3 - 1/2.
      if (std::fabs(r1 - r4) < 0.001) continue;
      const double uj = rows[j][col::UI];
      TransformPair t;
      t.i = i;
      t.j = j;
      t.x = rows[i][col::ReceiverX];
      t.y = std::fabs(rows[i][col::Depth] + rows[j][col::Depth]) / 2;
      // ks goes with the sum of the two readings, kd with their difference; they differ in the
      // sign of the partner's terms. With electrodes 1 apart, receivers 5 and 6 and sources 2 and
      // 8, the distances are 3, 4, 3 and 2. The sums are then 1/4 and -1/12, so ks is about 25.1
      // and kd about -75.4. The sign is lost in the fabs below.
      t.ks = 2 * std::numbers::pi / (1 / r1 - 1 / r2 - 1 / r3 + 1 / r4);
      t.kd = 2 * std::numbers::pi / (1 / r1 - 1 / r2 + 1 / r3 - 1 / r4);
      t.symmetric = std::fabs((ui + uj) * t.ks);
      t.anomalous = std::fabs((ui - uj) * t.kd);
      pairs.push_back(t);
    }
  }
  return pairs;
}

void FillTransforms(ComparisonSections s, MeasurementTable& rows,
                    std::span<const elecrec> electrodes) {
  EmptySections(s);
  // The transforms name no rows: node clicks must find none of an earlier filling.
  ClearComparisonNodes(rows);
  // Made after EmptySections, so both start without positions.
  ExactNodeIndex upper(s.upper), lower(s.lower);
  for (const TransformPair& t : FindTransformPairs(rows, electrodes)) {
    // Both values are magnitudes, so pairs that meet at one position are merged with the geometric
    // mean, whatever parameter is on display.
    AddExactNode(s.upper, upper, t.x, t.y, t.symmetric, true);
    AddExactNode(s.lower, lower, t.x, t.y, t.anomalous, true);
  }
  ReportComparisonNodeLimits(s, static_cast<std::size_t>(s.upper.NodeCount()) + upper.DroppedPositions(),
                             static_cast<std::size_t>(s.lower.NodeCount()) + lower.DroppedPositions());
}

// ---- Scale and extent.

std::optional<ValueRange> NodeValueRange(const PseudoSectionData& section) {
  section.CheckNodeStore();
  // Slot 1 not yet taken means that there are no nodes and so no range.
  if (section.FNextNode < 2) return std::nullopt;
  ValueRange r{section.FNodes[1].z, section.FNodes[1].z};
  for (std::int32_t i = 2; i < section.FNextNode; ++i) {
    r.min = std::min(r.min, section.FNodes[i].z);
    r.max = std::max(r.max, section.FNodes[i].z);
  }
  return r;
}

// Gives both sections the same limits so that equal colours mean equal values: ranges 10 to 50 and
// 30 to 80 become 10 to 80 for both. If one section is empty, the other's range serves both; if
// both are, nothing is changed.
void ApplySharedScale(PseudoSectionData& upper, PseudoSectionData& lower) {
  const auto a = NodeValueRange(upper);
  const auto b = NodeValueRange(lower);
  if (!a && !b) return;
  ValueRange r = a ? *a : *b;
  if (a && b) r = {std::min(a->min, b->min), std::max(a->max, b->max)};
  for (PseudoSectionData* s : {&upper, &lower}) {
    s->FUseUserLimits = true;
    s->FUserMax = s->FScaleMax = r.max;
    s->FUserMin = s->FScaleMin = r.min;
  }
}

std::optional<NodeBounds> CombinedNodeBounds(const PseudoSectionData& a,
                                             const PseudoSectionData& b) {
  std::optional<NodeBounds> out;
  for (const PseudoSectionData* s : {&a, &b}) {
    // An empty section has no extent and must not widen the result. With both empty, the result is
    // none.
    if (s->NodeCount() < 1) continue;
    NodeBounds n;
    // Mind the order of the arguments: ymax comes before ymin.
    s->InputNodeExtent(n.xmin, n.xmax, n.ymax, n.ymin);
    if (!out) {
      out = n;
    } else {
      out->xmin = std::min(out->xmin, n.xmin);
      out->xmax = std::max(out->xmax, n.xmax);
      out->ymin = std::min(out->ymin, n.ymin);
      out->ymax = std::max(out->ymax, n.ymax);
    }
  }
  return out;
}

// ---- Titles.

namespace {

constexpr int kDifferenceTitle = 89;
constexpr int kOpposingCaption = 90;
constexpr int kSymmetricTitle = 91;
constexpr int kAnomalousTitle = 92;
constexpr int kTransformsCaption = 93;
constexpr int kForwardTitles = 73;  // + parameter 0..7
// The two blocks of eight messages adjoin, 73 to 80 and 81 to 88, and 89 follows directly.
constexpr int kReverseTitles = 81;

}  // namespace

// Chooses the three titles for a kind of comparison. A parameter outside the ranges tested leaves
// the upper and lower titles empty.
ComparisonTitles ComparisonSectionTitles(ComparisonKind kind, int parameter, int language) {
  ComparisonTitles t;
  switch (kind) {
    case ComparisonKind::OpposingPoleDipole:
    case ComparisonKind::OpposingDipoleDipole:
      if (parameter >= 0 && parameter <= 7) {
        // Parameter 3, for example, takes messages 76 and 84.
        t.upper = Message(kForwardTitles + parameter, language);
        t.lower = Message(kReverseTitles + parameter, language);
      } else if (parameter == param::Field) {
        t.upper = t.lower = ViewTitle(view::PseudoSection, parameter, language);
      }
      t.difference = Message(kDifferenceTitle, language);
      break;
    case ComparisonKind::TwoDataSets:
      // The main pseudosection's titles, for every parameter, each saying its set.
      if (parameter >= 0 && parameter < kDisplayParameterCount) {
        const std::string title = ViewTitle(view::PseudoSection, parameter, language);
        const bool english = language == kLanguageEnglish;
        t.upper = title + (english ? " (first set)" : " (первый сет)");
        t.lower = title + (english ? " (second set)" : " (второй сет)");
      }
      t.difference = Message(kDifferenceTitle, language);
      break;
    case ComparisonKind::Transforms:
      t.upper = Message(kSymmetricTitle, language);
      t.lower = Message(kAnomalousTitle, language);
      t.difference = "";
      break;
  }
  return t;
}

// None means that the comparison can be shown; otherwise the result is the text that explains why
// not. It separates a second set that was not loaded from one that lacks this parameter, and in
// the latter case names the parameters it does have.
std::optional<std::string> TwoDataSetsRefusal(const MeasurementTable& rows, std::span<const elecrec> electrodes,
                                              int parameter, int language) {
  // True as soon as one row yields a value, so the scan of the table ends early when there is
  // data.
  const auto gives = [&](int p) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const MeasurementRow& r) { return SecondSetValue(r, electrodes, p) != MissingValue; });
  };
  if (gives(parameter)) return std::nullopt;
  const bool english = language == kLanguageEnglish;
  // Looks at the raw columns of the second set, since a loaded set may still give no values of the
  // chosen parameter.
  const bool loaded = std::any_of(rows.begin(), rows.end(), [](const MeasurementRow& r) {
    return r[col::UI2] != MissingValue || r[col::Eta2] != MissingValue;
  });
  if (!loaded) {
    return std::string(english ? "There is no second data set: load it with \"Second set\"."
                               : "Второго сета данных нет: загрузите его командой «Второй сет».");
  }
  const auto& names = DisplayParameterNames(language);
  const auto quoted = [&](int p) {
    // There is no range check here, so parameter must be a valid display parameter.
    const std::string name(names[static_cast<std::size_t>(p)]);
    return english ? "\"" + name + "\"" : "«" + name + "»";
  };
  std::string text = english ? "The second data set gives no values of the parameter " + quoted(parameter) + "."
                             : "Второй сет данных не даёт значений параметра " + quoted(parameter) + ".";
  std::string others;
  for (int p = 0; p < kDisplayParameterCount; ++p) {
    if (p == parameter || !gives(p)) continue;
    others += (others.empty() ? "" : ", ") + quoted(p);
  }
  if (!others.empty()) {
    text += english ? " It gives values of " + others + "." : " Его значения есть у параметров " + others + ".";
  }
  return text;
}

std::string ComparisonCaption(ComparisonKind kind, int language) {
  switch (kind) {
    case ComparisonKind::TwoDataSets:
      return language == kLanguageEnglish ? "Two data sets" : "Два сета данных";
    case ComparisonKind::Transforms:
      return Message(kTransformsCaption, language);
    default:
      // Both opposing-array kinds share this caption.
      return Message(kOpposingCaption, language);
  }
}

std::string NodeCountSuffix(std::int32_t count) {
  return " " + std::to_string(count) + std::string(InUiLanguage(" точек", " points"));
}

// ---- Node clicks.

void ComparisonNodeRows::Build(const MeasurementTable& rows) {
  // A node column from a file may hold anything: only node slots count.
  const auto slotOf = [](const MeasurementRow& r, int& side) -> std::int32_t {
    // The columns hold doubles, so side and slot are tested before they are converted to integers.
    const double s = r[col::CompareSide], n = r[col::CompareNode];
    if (s != kUpperSide && s != kLowerSide) return 0;
    // Written as a negated range so that NaN, which fails each comparison, is rejected too; the
    // floor test turns away values such as 3.5.
    if (!(n >= 1 && n <= PseudoSectionData::kMaxNodes) || n != std::floor(n)) return 0;
    side = static_cast<int>(s) - 1;
    return static_cast<std::int32_t>(n);
  };
  for (int side = 0; side < 2; ++side) {
    // Slots run from 1 to kMaxNodes and each also needs the entry after it, which makes kMaxNodes
    // + 2 entries.
    offsets_[side].assign(PseudoSectionData::kMaxNodes + 2, 0);
    rows_[side].clear();
  }
  for (const MeasurementRow& r : rows) {
    int side = 0;
    // Counts go one entry past their slot so that the sums below turn them into start positions.
    // Two rows at slot 3 and one at slot 5 give entries 4 and 6 the counts 2 and 1. After summing,
    // entries 3 to 6 read 0, 2, 2, 3, so slot 3 owns rows 0 and 1, slot 4 none and slot 5 row 2.
    if (const std::int32_t slot = slotOf(r, side)) ++offsets_[side][slot + 1];
  }
  for (int side = 0; side < 2; ++side) {
    auto& o = offsets_[side];
    for (std::size_t k = 1; k < o.size(); ++k) o[k] += o[k - 1];
    rows_[side].resize(o.back());
  }
  // The write positions advance in a copy, since Rows still needs the starts. Going through the
  // table in order keeps each node's rows in table order.
  std::vector<std::uint32_t> next[2] = {offsets_[0], offsets_[1]};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int side = 0;
    if (const std::int32_t slot = slotOf(rows[i], side))
      rows_[side][next[side][slot]++] = static_cast<std::uint32_t>(i);
  }
}

// Takes the side as the rows store it, counting from 1. The result is a view into this object that
// the next Build makes invalid.
std::span<const std::uint32_t> ComparisonNodeRows::Rows(int side, std::int32_t slot) const {
  if (side != kUpperSide && side != kLowerSide) return {};
  const auto& o = offsets_[side - 1];
  // Also covers the time before the first Build, when the offsets are empty.
  if (slot < 1 || static_cast<std::size_t>(slot) + 1 >= o.size()) return {};
  return std::span<const std::uint32_t>(rows_[side - 1]).subspan(o[slot], o[slot + 1] - o[slot]);
}

}  // namespace tarv
