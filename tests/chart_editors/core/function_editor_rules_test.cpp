/*
 * Checks the rules behind the function editor: the sorted list of functions to choose from, the
 * panels shown for the chosen one, and the period page with its choice and texts. The functions
 * take plain values and return the result to show. Only the period texts depend on shared state,
 * the engine's number locale, which one test swaps and puts back.
 */
#include "chart_editors/core/function_editor_rules.h"

#include <gtest/gtest.h>

#include "chart/core/number_format.h"

namespace tarv::chart {
namespace {

TEST(FunctionList, CopyAndEachClassOnceSortedWithLineBreaksAsBlanks) {
  // Only the addresses matter: each stands for a function class, and the equal values show that
  // identity is not taken from the content.
  const int add = 0, moving = 0, rsi = 0;
  // The first caption of a class wins, so "add" stays and "Add" is dropped. Sorting ignores case;
  // by byte value the lower-case "add" would come after "Copy".
  const auto items = SortedFunctionList(
      "Copy", {{"Moving\rAverage", &moving}, {"add", &add}, {"R.S.I.", &rsi}, {"Add", &add}});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, "add");
  EXPECT_EQ(items[1].text, "Copy");
  EXPECT_EQ(items[1].functionClass, nullptr);
  EXPECT_EQ(items[2].text, "Moving Average");
  EXPECT_EQ(items[3].text, "R.S.I.");

  // The Copy entry is sorted in with the others, not kept on top, so here it comes last. Latin
  // captions come before Cyrillic ones.
  const auto russian = SortedFunctionList("Копировать", {{"Вычесть", &add}, {"ADX", &rsi}});
  EXPECT_EQ(russian[0].text, "ADX");
  EXPECT_EQ(russian[1].text, "Вычесть");
  EXPECT_EQ(russian[2].text, "Копировать");
}

TEST(FunctionPanels, FlagsChooseThePanels) {
  struct Case {
    bool hasClass;
    FunctionFlags flags;
    bool hasEditor;
    bool single, values, chooser, sourceTab, optionsTab, openOptions;
  };
  // In these rows the chooser shows exactly when the single panel does not, and the options tab
  // exactly when there is an editor. The first flag removes the source tab and opens the options,
  // the second selects the single panel, and the third hides its value list.
  const Case cases[] = {
      // "Copy": the chooser of several sources.
      {false, {}, false, false, false, true, true, false, false},
      // Add: several sources, the period page.
      {true, {}, true, false, false, true, true, true, false},
      // Moving average: one source and its value list.
      {true, {false, true, false}, true, true, true, false, true, true, false},
      // R.S.I.: one source, its value list fixed.
      {true, {false, true, true}, true, true, false, false, true, true, false},
      // y = f(x): no source, options opened.
      {true, {true, false, false}, true, false, false, true, false, true, true},
      // Cross points: no option page.
      {true, {}, false, false, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    const FunctionPanels p = PanelsForFunction(c.hasClass, c.flags, c.hasEditor);
    EXPECT_EQ(p.singlePanel, c.single);
    EXPECT_EQ(p.valuesShown, c.values);
    EXPECT_EQ(p.chooser, c.chooser);
    EXPECT_EQ(p.sourceTab, c.sourceTab);
    EXPECT_EQ(p.optionsTab, c.optionsTab);
    EXPECT_EQ(p.openOptions, c.openOptions);
  }
}

TEST(PeriodPage, ChoiceAndTexts) {
  // The period is rounded before it is judged: 0.4 becomes 0 and means all points, while 2.6
  // becomes 3 and means a number of points.
  EXPECT_EQ(PeriodChoiceOf(false, false, 0.4), PeriodChoice::AllPoints);
  EXPECT_EQ(PeriodChoiceOf(false, false, 0.5), PeriodChoice::AllPoints);  // half to even
  EXPECT_EQ(PeriodChoiceOf(false, false, 2.6), PeriodChoice::NumPoints);
  // With only the first flag set the answer is Range, even for a period of 0.
  EXPECT_EQ(PeriodChoiceOf(true, false, 0), PeriodChoice::Range);
  EXPECT_EQ(PeriodChoiceOf(true, true, 3), PeriodChoice::NumPoints);

  EXPECT_EQ(PeriodText(PeriodChoice::NumPoints, 2.6), "3");
  // A number of points is rounded and never shown below 0, whereas a range keeps its fraction.
  EXPECT_EQ(PeriodText(PeriodChoice::NumPoints, -1), "0");
  EXPECT_EQ(PeriodText(PeriodChoice::Range, 2.6), "2.6");
  EXPECT_EQ(PeriodText(PeriodChoice::AllPoints, 5), "");

  EXPECT_EQ(PeriodFromText("2.5"), 2.5);
  // Text that is no number reads as 0, and so does an empty one.
  EXPECT_EQ(PeriodFromText("abc"), 0);
  EXPECT_EQ(PeriodFromText(""), 0);
}

TEST(PeriodPage, RangeTextUsesTheLocaleDecimalSeparator) {
  const NumberLocale saved = EngineNumberLocale();
  NumberLocale comma = saved;
  comma.decimalSeparator = ",";
  comma.thousandSeparator = " ";
  SetEngineNumberLocale(comma);
  EXPECT_EQ(PeriodText(PeriodChoice::Range, 2.6), "2,6");
  EXPECT_EQ(PeriodFromText("2,6"), 2.6);
  // The locale is shared by the whole engine, so it must be put back for later tests. The checks
  // above are EXPECT, which go on after a failure, so this line is still reached.
  SetEngineNumberLocale(saved);
}

}  // namespace
}  // namespace tarv::chart
