/*
 * Enumerates the electrode quadruples that a cable allows for a pole-dipole, dipole-dipole or
 * sounding array and groups them by source-receiver spacing, one entry per receiver length. A
 * build measures the quadruples, collects the distinct spacings and sorts them. Recounts and row
 * generation later walk the quadruples again and look each spacing up by value, so they depend on
 * an earlier build. entries_ and keys_ run in parallel, and the indices in a key object hold only
 * for the list it was last rebuilt from. Ticks and steps reach the totals through a recount. The
 * grid helpers read the finished entries, and PrepareFineTuning decides whether a new build is
 * needed.
 */
#include "model/fine_tuning.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "model/number_text.h"

namespace tarv {
namespace {

// An absolute tolerance when an entry's spacings are collected and looked up, but a relative one
// in IndexOfSpacingIn.
constexpr double kSameSpacing = 1e-12;
// Buckets of 2^-39 (about 1.8e-12) are wider than the tolerance, so a value within
// 1e-12 of another lies in its bucket or a neighbour; scaling by a power of two is
// exact. From 2^24 on, neighbouring doubles are farther apart than the tolerance,
// and only equal values match.
constexpr double kBucketScale = 549755813888.0;  // 2^39
// Below 2^24 the scaled value stays below 2^63, so Bucket and its upper neighbour fit a signed
// 64-bit integer.
constexpr double kBucketLimit = 16777216.0;      // 2^24

// Bit patterns of small whole or half numbers end in long runs of zeros. Without this mixing the
// low bits taken by the mask would be equal and such keys would all probe from the same slot.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Open-addressed map from 64-bit keys to non-negative indices.
class FlatMap {
 public:
  FlatMap() { Rehash(16); }
  // Linear probing from the hashed slot. A negative value marks a free slot, which is why stored
  // indices must not be negative. The loop ends because Put keeps at least half of the slots free.
  std::int32_t Find(std::uint64_t key) const {
    for (std::size_t h = Mix(key) & mask_;; h = (h + 1) & mask_) {
      if (values_[h] < 0) return -1;
      if (keys_[h] == key) return values_[h];
    }
  }
  // Adds the key or overwrites its value.
  void Put(std::uint64_t key, std::int32_t value) {
    // Grows before the table would pass half full: with 16 slots, a Put at size 8 gives 2 * 9 = 18
    // > 16 and doubles to 32. The test runs before the key is looked up, so an overwrite can
    // trigger it too.
    if (2 * (size_ + 1) > keys_.size()) Rehash(keys_.size() * 2);
    std::size_t h = Mix(key) & mask_;
    while (values_[h] >= 0 && keys_[h] != key) h = (h + 1) & mask_;
    if (values_[h] < 0) ++size_;
    keys_[h] = key;
    values_[h] = value;
  }

 private:
  // The capacity must be a power of two, since mask_ = cap - 1 replaces a modulo. After the swaps
  // the local vectors hold the old content, and Put inserts it again and recounts size_ from zero.
  void Rehash(std::size_t cap) {
    std::vector<std::uint64_t> keys(cap);
    std::vector<std::int32_t> values(cap, -1);
    keys_.swap(keys);
    values_.swap(values);
    mask_ = cap - 1;
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (values[i] >= 0) Put(keys[i], values[i]);
  }
  std::vector<std::uint64_t> keys_;
  std::vector<std::int32_t> values_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

// 0.0 and -0.0 compare equal but differ in their bits, so both are folded into one key.
std::uint64_t ExactKey(double v) { return std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v); }

bool HasBucket(double v) { return std::fabs(v) < kBucketLimit; }
// Floor rather than truncation keeps the buckets equally wide across zero. Callers test HasBucket
// first, which also rejects NaN, because the cast is defined only for values that fit.
std::int64_t Bucket(double v) { return static_cast<std::int64_t>(std::floor(v * kBucketScale)); }

void CheckKind(int kind) {
  if (kind < kManualPoleDipole || kind > kManualSounding)
    throw std::out_of_range("Fine tuning: array kind " + std::to_string(kind) + " (expected 0..2)");
}
void CheckDirection(int direction) {
  if (direction < kBothSides || direction > kBeforeSource)
    throw std::out_of_range("Fine tuning: side " + std::to_string(direction) + " (expected 0..2)");
}

// Cable indices of the two source electrodes and the two receiver electrodes. b is -1 for the
// pole-dipole, which has no second source electrode on the cable.
struct Quad {
  std::int32_t a, b, m, n;
};

double Inv(double d) { return 1.0 / d; }

// The quadruples of one source position, after side then before side, over the
// cable's indices; M and N never remote, every electrode inside the cable.
template <class Visit>
void ForEachQuadruple(int kind, bool after, bool before, std::int32_t s, std::int32_t a,
                      std::span<const std::uint8_t> remote, Visit&& visit) {
  // Signed, so an empty cable gives -1 and the bounds below admit nothing.
  const auto last = static_cast<std::int32_t>(remote.size()) - 1;
  auto ok = [&](std::int32_t m, std::int32_t n) { return !remote[static_cast<std::size_t>(m)] && !remote[static_cast<std::size_t>(n)]; };
  if (kind == kManualSounding) {
    // The second source electrode mirrors the first about the receiver pair. With a = 0, s = 1 and
    // last = 5, m = 1 gives n = 2, b = 3 and m = 2 gives n = 3, b = 5; m = 3 would need b = 7 and
    // ends the loop. These visits report the after side, so the caller's side flags play no part.
    for (std::int32_t m = a + s; m + s + (m - a) <= last; ++m) {
      const std::int32_t n = m + s;
      if (ok(m, n)) visit(Quad{a, n + (m - a), m, n}, true);
    }
    return;
  }
  std::int32_t b = -1;
  if (kind == kManualDipoleDipole) {
    b = a + s;
    if (b > last) return;
  }
  // The after side starts s beyond the source electrode nearest to it: b for a dipole, a for a
  // pole. With a = 0, s = 1 and last = 5 a dipole-dipole has b = 1 and receivers (2,3), (3,4),
  // (4,5).
  const std::int32_t near = kind == kManualDipoleDipole ? b : a;
  if (after) {
    for (std::int32_t m = near + s; m + s <= last; ++m)
      if (ok(m, m + s)) visit(Quad{a, b, m, m + s}, true);
  }
  if (before) {
    // Moves away from the source, as the after loop does, so spacings normally grow along the walk
    // and FindNear's guess of the next index tends to hit. m stays the lower index on this side
    // too.
    for (std::int32_t n = a - s; n - s >= 0; --n)
      if (ok(n - s, n)) visit(Quad{a, b, n - s, n}, false);
  }
}

struct Geometry {
  double spacing;
  double unitFactor;
};

// Distances come from electrode numbers, not cable indices. For numbers 0, 1, 2 as A, M, N the
// pole-dipole has spacing |0 - 1.5| = 1.5 and factor 2 pi / (1 - 1/2) = 4 pi. For 0, 1, 2, 3 as A,
// B, M, N the dipole-dipole has spacing |0.5 - 2.5| = 2 and factor 2 pi / (1/3) = 6 pi.
Geometry Measure(int kind, const Quad& q, std::span<const double> num) {
  const double na = num[static_cast<std::size_t>(q.a)];
  const double nm = num[static_cast<std::size_t>(q.m)];
  const double nn = num[static_cast<std::size_t>(q.n)];
  const double am = std::fabs(na - nm), an = std::fabs(na - nn);
  constexpr double twoPi = 2 * std::numbers::pi;
  if (kind == kManualPoleDipole) {
    return {std::fabs(na - (nm + nn) / 2), std::fabs(twoPi / (Inv(am) - Inv(an)))};
  }
  // Read only after the pole-dipole has returned, since its b of -1 is no valid index.
  const double nb = num[static_cast<std::size_t>(q.b)];
  const double bm = std::fabs(nb - nm), bn = std::fabs(nb - nn);
  // The sounding measures from A, because its source centre coincides with the receiver centre on
  // an evenly numbered cable and would give 0 for every quadruple. A, M, N, B at 0, 1, 2, 3 give
  // 1.5, half of AB.
  const double source = kind == kManualDipoleDipole ? (na + nb) / 2 : na;
  return {std::fabs(source - (nm + nn) / 2),
          std::fabs(twoPi / (Inv(am) - Inv(an) - Inv(bm) + Inv(bn)))};
}

bool SidesAfter(int direction) { return direction == kBothSides || direction == kAfterSource; }
bool SidesBefore(int direction) { return direction == kBothSides || direction == kBeforeSource; }

// Two parallel lists by cable index, copied out once so that the quadruple walks read plain
// arrays.
struct Cable {
  std::vector<double> numbers;
  std::vector<std::uint8_t> remote;
};
Cable ReadCable(std::span<const elecrec> electrodes) {
  Cable c;
  c.numbers.reserve(electrodes.size());
  c.remote.reserve(electrodes.size());
  for (const auto& e : electrodes) {
    c.numbers.push_back(e.label);
    c.remote.push_back(e.remote != 0 ? 1 : 0);
  }
  return c;
}

// Returns -1 for an empty cable. The limit of a quarter of the 32-bit range leaves room for index
// sums such as m + s + (m - a) in ForEachQuadruple.
std::int32_t CableLast(std::span<const elecrec> electrodes) {
  if (electrodes.size() > static_cast<std::size_t>(INT32_MAX) / 4)
    throw std::length_error("Fine tuning: too many electrodes");
  return static_cast<std::int32_t>(electrodes.size()) - 1;
}

}  // namespace

// The spacings of one entry found by value: the lowest index within an absolute
// 1e-12, as a scan of the list would find it.
class FineTuning::Keys {
 public:
  // Tries the bit-exact map first and the neighbouring buckets only after a miss. The index refers
  // to `list`, which must be the list these keys were built over.
  std::int32_t Find(double v, const arofdoubleM& list) const {
    if (!std::isfinite(v)) return -1;
    const std::int32_t exact = exact_.Find(ExactKey(v));
    if (exact >= 0) return exact;
    // Values this large can match only exactly, and the exact map has already missed.
    if (!HasBucket(v)) return -1;
    std::int32_t best = -1;
    const std::int64_t b = Bucket(v);
    for (std::int64_t k = b - 1; k <= b + 1; ++k) {
      // A bucket is wide enough to hold two spacings, so its chain is followed to the end. Chains
      // run from newest to oldest, hence the comparison with `best` instead of stopping at the
      // first hit. Negative bucket numbers convert to the same unsigned key here as in Add.
      for (std::int32_t i = buckets_.Find(static_cast<std::uint64_t>(k)); i >= 0; i = next_[static_cast<std::size_t>(i)]) {
        if (std::fabs(list[static_cast<std::size_t>(i)] - v) < kSameSpacing && (best < 0 || i < best)) best = i;
      }
    }
    // A value seen once near a stored one is found at once the next time; a later
    // spacing always has a higher index, so the answer stays the lowest.
    if (best >= 0) exact_.Put(ExactKey(v), best);
    return best;
  }
  // Successive quadruples of a source mostly take the next spacing: an exact match
  // there is the only match, since stored spacings lie at least 1e-12 apart.
  std::int32_t FindNear(double v, const arofdoubleM& list, std::int32_t& hint) const {
    // `hint` is the index of the last hit and is updated only on a hit. A walk starts with -1,
    // which makes the first probe look at index 0.
    const auto n = static_cast<std::int32_t>(list.size());
    if (hint + 1 < n && list[static_cast<std::size_t>(hint + 1)] == v) return ++hint;
    if (hint >= 0 && hint < n && list[static_cast<std::size_t>(hint)] == v) return hint;
    const std::int32_t found = Find(v, list);
    if (found >= 0) hint = found;
    return found;
  }
  // Returns -1 only for a value that is not finite. A return equal to the list's former size tells
  // the caller that the spacing is new, and BuildConfigurations relies on this.
  std::int32_t FindOrAppend(double v, arofdoubleM& list, std::int32_t& hint) {
    const std::int32_t found = FindNear(v, list, hint);
    if (found >= 0 || !std::isfinite(v)) return found;
    const auto i = static_cast<std::int32_t>(list.size());
    list.push_back(v);
    Add(v, i);
    hint = i;
    return i;
  }
  // Sorting changes the indices, so everything is dropped, including the near matches that Find
  // has cached, and the list is added again in its new order.
  void Rebuild(const arofdoubleM& list) {
    *this = Keys();
    for (std::size_t i = 0; i < list.size(); ++i) Add(list[i], static_cast<std::int32_t>(i));
  }

 private:
  // `i` must equal next_.size() on entry, since the push_back creates the slot that is indexed by
  // i.
  void Add(double v, std::int32_t i) {
    exact_.Put(ExactKey(v), i);
    next_.push_back(-1);
    // The chain slot above exists even for values without a bucket, so next_ stays aligned with
    // the spacings.
    if (!HasBucket(v)) return;
    const auto key = static_cast<std::uint64_t>(Bucket(v));
    // The former head of the bucket has to be saved as the link before Put overwrites it with the
    // new index.
    next_[static_cast<std::size_t>(i)] = buckets_.Find(key);
    buckets_.Put(key, i);
  }
  // Mutable because the const Find stores near matches here. Lookups on one object from several
  // threads would therefore need a lock.
  mutable FlatMap exact_;
  FlatMap buckets_;              // bucket -> the newest spacing in it
  std::vector<std::int32_t> next_;  // the next older spacing of the same bucket
};

namespace {

// Every quadruple of an entry with its own step, found among its spacings:
// visit(spacing index, quadruple, after side). Quadruples whose spacing the entry
// does not hold are passed over.
template <class K, class Visit>
void WalkEntry(int kind, bool after, bool before, const mnconfig& e, const K& keys, const Cable& cable,
               Visit&& visit) {
  // 64-bit, because a step near the 32-bit limit would overflow `a += step` in a 32-bit loop
  // variable.
  const auto last = static_cast<std::int64_t>(cable.numbers.size()) - 1;
  // A step of 0 or less would keep the loop from ending.
  const std::int32_t step = std::max(1, e.SourceStep);
  std::int32_t hint = -1;
  for (std::int64_t a = 0; a <= last; a += step) {
    ForEachQuadruple(kind, after, before, e.MnLength, static_cast<std::int32_t>(a), cable.remote,
                     [&](const Quad& q, bool afterSide) {
                       // The key type is a template parameter because FineTuning::Keys is private
                       // and cannot be named in a free function.
                       const std::int32_t i = keys.FindNear(Measure(kind, q, cable.numbers).spacing, e.Spacings, hint);
                       if (i >= 0) visit(static_cast<std::size_t>(i), q, afterSide);
                     });
  }
}

}  // namespace

// The special members are defined here, where Keys is complete. The header only declares Keys, and
// destroying or copying a vector of it needs the full type.
FineTuning::FineTuning() = default;
FineTuning::~FineTuning() = default;
FineTuning::FineTuning(const FineTuning&) = default;
FineTuning& FineTuning::operator=(const FineTuning&) = default;

mnconfig& FineTuning::Entry(int entry) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= entries_.size())
    throw std::out_of_range("Fine tuning: entry " + std::to_string(entry) + " of " +
                            std::to_string(entries_.size()));
  return entries_[static_cast<std::size_t>(entry)];
}

const FineTuning::Keys& FineTuning::KeysOf(std::size_t entry) const { return keys_[entry]; }

// Works on local lists and moves them into the members once all lengths are done, so an exception
// during the collection leaves the old configuration in place.
void FineTuning::BuildConfigurations(std::span<const elecrec> electrodes, int kind, bool zude64,
                                     int direction) {
  CheckKind(kind);
  CheckDirection(direction);
  const std::int32_t last = CableLast(electrodes);
  const Cable cable = ReadCable(electrodes);
  // The sounding is symmetric and has a single side, counted as the after side whatever the
  // direction.
  const bool after = kind == kManualSounding || SidesAfter(direction);
  const bool before = kind != kManualSounding && SidesBefore(direction);

  ardata entries;
  std::vector<Keys> keys;
  // A pole-dipole needs 2 * s index steps, so s can reach last / 2: 10 electrodes give last = 9
  // and lengths up to 4. The other arrays need 3 * s and fit only up to 3 there; longer lengths
  // find no quadruple and are dropped below.
  const std::int32_t maxLength = (last + 1 - 1) / 2;
  for (std::int32_t s = 1; s <= maxLength; ++s) {
    if (zude64 && s % 2 == 0) continue;
    mnconfig e;
    e.MnLength = s;
    e.SourceStep = 1;
    Keys k;
    std::int32_t hint = -1;
    // Each source position is visited, whatever step is used later, so that the entry holds all
    // spacings that a coarser step can meet.
    for (std::int32_t a = 0; a <= last; ++a) {
      ForEachQuadruple(kind, after, before, s, a, cable.remote, [&](const Quad& q, bool afterSide) {
        const Geometry g = Measure(kind, q, cable.numbers);
        const std::int32_t i = k.FindOrAppend(g.spacing, e.Spacings, hint);
        if (i < 0) return;
        // True only when FindOrAppend has just added the spacing, and the parallel lists then grow
        // with it.
        if (static_cast<std::size_t>(i) == e.UnitFactors.size()) {
          // The factor of a spacing's first quadruple stands for the spacing.
          e.UnitFactors.push_back(g.unitFactor);
          e.ForwardCounts.push_back(0);
          if (kind != kManualSounding) e.ReverseCounts.push_back(0);
        }
        // The sounding has no ReverseCounts, which works because its quadruples always arrive as
        // after side.
        ++(afterSide ? e.ForwardCounts : e.ReverseCounts)[static_cast<std::size_t>(i)];
      });
    }
    // Skipped lengths get neither an entry nor keys, so an entry's index cannot be taken as its
    // length minus 1.
    if (e.Spacings.empty()) continue;
    // One stable sort by spacing; the other lists follow.
    std::vector<std::size_t> order(e.Spacings.size());
    // order[j] is the old index of the spacing that goes to place j: {2.5, 3.5, 1.5} gives {2, 0,
    // 1}. The sort must finish before Spacings is permuted, since the comparison reads it.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return e.Spacings[x] < e.Spacings[y]; });
    auto permute = [&](auto& list) {
      // ReverseCounts is empty for the sounding and must not be indexed through `order`.
      if (list.empty()) return;
      auto copy = list;
      for (std::size_t j = 0; j < order.size(); ++j) list[j] = copy[order[j]];
    };
    permute(e.Spacings);
    permute(e.UnitFactors);
    permute(e.ForwardCounts);
    permute(e.ReverseCounts);
    e.Use.assign(e.Spacings.size(), 0);
    // Must follow the permutation, because the keys still hold the indices in order of discovery.
    k.Rebuild(e.Spacings);
    entries.push_back(std::move(e));
    keys.push_back(std::move(k));
  }
  kind_ = kind;
  zude64_ = zude64;
  entries_ = std::move(entries);
  keys_ = std::move(keys);
  if (kind == kManualDipoleDipole) {
    // The counts so far assume step 1, so the new steps require a recount. kind_ and the members
    // it walks have to be set before that call.
    for (auto& e : entries_) e.SourceStep = e.MnLength;
    CountQuadrupoles(electrodes, direction);
  } else {
    forwardTotal_ = 0;  // nothing is ticked after a build
    reverseTotal_ = 0;
  }
}

void FineTuning::CountQuadrupoles(std::span<const elecrec> electrodes, int direction) {
  CheckDirection(direction);
  // Called only for its size check; the result is not needed.
  CableLast(electrodes);
  const Cable cable = ReadCable(electrodes);
  const bool after = kind_ == kManualSounding || SidesAfter(direction);
  const bool before = kind_ != kManualSounding && SidesBefore(direction);
  std::int64_t forward = 0, reverse = 0;
  for (std::size_t x = 0; x < entries_.size(); ++x) {
    mnconfig& e = entries_[x];
    const Keys& k = keys_[x];
    // The counts accumulate in the walk, so each recount starts from zero. A spacing that is no
    // longer met stays in the entry with count 0.
    std::fill(e.ForwardCounts.begin(), e.ForwardCounts.end(), 0);
    std::fill(e.ReverseCounts.begin(), e.ReverseCounts.end(), 0);
    WalkEntry(kind_, after, before, e, k, cable, [&](std::size_t i, const Quad&, bool afterSide) {
      auto& counts = afterSide ? e.ForwardCounts : e.ReverseCounts;
      if (i < counts.size()) ++counts[i];
    });
    // Counts are kept for unticked spacings too, while the totals take only the ticked ones.
    for (std::size_t i = 0; i < e.Spacings.size(); ++i) {
      if (!e.Use[i]) continue;
      forward += e.ForwardCounts[i];
      if (i < e.ReverseCounts.size()) reverse += e.ReverseCounts[i];
    }
  }
  forwardTotal_ = forward;
  reverseTotal_ = reverse;
}

std::string FineTuning::StatusText() const {
  return std::to_string(forwardTotal_) + "/" + std::to_string(reverseTotal_) + "/" + std::to_string(Total());
}

// Appends to `rows` and leaves rows already there untouched.
void FineTuning::BuildRows(const ManualRowRequest& request, MeasurementTable& rows) const {
  const std::int32_t last = CableLast(request.electrodes);
  const Cable cable = ReadCable(request.electrodes);
  // Cable index -> position in the active profile, 0 when off it.
  std::vector<std::int32_t> position(request.electrodes.size(), 0);
  // Runs backwards so that an electrode listed twice keeps its first position: for {4, 7, 4},
  // electrode 4 first gets 3 and is then overwritten with 1.
  for (std::size_t p = request.profileElectrodes.size(); p-- > 0;) {
    const std::int32_t e = request.profileElectrodes[p];
    if (e >= 0 && e <= last) position[static_cast<std::size_t>(e)] = static_cast<std::int32_t>(p + 1);
  }
  const bool after = kind_ == kManualSounding || SidesAfter(request.order);
  const bool before = kind_ != kManualSounding && SidesBefore(request.order);
  for (std::size_t x = 0; x < entries_.size(); ++x) {
    const mnconfig& e = entries_[x];
    const Keys& k = keys_[x];
    WalkEntry(kind_, after, before, e, k, cable, [&](std::size_t i, const Quad& q, bool afterSide) {
      if (!e.Use[i]) return;
      // The order matches the columns A, B, M, N, which must be consecutive for `col::A + c` to
      // work.
      const std::int32_t electrodes[4] = {q.a, q.b, q.m, q.n};
      MeasurementRow r;
      for (int c = 0; c < 4; ++c) {
        const std::int32_t el = electrodes[c];
        // The pole-dipole's absent second source electrode is stored as -1 and must not be used as
        // an index.
        if (el < 0) {
          r[col::A + c] = -1;
          continue;
        }
        const std::int32_t p = position[static_cast<std::size_t>(el)];
        // Returns from the visitor, so the whole quadruple is dropped before anything is pushed.
        if (p == 0) return;  // off the active profile
        r[col::A + c] = p;
      }
      r[col::Current] = request.maxCurrentIndex;
      r[col::Profile] = request.profileIndex;
      // The sounding keeps this default; the other two arrays replace it by side.
      double code = generated_code::Symmetric;
      if (kind_ == kManualPoleDipole)
        code = afterSide ? generated_code::PoleDipoleAfter : generated_code::PoleDipoleBefore;
      if (kind_ == kManualDipoleDipole)
        code = afterSide ? generated_code::DipoleDipoleAfter : generated_code::DipoleDipoleBefore;
      r[col::ArrayCode] = code;
      rows.push_back(r);
    });
  }
}

// `entry` matters only for the dipole-dipole; the other arrays ignore it and it is not
// range-checked for them.
void FineTuning::StepChanged(std::span<const elecrec> electrodes, int entry, int step, int direction) {
  step = std::max(1, step);
  if (kind_ == kManualDipoleDipole) {
    Entry(entry).SourceStep = step;
  } else {
    for (auto& e : entries_) e.SourceStep = step;
  }
  CountQuadrupoles(electrodes, direction);
}

void FineTuning::DirectionChanged(std::span<const elecrec> electrodes, int entry, int step,
                                  int direction) {
  // Checked before the step is stored, so a bad direction leaves the entry unchanged.
  CheckDirection(direction);
  Entry(entry).SourceStep = std::max(1, step);
  CountQuadrupoles(electrodes, direction);
}

void FineTuning::UseChanged(std::span<const elecrec> electrodes, int entry, int spacing, bool state,
                            int direction) {
  mnconfig& e = Entry(entry);
  if (spacing < 0 || static_cast<std::size_t>(spacing) >= e.Use.size())
    throw std::out_of_range("Fine tuning: spacing " + std::to_string(spacing) + " of " +
                            std::to_string(e.Use.size()));
  e.Use[static_cast<std::size_t>(spacing)] = state ? 1 : 0;
  // Toggling one tick alters the totals only, but the shared recount also brings the counts in
  // line with the given sides.
  CountQuadrupoles(electrodes, direction);
}

// The totals keep their former values until the next CountQuadrupoles.
void FineTuning::SetAllUse(int entry, bool state) {
  mnconfig& e = Entry(entry);
  std::fill(e.Use.begin(), e.Use.end(), state ? 1 : 0);
}

void FineTuning::AllUseChanged(std::span<const elecrec> electrodes, int entry, bool state, int direction) {
  CheckDirection(direction);
  SetAllUse(entry, state);
  CountQuadrupoles(electrodes, direction);
}

int FineTuning::IndexOfSpacingIn(int entry, double spacing) const {
  // An entry outside the list is an ordinary miss, not an error, which lets NeighbourOf probe past
  // either end.
  if (entry < 0 || static_cast<std::size_t>(entry) >= entries_.size() || spacing == MissingValue) return -1;
  const arofdoubleM& list = entries_[static_cast<std::size_t>(entry)].Spacings;
  // Sorted: only values within twice the tolerance can match; the first match wins.
  const double d = 2 * kSameSpacing * std::max(std::fabs(spacing), kSameSpacing);
  // Requires ascending Spacings, as a build leaves them.
  auto it = std::lower_bound(list.begin(), list.end(), spacing - d);
  for (; it != list.end() && *it <= spacing + d; ++it) {
    const double x = *it;
    // The difference is relative to the larger magnitude: at 100 values match within about 1e-10.
    // The lower bound on the divisor avoids 0 / 0 when both are zero.
    if (std::fabs(x - spacing) / std::max({std::fabs(x), std::fabs(spacing), kSameSpacing}) < kSameSpacing)
      return static_cast<int>(it - list.begin());
  }
  return -1;
}

// ---- Grid

namespace {

const mnconfig& EntryAt(const FineTuning& config, int entry, int spacing) {
  const ardata& all = config.Configurations();
  if (entry < 0 || static_cast<std::size_t>(entry) >= all.size())
    throw std::out_of_range("Fine tuning: entry " + std::to_string(entry) + " of " + std::to_string(all.size()));
  const mnconfig& e = all[static_cast<std::size_t>(entry)];
  if (spacing < 0 || static_cast<std::size_t>(spacing) >= e.Spacings.size())
    throw std::out_of_range("Fine tuning: spacing " + std::to_string(spacing) + " of " +
                            std::to_string(e.Spacings.size()));
  return e;
}

NeighbourUse NeighbourOf(const FineTuning& config, int entry, int spacing, int direction) {
  const double v = EntryAt(config, entry, spacing).Spacings[static_cast<std::size_t>(spacing)];
  // The nearer entry is tried first. Two are probed because neighbouring lengths can differ by
  // half a unit: with consecutive whole electrode numbers a pole-dipole has 4.5 at lengths 1 and
  // 3, while length 2 has only whole spacings.
  for (int j : {entry + direction, entry + 2 * direction}) {
    const int k = config.IndexOfSpacingIn(j, v);
    if (k >= 0) return {true, config.Configurations()[static_cast<std::size_t>(j)].Use[static_cast<std::size_t>(k)] != 0};
  }
  return {};
}

bool Present(double v) { return v != MissingValue && std::isfinite(v); }

}  // namespace

NeighbourUse PreviousEntryUse(const FineTuning& config, int entry, int spacing) {
  return NeighbourOf(config, entry, spacing, -1);
}
NeighbourUse NextEntryUse(const FineTuning& config, int entry, int spacing) {
  return NeighbourOf(config, entry, spacing, +1);
}

double FineTuningVoltage(const mnconfig& entry, int spacing, const FineTuningCellInputs& in) {
  if (!Present(in.electrodeSpacing) || !Present(in.resistivity) || !Present(in.maxCurrent))
    return MissingValue;
  // at() throws for a bad spacing, including a negative one, which becomes a huge unsigned index.
  // With an input absent the function has already returned.
  const double f = entry.UnitFactors.at(static_cast<std::size_t>(spacing));
  // The true geometric factor is spacing times unit factor, and 1000 turns volts into millivolts.
  // For 100 ohm m, 0.1 A, 5 m and a factor of 4 pi this gives 10000 / 62.83, about 159 mV.
  return 1000 * in.resistivity * in.maxCurrent / (in.electrodeSpacing * f);
}

std::array<std::string, 7> FineTuningRowTexts(const FineTuning& config, int entry, int spacing,
                                              const FineTuningCellInputs& in) {
  const mnconfig& e = EntryAt(config, entry, spacing);
  const auto i = static_cast<std::size_t>(spacing);
  std::array<std::string, 7> t;
  t[0] = std::to_string(spacing + 1);
  t[1] = FloatToStrDigits(Present(in.electrodeSpacing) ? e.Spacings[i] * in.electrodeSpacing : MissingValue, 0, 1);
  t[5] = FloatToStrDigits(FineTuningVoltage(e, spacing, in), 1, 1);
  std::int64_t count = e.ForwardCounts[i];
  // The sounding has no reverse list to add.
  if (!e.ReverseCounts.empty()) count += e.ReverseCounts[i];
  t[6] = std::to_string(count);
  return t;
}

TColor FineTuningVoltageColour(const std::string& cellText, double minSignal, double maxSignal) {
  double v = 0;
  if (!ParseNumber(cellText, v)) return clDefault;
  // Strict comparisons: a voltage equal to a limit keeps the default colour.
  return v < minSignal || v > maxSignal ? clRed : clDefault;
}

namespace {
// Covers entries from `from` up to but excluding `to`. The range spans the extremes, so ticks at
// 1.5 and 4.5 also contain an unticked 3.0. With no ticks it keeps its inverted start values and
// contains nothing.
SpacingRange TickedIn(const ardata& all, std::size_t from, std::size_t to) {
  SpacingRange r;
  for (std::size_t j = from; j < to && j < all.size(); ++j) {
    const mnconfig& e = all[j];
    for (std::size_t i = 0; i < e.Spacings.size(); ++i) {
      if (!e.Use[i]) continue;
      r.low = std::min(r.low, e.Spacings[i]);
      r.high = std::max(r.high, e.Spacings[i]);
    }
  }
  return r;
}
}  // namespace

SpacingRange TickedBefore(const FineTuning& config, int entry) {
  return TickedIn(config.Configurations(), 0, static_cast<std::size_t>(std::max(entry, 0)));
}

SpacingRange TickedAfter(const FineTuning& config, int entry) {
  const ardata& all = config.Configurations();
  // Entry -1 starts at 0 and so covers the whole list.
  return TickedIn(all, static_cast<std::size_t>(std::max(entry + 1, 0)), all.size());
}

// Integer halves and no clipping to the grid: row 10 with length 5 gives 10..14 and 8..12, while
// row 1 gives -1..3 for the second range.
SelectionGuide FineTuningSelectionGuide(int gridRow, int mnLength) {
  return {gridRow, gridRow + mnLength - 1, gridRow - mnLength / 2, gridRow + mnLength / 2};
}

bool PrepareFineTuning(FineTuning& config, int kind, ManualBoxes& boxes,
                       std::span<const elecrec> electrodes, int switchMode) {
  // Has to precede the use of `kind` as an index into `box`.
  CheckKind(kind);
  if (electrodes.empty()) return false;
  // The order must follow the kind values, since `kind` selects the box.
  bool* const box[] = {&boxes.poleDipole, &boxes.dipoleDipole, &boxes.sounding};
  // Reusing the entries keeps the ticks and steps already set, while a rebuild discards them.
  // Clearing the page's box forces a rebuild.
  if (!*box[kind] || config.ArrayKind() != kind || config.Configurations().empty())
    config.BuildConfigurations(electrodes, kind, switchMode == 2, kBothSides);
  // Runs after the build, so the boxes keep their state if the build throws.
  for (int k = 0; k < 3; ++k) *box[k] = k == kind;
  return true;
}

}  // namespace tarv
