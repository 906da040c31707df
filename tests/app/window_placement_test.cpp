// Where the windows that accompany the main window open: off the main window where
// the screen has room, narrowed to the widest side's room where it has some.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QRect>
#include <optional>

namespace tarv {
namespace {

struct OutsideCase {
  const char* name;
  QRect screen, main;
  QSize size, minimum;
  std::optional<QRect> expected;
};

TEST(PlaceOutsideMainWindow, FirstSideWithRoomThenTheRoomiestSideNarrowedThenNone) {
  const QSize run(640, 480), least(300, 200);
  const OutsideCase cases[] = {
      {"full HD, default main window at the left: on the right, level with its top", QRect(0, 0, 1920, 1040),
       QRect(0, 0, 1024, 700), run, least, QRect(1024, 0, 640, 480)},
      {"main window at the right: on its left, next to it", QRect(0, 0, 1920, 1040), QRect(896, 100, 1024, 700),
       run, least, QRect(256, 100, 640, 480)},
      {"low main window: kept on the screen", QRect(0, 0, 1920, 1040), QRect(100, 800, 1024, 200), run, least,
       QRect(1124, 560, 640, 480)},
      {"wide main window, room below", QRect(0, 0, 1920, 1200), QRect(0, 0, 1900, 700), run, least,
       QRect(0, 700, 640, 480)},
      {"room above only", QRect(0, 0, 1920, 1200), QRect(0, 600, 1900, 600), run, least, QRect(0, 120, 640, 480)},
      {"1366 x 768: narrowed to the right side's room", QRect(0, 0, 1366, 728), QRect(0, 0, 1024, 700), run, least,
       QRect(1024, 0, 342, 480)},
      {"1024 x 768: the strip below is lower than the least size", QRect(0, 0, 1024, 728), QRect(0, 0, 1024, 700),
       run, least, std::nullopt},
      {"a screen offset from the origin", QRect(-1920, 0, 1920, 1040), QRect(-1920, 0, 1024, 700), run, least,
       QRect(-896, 0, 640, 480)},
      {"no screen", QRect(), QRect(0, 0, 1024, 700), run, least, std::nullopt},
  };
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<QRect> got = PlaceOutsideMainWindow(c.screen, c.main, c.size, c.minimum);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(*got, *c.expected);
    EXPECT_FALSE(got->intersects(c.main)) << "the main window stays uncovered";
    EXPECT_TRUE(c.screen.contains(*got)) << "whole on the screen";
  }
}

}  // namespace
}  // namespace tarv
