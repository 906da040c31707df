/*
 * Drives two rule functions through tables of inputs and compares each returned struct as a whole
 * with the expected one. One decides which series list buttons are enabled for a selection, the
 * other which data popup items apply to a cell and its colour. The rows share no state, so they
 * can be added or reordered freely.
 */
#include "chart_editors/core/chart_edit_rules.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

// The flags are bits that combine: 15 is 1 + 2 + 4 + 8 and turns off remove, change and clone
// together. Up and down follow the position, so index 1 of 3 has both and index 0 of 1 has
// neither.
TEST(SeriesListButtonRules, SelectionAndStyleFlagsEnableTheButtons) {
  struct Case {
    const char* what;
    SeriesListSelection in;
    SeriesListButtons out;
  };
  using S = SeriesListSelection;
  using B = SeriesListButtons;
  // add, remove, title, change, clone, up, down
  const Case cases[] = {
      {"nothing selected", S{false, false, 0, -1, 0, 0}, B{true, false, false, false, false, false, false}},
      {"middle of three", S{true, false, 1, 1, 3, 0}, B{true, true, true, true, true, true, true}},
      {"first item", S{true, false, 1, 0, 3, 0}, B{true, true, true, true, true, false, true}},
      {"last item", S{true, false, 1, 2, 3, 0}, B{true, true, true, true, true, true, false}},
      {"only item", S{true, false, 1, 0, 1, 0}, B{true, true, true, true, true, false, false}},
      {"flag 1: no delete, no clone", S{true, false, 1, 1, 3, 1}, B{true, false, true, true, false, true, true}},
      {"flag 2: no change", S{true, false, 1, 1, 3, 2}, B{true, true, true, false, true, true, true}},
      {"flag 4: no delete", S{true, false, 1, 1, 3, 4}, B{true, false, true, true, true, true, true}},
      {"flag 8: no clone", S{true, false, 1, 1, 3, 8}, B{true, true, true, true, false, true, true}},
      {"other bits restrict nothing", S{true, false, 1, 1, 3, 0xF0}, B{true, true, true, true, true, true, true}},
      {"all four", S{true, false, 1, 1, 3, 15}, B{true, false, true, false, false, true, true}},
      {"two selected", S{true, false, 2, 1, 3, 0}, B{true, true, false, true, false, false, false}},
      {"inherited", S{true, true, 1, 1, 3, 0}, B{true, false, true, false, true, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeriesListButtonStates(c.in), c.out) << c.what;
  }
}

// A cell that is no point gets no items whatever its colour. For a point, clDefault drops the
// second item and clNone the third.
TEST(DataPopupRules, ColourItemsFollowThePointsColour) {
  struct Case {
    bool pointCell;
    TColor color;
    DataPopupItems out;
  } cases[] = {
      {false, 0x0000FF, {false, false, false}},
      {false, clNone, {false, false, false}},
      {true, clDefault, {true, false, true}},
      {true, clNone, {true, true, false}},
      {true, 0x00FF00, {true, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataPopupItemsFor(c.pointCell, c.color), c.out) << c.pointCell << " " << std::hex << c.color;
  }
}

}  // namespace
}  // namespace tarv::chart
