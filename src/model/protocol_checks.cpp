/*
 * Writes the error flag of protocol rows and builds the sort, clean-up and reciprocal commands on
 * it. A marking first sets the flags of its range to 0 or 1; the repeat test and then the
 * nested-receiver test look only at rows still at 0, so an earlier test's verdict is not
 * overwritten by a later one. Both tests and the search for missing reciprocals use hashed
 * electrode pairs instead of comparing every row with every other. The command functions run these
 * steps on the model, work out what really changed, and mark the data changed only then.
 */
#include "model/protocol_checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/classify.h"
#include "model/geometry.h"
#include "model/key_groups.h"
#include "model/protocol_sort.h"

namespace tarv {
namespace {

// An unordered electrode pair as (smaller, larger).
struct Pair {
  double lo, hi;
  friend bool operator==(const Pair&, const Pair&) = default;
};

// Sorting the two values makes the pair independent of order: 5, 2 and 2, 5 both give (2, 5).
Pair MakePair(double x, double y) { return {std::min(x, y), std::max(x, y)}; }
Pair SourcePair(const MeasurementRow& r) { return MakePair(r[col::A], r[col::B]); }
Pair ReceiverPair(const MeasurementRow& r) { return MakePair(r[col::M], r[col::N]); }

// (source pair, receiver pair). Keys holding a NaN equal nothing, so they are kept
// out of the sets, whose equality must be reflexive.
struct QuadKey {
  Pair source, receiver;
  friend bool operator==(const QuadKey&, const QuadKey&) = default;
  bool Comparable() const {
    return !std::isnan(source.lo) && !std::isnan(source.hi) && !std::isnan(receiver.lo) &&
           !std::isnan(receiver.hi);
  }
};

std::uint64_t HashDouble(double v) {
  if (v == 0.0) v = 0.0;  // -0 and +0 are equal, so they must hash alike
  std::uint64_t h = std::bit_cast<std::uint64_t>(v);
  // Doubles holding small whole numbers have only zeros in their low bits. The shifts and the
  // multiplication carry the high bits down, so that such electrode indices still spread over the
  // hash buckets.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// The result depends on the order of the values, so a key and its reverse generally hash
// differently. The reciprocal therefore needs a lookup of its own.
std::uint64_t Combine(std::uint64_t seed, std::uint64_t v) {
  return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

struct PairHash {
  std::size_t operator()(const Pair& p) const {
    return static_cast<std::size_t>(Combine(HashDouble(p.lo), HashDouble(p.hi)));
  }
};

struct QuadKeyHash {
  std::size_t operator()(const QuadKey& k) const {
    std::uint64_t h = HashDouble(k.source.lo);
    h = Combine(h, HashDouble(k.source.hi));
    h = Combine(h, HashDouble(k.receiver.lo));
    h = Combine(h, HashDouble(k.receiver.hi));
    return static_cast<std::size_t>(h);
  }
};

QuadKey KeyOf(const MeasurementRow& r) { return {SourcePair(r), ReceiverPair(r)}; }
// Source (1, 2) with receiver (3, 4) becomes source (3, 4) with receiver (1, 2), which is the key
// its reciprocal row has.
QuadKey Reversed(const QuadKey& k) { return {k.receiver, k.source}; }

bool FlagIs(const MeasurementRow& r, double flag) { return r[col::Error] == flag; }

// The value -1 stands for an absent electrode, so two of them do not coincide: A=3, B=-1, M=4,
// N=-1 passes, while A=3 with M=3 does not.
bool ElectrodesCoincide(const MeasurementRow& r) {
  const std::array<double, 4> e = {r[col::A], r[col::B], r[col::M], r[col::N]};
  for (int p = 0; p < 4; ++p) {
    for (int q = p + 1; q < 4; ++q) {
      if (e[p] == e[q] && e[p] != -1.0) return true;
    }
  }
  return false;
}

// Repeats and reciprocals: a row whose flag is 0 gets 2 when an earlier row that
// kept flag 0 has the same key or the reversed key.
void MarkRepeats(MeasurementTable& rows) {
  std::unordered_set<QuadKey, QuadKeyHash> kept;
  kept.reserve(rows.size());
  for (auto& row : rows) {
    if (!FlagIs(row, 0.0)) continue;
    const QuadKey key = KeyOf(row);
    if (!key.Comparable()) continue;
    // Only rows that stay at 0 enter the set, so the first of a group is the one kept. Written as
    // A,B;M,N, the rows 1,2;3,4 then 3,4;1,2 then 2,1;3,4 end with flags 0, 2, 2.
    if (kept.count(key) != 0 || kept.count(Reversed(key)) != 0) {
      row[col::Error] = 2;
    } else {
      kept.insert(key);
    }
  }
}

// Nested receivers: a row with flag 0 whose source electrodes are both present and
// more than one index apart gets 3 when the first later row with flag 0 and the same
// source pair has its receiver inside this row's receiver.
void MarkNestedReceivers(MeasurementTable& rows) {
  const std::size_t count = rows.size();
  constexpr std::size_t kNone = SIZE_MAX;
  // next[i]: the first later row with flag 0 and the same source pair, found in one
  // backward sweep before any flag 3 is written.
  std::vector<std::size_t> next(count, kNone);
  std::unordered_map<Pair, std::size_t, PairHash> latest;
  // Going from the last row to the first means that `latest` holds, for each source pair, the
  // nearest flag-0 row below row i.
  for (std::size_t i = count; i-- > 0;) {
    const MeasurementRow& row = rows[i];
    if (!FlagIs(row, 0.0)) continue;
    const Pair source = SourcePair(row);
    if (std::isnan(source.lo) || std::isnan(source.hi)) continue;
    // An entry already present is the nearest later row with this pair. Row i links to it and then
    // takes its place for the rows above.
    auto [it, inserted] = latest.try_emplace(source, i);
    if (!inserted) {
      next[i] = it->second;
      it->second = i;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    MeasurementRow& row = rows[i];
    if (!FlagIs(row, 0.0) || next[i] == kNone) continue;
    const double a = row[col::A], b = row[col::B];
    // Source indices 5 and 6 are one apart and are left out, while 5 and 7 go on to the test. The
    // negated comparison also leaves out a NaN distance.
    if (a == -1.0 || b == -1.0 || !(std::fabs(a - b) > 1.0)) continue;
    const Pair outer = ReceiverPair(row);
    const Pair inner = ReceiverPair(rows[next[i]]);
    // The bounds are inclusive: with receiver (4, 9), a next row with receiver (5, 8) gives this
    // row flag 3, and so does one with (4, 9) again. The flag goes to the outer row, not to the
    // inner one.
    if (inner.lo >= outer.lo && inner.hi <= outer.hi) row[col::Error] = 3;
  }
}

// The measured columns outside the run Eta2..IPLast, which ReciprocalElectrodes clears in a
// separate loop.
constexpr std::array<int, 9> kMeasuredSingles = {col::U,   col::Rho, col::Weight,
                                                 col::Remeasure, col::UI, col::LineResistance,
                                                 col::Eta, col::SelfPotential, col::UI2};

// A copy of the flags is needed because a marking resets them before testing, so the old values
// cannot be read from the table afterwards.
std::vector<double> Flags(const MeasurementTable& rows) {
  std::vector<double> f;
  f.reserve(rows.size());
  for (const auto& r : rows) f.push_back(r[col::Error]);
  return f;
}

// The table must have the same rows in the same order as when `before` was taken. Two NaN flags
// count as equal, since a plain comparison would report them as changed on every call.
bool FlagsDiffer(const std::vector<double>& before, const MeasurementTable& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double x = before[i], y = rows[i][col::Error];
    if (x != y && !(std::isnan(x) && std::isnan(y))) return true;
  }
  return false;
}

// Marks the whole table and says whether any flag changed.
bool MarkAllReporting(MeasurementTable& rows, bool enabled, const ProtocolChecks& checks) {
  if (!enabled || rows.empty()) return false;
  const std::vector<double> before = Flags(rows);
  MarkAllProtocolErrors(rows, enabled, checks);
  return FlagsDiffer(before, rows);
}

}  // namespace

void MarkProtocolErrors(std::ptrdiff_t first, std::ptrdiff_t last, MeasurementTable& rows,
                        bool enabled, const ProtocolChecks& checks) {
  if (!enabled) return;
  const auto count = static_cast<std::ptrdiff_t>(rows.size());
  // The range 0..-1 of an empty table has first > last, so it passes this check and the loop does
  // nothing.
  if (first <= last && (first < 0 || last >= count)) {
    throw std::out_of_range("Marking protocol errors: rows " + std::to_string(first) + ".." +
                            std::to_string(last) + " (expected within 0.." +
                            std::to_string(count - 1) + ")");
  }
  for (std::ptrdiff_t r = first; r <= last; ++r) {
    MeasurementRow& row = rows[static_cast<std::size_t>(r)];
    // This also wipes an old 2 or 3 in the range, so the tests below judge these rows afresh. Rows
    // outside the range take part with the flag they already have.
    row[col::Error] = ElectrodesCoincide(row) ? 1 : 0;
  }
  // Repeats must be marked first: a row given 2 here no longer counts as a flag-0 neighbour in the
  // nested-receiver search.
  if (checks.reciprocity) MarkRepeats(rows);
  if (checks.nestedReceivers) MarkNestedReceivers(rows);
}

void MarkAllProtocolErrors(MeasurementTable& rows, bool enabled, const ProtocolChecks& checks) {
  MarkProtocolErrors(0, static_cast<std::ptrdiff_t>(rows.size()) - 1, rows, enabled, checks);
}

MeasurementTable RemoveErrorRows(MeasurementTable& rows, const ProtocolChecks& checks) {
  MarkAllProtocolErrors(rows, true, checks);
  MeasurementTable kept;
  kept.reserve(static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const MeasurementRow& r) { return FlagIs(r, 0.0); })));
  // The rows are copied rather than moved because RemoveErrorRowsCommand still compares the flags
  // in `rows` after this call.
  for (const auto& row : rows) {
    if (FlagIs(row, 0.0)) kept.push_back(row);
  }
  return kept;
}

std::vector<std::size_t> RowsWithoutReciprocal(const MeasurementTable& rows) {
  std::vector<QuadKey> keys(rows.size());
  std::vector<std::uint8_t> use(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    keys[i] = KeyOf(rows[i]);
    use[i] = keys[i].Comparable();
  }
  const KeyGroups<QuadKey, QuadKeyHash> groups(keys, use);
  // Every lookup is made against the table as it stands, so two identical rows without a
  // reciprocal are both listed. Rows 1,2;3,4 and 4,3;2,1 are reciprocals of each other and neither
  // is listed.
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& row = rows[i];
    // Only the source electrodes must be present; a row with A=1, B=2, M=3, N=-1 can still be
    // listed.
    if (row[col::A] == -1.0 || row[col::B] == -1.0) continue;
    // A key holding a NaN can match nothing, so such a row counts as having no reciprocal. A row
    // whose source and receiver pairs are equal finds itself and is not listed.
    if (!use[i] || groups.Find(Reversed(keys[i])) == KeyGroups<QuadKey, QuadKeyHash>::kNone)
      result.push_back(i);
  }
  return result;
}

namespace {

// The reciprocal before its geometry: electrodes exchanged, measured values cleared.
MeasurementRow ReciprocalElectrodes(const MeasurementRow& row) {
  // Columns that are not overwritten below are inherited, among them the profile index that the
  // geometry needs. The exchange reads from `row`, since reading from `r` would pick up values
  // already replaced.
  MeasurementRow r = row;
  r[col::A] = row[col::M];
  r[col::B] = row[col::N];
  r[col::M] = row[col::A];
  r[col::N] = row[col::B];
  for (int c : kMeasuredSingles) r[c] = MissingValue;
  for (int c = col::Eta2; c <= col::IPLast; ++c) r[c] = MissingValue;
  return r;
}

// Geometry and array code of every row of a staging table.
void CompleteRows(MeasurementTable& staged, std::span<const elecrec> electrodes,
                  std::span<const apr> profiles, std::span<const double> currents) {
  for (std::size_t i = 0; i < staged.size(); ++i) {
    ComputeRowGeometry(i, staged, electrodes, profiles, currents);
    staged[i][col::ArrayCode] = ClassifyArray(i, staged, electrodes, profiles);
  }
}

}  // namespace

MeasurementRow MakeReciprocalRow(const MeasurementRow& row, std::span<const elecrec> electrodes,
                                 std::span<const apr> profiles, std::span<const double> currents) {
  // Geometry and classification work on a row index within a table, so the single row is put in a
  // table of its own.
  MeasurementTable staged{ReciprocalElectrodes(row)};
  CompleteRows(staged, electrodes, profiles, currents);
  return staged.front();
}

std::size_t AddReciprocalRows(MeasurementTable& rows, std::span<const elecrec> electrodes,
                              std::span<const apr> profiles, std::span<const double> currents) {
  const std::vector<std::size_t> missing = RowsWithoutReciprocal(rows);
  const std::size_t count = rows.size();
  // Reserving before the try block means that a failed allocation leaves the table unchanged and
  // the appends below do not reallocate.
  rows.reserve(count + missing.size());
  try {
    for (std::size_t i : missing) rows.push_back(ReciprocalElectrodes(rows[i]));
    // Starts at the first appended row, so the geometry and array codes of the existing rows are
    // not touched.
    for (std::size_t i = count; i < rows.size(); ++i) {
      ComputeRowGeometry(i, rows, electrodes, profiles, currents);
      rows[i][col::ArrayCode] = ClassifyArray(i, rows, electrodes, profiles);
    }
  } catch (...) {
    rows.resize(count);  // the table as it was
    throw;
  }
  return missing.size();
}

ModelChanges SortProtocolCommand(SurveyModel& model, const ProtocolChecks& checks,
                                 bool errorDisplay) {
  ModelChanges changes;
  const SortOutcome sorted = SortProtocol(model.Measurements, model.Electrodes);
  if (sorted.reordered) changes |= Change::RowSet;
  if (sorted.normalised) changes |= Change::RowValues;
  // Marking has to follow the sort: of two repeats the earlier row keeps flag 0, so a new order
  // can move the flags.
  if (MarkAllReporting(model.Measurements, errorDisplay, checks)) changes |= Change::RowValues;
  if (changes.Any()) model.MarkDataChanged();
  return changes;
}

ModelChanges RemoveErrorRowsCommand(SurveyModel& model, const ProtocolChecks& checks) {
  ModelChanges changes;
  // The snapshot is taken before RemoveErrorRows rewrites the flags in the model, and compared
  // before the table is replaced, while the rows still correspond one to one.
  const std::vector<double> before = Flags(model.Measurements);
  MeasurementTable kept = RemoveErrorRows(model.Measurements, checks);
  if (FlagsDiffer(before, model.Measurements)) changes |= Change::RowValues;
  if (kept.size() != model.Measurements.size()) changes |= Change::RowSet;
  model.Measurements = std::move(kept);
  if (changes.Any()) model.MarkDataChanged();
  return changes;
}

ModelChanges AddReciprocalRowsCommand(SurveyModel& model, const ProtocolChecks& checks,
                                      bool errorDisplay, std::span<const double> currents) {
  ModelChanges changes;
  if (AddReciprocalRows(model.Measurements, model.Electrodes, model.Profiles, currents) > 0) {
    changes |= Change::RowSet;
  }
  // With the reciprocity test on, an appended row would get flag 2 whenever its original stands at
  // flag 0, because the original comes earlier in the table.
  if (!checks.reciprocity) {
    ProtocolChecks without = checks;
    without.reciprocity = false;
    if (MarkAllReporting(model.Measurements, errorDisplay, without)) changes |= Change::RowValues;
  }
  if (changes.Any()) model.MarkDataChanged();
  return changes;
}

}  // namespace tarv
