#include "chart_editors/chart_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart_editors/chart_editors.h"
#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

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
    host.show();
    return page;
  }
  void Points(std::vector<double> x, std::vector<double> y) {
    series->ClearValues();
    for (size_t i = 0; i < y.size(); ++i) series->AddXYValue(x[i], y[i]);
  }
  std::string Cell(const TChartGrid& grid, int c, int row) {
    return grid.model()->index(row, c).data().toString().toStdString();
  }
  // Types a text into the current cell and applies it with Enter.
  void Type(TChartGrid& grid, int c, int row, const char* text) {
    grid.SetCurrentCell(c, row);
    grid.StartEditing();
    auto& editor = Control<QLineEdit>(grid, "CellEditor");
    editor.selectAll();
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClicks(&editor, text);
    QTest::keyClick(&editor, Qt::Key_Return);
    // The view applies the text once the editor has handled the key.
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid.EditorOpen());
  }

  TCustomChart chart;
  TLineSeries* series = nullptr;
  QWidget host;
};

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
  editor_test::RussianChartScope russian;
  ChartGridPage page = Embed();
  EXPECT_EQ(Cell(*page.grid, 1, 1), "Цвета");
  EXPECT_EQ(Cell(*page.grid, 2, 1), "Текст");
}

TEST_F(ChartGridWidget, AnEmptySeriesShowsOneBlankDataRow) {
  ChartGridPage page = Embed();
  ASSERT_EQ(page.grid->model()->rowCount(), 3);
  EXPECT_EQ(Cell(*page.grid, 3, 2), "");
  // Appending fills that row.
  page.grid->AppendRow();
  EXPECT_EQ(series->PointCount(), 1);
  EXPECT_EQ(page.grid->model()->rowCount(), 3);
}

TEST_F(ChartGridWidget, TypingPastTheLastPointOfAChartAppendsNullPoints) {
  auto* five = chart.AddSeriesOfClass<TLineSeries>();
  for (double y : {1, 2, 3, 4, 5}) five->AddValue(y);
  Points({0, 1, 2}, {1, 2, 3});
  TChartGrid grid(&host);
  grid.SetChart(&chart);
  host.show();
  // Index, labels, Rho's Y, the five-point series' Y.
  ASSERT_EQ(grid.model()->rowCount(), 2 + 5);
  Type(grid, 2, 2 + 4, "7");
  ASSERT_EQ(series->PointCount(), 5);
  EXPECT_TRUE(series->IsNoValue(3));
  EXPECT_FALSE(series->IsNoValue(4));
  EXPECT_EQ(series->YValue(4), 7);
  EXPECT_TRUE(series->ManualData);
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
  const QRect nullCell = grid.visualRect(grid.model()->index(3, 1));
  const QRect normalCell = grid.visualRect(grid.model()->index(2, 1));
  EXPECT_EQ(image.pixelColor(nullCell.center()), grid.palette().color(QPalette::Base));
  EXPECT_EQ(image.pixelColor(normalCell.center()), QColor(Qt::red));
}

TEST_F(ChartGridWidget, EscapeRestoresAValueAndLeavesANullCellNull) {
  Points({0, 1}, {5, 6});
  series->PutValueColor(1, clNone);
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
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
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(series->PointCount(), 3);
  EXPECT_EQ(grid.CurrentRow(), 4);
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(series->PointCount(), 2);
  EXPECT_EQ(grid.model()->rowCount(), 4);
}

TEST_F(ChartGridWidget, ANonNumberChangesNothing) {
  Points({0, 1}, {5, 6});
  ChartGridPage page = Embed();
  Type(*page.grid, 3, 3, "abc");
  EXPECT_EQ(series->YValue(1), 6);
  EXPECT_EQ(series->PointCount(), 2);
  EXPECT_FALSE(series->ManualData);
  EXPECT_EQ(page.grid->model()->rowCount(), 4);
}

TEST_F(ChartGridWidget, DeleteRowKeepsOwnXValues) {
  Points({10, 20, 30}, {1, 2, 3});
  ChartGridPage page = Embed();
  TChartGrid& grid = *page.grid;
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
  colors.AnswerColor(0x00FF00);
  page.grid->SetCurrentCell(1, 3);
  page.grid->EditCellColor();
  EXPECT_EQ(series->ValueColor(1), 0x00FF00u);
  EXPECT_TRUE(series->ManualData);
  EXPECT_EQ(changed, 1);
}

TEST_F(ChartGridWidget, NavigatorShowsFourButtonsEnabledByRow) {
  Points({0, 1, 2}, {5, 6, 7});
  ChartGridPage page = Embed();
  TChartGridNavigator& nav = *page.navigator;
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
  EXPECT_EQ(widths, (std::vector<int>{60, 60, 61, 60}));
  EXPECT_EQ(nav.Button(nbLast)->x(), 181);
  EXPECT_TRUE(nav.Button(nbNext)->autoRepeat());
  EXPECT_EQ(nav.Button(nbNext)->autoRepeatDelay(), 400);
  EXPECT_EQ(nav.Button(nbNext)->autoRepeatInterval(), 100);
}

}  // namespace
}  // namespace tarv::chart
