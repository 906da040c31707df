// Where the windows that accompany the main window open: off the main window where
// the screen has room, narrowed to the widest side's room where it has some.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>

#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/qt_translations.h"
#include "instruments/switch_modes.h"
#include "language_window.h"

namespace tarv {
namespace {

// An expected value of nullopt stands for no place at all: no side has room even for the minimum
// size.
struct OutsideCase {
  const char* name;
  QRect screen, main;
  QSize size, minimum;
  std::optional<QRect> expected;
};

// The right side is preferred where it has room: the low main window leaves 796 pixels on the
// right and 800 above, and the place goes right. The full size is tried on the sides first, and
// only then is the width cut.
TEST(PlaceOutsideMainWindow, FirstSideWithRoomThenTheRoomiestSideNarrowedThenNone) {
  // With 1366 x 728 the right side has 1366 - 1024 = 342 pixels, at least the 300 asked, so the
  // width becomes 342. With 1024 x 728 the right side has none and the strip below is 28 high,
  // under 200, so there is no place.
  const QSize run(640, 480), least(300, 200);
  // A place on the left ends where the main window begins (896 - 640 = 256), one above likewise
  // (600 - 480 = 120). Level with the low main window's top at 800 the place would end at 1280, so
  // it moves up to 1040 - 480 = 560.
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
    // A fatal check, because the lines below dereference both optionals and one of them would be
    // empty on a mismatch.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(*got, *c.expected);
    // Touching is no overlap: a main window 1024 wide from 0 has its last column at 1023, and the
    // place beside it starts at 1024.
    EXPECT_FALSE(got->intersects(c.main)) << "the main window stays uncovered";
    EXPECT_TRUE(c.screen.contains(*got)) << "whole on the screen";
  }
}

// The expected place is a plain rectangle here, not an optional: PlaceOffArea gives a place even
// where nothing fits.
struct OffAreaCase {
  const char* name;
  QRect screen, preferred, keep;
  QSize size;
  QRect expected;
};

// The preferred part of the screen is used as long as the size fits in it; the kept area decides
// where within it the place goes.
TEST(PlaceOffArea, BesideTheKeptAreaWhereItHasRoomElseWhereItCoversLeast) {
  const QSize run(644, 484);
  const QRect below(0, 60, 1024, 708);  // the 1024 x 768 screen under the main window's bars
  // Right of the kept area starts at 14 + 886 = 900, below it at 129 + 539 = 668, and left of it
  // at 700 - 644 = 56. Without room, the bottom right corner is 1024 - 644 = 380 and 768 - 484 =
  // 284. A preferred part 300 high cannot take 484, so the whole screen counts and the top is 600
  // - 484 = 116.
  const OffAreaCase cases[] = {
      {"room right of the kept area: close beside it, level with its top", QRect(0, 0, 1600, 900),
       QRect(0, 60, 1600, 840), QRect(14, 129, 886, 539), run, QRect(900, 129, 644, 484)},
      {"room below it only", QRect(0, 0, 1024, 1200), QRect(0, 60, 1024, 1140), QRect(14, 129, 886, 539), run,
       QRect(380, 668, 644, 484)},
      {"room left of it only", QRect(0, 0, 1600, 900), QRect(0, 60, 1600, 840), QRect(700, 129, 886, 539), run,
       QRect(56, 129, 644, 484)},
      {"1024 x 768: no room, the bottom right covers least", QRect(0, 0, 1024, 768), below,
       QRect(14, 129, 886, 539), run, QRect(380, 284, 644, 484)},
      {"the part below the bars too low: the whole screen", QRect(0, 0, 1024, 600), QRect(0, 300, 1024, 300),
       QRect(14, 129, 886, 300), run, QRect(380, 116, 644, 484)},
      {"larger than the screen: cut to it", QRect(0, 0, 600, 400), QRect(0, 0, 600, 400), QRect(0, 0, 100, 100),
       run, QRect(0, 0, 600, 400)},
  };
  for (const OffAreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect got = PlaceOffArea(c.screen, c.preferred, c.keep, c.size);
    EXPECT_EQ(got, c.expected);
    // Checked against the screen and not the preferred part, which the place may leave: in the 600
    // high case its top is 116, above the part's 300.
    EXPECT_TRUE(c.screen.contains(got)) << "whole on the screen";
  }
}

// Rectangles that do not meet intersect in a null QRect of width and height 0, so the result is 0.
// The product is formed in long long, not in int.
long long CoveredOf(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return static_cast<long long>(both.width()) * both.height();
}

// Areas in order of importance (the row measured, the value columns, the grid): the
// place keeps off the first two wherever the screen has such a place, and of those
// covers least of the grid; with one area it is PlaceOffArea.
TEST(PlaceOffAreas, TheFirstAreasBeforeTheLast) {
  const QSize run(644, 484);
  // In the first case the row takes nearly the full width and leaves no 484 pixels above it, so
  // the place must start at y 170 or lower. The values begin at x 950, so its left edge can be at
  // most 950 - 644 = 306.
  const struct {
    const char* name;
    QRect screen, preferred, row, values, grid;
  } cases[] = {
      {"1600 x 1000, first row", QRect(0, 0, 1600, 1000), QRect(0, 60, 1600, 940), QRect(10, 150, 1580, 20),
       QRect(950, 130, 630, 840), QRect(10, 130, 1580, 840)},
      {"1600 x 1000, a row in the middle", QRect(0, 0, 1600, 1000), QRect(0, 60, 1600, 940),
       QRect(10, 450, 1580, 20), QRect(950, 130, 630, 840), QRect(10, 130, 1580, 840)},
      {"1920 x 1080, values in the middle", QRect(0, 0, 1920, 1080), QRect(0, 60, 1920, 1020),
       QRect(10, 300, 1900, 20), QRect(700, 130, 500, 900), QRect(10, 130, 1900, 900)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect got = PlaceOffAreas(c.screen, c.preferred, {c.row, c.values, c.grid}, run);
    EXPECT_TRUE(c.screen.contains(got));
    // The search below tries places of this same size, so a shrunk result would win the comparison
    // unfairly.
    EXPECT_EQ(got.size(), run);
    EXPECT_EQ(CoveredOf(got, c.row), 0);
    EXPECT_EQ(CoveredOf(got, c.values), 0);
    // No place off the row and the values, tried every 4 pixels, covers less grid.
    for (int y = c.preferred.top(); y + run.height() <= c.preferred.bottom() + 1; y += 4) {
      // QRect::right() is the last column inside, hence the + 1: for a part 1600 wide from 0 it is
      // 1599, and x runs up to 1600 - 644 = 956.
      for (int x = c.preferred.left(); x + run.width() <= c.preferred.right() + 1; x += 4) {
        const QRect there(QPoint(x, y), run);
        if (CoveredOf(there, c.row) > 0 || CoveredOf(there, c.values) > 0) continue;
        // Equal cover is allowed, as several places may tie. The check is fatal so that one better
        // place ends the test instead of being reported again for its neighbours.
        ASSERT_GE(CoveredOf(there, c.grid), CoveredOf(got, c.grid)) << x << "," << y;
      }
    }
  }
  const QRect screen(0, 0, 1024, 768), below(0, 60, 1024, 708), grid(14, 129, 886, 539);
  // The same numbers as the 1024 x 768 case of PlaceOffArea above, so both calls should give the
  // place at 380, 284.
  EXPECT_EQ(PlaceOffAreas(screen, below, {grid}, run), PlaceOffArea(screen, below, grid, run));
}

// Each direction is corrected by itself: a window at 1900, 100 gets x 1024 - 644 = 380 and keeps
// its y of 100. The size changes only where it exceeds the area.
TEST(ClampToArea, AKeptPlaceOffTheScreenComesOnItWhole) {
  const QRect screen(0, 0, 1024, 768);
  const struct {
    const char* name;
    QRect kept, expected;
  } cases[] = {
      {"on the screen: as kept", QRect(100, 50, 644, 484), QRect(100, 50, 644, 484)},
      {"right of the screen (a second monitor gone)", QRect(1900, 100, 644, 484), QRect(380, 100, 644, 484)},
      {"above and left of it", QRect(-700, -300, 644, 484), QRect(0, 0, 644, 484)},
      {"partly below it", QRect(200, 700, 644, 484), QRect(200, 284, 644, 484)},
      {"larger than the screen: cut to it", QRect(50, 50, 1400, 900), QRect(0, 0, 1024, 768)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClampToArea(c.kept, screen), c.expected);
  }
  // An empty area means there is nothing to clamp to, so the rectangle comes back unchanged
  // instead of being cut to nothing.
  EXPECT_EQ(ClampToArea(QRect(1900, 100, 644, 484), QRect()), QRect(1900, 100, 644, 484)) << "no screen";
}

// The client rectangle goes in and comes out, but it is the frame around it that has to fit.
TEST(ClientWithinArea, TheFrameComesWithinTheAreaAndTheClientWithIt) {
  const QRect screen(0, 0, 1024, 700);
  const QMargins frame(1, 22, 1, 1);  // a title bar and thin edges
  // The frame takes 2 pixels of width and 23 of height, so the largest client is 1022 x 677 at 1,
  // 22. A client 600 wide can start no further right than 1024 - 1 - 600 = 423.
  const struct {
    const char* name;
    QRect client, expected;
  } cases[] = {
      {"within: as it is", QRect(100, 100, 600, 400), QRect(100, 100, 600, 400)},
      {"grown past the right edge: moved left", QRect(500, 100, 600, 400), QRect(423, 100, 600, 400)},
      {"client at the screen's size: cut by the frame", QRect(1, 22, 1024, 700), QRect(1, 22, 1022, 677)},
      {"wider than the screen: cut to it", QRect(0, 22, 1059, 600), QRect(1, 22, 1022, 600)},
      {"title bar above the screen: moved down", QRect(200, 5, 600, 400), QRect(200, 22, 600, 400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect got = ClientWithinArea(c.client, frame, screen);
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(screen.contains(got.marginsAdded(frame)));
  }
  EXPECT_EQ(ClientWithinArea(QRect(1900, 0, 600, 400), frame, QRect()), QRect(1900, 0, 600, 400)) << "no screen";
}

// The kinds of windows that place themselves on the screen.
bool KeptOnScreen(const QWidget& w) {
  // windowType() leaves out the hint flags, so plain comparison works. Popups and tooltips have
  // other types and are passed over.
  const Qt::WindowType t = w.windowType();
  return w.isVisible() && (t == Qt::Window || t == Qt::Dialog || t == Qt::Tool || t == Qt::Sheet);
}

// Each shown window's frame lies within its screen's free area.
void ExpectEveryWindowOnScreen(const std::string& step) {
  // Handling one event can post others, such as a layout request followed by a resize and a move,
  // so several passes let the windows settle before they are measured.
  for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!KeptOnScreen(*w) || w->screen() == nullptr) continue;
    // The frame geometry includes the title bar and borders, and the available geometry leaves out
    // what the system reserves, such as a task bar.
    const QRect free = w->screen()->availableGeometry(), frame = w->frameGeometry();
    EXPECT_TRUE(free.contains(frame)) << step << ": " << w->objectName().toStdString() << " at " << frame.x() << ","
                                      << frame.y() << " " << frame.width() << "x" << frame.height() << ", screen "
                                      << free.width() << "x" << free.height();
  }
}

// A window whose contents grow past the screen (a longer text, a wider list) comes
// back within it, whatever its kind, the way it grows and where it stood.
TEST(KeepWindowsOnScreen, AWindowThatGrowsPastTheScreenComesBackWithinIt) {
  // The test owns the returned object. It is declared before the windows, so it outlives each of
  // them.
  std::unique_ptr<QObject> bound(KeepWindowsOnScreen(*qApp));
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  for (Qt::WindowType kind : {Qt::Window, Qt::Dialog, Qt::Tool}) {
    // Too wide, too high, both, and half the screen. The last fits by itself but runs past the
    // edge when the window stands at the centre, so it tests moving rather than cutting.
    for (QSize grow : {QSize(free.width() + 60, 50), QSize(200, free.height() + 60), free.size() + QSize(60, 60),
                       QSize(free.width() / 2, free.height() / 2)}) {
      for (QPoint at : {free.topLeft(), free.center()}) {
        const std::string step = "kind " + std::to_string(int(kind)) + ", contents " + std::to_string(grow.width()) +
                                 "x" + std::to_string(grow.height()) + " at " + std::to_string(at.x()) + "," +
                                 std::to_string(at.y());
        QWidget window(nullptr, kind);
        window.setObjectName("Growing");
        auto* text = new QLabel("text", &window);
        (new QVBoxLayout(&window))->addWidget(text);
        window.move(at);
        window.show();
        ExpectEveryWindowOnScreen(step + ", shown");
        // The label's minimum size raises that of the layout, which makes the window grow. This
        // happens when the layout request is handled, in the event passes of the next check.
        text->setMinimumSize(grow);
        ExpectEveryWindowOnScreen(step + ", grown");
      }
    }
  }
}

// The main window of either variant in either language, made larger than the
// screen, through every switch mode, the language switch and (VIV-IRO) Connect:
// every window stays within the screen.
TEST(KeepWindowsOnScreen, TheMainWindowStaysWithinTheScreenThroughItsModes) {
  std::unique_ptr<QObject> bound(KeepWindowsOnScreen(*qApp));
  testing::MessageLanguageScope language;
  // The languages the windows switched to are not left to later tests.
  struct English {
    // As a destructor this runs on every way out of the test, and before the two locals declared
    // above are destroyed.
    ~English() {
      UseQtTranslations(false);
      UseEnglishChartTexts();
    }
  } english;
  const QSize larger = QGuiApplication::primaryScreen()->availableGeometry().size() + QSize(200, 100);
  for (bool variant : {false, true}) {
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      const std::string name = std::string(variant ? "VIV-IRO " : "") + (language == kLanguageEnglish ? "en" : "ru");
      testing::LanguageWindow w(language, variant, larger);
      ExpectEveryWindowOnScreen(name + " shown");
      auto* modes = w.W<QComboBox>("ComboBox21");
      for (int mode = 0; mode < modes->count(); ++mode) {
        w.prompt->AnswerYes();
        modes->setCurrentIndex(mode);
        // Called directly so that the handler also runs for a mode that is already current, where
        // setCurrentIndex emits no change signal.
        w.form->ComboBox21Change();
        ExpectEveryWindowOnScreen(name + " mode " + std::to_string(mode));
      }
      for (const char* item : {"English1", "Russian1"}) {
        w.W<QAction>(item)->trigger();
        ExpectEveryWindowOnScreen(name + " " + item);
      }
      if (variant) {
        w.form->mainPages()->setCurrentWidget(w.W<QWidget>("TabSheet9"));
        w.Click("abcToolbarButton2");  // Connect
        ExpectEveryWindowOnScreen(name + " connected");
      }
    }
  }
}

}  // namespace
}  // namespace tarv
