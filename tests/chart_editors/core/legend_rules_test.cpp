/*
 * Checks how the legend page turns list items and switches into legend settings and back: check
 * box style, text alignment and custom position. All functions take and return plain values.
 */
#include "chart_editors/core/legend_rules.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

TEST(LegendRules, CheckBoxItemsMapBothWays) {
  struct Case {
    int item;
    bool checkBoxes;
    bool radio;
  };
  // Items outside the list, here -1 and 3, act like item 0: no check boxes, with radio set.
  for (const Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true},
                       Case{-1, false, true}, Case{3, false, true}}) {
    const CheckBoxChoice choice = CheckBoxChoiceFor(c.item);
    EXPECT_EQ(choice.checkBoxes, c.checkBoxes) << c.item;
    EXPECT_EQ(choice.radio, c.radio) << c.item;
  }
  EXPECT_EQ(CheckBoxItemFor(false, true), 0);
  // Without check boxes the radio value does not matter, so both settings show as item 0.
  EXPECT_EQ(CheckBoxItemFor(false, false), 0);
  EXPECT_EQ(CheckBoxItemFor(true, false), 1);
  EXPECT_EQ(CheckBoxItemFor(true, true), 2);
}

TEST(LegendRules, AlignmentListIsLeftCenterRight) {
  const TextAlign order[] = {TextAlign::LeftJustify, TextAlign::Center, TextAlign::RightJustify};
  for (int item = 0; item < 3; ++item) {
    EXPECT_EQ(AlignmentForItem(item), order[item]);
    EXPECT_EQ(AlignmentItemFor(order[item]), item);
  }
  // No selection falls back to left alignment.
  EXPECT_EQ(AlignmentForItem(-1), TextAlign::LeftJustify);
}

TEST(LegendRules, CustomPositionSwapsWhichControlsAreLive) {
  EXPECT_TRUE(LegendPositionControls(true).custom);
  EXPECT_FALSE(LegendPositionControls(true).marginAndOffset);
  EXPECT_FALSE(LegendPositionControls(false).custom);
  EXPECT_TRUE(LegendPositionControls(false).marginAndOffset);
  // The numbers are a left and top pair in pixels, then the same in percent. The unit only chooses
  // between the pairs; nothing is converted.
  const LegendPlace pixels = LegendCustomPlace(muPixels, 120, 40, 30, 10);
  EXPECT_EQ(pixels.left, 120);
  EXPECT_EQ(pixels.top, 40);
  const LegendPlace percent = LegendCustomPlace(muPercent, 120, 40, 30, 10);
  EXPECT_EQ(percent.left, 30);
  EXPECT_EQ(percent.top, 10);
}

}  // namespace
}  // namespace tarv::chart
