// Band polygons and isolines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "display/section.h"
#include "platform/rounding.h"
#include "section_layouts.h"
#include "test_support.h"

namespace tarv {
namespace {

using testing::MakeSection;

// A section over 0..10 x 0..10 drawn into a 100 x 100 picture: one data unit is
// ten pixels.
std::unique_ptr<PseudoSectionData> Section(std::span<const SectionPoint> points) {
  auto s = MakeSection(points);
  s->FPictureWidth = 100;
  s->FPictureHeight = 100;
  s->Rebuild(true);
  return s;
}

void SetLevels(PseudoSectionData& s, arofdoubleM levels) {
  s.FLevels = std::move(levels);
  s.FFillColors.clear();
  for (std::size_t i = 0; i <= s.FLevels.size(); ++i)
    s.FFillColors.push_back(100 + static_cast<int>(i));
  s.FLineColors.assign(s.FLevels.size(), 7);
  s.FLevelCount = static_cast<std::int32_t>(s.FLevels.size());
}

std::vector<arofpoint> Pieces(const SmoothLine& line) {
  std::vector<arofpoint> out;
  for (std::size_t k = 0; k < line.PieceCount(); ++k) {
    auto piece = line.Piece(k);
    out.emplace_back(piece.begin(), piece.end());
  }
  return out;
}

PixelPoint Px(DataPoint p) {
  return {static_cast<std::int32_t>(RoundHalfEven(p.x * 10)),
          static_cast<std::int32_t>(RoundHalfEven(p.y * 10))};
}

DataPoint Lerp(DataPoint a, DataPoint b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// The boundary curve inside a triangle without neighbours: from c1 to c2 through
// their midpoint, ending exactly on both crossings.
std::vector<PixelPoint> BorderCurve(DataPoint c1, DataPoint c2) {
  const DataPoint m = Lerp(c1, c2, 0.5);
  return {Px(c1), Px(Lerp(c1, m, 0.49)), Px(Lerp(c1, m, 0.64)), Px(m),
          Px(m),  Px(Lerp(c2, m, 0.64)), Px(Lerp(c2, m, 0.49)), Px(c2)};
}

std::vector<PixelPoint> Concat(std::initializer_list<std::vector<PixelPoint>> parts) {
  std::vector<PixelPoint> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<PixelPoint> Reversed(std::vector<PixelPoint> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

struct OneTriangle {
  std::unique_ptr<PseudoSectionData> s;
  DataPoint v[3];  // positions in vertex order
  PixelPoint P[3];

  explicit OneTriangle(const double (&z)[3]) {
    const SectionPoint p[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    s = Section(p);
    const dTriangle& t = s->FTriangles[1];
    for (int k = 0; k < 3; ++k) {
      s->FNodes[t.v[k]].z = z[k];
      v[k] = {s->FNodes[t.v[k]].x, s->FNodes[t.v[k]].y};
      P[k] = Px(v[k]);
    }
  }
  DataPoint Crossing(int from, int to, double level, const double (&z)[3]) const {
    return Lerp(v[from], v[to], (level - z[from]) / (z[to] - z[from]));
  }
};

std::vector<PixelPoint> PointsOf(const BandFill& f, std::size_t i) {
  auto span = f.Points(f.polygons.at(i));
  return {span.begin(), span.end()};
}

TEST(FillTriangle, WholeTriangles) {
  struct Case {
    const char* what;
    double z[3];
    arofdoubleM levels;
    std::int32_t band;
  } cases[] = {
      {"below the first level", {1, 2, 3}, {10, 20}, 0},
      {"above the last level", {30, 40, 50}, {10, 20}, 2},
      {"all equal: the band up to the first level above", {15, 15, 15}, {10, 20}, 1},
      {"all equal to a level", {20, 20, 20}, {10, 20}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneTriangle t(c.z);
    SetLevels(*t.s, c.levels);
    const BandFill f = t.s->FillTriangles();
    ASSERT_EQ(f.polygons.size(), 1u);
    EXPECT_EQ(f.polygons[0].band, c.band);
    EXPECT_EQ(f.polygons[0].color, 100 + c.band);
    EXPECT_EQ(f.polygons[0].triangle, 1);
    EXPECT_EQ(PointsOf(f, 0), (std::vector<PixelPoint>{t.P[0], t.P[1], t.P[2]}));
  }
}

TEST(FillTriangle, OneLevelCutsOffTheLowestVertex) {
  const double z[3] = {1, 5, 9};
  OneTriangle t(z);
  SetLevels(*t.s, {3, 20});
  const BandFill f = t.s->FillTriangles();
  ASSERT_EQ(f.polygons.size(), 2u);
  // Level 3 leaves edge 1 open; its curve runs from edge 2 to edge 0.
  const auto curve3 = BorderCurve(t.Crossing(2, 0, 3, z), t.Crossing(0, 1, 3, z));
  EXPECT_EQ(f.polygons[0].band, 0);
  EXPECT_EQ(PointsOf(f, 0), Concat({{t.P[0]}, Reversed(curve3)}));
  EXPECT_EQ(f.polygons[1].band, 1);
  EXPECT_EQ(PointsOf(f, 1), Concat({curve3, {t.P[1], t.P[2]}}));
}

TEST(FillTriangle, TwoLevelsAroundTheMiddleVertex) {
  const double z[3] = {1, 5, 9};
  OneTriangle t(z);
  SetLevels(*t.s, {3, 7});
  const BandFill f = t.s->FillTriangles();
  ASSERT_EQ(f.polygons.size(), 3u);
  const auto curve3 = BorderCurve(t.Crossing(2, 0, 3, z), t.Crossing(0, 1, 3, z));
  // Level 7 leaves edge 0 open; its curve runs from edge 1 to edge 2.
  const auto curve7 = BorderCurve(t.Crossing(1, 2, 7, z), t.Crossing(2, 0, 7, z));
  EXPECT_EQ(PointsOf(f, 0), Concat({{t.P[0]}, Reversed(curve3)}));
  EXPECT_EQ(PointsOf(f, 1), Concat({curve3, {t.P[1]}, curve7}));
  EXPECT_EQ(PointsOf(f, 2), Concat({curve7, {t.P[2]}}));
  EXPECT_EQ(f.polygons[0].band, 0);
  EXPECT_EQ(f.polygons[1].band, 1);
  EXPECT_EQ(f.polygons[2].band, 2);
}

TEST(FillTriangle, ALevelThroughTwoVerticesStillDraws) {
  // Node values are moved off the levels when levels are built; values set
  // afterwards may sit on a level, and an edge with both ends on it has no
  // crossing of its own.
  const double z[3] = {9, 5, 5};
  OneTriangle t(z);
  SetLevels(*t.s, {5});
  BandFill f;
  ASSERT_NO_THROW(f = t.s->FillTriangles());
  ASSERT_EQ(f.polygons.size(), 2u);
  for (const BandPolygon& p : f.polygons) {
    for (const PixelPoint& q : f.Points(p)) {
      EXPECT_TRUE(q.x >= 0 && q.x <= 100 && q.y >= 0 && q.y <= 100) << q.x << "," << q.y;
    }
  }
}

double Area(const std::vector<PixelPoint>& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const PixelPoint& u = p[i];
    const PixelPoint& w = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * w.y - static_cast<double>(w.x) * u.y;
  }
  return std::fabs(a) / 2;
}

TEST(FillTriangle, EveryVertexOrderPutsEachVertexInItsOwnBand) {
  // Every lowest vertex and every open edge: the corner table decides where the
  // middle vertex goes.
  struct Levels {
    arofdoubleM levels;
    int bandOfLow, bandOfMiddle, bandOfHigh;
  } sets[] = {{{3, 7}, 0, 1, 2}, {{3, 4}, 0, 2, 2}, {{6, 7}, 0, 0, 2}, {{2, 3, 6, 8}, 0, 2, 4}};
  std::array<double, 3> values = {1, 5, 9};
  do {
    for (const Levels& l : sets) {
      const double z[3] = {values[0], values[1], values[2]};
      SCOPED_TRACE(::testing::Message() << z[0] << " " << z[1] << " " << z[2] << ", "
                                        << l.levels.size() << " levels from " << l.levels[0]);
      OneTriangle t(z);
      SetLevels(*t.s, l.levels);
      const BandFill f = t.s->FillTriangles();
      ASSERT_EQ(f.polygons.size(), l.levels.size() + 1);
      double area = 0;
      for (std::size_t i = 0; i < f.polygons.size(); ++i) {
        EXPECT_EQ(f.polygons[i].band, static_cast<std::int32_t>(i));
        const auto pts = PointsOf(f, i);
        area += Area(pts);
        for (int k = 0; k < 3; ++k) {
          const int expected = z[k] == 1 ? l.bandOfLow : z[k] == 5 ? l.bandOfMiddle : l.bandOfHigh;
          const bool holds = std::count(pts.begin(), pts.end(), t.P[k]) > 0;
          EXPECT_EQ(holds, static_cast<int>(i) == expected) << "vertex " << k << ", band " << i;
        }
      }
      // The bands cover the triangle (50 x 100 / 2 pixels), give or take rounding.
      EXPECT_NEAR(area, 5000, 60);
    }
  } while (std::next_permutation(values.begin(), values.end()));
}

TEST(FillTriangle, BoundariesJoinAcrossASharedEdge) {
  // Square with the diagonal 2-4; level 4 crosses edges 1-4 (border), 2-4 (shared)
  // and 2-3 (border).
  const SectionPoint p[] = {{0, 0, 1}, {10, 0, 2}, {10, 10, 9}, {0, 10, 6}};
  auto s = Section(p);
  ASSERT_EQ(s->FTriangleCount, 2);
  SetLevels(*s, {4});
  const BandFill f = s->FillTriangles();
  std::set<std::pair<int, int>> first, second;
  for (const BandPolygon& poly : f.polygons) {
    for (const PixelPoint& q : f.Points(poly))
      (poly.triangle == 1 ? first : second).insert({q.x, q.y});
  }
  // Crossings (0, 6), (5, 5), (10, 2/7 * 10); near the shared one both triangles put
  // 3/4 of it plus 1/8 of each border crossing.
  const std::pair<int, int> joint{
      50, static_cast<int>(RoundHalfEven(10 * (0.75 * 5 + 0.125 * (6 + 20.0 / 7))))};
  EXPECT_TRUE(first.count(joint)) << joint.first << "," << joint.second;
  EXPECT_TRUE(second.count(joint));
  // Each boundary ends exactly on its border crossing.
  const std::pair<int, int> left{0, 60}, right{100, static_cast<int>(RoundHalfEven(200.0 / 7))};
  EXPECT_TRUE(first.count(left) + second.count(left) == 1);
  EXPECT_TRUE(first.count(right) + second.count(right) == 1);
}

TEST(RenderSection, NothingWithoutLevelsOrTriangles) {
  auto s = Section(layouts::Scattered(40, 2, 10, 10));
  EXPECT_TRUE(s->RenderSection().empty());  // no levels built yet
  s->BuildColorLevels();
  const SectionPicture pic = s->RenderSection();
  EXPECT_FALSE(pic.bands.polygons.empty());
  EXPECT_FALSE(pic.isolines.empty());
  s->FShowIsolines = false;
  EXPECT_TRUE(s->RenderSection().isolines.empty());
  // Every band polygon is painted in the colour of its band.
  for (const BandPolygon& poly : pic.bands.polygons) {
    EXPECT_EQ(poly.color, s->FFillColors[poly.band]);
    EXPECT_GE(poly.count, 3u);
  }
}

TEST(RenderSection, NodesReplacedWithoutARebuildAreNotDrawn) {
  auto s = Section(layouts::Scattered(40, 2, 10, 10));
  s->BuildColorLevels();
  ASSERT_FALSE(s->RenderSection().empty());
  s->FNextNode = 1;
  for (const SectionPoint& p : layouts::Scattered(40, 9, 10, 10))
    s->AddNode(false, p.x, p.y, p.value);
  EXPECT_TRUE(s->RenderSection().empty());
  s->Rebuild(false);  // the node set changed: triangulated again
  s->BuildColorLevels();
  EXPECT_FALSE(s->RenderSection().empty());
}

// --- Isolines ---------------------------------------------------------------------

TEST(DrawIsolines, OpenLineAcrossTwoTriangles) {
  const SectionPoint p[] = {{0, 0, 1}, {10, 0, 2}, {10, 10, 9}, {0, 10, 6}};
  auto s = Section(p);
  SetLevels(*s, {4, 100});
  const auto lines = s->DrawIsolines();
  ASSERT_EQ(lines.size(), 1u);  // once, though it touches two border edges
  const Isoline& l = lines[0];
  EXPECT_EQ(l.level, 0);
  EXPECT_EQ(l.color, 7);
  EXPECT_FALSE(l.closed);
  ASSERT_EQ(l.points.size(), 3u);
  EXPECT_EQ(l.points[1], (DataPoint{5, 5}));
  // The ends lie on the border edges 1-4 and 2-3, in either order.
  DataPoint a = l.points[0], b = l.points[2];
  if (a.x > b.x) std::swap(a, b);
  EXPECT_DOUBLE_EQ(a.x, 0);
  EXPECT_DOUBLE_EQ(a.y, 6);
  EXPECT_DOUBLE_EQ(b.x, 10);
  EXPECT_DOUBLE_EQ(b.y, 20.0 / 7);
  // Straight ends, one curve piece around the middle crossing.
  const auto pieces = Pieces(l.drawing);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 2u);
  EXPECT_EQ(pieces[1].size(), 6u);
  EXPECT_EQ(pieces[2].size(), 2u);
  EXPECT_EQ(pieces[0][0], Px(l.points[0]));
  EXPECT_EQ(pieces[2][1], Px(l.points[2]));
}

TEST(DrawIsolines, ClosedLoopAroundAPeak) {
  std::vector<SectionPoint> p = {{5, 5, 10}};
  const int spokes = 6;
  for (int k = 0; k < spokes; ++k) {
    const double a = 2 * M_PI * k / spokes + 0.1;
    p.push_back({5 + 4 * std::cos(a), 5 + 4 * std::sin(a), 0});
  }
  auto s = Section(p);
  SetLevels(*s, {9});
  const auto lines = s->DrawIsolines();
  ASSERT_EQ(lines.size(), 1u);
  const Isoline& l = lines[0];
  EXPECT_TRUE(l.closed);
  ASSERT_EQ(l.points.size(), static_cast<std::size_t>(spokes + 2));
  EXPECT_EQ(l.points[spokes], l.points[spokes + 1]);  // the start point twice at the end
  EXPECT_NEAR(l.points[spokes].x, l.points[0].x, 1e-12);
  EXPECT_NEAR(l.points[spokes].y, l.points[0].y, 1e-12);
  // One curve piece per crossing, and the last ends where the first begins.
  const auto pieces = Pieces(l.drawing);
  ASSERT_EQ(pieces.size(), static_cast<std::size_t>(spokes));
  EXPECT_EQ(pieces.back().back(), pieces.front().front());
  for (std::size_t i = 1; i < pieces.size(); ++i)
    EXPECT_EQ(pieces[i].front(), pieces[i - 1].back());
}

TEST(DrawIsolines, LevelsThatCrossNothingDrawNothing) {
  const SectionPoint p[] = {{0, 0, 1}, {10, 0, 2}, {10, 10, 9}, {0, 10, 6}};
  auto s = Section(p);
  SetLevels(*s, {-5, 9, 50});  // 9 equals a node value: no strict crossing
  EXPECT_TRUE(s->DrawIsolines().empty());
}

TEST(DrawIsolines, EveryEdgeIsEnteredOnceOnABigMesh) {
  auto s = Section(layouts::Pseudosection(40, 12));
  s->BuildColorLevels();
  const auto lines = s->DrawIsolines();
  ASSERT_FALSE(lines.empty());
  // Each crossed edge of the mesh appears as one point of one line (shared edges
  // are met from both sides: once as an exit, once as the next entry).
  for (std::size_t k = 0; k < s->FLevels.size(); ++k) {
    const double L = s->FLevels[k];
    std::size_t crossed = 0;
    for (std::int32_t t = 1; t <= s->FTriangleCount; ++t) {
      const auto& tr = s->FTriangles[t];
      for (int e = 0; e < 3; ++e) {
        const double a = s->FNodes[tr.v[e]].z, b = s->FNodes[tr.v[(e + 1) % 3]].z;
        if (std::min(a, b) < L && L < std::max(a, b)) crossed += tr.Border[e] ? 2 : 1;
      }
    }
    std::size_t points = 0;
    for (const Isoline& l : lines) {
      if (l.level != static_cast<std::int32_t>(k)) continue;
      // An open line: its points are its crossings; a closed one repeats its start.
      points += l.closed ? l.points.size() - 2 : l.points.size();
    }
    EXPECT_EQ(2 * points, crossed) << "level " << L;
  }
}

TEST(DrawSmoothLine, StraightEndsAndCurvedCorners) {
  PseudoSectionData s(nullptr, testing::NoColorFile());
  s.FXMin = s.FYMin = 0;
  s.FScaleX = s.FScaleY = 1;
  using Piece = arofpoint;
  EXPECT_EQ(Pieces(s.DrawSmoothLine({{0, 0}, {3, 4}}, false)),
            (std::vector<Piece>{{{0, 0}, {3, 4}}}));
  EXPECT_EQ(Pieces(s.DrawSmoothLine({{0, 0}, {10, 0}, {10, 10}, {20, 10}}, false)),
            (std::vector<Piece>{{{0, 0}, {5, 0}},
                                {{5, 0}, {7, 0}, {9, 1}, {10, 2}, {10, 3}, {10, 5}},
                                {{10, 5}, {10, 7}, {11, 9}, {12, 10}, {13, 10}, {15, 10}},
                                {{15, 10}, {20, 10}}}));
  // A loop as the tracer leaves it: the start point twice at the end.
  const auto loop =
      Pieces(s.DrawSmoothLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {0, 0}}, true));
  ASSERT_EQ(loop.size(), 4u);
  EXPECT_EQ(loop.front().front(), (PixelPoint{5, 0}));
  EXPECT_EQ(loop.back().back(), (PixelPoint{5, 0}));
  EXPECT_EQ(loop[1], (Piece{{10, 5}, {10, 7}, {9, 9}, {8, 10}, {7, 10}, {5, 10}}));
  EXPECT_EQ(s.DrawSmoothLine({{1, 1}}, false).PieceCount(), 0u);
  EXPECT_EQ(s.DrawSmoothLine({{1, 1}, {1, 1}}, true).PieceCount(), 0u);
}

TEST(DrawIsolines, LevelFileSwitchesLinesOff) {
  testing::TempDir dir;
  const auto colors = dir.Write("attrib.ini", "[Colors]\nBlack=0 0 0\n");
  auto s = std::make_unique<PseudoSectionData>(nullptr, colors);
  for (const SectionPoint& p : layouts::Scattered(50, 4, 10, 10))
    s->AddNode(false, p.x, p.y, p.value);
  s->Rebuild(true);
  s->FLevelFile = dir.Write(
      "a.lvl", "h\nh\n300 0 Black Solid 0 \"R1 G1 B1\" x\n600 1 Black Solid 0 \"R2 G2 B2\" x\n");
  s->BuildColorLevels();
  ASSERT_TRUE(s->FLevelsFromFile);
  const SectionPicture pic = s->RenderSection();
  std::set<std::int32_t> lineLevels, bands;
  for (const Isoline& l : pic.isolines) lineLevels.insert(l.level);
  for (const BandPolygon& b : pic.bands.polygons) bands.insert(b.band);
  EXPECT_EQ(lineLevels, (std::set<std::int32_t>{1}));
  EXPECT_EQ(bands, (std::set<std::int32_t>{0, 1, 2}));  // the band below 300 is still painted
}

}  // namespace
}  // namespace tarv
