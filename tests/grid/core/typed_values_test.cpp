/*
 * Checks what CellStore builds on top of its plain cell texts. Typed getters parse a cell's text
 * and typed setters write it using the store's FloatFormat and Locale, so those must be set before
 * the call. Column totals read cells as floats, and the footer row stores such totals as text
 * again. Headers and merged columns are tested on the same texts, with merging driven by equal
 * neighbours in a column.
 */
#include <gtest/gtest.h>

#include "grid/core/cell_store.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;

// ADD_FAILURE does not throw, so a call that raises nothing is reported and the test goes on. The
// message must match exactly; an exception of another type is not caught here.
void ExpectError(const std::function<void()>& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(TypedValues, Integers) {
  CellStore s;
  s.SetCell(1, 1, "");
  EXPECT_EQ(s.GetInt(1, 1), 0);
  s.SetCell(1, 1, "-42");
  EXPECT_EQ(s.GetInt(1, 1), -42);
  s.SetCell(1, 1, "$1F");
  EXPECT_EQ(s.GetInt(1, 1), 31);
  // A fraction is refused, not rounded, and 99999999999 fails because it exceeds 32 bits.
  for (const char* bad : {"12a", "1.5", "abc", "99999999999"}) {
    SCOPED_TRACE(bad);
    s.SetCell(1, 1, bad);
    ExpectError([&] { s.GetInt(1, 1); }, "Cell does not contain integer value");
  }
}

TEST(TypedValues, Floats) {
  CellStore s;
  s.Locale.ThousandSeparator = ',';
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"", 0}, {"2.5", 2.5}, {"(1,234.50)", -1234.5}, {"USD 12", 12}, {"-3", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s.SetCell(2, 2, c.text);
    EXPECT_EQ(s.GetFloat(2, 2), c.value);
  }
  // An empty cell reads as 0, but "abc" must throw although CleanNumberText reduces it to an empty
  // string. The test for emptiness therefore has to look at the cell's own text, not at the
  // cleaned one.
  for (const char* bad : {"abc", "-", ".", "1.2.3"}) {
    SCOPED_TRACE(bad);
    s.SetCell(2, 2, bad);
    ExpectError([&] { s.GetFloat(2, 2); }, "Cell does not contain a float value");
  }
}

TEST(TypedValues, FloatsAndDatesAreWrittenInTheGridsFormat) {
  CellStore s;
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // Rounding works on the exact binary value. -0.125 is a true tie and goes to the even digit,
  // "-0.12"; 2.675 is stored slightly below its decimal form and gives "2.67".
  const Case cases[] = {
      {"%.2f", 3, "3.00"},        {"%.2f", -0.125, "-0.12"},  {"%.2f", 2.675, "2.67"},
      {"%.3e", 1234.5, "1.234e+03"}, {"x=%6.1f m", 2.25, "x=   2.2 m"}, {"%-5.0f|", 7, "7    |"},
      {"%.2f", 1e20, "100000000000000000000.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    s.FloatFormat = c.format;
    s.SetFloat(1, 1, c.value);
    EXPECT_EQ(s.GetCell(1, 1), c.text);
  }
  s.FloatFormat = "%.1f";
  s.Locale.DecimalSeparator = ',';
  s.SetFloat(1, 1, 1.5);
  EXPECT_EQ(s.GetCell(1, 1), "1,5");

  s.SetDate(2, 1, EncodeDate(2005, 3, 7));
  EXPECT_EQ(s.GetCell(2, 1), "07.03.2005");
  // The slash in the format stands for DateSeparator, so "M/d/yy" with '-' gives "12-31-05".
  s.Locale.ShortDateFormat = "M/d/yy";
  s.Locale.DateSeparator = '-';
  s.SetDate(2, 1, EncodeDate(2005, 12, 31));
  EXPECT_EQ(s.GetCell(2, 1), "12-31-05");
}

TEST(Totals, SumAverageMinimumMaximum) {
  CellStore s;
  s.SetRowCount(6);
  const char* values[] = {"h", "1", "2", "", "5", "t"};
  for (int r = 0; r < 6; ++r) s.SetCell(1, r, values[r]);
  // Rows 1 to 4 hold 1, 2, an empty cell and 5. The empty cell counts in the divisor as well: 8 /
  // 4 is 2.
  EXPECT_EQ(s.SumOfColumn(1, 1, 4), 8.0L);
  EXPECT_EQ(s.AverageOfColumn(1, 1, 4), 2.0L);
  EXPECT_EQ(s.MinimumOfColumn(1, 1, 4), 0.0L);  // the empty cell counts 0
  EXPECT_EQ(s.MaximumOfColumn(1, 1, 4), 5.0L);
  // A reversed range has no rows, so the sum is 0 and the average must come out as 0 without
  // dividing by the count.
  EXPECT_EQ(s.SumOfColumn(1, 4, 1), 0.0L);
  EXPECT_EQ(s.AverageOfColumn(1, 4, 1), 0.0L);
  EXPECT_EQ(s.MinimumOfColumn(1, 4, 2), 5.0L);  // r2 < r1: the value of (c, r1)
  EXPECT_EQ(s.MaximumOfColumn(1, 2, 1), 2.0L);
  // Text that is no number stops the whole total with an error; it is not skipped.
  s.SetCell(1, 3, "abc");
  ExpectError([&] { s.AverageOfColumn(1, 1, 4); }, "Cell does not contain a float value");
}

TEST(Totals, FooterRowIsCalculatedOnlyWithAVisibleFixedFooter) {
  CellStore s;
  s.SetColCount(4);
  s.SetRowCount(5);  // rows 1-3 data, 4 the footer
  for (int r = 1; r <= 3; ++r) {
    s.SetCell(1, r, std::to_string(r * 10));
    s.SetCell(2, r, std::to_string(r));
  }
  s.SetCell(3, 4, "keep");
  // Kind 1 is the sum, 10 + 20 + 30. Further down, kind 3 gives 3.00 for the same column, the
  // number of rows, and kind 2 gives the average of 1, 2 and 3.
  s.GetCellProperties(1, 4).FooterCalc = 1;
  s.GetCellProperties(2, 4).FooterCalc = 0x80 | 5;  // the high bit is not the kind
  s.GetCellProperties(3, 4).FooterCalc = 0;
  s.SetCell(0, 4, "label");
  // -1 stands for every column; a column number limits the calculation to that column.
  s.CalcFooter(-1);
  EXPECT_EQ(s.GetCell(1, 4), "");  // footer hidden: nothing
  EXPECT_EQ(s.GetCell(3, 4), "keep");
  s.FloatingFooter.Visible = true;
  s.UpdateFooter(-1);
  EXPECT_EQ(s.GetCell(1, 4), "60.00");
  EXPECT_EQ(s.GetCell(2, 4), "3.00");
  EXPECT_EQ(s.GetCell(3, 4), "");  // FooterCalc 0 empties the cell
  EXPECT_EQ(s.GetCell(0, 4), "label");  // no properties: left alone
  s.GetCellProperties(1, 4).FooterCalc = 3;
  s.GetCellProperties(2, 4).FooterCalc = 2;
  s.CalcFooter(1);
  EXPECT_EQ(s.GetCell(1, 4), "3.00");
  EXPECT_EQ(s.GetCell(2, 4), "3.00");  // only column 1 recalculated
  s.CalcFooter(2);
  EXPECT_EQ(s.GetCell(2, 4), "2.00");
}

TEST(Headers, ColumnAndRowHeaders) {
  CellStore s;
  Fill(s, 4, 4);
  // The header holds a backslash and an n as two characters, which are stored in the cell as one
  // carriage return.
  s.SetColumnHeaders({"#", "X\\nм", "Y"});
  EXPECT_EQ(s.GetCell(0, 0), "#");
  EXPECT_EQ(s.GetCell(1, 0), "X\rм");
  EXPECT_EQ(s.GetCell(2, 0), "Y");
  EXPECT_EQ(s.GetCell(3, 0), "");  // row 0 is cleared first
  s.SetColumnHeaders({"a", "b", "c", "d", "e", "f"});  // more than columns
  EXPECT_EQ(s.GetCell(3, 0), "d");
  s.SetRowHeaders({"", "1", "2"});
  EXPECT_EQ(s.GetCell(0, 1), "1");
  EXPECT_EQ(s.GetCell(0, 3), fixtures::Name(0, 3));  // not cleared at run time
  EXPECT_EQ(s.ColumnHeaders().size(), 6u);
  CellStore noFixed;
  // Without a fixed row, row 0 is data, so headers must not be written over it.
  noFixed.SetFixedRows(0);
  noFixed.SetColumnHeaders({"x"});
  EXPECT_EQ(noFixed.GetCell(0, 0), "");
}

TEST(Headers, ReachEveryColumnWhileOneIsHidden) {
  CellStore s;
  Fill(s, 4, 4);
  // Header texts are matched to real columns, so the hidden column receives "X" while it is out of
  // sight, and the columns after it do not shift.
  s.HideColumn(1);
  s.SetColumnHeaders({"#", "X", "Y", "Z"});
  for (int c = 0; c < 4; ++c) EXPECT_EQ(s.GetCell(c, 0), std::string(1, "#XYZ"[c])) << c;
  s.ShowHiddenColumn(1);
  EXPECT_EQ(s.GetCell(1, 0), "X");
}

TEST(MergedColumns, SecondColumnMergesOnlyInsideTheFirstColumnsRuns) {
  CellStore s;
  s.SetColCount(3);
  s.SetRowCount(8);
  const char* col1[] = {"h", "a", "a", "a", "b", "b", "c", "c"};
  const char* col2[] = {"h", "x", "x", "x", "x", "y", "y", "y"};
  for (int r = 0; r < 8; ++r) {
    s.SetCell(1, r, col1[r]);
    s.SetCell(2, r, col2[r]);
  }
  s.MergedColumns.Add(1);
  // A span counts the cells beyond the base cell: {0, 2} means one column and three rows.
  EXPECT_EQ(s.CellSpan(1, 1), (TGridCoord{0, 2}));  // rows 1-3
  EXPECT_EQ(s.BaseCell(1, 5), (TGridCoord{1, 4}));
  EXPECT_EQ(s.BaseCell(1, 7), (TGridCoord{1, 6}));
  s.MergedColumns.Add(2);
  EXPECT_EQ(s.CellSpan(2, 1), (TGridCoord{0, 2}));  // x runs on into row 4, column 1 does not
  EXPECT_EQ(s.BaseCell(2, 4), (TGridCoord{2, 4}));
  EXPECT_FALSE(s.IsYMergedCell(2, 4));
  EXPECT_EQ(s.BaseCell(2, 5), (TGridCoord{2, 5}));  // y in rows 5-7 crosses b | c
  EXPECT_EQ(s.BaseCell(2, 7), (TGridCoord{2, 6}));
  // Delete takes a position in the list, not a column: position 1 holds column 2, and column 1
  // stays merged.
  s.MergedColumns.Delete(1);  // every change splits all and merges the listed again
  EXPECT_TRUE(s.IsYMergedCell(1, 2));
  EXPECT_FALSE(s.IsYMergedCell(2, 2));
  s.MergedColumns.Delete(0);
  EXPECT_FALSE(s.IsYMergedCell(1, 2));
}

}  // namespace
}  // namespace tarv::grid
