#include "platform/color.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(Color, ValuesAreTheStoredOnes) {
  EXPECT_EQ(clBtnFace, static_cast<TColor>(0xFF00000Fu));
  EXPECT_EQ(clBtnShadow, static_cast<TColor>(0xFF000010u));
  EXPECT_EQ(clBtnHighlight, static_cast<TColor>(0xFF000014u));
  EXPECT_EQ(clInfoBk, -16777192);  // as a form or a style string stores it
  EXPECT_EQ(clScrollBar, static_cast<TColor>(0xFF000000u));
  EXPECT_EQ(clNone, 536870911);
  EXPECT_EQ(clDefault, 536870912);
}

TEST(Color, SplitsComponentsAndSystemNumbers) {
  EXPECT_EQ(RGBColor(255, 0, 0), clRed);
  EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(GetRValue(0x563412), 0x12);
  EXPECT_EQ(GetGValue(0x563412), 0x34);
  EXPECT_EQ(GetBValue(0x563412), 0x56);
  EXPECT_EQ(GetBValue(clBtnFace), 0);  // the components of a system colour are not its RGB

  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_TRUE(IsSystemColor(-1));
  EXPECT_FALSE(IsSystemColor(clNone));
  EXPECT_FALSE(IsSystemColor(clDefault));
  EXPECT_FALSE(IsSystemColor(clWhite));
  EXPECT_EQ(SystemColorIndex(clInfoBk), 24);
  EXPECT_EQ(SystemColorIndex(cl3DDkShadow), 21);
}

}  // namespace
}  // namespace tarv
