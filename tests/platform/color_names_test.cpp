/*
 * Pins the table of colour names, the lookups built on it and a few fixed window metrics. The
 * table is checked entry by entry, and the lookups from name to value and from value to name are
 * then tried with hits and near misses. The metrics are plain numbers, and an index of -1 or 9999
 * yields 0.
 */
#include "platform/color_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win_metrics.h"

namespace tarv {
namespace {

TEST(ColorNames, TheTableInTheToolkitsOrder) {
  const std::vector<std::string> names = {
      "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray", "clSilver",
      "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite", "clScrollBar",
      "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu", "clWindow", "clWindowFrame",
      "clMenuText", "clWindowText", "clCaptionText", "clActiveBorder", "clInactiveBorder",
      "clAppWorkSpace", "clHighlight", "clHighlightText", "clBtnFace", "clBtnShadow", "clGrayText",
      "clBtnText", "clInactiveCaptionText", "clBtnHighlight", "cl3DDkShadow", "cl3DLight", "clInfoText",
      "clInfoBk", "clNone"};
  // Red sits in the low byte: clMaroon, the dark red, is 0x000080.
  const std::vector<TColor> basic = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                     0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  // Stops the test on a size mismatch, as the loop indexes ColorIdents() by the positions of
  // names.
  ASSERT_EQ(ColorIdents().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(ColorIdents()[i].Name, names[i]);
    TColor expected;
    if (i < 16) {
      expected = basic[i];
    } else if (i < 41) {
      // System colours count up from 0xFF000000: clBtnFace at position 31 is number 15, so
      // 0xFF00000F.
      expected = static_cast<TColor>(0xFF000000u + static_cast<unsigned>(i - 16));
    } else {
      expected = 0x1FFFFFFF;
    }
    EXPECT_EQ(ColorIdents()[i].Value, expected);
  }
}

TEST(ColorNames, LookupBothWays) {
  struct Case {
    std::string text;
    std::optional<TColor> value;
  };
  // Letter case is ignored, but the whole name must match: a leading space, a cut name or a
  // missing prefix finds nothing.
  const Case cases[] = {
      {"clRed", clRed},          {"CLRED", clRed},     {"clbtnface", clBtnFace},
      {"cl3DDkShadow", cl3DDkShadow}, {"clNone", clNone}, {"clDefault", std::nullopt},
      {" clRed", std::nullopt},  {"clRe", std::nullopt}, {"", std::nullopt},
      {"red", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IdentToColor(c.text), c.value);
  }
  EXPECT_EQ(ColorToIdent(clRed), "clRed");
  EXPECT_EQ(ColorToIdent(clInfoBk), "clInfoBk");
  EXPECT_EQ(ColorToIdent(clNone), "clNone");
  EXPECT_EQ(ColorToIdent(0x123456), std::nullopt);
  EXPECT_EQ(ColorToIdent(clDefault), std::nullopt);
  // The named system colours end at 24, clInfoBk, so 25 is the first number without a name.
  EXPECT_EQ(ColorToIdent(SystemColor(25)), std::nullopt);
}

TEST(WinMetrics, ClassicDesktopValues) {
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXSIZE), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CXFIXEDFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYSMCAPTION), 15);
  EXPECT_EQ(GetSystemMetrics(-1), 0);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}

}  // namespace
}  // namespace tarv
