#include "chart_editors/core/chart_grid_rules.h"

#include <gtest/gtest.h>

#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"

namespace tarv::chart {
namespace {

// A series of X and Y lists (and extra ones) kept in plain vectors.
class FakeSeries : public GridSeries {
 public:
  explicit FakeSeries(std::vector<double> x, std::vector<double> y, int extraLists = 0)
      : lists_{std::move(x), std::move(y)} {
    for (int i = 0; i < extraLists; ++i) lists_.emplace_back(lists_[1].size(), 0.0);
    colors_.assign(lists_[1].size(), clDefault);
    labels_.assign(lists_[1].size(), std::string());
  }
  static FakeSeries Indexed(std::vector<double> y) {
    std::vector<double> x;
    for (size_t i = 0; i < y.size(); ++i) x.push_back(static_cast<double>(i));
    return FakeSeries(x, std::move(y));
  }
  int ListCount() const override { return static_cast<int>(lists_.size()); }
  bool Horizontal() const override { return horizontal; }
  int PointCount() const override { return static_cast<int>(lists_[1].size()); }
  double Value(int list, int index) const override { return lists_[list][index]; }
  bool ListIsDateTime(int list) const override { return list == 0 && xDateTime; }
  std::string ListName(int list) const override { return "L" + std::to_string(list); }
  std::string ValueFormat() const override { return "#,##0.###"; }
  TColor PointColor(int index) const override { return colors_[index]; }
  std::string Label(int index) const override { return labels_[index]; }
  int LabelCount() const override { return static_cast<int>(labels_.size()); }
  bool HasXValues() const override {
    for (size_t i = 0; i < lists_[0].size(); ++i) {
      if (lists_[0][i] != static_cast<double>(i)) return true;
    }
    return false;
  }
  bool HasDataSource() const override { return sourced; }
  void SetManualData() override { manual = true; }
  void AppendNullPoint() override {
    const double x = PointCount();
    for (auto& l : lists_) l.push_back(0);
    lists_[0].back() = x;
    colors_.push_back(clNone);
    labels_.emplace_back();
  }
  void SetValue(int list, int index, double value) override { lists_[list][index] = value; }
  void SetPointColor(int index, TColor color) override { colors_[index] = color; }
  void SetLabel(int index, const std::string& text) override { labels_[index] = text; }
  void DeletePoint(int index, bool renumberX) override {
    for (auto& l : lists_) l.erase(l.begin() + index);
    colors_.erase(colors_.begin() + index);
    labels_.erase(labels_.begin() + index);
    if (renumberX) {
      for (size_t i = 0; i < lists_[0].size(); ++i) lists_[0][i] = static_cast<double>(i);
    }
  }
  void Refresh() override { ++refreshed; }

  const std::vector<double>& X() const { return lists_[0]; }
  const std::vector<double>& Y() const { return lists_[1]; }
  bool horizontal = false;
  bool xDateTime = false;
  bool sourced = false;
  bool manual = false;
  int refreshed = 0;

 private:
  std::vector<std::vector<double>> lists_;
  std::vector<TColor> colors_;
  std::vector<std::string> labels_;
};

ChartGridLayout LayOut(std::vector<GridSeries*> series, ChartGridOptions options = {}) {
  ChartGridLayout layout;
  layout.Recalc(std::move(series), options);
  return layout;
}

TEST(ChartGridLayout, XColumnFollowsShowXValuesAndTheSeriesOwnX) {
  FakeSeries indexed = FakeSeries::Indexed({5, 6, 7});
  FakeSeries ownX({10, 20, 30}, {1, 2, 3});
  struct Case {
    TChartGridShow show;
    GridSeries* series;
    bool xColumn;
  };
  for (const Case& c : {Case{cgsAuto, &indexed, false}, Case{cgsYes, &indexed, true},
                        Case{cgsAuto, &ownX, true}, Case{cgsNo, &ownX, false}}) {
    ChartGridOptions options;
    options.showXValues = c.show;
    const ChartGridLayout layout = LayOut({c.series}, options);
    EXPECT_EQ(layout.SeriesXColumn(0), c.xColumn) << c.show;
    // Index and label columns, then X (when shown) and Y.
    ASSERT_EQ(layout.ColumnCount(), c.xColumn ? 4 : 3);
    EXPECT_EQ(layout.Column(layout.ColumnCount() - 1).list, 1);
    EXPECT_EQ(layout.Column(2).list, c.xColumn ? 0 : 1);
  }
}

TEST(ChartGridLayout, HeaderTextsWidthsAndTheBlankRowOfAnEmptySeries) {
  FakeSeries empty({}, {});
  ChartGridOptions options;
  options.showColors = true;
  options.showXValues = cgsYes;
  const ChartGridLayout layout = LayOut({&empty}, options);
  ASSERT_EQ(layout.ColumnCount(), 5);
  EXPECT_EQ(layout.CellText(0, 1), "#");
  EXPECT_EQ(layout.CellText(1, 1), "Colors");
  EXPECT_EQ(layout.CellText(2, 1), "Text");
  EXPECT_EQ(layout.CellText(3, 1), "X");
  EXPECT_EQ(layout.CellText(4, 1), "Y");
  EXPECT_EQ(layout.ColumnWidth(0), 30);
  EXPECT_EQ(layout.ColumnWidth(1), 40);
  EXPECT_EQ(layout.ColumnWidth(3), 0);
  // Two header rows and one blank data row.
  EXPECT_EQ(layout.RowCount(), 3);
  EXPECT_EQ(layout.CellText(0, 2), "0");
  EXPECT_EQ(layout.CellText(4, 2), "");

  options.fieldNameRow = false;
  const ChartGridLayout one = LayOut({&empty}, options);
  EXPECT_EQ(one.HeaderRows(), 1);
  EXPECT_EQ(one.CellText(0, 0), "#");
  EXPECT_EQ(one.CellText(4, 0), "");
}

TEST(ChartGridLayout, ColumnsOfSeveralSeriesAndAHorizontalOne) {
  FakeSeries a = FakeSeries::Indexed({1, 2});
  FakeSeries b({0, 1, 2}, {1, 2, 3}, 1);  // X, Y and one extra list
  b.horizontal = true;
  const ChartGridLayout layout = LayOut({&a, &b});
  // 0 index, 1 labels, 2 a.Y, then b without X: its first lists, its last left out.
  ASSERT_EQ(layout.ColumnCount(), 5);
  EXPECT_EQ(layout.SeriesOfColumn(2), &a);
  EXPECT_EQ(layout.Column(3).series, 1);
  EXPECT_EQ(layout.Column(3).list, 0);
  EXPECT_EQ(layout.Column(4).list, 1);
  EXPECT_EQ(layout.CellText(4, 1), "Y");
  EXPECT_EQ(layout.FirstColumnOfSeries(1), 3);
  EXPECT_EQ(layout.RowCount(), 2 + 3);
}

TEST(ChartGridLayout, ManySeriesEachKeepTheirXFlag) {
  // More series than any fixed table: the flags grow with the chart.
  std::vector<FakeSeries> series;
  for (int i = 0; i < 1500; ++i) {
    series.push_back(i % 2 ? FakeSeries({3, 5}, {1, 2}) : FakeSeries::Indexed({1, 2}));
  }
  std::vector<GridSeries*> shown;
  for (auto& s : series) shown.push_back(&s);
  const ChartGridLayout layout = LayOut(shown);
  EXPECT_FALSE(layout.SeriesXColumn(1498));
  EXPECT_TRUE(layout.SeriesXColumn(1499));
  EXPECT_EQ(layout.SeriesOfColumn(layout.ColumnCount() - 1), &series.back());
}

TEST(ChartGridEdits, TypingPastTheLastPointAppendsNullPointsUpToIt) {
  FakeSeries five = FakeSeries::Indexed({1, 2, 3, 4, 5});
  FakeSeries three = FakeSeries::Indexed({1, 2, 3});
  ChartGridLayout layout = LayOut({&five, &three});
  ASSERT_EQ(layout.RowCount(), 2 + 5);
  // Column 3 is the second series' Y; data row 4 is grid row 6.
  EXPECT_EQ(layout.ApplyText(3, 2 + 4, "7"), ChartGridLayout::EditResult::Stored);
  ASSERT_EQ(three.PointCount(), 5);
  EXPECT_TRUE(three.IsNull(3));
  EXPECT_FALSE(three.IsNull(4));
  EXPECT_EQ(three.Y()[4], 7);
  EXPECT_TRUE(three.manual);
  EXPECT_TRUE(five.manual);
  EXPECT_EQ(layout.CellText(3, 2 + 4), "7");
}

TEST(ChartGridEdits, ABlankMakesANullPointAndAValueMakesItNormalAgain) {
  FakeSeries s = FakeSeries::Indexed({1, 2, 3});
  ChartGridOptions options;
  options.showColors = true;
  ChartGridLayout layout = LayOut({&s}, options);
  const TColor grid = 0x123456;
  EXPECT_EQ(layout.CellColor(3, grid), clDefault);
  EXPECT_EQ(layout.ApplyText(3, 3, ""), ChartGridLayout::EditResult::MadeNull);
  EXPECT_TRUE(s.IsNull(1));
  EXPECT_EQ(layout.CellColor(3, grid), grid);
  EXPECT_EQ(layout.CellColor(9, grid), grid);
  EXPECT_EQ(layout.ApplyText(3, 3, "4,5"), ChartGridLayout::EditResult::Rejected);
  EXPECT_EQ(layout.ApplyText(3, 3, "4.5"), ChartGridLayout::EditResult::Stored);
  EXPECT_FALSE(s.IsNull(1));
  EXPECT_EQ(s.PointColor(1), clDefault);
  EXPECT_EQ(s.Y()[1], 4.5);
}

TEST(ChartGridEdits, ARejectedTextChangesNothing) {
  FakeSeries s = FakeSeries::Indexed({1, 2, 3});
  ChartGridLayout layout = LayOut({&s});
  for (const char* text : {"abc", "1x", "-", "1e"}) {
    // Past the last point: nothing is appended either.
    EXPECT_EQ(layout.ApplyText(2, 2 + 6, text), ChartGridLayout::EditResult::Rejected) << text;
  }
  EXPECT_EQ(s.PointCount(), 3);
  EXPECT_FALSE(s.manual);
  EXPECT_EQ(s.refreshed, 0);
  EXPECT_EQ(layout.RowCount(), 5);
}

TEST(ChartGridEdits, TextsFollowTheEngineLocaleAndDateTimeLists) {
  const NumberLocale saved = EngineNumberLocale();
  NumberLocale comma = saved;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = " ";
  SetEngineNumberLocale(comma);
  FakeSeries s({0, 1}, {1.5, 2});
  s.xDateTime = true;
  ChartGridOptions options;
  options.showXValues = cgsYes;
  ChartGridLayout layout = LayOut({&s}, options);
  EXPECT_EQ(layout.CellText(3, 2), "1,5");
  EXPECT_EQ(layout.ApplyText(3, 2, "2,25"), ChartGridLayout::EditResult::Stored);
  EXPECT_EQ(s.Y()[0], 2.25);
  EXPECT_EQ(layout.ApplyText(3, 2, "2.25.1"), ChartGridLayout::EditResult::Rejected);
  // X is a date-time list: a date and time from 1 on, a time below.
  EXPECT_EQ(layout.ApplyText(2, 2, "01.02.2024 12:30:00"), ChartGridLayout::EditResult::Stored);
  EXPECT_EQ(layout.CellText(2, 2), "01.02.2024 12:30:00");
  EXPECT_EQ(layout.ApplyText(2, 3, "06:00:00"), ChartGridLayout::EditResult::Stored);
  EXPECT_EQ(s.X()[1], 0.25);
  EXPECT_EQ(layout.CellText(2, 3), "06:00:00");
  EXPECT_EQ(layout.ApplyText(2, 3, "noon"), ChartGridLayout::EditResult::Rejected);
  SetEngineNumberLocale(saved);
}

TEST(ChartGridEdits, HeaderIndexAndColourCellsIgnoreTexts) {
  FakeSeries s = FakeSeries::Indexed({1});
  ChartGridOptions options;
  options.showColors = true;
  ChartGridLayout layout = LayOut({&s}, options);
  EXPECT_EQ(layout.ApplyText(3, 1, "5"), ChartGridLayout::EditResult::Ignored);
  EXPECT_EQ(layout.ApplyText(0, 2, "5"), ChartGridLayout::EditResult::Ignored);
  EXPECT_EQ(layout.ApplyText(1, 2, "5"), ChartGridLayout::EditResult::Ignored);
  EXPECT_FALSE(layout.CanEditCell(1, 2));
  EXPECT_TRUE(layout.CanEditCell(3, 2));
  s.sourced = true;
  EXPECT_FALSE(layout.CanEditCell(3, 2));
  EXPECT_FALSE(s.manual);
}

TEST(ChartGridEdits, LabelsAppendUpToTheRowInEverySeries) {
  FakeSeries a = FakeSeries::Indexed({1});
  FakeSeries b = FakeSeries::Indexed({1, 2});
  ChartGridLayout layout = LayOut({&a, &b});
  EXPECT_EQ(layout.ApplyText(1, 2 + 2, "peak"), ChartGridLayout::EditResult::Stored);
  EXPECT_EQ(a.PointCount(), 3);
  EXPECT_EQ(b.Label(2), "peak");
  EXPECT_EQ(layout.CellText(1, 4), "peak");
}

TEST(ChartGridRows, AppendRowOnEmptyAndFilledSeries) {
  FakeSeries empty({}, {});
  ChartGridLayout layout = LayOut({&empty});
  layout.AppendRow();
  EXPECT_EQ(empty.PointCount(), 1);
  EXPECT_EQ(layout.RowCount(), 3);  // the blank row took the point
  layout.AppendRow();
  EXPECT_EQ(layout.RowCount(), 4);
  EXPECT_EQ(empty.X()[1], 1);
}

TEST(ChartGridRows, AppendRowOnAChartAddsARowWhenAnySeriesHadPoints) {
  FakeSeries filled = FakeSeries::Indexed({1, 2});
  FakeSeries empty({}, {});
  ChartGridLayout layout = LayOut({&filled, &empty});  // the last series is empty
  layout.AppendRow();
  EXPECT_EQ(layout.RowCount(), 2 + 3);
  EXPECT_EQ(empty.PointCount(), 1);
}

TEST(ChartGridRows, UpOnAnEmptyAppendedLastRowRemovesIt) {
  FakeSeries s = FakeSeries::Indexed({1, 2});
  ChartGridLayout layout = LayOut({&s});
  ASSERT_TRUE(layout.AppendPoint(2));
  EXPECT_EQ(layout.RowCount(), 5);
  EXPECT_TRUE(layout.RemoveEmptyLastRow(2));
  EXPECT_EQ(s.PointCount(), 2);
  EXPECT_EQ(layout.RowCount(), 4);
  // A last row with a value stays.
  EXPECT_FALSE(layout.RemoveEmptyLastRow(2));
  // So does a null point with a label.
  layout.AppendPoint(2);
  s.SetLabel(2, "kept");
  EXPECT_FALSE(layout.RemoveEmptyLastRow(2));
}

TEST(ChartGridRows, DeleteRowRenumbersOnlyIndexLikeX) {
  struct Case {
    std::vector<double> x;
    TChartGridShow show;
    std::vector<double> xAfter;
  };
  for (const Case& c : {Case{{10, 20, 30}, cgsNo, {10, 30}},
                        Case{{10, 20, 30}, cgsAuto, {10, 30}},
                        Case{{0, 1, 2}, cgsAuto, {0, 1}},
                        Case{{0, 1, 2}, cgsYes, {0, 2}}}) {
    FakeSeries s(c.x, {1, 2, 3});
    ChartGridOptions options;
    options.showXValues = c.show;
    ChartGridLayout layout = LayOut({&s}, options);
    ASSERT_TRUE(layout.DeleteRow(2 + 1));
    EXPECT_EQ(s.X(), c.xAfter) << c.show;
    EXPECT_EQ(s.Y(), (std::vector<double>{1, 3}));
    EXPECT_EQ(layout.RowCount(), 4);
  }
}

TEST(ChartGridRows, DeleteRowSkipsSeriesWithoutThatPointAndKeepsOneBlankRow) {
  FakeSeries a = FakeSeries::Indexed({1, 2, 3});
  FakeSeries b = FakeSeries::Indexed({1});
  ChartGridLayout layout = LayOut({&a, &b});
  EXPECT_FALSE(layout.DeleteRow(1));
  layout.DeleteRow(2 + 2);
  EXPECT_EQ(a.PointCount(), 2);
  EXPECT_EQ(b.PointCount(), 1);
  layout.DeleteRow(2);
  layout.DeleteRow(2);
  EXPECT_EQ(a.PointCount(), 0);
  EXPECT_EQ(layout.RowCount(), 3);
}

TEST(NavigatorLayout, ExtraPixelsSpreadFromTheMiddle) {
  std::array<bool, kNavButtonCount> four{};
  four[nbFirst] = four[nbPrior] = four[nbNext] = four[nbLast] = true;
  const NavigatorPlaces p = LayOutNavigator(241, 25, four, true, false);
  EXPECT_EQ(p.width, 241);
  EXPECT_EQ((std::array<int, 4>{p.buttonWidth[0], p.buttonWidth[1], p.buttonWidth[2],
                                p.buttonWidth[3]}),
            (std::array<int, 4>{60, 60, 61, 60}));
  EXPECT_EQ(p.left[nbNext], 120);
  EXPECT_EQ(p.left[nbLast], 181);
  EXPECT_EQ(p.left[nbInsert], 242);
  EXPECT_EQ(p.buttonHeight, 25);

  const NavigatorPlaces loose = LayOutNavigator(241, 10, four, false, true);
  EXPECT_EQ(loose.width, 240);
  EXPECT_EQ(loose.height, 18);
  EXPECT_EQ(loose.buttonHeight, 14);
  EXPECT_EQ(loose.buttonWidth[nbNext], 60);

  std::array<bool, kNavButtonCount> all;
  all.fill(true);
  const NavigatorPlaces tight = LayOutNavigator(100, 25, all, true, false);
  EXPECT_EQ(tight.width, 9 * 20);
  int sum = 0;
  for (int w : tight.buttonWidth) sum += w;
  EXPECT_EQ(sum, 180);

  // Nine buttons sharing 185: five extra pixels, one each to five buttons.
  const NavigatorPlaces spread = LayOutNavigator(185, 25, all, true, false);
  sum = 0;
  for (int i = 0; i < kNavButtonCount; ++i) sum += spread.buttonWidth[i];
  EXPECT_EQ(sum, 185);
  EXPECT_EQ(spread.left[nbCancel] + spread.buttonWidth[nbCancel], 185);
}

TEST(GridNavigator, FirstAndPriorOffOnTheFirstDataRowNextAndLastOnTheLast) {
  GridNavigatorState s;
  s.firstDataRow = 2;
  s.rowCount = 6;
  s.seriesBound = true;
  s.shownSeriesHavePoints = true;
  s.row = 2;
  auto on = GridNavigatorEnabled(s);
  EXPECT_FALSE(on[nbFirst]);
  EXPECT_FALSE(on[nbPrior]);
  EXPECT_TRUE(on[nbNext]);
  EXPECT_TRUE(on[nbDelete]);
  s.row = 5;
  on = GridNavigatorEnabled(s);
  EXPECT_TRUE(on[nbPrior]);
  EXPECT_FALSE(on[nbNext]);
  EXPECT_FALSE(on[nbLast]);
  EXPECT_FALSE(on[nbPost]);
  s.editorOpen = true;
  s.seriesBound = false;
  s.chartHasSeries = true;
  on = GridNavigatorEnabled(s);
  EXPECT_TRUE(on[nbPost]);
  EXPECT_TRUE(on[nbCancel]);
  EXPECT_FALSE(on[nbInsert]);
  EXPECT_FALSE(on[nbDelete]);
}

}  // namespace
}  // namespace tarv::chart
