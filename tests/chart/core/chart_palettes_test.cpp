#include "chart/core/chart_palettes.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

TEST(ColorPalettes, NamesAndColourCounts) {
  ASSERT_EQ(ColorPalettes().size(), 10u);
  EXPECT_EQ(ColorPalettes()[0], "Halvero");
  EXPECT_EQ(ColorPalettes()[4], "Solid");
  EXPECT_EQ(ColorPalettes()[9], "Win. XP");
  const size_t counts[] = {0, 22, 11, 14, 8, 12, 9, 14, 25, 13};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ColorPaletteColors(i).size(), counts[i]) << i;
  // Spot checks at both ends of the longer lists.
  EXPECT_EQ(ColorPaletteColors(1).back(), 0xCC99FF);
  EXPECT_EQ(ColorPaletteColors(4).front(), 0xFF0000);
  EXPECT_EQ(ColorPaletteColors(8).back(), 0xFF00CC);
  EXPECT_EQ(ColorPaletteColors(9).front(), 0xFE9B82);
  // Indices that name no palette have no colours.
  EXPECT_TRUE(ColorPaletteColors(-1).empty());
  EXPECT_TRUE(ColorPaletteColors(10).empty());
}

}  // namespace
}  // namespace tarv::chart
