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
#include <cstdint>

#include "model/key_groups.h"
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

using QuadGroups = KeyGroups<Quad, QuadHash>;
using DipoleGroups = KeyGroups<Dipole, DipoleHash>;

}  // namespace tarv::processing_detail
