#pragma once
// The plain section algorithms, step by step and without any speed-up: the circle
// test, the insertion that tests every triangle for every node with exact tests on
// the lattice, the pairwise cancellation of hole edges, the pairwise neighbour
// linking and the merge that compares each point with every node. The fast code must
// give exactly what these give.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/node_merge.h"
#include "display/section.h"
#include "display/triangulation.h"

namespace tarv::reference {

inline bool InCircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3,
                     double y3) {
  const double eps = 0.0001;
  double m1, m2, mx1, mx2, my1, my2, xc, yc;
  const bool A = std::fabs(y1 - y2) <= eps;
  const bool B = std::fabs(y2 - y3) <= eps;
  if (A && B) return yp <= y1;
  if (!A && !B) {
    m1 = -(x2 - x1) / (y2 - y1);
    m2 = -(x3 - x2) / (y3 - y2);
    mx1 = (x1 + x2) / 2;
    mx2 = (x2 + x3) / 2;
    my1 = (y1 + y2) / 2;
    my2 = (y2 + y3) / 2;
    if (std::fabs(m1 - m2) > eps) {
      xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
      yc = m1 * (xc - mx1) + my1;
    } else {
      if ((y1 < y2 && y2 < y3) || (y3 < y2 && y2 < y1)) return x1 >= xp;
      xc = x1;
      yc = (y1 + y3) / 2;
    }
  } else if (B) {
    m1 = -(x2 - x1) / (y2 - y1);
    mx1 = (x1 + x2) / 2;
    my1 = (y1 + y2) / 2;
    xc = (x3 + x2) / 2;
    yc = m1 * (xc - mx1) + my1;
  } else {
    m2 = -(x3 - x2) / (y3 - y2);
    mx2 = (x2 + x3) / 2;
    my2 = (y2 + y3) / 2;
    xc = (x2 + x1) / 2;
    yc = m2 * (xc - mx2) + my2;
  }
  const double rsqr = (x2 - xc) * (x2 - xc) + (y2 - yc) * (y2 - yc);
  const double drsqr = (xp - xc) * (xp - xc) + (yp - yc) * (yp - yc);
  return !(drsqr > rsqr);
}

using Tri = std::array<std::int32_t, 3>;

// The nodes on the lattice of the exact tests, as the construction places them.
using LatticeNode = LatticePoint;

inline std::vector<LatticeNode> Lattice(std::int32_t n, const std::vector<double>& x,
                                        const std::vector<double>& y) {
  std::vector<LatticeNode> p;
  PlaceOnLattice(n, x, y, p);
  return p;
}

__extension__ typedef __int128 Wide128;
__extension__ typedef unsigned __int128 UWide128;

inline std::int64_t Orient(const LatticeNode& a, const LatticeNode& b, const LatticeNode& c) {
  return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
}

// A signed integer of up to 256 bits as sign and eight 32-bit limbs: enough for the
// circle determinant on the stretched lattice.
struct Big {
  bool negative = false;
  std::array<std::uint64_t, 8> limb{};  // 32 bits each, lowest first
};

inline Big BigProduct(Wide128 a, Wide128 b) {
  Big r;
  r.negative = (a < 0) != (b < 0);
  const UWide128 ua = a < 0 ? -static_cast<UWide128>(a) : static_cast<UWide128>(a);
  const UWide128 ub = b < 0 ? -static_cast<UWide128>(b) : static_cast<UWide128>(b);
  std::uint64_t x[4], y[4];
  for (int i = 0; i < 4; ++i) {
    x[i] = static_cast<std::uint64_t>(ua >> (32 * i)) & 0xFFFFFFFFu;
    y[i] = static_cast<std::uint64_t>(ub >> (32 * i)) & 0xFFFFFFFFu;
  }
  for (int i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      const std::uint64_t t = r.limb[i + j] + x[i] * y[j] + carry;
      r.limb[i + j] = t & 0xFFFFFFFFu;
      carry = t >> 32;
    }
    for (int k = i + 4; carry != 0 && k < 8; ++k) {
      const std::uint64_t t = r.limb[k] + carry;
      r.limb[k] = t & 0xFFFFFFFFu;
      carry = t >> 32;
    }
  }
  return r;
}

// Magnitudes compared: < 0, 0, > 0.
inline int CompareMagnitude(const Big& a, const Big& b) {
  for (int i = 7; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

inline Big BigSum(const Big& a, const Big& b) {
  Big r;
  if (a.negative == b.negative) {
    r.negative = a.negative;
    std::uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t t = a.limb[i] + b.limb[i] + carry;
      r.limb[i] = t & 0xFFFFFFFFu;
      carry = t >> 32;
    }
    return r;
  }
  const bool aLarger = CompareMagnitude(a, b) >= 0;
  const Big& big = aLarger ? a : b;
  const Big& small = aLarger ? b : a;
  r.negative = big.negative;
  std::int64_t borrow = 0;
  for (int i = 0; i < 8; ++i) {
    std::int64_t t = static_cast<std::int64_t>(big.limb[i]) - static_cast<std::int64_t>(small.limb[i]) - borrow;
    borrow = t < 0 ? 1 : 0;
    if (t < 0) t += std::int64_t{1} << 32;
    r.limb[i] = static_cast<std::uint64_t>(t);
  }
  return r;
}

inline int BigSign(const Big& a) {
  for (std::uint64_t l : a.limb) {
    if (l != 0) return a.negative ? -1 : 1;
  }
  return 0;
}

// The extents of the lattice's axes (the smallest coordinate of each is 0).
struct LatticeExtent {
  std::int64_t sx = 0, sy = 0;
};

inline LatticeExtent ExtentOf(const std::vector<LatticeNode>& p) {
  LatticeExtent e;
  for (std::size_t i = 1; i < p.size(); ++i) {
    e.sx = std::max(e.sx, p[i].x);
    e.sy = std::max(e.sy, p[i].y);
  }
  return e;
}

// The 3 x 3 determinant of the lifted points, expanded along its last column, on
// the lattice stretched to equal extents: every x taken times sy and every y times
// sx. > 0 when d lies inside the circle through a, b, c taken counterclockwise.
inline int InCircleExact(const LatticeNode& a, const LatticeNode& b, const LatticeNode& c,
                         const LatticeNode& d, const LatticeExtent& e) {
  auto scaled = [&](const LatticeNode& q) { return std::array<std::int64_t, 2>{(q.x - d.x) * e.sy, (q.y - d.y) * e.sx}; };
  const std::array<std::int64_t, 2> m[3] = {scaled(a), scaled(b), scaled(c)};
  Big det;
  for (int r = 0; r < 3; ++r) {
    const auto& u = m[(r + 1) % 3];
    const auto& w = m[(r + 2) % 3];
    const Wide128 lift = Wide128(m[r][0]) * m[r][0] + Wide128(m[r][1]) * m[r][1];
    const Wide128 cross = Wide128(u[0]) * w[1] - Wide128(w[0]) * u[1];
    det = BigSum(det, BigProduct(lift, cross));
  }
  return BigSign(det);
}

// Bowyer-Watson taken literally: the nodes in their order; every current triangle,
// the ghost triangles of the hull edges (vertex 0 at infinity) included, tested for
// every node, the circle tests with the depth range stretched to the width; the hole's edges cancelled pairwise; a triangle (a, b, i) made of each
// edge left. Nodes that lie on one line wait for the first node off it, and a node at
// the place of a waiting one replaces it; the first triangles are the fan from that
// node to the line in order along it. In the end ghost triangles and triangles of
// three blank nodes are dropped and the rest sorted.
inline std::vector<Tri> Triangulate(std::int32_t n, const std::vector<double>& x,
                                    const std::vector<double>& y,
                                    const std::vector<std::uint8_t>& blank) {
  const std::vector<LatticeNode> p = Lattice(n, x, y);
  const LatticeExtent extent = ExtentOf(p);
  auto same = [&](std::int32_t a, std::int32_t b) { return p[a].x == p[b].x && p[a].y == p[b].y; };
  auto conflict = [&](const Tri& t, std::int32_t i) {
    for (int k = 0; k < 3; ++k) {
      if (t[k] != 0) continue;
      const LatticeNode& u = p[t[(k + 1) % 3]];
      const LatticeNode& w = p[t[(k + 2) % 3]];
      const std::int64_t o = Orient(u, w, p[i]);
      const bool between = std::min(u.x, w.x) <= p[i].x && p[i].x <= std::max(u.x, w.x) &&
                           std::min(u.y, w.y) <= p[i].y && p[i].y <= std::max(u.y, w.y);
      return o < 0 || (o == 0 && between);
    }
    return InCircleExact(p[t[0]], p[t[1]], p[t[2]], p[i], extent) <= 0;
  };

  std::vector<Tri> tris;
  std::vector<std::int32_t> chain;
  std::int32_t i = 1;
  for (; i <= n; ++i) {
    bool waiting = false;
    for (std::int32_t& c : chain) {
      if (same(c, i)) {
        c = i;
        waiting = true;
      }
    }
    if (waiting) continue;
    if (chain.size() < 2 || Orient(p[chain[0]], p[chain[1]], p[i]) == 0) {
      chain.push_back(i);
      continue;
    }
    std::sort(chain.begin(), chain.end(), [&](std::int32_t a, std::int32_t b) {
      return p[a].x != p[b].x ? p[a].x < p[b].x : p[a].y < p[b].y;
    });
    const bool clockwise = Orient(p[chain[0]], p[chain[1]], p[i]) < 0;
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
      tris.push_back(clockwise ? Tri{chain[j], chain[j + 1], i} : Tri{chain[j + 1], chain[j], i});
    }
    const std::size_t real = tris.size();
    for (std::size_t t = 0; t < real; ++t) {
      for (int k = 0; k < 3; ++k) {
        const std::int32_t a = tris[t][k], b = tris[t][(k + 1) % 3];
        bool shared = false;
        for (std::size_t u = 0; u < real; ++u) {
          for (int m = 0; m < 3; ++m) shared = shared || (tris[u][m] == b && tris[u][(m + 1) % 3] == a);
        }
        if (!shared) tris.push_back({b, a, 0});
      }
    }
    ++i;
    break;
  }
  std::vector<std::array<std::int32_t, 2>> edges;
  for (; i <= n; ++i) {
    edges.clear();
    std::size_t kept = 0;
    for (std::size_t t = 0; t < tris.size(); ++t) {
      if (conflict(tris[t], i)) {
        for (int k = 0; k < 3; ++k) edges.push_back({tris[t][k], tris[t][(k + 1) % 3]});
      } else {
        tris[kept++] = tris[t];
      }
    }
    tris.resize(kept);
    std::vector<bool> gone(edges.size(), false);
    for (std::size_t a = 0; a < edges.size(); ++a) {
      for (std::size_t b = a + 1; b < edges.size() && !gone[a]; ++b) {
        if (!gone[b] && edges[a][0] == edges[b][1] && edges[a][1] == edges[b][0]) gone[a] = gone[b] = true;
      }
    }
    for (std::size_t a = 0; a < edges.size(); ++a) {
      if (!gone[a]) tris.push_back({edges[a][0], edges[a][1], i});
    }
  }
  std::vector<Tri> out;
  for (const Tri& t : tris) {
    if (t[0] == 0 || t[1] == 0 || t[2] == 0) continue;
    if (blank[t[0]] && blank[t[1]] && blank[t[2]]) continue;
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  out.insert(out.begin(), Tri{0, 0, 0});
  return out;
}

// The section's nodes as the triangulation takes them.
struct TestCoordinates {
  std::vector<double> x, y;
  std::vector<std::uint8_t> blank;
};

inline TestCoordinates SectionCoordinates(const PseudoSectionData& s) {
  const std::int32_t n = s.NodeCount();
  TestCoordinates c;
  c.x.assign(n + 1, 0.0);
  c.y.assign(n + 1, 0.0);
  c.blank.assign(n + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    c.x[i] = s.FNodes[i].x;
    c.y[i] = s.FNodes[i].y;
    c.blank[i] = s.FNodes[i].Blank;
  }
  return c;
}

struct Link {
  std::array<std::int32_t, 3> n{};
  std::array<int, 3> ne{};
  std::array<std::int32_t, 3> border{};
};

// Pairwise linking of triangles 1..count.
inline std::vector<Link> LinkTriangles(const std::vector<Tri>& tri) {
  const auto count = static_cast<std::int32_t>(tri.size()) - 1;
  std::vector<Link> link(tri.size());
  for (std::int32_t j = 1; j <= count; ++j) link[j].ne = {-1, -1, -1};
  for (std::int32_t j = 1; j <= count; ++j) {
    for (std::int32_t k = j + 1; k <= count; ++k) {
      for (int a = 0; a < 3; ++a) {
        const std::int32_t p = tri[j][a], q = tri[j][(a + 1) % 3];
        for (int b = 0; b < 3; ++b) {
          const std::int32_t r = tri[k][b], s = tri[k][(b + 1) % 3];
          if ((p == r && q == s) || (p == s && q == r)) {
            link[j].n[a] = k;
            link[j].ne[a] = b;
            link[k].n[b] = j;
            link[k].ne[b] = a;
            break;
          }
        }
      }
    }
    for (int a = 0; a < 3; ++a) link[j].border[a] = link[j].n[a] == 0 ? 1 : 0;
  }
  return link;
}

// The merge of plotted points into nodes, each point compared with every node.
inline std::vector<std::int32_t> MergeNodes(PseudoSectionData& s,
                                            const std::vector<SectionPoint>& points,
                                            bool geometric) {
  std::vector<std::int32_t> out;
  for (const SectionPoint& p : points) {
    if (p.value == MissingValue || !std::isfinite(p.value)) {
      out.push_back(-1);
      continue;
    }
    std::int32_t found = 0;
    for (std::int32_t j = 1; j < s.FNextNode && found == 0; ++j) {
      if (std::fabs(p.x - s.FNodes[j].x) < 1e-5 && std::fabs(p.y - s.FNodes[j].y) < 1e-5) found = j;
    }
    if (found > 0) {
      double& z = s.FNodes[found].z;
      z = geometric && p.value > 0 && z > 0 ? std::exp((std::log(p.value) + std::log(z)) / 2)
                                            : (p.value + z) / 2;
      out.push_back(found - 1);
    } else {
      out.push_back(s.AddNode(false, p.x, p.y, p.value));
    }
  }
  return out;
}

}  // namespace tarv::reference
