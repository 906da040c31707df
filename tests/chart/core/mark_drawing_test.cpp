#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "chart/core/mark_drawing.h"
#include "support/drawing_fakes.h"

namespace tarv::chart {
namespace {

using testing::RecordingPanel;

TEST(MarkOverlap, MovesUpOrUnderByTheOverlap) {
  MarkOverlapIndex index;
  index.Put(0, {0, 100, 50, 120});
  struct Case {
    TRect r;
    int first, last;
    int move;
  };
  const Case cases[] = {
      {{10, 85, 60, 105}, 0, 0, -5},    // 5 pixels into it from above: up 5
      {{10, 115, 60, 135}, 0, 0, 5},    // from below: its top meets the bottom, 120
      {{10, 100, 60, 110}, 0, 0, 20},   // same top counts as below
      {{10, 80, 60, 100}, 0, 0, 0},     // touching is no overlap
      {{50, 100, 60, 110}, 0, 0, 0},
      {{10, 85, 60, 105}, 1, 5, 0},     // outside the index range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.VerticalMove(c.r, c.first, c.last), c.move)
        << c.r.Left << ',' << c.r.Top << ',' << c.r.Right << ',' << c.r.Bottom;
  }
  // Every overlapped box moves the mark, each compared with the box as first given.
  index.Put(1, {40, 95, 90, 140});
  EXPECT_EQ(index.VerticalMove({10, 90, 60, 104}, 0, 1), -4 - 9);
  // A replaced box no longer counts where it was.
  index.Put(0, {300, 300, 310, 310});
  EXPECT_EQ(index.VerticalMove({10, 85, 30, 105}, 0, 1), 0);
  index.Remove(1);
  EXPECT_FALSE(index.Has(1));
  EXPECT_EQ(index.VerticalMove({40, 90, 60, 104}, 0, 1), 0);
}

// The index answers as comparing the new box with every earlier one.
TEST(MarkOverlap, SameMovesAsTheScanOverAllEarlierMarks) {
  std::mt19937 random(7);
  auto coordinate = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::vector<TRect> boxes;
  MarkOverlapIndex index;
  for (int i = 0; i < 1500; ++i) {
    const int x = coordinate(-500, 2000), y = coordinate(-300, 1000);
    // Mostly mark-sized boxes, some spanning much of the chart.
    const int w = i % 97 == 0 ? coordinate(500, 5000) : coordinate(1, 80);
    const int h = i % 89 == 0 ? coordinate(500, 5000) : coordinate(1, 40);
    const TRect r{x, y, x + w, y + h};
    const int first = i % 5 == 0 ? i / 2 : 0;
    std::int64_t expected = 0;
    for (int j = first; j < i; ++j) {
      const TRect& s = boxes[static_cast<std::size_t>(j)];
      if (std::max(r.Left, s.Left) < std::min(r.Right, s.Right) &&
          std::max(r.Top, s.Top) < std::min(r.Bottom, s.Bottom)) {
        expected += r.Top < s.Top ? -(std::int64_t{r.Bottom} - s.Top) : std::int64_t{s.Bottom} - r.Top;
      }
    }
    ASSERT_EQ(index.VerticalMove(r, first, i - 1), expected) << "mark " << i;
    boxes.push_back(r);
    index.Put(i, r);
  }
}

TEST(MarkOverlap, BoxGrowsByFrameAndShadow) {
  TSeriesMarkPosition p;
  p.BoxOrigin = {10, 20};
  p.BoxWidth = 30;
  p.BoxHeight = 15;
  EXPECT_EQ(OverlapBox(p, 1, 2, 3), (TRect{10, 20, 43, 39}));
  EXPECT_EQ(OverlapBox(p, 0, -2, -3), (TRect{8, 17, 40, 35}));
}

TEST(MarkShift, ByTheCalloutOnly) {
  RecordingPanel panel;
  TMarksCallout callout(&panel, nullptr);
  callout.SetDistance(3);
  TSeriesMarkPosition p;
  p.BoxOrigin = {0, 50};
  p.ArrowStart = {5, 60};
  p.ArrowEnd = {5, 60};
  ShiftByArrowLength(nullptr, p);
  EXPECT_EQ(p.BoxOrigin, (TPoint{0, 50}));
  ShiftByArrowLength(&callout, p);
  EXPECT_EQ(p.BoxOrigin, (TPoint{0, 39}));
  EXPECT_EQ(p.ArrowEnd, (TPoint{5, 49}));
  EXPECT_EQ(p.ArrowStart, (TPoint{5, 57}));
}

TEST(MarkText, LinesCentredDownTheBoxOrTurned) {
  RecordingPanel panel;
  RecordingCanvas& canvas = panel.canvas;
  const TRect box{100, 50, 140, 80};
  DrawMarkText(canvas, box, "ab\rc", 0, 13, 1, false, 0);
  std::vector<DrawOp> texts = canvas.OfKind(DrawKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "ab");
  EXPECT_EQ(texts[0].points[0], (TPoint{120, 51}));
  EXPECT_EQ(texts[0].value, TA_CENTER);
  EXPECT_EQ(texts[1].points[0], (TPoint{120, 64}));

  // At 90 degrees: d = k * 13 + 65 - 80; x = 120 + round(d) + 1, y = 65.
  canvas.ClearLog();
  DrawMarkText(canvas, box, "ab\rc", 90, 13, 1, false, 0);
  texts = canvas.OfKind(DrawKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].points[0], (TPoint{120 - 15 + 1, 65}));
  EXPECT_EQ(texts[1].points[0], (TPoint{120 - 2 + 1, 65}));
  EXPECT_EQ(texts[0].font.escapement, 900);
  EXPECT_EQ(canvas.GetTextAlign(), TA_LEFT | TA_TOP);
}

}  // namespace
}  // namespace tarv::chart
