/*
 * Checks how a string grid measures, converts and draws its cells. The fixture pins palette, font
 * and widget size, so expected values can be worked out from the same font metrics the grid is
 * given. The drawing tests fill cells, set options, render the widget into an image and then
 * compare cell interiors with each other or with exact colours; the other tests read measured
 * sizes or pass text through a document. Each test gets a fresh grid, but within a test settings
 * persist from one render to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "grid/core/rich_text.h"
#include "grid/ext_string_grid.h"
#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

// A grid of 5 columns and 6 rows with the fixed palette and DejaVu text.
class PaintedGrid : public ::testing::Test {
 protected:
  PaintedGrid() {
    g.setPalette(testing::FixedPalette());
    g.setFont(testing::FixedFont());
    g.Font.Name = "DejaVu Sans";
    g.FixedFont.Name = "DejaVu Sans";
    g.resize(640, 300);
    g.SetRowCount(6);
  }

  QImage Render(const std::string& name) {
    // This also means a test that needs its own selection can't use this helper, because the
    // selection is replaced here just before drawing.
    g.MoveCurrentCell(4, 5);  // the selection kept away from the cells compared
    g.show();
    // Pending show and layout events run first, so the image is taken from a grid that has its
    // final geometry.
    QApplication::processEvents();
    // The magenta fill makes any pixel the grid fails to paint stand out in the image.
    QImage img = testing::Canvas(g.width(), g.height(), Qt::magenta);
    g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    testing::SaveScreenshot(img, QString::fromStdString("grid_painting_" + name));
    return img;
  }

  // The inside of a cell in the rendered image (its lines and focus frame left out).
  QRect Inside(int col, int row) const {
    // Cell rectangles are relative to the client origin, which is added to reach image
    // coordinates. Starting 2 pixels in and shrinking by 5 leaves out 2 pixels at the left and top
    // and 3 at the right and bottom: a 64 pixel wide cell yields pixels 2 to 60.
    const TRect r = g.CellRectEx(col, row);
    const QPoint o = g.ClientOrigin();
    return QRect(r.Left + o.x() + 2, r.Top + o.y() + 2, r.Width() - 5, r.Height() - 5);
  }

  static int CountColour(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // The match is exact, so antialiased edge pixels blended with the background don't count.
      for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == c ? 1 : 0;
    }
    return n;
  }

  // Comparing two blocks compares their sizes as well as their pixels, so the cells must be
  // equally wide and high to match.
  QImage Block(const QImage& img, const QRect& r) const { return img.copy(r); }

  int TextWidth(const QString& s) const { return QFontMetrics(g.GridFont(), g.viewport()).horizontalAdvance(s); }
  int LineHeight() const { return QFontMetrics(g.GridFont(), g.viewport()).boundingRect(QStringLiteral("gh")).height(); }

  TExtStringGrid g;
};

TEST_F(PaintedGrid, ContentSizeOfEachKind) {
  const int mx = g.TextMargin.X;
  const int my = g.TextMargin.Y;
  struct Case {
    const char* text;
    bool multiline;
    bool urlShow;
    int width;
    int lines;
  };
  const Case cases[] = {
      {"ab\r\ncdef", true, false, TextWidth("cdef"), 2},
      {"ab\r\ncdef", false, false, TextWidth("ab"), 1},
      {"http://x.org/a", false, true, TextWidth("x.org/a"), 1},
      {"http://x.org/a", false, false, TextWidth("http://x.org/a"), 1},
  };
  for (const Case& c : cases) {
    g.Multilinecells = c.multiline;
    g.URLShow = c.urlShow;
    g.SetCell(1, 1, c.text);
    TGridCoord size;
    g.GetCellTextSize(1, 1, size, false);
    EXPECT_EQ(size.X, c.width + 2 * mx) << c.text;
    EXPECT_EQ(size.Y, LineHeight() * c.lines + 2 * my) << c.text;
  }
  // The loop leaves its last options set, so they are reset before the other kinds are measured.
  g.Multilinecells = false;
  g.URLShow = false;

  // HTML: the widest line, + 2 Mx + 2.
  g.SetCell(1, 1, "<u>ab</u><br>abcdef");
  TGridCoord html;
  g.GetCellTextSize(1, 1, html, false);
  EXPECT_EQ(html.X, TextWidth("abcdef") + 2 * mx + 2);

  // A quarter turn swaps width and height and adds 12 to each.
  g.SetCell(2, 1, "abcdef");
  TGridCoord flat;
  // The flat size has to be taken before the graphic is attached, since the rotation changes what
  // the same call returns. A flat 40 by 16 would become 28 by 52.
  g.GetCellTextSize(2, 1, flat, false);
  TCellGraphic& rotated = g.CreateCellGraphic(2, 1);
  rotated.CellType = ctRotated;
  rotated.CellAngle = 90;
  TGridCoord turned;
  g.GetCellTextSize(2, 1, turned, false);
  EXPECT_EQ(turned.X, flat.Y + 12);
  EXPECT_EQ(turned.Y, flat.X + 12);

  // Wide text measures its characters, not the marker bytes.
  g.SetWideCell(3, 1, u"\u0416\u0416");
  TGridCoord wide;
  g.GetCellTextSize(3, 1, wide, false);
  EXPECT_EQ(wide.X, TextWidth(QString::fromUtf16(u"\u0416\u0416")) + 2 * mx);
}

TEST_F(PaintedGrid, RichEditorLoadsRtfOrPlainTextAndWritesRunsBack) {
  // One document serves all three cells, so each load must replace what the previous one left.
  QTextDocument& doc = g.RichEditor();
  g.SetCell(1, 1, "abc");
  g.CellToRichEdit(1, 1, doc);
  EXPECT_EQ(doc.toPlainText(), "abc");

  g.SetCell(1, 2, "{\\rtf1 {\\b bold} plain\\par}");
  g.CellToRichEdit(1, 2, doc);
  EXPECT_EQ(doc.toPlainText(), "bold plain");
  QTextCursor at(&doc);
  // A cursor's charFormat describes the character before it: position 1 reads the "b" of "bold",
  // position 7 the "l" of "plain".
  at.setPosition(1);
  EXPECT_TRUE(at.charFormat().font().bold());
  at.setPosition(7);
  EXPECT_FALSE(at.charFormat().font().bold());

  std::string text;
  g.RichEditToCellText(doc, text);
  const TRichText back = ReadRtf(text);
  // This has to be an assertion that stops the test, because the lines below index both runs.
  ASSERT_EQ(back.Runs.size(), 2u);
  EXPECT_EQ(back.Runs[0].Text, "bold");
  EXPECT_TRUE(back.Runs[0].Bold);
  EXPECT_EQ(back.Runs[1].Text, " plain");
  EXPECT_FALSE(back.Runs[1].Bold);

  g.SetCell(1, 3, "");
  g.CellToRichEdit(1, 3, doc);
  EXPECT_TRUE(doc.isEmpty());
  // The string still holds the RTF written earlier, so this shows that an empty document clears
  // it.
  g.RichEditToCellText(doc, text);
  EXPECT_EQ(text, "");
}

TEST_F(PaintedGrid, WordWrapOffShowsTheFirstLineOnly) {
  // Both rows get the same height, which keeps the blocks comparable and leaves room for a second
  // line.
  g.SetRowHeights(1, 60);
  g.SetRowHeights(2, 60);
  g.SetCell(1, 1, "a\r\nb");
  g.SetCell(1, 2, "a");
  g.WordWrap = false;
  QImage img = Render("first_line");
  EXPECT_EQ(Block(img, Inside(1, 1)), Block(img, Inside(1, 2)));
  g.WordWrap = true;
  img = Render("both_lines");
  EXPECT_NE(Block(img, Inside(1, 1)), Block(img, Inside(1, 2)));
}

TEST_F(PaintedGrid, PasswordUrlAndBands) {
  g.SetCell(1, 1, "abc");
  g.SetCell(2, 1, "***");
  // The callback takes row before column, the reverse of SetCell. Only cell (1, 1) is masked, and
  // its three characters must look like the three literal stars beside it.
  g.OnIsPasswordCell = [](int row, int col, bool& password) { password = row == 1 && col == 1; };
  g.SetCell(1, 2, "http://x.org/a");
  g.SetCell(2, 2, "x.org/a");
  g.URLShow = true;
  QImage img = Render("password_url");
  EXPECT_EQ(Block(img, Inside(1, 1)), Block(img, Inside(2, 1)));
  const QColor url = ToQColor(g.URLColor, testing::FixedPalette());
  EXPECT_GT(CountColour(img, Inside(1, 2), url), 0);
  // The same visible words without a scheme must not be drawn as a link.
  EXPECT_EQ(CountColour(img, Inside(2, 2), url), 0);
  g.URLFull = true;
  g.SetCell(2, 2, "http://x.org/a");
  img = Render("url_full");
  EXPECT_EQ(Block(img, Inside(1, 2)), Block(img, Inside(2, 2)));

  g.Bands.SetPrimaryColor(clYellow);
  g.Bands.SetSecondaryColor(clAqua);
  g.Bands.SetActive(true);
  // Empty cells keep text away from the centre pixel, which is sampled for the band colour.
  g.SetCell(3, 3, "");
  g.SetCell(3, 4, "");
  img = Render("bands");
  EXPECT_EQ(img.pixelColor(Inside(3, 3).center()), QColor(Qt::yellow));  // rows 1, 3, 5: primary
  EXPECT_EQ(img.pixelColor(Inside(3, 4).center()), QColor(Qt::cyan));    // rows 2, 4: secondary (aqua)
  for (const QRect& fixed : {Inside(0, 3), Inside(3, 0)}) {
    EXPECT_EQ(CountColour(img, fixed, Qt::yellow) + CountColour(img, fixed, Qt::cyan), 0);
  }

  // Selected cells without a selection colour show the highlight colour.
  g.Bands.SetActive(false);
  g.SelectionColor = clNone;
  // Columns 1 to 2 of row 3 are selected. The drawing steps are repeated here because Render would
  // move the selection away.
  g.Selection = {1, 3, 2, 3};
  g.show();
  QApplication::processEvents();
  img = testing::Canvas(g.width(), g.height(), Qt::magenta);
  g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(img.pixelColor(Inside(1, 3).center()), testing::FixedPalette().color(QPalette::Highlight));
}

TEST_F(PaintedGrid, HtmlHeaderOfTheSortedColumnHasItsIndicatorAtMidHeight) {
  g.SetRowHeights(0, 60);
  g.SetCell(2, 0, "<b>Head</b>");
  g.SortSettings.Show = true;
  g.SortSettings.Column = 2;
  g.SetCell(2, 0, "<b>Head</b>");
  g.VAlignment = vtaCenter;
  const QImage img = Render("html_indicator");
  const TRect r = g.CellRectEx(2, 0);
  const QPoint o = g.ClientOrigin();
  // The indicator's white and grey strokes lie around the middle row of the cell.
  const QRect right(o.x() + r.Right - 16, o.y() + r.Top + 2, 14, r.Height() - 4);
  // These start values let the first grey pixel set both limits. If none is found, bottom stays -1
  // and the assertion below stops the test.
  int top = 1 << 30;
  int bottom = -1;
  for (int y = right.top(); y <= right.bottom(); ++y) {
    for (int x = right.left(); x <= right.right(); ++x) {
      if (img.pixelColor(x, y) == QColor(128, 128, 128)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(bottom, 0);
  const int middle = o.y() + (r.Top + r.Bottom) / 2;
  // The midpoint of the grey strokes may miss the middle by 3 pixels, which allows for rounding
  // and uneven strokes.
  EXPECT_LE(std::abs((top + bottom) / 2 - middle), 3);
}

TEST_F(PaintedGrid, TiledBackgroundContinuesAcrossNeighbouringCells) {
  // Every pixel of the picture tells where in it it lies.
  QImage picture(97, 53, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    // Red holds x and green holds y, both small enough for one channel, while the constant blue of
    // 7 marks a pixel as coming from the picture.
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x, y, 7));
  }
  g.SetBackGroundBitmap(picture);
  g.SetColWidths(1, 70);
  g.SetRowHeights(1, 30);
  for (int r = 1; r < g.RowCount(); ++r) {
    // Cells are emptied so that no text covers the sampled pixels.
    for (int c = 1; c < g.ColCount(); ++c) g.SetCell(c, r, "");
  }
  const QImage img = Render("tiled");
  const QPoint o = g.ClientOrigin();
  auto at = [&](int col, int row, int dx, int dy) {
    const TRect r = g.CellRectEx(col, row);
    return img.pixelColor(o.x() + r.Left + dx, o.y() + r.Top + dy);
  };
  // The first normal cell starts at the picture's corner; its right neighbour goes on
  // where it ends, and so does the cell below.
  EXPECT_EQ(at(1, 1, 3, 4), QColor(3, 4, 7));
  EXPECT_EQ(at(2, 1, 3, 4), QColor((70 + 3) % 97, 4, 7));
  EXPECT_EQ(at(1, 2, 3, 4), QColor(3, (30 + 4) % 53, 7));
  // The offset sums the sizes of the normal columns and rows before the cell, modulo the picture
  // size. If column 2 were 64 wide, x would be 134 % 97 = 37.
  EXPECT_EQ(g.BackgroundTileOffset(3, 2), QPoint((70 + g.ColWidths(2)) % 97, 30 % 53));
  // Fixed cells show no picture with bcNormal.
  EXPECT_NE(at(0, 1, 3, 4).blue(), 7);
  g.SetBackGroundBitmap(QImage());
  EXPECT_NE(Render("untiled").pixelColor(o.x() + g.CellRectEx(1, 1).Left + 3, o.y() + g.CellRectEx(1, 1).Top + 4).blue(), 7);
}

}  // namespace
}  // namespace tarv::grid
