/*
 * Paints a string grid into an image and checks the pixels: progress bars, pies, node boxes,
 * buttons, borders, sort marks, selection frames and backgrounds. A typical test sets cell
 * graphics, handlers or options on the fixture's grid, takes a picture with Shot, finds a cell in
 * it with Area and counts pixels of a telling colour with Count. A picture shows the state at the
 * moment of the shot, so every change has to come before the shot meant to show it. The filter
 * header and grid frame tests build and render their own grids instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <string>

#include "grid/ext_string_grid.h"
#include "painted_grid.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

// A 4 x 4 grid with empty cells on white, 30-pixel rows.
class GraphicCells : public fixtures::PaintedGrid {
 protected:
  // The row indicator test depends on where the current cell is parked: it expects the mark in row
  // 3.
  GraphicCells() : PaintedGrid(360, 220, "cell_graphics_") { ParkCurrentCell(); }

  // The reference leads to the graphic the grid paints from, so a field set through it after this
  // call still changes the next shot; the error underline test clears its range that way.
  TCellGraphic& Graphic(int col, int row, TCellType type) {
    TCellGraphic& gr = g.CreateCellGraphic(col, row);
    gr.CellType = type;
    return gr;
  }
};

const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

TEST_F(GraphicCells, ProgressBarFillsItsShareAndWritesTheValueInTwoColourPairs) {
  struct Case {
    const char* text;
    int percent;  // of the bar filled
  };
  // Values outside the range are clamped: 150 fills the whole bar and -20 fills nothing.
  const Case cases[] = {{"50", 50}, {"0", 0}, {"150", 100}, {"-20", 0}};
  for (const Case& c : cases) {
    TCellGraphic& bar = Graphic(1, 1, ctProgress);
    bar.CellColor = clRed;
    bar.CellColorTo = clYellow;
    g.SetCell(1, 1, c.text);
    const QImage img = Shot(std::string("progress_") + c.text);
    const QRect cell = Area(1, 1);
    // The bar is the cell less the 2-pixel margins, framed in black.
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    // Adding 50 before the division rounds to the nearest pixel: an inner width of 61 at 50
    // percent gives (3050 + 50) / 100 = 31, where plain division would give 30.
    const int reach = (inner.width() * c.percent + 50) / 100;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(img.pixelColor(inner.left() - 1, inner.top() + 3), QColor(Qt::black));
    // Only the top pixel row of the inside is counted, as the digits of the value would take
    // pixels from both colours further down.
    EXPECT_EQ(Count(img, QRect(inner.left(), inner.top(), inner.width(), 1), kRed), reach);
    EXPECT_EQ(Count(img, QRect(inner.left(), inner.top(), inner.width(), 1), kYellow), inner.width() - reach);
  }
  // The value over the fill in inverted red (cyan), over the rest in inverted yellow.
  g.SetCell(1, 1, "50");
  const QImage img = Shot("progress_text");
  // At 50 the colour boundary runs through the middle of the bar and crosses the value, so both
  // inverted colours must appear in one picture.
  EXPECT_GT(Count(img, Area(1, 1), QColor(0, 255, 255)), 0);
  EXPECT_GT(Count(img, Area(1, 1), QColor(0, 0, 255)), 0);
}

TEST_F(GraphicCells, ProgressCellWithoutAnIntegerDrawsNoBar) {
  TCellGraphic& bar = Graphic(1, 1, ctProgress);
  bar.CellColor = clRed;
  g.SetCell(1, 1, "12a");
  g.SetCell(2, 1, "next");
  const QImage img = Shot("progress_not_integer");
  EXPECT_EQ(Count(img, Area(1, 1), kRed), 0);
  // At least 11 pixels must differ from white. The text in the next cell shows that painting goes
  // on after a value that cannot be read as an integer.
  EXPECT_LT(Count(img, Area(2, 1), Qt::white), Area(2, 1).width() * Area(2, 1).height() - 10);  // text shown
}

TEST_F(GraphicCells, PieSliceGrowsClockwiseFromTwelve) {
  struct Case {
    int percent;
    bool upperRight, lowerRight, lowerLeft;
  };
  // The upper left quadrant is the last to fill, so it has no column here and is checked against
  // 100 percent below.
  const Case cases[] = {{0, false, false, false}, {25, true, false, false}, {75, true, true, true},
                        {100, true, true, true}};
  for (const Case& c : cases) {
    TCellGraphic& pie = Graphic(1, 1, ctProgressPie);
    pie.CellColor = clRed;
    // For a pie the angle field carries a percentage, not degrees: 25 fills a quarter turn. In the
    // rotated text test the same field holds degrees.
    pie.CellAngle = c.percent;
    const QImage img = Shot("pie_" + std::to_string(c.percent));
    // Placed at the cell's top-left + 1, 20 x 20.
    const QPoint o = Area(1, 1).topLeft() + QPoint(1, 1);
    SCOPED_TRACE(c.percent);
    // The four sample points lie well inside the quadrants of the 20 x 20 pie, whose centre is
    // near (10, 10), so smoothing along the slice edges does not reach them.
    EXPECT_EQ(img.pixelColor(o + QPoint(14, 5)) == kRed, c.upperRight);
    EXPECT_EQ(img.pixelColor(o + QPoint(14, 14)) == kRed, c.lowerRight);
    EXPECT_EQ(img.pixelColor(o + QPoint(5, 14)) == kRed, c.lowerLeft);
    EXPECT_EQ(img.pixelColor(o + QPoint(5, 5)) == kRed, c.percent == 100);
    EXPECT_EQ(img.pixelColor(o + QPoint(10, 0)), QColor(128, 128, 128));  // the rim
  }
}

TEST_F(GraphicCells, CommentMarkInTheTopRightCornerUnlessItHasNoColour) {
  Graphic(1, 1, ctComment);
  const QRect cell = Area(1, 1);
  // QRect::right() is the last column inside the rectangle, so right() + 1 is the edge to measure
  // from. The first point is 3 left and 2 down from the corner and the second 6 left and 5 down,
  // which puts the slanted side of the mark between them.
  const QPoint inside(cell.right() + 1 - 3, cell.top() + 2);
  const QPoint outside(cell.right() + 1 - 6, cell.top() + 5);
  QImage img = Shot("comment");
  EXPECT_EQ(img.pixelColor(inside), kRed);
  EXPECT_NE(img.pixelColor(outside), kRed);
  g.CommentColor = clNone;
  img = Shot("comment_none");
  EXPECT_EQ(Count(img, cell, kRed), 0);
}

TEST_F(GraphicCells, FlatNodeShowsPlusWhenContractedAndMinusWhenExpanded) {
  g.CellNode.SetNodeType(cnFlat);
  g.AddNode(1, 2);
  g.GetCellProperties(0, 1).NodeLevel = 1;
  const QRect cell = Area(0, 1);
  // The box lies 4 pixels into the cell, centred in its height.
  const QPoint box(cell.left() + 4, cell.top() + (cell.height() - 8) / 2);
  QImage img = Shot("node_expanded");
  EXPECT_EQ(img.pixelColor(box + QPoint(2, 3)), QColor(Qt::black));  // minus
  EXPECT_NE(img.pixelColor(box + QPoint(3, 2)), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(box + QPoint(-1, 4)), QColor(Qt::black));  // frame
  g.ContractNode(1);
  img = Shot("node_contracted");
  EXPECT_EQ(img.pixelColor(box + QPoint(2, 3)), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(box + QPoint(3, 2)), QColor(Qt::black));  // the bar of the plus
}

TEST_F(GraphicCells, XpAndLeafNodesDrawTheirGlyphByState) {
  struct Case {
    TNodeType type;
    bool contract;
    const char* glyph;
    const char* other;
  };
  // Each type is tried expanded and then contracted, and the picture of the opposite state must be
  // absent, so a glyph drawn regardless of state fails.
  const Case cases[] = {{cnXP, false, "XPNODEO", "XPNODEC"},
                        {cnXP, true, "XPNODEC", "XPNODEO"},
                        {cnLeaf, false, "ESGLEAFOPEN", "ESGLEAFCLOSE"},
                        {cnLeaf, true, "ESGLEAFCLOSE", "ESGLEAFOPEN"}};
  for (const Case& c : cases) {
    g.CellNode.SetNodeType(c.type);
    g.AddNode(1, 2);
    g.GetCellProperties(0, 1).NodeLevel = 1;
    if (c.contract) g.ContractNode(1);
    const QImage img = Shot(c.glyph);
    // Looks for the glyph at every offset around the cell, since its exact place is not part of
    // the check. Pixels of the key colour match anything and all the others must be equal, so a
    // scaled or blended glyph is not found.
    auto shows = [&](const char* name) {
      const QImage glyph =
          QImage(QStringLiteral(":/grid/%1.png").arg(QLatin1String(name))).convertToFormat(QImage::Format_ARGB32);
      // The top left pixel of the glyph gives its transparent colour.
      const QRgb key = glyph.pixel(0, 0);
      const QRect area = Area(0, 1);
      // The search starts 2 pixels outside the cell because a key-coloured margin of the glyph may
      // hang over the edge.
      for (int oy = area.top() - 2; oy < area.bottom(); ++oy) {
        for (int ox = area.left() - 2; ox < area.right(); ++ox) {
          bool all = true;
          for (int y = 0; y < glyph.height() && all; ++y) {
            for (int x = 0; x < glyph.width() && all; ++x) {
              all = glyph.pixel(x, y) == key || img.pixel(ox + x, oy + y) == glyph.pixel(x, y);
            }
          }
          if (all) return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(shows(c.glyph)) << c.glyph;
    EXPECT_FALSE(shows(c.other)) << c.glyph;
    // The next case adds a node at the same row. Without the removal the third case, which expects
    // the open leaf, would start from the node contracted by the second.
    g.RemoveNode(1);
  }
}

TEST_F(GraphicCells, TreeLinesJoinChildRowsToTheirNode) {
  g.CellNode.SetNodeType(cnFlat);
  g.AddNode(1, 3);
  g.GetCellProperties(0, 1).NodeLevel = 1;
  g.GetCellProperties(0, 2).NodeLevel = 1;
  g.GetCellProperties(0, 3).NodeLevel = 1;
  const QImage img = Shot("tree_lines");
  const QColor silver(192, 192, 192);
  const QRect child = Area(0, 2);
  // A child of level 1 starts 12 pixels in; its line runs from half an indent before.
  const int middle = child.top() + child.height() / 2;
  EXPECT_EQ(img.pixelColor(child.left() + 20, middle), silver);
  EXPECT_EQ(img.pixelColor(child.left() + 6, child.top() + 2), silver);
  EXPECT_NE(img.pixelColor(child.left() + 20, child.top() + 2), silver);
}

TEST_F(GraphicCells, ButtonKeepsItsOffsetAndShowsThePressedLook) {
  TCellGraphic& button = Graphic(1, 1, ctButton);
  // Two numbers are packed into one: 40 in the low 16 bits and 20 in the high 16 bits.
  button.CellIndex = 40 | (20 << 16);
  button.CellText = "Go";
  const QImage up = Shot("button_up");
  // Painting itself writes this field: after the shot it holds the button's offset in the cell, 1
  // in each 16-bit half. It is therefore checked only once a picture has been taken.
  EXPECT_EQ(static_cast<int>(button.CellValue), 1 | (1 << 16));
  g.PressedControlCell = {1, 1};
  const QImage down = Shot("button_down");
  const QRect cell = Area(1, 1);
  EXPECT_NE(up.copy(cell), down.copy(cell));
  g.PressedControlCell = {-1, -1};
  // With no cell pressed the picture must equal the first one exactly, so the pressed look leaves
  // nothing behind.
  EXPECT_EQ(Shot("button_up_again").copy(cell), up.copy(cell));
}

TEST_F(GraphicCells, RotatedTextStandsUpright) {
  // The row is made high enough for five wide letters to stand on end.
  g.SetRowHeights(1, 90);
  TCellGraphic& rotated = Graphic(1, 1, ctRotated);
  rotated.CellAngle = 90;
  g.SetCell(1, 1, "WWWWW");
  const QImage img = Shot("rotated");
  // The crop leaves out the cell's edges, where grid lines would count as ink and stretch the box
  // to the full cell.
  const QRect ink = testing::InkBox(img.copy(Area(1, 1).adjusted(1, 1, -2, -2)));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.height(), 2 * ink.width());
}

TEST_F(GraphicCells, BordersFromTheHandlerOnTheSidesItNames) {
  // This handler gets the row before the column, the reverse of the order in OnDrawCell and
  // OnCustomCellDraw.
  g.OnGetCellBorder = [](int row, int col, QPen& pen, TCellBorders& borders) {
    if (row == 2 && col == 2) {
      pen.setColor(Qt::red);
      borders = cbLeft | cbBottom;
    }
  };
  const QImage img = Shot("borders");
  const QRect cell = Area(2, 2);
  const int h = cell.height();
  const int w = cell.width();
  // The strips are wider than a thin line, and 4 pixels may be missing at the ends, so a one-pixel
  // border passes wherever it falls in the strip.
  EXPECT_GE(Count(img, QRect(cell.left(), cell.top(), 2, h), kRed), h - 4);
  EXPECT_GE(Count(img, QRect(cell.left(), cell.bottom() - 2, w, 3), kRed), w - 4);
  // The strips for the sides without a border stop short of the corners: this one starts 3 pixels
  // in to miss the left border, and the next ends 4 pixels early to miss the bottom one.
  EXPECT_EQ(Count(img, QRect(cell.left() + 3, cell.top(), w - 3, 3), kRed), 0);
  EXPECT_EQ(Count(img, QRect(cell.right() - 2, cell.top(), 3, h - 4), kRed), 0);
  EXPECT_EQ(Count(img, Area(1, 2), kRed), 0);
}

TEST_F(GraphicCells, DrawEventsGetTheRealColumnAndPaintOverTheCell) {
  // Hiding a column makes displayed and real column numbers differ, while the handlers below must
  // still receive the real ones.
  g.HideColumn(1);
  int drawn = 0;
  TRect drawRect;
  g.OnDrawCell = [&](int col, int row, const TRect& r, TGridDrawState) {
    if (col == 3 && row == 2) {
      ++drawn;
      drawRect = r;
    }
  };
  g.OnCustomCellDraw = [&](QPainter* p, int col, int row, TGridDrawState, const TRect& r, bool printing) {
    EXPECT_FALSE(printing);
    if (col == 3 && row == 2) p->fillRect(r.Left, r.Top, r.Width(), r.Height(), QColor(0, 200, 0));
  };
  const QImage img = Shot("draw_events");
  const QRect cell = Area(2, 2);  // displayed column 2 is real column 3
  // One shot may paint the cell more than once, so only a lower limit holds.
  EXPECT_GE(drawn, 1);
  EXPECT_EQ(drawRect.Width(), cell.width() - 2);
  EXPECT_EQ(drawRect.Height(), cell.height() - 2);
  // The fill covers the whole rectangle passed to the handler, so this count also fails if
  // anything is painted over it afterwards.
  EXPECT_GE(Count(img, cell, QColor(0, 200, 0)), (cell.width() - 2) * (cell.height() - 2));
}

TEST_F(GraphicCells, DropDownButtonOnComboCellsWhenAlwaysVisible) {
  g.ControlLook.DropDownAlwaysVisible = true;
  g.OnGetEditorType = [](int col, int, TEditorType& e) {
    if (col == 2) e = edComboList;
  };
  const QImage img = Shot("dropdown");
  // Counts the pixels that are not white in the strip at the right of the cell where the button
  // belongs; 2 pixels are left free at the top and bottom to keep lines out.
  auto marked = [&](int col) {
    const QRect cell = Area(col, 1);
    const QRect button(cell.right() - 18, cell.top() + 2, 16, cell.height() - 4);
    return button.width() * button.height() - Count(img, button, Qt::white);
  };
  EXPECT_GT(marked(2), 40);
  EXPECT_EQ(marked(1), 0);
  g.ControlLook.DropDownAlwaysVisible = false;
  const QRect cell = Area(2, 1);
  const QRect button(cell.right() - 18, cell.top() + 2, 16, cell.height() - 4);
  EXPECT_EQ(Count(Shot("dropdown_off"), button, Qt::white), button.width() * button.height());
}

TEST_F(GraphicCells, SelectionRectangleFramesTheSelectionAndItsResizer) {
  g.SelectionRectangle = true;
  g.SelectionResizer = true;
  g.SelectionFrameColor = clRed;
  // The range is given as left, top, right, bottom, so this one covers four cells.
  g.SelectCells({1, 1, 2, 2});
  const QImage img = Shot("selection_frame");
  const QRect first = Area(1, 1);
  const QRect last = Area(2, 2);
  EXPECT_GE(Count(img, QRect(first.left(), first.top(), 2, first.height()), kRed), first.height() - 2);
  EXPECT_GE(Count(img, QRect(first.left(), first.top(), first.width(), 2), kRed), first.width() - 2);
  // Skipping 3 pixels at the left and top leaves out the outer frame but keeps the sides shared
  // with the neighbours, so a frame around each single cell would be found here.
  EXPECT_EQ(Count(img, first.adjusted(3, 3, 0, 0), kRed), 0);  // no inner sides
  EXPECT_EQ(img.pixelColor(last.right() - 2, last.bottom() - 2), kRed);  // the resizer
  // Five pixels in from the corner the cell has its ordinary colour again, which limits the size
  // of the resizer.
  EXPECT_EQ(img.pixelColor(last.right() - 5, last.bottom() - 5), img.pixelColor(last.center()));
}

TEST_F(GraphicCells, ErrorRangeGetsARedZigzagUnderItsCharacters) {
  g.SetCell(1, 1, "abcdef");
  TCellGraphic& err = Graphic(1, 1, ctNone);
  // The range counts characters from 0: from 2 with length 3 marks "cde" in "abcdef".
  err.CellErrFrom = 2;
  err.CellErrLen = 3;
  QImage img = Shot("error_underline");
  const QRect cell = Area(1, 1);
  EXPECT_GT(Count(img, cell, kRed), 6);
  // Not under the first two characters.
  const int start = cell.left() + 3 + QFontMetrics(g.GridFont()).horizontalAdvance(QStringLiteral("ab"));
  EXPECT_EQ(Count(img, QRect(cell.left(), cell.top(), start - cell.left() - 1, cell.height()), kRed), 0);
  err.CellErrLen = 0;
  img = Shot("error_none");
  EXPECT_EQ(Count(img, cell, kRed), 0);
}

// A rich-text cell is drawn in the font and with the text it is measured with: the
// cell's own font size and the text the display handler gives.
TEST_F(GraphicCells, RichTextCellDrawsWhatWasMeasured) {
  g.resize(640, 260);  // every column in view
  g.SetColWidths(1, 260);
  g.SetRowHeights(1, 70);
  g.SetCell(1, 1, "{\\rtf1 W}");
  g.GetCellProperties(1, 1).FontSize = 20;
  // The stored text has one W and the shown text six. If painting took the stored one, the ink
  // would be about a sixth of the measured width and miss the three-quarter limit below.
  g.OnGetDisplText = [](TGetDisplTextArgs& a) {
    if (a.ACol == 1 && a.ARow == 1) a.Value = "{\\rtf1 WWWWWW}";
  };
  TGridCoord size;
  g.GetCellTextSize(1, 1, size, false);
  const QImage img = Shot("rich_measured");
  const QRect inside = Area(1, 1).adjusted(2, 2, -3, -3);
  const QRect ink = testing::InkBox(img.copy(inside));
  ASSERT_FALSE(ink.isEmpty());
  // The measured width includes the margin on both sides, which holds no ink.
  const int textWidth = size.X - 2 * g.TextMargin.X;
  EXPECT_GT(ink.width(), textWidth * 3 / 4);
  EXPECT_LE(ink.width(), textWidth + 2);
  EXPECT_LE(ink.height(), size.Y);
  EXPECT_GT(ink.height(), size.Y / 4);
}

// An 8 x 8 picture on a green key with a 4 x 4 square of `ink` in the middle.
QImage KeyedSquare(const QColor& ink, int size = 8) {
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(QColor(0, 255, 0));
  // For size 8 and also for size 9 the square spans 2 to 5 on both axes, 16 pixels, which is the
  // count the tests expect of an unscaled picture. A size below 4 would put pixels outside the
  // image.
  for (int y = size / 2 - 2; y < size / 2 + 2; ++y) {
    for (int x = size / 2 - 2; x < size / 2 + 2; ++x) img.setPixelColor(x, y, ink);
  }
  return img;
}

TEST_F(GraphicCells, RowIndicatorMarksTheCurrentRowOverTheFixedColour) {
  g.RowIndicator = KeyedSquare(kRed);
  const QImage img = Shot("row_indicator");
  // All 16 pixels of the square must be there, so the picture is neither scaled nor cut off.
  EXPECT_EQ(Count(img, Area(0, 3), kRed), 16);
  EXPECT_EQ(Count(img, Area(0, 3), QColor(0, 255, 0)), 0);
  EXPECT_EQ(Count(img, Area(0, 2), kRed), 0);
}

TEST_F(GraphicCells, GlyphNodesShowTheirPictureByStateOnlyWhenBothAreSet) {
  const QColor blue(0, 0, 255);
  const QColor key(0, 255, 0);
  g.CellNode.SetNodeType(cnGlyph);
  g.AddNode(1, 2);
  g.GetCellProperties(0, 1).NodeLevel = 1;
  const QRect cell = Area(0, 1);
  g.CellNodeGlyphs.ExpandGlyph = KeyedSquare(kRed);
  QImage img = Shot("glyph_node_one");
  EXPECT_EQ(Count(img, cell, kRed), 0);  // one picture alone leaves the drawn box
  // A node is expanded when added, so the first shot with both pictures set must show the expand
  // glyph.
  g.CellNodeGlyphs.ContractGlyph = KeyedSquare(blue);
  img = Shot("glyph_node_expanded");
  EXPECT_EQ(Count(img, cell, kRed), 16);
  EXPECT_EQ(Count(img, cell, blue), 0);
  EXPECT_EQ(Count(img, cell, key), 0);  // the key colour takes the cell's colour
  g.ContractNode(1);
  img = Shot("glyph_node_contracted");
  EXPECT_EQ(Count(img, cell, blue), 16);
  EXPECT_EQ(Count(img, cell, kRed), 0);
  EXPECT_EQ(Count(img, cell, key), 0);
}

TEST_F(GraphicCells, BitButtonDrawsItsBitmapLeftOfTheCaption) {
  // Gives the mean x of the caption's dark pixels, or -1 if there are none. A bitmap that takes 10
  // pixels from the left of the caption's space moves its centre by half of that, 5 pixels.
  auto captionMiddle = [&](const QImage& img) {
    const QRect cell = Area(1, 1);
    long sum = 0;
    int n = 0;
    for (int y = cell.top() + 4; y < cell.top() + 18; ++y) {
      // The scan stays inside the button, away from its dark edges.
      for (int x = cell.left() + 4; x < cell.left() + 38; ++x) {
        const QColor c = img.pixelColor(x, y);
        // Red has to be excluded by name: its grey value is 255 * 11 / 32 = 87, below the limit of
        // 100, so the bitmap would otherwise count as caption.
        if (c != kRed && qGray(c.rgb()) < 100) {
          sum += x;
          ++n;
        }
      }
    }
    return n > 0 ? static_cast<double>(sum) / n : -1.0;
  };
  TCellGraphic& button = Graphic(1, 1, ctBitButton);
  button.CellIndex = 40 | (20 << 16);
  button.CellText = "Go";
  const QImage plain = Shot("bit_button_plain");
  EXPECT_EQ(Count(plain, Area(1, 1), kRed), 0);
  TExtStringGrid::SetCellBitmap(button, KeyedSquare(kRed));
  ASSERT_NE(TExtStringGrid::CellBitmapImage(button), nullptr);
  const QImage img = Shot("bit_button");
  EXPECT_EQ(Count(img, Area(1, 1), kRed), 16);
  EXPECT_EQ(Count(img, Area(1, 1), QColor(0, 255, 0)), 0);
  // The caption is centred in what the bitmap leaves: 10 pixels narrower.
  EXPECT_NEAR(captionMiddle(img) - captionMiddle(plain), 5.0, 1.5);
  // The bitmap sits at the top-left of the button's inside.
  const QRect cell = Area(1, 1);
  // The red square starts 2 pixels into the bitmap, so red at (5, 5) means that the bitmap's
  // corner lies at most 3 pixels into the cell.
  EXPECT_EQ(img.pixelColor(cell.left() + 5, cell.top() + 5), kRed);
}

TEST_F(GraphicCells, IndexSortShowsNumberedTrianglesPointingByDirection) {
  g.SortSettings.Show = true;
  g.SortSettings.IndexShow = true;
  g.SortSettings.Column = 1;
  g.SortIndexes.AddIndex(1, true);
  g.SortIndexes.AddIndex(2, false);
  const QImage img = Shot("index_sort");
  // Compares the yellow in the two halves of a header cell, since a triangle has more pixels on
  // the side of its base. With an odd height the lower half gets the extra row.
  auto halves = [&](int col) {
    const QRect cell = Area(col, 0);
    const QRect upper(cell.left(), cell.top(), cell.width(), cell.height() / 2);
    const QRect lower(cell.left(), cell.top() + cell.height() / 2, cell.width(), cell.height() - cell.height() / 2);
    return std::make_pair(Count(img, upper, kYellow), Count(img, lower, kYellow));
  };
  const auto ascending = halves(1);
  const auto descending = halves(2);
  EXPECT_GT(ascending.first + ascending.second, 20);
  EXPECT_GT(descending.first + descending.second, 20);
  EXPECT_GT(ascending.second, ascending.first);    // broad base at the bottom
  EXPECT_GT(descending.first, descending.second);  // broad base at the top
  EXPECT_EQ(Count(img, Area(3, 0), kYellow), 0);
}

TEST_F(GraphicCells, SortGlyphsReplaceTheDrawnArrowWhenBothAreSet) {
  g.SortSettings.Show = true;
  g.SortSettings.Column = 2;
  // Size 9 still gives a square of 16 pixels, so the counts are the same as for the 8-pixel
  // pictures.
  g.SetSortGlyph(TExtStringGrid::sgUp, KeyedSquare(kRed, 9));
  QImage img = Shot("sort_glyph_one");
  EXPECT_EQ(Count(img, Area(2, 0), kRed), 0);  // one glyph alone draws the lines
  g.SetSortGlyph(TExtStringGrid::sgDown, KeyedSquare(QColor(0, 0, 255), 9));
  img = Shot("sort_glyph_up");
  EXPECT_EQ(Count(img, Area(2, 0), kRed), 16);
  EXPECT_EQ(Count(img, Area(2, 0), QColor(0, 255, 0)), 0);
  // The direction was left alone until here, and its initial value shows the up glyph.
  g.SortSettings.Direction = sdDescending;
  img = Shot("sort_glyph_down");
  EXPECT_EQ(Count(img, Area(2, 0), kRed), 0);
  EXPECT_EQ(Count(img, Area(2, 0), QColor(0, 0, 255)), 16);
}

TEST_F(GraphicCells, LongWideTextOnOneLineEndsInAnEllipsis) {
  g.WordWrap = false;
  g.SetWideCell(1, 1, u"\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416");
  const QImage img = Shot("wide_ellipsis");
  const QRect cell = Area(1, 1);
  const QRect inside = cell.adjusted(1, 1, -2, -2);
  // The ink box is relative to the crop, so it is moved back to picture coordinates before it is
  // compared with the cell.
  const QRect text = testing::InkBox(img.copy(inside)).translated(inside.topLeft());
  ASSERT_FALSE(text.isEmpty());
  EXPECT_LE(text.right(), inside.right() - 2);
  // The text ends in dots: its last pixels are a low ink box.
  const QRect end = testing::InkBox(img.copy(QRect(text.right() - 3, text.top(), 4, text.height())));
  // A letter would fill most of the text height in these last 4 columns, while a dot is at most 3
  // pixels high.
  EXPECT_LE(end.height(), 3);
  EXPECT_GT(text.height(), 6);
}

TEST_F(GraphicCells, FixedCellLooksDrawTheirEdges) {
  const QColor dark = TExtStringGrid::HalveColor(g.palette().color(QPalette::Button));
  struct Case {
    TGridLook look;
    QColor rightColumn;  // of a fixed header cell, one pixel in from its right
  };
  const Case cases[] = {{glClassic, Qt::black}, {glSoft, dark}};
  for (const Case& c : cases) {
    g.Look = c.look;
    const QImage img = Shot("fixed_look_" + std::to_string(c.look));
    const QRect cell = Area(2, 0);
    SCOPED_TRACE(c.look);
    // The strip leaves out 2 pixels at each end, where the top and bottom edges meet this one, and
    // allows 2 more to differ.
    EXPECT_GE(Count(img, QRect(cell.right(), cell.top() + 2, 1, cell.height() - 4), c.rightColumn),
              cell.height() - 6);
  }
}

TEST_F(GraphicCells, ThemedProgressBarIsDrawnByTheStyle) {
  TCellGraphic& bar = Graphic(1, 1, ctProgress);
  bar.CellColor = clRed;
  g.SetCell(1, 1, "60");
  // The style draws the bar only when this control style, ProgressXP and IsWinXP are all set;
  // clearing just the last brings back the plain red bar below.
  g.ControlLook.ControlStyle = csWinXP;
  g.ControlLook.ProgressXP = true;
  g.IsWinXP = true;
  QImage img = Shot("progress_themed");
  const QRect inner = Area(1, 1).adjusted(3, 3, -4, -4);
  EXPECT_EQ(Count(img, Area(1, 1), kRed), 0);
  EXPECT_LT(Count(img, inner, Qt::white), inner.width() * inner.height());
  g.IsWinXP = false;  // without themes the plain bar
  img = Shot("progress_unthemed");
  EXPECT_GT(Count(img, Area(1, 1), kRed), 0);
}

TEST_F(GraphicCells, BorderPropertiesGiveEachSideItsOwnPen) {
  g.OnGetCellBorder = [](int row, int col, QPen& pen, TCellBorders& borders) {
    if (row == 2 && col == 2) {
      pen.setColor(Qt::red);
      borders = cbLeft | cbBottom;
    }
  };
  // The last pen is the one for the bottom side. The left side is not touched here, so it keeps
  // the red set by the first handler.
  g.OnGetCellBorderProp = [](int row, int col, QPen&, QPen&, QPen&, QPen& bottom) {
    if (row == 2 && col == 2) bottom.setColor(QColor(0, 0, 255));
  };
  const QImage img = Shot("border_props");
  const QRect cell = Area(2, 2);
  // Both strips avoid the bottom left corner, where the red and blue lines meet and either colour
  // may win.
  EXPECT_GE(Count(img, QRect(cell.left(), cell.top(), 2, cell.height() - 3), kRed), cell.height() - 6);
  EXPECT_GE(Count(img, QRect(cell.left() + 2, cell.bottom() - 2, cell.width() - 2, 3), QColor(0, 0, 255)),
            cell.width() - 6);
}

// A grid whose first columns carry a filter button in their header.
class FilterHeaderGrid : public TExtStringGrid {
 public:
  bool HasFilterButton(int col) const override { return col == 1; }
};

TEST(FilterButton, HeaderOfAFilteredColumnShowsTheFunnel) {
  FilterHeaderGrid g;
  g.setPalette(testing::FixedPalette());
  g.resize(300, 150);
  g.SetColCount(3);
  g.show();
  QApplication::processEvents();
  QImage img = testing::Canvas(g.width(), g.height(), Qt::white);
  g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  const QImage funnel = QImage(QStringLiteral(":/grid/ESGFILT.png")).convertToFormat(QImage::Format_ARGB32);
  // One pixel from the body of the funnel gives the colour to look for.
  const QColor body = funnel.pixelColor(7, 10);
  auto count = [&](int col) {
    // The header lies directly above row 1, so its area is taken upwards from the top of that row
    // by the height of row 0. This holds as long as the grid is not scrolled.
    const TRect r = g.CellRectEx(col, 1);
    const QPoint o = g.ClientOrigin();
    int n = 0;
    for (int y = o.y() + r.Top - g.RowHeights(0); y < o.y() + r.Top; ++y) {
      for (int x = o.x() + r.Left; x < o.x() + r.Right; ++x) n += img.pixelColor(x, y) == body ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(count(1), 10);
  EXPECT_EQ(count(2), 0);
}

TEST_F(GraphicCells, DisjunctRowSelectionColoursOnlyFlaggedRows) {
  g.MouseActions.DisjunctRowSelect = true;
  // Red text serves as the marker of a row painted as selected.
  g.SelectionTextColor = clRed;
  g.SetCell(1, 1, "MMMM");
  g.SetCell(1, 2, "MMMM");
  g.SetRowSelect(2, true);
  g.SelectCells({1, 1, 2, 1});  // the plain selection on an unflagged row
  const QImage img = Shot("disjunct_rows");
  EXPECT_EQ(Count(img, Area(1, 1), kRed), 0);
  EXPECT_GT(Count(img, Area(1, 2), kRed), 0);
}

TEST_F(GraphicCells, FlatRightFixedColumnsAreFramedInBlack) {
  g.Options |= goFixedVertLine | goFixedHorzLine;
  g.SetFixedRightCols(1);
  const QColor black(Qt::black);
  const QRect cell = Area(3, 1);
  // The line lies in the pixel column just before the fixed cell, on its border with column 2.
  const QRect leftEdge(cell.left() - 1, cell.top() + 1, 1, cell.height() - 2);
  EXPECT_EQ(Count(Shot("right_fixed_raised"), leftEdge, black), 0);
  g.SetFlat(true);
  EXPECT_GE(Count(Shot("right_fixed_flat"), leftEdge, black), cell.height() - 3);
}

TEST(GridFrame, FlatLooksDrawAGreyLineInsideTheParentsColour) {
  QWidget parent;
  QPalette pal = parent.palette();
  pal.setColor(parent.backgroundRole(), QColor(10, 120, 10));
  parent.setPalette(pal);
  // The parent owns the grid and deletes it, so it must not be deleted here.
  auto* g = new TExtStringGrid(&parent);
  g->setPalette(testing::FixedPalette());
  g->resize(200, 120);
  const QColor grey(128, 128, 128);
  const int y = g->height() / 2;
  auto edge = [&](int x) {
    QImage img = testing::Canvas(g->width(), g->height(), Qt::white);
    g->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.pixelColor(x, y);
  };
  g->Look = glXP;
  // The frame width depends on the style. With 2 pixels or more the grey line is the inner one and
  // the outer shows the parent's colour; with a single pixel only the grey is left.
  if (g->frameWidth() >= 2) {
    EXPECT_EQ(edge(1), grey);
    EXPECT_EQ(edge(0), QColor(10, 120, 10));
  } else {
    EXPECT_EQ(edge(0), grey);
  }
  g->Flat = true;
  EXPECT_NE(edge(0), grey);
  g->Flat = false;
  g->setFrameShape(QFrame::NoFrame);
  EXPECT_NE(edge(0), grey);
}

TEST_F(GraphicCells, SizingLineShowsOnceAndGoesWhenDrawnAgain) {
  const QImage before = Shot("sizing_before");
  g.DrawSizingLine(100);
  const QImage with = Shot("sizing_line");
  // The line's position is in client coordinates, while the picture includes the frame, so the
  // client origin is added.
  const int x = 100 + g.ClientOrigin().x();
  int changed = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int c = 0; c < with.width(); ++c) {
      if (with.pixel(c, y) != before.pixel(c, y)) {
        // Every pixel that changed must lie in this one column, so the line is one pixel wide and
        // nothing else is repainted differently.
        EXPECT_EQ(c, x);
        ++changed;
      }
    }
  }
  EXPECT_GT(changed, 40);
  ASSERT_NE(g.SizingLine(), nullptr);
  EXPECT_FALSE(g.SizingLine()->isHidden());
  // A second call with the same position takes the line away, so calls have to come in pairs.
  g.DrawSizingLine(100);
  EXPECT_EQ(Shot("sizing_gone"), before);
}

// Records the region of every paint of a widget.
class PaintRegions : public QObject {
 public:
  QRegion region;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
    // Returning false lets the event go on to the widget, which still paints itself.
    return false;
  }
};

TEST_F(GraphicCells, FixedBackgroundIsRepaintedWhereItWasAndWhereItScrolled) {
  g.SetRowCount(60);
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  g.BackGround.Display = bdFixed;
  g.BackGround.Left = 20;
  g.BackGround.Top = 50;
  g.SetBackGroundBitmap(picture);
  g.MoveCurrentCell(1, 1);
  g.show();
  QApplication::processEvents();
  PaintRegions paints;
  // The filter is installed after the first paint has been processed; that paint covers the whole
  // viewport and would satisfy both checks by itself.
  g.viewport()->installEventFilter(&paints);
  const int step = g.RowHeights(1);
  g.verticalScrollBar()->setValue(g.verticalScrollBar()->value() + 1);
  QApplication::processEvents();
  g.viewport()->removeEventFilter(&paints);
  const QRect place(20, 50, 40, 30);
  EXPECT_TRUE(paints.region.contains(place));
  // Scrolling moves the painted pixels up by one row, and the fixed picture with them. With
  // 30-pixel rows the stale copy starts at 50 - 30 = 20, so that place needs repainting as well as
  // the picture's own.
  EXPECT_TRUE(paints.region.contains(place.translated(0, -step)));
}

}  // namespace
}  // namespace tarv::grid
