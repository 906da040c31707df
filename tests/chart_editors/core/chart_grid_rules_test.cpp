/*
 * Checks how a ChartGridLayout maps grid cells to series points and back, together with the
 * distinct value helper and the navigator's placing and enabling rules. A test builds series in
 * memory, passes their addresses through LayOut, then reads cells or applies edits. Edits write
 * through to the series, so tests look both at the layout's texts and row counts and at the
 * series' own lists. With the usual two header rows, point n sits on grid row 2 + n, which is why
 * many rows are written as sums.
 */
#include "chart_editors/core/chart_grid_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"

namespace tarv::chart {
namespace {

// A series of X and Y lists (and extra ones) kept in plain vectors.
class FakeSeries : public GridSeries {
 public:
  // List 0 is X and list 1 is Y; extra lists are filled with zeros. The per-point vectors take
  // their size from Y, so x must be as long as y or the lists fall out of step.
  explicit FakeSeries(std::vector<double> x, std::vector<double> y, int extraLists = 0)
      : lists_{std::move(x), std::move(y)} {
    for (int i = 0; i < extraLists; ++i) lists_.emplace_back(lists_[1].size(), 0.0);
    colors_.assign(lists_[1].size(), clDefault);
    labels_.assign(lists_[1].size(), std::string());
  }
  // X equals the index here, so HasXValues is false and the layout treats the series as having no
  // X of its own.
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
  // One X that differs from its index is enough: {10, 20, 30} is the series' own X, {0, 1, 2} is
  // not, and neither is an empty list.
  bool HasXValues() const override {
    for (size_t i = 0; i < lists_[0].size(); ++i) {
      if (lists_[0][i] != static_cast<double>(i)) return true;
    }
    return false;
  }
  bool HasDataSource() const override { return sourced; }
  void SetManualData() override { manual = true; }
  void AppendNullPoint() override {
    // Read before the lists grow, because PointCount is the size of the Y list. With three points
    // the new one gets X 3, its own index; read afterwards it would be 4.
    const double x = PointCount();
    for (auto& l : lists_) l.push_back(0);
    lists_[0].back() = x;
    // The fake holds no separate null flag; the colour clNone is what sets an appended point apart
    // from a normal one whose value is 0.
    colors_.push_back(clNone);
    labels_.emplace_back();
  }
  void SetValue(int list, int index, double value) override { lists_[list][index] = value; }
  void SetPointColor(int index, TColor color) override { colors_[index] = color; }
  void SetLabel(int index, const std::string& text) override { labels_[index] = text; }
  // The same index leaves every vector, which keeps values, colours and labels aligned. The index
  // must exist, as erasing at the end is undefined. Renumbering makes X the index again: {0, 1, 2}
  // without point 1 is {0, 2}, then {0, 1}.
  void DeletePoint(int index, bool renumberX) override {
    for (auto& l : lists_) l.erase(l.begin() + index);
    colors_.erase(colors_.begin() + index);
    labels_.erase(labels_.begin() + index);
    if (renumberX) {
      for (size_t i = 0; i < lists_[0].size(); ++i) lists_[0][i] = static_cast<double>(i);
    }
  }
  // Counted so that a test can prove an edit that was turned down caused no refresh.
  void Refresh() override { ++refreshed; }

  const std::vector<double>& X() const { return lists_[0]; }
  const std::vector<double>& Y() const { return lists_[1]; }
  bool horizontal = false;
  bool xDateTime = false;
  // Stands for a series fed by a data source, whose value cells the layout must not let the user
  // edit.
  bool sourced = false;
  bool manual = false;
  int refreshed = 0;

 private:
  std::vector<std::vector<double>> lists_;
  std::vector<TColor> colors_;
  std::vector<std::string> labels_;
};

// A 3-D grid: X, the value (Y) and Z in list 2; added points go to the end.
class FakeGridSeries : public FakeSeries {
 public:
  // One point per (x, z, y).
  explicit FakeGridSeries(const std::vector<std::array<double, 3>>& points)
      : FakeSeries({}, {}, 1) {
    // The triples come as x, z, y while the lists run X, Y, Z, so y goes to list 1. AddGridPoint
    // leaves a null point, hence the colour has to be set to clDefault to make it a normal one.
    for (const auto& [x, z, y] : points) {
      const int i = AddGridPoint(x, z);
      SetValue(1, i, y);
      SetPointColor(i, clDefault);
    }
  }
  bool HasGrid3DData() const override { return true; }
  // Overwrites the index that AppendNullPoint put into X and returns the new point's index. It
  // does not look for a point already at this x and z, so one place can be held twice.
  int AddGridPoint(double x, double z) override {
    AppendNullPoint();
    SetValue(0, PointCount() - 1, x);
    SetValue(2, PointCount() - 1, z);
    return PointCount() - 1;
  }
  std::string ListName(int list) const override { return list == 2 ? "Z" : FakeSeries::ListName(list); }
};

// The layout hands back these same pointers from SeriesOfColumn and MatrixSeries, so the caller's
// series must outlive the returned layout.
ChartGridLayout LayOut(std::vector<GridSeries*> series, ChartGridOptions options = {}) {
  ChartGridLayout layout;
  layout.Recalc(std::move(series), options);
  return layout;
}

// cgsAuto follows HasXValues, while cgsYes and cgsNo override it in either direction. X takes
// column 2 when shown and pushes Y to column 3.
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

// The colours column comes in between index and labels, which moves X to column 3 and Y to column
// 4. A series without points still gets one row, numbered 0, so there is somewhere to type.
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

  // Without the field name row the index heading moves up to row 0, and the Y column no longer
  // shows its "Y".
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
  // The row count follows the longest series: the 3 points of b, not the 2 of a.
  EXPECT_EQ(layout.RowCount(), 2 + 3);
}

TEST(ChartGridLayout, ManySeriesEachKeepTheirXFlag) {
  // More series than any fixed table: the flags grow with the chart.
  std::vector<FakeSeries> series;
  // Odd series have X {3, 5} and so an X column, even ones are index-like and have none. The last
  // two, 1498 and 1499, therefore must differ.
  for (int i = 0; i < 1500; ++i) {
    series.push_back(i % 2 ? FakeSeries({3, 5}, {1, 2}) : FakeSeries::Indexed({1, 2}));
  }
  // Addresses are taken once the vector is complete; an earlier push_back could move the elements
  // and leave the pointers dangling.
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
  // CellColor takes a grid row: 3 is point 1 and 9 lies past the last point. The colour passed in
  // is the fallback for a null point and for a row without one.
  EXPECT_EQ(layout.CellColor(3, grid), clDefault);
  EXPECT_EQ(layout.ApplyText(3, 3, ""), ChartGridLayout::EditResult::MadeNull);
  EXPECT_TRUE(s.IsNull(1));
  EXPECT_EQ(layout.CellColor(3, grid), grid);
  EXPECT_EQ(layout.CellColor(9, grid), grid);
  EXPECT_EQ(layout.ApplyText(3, 3, "4,5"), ChartGridLayout::EditResult::Rejected);
  EXPECT_EQ(layout.ApplyText(3, 3, "4.5"), ChartGridLayout::EditResult::Stored);
  EXPECT_FALSE(s.IsNull(1));
  // Storing a value must also replace the clNone colour left by the blank, otherwise the point
  // would still look null.
  EXPECT_EQ(s.PointColor(1), clDefault);
  EXPECT_EQ(s.Y()[1], 4.5);
}

TEST(ChartGridEdits, ARejectedTextChangesNothing) {
  FakeSeries s = FakeSeries::Indexed({1, 2, 3});
  ChartGridLayout layout = LayOut({&s});
  // Each text is unusable as a number, including ones with a valid beginning such as "1x" and
  // "1e". Row 2 + 6 would need points 3 to 6 appended, so the text has to be checked before the
  // series is touched.
  for (const char* text : {"abc", "1x", "-", "1e"}) {
    // Past the last point: nothing is appended either.
    EXPECT_EQ(layout.ApplyText(2, 2 + 6, text), ChartGridLayout::EditResult::Rejected) << text;
  }
  EXPECT_EQ(s.PointCount(), 3);
  EXPECT_FALSE(s.manual);
  EXPECT_EQ(s.refreshed, 0);
  EXPECT_EQ(layout.RowCount(), 5);
}

// The grid asks before it applies: a text is refused exactly where applying it
// would reject it, in every cell of plain, date-time, labelled and matrix layouts.
TEST(ChartGridEdits, ARefusedTextIsOneApplyingWouldReject) {
  // Mixes broken numbers, blanks, valid numbers, date-time texts and a plain word, since what one
  // column accepts another refuses: "label" suits a label cell but is no number.
  const char* texts[] = {"abc", "1x", "-", "1e", "", "  ", "4.5", "-2", "01.02.2024 12:30:00", "06:00:00", "label"};
  struct Layout {
    const char* name;
    // A factory rather than a ready series: applying a text changes the points, and each
    // combination must start from the same data.
    std::function<std::unique_ptr<FakeSeries>()> series;
    ChartGridOptions options;
  };
  ChartGridOptions dates;
  dates.showXValues = cgsYes;
  ChartGridOptions labels;
  labels.showLabels = true;
  ChartGridOptions matrix;
  matrix.matrixMode = true;
  const Layout layouts[] = {
      {"plain", [] { return std::make_unique<FakeSeries>(FakeSeries::Indexed({1, 2, 3})); }, {}},
      {"date-time X",
       [] {
         auto s = std::make_unique<FakeSeries>(std::vector<double>{0, 1}, std::vector<double>{1.5, 2});
         s->xDateTime = true;
         return s;
       },
       dates},
      {"labels", [] { return std::make_unique<FakeSeries>(FakeSeries::Indexed({1, 2})); }, labels},
      {"matrix", [] { return std::make_unique<FakeGridSeries>(std::vector<std::array<double, 3>>{{0, 0, 1}, {1, 1, 2}}); },
       matrix},
  };
  int refused = 0;
  for (const Layout& l : layouts) {
    const int columns = [&] {
      auto s = l.series();
      return LayOut({s.get()}, l.options).ColumnCount();
    }();
    for (int c = 0; c < columns; ++c) {
      // Five rows take in the two header rows and the points. The date-time and labels layouts
      // have two points, so their row 4 also tries the place past the end.
      for (int row = 0; row < 5; ++row) {
        for (const char* text : texts) {
          auto s = l.series();
          ChartGridLayout layout = LayOut({s.get()}, l.options);
          // Asked before applying, because ApplyText may append or alter points and the answer
          // would then be about a different grid.
          const bool refuses = layout.RefusesText(c, row, text);
          const bool rejected = layout.ApplyText(c, row, text) == ChartGridLayout::EditResult::Rejected;
          EXPECT_EQ(refuses, rejected) << l.name << " (" << c << ", " << row << ") \"" << text << "\"";
          refused += refuses;
        }
      }
    }
  }
  // Guards against an empty success: if neither call ever turned a text down, the comparisons
  // above would all agree and prove nothing.
  EXPECT_GT(refused, 10) << "texts refused at all";
}

TEST(ChartGridEdits, TextsFollowTheEngineLocaleAndDateTimeLists) {
  // The locale is global to the process, so it is put back at the end. The checks in between are
  // EXPECTs, which carry on after a failure; a failing ASSERT would return early and leave the
  // comma locale to later tests.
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
  // Date-times count in days, so six hours are 6 / 24 = 0.25. Being below 1, the value is shown as
  // a time without a date.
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
  // The second header row, the index column and the colours column in turn. Ignored differs from
  // Rejected: the text is not judged at all, because these cells take none.
  EXPECT_EQ(layout.ApplyText(3, 1, "5"), ChartGridLayout::EditResult::Ignored);
  EXPECT_EQ(layout.ApplyText(0, 2, "5"), ChartGridLayout::EditResult::Ignored);
  EXPECT_EQ(layout.ApplyText(1, 2, "5"), ChartGridLayout::EditResult::Ignored);
  EXPECT_FALSE(layout.CanEditCell(1, 2));
  EXPECT_TRUE(layout.CanEditCell(3, 2));
  // Set after the layout was built and without a new Recalc, so CanEditCell has to ask the series
  // at the time of the call.
  s.sourced = true;
  EXPECT_FALSE(layout.CanEditCell(3, 2));
  EXPECT_FALSE(s.manual);
}

TEST(ChartGridEdits, LabelsAppendUpToTheRowInEverySeries) {
  FakeSeries a = FakeSeries::Indexed({1});
  FakeSeries b = FakeSeries::Indexed({1, 2});
  ChartGridLayout layout = LayOut({&a, &b});
  // The label column is shared by the series, so each is filled up to point 2: a grows from 1
  // point to 3 and b from 2 to 3.
  EXPECT_EQ(layout.ApplyText(1, 2 + 2, "peak"), ChartGridLayout::EditResult::Stored);
  EXPECT_EQ(a.PointCount(), 3);
  EXPECT_EQ(b.Label(2), "peak");
  EXPECT_EQ(layout.CellText(1, 4), "peak");
}

TEST(ChartGridRows, AppendRowOnEmptyAndFilledSeries) {
  FakeSeries empty({}, {});
  ChartGridLayout layout = LayOut({&empty});
  // The grid already shows a blank row for the empty series, so the first append gives that row a
  // point and the count stays 3. The second one adds a real row.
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
  // The filled series grows from 2 points to 3, which gives the extra row. The empty one gets a
  // single point and is not padded to the same length.
  layout.AppendRow();
  EXPECT_EQ(layout.RowCount(), 2 + 3);
  EXPECT_EQ(empty.PointCount(), 1);
}

TEST(ChartGridRows, UpOnAnEmptyAppendedLastRowRemovesIt) {
  FakeSeries s = FakeSeries::Indexed({1, 2});
  ChartGridLayout layout = LayOut({&s});
  ASSERT_TRUE(layout.AppendPoint(2));
  EXPECT_EQ(layout.RowCount(), 5);
  // The appended point is null and has no label, which is what counts as empty here; the grid goes
  // from 5 rows back to 4.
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
  // Row 3 is point 1. Own X values keep their gap even when hidden: {10, 20, 30} becomes {10, 30}.
  // Index-like X closes up to {0, 1} under cgsAuto, but cgsYes shows X as data, so {0, 2} stays as
  // it is.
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
  // Row 1 is a header, so there is nothing to delete.
  EXPECT_FALSE(layout.DeleteRow(1));
  layout.DeleteRow(2 + 2);
  EXPECT_EQ(a.PointCount(), 2);
  EXPECT_EQ(b.PointCount(), 1);
  // The first call removes point 0 from both series, which empties b; the second takes the last
  // point of a. The blank row then remains below the two headers.
  layout.DeleteRow(2);
  layout.DeleteRow(2);
  EXPECT_EQ(a.PointCount(), 0);
  EXPECT_EQ(layout.RowCount(), 3);
}

// Values are compared exactly, with no tolerance: in doubles 0.1 + 0.2 lies just above 0.3, so
// both stay, in that order. NaN equals nothing, not even itself, and has to be dropped or it could
// be neither sorted nor merged.
TEST(GridDistinctValues, SortedOnceEachExactlyWithoutNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> in, out;
  };
  for (const Case& c : {Case{{}, {}}, Case{{3, 1, 3, 2, 1}, {1, 2, 3}},
                        Case{{nan, 1, nan}, {1}}, Case{{nan}, {}},
                        Case{{0.1 + 0.2, 0.3}, {0.3, 0.1 + 0.2}},
                        Case{{inf, -inf, 1e300, inf}, {-inf, 1e300, inf}}}) {
    EXPECT_EQ(DistinctValues(c.in), c.out);
  }
  // Minus zero and zero are one value.
  EXPECT_EQ(DistinctValues({-0.0, 0.0, -0.0}).size(), 1u);
}

// Every cell text, row by row.
std::vector<std::vector<std::string>> Texts(const ChartGridLayout& layout) {
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(layout.RowCount()));
  for (int row = 0; row < layout.RowCount(); ++row) {
    for (int c = 0; c < layout.ColumnCount(); ++c) rows[row].push_back(layout.CellText(c, row));
  }
  return rows;
}

// Colours are switched on and the field name row off on purpose: matrix mode shows no colours
// column and keeps its two header rows regardless.
ChartGridOptions Matrix() {
  ChartGridOptions options;
  options.matrixMode = true;
  options.showColors = true;
  options.fieldNameRow = false;
  return options;
}

TEST(ChartGridMatrix, AColumnPerXARowPerZHeadersShowTheValues) {
  // Three X by two Z, in no particular order: columns follow X, rows Z.
  FakeGridSeries grid({{2, 1, 21}, {1, 2, 12}, {3, 1, 31}, {1, 1, 11}, {3, 2, 32}, {2, 2, 22}});
  // Longer than the grid series, so a layout that counted the rows or columns of this one would
  // give other sizes.
  FakeSeries plain = FakeSeries::Indexed({1, 2, 3, 4, 5, 6, 7, 8});
  // The first series with grid data is shown; colours and labels are not.
  const ChartGridLayout layout = LayOut({&plain, &grid}, Matrix());
  EXPECT_EQ(layout.MatrixSeries(), &grid);
  EXPECT_EQ(layout.HeaderRows(), 2);
  ASSERT_EQ(layout.ColumnCount(), 1 + 3);
  ASSERT_EQ(layout.RowCount(), 2 + 2);
  EXPECT_EQ(layout.ColorsColumn(), -1);
  EXPECT_EQ(layout.LabelsColumn(), -1);
  EXPECT_EQ(Texts(layout), (std::vector<std::vector<std::string>>{
                               {"", "", "", ""},
                               {"#", "1", "2", "3"},
                               {"1", "11", "21", "31"},
                               {"2", "12", "22", "32"},
                           }));
  for (int c = 1; c < 4; ++c) EXPECT_EQ(layout.SeriesOfColumn(c), &grid);
  EXPECT_EQ(layout.SeriesOfColumn(0), nullptr);
  EXPECT_EQ(layout.FirstColumnOfSeries(1), 1);
  // Column 2 is X 2 and row 3 is Z 2, which is the point {2, 2, 22}, last in the list and so index
  // 5.
  EXPECT_EQ(layout.PointOfCell(2, 3), 5);
  EXPECT_TRUE(layout.CanEditCell(3, 2));
  EXPECT_FALSE(layout.CanEditCell(0, 2));
}

TEST(ChartGridMatrix, IrregularAndSparseGridsShowEveryPoint) {
  // X 0, 10, 25 and Z -1, 5 with two places empty and one place held twice.
  FakeGridSeries grid({{0, -1, 1}, {25, 5, 2}, {10, -1, 3}, {10, -1, 4}});
  const ChartGridLayout layout = LayOut({&grid}, Matrix());
  // The place X 10, Z -1 shows the first of its points.
  EXPECT_EQ(Texts(layout), (std::vector<std::vector<std::string>>{
                               {"", "", "", ""},
                               {"#", "0", "10", "25"},
                               {"-1", "1", "3", ""},
                               {"5", "", "", "2"},
                           }));
  // X 0, Z 5 has no point, hence -1. Points 2 and 3 both sit at X 10, Z -1, and the lower index
  // wins, so the cell shows 3 and not 4.
  EXPECT_EQ(layout.PointOfCell(1, 3), -1);
  EXPECT_EQ(layout.PointOfCell(2, 2), 2);
}

TEST(ChartGridMatrix, TextsStoreAtTheCellsXAndZ) {
  using R = ChartGridLayout::EditResult;
  struct Case {
    int c, row;
    const char* text;
    R result;
    int points;           // afterwards
    std::string cellText; // afterwards
  };
  // X 1, 2 by Z 1, 2; the place X 2, Z 2 is empty.
  for (const Case& k : {Case{1, 2, "7", R::Stored, 3, "7"},
                        Case{2, 3, "8.5", R::Stored, 4, "8.5"},  // fills the empty place
                        Case{2, 3, "", R::Ignored, 3, ""},       // nothing there to make null
                        Case{1, 3, "", R::MadeNull, 3, "12"},
                        Case{1, 2, "abc", R::Rejected, 3, "11"},
                        Case{2, 3, "abc", R::Rejected, 3, ""},
                        Case{0, 2, "5", R::Ignored, 3, "1"},
                        Case{1, 1, "5", R::Ignored, 3, "1"}}) {
    // Built anew for each case, since an applied text changes the points. Column 2, row 3 is X 2,
    // Z 2: storing 8.5 there adds a fourth point.
    FakeGridSeries grid({{1, 1, 11}, {2, 1, 21}, {1, 2, 12}});
    ChartGridLayout layout = LayOut({&grid}, Matrix());
    EXPECT_EQ(layout.ApplyText(k.c, k.row, k.text), k.result) << k.text;
    EXPECT_EQ(grid.PointCount(), k.points) << k.text;
    EXPECT_EQ(layout.CellText(k.c, k.row), k.cellText) << k.text;
    EXPECT_EQ(grid.manual, k.result == R::Stored || k.result == R::MadeNull) << k.text;
    // The size never changes, because a filled place reuses an X and a Z that already have their
    // column and row: 2 headers + 2 Z, and 1 index column + 2 X.
    EXPECT_EQ(layout.RowCount(), 4);
    EXPECT_EQ(layout.ColumnCount(), 3);
  }
  FakeGridSeries grid({{1, 1, 11}, {2, 1, 21}, {1, 2, 12}});
  ChartGridLayout layout = LayOut({&grid}, Matrix());
  // Column 1, row 3 is X 1, Z 2, held by point 2. Blanking keeps the point in the list as null, so
  // the next value goes into it again instead of adding another.
  layout.ApplyText(1, 3, "");
  EXPECT_TRUE(grid.IsNull(2));
  layout.ApplyText(1, 3, "4");
  EXPECT_FALSE(grid.IsNull(2));
  EXPECT_EQ(grid.Y()[2], 4);
}

TEST(ChartGridMatrix, RowsAreNotAppendedOrDeletedByIndex) {
  FakeGridSeries grid({{1, 1, 11}, {2, 1, 21}, {1, 2, 12}, {2, 2, 22}});
  ChartGridLayout layout = LayOut({&grid}, Matrix());
  // A matrix row stands for a Z value and not for one point, so none of the row operations has a
  // point index to work on. In the plain layout row 2 would be point 0.
  EXPECT_FALSE(layout.AppendRow());
  EXPECT_FALSE(layout.AppendPoint(1));
  EXPECT_FALSE(layout.RemoveEmptyLastRow(1));
  EXPECT_FALSE(layout.DeleteRow(2));
  EXPECT_EQ(grid.PointCount(), 4);
  EXPECT_EQ(layout.RowCount(), 4);
}

TEST(ChartGridMatrix, WithoutGridDataOnlyTheBlankRow) {
  FakeSeries plain = FakeSeries::Indexed({1, 2});
  FakeGridSeries empty({});
  // The second list adds a series that reports grid data but has no points; it must give the same
  // bare grid as having no such series at all.
  for (std::vector<GridSeries*> shown : {std::vector<GridSeries*>{&plain},
                                         std::vector<GridSeries*>{&plain, &empty}}) {
    ChartGridLayout layout = LayOut(shown, Matrix());
    EXPECT_EQ(layout.ColumnCount(), 1);
    EXPECT_EQ(layout.RowCount(), 3);
    EXPECT_EQ(layout.CellText(0, 2), "");
    // Column 1 does not exist here, as the index column is the single one; the text is ignored and
    // the plain series stays untouched.
    EXPECT_EQ(layout.ApplyText(1, 2, "5"), ChartGridLayout::EditResult::Ignored);
    EXPECT_EQ(plain.PointCount(), 2);
  }
}

TEST(ChartGridLayout, PointCellsAndColourCellsOfExistingPoints) {
  FakeSeries s = FakeSeries::Indexed({1, 2});
  ChartGridOptions options;
  options.showColors = true;
  const ChartGridLayout layout = LayOut({&s}, options);
  struct Case {
    int c, row, point;
    bool colorCell;
  };
  // 0 index, 1 colours, 2 labels, 3 Y; rows 2 and 3 hold points.
  for (const Case& k : {Case{1, 2, 0, true}, Case{1, 3, 1, true}, Case{1, 4, -1, false},
                        Case{1, 1, -1, false}, Case{3, 3, 1, false}, Case{2, 2, -1, false},
                        Case{0, 2, -1, false}, Case{-1, 2, -1, false}}) {
    EXPECT_EQ(layout.PointOfCell(k.c, k.row), k.point) << k.c << "," << k.row;
    EXPECT_EQ(layout.IsPointColorCell(k.c, k.row), k.colorCell) << k.c << "," << k.row;
  }
}

TEST(NavigatorLayout, ExtraPixelsSpreadFromTheMiddle) {
  std::array<bool, kNavButtonCount> four{};
  four[nbFirst] = four[nbPrior] = four[nbNext] = four[nbLast] = true;
  // 241 / 4 is 60 with one pixel over, and the third button gets it. The left edges follow: 2 * 60
  // = 120, then 120 + 61 = 181. The hidden insert button is put at 242, just beyond the width.
  const NavigatorPlaces p = LayOutNavigator(241, 25, four, true, false);
  EXPECT_EQ(p.width, 241);
  EXPECT_EQ((std::array<int, 4>{p.buttonWidth[0], p.buttonWidth[1], p.buttonWidth[2],
                                p.buttonWidth[3]}),
            (std::array<int, 4>{60, 60, 61, 60}));
  EXPECT_EQ(p.left[nbNext], 120);
  EXPECT_EQ(p.left[nbLast], 181);
  EXPECT_EQ(p.left[nbInsert], 242);
  EXPECT_EQ(p.buttonHeight, 25);

  // With the last two arguments swapped the spare pixel is dropped, so the width is 4 * 60 = 240.
  // The height of 10 is raised to 18, of which the buttons get 14.
  const NavigatorPlaces loose = LayOutNavigator(241, 10, four, false, true);
  EXPECT_EQ(loose.width, 240);
  EXPECT_EQ(loose.height, 18);
  EXPECT_EQ(loose.buttonHeight, 14);
  EXPECT_EQ(loose.buttonWidth[nbNext], 60);

  std::array<bool, kNavButtonCount> all;
  all.fill(true);
  // Nine buttons do not fit into 100 at 20 pixels each, so the result is wider than asked for: 9 *
  // 20 = 180.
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
  // The sum of the widths says nothing about positions; this checks that the last button also ends
  // exactly at the full width.
  EXPECT_EQ(spread.left[nbCancel] + spread.buttonWidth[nbCancel], 185);
}

TEST(GridNavigator, FirstAndPriorOffOnTheFirstDataRowNextAndLastOnTheLast) {
  GridNavigatorState s;
  // rowCount includes the headers, so rows 2 to 5 hold data and row 5 is the last one.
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
  // The same state is reused, so the row is still 5 and the shown series still have points. The
  // open editor turns on post and cancel; with no series bound, insert and delete are off although
  // the chart has series.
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
