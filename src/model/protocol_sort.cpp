#include "model/protocol_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "platform/big_block_allocator.h"
#include "platform/rounding.h"

namespace tarv {
namespace {

// The columns the order reads, after normalisation.
struct Key {
  double a, b, m, n;
  double absK;
  double code;
  double centre;  // (M + N) / 2 of the indices
};

using Perm = std::vector<std::uint32_t>;

// Calls f(lo, hi) for every maximal range of positions whose rows all satisfy
// `member` and whose neighbours all satisfy `linked`. These are the ranges inside
// which the exchange passes of a step can move rows; rows outside them never move.
template <class Member, class Linked, class F>
void ForEachSegment(const Perm& p, std::span<const Key> keys, Member member, Linked linked, F f) {
  const std::size_t count = p.size();
  std::size_t i = 0;
  while (i < count) {
    if (!member(keys[p[i]])) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < count && member(keys[p[j]]) && linked(keys[p[j - 1]], keys[p[j]])) ++j;
    if (j - i > 1) f(i, j);
    i = j;
  }
}

bool SameSource(const Key& x, const Key& y) { return x.a == y.a && x.b == y.b; }

// The exchange test of the receiver-centre step for row x directly before row y of
// the same source. A larger centre passes a smaller one whatever the receiver; only
// the |K| tie-break never moves a pole receiver (see protocol_sort.h).
bool CentreExchange(const Key& x, const Key& y) {
  if (x.centre > y.centre) return true;
  if (std::min(x.m, x.n) == -1.0) return false;
  if (std::fabs(x.centre - y.centre) < 0.1) {
    return (x.absK < y.absK && x.m > x.b) || (x.absK > y.absK && x.m < x.b);
  }
  return false;
}

std::uint64_t Mix(std::uint64_t v) {
  v += 0x9E3779B97F4A7C15ull;
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
  return v ^ (v >> 31);
}

std::uint64_t CellHash(std::size_t pos, std::uint32_t id) {
  return Mix((static_cast<std::uint64_t>(pos) << 32) ^ id);
}

// Exact simulation of the capped receiver-centre passes on a sequence of rows. Pair
// j (the rows at j and j + 1) takes part from pass firstPass[j] on; before that the
// rows are never tested against each other (see CentreStepOnRun). A pass only
// retests pairs whose rows changed since that pair was last tested (the others would
// give the same "no exchange" again), passes in which nothing can happen are
// skipped, and once every pair takes part a sequence that keeps exchanging (two rows
// that flip in every pass) is recognised as periodic and fast-forwarded to the cap.
class CentreRun {
 public:
  // Empty `firstPass`: every pair from the first pass.
  CentreRun(std::span<std::uint32_t> rows, std::span<const Key> keys,
            std::vector<std::int64_t> firstPass = {})
      : rows_(rows), keys_(keys), firstPass_(std::move(firstPass)) {
    const std::size_t pairs = rows_.size() < 2 ? 0 : rows_.size() - 1;
    if (firstPass_.empty()) firstPass_.assign(pairs, 1);
    for (std::size_t i = 0; i < rows_.size(); ++i) hash_ ^= CellHash(i, rows_[i]);
    activation_.resize(pairs);
    for (std::size_t j = 0; j < pairs; ++j) activation_[j] = static_cast<std::uint32_t>(j);
    std::stable_sort(activation_.begin(), activation_.end(), [&](std::uint32_t x, std::uint32_t y) {
      return firstPass_[x] < firstPass_[y];
    });
    allActive_ = pairs == 0 ? 1 : firstPass_[activation_.back()];
  }

  void Run(std::int64_t cap) {
    if (activation_.empty()) return;
    std::vector<std::uint32_t> prev, cur;
    std::vector<std::uint32_t> checkpoint;
    std::uint64_t checkpointHash = 0;
    std::int64_t power = 1, distance = 0;
    bool watching = false;  // every pair takes part: the passes are one fixed map
    std::size_t next = 0;   // into activation_
    for (std::int64_t pass = 1; pass <= cap;) {
      const std::size_t newFrom = next;
      while (next < activation_.size() && firstPass_[activation_[next]] <= pass) ++next;
      if (prev.empty() && newFrom == next) {
        if (next == activation_.size()) return;  // all pairs tested, nothing exchanged
        pass = firstPass_[activation_[next]];   // nothing can move before then
        continue;
      }
      if (!watching && pass >= allActive_) {
        watching = true;
        checkpoint.assign(rows_.begin(), rows_.end());
        checkpointHash = hash_;
      }
      Pass(pass, prev, std::span<const std::uint32_t>(activation_.data() + newFrom, next - newFrom),
           cur);
      ++pass;
      prev.swap(cur);
      if (!watching || prev.empty()) continue;
      ++distance;
      if (hash_ == checkpointHash && std::equal(rows_.begin(), rows_.end(), checkpoint.begin())) {
        // The state repeats every `distance` passes: only the remainder matters.
        for (std::int64_t extra = (cap - pass + 1) % distance; extra > 0; --extra) {
          Pass(pass, prev, {}, cur);
          prev.swap(cur);
        }
        return;
      }
      if (distance == power) {  // Brent: move the checkpoint at powers of two
        checkpoint.assign(rows_.begin(), rows_.end());
        checkpointHash = hash_;
        power *= 2;
        distance = 0;
      }
    }
  }

 private:
  bool TryExchange(std::size_t i) {
    const std::uint32_t x = rows_[i], y = rows_[i + 1];
    if (!CentreExchange(keys_[x], keys_[y])) return false;
    hash_ ^= CellHash(i, x) ^ CellHash(i + 1, y) ^ CellHash(i, y) ^ CellHash(i + 1, x);
    rows_[i] = y;
    rows_[i + 1] = x;
    return true;
  }

  // One pass. Pair j is retested when it just became active, when pair j or j+1
  // exchanged in the previous pass (after pair j was tested), or when pair j-1
  // exchanged just now. Exchange positions of this pass go to `cur`, ascending.
  void Pass(std::int64_t pass, const std::vector<std::uint32_t>& prev,
            std::span<const std::uint32_t> fresh, std::vector<std::uint32_t>& cur) {
    cur.clear();
    candidates_.clear();
    for (std::uint32_t e : prev) {
      if (e > 0) candidates_.push_back(e - 1);
      candidates_.push_back(e);
    }
    const std::size_t fromPrev = candidates_.size();
    candidates_.insert(candidates_.end(), fresh.begin(), fresh.end());
    std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(fromPrev), candidates_.end());
    std::inplace_merge(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(fromPrev),
                       candidates_.end());
    const std::size_t pairs = firstPass_.size();
    auto active = [&](std::size_t j) { return j < pairs && firstPass_[j] <= pass; };
    std::size_t ci = 0;
    std::int64_t last = -1;
    bool chained = false;
    std::size_t chain = 0;
    for (;;) {
      while (ci < candidates_.size() && static_cast<std::int64_t>(candidates_[ci]) <= last) ++ci;
      std::size_t i;
      if (chained && (ci >= candidates_.size() || chain <= candidates_[ci])) {
        i = chain;
      } else if (ci < candidates_.size()) {
        i = candidates_[ci];
      } else {
        break;
      }
      chained = false;
      last = static_cast<std::int64_t>(i);
      if (!active(i)) continue;
      if (TryExchange(i)) {
        cur.push_back(static_cast<std::uint32_t>(i));
        chained = true;
        chain = i + 1;
      }
    }
  }

  std::span<std::uint32_t> rows_;
  std::span<const Key> keys_;
  std::vector<std::int64_t> firstPass_;
  std::vector<std::uint32_t> activation_;  // pairs by first pass
  std::int64_t allActive_ = 1;             // the pass from which every pair takes part
  std::uint64_t hash_ = 0;
  std::vector<std::uint32_t> candidates_;
};

// How the |K| tie-break orders rows of one receiver centre.
enum class TieOrder { Keep, LargerFirst, SmallerFirst, Simulate };

TieOrder ClassTieOrder(std::span<const std::uint32_t> members, std::span<const Key> keys) {
  if (members.size() < 2) return TieOrder::Keep;
  bool varied = false, anyPole = false, allAfter = true, allBefore = true;
  for (std::uint32_t id : members) {
    const Key& key = keys[id];
    if (std::isnan(key.absK)) return TieOrder::Simulate;
    varied = varied || key.absK != keys[members[0]].absK;
    anyPole = anyPole || std::min(key.m, key.n) == -1.0;
    allAfter = allAfter && key.m > key.b;
    allBefore = allBefore && key.m < key.b;
  }
  if (!varied) return TieOrder::Keep;
  // A pole receiver has M below B but never moves right on its own.
  if (anyPole) return TieOrder::Simulate;
  if (allAfter) return TieOrder::LargerFirst;
  if (allBefore) return TieOrder::SmallerFirst;
  return TieOrder::Simulate;
}

// Receiver-centre step on one run of equal sources.
//
// When distinct centres are at least 0.1 apart, rows of different centres exchange
// by centre alone, so the centres at each place
// evolve as in a plain stable bubble sort whatever the tie-break does among rows of
// one centre. The rows of one centre end as one block in centre order; inside it
// their order is a stable sort where the tie-break is a plain order (one |K|
// direction), and otherwise follows from the tie-break passes alone: in pass p the
// bubble pass tests members j and j+1 of a centre class exactly when no row of a
// larger centre is left before member j+1, and a bubble pass removes one such row
// per pass, so member j+1 meets member j from pass g + 1 on, g being the number of
// larger-centre rows before it at the start. When no two rows of one centre can
// exchange, the step changes nothing that the next step keeps.
//
// Pole receivers take part in this like any row: they pass smaller centres and are
// passed by larger ones; in their own class they never start an exchange, which the
// simulation of the class keeps. Runs with fractional or infinite centres are
// simulated whole. The simulated paths take time in proportion to the exchanges they
// make.
void CentreStepOnRun(std::span<std::uint32_t> run, std::span<const Key> keys, std::int64_t cap) {
  bool allPole = true;
  for (std::uint32_t id : run) allPole = allPole && std::min(keys[id].m, keys[id].n) == -1.0;
  // Only centres exchange: the next step's stable sort by centre gives the same.
  if (allPole) return;
  auto simulate = [&] { CentreRun(run, keys).Run(cap); };
  for (std::uint32_t id : run) {
    if (!std::isfinite(keys[id].centre)) return simulate();
  }
  Perm order(run.begin(), run.end());
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t x, std::uint32_t y) { return keys[x].centre < keys[y].centre; });
  // Centre classes as blocks of `order`.
  std::vector<std::size_t> blockStart;
  std::vector<double> centres;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double c = keys[order[k]].centre;
    if (k == 0 || c != centres.back()) {
      if (k > 0 && std::fabs(c - centres.back()) < 0.1) return simulate();
      blockStart.push_back(k);
      centres.push_back(c);
    }
  }
  blockStart.push_back(order.size());
  const std::size_t classes = centres.size();
  std::vector<TieOrder> tie(classes);
  bool anySimulated = false, allKept = true;
  for (std::size_t c = 0; c < classes; ++c) {
    tie[c] = ClassTieOrder(std::span<const std::uint32_t>(order.data() + blockStart[c],
                                                          blockStart[c + 1] - blockStart[c]),
                           keys);
    anySimulated = anySimulated || tie[c] == TieOrder::Simulate;
    allKept = allKept && tie[c] == TieOrder::Keep;
  }
  // Rows of one centre that never exchange keep their order whatever happens around
  // them, and the next step orders the centres.
  if (allKept) return;
  for (std::size_t c = 0; c < classes; ++c) {
    auto lo = order.begin() + static_cast<std::ptrdiff_t>(blockStart[c]);
    auto hi = order.begin() + static_cast<std::ptrdiff_t>(blockStart[c + 1]);
    if (tie[c] == TieOrder::LargerFirst) {
      std::stable_sort(lo, hi, [&](std::uint32_t x, std::uint32_t y) { return keys[x].absK > keys[y].absK; });
    } else if (tie[c] == TieOrder::SmallerFirst) {
      std::stable_sort(lo, hi, [&](std::uint32_t x, std::uint32_t y) { return keys[x].absK < keys[y].absK; });
    }
  }
  if (anySimulated) {
    // Larger-centre rows before each row of the run, by a Fenwick tree over classes.
    auto classOf = [&](std::uint32_t id) {
      return static_cast<std::size_t>(std::lower_bound(centres.begin(), centres.end(), keys[id].centre) -
                                      centres.begin());
    };
    std::vector<std::uint32_t> tree(classes + 1, 0);
    std::vector<std::vector<std::uint32_t>> members(classes);
    std::vector<std::vector<std::int64_t>> firstPass(classes);
    for (std::size_t i = 0; i < run.size(); ++i) {
      const std::size_t c = classOf(run[i]);
      std::uint32_t notGreater = 0;
      for (std::size_t t = c + 1; t > 0; t -= t & (~t + 1)) notGreater += tree[t];
      for (std::size_t t = c + 1; t <= classes; t += t & (~t + 1)) ++tree[t];
      if (tie[c] != TieOrder::Simulate) continue;
      // Pair (j - 1, j) of the class takes part once member j has no larger row before it.
      if (!members[c].empty()) firstPass[c].push_back(static_cast<std::int64_t>(i - notGreater) + 1);
      members[c].push_back(run[i]);
    }
    for (std::size_t c = 0; c < classes; ++c) {
      if (tie[c] != TieOrder::Simulate) continue;
      CentreRun(members[c], keys, std::move(firstPass[c])).Run(cap);
      std::copy(members[c].begin(), members[c].end(),
                order.begin() + static_cast<std::ptrdiff_t>(blockStart[c]));
    }
  }
  std::copy(order.begin(), order.end(), run.begin());
}

struct LengthKey {
  double length;
  double centre;
};

// Receiver-length steps: inside each run of neighbours with the same source and the
// same code from `codes`, longer (left arrays) or shorter (right arrays) receivers
// first, equal lengths by electrode-number centre.
void LengthStep(Perm& p, std::span<const Key> keys, const std::vector<LengthKey>& lengths,
                double code1, double code2, bool longerFirst) {
  auto member = [&](const Key& k) { return k.code == code1 || k.code == code2; };
  auto linked = [](const Key& x, const Key& y) { return SameSource(x, y) && x.code == y.code; };
  auto exchange = [&](std::uint32_t x, std::uint32_t y) {
    const LengthKey& lx = lengths[x];
    const LengthKey& ly = lengths[y];
    if (longerFirst ? lx.length < ly.length : lx.length > ly.length) return true;
    return lx.length == ly.length && lx.centre > ly.centre;
  };
  ForEachSegment(p, keys, member, linked, [&](std::size_t lo, std::size_t hi) {
    bool finite = true;
    for (std::size_t k = lo; k < hi; ++k) {
      finite = finite && std::isfinite(lengths[p[k]].length) && std::isfinite(lengths[p[k]].centre);
    }
    if (finite) {
      // In order already, the segment stays as the stable sort would leave it.
      bool ordered = true;
      for (std::size_t k = lo + 1; k < hi && ordered; ++k) ordered = !exchange(p[k - 1], p[k]);
      if (!ordered) {
        std::stable_sort(p.begin() + lo, p.begin() + hi,
                         [&](std::uint32_t x, std::uint32_t y) { return exchange(y, x); });
      }
      return;
    }
    // Electrode numbers that are no numbers: the passes themselves.
    for (bool changed = true; changed;) {
      changed = false;
      for (std::size_t i = lo; i + 1 < hi; ++i) {
        if (exchange(p[i], p[i + 1])) {
          std::swap(p[i], p[i + 1]);
          changed = true;
        }
      }
    }
  });
}

double SortElectrodeLabel(double index, std::span<const elecrec> electrodes) {
  const auto i = RoundToInt32(index);
  if (!i || *i < 0 || static_cast<std::size_t>(*i) >= electrodes.size()) {
    throw std::out_of_range("Sorting by receiver length: electrode index " +
                            std::to_string(index) + " is not an electrode (0.." +
                            std::to_string(static_cast<long>(electrodes.size()) - 1) + ")");
  }
  return electrodes[static_cast<std::size_t>(*i)].label;
}

// Asks for every cache line of a row before it is read.
void PrefetchRow(const MeasurementRow& row) {
  const char* bytes = reinterpret_cast<const char*>(row.values().data());
  for (std::size_t b = 0; b < sizeof(double) * kRowColumns; b += 64) __builtin_prefetch(bytes + b);
}

// Applies the order in place: row k of the result is row p[k] of the input. The
// cycles of the order visit rows all over a table of tens of megabytes, so the
// rows a few steps ahead are asked for while the current one is copied.
void ApplyPermutation(MeasurementTable& rows, const Perm& p) {
  constexpr int kAhead = 4;
  std::vector<bool> done(rows.size(), false);
  for (std::size_t start = 0; start < rows.size(); ++start) {
    if (done[start] || p[start] == start) {
      done[start] = true;
      continue;
    }
    MeasurementRow held = std::move(rows[start]);
    std::size_t k = start;
    std::size_t ahead = p[k];
    for (int i = 0; i < kAhead && ahead != start; ++i) {
      PrefetchRow(rows[ahead]);
      ahead = p[ahead];
    }
    while (p[k] != start) {
      if (ahead != start) {
        PrefetchRow(rows[ahead]);
        ahead = p[ahead];
      }
      rows[k] = std::move(rows[p[k]]);
      done[k] = true;
      k = p[k];
    }
    rows[k] = std::move(held);
    done[k] = true;
  }
}

}  // namespace

SortOutcome SortProtocol(MeasurementTable& rows, std::span<const elecrec> electrodes) {
  const std::size_t count = rows.size();
  if (count > UINT32_MAX) throw std::length_error("Protocol too long to sort");
  // Megabytes for a large table: mapped as huge pages, each key written once.
  std::vector<Key, BigBlockAllocator<Key>> keysRoom;
  keysRoom.reserve(count);
  std::vector<std::uint32_t> notCanonical;  // rows NormalizeRow changes
  for (std::size_t r = 0; r < count; ++r) {
    const MeasurementRow& row = rows[r];
    Key k{row[col::A], row[col::B], row[col::M], row[col::N], std::fabs(row[col::K]), row[col::ArrayCode], 0};
    if (!IsCanonical(row)) notCanonical.push_back(static_cast<std::uint32_t>(r));
    if (k.a > k.b) std::swap(k.a, k.b);  // as NormalizeRow does
    if (k.m > k.n) std::swap(k.m, k.n);
    k.centre = (k.m + k.n) / 2;
    keysRoom.push_back(k);
  }
  const std::span<const Key> keys(keysRoom);
  Perm p(count);
  for (std::size_t r = 0; r < count; ++r) p[r] = static_cast<std::uint32_t>(r);

  if (count >= 2) {
    // A stable sort of a segment by one number of its keys (never NaN there): the
    // numbers are sorted beside their rows, so that the comparisons read one array
    // in order instead of keys all over memory.
    std::vector<std::pair<double, std::uint32_t>> byNumber;
    byNumber.reserve(count);
    auto sortBy = [&](std::size_t lo, std::size_t hi, auto number) {
      if (hi - lo < 2) return;
      byNumber.clear();
      // A segment in order already (rows the program wrote in order) stays as it is,
      // as the stable sort would leave it.
      bool ordered = true;
      for (std::size_t i = lo; i < hi; ++i) {
        byNumber.emplace_back(number(keys[p[i]]), p[i]);
        ordered = ordered && (i == lo || !(byNumber.back().first < byNumber[byNumber.size() - 2].first));
      }
      if (ordered) return;
      std::stable_sort(byNumber.begin(), byNumber.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      for (std::size_t i = lo; i < hi; ++i) p[i] = byNumber[i - lo].second;
    };
    // By source start; rows without A (and rows whose A is no number) stay in place.
    ForEachSegment(
        p, keys, [](const Key& k) { return k.a != -1.0 && !std::isnan(k.a); },
        [](const Key&, const Key&) { return true; },
        [&](std::size_t lo, std::size_t hi) {
          sortBy(lo, hi, [](const Key& k) { return k.a; });
        });
    // By source end among neighbours with the same A.
    ForEachSegment(
        p, keys, [](const Key& k) { return k.b != -1.0 && !std::isnan(k.b); },
        [](const Key& x, const Key& y) { return x.a == y.a; },
        [&](std::size_t lo, std::size_t hi) {
          sortBy(lo, hi, [](const Key& k) { return k.b; });
        });
    // By receiver centre with the |K| tie-break, capped at 2n - 1 passes.
    const std::int64_t cap = 2 * static_cast<std::int64_t>(count) - 1;
    ForEachSegment(
        p, keys, [](const Key&) { return true; }, SameSource,
        [&](std::size_t lo, std::size_t hi) {
          CentreStepOnRun(std::span<std::uint32_t>(p.data() + lo, hi - lo), keys, cap);
        });
    // By receiver centre again, equal centres keeping their order.
    ForEachSegment(
        p, keys, [](const Key& k) { return !std::isnan(k.centre); }, SameSource,
        [&](std::size_t lo, std::size_t hi) {
          sortBy(lo, hi, [](const Key& k) { return k.centre; });
        });
    // Receiver lengths of arrays 2 and 4, then 1 and 3. The electrode numbers of the
    // rows those steps can move are looked up first, so that a bad index throws
    // before the table changes.
    std::vector<LengthKey> lengths(count, LengthKey{0.0, 0.0});
    ForEachSegment(
        p, keys, [](const Key& k) { return k.code >= 1.0 && k.code <= 4.0 && k.code == std::floor(k.code); },
        [](const Key& x, const Key& y) { return SameSource(x, y) && x.code == y.code; },
        [&](std::size_t lo, std::size_t hi) {
          for (std::size_t i = lo; i < hi; ++i) {
            const Key& k = keys[p[i]];
            const double nm = SortElectrodeLabel(k.m, electrodes);
            const double nn = SortElectrodeLabel(k.n, electrodes);
            lengths[p[i]] = LengthKey{std::fabs(nm - nn), (nm + nn) / 2};
          }
        });
    LengthStep(p, keys, lengths, 2.0, 4.0, true);
    LengthStep(p, keys, lengths, 1.0, 3.0, false);
  }

  SortOutcome outcome;
  for (std::uint32_t r : notCanonical) {
    MeasurementRow& row = rows[r];
    // Exchanging the two electrodes of one dipole turns the sign of the geometric
    // factor; K follows, as the row's geometry would give it now.
    const bool oneDipole = (row[col::A] > row[col::B]) != (row[col::M] > row[col::N]);
    NormalizeRow(row);
    if (oneDipole && IsUsableFactor(row[col::K])) row[col::K] = -row[col::K];
  }
  outcome.normalised = !notCanonical.empty();
  for (std::size_t r = 0; r < count; ++r) {
    if (p[r] != r) outcome.reordered = true;
  }
  ApplyPermutation(rows, p);
  return outcome;
}

}  // namespace tarv
