#include "chart/core/scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarv::chart {
namespace {

// A list of `total` items of which `visible` show, in a fixed area.
class ListModel : public ScrollBarModel {
 public:
  int total = 30, visible = 10, position = 0;
  TRect area{0, 0, 136, 200};  // horizontal: track 136 - 2 * 18 = 100 pixels
  bool horizontal = true;
  std::vector<int> set;
  int TotalCount() override { return total; }
  int VisibleCount() override { return visible; }
  int GetPosition() override { return position; }
  void SetPosition(int p) override {
    position = p;
    set.push_back(p);
  }
  bool GetScrollArea(TRect& a, bool& h) override {
    a = area;
    h = horizontal;
    return true;
  }
};

TEST(ScrollBarGeometry, BarArrowsAndTrack) {
  const TRect area{10, 20, 110, 220};
  const ScrollBarRects h = ScrollBarLayout(area, 18, true);
  EXPECT_EQ(h.bar, (TRect{10, 219, 110, 238}));
  EXPECT_EQ(h.track, (TRect{28, 219, 92, 238}));
  EXPECT_EQ(h.firstArrow, (TRect{10, 220, 28, 238}));
  EXPECT_EQ(h.secondArrow, (TRect{92, 220, 110, 238}));
  const ScrollBarRects v = ScrollBarLayout(area, 18, false);
  EXPECT_EQ(v.bar, (TRect{91, 20, 110, 220}));
  EXPECT_EQ(v.track, (TRect{91, 38, 110, 202}));
  EXPECT_EQ(v.firstArrow, (TRect{91, 20, 110, 38}));
  EXPECT_EQ(v.secondArrow, (TRect{91, 202, 110, 220}));
}

TEST(ScrollBarGeometry, ProportionalThumb) {
  struct Case {
    int total, visible, position, size, start;
  } cases[] = {
      {30, 10, 0, 33, 18},    // round(10 * 100 / 30)
      {30, 10, 20, 33, 85},   // at the end: 18 + round(20 * 100 / 30)
      {1000, 1, 0, 4, 18},    // never below MinThumbSize
      {0, 0, 0, 0, 0},        // nothing to scroll: no thumb
  };
  for (const Case& c : cases) {
    const ScrollThumb t = ScrollThumbSpan({0, 0, 136, 50}, 18, true, c.total, c.visible,
                                          c.position, 4);
    EXPECT_EQ(t.size, c.size) << c.total << "/" << c.position;
    EXPECT_EQ(t.start, c.start) << c.total << "/" << c.position;
    if (c.total) {
      EXPECT_EQ(t.end, t.start + t.size + 1);
    }
  }
}

TEST(ScrollBarGeometry, ScrollTargets) {
  struct Case {
    int position;
    double delta;
    bool moves;
    int target;
  } cases[] = {
      {0, -1, false, 0},  // first arrow at the start: nothing
      {0, 1, true, 1},    {19, 1, true, 20},
      {20, 1, true, 20},  // the last position holds
      {5, -1, true, 4},   {1, -1, true, 0},
      {3, -7, true, 0},   // never below 0
      {5, 40, true, 20},  // never beyond total - visible
  };
  for (const Case& c : cases) {
    int target = -99;
    EXPECT_EQ(ScrollTarget(c.position, c.delta, 30, 10, target), c.moves) << c.position << c.delta;
    if (c.moves) {
      EXPECT_EQ(target, c.target) << c.position << " " << c.delta;
    }
  }
  EXPECT_DOUBLE_EQ(PixelsToPositions(60, 50, 30, 100), 3);
  EXPECT_DOUBLE_EQ(PixelsToPositions(50, 60, 30, 100), -3);
  EXPECT_EQ(PixelsToPositions(50, 50, 30, 100), 0);
}

TEST(ScrollBarMouse, ArrowsTrackAndRepeat) {
  ListModel m;
  ScrollBarLogic bar(m);
  std::vector<int> armed;
  int stops = 0, scrolled = 0;
  bar.armTimer = [&](int ms) { armed.push_back(ms); };
  bar.stopTimer = [&] { ++stops; };
  bar.onScrolled = [&] { ++scrolled; };
  // Bar at y 199 .. 218; first arrow x 0 .. 17, second 118 .. 135.
  EXPECT_TRUE(bar.FirstArrowGrey());
  EXPECT_TRUE(bar.MouseDownAt(5, 205));
  EXPECT_TRUE(bar.FirstPressed());
  EXPECT_TRUE(m.set.empty()) << "the first arrow at position 0 does nothing";
  EXPECT_TRUE(armed.empty());
  bar.EndPress();
  bar.MouseDownAt(125, 205);
  EXPECT_EQ(m.position, 1);
  EXPECT_EQ(armed, (std::vector<int>{250}));
  // The repeat presses again and drops to 50 ms.
  bar.Repeat();
  EXPECT_EQ(m.position, 2);
  EXPECT_EQ(armed.back(), 50);
  bar.EndPress();
  EXPECT_EQ(stops, 2);
  EXPECT_FALSE(bar.SecondPressed());
  // A press on the track after the thumb pages by visible / 4.
  bar.MouseDownAt(110, 205);
  EXPECT_EQ(m.position, 4);
  EXPECT_EQ(scrolled, 3);
  m.position = 20;
  EXPECT_TRUE(bar.SecondArrowGrey());
  EXPECT_FALSE(bar.MouseDownAt(60, 150)) << "above the bar";
}

TEST(ScrollBarMouse, ThumbDragMovesByWholePositions) {
  ListModel m;
  ScrollBarLogic bar(m);
  // Thumb from x 18 to 52 at position 0.
  bar.MouseDownAt(30, 205);
  ASSERT_TRUE(bar.Dragging());
  bar.DragTo(32, 205);  // 2 pixels = 0.6 positions: nothing, point kept
  EXPECT_TRUE(m.set.empty());
  bar.DragTo(34, 205);  // 4 pixels from the press = 1.2 positions
  EXPECT_EQ(m.set, (std::vector<int>{1}));
  bar.DragTo(30, 205);  // back by 4 from the new point
  EXPECT_EQ(m.position, 0);
  bar.EndPress();
  bar.DragTo(90, 205);
  EXPECT_EQ(m.position, 0) << "no drag after the release";
}

}  // namespace
}  // namespace tarv::chart
