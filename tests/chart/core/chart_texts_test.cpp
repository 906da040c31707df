/*
 * Checks two groups of replaceable chart texts, engine and gallery, which are looked up by enum
 * id. The ids also serve as positions: they start at 0 and run up to the group's count, which is
 * what lets a test walk a whole group with casts. Since the texts are shared by the whole process,
 * a test that replaces or clears some would change the next one, so the fixture reassigns both
 * groups after a test.
 */
#include "chart/core/chart_texts.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

// Puts the English texts back after a test that replaced some.
class ChartTexts : public ::testing::Test {
 protected:
  void TearDown() override {
    AssignEngineTexts();
    AssignGalleryTexts();
  }
};

TEST_F(ChartTexts, BothGroupsHoldTheirVariablesInOrder) {
  // The counts are pinned, so adding or removing an id means updating them here as well.
  EXPECT_EQ(kEngineTextCount, 280);
  EXPECT_EQ(kGalleryTextCount, 223);
  struct Case {
    EngineText id;
    const char* text;
  } cases[] = {
      {EngineText::Test, "Test..."},
      {EngineText::FirstLegendValueMustBeGt, "First Legend Value must be > 0"},
      {EngineText::PercentFormat, "##0.## %"},
      {EngineText::ValueFormat, "#,##0.###"},
      {EngineText::ExponentFormat, "#.0 \"x10\" E+0"},
      {EngineText::SOfSBroken, "%s\rof %s"},
      {EngineText::DefaultFontName, "Arial"},
      {EngineText::DefaultFontSize, "8"},
      {EngineText::SmallDots, "Small Dots"},
      {EngineText::InvalidChartFile, "Invalid Chart in *.vuz file"},
      {EngineText::WrongChartFileFormat, "Wrong *.vuz file format"},
      {EngineText::EmptyChartFile, "Empty *.vuz file"},
      {EngineText::ChartAxes, "Chart Axes"},
      {EngineText::DoYouWantToSaveS, "Do you want to save %s?"},
      {EngineText::ChartFilesFilter, "Halvero files (*.vuz)|*.vuz"},
      {EngineText::Property, "Property"},
      {EngineText::SubFoot, "SubFoot"},
      {EngineText::ChartFileExtension, "vuz"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.id), c.text) << static_cast<int>(c.id);
  // The three file messages follow "Small Dots", the filter the save question.
  EXPECT_EQ(static_cast<int>(EngineText::InvalidChartFile), static_cast<int>(EngineText::SmallDots) + 1);
  EXPECT_EQ(static_cast<int>(EngineText::ChartFilesFilter),
            static_cast<int>(EngineText::DoYouWantToSaveS) + 1);
  // Numbering starts at 0, so exactly one id comes before Test.
  EXPECT_EQ(static_cast<int>(EngineText::Test), 1);
  EXPECT_FALSE(Text(EngineText::Credit).empty());
  EXPECT_EQ(Text(GalleryText::Polar), "Polar");
  EXPECT_EQ(Text(GalleryText::RotationDElevationD), "Rotation: %d\u00b0 Elevation: %d\u00b0");
  EXPECT_EQ(Text(GalleryText::DataTable), "Data Table");
  // DataTable is the last gallery id, at 222; a text added behind it breaks this line together
  // with the count.
  EXPECT_EQ(static_cast<int>(GalleryText::DataTable), kGalleryTextCount - 1);
  EXPECT_EQ(ChartFileFilter(), "(*.vuz)|*.vuz");
}

TEST_F(ChartTexts, NoEnglishTextIsEmptyAndDuplicatesKeepTheirOwnSlots) {
  // Casting the index also reaches ids that no test names; the index is printed to find the empty
  // slot.
  for (int i = 0; i < kEngineTextCount; ++i) {
    EXPECT_FALSE(Text(static_cast<EngineText>(i)).empty()) << i;
  }
  for (int i = 0; i < kGalleryTextCount; ++i) {
    EXPECT_FALSE(Text(static_cast<GalleryText>(i)).empty()) << i;
  }
  // Both slots hold the same word, so a change to one would show in the other if equal texts
  // shared storage.
  EXPECT_EQ(Text(EngineText::Pie), Text(EngineText::Pie2));
  SetText(EngineText::Pie2, "Круговая");
  EXPECT_EQ(Text(EngineText::Pie), "Pie");
}

TEST_F(ChartTexts, ARegistrationShowsATextReplacedAfterIt) {
  // A registration keeps the id, not a copy.
  struct Registration {
    // Both fields are enum values, so the string is looked up at the time of the Text call, after
    // the replacements below.
    GalleryText name;
    EngineText page;
  } line{GalleryText::Histogram, EngineText::Standard};
  SetText(GalleryText::Histogram, "Гистограмма");
  SetText(EngineText::Standard, "Стандартные");
  EXPECT_EQ(Text(line.name), "Гистограмма");
  EXPECT_EQ(Text(line.page), "Стандартные");
}

TEST_F(ChartTexts, ClearingEmptiesEveryTextAndAssigningBringsThemBack) {
  ClearEngineTexts();
  ClearGalleryTexts();
  EXPECT_EQ(Text(EngineText::Test), "");
  EXPECT_EQ(Text(EngineText::ChartFileExtension), "");
  EXPECT_EQ(Text(GalleryText::Polar), "");
  AssignEngineTexts();
  AssignGalleryTexts();
  EXPECT_EQ(Text(EngineText::ChartFilesFilter), "Halvero files (*.vuz)|*.vuz");
  EXPECT_EQ(Text(GalleryText::Polar), "Polar");
}

}  // namespace
}  // namespace tarv::chart
