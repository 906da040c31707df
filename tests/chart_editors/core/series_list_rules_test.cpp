/*
 * Checks the rules of the series list and of two smaller editors as plain functions of numbers and
 * flags. ListColumns turns the shown columns into pixel edges, from which hit tests and the place
 * of the check glyph follow. Other cases fix what a click, a rename or a delete means for the
 * series, which buttons of a two-list picker are enabled, and how a pointer's style and colours
 * drive its controls.
 */
#include "chart_editors/core/series_list_rules.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

TEST(SeriesListColumns, EdgesAreTheShownWidthsBeforeEachColumn) {
  ListColumns all;
  EXPECT_EQ(all.SectionLeft(ListColumn::Icon), 0);
  // Each edge is the sum of the shown widths to its left: 26 for the icon, 16 for the check and 26
  // for the colour give 26, 42 and 68.
  EXPECT_EQ(all.SectionLeft(ListColumn::Check), 26);
  EXPECT_EQ(all.SectionLeft(ListColumn::Color), 42);
  EXPECT_EQ(all.SectionLeft(ListColumn::Title), 68);

  ListColumns noIcon;
  // A hidden column takes no room, so the ones after it move left by its 26 pixels.
  noIcon.shown[0] = false;
  for (ListColumn c : {ListColumn::Check, ListColumn::Color, ListColumn::Title}) {
    EXPECT_EQ(noIcon.SectionLeft(c), all.SectionLeft(c) - 26);
  }

  ListColumns titleOnly;
  titleOnly.shown = {false, false, false, true};
  EXPECT_EQ(titleOnly.SectionLeft(ListColumn::Title), 0);
  // The title is written one pixel into its column.
  EXPECT_EQ(titleOnly.SectionLeft(ListColumn::Title) + 1, 1);
}

TEST(SeriesListColumns, APointIsInsideAShownColumnOnlyStrictlyBetweenItsEdges) {
  ListColumns columns;
  struct Case {
    ListColumn column;
    int x;
    bool in;
  };
  // An edge belongs to neither neighbour: x = 26 lies between Icon and Check and hits none of the
  // two. The title column ends at 284, which is outside as well.
  for (const Case& c : {Case{ListColumn::Icon, 0, false}, Case{ListColumn::Icon, 1, true},
                        Case{ListColumn::Icon, 25, true}, Case{ListColumn::Icon, 26, false},
                        Case{ListColumn::Check, 26, false}, Case{ListColumn::Check, 27, true},
                        Case{ListColumn::Check, 42, false}, Case{ListColumn::Color, 50, true},
                        Case{ListColumn::Title, 69, true}, Case{ListColumn::Title, 284, false}}) {
    EXPECT_EQ(columns.PointIn(c.column, c.x), c.in) << static_cast<int>(c.column) << " " << c.x;
  }
  // Without the check column, colour starts at 26 and ends at 52, so x = 30 now hits colour.
  columns.shown[1] = false;
  EXPECT_FALSE(columns.PointIn(ListColumn::Check, 30));
  EXPECT_TRUE(columns.PointIn(ListColumn::Color, 30));
}

TEST(SeriesListColumns, TheCheckGlyphSitsTwoIntoItsColumnAndCentredInTheRow) {
  ListColumns columns;
  // The second argument is the row's top, to which 5 is added. Across, the glyph starts 2 after
  // the check column's edge at 26, and at 2 once the icon column is hidden.
  const GlyphPlace place = CheckGlyphPlace(columns, 48);
  EXPECT_EQ(place.x, 28);
  EXPECT_EQ(place.y, 48 + 5);
  columns.shown[0] = false;
  EXPECT_EQ(CheckGlyphPlace(columns, 0).x, 2);
}

TEST(SeriesListRadio, OneClickedSeriesOrTheFirstActiveStaysActive) {
  // The arguments are the number of series and the index clicked; the one clicked becomes active
  // and the others go off.
  EXPECT_EQ(RadioActiveAfterClick(3, 1), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(RadioActiveKeepFirst({false, true, true}), (std::vector<bool>{false, true, false}));
  // When no series is active none is switched on, so an empty choice survives.
  EXPECT_EQ(RadioActiveKeepFirst({false, false}), (std::vector<bool>{false, false}));
}

TEST(SeriesListRename, TheOwnComponentNameClearsTheTitle) {
  struct Case {
    std::string text;
    bool ok, showNames;
    bool apply, setsName;
    std::string title;
  };
  // A title equal to the component's own name is applied as an empty title, so "Series1" is not
  // stored as text. While names are shown, the text becomes the name and the title stays empty.
  // Empty text or a cancelled dialog applies nothing.
  for (const Case& c : {Case{"Depth", true, false, true, false, "Depth"},
                        Case{"Series1", true, false, true, false, ""},
                        Case{"", true, false, false, false, ""},
                        Case{"Depth", false, false, false, false, ""},
                        Case{"Line2", true, true, true, true, ""}}) {
    const RenameResult r = RenameSeriesRule(c.text, c.ok, c.showNames, "Series1");
    EXPECT_EQ(r.apply, c.apply) << c.text;
    EXPECT_EQ(r.setsName, c.setsName) << c.text;
    EXPECT_EQ(r.title, c.title) << c.text;
  }
}

TEST(SeriesListDelete, SeveralSeriesAreNamedByTheMessage) {
  // The count decides: above one the given message stands for all the series, while a single one
  // is called by its title.
  EXPECT_EQ(DeleteQuestionName(3, "Depth", "(Selected Series)"), "(Selected Series)");
  EXPECT_EQ(DeleteQuestionName(1, "Depth", "(Selected Series)"), "Depth");
}

TEST(TwoListPicker, ButtonsFollowTheListsAndTheCurrentSelectedItem) {
  struct Case {
    int available, selected, current;
    PickerButtons expected;
  };
  // The right buttons need an available item and the left ones a selected item. Up needs a current
  // item after the first and down one before the last, so with 3 selected index 0 allows only
  // down, 2 only up and 1 both; -1 means no current item and allows neither.
  for (const Case& c : {Case{0, 0, -1, {false, false, false, false, false, false}},
                        Case{2, 0, -1, {true, true, false, false, false, false}},
                        Case{0, 3, 0, {false, false, true, true, false, true}},
                        Case{1, 3, 1, {true, true, true, true, true, true}},
                        Case{1, 3, 2, {true, true, true, true, true, false}},
                        Case{1, 3, -1, {true, true, true, true, false, false}}}) {
    const PickerButtons b = PickerButtonStates(c.available, c.selected, c.current);
    EXPECT_EQ(b.rightOne, c.expected.rightOne);
    EXPECT_EQ(b.rightAll, c.expected.rightAll);
    EXPECT_EQ(b.leftOne, c.expected.leftOne);
    EXPECT_EQ(b.leftAll, c.expected.leftAll);
    EXPECT_EQ(b.up, c.expected.up) << c.current;
    EXPECT_EQ(b.down, c.expected.down) << c.current;
  }
}

TEST(PointerEditorRules, ThreeDIsForFlatFacedStylesOnAThreeDChart) {
  for (int style = 0; style < 12; ++style) {
    // Both leading flags are required whatever the style; with both set, styles 0, 2 and 3 pass.
    EXPECT_FALSE(Pointer3DEnabled(true, false, style, false)) << style;
    EXPECT_FALSE(Pointer3DEnabled(false, true, style, false)) << style;
    EXPECT_EQ(Pointer3DEnabled(true, true, style, false), style == 0 || style == 2 || style == 3)
        << style;
  }
  // A true last argument lets style 1 through, which is refused without it.
  EXPECT_TRUE(Pointer3DEnabled(true, true, 1, true));
  EXPECT_FALSE(PointerDark3DEnabled(true, false));
  EXPECT_FALSE(PointerDark3DEnabled(false, true));
  EXPECT_TRUE(PointerDark3DEnabled(true, true));
}

TEST(PointerEditorRules, DefaultColourNeedsBothColoursAndClearingTurnsADefaultPenBlack) {
  EXPECT_TRUE(PointerDefaultTicked(PointerDefaultColor, PointerDefaultColor));
  // One colour that differs is enough to untick the box.
  EXPECT_FALSE(PointerDefaultTicked(PointerDefaultColor, 0));
  EXPECT_FALSE(PointerDefaultTicked(0xFF, PointerDefaultColor));
  // Leaving the default colour in the pen would keep half of the default state, so it turns into
  // 0; a colour of its own such as 0xFF is kept.
  EXPECT_EQ(PenColorAfterDefaultCleared(PointerDefaultColor), 0);
  EXPECT_EQ(PenColorAfterDefaultCleared(0xFF), 0xFF);
  for (int style = 0; style < 12; ++style) {
    EXPECT_EQ(PointerStyleNeedsPen(style), style == 4 || style == 5 || style == 6 || style == 8);
  }
}

}  // namespace
}  // namespace tarv::chart
