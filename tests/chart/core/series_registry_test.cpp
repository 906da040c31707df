/*
 * Checks how series, function and tool classes are entered in shared lists, looked up by
 * description or class name and taken out again, and how a free component name is picked. The
 * lists outlive a single test, so the fixture clears the series list before and after each of its
 * tests and takes out the one tool class used here. Lookups hand back the address of a class info,
 * which is why the infos are constants that live as long as the program.
 */
#include "chart/core/series_registry.h"

#include <gtest/gtest.h>

#include <set>

namespace tarv::chart {
namespace {

const TChartClassInfo kSeriesBase{"TChartSeries"};
const TChartClassInfo kLine{"TLineSeries", &kSeriesBase};
const TChartClassInfo kPoint{"TPointSeries", &kLine};
const TChartClassInfo kAverage{"TAverageVuzFunction"};
const TChartClassInfo kScrollTool{"TLegendScrollBar"};

class SeriesRegistry : public ::testing::Test {
 protected:
  void SetUp() override { FreeSeriesTypes(); }
  void TearDown() override {
    // This also runs after tests that have already emptied the lists, so both calls must accept
    // having nothing to remove.
    FreeSeriesTypes();
    UnregisterToolTypes({&kScrollTool});
  }
};

TEST_F(SeriesRegistry, OneEntryPerSeriesAndFunctionPair) {
  EXPECT_EQ(SeriesTypes(), nullptr);
  RegisterSeriesClassStandard(kLine, EngineText::Line);
  RegisterSeriesClassStandard(kLine, EngineText::Point);  // again: kept once, as first given
  // ASSERT stops the test here; with EXPECT the next lines would go on to dereference a null list.
  ASSERT_NE(SeriesTypes(), nullptr);
  EXPECT_EQ(SeriesTypes()->Count(), 1);
  const TVuzSeriesType& line = SeriesTypes()->ItemAt(0);
  EXPECT_EQ(line.Description(), "Line");
  EXPECT_EQ(line.GalleryPage(), "Standard");
  // No number was passed at registration, so 2 is what the standard form fills in.
  EXPECT_EQ(line.gallerySeries, 2);
  // With a function class it is another entry, which the description lookup skips.
  RegisterSeriesType(&kLine, &kAverage, EngineText::Average, EngineText::Functions, 1);
  EXPECT_EQ(SeriesTypes()->Count(), 2);
  EXPECT_EQ(SeriesTypeDescription(kLine), "Line");
  // Registered classes are known by name.
  EXPECT_EQ(FindChartClass("TAverageVuzFunction"), &kAverage);
  EXPECT_EQ(FindChartClass("TNoSuchSeries"), nullptr);
  // Removing the function class takes out the pair of kLine and kAverage but leaves the plain
  // kLine entry, so the count goes from 2 to 1.
  UnregisterFunctionTypes({&kAverage});
  EXPECT_EQ(SeriesTypes()->Count(), 1);
  UnregisterSeriesTypes({&kLine});
  EXPECT_EQ(SeriesTypes()->Count(), 0);
}

TEST_F(SeriesRegistry, DescriptionFollowsTheTextAndFallsBackToTheClassName) {
  EXPECT_EQ(SeriesTypeDescription(kPoint), "TPointSeries");
  RegisterSeriesClass(kPoint, EngineText::Point, EngineText::Standard, 2);
  EXPECT_EQ(SeriesTypeDescription(kPoint), "Point");
  // The entry refers to the text: a replaced text shows at once.
  SetText(EngineText::Point, "Точка");
  EXPECT_EQ(SeriesTypeDescription(kPoint), "Точка");
  // The fixture clears class lists, not texts, so the English text has to be put back here or
  // later tests would see the replaced one.
  SetText(EngineText::Point, EnglishText(EngineText::Point));
  EXPECT_TRUE(kPoint.InheritsFrom(kSeriesBase));
  EXPECT_FALSE(kLine.InheritsFrom(kPoint));
}

TEST_F(SeriesRegistry, ToolTypesEachOnce) {
  // Other tool classes may be registered already, so counts are compared with this one instead of
  // with fixed numbers.
  const int before = ToolTypes().Count();
  RegisterToolTypes({&kScrollTool, &kScrollTool});
  EXPECT_EQ(ToolTypes().Count(), before + 1);
  EXPECT_EQ(ToolTypes().ItemAt(ToolTypes().IndexOf(&kScrollTool)), &kScrollTool);
  UnregisterToolTypes({&kScrollTool});
  EXPECT_EQ(ToolTypes().IndexOf(&kScrollTool), -1);
}

TEST(UniqueComponentName, FirstFreeNumber) {
  struct Case {
    std::set<std::string> taken;
    const char* expected;
  } cases[] = {
      {{}, "Series1"},
      {{"Series1", "Series3"}, "Series2"},
      {{"Series1", "Series2", "Series3"}, "Series4"},
  };
  // A gap is filled before the numbering goes on: with Series1 and Series3 taken the answer is
  // Series2, not Series4.
  for (const Case& c : cases)
    EXPECT_EQ(MakeUniqueComponentName("Series", [&](std::string_view n) {
                return c.taken.count(std::string(n)) > 0;
              }),
              c.expected);
}

}  // namespace
}  // namespace tarv::chart
