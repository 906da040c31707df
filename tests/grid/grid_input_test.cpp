/*
 * Drives the string grid with synthesized keys, wheel turns, mouse presses, focus changes and
 * hand-called timer ticks, then checks the current cell, selection, sizes, reported events and
 * repainting that result. Keys go to the grid itself, wheel and cell clicks to its viewport, and
 * header presses to the header's viewport. Cell positions come from the grid in client coordinates
 * and are shifted to viewport coordinates before they go into an event. Tests with several cases
 * run them on one grid, so each pass first puts back the options, sizes or handlers the last one
 * changed. The event loop is pumped wherever paints, focus changes or posted keys have to arrive
 * before the checks.
 */
#include <gtest/gtest.h>

#include <QCursor>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPushButton>
#include <QShortcut>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "grid/ext_string_grid.h"
#include "grid/grid_configurations.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

using fixtures::Name;

// The editing grid of the editor tests; keys go to the grid itself.
class Input : public fixtures::Editing {
 protected:
  // Press and release go straight to the grid, even while an editor control is open. A test that
  // wants the editor to get the key sends it to EditControl() instead.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(g, key, mods); }
  // `delta` is the vertical wheel angle: 120 is one notch, a negative value turns toward the user,
  // and a smaller value is part of a notch. The pixel delta stays empty, so the angle alone
  // carries the movement.
  void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF at(20, 20);
    QWheelEvent e(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &e);
  }
  // The client point at the middle of a cell (displayed column), and a client
  // point on the view's viewport.
  QPoint Middle(int col, int row) const {
    // The result is in the grid's client coordinates; pass it through OnViewport before it goes
    // into an event for the viewport.
    const TRect r = g->CellRectEx(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Adds the client area's origin to get a point in the grid widget, then takes off the viewport's
  // own position there. With an origin of (1, 1) and a viewport at (41, 21), client (100, 50)
  // becomes (60, 30).
  QPoint OnViewport(const QPoint& client) const {
    return client + g->ClientOrigin() - g->viewport()->geometry().topLeft();
  }
  // A left click in the middle of a cell.
  void Click(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, OnViewport(Middle(col, row)));
  }
  // A press on the header cell of a column, released there or on a normal cell of
  // that column.
  void HeaderClick(int col, bool releaseOnHeader = true) {
    // Header sections are looked up by the real column, while `col` is a displayed one. The two
    // differ as soon as a column is hidden, so the conversion comes first.
    QHeaderView* header = g->horizontalHeader();
    const int real = g->DisplayToRealColumn(col);
    const QPoint at(header->sectionViewportPosition(real) + header->sectionSize(real) / 2, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (releaseOnHeader) {
      QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
      // Row 2 serves as the normal cell, so this way of releasing needs a grid of at least three
      // rows.
      QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(col, 2)));
    }
  }
};

// The number is the text's four parts packed one to a byte: 2 * 2^24 + 5 * 2^16 + 0 * 2^8 + 2 =
// 33882114. A version change has to touch both.
TEST(GridVersion, NumberAndText) {
  EXPECT_EQ(TExtStringGrid::GetVersionNr(), 33882114);
  EXPECT_EQ(TExtStringGrid::GetVersionString(), "2.5.0.2 June, 2003");
}

// ---- The wheel

TEST_F(Input, AWheelNotchMovesTheCurrentRowByTheScrollLines) {
  g->SetRowCount(12);
  g->FixedFooters = 1;
  g->WheelScrollLines = 3;
  ASSERT_TRUE(g->MoveCurrentCell(2, 1));
  struct Step {
    int delta;
    int row;
  };
  // Rows 1..10 are normal, 11 is the footer.
  const Step steps[] = {{-120, 4}, {-60, 4}, {-60, 7}, {-120, 10}, {-120, 10}, {120, 7}, {360, 1}};
  for (const Step& s : steps) {
    Wheel(s.delta);
    EXPECT_EQ(g->Row, s.row) << s.delta;
    // The wheel changes the row alone; the column stays where MoveCurrentCell put it.
    EXPECT_EQ(g->Col, 2);
  }
}

TEST_F(Input, TheWheelDoesNothingWithOnlyTheFixedRow) {
  g->FixedRowAlways = true;
  g->SetRowCount(1);
  // The position is recorded rather than assumed, because a grid left with just its fixed row has
  // no normal cell to be on.
  const int row = g->Row;
  const int col = g->Col;
  Wheel(-120);
  EXPECT_EQ(g->Row, row);
  EXPECT_EQ(g->Col, col);
  EXPECT_EQ(g->RowCount(), 1);
}

// Width or height `now` after a step from `from` to `to` points of one that was
// `before`: the room inside the 2-pixel margins grows with the points, rounded up,
// and by an eighth at most more.
void ExpectZoomed(int before, int now, int from, int to, const std::string& what) {
  // The two margins of 2 pixels do not scale, so 4 is taken off first. For 50 pixels going from 8
  // to 11 points the room is 46 * 11 / 8 = 63.25.
  const double proportional = (before - 4) * static_cast<double>(to) / from;
  // The small tolerance absorbs floating-point error when the room comes out exactly proportional.
  EXPECT_GE(now - 4, proportional - 1e-9) << what;
  // The factor 1.13 is the allowed eighth (1.125) with a little slack, and the 2 covers rounding
  // up. A proportional room of 63.25 may thus grow to 73.47 at most.
  EXPECT_LE(now - 4, proportional * 1.13 + 2) << what;
}

// Each notch with Ctrl grows the font by 3 points (8 to 11 to 14 to 17; 12 is
// refused), and every column and row with the text it holds; fixed cells follow
// the fixed font.
TEST_F(Input, CtrlAndTheWheelZoomUpToTen) {
  // The scroll lines double as the zoom step: three lines mean three points for each notch with
  // Ctrl.
  g->WheelScrollLines = 3;
  g->Font.Size = 8;
  // The fixed font differs from the normal one so that column 0 has to scale by its own ratio: 24
  // pixels at 10 points need at least 4 + 20 * 13 / 10 = 30 at zoom 3.
  g->FixedFont.Size = 10;
  g->SetColWidths(2, 50);
  g->SetRowHeights(3, 20);
  g->SetColWidths(0, 24);
  // The fourth notch would make 12, past the limit of ten. It is dropped as a whole, so the zoom
  // stays at 9 instead of being cut to 10.
  for (int zoom : {3, 6, 9, 9}) {
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(g->FontZoom, zoom);
    const std::string step = "zoom " + std::to_string(zoom);
    ExpectZoomed(50, g->ColWidths(2), 8, 8 + zoom, "width " + step);
    ExpectZoomed(20, g->RowHeights(3), 8, 8 + zoom, "height " + step);
    ExpectZoomed(24, g->ColWidths(0), 10, 10 + zoom, "fixed width " + step);
  }
  EXPECT_EQ(g->Row, 1);  // zooming moves nothing
  // Away from the user is the opposite direction: one notch takes the zoom from 9 to 6, which is
  // 14 points for the normal font.
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(g->FontZoom, 6);
  ExpectZoomed(50, g->ColWidths(2), 8, 14, "back out");
  // Back at zoom 0: the sizes it started from.
  Wheel(120, Qt::ControlModifier);
  Wheel(120, Qt::ControlModifier);
  // The sizes are compared exactly here. Each step rounds up, so a way back that only rescaled the
  // current sizes could end a few pixels too wide.
  EXPECT_EQ(g->FontZoom, 0);
  EXPECT_EQ(g->ColWidths(2), 50);
  EXPECT_EQ(g->RowHeights(3), 20);
  EXPECT_EQ(g->ColWidths(0), 24);
}

// Numbers fitted to their column at every font size of the grid: each Ctrl+wheel
// step in and out leaves every one whole, and a way in and back out gives the
// column nearly its width again.
TEST_F(Input, ZoomingKeepsEveryFittedNumberWhole) {
  // Signs, points and lengths vary, as each text is fitted to a column of its own and has its own
  // rounding.
  const char* texts[] = {"0.0884", "-11309.7", "32986.63", "7", "100000", "-0.000123"};
  // One fixed column and six normal ones, so text c belongs to column c + 1.
  g->SetColCount(7);
  for (int font : {7, 8, 9, 10, 12}) {
    // A notch of one point passes through each size on the way, a notch of three jumps; the
    // rounding builds up differently in the two.
    for (const int notches : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << font << " pt, " << notches << " line(s) a notch");
      // The zoom goes to 0 before the fonts are set and the columns fitted, so that the widths
      // taken below belong to the unzoomed size.
      g->FontZoom = 0;
      g->Font.Size = font;
      g->FixedFont.Size = font;
      g->WheelScrollLines = notches;
      for (int c = 0; c < 6; ++c) g->SetCell(c + 1, 1, texts[c]);
      // Each column is fitted to its one text, which leaves no spare room to hide a width that is
      // too small after a step.
      for (int c = 1; c <= 6; ++c) g->FitColumnToTexts(c, {g->GetCell(c, 1)});
      std::vector<int> before;
      for (int c = 1; c <= 6; ++c) before.push_back(g->ColWidths(c));
      // A text that does not fit is shown shortened with an ellipsis, U+2026, at its end. None of
      // the sample texts ends in one, so finding it means the number was cut.
      auto expectWhole = [&](const char* way) {
        for (int c = 1; c <= 6; ++c)
          EXPECT_FALSE(g->ShownCellText(c, 1).endsWith(QChar(0x2026)))
              << way << ", zoom " << g->FontZoom << ": " << texts[c - 1] << " in " << g->ColWidths(c) << " px";
      };
      // Twelve notches go beyond the limit of ten points with either step, so the texts are also
      // checked after notches that are refused.
      for (int n = 0; n < 12; ++n) {
        Wheel(-120, Qt::ControlModifier);
        expectWhole("in");
      }
      // Coming out, the same number of notches can pass zoom 0 and go below it where the font is
      // large enough to shrink. The loops after this one bring the zoom back to exactly 0 from
      // either side, by single points when it is negative.
      for (int n = 0; n < 12; ++n) {
        Wheel(120, Qt::ControlModifier);
        expectWhole("out");
      }
      while (g->FontZoom > 0) Wheel(120, Qt::ControlModifier);
      while (g->FontZoom < 0) g->ZoomStep(1);
      // One pixel of difference is allowed, because the room is rounded up at each step and the
      // route out is not the exact reverse of the route in.
      for (int c = 1; c <= 6; ++c) EXPECT_NEAR(g->ColWidths(c), before[static_cast<std::size_t>(c - 1)], 1);
    }
  }
}

// The arguments are the extent, the margin on one side, and the point sizes before and after. The
// rule is tested directly here, without a grid.
TEST(ZoomedExtentRule, TheRoomScalesWithThePointsAndNeverShrinksAFittedText) {
  EXPECT_EQ(ZoomedExtent(0, 2, 8, 18), 0) << "a hidden column stays hidden";
  EXPECT_EQ(ZoomedExtent(50, 2, 8, 8), 50);
  // An extent of 3 is smaller than its two margins of 2, so its room counts as 0 and the result is
  // the margins alone, 4.
  EXPECT_EQ(ZoomedExtent(3, 2, 8, 18), 4) << "no room inside the margins";
  for (int from = 1; from <= 20; ++from)
    for (int to = 1; to <= 20; ++to)
      for (int extent : {1, 5, 21, 50, 333}) {
        const int z = ZoomedExtent(extent, 2, from, to);
        // Both sides are multiplied by `from` to compare whole numbers without rounding. For 50
        // pixels from 8 to 18 points the room must reach 46 * 18 / 8 = 103.5, hence 104. For an
        // extent of 1 the room is 0, and the result must still be at least 4.
        EXPECT_GE((z - 4) * from, std::max(extent - 4, 0) * to) << extent << " " << from << "->" << to;
        EXPECT_LE(z - 4, std::max(extent - 4, 0) * static_cast<double>(to) / from * 1.13 + 2)
            << "an eighth more at most";
      }
}

// Ctrl and the wheel away from the user: the text shrinks no further than
// kReadableFontSize points (a last step goes only as far), nor past -10; a grid
// whose text is that small already does not shrink.
TEST_F(Input, CtrlAndTheWheelZoomOutNoFurtherThanReadable) {
  // The smaller of the two fonts sets the limit. With 12 and 9 points the zoom stops at -2, where
  // the fixed font is down to 7; with 13 and 14 it stops at -6, where the normal one is. With 30
  // points the limit of -10 comes first. The fonts of the last two cases leave no room to shrink.
  const struct {
    int font, fixedFont, zoom;
  } cases[] = {{8, 8, -1}, {10, 10, -3}, {12, 9, -2}, {13, 14, -6}, {30, 30, -10}, {7, 8, 0}, {6, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.font) + "/" + std::to_string(c.fixedFont));
    g->WheelScrollLines = 3;
    // The case before ends three points above its lowest zoom, so the zoom is cleared before the
    // new fonts and sizes are set; otherwise they would be taken for sizes at that zoom.
    g->FontZoom = 0;
    g->Font.Size = c.font;
    g->FixedFont.Size = c.fixedFont;
    g->SetColWidths(2, 50);
    g->SetRowHeights(3, 20);
    // Eight notches of three points ask for 24, more than any case allows, so each case ends at
    // its limit. From 8 points the first notch gets just one of its three points.
    for (int notch = 0; notch < 8; ++notch) Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(g->FontZoom, c.zoom);
    // The room shrinks with the points, rounded up at each step.
    EXPECT_NEAR(g->ColWidths(2), 4 + 46.0 * (c.font + c.zoom) / c.font, 8);
    // The tolerance leaves room for rounding up at several steps. With 30 points and zoom -10 the
    // expected height is 4 + 16 * 20 / 30, about 14.7.
    EXPECT_NEAR(g->RowHeights(3), 4 + 16.0 * (c.font + c.zoom) / c.font, 5);
    // The smaller value is the bound, because a grid set to 6 points starts below the readable
    // size and has to stay at 6.
    EXPECT_GE(g->GridFont().pointSize(), std::min(c.font, TExtStringGrid::kReadableFontSize));
    Wheel(-120, Qt::ControlModifier);  // and back in
    // Zooming in takes a whole step from wherever zooming out stopped. From -1 it goes to 2 and
    // does not stop at 0 on the way.
    EXPECT_EQ(g->FontZoom, c.zoom + 3);
  }
}

TEST_F(Input, TheProtocolGridsWheelNeverReachesTheFooter) {
  TExtStringGrid p;
  ConfigureProtocolGrid(p);
  p.WheelScrollLines = 3;
  // Rows 1 to 4 are normal, 0 is the header and 5 the footer. Three rows down from row 3 would be
  // 6, so the step is cut off at 4.
  p.SetRowCount(6);
  p.FixedFooters = 1;
  p.show();
  ASSERT_TRUE(p.MoveCurrentCell(1, 3));
  const QPointF at(20, 20);
  // The event is built by hand because the Wheel helper sends to the fixture's own grid.
  QWheelEvent e(at, p.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(p.viewport(), &e);
  EXPECT_EQ(p.Row, 4);
}

// The whole wheel on the protocol grid: row steps that stop before the footer,
// nothing with only the header row, zoom steps that grow every column and row.
TEST_F(Input, TheProtocolGridsWheelStepsAndZooms) {
  // This grid is a child of the fixture's window, unlike the top-level one in the test before.
  TExtStringGrid p(&window);
  ConfigureProtocolGrid(p);
  p.WheelScrollLines = 3;
  p.SetRowCount(9);
  p.FixedFooters = 1;  // rows 1..7 normal, 8 the footer
  p.show();
  // The pending layout is carried out first, so that positions and sizes are settled before the
  // wheel is used.
  QApplication::processEvents();
  ASSERT_TRUE(p.MoveCurrentCell(1, 1));
  const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
    const QPointF at(20, 20);
    QWheelEvent e(at, p.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.viewport(), &e);
  };
  struct Step {
    int delta;
    int row;
  };
  // Down goes 1, 4, 7 and stays at 7, the last row before the footer. The last step of 240 is two
  // notches, six rows up from 4, and is cut off at row 1.
  for (const Step& s : {Step{-120, 4}, Step{-120, 7}, Step{-120, 7}, Step{120, 4}, Step{240, 1}}) {
    wheel(s.delta, Qt::NoModifier);
    EXPECT_EQ(p.Row, s.row) << s.delta;
    EXPECT_EQ(p.Col, 1);
  }
  std::vector<int> widths;
  std::vector<int> heights;
  // The sizes are taken at zoom 0 and include the fixed column and row, since those must grow as
  // well.
  for (int c = 0; c < p.ColCount(); ++c) widths.push_back(p.ColWidths(c));
  for (int r = 0; r < p.RowCount(); ++r) heights.push_back(p.RowHeights(r));
  for (int zoom : {3, 6, 9, 9}) {
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(p.FontZoom, zoom);
  }
  // Each column and row grew with the text it holds (its font 9 points larger).
  const auto grown = [&](int before, bool fixed) {
    // Font.Size keeps its unzoomed value while FontZoom changes, so the zoomed size is f + 9. With
    // 10 points, 24 pixels must become at least 4 + 20 * 19 / 10 = 42.
    const int f = (fixed ? p.FixedFont : p.Font).Size;
    return 4 + (before - 4) * static_cast<double>(f + 9) / f;
  };
  for (int c = 0; c < p.ColCount(); ++c) {
    EXPECT_GE(p.ColWidths(c), grown(widths[c], c < p.FixedCols()) - 1e-9) << c;
    // The upper bound applies the eighth to the margins too and is slightly looser than the one in
    // ExpectZoomed: for 42 it is 49.46.
    EXPECT_LE(p.ColWidths(c), grown(widths[c], c < p.FixedCols()) * 1.13 + 2) << c;
  }
  for (int r = 0; r < p.RowCount(); ++r) {
    EXPECT_GE(p.RowHeights(r), grown(heights[r], r < p.FixedRows()) - 1e-9) << r;
    EXPECT_LE(p.RowHeights(r), grown(heights[r], r < p.FixedRows()) * 1.13 + 2) << r;
  }
  EXPECT_EQ(p.Row, 1);
  // Only the header row: the wheel does nothing.
  p.SetRowCount(1);
  // With the header row alone there is no cell to select. The selection is parked, which also
  // means that the view has no valid current index.
  ASSERT_TRUE(p.SelectionParked());
  wheel(-120, Qt::NoModifier);
  EXPECT_EQ(p.RowCount(), 1);
  EXPECT_TRUE(p.SelectionParked());
  EXPECT_FALSE(p.currentIndex().isValid());
}

// The painted area of the cells' viewport, gathered until taken.
struct PaintSpy : QObject {
  // Regions are united over several paint events, so an area painted twice counts once.
  QRegion painted;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    // Returning false lets the event go on to the widget, which paints as usual while being
    // watched.
    return false;
  }
  // Hands out the region and starts a new one. The `paints` count is not reset and keeps running
  // over several takes.
  QRegion Take() {
    const QRegion r = painted;
    painted = QRegion();
    return r;
  }
};

// The rectangles of a QRegion do not overlap, so their areas can simply be added.
long long Area(const QRegion& region) {
  long long a = 0;
  for (const QRect& r : region) a += static_cast<long long>(r.width()) * r.height();
  return a;
}

TEST_F(Input, AWheelStepRepaintsOnlyWhatChanged) {
  g->SetRowCount(200);
  g->WheelScrollLines = 3;
  ASSERT_TRUE(g->MoveCurrentCell(2, 1));
  // The pointer off the grid: a test before may have left it over the cells, whose
  // hover paints are no part of a wheel step's.
  QCursor::setPos(g->mapToGlobal(QPoint(g->width() + 50, g->height() + 50)));
  // Moving the pointer away can itself cause paints. They are processed before the spy is
  // installed.
  QApplication::processEvents();
  PaintSpy spy;
  g->viewport()->installEventFilter(&spy);
  QApplication::processEvents();  // what was pending before the steps
  spy.Take();
  // Row height and cell area are measured before the first step and serve as the unit for the
  // limits below.
  const int rowHeight = g->RowHeights(1);
  const TRect cell = g->CellRectEx(2, 1);
  const long long cellArea = static_cast<long long>(cell.Width()) * cell.Height();
  // Inside the view: the cells of the old and the new current row.
  Wheel(-120);
  QApplication::processEvents();
  ASSERT_EQ(g->Row, 4);
  QRegion painted = spy.Take();
  EXPECT_GT(spy.paints, 0);
  // One notch moves from row 1 to row 4 with both in view, so two cells' worth of area is the most
  // that may be painted.
  EXPECT_LE(Area(painted), 2 * cellArea);
  // Far enough to scroll: the rows that came into view and the old current cell,
  // not the whole view.
  for (int i = 0; i < 30; ++i) Wheel(-120);
  // Thirty notches of three rows lead from row 4 to 94, well inside the 200 rows, so the measured
  // notch that follows can still scroll a full step.
  QApplication::processEvents();
  // What the thirty notches painted is thrown away, so that the next take holds a single step.
  spy.Take();
  const int top = g->TopRow();
  ASSERT_GT(top, 1);
  Wheel(-120);
  QApplication::processEvents();
  // With the current row at the lower edge, the view scrolls by exactly the rows of the step.
  EXPECT_EQ(g->TopRow(), top + 3);
  painted = spy.Take();
  // Three rows come into view. Two more are allowed for: the old current row next to them and a
  // row that was partly shown.
  EXPECT_LE(painted.boundingRect().height(), (g->WheelScrollLines + 2) * rowHeight);
  // The height alone would not show a full repaint in a low window, so the area also has to stay
  // below half of the viewport.
  EXPECT_LT(Area(painted), static_cast<long long>(g->viewport()->width()) * g->viewport()->height() / 2);
  g->viewport()->removeEventFilter(&spy);
}

TEST_F(Input, TheTopRowFollowsScrollingAndTheHeaderRowIsNeverCurrent) {
  g->SetRowCount(100);
  for (int r = 1; r < 100; ++r) g->SetCell(0, r, std::to_string(r));
  ASSERT_TRUE(g->MoveCurrentCell(2, 1));
  QApplication::processEvents();
  EXPECT_EQ(g->TopRow(), 1);
  // The viewport begins below the fixed row, so its first pixel belongs to row 1 and not to the
  // header row 0.
  EXPECT_EQ(g->rowAt(0), 1);
  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  const Step steps[] = {{"down a page", Qt::Key_PageDown, Qt::NoModifier},
                        {"to the end", Qt::Key_End, Qt::ControlModifier},
                        {"up a page", Qt::Key_PageUp, Qt::NoModifier},
                        {"to the start", Qt::Key_Home, Qt::ControlModifier},
                        {"up at the first row", Qt::Key_Up, Qt::NoModifier},
                        {"a page up at the first row", Qt::Key_PageUp, Qt::NoModifier}};
  // The top row is the first whole row in the view.
  const auto firstWholeRow = [&] {
    // A row whose position is negative starts above the viewport and is cut off, so the first
    // whole row is the one after it.
    const int r = g->rowAt(0);
    return g->rowViewportPosition(r) < 0 ? r + 1 : r;
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Key(s.key, s.mods);
    QApplication::processEvents();
    EXPECT_GE(g->Row, 1);
    EXPECT_EQ(g->TopRow(), firstWholeRow());
    EXPECT_LE(g->TopRow(), g->Row);
    // The current row may be the partly shown one below the whole rows. With top row 10 and 8
    // whole rows, 10 to 17 are whole, 18 is cut, and the bound admits up to 18.
    EXPECT_LT(g->Row, g->TopRow() + g->VisibleRowCount() + 1);
  }
  EXPECT_EQ(g->Row, 1);
  EXPECT_EQ(g->TopRow(), 1);
  // Scrolling to the top by the bar shows row 1 first as well.
  g->GotoCell(2, 60);
  QApplication::processEvents();
  EXPECT_EQ(g->TopRow(), firstWholeRow());
  QImage shot = testing::Canvas(g->width(), g->height(), Qt::magenta);
  g->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
  testing::SaveScreenshot(shot, "grid_scrolled");
  // The bar is moved without the grid's own navigation, so TopRow() has to follow the scroll
  // position and not the last cell move.
  g->verticalScrollBar()->setValue(0);
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_EQ(g->rowAt(0), 1);
}

// ---- Check boxes by key and by press

TEST_F(Input, SpaceAndPressToggleACheckBoxAndReportTheRealColumn) {
  g->HideColumn(1);  // displayed column 2 is real column 3
  // The check box is added by its real column, while MoveCurrentCell and Click below take the
  // displayed one. It starts unchecked, so the first toggle reports "on".
  g->AddCellCheckBox(3, 2, false, false);
  std::vector<std::string> clicks;
  g->OnCheckBoxClick = [&](int c, int r, bool state) { clicks.push_back(Name(c, r) + (state ? "=on" : "=off")); };
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  Key(Qt::Key_Space);
  // The current cell is moved away first, so that the press has to do both: make the cell current
  // and toggle the box.
  ASSERT_TRUE(g->MoveCurrentCell(1, 1));
  Click(2, 2);
  // Both reports name column 3, the real one, though the cell was reached as displayed column 2.
  EXPECT_EQ(clicks, (std::vector<std::string>{"3,2=on", "3,2=off"}));
  EXPECT_EQ(g->Col, 2);  // the press made the cell current
  EXPECT_EQ(g->Row, 2);
  // The variable starts with the opposite value, so the check fails if the state is not written at
  // all.
  bool state = true;
  ASSERT_TRUE(g->GetCheckBoxState(3, 2, state));
  EXPECT_FALSE(state);
}

TEST_F(Input, AReadOnlyCheckBoxNeitherTogglesNorReports) {
  g->AddCellCheckBox(2, 2, false, false);
  // A cell that may not be edited has a read-only check box; the box needs no setting of its own
  // for that.
  g->OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = false; };
  int clicks = 0;
  g->OnCheckBoxClick = [&](int, int, bool) { ++clicks; };
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  Key(Qt::Key_Space);
  Click(2, 2);
  bool state = true;
  ASSERT_TRUE(g->GetCheckBoxState(2, 2, state));
  EXPECT_FALSE(state);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Input, TypedCharactersInACheckBoxCellAreSwallowed) {
  g->AddCellCheckBox(2, 2, false, false);
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  QTest::keyClicks(g, "7");
  EXPECT_FALSE(TextEditorOpen());
  // The text under the check box stays as it was; the character neither replaces it nor opens an
  // editor.
  EXPECT_EQ(Cell(2, 2), "2,2");
}

// ---- The header click

TEST_F(Input, AHeaderReleaseSortsOnlyWhenEverythingAgrees) {
  g->SortSettings.Show = true;
  // Row 1 gets 'd' and row 5 the character before 'a', a backquote. An ascending sort therefore
  // puts the backquote in row 1, which is how a sort is recognized below.
  for (int r = 1; r < 6; ++r) g->SetCell(2, r, std::string(1, static_cast<char>('e' - r)));  // d c b a `
  struct Case {
    const char* name;
    bool canSort;
    int rows;
    bool releaseOnHeader;
    bool sorted;
  };
  const Case cases[] = {
      {"agreed", true, 6, true, true},
      {"refused by OnCanSort", false, 6, true, false},
      {"released on a normal cell", true, 6, false, false},
      {"two rows only", true, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->SetRowCount(c.rows);
    g->SortSettings.Column = 2;
    // The direction is set again for each case, because a successful sort leaves it ascending and
    // the next click would turn it to descending.
    g->SortSettings.Direction = sdDescending;  // the click inverts it
    const std::string before = Cell(2, 1);
    std::vector<int> asked;
    // The question is recorded as well as answered, since some cases must not get as far as
    // asking.
    g->OnCanSort = [&](int col, bool& doSort) {
      asked.push_back(col);
      doSort = c.canSort;
    };
    HeaderClick(2, c.releaseOnHeader);
    if (c.sorted) {
      EXPECT_EQ(asked, std::vector<int>{2});
      EXPECT_EQ(Cell(2, 1), "`");
      EXPECT_EQ(g->SortSettings.Direction, sdAscending);
    } else {
      EXPECT_EQ(Cell(2, 1), before);
    }
    // A release off the header and a grid with a header and a single data row are settled before
    // OnCanSort is asked. The refused case does reach the question.
    if (!c.releaseOnHeader || c.rows <= 2) {
      EXPECT_TRUE(asked.empty());
    }
    // Back to the unsorted order for the next case.
    for (int r = 1; r < g->RowCount(); ++r) g->SetCell(2, r, std::string(1, static_cast<char>('e' - r)));
  }
}

// ---- Tab, Home, End, select-all

TEST_F(Input, TabWrapsAtTheEndsAndPostsTabToTheParentGoingForward) {
  g->Options |= goTabs;
  g->Navigation.TabToNextAtEnd = true;
  int parentTabs = 0;
  // Counts Tab presses that arrive at the window, the grid's parent. It returns false, so the
  // window still handles them.
  struct TabCounter : QObject {
    int& n;
    explicit TabCounter(int& count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab) ++n;
      return false;
    }
  } counter(parentTabs);
  window.installEventFilter(&counter);
  ASSERT_TRUE(g->MoveCurrentCell(4, 5));  // the last normal cell
  g->setFocus();
  Key(Qt::Key_Tab);
  // The Tab for the parent is posted, not sent, and arrives only when the event loop runs.
  QApplication::processEvents();
  EXPECT_EQ(g->Col, 1);
  EXPECT_EQ(g->Row, 1);
  EXPECT_EQ(parentTabs, 1);
  // Going backward wraps from the first normal cell to the last one, but posts nothing, so the
  // count stays at 1.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(g->Col, 4);
  EXPECT_EQ(g->Row, 5);
  EXPECT_EQ(parentTabs, 1);
  // Inside a row Tab only steps on.
  ASSERT_TRUE(g->MoveCurrentCell(2, 3));
  g->setFocus();
  Key(Qt::Key_Tab);
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 3);
  window.removeEventFilter(&counter);
}

TEST_F(Input, HomeAndEndWithFirstLastRowAreTheGridsOwn) {
  g->Navigation.HomeEndKey = heFirstLastRow;
  int keyDowns = 0;
  // OnKeyDown serves as the sign that a key went on to the ordinary handling. Home and End are
  // used up before that and must not raise it.
  g->OnKeyDown = [&](int&, TShiftState) { ++keyDowns; };
  ASSERT_TRUE(g->MoveCurrentCell(3, 3));
  Key(Qt::Key_End);
  EXPECT_EQ(g->Row, 5);
  EXPECT_EQ(g->Col, 3);
  Key(Qt::Key_Home);
  EXPECT_EQ(g->Row, 1);
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(keyDowns, 0);  // the view's handling never saw them
}

TEST_F(Input, CtrlASelectsEveryNormalCell) {
  g->Options |= goRangeSelect;
  g->FixedRightCols = 1;
  g->FixedFooters = 1;
  Key(Qt::Key_A, Qt::ControlModifier);
  // The numbers are left, top, right, bottom. Of five columns and six rows, column 0, row 0, the
  // fixed right column 4 and the footer row 5 are left out.
  EXPECT_EQ(g->Selection, (TGridRect{1, 1, 3, 4}));
}

// ---- Rows by key

TEST_F(Input, InsertAndDeleteRows) {
  g->Navigation.AllowInsertRow = true;
  g->Navigation.AllowDeleteRow = true;
  g->Navigation.InsertPosition = pInsertAfter;
  std::vector<int> inserted;
  g->OnAutoInsertRow = [&](int r) { inserted.push_back(r); };
  // Row 5 is the last one, so inserting after it appends row 6 and the count goes from 6 to 7.
  ASSERT_TRUE(g->MoveCurrentCell(2, 5));
  Key(Qt::Key_Insert);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->Row, 6);
  EXPECT_EQ(Cell(2, 6), "");
  EXPECT_EQ(inserted, std::vector<int>{6});
  // pInsertBefore: the new empty row takes the current row's place.
  g->Navigation.InsertPosition = pInsertBefore;
  // A row in the middle shows the shift: the old row 2, with its text "2,2", must be found in row
  // 3 afterwards.
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  Key(Qt::Key_Insert);
  EXPECT_EQ(g->Row, 2);
  EXPECT_EQ(Cell(2, 2), "");
  EXPECT_EQ(Cell(2, 3), "2,2");

  // Deleting the last normal row depends on FixedRowAlways. When it is set, the row goes and the
  // fixed row stays alone; when it is not, the row is kept and merely emptied, so the count
  // remains 2. The event is raised in both cases.
  for (bool fixedRowAlways : {false, true}) {
    SCOPED_TRACE(fixedRowAlways);
    g->FixedRowAlways = fixedRowAlways;
    g->SetRowCount(2);
    g->SetCell(2, 1, "only");
    ASSERT_TRUE(g->MoveCurrentCell(2, 1));
    std::vector<int> deleted;
    g->OnAutoDeleteRow = [&](int r) { deleted.push_back(r); };
    Key(Qt::Key_Delete);
    EXPECT_EQ(deleted, std::vector<int>{1});
    if (fixedRowAlways) {
      EXPECT_EQ(g->RowCount(), 1);
    } else {
      EXPECT_EQ(g->RowCount(), 2);
      EXPECT_EQ(Cell(2, 1), "");
    }
  }
}

TEST_F(Input, ARefusedDeleteKeepsTheRow) {
  g->Navigation.AllowDeleteRow = true;
  g->OnCanDeleteRow = [](int, bool& can) { can = false; };
  ASSERT_TRUE(g->MoveCurrentCell(2, 3));
  Key(Qt::Key_Delete);
  // Neither the count nor the text may change; comparing both also catches a row that was emptied
  // instead of deleted.
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(Cell(2, 3), "2,3");
}

// ---- Enter navigation

TEST_F(Input, EnterAdvancesAndWrapsToTheFirstNormalCell) {
  g->Navigation.AdvanceOnEnter = true;
  std::vector<std::string> changing;
  g->OnCellChanging = [&](TCellChangingArgs& a) {
    changing.push_back(Name(a.OldCol, a.OldRow) + ">" + Name(a.NewCol, a.NewRow));
  };
  // Opening the editor moves the current cell and may raise OnCellChanging itself, so the list is
  // cleared before the key that is being tested.
  Open(4, 5);
  changing.clear();
  // The key goes to the editor control, which has to pass it on to the grid's navigation. From the
  // last cell the move wraps to the first.
  QTest::keyClick(EditControl(), Qt::Key_Return);
  EXPECT_EQ(g->Col, 1);
  EXPECT_EQ(g->Row, 1);
  EXPECT_EQ(changing, std::vector<std::string>{"4,5>1,1"});  // once per move
}

TEST_F(Input, EnterOntoACheckBoxFromATextCellClicksIt) {
  g->Navigation.AdvanceOnEnter = true;
  g->AddCellCheckBox(3, 2, false, false);
  std::vector<std::string> clicks;
  g->OnCheckBoxClick = [&](int c, int r, bool state) { clicks.push_back(Name(c, r) + (state ? "=on" : "=off")); };
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  // The advance is called directly with the cell it leaves, here a text cell. Landing on the check
  // box at column 3 then toggles it once.
  g->AdvanceOnEnter(2, 2, true, false, false);
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(clicks, std::vector<std::string>{"3,2=on"});
  // Enter on the box itself moves on without a click.
  Key(Qt::Key_Return);
  EXPECT_EQ(g->Col, 4);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Input, EnterSkipsCellsThatMayNotBeEdited) {
  g->Navigation.AdvanceOnEnter = true;
  // Column 3 is the next cell but refuses editing, so the advance must land on column 4 of the
  // same row.
  g->OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = a.ACol != 3; };
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  g->AdvanceOnEnter(2, 2, true, false, false);
  EXPECT_EQ(g->Col, 4);
  EXPECT_EQ(g->Row, 2);
}

TEST_F(Input, EnterWithNothingEditableStopsWhereItBegan) {
  g->Navigation.AdvanceOnEnter = true;
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  int asked = 0;
  g->OnCanEditCell = [&](TCanEditCellArgs& a) {
    ++asked;
    a.CanEdit = false;
  };
  int changing = 0;
  g->OnCellChanging = [&](TCellChangingArgs&) { ++changing; };
  g->AdvanceOnEnter(2, 2, true, false, false);
  EXPECT_EQ(g->Col, 2);
  EXPECT_EQ(g->Row, 2);
  // Cells that are merely tried on the way raise no OnCellChanging; the event belongs to an actual
  // move.
  EXPECT_EQ(changing, 0);
  // There are 4 * 5 = 20 normal cells. A search that goes round once asks about each of them, with
  // two more questions allowed for the start cell.
  EXPECT_LE(asked, 4 * 5 + 2);  // one round, not forever
}

// ---- Typed lookup in a sorted grid

TEST_F(Input, TypedLettersGoToTheFirstRowStartingWithThem) {
  // With editing on, a typed letter would open the editor instead of starting a lookup.
  g->Options &= ~goEditing;
  g->Navigation.AutoGotoWhenSorted = true;
  g->Navigation.AutoGotoIncremental = true;
  // Mixed case shows that the lookup ignores it. "BANK" in the last row also begins with "ba", yet
  // the first match from the top wins.
  const char* names[] = {"apple", "Banana", "bAnjo", "cherry", "BANK"};
  for (int r = 1; r < 6; ++r) g->SetCell(1, r, names[r - 1]);
  ASSERT_TRUE(g->MoveCurrentCell(1, 1));
  QTest::keyClicks(g, "ba");
  EXPECT_EQ(g->Row, 2);
  // The letters are added to those typed before: "ba" finds row 2, and "banj" no longer fits
  // "Banana" and goes on to row 3. The collected text is kept in capitals.
  QTest::keyClicks(g, "nj");
  EXPECT_EQ(g->Row, 3);
  EXPECT_EQ(g->LookupText, "BANJ");
  Key(Qt::Key_Down);  // a navigation key starts the lookup afresh
  EXPECT_TRUE(g->LookupText.empty());
  // With the old text still there the lookup would be for "BANJC" and find nothing; cleared, the
  // single letter finds "cherry" in row 4.
  QTest::keyClicks(g, "c");
  EXPECT_EQ(g->Row, 4);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Mouse movement, cursors, timers and panning

class Pointer : public Input {
 protected:
  // `x` is a position in the header's viewport and the height is its middle. No button is down, so
  // the grid sees plain pointer movement.
  void MoveOverHeader(int x) {
    QWidget* vp = g->horizontalHeader()->viewport();
    QMouseEvent e(QEvent::MouseMove, QPointF(x, vp->height() / 2), vp->mapToGlobal(QPointF(x, vp->height() / 2)),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
};

TEST_F(Pointer, ColumnSelectionCursorOverAHeaderButNotOnItsBorder) {
  g->MouseActions.ColSelect = true;
  g->Options |= goColSizing;
  QHeaderView* header = g->horizontalHeader();
  const int real = g->DisplayToRealColumn(2);
  const int left = header->sectionViewportPosition(real);
  const int width = header->sectionSize(real);
  MoveOverHeader(left + width / 2);
  // As the tests here use it, CursorState() is 1 for the column selection cursor, 2 for the row
  // selection cursor and 0 when neither is shown.
  EXPECT_EQ(g->CursorState(), 1);
  EXPECT_EQ(header->viewport()->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(header->viewport()->cursor().hotSpot(), QPoint(13, 26));
  MoveOverHeader(left + width - 1);  // the sizing zone of its right border
  EXPECT_EQ(g->CursorState(), 0);
  // The attribute tells whether the widget has a cursor of its own. Over the sizing zone the
  // bitmap cursor must be removed, not just replaced, so that the header can show its sizing
  // cursor.
  EXPECT_FALSE(header->viewport()->testAttribute(Qt::WA_SetCursor));
  g->MouseActions.ColSelect = false;
  MoveOverHeader(left + width / 2);
  EXPECT_EQ(g->CursorState(), 0);
}

TEST_F(Pointer, APressOnTheRowSelectionCursorSelectsTheRow) {
  g->MouseActions.RowSelect = true;
  g->Options |= goRangeSelect;
  QWidget* vp = g->verticalHeader()->viewport();
  const int y = g->verticalHeader()->sectionViewportPosition(3) + g->verticalHeader()->sectionSize(3) / 2;
  const QPointF at(vp->width() / 2, y);
  QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // The move comes before the press because the selection cursor has to be showing when the button
  // goes down; the assertion below makes sure of it.
  QApplication::sendEvent(vp, &move);
  ASSERT_EQ(g->CursorState(), 2);
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at.toPoint());
  // Row 3 is selected across the normal columns 1 to 4; the fixed column stays out.
  EXPECT_EQ(g->Selection, (TGridRect{1, 3, 4, 3}));
}

TEST_F(Pointer, PanningStepsTowardTheMouseOnlyVertically) {
  g->IntelliPan = ipVertical;
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  // The origin is kept in client coordinates, the same that PanOrigin() reports; it is converted
  // for each event and pointer position.
  const QPoint origin = Middle(2, 2);
  QTest::mousePress(g->viewport(), Qt::MiddleButton, Qt::NoModifier, OnViewport(origin));
  ASSERT_TRUE(g->Panning());
  EXPECT_TRUE(g->PanTimerActive());
  EXPECT_EQ(g->PanOrigin(), origin);
  // Below and to the right: only the row moves, one cell per tick.
  QCursor::setPos(g->viewport()->mapToGlobal(OnViewport(origin + QPoint(60, 20))));
  // The tick is called by hand, so the test does not wait for the timer and knows the exact number
  // of steps.
  g->PanTick();
  // The pointer is 60 pixels to the right, further than the 20 it is down, but vertical panning
  // ignores that.
  EXPECT_EQ(g->Col, 2);
  EXPECT_EQ(g->Row, 3);
  g->PanTick();
  EXPECT_EQ(g->Row, 4);
  // Inside the dead zone nothing moves.
  QCursor::setPos(g->viewport()->mapToGlobal(OnViewport(origin + QPoint(40, 3))));
  // Three pixels down lie inside the dead zone, and the 40 pixels to the right do not count in
  // this mode.
  g->PanTick();
  EXPECT_EQ(g->Row, 4);
  EXPECT_EQ(g->Col, 2);
  // A left press ends panning and is a click as well.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(3, 1)));
  // The same press that ends panning, and its timer, also makes its own cell current, as the
  // column and row below show.
  EXPECT_FALSE(g->Panning());
  EXPECT_FALSE(g->PanTimerActive());
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 1);
}

TEST_F(Pointer, PanningWithBothDirectionsAndItsEnd) {
  g->IntelliPan = ipBoth;
  ASSERT_TRUE(g->MoveCurrentCell(2, 3));
  const QPoint origin = Middle(2, 3);
  QTest::mousePress(g->viewport(), Qt::MiddleButton, Qt::NoModifier, OnViewport(origin));
  ASSERT_TRUE(g->Panning());
  QCursor::setPos(g->viewport()->mapToGlobal(OnViewport(origin + QPoint(-30, -30))));
  g->PanTick();
  // In both directions a single tick moves diagonally, one column and one row, from 2,3 to 1,2.
  EXPECT_EQ(g->Col, 1);
  EXPECT_EQ(g->Row, 2);
  g->PanTick();  // the first normal column stops the column, not the row
  EXPECT_EQ(g->Col, 1);
  EXPECT_EQ(g->Row, 1);
  Key(Qt::Key_Shift);  // any key ends it
  EXPECT_FALSE(g->Panning());
  // No panning without a kind.
  g->IntelliPan = ipNone;
  QTest::mousePress(g->viewport(), Qt::MiddleButton, Qt::NoModifier, OnViewport(origin));
  EXPECT_FALSE(g->Panning());
  QTest::mouseRelease(g->viewport(), Qt::MiddleButton, Qt::NoModifier, OnViewport(origin));
}

TEST_F(Pointer, HoveringMakesTheCellUnderARestingMouseCurrent) {
  EXPECT_FALSE(g->GridTimerActive());
  g->Hovering = true;
  const QPoint at = OnViewport(Middle(3, 4));
  QTest::mouseMove(g->viewport(), at);
  // The timer runs only when something needs it: it was off before, and the first mouse move with
  // hovering on starts it.
  EXPECT_TRUE(g->GridTimerActive());
  QCursor::setPos(g->viewport()->mapToGlobal(at));
  // The pointer is really placed on the cell before the tick, since a synthesized move event alone
  // need not change the position of the system's pointer.
  g->GridTimerTick();
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 4);
  // Over a fixed cell nothing moves.
  QCursor::setPos(g->viewport()->mapToGlobal(QPoint(-5, at.y())));
  // Five pixels left of the viewport is the fixed column, at the height of row 4, so the tick
  // finds no normal cell there.
  g->GridTimerTick();
  EXPECT_EQ(g->Col, 3);
  g->Hovering = false;
  // Switching hovering off does not stop the timer at once; the next tick finds nothing left to do
  // and stops it.
  g->GridTimerTick();
  EXPECT_FALSE(g->GridTimerActive());
}

TEST_F(Pointer, BlinkingFlipsThePhaseWhileItIsOn) {
  g->EnableBlink = true;
  g->SetCell(2, 2, "<BLINK>x</BLINK>");
  // Each tick flips the phase, so after two ticks it is back where it began. The timer keeps
  // running in between because blinking is on.
  g->GridTimerTick();
  EXPECT_TRUE(g->BlinkPhase);
  EXPECT_TRUE(g->GridTimerActive());
  g->GridTimerTick();
  EXPECT_FALSE(g->BlinkPhase);
  g->EnableBlink = false;
  g->GridTimerTick();
  EXPECT_FALSE(g->GridTimerActive());
}

TEST_F(Pointer, RightAndDoubleClicksReportTheirCell) {
  std::vector<std::string> seen;
  // These click events pass the row first, the check box events the column first. The arguments
  // are swapped for Name, which takes the column first.
  g->OnRightClickCell = [&](int r, int c) { seen.push_back("right " + Name(c, r)); };
  g->OnDblClickCell = [&](int r, int c) { seen.push_back("double " + Name(c, r)); };
  QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, OnViewport(Middle(2, 3)));
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(3, 4)));
  EXPECT_EQ(seen, (std::vector<std::string>{"right 2,3", "double 3,4"}));
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// The cells draw no pointer-over state: the pointer crossing them without a button
// (with or without the grid's own hover-to-current) repaints nothing.
TEST_F(Pointer, ThePointerCrossingCellsRepaintsNothing) {
  QWidget* vp = g->viewport();
  // Each move is followed by a run of the event loop, so that a repaint it asked for is delivered
  // and counted before the next one.
  const auto move = [vp](QPoint at) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
    QApplication::processEvents();
  };
  for (const bool hovering : {false, true}) {
    SCOPED_TRACE(hovering);
    g->Hovering = hovering;
    // The pointer enters the cells before the counter is installed, so paints caused by coming in
    // are not counted.
    move(OnViewport(Middle(1, 1)));
    PaintCounter counter;
    vp->installEventFilter(&counter);
    // Visits each of the 4 * 5 normal cells, then leaves them for the far corner of the viewport.
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) move(OnViewport(Middle(c, r)));
    move(QPoint(vp->width() - 2, vp->height() - 2));
    EXPECT_EQ(counter.paints, 0);
    vp->removeEventFilter(&counter);
  }
  g->Hovering = false;
}

TEST_F(Pointer, TheOwnCursorComesBackAfterTheGridsCursors) {
  const QCursor cross(Qt::CrossCursor);
  g->SetCursor(cross);
  EXPECT_EQ(g->Cursor().shape(), Qt::CrossCursor);
  // The grid keeps the cursor it was given apart from the one currently shown, which its own
  // cursors may replace for a while.
  EXPECT_EQ(g->OwnCursor().shape(), Qt::CrossCursor);
  QTest::mouseMove(g->viewport(), OnViewport(Middle(2, 2)));
  EXPECT_EQ(g->Cursor().shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST_F(Input, ArrowsJumpOverCellsReportedFixed) {
  // Columns 2 and 3 are reported fixed, so one press of Right from column 1 must land on 4.
  g->OnIsFixedCell = [](TIsFixedCellArgs& a) { a.IsFixed = a.ACol == 2 || a.ACol == 3; };
  ASSERT_TRUE(g->MoveCurrentCell(1, 2));
  Key(Qt::Key_Right);
  EXPECT_EQ(g->Col, 4);
  // Now column 3 and row 3 are fixed. Left from 4 lands on 2, Down from row 2 lands on 4, and Up
  // leads back to row 2.
  g->OnIsFixedCell = [](TIsFixedCellArgs& a) { a.IsFixed = a.ACol == 3 || a.ARow == 3; };
  Key(Qt::Key_Left);
  EXPECT_EQ(g->Col, 2);
  Key(Qt::Key_Down);
  EXPECT_EQ(g->Row, 4);
  Key(Qt::Key_Up);
  EXPECT_EQ(g->Row, 2);
  g->OnIsFixedCell = [](TIsFixedCellArgs& a) { a.IsFixed = a.ACol == 2 || a.ACol == 3; };
  ASSERT_TRUE(g->MoveCurrentCell(1, 2));
  g->Navigation.SkipFixedCells = false;
  Key(Qt::Key_Right);  // the view's own move is refused on a fixed cell
  EXPECT_EQ(g->Col, 1);
}

TEST_F(Input, ClipboardShortcutsAskTheirEvents) {
  g->Navigation.AllowClipboardShortCuts = true;
  std::vector<std::string> asked;
  g->OnClipboardCut = [&](bool&) { asked.push_back("cut"); };
  g->OnClipboardCopy = [&](bool&) { asked.push_back("copy"); };
  g->OnClipboardPaste = [&](bool&) { asked.push_back("paste"); };
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  const Case cases[] = {{Qt::Key_X, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},
                        {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_Insert, Qt::ControlModifier},
                        {Qt::Key_Insert, Qt::ShiftModifier},   {Qt::Key_Delete, Qt::ShiftModifier}};
  for (const Case& c : cases) Key(c.key, c.mods);
  // Each action has two key combinations: cut by Ctrl+X and Shift+Delete, copy by Ctrl+C and
  // Ctrl+Insert, paste by Ctrl+V and Shift+Insert. The order follows the table above.
  EXPECT_EQ(asked, (std::vector<std::string>{"cut", "paste", "copy", "copy", "paste", "cut"}));
  EXPECT_EQ(g->RowCount(), 6);  // Shift+Delete cut, it deleted no row
}

TEST_F(Input, CtrlClicksCollectSingleCells) {
  g->MouseActions.DisjunctCellSelect = true;
  const auto click = [&](int col, int row, Qt::KeyboardModifiers mods) { Click(col, row, mods); };
  click(1, 1, Qt::NoModifier);
  click(3, 2, Qt::ControlModifier);
  click(2, 4, Qt::ControlModifier);
  // The first cell was clicked without Ctrl and still belongs to the collection that the later
  // clicks extend.
  EXPECT_TRUE(g->IsSelectedCell(1, 1));
  EXPECT_TRUE(g->IsSelectedCell(3, 2));
  EXPECT_TRUE(g->IsSelectedCell(2, 4));
  click(3, 2, Qt::ControlModifier);  // listed already: taken out
  EXPECT_FALSE(g->IsSelectedCell(3, 2));
  click(4, 5, Qt::NoModifier);  // a plain click starts again
  EXPECT_EQ(g->SelectedCells().size(), 1u);
  EXPECT_TRUE(g->IsSelectedCell(4, 5));
}

TEST_F(Input, CheckBoxReleasesAreReported) {
  // The box starts checked. The press toggles it before the release is reported, so the event
  // carries the new state, "off".
  g->AddCellCheckBox(2, 3, true, false);
  std::vector<std::string> ups;
  g->OnCheckBoxMouseUp = [&](int c, int r, bool state) { ups.push_back(Name(c, r) + (state ? "=on" : "=off")); };
  Click(2, 3);
  EXPECT_EQ(ups, std::vector<std::string>{"2,3=off"});
}

TEST_F(Input, DirectEditOpensTheEditorAtTheFirstPress) {
  g->MouseActions.DirectEdit = true;
  std::vector<std::string> clicked;
  g->OnClickCell = [&](int r, int c) { clicked.push_back(Name(c, r)); };
  // One click has to do it all: the cell was not current before, and opening the editor must not
  // swallow OnClickCell.
  Click(3, 2);
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 2);
  EXPECT_TRUE(TextEditorOpen());
  EXPECT_EQ(clicked, std::vector<std::string>{"3,2"});
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Editing while presses select ranges

TEST_F(Input, TypingWithRangeSelectAndEditEditsTheCurrentCellAlone) {
  struct Case {
    const char* name;
    bool rangeSelectAndEdit;
    bool readOnly;
    bool checkBox;
    bool opens;
  };
  const Case cases[] = {
      {"editable", true, false, false, true},
      {"read-only cell", true, true, false, false},
      {"check box", true, false, true, false},
      {"without the option", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both options are set again for each case, since a case that opens the editor leaves
    // goEditing switched on.
    g->Options = (g->Options & ~goEditing) | goRangeSelect;
    g->MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
    g->OnCanEditCell = [&](TCanEditCellArgs& a) { a.CanEdit = !c.readOnly; };
    if (c.checkBox) g->AddCellCheckBox(2, 2, false, false);
    std::vector<std::string> downs;
    g->OnMouseDown = [&](TMouseButton b, TShiftState, int x, int y) {
      downs.push_back((b == mbLeft ? "left " : "other ") + std::to_string(x) + "," + std::to_string(y));
    };
    // The selection spans columns 2 to 3 and rows 2 to 4, with its top left cell current. It is
    // what must shrink or survive below.
    g->SelectCells({2, 2, 3, 4});
    ASSERT_EQ(g->Col, 2);
    g->setFocus();
    QTest::keyClicks(g, "7");
    EXPECT_EQ(TextEditorOpen(), c.opens);
    if (c.opens) {
      EXPECT_EQ(EditText(), "7");
      // Typing switches editing on, reduces the range to the current cell and opens the editor
      // with the typed character in place of the old text.
      EXPECT_NE(g->Options & goEditing, 0);
      EXPECT_EQ(g->Selection, (TGridRect{2, 2, 2, 2}));
      const TRect r = g->CellRectEx(2, 2);
      // Opening goes through a press that the grid makes itself, reported as a left button two
      // pixels inside the cell's top left corner.
      EXPECT_EQ(downs, std::vector<std::string>{"left " + std::to_string(r.Left + 2) + "," + std::to_string(r.Top + 2)});
      g->EditorEscape();
    } else {
      // When the editor does not open, nothing of this may have begun: editing stays off, no press
      // is reported and the range is whole.
      EXPECT_EQ(g->Options & goEditing, 0);
      EXPECT_TRUE(downs.empty());
      EXPECT_EQ(g->Selection, (TGridRect{2, 2, 3, 4}));
    }
    // Escape drops the typed "7", so the text is unchanged in each case, whether the editor opened
    // or not.
    EXPECT_EQ(Cell(2, 2), "2,2");
    if (c.checkBox) g->RemoveCellCheckBox(2, 2);
    // The handler refers to `downs`, which ends with this pass, so it is removed before the list
    // goes away.
    g->OnMouseDown = nullptr;
  }
}

TEST_F(Input, ADoubleClickWithRangeSelectAndEditOpensTheEditor) {
  struct Case {
    bool readOnly;
    int col, row;
  };
  // Different cells, so that one case's clicks do not pair with the next one's.
  for (const Case& c : {Case{false, 3, 4}, Case{true, 2, 3}}) {
    SCOPED_TRACE(c.readOnly);
    ASSERT_TRUE(g->MoveCurrentCell(1, 1));
    g->Options = (g->Options & ~goEditing) | goRangeSelect;
    g->MouseActions.RangeSelectAndEdit = true;
    // Just the clicked column is refused, and only in the read-only case; the cell where the pass
    // starts stays editable.
    g->OnCanEditCell = [&](TCanEditCellArgs& a) { a.CanEdit = !(c.readOnly && a.ACol == c.col); };
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(c.col, c.row)));
    EXPECT_EQ(g->Col, c.col);
    EXPECT_EQ(g->Row, c.row);
    EXPECT_EQ(TextEditorOpen(), !c.readOnly);
    EXPECT_EQ((g->Options & goEditing) != 0, !c.readOnly);
    if (TextEditorOpen()) {
      // A double click opens the editor with the cell's present text, unlike typing, which starts
      // from the typed character.
      EXPECT_EQ(EditText(), QString::fromStdString(Name(c.col, c.row)));
      g->EditorEscape();
    }
  }
}

// ---- The selection frame

TEST_F(Input, KeyMovesAndRangeDragsInvalidateTheSelectionFrame) {
  g->OnIsFixedCell = [](TIsFixedCellArgs& a) { a.IsFixed = a.ACol == 2 || a.ACol == 3; };
  for (bool frame : {true, false}) {
    SCOPED_TRACE(frame);
    // Right jumps from column 1 to 4. With the frame on, LastSelection() must already be the new
    // cell, {4,2,4,2}; with it off it remains the cell the key started from, {1,2,1,2}.
    g->SelectionRectangle = frame;
    ASSERT_TRUE(g->MoveCurrentCell(1, 2));
    Key(Qt::Key_Right);  // over the cells reported fixed
    ASSERT_EQ(g->Col, 4);
    // The selection when the key came, or the one the frame was drawn for.
    EXPECT_EQ(g->LastSelection(), frame ? (TGridRect{4, 2, 4, 2}) : (TGridRect{1, 2, 1, 2}));
  }
  g->OnIsFixedCell = nullptr;
  g->Options |= goRangeSelect;
  g->SelectionRectangle = true;
  QWidget* vp = g->viewport();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(1, 1)));
  for (int i = 0; i < 2; ++i) {
    const QPointF at = OnViewport(Middle(3, 3));
    // The left button is given as held during the move; without it the move would be plain
    // hovering and extend no range.
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(3, 3)));
  EXPECT_EQ(g->Selection, (TGridRect{1, 1, 3, 3}));
  EXPECT_EQ(g->LastSelection(), g->Selection);
}

// ---- One row: no range selection

TEST_F(Input, ADragInAGridOfOneRowSelectsNoRange) {
  g->Options |= goRangeSelect;
  g->SetFixedRows(0);
  // The grid with two rows is the counterpart: the same drag along row 0, from column 1 to 3,
  // selects a range there and none when the row is the only one.
  for (int rows : {2, 1}) {
    SCOPED_TRACE(rows);
    g->SetRowCount(rows);
    QApplication::processEvents();
    QWidget* vp = g->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, OnViewport(Middle(1, 0)));
    const QPointF at = OnViewport(Middle(3, 0));
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    EXPECT_EQ(g->Selection, rows == 1 ? (TGridRect{1, 0, 1, 0}) : (TGridRect{1, 0, 3, 0}));
  }
}

// ---- Entering and leaving the grid

TEST_F(Input, EnteringTheGridChecksTheCurrentCellAgain) {
  std::vector<std::string> seen;
  g->OnEnter = [&] { seen.push_back("enter"); };
  g->OnExit = [&] { seen.push_back("exit"); };
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  // Focus goes to another widget of the window, which is what raises OnExit.
  other->setFocus();
  QApplication::processEvents();
  // While the focus is away the cell became read-only.
  g->OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = !(a.ACol == 2 && a.ARow == 2); };
  g->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"exit", "enter"}));
  // Coming back asks about the current cell again. It now refuses editing, so goEditing is taken
  // out although the cell itself did not change.
  EXPECT_EQ(g->Options & goEditing, 0);
  // The grid's own editor is inside the grid: no exit and no enter.
  g->OnCanEditCell = nullptr;
  seen.clear();
  // The editor control takes the focus from the grid, but it belongs to the grid, so this counts
  // as neither leaving nor entering.
  Open(3, 3);
  ASSERT_TRUE(TextEditorOpen());
  ASSERT_TRUE(EditControl()->hasFocus());
  g->EditorEscape();
  g->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(seen.empty());
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(seen, std::vector<std::string>{"exit"});
}

TEST_F(Input, FocusOnAGridOfOnlyItsKeptFixedRowOrColumnParksTheSelection) {
  struct Case {
    const char* name;
    bool rows;
  };
  for (const Case& c : {Case{"row", true}, Case{"column", false}}) {
    SCOPED_TRACE(c.name);
    TExtStringGrid grid(&window);
    // The row case has one row and three columns, the column case three rows and one column. At
    // first the single row or column is not fixed, so there are normal cells and the selection is
    // not parked.
    grid.SetRowCount(c.rows ? 1 : 3);
    grid.SetColCount(c.rows ? 3 : 1);
    grid.SetFixedRows(c.rows ? 0 : 1);
    grid.SetFixedCols(c.rows ? 1 : 0);
    grid.show();
    QApplication::processEvents();
    ASSERT_FALSE(grid.SelectionParked());
    // Keeping the single row or column as a fixed one leaves no normal cell. After the grid takes
    // the focus its selection must be parked and the view without a current index.
    grid.FixedRowAlways = c.rows;
    grid.FixedColAlways = !c.rows;
    grid.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(grid.SelectionParked());
    EXPECT_FALSE(grid.currentIndex().isValid());
  }
}

// ---- Releases on the header

TEST_F(Input, AReleaseOnAHeaderBorderIsNoClick) {
  g->SortSettings.Show = true;
  QHeaderView* header = g->horizontalHeader();
  const int real = g->DisplayToRealColumn(2);
  const int left = header->sectionViewportPosition(real);
  const int width = header->sectionSize(real);
  struct Case {
    const char* name;
    int x;
    bool colSizing;
    bool clicked;
  };
  // Clicks one or two pixels from a border fall into the sizing zone and are no clicks while
  // columns can be sized. With sizing off the same point near the right border is an ordinary
  // click.
  const Case cases[] = {
      {"middle", left + width / 2, true, true},
      {"right border", left + width - 2, true, false},
      {"left border", left + 1, true, false},
      {"border without sizing", left + width - 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.colSizing) {
      g->Options |= goColSizing;
    } else {
      g->Options &= ~goColSizing;
    }
    int clicks = 0;
    int ups = 0;
    g->OnClick = [&] { ++clicks; };
    g->OnMouseUp = [&](TMouseButton, TShiftState, int, int) { ++ups; };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(c.x, header->height() / 2));
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    // OnMouseUp is raised in each case; the border suppresses just the click.
    EXPECT_EQ(ups, 1);
  }
}

TEST_F(Input, ARefusedHeaderSortRepaintsOnlyThatHeaderCell) {
  g->SortSettings.Show = true;
  g->OnCanSort = [](int, bool& doSort) { doSort = false; };
  QHeaderView* header = g->horizontalHeader();
  QApplication::processEvents();
  PaintSpy spy;
  header->viewport()->installEventFilter(&spy);
  const int real = g->DisplayToRealColumn(3);
  // The full area of one header cell, in the coordinates of the header's viewport, against which
  // the painted region is compared.
  const QRect section(header->sectionViewportPosition(real), 0, header->sectionSize(real), header->height());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section.center());
  QApplication::processEvents();
  const QRegion painted = spy.Take();
  // Some painting is expected, since the header cell is drawn again after its press; an empty
  // region would make the next check pass for no reason.
  EXPECT_FALSE(painted.isEmpty());
  EXPECT_TRUE(QRegion(section).contains(painted.boundingRect()));
  EXPECT_EQ(Cell(3, 1), "3,1");
  header->viewport()->removeEventFilter(&spy);
}

// ---- Controls over cells follow scrolling

TEST_F(Input, CellControlsMoveWithTheirCellsAndShrinkOutOfView) {
  g->SetRowCount(100);
  // The labels are children of the viewport, so their geometry can be compared directly with cell
  // rectangles shifted to it.
  QLabel top(g->viewport());
  QLabel deep(g->viewport());
  g->GetCellProperties(2, 3).Control = &top;
  g->GetCellProperties(3, 60).Control = &deep;
  const auto onCell = [&](int col, int row) {
    const TRect r = g->CellRectEx(col, row);
    return QRect(OnViewport(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
  };
  g->GotoCell(3, 60);
  QApplication::processEvents();
  // Row 3 has to be scrolled out for the next checks to mean anything.
  ASSERT_GT(g->TopRow(), 3);
  EXPECT_EQ(deep.geometry(), onCell(3, 60));
  // A control whose cell is out of view is reduced to size 0 by 0 and gets its cell's rectangle
  // back once the cell returns.
  EXPECT_EQ(top.size(), QSize(0, 0));
  g->GotoCell(2, 1);
  QApplication::processEvents();
  ASSERT_EQ(g->TopRow(), 1);
  EXPECT_EQ(top.geometry(), onCell(2, 3));
  EXPECT_EQ(deep.size(), QSize(0, 0));
  // The properties hold plain pointers to labels on the stack, so they are cleared before the
  // labels are destroyed.
  g->GetCellProperties(2, 3).Control = nullptr;
  g->GetCellProperties(3, 60).Control = nullptr;
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST_F(Input, TypingNeverTriggersAnotherControlsAccelerator) {
  int plain = 0;
  int withAlt = 0;
  QShortcut letter(QKeySequence(Qt::Key_Q), &window);
  QShortcut alt(QKeySequence(Qt::ALT | Qt::Key_Q), &window);
  QObject::connect(&letter, &QShortcut::activated, [&] { ++plain; });
  QObject::connect(&alt, &QShortcut::activated, [&] { ++withAlt; });
  // Without editing no editor opens for the letter, so it is the grid itself that has to claim the
  // key before the shortcut.
  g->Options &= ~goEditing;
  g->setFocus();
  Key(Qt::Key_Q);
  // The plain letter stays with the grid, whereas the combination with Alt is left to the window
  // and does trigger its shortcut.
  EXPECT_EQ(plain, 0);
  Key(Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(withAlt, 1);
  // On a button of the window the letter is the shortcut.
  QPushButton button(&window);
  button.show();
  button.setFocus();
  QTest::keyClick(&button, Qt::Key_Q);
  EXPECT_EQ(plain, 1);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST_F(Input, ARightClickWithURLEditEditsALink) {
  // Column 3 of row 2 holds a link and column 2 keeps its ordinary text, so both kinds can be
  // clicked in one row.
  g->SetCell(3, 2, "http://example.org/a");
  struct Case {
    const char* name;
    bool urlEdit;
    int col;
    bool edits;
  };
  const Case cases[] = {{"link", true, 3, true}, {"plain text", true, 2, false}, {"without URLEdit", false, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->URLShow = true;
    g->URLEdit = c.urlEdit;
    // The current cell is put back first, so that for the link the move to 3,2 has to come from
    // the right click.
    ASSERT_TRUE(g->MoveCurrentCell(1, 1));
    QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, OnViewport(Middle(c.col, 2)));
    EXPECT_EQ(TextEditorOpen(), c.edits);
    if (c.edits) {
      EXPECT_EQ(g->Col, 3);
      EXPECT_EQ(g->Row, 2);
      EXPECT_EQ(EditText(), "http://example.org/a");
      g->EditorEscape();
    }
  }
}

TEST_F(Input, ADoubleClickRightOfTheLastColumnReportsItsHeaderCell) {
  std::vector<std::string> seen;
  g->OnDblClickCell = [&](int r, int c) { seen.push_back(Name(c, r)); };
  const TRect last = g->CellRectEx(g->ColCount() - 1, 3);
  const QPoint right(last.Right + 20, (last.Top + last.Bottom) / 2);
  // The grid must leave free space to the right of its last column; otherwise the point would lie
  // outside the viewport.
  ASSERT_LT(OnViewport(right).x(), g->viewport()->width());
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, OnViewport(right));
  // To the right of the cells the column counts as the last one, 4, and the row is reported as the
  // header row 0, although the point is level with row 3.
  EXPECT_EQ(seen, std::vector<std::string>{"4,0"});
}

TEST_F(Input, APressOnTheEdgeRowSelectsNoRangeWithNoAutoRangeScroll) {
  g->SetRowCount(60);
  g->Options |= goRangeSelect;
  QApplication::processEvents();
  for (bool noAuto : {true, false}) {
    SCOPED_TRACE(noAuto);
    g->MouseActions.NoAutoRangeScroll = noAuto;
    g->GotoCell(2, 1);
    ASSERT_TRUE(g->MoveCurrentCell(2, 1));
    QApplication::processEvents();
    // The whole rows run from the top row on, so adding their number gives the first row that is
    // cut by the lower edge.
    const int edge = g->TopRow() + g->VisibleRowCount();
    QWidget* vp = g->viewport();
    // Just inside the top of the partly shown row.
    const TRect r = g->CellRectEx(2, edge);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, OnViewport(QPoint((r.Left + r.Right) / 2, r.Top + 3)));
    ASSERT_EQ(g->Row, edge);
    // The drag goes two rows up and one column to the right, back into the part of the view that
    // is fully visible.
    const QPointF at = OnViewport(Middle(3, edge - 2));
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    if (noAuto) {
      // With the option on, a drag begun on the cut row stays on its one cell. Without it the
      // range reaches from the pressed cell to the pointer, rows edge - 2 to edge.
      EXPECT_EQ(g->Selection, (TGridRect{2, edge, 2, edge}));
    } else {
      EXPECT_EQ(g->Selection, (TGridRect{2, edge - 2, 3, edge}));
    }
  }
}

TEST_F(Input, KeepHorizScrollKeepsTheLeftColumnAfterAPress) {
  g->SetColCount(20);
  g->Options |= goRowSelect;
  QApplication::processEvents();
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    g->Navigation.KeepHorizScroll = keep;
    // Each pass starts from the leftmost position, since the one before ended scrolled by the
    // Right key.
    g->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const int left = g->LeftCol();
    const int edge = left + g->VisibleColCount();  // partly shown
    const TRect r = g->CellRectEx(edge, 2);
    // The press goes three pixels into the cell, so the cell has to be wide enough to be hit
    // there.
    ASSERT_GT(r.Width(), 6);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, OnViewport(QPoint(r.Left + 3, r.Top + 3)));
    EXPECT_EQ(g->Row, 2);
    // The press itself does not scroll in either mode; the difference shows in the later scroll.
    EXPECT_EQ(g->LeftCol(), left);
    // What the view does a moment after a press that was no double click.
    g->scrollTo(g->currentIndex());
    EXPECT_EQ(g->LeftCol() == left, keep);
    // Keys scroll as usual.
    Key(Qt::Key_Right);
    g->scrollTo(g->currentIndex());
    // The option holds the left column against presses alone: after a key, even the pass with it
    // on must scroll.
    EXPECT_NE(g->LeftCol(), left);
  }
}

// Only a left press brings its cell into view. A right press opens a menu or runs
// a command on the cell where the user sees it: the grid stays where it was, also
// for the cell the view's edge cuts, by its last pixel (its grid line under the
// scroll bar, the cell whole to the eye) or by half.
TEST_F(Input, ARightPressLeavesTheGridWhereItIs) {
  g->SetColCount(20);
  g->SetRowCount(40);
  for (int r = 1; r < 40; ++r) g->SetCell(2, r, Name(2, r));
  QApplication::processEvents();
  // The sizes of column 1 and row 1 are remembered because each case changes one of them to place
  // the cut cell.
  const int width = g->ColWidths(1), height = g->RowHeights(1);
  struct Case {
    bool lastColumn;  // else the bottom row
    bool byOnePixel;  // else by half the cell
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.lastColumn ? "the last column" : "the bottom row") +
                 (c.byOnePixel ? " cut by one pixel" : " cut by half"));
    g->SetColWidths(1, width);
    g->SetRowHeights(1, height);
    ASSERT_TRUE(g->MoveCurrentCell(1, 1));
    g->horizontalScrollBar()->setValue(0);
    g->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QRect view = g->viewport()->rect();
    // The first column or row that does not fit whole; its neighbour coordinate is 2, a cell that
    // lies well inside the view.
    const int edge = c.lastColumn ? g->LeftCol() + g->VisibleColCount() : g->TopRow() + g->VisibleRowCount();
    const int col = c.lastColumn ? edge : 2, row = c.lastColumn ? 2 : edge;
    QRect cell = g->visualRect(g->model()->index(row, col));
    // The cell's far side goes `cut` pixels beyond the view's.
    const int cut = c.byOnePixel ? 1 : (c.lastColumn ? cell.width() : cell.height()) / 2;
    const int beyond = c.lastColumn ? cell.right() - view.right() : cell.bottom() - view.bottom();
    // Changing column 1 or row 1 shifts the cells after it. If the cell already reaches 30 pixels
    // beyond the view and 1 is wanted, the size changes by 1 - 30 = -29 and the cell moves back by
    // as much.
    if (c.lastColumn)
      g->SetColWidths(1, g->ColWidths(1) + cut - beyond);
    else
      g->SetRowHeights(1, g->RowHeights(1) + cut - beyond);
    QApplication::processEvents();
    cell = g->visualRect(g->model()->index(row, col));
    ASSERT_EQ(c.lastColumn ? cell.right() - view.right() : cell.bottom() - view.bottom(), cut);
    const int left = g->LeftCol(), top = g->TopRow();

    // The click goes to the middle of the part that can be seen; the middle of the whole cell
    // could lie on or beyond the edge.
    QTest::mouseClick(g->viewport(), Qt::RightButton, Qt::NoModifier, cell.intersected(view).center());
    QTest::qWait(QApplication::doubleClickInterval() + 300);  // the view's delayed scroll is due
    EXPECT_EQ(g->LeftCol(), left);
    EXPECT_EQ(g->TopRow(), top);
    // The view takes the cell for partly shown: a left press's delayed scroll moves it.
    g->scrollTo(g->model()->index(row, col));
    // This shows that the cell really was one the view would scroll to, so the unchanged position
    // above is due to the right button and not to a cell that fits.
    EXPECT_NE(c.lastColumn ? g->LeftCol() : g->TopRow(), c.lastColumn ? left : top);
  }
}

// A grid whose header cells carry filter buttons.
class FilterButtonGrid : public TExtStringGrid {
 public:
  using TExtStringGrid::TExtStringGrid;
  // Reports a button for each column, so that any header cell can be used for the test.
  bool HasFilterButton(int) const override { return true; }
};

TEST_F(Input, AHeaderReleaseOnAFilterButtonDoesNotSort) {
  FilterButtonGrid f(&window);
  f.SetRowCount(5);
  for (int r = 1; r < 5; ++r) f.SetCell(2, r, std::string(1, static_cast<char>('e' - r)));
  f.SortSettings.Show = true;
  f.resize(400, 200);
  f.show();
  QApplication::processEvents();
  QHeaderView* header = f.horizontalHeader();
  const int left = header->sectionViewportPosition(2);
  const int width = header->sectionSize(2);
  // Eight pixels from the right end lie on the filter button, so the order stays and 'd' is still
  // first. Eight pixels from the left end of the same cell sort it, and 'a' comes up from row 4.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + width - 8, header->height() / 2));
  EXPECT_EQ(f.GetCell(2, 1), "d");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 8, header->height() / 2));
  EXPECT_EQ(f.GetCell(2, 1), "a");
}

TEST_F(Pointer, NoRowSelectionCursorOverANodeGlyph) {
  g->MouseActions.RowSelect = true;
  g->AddNode(3, 2);
  g->GetCellProperties(0, 3).NodeLevel = 1;  // its glyph spans x 0 to 16
  QWidget* vp = g->verticalHeader()->viewport();
  const int y = g->verticalHeader()->sectionViewportPosition(3) + g->verticalHeader()->sectionSize(3) / 2;
  // One position on the glyph and one beside it in the same row, so the glyph alone makes the
  // difference.
  for (int x : {8, 40}) {
    SCOPED_TRACE(x);
    const QPointF at(x, y);
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    EXPECT_EQ(g->CursorState(), x < 16 ? 0 : 2);
  }
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// Keys and the wheel never leave the current cell inside a merged range: it is the
// range's base cell, and a step leaves the range.
TEST_F(Input, KeysAndTheWheelStopOnTheBaseCellOfAMergedRange) {
  g->SetRowCount(12);
  // With one line for each notch the wheel takes the same step as an arrow key, so both can share
  // the table.
  g->WheelScrollLines = 1;
  g->MergeCells(2, 2, 2, 2);  // columns 2-3, rows 2-3
  struct Step {
    const char* name;
    int fromCol, fromRow;
    Qt::Key key;  // Qt::Key_unknown: a wheel notch toward the user
    int col, row;
  };
  // From 3,1 a step down meets 3,2, which is inside the range, so the base cell 2,2 becomes
  // current and the column changes too. Leaving starts from the base cell and passes the whole
  // range: right to column 4, down to row 4.
  const Step steps[] = {
      {"down into the range", 3, 1, Qt::Key_Down, 2, 2},
      {"right out of the range", 2, 2, Qt::Key_Right, 4, 2},
      {"down out of the range", 2, 2, Qt::Key_Down, 2, 4},
      {"left into the range", 4, 3, Qt::Key_Left, 2, 2},
      {"up into the range", 3, 4, Qt::Key_Up, 2, 2},
      {"wheel into the range", 3, 1, Qt::Key_unknown, 2, 2},
      {"wheel out of the range", 2, 2, Qt::Key_unknown, 2, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(g->MoveCurrentCell(s.fromCol, s.fromRow));
    if (s.key == Qt::Key_unknown) {
      Wheel(-120);
    } else {
      Key(s.key);
    }
    EXPECT_EQ(g->Col, s.col);
    EXPECT_EQ(g->Row, s.row);
  }
}

}  // namespace
}  // namespace tarv::grid
