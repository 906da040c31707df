/*
 * Pins how colour item texts become TColor values and where an edit button and its three dots lie.
 * The parsing table fixes which texts are readable, and the list test applies the same rule to
 * whole lists, where unreadable items also leave the caller's list. The button tests feed the
 * computed rectangle into the dot calculation.
 */
#include "widgets/color_values.h"

#include <gtest/gtest.h>

#include "widgets/button_edit_layout.h"

namespace tarv {
namespace {

TEST(ColorValues, ItemTexts) {
  struct Case {
    std::string text;
    std::optional<TColor> value;
  };
  // A system colour may be given by number: -16777201 is FF00000Fh as a signed 32-bit value, which
  // is clBtnFace.
  const Case cases[] = {
      {"clRed", clRed},
      {"CLRED", clRed},
      {" 255 ", 255},
      {"  clNone ", clNone},
      {"-16777201", clBtnFace},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<TColor>::min()},
      {"-31", -31},
      {"-30", std::nullopt},  // the unreadable mark
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"$FF", std::nullopt},
      {"\t5", std::nullopt},  // only spaces are trimmed
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ColorItemValue(c.text), c.value);
  }
  // Trimming stops at the tab, so the space before it stays and just the last one goes.
  EXPECT_EQ(TrimSpaces("  a b \t "), "a b \t");
}

TEST(ColorValues, UnreadableItemsAreDeleted) {
  StringList items{"clRed", " 255 ", "abc"};
  EXPECT_EQ(BuildColorValues(items), (std::vector<TColor>{0x0000FF, 0x0000FF}));
  EXPECT_EQ(items, (StringList{"clRed", " 255 "}));

  // Both -30 items go, so the remaining texts still match the returned values index by index.
  StringList more{"-30", "clBlue", "x", "16", "-30", "clNone"};
  EXPECT_EQ(BuildColorValues(more), (std::vector<TColor>{clBlue, 16, clNone}));
  EXPECT_EQ(more, (StringList{"clBlue", "16", "clNone"}));

  StringList none;
  EXPECT_TRUE(BuildColorValues(none).empty());
}

TEST(ButtonEditLayout, ButtonAndDots) {
  const TRect button = ButtonEditButtonRect(117, 17, 16);
  EXPECT_EQ(button, (TRect{101, 0, 117, 17}));
  // 2 x 2 dots at button left + 3, + 7, + 11, at y = 17 - 4 - 2.
  EXPECT_EQ(ButtonEditDots(button, 17, false),
            (std::array<TRect, 3>{TRect{104, 11, 106, 13}, TRect{108, 11, 110, 13}, TRect{112, 11, 114, 13}}));
  // The true flag moves each dot one pixel right and down.
  EXPECT_EQ(ButtonEditDots(button, 17, true),
            (std::array<TRect, 3>{TRect{105, 12, 107, 14}, TRect{109, 12, 111, 14}, TRect{113, 12, 115, 14}}));
  // Narrow buttons have one-pixel dots, wide ones larger dots further apart.
  EXPECT_EQ(ButtonEditDots({0, 0, 7, 20}, 20, false)[0], (TRect{0, 13, 1, 14}));
  // Here the dots are 3 wide and 6 apart, against 2 wide and 4 apart on the 16-pixel button.
  EXPECT_EQ(ButtonEditDots({0, 0, 24, 20}, 20, false),
            (std::array<TRect, 3>{TRect{5, 13, 8, 16}, TRect{11, 13, 14, 16}, TRect{17, 13, 20, 16}}));
}

}  // namespace
}  // namespace tarv
