/*
 * Saves axis styles and series style records to an INI file in a temporary folder and loads them
 * back, checking both the values returned and the bytes on disk. Axes go as one style string per
 * side into a section named by a prefix and _axes; series records go into one named by a prefix
 * and _serie, under a key built from the type's description. Loading applies the styles but leaves
 * the axes automatic, and a refused save must leave the file as it was.
 */
#include "chart/chart_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "chart/chart_axis_panel.h"
#include "chart/core/chart_styles.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace tarv::chart {
namespace {

// Binary mode keeps line ends and non-ASCII bytes as they lie on disk; text mode turns \r\n into
// \n on some platforms.
std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ChartSettings : public ::testing::Test {
 protected:
  // The members are built in this order and must stay in it: path needs dir, and ini needs path.
  tarv::testing::TempDir dir;
  std::filesystem::path path = dir.path() / "tarv.in";
  IniFile ini{path};
};

TEST_F(ChartSettings, AxesAreSavedUnderFourKeysInTheirOrder) {
  TCustomAxisPanel chart;
  chart.LeftAxis().SetTickLength(9);
  ASSERT_TRUE(SaveAxesToIni(chart, "psaxi", ini));
  const std::string text = Bytes(path);
  const std::size_t l = text.find("left="), r = text.find("right="), t = text.find("top="),
                    b = text.find("bottom=");
  EXPECT_EQ(text.find("[psaxi_axes]\r\n"), 0u);
  // Checking b alone is enough: a missing key gives npos, the largest value, which would break the
  // rising chain l < r < t < b below.
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(l, r);
  EXPECT_LT(r, t);
  EXPECT_LT(t, b);
  EXPECT_EQ(ini.ReadString("psaxi_axes", "left", ""), WriteAxisStyle(chart.LeftAxis()));
  EXPECT_EQ(ini.ReadString("PSAXI_AXES", "Bottom", ""), WriteAxisStyle(chart.BottomAxis()));
}

TEST_F(ChartSettings, LoadingAppliesWithoutOrientationAndLeavesTheAxesAutomatic) {
  TCustomAxisPanel saved;
  saved.LeftAxis().SetMinMax(0, 10);
  saved.LeftAxis().SetTickLength(9);
  saved.BottomAxis().SetInverted(true);
  // A record that claims another orientation: never applied from the file.
  saved.TopAxis().SetHorizontal(false);
  ASSERT_TRUE(SaveAxesToIni(saved, "psaxi", ini));

  TCustomAxisPanel chart;
  LoadAxesFromIni(chart, "psaxi", ini);
  // The fixed range 0 to 10 was saved and its maximum is still loaded, as checked below, but both
  // ends of the axis come back as automatic.
  EXPECT_TRUE(chart.LeftAxis().Automatic());
  EXPECT_TRUE(chart.LeftAxis().AutomaticMinimum());
  EXPECT_TRUE(chart.LeftAxis().AutomaticMaximum());
  EXPECT_EQ(chart.LeftAxis().Maximum(), 10);
  EXPECT_EQ(chart.LeftAxis().TickLength(), 9);
  EXPECT_TRUE(chart.BottomAxis().Inverted());
  EXPECT_TRUE(chart.TopAxis().Horizontal());
}

TEST_F(ChartSettings, AMissingSectionKeepsTheAxesButMakesThemAutomatic) {
  dir.Write("tarv.in", "; settings\r\n[other_axes]\r\nleft=0\r\n");
  TCustomAxisPanel chart;
  chart.LeftAxis().SetMinMax(2, 3);
  chart.LeftAxis().SetTickLength(6);
  LoadAxesFromIni(chart, "psaxi", ini);
  EXPECT_TRUE(chart.LeftAxis().Automatic());
  EXPECT_EQ(chart.LeftAxis().TickLength(), 6);
  // A missing file reads as empty too.
  TCustomAxisPanel other;
  other.BottomAxis().SetMinMax(2, 3);
  LoadAxesFromIni(other, "psaxi", IniFile(dir.path() / "none.in"));
  EXPECT_TRUE(other.BottomAxis().Automatic());
}

TEST_F(ChartSettings, SavingKeepsCommentsAndOtherSections) {
  dir.Write("tarv.in", "; chart settings\r\n[Params]\r\nLang = 1\r\n");
  TCustomAxisPanel chart;
  ASSERT_TRUE(SaveAxesToIni(chart, "psaxi", ini));
  const std::string text = Bytes(path);
  // A backward search from position 0 can match there alone, so this tests how the file begins.
  EXPECT_EQ(text.rfind("; chart settings\r\n[Params]\r\nLang = 1\r\n", 0), 0u);
  EXPECT_EQ(ini.ReadString("params", "LANG", ""), "1");
  EXPECT_TRUE(ini.SectionExists("psaxi_axes"));
}

TEST_F(ChartSettings, SeriesRecordsAreKeyedByTheTypeDescription) {
  EXPECT_EQ(SeriesSection("res2d_ps_grid"), "res2d_ps_grid_serie");
  ASSERT_TRUE(SaveSeriesRecordToIni("grdser", "Line", "1~2", ini));
  ASSERT_TRUE(SaveSeriesRecordToIni("grdser", "Линия", "3~4", ini));
  EXPECT_EQ(LoadSeriesRecordFromIni("grdser", "Line", ini), "1~2");
  EXPECT_EQ(LoadSeriesRecordFromIni("grdser", "Линия", ini), "3~4");
  EXPECT_EQ(LoadSeriesRecordFromIni("grdser", "Point", ini), "");
  const std::string text = Bytes(path);
  EXPECT_NE(text.find("[grdser_serie]\r\nser_Line=1~2\r\n"), std::string::npos);
  // The key is passed in UTF-8 but stored in Windows-1251, with one byte per Cyrillic letter.
  EXPECT_NE(text.find("ser_\xCB\xE8\xED\xE8\xFF=3~4"), std::string::npos);
}

// A record of `size` for a series type named `name`: the common items, the type
// word where a record keeps it.
std::string RecordOf(std::string_view name, int size) {
  std::string record;
  // Items count from 1 and are joined by ~. With size 4 each item reads 4, apart from the type
  // word at its own place.
  for (int i = 1; i <= series_item::CommonCount; ++i) {
    if (i > 1) record += '~';
    record += i == series_item::TypeDescription ? StyleTypeWord(name) : std::to_string(size);
  }
  return record;
}

// Styles saved in turn by programs speaking either language, each keeping the
// keys the file already holds: every start reads the latest, in either language,
// whichever key it looks at first.
TEST_F(ChartSettings, TheLatestSeriesStyleComesBackInEitherLanguage) {
  const std::string names[] = {"Point", "\xD0\xA2\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0"};  // "Точка"
  // Each row is the order in which the two languages save, 0 for the first name and 1 for the
  // second.
  const int orders[][4] = {{0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 0}};
  int size = 3;
  for (const auto& order : orders) {
    dir.Write("tarv.in", "");
    IniFile file(path);
    for (int speaking : order) {
      // A new number for each save, 4 for the first and 23 for the last of the 20, lets a stale
      // record be told from the latest.
      ++size;
      const std::string& now = names[speaking];
      const std::string other[] = {names[1 - speaking]};
      ASSERT_TRUE(SaveSeriesRecordToIni("cabser", now, RecordOf(now, size), file, other));
      for (int reading : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "saved in " << speaking << ", read in " << reading);
        const std::string readOther[] = {names[1 - reading]};
        // A fresh IniFile reads what is on disk, not what file may hold in memory. The numbers
        // must be those just saved, but the type word must be in the reader's language.
        EXPECT_EQ(LoadSeriesRecordFromIni("cabser", names[reading], IniFile(path), readOther),
                  RecordOf(names[reading], size));
      }
    }
  }
  // A language with no key of its own in the file gets none written.
  dir.Write("tarv.in", "");
  IniFile file(path);
  const std::string other[] = {names[1]};
  ASSERT_TRUE(SaveSeriesRecordToIni("grdser", names[0], RecordOf(names[0], 4), file, other));
  EXPECT_FALSE(file.KeyExists("grdser_serie", SeriesStyleKey(names[1])));
}

TEST_F(ChartSettings, ARefusedWriteFailsAndLeavesTheFile) {
  dir.Write("tarv.in", "[a]\r\nk=v\r\n");
  const std::string before = Bytes(path);
  // A value with a line break would not read back.
  const Status s = SaveSeriesRecordToIni("grdser", "Line", "1\r2", ini);
  EXPECT_FALSE(s);
  EXPECT_EQ(Bytes(path), before);
  // A file whose folder is a file cannot be written.
  IniFile nowhere(path / "x.in");
  TCustomAxisPanel chart;
  EXPECT_FALSE(SaveAxesToIni(chart, "psaxi", nowhere));
  EXPECT_EQ(Bytes(path), before);
}

}  // namespace
}  // namespace tarv::chart
