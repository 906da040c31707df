/*
 * Drives the chart grid and its navigator with real Qt key, mouse and wheel events, then checks
 * both what the cells show and what reaches the series. The shared fixture owns a chart, one line
 * series titled Rho and a host widget; tests fill the series, then either embed the grid with its
 * navigator or build a bare grid on the host. Rows 0 and 1 are headers, so outside matrix mode
 * point i sits in row i + 2. An edit goes from SetCurrentCell through StartEditing to a key, click
 * or focus change that ends it, and ManualData on the series shows whether something was applied.
 * Closed editors go through deferred deletion, so most tests that open several flush those events
 * before looking for the next one.
 */
#include "chart_editors/chart_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <QScrollBar>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart/core/value_list.h"
#include "chart_editors/chart_editors.h"
#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// A series kind that holds a 3-D grid: X, the value (Y) and a "Z" list.
class TGridDataSeries : public TLineSeries {
 public:
  explicit TGridDataSeries(QObject* owner = nullptr) : TLineSeries(owner) {
    z_ = new TChartValueList(this, "Z");
  }
  bool HasGrid3DData() const override { return true; }
  double MinZValue() const override { return z_->MinValue(); }
  double MaxZValue() const override { return z_->MaxValue(); }
  // The Z has to be set before AddXYValue, because that call is what creates the point. At relies
  // on the result: the Z list holds each value at the same index as its X and Y.
  void AddXYZ(double x, double y, double z) {
    z_->SetTempValue(z);
    AddXYValue(x, y);
  }
  // The value at (x, z), NaN when no point is there.
  double At(double x, double z) const {
    for (int i = 0; i < PointCount(); ++i) {
      // Exact comparison is enough here, since the coordinates used are small whole numbers that a
      // double holds exactly. If two points shared a place, the first one would answer.
      if (XValue(i) == x && z_->Value(i) == z) return YValue(i);
    }
    // NaN equals nothing, so an EXPECT_EQ on a missing point fails whatever number is expected.
    return std::numeric_limits<double>::quiet_NaN();
  }

 private:
  TChartValueList* z_;
};

// The constructor prepares the engine, the editors and one empty series, so a test that calls
// neither Points nor AddValue starts with no points at all.
class ChartGridWidget : public editor_test::EditorScripts {
 protected:
  ChartGridWidget() {
    StartChartEngine();
    InstallChartEditors();
    chart.resize(300, 200);
    series = chart.AddSeriesOfClass<TLineSeries>();
    series->SetTitle("Rho");
    host.resize(400, 300);
  }
  // The grid and navigator on the series, as the series editor embeds them.
  ChartGridPage Embed() {
    ChartGridPage page = EmbedChartGridPage(host, series);
    // The host is shown only once the page is in it; focus, painting and cell rectangles need
    // visible, laid-out widgets.
    host.show();
    return page;
  }
  // Replaces the points instead of adding to them. The loop runs over y, so x must be at least as
  // long.
  void Points(std::vector<double> x, std::vector<double> y) {
    series->ClearValues();
    for (size_t i = 0; i < y.size(); ++i) series->AddXYValue(x[i], y[i]);
  }
  // Takes the column first and the row second, like the other cell helpers, while the model's
  // index takes the row first. The text is the display text, not the stored value.
  std::string Cell(const TChartGrid& grid, int c, int row) {
    return grid.model()->index(row, c).data().toString().toStdString();
  }
  // Types a text into the current cell and applies it with Enter.
  void Type(TChartGrid& grid, int c, int row, const char* text) {
    // An editor closed before is gone first, so that the new one is found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid.SetCurrentCell(c, row);
    grid.StartEditing();
    auto& editor = Control<QLineEdit>(grid, "CellEditor");
    editor.selectAll();
    // Without this key an empty text would send no keys at all, and Enter would apply the old text
    // again. With it, Type(grid, c, row, "") really applies a blank.
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClicks(&editor, text);
    QTest::keyClick(&editor, Qt::Key_Return);
    // The view applies the text once the editor has handled the key.
    QCoreApplication::processEvents();
    // A refused text keeps its editor open, so this helper is only for texts the cell accepts. A
    // failure here returns from the helper, not from the test that called it.
    ASSERT_FALSE(grid.EditorOpen());
  }

  std::vector<std::string> Row(const TChartGrid& grid, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < grid.model()->columnCount(); ++c) texts.push_back(Cell(grid, c, row));
    return texts;
  }
  // The point is in viewport coordinates, which is why the mouse events below go to
  // grid.viewport() and not to the grid.
  QPoint CellCentre(const TChartGrid& grid, int c, int row) {
    return grid.visualRect(grid.model()->index(row, c)).center();
  }
  // Sends the event straight to the viewport, so the real pointer plays no part. No button is
  // held, which makes it a hover and not a drag.
  void MoveMouse(TChartGrid& grid, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
  }
  // The selection model promises no order, so the cells are sorted, by column and then by row,
  // before a test compares them with a list.
  std::vector<std::pair<int, int>> Selected(const TChartGrid& grid) {
    std::vector<std::pair<int, int>> cells;
    for (const QModelIndex& i : grid.selectionModel()->selectedIndexes()) {
      cells.emplace_back(i.column(), i.row());
    }
    std::sort(cells.begin(), cells.end());
    return cells;
  }

  TCustomChart chart;
  TLineSeries* series = nullptr;
  // Declared after the chart, so it is destroyed before it: widgets still parented to the host go
  // while the series they show exists.
  QWidget host;
};

// In matrix mode each distinct X is a column and each distinct Z a row, after one index column and
// two header rows. Rho holds no grid data, so it adds no columns although it has points.
TEST_F(ChartGridWidget, MatrixShowsTheGridSeriesByXAndZAndStoresTypedValues) {
  Points({0, 1}, {5, 6});
  auto* grid3d = chart.AddSeriesOfClass<TGridDataSeries>();
  // X 1..3 by Z 1..2; the place X 2, Z 2 is empty.
  grid3d->AddXYZ(1, 11, 1);
  grid3d->AddXYZ(2, 21, 1);
  grid3d->AddXYZ(3, 31, 1);
  grid3d->AddXYZ(1, 12, 2);
  grid3d->AddXYZ(3, 32, 2);
  TChartGrid grid(&host);
  grid.SetShowColors(true);
  grid.SetChart(&chart);
  host.show();
  grid.SetMatrixMode(true);
  EXPECT_TRUE(grid.MatrixMode());
  ASSERT_EQ(grid.model()->columnCount(), 1 + 3);
  ASSERT_EQ(grid.model()->rowCount(), 2 + 2);
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"#", "1", "2", "3"}));
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"1", "11", "21", "31"}));
  EXPECT_EQ(Row(grid, 3), (std::vector<std::string>{"2", "12", "", "32"}));
  // Entering the matrix puts the current cell on the first value, past the index column and both
  // headers.
  EXPECT_EQ(grid.CurrentColumn(), 1);
  EXPECT_EQ(grid.CurrentRow(), 2);
  // The series' title spans its columns.
  EXPECT_EQ(grid.columnSpan(0, 1), 3);

  // The new point goes in among the others by X; every cell still shows its own.
  Type(grid, 2, 3, "22");
  // Five points were added and the place at X 2, Z 2 was empty, so typing there makes a sixth.
  EXPECT_EQ(grid3d->PointCount(), 6);
  EXPECT_EQ(grid3d->At(2, 2), 22);
  // Only the series that was typed into is marked as edited by hand.
  EXPECT_TRUE(grid3d->ManualData);
  EXPECT_FALSE(series->ManualData);
  EXPECT_EQ(Row(grid, 3), (std::vector<std::string>{"2", "12", "22", "32"}));
  Type(grid, 3, 2, "30.5");
  EXPECT_EQ(grid3d->At(3, 1), 30.5);
  // A text that is no number is refused on its cell, and Esc drops it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Column 1, row 2 is the point at X 1, Z 1, whose value is 11.
  grid.SetCurrentCell(1, 2);
  grid.StartEditing();
  auto& editor = Control<QLineEdit>(grid, "CellEditor");
  editor.selectAll();
  QTest::keyClicks(&editor, "abc");
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_TRUE(grid.EditorOpen());
  // This is read through the reference taken before Enter, so the refusal must keep the same
  // editor and put the old text back into it.
  EXPECT_EQ(editor.text(), "11");
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(grid3d->At(1, 1), 11);

  // Rows are not appended by index in the matrix.
  grid.setFocus();
  // Row 3 is the last row, where Down would append a point outside the matrix. Insert, Down and
  // DeleteRow must all leave both series alone here.
  grid.SetCurrentCell(1, 3);
  QTest::keyClick(&grid, Qt::Key_Insert);
  QTest::keyClick(&grid, Qt::Key_Down);
  grid.DeleteRow();
  EXPECT_EQ(grid3d->PointCount(), 6);
  EXPECT_EQ(series->PointCount(), 2);
  EXPECT_EQ(grid.model()->rowCount(), 4);

  grid.SetMatrixMode(false);
  // Index, colours, labels, Rho's Y, the grid series' X, Y and Z.
  EXPECT_EQ(grid.model()->columnCount(), 7);
  EXPECT_EQ(Cell(grid, 1, 1), "Colors");
  // The rows follow the longest series: six grid points against Rho's two.
  EXPECT_EQ(grid.model()->rowCount(), 2 + 6);
}

TEST_F(ChartGridWidget, MatrixOfABoundSeriesAndEscapeInACell) {
  auto* grid3d = chart.AddSeriesOfClass<TGridDataSeries>();
  grid3d->AddXYZ(0, 1, 10);
  grid3d->AddXYZ(5, 2, 10);
  TChartGrid grid(&host);
  // Binds the grid to one series and not to the whole chart; the matrix is then built from that
  // series alone.
  grid.SetSeries(grid3d);
  grid.SetMatrixMode(true);
  host.show();
  EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"#", "0", "5"}));
  EXPECT_EQ(Row(grid, 2), (std::vector<std::string>{"10", "1", "2"}));
  grid.SetCurrentCell(2, 2);
  grid.StartEditing();
  auto& editor = Control<QLineEdit>(grid, "CellEditor");
  editor.selectAll();
  QTest::keyClicks(&editor, "9");
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_EQ(grid3d->At(5, 10), 2);
  EXPECT_FALSE(grid3d->ManualData);
  // A blank applied makes the point a null point.
  Type(grid, 2, 2, "");
  // The point at X 5, Z 10 was added second, so its index is 1. It stays in the series and only
  // loses its value.
  EXPECT_TRUE(grid3d->IsNoValue(1));
}

// With no series to build a matrix from, the index column, the two headers and one blank row are
// left. Leaving the mode brings the four normal columns back.
TEST_F(ChartGridWidget, MatrixWithoutGridDataShowsNoValueColumns) {
  Points({0, 1}, {5, 6});
  ChartGridPage page = Embed();
  page.grid->SetMatrixMode(true);
  EXPECT_EQ(page.grid->model()->columnCount(), 1);
  EXPECT_EQ(page.grid->model()->rowCount(), 3);
  page.grid->SetMatrixMode(false);
  EXPECT_EQ(page.grid->model()->columnCount(), 4);
}

TEST_F(ChartGridWidget, HandCursorOverColourCellsOfPointsWhileEditing) {
  series->AddValue(5);
  // The second series is longer, so the grid has rows 2 to 4 while the first series has a point in
  // row 2 alone.
  auto* longer = chart.AddSeriesOfClass<TLineSeries>();
  for (double y : {1, 2, 3}) longer->AddValue(y);
  TChartGrid grid(&host);
  grid.SetShowColors(true);
  grid.SetChart(&chart);
  host.show();
  // The colour column shows the first series: its one point is in row 2.
  struct Case {
    int c, row;
    bool editing;
    Qt::CursorShape shape;
  };
  // The cases are a colour cell with a point, one past the first series' last point, a value cell,
  // a header, and the first cell again with editing off. The second case follows the hand, so it
  // also proves that the cursor goes back to the arrow.
  for (const Case& k : {Case{1, 2, true, Qt::PointingHandCursor}, Case{1, 3, true, Qt::ArrowCursor},
                        Case{3, 2, true, Qt::ArrowCursor}, Case{1, 1, true, Qt::ArrowCursor},
                        Case{1, 2, false, Qt::ArrowCursor}}) {
    // Editing counts as off when the view has no edit triggers, so the triggers stand for the mode
    // here.
    grid.setEditTriggers(k.editing ? QAbstractItemView::DoubleClicked
                                   : QAbstractItemView::NoEditTriggers);
    MoveMouse(grid, CellCentre(grid, k.c, k.row));
    EXPECT_EQ(grid.viewport()->cursor().shape(), k.shape) << k.c << "," << k.row;
  }
}

TEST_F(ChartGridWidget, HeaderPressSelectsTheDataRowsOfColumnsPastTheFirst) {
  Points({0, 1, 2}, {5, 6, 7});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  // 0 index, 1 colours, 2 labels, 3 Y; data rows 2 to 4.
  using Cells = std::vector<std::pair<int, int>>;
  // Presses on the headers of the index and colour columns must leave this selection as it was.
  const Cells before = Selected(grid);
  for (const int c : {0, 1}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, c, 1));
    EXPECT_EQ(Selected(grid), before) << c;
  }
  for (const int row : {0, 1}) {
    for (const int c : {2, 3}) {
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, c, row));
      // Either header row selects the three data cells below it and no header cell. The current
      // cell moves to the first data row, although the press was above it.
      EXPECT_EQ(Selected(grid), (Cells{{c, 2}, {c, 3}, {c, 4}})) << c << "," << row;
      EXPECT_EQ(grid.CurrentColumn(), c);
      EXPECT_EQ(grid.CurrentRow(), 2);
    }
  }
  // The navigator follows the new current row.
  EXPECT_FALSE(page.navigator->Button(nbPrior)->isEnabled());
}

TEST_F(ChartGridWidget, NavigatorDrawsAFocusFrameOnItsFocusedButton) {
  Points({0, 1, 2}, {5, 6, 7});
  ChartGridPage page = Embed();
  TChartGridNavigator& nav = *page.navigator;
  // A width of 241 gives the four visible buttons 60, 60, 61 and 60 pixels; the frame rectangles
  // below depend on the 60 by 25 size.
  nav.setFixedSize(241, 25);
  // Qt reports keyboard focus only in an active window, so the focus checks have to wait for it.
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  const QColor ink = nav.palette().color(QPalette::ButtonText);
  // Dots on the frame's corner and every other pixel along its top.
  auto dotted = [&](TVuzNavigateBtn b, QPoint corner) {
    const QImage image = nav.Button(b)->grab().toImage();
    // The corner and the pixel two along are inked while the one between is not, which tells a
    // dotted frame from a solid line.
    return image.pixelColor(corner) == ink && image.pixelColor(corner + QPoint(2, 0)) == ink &&
           image.pixelColor(corner + QPoint(1, 0)) != ink;
  };
  // Without a tab stop a press moves the focused button but takes no focus.
  QTest::mousePress(nav.Button(nbLast), Qt::LeftButton);
  QTest::mouseRelease(nav.Button(nbLast), Qt::LeftButton);
  EXPECT_EQ(nav.FocusedButton(), nbLast);
  EXPECT_FALSE(nav.hasFocus());
  EXPECT_TRUE(nav.Button(nbLast)->FocusRect().isEmpty());
  EXPECT_FALSE(dotted(nbLast, {3, 3}));

  nav.SetTabStop(true);
  // The press on Last has moved the grid to row 4, so Prior is enabled. Press and release are sent
  // apart to see the frame while the button is down.
  QTest::mousePress(nav.Button(nbPrior), Qt::LeftButton);
  EXPECT_TRUE(nav.hasFocus());
  EXPECT_EQ(nav.FocusedButton(), nbPrior);
  // Inset by 3, shifted by 1,1 while down.
  EXPECT_EQ(nav.Button(nbPrior)->FocusRect(), QRect(4, 4, 60 - 6, 25 - 6));
  QTest::mouseRelease(nav.Button(nbPrior), Qt::LeftButton);
  // Released, the frame is back at 3,3 and is 54 by 19: the button's 60 by 25 less 3 on each side.
  EXPECT_EQ(nav.Button(nbPrior)->FocusRect(), QRect(3, 3, 60 - 6, 25 - 6));
  EXPECT_TRUE(dotted(nbPrior, {3, 3}));
  EXPECT_TRUE(nav.Button(nbLast)->FocusRect().isEmpty());

  // Left and Right move the focus along the visible buttons, stopping at the ends.
  QTest::keyClick(&nav, Qt::Key_Left);
  // The first Left reaches the first button and this one has nowhere to go, so the focus stays.
  QTest::keyClick(&nav, Qt::Key_Left);
  EXPECT_EQ(nav.FocusedButton(), nbFirst);
  EXPECT_TRUE(dotted(nbFirst, {3, 3}));
  EXPECT_FALSE(dotted(nbPrior, {3, 3}));
  // Three presses lead from the first button to the last; the other two must not wrap round.
  for (int i = 0; i < 5; ++i) QTest::keyClick(&nav, Qt::Key_Right);
  EXPECT_EQ(nav.FocusedButton(), nbLast);
  // Space clicks the focused button when it is enabled.
  QTest::keyClick(&nav, Qt::Key_Space);
  // The click on Prior had moved the grid from row 4 to row 3, so Last is enabled again and Space
  // brings row 4 back.
  EXPECT_EQ(page.grid->CurrentRow(), 4);

  // The frame belongs to the keyboard focus, so it goes when the grid takes the focus over.
  page.grid->setFocus();
  EXPECT_FALSE(nav.hasFocus());
  EXPECT_TRUE(nav.Button(nbLast)->FocusRect().isEmpty());
  EXPECT_FALSE(dotted(nbLast, {3, 3}));
}

// The X values 0, 1, 2 equal the point indexes, so they tell nothing new and get no column until
// cgsYes asks for one. The X column then goes in before Y and moves Y from column 3 to 4.
TEST_F(ChartGridWidget, XColumnOnlyForOwnXOrWhenAsked) {
  Points({0, 1, 2}, {5, 6, 7});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  // Index, colours, labels and Y.
  ASSERT_EQ(grid.model()->columnCount(), 4);
  EXPECT_EQ(Cell(grid, 3, 1), "Y");
  grid.SetShowXValues(cgsYes);
  ASSERT_EQ(grid.model()->columnCount(), 5);
  EXPECT_EQ(Cell(grid, 0, 1), "#");
  EXPECT_EQ(Cell(grid, 1, 1), "Colors");
  EXPECT_EQ(Cell(grid, 2, 1), "Text");
  EXPECT_EQ(Cell(grid, 3, 1), "X");
  EXPECT_EQ(Cell(grid, 4, 1), "Y");
  EXPECT_EQ(Cell(grid, 4, 4), "7");
  EXPECT_EQ(grid.columnWidth(0), 30);
  EXPECT_EQ(grid.columnWidth(1), 40);
  EXPECT_EQ(grid.rowHeight(0), 20);
}

TEST_F(ChartGridWidget, EachSeriesTitleSpansItsColumnsWithItsSymbol) {
  Points({0, 1}, {5, 6});
  // Series colours keep red in the low byte: 0x0000FF is checked as Qt::red below and 0x00FF00 as
  // Qt::green.
  series->SetSeriesColor(0x0000FF);
  auto* other = chart.AddSeriesOfClass<TLineSeries>();
  other->SetTitle("Eta");
  other->SetSeriesColor(0x00FF00);
  TChartGrid grid(&host);
  grid.SetShowXValues(cgsYes);
  grid.SetChart(&chart);
  host.show();
  // Index, labels, then X and Y of each series.
  ASSERT_EQ(grid.model()->columnCount(), 6);
  EXPECT_EQ(grid.columnSpan(0, 2), 2);
  EXPECT_EQ(grid.columnSpan(0, 4), 2);
  const QImage image = grid.viewport()->grab().toImage();
  // Counts the pixels of exactly the given colour in a 12 by 12 square, 4 pixels in from the title
  // cell's corner, where the symbol is drawn. Blended edge pixels do not count, so the checks ask
  // for more than zero and not for a fixed number.
  auto count = [&](int column, QColor color) {
    const QRect cell = grid.visualRect(grid.model()->index(0, column));
    int n = 0;
    for (int y = cell.top() + 4; y < cell.top() + 16; ++y) {
      for (int x = cell.left() + 4; x < cell.left() + 16; ++x) n += image.pixelColor(x, y) == color;
    }
    return n;
  };
  EXPECT_GT(count(2, Qt::red), 0);
  EXPECT_EQ(count(2, Qt::green), 0);
  EXPECT_GT(count(4, Qt::green), 0);
}

TEST_F(ChartGridWidget, RussianHeaderTexts) {
  // The scope is opened before the page is built, so the grid is created under the Russian texts.
  editor_test::RussianChartScope russian;
  ChartGridPage page = Embed();
  EXPECT_EQ(Cell(*page.grid, 1, 1), "Цвета");
  EXPECT_EQ(Cell(*page.grid, 2, 1), "Текст");
}

TEST_F(ChartGridWidget, AnEmptySeriesShowsOneBlankDataRow) {
  ChartGridPage page = Embed();
  // Two headers and one blank row, which stands for no point. AppendRow therefore raises the point
  // count from 0 to 1 without adding a row.
  ASSERT_EQ(page.grid->model()->rowCount(), 3);
  EXPECT_EQ(Cell(*page.grid, 3, 2), "");
  // Appending fills that row.
  page.grid->AppendRow();
  EXPECT_EQ(series->PointCount(), 1);
  EXPECT_EQ(page.grid->model()->rowCount(), 3);
}

TEST_F(ChartGridWidget, TypingPastTheLastPointOfAChartAppendsNullPoints) {
  // Rho was added by the fixture, so it stays the first series and this one comes second.
  auto* five = chart.AddSeriesOfClass<TLineSeries>();
  for (double y : {1, 2, 3, 4, 5}) five->AddValue(y);
  Points({0, 1, 2}, {1, 2, 3});
  TChartGrid grid(&host);
  grid.SetChart(&chart);
  host.show();
  // Index, labels, Rho's Y, the five-point series' Y.
  ASSERT_EQ(grid.model()->rowCount(), 2 + 5);
  // Column 2 is Rho's Y and row 6 is point 4. Rho ends at point 2, so point 3 has to be made as a
  // null point before point 4 can take the 7.
  Type(grid, 2, 2 + 4, "7");
  ASSERT_EQ(series->PointCount(), 5);
  EXPECT_TRUE(series->IsNoValue(3));
  EXPECT_FALSE(series->IsNoValue(4));
  EXPECT_EQ(series->YValue(4), 7);
  EXPECT_TRUE(series->ManualData);
  // The other series is marked too, although nothing was typed into its column.
  EXPECT_TRUE(five->ManualData);
}

TEST_F(ChartGridWidget, BlankMakesANullPointDrawnInTheGridColour) {
  Points({0, 1, 2}, {5, 6, 7});
  series->SetSeriesColor(0x0000FF);
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  Type(grid, 3, 3, "");
  EXPECT_TRUE(series->IsNoValue(1));
  const QImage image = grid.viewport()->grab().toImage();
  // The model takes row and column, so this is the colour cell of point 1, the one blanked above;
  // the next is that of point 0, which still shows the series colour.
  const QRect nullCell = grid.visualRect(grid.model()->index(3, 1));
  const QRect normalCell = grid.visualRect(grid.model()->index(2, 1));
  EXPECT_EQ(image.pixelColor(nullCell.center()), grid.palette().color(QPalette::Base));
  EXPECT_EQ(image.pixelColor(normalCell.center()), QColor(Qt::red));
}

TEST_F(ChartGridWidget, EscapeRestoresAValueAndLeavesANullCellNull) {
  Points({0, 1}, {5, 6});
  // The clNone colour is what makes point 1 a null point.
  series->PutValueColor(1, clNone);
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  // Row 2 holds the value 5 and row 3 the null point. Esc must give the value back in the first
  // and must not turn the second into a real one.
  for (int row : {2, 3}) {
    grid.SetCurrentCell(3, row);
    grid.StartEditing();
    auto& editor = Control<QLineEdit>(grid, "CellEditor");
    editor.selectAll();
    QTest::keyClicks(&editor, "9");
    QTest::keyClick(&editor, Qt::Key_Escape);
    ASSERT_FALSE(grid.EditorOpen());
  }
  EXPECT_EQ(series->YValue(0), 5);
  EXPECT_TRUE(series->IsNoValue(1));
  EXPECT_FALSE(series->ManualData);
}

TEST_F(ChartGridWidget, UpOnAnEmptyAppendedLastRowRemovesIt) {
  Points({0, 1}, {5, 6});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  grid.setFocus();
  grid.SetCurrentCell(3, 3);
  // Row 3 is the last row, so Down appends a point and moves to row 4. Nothing is typed there, and
  // the Up that follows takes the point away again.
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(series->PointCount(), 3);
  EXPECT_EQ(grid.CurrentRow(), 4);
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(series->PointCount(), 2);
  EXPECT_EQ(grid.model()->rowCount(), 4);
}

// The keyboard going to another control or window ends an edit as Enter does.
void KeyboardToAnotherControl(QWidget& other) {
  other.setFocus();
  QCoreApplication::processEvents();
}
void AnotherWindowActiveAndBack(QWidget& window) {
  QWidget another;
  another.show();
  // Showing a window need not activate it, so the change is asked for outright. Events are
  // processed after each change so that the focus moves are over before the test goes on.
  QApplication::setActiveWindow(&another);
  QCoreApplication::processEvents();
  another.hide();
  QApplication::setActiveWindow(&window);
  QCoreApplication::processEvents();
}

// A text the cell refuses (no number) changes nothing and is refused where the
// user sees it, whatever ends the edit: the old text back in the editor, which stays
// open on its cell.
TEST_F(ChartGridWidget, ANonNumberChangesNothingAndKeepsItsEditorOnTheCell) {
  // Two points make row 3 the last one, so the Down ending below would append a row if the refused
  // text let it through.
  Points({0, 1}, {5, 6});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  QLineEdit elsewhereInTheWindow(&host);
  elsewhereInTheWindow.show();
  struct Ending {
    const char* name;
    std::function<void(QLineEdit&)> act;
  };
  // The four keys go to the editor itself. The other endings act from outside and ignore the
  // argument.
  const Ending endings[] = {
      {"Enter", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Return); }},
      {"Tab", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Tab); }},
      {"Down", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Down); }},
      {"Up", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Up); }},
      {"a click on another cell",
       [&](QLineEdit&) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 2)); }},
      {"the navigator's move", [&](QLineEdit&) { grid.SetCurrentCell(3, 2); }},
      {"the navigator's post", [&](QLineEdit&) { grid.StopEditing(false); }},
      {"the keyboard to another control", [&](QLineEdit&) { KeyboardToAnotherControl(elsewhereInTheWindow); }},
      {"another window active, and back", [&](QLineEdit&) { AnotherWindowActiveAndBack(host); }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    // The editor that Esc closed in the round before is deleted here; otherwise the lookup by name
    // could find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid.SetCurrentCell(3, 3);
    grid.StartEditing();
    auto& editor = Control<QLineEdit>(grid, "CellEditor");
    editor.selectAll();
    QTest::keyClicks(&editor, "abc");
    e.act(editor);
    QCoreApplication::processEvents();
    EXPECT_EQ(series->YValue(1), 6);
    EXPECT_EQ(series->PointCount(), 2);
    EXPECT_FALSE(series->ManualData);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    ASSERT_TRUE(grid.EditorOpen()) << "the editor open again";
    // The reference dates from before the ending, so this also demands that the editor is kept and
    // not replaced by a new one.
    EXPECT_EQ(editor.text(), "6") << "with the old text";
    EXPECT_TRUE(editor.hasFocus()) << "and the keyboard";
    EXPECT_EQ(grid.CurrentRow(), 3);
    EXPECT_EQ(grid.CurrentColumn(), 3);
    // Leaves the cell closed and the series untouched, so every ending starts from the same state.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorOpen());
  }
}

// Nothing but an ending applies a text: a scroll and the wheel leave the edit open
// with its text; Esc then leaves the series as they were.
TEST_F(ChartGridWidget, NothingButAnEndingAppliesATypedValue) {
  // Forty points make 42 rows, far more than the host's 300 pixels can show, so there is something
  // to scroll. Point i has the value i + 0.5, which makes point 1 in row 3 equal to 1.5.
  std::vector<double> x, y;
  for (int i = 0; i < 40; ++i) {
    x.push_back(i);
    y.push_back(i + 0.5);
  }
  Points(x, y);
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  struct Action {
    const char* name;
    std::function<void()> act;
  };
  const Action actions[] = {
      {"a scroll", [&] { grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
      {"the wheel",
       [&] {
         // A wheel notch is 120 units, so -240 turns the wheel two notches down.
         QWheelEvent e(QPointF(5, 5), grid.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(grid.viewport(), &e);
       }},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The action before has scrolled the grid, so every round starts from the top again.
    grid.verticalScrollBar()->setValue(0);
    grid.SetCurrentCell(3, 3);
    grid.StartEditing();
    auto& editor = Control<QLineEdit>(grid, "CellEditor");
    editor.selectAll();
    QTest::keyClicks(&editor, "9");
    a.act();
    QCoreApplication::processEvents();
    EXPECT_EQ(series->YValue(1), 1.5) << "applied";
    EXPECT_FALSE(series->ManualData);
    ASSERT_TRUE(grid.EditorOpen()) << "the edit goes on";
    EXPECT_EQ(editor.text(), "9");
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorOpen());
    EXPECT_EQ(series->YValue(1), 1.5);
  }
}

// The keyboard gone to another control of the window or to another window applies
// the typed value as Enter does, and closes the editor.
TEST_F(ChartGridWidget, TheKeyboardGoneElsewhereAppliesATypedValue) {
  Points({0, 1, 2}, {5, 6, 7});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  QLineEdit elsewhereInTheWindow(&host);
  elsewhereInTheWindow.show();
  struct Action {
    const char* name;
    // The two texts differ, so the second round cannot pass on the value the first one left
    // behind.
    const char* typed;
    std::function<void()> act;
  };
  const Action actions[] = {
      {"the keyboard to another control", "9", [&] { KeyboardToAnotherControl(elsewhereInTheWindow); }},
      {"another window active, and back", "11", [&] { AnotherWindowActiveAndBack(host); }},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The round before took the keyboard away; the host must be active and the grid focused before
    // the new editor can have it.
    QApplication::setActiveWindow(&host);
    grid.setFocus();
    grid.SetCurrentCell(3, 3);
    grid.StartEditing();
    auto& editor = Control<QLineEdit>(grid, "CellEditor");
    ASSERT_TRUE(editor.hasFocus());
    editor.selectAll();
    QTest::keyClicks(&editor, a.typed);
    a.act();
    QCoreApplication::processEvents();
    EXPECT_EQ(series->YValue(1), std::stod(a.typed)) << "applied";
    EXPECT_TRUE(series->ManualData);
    EXPECT_FALSE(grid.EditorOpen()) << "the edit is over";
    EXPECT_EQ(grid.CurrentRow(), 3);
  }
}

TEST_F(ChartGridWidget, DeleteRowKeepsOwnXValues) {
  Points({10, 20, 30}, {1, 2, 3});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  // The X column is hidden, but the X values are the points' own. Deleting point 1 in row 3 must
  // leave 10 and 30, not values renumbered by index.
  grid.SetShowXValues(cgsNo);
  grid.SetCurrentCell(3, 2 + 1);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(series->PointCount(), 2);
  EXPECT_EQ(series->XValue(0), 10);
  EXPECT_EQ(series->XValue(1), 30);
  EXPECT_EQ(grid.model()->rowCount(), 4);
}

TEST_F(ChartGridWidget, ColourCellTakesTheChosenColour) {
  Points({0, 1}, {5, 6});
  ChartGridPage page = Embed();
  int changed = 0;
  page.grid->OnChangeColor = [&](TChartGrid&) { ++changed; };
  // The answer is prepared first, because EditCellColor asks for a colour and gets this one
  // instead of opening a dialog for the user.
  colors.AnswerColor(0x00FF00);
  page.grid->SetCurrentCell(1, 3);
  page.grid->EditCellColor();
  EXPECT_EQ(series->ValueColor(1), 0x00FF00u);
  EXPECT_TRUE(series->ManualData);
  EXPECT_EQ(changed, 1);
}

TEST_F(ChartGridWidget, DoubleClickOnAColourCellPicksAColourOnlyWhileEditing) {
  Points({0, 1}, {5, 6});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
  // The round without editing comes first, as a colour set by the other round would stay on the
  // point and spoil the check.
  for (const bool editing : {false, true}) {
    grid.setEditTriggers(editing ? QAbstractItemView::DoubleClicked : QAbstractItemView::NoEditTriggers);
    colors.AnswerColor(0x00FF00);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 3));
    EXPECT_EQ(series->ValueColor(1) == 0x00FF00u, editing) << editing;
  }
}

TEST_F(ChartGridWidget, NavigatorShowsFourButtonsEnabledByRow) {
  Points({0, 1, 2}, {5, 6, 7});
  ChartGridPage page = Embed();
  TChartGridNavigator& nav = *page.navigator;
  // isHidden tells whether a button was hidden itself, whatever the state of its parents.
  for (TVuzNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast}) {
    EXPECT_FALSE(nav.Button(b)->isHidden()) << b;
  }
  for (TVuzNavigateBtn b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel}) {
    EXPECT_TRUE(nav.Button(b)->isHidden()) << b;
  }
  EXPECT_EQ(page.grid->CurrentRow(), 2);
  EXPECT_FALSE(nav.Button(nbPrior)->isEnabled());
  EXPECT_FALSE(nav.Button(nbFirst)->isEnabled());
  EXPECT_TRUE(nav.Button(nbNext)->isEnabled());
  // With three points the last row is 4; there Next is disabled and Prior enabled, the reverse of
  // the first row.
  QTest::mouseClick(nav.Button(nbLast), Qt::LeftButton);
  EXPECT_EQ(page.grid->CurrentRow(), 4);
  EXPECT_FALSE(nav.Button(nbNext)->isEnabled());
  EXPECT_TRUE(nav.Button(nbPrior)->isEnabled());
  QTest::mouseClick(nav.Button(nbPrior), Qt::LeftButton);
  EXPECT_EQ(page.grid->CurrentRow(), 3);
  EXPECT_EQ(nav.Button(nbNext)->toolTip(), "Next");
}

TEST_F(ChartGridWidget, NavigatorButtonsShareAnAlignedWidthAndRepeatWhenHeld) {
  TChartGridNavigator nav(&host);
  nav.resize(241, 25);
  std::vector<int> widths;
  for (TVuzNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast}) widths.push_back(nav.Button(b)->width());
  // 241 divided by 4 is 60 with 1 left over, and the third button takes the extra pixel. The last
  // one then starts at 60 + 60 + 61 = 181.
  EXPECT_EQ(widths, (std::vector<int>{60, 60, 61, 60}));
  EXPECT_EQ(nav.Button(nbLast)->x(), 181);
  EXPECT_TRUE(nav.Button(nbNext)->autoRepeat());
  // Both times are in milliseconds: the wait before the first repeat, then the gap between
  // repeats.
  EXPECT_EQ(nav.Button(nbNext)->autoRepeatDelay(), 400);
  EXPECT_EQ(nav.Button(nbNext)->autoRepeatInterval(), 100);
}

}  // namespace
}  // namespace tarv::chart
