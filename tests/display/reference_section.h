#pragma once
// The plain section algorithms, step by step and without any speed-up: the circle
// test, the insertion that tests every triangle for every node, the pairwise
// cancellation of hole edges, the pairwise neighbour linking and the merge that
// compares each point with every node. The fast code must give exactly what these
// give.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/node_merge.h"
#include "display/section.h"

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

// Nodes 1..n with test coordinates x, y (slots n+1..n+3: the enclosing vertices).
// Returns the triangles at 1..count (slot 0 unused).
inline std::vector<Tri> Triangulate(std::int32_t n, const std::vector<double>& x,
                                    const std::vector<double>& y,
                                    const std::vector<std::uint8_t>& blank) {
  std::vector<Tri> tri(1);
  std::int32_t t = 1;
  tri.push_back({n + 1, n + 2, n + 3});
  std::vector<std::array<std::int32_t, 2>> edges;
  for (std::int32_t i = 1; i <= n; ++i) {
    edges.assign(1, {0, 0});  // positions from 1
    std::int32_t e = 0;
    std::int32_t j = 0;
    do {
      ++j;
      const Tri& v = tri[j];
      if (InCircle(x[i], y[i], x[v[0]], y[v[0]], x[v[1]], y[v[1]], x[v[2]], y[v[2]])) {
        edges.push_back({v[0], v[1]});
        edges.push_back({v[1], v[2]});
        edges.push_back({v[2], v[0]});
        e += 3;
        tri[j] = tri[t];
        --j;
        --t;
      }
    } while (j < t);
    for (std::int32_t a = 1; a <= e - 1; ++a) {
      if (edges[a][0] == 0 || edges[a][1] == 0) continue;
      for (std::int32_t b = a + 1; b <= e; ++b) {
        if (edges[b][0] == 0 || edges[b][1] == 0) continue;
        if (edges[a][0] == edges[b][1] && edges[a][1] == edges[b][0]) {
          edges[a] = {0, 0};
          edges[b] = {0, 0};
        }
      }
    }
    for (std::int32_t a = 1; a <= e; ++a) {
      if (edges[a][0] == 0 || edges[a][1] == 0) continue;
      if (blank[edges[a][0]] && blank[edges[a][1]] && blank[i]) continue;
      ++t;
      if (static_cast<std::size_t>(t) >= tri.size()) tri.resize(t + 1);
      tri[t] = {edges[a][0], edges[a][1], i};
    }
  }
  std::int32_t i = 0;
  do {
    ++i;
    if (tri[i][0] > n || tri[i][1] > n || tri[i][2] > n) {
      tri[i] = tri[t];
      --i;
      --t;
    }
  } while (i < t);
  tri.resize(t + 1);
  return tri;
}

// The section's test coordinates of its nodes: x as it is, y stretched to the
// width, and the enclosing vertices.
struct TestCoordinates {
  std::vector<double> x, y;
  std::vector<std::uint8_t> blank;
};

inline TestCoordinates SectionCoordinates(const PseudoSectionData& s) {
  const std::int32_t n = s.NodeCount();
  double xmin = s.FNodes[1].x, xmax = xmin, ymin = s.FNodes[1].y, ymax = ymin;
  for (std::int32_t i = 2; i <= n; ++i) {
    xmin = std::min(xmin, s.FNodes[i].x);
    xmax = std::max(xmax, s.FNodes[i].x);
    ymin = std::min(ymin, s.FNodes[i].y);
    ymax = std::max(ymax, s.FNodes[i].y);
  }
  auto scaled = [&](double y) { return xmin + (xmax - xmin) * (y - ymin) / (ymax - ymin); };
  TestCoordinates c;
  c.x.assign(n + 4, 0.0);
  c.y.assign(n + 4, 0.0);
  c.blank.assign(n + 4, 0);
  for (std::int32_t i = 1; i <= n; ++i) {
    c.x[i] = s.FNodes[i].x;
    c.y[i] = scaled(s.FNodes[i].y);
    c.blank[i] = s.FNodes[i].Blank;
  }
  const double xmid = (xmax + xmin) * 0.5, ymid = (ymax + ymin) * 0.5;
  const double dx = xmax - xmin, dy = ymax - ymin;
  c.x[n + 1] = xmid - 2 * dx;
  c.y[n + 1] = scaled(ymid - 2 * dy);
  c.x[n + 2] = xmid;
  c.y[n + 2] = scaled(ymid + 2 * dy);
  c.x[n + 3] = xmid + 2 * dx;
  c.y[n + 3] = scaled(ymid - 2 * dy);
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
