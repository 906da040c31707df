#include "display/triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "display/display_view.h"
#include "display/section.h"
#include "model/cable.h"
#include "model/geometry.h"
#include "model/profiles.h"
#include "model/protocol_generators.h"
#include "reference_section.h"
#include "section_layouts.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"
#include "test_support.h"

namespace tarv {
namespace {

using testing::MakeSection;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- The circle test ------------------------------------------------------------

TEST(InCircumCircle, EveryBranchOfTheTest) {
  struct Case {
    const char* what;
    double xp, yp, x1, y1, x2, y2, x3, y3;
    bool inside;
  } cases[] = {
      // Circle through (0,0), (2,2), (4,0): centre (2,0), radius 2.
      {"inside", 2, 1, 0, 0, 2, 2, 4, 0, true},
      {"on the circle counts as inside", 2, -2, 0, 0, 2, 2, 4, 0, true},
      {"just outside", 2, -2.001, 0, 0, 2, 2, 4, 0, false},
      {"far outside", 4.1, 0, 0, 0, 2, 2, 4, 0, false},
      // All three at one height (within 0.0001): everything at or above y1 is inside.
      {"flat triangle: far point above", 500, -1, 0, 0, 1, 0.00005, 2, 0, true},
      {"flat triangle: point below", 1, 0.1, 0, 0, 1, 0.00005, 2, 0, false},
      // First edge level: centre above its middle, on the bisector of 2-3.
      {"first edge level: inside", 1, -0.9, 0, 0, 2, 0, 1, 1, true},
      {"first edge level: outside", 1, -1.1, 0, 0, 2, 0, 1, 1, false},
      // Second edge level.
      {"second edge level: inside", 1, -0.9, 1, 1, 0, 0, 2, 0, true},
      {"second edge level: outside", 1, -1.1, 1, 1, 0, 0, 2, 0, false},
      // Collinear, middle vertex between the others: the half-plane x <= x1.
      {"collinear across: left of x1", -5, 100, 0, 0, 1, 1, 2, 2, true},
      {"collinear across: right of x1", 0.1, 0, 0, 0, 1, 1, 2, 2, false},
      // Collinear, folding back: circle at (x1, (y1+y3)/2) through vertex 2, r = 2.5.
      {"collinear folded: on the circle", 0, 3, 0, 0, 2, 2, 1, 1, true},
      {"collinear folded: outside", 0, 3.1, 0, 0, 2, 2, 1, 1, false},
      // Undefined comparisons count as inside.
      {"undefined point", kNaN, 0, 0, 0, 2, 2, 4, 0, true},
      {"undefined vertex", 100, 100, kNaN, 0, 2, 2, 4, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InCircumCircle(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.inside);
    EXPECT_EQ(reference::InCircle(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.inside);
  }
}

TEST(InCircumCircle, PreparedTestAgreesWithPlainTest) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-10, 10);
  std::uniform_int_distribution<int> snap(0, 3);
  // Coarse values make equal heights, parallel edges and points on circles common.
  auto coord = [&] {
    const double v = u(rng);
    switch (snap(rng)) {
      case 0:
        return std::round(v);
      case 1:
        return std::round(v * 2) / 2 + 0.00004;
      default:
        return v;
    }
  };
  for (int i = 0; i < 200000; ++i) {
    const double t[8] = {coord(), coord(), coord(), coord(), coord(), coord(), coord(), coord()};
    ASSERT_EQ(InCircumCircle(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]),
              reference::InCircle(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]))
        << i;
  }
}

// --- The triangulation ----------------------------------------------------------

void ExpectSameAsPlainConstruction(PseudoSectionData& s) {
  s.Rebuild(true);
  const auto c = reference::SectionCoordinates(s);
  const auto expected = reference::Triangulate(s.NodeCount(), c.x, c.y, c.blank);
  ASSERT_EQ(s.FTriangleCount, static_cast<std::int32_t>(expected.size()) - 1);
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    ASSERT_EQ(s.FTriangles[t].v, expected[t]) << "triangle " << t;
  }
  const auto links = reference::LinkTriangles(expected);
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    const dTriangle& tr = s.FTriangles[t];
    ASSERT_EQ(tr.n, links[t].n) << "triangle " << t;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(tr.ne[k], links[t].ne[k]) << "triangle " << t;
    ASSERT_EQ(tr.Border, links[t].border) << "triangle " << t;
  }
}

std::vector<SectionPoint> WithDuplicates(std::vector<SectionPoint> p) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; i += 3) p.push_back(p[i]);
  return p;
}

std::vector<SectionPoint> NearlyLevelRows() {
  // Rows whose heights differ by less than the test's tolerance after stretching.
  std::vector<SectionPoint> p;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> jitter(-2e-5, 2e-5);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 15; ++c) p.push_back({c * 4.0 + (r % 2) * 2.0, r * 3.0 + jitter(rng), 1.0});
  }
  return p;
}

std::vector<SectionPoint> Clustered() {
  std::vector<SectionPoint> p;
  std::mt19937 rng(9);
  std::normal_distribution<double> g(0.0, 1.0);
  for (int k = 0; k < 5; ++k) {
    for (int i = 0; i < 60; ++i) p.push_back({k * 50.0 + g(rng), 10 + k + g(rng) * 0.1, 1.0});
  }
  return p;
}

// A section under a relief: each column of nodes starts at its own surface height.
std::vector<SectionPoint> ReliefLike(int columns, int rows) {
  std::vector<SectionPoint> p;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const double surface = 3.0 * std::sin(c / 4.0) + 0.05 * c;
      p.push_back({c * 2.5, surface + r * 1.7, 1.0 + r + c});
    }
  }
  return p;
}

// A square outline whose edges get nodes after the corners, then inner nodes.
std::vector<SectionPoint> HullEdgeNodes() {
  std::vector<SectionPoint> p = {{0, 0, 1}, {16, 0, 1}, {16, 16, 1}, {0, 16, 1}};
  for (int k = 1; k < 16; k += 2) {
    p.push_back({static_cast<double>(k), 0, 2});
    p.push_back({16, static_cast<double>(k), 2});
    p.push_back({static_cast<double>(16 - k), 16, 2});
    p.push_back({0, static_cast<double>(16 - k), 2});
  }
  for (int k = 0; k < 20; ++k) p.push_back({1.0 + (k * 7) % 14, 1.0 + (k * 5) % 14, 3});
  return p;
}

// Nodes exactly on one circle (radius 5 on whole numbers): every diagonal is a tie.
std::vector<SectionPoint> OnOneCircle(bool twice) {
  const int xy[][2] = {{5, 0}, {4, 3}, {3, 4}, {0, 5}, {-3, 4}, {-4, 3},
                       {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
  std::vector<SectionPoint> p;
  for (const auto& q : xy) p.push_back({10.0 + q[0], 10.0 + q[1], 1.0});
  if (twice) {
    for (int k = 11; k >= 0; k -= 2) p.push_back({10.0 + xy[k][0], 10.0 + xy[k][1], 2.0});
    for (int k = 0; k < 12; k += 2) p.push_back({10.0 + xy[k][0], 10.0 + xy[k][1], 3.0});
  }
  p.push_back({10, 10, 4});
  return p;
}

TEST(Triangulate, SameTrianglesInTheSameOrderAsThePlainConstruction) {
  struct Case {
    const char* what;
    std::vector<SectionPoint> points;
  } cases[] = {
      {"scattered 300", layouts::Scattered(300, 1)},
      {"scattered 300, other seed", layouts::Scattered(300, 2)},
      {"small pseudosection", layouts::Pseudosection(30, 8)},
      {"grid: cocircular groups decided by the tie rule", layouts::Grid(12, 9)},
      {"grid with stretched rows", layouts::Grid(20, 5, 1.0, 7.0)},
      {"coincident nodes", WithDuplicates(layouts::Scattered(120, 4))},
      {"rows level within the tolerance", NearlyLevelRows()},
      {"clusters", Clustered()},
      {"narrow strip", layouts::Scattered(200, 6, 1000.0, 0.5)},
      // A node at the place of an earlier one takes its place.
      {"coincident nodes on rows", WithDuplicates(layouts::Grid(10, 6))},
      {"a tiny section", layouts::Scattered(200, 3, 1e-3, 1e-3)},
      // The first rows lie on one line: the mesh starts from the first node off it.
      {"first row on one line", layouts::Grid(25, 4)},
      {"first rows on one line, repeated", WithDuplicates(layouts::Grid(7, 3))},
      {"relief along the top", ReliefLike(40, 6)},
      // Nodes that reach the hull edges on a line: the half-plane and the edge.
      {"nodes on the hull edges", HullEdgeNodes()},
      {"twelve nodes on one circle and its centre", OnOneCircle(false)},
      {"the circle twice, in another order", OnOneCircle(true)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeSection(c.points);
    ExpectSameAsPlainConstruction(*s);
  }
}

TEST(Triangulate, FullSizeSectionsMatchThePlainConstruction) {
  // 4000 nodes: more triangles are in play during the construction than a store
  // sized for twice the nodes would hold at the end.
  auto section = MakeSection(layouts::Pseudosection(123, 40));
  EXPECT_EQ(section->NodeCount(), 4000);
  ExpectSameAsPlainConstruction(*section);
  auto scattered = MakeSection(layouts::Scattered(4000, 17));
  ExpectSameAsPlainConstruction(*scattered);
}

TEST(Triangulate, BlankNodesAndTheirHole) {
  auto pts = layouts::Scattered(80, 12, 100.0, 100.0);
  auto s = MakeSection(pts);
  s->Rebuild(true);
  // An inner triangle: its three nodes become blank.
  std::int32_t inner = 0;
  for (std::int32_t t = 1; t <= s->FTriangleCount && inner == 0; ++t) {
    if (s->FTriangles[t].Border == std::array<std::int32_t, 3>{0, 0, 0}) inner = t;
  }
  ASSERT_NE(inner, 0);
  const auto corners = s->FTriangles[inner].v;
  for (std::int32_t v : corners) s->FNodes[v].Blank = true;
  ExpectSameAsPlainConstruction(*s);
  for (std::int32_t t = 1; t <= s->FTriangleCount; ++t) {
    const auto& v = s->FTriangles[t].v;
    EXPECT_FALSE(s->FNodes[v[0]].Blank && s->FNodes[v[1]].Blank && s->FNodes[v[2]].Blank);
  }
  // Each edge of the missing triangle that is still in the mesh is a border edge.
  int borderEdgesOfHole = 0;
  for (std::int32_t t = 1; t <= s->FTriangleCount; ++t) {
    const auto& tr = s->FTriangles[t];
    for (int k = 0; k < 3; ++k) {
      const auto a = tr.v[k], b = tr.v[(k + 1) % 3];
      const bool holeEdge = std::count(corners.begin(), corners.end(), a) &&
                            std::count(corners.begin(), corners.end(), b);
      if (holeEdge) {
        EXPECT_EQ(tr.Border[k], 1);
        ++borderEdgesOfHole;
      }
    }
  }
  EXPECT_GT(borderEdgesOfHole, 0);
}

// Every triangle turns clockwise and no node lies strictly inside its circumcircle,
// exactly, on the lattice the tests work on (2^-29 of each axis's extent, the depth
// range stretched to the width in the circle test).
void ExpectDelaunay(const PseudoSectionData& s) {
  const auto c = reference::SectionCoordinates(s);
  const std::int32_t n = s.NodeCount();
  const auto p = reference::Lattice(n, c.x, c.y);
  const auto extent = reference::ExtentOf(p);
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    const auto& v = s.FTriangles[t].v;
    ASSERT_LT(reference::Orient(p[v[0]], p[v[1]], p[v[2]]), 0) << "triangle " << t;
    for (std::int32_t i = 1; i <= n; ++i) {
      if (i == v[0] || i == v[1] || i == v[2]) continue;
      ASSERT_GE(reference::InCircleExact(p[v[0]], p[v[1]], p[v[2]], p[i], extent), 0)
          << "node " << i << " inside the circle of triangle " << t;
    }
  }
}

// The triangles cover the convex hull of the nodes: their areas add up to the
// hull's area, and no two overlap (every inner edge is shared by exactly two
// triangles, turning opposite ways, which with equal areas leaves no gap or overlap).
void ExpectHullCovered(const PseudoSectionData& s) {
  const auto c = reference::SectionCoordinates(s);
  const std::int32_t n = s.NodeCount();
  std::vector<std::pair<double, double>> pts;
  for (std::int32_t i = 1; i <= n; ++i) pts.emplace_back(c.x[i], c.y[i]);
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  auto cross = [](auto o, auto a, auto b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  std::vector<std::pair<double, double>> hull(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (std::size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k - 1);
  long double hullArea = 0;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const auto& a = hull[i];
    const auto& b = hull[(i + 1) % hull.size()];
    hullArea += static_cast<long double>(a.first) * b.second - static_cast<long double>(b.first) * a.second;
  }
  hullArea = std::fabs(hullArea) / 2;
  long double area = 0;
  std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    const auto& v = s.FTriangles[t].v;
    const long double ax = c.x[v[0]], ay = c.y[v[0]], bx = c.x[v[1]], by = c.y[v[1]],
                      cx = c.x[v[2]], cy = c.y[v[2]];
    area += -((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2;  // clockwise: positive
    for (int e = 0; e < 3; ++e) ++edges[{v[e], v[(e + 1) % 3]}];
  }
  for (const auto& [edge, count] : edges) {
    ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " twice the same way";
  }
  EXPECT_NEAR(static_cast<double>(area), static_cast<double>(hullArea),
              static_cast<double>(hullArea) * 1e-6);
}

TEST(Triangulate, DelaunayConditionHolds) {
  for (std::uint32_t seed : {21u, 22u, 23u}) {
    auto s = MakeSection(layouts::Scattered(700, seed));
    s->Rebuild(true);
    ExpectDelaunay(*s);
  }
  auto grid = MakeSection(layouts::Grid(15, 11));
  grid->Rebuild(true);
  ExpectDelaunay(*grid);
  // A full pseudosection: every quadrilateral of the mesh is covered.
  auto ps = MakeSection(layouts::Pseudosection(60, 20));
  ps->Rebuild(true);
  ExpectDelaunay(*ps);
  // A triangulation of n nodes in convex position-free layouts has at most 2n - 5.
  EXPECT_LE(ps->FTriangleCount, 2 * ps->NodeCount() - 5);
}

TEST(Triangulate, TieRuleDecidesTheDiagonalOfASquare) {
  // Four corners of a square lie on one circle; the fourth node is "inside" the
  // circle of the first three, so the diagonal through it is taken.
  const SectionPoint square[] = {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}};
  auto s = MakeSection(square);
  ExpectSameAsPlainConstruction(*s);
  ASSERT_EQ(s->FTriangleCount, 2);
  // Both triangles hold node 4, the last one inserted: the diagonal is 2-4.
  for (std::int32_t t = 1; t <= 2; ++t) {
    const auto& v = s->FTriangles[t].v;
    EXPECT_TRUE(std::count(v.begin(), v.end(), 4) == 1) << t;
    EXPECT_TRUE(std::count(v.begin(), v.end(), 2) == 1) << t;
  }
}

TEST(Triangulate, TheTrianglesCoverTheHull) {
  struct Case {
    const char* what;
    std::vector<SectionPoint> points;
  } cases[] = {
      // Three nodes whose enclosing triangle would have reached too little beyond them.
      {"three nodes", {{2.7, 2.4, 1}, {1.8, 0.9, 2}, {1.7, 0.8, 3}}},
      {"relief along the top", ReliefLike(60, 8)},
      {"relief along the top, long and flat", ReliefLike(200, 4)},
      {"pseudosection", layouts::Pseudosection(60, 20)},
      {"scattered", layouts::Scattered(500, 31)},
      {"narrow strip", layouts::Scattered(300, 32, 1000.0, 0.5)},
      {"grid", layouts::Grid(17, 9)},
      {"nodes on the hull edges", HullEdgeNodes()},
      {"first row on one line", layouts::Grid(25, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeSection(c.points);
    s->Rebuild(true);
    ASSERT_GT(s->FTriangleCount, 0);
    ExpectHullCovered(*s);
    ExpectDelaunay(*s);
  }
}

TEST(Triangulate, TheIssuesThreeNodesGiveOneTriangle) {
  const SectionPoint p[] = {{2.7, 2.4, 1}, {1.8, 0.9, 2}, {1.7, 0.8, 3}};
  auto s = MakeSection(p);
  s->Rebuild(true);
  ASSERT_EQ(s->FTriangleCount, 1);
  std::array<std::int32_t, 3> v = s->FTriangles[1].v;
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::array<std::int32_t, 3>{1, 2, 3}));
}

TEST(Triangulate, ALaterNodeAtThePlaceOfAnEarlierOneTakesItsPlace) {
  const SectionPoint p[] = {{0, 0, 1}, {4, 0, 2}, {2, 3, 3}, {6, 3, 4}, {4, 0, 5}};
  auto s = MakeSection(p);
  ExpectSameAsPlainConstruction(*s);
  // Node merging normally joins the two; here the later one wins.
  for (std::int32_t t = 1; t <= s->FTriangleCount; ++t) {
    const auto& v = s->FTriangles[t].v;
    EXPECT_EQ(std::count(v.begin(), v.end(), 2), 0) << t;
  }
  EXPECT_EQ(s->FTriangleCount, 2);
}

// The nodes of an ordinary dipole-dipole survey as the section gets them: rows on
// `electrodes` electrodes `spacing` apart with dipoles of `a` electrode steps and
// separations n = 1..maxN, their plot positions and pseudo-depths from the row
// geometry, merged into nodes as the display merges them.
std::vector<SectionPoint> DipoleDipoleNodes(int electrodes, double spacing, int a, int maxN) {
  SurveyModel m = testing::LineSurvey(electrodes, spacing);
  for (int n = 1; n <= maxN; ++n) {
    for (int i = 0; i + (n + 2) * a < electrodes; ++i) {
      MeasurementRow r = testing::Quad(i, i + a, i + (n + 1) * a, i + (n + 2) * a);
      r[col::Rho] = 100.0 + 10 * n + (i % 7);
      m.Measurements.push_back(r);
    }
  }
  std::vector<SectionPoint> points;
  for (std::size_t k = 0; k < m.Measurements.size(); ++k) {
    ComputeRowGeometry(k, m, {});
    const MeasurementRow& r = m.Measurements[k];
    points.push_back({r[col::PositionX], r[col::Depth], r[col::Rho]});
  }
  return points;
}

// The triangles whose three nodes lie on one line (within rounding of the node
// coordinates), by their vertex triples.
std::vector<TriangleVertices> FlatTriangles(const PseudoSectionData& s) {
  std::vector<TriangleVertices> flat;
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    const auto& v = s.FTriangles[t].v;
    const dVertex3d &a = s.FNodes[v[0]], &b = s.FNodes[v[1]], &c = s.FNodes[v[2]];
    const long double cross = (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
                              (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
    const long double scale = (s.FExtentX * s.FExtentX + s.FExtentY * s.FExtentY);
    if (std::fabs(cross) <= 1e-12L * scale) flat.push_back(v);
  }
  return flat;
}

TEST(Triangulate, NodesOnOneLineAlongTheHullMakeNoTriangle) {
  // Nodes 1, 2, 3 on one line: the hull edge 1-3 passes through node 2.
  const SectionPoint p[] = {{0, 0, 0}, {1, 1, 10}, {2, 2, 0}, {4, 3, 0}};
  auto s = MakeSection(p);
  ExpectSameAsPlainConstruction(*s);
  ASSERT_EQ(s->FTriangleCount, 2);
  EXPECT_TRUE(FlatTriangles(*s).empty());
  std::set<std::array<std::int32_t, 3>> sorted;
  for (std::int32_t t = 1; t <= 2; ++t) {
    auto v = s->FTriangles[t].v;
    std::sort(v.begin(), v.end());
    sorted.insert(v);
  }
  EXPECT_EQ(sorted, (std::set<std::array<std::int32_t, 3>>{{1, 2, 4}, {2, 3, 4}}));
  // The isoline at 5 runs from edge 1-2 through edge 2-4 to edge 2-3.
  s->FLevels = {5};
  s->FLineColors = {0};
  s->FLevelCount = 1;
  const auto lines = s->DrawIsolines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FALSE(lines[0].closed);
  ASSERT_EQ(lines[0].points.size(), 3u);
  DataPoint first = lines[0].points.front(), last = lines[0].points.back();
  if (first.x > last.x) std::swap(first, last);
  EXPECT_EQ(first, (DataPoint{0.5, 0.5}));
  EXPECT_EQ(lines[0].points[1], (DataPoint{2.5, 2}));
  EXPECT_EQ(last, (DataPoint{1.5, 1.5}));
}

TEST(Triangulate, DipoleDipoleSurveysHaveNoFlatTriangles) {
  // 48 layouts: 4 cable lengths, 3 electrode spacings, dipoles of 1 or 2 steps,
  // separations up to 6 or 8.
  int layouts = 0;
  for (int electrodes : {24, 32, 48, 64}) {
    for (double spacing : {1.0, 2.5, 5.0}) {
      for (int a : {1, 2}) {
        for (int maxN : {6, 8}) {
          SCOPED_TRACE(::testing::Message() << electrodes << " electrodes, " << spacing << " m, a " << a
                                            << ", n up to " << maxN);
          ++layouts;
          PseudoSectionData s(nullptr, testing::NoColorFile());
          AddMergedNodes(s, DipoleDipoleNodes(electrodes, spacing, a, maxN), true);
          ExpectSameAsPlainConstruction(s);
          ASSERT_GT(s.FTriangleCount, 0);
          const auto flat = FlatTriangles(s);
          EXPECT_TRUE(flat.empty()) << flat.size() << " flat, the first " << flat[0][0] << " "
                                    << flat[0][1] << " " << flat[0][2];
          ExpectHullCovered(s);
        }
      }
    }
  }
  EXPECT_EQ(layouts, 48);
}

// --- Surveys laid out with decimal spacings --------------------------------------

// A survey as the user makes it: a cable of `electrodes` laid out at `spacing`
// (typed as text), one profile over it, the rows of one array with `levels`
// separations, their geometry, and the pseudosection of the synthetic U/I that the
// display builds from them.
enum class Array { DipoleDipole, PoleDipole, Wenner };

struct DecimalLayout {
  Array array;
  int electrodes;
  int levels;
  const char* spacing;
};

std::unique_ptr<PseudoSectionData> SectionOfLayout(const DecimalLayout& l) {
  SurveyModel model;
  ScriptedPrompt prompt;
  CableControls cable;
  cable.electrodeCount = l.electrodes;
  cable.spacingText = l.spacing;
  EXPECT_TRUE(NewCable(model, cable, prompt).done);
  const ProfileResult profile = AddProfile(model, prompt);
  EXPECT_TRUE(profile.done);
  auto add = [&](int a, int b, int m, int n, double code) {
    for (int e : {a, b, m, n}) {
      if (e < -1 || e >= l.electrodes) return;
    }
    MeasurementRow r = testing::Quad(a, b, m, n, profile.activeProfile);
    r[col::ArrayCode] = code;
    model.Measurements.push_back(r);
  };
  for (int k = 1; k <= l.levels; ++k) {
    for (int i = 0; i < l.electrodes; ++i) {
      switch (l.array) {
        case Array::DipoleDipole:
          add(i, i + 1, i + k + 1, i + k + 2, generated_code::DipoleDipoleAfter);
          break;
        case Array::PoleDipole:  // receivers on both sides of the pole
          add(-1, i, i + k, i + k + 1, generated_code::PoleDipoleAfter);
          add(-1, i, i - k - 1, i - k, generated_code::PoleDipoleBefore);
          break;
        case Array::Wenner:
          add(i, i + 3 * k, i + k, i + 2 * k, generated_code::Symmetric);
          break;
      }
    }
  }
  for (std::size_t r = 0; r < model.Measurements.size(); ++r) ComputeRowGeometry(r, model, {});
  DisplayControls controls;
  controls.viewMode = view::PseudoSection;
  controls.parameter = 0;  // synthetic U/I: a value for every row from its geometry alone
  controls.activeProfile = profile.activeProfile;
  auto s = std::make_unique<PseudoSectionData>(nullptr, testing::NoColorFile());
  EXPECT_EQ(AddPseudoSectionNodes(model, controls, *s), model.Measurements.size());
  EXPECT_TRUE(prompt.asked().empty());
  return s;
}

// The cross product of the edges at node a, against the product of the two longest
// edges' lengths (the sine of the smallest angle), with y stretched by `stretch`.
long double RelativeCross(const dVertex3d& a, const dVertex3d& b, const dVertex3d& c,
                          long double stretch) {
  const long double abx = static_cast<long double>(b.x) - a.x, aby = (static_cast<long double>(b.y) - a.y) * stretch;
  const long double acx = static_cast<long double>(c.x) - a.x, acy = (static_cast<long double>(c.y) - a.y) * stretch;
  const long double bcx = acx - abx, bcy = acy - aby;
  long double e[] = {std::sqrt(abx * abx + aby * aby), std::sqrt(acx * acx + acy * acy),
                     std::sqrt(bcx * bcx + bcy * bcy)};
  std::sort(std::begin(e), std::end(e));
  return (abx * acy - aby * acx) / (e[1] * e[2]);
}

// Every triangle turns clockwise with an area that is no rounding remainder, the
// areas add up to the hull's, and no node lies inside a triangle's circle beyond
// rounding, all in the nodes' own coordinates with the depth stretched to the width.
void ExpectSoundMesh(const PseudoSectionData& s) {
  ASSERT_GT(s.FTriangleCount, 0);
  const long double stretch = static_cast<long double>(s.FExtentX) / s.FExtentY;
  int folded = 0, flat = 0;
  std::int32_t first = 0;
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    const auto& v = s.FTriangles[t].v;
    const long double r = RelativeCross(s.FNodes[v[0]], s.FNodes[v[1]], s.FNodes[v[2]], stretch);
    if (r >= -1e-9L && first == 0) first = t;
    if (r > 0) ++folded;
    if (std::fabs(r) <= 1e-9L) ++flat;
  }
  EXPECT_EQ(folded, 0) << "folded over; the first bad triangle " << first;
  EXPECT_EQ(flat, 0) << "of no area; the first bad triangle " << first;
  ExpectHullCovered(s);
  // With the mesh sound, every edge locally Delaunay makes the whole mesh so: the
  // far node of each neighbour lies on or outside the circle.
  for (std::int32_t t = 1; t <= s.FTriangleCount; ++t) {
    const dTriangle& tr = s.FTriangles[t];
    for (int e = 0; e < 3; ++e) {
      if (tr.n[e] == 0) continue;
      const std::int32_t i = s.FTriangles[tr.n[e]].v[(tr.ne[e] + 2) % 3];
      long double dx[3], dy[3];
      for (int k = 0; k < 3; ++k) {
        dx[k] = static_cast<long double>(s.FNodes[tr.v[k]].x) - s.FNodes[i].x;
        dy[k] = (static_cast<long double>(s.FNodes[tr.v[k]].y) - s.FNodes[i].y) * stretch;
      }
      long double det = 0, scale = 0;
      for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const long double lift = dx[k] * dx[k] + dy[k] * dy[k];
        det += lift * (dx[a] * dy[b] - dx[b] * dy[a]);
        scale += lift * (std::fabs(dx[a] * dy[b]) + std::fabs(dx[b] * dy[a]));
      }
      // Clockwise: a node inside the circle makes the determinant negative.
      ASSERT_GE(det, -1e-9L * scale) << "node " << i << " inside the circle of triangle " << t;
    }
  }
}

TEST(Triangulate, DecimalLayoutsGiveASoundMesh) {
  // Decimal spacings put nodes that lie on one line (a level, the slanted ends of
  // a section) off it by a rounding in double: 3 * 0.2 is 0.6000000000000001.
  const struct {
    Array array;
    const char* name;
  } arrays[] = {{Array::DipoleDipole, "dipole-dipole"}, {Array::PoleDipole, "pole-dipole"},
                {Array::Wenner, "Wenner"}};
  const int sizes[][2] = {{8, 4}, {8, 2}, {12, 3}, {14, 5}, {16, 6}, {24, 8}, {32, 5}, {48, 2}, {48, 8}};
  const char* spacings[] = {"0.2", "0.25", "0.5", "1", "1.5", "2.5", "5"};
  for (const auto& a : arrays) {
    for (const auto& size : sizes) {
      for (const char* spacing : spacings) {
        const DecimalLayout l{a.array, size[0], size[1], spacing};
        SCOPED_TRACE(::testing::Message() << a.name << ", " << l.electrodes << " electrodes, " << l.levels
                                          << " levels, " << spacing << " m");
        auto s = SectionOfLayout(l);
        const std::vector<dVertex3d> added(s->FNodes.begin(), s->FNodes.begin() + s->FNextNode);
        s->Rebuild(true);
        ExpectSoundMesh(*s);
        // Only the triangulation's own coordinates snap: the nodes keep their
        // positions and values.
        for (std::int32_t i = 1; i < s->FNextNode; ++i) {
          const dVertex3d &v = s->FNodes[i], &w = added[i];
          ASSERT_TRUE(v.x == w.x && v.y == w.y && v.x0 == w.x0 && v.y0 == w.y0 && v.z == w.z &&
                      v.Label == w.Label)
              << "node " << i;
        }
      }
    }
  }
}

TEST(PlaceOnLattice, EachAxisOnItsOwnDecimalStep) {
  // Each axis takes the finest power of ten that keeps its extent within 2^30
  // steps: positions in decimals land on whole steps, so equal decimal distances
  // stay equal and nodes on one line stay on it.
  struct Case {
    const char* what;
    std::vector<double> x, y;       // slot 0 unused
    std::vector<std::int64_t> X, Y;  // the lattice, slot 0 unused
  } cases[] = {
      {"metres: steps of 1e-8",
       {0, 2.5, 7.5, 12.5, 5},
       {0, 1.25, 1.25, 3.75, 0},
       {0, 0, 500000000, 1000000000, 250000000},
       {0, 125000000, 125000000, 375000000, 0}},
      {"0.2 m as a double counts it: 0.6000000000000001 and 0.30000000000000004",
       {0, 0.2, 0.4, 3 * 0.2, 0.8},
       {0, 0.1, 0.2, 3 * 0.1, 0.4},
       {0, 0, 200000000, 400000000, 600000000},
       {0, 0, 100000000, 200000000, 300000000}},
      {"a kilometre: steps of 1e-6 and 1e-7",
       {0, -500, 500, 0, 250},
       {0, 0, 0, 40, 20},
       {0, 0, 1000000000, 500000000, 750000000},
       {0, 0, 0, 400000000, 200000000}},
      {"far from zero",
       {0, 1e6, 1e6 + 10, 1e6 + 5, 1e6 + 2.5},
       {0, 3, 3, 8, 5.5},
       {0, 0, 1000000000, 500000000, 250000000},
       {0, 0, 0, 500000000, 250000000}},
      {"millimetres: steps of 1e-11 and 1e-12",
       {0, 1e-3, 2e-3, 3e-3, 1.5e-3},
       {0, 0, 5e-4, 0, 1e-3},
       {0, 0, 100000000, 200000000, 50000000},
       {0, 0, 500000000, 0, 1000000000}},
      {"an extent of exactly 2^30 steps",
       {0, 0, 1.073741824, 0.5},
       {0, 0, 1.2, 0.3},
       {0, 0, 1073741824, 500000000},
       {0, 0, 120000000, 30000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto n = static_cast<std::int32_t>(c.x.size()) - 1;
    std::vector<LatticePoint> p;
    PlaceOnLattice(n, c.x, c.y, p);
    ASSERT_EQ(p.size(), c.x.size());
    for (std::int32_t i = 1; i <= n; ++i) {
      EXPECT_EQ(p[i].x, c.X[i]) << "node " << i;
      EXPECT_EQ(p[i].y, c.Y[i]) << "node " << i;
    }
  }
  // Beyond the powers of ten a double holds exactly, a power of two: the lattice
  // still spans each axis within 2^30 steps.
  for (double extent : {1e-25, 3e-300, 1e25, 1e300}) {
    SCOPED_TRACE(extent);
    const std::vector<double> x = {0, 0, extent, extent / 2}, y = {0, extent, 0, extent / 3};
    std::vector<LatticePoint> p;
    PlaceOnLattice(3, x, y, p);
    EXPECT_GE(p[2].x, std::int64_t{1} << 29);
    EXPECT_LE(p[2].x, std::int64_t{1} << 30);
    EXPECT_EQ(2 * p[3].x, p[2].x);
    EXPECT_GE(p[1].y, std::int64_t{1} << 29);
    EXPECT_LE(p[1].y, std::int64_t{1} << 30);
  }
}

// --- Edge cases of the build ----------------------------------------------------

TEST(Rebuild, ThreeNodesGiveOneBorderTriangle) {
  const SectionPoint p[] = {{0, 0, 1}, {4, 0, 2}, {2, 3, 3}};
  auto s = MakeSection(p);
  s->Rebuild(true);
  ASSERT_EQ(s->FTriangleCount, 1);
  const dTriangle& t = s->FTriangles[1];
  EXPECT_EQ(t.Border, (std::array<std::int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(t.n, (std::array<std::int32_t, 3>{0, 0, 0}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(static_cast<std::uint8_t>(t.ne[k]), 255);
}

TEST(Rebuild, RectangleGivesTwoLinkedTriangles) {
  const SectionPoint p[] = {{0, 0, 1}, {8, 0, 2}, {8, 3, 3}, {0, 3, 4}};
  auto s = MakeSection(p);
  s->Rebuild(true);
  ASSERT_EQ(s->FTriangleCount, 2);
  for (std::int32_t t = 1; t <= 2; ++t) {
    const dTriangle& tr = s->FTriangles[t];
    int borders = 0;
    for (int k = 0; k < 3; ++k) {
      if (tr.Border[k]) {
        ++borders;
        continue;
      }
      const std::int32_t other = 3 - t;
      EXPECT_EQ(tr.n[k], other);
      const dTriangle& o = s->FTriangles[other];
      // The shared edge, seen from the other side, runs between the same nodes.
      const int f = tr.ne[k];
      ASSERT_GE(f, 0);
      EXPECT_EQ(o.n[f], t);
      EXPECT_EQ(o.v[f], tr.v[(k + 1) % 3]);
      EXPECT_EQ(o.v[(f + 1) % 3], tr.v[k]);
    }
    EXPECT_EQ(borders, 2);
  }
}

TEST(Rebuild, NeighbourLinksMatchPairwiseLinkingWhenAnEdgeIsShared3Times) {
  // Not a mesh the construction makes, but the rule must still hold: every holder
  // of an edge points at the highest one, the highest at the next below it.
  PseudoSectionData s(nullptr, testing::NoColorFile());
  const std::vector<reference::Tri> tris = {{0, 0, 0}, {1, 2, 3}, {2, 1, 4}, {5, 6, 7},
                                            {1, 5, 2}, {3, 2, 6}, {7, 6, 2}};
  s.FTriangles.assign(tris.size(), dTriangle{});
  for (std::size_t t = 1; t < tris.size(); ++t) s.FTriangles[t].v = tris[t];
  s.LinkTriangles(static_cast<std::int32_t>(tris.size()) - 1);
  const auto links = reference::LinkTriangles(tris);
  for (std::size_t t = 1; t < tris.size(); ++t) {
    EXPECT_EQ(s.FTriangles[t].n, links[t].n) << t;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.FTriangles[t].ne[k], links[t].ne[k]) << t;
    EXPECT_EQ(s.FTriangles[t].Border, links[t].border) << t;
  }
}

TEST(Rebuild, ScaleLimits) {
  const SectionPoint values[] = {{0, 0, 5}, {4, 0, 50}, {2, 3, 20}, {6, 3, 8}};
  struct Case {
    const char* what;
    bool useUser, logScale;
    double userMin, userMax;
    double scaleMin, scaleMax;
    double userMinAfter, userMaxAfter;
  } cases[] = {
      {"user limits off: the data range, written into the user limits", false, false, 10, 100, 5,
       50, 5, 50},
      {"user limits on", true, false, 10, 100, 10, 100, 10, 100},
      {"logarithmic scale needs a positive user minimum", true, true, 0, 100, 5, 50, 5, 50},
      {"minimum above maximum", true, false, 100, 10, 5, 50, 5, 50},
      {"a malformed maximum is no limit", true, false, 10, MissingValue, 5, 50, 5, 50},
      {"a malformed minimum is no limit", true, false, MissingValue, 1e9, 5, 50, 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeSection(values);
    s->FUseUserLimits = c.useUser;
    s->FLogScale = c.logScale;
    s->FUserMin = c.userMin;
    s->FUserMax = c.userMax;
    s->Rebuild(true);
    EXPECT_EQ(s->FScaleMin, c.scaleMin);
    EXPECT_EQ(s->FScaleMax, c.scaleMax);
    EXPECT_EQ(s->FUserMin, c.userMinAfter);
    EXPECT_EQ(s->FUserMax, c.userMaxAfter);
    EXPECT_EQ(s->FDataMin, 5);
    EXPECT_EQ(s->FDataMax, 50);
  }
}

TEST(Rebuild, AllValuesEqualWidenTheScaleUpwards) {
  struct Case {
    double v, lo, hi;
  } cases[] = {{7, 0.07, 700}, {-5, -500, -0.05}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const SectionPoint p[] = {{0, 0, c.v}, {4, 0, c.v}, {2, 3, c.v}, {6, 3, c.v}};
    auto s = MakeSection(p);
    s->Rebuild(true);
    EXPECT_DOUBLE_EQ(s->FScaleMin, c.lo);
    EXPECT_DOUBLE_EQ(s->FScaleMax, c.hi);
    EXPECT_LE(s->FScaleMin, s->FScaleMax);
  }
}

TEST(Rebuild, UnchangedNodesKeepTrianglesAndExtent) {
  auto s = MakeSection(layouts::Scattered(50, 8));
  s->Rebuild(true);
  const auto triangles = s->FTriangles;
  const std::int32_t count = s->FTriangleCount;
  const double extentX = s->FExtentX, scaleY = s->FScaleY;
  // Values may change (merging, moving off levels); the mesh stays.
  for (std::int32_t i = 1; i <= s->NodeCount(); ++i) s->FNodes[i].z *= 3;
  s->FTriangles[1].Visited = {1, 1, 1};  // marks that a rebuild would clear
  s->Rebuild(false);
  EXPECT_EQ(s->FTriangleCount, count);
  EXPECT_EQ(s->FTriangles[1].Visited, (std::array<std::uint8_t, 3>{1, 1, 1}));
  EXPECT_EQ(s->FTriangles[2].v, triangles[2].v);
  EXPECT_EQ(s->FExtentX, extentX);
  EXPECT_EQ(s->FScaleY, scaleY);
  double maxZ = s->FNodes[1].z;  // the value range is refreshed
  for (std::int32_t i = 2; i <= s->NodeCount(); ++i) maxZ = std::max(maxZ, s->FNodes[i].z);
  EXPECT_EQ(s->FDataMax, maxZ);
}

TEST(Rebuild, RefilledNodesAreTriangulatedEvenWhenTheCountStays) {
  const SectionPoint first[] = {{0, 0, 1}, {8, 0, 2}, {8, 3, 3}, {0, 3, 4}, {4, 1, 5}};
  const SectionPoint second[] = {{0, 0, 1}, {8, 0, 2}, {8, 3, 3}, {0, 3, 4}, {4, 2.5, 5}};
  auto s = MakeSection(first);
  s->Rebuild(true);
  s->FNextNode = 1;
  for (const auto& p : second) s->AddNode(false, p.x, p.y, p.value);
  s->Rebuild(false);  // the caller saw the same node count
  auto fresh = MakeSection(second);
  fresh->Rebuild(true);
  ASSERT_EQ(s->FTriangleCount, fresh->FTriangleCount);
  for (std::int32_t t = 1; t <= s->FTriangleCount; ++t) {
    EXPECT_EQ(s->FTriangles[t].v, fresh->FTriangles[t].v);
    EXPECT_EQ(s->FTriangles[t].n, fresh->FTriangles[t].n);
  }
  EXPECT_EQ(s->FExtentY, 3);
}

TEST(Rebuild, FewerThanThreeNodesLeaveAnEmptySection) {
  auto s = MakeSection(layouts::Scattered(60, 3));
  s->Rebuild(true);
  s->BuildColorLevels();
  ASSERT_FALSE(s->RenderSection().empty());
  for (int nodes : {2, 1, 0}) {
    SCOPED_TRACE(nodes);
    s->FNextNode = 1;
    for (int i = 0; i < nodes; ++i) s->AddNode(false, i, i, i);
    s->Rebuild(true);
    s->BuildColorLevels();
    EXPECT_EQ(s->FTriangleCount, 0);
    EXPECT_TRUE(s->FLevels.empty());
    EXPECT_TRUE(s->FFillColors.empty());
    EXPECT_TRUE(s->FLineColors.empty());
    EXPECT_TRUE(s->RenderSection().empty());
  }
}

TEST(Rebuild, NodesOnOneLineSpanNoTriangle) {
  struct Case {
    const char* what;
    std::vector<SectionPoint> points;
  } cases[] = {
      {"one depth", {{0, 2, 1}, {1, 2, 2}, {2, 2, 3}, {3, 2, 4}}},
      {"one position", {{5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = MakeSection(c.points);
    s->Rebuild(true);
    s->BuildColorLevels();
    EXPECT_EQ(s->FTriangleCount, 0);
    EXPECT_TRUE(s->RenderSection().empty());
  }
}

TEST(Rebuild, CoordinatesThatAreNoNumbersSpanNoTriangle) {
  // A logarithmic axis maps a negative position to no number; a rebuild on such
  // working coordinates makes no triangles rather than a mesh of undefined circles.
  auto s = MakeSection(layouts::Scattered(30, 5, 10, 10));
  s->AddNode(false, -3, 4, 1);
  s->ProjectNodes(AxisProjection{true, false, 1.0}, AxisProjection{});
  s->Rebuild(true);
  EXPECT_EQ(s->FTriangleCount, 0);
  EXPECT_TRUE(s->RenderSection().empty());
}

// --- The node store -------------------------------------------------------------

TEST(AddNode, LaterNodesThanTheLimitAreNotStored) {
  ScriptedPrompt prompt;
  PseudoSectionData s(&prompt, testing::NoColorFile());
  std::vector<std::int32_t> index;
  for (int i = 0; i < PseudoSectionData::kMaxNodes + 2; ++i) {
    index.push_back(s.AddNode(false, i % 100, i / 100, i));
  }
  EXPECT_EQ(s.NodeCount(), 4000);
  EXPECT_EQ(s.FNextNode, 4001);
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index[3999], 3999);
  EXPECT_EQ(index[4000], -1);
  EXPECT_EQ(index[4001], -1);
  EXPECT_EQ(s.FNodes[4000].z, 3999);
  EXPECT_TRUE(prompt.Messages().empty()) << "the filler reports the limit";
}

// The limit message names the plot positions and that the first 4000 are shown;
// it comes once for a number of positions, again only after a fill within the
// limit or for another number.
TEST(ReportNodeLimit, NamesThePositionsOnceNotAtEveryRedraw) {
  const std::pair<int, const char*> languages[] = {
      {kLanguageEnglish, "The section has 4321 plot positions; it shows the first 4000 of them."},
      {kLanguageRussian, "На разрезе 4321 точка построения; показаны первые 4000 из них."}};
  for (const auto& [language, message] : languages) {
    testing::MessageLanguageScope scope(language);
    ScriptedPrompt prompt;
    PseudoSectionData s(&prompt, testing::NoColorFile());
    s.ReportNodeLimit(4000);
    EXPECT_TRUE(prompt.Messages().empty()) << "at the limit all positions are shown";
    s.ReportNodeLimit(4321);
    s.ReportNodeLimit(4321);  // the next redraw
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{message});
    s.ReportNodeLimit(4400);
    EXPECT_EQ(prompt.Messages().size(), 2u);
    s.ReportNodeLimit(10);  // another survey that fits
    s.ReportNodeLimit(4321);
    EXPECT_EQ(prompt.Messages().size(), 3u);
    EXPECT_EQ(prompt.Messages().back(), message);
  }
}

TEST(AddNode, StoresInputCoordinatesAndLabel) {
  PseudoSectionData s(nullptr, testing::NoColorFile());
  EXPECT_EQ(s.AddNode(false, 1.5, 2.5, 0.0123), 0);
  EXPECT_EQ(s.AddNode(true, 3, 4, 150.26), 1);
  const dVertex3d& a = s.FNodes[1];
  EXPECT_EQ(a.x, 1.5);
  EXPECT_EQ(a.x0, 1.5);
  EXPECT_EQ(a.y0, 2.5);
  EXPECT_EQ(a.Label, "0.01");
  EXPECT_FALSE(a.Blank);
  EXPECT_EQ(s.FNodes[2].Label, "150.3");
  EXPECT_TRUE(s.FNodes[2].Blank);
}

TEST(AddNode, NonFiniteInputIsNotPlotted) {
  PseudoSectionData s(nullptr, testing::NoColorFile());
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(s.AddNode(false, kNaN, 0, 1), -1);
  EXPECT_EQ(s.AddNode(false, 0, inf, 1), -1);
  EXPECT_EQ(s.AddNode(false, 0, 0, -inf), -1);
  EXPECT_EQ(s.NodeCount(), 0);
}

TEST(AddNode, ABrokenNodeCountIsAnError) {
  PseudoSectionData s(nullptr, testing::NoColorFile());
  s.FNextNode = 50;
  EXPECT_THROW(s.AddNode(false, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(s.Rebuild(true), std::out_of_range);
  s.FNextNode = 0;
  EXPECT_THROW(s.Rebuild(true), std::out_of_range);
}

TEST(Section, NewSectionDefaults) {
  PseudoSectionData s(nullptr, testing::NoColorFile());
  EXPECT_EQ(s.FLevelCount, 15);
  EXPECT_EQ(s.FFillMinColor, 16711680);
  EXPECT_EQ(s.FFillMidColors[0], 32768);
  EXPECT_EQ(s.FFillMidColors[1], 65535);
  EXPECT_EQ(s.FFillMaxColor, 255);
  EXPECT_EQ(s.FLineMinColor, 16711680);
  EXPECT_EQ(s.FLineMaxColor, 255);
  EXPECT_TRUE(s.FShowColorBar);
  EXPECT_TRUE(s.FShowIsolines);
  EXPECT_FALSE(s.FLogScale);
  EXPECT_FALSE(s.FUseUserLimits);
  EXPECT_EQ(s.FUserMin, MissingValue);
  EXPECT_EQ(s.FUserMax, MissingValue);
  EXPECT_FALSE(s.FHasColorNames);
  ASSERT_EQ(s.FColorNames.size(), 1u);
  EXPECT_EQ(s.FColorNames[0].Name, "");
  EXPECT_EQ(s.FNextNode, 1);
  EXPECT_EQ(s.FTriangleCount, 0);
}

// --- Projection and extent ------------------------------------------------------

TEST(ProjectNodes, AxesMapTheInputCoordinates) {
  const SectionPoint p[] = {{1, 10, 1}, {100, 1000, 2}, {10, -5, 3}};
  auto s = MakeSection(p);
  AxisProjection linear;
  AxisProjection log10axis{true, false, 1.0};
  AxisProjection signedLog{true, true, 2.0};
  s->ProjectNodes(log10axis, signedLog);
  EXPECT_DOUBLE_EQ(s->FNodes[2].x, 2.0);
  EXPECT_DOUBLE_EQ(s->FNodes[2].y, std::log10(1000.0 / 2 + 1));
  EXPECT_DOUBLE_EQ(s->FNodes[3].y, -std::log10(5.0 / 2 + 1));
  EXPECT_EQ(s->FNodes[2].x0, 100);
  s->SetDrawingExtent();
  EXPECT_DOUBLE_EQ(s->FXMin, 0);
  EXPECT_DOUBLE_EQ(s->FXMax, 2);
  EXPECT_DOUBLE_EQ(s->FScaleX, s->FPictureWidth / 2.0);
  s->ProjectNodes(linear, linear);
  EXPECT_EQ(s->FNodes[3].y, -5);
  double xmin, xmax, ymax, ymin;
  s->InputNodeExtent(xmin, xmax, ymax, ymin);
  EXPECT_EQ(xmin, 1);
  EXPECT_EQ(xmax, 100);
  EXPECT_EQ(ymin, -5);
  EXPECT_EQ(ymax, 1000);
}

TEST(Pixels, NearestPixelHalvesToEvenAndRangeErrors) {
  PseudoSectionData s(nullptr, testing::NoColorFile());
  s.FXMin = 10;
  s.FScaleX = 2;
  s.FYMin = -1;
  s.FScaleY = 0.5;
  EXPECT_EQ(s.XToPixel(10.25), 0);  // 0.5 -> 0
  EXPECT_EQ(s.XToPixel(10.75), 2);  // 1.5 -> 2
  EXPECT_EQ(s.YToPixel(4), 2);      // 2.5 -> 2
  EXPECT_EQ(s.YToPixel(-2), 0);     // -0.5 -> 0
  EXPECT_THROW(s.XToPixel(1e10), std::out_of_range);
  EXPECT_THROW(s.YToPixel(kNaN), std::out_of_range);
}

}  // namespace
}  // namespace tarv
