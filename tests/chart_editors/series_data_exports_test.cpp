#include "chart_editors/series_data_exports.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <sstream>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "editor_fixtures.h"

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
  EXPECT_EQ(text.AsText(), "0\ta\t5\r\n1\t\t7\r\n\r\n");
  EXPECT_EQ(text.DataKinds, 4);
}

TEST_F(SeriesDataExports, AllSeriesWhenNoneIsGiven) {
  auto* second = chart.AddSeriesOfClass<TLineSeries>();
  second->AddXYValue(0, 9);
  TSeriesDataText text(&chart);
  EXPECT_EQ(text.AsText(), "5\t9\r\n7\t\r\n\r\n");
}

TEST_F(SeriesDataExports, XmlDeclaresWindows1251AndEscapesTheTitle) {
  series->SetTitle("a<b");
  series->SetSeriesColor(0x0000FF);
  TSeriesDataXML xml(&chart, series);
  const std::string text = xml.AsText();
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

  for (int i = 2; i < 65536; ++i) series->AddXYValue(i, i);
  const Status refused = xls.WriteToFile(path);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), Text(EngineText::SpreadsheetTooManyRows));
  EXPECT_EQ(FileBytes(path).size(), 68u);  // the earlier file stays
  std::ostringstream stream;
  xls.WriteToStream(stream);
  EXPECT_TRUE(stream.fail());
  EXPECT_TRUE(stream.str().empty());
}

TEST_F(SeriesDataExports, HeaderWordsFollowTheRussianChartTexts) {
  editor_test::RussianChartScope russian;
  EXPECT_EQ(Text(EngineText::SpreadsheetTooManyColumns),
            "Файл электронной таблицы вмещает не более 256 столбцов");
  TSeriesDataText text(&chart, series);
  text.WithHeader = true;
  text.WithIndex = true;
  EXPECT_EQ(text.AsText().substr(0, text.AsText().find('\t')), "Индекс");
}

}  // namespace
}  // namespace tarv::chart
