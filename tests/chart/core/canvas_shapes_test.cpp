#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "chart/core/canvas.h"
#include "chart/core/chart_colors.h"
#include "chart/core/recording_canvas.h"

namespace tarv::chart {
namespace {

using Points = std::vector<TPoint>;

std::set<TPoint, bool (*)(const TPoint&, const TPoint&)> AsSet(const Points& p) {
  return {p.begin(), p.end(),
          [](const TPoint& a, const TPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }};
}

// Every turn of a closed polygon goes the same way, strictly.
bool StrictlyConvex(const Points& p) {
  int sign = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const TPoint a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    const long long cross = 1LL * (b.x - a.x) * (c.y - b.y) - 1LL * (b.y - a.y) * (c.x - b.x);
    if (cross == 0) return false;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

TEST(ConvexHull, ThreePointsStayAndFewerFail) {
  Points three{{0, 0}, {5, 5}, {0, 9}};
  EXPECT_TRUE(ConvexHull(three));
  EXPECT_EQ(three, (Points{{0, 0}, {5, 5}, {0, 9}}));
  Points two{{0, 0}, {5, 5}};
  EXPECT_FALSE(ConvexHull(two));
}

TEST(ConvexHull, WalksAroundTheTopmostRightmostPoint) {
  Points square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 6}};
  ASSERT_TRUE(ConvexHull(square));
  EXPECT_EQ(square, (Points{{10, 10}, {0, 10}, {0, 0}, {10, 0}}));
}

// Projected corners that coincide or lie on one line used to step the walk back
// before its first point.
TEST(ConvexHull, CoincidingAndCollinearPointsAreDroppedSafely) {
  struct Case {
    const char* name;
    Points points;
    Points hull;  // empty: only that the result is degenerate
  } cases[] = {
      {"a point on the first edge",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 10}},
       {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
      {"corners twice",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
      {"all on one point", Points(8, TPoint{3, 4}), {}},
      {"all on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {}},
  };
  for (Case& c : cases) {
    Points p = c.points;
    ASSERT_TRUE(ConvexHull(p)) << c.name;
    if (!c.hull.empty()) {
      // The walk never tests the first point: a copy of the pivot may stay there.
      EXPECT_EQ(AsSet(p), AsSet(c.hull)) << c.name;
      EXPECT_EQ(p.back(), c.hull.back()) << c.name;
    } else {
      EXPECT_LE(p.size(), 2u) << c.name;
    }
  }
}

// The passes of the tests: characters 8 pixels wide, lines 13 high.
class Shapes : public ::testing::Test {
 protected:
  Shapes() : canvas(std::make_unique<FixedWidthMetrics>(8, 13)) { Flat(); }
  void Flat() { canvas.PrepareFrame(nullptr, false, {0, 0, 200, 100}); }
  // Oblique: x + z, y - z with the default 45 degrees.
  void Oblique(int orthoAngle = 45) {
    options.SetOrthogonal(true);
    options.SetOrthoAngle(orthoAngle);
    canvas.PrepareFrame(&options, true, {0, 0, 200, 100});
    canvas.SetProjection(40, {0, 0, 200, 100});
  }
  void Rotated(int elevation, int rotation) {
    options.SetOrthogonal(false);
    options.SetElevation(elevation);
    options.SetRotation(rotation);
    options.SetPerspective(0);
    canvas.PrepareFrame(&options, true, {0, 0, 200, 100});
    canvas.SetProjection(40, {0, 0, 200, 100});
  }
  std::vector<DrawOp> Polygons() const { return canvas.OfKind(DrawKind::Polygon); }
  void SolidBrush(TColor c) {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(c);
  }
  TView3DOptions options;
  RecordingCanvas canvas;
};

TEST_F(Shapes, ClipToCubeFlatAndOblique) {
  canvas.ClipToCube({10, 20, 50, 60}, 0, 10);
  EXPECT_EQ(canvas.OfKind(DrawKind::ClipRect).at(0).rect, (TRect{11, 21, 50, 59}));
  Oblique();
  canvas.ClipToCube({10, 20, 50, 60}, 0, 10);
  const Points hull = canvas.OfKind(DrawKind::ClipPolygon).at(0).points;
  EXPECT_EQ(AsSet(hull), AsSet({{20, 10}, {60, 10}, {60, 50}, {50, 60}, {10, 60}, {10, 20}}));
  EXPECT_EQ(hull.back(), (TPoint{60, 10}));
  EXPECT_TRUE(StrictlyConvex(hull));
  // A box without depth projects its two faces onto each other.
  canvas.ClipToCube({10, 20, 50, 60}, 5, 5);
  EXPECT_EQ(AsSet(canvas.OfKind(DrawKind::ClipPolygon).at(1).points),
            AsSet({{15, 15}, {55, 15}, {55, 55}, {15, 55}}));
}

TEST_F(Shapes, CubeWithAClearBrushOutlinesFiveFaces) {
  Oblique();
  canvas.SetBrushStyle(bsClear);
  canvas.DrawCube(10, 50, 20, 60, 0, 10, true);
  const auto faces = Polygons();
  ASSERT_EQ(faces.size(), 5u);
  EXPECT_EQ(faces[0].points, (Points{{10, 20}, {50, 20}, {50, 60}, {10, 60}}));        // front
  EXPECT_EQ(AsSet(faces[1].points), AsSet({{50, 20}, {60, 10}, {60, 50}, {50, 60}}));  // right
  EXPECT_EQ(AsSet(faces[2].points), AsSet({{10, 20}, {20, 10}, {20, 50}, {10, 60}}));  // left
  EXPECT_EQ(AsSet(faces[3].points), AsSet({{10, 20}, {20, 10}, {60, 10}, {50, 20}}));  // top
  EXPECT_EQ(AsSet(faces[4].points), AsSet({{10, 60}, {20, 50}, {60, 50}, {50, 60}}));  // bottom
}

TEST_F(Shapes, SolidCubeDrawsTheFacesTurnedToTheViewerShaded) {
  const TColor base = RGBColor(200, 150, 100);
  struct Case {
    const char* view;
    int orthoAngle;  // 0: rotated from below
    bool darkSides;
    std::vector<int> darkening;            // per face drawn, in order
    std::vector<TPoint> secondFaceCorner;  // a corner only the second face has
  } cases[] = {
      {"oblique to the right", 45, true, {0, 128, 64}, {{60, 50}}},
      {"oblique to the left", 135, true, {0, 128, 64}, {{0, 50}}},
      {"no dark sides", 45, false, {0, 0, 0}, {{60, 50}}},
  };
  for (const Case& c : cases) {
    Oblique(c.orthoAngle);
    canvas.ClearLog();
    SolidBrush(base);
    canvas.DrawCube(10, 50, 20, 60, 0, 10, c.darkSides);
    const auto faces = Polygons();
    ASSERT_EQ(faces.size(), c.darkening.size()) << c.view;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      EXPECT_EQ(faces[i].brush.color, DarkerColor(base, c.darkening[i])) << c.view << " face " << i;
    }
    EXPECT_TRUE(AsSet(faces[1].points).count(c.secondFaceCorner[0])) << c.view;
  }
  // Seen from below the bottom face shows in place of the top one.
  Rotated(15, 0);
  canvas.ClearLog();
  SolidBrush(base);
  canvas.DrawCube(10, 50, 20, 60, 0, 10, true);
  const auto below = Polygons();
  ASSERT_FALSE(below.empty());
  const TPoint bottomFront = canvas.ProjectPoint(30, 60, 0);
  const TPoint topFront = canvas.ProjectPoint(30, 20, 0);
  const auto last = below.back();
  EXPECT_EQ(last.brush.color, DarkerColor(base, 64));
  const TRect lastBounds = PolygonBounds(last.points);
  EXPECT_GE(lastBounds.Bottom, bottomFront.y);
  EXPECT_GT(lastBounds.Top, topFront.y);
}

TEST_F(Shapes, ShadingStartsFromTheBackgroundForHatchedBrushes) {
  Oblique();
  canvas.SetBrushStyle(bsCross);
  canvas.SetBrushColor(clRed);
  canvas.SetBkColor(RGBColor(200, 200, 200));
  canvas.DrawCube(10, 50, 20, 60, 0, 10, true);
  const auto faces = Polygons();
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(faces[1].brush.color, clRed);
  EXPECT_EQ(canvas.GetBkColor(), RGBColor(136, 136, 136));  // 200 - 64 after the top
}

TEST_F(Shapes, PieSliceSamplesTheArcAndDrawsItsParts) {
  SolidBrush(clWhite);
  struct Case {
    double start, end;
    int arcPoints;
  } cases[] = {{0, 2 * M_PI, 96}, {0, M_PI, 92}, {0, 0.1, 5}, {1, 1, 2}};
  for (const Case& c : cases) {
    canvas.ClearLog();
    canvas.DrawPieSlice(100, 50, 40, 30, 0, 10, c.start, c.end, false, false, 0, nullptr);
    // Flat: the face through the centre and the arc, then the visible wall.
    const auto faces = Polygons();
    ASSERT_FALSE(faces.empty()) << c.end;
    EXPECT_EQ(faces[0].points.size(), static_cast<std::size_t>(c.arcPoints) + 1) << c.end;
    EXPECT_EQ(faces[0].points[0], (TPoint{100, 50}));
    EXPECT_EQ(faces[0].points[1], (TPoint{Nearest(100 + 40 * std::cos(c.start)),
                                          Nearest(50 - 30 * std::sin(c.start))}));
  }
  // The whole circle: one wall along the lower half, where x grows.
  canvas.ClearLog();
  canvas.DrawPieSlice(100, 50, 40, 30, 0, 10, 0, 2 * M_PI, true, false, 0, nullptr);
  auto parts = Polygons();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].brush.color, clWhite);
  EXPECT_EQ(parts[1].brush.color, DarkerColor(clWhite, 32));
  for (const TPoint& p : parts[1].points) EXPECT_GE(p.y, 50);
  // The upper half has no wall.
  canvas.ClearLog();
  canvas.DrawPieSlice(100, 50, 40, 30, 0, 10, 0.1, M_PI - 0.1, true, false, 0, nullptr);
  EXPECT_EQ(Polygons().size(), 1u);
}

TEST_F(Shapes, RingSliceSidesAndGradient) {
  Oblique();
  SolidBrush(clWhite);
  // A quarter from the left (pi) to the bottom (3 pi / 2): its start side shows on
  // the left of the centre, its end side on the right.
  canvas.DrawPieSlice(100, 50, 40, 30, 0, 10, M_PI, 1.5 * M_PI, true, true, 50, nullptr);
  const auto parts = Polygons();
  ASSERT_GE(parts.size(), 3u);
  // Inner wall first: the inner arc at both depths.
  const int n = std::min(Nearest(90.0 / 2), 94) + 2;
  EXPECT_EQ(parts[0].points.size(), static_cast<std::size_t>(2 * n));
  EXPECT_EQ(parts[0].brush.color, DarkerColor(clWhite, 32));
  // The face: inner arc backwards, then the outer arc.
  const auto face = std::find_if(parts.begin(), parts.end(),
                                 [&](const DrawOp& op) { return op.brush.color == clWhite; });
  ASSERT_NE(face, parts.end());
  ASSERT_EQ(face->points.size(), static_cast<std::size_t>(2 * n));
  EXPECT_EQ(face->points[0], canvas.ProjectPoint(100, 50 + 15, 10));  // inner end
  EXPECT_EQ(face->points[n], canvas.ProjectPoint(60, 50, 10));        // outer start

  canvas.ClearLog();
  TVuzGradient gradient;
  canvas.DrawPieSlice(100, 50, 40, 30, 0, 10, 0, M_PI / 2, false, false, 0, &gradient);
  const auto& log = canvas.Log();
  const auto clip = std::find_if(log.begin(), log.end(),
                                 [](const DrawOp& op) { return op.kind == DrawKind::ClipPolygon; });
  ASSERT_NE(clip, log.end());
  const auto removed = std::find_if(
      clip, log.end(), [](const DrawOp& op) { return op.kind == DrawKind::RemoveClip; });
  ASSERT_NE(removed, log.end());
  EXPECT_GT(
      std::count_if(clip, removed, [](const DrawOp& op) { return op.kind == DrawKind::FillRect; }),
      1);
  const auto outline = std::find_if(removed, log.end(),
                                    [](const DrawOp& op) { return op.kind == DrawKind::Polygon; });
  ASSERT_NE(outline, log.end());
  EXPECT_EQ(outline->points, clip->points);
  EXPECT_EQ(outline->brush.style, bsClear);
  EXPECT_EQ(canvas.Brush().style, bsSolid);
}

TEST_F(Shapes, FlatRingSliceIsOnePolygon) {
  canvas.DonutSlice(100, 50, 40, 20, 0, M_PI / 2, 50);
  const auto ring = Polygons();
  ASSERT_EQ(ring.size(), 1u);
  const Points& p = ring[0].points;
  EXPECT_EQ(p.front(), (TPoint{140, 50}));  // outer start
  const auto outerEnd = std::find(p.begin(), p.end(), TPoint{100, 30});
  ASSERT_NE(outerEnd, p.end());
  EXPECT_EQ(*(outerEnd + 1), (TPoint{100, 40}));  // straight to the inner end
  EXPECT_EQ(p.back(), (TPoint{120, 50}));         // inner start
  for (const TPoint& q : p) {
    const double r = std::hypot((q.x - 100) / 40.0, (q.y - 50) / 20.0);
    EXPECT_TRUE(r > 0.45 && r < 1.05) << q.x << "," << q.y;
  }
  // No hole: the inner points coincide and the slice is a wedge.
  canvas.ClearLog();
  canvas.DonutSlice(100, 50, 40, 20, 0, M_PI / 2, 0);
  const Points wedge = Polygons().at(0).points;
  EXPECT_EQ(wedge.back(), (TPoint{100, 50}));
  EXPECT_EQ(std::count(wedge.begin(), wedge.end(), TPoint{100, 50}), 1);
}

// Side k of a cylinder joins ring corners k - 1 and k; its top corners are the top
// cap's, so a side is known by where its corners lie on the cap.
TEST_F(Shapes, CylinderSidesAreDarkenedBySideNumber) {
  const TColor base = clWhite;
  std::set<int> seen;
  for (int angle : {45, 135}) {
    for (bool flip : {false, true}) {
      Oblique(angle);
      canvas.ClearLog();
      SolidBrush(base);
      if (flip) {
        canvas.DrawCylinder(true, 60, 80, 140, 20, 0, 40, true);  // upside down
      } else {
        canvas.DrawCylinder(true, 60, 20, 140, 80, 0, 40, true);
      }
      const auto polys = Polygons();
      ASSERT_GE(polys.size(), 2u);
      const DrawOp cap = polys.back();
      ASSERT_EQ(cap.points.size(), 16u);
      EXPECT_EQ(cap.brush.color, DarkerColor(base, 64));
      for (std::size_t i = 0; i + 1 < polys.size(); ++i) {
        const Points& q = polys[i].points;
        ASSERT_EQ(q.size(), 4u);
        const auto at = std::find(cap.points.begin(), cap.points.end(), q[3]);
        ASSERT_NE(at, cap.points.end());
        const int j = static_cast<int>(at - cap.points.begin());
        EXPECT_EQ(q[0], cap.points[static_cast<std::size_t>((j + 15) % 16)]);
        const int k = j + 1;
        EXPECT_EQ(polys[i].brush.color, DarkerColor(base, k == 1 ? 128 : 8 * k)) << "side " << k;
        seen.insert(k);
      }
    }
  }
  EXPECT_EQ(seen.size(), 16u);
}

TEST_F(Shapes, ConeTopAndHorizontalCaps) {
  Oblique();
  SolidBrush(clWhite);
  canvas.DrawCone(true, 60, 20, 140, 80, 0, 40, false, 0);
  const DrawOp cap = Polygons().back();
  EXPECT_EQ(AsSet(cap.points).size(), 1u);  // the apex
  EXPECT_EQ(cap.points[0], canvas.ProjectPoint(100, 20, 20));
  Flat();
  canvas.ClearLog();
  canvas.DrawCone(true, 60, 20, 140, 80, 0, 40, false, 50);
  const TRect top = PolygonBounds(Polygons().back().points);
  EXPECT_EQ(top, (TRect{80, 20, 121, 21}));  // half the 80-pixel base, at the top
  Oblique();
  // Horizontal: the base ellipse lies in the plane x = Left.
  canvas.ClearLog();
  canvas.DrawCylinder(false, 60, 20, 140, 80, 0, 40, false);
  const DrawOp hcap = Polygons().back();
  for (const TPoint& p : hcap.points) {
    const int planeX = canvas.ProjectPoint(140, 0, 0).x;
    EXPECT_GE(p.x, planeX);  // the oblique view looks at the right end
  }
}

TEST_F(Shapes, PyramidFacesFollowTheApex) {
  Oblique();
  const TColor base = RGBColor(250, 250, 250);
  struct Case {
    const char* name;
    bool vertical;
    TRect box;
    std::vector<int> darkening;
  } cases[] = {
      // Tall: front and right; the base faces down.
      {"upright", true, {60, 0, 140, 90}, {0, 128}},
      // Upside down: the base is on top and shows, darkened by the other amount.
      {"upside down", true, {60, 90, 140, 0}, {0, 128, 64}},
      // Pointing right: front and top; the base faces left.
      {"horizontal", false, {60, 0, 140, 90}, {0, 64}},
  };
  for (const Case& c : cases) {
    canvas.ClearLog();
    SolidBrush(base);
    canvas.DrawPyramid(c.vertical, c.box.Left, c.box.Top, c.box.Right, c.box.Bottom, 0, 20, true);
    const auto faces = Polygons();
    ASSERT_EQ(faces.size(), c.darkening.size()) << c.name;
    for (std::size_t i = 0; i < faces.size(); ++i) {
      EXPECT_EQ(faces[i].brush.color, DarkerColor(base, c.darkening[i])) << c.name << " " << i;
    }
  }
}

TEST_F(Shapes, TruncatedPyramidOrder) {
  Oblique();
  SolidBrush(clWhite);
  canvas.DrawTruncatedPyramid({60, 20, 140, 80}, 0, 40, 10, 10);
  const auto faces = Polygons();
  ASSERT_GE(faces.size(), 3u);
  // Base first (the upright frustum is seen from above), the top face last.
  EXPECT_EQ(AsSet(faces.front().points),
            AsSet({canvas.ProjectPoint(60, 80, 0), canvas.ProjectPoint(140, 80, 0),
                   canvas.ProjectPoint(140, 80, 40), canvas.ProjectPoint(60, 80, 40)}));
  EXPECT_EQ(AsSet(faces.back().points),
            AsSet({canvas.ProjectPoint(90, 20, 10), canvas.ProjectPoint(110, 20, 10),
                   canvas.ProjectPoint(110, 20, 30), canvas.ProjectPoint(90, 20, 30)}));
  // No top depth: no top face; nothing but the front for a flat triangle.
  canvas.ClearLog();
  canvas.DrawTruncatedPyramid({60, 20, 140, 80}, 10, 10, 0, 0);
  const auto triangle = Polygons();
  ASSERT_EQ(triangle.size(), 2u);  // the base (a line) and the front
  EXPECT_EQ(AsSet(triangle[1].points),
            AsSet({canvas.ProjectPoint(60, 80, 10), canvas.ProjectPoint(140, 80, 10),
                   canvas.ProjectPoint(100, 20, 10)}));
}

TEST_F(Shapes, Arrows) {
  // Filled: the seven points of body and head.
  canvas.DrawArrow(true, {10, 50}, {60, 50}, 20, 10, 0, 50);
  EXPECT_EQ(Polygons().at(0).points,
            (Points{{10, 55}, {10, 45}, {50, 45}, {50, 40}, {60, 50}, {50, 60}, {50, 55}}));
  // Pointing up, with a head longer than the arrow: cut to the arrow's length.
  canvas.ClearLog();
  canvas.DrawArrow(true, {0, 100}, {0, 70}, 20, 100, 0, 100);
  EXPECT_EQ(Polygons().at(0).points,
            (Points{{10, 100}, {-10, 100}, {-10, 100}, {-10, 100}, {0, 70}, {10, 100}, {10, 100}}));
  // Open: the shaft and the two head lines.
  canvas.ClearLog();
  canvas.DrawArrow(false, {10, 50}, {60, 50}, 20, 10, 0, 50);
  const auto lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (Points{{10, 50}, {60, 50}}));
  EXPECT_EQ(lines[1].points, (Points{{60, 50}, {50, 60}}));
  EXPECT_EQ(lines[2].points, (Points{{60, 50}, {50, 40}}));
  // No length: nothing.
  canvas.ClearLog();
  canvas.DrawArrow(true, {5, 5}, {5, 5}, 20, 10, 0, 50);
  canvas.DrawArrow(false, {5, 5}, {5, 5}, 20, 10, 0, 50);
  EXPECT_TRUE(canvas.Log().empty());
  // At a depth every point is projected.
  Oblique();
  canvas.ClearLog();
  canvas.DrawArrow(true, {10, 50}, {60, 50}, 20, 10, 5, 50);
  EXPECT_EQ(Polygons().at(0).points[4], (TPoint{65, 45}));
}

TEST_F(Shapes, PictureAtADepthIsOneQuadPerPixel) {
  Bitmap32 pixels(3, 2);
  pixels.SetPixel(0, 0, 0xFF0000u);  // red, as 0xRRGGBB
  pixels.SetPixel(2, 1, 0x0000FFu);  // blue
  const TPicture picture(pixels);
  canvas.StretchGraphicAtZ({0, 0, 10, 10}, &picture, 0);
  const auto quads = Polygons();
  ASSERT_EQ(quads.size(), 6u);
  EXPECT_EQ(quads[0].brush.color, clRed);
  EXPECT_EQ(quads[0].points, (Points{{0, 0}, {3, 0}, {3, 5}, {0, 5}}));
  EXPECT_EQ(quads[1].points, (Points{{3, 0}, {7, 0}, {7, 5}, {3, 5}}));
  EXPECT_EQ(quads[5].brush.color, clBlue);
  EXPECT_EQ(quads[5].points, (Points{{7, 5}, {10, 5}, {10, 10}, {7, 10}}));
  EXPECT_EQ(canvas.Pen().style, psClear);
  canvas.ClearLog();
  canvas.StretchGraphicAtZ({0, 0, 10, 10}, nullptr, 0);
  const TPicture none;
  canvas.StretchGraphicAtZ({0, 0, 10, 10}, &none, 0);
  EXPECT_TRUE(canvas.Log().empty());
}

}  // namespace
}  // namespace tarv::chart
