/*
 * These tests drive a TExtStringGrid through its public calls and through synthetic mouse and key
 * events, then check its state, its Qt model and exact pixels of its painting. The fixture
 * supplies one grid with a fixed palette, font and size; a test fills it, changes options or
 * cells, and often renders it to an image to probe single points. Three coordinate systems meet
 * here: client points from the grid, widget points that match the image, and viewport points that
 * mouse events need. Columns also have two numberings, real and displayed, which part once a
 * column is hidden.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "grid/ext_string_grid.h"
#include "grid/grid_configurations.h"
#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

using testing::FixedFont;
using testing::FixedPalette;

// Compared with single rendered pixels for equality, without tolerance, so a change of shade in
// the painting code has to be matched here.
const QColor kFrame(28, 81, 128);
const QColor kInside(244, 244, 240);
const QColor kMark(33, 161, 33);
const QColor kDisabledFrame(202, 200, 187);
const QColor kDisabledMark(178, 178, 178);
const QColor kSelection(182, 202, 234);

// A grid with the fixed palette and exact (unsmoothed) DejaVu text.
class Grid : public ::testing::Test {
 protected:
  // Colours, glyphs and size must be the same on each run because tests compare pixels. The height
  // matters too: at 21 pixels a row, 260 pixels hold about twelve rows, so a 200-row grid has to
  // scroll while a six-row one does not.
  Grid() {
    g.setPalette(FixedPalette());
    g.setFont(FixedFont());
    g.resize(640, 260);
  }

  // The grid's own Font and FixedFont start as Tahoma even though the constructor has called
  // setFont, so both names are set here as well. Only the names change; size and style stay.
  // Configuring a grid sets FixedFont again, so a test that configures must call this afterwards.
  void Pin() {
    g.Font.Name = "DejaVu Sans";
    g.FixedFont.Name = "DejaVu Sans";
  }

  // The row count includes the header row, so Fill(5) writes rows 1 to 4 and leaves row 0 alone.
  // Column 0 gets the row number and the others r * 10 + c, so column 2 of row 1 holds "12". Set
  // the column count first, since only the columns present at the time are filled.
  void Fill(int rows) {
    g.SetRowCount(rows);
    for (int r = 1; r < rows; ++r) {
      g.SetCell(0, r, std::to_string(r));
      for (int c = 1; c < g.StoredColCount(); ++c) g.SetCell(c, r, std::to_string(r * 10 + c));
    }
  }

  // The grid is shown and its events are processed first, so that layout is settled before
  // painting. With DrawChildren alone Qt does not lay down the widget's background, so a spot the
  // grid fails to paint stays magenta and shows up in the saved picture.
  QImage Render(const std::string& name) {
    g.show();
    QApplication::processEvents();
    QImage img = testing::Canvas(g.width(), g.height(), Qt::magenta);
    g.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    testing::SaveScreenshot(img, QString::fromStdString("grid_" + name));
    return img;
  }

  // A cell's rectangle in the rendered image.
  QRect CellInImage(int col, int row) const {
    // CellRectEx answers in client coordinates, while the image starts at the widget's top left
    // corner; adding ClientOrigin turns one into the other.
    const TRect r = g.CellRectEx(col, row);
    const QPoint o = g.ClientOrigin();
    return QRect(r.Left + o.x(), r.Top + o.y(), r.Width(), r.Height());
  }

  // The client point at the middle of a cell, and the same point on the widget.
  QPoint ClientMiddle(int col, int row) const {
    // The result stays in client coordinates. To click there, a test adds ClientOrigin and then
    // subtracts the position of the viewport, or maps the widget point into a header.
    const TRect r = g.CellRectEx(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }

  // Googletest builds a new fixture for each test, so options, handlers and hidden columns set in
  // one test do not reach the next.
  TExtStringGrid g;
};

TEST(GridConfigurations, TheFourDesignedGrids) {
  struct Case {
    const char* name;
    // Also serves as the identity of the case: the font check below compares this pointer to find
    // the tuning grid, the one that keeps Tahoma in its fixed cells.
    void (*configure)(TExtStringGrid&);
    std::vector<std::string> headers;
    // One flag stands for three settings that go together: FixedRowAlways, SortSettings.Show and
    // SortSettings.FixedCols.
    bool protocol;
  };
  // Two of the entries expect the same object name, ExtStringGrid1, so a failure message that
  // prints the name alone does not tell them apart.
  const Case cases[] = {
      {"ExtStringGrid3", ConfigureCableGrid, {"#", "X", "Y", "Z", "инд", "внш", "выс"}, false},
      {"ExtStringGrid2", ConfigureElectrodeGrid, {"#", "X", "Y", "Z", "инд", "Комментарий"}, false},
      {"ExtStringGrid1",
       ConfigureProtocolGrid,
       {"#", "A", "B", "M", "N", "изм", "проф", "Uт мВ", "K", "Ток, mА", "Uн мВ", "rk", "hk.%", "Вес"},
       true},
      {"ExtStringGrid1", ConfigureTuningGrid, {"N", "Разнос", "Исп-ть", "Пред", "След", "U, мВ", "Кол-во"}, false},
  };
  for (const Case& c : cases) {
    TExtStringGrid g;
    c.configure(g);
    EXPECT_EQ(g.objectName().toStdString(), c.name);
    // Stops the test on a wrong column count, because the loop after it indexes the expected
    // headers by column.
    ASSERT_EQ(g.ColCount(), static_cast<int>(c.headers.size())) << c.name;
    for (int i = 0; i < g.ColCount(); ++i) EXPECT_EQ(g.GetCell(i, 0), c.headers[static_cast<std::size_t>(i)]);
    EXPECT_EQ(g.FixedRowAlways, c.protocol) << c.name;
    EXPECT_EQ(g.SortSettings.Show, c.protocol);
    EXPECT_EQ(g.SortSettings.FixedCols, c.protocol);
    EXPECT_EQ(g.DefaultRowHeight(), 21);
    EXPECT_EQ(g.FixedColWidth(), 30);
    EXPECT_EQ(g.ColWidths(0), 30);
    EXPECT_EQ(g.FixedRowHeight(), 21);
    // The number packs the colour with red in the lowest byte: 182 + 202 * 256 + 234 * 65536 =
    // 15387318, the same shade as kSelection.
    EXPECT_EQ(g.SelectionColor, 15387318);
    EXPECT_NE(g.Options & goColSizing, 0u) << "columns widen by the mouse";
    EXPECT_TRUE(g.HintShowLargeText) << "a cut text shows whole in the hint";
    EXPECT_NE(g.Options & goEditing, 0u);
    EXPECT_FALSE(g.EnableHTML);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.OrigFixedRows, 1);
    EXPECT_EQ(g.Look, glXP);
    EXPECT_EQ(g.ControlLook.ControlStyle, csWinXP);
    EXPECT_EQ(g.FixedFont.Name, c.configure == ConfigureTuningGrid ? "Tahoma" : "Arial");
    // The fixed column and fixed row are shown by Qt's header views, so the sizes 30 and 21 must
    // arrive there as well as in the grid's own getters.
    EXPECT_EQ(g.verticalHeader()->width(), 30);
    EXPECT_EQ(g.horizontalHeader()->sizeHint().height(), 21);
  }
}

TEST(GridConfigurations, TypedMarkupStaysText) {
  TExtStringGrid g;
  // A new grid has EnableHTML on and this configuration turns it off, so the tags are ordinary
  // characters in the cell.
  ConfigureElectrodeGrid(g);
  g.SetCell(5, 1, "a<B>b</B>");
  EXPECT_EQ(g.GetEditText(5, 1), "a<B>b</B>");
}

// A column fitted to its texts shows each whole on one line, in the font of its
// cells, and keeps its width when it is already wide enough.
TEST_F(Grid, ColumnsFitTheirTextsWhole) {
  Pin();
  g.SetColCount(4);
  g.SetFixedCols(1);
  g.SetFixedRows(1);
  g.SetColumnHeaders({"#", "X", "Комментарий", "Y"});
  Fill(3);
  // Set before measuring, since the indicator's room counts towards the width of the sort column's
  // header.
  g.SortSettings.Show = true;
  g.SortSettings.Column = 0;
  // Thirty pixels is the narrow start from which columns have to grow; column 3 gets 200 to cover
  // the case where nothing should change.
  for (int c = 0; c < 4; ++c) g.SetColWidths(c, 30);
  g.SetColWidths(3, 200);
  // With an empty list the header text alone decides the width.
  g.FitColumnToTexts(2, {});
  EXPECT_EQ(g.ColWidths(2), g.TextColumnWidth(2, 0, "Комментарий"));
  EXPECT_GT(g.ColWidths(2), g.TextColumnWidth(2, 0, "Комм"));
  // Row numbers in the fixed column; the sort column's header keeps its indicator room.
  g.FitColumnToTexts(0, {"100000"});
  // The second argument of TextColumnWidth is the row, which separates header text from data text.
  // The fitted width is the larger of the two.
  EXPECT_EQ(g.ColWidths(0), std::max(g.TextColumnWidth(0, 1, "100000"), g.TextColumnWidth(0, 0, "#")));
  // Both sides measure the same text in the header row, so the difference is the indicator's room.
  EXPECT_GT(g.TextColumnWidth(0, 0, "#"), g.TextColumnWidth(1, 0, "#"));
  // Data texts in the cells' own font, with the margins and the grid line.
  g.FitColumnToTexts(1, {"1234567"});
  const int text = QFontMetrics(g.GridFont()).horizontalAdvance(QStringLiteral("1234567"));
  EXPECT_GE(g.ColWidths(1), text + 2 * g.TextMargin.X + g.GridLineWidth);
  g.FitColumnToTexts(3, {"1"});
  EXPECT_EQ(g.ColWidths(3), 200) << "never narrower";
  Render("fitted_columns");
  // Behind a hidden column a displayed column fits its own header, not the one of
  // the real column of its number.
  g.HideColumn(2);
  // With real column 2 hidden, displayed column 2 is real column 3, headed "Y". The width of 5
  // forces the fit to widen it.
  g.SetColWidths(2, 5);
  g.FitColumnToTexts(2, {});
  EXPECT_EQ(g.ColWidths(2), g.TextColumnWidth(2, 0, "Y"));
  // Headers are given by real column, so "Y" now lands in the hidden column and the long text in
  // displayed column 2.
  g.SetColumnHeaders({"#", "X", "Y", "Комментарий"});
  g.FitColumnToTexts(2, {});
  EXPECT_EQ(g.ColWidths(2), g.TextColumnWidth(2, 0, "Комментарий"));
}

TEST_F(Grid, PublishedPropertiesStartAtTheirValues) {
  EXPECT_EQ(g.FixedFont, (TFont{"Tahoma", 8, clWindowText, fsBold}));
  EXPECT_EQ(g.Font.Name, "Tahoma");
  EXPECT_TRUE(g.EnableWheel);
  EXPECT_TRUE(g.WordWrap);
  EXPECT_TRUE(g.EnableHTML);
  EXPECT_TRUE(g.EnhRowColMove);
  EXPECT_TRUE(g.ShowSelection);
  EXPECT_TRUE(g.IntelliZoom);
  EXPECT_EQ(g.Look, glXP);
  EXPECT_EQ(g.ActiveCellColor, clGray);
  EXPECT_EQ(g.SelectionTextColor, clBlack);
  EXPECT_EQ(g.HintColor, clInfoBk);
  EXPECT_EQ(g.URLColor, clBlue);
  EXPECT_EQ(g.ScrollType, ssNormal);
  EXPECT_EQ(g.ScrollHints, shNone);
  EXPECT_GT(g.ScrollWidth, 0);
  EXPECT_EQ(g.DefaultRowHeight(), 21);
  EXPECT_EQ(g.FixedRowHeight(), 21);
  EXPECT_EQ(g.FixedColWidth(), 64);
  EXPECT_EQ(g.FloatFormat, "%.2f");
  EXPECT_EQ(g.CheckTrueText, "Y");
  EXPECT_EQ(g.PasswordChar, '*');
  EXPECT_EQ(g.TextMargin, (TGridCoord{2, 2}));
  EXPECT_EQ(g.FixedGradientFrom, clWhite);
  EXPECT_FALSE(IsSystemColor(g.FixedGradientTo));  // the button face, resolved
  EXPECT_TRUE(g.DragDropSettings.OleAcceptText);
  EXPECT_FALSE(g.DragDropSettings.OleDropTarget);
  EXPECT_FALSE(g.FilterActive());
  EXPECT_FALSE(g.HasFilterButton(1));
}

TEST_F(Grid, SelectedCellPaintsTheSelectionColourWithBlackText) {
  Pin();
  Fill(5);
  ASSERT_TRUE(g.MoveCurrentCell(2, 1));
  const QImage img = Render("selection");
  // The inset leaves out the cell's edge, where grid lines and the focus frame would add colours
  // of their own.
  const QRect sel = CellInImage(2, 1).adjusted(2, 2, -3, -3);
  std::set<QRgb> seen;
  for (int y = sel.top(); y <= sel.bottom(); ++y) {
    for (int x = sel.left(); x <= sel.right(); ++x) seen.insert(img.pixel(x, y));
  }
  // Equality of the sets asks for two things: black text is really there, and no blended shade
  // appears between text and background. The second holds only with unsmoothed text.
  EXPECT_EQ(seen, (std::set<QRgb>{kSelection.rgb(), QColor(Qt::black).rgb()}));
  const QRect other = CellInImage(3, 1).adjusted(2, 2, -3, -3);
  seen.clear();
  for (int y = other.top(); y <= other.bottom(); ++y) {
    for (int x = other.left(); x <= other.right(); ++x) seen.insert(img.pixel(x, y));
  }
  EXPECT_EQ(seen, (std::set<QRgb>{QColor(Qt::white).rgb(), QColor(Qt::black).rgb()}));
}

TEST_F(Grid, XpHeaderHasTenBandsAndItsLines) {
  Pin();
  ConfigureProtocolGrid(g);
  // The configuration has just replaced the name of the fixed font, so it is pinned a second time.
  Pin();
  Fill(4);
  const QImage img = Render("header");
  const QRect cell = CellInImage(6, 0);  // "проф": short, the right part is bare
  const QColor from = ToQColor(g.FixedGradientFrom, FixedPalette());
  const QColor to = ToQColor(g.FixedGradientTo, FixedPalette());
  const int x = cell.right() - 4;
  const int top = cell.top() + 1;  // the content rectangle, one pixel in
  // For a cell 21 pixels high a band is 1.9 pixels. Band 1 then starts at lround(1.9) = 2 pixels
  // below top, and band 5 at lround(9.5) = 10.
  const double band = (cell.height() - 2) / 10.0;
  for (int n = 1; n < 10; ++n) {
    const int y = top + static_cast<int>(std::lround(n * band));  // a band's first pixel is its own
    // Moves n tenths of the way from a to b: from 255 to 155, band 3 gives 225. Dividing by 10.0
    // keeps the fraction until the rounding.
    auto ch = [&](int a, int b) { return static_cast<int>(std::lround(a + n * (b - a) / 10.0)); };
    const QColor expected(ch(from.red(), to.red()), ch(from.green(), to.green()), ch(from.blue(), to.blue()));
    // Keeps the probe off the lines at the bottom of the cell, which are checked separately below.
    if (y >= cell.bottom() - 1) break;
    EXPECT_EQ(img.pixelColor(x, y), expected) << "band " << n;
  }
  const QColor button = FixedPalette().color(QPalette::Button);
  const QColor dark(button.red() / 2, button.green() / 2, button.blue() / 2);
  EXPECT_EQ(img.pixelColor(x, cell.bottom()), dark);                  // bottom line
  EXPECT_EQ(img.pixelColor(x, cell.top()), QColor(Qt::white));       // top line
  EXPECT_EQ(img.pixelColor(cell.left(), cell.center().y()), QColor(Qt::white));  // left line
  EXPECT_EQ(img.pixelColor(cell.right(), cell.center().y()), QColor(128, 128, 128));
}

TEST_F(Grid, CheckBoxesSitOnePixelInAndShowTheirState) {
  Pin();
  // Six columns leave column 5 free of boxes, as a place for the current cell.
  g.SetColCount(6);
  Fill(4);
  g.Options |= goEditing;
  g.AddCellCheckBox(1, 1, true, false);  // plain, checked
  g.AddCellCheckBox(2, 1, false, false);
  // With the last argument true the third one is not the state: the cell's text is compared with
  // CheckTrueText, which starts as "Y", so "Y" is checked and "N" is not.
  g.AddCellCheckBox(3, 1, false, true);  // data boxes: the text decides
  g.SetCell(3, 1, "Y");
  g.AddCellCheckBox(4, 1, false, true);
  g.SetCell(4, 1, "N");
  g.AddCellCheckBox(1, 2, true, false);  // read-only
  g.GetCellProperties(1, 2).ReadOnly = true;
  g.AddCellCheckBox(2, 2, false, false);
  g.GetCellProperties(2, 2).ReadOnly = true;
  g.MoveCurrentCell(5, 3);  // keep the selection away
  const QImage img = Render("checkboxes");
  struct Case {
    int col;
    int row;
    QColor frame;
    QColor mark;
  };
  const Case cases[] = {
      {1, 1, kFrame, kMark},           {2, 1, kFrame, kInside},
      {3, 1, kFrame, kMark},           {4, 1, kFrame, kInside},
      {1, 2, kDisabledFrame, kDisabledMark}, {2, 2, kDisabledFrame, QColor(245, 244, 234)},
  };
  for (const Case& c : cases) {
    const QRect cell = CellInImage(c.col, c.row);
    // The frame's corner lies one pixel right of and below the cell's corner, so the pixel to its
    // left must still be white cell background.
    const QPoint box = cell.topLeft() + QPoint(1, 1);
    EXPECT_EQ(img.pixelColor(box), c.frame) << c.col << "," << c.row;
    EXPECT_EQ(img.pixelColor(box - QPoint(1, 0)), QColor(Qt::white)) << c.col << "," << c.row;
    // This offset falls on the mark of a checked box and on the bare inside of an empty one, so
    // one probe tells the two states apart.
    EXPECT_EQ(img.pixelColor(box + QPoint(3, 6)), c.mark) << c.col << "," << c.row;
  }
}

TEST_F(Grid, FixedRowAlwaysParksAndRestoresTheCurrentCell) {
  ConfigureProtocolGrid(g);
  Fill(6);
  ASSERT_TRUE(g.MoveCurrentCell(3, 4));
  // Only the header row is left, so row 4 no longer exists and there is no valid current index
  // until rows return.
  g.SetRowCount(1);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_TRUE(g.SelectionParked());
  EXPECT_FALSE(g.currentIndex().isValid());
  // Five rows are numbered 0 to 4, just enough for the parked cell in row 4 to exist again. The
  // model index below takes row before column.
  g.SetRowCount(5);
  EXPECT_FALSE(g.SelectionParked());
  EXPECT_EQ(g.FixedRows(), g.OrigFixedRows);
  EXPECT_EQ(g.currentIndex(), g.model()->index(4, 3));
  EXPECT_EQ(g.rowHeight(0), 0);  // the header shows it
}

TEST_F(Grid, PressesReportRealColumnsAndFixedCells) {
  ConfigureCableGrid(g);
  Fill(6);
  // From here displayed column 2 is real column 3, and displayed 3 is real 4.
  g.HideColumn(2);
  g.show();
  QApplication::processEvents();
  std::vector<int> newCols;
  g.OnCellChanging = [&](TCellChangingArgs& a) { newCols.push_back(a.NewCol); };
  std::vector<TGridCoord> pressed;
  // Presses on cells, headers and corner all arrive here with client coordinates, which is why one
  // GridCellAtPixel call can resolve each of them.
  g.OnMouseDown = [&](TMouseButton, TShiftState, int x, int y) { pressed.push_back(g.GridCellAtPixel(x, y)); };

  const QPoint middle = ClientMiddle(2, 2);  // displayed column 2
  // Client point to widget point by adding ClientOrigin, then to viewport point by subtracting the
  // viewport's position.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, middle + g.ClientOrigin() - g.viewport()->geometry().topLeft());
  EXPECT_EQ(newCols, std::vector<int>{3});
  EXPECT_EQ(g.RealCol(), 3);
  // Col counts displayed columns, whereas RealCol and the handler's NewCol count real ones.
  EXPECT_EQ(g.Col, 2);
  EXPECT_EQ(g.Row, 2);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0], (TGridCoord{3, 2}));
  EXPECT_EQ(g.GridCellAtPixel(middle.x(), middle.y()), (TGridCoord{3, 2}));

  // The header row, the fixed column and the corner.
  const QPoint header = ClientMiddle(3, 0);  // displayed 3 is real 4
  QTest::mouseClick(g.horizontalHeader()->viewport(), Qt::LeftButton, {},
                    g.horizontalHeader()->viewport()->mapFrom(&g, header + g.ClientOrigin()));
  const QPoint side = ClientMiddle(0, 3);
  QTest::mouseClick(g.verticalHeader()->viewport(), Qt::LeftButton, {},
                    g.verticalHeader()->viewport()->mapFrom(&g, side + g.ClientOrigin()));
  // The corner is the button QTableView creates itself. In Qt a click on it normally selects the
  // whole table, hence the selection check further down.
  QAbstractButton* corner = g.findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  QTest::mouseClick(corner, Qt::LeftButton, {}, corner->rect().center());
  ASSERT_EQ(pressed.size(), 4u);
  EXPECT_EQ(pressed[1], (TGridCoord{4, 0}));
  EXPECT_EQ(pressed[2], (TGridCoord{0, 3}));
  EXPECT_EQ(pressed[3], (TGridCoord{0, 0}));
  EXPECT_EQ(g.selectionModel()->selectedIndexes().size(), 1);  // the corner selected nothing
  EXPECT_EQ(g.GridCellAtPixel(2, 2), (TGridCoord{0, 0}));
  EXPECT_EQ(g.GridCellAtPixel(-1, 5), (TGridCoord{-1, -1}));
  EXPECT_EQ(g.Row, 2);  // header presses move nothing
}

TEST_F(Grid, ARefusedMoveKeepsCellAndSelection) {
  Fill(6);
  g.show();
  QApplication::processEvents();
  ASSERT_TRUE(g.MoveCurrentCell(1, 1));
  const TGridRect selection = g.Selection;
  // Installed after the first move, which it would otherwise have refused too. The moves that
  // follow take four routes: click, shift-click, arrow key and a direct call.
  g.OnCellChanging = [](TCellChangingArgs& a) { a.Allow = false; };
  const QPoint target = ClientMiddle(3, 4) + g.ClientOrigin() - g.viewport()->geometry().topLeft();
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, target);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, target);
  g.setFocus();
  QTest::keyClick(&g, Qt::Key_Down);
  g.SetGridCurrentRow(3);
  EXPECT_EQ(g.Col, 1);
  EXPECT_EQ(g.Row, 1);
  EXPECT_EQ(g.Selection, selection);
  EXPECT_EQ(g.currentIndex(), g.model()->index(1, 1));
  EXPECT_EQ(g.selectionModel()->selectedIndexes().size(), 1);

  // The same call succeeds once the handler is gone, which shows that the handler was what held
  // the cell. One move must give one notification, here for column 1, row 3.
  g.OnCellChanging = nullptr;
  std::vector<TGridRect> changes;
  g.OnSelectionChanged = [&](int l, int t, int r, int b) { changes.push_back({l, t, r, b}); };
  g.SetGridCurrentRow(3);
  EXPECT_EQ(g.Row, 3);
  EXPECT_EQ(changes, (std::vector<TGridRect>{{1, 3, 1, 3}}));
}

TEST_F(Grid, StoreChangesReachTheView) {
  Fill(6);
  // The spies start after Fill, so its own row count change is not among the resets counted.
  QSignalSpy layouts(g.model(), &QAbstractItemModel::layoutChanged);
  QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
  g.SetRowCount(9);
  EXPECT_EQ(g.model()->rowCount(), 9);
  EXPECT_EQ(resets.count(), 1);
  g.HideColumn(3);
  EXPECT_TRUE(g.isColumnHidden(3));
  EXPECT_FALSE(g.isColumnHidden(2));
  EXPECT_TRUE(g.isColumnHidden(0));  // shown in the fixed column at the side
  g.MergeCells(1, 2, 2, 3);
  // MergeCells takes column, row, then the spans across and down, while Qt's span getters take row
  // before column.
  EXPECT_EQ(g.rowSpan(2, 1), 3);
  EXPECT_EQ(g.columnSpan(2, 1), 2);
  g.SetRowHeights(4, 40);
  EXPECT_EQ(g.rowHeight(4), 40);
  EXPECT_EQ(g.rowHeight(5), 21);
  g.SortSettings.Column = 0;
  g.SortSettings.Direction = sdDescending;
  g.SortRows();
  // Sorting announces a layout change and not a reset. Rows 6 to 8 were added after Fill and are
  // blank, and a blank one is expected at the top.
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(g.model()->data(g.model()->index(1, 0)).toString(), "");
  // SortedRowIndex turns the row number from before the sort into its place afterwards.
  EXPECT_EQ(g.rowHeight(g.SortedRowIndex(4)), 40);  // the height went with its row
  QSignalSpy data(g.model(), &QAbstractItemModel::dataChanged);
  g.SetCell(2, 3, "x");
  EXPECT_EQ(data.count(), 1);
}

TEST_F(Grid, NothingPaintsWhileAnUpdateIsOpen) {
  Pin();
  Fill(5);
  g.BeginUpdate();
  QImage img = Render("locked");
  const QRect cell = CellInImage(2, 2);
  std::set<QRgb> seen;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) seen.insert(img.pixel(x, y));
  }
  // A single colour over the whole cell, edges included, is the test; which colour it is does not
  // matter.
  EXPECT_EQ(seen.size(), 1u);  // no text, no lines
  g.EndUpdate();
  img = Render("unlocked");
  seen.clear();
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) seen.insert(img.pixel(x, y));
  }
  // Background, text and grid line make at least three colours once painting resumes.
  EXPECT_GT(seen.size(), 2u);
}

TEST_F(Grid, SortIndicatorOnlyInTheSortedColumnsHeader) {
  Pin();
  Fill(6);
  // Already set for the first picture, so Show is the one difference between the two and each
  // changed pixel belongs to the indicator.
  g.SortSettings.Column = 2;
  const QImage plain = Render("unsorted");
  g.SortSettings.Show = true;
  const QImage sorted = Render("sorted");
  const QRect header = CellInImage(2, 0);
  int grey = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == sorted.pixel(x, y)) continue;
      EXPECT_TRUE(header.contains(x, y)) << x << "," << y;
      // Counting changed grey pixels makes sure the indicator was drawn at all; two identical
      // pictures would pass the position check.
      if (sorted.pixelColor(x, y) == QColor(128, 128, 128)) ++grey;
    }
  }
  EXPECT_GT(grey, 4);
}

TEST_F(Grid, GotoCellScrollsTheCellIntoView) {
  Fill(200);
  g.show();
  QApplication::processEvents();
  EXPECT_EQ(g.TopRow(), 1);
  g.GotoCell(2, 150);
  EXPECT_EQ(g.Row, 150);
  EXPECT_EQ(g.Col, 1);  // the column was in view already
  EXPECT_LE(g.TopRow(), 150);
  // TopRow plus VisibleRowCount is the first row past the view, so it must lie beyond 150.
  EXPECT_GT(g.TopRow() + g.VisibleRowCount(), 150);
  const TGridCoord at = g.GridCellAtPixel(ClientMiddle(1, 150).x(), ClientMiddle(1, 150).y());
  EXPECT_EQ(at, (TGridCoord{1, 150}));
  g.GotoCell(1, 500);  // outside: nothing
  EXPECT_EQ(g.Row, 150);
}

TEST_F(Grid, EditedCellGetsItsFrameAndTheFocusRectangleItsRules) {
  Pin();
  Fill(5);
  // Red occurs nowhere else in the cell, so the edge pixels prove that the editing frame uses the
  // grid line colour.
  g.GridLineColor = clRed;
  ASSERT_TRUE(g.MoveCurrentCell(2, 2));
  // The flag alone is set and no editor is opened, which would cover the cell.
  g.CellEditing = true;
  const QImage img = Render("editing");
  const QRect cell = CellInImage(2, 2);
  EXPECT_EQ(img.pixelColor(cell.left() + 3, cell.top()), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(cell.left(), cell.top() + 3), QColor(255, 0, 0));
  g.CellEditing = false;
  // Without the focus the current cell has no dotted frame: its inner ring is
  // the plain selection colour.
  g.clearFocus();
  const QImage unfocused = Render("unfocused");
  for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
    EXPECT_EQ(unfocused.pixelColor(x, cell.top()), kSelection) << x;
  }
}

TEST_F(Grid, RoomAfterTheCellsTakesTheGridsColour) {
  Pin();
  Fill(3);
  g.Color = clYellow;
  const QImage img = Render("room");
  const QRect side = CellInImage(0, 2);
  // Three rows of 21 pixels end far above the bottom of a 260-pixel grid, so a point 20 pixels
  // below the last row is bare.
  EXPECT_EQ(img.pixelColor(side.center().x(), side.bottom() + 20), QColor(255, 255, 0));
}

TEST_F(Grid, SizingZonesAndScreenPoints) {
  Fill(5);
  g.show();
  QApplication::processEvents();
  const TRect header = g.CellRectEx(2, 0);
  EXPECT_FALSE(g.IsSizingZone(header.Right - 1, header.Top + 5));  // no goColSizing
  // The same point was refused just above, so these options are what opens the zone.
  g.Options |= goColSizing | goRowSizing;
  EXPECT_TRUE(g.IsSizingZone(header.Right - 1, header.Top + 5));
  // The left edge counts too, as the border shared with the column before it.
  EXPECT_TRUE(g.IsSizingZone(header.Left + 2, header.Top + 5));
  EXPECT_FALSE(g.IsSizingZone((header.Left + header.Right) / 2, header.Top + 5));
  const TRect side = g.CellRectEx(0, 3);
  EXPECT_TRUE(g.IsSizingZone(side.Left + 5, side.Bottom - 2));
  EXPECT_FALSE(g.IsSizingZone(side.Left + 5, (side.Top + side.Bottom) / 2));
  const TRect normal = g.CellRectEx(2, 3);
  // Sizing starts from the fixed cells only: the edge of an ordinary cell is no zone, even with
  // both options on.
  EXPECT_FALSE(g.IsSizingZone(normal.Right - 1, normal.Top + 2));
  // Zero is neither expected answer, so a call that left these untouched would fail.
  int col = 0;
  int row = 0;
  const QPoint client((normal.Left + normal.Right) / 2, (normal.Top + normal.Bottom) / 2);
  g.ScreenToCell(g.mapToGlobal(client + g.ClientOrigin()), col, row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
}

TEST_F(Grid, AFailingColourHandlerStaysInsideThePaint) {
  Pin();
  Fill(4);
  g.OnGetCellColor = [](TGetCellColorArgs& a) {
    // Qt does not support exceptions passing through its event delivery, so the grid has to catch
    // this one while painting. The probe is in row 1, for which the handler does not throw.
    if (a.ARow == 2) throw std::runtime_error("handler failed");
  };
  const QImage img = Render("failing_handler");
  EXPECT_EQ(img.pixelColor(CellInImage(2, 1).center()), QColor(Qt::white));
}

TEST_F(Grid, CheckBoxLooksByStyle) {
  struct Case {
    TControlStyle style;
    bool themes;
    bool drawn;
  };
  const Case cases[] = {
      {csClassic, false, true}, {csFlat, false, true}, {csTheme, true, true},
      {csTheme, false, false},  // no themes: a themed look draws nothing
      {csWinXP, false, true},
  };
  Pin();
  g.SetColCount(3);
  g.SetRowCount(3);
  g.AddCellCheckBox(1, 1, true, true);
  g.MoveCurrentCell(2, 2);
  for (const Case& c : cases) {
    // IsWinXP decides for csTheme alone; csWinXP is expected to draw with it off.
    g.ControlLook.ControlStyle = c.style;
    g.IsWinXP = c.themes;
    const QImage img = Render("checkbox_look");
    const QRect box = CellInImage(1, 1).adjusted(1, 1, -2, -2);
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      // The comparison adds 1 for each pixel that is not white. More than 20 are required, so a
      // few stray pixels do not pass for a box.
      for (int x = box.left(); x <= box.right(); ++x) ink += img.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_EQ(ink > 20, c.drawn) << c.style << " " << c.themes;
  }
}

TEST_F(Grid, SelectionFollowsRowAndRangeOptions) {
  Fill(5);
  EXPECT_EQ(g.selectionMode(), QAbstractItemView::ContiguousSelection);
  EXPECT_EQ(g.selectionBehavior(), QAbstractItemView::SelectItems);
  g.Options = (g.Options & ~goRangeSelect) | goRowSelect;
  // Called between changing Options and reading the modes, so that the view has taken over the new
  // options.
  g.Loaded();
  EXPECT_EQ(g.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(g.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST(GridDrawing, GradientBandsAndHalvedColours) {
  QImage img = testing::Canvas(10, 20);
  QPainter p(&img);
  // Ten bands over 20 pixels are 2 pixels each, so y = 2 * n is the first row of band n. The steps
  // are (255 - 155) / 10 = 10, then 20 and 25; the last band is (165, 75, 30) and stops short of
  // the end colour.
  TExtStringGrid::DrawGradient(p, QColor(255, 255, 255), QColor(155, 55, 5), false, {0, 0, 10, 20}, 10);
  p.end();
  for (int n = 0; n < 10; ++n) {
    const QColor expected(255 - 10 * n, 255 - 20 * n, 255 - 25 * n);
    EXPECT_EQ(img.pixelColor(5, 2 * n), expected) << n;
  }
  // Each channel is halved by whole-number division: 255 gives 127 and 3 gives 1.
  EXPECT_EQ(TExtStringGrid::HalveColor(QColor(255, 128, 3)), QColor(127, 64, 1));
}

}  // namespace
}  // namespace tarv::grid
