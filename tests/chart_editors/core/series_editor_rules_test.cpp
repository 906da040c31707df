/*
 * Checks the decisions behind the series editor as plain functions, with no window opened.
 * Options, flag bits, captions and counts go in, and the tests compare the tabs, pages, list
 * entries and box states that come out. The sorting cases need real value lists, so PairOwner
 * holds an x and a y list and exchanges both together, as the sort asks its owner to do. The last
 * tests cover the editor window: scaling its size to the screen's dpi, clamping a remembered
 * position and choosing which numbers are worth storing.
 */
#include "chart_editors/core/series_editor_rules.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

// With the option on, bits 0 and 5 each hide the tab while bits 2 and 4 leave it shown; with the
// option off it is hidden even when no bit is set.
TEST(SeriesEditorRules, DataSourceTabFollowsTheOptionAndStyleBits) {
  SeriesEditorModel m;
  struct Case {
    bool option;
    unsigned flags;
    bool shown;
  } cases[] = {{true, 0, true},   {true, 1u << 0, false}, {true, 1u << 5, false},
               {true, 1u << 4, true}, {true, 1u << 2, true}, {false, 0, false}};
  for (const Case& c : cases) {
    m.ShowDataSourcePage = c.option;
    EXPECT_EQ(m.VisibleTabs(true, c.flags).dataSource, c.shown) << c.flags;
  }
  m.ShowGeneralPage = false;
  // The false first argument takes away the Format tab and ShowGeneralPage the General one; Marks
  // depends on neither.
  const auto tabs = m.VisibleTabs(false, 0);
  EXPECT_FALSE(tabs.format);
  EXPECT_FALSE(tabs.general);
  EXPECT_TRUE(tabs.marks);
  m.ShowPersistentBox = true;
  EXPECT_TRUE(m.PersistentBoxVisible(1u << 4));
  EXPECT_FALSE(m.PersistentBoxVisible(1u << 0));
}

TEST(SeriesEditorRules, PageKeptByCaptionElseFormatElseGeneral) {
  const std::vector<std::string> caps = {"Format", "Point", "General", "Marks", "Data Source"};
  // The result is an index into caps, hidden tabs counted too: "Marks" stays 3 even when Format
  // and Point are not shown.
  auto keep = [&](const std::string& k, std::vector<bool> shown) {
    return SeriesEditorModel::PageToKeep(k, caps, shown, "Format", "General", "Data Source");
  };
  const std::vector<bool> all(5, true);
  EXPECT_EQ(keep("Point", all), 1);
  EXPECT_EQ(keep("", all), 0);
  EXPECT_EQ(keep("Nowhere", all), 0);
  // A caption whose tab is now hidden cannot be kept, so the choice falls back to Format at 0.
  EXPECT_EQ(keep("Data Source", {true, true, true, true, false}), 0);
  // No Format tab (a bar series): General when shown...
  EXPECT_EQ(keep("Marks", {false, false, true, true, true}), 3);
  EXPECT_EQ(keep("", {false, false, true, true, true}), 2);
  // ...and the caller falls back to a shown tab when even General is hidden.
  EXPECT_EQ(keep("", {false, false, false, true, false}), 2);
}

TEST(SeriesEditorRules, DataSourceChoice) {
  using S = DataSourceStyle;
  // A true first argument gives Function. Otherwise the second decides: when it is true, the third
  // picks Function or Manual and the count of 5 no longer matters. When it is false, a count above
  // zero gives Random unless the last argument is true, and a count of 0 gives Manual.
  EXPECT_EQ(SeriesEditorModel::ChooseDataSourceStyle(true, false, false, 0, false), S::Function);
  EXPECT_EQ(SeriesEditorModel::ChooseDataSourceStyle(false, false, false, 5, false), S::Random);
  EXPECT_EQ(SeriesEditorModel::ChooseDataSourceStyle(false, false, false, 5, true), S::Manual);
  EXPECT_EQ(SeriesEditorModel::ChooseDataSourceStyle(false, false, false, 0, false), S::Manual);
  EXPECT_EQ(SeriesEditorModel::ChooseDataSourceStyle(false, true, true, 5, false), S::Function);
  EXPECT_EQ(SeriesEditorModel::ChooseDataSourceStyle(false, true, false, 5, false), S::Manual);
}

TEST(SeriesEditorRules, ListsAndBoxes) {
  // Index 6 is the first custom axis, numbered 0. The function adds its own blank before the
  // number, so a prefix that already ends in one yields two.
  EXPECT_EQ(SeriesEditorModel::CustomAxisCaption("Custom ", 6), "Custom  0");
  const std::vector<std::string> standard = {"#,##0.###", "0"};
  // A format already in the list is not added twice; an unknown one goes to the end, where back()
  // finds it.
  EXPECT_EQ(SeriesEditorModel::FormatList(standard, "0").size(), 2u);
  EXPECT_EQ(SeriesEditorModel::FormatList(standard, "0.000").back(), "0.000");
  const bool multi[] = {false, false, false, true, true, false, true, true, false, true};
  for (int style = 0; style < 10; ++style) {
    EXPECT_EQ(SeriesEditorModel::MultiLineEnabled(style), multi[style]) << style;
  }
  // An empty list counts as all visible, since no series contradicts it.
  EXPECT_TRUE(SeriesEditorModel::AllMarksVisible({}));
  EXPECT_TRUE(SeriesEditorModel::AllMarksVisible({true, true}));
  EXPECT_FALSE(SeriesEditorModel::AllMarksVisible({true, false}));
  // Both 0 and the default of 25 tick the box, and a ticked box is disabled; a count of its own,
  // such as 7, leaves it free to be ticked.
  for (auto [count, ticked] : {std::pair{0, true}, {25, true}, {7, false}}) {
    const auto box = SeriesEditorModel::SampleDefaultBox(count, 25);
    EXPECT_EQ(box.ticked, ticked) << count;
    EXPECT_EQ(box.enabled, !ticked) << count;
  }
  // Blanks around the number are ignored, but text that is not wholly a number, or is too large
  // for a 32-bit int, gives 0 and not the digits read so far.
  EXPECT_EQ(SeriesEditorModel::SampleCountOfText(" 12 "), 12);
  EXPECT_EQ(SeriesEditorModel::SampleCountOfText("12a"), 0);
  EXPECT_EQ(SeriesEditorModel::SampleCountOfText(""), 0);
  EXPECT_EQ(SeriesEditorModel::SampleCountOfText("99999999999"), 0);
  EXPECT_TRUE(SeriesEditorModel::SortAndDepthVisible(2));
  EXPECT_FALSE(SeriesEditorModel::SortAndDepthVisible(3));
  // The two mappings must stay inverse, or the editor would show another sort item than the one
  // chosen.
  for (int item = 0; item < 3; ++item) {
    EXPECT_EQ(SeriesEditorModel::SortItem(SeriesEditorModel::OrderOfSortItem(item)), item);
  }
}

// Two lists joined as a series' points are: an exchange moves both values.
struct PairOwner : ValueListOwner {
  void AddValueList(TChartValueList&) override {}
  TChartValueList x{this, "X"}, y{this, "Y"};
  // Sorting one list reaches the other only through this call; were just one list exchanged here,
  // the points would fall apart.
  void SwapValueIndex(int a, int b) override {
    std::swap(x.Data()[a], x.Data()[b]);
    std::swap(y.Data()[a], y.Data()[b]);
  }
  void ValuesChanged() override {}
  void ValueModified(int) override {}
  void Repaint() override {}
  void ReloadFromDataSource() override {}
  // Room is reserved first because std::copy writes straight into the buffer, and the counts are
  // set once the values are there. Both vectors need the same length, as SwapValueIndex uses one
  // index for both lists.
  void Fill(std::vector<double> xs, std::vector<double> ys) {
    x.Reserve(static_cast<int>(xs.size()));
    y.Reserve(static_cast<int>(ys.size()));
    std::copy(xs.begin(), xs.end(), x.Data());
    std::copy(ys.begin(), ys.end(), y.Data());
    x.SetCount(static_cast<int>(xs.size()));
    y.SetCount(static_cast<int>(ys.size()));
  }
  std::vector<double> Values(const TChartValueList& l) const {
    return {l.Data(), l.Data() + l.Count()};
  }
};

TEST(SeriesEditorRules, DescendingSortKeepsEachXWithItsY) {
  PairOwner p;
  p.Fill({0, 1, 2}, {3, 1, 2});
  p.y.SetOrder(TChartListOrder::loDescending);
  // The points (0, 3), (1, 1), (2, 2) end as (0, 3), (2, 2), (1, 1): the x travel with their y
  // because the last argument marks them as real values.
  ApplySortOrder(p.y, p.x, true);
  EXPECT_EQ(p.Values(p.y), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(p.Values(p.x), (std::vector<double>{0, 2, 1}));
  // X that were only positions are renumbered.
  PairOwner q;
  q.Fill({0, 1, 2}, {3, 1, 2});
  q.y.SetOrder(TChartListOrder::loAscending);
  // Carried along, the x would read 1, 2, 0; with false they come out as 0, 1, 2 again.
  ApplySortOrder(q.y, q.x, false);
  EXPECT_EQ(q.Values(q.y), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(q.Values(q.x), (std::vector<double>{0, 1, 2}));
}

TEST(SeriesEditorRules, OwnXValuesAreThoseNotKeptAsAscendingPositions) {
  PairOwner p;
  p.Fill({0, 1, 2}, {3, 1, 2});
  p.x.SetOrder(TChartListOrder::loAscending);
  // Values 0, 1, 2 in ascending order equal their own indices and so count as positions. The same
  // values without an order count as own ones, as does 1.5 at index 1. A false second argument or
  // an empty list gives false whatever the order.
  EXPECT_FALSE(HasOwnXValues(p.x, true));
  p.x.SetOrder(TChartListOrder::loNone);
  EXPECT_TRUE(HasOwnXValues(p.x, true));
  EXPECT_FALSE(HasOwnXValues(p.x, false));
  PairOwner q;
  q.Fill({0, 1.5, 2}, {3, 1, 2});
  q.x.SetOrder(TChartListOrder::loAscending);
  EXPECT_TRUE(HasOwnXValues(q.x, true));
  PairOwner empty;
  empty.x.SetOrder(TChartListOrder::loNone);
  EXPECT_FALSE(HasOwnXValues(empty.x, true));
}

TEST(EditorWindowGeometry, ScaledSize) {
  EXPECT_EQ(ScaledEditorSize("414", 96), 414);
  // 414 * 120 / 96 is 517.5 and 347 * 120 / 96 is 433.75: the fraction is dropped, not rounded.
  EXPECT_EQ(ScaledEditorSize("414", 120), 517);
  EXPECT_EQ(ScaledEditorSize("347", 120), 433);
  EXPECT_EQ(ScaledEditorSize("484", 96), 484);
}

TEST(EditorWindowGeometry, RememberedPositionIsClampedToTheScreen) {
  const ScreenArea screen{0, 0, 1024, 768};
  const EditorGeometry computed{0, 0, 414, 347, false};
  // The four flags say which of the four numbers after them are stored; a size that is not stored
  // comes from computed. Stored sizes below 100 are raised to 100, so 80 x 50 becomes 100 x 100,
  // and a position too far right or down moves back until the window just fits.
  struct Case {
    StoredEditorGeometry stored;
    int left, top, width, height;
  } cases[] = {
      {{true, true, false, false, -20, -5, 0, 0}, 0, 0, 414, 347},
      {{true, true, true, true, 10, 20, 80, 50}, 10, 20, 100, 100},
      {{true, true, false, false, 2000, 900, 0, 0}, 1024 - 414, 768 - 347, 414, 347},
      // Wider than the screen and beyond it: left edge at the area's start.
      {{true, true, true, false, 2000, 10, 1500, 0}, 0, 10, 1500, 347},
  };
  for (const Case& c : cases) {
    const EditorGeometry g = RememberedEditorGeometry(computed, c.stored, true, true, screen);
    EXPECT_TRUE(g.placed);
    EXPECT_EQ(g.left, c.left) << c.stored.left;
    EXPECT_EQ(g.top, c.top) << c.stored.top;
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
  }
  // With both switches off the stored numbers are ignored, although all four are present.
  const EditorGeometry untouched =
      RememberedEditorGeometry(computed, {true, true, true, true, 5, 5, 300, 300}, false, false, screen);
  EXPECT_FALSE(untouched.placed);
  EXPECT_EQ(untouched.width, 414);
}

TEST(EditorWindowGeometry, UnchangedDefaultSizeIsNotWritten) {
  // The first switch governs the position and the second the size. A size equal to the default of
  // 414 x 347 is left out, while 517 x 433 differs and is written.
  const auto same = EditorGeometryToWrite({0, 0, 414, 347, false}, true, true, 414, 347);
  EXPECT_TRUE(same.left && same.top);
  EXPECT_FALSE(same.width || same.height);
  const auto scaled = EditorGeometryToWrite({0, 0, 517, 433, false}, false, true, 414, 347);
  EXPECT_FALSE(scaled.left);
  EXPECT_TRUE(scaled.width && scaled.height);
}

}  // namespace
}  // namespace tarv::chart
