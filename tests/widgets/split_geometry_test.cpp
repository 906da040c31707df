/*
 * Checks the arithmetic behind a split container, cut by a vertical H bar placed by x and a
 * horizontal V bar placed by y, without creating a widget. A request from a drag, a key or a
 * resize is a raw point; Clamp brings it inside the limits, and ApplyHPos and ApplyVPos store a
 * position with its percentage. Pane rectangles, bar lines, hit tests and ghosts are then worked
 * out from the stored positions. The larger cases are tables run in a loop, and rectangles read
 * left, top, right, bottom, with right and bottom exclusive.
 */
#include "widgets/split_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarv {
namespace {

using Rects = std::vector<TRect>;

// Looks the text up by the enum's numeric value, so the strings have to stand in the order of
// TSplitLayout's enumerators and a new layout needs its entry here. The result goes into failure
// messages.
const char* Name(TSplitLayout l) {
  static const char* names[] = {"bslVert", "bslHorz", "tslLeftTopBottom", "tslRightTopBottom", "tslLeftRightBottom",
                                "tslTopLeftRight"};
  return names[l];
}

// A new 100 x 100 split (frame 1, thickness 2) with the bars at 40 and 60:
// H span 38..41, V span 58..61.
TSplitGeometry Split(TSplitLayout layout) {
  // Both positions are applied whatever the layout, so a two-pane split also carries a position
  // for the bar it does not show.
  TSplitGeometry g;
  g.layout = layout;
  g.ApplyHPos(40);
  g.ApplyVPos(60);
  return g;
}

// The low limit is frame + thickness / 2 + 1, which is 3 here and 1 + 5 + 1 = 7 for the thick bar.
// The high limit is taken from the far edge with half the thickness rounded up: 100 - 1 - 1 - 1 =
// 97 for thickness 2, but 100 - 1 - 2 - 1 = 96 for thickness 3.
TEST(SplitClamp, FrameLimitsMinMaxAndBorder) {
  struct Case {
    const char* what;
    int thickness;
    bool single;
    // Zero switches a limit off: with max 0 a request of 100 still reaches 97.
    int min, max;
    int request;
    int expected;
  };
  const Case cases[] = {
      {"0 gives lo", 2, false, 0, 0, 0, 3},
      {"100 gives 97", 2, false, 0, 0, 100, 97},
      {"inside stays", 2, false, 0, 0, 50, 50},
      {"negative", 2, false, 0, 0, -40, 3},
      {"far beyond", 2, false, 0, 0, 2147483647, 97},
      {"odd thickness keeps one more", 3, false, 0, 0, 100, 96},
      {"single border keeps two more", 2, true, 0, 0, 100, 95},
      {"max", 2, false, 0, 60, 80, 60},
      {"min", 2, false, 20, 0, 5, 20},
      {"frame wins over min", 2, false, 1, 0, 0, 3},
      {"frame wins over max", 2, false, 0, 99, 99, 97},
      {"thick bar", 10, false, 0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    TSplitGeometry g;
    g.thickness = c.thickness;
    g.borderSingle = c.single;
    // Both axes get the same limits and request on a square split, so one expected number serves x
    // and y.
    g.hMin = g.vMin = c.min;
    g.hMax = g.vMax = c.max;
    const TSplitPoint p = g.Clamp({c.request, c.request});
    EXPECT_EQ(p.x, c.expected) << c.what;
    EXPECT_EQ(p.y, c.expected) << c.what;
  }
}

// The room kept past a bar holds at every request and size; the frame limits
// still win on a split too small for it.
TEST(SplitClamp, TheFarPaneKeepsItsRoomAtEveryPositionAndSize) {
  for (int size : {0, 5, 50, 100, 400, 1016, 1600}) {
    for (int farMin : {0, 30, 360}) {
      for (int request : {-10, 0, 40, 90, 890, 1240, 2000}) {
        TSplitGeometry g;
        g.width = g.height = size;
        g.hMax = g.vMax = request > 800 ? 0 : 2000;  // Max never lifts the room
        g.hFarMin = g.vFarMin = farMin;
        const TSplitPoint p = g.Clamp({request, request});
        // The copy without far room tells where the other limits alone would put the bar. The far
        // room may lower that result but must not change it in another way.
        TSplitGeometry free = g;
        free.hFarMin = free.vFarMin = 0;
        const TSplitPoint unlimited = free.Clamp({request, request});
        SCOPED_TRACE(::testing::Message() << size << " " << farMin << " " << request);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, size);
        EXPECT_EQ(p.x, p.y);
        const int lo = g.frameWidth + g.thickness / 2 + 1;
        // The room fits if the bar can still stand at its low limit. With size 100 and room 30 the
        // cap is 100 - 1 - 30 = 69, so a request of 90 ends at 69. With size 50 and room 360 the
        // cap is negative and the other branch applies.
        if (size - g.frameWidth - farMin >= lo) {
          EXPECT_LE(p.x, size - g.frameWidth - farMin) << "the far pane keeps its room";
          EXPECT_EQ(p.x, std::min(unlimited.x, size - g.frameWidth - farMin));
        } else {
          EXPECT_LE(p.x, lo) << "the frame limits win";
        }
      }
    }
  }
}

// On a tiny split the limits cross: at size 5 the low one is 3 and the high one 5 - 3 = 2. The
// result is held to 0..size, without fixing which limit wins.
TEST(SplitClamp, SplitSmallerThanItsFrameLimitsStaysOnTheSplit) {
  for (int size = 0; size <= 8; ++size) {
    for (int request : {-10, 0, 1, 3, 5, 100}) {
      TSplitGeometry g;
      g.width = size;
      g.height = size;
      const TSplitPoint p = g.Clamp({request, request});
      EXPECT_GE(p.x, 0) << size << " " << request;
      EXPECT_LE(p.x, size) << size << " " << request;
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, size);
    }
  }
}

// A bar covers its thickness plus an edge line on both sides: 48..51 at 50 with thickness 2, and
// 18..22 at 20 with thickness 3, where the odd pixel goes to the far side.
TEST(SplitPositions, ApplyingStoresPercentAndSpans) {
  TSplitGeometry g;
  g.ApplyHPos(50);
  EXPECT_EQ(g.HPos(), 50);
  EXPECT_EQ(g.HPercent(), 50);
  EXPECT_EQ(g.HBarFirst(), 48);
  EXPECT_EQ(g.HBarLast(), 51);
  g.thickness = 3;
  g.ApplyVPos(20);
  EXPECT_EQ(g.VBarFirst(), 18);
  EXPECT_EQ(g.VBarLast(), 22);
  g.width = 0;
  g.ApplyHPos(10);  // a split without width keeps its position
  EXPECT_EQ(g.HPos(), 50);
}

// Exact halves go to the even neighbour, so 2.5 and 3.5 round in opposite directions. A size of
// zero gives 0 both ways, as there is nothing to divide by.
TEST(SplitPositions, PercentagesRoundHalfToEven) {
  EXPECT_EQ(TSplitGeometry::PositionOfPercent(33, 490), 162);  // 161.7
  EXPECT_EQ(TSplitGeometry::PercentOfPosition(162, 490), 33);
  EXPECT_EQ(TSplitGeometry::PositionOfPercent(50, 5), 2);  // 2.5 goes to the even 2
  EXPECT_EQ(TSplitGeometry::PositionOfPercent(50, 7), 4);  // 3.5 to 4
  EXPECT_EQ(TSplitGeometry::PositionOfPercent(100, 491), 491);
  EXPECT_EQ(TSplitGeometry::PositionOfPercent(40, 0), 0);
  EXPECT_EQ(TSplitGeometry::PercentOfPosition(1, 8), 12);  // 12.5
  EXPECT_EQ(TSplitGeometry::PercentOfPosition(5, 0), 0);
}

// The percentage is stored when the position is applied, so changing height afterwards leaves 61
// for ResizeTarget to scale. With the flag false the old pixel 300 comes back even though the
// split is now 245 high, which is why Clamp has to follow: 245 - 3 = 242.
TEST(SplitPositions, ResizeKeepsPercentOrPixel) {
  TSplitGeometry g;
  g.height = 490;
  g.ApplyVPos(300);  // 61 %
  g.height = 245;
  EXPECT_EQ(g.ResizeTarget(false, true).y, 149);  // 149.45
  EXPECT_EQ(g.ResizeTarget(false, false).y, 300);
  EXPECT_EQ(g.Clamp(g.ResizeTarget(false, false)).y, 242);
}

// A pane ends where the bar's first pixel begins and its neighbour starts just past the bar's last
// one. The H bar at 358 spans 356..359, so the left panes end at 356 and the right one starts at
// 360. The V bar at 219 spans 217..220, which puts the lower pane at 221.
TEST(SplitPanes, CableSplitLayout) {
  TSplitGeometry g;
  g.layout = slRightTopBottom;
  g.width = 762;
  g.height = 424;
  g.ApplyHPos(358);
  g.ApplyVPos(219);
  const Rects r = g.PaneRects({1, 1, 761, 423});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], (TRect{1, 1, 1 + 355, 1 + 216}));
  EXPECT_EQ(r[1], (TRect{360, 1, 360 + 401, 1 + 422}));
  EXPECT_EQ(r[2], (TRect{1, 221, 1 + 355, 221 + 202}));
}

// The order of the rectangles counts as much as their place, because a pane's index picks its
// region. Note that slTopLeftRight lists the lower right pane before the lower left one.
TEST(SplitPanes, EveryLayoutPlacesItsPanes) {
  const TRect r{1, 1, 99, 99};
  const TRect left{1, 1, 38, 99}, right{42, 1, 99, 99}, top{1, 1, 99, 58}, bottom{1, 62, 99, 99};
  const TRect topLeft{1, 1, 38, 58}, topRight{42, 1, 99, 58}, bottomLeft{1, 62, 38, 99}, bottomRight{42, 62, 99, 99};
  const std::pair<TSplitLayout, Rects> cases[] = {
      {slVert, {left, right}},
      {slHorz, {top, bottom}},
      {slLeftTopBottom, {left, topRight, bottomRight}},
      {slRightTopBottom, {topLeft, right, bottomLeft}},
      {slLeftRightBottom, {topLeft, topRight, bottom}},
      {slTopLeftRight, {top, bottomRight, bottomLeft}},
  };
  for (const auto& [layout, expected] : cases) EXPECT_EQ(Split(layout).PaneRects(r), expected) << Name(layout);
}

TEST(SplitBars, LinesAndFillsPerLayout) {
  const TRect r{1, 1, 99, 99};
  using Line = TBarLine;
  struct Case {
    TSplitLayout layout;
    // The leading number picks an edge colour: 1 for the left or top side of a bar, 2 for the
    // right or bottom side. The last point of a line lies one step past the region, so {38, 1} to
    // {38, 99} stops at row 98 and the upward {41, 98} to {41, 0} stops at row 1.
    std::vector<Line> lines;
    // Where two bars meet, the edge line is left open so that the fills join. In slLeftTopBottom
    // the second fill starts at 41, the column of the H bar's right edge, and that edge skips rows
    // 59 and 60.
    Rects fills;
  };
  const Case cases[] = {
      {slVert, {{1, {{38, 1}, {38, 99}}}, {2, {{41, 98}, {41, 0}}}}, {{39, 1, 41, 99}}},
      {slHorz, {{1, {{1, 58}, {99, 58}}}, {2, {{98, 61}, {0, 61}}}}, {{1, 59, 99, 61}}},
      {slLeftTopBottom,
       {{1, {{38, 1}, {38, 99}}}, {1, {{41, 58}, {99, 58}}}, {2, {{41, 1}, {41, 58}}}, {2, {{98, 61}, {41, 61}, {41, 99}}}},
       {{39, 1, 41, 99}, {41, 59, 99, 61}}},
      {slRightTopBottom,
       {{1, {{1, 58}, {38, 58}, {38, 0}}}, {1, {{38, 62}, {38, 99}}}, {2, {{1, 61}, {39, 61}}}, {2, {{41, 1}, {41, 99}}}},
       {{1, 59, 39, 61}, {39, 1, 41, 99}}},
      {slLeftRightBottom,
       {{1, {{1, 58}, {38, 58}, {38, 0}}}, {1, {{41, 58}, {99, 58}}}, {2, {{41, 1}, {41, 58}}}, {2, {{1, 61}, {99, 61}}}},
       {{39, 1, 41, 61}, {1, 59, 99, 61}}},
      {slTopLeftRight,
       {{1, {{1, 58}, {99, 58}}}, {1, {{38, 62}, {38, 99}}}, {2, {{1, 61}, {39, 61}}}, {2, {{98, 61}, {41, 61}, {41, 99}}}},
       {{1, 59, 99, 61}, {39, 59, 41, 99}}},
  };
  for (const Case& c : cases) {
    const TBarPaint p = Split(c.layout).Bars(r);
    EXPECT_EQ(p.lines, c.lines) << Name(c.layout);
    EXPECT_EQ(p.fills, c.fills) << Name(c.layout);
  }
}

TEST(SplitHitTest, CursorsPerLayoutAndLocks) {
  // Points: crossing, H bar above and below the V bar, V bar left and right of the
  // H bar, away from both.
  const TSplitPoint points[] = {{39, 59}, {39, 20}, {39, 80}, {20, 59}, {70, 59}, {70, 20}};
  const TCursor B = crSplitBoth, H = crHSplit, V = crVSplit, C = crDefault;
  struct Case {
    TSplitLayout layout;
    bool hLock, vLock;
    // One cursor per entry of points, in the same order. A locked bar drops out of the hit test:
    // with hLock in slLeftTopBottom the crossing changes from crSplitBoth to crVSplit, as the V
    // bar can still move, while the other H bar points fall back to crDefault.
    std::vector<TCursor> expected;
  };
  const Case cases[] = {
      {slVert, false, false, {H, H, H, C, C, C}},
      {slHorz, false, false, {V, C, C, V, V, C}},
      {slLeftTopBottom, false, false, {B, H, H, C, V, C}},
      {slRightTopBottom, false, false, {B, H, H, V, C, C}},
      {slLeftRightBottom, false, false, {B, H, C, V, V, C}},
      {slTopLeftRight, false, false, {B, C, H, V, V, C}},
      {slLeftTopBottom, true, false, {V, C, C, C, V, C}},
      {slLeftTopBottom, false, true, {H, H, H, C, C, C}},
      {slLeftTopBottom, true, true, {C, C, C, C, C, C}},
      {slVert, true, false, {C, C, C, C, C, C}},
      {slHorz, false, true, {C, C, C, C, C, C}},
  };
  for (const Case& c : cases) {
    TSplitGeometry g = Split(c.layout);
    g.hLock = c.hLock;
    g.vLock = c.vLock;
    std::vector<TCursor> got;
    for (TSplitPoint p : points) got.push_back(g.HitTest(p.x, p.y));
    EXPECT_EQ(got, c.expected) << Name(c.layout) << " locks " << c.hLock << c.vLock;
  }
  // Away from the bars the split's own cursor shows.
  TSplitGeometry g = Split(slVert);
  g.cursor = -21;
  EXPECT_EQ(g.HitTest(70, 20), -21);
}

// A bar that is not dragged keeps its stored position: crVSplit at (30, 70) takes y from the
// pointer and x 40 from the split.
TEST(SplitHitTest, DragPointFollowsTheDraggedBars) {
  const TSplitGeometry g = Split(slLeftTopBottom);
  EXPECT_EQ(g.DragPoint(crSplitBoth, 30, 70), (TSplitPoint{30, 70}));
  EXPECT_EQ(g.DragPoint(crVSplit, 30, 70), (TSplitPoint{40, 70}));
  EXPECT_EQ(g.DragPoint(crHSplit, 30, 70), (TSplitPoint{30, 60}));
  EXPECT_EQ(Split(slVert).DragPoint(crSplitBoth, 30, 70), (TSplitPoint{0, 0}));  // two panes: no crossing
}

// The ghost is as wide as the thickness, without the edge lines, and stops at the frame: 50 - 1 to
// 50 + 1 across, 1 to 99 down.
TEST(SplitGhost, NewSplitVerticalBarAtFifty) {
  TSplitGeometry g;
  EXPECT_EQ(g.GhostRects(crHSplit, {50, 50}), (Rects{{49, 1, 51, 99}}));
}

TEST(SplitGhost, RectanglesPerLayoutAndDrag) {
  struct Case {
    TSplitLayout layout;
    TCursor hit;
    TSplitPoint at;
    // A second rectangle appears when the dragged bar moves away from the shorter bar that ends on
    // it. In slLeftTopBottom, taking the H bar from 40 to 30 leaves a gap from the ghost's edge at
    // 31 to the old bar at 38, which the V bar's ghost fills. At 37 the ghost already ends at 38,
    // so nothing is added. A hit on a bar the layout lacks gives an empty list.
    Rects expected;
  };
  const TRect vertical{29, 1, 31, 99}, horizontal{1, 69, 99, 71};
  const Case cases[] = {
      {slVert, crHSplit, {30, 70}, {vertical}},
      {slHorz, crVSplit, {30, 70}, {horizontal}},
      {slVert, crVSplit, {30, 70}, {}},
      {slLeftTopBottom, crHSplit, {30, 70}, {vertical, {31, 59, 38, 61}}},
      {slLeftTopBottom, crHSplit, {37, 70}, {{36, 1, 38, 99}}},
      {slRightTopBottom, crHSplit, {30, 70}, {vertical}},
      {slRightTopBottom, crHSplit, {70, 70}, {{69, 1, 71, 99}, {42, 59, 69, 61}}},
      {slLeftRightBottom, crHSplit, {30, 70}, {{29, 1, 31, 58}}},
      {slTopLeftRight, crHSplit, {30, 70}, {{29, 62, 31, 99}}},
      {slLeftTopBottom, crVSplit, {30, 70}, {{42, 69, 99, 71}}},
      {slRightTopBottom, crVSplit, {30, 70}, {{1, 69, 38, 71}}},
      {slLeftRightBottom, crVSplit, {30, 70}, {horizontal, {39, 62, 41, 69}}},
      {slLeftRightBottom, crVSplit, {30, 20}, {{1, 19, 99, 21}}},
      {slTopLeftRight, crVSplit, {30, 70}, {horizontal}},
      {slTopLeftRight, crVSplit, {30, 20}, {{1, 19, 99, 21}, {39, 21, 41, 58}}},
      {slLeftTopBottom, crSplitBoth, {30, 70}, {vertical, {31, 69, 99, 71}}},
      {slRightTopBottom, crSplitBoth, {30, 70}, {vertical, {1, 69, 29, 71}}},
      {slLeftRightBottom, crSplitBoth, {30, 70}, {{29, 1, 31, 69}, horizontal}},
      {slTopLeftRight, crSplitBoth, {30, 70}, {horizontal, {29, 71, 31, 99}}},
      // A point on the frame is drawn just inside it.
      {slVert, crHSplit, {0, 0}, {{0, 1, 2, 99}}},
      {slVert, crHSplit, {100, 0}, {{98, 1, 100, 99}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.layout).GhostRects(c.hit, c.at), c.expected)
        << Name(c.layout) << " " << c.hit << " at " << c.at.x << "," << c.at.y;
  }
}

TEST(SplitKeys, ClaimedKeysAndTargets) {
  struct Case {
    TSplitLayout layout;
    bool hLock, vLock;
    // Left and right need an unlocked H bar in the layout, up and down an unlocked V bar.
    std::vector<bool> claims;  // left, right, up, down
  };
  const Case cases[] = {
      {slVert, false, false, {true, true, false, false}},
      {slVert, true, false, {false, false, false, false}},
      {slHorz, false, false, {false, false, true, true}},
      {slHorz, false, true, {false, false, false, false}},
      {slLeftTopBottom, false, false, {true, true, true, true}},
      {slTopLeftRight, true, false, {false, false, true, true}},
      {slRightTopBottom, false, true, {true, true, false, false}},
  };
  for (const Case& c : cases) {
    TSplitGeometry g = Split(c.layout);
    g.hLock = c.hLock;
    g.vLock = c.vLock;
    std::vector<bool> got;
    for (TSplitKey k : {skLeft, skRight, skUp, skDown}) got.push_back(g.ClaimsKey(k));
    EXPECT_EQ(got, c.claims) << Name(c.layout);
  }
  // KeyTarget returns a raw aim: a plain key moves the bar by the increment, and the flag aims at
  // the split's edge, 0 or 100. The other coordinate keeps its stored value, and Clamp afterwards
  // makes 97 of the 100.
  const TSplitGeometry g = Split(slLeftTopBottom);
  EXPECT_EQ(g.KeyTarget(skLeft, false, 10), (TSplitPoint{30, 60}));
  EXPECT_EQ(g.KeyTarget(skLeft, true, 10), (TSplitPoint{0, 60}));
  EXPECT_EQ(g.KeyTarget(skRight, false, 10), (TSplitPoint{50, 60}));
  EXPECT_EQ(g.KeyTarget(skRight, true, 10), (TSplitPoint{100, 60}));
  EXPECT_EQ(g.KeyTarget(skUp, false, 10), (TSplitPoint{40, 50}));
  EXPECT_EQ(g.KeyTarget(skUp, true, 10), (TSplitPoint{40, 0}));
  EXPECT_EQ(g.KeyTarget(skDown, false, 10), (TSplitPoint{40, 70}));
  EXPECT_EQ(g.KeyTarget(skDown, true, 10), (TSplitPoint{40, 100}));
  EXPECT_EQ(g.Clamp(g.KeyTarget(skRight, true, 10)).x, 97);
  // 40 + 2147483647 does not fit in an int, so the sum has to stop at the largest int; a wrapped,
  // negative target would send the bar the wrong way.
  EXPECT_EQ(g.KeyTarget(skRight, false, 2147483647).x, 2147483647);  // no overflow
}

}  // namespace
}  // namespace tarv
