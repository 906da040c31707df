/*
 * Tests row sorting from the comparison of two cells up to clicks on a header. CompareCells picks
 * its rule from the style that OnGetFormat supplies or from the automatic preset, and SortRows
 * orders the rows by it. Sorting also records a permutation, through which SortedRowIndex finds a
 * row again and UndoSort restores the first order. Other cases cover tie-breaking, blanks,
 * single-column and indexed sorts, grouped rows, merging and text lookup. A handler that throws
 * must leave the store as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/core/cell_store.h"
#include "grid/core/text_routines.h"
#include "platform/cp1251.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;
using fixtures::Name;
using fixtures::RecordingListener;
using Texts = std::vector<std::string>;

// Row 0 is the header; rows 1.. get the texts in column `col` (others stay empty).
void FillColumn(CellStore& s, int col, const Texts& texts, int cols = 3) {
  // The size is set before the cells are written, with one extra row for the header.
  s.SetColCount(cols);
  s.SetRowCount(static_cast<int>(texts.size()) + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) s.SetCell(col, static_cast<int>(i) + 1, texts[i]);
}

// The column below the header.
Texts ColumnTexts(const CellStore& s, int col, int first = 1) { return fixtures::ColumnTexts(s, col, first); }

// Only column and direction are set here; switches such as Full or IgnoreBlanks keep what the test
// chose before the call.
void Sort(CellStore& s, int col, TSortDirection direction = sdAscending) {
  s.SortSettings.Column = col;
  s.SortSettings.Direction = direction;
  s.SortRows();
}

// Compares by length first, so that tests see the collator was asked.
class LengthCollator : public TGridCollator {
 public:
  // Compare is const, so the counter has to be mutable to record the calls.
  mutable int calls = 0;
  int Compare(std::string_view a, std::string_view b, bool ignoreCase) const override {
    ++calls;
    // The result is 7 rather than 1 so that a caller passing it on unreduced would be noticed.
    if (a.size() != b.size()) return a.size() < b.size() ? -7 : 7;
    const std::string x = ignoreCase ? tarv::UpperCaseUtf8(a) : std::string(a);
    const std::string y = ignoreCase ? tarv::UpperCaseUtf8(b) : std::string(b);
    return x.compare(y);
  }
};

TEST(Sorting, LettersSortAndTheirRowsCanBeFoundAgain) {
  CellStore s;
  FillColumn(s, 1, {"C", "A", "D", "B"});
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"A", "B", "C", "D"}));
  EXPECT_EQ(s.SortedRowIndex(1), 3);  // "C" stood at 1 and is now at 3
  EXPECT_EQ(s.SortedRowIndex(0), 0);
  EXPECT_EQ(s.SortedRowIndex(2), 1);
  EXPECT_EQ(s.SortedRowIndex(5), 5);   // no such entry: the list's length
  EXPECT_EQ(s.SortedRowIndex(-1), 5);
  // The permutation lists, for each present row, the row it came from: row 1 now holds old row 2
  // ("A"). SortedRowIndex goes the other way, so old row 1 is found at index 3.
  EXPECT_EQ(s.RowPermutation(), (std::vector<int>{0, 2, 4, 1, 3}));
}

TEST(Sorting, BeforeAnySortEveryRowIsItsOwnIndex) {
  CellStore s;
  FillColumn(s, 1, {"b", "a"});
  // Until a sort has run the list is empty and an index is returned unchanged, even one beyond the
  // grid.
  EXPECT_TRUE(s.RowPermutation().empty());
  EXPECT_EQ(s.SortedRowIndex(2), 2);
  EXPECT_EQ(s.SortedRowIndex(40), 40);
}

TEST(Sorting, MixedColumnHasOneOrderFromAnyStart) {
  // Numbers, then dates, then other texts (the empty one among them).
  Texts texts = {"10", "9", "", "abc"};
  // next_permutation runs through all orders only when it starts from the sorted one.
  std::sort(texts.begin(), texts.end());
  do {
    CellStore s;
    FillColumn(s, 1, texts);
    Sort(s, 1);
    EXPECT_EQ(ColumnTexts(s, 1), (Texts{"9", "10", "", "abc"})) << texts[0] << texts[1] << texts[2];
    // Starts from the ascending result and must reverse it completely, with the groups of numbers
    // and texts changing places too.
    Sort(s, 1, sdDescending);
    EXPECT_EQ(ColumnTexts(s, 1), (Texts{"abc", "", "10", "9"}));
  } while (std::next_permutation(texts.begin(), texts.end()));
}

TEST(Sorting, MixedColumnsSortConsistentlyFromAnyStart) {
  // A strict weak order: the result does not depend on where the rows started and
  // every neighbour pair is in order.
  const Texts pool = {"*", "", "10", "9", "-3.5", "1/2/03", "12/1/99", "abc", "ABC", "1-2",
                      "x", "0", "007", "2,5", "<b>b</b>", "zz"};
  // The fixed seed gives the same texts and shuffles on each run with a given library, so a
  // failure can be repeated.
  std::mt19937 rng(29);
  Texts texts;
  for (int i = 0; i < 300; ++i) texts.push_back(pool[rng() % pool.size()]);
  std::vector<Texts> results;
  for (int round = 0; round < 3; ++round) {
    std::shuffle(texts.begin(), texts.end(), rng);
    CellStore s;
    // Separator and pattern together let texts such as "1/2/03" count as dates and not as plain
    // text.
    s.Locale.DateSeparator = '/';
    s.Locale.ShortDateFormat = "d/m/yy";
    FillColumn(s, 1, texts, 2);
    // With Full off, ties keep their starting order. If two different texts compared equal, the
    // rounds could end differently.
    s.SortSettings.Full = false;
    Sort(s, 1);
    for (int r = 1; r + 1 < s.RowCount(); ++r) EXPECT_LE(s.CompareCells(1, r, r + 1), 0) << r;
    Texts sorted = ColumnTexts(s, 1);
    results.push_back(sorted);
    Texts a = sorted;
    Texts b = texts;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);  // nothing lost
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0], results[2]);
}

TEST(Sorting, ProtocolColumnOfNumbersAndStarsKeepsTheStarsTogether) {
  CellStore s;
  s.Locale.DateSeparator = '/';
  s.Locale.ShortDateFormat = "m/d/yy";
  FillColumn(s, 1, {"*", "12", "*", "3", "-1.5", "*", "2/3/05", "1/1/05", "x"});
  // Row 9 holds the ninth text. Boxes come before numbers, numbers before dates and dates before
  // other texts, so this row moves to the top.
  s.AddCellCheckBox(1, 9, true, false);  // "x" with a check box sorts as a box
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"x", "-1.5", "3", "12", "1/1/05", "2/3/05", "*", "*", "*"}));
}

TEST(Sorting, CellComparisonByStyle) {
  struct Case {
    TSortStyle style;
    std::string a;
    std::string b;
    int expected;
  };
  // Alphabetic order compares bytes: "a" is 97 and "B" is 66, so "a" comes later, and "<" is 60,
  // so a tag comes before "a" until ssHTML removes it. Numbers too large for the type still rank
  // beyond the largest ordinary ones, and an exponent without digits is ignored, which makes "1e"
  // count as 1.
  const Case cases[] = {
      {ssAlphabetic, "a", "B", 1},  // byte-wise: lower case after upper case
      {ssAlphaCase, "a", "B", 1},
      {ssAlphaNoCase, "a", "B", -1},
      {ssAlphaNoCase, "abc", "ABC", 0},
      {ssAlphabetic, "<b>b</b>", "a", -1},
      {ssHTML, "<b>b</b>", "a", 1},
      {ssNumeric, "1.5x", "1.6", -1},  // the number it starts with, not 15
      {ssNumeric, "1.5x", "1.4", 1},
      {ssNumeric, "12abc", "12", 0},
      {ssNumeric, "abc", "0", 0},
      {ssNumeric, "abc", "-1", 1},
      {ssNumeric, "x1", "y2", 0},  // two texts without a number are both 0
      {ssNumeric, "", "0", 0},
      {ssNumeric, "1e3", "999", 1},
      {ssNumeric, "1e", "2", -1},
      {ssNumeric, " 7", "8", -1},
      {ssNumeric, "+5", "4", 1},
      {ssNumeric, ".5", "0.4", 1},
      {ssNumeric, "-", "0", 0},
      {ssNumeric, "1e999", "1e308", 1},
      {ssNumeric, "-1e999", "-1e308", -1},
      {ssNumeric, "1e-999", "0", 0},
      {ssFinancial, "12", "9", 1},
      {ssDate, "01.02.2005", "31.01.2005", 1},
      {ssDate, "bad", "01.01.1900", -1},  // a failed date counts 0
      {ssShortDateEU, "31/12/05", "01/01/06", -1},
      {ssShortDateUS, "12/31/05", "01/01/06", -1},
      {ssShortDateEU, "31/02/05", "", 0},  // impossible: 0
  };
  for (const Case& c : cases) {
    CellStore s;
    FillColumn(s, 1, {c.a, c.b});
    // The handler sets the style for the comparison, so the same two cells can be tried under each
    // rule.
    s.OnGetFormat = [&](TGetFormatArgs& a) { a.AStyle = c.style; };
    EXPECT_EQ(s.CompareCells(1, 1, 2), c.expected) << c.style << " " << c.a << " " << c.b;
    // Swapping the rows must flip the sign, since a sort depends on both directions agreeing.
    EXPECT_EQ(s.CompareCells(1, 2, 1), -c.expected) << c.style << " " << c.a << " " << c.b;
  }
}

TEST(Sorting, NumbersLosePrefixSuffixAndSeparators) {
  struct Case {
    TSortStyle style;
    char decimal;
    char thousand;
    std::string a;
    std::string b;
    int expected;
  };
  // "$12 m" loses prefix and suffix and counts as 12. "1,234.5" is 1234.5 under the financial
  // style, but the numeric style stops at the comma and reads 1, which is below 999.
  const Case cases[] = {
      {ssNumeric, '.', '\0', "$12 m", "9", 1},
      {ssNumeric, '.', '\0', "1$2", "3", 1},  // the prefix goes from anywhere: 12
      {ssFinancial, '.', ',', "1,234.5", "999", 1},
      {ssNumeric, '.', ',', "1,234.5", "999", -1},  // only the financial style drops them
      {ssNumeric, ',', '\0', "1,5", "1,4", 1},
      {ssFinancial, ',', '.', "1.234,5", "1.234,4", 1},
  };
  for (const Case& c : cases) {
    CellStore s;
    s.Locale.DecimalSeparator = c.decimal;
    s.Locale.ThousandSeparator = c.thousand;
    FillColumn(s, 1, {c.a, c.b});
    s.OnGetFormat = [&](TGetFormatArgs& a) {
      a.AStyle = c.style;
      a.aPrefix = "$";
      a.aSuffix = " m";
    };
    EXPECT_EQ(s.CompareCells(1, 1, 2), c.expected) << c.a << " " << c.b;
  }
}

TEST(Sorting, NumericStyleSortsByLeadingNumber) {
  CellStore s;
  FillColumn(s, 1, {"2", "1.5x", "1.6", "1.4"});
  // "1.5x" counts as 1.5 and so lands between 1.4 and 1.6 in the finished sort.
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssNumeric; };
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"1.4", "1.5x", "1.6", "2"}));
}

TEST(Sorting, CheckBoxesImagesAndAutomaticPreset) {
  CellStore s;
  FillColumn(s, 1, {"a", "b", "c"});
  s.AddCellCheckBox(1, 1, true, false);
  s.AddCellCheckBox(1, 2, false, false);  // row 3 has none: unchecked
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssCheckBox; };
  // A checked box ranks above an unchecked one.
  EXPECT_EQ(s.CompareCells(1, 1, 2), 1);
  EXPECT_EQ(s.CompareCells(1, 2, 3), 0);

  TCellGraphic& g = s.CreateCellGraphic(1, 3);
  g.CellType = ctImageList;
  g.CellIndex = 4;
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssImages; };
  EXPECT_EQ(s.CompareCells(1, 3, 2), 1);  // image 4 after no image (-1)

  // Without AutoFormat the preset style is alphabetic: "10" before "9".
  CellStore t;
  FillColumn(t, 1, {"9", "10"});
  t.SortSettings.AutoFormat = false;
  EXPECT_EQ(t.CompareCells(1, 1, 2), 1);
  // With AutoFormat the two texts are taken for numbers, and 9 is less than 10.
  t.SortSettings.AutoFormat = true;
  EXPECT_EQ(t.CompareCells(1, 1, 2), -1);
}

TEST(Sorting, LocaleStylesUseTheCollator) {
  CellStore s;
  FillColumn(s, 1, {"bb", "a", WideToMarkedText(u"b"), "A"});
  LengthCollator collator;
  // The store compares through this pointer later on, so the collator must live until it is
  // replaced or the last comparison is done.
  s.SetCollator(&collator);
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssAnsiAlphaCase; };
  EXPECT_EQ(s.CompareCells(1, 1, 2), 1);  // longer: the collator's sign
  // Both texts have one character, so the collator falls through to the bytes, where "a" follows
  // "A".
  EXPECT_EQ(s.CompareCells(1, 2, 4), 1);
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssAnsiAlphaNoCase; };
  EXPECT_EQ(s.CompareCells(1, 2, 4), 0);
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssUnicode; };
  EXPECT_EQ(s.CompareCells(1, 3, 2), 1);  // "b" after "a", not "|\..." by bytes
  EXPECT_GT(collator.calls, 0);

  // Without a collator the locale styles must still work, here with the same results for these
  // cells.
  s.SetCollator(nullptr);  // byte-wise, folded when ignoring case
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssAnsiAlphaNoCase; };
  EXPECT_EQ(s.CompareCells(1, 2, 4), 0);
  EXPECT_EQ(s.CompareCells(1, 1, 2), 1);
}

TEST(Sorting, CustomAndRawStylesAnswerTheirHandlers) {
  CellStore s;
  FillColumn(s, 1, {"x", "y"});
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssCustom; };
  EXPECT_EQ(s.CompareCells(1, 1, 2), 0);  // no handler
  // The handler's value is handed back as it is, 5 and not 1, unlike the collator's result.
  s.OnCustomCompare = [](TCustomCompareArgs& a) { a.Res = a.str1 == "x" && a.str2 == "y" ? 5 : -5; };
  EXPECT_EQ(s.CompareCells(1, 1, 2), 5);  // unchanged

  TRawCompareArgs seen{};
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssRaw; };
  // The raw handler receives column and row numbers and no texts. The arguments are copied out so
  // that they can be checked after the call.
  s.OnRawCompare = [&](TRawCompareArgs& a) {
    seen = a;
    a.Res = -1;
  };
  EXPECT_EQ(s.CompareCells(1, 2, 1), -1);
  EXPECT_EQ(seen.ACol, 1);
  EXPECT_EQ(seen.Row1, 2);
  EXPECT_EQ(seen.Row2, 1);
}

TEST(Sorting, HandlersSeeTheRowsWhereTheyStoodBeforeTheSort) {
  // The order lives outside the grid, by row number: a correct result needs the
  // rows to stay put while they are compared.
  const std::vector<int> rank = {0, 40, 10, 30, 20, 50};
  CellStore s;
  FillColumn(s, 1, {"r1", "r2", "r3", "r4", "r5"});
  int formats = 0;
  s.OnGetFormat = [&](TGetFormatArgs& a) {
    ++formats;
    a.AStyle = ssRaw;
  };
  // Each call checks that the rows still carry their original texts. The ranks 10, 20, 30, 40 and
  // 50 belong to rows 2, 4, 3, 1 and 5, which is the order expected below.
  s.OnRawCompare = [&](TRawCompareArgs& a) {
    EXPECT_EQ(s.GetCell(1, a.Row1), "r" + std::to_string(a.Row1));
    a.Res = rank[static_cast<std::size_t>(a.Row1)] < rank[static_cast<std::size_t>(a.Row2)] ? -1 : 1;
  };
  s.SortSettings.Full = false;
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"r2", "r4", "r3", "r1", "r5"}));
  EXPECT_EQ(formats, 1);  // asked once for the column, not per comparison
}

TEST(Sorting, ThrowingHandlerAbandonsTheSortAndChangesNothing) {
  CellStore s;
  Fill(s, 3, 8);
  s.SetRowHeights(2, 40);
  RecordingListener l;
  s.SetListener(&l);
  int calls = 0;
  s.OnGetFormat = [](TGetFormatArgs& a) { a.AStyle = ssCustom; };
  s.OnCustomCompare = [&](TCustomCompareArgs& a) {
    // The fifth comparison fails in the middle of the sort. Because rows are put in place only
    // after the order is known, none has moved by then.
    if (++calls == 5) throw std::runtime_error("handler failed");
    // The reversed order would move nearly every row, so a sort applied in part could not go
    // unnoticed.
    a.Res = a.str1 < a.str2 ? 1 : -1;
  };
  EXPECT_THROW(Sort(s, 1), std::runtime_error);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(s.GetCell(1, r), Name(1, r));
  EXPECT_EQ(s.RowCount(), 8);
  EXPECT_EQ(s.RowHeights(2), 40);
  // No permutation may be recorded for a sort that was abandoned.
  EXPECT_EQ(s.SortedRowIndex(3), 3);
  EXPECT_EQ(s.UpdateCount(), 0);  // redraw resumed
  EXPECT_TRUE(s.RedrawEnabled());
  EXPECT_EQ(l.log, std::vector<std::string>{"cells 0 0 2 7"});  // a repaint, no reorder
}

TEST(Sorting, BlanksGoWhereBlankPosSaysInBothDirections) {
  struct Case {
    TSortBlankPosition pos;
    TSortDirection direction;
    Texts expected;
  };
  const Case cases[] = {
      {blLast, sdAscending, {"a", "b", "c", "", ""}},
      {blLast, sdDescending, {"c", "b", "a", "", ""}},
      {blFirst, sdAscending, {"", "", "a", "b", "c"}},
      {blFirst, sdDescending, {"", "", "c", "b", "a"}},
  };
  for (const Case& c : cases) {
    CellStore s;
    FillColumn(s, 1, {"b", "", "c", "a", ""});
    // Blank cells are left out of the comparison, so the direction turns only the filled ones and
    // BlankPos alone decides where the two blanks go.
    s.SortSettings.IgnoreBlanks = true;
    s.SortSettings.BlankPos = c.pos;
    Sort(s, 1, c.direction);
    EXPECT_EQ(ColumnTexts(s, 1), c.expected) << c.pos << " " << c.direction;
  }
}

TEST(Sorting, FixedFootersAndASingleRowStay) {
  CellStore s;
  FillColumn(s, 1, {"d", "c", "b", "z", "a"});
  // The last two rows, "z" and "a", are footers and keep their places although "a" would sort
  // first.
  s.FixedFooters = 2;
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"b", "c", "d", "z", "a"}));

  CellStore one;
  FillColumn(one, 1, {"x"});
  RecordingListener l;
  one.SetListener(&l);
  Sort(one, 1);
  EXPECT_EQ(ColumnTexts(one, 1), (Texts{"x"}));
  // With a single row there is nothing to order, and not even a repaint is sent.
  EXPECT_TRUE(l.log.empty());
}

TEST(Sorting, FullBreaksTiesByTheColumnsToTheRight) {
  CellStore s;
  FillColumn(s, 1, {"b", "a", "b", "a"}, 4);
  const Texts next = {"2", "9", "1", "3"};
  const Texts left = {"z", "y", "x", "w"};
  for (int r = 1; r <= 4; ++r) {
    s.SetCell(2, r, next[static_cast<std::size_t>(r - 1)]);
    s.SetCell(0, r, left[static_cast<std::size_t>(r - 1)]);
  }
  s.HideColumn(2);  // hidden columns still break ties
  // The rows pair up as b2, a9, b1 and a3. Column 2 decides between equal letters, giving a3, a9,
  // b1, b2.
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"3", "9", "1", "2"}));
  EXPECT_EQ(ColumnTexts(s, 0), (Texts{"w", "y", "x", "z"}));  // the left column moves along
  // The direction applies to the tie-breaking columns as well, so the whole order is reversed.
  Sort(s, 1, sdDescending);
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"2", "1", "9", "3"}));

  CellStore t;
  FillColumn(t, 1, {"b", "a", "b", "a"});
  for (int r = 1; r <= 4; ++r) t.SetCell(2, r, next[static_cast<std::size_t>(r - 1)]);
  t.SortSettings.Full = false;
  Sort(t, 1);
  EXPECT_EQ(ColumnTexts(t, 2), (Texts{"9", "3", "2", "1"}));  // equal rows keep their order
}

TEST(Sorting, SingleColumnMovesOnlyItsCells) {
  CellStore s;
  Fill(s, 3, 5);
  const Texts texts = {"d", "b", "c", "a"};
  for (int r = 1; r <= 4; ++r) s.SetCell(1, r, texts[static_cast<std::size_t>(r - 1)]);
  s.SetCellColor(1, 1, clRed);  // the property object travels with its cell
  s.SetRowHeights(1, 33);
  // Only the cells of column 1 change places. Texts in other columns and the row heights belong to
  // the rows and stay.
  s.SortSettings.SingleColumn = true;
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"a", "b", "c", "d"}));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(s.GetCell(2, r), Name(2, r));
  EXPECT_EQ(s.GetCellBrushColor(1, 4), clRed);
  // The coloured cell moved from row 1 to 4, and its property object must know the new position.
  EXPECT_EQ(s.GetRawCellProperties(1, 4)->OwnerRow, 4);
  EXPECT_EQ(s.RowHeights(1), 33);
  // The undo has to be limited to the same column, or it would disturb the cells that were not
  // sorted.
  s.UndoSort();
  EXPECT_EQ(ColumnTexts(s, 1), texts);
  EXPECT_EQ(s.GetCellBrushColor(1, 1), clRed);
}

TEST(Sorting, NormalCellsOnlyKeepsColumnZero) {
  CellStore s;
  FillColumn(s, 1, {"c", "a", "b"});
  for (int r = 1; r <= 3; ++r) s.SetCell(0, r, std::to_string(r));
  s.SetCellColor(0, 1, clRed);
  // Column 0 keeps its numbers and its coloured cell in place while the rest of each row is
  // sorted.
  s.SortSettings.NormalCellsOnly = true;
  Sort(s, 1);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"a", "b", "c"}));
  EXPECT_EQ(ColumnTexts(s, 0), (Texts{"1", "2", "3"}));
  EXPECT_EQ(s.GetCellBrushColor(0, 1), clRed);
  s.UndoSort();  // the undo keeps column 0 in place as well
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"c", "a", "b"}));
  EXPECT_EQ(ColumnTexts(s, 0), (Texts{"1", "2", "3"}));
}

TEST(Sorting, IndexedSortNeedsEntriesAndFollowsTheirDirections) {
  CellStore s;
  FillColumn(s, 1, {"b", "a", "b", "a"});
  const Texts second = {"1", "2", "3", "4"};
  for (int r = 1; r <= 4; ++r) s.SetCell(2, r, second[static_cast<std::size_t>(r - 1)]);
  RecordingListener l;
  s.SetListener(&l);
  try {
    // With an empty index list the call throws before a row has moved or a repaint was sent.
    s.SortIndexed();
    FAIL() << "no exception";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "No indexes specified for indexed sort");
  }
  EXPECT_EQ(ColumnTexts(s, 2), second);
  EXPECT_TRUE(l.log.empty());

  // True asks for ascending order, so column 1 ascends and column 2 descends: a4, a2, b3, b1.
  s.SortIndexes.AddIndex(1, true);
  s.SortIndexes.AddIndex(2, false);
  s.SortIndexed();
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"4", "2", "3", "1"}));
  EXPECT_EQ(s.SortIndexes.Count(), 2);  // kept
  s.SortSettings.Full = false;  // only the first entry decides
  // Toggling turns column 1 to descending. Rows with equal letters keep the order of the previous
  // sort, so 3 stays before 1 and 4 before 2.
  s.SortIndexes.ToggleIndex(1);
  s.SortIndexed();
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"b", "b", "a", "a"}));
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"3", "1", "4", "2"}));
  // An entry for a column that does not exist makes the indexed sort throw.
  s.SortIndexes.AddIndex(99, true);
  EXPECT_THROW(s.SortIndexed(), EExtGridError);
  s.SortRows();  // a single-column sort clears the list
  EXPECT_EQ(s.SortIndexes.Count(), 0);
}

TEST(Sorting, RefillAtTheSameRowCountForgetsTheOldPermutation) {
  CellStore s;
  FillColumn(s, 1, {"c", "b", "a"});
  Sort(s, 1);
  // The program refills: same row count, new texts, sorted again.
  s.SetRowCount(4);
  const Texts written = {"y", "z", "x"};
  for (int k = 1; k <= 3; ++k) s.SetCell(1, k, written[static_cast<std::size_t>(k - 1)]);
  // This sort yields 0, 3, 1, 2. Combined with the old 0, 3, 2, 1 it would become 0, 1, 3, 2, and
  // SortedRowIndex(1) would find "x" instead of "y".
  Sort(s, 1);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(s.GetCell(1, s.SortedRowIndex(k)), written[static_cast<std::size_t>(k - 1)]) << k;
  }
}

TEST(Sorting, ConsecutiveSortsComposeAndUndoRestores) {
  CellStore s;
  Fill(s, 4, 7);
  const Texts a = {"3", "1", "2", "3", "1", "2"};
  const Texts b = {"f", "e", "d", "c", "b", "a"};
  for (int r = 1; r <= 6; ++r) {
    s.SetCell(1, r, a[static_cast<std::size_t>(r - 1)]);
    s.SetCell(2, r, b[static_cast<std::size_t>(r - 1)]);
    // Each row gets a height of its own, so heights can be traced through the sorts like the names
    // in column 3.
    s.SetRowHeights(r, 20 + r);
  }
  s.SortSettings.Full = false;
  Sort(s, 2);
  Sort(s, 1, sdDescending);
  // Here nothing is refilled between the sorts, so the permutation must lead from the very first
  // order to the present one.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(s.GetCell(3, s.SortedRowIndex(k)), Name(3, k));
    EXPECT_EQ(s.RowHeights(s.SortedRowIndex(k)), 20 + k);
  }
  // One undo takes back both sorts, heights included.
  s.UndoSort();
  for (int r = 0; r < 7; ++r) EXPECT_EQ(s.GetCell(3, r), Name(3, r));
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(s.RowHeights(r), 20 + r);
  // After the undo the permutation exists but maps each row to itself, unlike the empty list
  // before a first sort.
  for (int r = 0; r < 7; ++r) EXPECT_EQ(s.RowPermutation()[static_cast<std::size_t>(r)], r);
}

TEST(Sorting, OneReorderNotificationPerSort) {
  CellStore s;
  FillColumn(s, 1, {"c", "a", "b"});
  RecordingListener l;
  s.SetListener(&l);
  Sort(s, 1);
  EXPECT_EQ(l.log, std::vector<std::string>{"reordered"});
  l.log.clear();
  Sort(s, 1);  // already in order
  // When no row moves, the whole grid of three columns and four rows is repainted and no reorder
  // is reported.
  EXPECT_EQ(l.log, std::vector<std::string>{"cells 0 0 2 3"});
}

TEST(Sorting, CurrentRowAndFlagsFollowTheirRowWithMoveRowOnSort) {
  for (const bool follow : {false, true}) {
    CellStore s;
    FillColumn(s, 1, {"c", "a", "b"});
    s.MouseActions.DisjunctRowSelect = true;
    s.Navigation.MoveRowOnSort = follow;
    s.Row = 1;  // "c"
    s.SetRowSelect(2, true);  // "a"
    Sort(s, 1);
    // "c" moves from row 1 to 3 and "a" from 2 to 1. Current row and flag go along only when
    // MoveRowOnSort is set; otherwise they stay on their row numbers.
    EXPECT_EQ(s.Row, follow ? 3 : 1);
    EXPECT_EQ(s.GetRowSelect(1), follow);
    EXPECT_EQ(s.GetRowSelect(2), !follow);
  }
}

TEST(Sorting, GroupedRowsSortUnderTheirNodes) {
  CellStore s;
  FillColumn(s, 1, {"g1", "c", "a", "b", "g2", "z", "y", "g3", "q", "p"});
  // The span counts the node row itself, so 4 covers rows 1 to 4.
  s.AddNode(1, 4);   // rows 2-4 under it
  s.AddNode(5, 3);   // rows 6-7
  s.AddNode(8, 3);   // rows 9-10, contracted below
  s.ContractNode(8);
  s.Row = 3;  // "a"
  s.SortSettings.Column = 1;
  // Each group is sorted within its own bounds, and the node rows keep their order.
  s.SortGroupedRows();
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"g1", "a", "b", "c", "g2", "y", "z", "g3"}));
  EXPECT_EQ(s.Row, 2);  // the current row stays with its row
  s.ExpandNode(8);
  // The rows of the contracted node were hidden during the sort and come back in their old order.
  EXPECT_EQ(ColumnTexts(s, 1, 9), (Texts{"q", "p"}));
}

TEST(Sorting, ClickCycleWithUndo) {
  CellStore s;
  FillColumn(s, 2, {"b", "c", "a"});
  // Adds a third step to the cycle: ascending, descending, back to the original order.
  s.SortSettings.UndoSort = true;
  std::vector<int> reported;
  // The handler gets the sort column in force after the click, which is -1 when the click undid
  // the sort.
  s.OnClickSort = [&](int col) { reported.push_back(col); };
  s.ClickSort(2, false);
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"a", "b", "c"}));
  s.ClickSort(2, false);
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"c", "b", "a"}));
  s.ClickSort(2, false);
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"b", "c", "a"}));
  EXPECT_EQ(s.SortSettings.Column, -1);
  s.ClickSort(2, false);
  EXPECT_EQ(ColumnTexts(s, 2), (Texts{"a", "b", "c"}));
  EXPECT_EQ(reported, (std::vector<int>{2, 2, -1, 2}));

  CellStore t;  // without UndoSort the third click sorts ascending again
  FillColumn(t, 2, {"b", "c", "a"});
  for (int i = 0; i < 3; ++i) t.ClickSort(2, false);
  EXPECT_EQ(ColumnTexts(t, 2), (Texts{"a", "b", "c"}));
  EXPECT_EQ(t.SortSettings.Column, 2);
}

TEST(Sorting, ClicksBuildTheIndexList) {
  CellStore s;
  FillColumn(s, 1, {"b", "a"});
  s.SortSettings.IndexShow = true;
  // An entry packs column and direction into one integer, so both are unpacked for readable
  // comparisons.
  auto entries = [&] {
    std::vector<std::pair<int, bool>> out;
    for (int i = 0; i < s.SortIndexes.Count(); ++i) {
      const std::int32_t e = s.SortIndexes.Items(i);
      out.emplace_back(TSortIndexList::ColumnOf(e), TSortIndexList::IsDescending(e));
    }
    return out;
  };
  using E = std::vector<std::pair<int, bool>>;
  s.ClickSort(1, false);
  EXPECT_EQ(entries(), (E{{1, false}}));
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"a", "b"}));
  s.ClickSort(1, false);
  EXPECT_EQ(entries(), (E{{1, true}}));
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"b", "a"}));
  // With true the click extends the list: column 2 is appended, and the next click finds column 1
  // already listed and turns its direction without changing its place.
  s.ClickSort(2, true);
  s.ClickSort(1, true);
  EXPECT_EQ(entries(), (E{{1, false}, {2, false}}));
  // With false the list is replaced by the clicked column alone, which starts ascending.
  s.ClickSort(2, false);
  EXPECT_EQ(entries(), (E{{2, false}}));
}

TEST(Sorting, AutoColumnMergeMergesRunsAfterAClick) {
  CellStore s;
  FillColumn(s, 1, {"b", "a", "b", "a"});
  s.MergeCells(0, 1, 2, 1);  // split by the click
  s.SortSettings.AutoColumnMerge = true;
  s.MergedColumns.Add(1);
  s.ClickSort(1, false);
  // After the sort "a" fills rows 1 and 2, which merge with their base in row 1.
  EXPECT_EQ(s.BaseCell(1, 2), (TGridCoord{1, 1}));
  // The span counts cells beyond the base: "b" in rows 3 and 4 means no extra column and one extra
  // row.
  EXPECT_EQ(s.CellSpan(1, 3), (TGridCoord{0, 1}));
  EXPECT_FALSE(s.IsXMergedCell(0, 1));
}

TEST(Sorting, SwapRowsExchangesRowsAndTheirEntries) {
  CellStore s;
  Fill(s, 3, 5);
  s.SetRowHeights(1, 50);
  Sort(s, 0);  // the permutation exists from now on
  s.SwapRows(1, 3);
  EXPECT_EQ(s.GetCell(2, 1), Name(2, 3));
  EXPECT_EQ(s.GetCell(2, 3), Name(2, 1));
  EXPECT_EQ(s.RowHeights(3), 50);
  // The recorded permutation is swapped together with the rows, so old row 1 is still found, now
  // at 3.
  EXPECT_EQ(s.SortedRowIndex(1), 3);
  EXPECT_THROW(s.SwapRows(1, 9), EExtGridError);
}

TEST(Sorting, ColumnOutsideTheGridSortsNothing) {
  CellStore s;
  FillColumn(s, 1, {"b", "a"});
  // Columns -1 and 3 lie just outside the three there are. Here that is quietly ignored, whereas
  // an indexed sort throws.
  Sort(s, -1);
  Sort(s, 3);
  EXPECT_EQ(ColumnTexts(s, 1), (Texts{"b", "a"}));
}

TEST(Sorting, LookupFindsTheFirstRowStartingWithTheText) {
  CellStore s;
  FillColumn(s, 1, {"<b>Apple</b>", "banana", "Бык", "bandit"});
  // Upper-case text matches the cell without regard to case. Rows 2 and 4 both begin with it, and
  // the upper one wins.
  EXPECT_EQ(s.LookupRow("BAN"), 2);
  EXPECT_EQ(s.LookupRow("APP"), 1);  // tags removed
  EXPECT_EQ(s.LookupRow("БЫ"), 3);
  // The search text is longer than "bandit", so no cell can start with it.
  EXPECT_EQ(s.LookupRow("BANDITS"), -1);
  // With Show on, the lookup searches the sort column instead of column 1.
  s.SortSettings.Show = true;
  s.SortSettings.Column = 2;  // an empty column
  EXPECT_EQ(s.LookupRow("B"), -1);
  CellStore one;
  one.SetRowCount(1);
  // A grid with only its header has no row to find, even for an empty text.
  EXPECT_EQ(one.LookupRow(""), -1);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST(SortSettingsRow, StaysAtOrBelowTheGridsFixedRows) {
  // The store itself supplies the limit to its sort settings, so setting the fixed rows is enough:
  // 2 is accepted, and 3 throws and leaves 2 in place.
  CellStore s;
  s.SetFixedRows(2);
  s.SortSettings.SetRow(2);
  EXPECT_THROW(s.SortSettings.SetRow(3), EExtGridError);
  EXPECT_EQ(s.SortSettings.Row(), 2);
}

}  // namespace
}  // namespace tarv::grid
