/*
 * Checks the conversion between TColor and QColor in both directions: plain values, system colours
 * resolved through a QPalette, and the markers clNone and clDefault. Tests that need a palette
 * build their own from FixedPalette and pass it to ToQColor, so expected system colours can be
 * read from that same palette and no test depends on another.
 */
#include "platform/qt/qt_color.h"

#include <gtest/gtest.h>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedPalette;

TEST(QtColor, RgbValuesAreRedInTheLowByte) {
  const QPalette pal = FixedPalette();
  EXPECT_EQ(ToQColor(0x0000FF, pal), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(0x00FF00, pal), QColor(0, 255, 0));
  // Three different bytes expose any swap: 0x12 is lowest and becomes red, 0x34 green, 0x56 blue.
  EXPECT_EQ(ToQColor(0x563412, pal), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(ToQColor(0x02563412, pal), QColor(0x12, 0x34, 0x56));  // flag byte ignored
}

TEST(QtColor, SystemColorsComeFromThePalette) {
  const QPalette pal = FixedPalette();
  struct Case {
    TColor color;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  };
  // The first row spells out the raw form, 0xFF in the top byte and index 15 in the low one. Grey
  // text is the one row taken from the Disabled group.
  const Case cases[] = {
      {static_cast<TColor>(0xFF00000Fu), QPalette::Active, QPalette::Button},
      {clBtnShadow, QPalette::Active, QPalette::Dark},
      {clBtnHighlight, QPalette::Active, QPalette::Light},
      {cl3DDkShadow, QPalette::Active, QPalette::Shadow},
      {cl3DLight, QPalette::Active, QPalette::Midlight},
      {clWindow, QPalette::Active, QPalette::Base},
      {clGrayText, QPalette::Disabled, QPalette::Text},
      {clWindowText, QPalette::Active, QPalette::Text},
      {clBtnText, QPalette::Active, QPalette::ButtonText},
      {clHighlight, QPalette::Active, QPalette::Highlight},
      {clHighlightText, QPalette::Active, QPalette::HighlightedText},
      {clInfoBk, QPalette::Active, QPalette::ToolTipBase},
      {clInfoText, QPalette::Active, QPalette::ToolTipText},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the index in the trace tells which row failed.
    SCOPED_TRACE(SystemColorIndex(c.color));
    EXPECT_EQ(ToQColor(c.color, pal), pal.color(c.group, c.role));
  }
  // Every one of the 25 has an entry; numbers beyond are black.
  for (int i = 0; i < kSystemColorCount; ++i) EXPECT_TRUE(SystemColorRoleOf(i)) << i;
  EXPECT_FALSE(SystemColorRoleOf(25));
  // The far ends of gradient caption bars, beyond the table.
  EXPECT_EQ(ToQColor(clGradientActiveCaption, pal), pal.color(QPalette::Active, QPalette::Link));
  EXPECT_EQ(ToQColor(clGradientInactiveCaption, pal), pal.color(QPalette::Active, QPalette::Window));
  EXPECT_FALSE(SystemColorRoleOf(26));
  EXPECT_FALSE(SystemColorRoleOf(29));
  EXPECT_EQ(ToQColor(SystemColor(30), pal), QColor(Qt::black));
  // As 32 bits, -1 is 0xFFFFFFFF: the top byte matches a system colour but the rest is no known
  // index, so it must end in black.
  EXPECT_EQ(ToQColor(-1, pal), QColor(Qt::black));
}

TEST(QtColor, SystemColorsAreOpaqueEvenFromATranslucentPalette) {
  QPalette pal = FixedPalette();
  // QColor equality includes alpha, so the 40 set here would fail the comparison if it leaked
  // through; the expected colour has alpha 255.
  pal.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30, 40));
  EXPECT_EQ(ToQColor(clBtnFace, pal), QColor(10, 20, 30));
}

TEST(QtColor, MarkersAreNoColours) {
  const QPalette pal = FixedPalette();
  EXPECT_EQ(ToQColor(clNone, pal).alpha(), 0);
  EXPECT_EQ(ToQColor(clDefault, pal, QColor(1, 2, 3)), QColor(1, 2, 3));
  // Without a fallback argument, clDefault gives an invalid QColor, which callers can tell apart
  // from black.
  EXPECT_FALSE(ToQColor(clDefault, pal).isValid());
}

TEST(QtColor, BackToTColor) {
  EXPECT_EQ(ToTColor(QColor(255, 0, 0)), clRed);
  // Partial alpha is dropped; only the colour bytes survive.
  EXPECT_EQ(ToTColor(QColor(0x12, 0x34, 0x56, 128)), 0x563412);
  // Qt::transparent is black with alpha 0, so ignoring alpha here would yield black instead of
  // clNone.
  EXPECT_EQ(ToTColor(QColor(Qt::transparent)), clNone);
  EXPECT_EQ(ToTColor(QColor()), clNone);
}

}  // namespace
}  // namespace tarv
