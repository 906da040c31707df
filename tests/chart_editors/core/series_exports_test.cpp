/*
 * Pins down what a chart's points look like when exported as text, HTML, XML and a binary
 * spreadsheet. Small builders make an ExportSeries or a SeriesExport with one or two series, a
 * test switches on the header, index, quotes or colours, and the whole output or chosen bytes are
 * compared. The spreadsheet cases build their expected records with Word and NumberRecord and find
 * later records by adding up the sizes of those before. The last tests cover the sheet's size
 * limits and which kinds of data get exported.
 */
#include "chart_editors/core/series_exports.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"

namespace tarv::chart {
namespace {

// Low byte first, cut to 16 bits. The braces build a string of exactly two characters, so zero
// bytes are kept.
std::string Word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Record type 3, then the length of what follows: 2 for the row, 2 for the column, 3 attribute
// bytes and 8 for the value make 15. With the 4 bytes of type and length the record takes 19, the
// step used in the offsets below. Shifting the bits out gives the low byte first on any machine.
std::string NumberRecord(int row, int col, double v) {
  std::string r = Word(3) + Word(15) + Word(row) + Word(col) + std::string(3, '\0');
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) r += static_cast<char>((u >> (8 * i)) & 0xFF);
  return r;
}

// Series S with the points (0, 5) and (1, 7); the X values are the default positions.
ExportSeries SeriesS(std::vector<std::string> labels = {}) {
  ExportSeries s;
  s.title = "S";
  s.typeText = "Line";
  s.color = clRed;
  s.x = {"X", false, {0, 1}};
  s.mandatory = {"Y", false, {5, 7}};
  s.labels = std::move(labels);
  s.colors = {clRed, clRed};
  // The value 4 marks that there are labels to export, and one non-empty label is enough. Pass no
  // labels or two, since both entries are looked at.
  s.kinds = s.labels.empty() || (s.labels[0].empty() && s.labels[1].empty()) ? 0 : 4;
  return s;
}

SeriesExport OneSeries(ExportSeries s) {
  SeriesExport e;
  e.series = {std::move(s)};
  e.oneSeries = true;
  return e;
}

TEST(SeriesExportText, HeaderAndRowsOfOneSeries) {
  SeriesExport e = OneSeries(SeriesS());
  e.withHeader = true;
  // No X column appears, as the X values are only positions. Each row ends with a line break, and
  // one more closes the text.
  EXPECT_EQ(SeriesExportText(e), "S\r\n5\r\n7\r\n\r\n");
}

// An empty first field still leaves its separator, so values stay under the header.
TEST(SeriesExportText, EveryFieldIsWrittenEvenWhenEmpty) {
  struct Case {
    bool withIndex;
    const char* expected;
  };
  for (const Case c : {Case{true, "0\ta\t5\r\n1\t\t7\r\n\r\n"}, Case{false, "a\t5\r\n\t7\r\n\r\n"}}) {
    // One label is non-empty, so both rows get a label field: the second row has an index,
    // nothing, then 7.
    SeriesExport e = OneSeries(SeriesS({"a", ""}));
    e.withIndex = c.withIndex;
    EXPECT_EQ(SeriesExportText(e), c.expected) << c.withIndex;
  }
}

TEST(SeriesExportText, QuotedLabelsDoubleTheirQuotes) {
  SeriesExport e = OneSeries(SeriesS({"say \"hi\"", ""}));
  e.quote = "\"";
  e.separator = ';';
  e.withHeader = true;
  // Header fields and the label are quoted, numbers are not. The second point's empty label gets
  // no quotes either, only its separator.
  EXPECT_EQ(SeriesExportText(e), "\"Text\";\"S\"\r\n\"say \"\"hi\"\"\";5\r\n;7\r\n\r\n");
}

// Series of 3 and 1 points: 3 rows, the second series' fields empty after its end.
SeriesExport TwoSeries() {
  ExportSeries a;
  a.title = "A";
  a.x = {"X", false, {0, 1, 2}};
  a.mandatory = {"Y", false, {1, 2, 3}};
  ExportSeries b;
  b.title = "B";
  b.x = {"X", false, {0}};
  b.mandatory = {"Y", false, {9}};
  SeriesExport e;
  e.series = {a, b};
  return e;
}

TEST(SeriesExport, ShorterSeriesLeavesEmptyFieldsCellsAndBlanks) {
  SeriesExport e = TwoSeries();
  EXPECT_EQ(SeriesExportText(e), "1\t9\r\n2\t\r\n3\t\r\n\r\n");
  EXPECT_EQ(SeriesExportHtml(e),
            "<table border=\"1\">\r\n<tr><td>1</td><td>9</td></tr>\r\n"
            "<tr><td>2</td><td></td></tr>\r\n<tr><td>3</td><td></td></tr>\r\n\r\n</table>");
  std::string xls;
  ASSERT_TRUE(SeriesExportSpreadsheet(e, xls).ok());
  // BOF, DIMENSIONS, 4 NUMBER, 2 BLANK, EOF.
  EXPECT_EQ(xls.size(), 12u + 14 + 4 * 19 + 2 * 11 + 4);
  // Row 1: NUMBER 2, then BLANK at column 1; row 2 starts with NUMBER 3.
  EXPECT_EQ(xls.substr(12 + 14 + 3 * 19, 8), std::string("\x01\x00\x07\x00\x01\x00\x01\x00", 8));
  // A BLANK takes 11 bytes, 4 of type and length and the 7 they announce, so the next record
  // starts that much further on.
  EXPECT_EQ(xls.substr(12 + 14 + 3 * 19 + 11, 19), NumberRecord(2, 0, 3));
}

TEST(SeriesExportText, AllSeriesTakeTheFirstLabelAtEachPoint) {
  SeriesExport e = TwoSeries();
  // At point 0 the first series has an empty label, so b0 from the second is used. Point 1 takes
  // a1, and point 2 finds none and keeps just the separator.
  e.series[0].labels = {"", "a1", ""};
  e.series[1].labels = {"b0"};
  e.series[0].kinds = 4;
  EXPECT_EQ(SeriesExportText(e), "b0\t1\t9\r\na1\t2\t\r\n\t3\t\r\n\r\n");
}

TEST(SeriesExport, DateTimeListsAreQuotedDatesInTextNumbersElsewhere) {
  ExportSeries s = SeriesS();
  s.mandatory.dateTime = true;
  // The half in 45000.5 is noon. Text shows such a value as a quoted date with its time, while XML
  // keeps the plain number.
  s.mandatory.values = {45000.5, 45001};
  SeriesExport e = OneSeries(s);
  e.quote = "'";
  const std::string text = SeriesExportText(e);
  EXPECT_EQ(text.front(), '\'');
  EXPECT_NE(text.find(":"), std::string::npos);  // the time of day
  EXPECT_NE(SeriesExportXml(e).find(" Y=\"45000.5\""), std::string::npos);
}

TEST(SeriesExportXml, PointsStartWithTwoBlanksAndTextIsEscaped) {
  ExportSeries s = SeriesS({"x&y", "\"q\""});
  s.title = "a<b";
  s.typeText = "Fast & Line";
  // clDefault has no red, green and blue of its own and is written as black, for the series as for
  // its second point.
  s.color = clDefault;
  s.colors = {clRed, clDefault};
  SeriesExport e = OneSeries(s);
  e.withHeader = true;
  e.withColors = true;
  s.kinds = 6;
  // Labels (4) plus colours (2); both show up as attributes before the value.
  e.series[0].kinds = 6;
  EXPECT_EQ(SeriesExportXml(e),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
            "<series title=\"a&lt;b\" type=\"Fast &amp; Line\" color=\"#000000\">\r\n"
            "<points count=\"2\">\r\n"
            "<point  text=\"x&amp;y\" color=\"#ff0000\" Y=\"5\"/>\r\n"
            "<point  text=\"&quot;q&quot;\" color=\"#000000\" Y=\"7\"/>\r\n"
            "</points>\r\n</series>\r\n\r\n");
}

TEST(SeriesExportXml, AllSeriesInAChartElement) {
  SeriesExport e = TwoSeries();
  e.withIndex = true;
  const std::string xml = SeriesExportXml(e);
  // The opening tag and its line break make 9 characters. The closing tag is 8 long and nothing
  // follows it, unlike the output for one series.
  EXPECT_EQ(xml.substr(0, 9), "<chart>\r\n");
  EXPECT_EQ(xml.substr(xml.size() - 8), "</chart>");
  // With the index on, a single blank follows "point"; without it there are two.
  EXPECT_NE(xml.find("<point index=\"2\" Y=\"3\"/>\r\n"), std::string::npos);
}

TEST(SeriesExportHtml, CellsAreEscapedAndHeaderWritten) {
  SeriesExport e = OneSeries(SeriesS({"<b>", ""}));
  e.withHeader = true;
  e.withIndex = true;
  e.series[0].title = "R&D";
  // An empty label still gets its cell, or the value would slide under the Text heading.
  EXPECT_EQ(SeriesExportHtml(e),
            "<table border=\"1\">\r\n<tr><td>Index</td><td>Text</td><td>R&amp;D</td></tr>\r\n"
            "<tr><td>0</td><td>&lt;b&gt;</td><td>5</td></tr>\r\n"
            "<tr><td>1</td><td></td><td>7</td></tr>\r\n\r\n</table>");
}

TEST(SeriesExport, ColourTextIsRedGreenBlue) {
  EXPECT_EQ(HtmlColorText(clDefault), "#000000");
  // A colour keeps red in its lowest byte, while the text puts red first, so 0x0000FF reads
  // #ff0000.
  EXPECT_EQ(HtmlColorText(0x0000FF), "#ff0000");
  EXPECT_EQ(HtmlColorText(RGBColor(0x12, 0xAB, 0xEF)), "#12abef");
  // As a double the sum is 0.30000000000000004; the text rounds such noise away.
  EXPECT_EQ(ExportNumberText(0.1 + 0.2), "0.3");
  // The same text as the engine's, "." for the decimal point.
  for (double v : {-2.5, 0.0, -0.0, 1e-4, 1.5e-5, 123456789012345.0, 1e15, 1e300, 1.0 / 3, -7e22, 99999.5})
    EXPECT_EQ(ExportNumberText(v), FloatToText(v)) << v;
}

TEST(SeriesExportSpreadsheet, OneSeriesRecordsByteForByte) {
  std::string xls;
  ASSERT_TRUE(SeriesExportSpreadsheet(OneSeries(SeriesS()), xls).ok());
  // The second record gives the used area as first row, row after the last, first column and
  // column after the last: 0, 2, 0, 1 for two points in one column. Sizes add up to 12 + 14 + 2 *
  // 19 + 4 = 68. The strings carry explicit lengths because a zero byte would end them early.
  const std::string expected = std::string("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00", 12) +
                               Word(0x200) + Word(10) + Word(0) + Word(2) + Word(0) + Word(1) +
                               Word(0) + NumberRecord(0, 0, 5) + NumberRecord(1, 0, 7) +
                               std::string("\x0A\x00\x00\x00", 4);
  EXPECT_EQ(xls.size(), 68u);
  EXPECT_EQ(xls, expected);
}

TEST(SeriesExportSpreadsheet, HeaderShiftsRowsAndLabelsKeep255Bytes) {
  SeriesExport e = OneSeries(SeriesS({std::string(300, 'L'), ""}));
  e.withHeader = true;
  std::string xls;
  ASSERT_TRUE(SeriesExportSpreadsheet(e, xls).ok());
  // The header and two points make 3 rows, the label and the value 2 columns.
  EXPECT_EQ(xls.substr(12 + 4, 10), Word(0) + Word(3) + Word(0) + Word(2) + Word(0));
  // Header: LABEL "Text", LABEL "Y"; then row 1: the cut label and the number.
  size_t at = 26;
  EXPECT_EQ(xls.substr(at, 16), Word(4) + Word(12) + Word(0) + Word(0) + std::string(3, '\0') + "\x04" + "Text");
  at += 4 + 12;
  at += 4 + 9;  // LABEL "Y"
  // A label's length is stored in one byte, so 300 characters are cut to 255. The body is that
  // plus 8: row, column, 3 attribute bytes and the length byte.
  EXPECT_EQ(xls.substr(at, 11), Word(4) + Word(8 + 255) + Word(1) + Word(0) + std::string(3, '\0'));
  // A plain char may be signed, and 255 would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(xls[at + 11]), 255u);
  EXPECT_EQ(xls.substr(at + 12, 255), std::string(255, 'L'));
  EXPECT_EQ(xls.substr(at + 12 + 255, 19), NumberRecord(1, 1, 5));
}

TEST(SeriesExportSpreadsheet, LabelsAreWindows1251) {
  SeriesExport e = OneSeries(SeriesS({"Я", ""}));
  std::string xls;
  ASSERT_TRUE(SeriesExportSpreadsheet(e, xls).ok());
  // The byte before the letter is the label's length: 1, not the 2 bytes the letter takes in
  // UTF-8.
  EXPECT_NE(xls.find(std::string("\x01\xDF", 2)), std::string::npos);
  EXPECT_EQ(SeriesExportFileBytes("Я\r\n"), std::string("\xDF\r\n", 3));
}

TEST(SeriesExportSpreadsheet, NoValuePointsGiveBlanks) {
  ExportSeries s = SeriesS();
  // The colour clNone marks a point as having no value. Its 7 is still in the list, yet row 1 gets
  // a BLANK.
  s.colors = {clRed, clNone};
  std::string xls;
  ASSERT_TRUE(SeriesExportSpreadsheet(OneSeries(s), xls).ok());
  EXPECT_EQ(xls.substr(12 + 14 + 19, 8), Word(1) + Word(7) + Word(1) + Word(0));
}

// 16-bit row and column fields: a sheet past them would wrap and overwrite cells.
TEST(SeriesExportSpreadsheet, RefusesSheetsPastTheRecordLimits) {
  struct Case {
    int points;
    int series;
    bool header;
    bool ok;
  };
  // The cases sit on both sides of each limit: 65535 rows with the header counted as one, and 256
  // columns.
  for (const Case c : {Case{65535, 1, false, true}, Case{65535, 1, true, false},
                       Case{65536, 1, false, false}, Case{2, 256, false, true},
                       Case{2, 257, false, false}}) {
    SeriesExport e;
    e.withHeader = c.header;
    ExportSeries s;
    s.x.values.assign(static_cast<size_t>(c.points), 0);
    s.mandatory.values.assign(static_cast<size_t>(c.points), 1);
    e.series.assign(static_cast<size_t>(c.series), s);
    std::string xls = "before";
    const Status st = SeriesExportSpreadsheet(e, xls);
    EXPECT_EQ(st.ok(), c.ok) << c.points << " " << c.series;
    if (!c.ok) {
      // A refused export must leave the caller's string as it was, with no half-written sheet in
      // it.
      EXPECT_EQ(xls, "before");
      EXPECT_EQ(st.message(), c.points > 65535 || c.header ? Text(EngineText::SpreadsheetTooManyRows)
                                                          : Text(EngineText::SpreadsheetTooManyColumns));
    }
  }
}

TEST(SeriesExport, KindsComeFromTheFirstSeriesWithPointsAndTheOptions) {
  SeriesExport e = TwoSeries();
  // The empty series moves the other two to indices 1 and 2. Having no points, it is passed over,
  // and its 7 has no effect.
  e.series.insert(e.series.begin(), ExportSeries{});
  e.series[0].kinds = 7;
  e.series[1].kinds = 3;
  e.withColors = true;
  EXPECT_EQ(ExportDataKinds(e, false), 3);
  // Switching colours off removes 2 from the 3 and leaves 1.
  e.withColors = false;
  EXPECT_EQ(ExportDataKinds(e, false), 1);
  // Only this later series has a label. With the text argument true that adds 4 to the 1; with
  // false the first series with points alone decides.
  e.series[2].labels = {"z"};
  EXPECT_EQ(ExportDataKinds(e, true), 5);  // text: labels of any series
  EXPECT_EQ(ExportDataKinds(e, false), 1);
  e.withLabels = false;
  EXPECT_EQ(ExportDataKinds(e, true), 1);
}

}  // namespace
}  // namespace tarv::chart
