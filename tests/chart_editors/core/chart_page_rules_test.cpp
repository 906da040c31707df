/*
 * Checks plain-value rules of the chart editor pages: limits for margins and offsets, which
 * buttons and 3D controls are enabled, which preset or item gets selected, and where a box moves
 * to stay inside its area. Each test passes literals to one or two free functions and compares the
 * returned value or struct. No chart or window is built and no fixture is shared, so the tests do
 * not depend on their order.
 */
#include "chart_editors/core/chart_page_rules.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

TEST(ChartPageRules, MarginRangesFollowTheUnits) {
  EXPECT_EQ(MarginRange(true).minimum, -2000);
  EXPECT_EQ(MarginRange(true).maximum, 2000);
  EXPECT_EQ(MarginRange(false).minimum, 0);
  EXPECT_EQ(MarginRange(false).maximum, 100);
}

TEST(ChartPageRules, CheckMarginRefusesPercentSumsOfAHundred) {
  struct Case {
    bool pixels;
    // In each row current differs from proposed, so the written value shows whether the proposal
    // was taken or the old margin kept.
    int proposed, opposite, current, written;
  } cases[] = {
      {false, 60, 40, 3, 3},    // exactly 100: refused
      {false, 59, 40, 3, 59},   // below 100
      {false, 100, 0, 7, 7},
      {true, 60, 40, 3, 60},    // pixels: anything
      {true, -2000, 2000, 3, -2000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckMargin(c.pixels, c.proposed, c.opposite, c.current), c.written)
        << c.proposed << "+" << c.opposite << (c.pixels ? " px" : " %");
}

TEST(ChartPageRules, NavigatorButtonsAndMoves) {
  // The arguments are the page, counted from 1, and the page count. A single page leaves nowhere
  // to go, so all four buttons are off.
  const PageButtonStates single = PageButtonsEnabled(1, 1);
  EXPECT_FALSE(single.first || single.prior || single.next || single.last);
  const PageButtonStates middle = PageButtonsEnabled(2, 3);
  EXPECT_TRUE(middle.first && middle.prior && middle.next && middle.last);
  const PageButtonStates end = PageButtonsEnabled(3, 3);
  EXPECT_TRUE(end.first && end.prior);
  EXPECT_FALSE(end.next || end.last);

  struct Case {
    PageButton button;
    // Moves stop at the ends instead of wrapping: Prior on page 1 stays on 1, Next on page 3 of 3
    // stays on 3.
    int page, count, after;
  } cases[] = {
      {PageButton::First, 3, 3, 1}, {PageButton::First, 1, 3, 1},
      {PageButton::Prior, 2, 3, 1}, {PageButton::Prior, 1, 3, 1},
      {PageButton::Next, 1, 3, 2},  {PageButton::Next, 3, 3, 3},
      {PageButton::Last, 1, 3, 3},  {PageButton::Last, 1, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PageAfterButton(c.button, c.page, c.count), c.after)
        << static_cast<int>(c.button) << " from " << c.page;
}

TEST(ChartPageRules, OffsetTrackBarWidensBeyondItsMaximum) {
  const UpDownRange standard{-1500, 1500};
  // A position outside the range sets both limits to one and a half times its magnitude: 2000
  // gives -3000 and 3000.
  EXPECT_EQ(WidenOffsetRange(2000, standard).minimum, -3000);
  EXPECT_EQ(WidenOffsetRange(2000, standard).maximum, 3000);
  EXPECT_EQ(WidenOffsetRange(-2001, standard).maximum, 3002);  // 3001.5 half to even
  // A position exactly on a limit still fits, so the range stays as it was.
  EXPECT_EQ(WidenOffsetRange(1500, standard).maximum, 1500);
  EXPECT_EQ(WidenOffsetRange(-1500, standard).minimum, -1500);
}

TEST(ChartPageRules, ThreeDEnabling) {
  // A first active pie on a plain canvas greys the orthogonal box, rotation, angle.
  View3DEnabled pie = Update3DEnabled({true, false, false, true});
  EXPECT_FALSE(pie.allowRotation);
  EXPECT_FALSE(pie.orthogonal);
  EXPECT_FALSE(pie.rotation);
  EXPECT_FALSE(pie.angle);
  EXPECT_TRUE(pie.elevation);
  // A hardware canvas rotates pies too, and elevates orthogonal views.
  View3DEnabled accelerated = Update3DEnabled({true, true, true, true});
  EXPECT_TRUE(accelerated.orthogonal && accelerated.elevation && accelerated.rotation);
  // Compared with the case above, the last two flags are off, and elevation and rotation go with
  // them while the angle stays enabled.
  View3DEnabled ortho = Update3DEnabled({true, true, false, false});
  EXPECT_TRUE(ortho.orthogonal);
  EXPECT_FALSE(ortho.elevation);
  EXPECT_FALSE(ortho.rotation);
  EXPECT_TRUE(ortho.angle);
  View3DEnabled flat = Update3DEnabled({false, false, false, false});
  EXPECT_FALSE(flat.orthogonal || flat.elevation || flat.rotation || flat.angle);
}

TEST(ChartPageRules, MatchingViewNeedsAllFiveSettings) {
  const std::vector<View3DPreset> views{
      {false, true, 45, 345, 345}, {true, true, 45, 345, 345}, {true, true, 135, 345, 345}};
  // The last two presets differ only in the third value, so ignoring it would return 1 instead of
  // 2.
  EXPECT_EQ(SelectMatchingView(views, {true, true, 135, 345, 345}), 2);
  EXPECT_EQ(SelectMatchingView(views, {true, true, 135, 345, 360}), -1);
  EXPECT_EQ(SelectMatchingView({}, {}), -1);
}

TEST(ChartPageRules, SubGalleryRowsAndPlace) {
  // Rows are rounded up: 13 items in 4 columns fill three rows and start a fourth. Zero columns
  // give 0 rows, not a division by zero.
  EXPECT_EQ(SubGalleryRows(13, 4), 4);
  EXPECT_EQ(SubGalleryRows(8, 4), 2);
  EXPECT_EQ(SubGalleryRows(1, 4), 1);
  EXPECT_EQ(SubGalleryRows(5, 0), 0);
  const ScreenBox work{0, 0, 1000, 700};
  const ScreenBox inside = KeepInsideWorkArea({100, 100, 300, 200}, work);
  EXPECT_EQ(inside.left, 100);
  EXPECT_EQ(inside.top, 100);
  const ScreenBox moved = KeepInsideWorkArea({900, 650, 300, 200}, work);
  // The last two numbers of a box are its width and height. 900 + 300 passes 1000, so left becomes
  // 698, which leaves a gap of 2; top becomes 498 the same way.
  EXPECT_EQ(moved.left, 1000 - 300 - 2);
  EXPECT_EQ(moved.top, 700 - 200 - 2);
}

TEST(ChartPageRules, SelectionAfterDeletingATool) {
  // Of three: the first or second deleted selects the last remaining, the third the second.
  EXPECT_EQ(SelectionAfterDelete(0, 2), 1);
  EXPECT_EQ(SelectionAfterDelete(1, 2), 1);
  EXPECT_EQ(SelectionAfterDelete(2, 2), 1);
  // The second argument is the count left after the deletion. With nothing left the answer is -1,
  // no selection.
  EXPECT_EQ(SelectionAfterDelete(0, 0), -1);
  EXPECT_EQ(SelectionAfterDelete(4, 4), 3);
}

}  // namespace
}  // namespace tarv::chart
