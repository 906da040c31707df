/*
 * Checks how the text of a point's mark and of its legend item is put together from ready-made
 * parts, one table row per style. Point supplies value and X texts that are already formatted, so
 * the rows test the choice, order and separators of the parts and the percentage worked out from
 * value and totalAbs. Mark parts are joined by a space, or by a carriage return when multi-line,
 * while legend parts are joined by the character \x06.
 */
#include "chart/core/series_texts.h"

#include <gtest/gtest.h>

namespace tarv::chart {
namespace {

PointTextParts Point(std::string label, double value, double totalAbs) {
  PointTextParts p;
  p.label = std::move(label);
  p.value = value;
  p.totalAbs = totalAbs;
  // The leading v sets the ready-made value text apart from a number formatted by the code under
  // test; the cast drops the decimals, so 25 gives v25.
  p.valueText = "v" + std::to_string(static_cast<int>(value));
  p.xText = "x";
  return p;
}

TEST(SeriesMarkText, ByStyle) {
  const PointTextParts p = Point("L", 25, 100);
  struct Case {
    TSeriesMarksStyle style;
    bool multiLine;
    const char* text;
  } cases[] = {
      {smsValue, false, "v25"},
      {smsLabel, false, "L"},
      {smsLabelValue, false, "L v25"},
      {smsLabelValue, true, "L\rv25"},
      {smsPercent, false, "25 %"},
      {smsLabelPercent, true, "L\r25 %"},
      {smsPercentTotal, false, "25 % of 100"},
      {smsPercentTotal, true, "25 %\rof 100"},
      {smsLabelPercentTotal, false, "L 25 % of 100"},
      {smsXValue, false, "x"},
      {smsXY, true, "x\rv25"},
  };
  // Percentages here are 25 of 100; in the multi-line form the break also falls inside the percent
  // and total pair, before "of 100".
  for (const Case& c : cases)
    EXPECT_EQ(MarkTextOf(c.style, p, c.multiLine), c.text) << int(c.style) << c.multiLine;
}

TEST(SeriesMarkText, BlankLabelGivesNoMarkAndPercentIsAbsolute) {
  EXPECT_EQ(MarkTextOf(smsLabel, Point(" ", 1, 1), false), "");
  // -5 among 5 and -5: a mark shows 50 %, the legend -50 %.
  const PointTextParts p = Point("", -5, 10);
  // The mark uses the size of the value, 5 of 10, while the legend below keeps its sign.
  EXPECT_EQ(MarkTextOf(smsPercent, p, false), "50 %");
  EXPECT_EQ(LegendItemTextOf(ltsPercent, p), "-50 %");
  // A zero total counts as 100 %.
  EXPECT_EQ(MarkTextOf(smsPercent, Point("", 0, 0), false), "100 %");
  PointTextParts legend = Point("", 1, 1);
  // The literal is in two pieces because a hex escape takes in all hex digits that follow, and b
  // is one of them.
  legend.legendText = "a\x06" "b";
  // A single-line mark turns the legend's separator into a space; a multi-line mark leaves it in
  // place.
  EXPECT_EQ(MarkTextOf(smsLegend, legend, false), "a b");
  EXPECT_EQ(MarkTextOf(smsLegend, legend, true), "a\x06" "b");
}

TEST(SeriesLegendText, ByStyleWithAndWithoutLabel) {
  struct Case {
    TLegendTextStyle style;
    const char* label;
    const char* text;
  } cases[] = {
      {ltsPlain, "L", "L"},
      {ltsLeftValue, "L", "v25\x06L"},
      {ltsLeftValue, "", "v25"},
      {ltsRightValue, "L", "L\x06v25"},
      {ltsRightValue, "", "v25"},  // an unlabelled point: the bare value
      {ltsLeftPercent, "L", "25 %\x06L"},
      {ltsRightPercent, "", "25 %"},
      {ltsXValue, "L", "x"},
      {ltsValue, "L", "v25"},
      {ltsXAndValue, "", "x\x06v25"},
      {ltsXAndPercent, "", "x\x06" "25 %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LegendItemTextOf(c.style, Point(c.label, 25, 100)), c.text) << int(c.style);
}

}  // namespace
}  // namespace tarv::chart
