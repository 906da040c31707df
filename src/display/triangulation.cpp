#include "display/triangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarv {

CircumTest CircumTest::Prepare(double x1, double y1, double x2, double y2, double x3, double y3) {
  constexpr double eps = 0.0001;
  CircumTest c;
  const bool a = std::fabs(y1 - y2) <= eps;
  const bool b = std::fabs(y2 - y3) <= eps;
  if (a && b) {
    c.kind = Kind::AtOrAbove;
    c.level = y1;
    return c;
  }
  double xc = 0.0;
  double yc = 0.0;
  if (!a && !b) {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx1 = (x1 + x2) / 2;
    const double mx2 = (x2 + x3) / 2;
    const double my1 = (y1 + y2) / 2;
    const double my2 = (y2 + y3) / 2;
    if (std::fabs(m1 - m2) > eps) {
      xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
      yc = m1 * (xc - mx1) + my1;
    } else {
      if ((y1 < y2 && y2 < y3) || (y3 < y2 && y2 < y1)) {
        c.kind = Kind::LeftOf;
        c.level = x1;
        return c;
      }
      xc = x1;
      yc = (y1 + y3) / 2;
    }
  } else if (b) {
    const double m1 = -(x2 - x1) / (y2 - y1);
    const double mx1 = (x1 + x2) / 2;
    const double my1 = (y1 + y2) / 2;
    xc = (x3 + x2) / 2;
    yc = m1 * (xc - mx1) + my1;
  } else {
    const double m2 = -(x3 - x2) / (y3 - y2);
    const double mx2 = (x2 + x3) / 2;
    const double my2 = (y2 + y3) / 2;
    xc = (x2 + x1) / 2;
    yc = m2 * (xc - mx2) + my2;
  }
  c.kind = Kind::Circle;
  c.xc = xc;
  c.yc = yc;
  const double dx = x2 - xc;
  const double dy = y2 - yc;
  c.rsqr = dx * dx + dy * dy;
  return c;
}

bool InCircumCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                    double y3) {
  return CircumTest::Prepare(x1, y1, x2, y2, x3, y3).Test(xp, yp);
}

namespace {

using Int = std::int64_t;
__extension__ typedef __int128 Wide;

constexpr std::int32_t kGhost = 0;  // the vertex at infinity (node slot 0 is unused)
constexpr std::int32_t kNone = -1;
constexpr int kLatticeBits = 30;

// > 0 when a, b, c turn counterclockwise (x to the right, y up), < 0 clockwise;
// a stretch of one axis keeps the sign. Coordinates within 2^30: the products stay
// within 2^60.
inline Int Orient(const LatticePoint& a, const LatticePoint& b, const LatticePoint& c) {
  return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
}

// The circle test sees y stretched by sx / sy (the extents of the lattice's axes).
// Kept as the squares of the two extents, each at most 2^60.
struct Stretch {
  Int sx2 = 1;
  Int sy2 = 1;
};

__extension__ typedef unsigned __int128 UWide;

// x * p as a 192-bit number (high 128 bits, low 64 bits).
struct Product {
  UWide high;
  std::uint64_t low;
};
inline Product Multiply(UWide x, std::uint64_t p) {
  const UWide low = UWide(static_cast<std::uint64_t>(x)) * p;
  const UWide high = UWide(static_cast<std::uint64_t>(x >> 64)) * p + (low >> 64);
  return {high, static_cast<std::uint64_t>(low)};
}

inline int SignOf(Wide v) { return (v > 0) - (v < 0); }

// The sign of p * a + q * b for p, q >= 0, exactly.
inline int SignOfSum(Wide a, Int p, Wide b, Int q) {
  const int sa = p == 0 ? 0 : SignOf(a);
  const int sb = q == 0 ? 0 : SignOf(b);
  if (sa == 0 || sa == sb) return sb == 0 ? sa : sb;
  if (sb == 0) return sa;
  const Product x = Multiply(UWide(a < 0 ? -a : a), static_cast<std::uint64_t>(p));
  const Product y = Multiply(UWide(b < 0 ? -b : b), static_cast<std::uint64_t>(q));
  if (x.high != y.high) return x.high > y.high ? sa : sb;
  if (x.low != y.low) return x.low > y.low ? sa : sb;
  return 0;
}

// The sign of the circle determinant of a, b, c, d with y stretched: > 0 when d lies
// inside the circle through a, b, c taken counterclockwise. With the differences to
// d and s = sx / sy the determinant is s * sum((dx^2 + s^2 dy^2) * cross); times
// sy^2 / s that is sy^2 * A + sx^2 * B with A = sum(dx^2 * cross) and B =
// sum(dy^2 * cross). Differences stay within 2^30, so each of A and B is below 2^124.
// Floating point decides when its error bound allows; ties and near-ties are
// decided on the integers.
inline int InCircle(const LatticePoint& a, const LatticePoint& b, const LatticePoint& c,
                    const LatticePoint& d, const Stretch& s) {
  const Int adx = a.x - d.x, ady = a.y - d.y;
  const Int bdx = b.x - d.x, bdy = b.y - d.y;
  const Int cdx = c.x - d.x, cdy = c.y - d.y;
  {
    const double ax = static_cast<double>(adx), ay = static_cast<double>(ady);
    const double bx = static_cast<double>(bdx), by = static_cast<double>(bdy);
    const double cx = static_cast<double>(cdx), cy = static_cast<double>(cdy);
    const double pa = bx * cy, qa = cx * by;
    const double pb = cx * ay, qb = ax * cy;
    const double pc = ax * by, qc = bx * ay;
    const double ca = pa - qa, cb = pb - qb, cc = pc - qc;
    const double ax2 = ax * ax, bx2 = bx * bx, cx2 = cx * cx;
    const double ay2 = ay * ay, by2 = by * by, cy2 = cy * cy;
    const double sx2 = static_cast<double>(s.sx2), sy2 = static_cast<double>(s.sy2);
    const double det = sy2 * (ax2 * ca + bx2 * cb + cx2 * cc) + sx2 * (ay2 * ca + by2 * cb + cy2 * cc);
    const double ta = std::fabs(pa) + std::fabs(qa), tb = std::fabs(pb) + std::fabs(qb),
                 tc = std::fabs(pc) + std::fabs(qc);
    const double permanent = sy2 * (ax2 * ta + bx2 * tb + cx2 * tc) + sx2 * (ay2 * ta + by2 * tb + cy2 * tc);
    // About ten roundings lie between det and the exact value, each within 2^-53
    // of the permanent.
    const double bound = 0x1p-48 * permanent;
    if (det > bound) return 1;
    if (det < -bound) return -1;
  }
  const Int ca = bdx * cdy - cdx * bdy;
  const Int cb = cdx * ady - adx * cdy;
  const Int cc = adx * bdy - bdx * ady;
  const Wide horizontal = Wide(adx * adx) * ca + Wide(bdx * bdx) * cb + Wide(cdx * cdx) * cc;
  const Wide vertical = Wide(ady * ady) * ca + Wide(bdy * bdy) * cb + Wide(cdy * cdy) * cc;
  return SignOfSum(horizontal, s.sy2, vertical, s.sx2);
}

// p on the closed segment from u to w, given that the three are on one line.
inline bool OnSegment(const LatticePoint& u, const LatticePoint& w, const LatticePoint& p) {
  return std::min(u.x, w.x) <= p.x && p.x <= std::max(u.x, w.x) && std::min(u.y, w.y) <= p.y &&
         p.y <= std::max(u.y, w.y);
}

}  // namespace

namespace {

// The step of one axis's lattice: the finest power of ten 10^k that keeps the
// axis's extent within 2^30 steps. Positions given in decimals (electrodes every
// 0.2 m, midpoints, pseudo-depths) are whole multiples of it, so nodes on one line
// in decimals stay exactly on one line, which no binary step keeps. Beyond the
// powers of ten that a double holds exactly the step is a power of two.
class AxisStep {
 public:
  explicit AxisStep(double range) {
    if (!(range > 0) || !std::isfinite(range)) return;
    int k = static_cast<int>(std::ceil(std::log10(range))) - 9;
    if (k > -kExactTens && k < kExactTens) {
      // log10 may be off by one either way near a power of ten.
      while (k < kExactTens && Steps(range, k) > kLatticeSize) ++k;
      while (k > -kExactTens && Steps(range, k - 1) <= kLatticeSize) --k;
      if (Steps(range, k) <= kLatticeSize) {
        decimal_ = true;
        k_ = k;
        tens_ = Tens(k < 0 ? -k : k);
        return;
      }
    }
    int e = 0;
    std::frexp(range, &e);  // range < 2^e
    k_ = kLatticeBits - e;
  }

  // The number of steps in `d` >= 0, to the nearest.
  std::int64_t Place(double d) const {
    if (!decimal_) return std::llround(std::ldexp(d, k_));
    return std::llround(k_ < 0 ? d * tens_ : d / tens_);
  }

 private:
  static constexpr int kExactTens = 22;  // 10^22 is the largest power of ten a double holds
  static constexpr double kLatticeSize = 0x1p30;

  static double Tens(int k) {
    double t = 1.0;
    for (int i = 0; i < k; ++i) t *= 10.0;
    return t;
  }
  // d / 10^k with one rounding: 10^|k| is exact.
  static double Steps(double d, int k) { return k < 0 ? d * Tens(-k) : d / Tens(k); }

  bool decimal_ = false;  // the step is 10^k, else 2^-k
  int k_ = 0;
  double tens_ = 1.0;  // 10^|k|
};

}  // namespace

void PlaceOnLattice(std::int32_t n, std::span<const double> x, std::span<const double> y,
                    std::vector<LatticePoint>& out) {
  out.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, LatticePoint{});
  if (n < 1) return;
  double x0 = x[1], x1 = x[1], y0 = y[1], y1 = y[1];
  for (std::int32_t i = 2; i <= n; ++i) {
    x0 = std::min(x0, x[i]);
    x1 = std::max(x1, x[i]);
    y0 = std::min(y0, y[i]);
    y1 = std::max(y1, y[i]);
  }
  // Each axis on its own step: the stretch of the circle test is applied there.
  const AxisStep sx(x1 - x0);
  const AxisStep sy(y1 - y0);
  for (std::int32_t i = 1; i <= n; ++i) {
    out[i].x = sx.Place(x[i] - x0);
    out[i].y = sy.Place(y[i] - y0);
  }
}

// The insertion on a mesh of triangles with neighbour links. Triangle t has
// vertices v[t][0..2] (clockwise; kGhost for the vertex at infinity) and, across its
// edge k from v[k] to v[k+1], the neighbour nb[t][k].
class DelaunayWorkspace {
 public:
  std::int32_t Run(std::int32_t n, std::span<const double> x, std::span<const double> y,
                   std::span<const std::uint8_t> blank, std::vector<TriangleVertices>& out) {
    n_ = n;
    PlaceOnLattice(n, x, y, p_);
    // The extents of the lattice's axes; the smallest coordinate of each is 0.
    Int sx = 0, sy = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      sx = std::max(sx, p_[static_cast<std::size_t>(i)].x);
      sy = std::max(sy, p_[static_cast<std::size_t>(i)].y);
    }
    stretch_ = {sx * sx, sy * sy};
    v_.clear();
    nb_.clear();
    free_.clear();
    conflict_.clear();
    checked_.clear();
    stamp_ = 0;
    last_ = kNone;
    startAt_.assign(static_cast<std::size_t>(n) + 1, kNone);
    endAt_.assign(static_cast<std::size_t>(n) + 1, kNone);
    InsertionOrder();

    // While the nodes seen so far lie on one line there is no triangle: they wait,
    // one per place, until the first node off their line.
    std::vector<std::int32_t> chain;
    std::size_t k = 0;
    for (; k < order_.size(); ++k) {
      if (Collinear(chain, order_[k])) continue;
      StartMesh(chain, order_[k]);
      ++k;
      break;
    }
    for (; k < order_.size(); ++k) Insert(order_[k]);
    return Collect(blank, out);
  }

 private:
  const LatticePoint& P(std::int32_t i) const { return p_[static_cast<std::size_t>(i)]; }
  bool Alive(std::int32_t t) const { return v_[t][0] != kNone; }
  static int Next(int k) { return k == 2 ? 0 : k + 1; }

  // Adds node i to the waiting line of nodes; false when it lies off the line.
  bool Collinear(std::vector<std::int32_t>& chain, std::int32_t i) {
    for (std::int32_t& c : chain) {
      if (P(c) == P(i)) {
        c = std::max(c, i);  // a later node takes the place of an earlier one
        return true;
      }
    }
    if (chain.size() >= 2 && Orient(P(chain[0]), P(chain[1]), P(i)) != 0) return false;
    chain.push_back(i);
    return true;
  }

  // The fan from the first node off the line to the line's nodes in order along it,
  // and the ghost triangles of its hull edges.
  void StartMesh(std::vector<std::int32_t>& chain, std::int32_t apex) {
    std::sort(chain.begin(), chain.end(), [&](std::int32_t a, std::int32_t b) {
      return P(a).x != P(b).x ? P(a).x < P(b).x : P(a).y < P(b).y;
    });
    const bool clockwise = Orient(P(chain[0]), P(chain[1]), P(apex)) < 0;
    std::vector<std::int32_t> real;
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
      const std::int32_t a = clockwise ? chain[j] : chain[j + 1];
      const std::int32_t b = clockwise ? chain[j + 1] : chain[j];
      real.push_back(NewTriangle(a, b, apex));
    }
    // Hull edges: the line's edges and the two edges to the apex.
    std::vector<std::int32_t> all = real;
    for (std::int32_t t : real) {
      for (int k = 0; k < 3; ++k) {
        const std::int32_t a = v_[t][k], b = v_[t][Next(k)];
        const bool inner = (a == apex || b == apex) && a != chain.front() && b != chain.front() &&
                           a != chain.back() && b != chain.back();
        if (!inner) all.push_back(NewTriangle(b, a, kGhost));
      }
    }
    LinkAll(all);
    last_ = real.back();
  }

  // Links every edge of `tris` to the triangle that holds it the other way.
  void LinkAll(const std::vector<std::int32_t>& tris) {
    std::vector<std::pair<std::uint64_t, std::int32_t>> half;  // (a, b) -> t * 3 + k
    for (std::int32_t t : tris) {
      for (int k = 0; k < 3; ++k) {
        const auto a = static_cast<std::uint32_t>(v_[t][k]), b = static_cast<std::uint32_t>(v_[t][Next(k)]);
        half.emplace_back((std::uint64_t{a} << 32) | b, t * 3 + k);
      }
    }
    std::sort(half.begin(), half.end());
    for (const auto& [key, tk] : half) {
      const std::uint64_t reverse = (key << 32) | (key >> 32);
      auto it = std::lower_bound(half.begin(), half.end(), std::pair{reverse, std::int32_t{-1}});
      if (it == half.end() || it->first != reverse) {
        throw std::logic_error("triangulation: an edge without its other side");
      }
      nb_[tk / 3][tk % 3] = it->second / 3;
    }
  }

  std::int32_t NewTriangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    std::int32_t t;
    if (!free_.empty()) {
      t = free_.back();
      free_.pop_back();
    } else {
      t = static_cast<std::int32_t>(v_.size());
      v_.emplace_back();
      nb_.emplace_back();
      conflict_.push_back(0);
      checked_.push_back(0);
    }
    v_[t] = {a, b, c};
    nb_[t] = {kNone, kNone, kNone};
    return t;
  }

  // Whether node i lies inside the circle of triangle t; for a ghost triangle, beyond
  // its hull edge or on it between its ends. A node exactly on the circle is decided
  // as if every node were lifted onto the paraboloid and then lowered a little, a
  // later node by far more than all earlier ones: among nodes on one circle the
  // latest counts as inside the circle of the others. The answer is then the same
  // whatever the order of insertion, and in the order of the nodes it is "on the
  // circle is inside".
  bool InConflict(std::int32_t t, std::int32_t i) const {
    const auto& v = v_[t];
    const LatticePoint& p = P(i);
    for (int k = 0; k < 3; ++k) {
      if (v[k] != kGhost) continue;
      const std::int32_t u = v[Next(k)], w = v[Next(Next(k))];
      const Int o = Orient(P(u), P(w), p);
      if (o != 0) return o < 0;
      if (!OnSegment(P(u), P(w), p)) return false;
      // At an end of the edge: the later of the two nodes at that place stays.
      if (p == P(u)) return i > u;
      if (p == P(w)) return i > w;
      return true;
    }
    // Clockwise: inside means a negative determinant.
    const int d = InCircle(P(v[0]), P(v[1]), P(v[2]), p, stretch_);
    if (d != 0) return d < 0;
    // On the circle. Lowering node i by e takes it inside; lowering vertex m by e
    // lowers the circle's plane at p by e times the barycentric weight of m at p,
    // which takes i outside where the weight is positive. The latest node whose
    // weight is not zero decides.
    std::array<std::pair<std::int32_t, int>, 4> byAge = {
        std::pair{i, -1}, std::pair{v[0], 0}, std::pair{v[1], 1}, std::pair{v[2], 2}};
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a.first > b.first; });
    for (const auto& [node, k] : byAge) {
      if (k < 0) return true;
      // The weight of vertex k at p has the sign of the orientation of (p, the
      // other two) against the clockwise (negative) orientation of the triangle.
      const Int o = Orient(p, P(v[Next(k)]), P(v[Next(Next(k))]));
      if (o != 0) return o > 0;
    }
    return true;
  }

  // The order of insertion: rounds of doubling size drawn at random, each sorted
  // along a Hilbert curve, so that every walk is short and the expected work is
  // n log n on any layout. The triangles do not depend on it (see InConflict).
  void InsertionOrder() {
    order_.resize(static_cast<std::size_t>(n_));
    for (std::int32_t i = 0; i < n_; ++i) order_[static_cast<std::size_t>(i)] = i + 1;
    std::uint64_t r = 0x9E3779B97F4A7C15ull;
    for (std::size_t k = order_.size(); k > 1; --k) {
      r ^= r << 13;
      r ^= r >> 7;
      r ^= r << 17;
      std::swap(order_[k - 1], order_[r % k]);
    }
    keys_.resize(order_.size());
    for (std::size_t k = 0; k < order_.size(); ++k) {
      const LatticePoint& q = P(order_[k]);
      keys_[k] = {HilbertKey(static_cast<std::uint32_t>(q.x >> 14), static_cast<std::uint32_t>(q.y >> 14)),
                  order_[k]};
    }
    std::size_t hi = keys_.size();
    while (hi > 0) {
      const std::size_t lo = hi > 64 ? hi / 2 : 0;
      std::sort(keys_.begin() + static_cast<std::ptrdiff_t>(lo),
                keys_.begin() + static_cast<std::ptrdiff_t>(hi));
      hi = lo;
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) order_[k] = keys_[k].second;
  }

  // Position of cell (x, y) along the Hilbert curve over 2^16 x 2^16 cells.
  static std::uint32_t HilbertKey(std::uint32_t x, std::uint32_t y) {
    constexpr std::uint32_t side = 1u << 16;
    std::uint32_t d = 0;
    for (std::uint32_t s = side / 2; s > 0; s /= 2) {
      const std::uint32_t rx = (x & s) ? 1 : 0;
      const std::uint32_t ry = (y & s) ? 1 : 0;
      d += s * s * ((3 * rx) ^ ry);
      if (ry == 0) {
        if (rx == 1) {
          x = side - 1 - x;
          y = side - 1 - y;
        }
        std::swap(x, y);
      }
    }
    return d;
  }

  // Walks from the last triangle made towards node i, crossing an edge that has i
  // strictly on its far side, until no edge does (the triangle holds i) or the walk
  // leaves the hull (a ghost triangle whose half-plane holds i). Either is in
  // conflict with i, unless i stands at the place of a later node.
  std::int32_t Locate(std::int32_t i) {
    std::int32_t t = last_;
    if (t == kNone || !Alive(t)) throw std::logic_error("triangulation: no triangle to start from");
    const LatticePoint& p = P(i);
    for (std::size_t steps = 0;; ++steps) {
      const auto& v = v_[t];
      int ghost = -1;
      for (int k = 0; k < 3; ++k) {
        if (v[k] == kGhost) ghost = k;
      }
      if (ghost >= 0) {
        if (InConflict(t, i)) return t;
        t = nb_[t][Next(ghost)];  // across the hull edge, into the mesh
        continue;
      }
      // A changing first edge keeps the walk from circling.
      rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
      const int first = static_cast<int>((rng_ >> 33) % 3);
      std::int32_t next = kNone;
      for (int j = 0; j < 3; ++j) {
        const int k = (first + j) % 3;
        if (Orient(P(v[k]), P(v[Next(k)]), p) > 0) {
          next = nb_[t][k];
          break;
        }
      }
      if (next == kNone) return t;
      t = next;
      if (steps > v_.size() + 16) throw std::logic_error("triangulation: the walk does not end");
    }
  }

  void Insert(std::int32_t i) {
    const std::int32_t first = Locate(i);
    if (!InConflict(first, i)) return;  // a later node at the same place stays
    ++stamp_;
    // The triangles in conflict form one region around the first; its outline is
    // the list of edges between it and the rest.
    stack_.clear();
    hole_.clear();
    outline_.clear();
    conflict_[first] = stamp_;
    stack_.push_back(first);
    while (!stack_.empty()) {
      const std::int32_t t = stack_.back();
      stack_.pop_back();
      hole_.push_back(t);
      for (int k = 0; k < 3; ++k) {
        const std::int32_t o = nb_[t][k];
        if (conflict_[o] == stamp_) continue;
        if (checked_[o] != stamp_) {
          checked_[o] = stamp_;
          if (InConflict(o, i)) {
            conflict_[o] = stamp_;
            stack_.push_back(o);
            continue;
          }
        }
        outline_.push_back({t, k});
      }
    }
    // The fan: one triangle per outline edge, its vertices in the edge's order and
    // then the new node.
    made_.clear();
    for (const auto& [t, k] : outline_) {
      const std::int32_t a = v_[t][k], b = v_[t][Next(k)];
      const std::int32_t o = nb_[t][k];
      made_.push_back({a, b, o});
    }
    for (std::int32_t t : hole_) {
      v_[t][0] = kNone;
      free_.push_back(t);
    }
    created_.clear();
    for (const auto& m : made_) {
      const std::int32_t t = NewTriangle(m[0], m[1], i);
      created_.push_back(t);
      startAt_[m[0]] = t;
      endAt_[m[1]] = t;
      const std::int32_t o = m[2];
      nb_[t][0] = o;
      for (int j = 0; j < 3; ++j) {
        if (v_[o][j] == m[1] && v_[o][Next(j)] == m[0]) nb_[o][j] = t;
      }
    }
    for (std::int32_t t : created_) {
      nb_[t][1] = startAt_[v_[t][1]];
      nb_[t][2] = endAt_[v_[t][0]];
    }
    for (std::int32_t t : created_) {
      startAt_[v_[t][0]] = kNone;
      endAt_[v_[t][1]] = kNone;
      if (v_[t][0] != kGhost && v_[t][1] != kGhost) last_ = t;
    }
  }

  // The real triangles with a node that is not blank, in ascending order of their
  // vertex triples: by the first vertex through counting, then the few that share it.
  std::int32_t Collect(std::span<const std::uint8_t> blank, std::vector<TriangleVertices>& out) {
    std::vector<std::int32_t> start(static_cast<std::size_t>(n_) + 2, 0);
    std::int32_t count = 0;
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(v_.size()); ++t) {
      if (!Kept(t, blank)) continue;
      // A triangle is written as the node order would have made it: its latest
      // node last.
      auto& v = v_[t];
      while (v[2] < v[0] || v[2] < v[1]) std::rotate(v.begin(), v.begin() + 1, v.end());
      ++start[static_cast<std::size_t>(v[0]) + 1];
      ++count;
    }
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    out.assign(static_cast<std::size_t>(count) + 1, TriangleVertices{});
    std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
    for (std::int32_t t = 0; t < static_cast<std::int32_t>(v_.size()); ++t) {
      if (Kept(t, blank)) out[static_cast<std::size_t>(++fill[static_cast<std::size_t>(v_[t][0])])] = v_[t];
    }
    for (std::size_t a = 0; a + 1 < start.size(); ++a) {
      std::sort(out.begin() + start[a] + 1, out.begin() + start[a + 1] + 1);
    }
    return count;
  }

  bool Kept(std::int32_t t, std::span<const std::uint8_t> blank) const {
    if (!Alive(t)) return false;
    const auto& v = v_[t];
    if (v[0] == kGhost || v[1] == kGhost || v[2] == kGhost) return false;
    return !(blank[v[0]] && blank[v[1]] && blank[v[2]]);
  }

  std::int32_t n_ = 0;
  std::vector<LatticePoint> p_;
  Stretch stretch_;
  std::vector<std::array<std::int32_t, 3>> v_, nb_;
  std::vector<std::int32_t> free_;
  std::vector<std::uint32_t> conflict_, checked_;
  std::uint32_t stamp_ = 0;
  std::int32_t last_ = kNone;
  std::vector<std::int32_t> startAt_, endAt_;
  std::vector<std::int32_t> order_;
  std::vector<std::pair<std::uint32_t, std::int32_t>> keys_;
  std::uint64_t rng_ = 0x853c49e6748fea9bull;
  std::vector<std::int32_t> stack_, hole_, created_;
  std::vector<std::pair<std::int32_t, int>> outline_;
  std::vector<std::array<std::int32_t, 3>> made_;
};

DelaunayScratch::DelaunayScratch() = default;
DelaunayScratch::~DelaunayScratch() = default;
DelaunayScratch::DelaunayScratch(const DelaunayScratch&) {}
DelaunayScratch& DelaunayScratch::operator=(const DelaunayScratch&) { return *this; }
DelaunayScratch::DelaunayScratch(DelaunayScratch&&) noexcept = default;
DelaunayScratch& DelaunayScratch::operator=(DelaunayScratch&&) noexcept = default;

std::int32_t DelaunayTriangulate(std::int32_t n, std::span<const double> x,
                                 std::span<const double> y, std::span<const std::uint8_t> blank,
                                 std::vector<TriangleVertices>& out, DelaunayScratch* scratch) {
  out.assign(1, TriangleVertices{});
  if (n < 1) return 0;
  const auto need = static_cast<std::size_t>(n) + 1;
  if (x.size() < need || y.size() < need || blank.size() < need) {
    throw std::out_of_range("triangulation: node arrays shorter than the node count");
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      throw std::out_of_range("triangulation: node " + std::to_string(i) +
                              " has a coordinate that is no finite number");
    }
  }
  DelaunayScratch local;
  DelaunayScratch& use = scratch != nullptr ? *scratch : local;
  if (!use.workspace_) use.workspace_ = std::make_unique<DelaunayWorkspace>();
  return use.workspace_->Run(n, x, y, blank, out);
}

}  // namespace tarv
