/*
 * Checks chart data exported as text, XML, HTML and spreadsheet, both as a string and as the bytes
 * that reach a file, a stream or the clipboard. The fixture's chart holds one line series titled S
 * with the points (0, 5) and (1, 7), which the tests relabel, extend or set aside for an empty
 * chart. AsText gives UTF-8, while files and streams get Windows-1251. A refused export reports
 * why and leaves an earlier file untouched.
 */
#include "chart_editors/series_data_exports.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "editor_fixtures.h"
#include "platform/ui_language.h"

namespace tarv::chart {
namespace {

class SeriesDataExports : public ::testing::Test {
 protected:
  SeriesDataExports() {
    series = chart.AddSeriesOfClass<TLineSeries>();
    series->SetTitle("S");
    series->AddXYValue(0, 5);
    series->AddXYValue(1, 7);
  }
  // Binary mode keeps the line ends and the Windows-1251 bytes as they lie on disk. A file that
  // cannot be opened reads as an empty string.
  static std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  TChart chart;
  TLineSeries* series;
};

TEST_F(SeriesDataExports, TextOfTheChartsSeries) {
  TSeriesDataText text(&chart, series);
  text.WithHeader = true;
  EXPECT_EQ(text.AsText(), "S\r\n5\r\n7\r\n\r\n");
  series->PutLabel(0, "a");
  text.WithHeader = false;
  text.WithIndex = true;
  // One label is enough to give both rows a label field. The second point has none, so its field
  // stays empty between two tabs.
  EXPECT_EQ(text.AsText(), "0\ta\t5\r\n1\t\t7\r\n\r\n");
  EXPECT_EQ(text.DataKinds, 4);
}

TEST_F(SeriesDataExports, AllSeriesWhenNoneIsGiven) {
  auto* second = chart.AddSeriesOfClass<TLineSeries>();
  second->AddXYValue(0, 9);
  TSeriesDataText text(&chart);
  // The second series is one point shorter. Its field in the second row is empty, but the tab
  // before it stays, so the columns still line up.
  EXPECT_EQ(text.AsText(), "5\t9\r\n7\t\r\n\r\n");
}

TEST_F(SeriesDataExports, XmlDeclaresWindows1251AndEscapesTheTitle) {
  series->SetTitle("a<b");
  // The low byte of a colour is red, so 0x0000FF is written as #ff0000.
  series->SetSeriesColor(0x0000FF);
  TSeriesDataXML xml(&chart, series);
  const std::string text = xml.AsText();
  // Searching backwards from position 0 can match at the start alone, so this compares a prefix.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<series title=\"a&lt;b\"", 0), 0u)
      << text;
  EXPECT_NE(text.find("color=\"#ff0000\""), std::string::npos);
  EXPECT_NE(text.find("<point  Y=\"5\"/>"), std::string::npos);
}

TEST_F(SeriesDataExports, FilesAndStreamsGetWindows1251) {
  series->SetTitle("Ряд");
  TSeriesDataHTML html(&chart, series);
  html.WithHeader = true;
  EXPECT_EQ(html.AsText().rfind("<table border=\"1\">\r\n<tr><td>Ряд</td></tr>\r\n", 0), 0u);
  std::ostringstream stream;
  html.WriteToStream(stream);
  // D0, FF and E4 are the three letters of the title in Windows-1251; in UTF-8 the same word takes
  // six bytes.
  EXPECT_NE(stream.str().find("<td>\xD0\xFF\xE4</td>"), std::string::npos);
  QTemporaryDir dir;
  const std::filesystem::path path = dir.path().toStdString() + "/s.htm";
  ASSERT_TRUE(html.WriteToFile(path).ok());
  EXPECT_EQ(FileBytes(path), stream.str());

  html.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), html.AsText());
}

TEST_F(SeriesDataExports, SpreadsheetFileAndItsRefusal) {
  TSeriesDataXLS xls(&chart, series);
  QTemporaryDir dir;
  const std::filesystem::path path = dir.path().toStdString() + "/s.xls";
  ASSERT_TRUE(xls.WriteToFile(path).ok());
  EXPECT_EQ(FileBytes(path).size(), 68u);
  EXPECT_EQ(xls.AsText(), "\r\n\r\n");

  // The loop adds 65534 points to the fixture's two, which makes 65536 rows of data.
  for (int i = 2; i < 65536; ++i) series->AddXYValue(i, i);
  const Status refused = xls.WriteToFile(path);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), Text(EngineText::SpreadsheetTooManyRows));
  EXPECT_EQ(FileBytes(path).size(), 68u);  // the earlier file stays
  std::ostringstream stream;
  // WriteToStream gives no status here, so a refusal has to show in the stream's own state,
  // without a byte written.
  xls.WriteToStream(stream);
  EXPECT_TRUE(stream.fail());
  EXPECT_TRUE(stream.str().empty());
}

// A chart without a point gives no file: each format refuses it, saying why in the
// language of the program, and a file of that name stays as it was.
TEST_F(SeriesDataExports, NoFileWithoutAPoint) {
  QTemporaryDir dir;
  const std::filesystem::path path = dir.path().toStdString() + "/empty.txt";
  { std::ofstream(path, std::ios::binary) << "kept"; }
  TChart empty;
  auto* none = empty.AddSeriesOfClass<TLineSeries>();
  const std::unique_ptr<TSeriesData> exports[] = {
      std::make_unique<TSeriesDataText>(&empty), std::make_unique<TSeriesDataText>(&empty, none),
      std::make_unique<TSeriesDataXML>(&empty), std::make_unique<TSeriesDataHTML>(&empty),
      std::make_unique<TSeriesDataXLS>(&empty, none)};
  for (const auto& e : exports) {
    const Status refused = e->WriteToFile(path);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(FileBytes(path), "kept");
  }
  TChart noSeries;
  // The language outlives the test, so it is saved here and put back after the loop.
  const int language = UiLanguage();
  for (int l : {kLanguageRussian, kLanguageEnglish}) {
    SetUiLanguage(l);
    EXPECT_EQ(TSeriesDataText(&noSeries).WriteToFile(path).message(),
              l == kLanguageEnglish ? "The file empty.txt was not written: the chart holds no point."
                                    : "Файл empty.txt не записан: на графике нет ни одной точки.");
  }
  SetUiLanguage(language);
  // One point of one series is a file.
  none->AddXYValue(0, 1);
  EXPECT_TRUE(TSeriesDataText(&empty).WriteToFile(path).ok());
  EXPECT_EQ(FileBytes(path), "1\r\n\r\n");
}

TEST_F(SeriesDataExports, HeaderWordsFollowTheRussianChartTexts) {
  editor_test::RussianChartScope russian;
  EXPECT_EQ(Text(EngineText::SpreadsheetTooManyColumns),
            "Файл электронной таблицы вмещает не более 256 столбцов");
  TSeriesDataText text(&chart, series);
  text.WithHeader = true;
  text.WithIndex = true;
  // With header and index both on, the index column's heading comes first, so cutting at the first
  // tab isolates it.
  EXPECT_EQ(text.AsText().substr(0, text.AsText().find('\t')), "Индекс");
}

}  // namespace
}  // namespace tarv::chart
