#include "model/geometry.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "model/current_values.h"
#include "model/geometry_detail.h"
#include "model/number_text.h"
#include "model/switch_mode_tables.h"
#include "platform/rounding.h"

namespace tarv {

namespace detail {

std::string IndexText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // The formatter writes the absent marker as "*", which says nothing here.
  if (v == MissingValue) return "123456789 (missing value)";
  return FloatToStrDigits(v, 6, 1);
}

int RowIndex(double v) { return RoundToInt32Or(v, INT_MIN); }

bool IsIndexOrAbsent(int e, std::size_t count) {
  return e == -1 || (e >= 0 && static_cast<std::size_t>(e) < count);
}

[[noreturn]] void ThrowBadIndex(const char* what, double found, std::size_t count,
                                bool absentAllowed) {
  std::string msg = std::string(what) + " index " + IndexText(found) + " out of range (expected ";
  if (count == 0) {
    msg += absentAllowed ? "-1; there are none)" : "an index; there are none)";
  } else {
    msg += (absentAllowed ? "-1 or 0.." : "0..") + std::to_string(count - 1) + ")";
  }
  throw std::out_of_range(msg);
}

void CheckRowIndex(std::size_t i, std::size_t count) {
  if (i >= count) {
    throw std::out_of_range("Row index " + std::to_string(i) + " out of range (expected 0.." +
                            std::to_string(static_cast<long long>(count) - 1) + ")");
  }
}

double Distance(const elecrec& a, const elecrec& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double Position(int e, int p, std::span<const elecrec> electrodes,
                std::span<const apr> profiles) {
  if (e == -1 || p == -1) return kAbsentDistance;
  if (e < 0 || static_cast<std::size_t>(e) >= electrodes.size()) {
    ThrowBadIndex("Electrode", e, electrodes.size());
  }
  if (p < 0 || static_cast<std::size_t>(p) >= profiles.size()) {
    ThrowBadIndex("Profile", p, profiles.size());
  }
  const elecrec& el = electrodes[static_cast<std::size_t>(e)];
  const apr& pr = profiles[static_cast<std::size_t>(p)];
  const double dx = el.x - pr.originX;
  const double dy = el.y - pr.originY;
  const double dz = el.z - pr.originZ;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace detail

using detail::IsIndexOrAbsent;
using detail::RowIndex;
using detail::ThrowBadIndex;

double ElectrodeDistance(int i, int j, std::span<const elecrec> electrodes) {
  if (i == -1 || j == -1) return kAbsentDistance;
  for (int e : {i, j}) {
    if (e < 0 || static_cast<std::size_t>(e) >= electrodes.size()) {
      ThrowBadIndex("Electrode", e, electrodes.size());
    }
  }
  return detail::Distance(electrodes[static_cast<std::size_t>(i)],
                          electrodes[static_cast<std::size_t>(j)]);
}

double ElectrodeToProfileOrigin(double e, double p, std::span<const elecrec> electrodes,
                                std::span<const apr> profiles) {
  const int ei = RowIndex(e);
  if (ei == -1) return kAbsentDistance;
  const int pi = RowIndex(p);
  // Here a profile of -1 is no profile at all, not an absent one.
  if (pi < 0 || static_cast<std::size_t>(pi) >= profiles.size()) {
    ThrowBadIndex("Profile", p, profiles.size(), false);
  }
  if (ei < 0 || static_cast<std::size_t>(ei) >= electrodes.size()) {
    ThrowBadIndex("Electrode", e, electrodes.size());
  }
  return detail::Position(ei, pi, electrodes, profiles);
}

ProfileOriginDistances::ProfileOriginDistances(const SurveyModel& model)
    : model_(model), electrodes_(model.Electrodes.size()) {
  const std::size_t size = electrodes_ * model.Profiles.size();
  if (size <= (std::size_t{1} << 22)) known_.assign(size, MissingValue);
}

double ProfileOriginDistances::operator()(double e, double profile) {
  const std::int32_t ei = RoundToInt32Or(e, INT32_MIN), pi = RoundToInt32Or(profile, INT32_MIN);
  if (ei < 0 || pi < 0 || static_cast<std::size_t>(ei) >= electrodes_ ||
      static_cast<std::size_t>(pi) * electrodes_ >= known_.size()) {
    return ElectrodeToProfileOrigin(e, profile, model_.Electrodes, model_.Profiles);
  }
  double& d = known_[static_cast<std::size_t>(pi) * electrodes_ + static_cast<std::size_t>(ei)];
  if (d == MissingValue) d = ElectrodeToProfileOrigin(e, profile, model_.Electrodes, model_.Profiles);
  return d;
}

double PositionAlongProfile(double e, double p, std::span<const elecrec> electrodes,
                            std::span<const apr> profiles) {
  const int ei = RowIndex(e);
  const int pi = RowIndex(p);
  if (ei == -1 || pi == -1) return kAbsentDistance;
  // Report the row's own value, not its rounding fallback.
  if (!IsIndexOrAbsent(ei, electrodes.size())) ThrowBadIndex("Electrode", e, electrodes.size());
  if (!IsIndexOrAbsent(pi, profiles.size())) ThrowBadIndex("Profile", p, profiles.size());
  return detail::Position(ei, pi, electrodes, profiles);
}

namespace {

// Whether a sum of reciprocal distances may be 0 for all its rounding: each distance
// is a double computed from coordinate differences, squares and a square root, within
// 4 units of its last place (2 machine epsilons), and so is each reciprocal; a sum
// no larger than that error of all its terms together has no sign of its own. K of
// such a sum would be a number of 1e20 whose size and sign are the rounding's.
bool WithinRounding(long double sum, long double sizeOfTerms) {
  constexpr long double kTermError = 2 * static_cast<long double>(std::numeric_limits<double>::epsilon());
  return std::fabs(sum) <= kTermError * sizeOfTerms;
}

}  // namespace

double GeometricFactor(std::span<const elecrec> electrodes, int a, int b, int m, int n,
                       bool oneBased) {
  // 64-bit so that shifting a one-based INT_MIN cannot overflow.
  std::array<long long, 4> idx{a, b, m, n};
  if (oneBased) {
    for (auto& v : idx) {
      if (v != -1) --v;
    }
  }
  const long long last = static_cast<long long>(electrodes.size()) - 1;
  for (long long v : idx) {
    if (v < -1 || v > last) return kInvalidIndexFactor;
  }

  // An absent electrode stands 1e30 m away, so its terms vanish.
  constexpr double kFar = 1e30;
  auto at = [&](long long v) -> const elecrec& { return electrodes[static_cast<std::size_t>(v)]; };
  auto direct = [&](long long c, long long p) {
    return (c < 0 || p < 0) ? kFar : detail::Distance(at(c), at(p));
  };
  // Image of the current electrode mirrored at the surface.
  auto image = [&](long long c, long long p) {
    if (c < 0 || p < 0) return kFar;
    const elecrec& ce = at(c);
    const elecrec& pe = at(p);
    const double dx = ce.x - pe.x;
    const double dy = ce.y - pe.y;
    const double dz = ce.mirrorZ - pe.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  const auto [ia, ib, im, in] = idx;
  const double am = direct(ia, im), an = direct(ia, in), bm = direct(ib, im), bn = direct(ib, in);
  const double ami = image(ia, im), ani = image(ia, in), bmi = image(ib, im), bni = image(ib, in);

  if (am == 0 || an == 0 || bm == 0 || bn == 0) return MissingValue;
  using L = long double;
  if (WithinRounding(1.0L / am - 1.0L / an - 1.0L / bm + 1.0L / bn,
                     1.0L / am + 1.0L / an + 1.0L / bm + 1.0L / bn)) {
    return MissingValue;
  }
  // The image terms take part in the denominator too, so it is tested as a whole.
  const L denom = (0.5L / am + 0.5L / L(ami)) - (0.5L / an + 0.5L / L(ani)) -
                  (0.5L / bm + 0.5L / L(bmi)) + (0.5L / bn + 0.5L / L(bni));
  const L size = (0.5L / am + 0.5L / L(ami)) + (0.5L / an + 0.5L / L(ani)) +
                 (0.5L / bm + 0.5L / L(bmi)) + (0.5L / bn + 0.5L / L(bni));
  if (!std::isfinite(denom) || WithinRounding(denom, size)) return MissingValue;
  const double k = static_cast<double>(2 * std::numbers::pi_v<L> / denom);
  if (!std::isfinite(k) || k == 0) return MissingValue;
  return k;
}

bool IsUsableFactor(double k) {
  return k != MissingValue && k != kInvalidIndexFactor && std::isfinite(k) && k != 0;
}

namespace {

bool IsRemote(int k, std::span<const elecrec> electrodes) {
  return k >= 0 && static_cast<std::size_t>(k) < electrodes.size() &&
         electrodes[static_cast<std::size_t>(k)].remote != 0;
}

// The electrodes of the row's profile; null for a profile index outside `profiles`.
const arofintM* ProfileElectrodes(double profile, std::span<const apr> profiles) {
  const int p = detail::RowIndex(profile);
  if (p < 0 || static_cast<std::size_t>(p) >= profiles.size()) return nullptr;
  return &profiles[static_cast<std::size_t>(p)].electrodes;
}

}  // namespace

bool StandsOffLine(int e, double profile, std::span<const elecrec> electrodes,
                   std::span<const apr> profiles) {
  if (!IsRemote(e, electrodes)) return false;
  const arofintM* listed = ProfileElectrodes(profile, profiles);
  return listed != nullptr && std::find(listed->begin(), listed->end(), e) == listed->end();
}

std::array<int, 4> PlacedElectrodes(int a, int b, int m, int n, double profile,
                                    std::span<const elecrec> electrodes,
                                    std::span<const apr> profiles) {
  std::array<int, 4> e{a, b, m, n};
  // Surveys without remote electrodes in their rows pass at once.
  if (!std::any_of(e.begin(), e.end(), [&](int k) { return IsRemote(k, electrodes); })) return e;
  const arofintM* listed = ProfileElectrodes(profile, profiles);
  if (listed == nullptr) return e;
  bool far = false;
  for (int& k : e) {
    if (IsRemote(k, electrodes) && std::find(listed->begin(), listed->end(), k) == listed->end()) {
      k = -1;
      far = true;
    }
  }
  if (far) {
    if (e[1] == -1) std::swap(e[0], e[1]);
    if (e[3] == -1) std::swap(e[2], e[3]);
  }
  return e;
}

std::vector<std::uint8_t> OffLineRemotes(std::span<const elecrec> electrodes,
                                         std::span<const apr> profiles) {
  std::vector<std::uint8_t> off(electrodes.size(), 0);
  if (profiles.empty()) return off;
  for (std::size_t k = 0; k < electrodes.size(); ++k) off[k] = electrodes[k].remote != 0 ? 1 : 0;
  for (const apr& p : profiles) {
    for (const std::int32_t k : p.electrodes) {
      if (k >= 0 && static_cast<std::size_t>(k) < off.size()) off[static_cast<std::size_t>(k)] = 0;
    }
  }
  return off;
}

namespace {

struct Placement {
  double depth, x, receiverX, sourceX;
};

// The electrode patterns that have a placement: four electrodes, pole-dipole
// (-1, B, M, N) and pole-pole (-1, B, -1, N).
enum class Pattern { None, Four, PoleDipole, PolePole };

Pattern PatternOf(int a, int m, int n) {
  if (a != -1 && m != -1 && n != -1) return Pattern::Four;
  if (a == -1 && m != -1 && n != -1) return Pattern::PoleDipole;
  if (a == -1 && m == -1) return Pattern::PolePole;
  return Pattern::None;
}

// Positions and pseudo-depth by the electrodes present; false when the row has no
// placement (A present with M absent, or a non-canonical pattern).
bool PlaceRow(int a, int b, int m, int n, double profile, std::span<const elecrec> electrodes,
              std::span<const apr> profiles, Placement& out) {
  auto pos = [&](int e) { return PositionAlongProfile(e, profile, electrodes, profiles); };
  auto dist = [&](int i, int j) { return ElectrodeDistance(i, j, electrodes); };

  const Pattern pattern = PatternOf(a, m, n);
  if (pattern == Pattern::Four) {
    const double am = dist(a, m), an = dist(a, n), bm = dist(b, m), bn = dist(b, n);
    const double ab = dist(a, b), mn = dist(m, n);
    const double pa = pos(a), pb = pos(b), pm = pos(m), pn = pos(n);
    out.sourceX = (pa + pb) / 2;
    // The product 3 * MN is exact in extended precision; a rounded one could make a
    // long-AB row compact.
    if (3.0L * mn >= ab) {
      out.depth = (am + an + bm + bn) / 8;
      out.x = (pa + pb + pm + pn) / 4;
    } else {
      out.depth = std::min((am + an) / 4, (bm + bn) / 4);
      out.x = (pm + pn) / 2;
    }
    out.receiverX = out.x;
    return true;
  }
  if (pattern == Pattern::PoleDipole) {
    const double bm = dist(b, m), bn = dist(b, n);
    const double pb = pos(b), pm = pos(m), pn = pos(n);
    out.depth = bm / 2 + bn / 2;
    out.x = (pm + pn) / 2;
    out.receiverX = out.x;
    out.sourceX = pb;
    return true;
  }
  if (pattern == Pattern::PolePole) {
    const double bn = dist(b, n);
    const double pb = pos(b), pn = pos(n);
    out.depth = bn / 2;
    out.x = (pb + pn) / 2;
    out.receiverX = pn;
    out.sourceX = pb;
    return true;
  }
  return false;
}

}  // namespace

void ComputeRowGeometry(std::size_t i, MeasurementTable& rows,
                        std::span<const elecrec> electrodes, std::span<const apr> profiles,
                        std::span<const double> currents) {
  detail::CheckRowIndex(i, rows.size());
  MeasurementRow& row = rows[i];
  const int a = RowIndex(row[col::A]), b = RowIndex(row[col::B]);
  const int m = RowIndex(row[col::M]), n = RowIndex(row[col::N]);
  const bool electrodesKnown =
      IsIndexOrAbsent(a, electrodes.size()) && IsIndexOrAbsent(b, electrodes.size()) &&
      IsIndexOrAbsent(m, electrodes.size()) && IsIndexOrAbsent(n, electrodes.size());

  // Everything that can fail comes before the first write.
  Placement place{};
  bool placed = false;
  if (electrodesKnown) {
    const auto [pa, pb, pm, pn] = PlacedElectrodes(a, b, m, n, row[col::Profile], electrodes, profiles);
    placed = PlaceRow(pa, pb, pm, pn, row[col::Profile], electrodes, profiles, place);
  }

  if (placed) {
    row[col::Depth] = place.depth;
    row[col::PositionX] = place.x;
    row[col::ReceiverX] = place.receiverX;
    row[col::SourceX] = place.sourceX;
  }

  const double k = GeometricFactor(electrodes, a, b, m, n, false);
  const bool kUsable = IsUsableFactor(k);
  row[col::K] = k;
  row[col::InvK] = kUsable ? std::fabs(1 / k) : MissingValue;

  const double u = row[col::U];
  if (u == MissingValue && row[col::UI] == MissingValue && row[col::Rho] != MissingValue &&
      kUsable) {
    row[col::UI] = std::fabs(row[col::Rho] / k);
  }
  if (u != MissingValue) {
    // The current the voltage was measured with; a current index the list does not
    // hold, without a current read with the row, means the current is unknown.
    const std::optional<double> amps = RowCurrentAmperes(row, currents);
    if (amps && std::isfinite(*amps) && *amps != 0) {
      row[col::UI] = std::fabs(u / (*amps * 1000));
    } else if (ReadCurrentUnknown(row)) {
      // The file said it did not know the current: no U/I was measured, whatever
      // a current of the list once made of it, nor the apparent resistivity of it.
      row[col::UI] = MissingValue;
      row[col::Rho] = MissingValue;
    }
  }
  // No apparent resistivity without a factor to make it, neither the file's.
  if (row[col::UI] != MissingValue || !kUsable) {
    row[col::Rho] = kUsable ? std::fabs(row[col::UI] * k) : MissingValue;
  }
}

bool RowGeometryFails(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      std::span<const apr> profiles) {
  const int a = RowIndex(row[col::A]), b = RowIndex(row[col::B]);
  const int m = RowIndex(row[col::M]), n = RowIndex(row[col::N]);
  const bool electrodesKnown =
      IsIndexOrAbsent(a, electrodes.size()) && IsIndexOrAbsent(b, electrodes.size()) &&
      IsIndexOrAbsent(m, electrodes.size()) && IsIndexOrAbsent(n, electrodes.size());
  if (!electrodesKnown) return false;
  const int p = RowIndex(row[col::Profile]);
  if (IsIndexOrAbsent(p, profiles.size())) return false;
  // The positions look at the profile through every electrode of the pattern that
  // is present (PositionAlongProfile).
  switch (PatternOf(a, m, n)) {
    case Pattern::Four:
      return true;  // A is present
    case Pattern::PoleDipole:
      return true;  // M is present
    case Pattern::PolePole:
      return b != -1 || n != -1;
    case Pattern::None:
      break;
  }
  return false;
}

void ComputeRowGeometry(std::size_t i, SurveyModel& model, std::span<const double> currents) {
  ComputeRowGeometry(i, model.Measurements, model.Electrodes, model.Profiles, currents);
}

void FindProfileOrigins(arpr& profiles, std::span<const elecrec> electrodes) {
  for (std::size_t p = 0; p < profiles.size(); ++p) {
    for (std::int32_t e : profiles[p].electrodes) {
      if (e < 0 || static_cast<std::size_t>(e) >= electrodes.size()) {
        throw std::out_of_range("Profile " + std::to_string(p) + " lists electrode index " +
                                std::to_string(e) + " (expected 0.." +
                                std::to_string(static_cast<long long>(electrodes.size()) - 1) +
                                ")");
      }
    }
  }
  for (apr& pr : profiles) {
    if (!pr.electrodes.empty()) {
      double cx = 1e10, cy = 1e10, cz = 1e10;
      for (std::int32_t e : pr.electrodes) {
        const elecrec& el = electrodes[static_cast<std::size_t>(e)];
        cx = std::min(cx, el.x);
        cy = std::min(cy, el.y);
        cz = std::min(cz, el.z);
      }
      bool first = true;
      double nearest = 0, farthest = 0;
      for (std::int32_t e : pr.electrodes) {
        const elecrec& el = electrodes[static_cast<std::size_t>(e)];
        const double dx = el.x - cx, dy = el.y - cy, dz = el.z - cz;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Strict comparisons: on ties the first electrode stays.
        if (first || d < nearest) {
          nearest = d;
          pr.originX = el.x;
          pr.originY = el.y;
          pr.originZ = el.z;
        }
        if (first || d > farthest) {
          farthest = d;
          pr.endX = el.x;
          pr.endY = el.y;
          pr.endZ = el.z;
        }
        first = false;
      }
    }
    pr.startPos = 0;
    const double dx = pr.endX - pr.originX, dy = pr.endY - pr.originY,
                 dz = pr.endZ - pr.originZ;
    pr.endPos = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
}

void FindProfileOrigins(SurveyModel& model) { FindProfileOrigins(model.Profiles, model.Electrodes); }

}  // namespace tarv
