/*
 * Checks how grid cells turn into tab-separated clipboard text and back. ClipboardTabText joins
 * the cells of a rectangle, PasteTabText splits a text into fields and writes them from a start
 * cell, and SmartFill continues the pasted values over the rest of a selection, using the field
 * count the paste returned. Copying depends on the store's export and HTML settings, pasting on
 * goEditing, the growth flags and the handlers in TPasteEvents. Rectangles are given as left, top,
 * right, bottom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/core/clipboard_text.h"
#include "grid/core/text_routines.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;

// An editable grid of `cols` x `rows` with empty cells.
void Editable(CellStore& s, int cols, int rows) {
  s.SetColCount(cols);
  s.SetRowCount(rows);
  // Without goEditing PasteTabText writes nothing and reports 0 fields, so the paste tests depend
  // on this flag.
  s.Options |= goEditing;
}

std::vector<std::string> Column(const CellStore& s, int col, int first, int last) {
  std::vector<std::string> out;
  for (int r = first; r <= last; ++r) out.push_back(s.GetCell(col, r));
  return out;
}

TEST(ClipboardCopy, RowsJoinedByTabAndEndedByCrLfOnlyWhenSeveral) {
  CellStore s;
  Editable(s, 4, 4);
  s.SetCell(1, 1, "a");
  s.SetCell(2, 1, "b");
  s.SetCell(1, 2, "c");
  s.SetCell(2, 2, "d");
  EXPECT_EQ(ClipboardTabText(s, {1, 1, 2, 1}, false), "a\tb");
  EXPECT_EQ(ClipboardTabText(s, {1, 1, 2, 2}, false), "a\tb\r\nc\td\r\n");
}

TEST(ClipboardCopy, EmbeddedLineBreakQuotedWithoutCrAndPastedBack) {
  CellStore s;
  Editable(s, 3, 3);
  s.SetCell(1, 1, "x\r\ny");
  const std::string text = ClipboardTabText(s, {1, 1, 1, 1}, false);
  // The break inside the cell is reduced to a bare LF within quotes, which keeps it apart from the
  // CR LF that ends a row. Pasting turns it back into CR LF, so the round trip loses nothing.
  EXPECT_EQ(text, "\"x\ny\"");
  const TPasteResult r = PasteTabText(s, 2, 2, text, {});
  EXPECT_EQ(r.Fields, 1);
  EXPECT_EQ(s.GetCell(2, 2), "x\r\ny");
}

TEST(ClipboardCopy, DisjunctRowsCopyOnlySelectedRows) {
  CellStore s;
  Fill(s, 3, 5);
  s.MouseActions.DisjunctRowSelect = true;
  s.SetRowSelect(1, true);
  s.SetRowSelect(3, true);
  // Row 2 lies inside the rectangle but is not selected, so the last argument, true, makes the
  // copy skip it. Two rows remain, and each ends with a line break.
  EXPECT_EQ(ClipboardTabText(s, {1, 1, 2, 3}, true), "1,1\t2,1\r\n1,3\t2,3\r\n");
  // Without disjunct every row takes part.
  EXPECT_EQ(ClipboardTabText(s, {1, 1, 1, 3}, false), "1,1\r\n1,2\r\n1,3\r\n");
}

TEST(ClipboardCopy, ExportOptionsAndCheckBoxText) {
  CellStore s;
  Editable(s, 3, 3);
  s.SetCell(1, 1, "<b>bold</b>");
  EXPECT_EQ(s.GetCellForCopy(1, 1), "<b>bold</b>");
  s.ExportHTML = false;
  EXPECT_EQ(s.GetCellForCopy(1, 1), "bold");
  // Restored so that the next check shows the clipboard setting alone. That setting acts in
  // ClipboardTabText: GetCellForCopy below still returns the tags while it is off.
  s.ExportHTML = true;
  s.Navigation.CopyHTMLTagsToClipboard = false;
  EXPECT_EQ(ClipboardTabText(s, {1, 1, 1, 1}, false), "bold");
  s.OnGetDisplText = [](TGetDisplTextArgs& a) { a.Value = "shown " + a.Value; };
  EXPECT_EQ(s.GetCellForCopy(1, 1), "shown <b>bold</b>");
  s.ExportDisplayText = false;
  EXPECT_EQ(s.GetCellForCopy(1, 1), "<b>bold</b>");
  s.OnGetDisplText = nullptr;
  // The cell has no text of its own, so the checked box is copied as the store's CheckTrueText.
  s.AddCellCheckBox(2, 1, true, false);
  EXPECT_EQ(ClipboardTabText(s, {2, 1, 2, 1}, false), s.CheckTrueText);
}

TEST(ClipboardCopy, CellInSelectionLeavesFixedCellsOutAndFollowsDisjunctRows) {
  CellStore s;
  Fill(s, 4, 5);
  // The rectangle covers the whole grid, yet column 0 and row 0 answer false because they are
  // fixed. Once disjunct selection is on, lying inside the rectangle is not enough and the row
  // must be selected as well.
  s.Selection = {0, 0, 3, 4};
  EXPECT_FALSE(s.CellInSelection(0, 2));
  EXPECT_FALSE(s.CellInSelection(2, 0));
  EXPECT_TRUE(s.CellInSelection(2, 2));
  s.MouseActions.DisjunctRowSelect = true;
  s.SetRowSelect(3, true);
  EXPECT_FALSE(s.CellInSelection(2, 2));
  EXPECT_TRUE(s.CellInSelection(2, 3));
}

TEST(ClipboardText, LfOnlyTextReadsAsCrLfOutsideQuotes) {
  EXPECT_EQ(ClipboardTextToCrLf("a\tb\nc\n"), "a\tb\r\nc\r\n");
  EXPECT_EQ(ClipboardTextToCrLf("\"x\ny\"\nz"), "\"x\ny\"\r\nz");
  // One CR LF outside quotes marks the text as using that row ending, so the lone LF after b is
  // content and stays as it is.
  EXPECT_EQ(ClipboardTextToCrLf("a\r\nb\nc"), "a\r\nb\nc");
}

TEST(ClipboardText, TextBlockSize) {
  struct Case {
    const char* text;
    TGridCoord size;
  };
  // The size is columns, then rows. The widest row sets the columns, so a row of 1 field and one
  // of 3 give 3, and a final line break adds no row. Two bare breaks still make two rows of one
  // empty field.
  const Case cases[] = {
      {"a\tb\r\nc", {2, 2}}, {"a", {1, 1}}, {"a\r\n", {1, 1}}, {"", {0, 0}},
      {"a\r\nb\tc\td\r\n", {3, 2}}, {"\r\n\r\n", {1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextBlockSize(c.text), c.size) << c.text;
}

TEST(ClipboardPaste, ThreeFieldsAtLastColumnGrowOrDrop) {
  for (bool grow : {true, false}) {
    CellStore s;
    Editable(s, 4, 3);
    s.Navigation.AllowClipboardColGrow = grow;
    const TPasteResult r = PasteTabText(s, 3, 1, "p\tq\tr", {});
    // The three fields need columns 3, 4 and 5, hence 6 columns when growing. The result counts
    // the fields of the text, including those dropped for lack of a column.
    EXPECT_EQ(r.Fields, 3);
    EXPECT_EQ(s.ColCount(), grow ? 6 : 4);
    EXPECT_EQ(s.GetCell(3, 1), "p");
    // Column 5 exists only after growing; reading it otherwise would raise EExtGridError.
    if (grow) {
      EXPECT_EQ(s.GetCell(5, 1), "r");
    }
  }
}

TEST(ClipboardPaste, RowsGrowOnlyWithRowGrowAndFinalBreakAddsNoRow) {
  for (bool grow : {true, false}) {
    CellStore s;
    Editable(s, 3, 3);
    s.Navigation.AllowClipboardRowGrow = grow;
    const TPasteResult r = PasteTabText(s, 1, 2, "a\r\nb\r\nc\r\n", {});
    EXPECT_EQ(r.Fields, 3);
    // The fields go to rows 2, 3 and 4, which makes 5 rows. Counting the final break as a row
    // would give 6.
    EXPECT_EQ(s.RowCount(), grow ? 5 : 3);
    EXPECT_EQ(s.GetCell(1, 2), "a");
    if (grow) {
      EXPECT_EQ(s.GetCell(1, 4), "c");
    }
  }
}

TEST(ClipboardPaste, WritabilityEventsAndRefusals) {
  CellStore s;
  Editable(s, 4, 4);
  s.GetCellProperties(2, 1).ReadOnly = true;
  std::vector<std::string> seen;
  TPasteEvents ev;
  ev.BeforePasteCell = [&](int c, int r, std::string& v, bool& allow) {
    seen.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
    if (v == "no") allow = false;
    if (v == "up") v = "UP";
  };
  EXPECT_EQ(PasteTabText(s, 1, 1, "up\tro\tno", ev).Fields, 3);
  EXPECT_EQ(s.GetCell(1, 1), "UP");
  EXPECT_EQ(s.GetCell(2, 1), "");  // read-only
  EXPECT_EQ(s.GetCell(3, 1), "");  // refused
  // The read-only cell is skipped before the event, so "ro" is missing here, while the refused
  // "no" was offered first. Both still count among the 3 fields.
  EXPECT_EQ(seen, (std::vector<std::string>{"1,1=up", "3,1=no"}));
  // This setting lets the paste write even into the read-only cell at (2, 1).
  s.Navigation.AllowClipboardAlways = true;
  PasteTabText(s, 2, 1, "ro", ev);
  EXPECT_EQ(s.GetCell(2, 1), "ro");
  // Nothing without editing, and nothing at a negative place.
  CellStore off;
  off.SetColCount(3);
  off.SetRowCount(3);
  EXPECT_EQ(PasteTabText(off, 1, 1, "a", {}).Fields, 0);
  EXPECT_EQ(PasteTabText(s, -1, 1, "a", {}).Fields, 0);
}

TEST(ClipboardPaste, WideFieldGoesThroughTheWideEvent) {
  CellStore s;
  Editable(s, 3, 3);
  bool plain = false;
  std::u16string got;
  TPasteEvents ev;
  ev.BeforePasteCell = [&](int, int, std::string&, bool&) { plain = true; };
  ev.BeforePasteWideCell = [&](int, int, std::u16string& v, bool&) { got = v; };
  // The marked text carries the wide string inside an ordinary one. The paste recognises it, hands
  // the decoded string to the wide event in place of the plain one, and stores the marked form in
  // the cell.
  const std::string marked = WideToMarkedText(u"Жx");
  PasteTabText(s, 1, 1, marked, ev);
  EXPECT_FALSE(plain);
  EXPECT_EQ(got, u"Жx");
  EXPECT_EQ(s.GetCell(1, 1), marked);
}

TEST(ClipboardPaste, OneNotificationForTheWholePaste) {
  CellStore s;
  Editable(s, 3, 3);
  fixtures::RecordingListener listener;
  s.SetListener(&listener);
  int changed = 0;
  s.OnCellsChanged = [&](const TGridRect&) { ++changed; };
  PasteTabText(s, 1, 1, "a\tb\r\nc\td\r\ne\tf", {});
  // Six fields are pasted, and both the handler and the listener hear of them once.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(listener.log.size(), 1u);
}

// ---- Smart fill: paste at the top-left, then fill, as the grid does.
struct FillCase {
  const char* name;
  const char* text;
  TGridRect selection;
  std::vector<std::string> expected;  // the first column (or row) of the selection
  bool byRow = false;
};

void PasteAndFill(CellStore& s, const char* text, const TGridRect& sel, const TPasteEvents& ev = {}) {
  // The number of pasted fields tells SmartFill how many leading cells hold the pattern: one value
  // is repeated, two can give a step.
  const int n = PasteTabText(s, sel.Left, sel.Top, text, ev).Fields;
  SmartFill(s, sel, n, ev);
}

TEST(SmartFill, Table) {
  // The step is the difference of the first two values: 1 and 3 go on with 5, 10 and 7 with 4.
  // Dates that share day and month step by years, those that share the day by months, so
  // 15.12.2023 is followed by 15.01.2024. Near the 32-bit limit, 2147483645 + 5 would pass
  // 2147483647, so the remaining cells stay empty.
  const FillCase cases[] = {
      {"one value everywhere", "1", {1, 1, 1, 4}, {"1", "1", "1", "1"}},
      {"integers step", "1\r\n3", {1, 1, 1, 5}, {"1", "3", "5", "7", "9"}},
      {"integers along a row", "10\t7", {1, 1, 4, 1}, {"10", "7", "4", "1"}, true},
      {"texts repeat", "x\r\ny", {1, 1, 1, 5}, {"x", "y", "x", "y", "x"}},
      {"own two-row copy repeats with period 2", "p\r\nq\r\n", {1, 1, 1, 5}, {"p", "q", "p", "q", "p"}},
      {"dates yearly", "15.06.2020\r\n15.06.2022", {1, 1, 1, 3}, {"15.06.2020", "15.06.2022", "15.06.2024"}},
      {"dates monthly on the same day", "15.11.2023\r\n15.12.2023", {1, 1, 1, 4},
       {"15.11.2023", "15.12.2023", "15.01.2024", "15.02.2024"}},
      {"smaller second day fills nothing further", "20.01.2024\r\n10.02.2024", {1, 1, 1, 4},
       {"20.01.2024", "10.02.2024", "", ""}},
      {"days", "01.03.2024\r\n03.03.2024", {1, 1, 1, 3}, {"01.03.2024", "03.03.2024", "05.03.2024"}},
      {"times", "10:00:00\r\n10:30:00", {1, 1, 1, 3}, {"10:00:00", "10:30:00", "11:00:00"}},
      {"integers stop before leaving 32 bits", "2147483640\r\n2147483645", {1, 1, 1, 4},
       {"2147483640", "2147483645", "", ""}},
  };
  for (const FillCase& c : cases) {
    CellStore s;
    Editable(s, 6, 7);
    s.Navigation.AllowSmartClipboard = true;
    PasteAndFill(s, c.text, c.selection);
    std::vector<std::string> got;
    if (c.byRow) {
      for (int col = c.selection.Left; col <= c.selection.Right; ++col) got.push_back(s.GetCell(col, c.selection.Top));
    } else {
      got = Column(s, c.selection.Left, c.selection.Top, c.selection.Bottom);
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(SmartFill, DateAndTimeTexts) {
  const GridLocale loc;
  TDateTime v = 0;
  EXPECT_TRUE(ParseDateTimeText("10:30", v, loc));
  EXPECT_EQ(FormatLocaleTime(v, loc), "10:30:00");
  EXPECT_TRUE(ParseDateTimeText("02.01.2024 06:00:00", v, loc));
  EXPECT_EQ(FormatLocaleDate(v, loc), "02.01.2024");
  EXPECT_EQ(FormatLocaleTime(v, loc), "06:00:00");
  // The rejected texts have, in turn, a fourth time part, an hour past 23, no minutes after the
  // separator, a day February lacks, and no digits.
  for (const char* bad : {"10:00:00:5", "25:00", "1:", "31.02.2024", "x.y.z"}) {
    EXPECT_FALSE(ParseDateTimeText(bad, v, loc)) << bad;
  }
}

// Times read and written with the locale's separator and long-time layout.
TEST(SmartFill, TimesFollowTheLocale) {
  CellStore s;
  Editable(s, 3, 6);
  s.Navigation.AllowSmartClipboard = true;
  s.Locale.DateSeparator = '/';
  s.Locale.ShortDateFormat = "dd/mm/yyyy";
  s.Locale.TimeSeparator = '.';
  // The colon in the layout stands for the locale's separator, so 9:05 is written "9.05", and a
  // single h adds no leading zero. A text with a real colon is then no time at all.
  s.Locale.LongTimeFormat = "h:nn";
  TDateTime v = 0;
  EXPECT_TRUE(ParseDateTimeText("9.05", v, s.Locale));
  EXPECT_EQ(FormatLocaleTime(v, s.Locale), "9.05");
  EXPECT_FALSE(ParseDateTimeText("9:05", v, s.Locale));
  PasteAndFill(s, "9.00\r\n9.45", {1, 1, 1, 4});
  EXPECT_EQ(Column(s, 1, 1, 4), (std::vector<std::string>{"9.00", "9.45", "10.30", "11.15"}));
}

TEST(SmartFill, DecimalCommaNumbersInFloatFormat) {
  CellStore s;
  Editable(s, 3, 6);
  s.Navigation.AllowSmartClipboard = true;
  s.Locale.DecimalSeparator = ',';
  s.FloatFormat = "%g";
  PasteAndFill(s, "1,5\r\n2", {1, 1, 1, 4});
  EXPECT_EQ(Column(s, 1, 1, 4), (std::vector<std::string>{"1,5", "2", "2,5", "3"}));
  s.FloatFormat = "%.2f";
  // The fixed two decimals show that the two pasted cells are rewritten in FloatFormat too, not
  // just the filled ones: "2" becomes "2,00".
  PasteAndFill(s, "1,5\r\n2", {1, 1, 1, 4});
  EXPECT_EQ(Column(s, 1, 1, 4), (std::vector<std::string>{"1,50", "2,00", "2,50", "3,00"}));
}

TEST(SmartFill, TopLeftCellFiresNoEventAndNothingWithoutSmartClipboard) {
  CellStore s;
  Editable(s, 3, 6);
  s.Navigation.AllowSmartClipboard = true;
  s.SetCell(1, 1, "5");
  std::vector<int> rows;
  TPasteEvents ev;
  ev.BeforePasteCell = [&](int, int r, std::string&, bool&) { rows.push_back(r); };
  // The top-left cell is the source and is not offered to the event, so the rows seen start at 2.
  SmartFill(s, {1, 1, 1, 4}, 1, ev);
  EXPECT_EQ(rows, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(s.GetCell(1, 4), "5");
  s.Navigation.AllowSmartClipboard = false;
  s.SetCell(1, 1, "6");
  SmartFill(s, {1, 1, 1, 4}, 1, ev);
  // The "5" of the first fill is still there although the source now holds "6", which proves that
  // the second call did nothing.
  EXPECT_EQ(s.GetCell(1, 4), "5");
}

}  // namespace
}  // namespace tarv::grid
