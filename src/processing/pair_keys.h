#pragma once
// Keys for the partner searches of the quality-control commands. Two dipoles are
// the same when (min, max) of their electrode values are equal as doubles; an
// absent electrode (-1) takes part like any index. Searches go through hash maps
// keyed on these values, so that finding the first partner in table order costs a
// lookup instead of a scan of the table.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "model/survey.h"

namespace tarv::processing_detail {

// Order-free pair of two electrode values. NaN never equals anything, so a pair
// holding one has no partner; +0 and -0 are one value.
struct Dipole {
  double lo = 0.0;
  double hi = 0.0;

  static Dipole Of(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return {a + b, a + b};
    return {std::min(a, b) + 0.0, std::max(a, b) + 0.0};
  }
  bool comparable() const { return !std::isnan(lo) && !std::isnan(hi); }
  friend bool operator==(const Dipole&, const Dipole&) = default;
};

inline Dipole SourceOf(const MeasurementRow& r) { return Dipole::Of(r[col::A], r[col::B]); }
inline Dipole ReceiverOf(const MeasurementRow& r) { return Dipole::Of(r[col::M], r[col::N]); }

// A source and a receiver dipole.
struct Quad {
  Dipole ab;
  Dipole mn;
  bool comparable() const { return ab.comparable() && mn.comparable(); }
  Quad Reciprocal() const { return {mn, ab}; }
  friend bool operator==(const Quad&, const Quad&) = default;
};

inline Quad QuadOf(const MeasurementRow& r) { return {SourceOf(r), ReceiverOf(r)}; }

inline std::uint64_t Mix(std::uint64_t h, double v) {
  // splitmix64 finaliser over the running hash and the value's bits.
  std::uint64_t x =
      h ^ (std::bit_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct DipoleHash {
  std::size_t operator()(const Dipole& d) const { return Mix(Mix(0, d.lo), d.hi); }
};
struct QuadHash {
  std::size_t operator()(const Quad& q) const {
    return Mix(Mix(Mix(Mix(0, q.ab.lo), q.ab.hi), q.mn.lo), q.mn.hi);
  }
};

// A double as a hash key: exact equality, +0 and -0 one value. Callers keep NaN out.
struct ExactValue {
  double v = 0.0;
  explicit ExactValue(double x) : v(x + 0.0) {}
  friend bool operator==(const ExactValue&, const ExactValue&) = default;
};
struct ExactValueHash {
  std::size_t operator()(const ExactValue& e) const { return Mix(0, e.v); }
};

// Items (rows or entries, by index) grouped by a key (a Quad, a Dipole, ...), each
// group in item order. One open-addressed table of groups and one link per item:
// building costs a lookup per item and no allocation per group, which matters at
// 100,000 rows.
template <class Key, class Hash>
class KeyGroups {
 public:
  static constexpr std::int32_t kNone = -1;

  // Groups items 0..keys.size()-1; an item whose `use` is 0 or whose key is not
  // comparable belongs to no group.
  KeyGroups(std::span<const Key> keys, std::span<const std::uint8_t> use) {
    if (keys.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Too many rows to pair");
    std::size_t cap = 16;
    while (cap < 2 * keys.size()) cap <<= 1;
    mask_ = cap - 1;
    slots_.assign(cap, kNone);
    next_.assign(keys.size(), kNone);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!use[i] || !keys[i].comparable()) continue;
      std::size_t h = Hash{}(keys[i]) & mask_;
      while (slots_[h] != kNone && groups_[static_cast<std::size_t>(slots_[h])].key != keys[i])
        h = (h + 1) & mask_;
      const auto item = static_cast<std::int32_t>(i);
      if (slots_[h] == kNone) {
        slots_[h] = static_cast<std::int32_t>(groups_.size());
        groups_.push_back({keys[i], item, item, item, 1});
      } else {
        Group& g = groups_[static_cast<std::size_t>(slots_[h])];
        next_[static_cast<std::size_t>(g.tail)] = item;
        g.tail = item;
        ++g.size;
      }
    }
  }

  // The group of `key`, kNone when no item has it.
  std::int32_t Find(const Key& key) const {
    if (!key.comparable()) return kNone;
    for (std::size_t h = Hash{}(key) & mask_;; h = (h + 1) & mask_) {
      const std::int32_t g = slots_[h];
      if (g == kNone || groups_[static_cast<std::size_t>(g)].key == key) return g;
    }
  }

  // The first item of group `g` after `item`, kNone when none. The calls for one
  // group must come with items that never decrease: a cursor per group moves on.
  std::int32_t FirstAfter(std::int32_t g, std::int32_t item) {
    Group& gr = groups_[static_cast<std::size_t>(g)];
    while (gr.cursor != kNone && gr.cursor <= item) gr.cursor = next_[static_cast<std::size_t>(gr.cursor)];
    return gr.cursor;
  }

  std::size_t GroupCount() const { return groups_.size(); }
  const Key& KeyOf(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)].key; }
  std::int32_t Head(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)].head; }
  std::int32_t Size(std::int32_t g) const { return groups_[static_cast<std::size_t>(g)].size; }
  // The item after `item` in its group, kNone at the end.
  std::int32_t Next(std::int32_t item) const { return next_[static_cast<std::size_t>(item)]; }

 private:
  struct Group {
    Key key;
    std::int32_t head, tail, cursor, size;
  };
  std::size_t mask_ = 0;
  std::vector<std::int32_t> slots_;
  std::vector<Group> groups_;
  std::vector<std::int32_t> next_;
};

using QuadGroups = KeyGroups<Quad, QuadHash>;
using DipoleGroups = KeyGroups<Dipole, DipoleHash>;

}  // namespace tarv::processing_detail
