/*
 * Checks small rules shared by the editors: the list of value formats, cursor names without their
 * prefix, the place of an embedded form, the pattern bitmap table and the scripted font chooser.
 * Most are free functions compared with literals. The format list also depends on an engine text
 * that one test changes for a moment, and the chooser keeps state from one Execute call to the
 * next.
 */
#include "chart_editors/core/editor_rules.h"

#include <gtest/gtest.h>

#include "chart/core/chart_texts.h"
#include "chart_editors/core/font_chooser.h"

namespace tarv::chart {
namespace {

TEST(ValueFormats, TheNineFormatsAreAppendedInOrderAfterWhatTheListHeld) {
  std::vector<std::string> list{"kept"};
  AddValueFormats(list);
  const std::vector<std::string> expected{"kept",  "#,##0.###", "0",
                                          "0.0",   "0.#",       "#.#",
                                          "#,##0.00;(#,##0.00)", "00e-0",
                                          "#.0 \"x10\" E+0",     "#.# x10E-#"};
  EXPECT_EQ(list, expected);
}

TEST(ValueFormats, TheDefaultFormatIsTheEnginesTextOfTheMoment) {
  SetText(EngineText::ValueFormat, "#.##0,###");
  std::vector<std::string> list;
  AddValueFormats(list);
  // Called before the ASSERT below, which would leave the test on failure and skip it. The list
  // holds its own strings, so its first entry still shows the changed text.
  AssignEngineTexts();
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0], "#.##0,###");
}

TEST(CursorNames, OnlyALeadingCrIsStripped) {
  EXPECT_EQ(StripCursorPrefix("crVuzHand"), "VuzHand");
  EXPECT_EQ(StripCursorPrefix("Arrow"), "Arrow");
  EXPECT_EQ(StripCursorPrefix("Xcr"), "Xcr");
  EXPECT_EQ(StripCursorPrefix("cr"), "");
}

TEST(EmbeddedForms, TheTopIsAtMostFourAndHalfTheDifferenceInHeights) {
  const struct {
    // The difference counts without its sign and its half is cut, not rounded: 207 against 200
    // gives 3.5 and so 3. For 150 against 200 the half is 25, capped at 4.
    int page, form, top;
  } cases[] = {{150, 200, 4}, {205, 200, 2}, {200, 205, 2}, {200, 200, 0}, {209, 200, 4}, {207, 200, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(EmbeddedFormTop(c.page, c.form), c.top) << c.page << " " << c.form;
  }
  EXPECT_EQ(kEmbeddedFormLeft, 4);
}

TEST(PatternBitmaps, NamesAndSizesFollowTheNumbers) {
  EXPECT_EQ(PatternBitmapName(0), "BBitmap1");
  EXPECT_EQ(PatternBitmapName(48), "BBitmap49");
  int sixteenColors = 0, large = 0;
  for (int n = 1; n <= kPatternBitmapCount; ++n) {
    // Sizes are asked for by the number in the name, from 1, while PatternBitmapName takes an
    // index from 0.
    const PatternBitmapSpec s = PatternBitmapSize(n);
    EXPECT_EQ(s.width, s.height);
    sixteenColors += s.colors == 16;
    large += s.width == 16;
  }
  EXPECT_EQ(sixteenColors, 5);
  EXPECT_EQ(large, 6);
  EXPECT_EQ(PatternBitmapSize(30).colors, 16);
  EXPECT_EQ(PatternBitmapSize(31).colors, 2);
  EXPECT_EQ(PatternBitmapSize(43).width, 8);
}

TEST(ScriptedFonts, AnswersInTurnAndRecordsWhatItWasOpenedOn) {
  ScriptedFontChooser chooser;
  chooser.AnswerFont([](TFont& f) { f.SetName("Courier New"); }).AnswerCancel();
  TFont font;
  font.SetSize(10);
  EXPECT_TRUE(chooser.Execute(font));
  EXPECT_EQ(font.Name(), "Courier New");
  EXPECT_FALSE(chooser.Execute(font));
  EXPECT_FALSE(chooser.Execute(font));  // nothing left: cancelled, and counted
  EXPECT_EQ(chooser.unexpected(), 1);
  ASSERT_EQ(chooser.asked().size(), 3u);
  // Each request is recorded before its answer is applied, so the first shows the old name. The
  // second sees Courier New because the same font object was passed again.
  EXPECT_EQ(chooser.asked()[0].name, "Arial");
  EXPECT_EQ(chooser.asked()[0].size, 10);
  EXPECT_EQ(chooser.asked()[1].name, "Courier New");
}

}  // namespace
}  // namespace tarv::chart
