/*
 * Drives the split widgets inside a Qt form and checks positions, pane geometry, cursors,
 * callbacks and painted pixels. Property writes, arrow keys and mouse drags end in a clamped bar
 * position, from which the panes are laid out; between BeginLoading and EndLoading the clamping
 * waits. The form owns the splits, and a split keeps its panes in index order, the index choosing
 * the region a pane fills. Cases that depend on resize, mouse or scroll handling show the form
 * first, because Qt holds back move and resize events for hidden widgets.
 */
#include "widgets/split_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "support/qt_fixtures.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

// Looks the pane up by its current index, which must name a present pane. The rectangle is in the
// split's coordinates, as a child's geometry() is relative to its parent.
QRect PaneRect(const TabcCustomSplit& s, int i) { return s.GetPane(i)->geometry(); }

// Counts the geometries a widget takes on (one setGeometry may send both a move
// and a resize event).
class GeometryCounter : public QObject {
 public:
  // The current geometry is the baseline, so build the counter after the first layout has been
  // delivered, or that layout counts as a change. The widget is borrowed, not owned.
  explicit GeometryCounter(QWidget* w) : widget_(w), last_(w->geometry()) { w->installEventFilter(this); }
  int changes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Qt has updated geometry() before these events arrive. When one call both moves and resizes,
    // the first event finds a new rectangle and counts, and the second finds it equal to last_ and
    // does not.
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && widget_->geometry() != last_) {
      last_ = widget_->geometry();
      ++changes;
    }
    // False passes the event on; true would keep it from the widget's own handlers.
    return false;
  }

 private:
  QWidget* widget_;
  QRect last_;
};

// gtest builds a new fixture for each test, so no split carries over to the next one. The fixed
// palette gives the pixel checks known colours.
class SplitPanel : public ::testing::Test {
 protected:
  SplitPanel() {
    form_.setPalette(testing::FixedPalette());
    form_.resize(900, 600);
  }
  // The split becomes a child of form_, which deletes it, so tests keep plain pointers. It stays
  // at its own 100 x 100 until a test resizes it.
  template <typename T>
  T* NewSplit(const char* name) {
    auto* s = new T(&form_);
    s->setObjectName(name);
    return s;
  }
  QWidget form_;
};

// Later cases build on these values: size 100, frame 1 and thickness 2 give the position limits 3
// and 97, and a bar at 50 covers 48..51.
TEST_F(SplitPanel, NewSplitDefaults) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit1");
  EXPECT_EQ(s->size(), QSize(100, 100));
  EXPECT_EQ(s->Layout(), bslVert);
  EXPECT_EQ(s->SplitHPos(), 50);
  EXPECT_EQ(s->SplitVPos(), 50);
  EXPECT_EQ(s->SplitHPercent(), 50);
  EXPECT_EQ(s->FrameWidth(), 1);
  EXPECT_EQ(s->Thickness(), 2);
  EXPECT_EQ(s->SplitBevel(), bvRaised);
  EXPECT_EQ(s->SplitColor(), clBtnFace);
  EXPECT_EQ(s->SplitMoveStyle(), amsBlack);
  EXPECT_FALSE(s->MoveImmediate());
  EXPECT_EQ(s->KeyIncrement(), 10);
  EXPECT_EQ(s->BevelOuter(), bvRaised);
  EXPECT_EQ(s->BorderWidth(), 0);
  EXPECT_EQ(s->PanesPresent(), 0);
  EXPECT_TRUE(s->LayoutReady());
  EXPECT_EQ(s->Geometry().HBarFirst(), 48);
  EXPECT_EQ(s->Geometry().HBarLast(), 51);
}

TEST_F(SplitPanel, CableSplitPlacesItsThreePanes) {
  // As a window builds it: properties and panes inside the construction phase.
  auto* s = NewSplit<TabcTriSplit>("abcTriSplit1");
  s->BeginLoading();
  s->setGeometry(0, 0, 762, 424);
  s->SetLayout(tslRightTopBottom);
  s->SetSplitHPos(358);
  s->SetSplitVPos(219);
  // Constructing a pane with the split as parent is enough to join it; creation order gives the
  // indexes 0, 1 and 2.
  for (int i = 0; i < 3; ++i) new TabcSplitPane(s);
  EXPECT_FALSE(s->LayoutReady());
  s->EndLoading();
  // EndLoading has placed the panes before the event loop runs, while LayoutReady is expected to
  // be true once the loop has handled the deferred layout. QRect takes a width and a height, so
  // the right pane, from 360 to the inner edge 761, is 401 wide.
  EXPECT_EQ(PaneRect(*s, 1), QRect(360, 1, 401, 422));
  EXPECT_EQ(PaneRect(*s, 0), QRect(1, 1, 355, 216));
  EXPECT_EQ(PaneRect(*s, 2).top(), 221);
  EXPECT_EQ(PaneRect(*s, 2).height(), 202);
  QApplication::processEvents();  // the deferred layout
  EXPECT_TRUE(s->LayoutReady());
  form_.show();
  testing::SaveScreenshot(form_.grab(QRect(0, 0, 762, 424)).toImage(), "cable_split");
}

// While loading, the raw 5000 is kept, so a position may be written before the size that makes it
// legal. EndLoading clamps it to 100 - 3 = 97 and the percentage follows the clamped value.
TEST_F(SplitPanel, PositionsWrittenWhileBuildingAreClampedAtTheEnd) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit2");
  s->BeginLoading();
  s->SetSplitHPos(5000);
  EXPECT_EQ(s->SplitHPos(), 5000);
  s->EndLoading();
  EXPECT_EQ(s->SplitHPos(), 97);
  EXPECT_EQ(s->SplitHPercent(), 97);
}

TEST_F(SplitPanel, PositionsClampToTheFrame) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit3");
  const std::pair<int, int> cases[] = {{0, 3}, {100, 97}, {50, 50}, {2, 3}, {98, 97}};
  for (auto [request, expected] : cases) {
    s->SetSplitHPos(request);
    EXPECT_EQ(s->SplitHPos(), expected) << request;
  }
}

TEST_F(SplitPanel, PercentWritesRoundAndReadBack) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit4");
  s->SetLayout(bslHorz);
  s->resize(786, 490);
  s->SetSplitVPercent(33);
  EXPECT_EQ(s->SplitVPos(), 162);
  EXPECT_EQ(s->SplitVPercent(), 33);
  // 100 % of 490 asks for pixel 490, which the clamp pulls back to 490 - 3 = 487, so a percentage
  // write obeys the same limits as a pixel write.
  s->SetSplitVPercent(100);
  EXPECT_EQ(s->SplitVPos(), 487);
}

TEST_F(SplitPanel, ResizeKeepsPercentWhenScaledElsePixels) {
  for (bool scaled : {true, false}) {
    auto* s = NewSplit<TabcBiSplit>("abcBiSplit5");
    s->SetLayout(bslHorz);
    s->resize(786, 490);
    form_.show();
    QApplication::processEvents();
    // In the second round the form is already visible, and Qt leaves a child added to a visible
    // parent hidden until it is shown itself.
    s->show();
    s->SetSplitVScaled(scaled);
    s->SetSplitVPos(300);
    s->resize(786, 245);
    QApplication::processEvents();
    // Scaled, the 300 of 490 was stored as 61 %, and 61 % of 245 gives 149. Unscaled, the bar
    // would stay at 300, beyond the new height, and is clamped to 245 - 3 = 242.
    EXPECT_EQ(s->SplitVPos(), scaled ? 149 : 242) << scaled;
    delete s;
  }
}

// The early exit compares the request with the current position before clamping. 500 differs from
// 97, so the second write fires again although the bar stays put, while 97 equals it and does
// nothing.
TEST_F(SplitPanel, WritingBeyondTheLimitFiresWhileThePositionStays) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit6");
  int moves = 0;
  s->SetOnSplitMoveH([&](QObject* sender) {
    EXPECT_EQ(sender, s);
    ++moves;
  });
  s->SetSplitHPos(500);
  EXPECT_EQ(s->SplitHPos(), 97);
  s->SetSplitHPos(500);
  EXPECT_EQ(s->SplitHPos(), 97);
  EXPECT_EQ(moves, 2);
  s->SetSplitHPos(97);  // the same value: nothing
  EXPECT_EQ(moves, 2);
}

// The steps build on each other. An accepted limit moves the bar at once: 50 to 40 with the
// maximum, then 40 to 45 with the minimum. A limit that would cross its counterpart is dropped and
// the old value stays, whereas a maximum beyond the width is cut to the width.
TEST_F(SplitPanel, MinAndMaxWrites) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit7");
  s->SetSplitHMax(40);
  EXPECT_EQ(s->SplitHMax(), 40);
  EXPECT_EQ(s->SplitHPos(), 40);
  s->SetSplitHMin(60);  // above the maximum: ignored
  EXPECT_EQ(s->SplitHMin(), 0);
  s->SetSplitHMax(500);  // at most the width
  EXPECT_EQ(s->SplitHMax(), 100);
  s->SetSplitHMin(45);
  EXPECT_EQ(s->SplitHPos(), 45);
  s->SetSplitHMax(20);  // below the minimum: ignored
  EXPECT_EQ(s->SplitHMax(), 100);
  s->SetSplitHMin(100);  // not below the width: ignored
  EXPECT_EQ(s->SplitHMin(), 45);
  s->SetSplitHMin(0);
  EXPECT_EQ(s->SplitHMin(), 0);
}

// The frame is the border width plus the bevel width for both bevels that are not bvNone: 1 + 1 =
// 2 with the inner bevel on, 5 with border 3, and 3 once both bevels are off. Frame 2 lowers the
// top position to 100 - 2 - 1 - 1 = 96. Out-of-range widths leave the old value in place.
TEST_F(SplitPanel, FrameWritersRecomputeTheFrameAndReclamp) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit8");
  s->SetSplitHPos(97);
  s->SetBevelInner(bvLowered);
  EXPECT_EQ(s->FrameWidth(), 2);
  EXPECT_EQ(s->SplitHPos(), 96);
  s->SetBevelWidth(0);  // out of range: not taken
  EXPECT_EQ(s->BevelWidth(), 1);
  s->SetBorderWidth(3);
  EXPECT_EQ(s->FrameWidth(), 5);
  s->SetBevelOuter(bvNone);
  s->SetBevelInner(bvNone);
  EXPECT_EQ(s->FrameWidth(), 3);
  s->SetThickness(11);
  EXPECT_EQ(s->Thickness(), 2);
  s->SetThickness(4);
  // The first pixel is the position less half the thickness and the edge line: 4 / 2 + 1 = 3.
  EXPECT_EQ(s->Geometry().HBarFirst(), s->SplitHPos() - 3);
}

TEST_F(SplitPanel, RotatePanesCyclesThroughTheRegions) {
  auto* s = NewSplit<TabcTriSplit>("abcTriSplit2");
  s->resize(300, 200);
  s->CreatePanes();
  ASSERT_EQ(s->PanesPresent(), 3);
  QWidget* a = s->GetPane(0);
  QWidget* b = s->GetPane(1);
  QWidget* c = s->GetPane(2);
  const QRect left = a->geometry();
  // Forward rotation moves the last pane to the front, so a, b, c becomes c, a, b; three turns
  // restore the order. Regions stay with the index, which is why c takes over a's old rectangle.
  s->RotatePanes(true);
  EXPECT_EQ(s->GetPane(0), c);
  EXPECT_EQ(s->GetPane(1), a);
  EXPECT_EQ(s->GetPane(2), b);
  EXPECT_EQ(c->geometry(), left);  // c now fills the left region
  s->RotatePanes(true);
  s->RotatePanes(true);
  EXPECT_EQ(s->GetPane(0), a);
  EXPECT_EQ(a->geometry(), left);
  s->RotatePanes(false);
  EXPECT_EQ(s->GetPane(2), a);

  // With a single pane there is nothing to swap, and it must not slip into the empty second
  // region.
  auto* one = NewSplit<TabcBiSplit>("abcBiSplit9");
  auto* only = new TabcSplitPane(one);
  const QRect before = only->geometry();
  one->RotatePanes(true);
  EXPECT_EQ(one->GetPane(0), only);
  EXPECT_EQ(only->geometry(), before);
}

TEST_F(SplitPanel, PaneIndexMovesPanesAndRefusesBadIndexes) {
  auto* s = NewSplit<TabcTriSplit>("abcTriSplit3");
  s->CreatePanes();
  auto* a = dynamic_cast<TabcSplitPane*>(s->GetPane(0));
  auto* c = dynamic_cast<TabcSplitPane*>(s->GetPane(2));
  ASSERT_TRUE(a && c);
  EXPECT_EQ(c->PaneIndex(), 2);
  // With three panes, 3 is the first index past the end. The checks after the throw make sure that
  // a refused index leaves the order as it was.
  for (int bad : {-1, 3, -2147483647}) {
    try {
      a->SetPaneIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), std::to_string(bad) +
                                           " is an invalid PaneIndex value.  PaneIndex must be between 0 and 2");
    }
    EXPECT_EQ(s->GetPane(0), a);
    EXPECT_EQ(s->GetPane(2), c);
  }
  // The pane is taken out and put back at the new index, so those behind it move up: a, b, c
  // becomes b, c, a and c drops from 2 to 1.
  a->SetPaneIndex(2);
  EXPECT_EQ(s->GetPane(2), a);
  EXPECT_EQ(c->PaneIndex(), 1);
  TabcSplitPane loose;
  EXPECT_EQ(loose.PaneIndex(), -1);
  EXPECT_NO_THROW(loose.SetPaneIndex(5));  // no split: nothing
}

// The list of panes follows Qt's parent changes. Leaving closes the gap, so b becomes index 0, and
// a pane that returns is appended: a was 0 and comes back as 1. Deleting b then moves a to 0
// again.
TEST_F(SplitPanel, PanesBelongOnlyToSplits) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit10");
  s->CreatePanes();
  QWidget* a = s->GetPane(0);
  QWidget other;
  a->setParent(&other);  // refused: the pane stays
  EXPECT_EQ(a->parentWidget(), s);
  EXPECT_EQ(s->GetPane(0), a);
  a->setParent(nullptr);  // leaving is allowed
  EXPECT_EQ(s->PanesPresent(), 1);
  a->setParent(s);  // and joining again, at the end
  EXPECT_EQ(s->GetPane(1), a);
  delete s->GetPane(0);
  EXPECT_EQ(s->PanesPresent(), 1);
  EXPECT_EQ(s->GetPane(0), a);
}

// Column 49 lies on the bar, which covers 48..51. No panes are created, so the mouse events go to
// the split itself.
TEST_F(SplitPanel, LockedBarShowsTheCursorAndStartsNothing) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit11");
  s->SetSplitHLock(true);
  form_.show();
  QTest::mouseMove(s, {49, 50});
  EXPECT_EQ(s->HitCursor(), crDefault);
  EXPECT_EQ(s->cursor().shape(), Qt::ArrowCursor);
  QTest::mousePress(s, Qt::LeftButton, {}, {49, 50});
  EXPECT_FALSE(s->Dragging());
  QTest::mouseRelease(s, Qt::LeftButton, {}, {49, 50});

  auto* t = NewSplit<TabcTriSplit>("abcTriSplit4");
  // Moved aside so that it does not cover the first split, and shown by hand because the form is
  // already visible.
  t->move(200, 0);
  t->show();
  t->SetSplitHLock(true);
  QTest::mouseMove(t, {49, 49});  // the crossing
  EXPECT_EQ(t->HitCursor(), crVSplit);
  EXPECT_EQ(t->cursor().shape(), Qt::SplitVCursor);
  t->SetSplitHLock(false);
  // The new move makes the split work out its cursor again after the unlock. Row 48 is the first
  // row of the V bar, so the point is still on the crossing.
  QTest::mouseMove(t, {49, 48});
  EXPECT_EQ(t->cursor().shape(), Qt::SizeAllCursor);
  QTest::mouseMove(t, {20, 49});
  EXPECT_EQ(t->cursor().shape(), Qt::ArrowCursor);  // the V bar lies right of the H bar
}

TEST_F(SplitPanel, DraggingShowsTheGhostAndMovesThePanesOnRelease) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit12");
  s->CreatePanes();
  form_.show();
  QApplication::processEvents();
  // Built after the event loop has delivered the first layout, so the count covers the drag alone.
  GeometryCounter counter(s->GetPane(0));
  int moves = 0;
  s->SetOnSplitMoveH([&](QObject*) { ++moves; });
  QTest::mouseMove(s, {50, 50});
  QTest::mousePress(s, Qt::LeftButton, {}, {50, 50});
  EXPECT_TRUE(s->Dragging());
  EXPECT_EQ(s->Ghost(), (std::vector<TRect>{{49, 1, 51, 99}}));
  // The pointer passes 45, 40, 35 and 30. Until the release the ghost alone follows it, while pane
  // geometry and callbacks stay untouched.
  for (int x = 45; x >= 30; x -= 5) QTest::mouseMove(s, {x, 50});
  EXPECT_EQ(s->Ghost(), (std::vector<TRect>{{29, 1, 31, 99}}));
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(moves, 0);
  const QImage shot = s->grab().toImage();
  testing::SaveScreenshot(shot, "split_ghost");
  EXPECT_NE(shot.pixelColor(30, 50), s->palette().color(QPalette::Button));  // inverted
  QTest::mouseRelease(s, Qt::LeftButton, {}, {30, 50});
  EXPECT_FALSE(s->Dragging());
  EXPECT_TRUE(s->Ghost().empty());
  EXPECT_EQ(s->SplitHPos(), 30);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(counter.changes, 1);  // the left pane changed once
  // The bar at 30 covers 28..31, so the left pane holds columns 1 to 27.
  EXPECT_EQ(s->GetPane(0)->width(), 27);
}

// With the immediate style a drag writes the positions on each mouse move, so no ghost is built
// and the panes follow at once.
TEST_F(SplitPanel, ImmediateStyleMovesLiveAndFiresPerChange) {
  auto* s = NewSplit<TabcTriSplit>("abcTriSplit5");
  s->CreatePanes();
  s->SetMoveImmediate(true);
  form_.show();
  QApplication::processEvents();
  std::vector<std::string> events;
  s->SetOnSplitMoveH([&](QObject*) { events.push_back("H" + std::to_string(s->SplitHPos())); });
  s->SetOnSplitMoveV([&](QObject*) { events.push_back("V" + std::to_string(s->SplitVPos())); });
  QTest::mouseMove(s, {49, 49});
  QTest::mousePress(s, Qt::LeftButton, {}, {49, 49});  // the crossing: both bars
  EXPECT_TRUE(s->Ghost().empty());
  QTest::mouseMove(s, {40, 49});
  QTest::mouseMove(s, {40, 60});
  QTest::mouseMove(s, {40, 60});
  EXPECT_EQ(s->GetPane(0)->width(), 37);
  QTest::mouseRelease(s, Qt::LeftButton, {}, {40, 60});
  // The bar goes to the pointer itself, with no offset from where it was grabbed. The first move
  // therefore shifts V from 50 to 49 as well, the second changes V alone, and the repeated point
  // fires nothing. H is reported before V.
  EXPECT_EQ(events, (std::vector<std::string>{"H40", "V49", "V60"}));
  // Switching the immediate mode off sets amsMedium; it does not bring back the amsBlack of a new
  // split.
  s->SetMoveImmediate(false);
  EXPECT_EQ(s->SplitMoveStyle(), amsMedium);
}

TEST_F(SplitPanel, ArrowKeysMoveTheClaimedBars) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit13");
  s->SetTabStop(true);
  form_.show();
  s->setFocus();
  // Shift aims at the split's edge, 100 or 0, and the clamp leaves the bar at 97 or 3. The plain
  // key moves it by the key increment of 10.
  QTest::keyClick(s, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(s->SplitHPos(), 97);
  QTest::keyClick(s, Qt::Key_Left);
  EXPECT_EQ(s->SplitHPos(), 87);
  QTest::keyClick(s, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(s->SplitHPos(), 3);
  // Unclaimed keys go on to the parent.
  struct Seen : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } seen;
  // Qt offers a key that a widget ignores to its parent, so a filter on the form counts what the
  // split did not claim. It returns false to leave the event alone.
  form_.installEventFilter(&seen);
  QTest::keyClick(s, Qt::Key_Down);
  EXPECT_EQ(seen.keys, 1);
  EXPECT_EQ(s->SplitVPos(), 50);
  // The lock takes away the claim on left and right, so this key reaches the form as well and the
  // bar stays at 3.
  s->SetSplitHLock(true);
  QTest::keyClick(s, Qt::Key_Right);
  EXPECT_EQ(seen.keys, 2);
  EXPECT_EQ(s->SplitHPos(), 3);
}

TEST_F(SplitPanel, BarsArePaintedWithTheirBevelAndColour) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit14");
  const QPalette pal = testing::FixedPalette();
  s->setPalette(pal);
  // A colour the widget does not use, so a pixel left unpainted cannot pass for a painted one.
  const QColor unpainted(0, 255, 0);
  QImage img = testing::RenderWidget(*s, unpainted);
  EXPECT_EQ(img.pixelColor(48, 50), pal.color(QPalette::Light));  // c1 edge line
  EXPECT_EQ(img.pixelColor(51, 50), pal.color(QPalette::Dark));   // c2 edge line
  EXPECT_EQ(img.pixelColor(49, 50), pal.color(QPalette::Button)); // no fill while the colours agree
  s->SetSplitColor(clRed);
  // Lowered swaps the two edge colours at 48 and 51. The panel's own frame at column 0 is drawn
  // from its outer bevel and stays light.
  s->SetSplitBevel(bvLowered);
  img = testing::RenderWidget(*s, unpainted);
  EXPECT_EQ(img.pixelColor(48, 50), pal.color(QPalette::Dark));
  EXPECT_EQ(img.pixelColor(49, 50), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(50, 50), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(51, 50), pal.color(QPalette::Light));
  EXPECT_EQ(img.pixelColor(0, 50), pal.color(QPalette::Light));  // the panel's raised frame
  testing::SaveScreenshot(img, "split_bars");
}

// The border takes two pixels in front of the one-pixel frame, so the first pane starts at 3
// instead of 1. Column 0 now shows the border's dark edge where the raised frame was light.
TEST_F(SplitPanel, SingleBorderMovesTheClientArea) {
  auto* s = NewSplit<TabcBiSplit>("abcBiSplit15");
  s->CreatePanes();
  s->SetBorderStyle(bsSingle);
  EXPECT_EQ(s->GetPane(0)->geometry().topLeft(), QPoint(3, 3));
  const QImage img = testing::RenderWidget(*s, QColor(0, 255, 0));
  const QPalette pal = s->palette();
  EXPECT_EQ(img.pixelColor(0, 50), pal.color(QPalette::Dark));  // the sunken border
}

// Reports the scrolls of its scrolling panes.
class ScrollWatchingSplit : public TabcBiSplit {
 public:
  using TabcBiSplit::TabcBiSplit;
  std::vector<std::pair<QWidget*, int>> heard;

 protected:
  // Keeps the pane and the position but not the scroll code. The pointer is stored for comparison.
  void PaneScrolledV(QWidget* pane, TScrollCode, int pos) override { heard.push_back({pane, pos}); }
};

TEST_F(SplitPanel, ScrollingPaneTellsItsSplit) {
  auto* s = new ScrollWatchingSplit(&form_);
  s->resize(200, 200);
  auto* pane = new TabcScrollingSplitPane(s);
  auto* content = new QLabel("content");
  // Content far taller than the 200 pixel split gives the vertical bar a range to move in; without
  // one a step would change nothing.
  content->resize(100, 1000);
  pane->setWidget(content);
  form_.show();
  QApplication::processEvents();
  ASSERT_EQ(pane->PaneIndex(), 0);
  EXPECT_EQ(pane->BorderStyle(), bsNone);
  // Steps the bar as a user's click would, through actionTriggered, which setValue does not emit.
  // One step must give one report, carrying a position already past 0.
  pane->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(s->heard.size(), 1u);
  EXPECT_EQ(s->heard[0].first, pane);
  EXPECT_GT(s->heard[0].second, 0);
}

// The panes exist before the write, so the new cursor has to be handed on to them, not just picked
// up when a pane joins. Value -21 shows as Qt's pointing hand.
TEST_F(SplitPanel, CursorGoesToEveryPane) {
  auto* s = NewSplit<TabcTriSplit>("abcTriSplit6");
  s->CreatePanes();
  s->SetCursor(-21);
  EXPECT_EQ(s->Cursor(), -21);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->GetPane(i)->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
}  // namespace tarv
