/*
 * Checks how chart points with a depth become screen pixels, and the way back, for flat, oblique
 * and rotated views, together with the view options that steer them. A pass needs two steps in
 * order, PrepareFrame with the options and the 3-D switch, then SetProjection with the depth and
 * the chart rectangle; points are projected only after both. Zoom and rotation work around the
 * centre of the rectangle, so expected values are best read as distances from it.
 */
#include "chart/core/projection.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

// A 3-D pass over the chart rectangle (0, 0, 200, 100) with depth 40: centre
// (100, 50, 20).
Projection3D Pass(const TView3DOptions* options, bool is3D) {
  Projection3D p;
  p.PrepareFrame(options, is3D);
  p.SetProjection(40, {0, 0, 200, 100}, options);
  return p;
}

// Zoom and offset are set but must have no effect in a flat view. Halves go to even: 10.5 becomes
// 10 and 11.5 becomes 12.
TEST(Projection3D, FlatPassesPointsUnchanged) {
  TView3DOptions o;
  o.SetZoom(250);
  o.SetHorizOffset(30);
  const Projection3D p = Pass(&o, false);
  EXPECT_EQ(p.Project(10, 20, 50), (TPoint{10, 20}));
  EXPECT_EQ(p.ProjectFloat(10.5, 11.5, 7), (TPoint{10, 12}));
  int x = 3, y = 4;
  p.Unproject(x, y, 99);
  EXPECT_EQ(x * 10 + y, 34);
}

TEST(Projection3D, ObliqueDepthRunsUpAndRight) {
  TView3DOptions o;  // orthogonal, OrthoAngle 45, zoom 100
  o.SetVertOffset(-7);
  o.SetHorizOffset(5);
  const Projection3D p = Pass(&o, true);
  const TPoint s = p.ScreenCentre();
  // The offsets move the centre, 100 + 5 and 50 - 7. Depth is counted from z = 0 here, not from
  // the centre depth of 20, so the centre point at depth 0 lands exactly there.
  EXPECT_EQ(s, (TPoint{105, 43}));
  for (int z : {0, 10, 33, -8}) {
    EXPECT_EQ(p.Project(100, 50, z), (TPoint{s.x + z, s.y - z})) << z;
  }
  int x = s.x + 10, y = s.y - 10;
  p.Unproject(x, y, 10);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

TEST(Projection3D, ObliqueFactorsFollowTheAngle) {
  struct Case {
    int angle;
    // The vertical factor follows the size of the tangent, 1.732 at 60 degrees. At 90, where the
    // tangent has no finite value, both factors are 1; beyond 90 the horizontal one turns
    // negative.
    double orthoX, orthoY;
  } cases[] = {{45, 1, 1}, {135, -1, 1}, {90, 1, 1}, {0, 1, 0}, {60, 1, 1.7320508075688767}};
  for (const Case& c : cases) {
    TView3DOptions o;
    o.SetOrthoAngle(c.angle);
    const Projection3D p = Pass(&o, true);
    EXPECT_DOUBLE_EQ(p.OrthoX(), c.orthoX) << c.angle;
    EXPECT_NEAR(p.OrthoY(), c.orthoY, 1e-12) << c.angle;
  }
  TView3DOptions o;
  o.SetOrthoAngle(135);
  const Projection3D p = Pass(&o, true);
  EXPECT_EQ(p.Project(100, 50, 10), (TPoint{90, 40}));  // depth runs to the left
}

TEST(Projection3D, ZoomScalesAroundTheScreenCentre) {
  TView3DOptions o;
  o.SetZoom(200);
  const Projection3D p = Pass(&o, true);
  // The distances from the centre, 10 and 5, double to 20 and 10.
  EXPECT_EQ(p.Project(110, 55, 0), (TPoint{120, 60}));
  // Halves go to even: (100.25 - 100) * 2 = 0.5 -> 0.
  EXPECT_EQ(p.ProjectFloat(100.25, 50.75, 0), (TPoint{100, 52}));
}

TEST(Projection3D, RotationWithoutAnglesIgnoresDepth) {
  TView3DOptions o;
  o.SetOrthogonal(false);
  o.SetElevation(0);
  o.SetRotation(0);
  o.SetTilt(0);
  o.SetPerspective(0);
  o.SetZoom(150);
  const Projection3D p = Pass(&o, true);
  for (int z : {0, 20, 300}) {
    EXPECT_EQ(p.Project(120, 40, z), (TPoint{100 + 30, 50 - 15})) << z;
  }
  EXPECT_FALSE(p.HasPerspective());
}

// The factor falls with the width of the chart rectangle: 0.1 / 500 = 0.0002. Counting an empty
// width as 1 avoids a division by zero and gives 0.1.
TEST(Projection3D, PerspectiveFactor) {
  TView3DOptions o;
  o.SetOrthogonal(false);
  o.SetZoom(100);
  Projection3D p;
  p.PrepareFrame(&o, true);
  p.SetProjection(0, {0, 0, 500, 300}, &o);
  EXPECT_TRUE(p.HasPerspective());
  EXPECT_NEAR(p.PerspectiveFactor(), 0.0002, 1e-15);
  // A chart rectangle of no width counts as width 1.
  p.SetProjection(0, {10, 0, 10, 300}, &o);
  EXPECT_NEAR(p.PerspectiveFactor(), 0.1, 1e-15);
}

TEST(Projection3D, RotatedViewTurnsDepthAndUnprojectsAtTheDepth) {
  TView3DOptions o;
  o.SetOrthogonal(false);
  o.SetElevation(0);
  o.SetRotation(90);  // depth turns into x
  o.SetPerspective(0);
  const Projection3D p = Pass(&o, true);
  // dz = z - 20: rotated by -90 degrees, zr = -dx... x' = dz * sin(-90) = -(z - 20).
  EXPECT_EQ(p.Project(100, 50, 30), (TPoint{90, 50}));
  TView3DOptions t;
  t.SetOrthogonal(false);
  t.SetElevation(10);
  t.SetRotation(0);
  t.SetPerspective(0);
  const Projection3D q = Pass(&t, true);
  // At the centre depth of 20 the tilt has no depth to turn, so it only shortens the vertical
  // distance.
  const TPoint s = q.Project(130, 70, 20);
  EXPECT_EQ(s, (TPoint{130, 70}));  // 20 * cos 10 degrees = 19.7
  int x = s.x, y = s.y;
  q.Unproject(x, y, 20);
  // The inverse is the engine's approximation: exact back at the centre depth for a
  // view only tilted up or down.
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 70);
}

TEST(Projection3D, FreezingPassesPointsAndRestoring) {
  TView3DOptions o;
  Projection3D p = Pass(&o, true);
  p.Freeze();
  EXPECT_EQ(p.Project(7, 8, 30), (TPoint{7, 8}));
  // Restore brings back the earlier projection without a new SetProjection: depth 30 again runs 30
  // right and 30 up.
  p.Restore();
  EXPECT_EQ(p.Project(100, 50, 30), (TPoint{130, 20}));
}

TEST(View3DOptions, SettersRepaintOnlyOnChangeAndCallTheirEvents) {
  TView3DOptions o;
  int repaints = 0, scrolls = -1, zoomSeen = 0;
  o.repaint = [&] { ++repaints; };
  o.onScroll = [&](int h) { scrolls = h; };
  // The handler gets the new zoom while the options still hold the old one, so it can compare the
  // two.
  o.onZoom = [&](int z) { zoomSeen = z; EXPECT_EQ(o.Zoom(), 100); };
  // These are the values new options already have, so no repaint may follow.
  o.SetElevation(345);
  o.SetZoom(100);
  o.SetOrthogonal(true);
  EXPECT_EQ(repaints, 0);
  o.SetZoom(120);
  EXPECT_EQ(zoomSeen, 120);
  EXPECT_EQ(o.Zoom(), 120);
  o.SetHorizOffset(3);
  // The scroll event passes 1 for a horizontal move and 0 for a vertical one.
  EXPECT_EQ(scrolls, 1);
  o.SetVertOffset(4);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(repaints, 3);
  o.SetElevation(12.5);
  EXPECT_EQ(o.Elevation(), 12);  // the nearest integer, halves to even
  EXPECT_DOUBLE_EQ(o.OrthoTangent(), 1.0);
  o.SetOrthoAngle(120);
  EXPECT_NEAR(o.OrthoTangent(), 1.7320508075688767, 1e-12);
  o.SetOrthogonal(false);
  // A view that is not orthogonal answers 1 whatever the angle, but the angle of 120 stays stored,
  // as the copy below shows.
  EXPECT_DOUBLE_EQ(o.OrthoTangent(), 1.0);
  TView3DOptions copy;
  copy.Assign(o);
  EXPECT_EQ(copy.Zoom(), 120);
  EXPECT_EQ(copy.OrthoAngle(), 120);
  EXPECT_FALSE(copy.Orthogonal());
  EXPECT_EQ(copy.VertOffset(), 4);
}

}  // namespace
}  // namespace tarv::chart
