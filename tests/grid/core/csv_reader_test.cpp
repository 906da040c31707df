/*
 * Checks CSV import on two levels. DetectCsvDelimiter and SplitCsvLine are pure functions and run
 * through case tables. ReadCsvFile runs on real files: the fixture writes raw bytes into its
 * temporary directory, the import loads them into a CellStore sized beforehand, and the test then
 * compares cells, row count and the delimiter field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "grid/core/csv_reader.h"
#include "support/temp_dir.h"

namespace tarv::grid {
namespace {

using Fields = std::vector<std::string>;

TEST(CsvReader, DelimiterDetection) {
  struct Case {
    const char* l1;
    const char* l2;
    char delim;
  };
  const Case cases[] = {
      {"a;b;c", "1;2;3", ';'},
      {"a,b;c", "", ','},       // both once: the earlier candidate
      {"a\tb", "c\td", '\t'},
      {"a|b|c", "d|e", '|'},    // unequal counts: the most in either line
      {"abc", "def", '\0'},
      {"a,,b;c", "d,,e;f", ';'},  // doubled commas do not count
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCsvDelimiter(c.l1, c.l2), c.delim) << c.l1;
}

TEST(CsvReader, FieldSplitting) {
  struct Case {
    const char* line;
    char delim;
    Fields fields;
  };
  // A delimiter at the very end opens no further empty field, so "a;" gives one. A '\0' delimiter
  // leaves the line whole, and a bare line feed inside a field comes out as CR LF.
  const Case cases[] = {
      {"a;b;c", ';', {"a", "b", "c"}},
      {"\"a\"\"b\";c", ';', {"a\"b", "c"}},
      {"\"a;b\";c", ';', {"a;b", "c"}},
      {"x;\"open;rest", ';', {"x", "open;rest"}},  // unterminated quote takes the rest
      {"a;", ';', {"a"}},
      {"\"whole\"", ';', {"whole"}},
      {"a;b", '\0', {"a;b"}},
      {"p\nq;r", ';', {"p\r\nq", "r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line, c.delim, false), c.fields) << c.line;
  // With the last argument true, a tilde in the field becomes a CR LF line break.
  EXPECT_EQ(SplitCsvLine("a~b;c", ';', true), (Fields{"a\r\nb", "c"}));
}

class CsvFile : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    return dir_.Write(name, bytes);
  }
  testing::TempDir dir_;
};

TEST_F(CsvFile, ReadsFromTheStartCellAndKeepsCellsOutside) {
  CellStore g;
  g.SetColCount(6);
  g.SetRowCount(3);
  // Column 5 lies to the right of the three imported columns, so its text must survive although
  // the row count drops from 3 to 2.
  g.SetCell(5, 0, "stay");
  ReadCsvFile(g, Write("a.csv", "a;b;c\r\n1;2;3\n"), {});
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.GetCell(0, 0), "a");
  EXPECT_EQ(g.GetCell(2, 1), "3");
  EXPECT_EQ(g.GetCell(5, 0), "stay");
  // The detected ';' serves this read alone; the field stays '\0', so a later import detects
  // afresh.
  EXPECT_EQ(g.FieldDelimiter, '\0');
}

TEST_F(CsvFile, RowCountFollowsTheLinesWithFixedStartAndFooters) {
  std::string text;
  for (int i = 0; i < 2500; ++i) text += std::to_string(i) + ",x\r\n";
  for (bool progress : {false, true}) {
    CellStore g;
    g.SetColCount(3);
    g.SetRowCount(4);
    g.IncludeFixedCells = false;
    g.FixedFooters = 1;
    std::vector<int> seen;
    TCsvReadOptions opt;
    if (progress) opt.OnFileProgress = [&](int p) { seen.push_back(p); };
    ReadCsvFile(g, Write("n.csv", text), opt);
    // One fixed row, 2500 lines and one footer. Without the fixed cells the import starts at (1,
    // 1), which puts the "x" of the last line at (2, 2500).
    EXPECT_EQ(g.RowCount(), 1 + 2500 + 1);
    EXPECT_EQ(g.GetCell(1, 1), "0");
    EXPECT_EQ(g.GetCell(2, 2500), "x");
    if (progress) {
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back(), 100);
      // As many calls as there are percentages from 0 to 100, not one per line.
      EXPECT_EQ(seen.size(), 101u);
    }
  }
}

TEST_F(CsvFile, PresetDelimiterStaysAndCodePagesDecode) {
  CellStore g;
  g.SetColCount(2);
  g.SetRowCount(2);
  g.FieldDelimiter = '\t';
  ReadCsvFile(g, Write("t.csv", "a,b\tc\r\n\xC6\xF3\xEA\tz"), {});
  EXPECT_EQ(g.FieldDelimiter, '\t');
  EXPECT_EQ(g.GetCell(0, 0), "a,b");
  // The same word arrives in two encodings: Windows-1251 bytes by default, code page 866 bytes
  // with OemConvert.
  EXPECT_EQ(g.GetCell(0, 1), "Жук");
  TCsvReadOptions oem;
  oem.OemConvert = true;
  ReadCsvFile(g, Write("o.csv", "\x86\xE3\xAA\tz"), oem);
  EXPECT_EQ(g.GetCell(0, 0), "Жук");
}

TEST_F(CsvFile, MissingFileRaisesAndLeavesTheGrid) {
  CellStore g;
  g.SetColCount(3);
  g.SetRowCount(3);
  g.SetCell(1, 1, "keep");
  const std::filesystem::path p = dir_.path() / "x.csv";
  try {
    ReadCsvFile(g, p, {});
    FAIL() << "no error";
  } catch (const EExtGridError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + p.string());
  }
  // The failed open must come before any resizing or clearing of the grid.
  EXPECT_EQ(g.GetCell(1, 1), "keep");
  EXPECT_EQ(g.RowCount(), 3);
}

TEST_F(CsvFile, Utf16TextIsRefusedAndUtf8MarkSkipped) {
  CellStore g;
  g.SetColCount(2);
  g.SetRowCount(2);
  g.SetCell(1, 1, "keep");
  // The explicit length keeps the zero bytes, and the split literal stops "\xFE" from taking the
  // following "a" as another hex digit.
  const std::string utf16("\xFF\xFE" "a\0;\0b\0", 8);
  EXPECT_THROW(ReadCsvFile(g, Write("u.csv", utf16), {}), EExtGridError);
  EXPECT_EQ(g.GetCell(1, 1), "keep");
  ReadCsvFile(g, Write("m.csv", "\xEF\xBB\xBF\xD0\x96;b"), {});
  EXPECT_EQ(g.GetCell(0, 0), "\xD0\x96");
  EXPECT_EQ(g.GetCell(1, 0), "b");
}

TEST_F(CsvFile, FloatingFooterRowIsCleared) {
  CellStore g;
  g.SetColCount(2);
  g.SetRowCount(2);
  g.FixedFooters = 1;
  g.FloatingFooter.Visible = true;
  g.SetCell(0, 1, "old");
  ReadCsvFile(g, Write("f.csv", "a,b\r\n"), {});
  // One line plus the footer row, whose old text must not survive the import.
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.GetCell(0, 0), "a");
  EXPECT_EQ(g.GetCell(0, 1), "");
}

}  // namespace
}  // namespace tarv::grid
