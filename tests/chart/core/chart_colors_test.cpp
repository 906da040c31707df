/*
 * Checks colour arithmetic, the lookup of system colours and the default palette. The system
 * colour table and the palette are shared state that outlives a test. The test that changes the
 * table therefore puts a saved copy back, and the palette tests reset theirs in a fixture's
 * TearDown.
 */
#include "chart/core/chart_colors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarv::chart {
namespace {

TEST(ChartColors, DarkerAndLighterStopAtTheChannelEnds) {
  // Channels move separately and stop at 0 or 255: darkening (200, 100, 50) by 60 gives 140, 40
  // and 0, not -10. A negative amount reverses the direction, so darkening by -300 ends at white.
  struct Case {
    TColor in;
    int amount;
    bool darker;
    TColor out;
  } cases[] = {
      {RGBColor(128, 128, 128), 128, true, clBlack},
      {RGBColor(240, 240, 240), 32, false, clWhite},
      {RGBColor(200, 100, 50), 60, true, RGBColor(140, 40, 0)},
      {RGBColor(200, 100, 50), 60, false, RGBColor(255, 160, 110)},
      {RGBColor(10, 20, 30), -300, true, RGBColor(255, 255, 255)},
      {RGBColor(10, 20, 30), -300, false, clBlack},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.darker ? DarkerColor(c.in, c.amount) : LighterColor(c.in, c.amount), c.out)
        << std::hex << c.in << " " << std::dec << c.amount;
  }
}

TEST(ChartColors, SystemColoursResolveThroughTheTable) {
  // The expectations below do not abort the test, so a failing one still reaches the call that
  // restores this copy.
  const SystemColorTable saved = SystemColors();
  SystemColorTable t = saved;
  t[15] = RGBColor(1, 2, 3);
  SetSystemColors(t);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(1, 2, 3));
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack);
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  // The table entry is looked up first and darkened afterwards: (1, 2, 3) less 1 is (0, 1, 2).
  EXPECT_EQ(DarkerColor(clBtnFace, 1), RGBColor(0, 1, 2));
  EXPECT_EQ(ColorToRGBTriple(clBtnFace), (TRGBTriple{3, 2, 1}));
  SetSystemColors(saved);
  EXPECT_EQ(ColorToRGBTriple(RGBColor(0x11, 0x22, 0x33)), (TRGBTriple{0x33, 0x22, 0x11}));
}

TEST(ChartColors, BalanceFactorExponentFollowsTheBalance) {
  // The values fit a base of (3 + 1) / (7 + 1) = 0.5, raised to 0.5 at balance 0 and to 2 at
  // balance 100.
  EXPECT_DOUBLE_EQ(BalanceFactor(3, 7, 0), std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(BalanceFactor(3, 7, 100), 0.25);
  EXPECT_DOUBLE_EQ(BalanceFactor(7, 7, 37), 1.0);
  EXPECT_EQ(GrayOf(RGBColor(30, 60, 91)), RGBColor(60, 60, 60));
}

class DefaultPalette : public ::testing::Test {
 protected:
  void TearDown() override { ResetDefaultColorPalette(); }
};

TEST_F(DefaultPalette, IndexWrapsOverTheTwentyBuiltInColours) {
  EXPECT_EQ(DefaultColorPalette().size(), 20u);
  EXPECT_EQ(DefaultPaletteColor(0), clRed);
  EXPECT_EQ(DefaultPaletteColor(20), clRed);
  EXPECT_EQ(DefaultPaletteColor(15), clBlack);
  EXPECT_EQ(DefaultPaletteColor(19), static_cast<TColor>(0xA4A0A0));
  // Negative indices wrap from the end, so -1 is entry 19.
  EXPECT_EQ(DefaultPaletteColor(-1), static_cast<TColor>(0xA4A0A0));
}

TEST_F(DefaultPalette, ACopyReplacesItAndAnEmptyListKeepsTheBuiltInColours) {
  SetDefaultColorPalette({clBlue, clLime});
  EXPECT_EQ(DefaultPaletteColor(0), clBlue);
  EXPECT_EQ(DefaultPaletteColor(3), clLime);
  SetDefaultColorPalette({});
  EXPECT_EQ(DefaultColorPalette().size(), 20u);
  EXPECT_EQ(DefaultPaletteColor(1), clGreen);
  SetDefaultColorPalette({clAqua});
  EXPECT_EQ(DefaultPaletteColor(7), clAqua);
  ResetDefaultColorPalette();
  EXPECT_EQ(DefaultPaletteColor(3), clBlue);
}

}  // namespace
}  // namespace tarv::chart
