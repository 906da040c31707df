/*
 * Checks how survey rows become plotted graph curves, and how those curves get their titles and
 * colours. The curve tests fill a survey table and pass it through one helper that first groups
 * the rows and then builds the curves from per-row values. The resulting points are compared by
 * position, value, source row and break flag, where the flag sits on the last point before a gap.
 * The colour tests need no survey: they turn a scheme into text and back, into one colour per
 * curve, and into the look of a single curve.
 */
#include "display/graph_points.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "display/curve_scheme.h"
#include "display/displayed_values.h"
#include "display/graph_grouping.h"
#include "support/survey_48.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

// Stands for absent data: a row whose main value is this gets no point, and in the second set it
// only drops the twin point.
constexpr double M = MissingValue;

// Electrodes 0..20 at x = k, numbered k + 1, on one profile.
SurveyModel LineSurvey() {
  SurveyModel s;
  s.Electrodes = testing::Line(21, 1);
  // Labels run one ahead of the indices, so a title that printed the index instead of the label
  // would fail: index 3 reads "4".
  for (std::size_t k = 0; k < s.Electrodes.size(); ++k) s.Electrodes[k].label = k + 1.0;
  apr p = testing::ProfileAt(0);
  p.endPos = 20;
  s.Profiles.push_back(p);
  return s;
}

// K and MnClass are the same for every row, which puts all rows in one spacing group. The position
// x goes into both the receiver and the source column, so the same rows serve groupings that read
// either one.
MeasurementRow Row(double a, double b, double m, double n, double code, double x) {
  MeasurementRow r = testing::Quad(a, b, m, n);
  r[col::K] = 10;
  r[col::MnClass] = 0;
  r[col::ArrayCode] = code;
  r[col::ReceiverX] = x;
  r[col::SourceX] = x;
  r[col::UI] = 1;
  return r;
}

// Groups the rows first, because the curves rest on the pairs and group columns of the current
// table. With RegroupPending off the grouping still runs but computes no factors, so f stays empty
// and the curves are scaled by the caller's factors instead. The survey is changed in place, so a
// test can build again with another grouping or read the table afterwards.
std::vector<GraphCurve> Build(SurveyModel& s, int g, std::vector<double> values,
                              std::vector<double> second, int surveyType = 0,
                              std::vector<double> factors = {}) {
  arofdoubleM f;
  s.GraphGrouping = g;
  s.RegroupPending = false;
  GroupRowsForGraphs(s, GraphControls{}, f);
  return BuildGraphCurves(s, {g, true, surveyType}, values, second, factors);
}

std::vector<double> Xs(const std::vector<GraphPoint>& p) {
  std::vector<double> v;
  for (const auto& q : p) v.push_back(q.x);
  return v;
}
std::vector<bool> Nulls(const std::vector<GraphPoint>& p) {
  std::vector<bool> v;
  for (const auto& q : p) v.push_back(q.null);
  return v;
}

TEST(GraphCurves, IsoSpacingSortsByArrayThenPositionAndBreaksWhereTheArrayChanges) {
  SurveyModel s = LineSurvey();
  // One spacing group: code 1 at x 10, code 3 at x 20, code 1 at x 30.
  s.Measurements = {Row(-1, 1, 2, 3, 1, 10), Row(4, 5, 6, 7, 3, 20), Row(-1, 8, 9, 10, 1, 30)};
  const auto curves = Build(s, grouping::IsoSpacing, {5, 6, 7}, {50, 60, 70});
  ASSERT_EQ(curves.size(), 1u);
  // Code 1 supplies x 10 and 30 before code 3 supplies 20, so the break falls on x 30, the last
  // point of code 1.
  EXPECT_EQ(Xs(curves[0].main), (std::vector<double>{10, 30, 20}));
  EXPECT_EQ(Nulls(curves[0].main), (std::vector<bool>{false, true, false}));
  // The twins follow the same order and breaks.
  EXPECT_EQ(Xs(curves[0].second), (std::vector<double>{10, 30, 20}));
  EXPECT_EQ(Nulls(curves[0].second), (std::vector<bool>{false, true, false}));
  // After sorting, a point still knows its table row, and its coordinates are written back to that
  // row.
  EXPECT_EQ(curves[0].main[1].row, 2);
  EXPECT_EQ(s.Measurements[2][col::GraphX], 30);
  EXPECT_EQ(s.Measurements[2][col::GraphY], 7);
}

TEST(GraphCurves, IsoSourceBreaksBeforeAnotherReceiverLengthOnSurface2dOnly) {
  SurveyModel s = LineSurvey();
  // One source pair; rows 0 and 1 differ in receiver length, 1 and 2 not.
  s.Measurements = {Row(0, 1, 2, 3, 3, 1), Row(0, 1, 3, 5, 3, 2), Row(0, 1, 5, 7, 3, 3)};
  // The receiver lengths are 1, 2 and 2, so just row 0 is followed by a different length.
  auto curves = Build(s, grouping::IsoSource, {1, 2, 3}, {M, 20, 30});
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(Nulls(curves[0].main), (std::vector<bool>{true, false, false}));
  // A missing second-set value adds no twin point but the main point stays.
  EXPECT_EQ(curves[0].second.size(), 2u);
  EXPECT_EQ(curves[0].main.size(), 3u);

  curves = Build(s, grouping::IsoSource, {1, 2, 3}, {M, 20, 30}, /*surveyType=*/1);
  EXPECT_EQ(Nulls(curves[0].main), (std::vector<bool>{false, false, false}));
}

TEST(GraphCurves, NextRowWithoutReceiverCountsAsAnotherLength) {
  SurveyModel s = LineSurvey();
  // The next row has no M: earlier this looked up electrode -1.
  s.Measurements = {Row(0, 1, 2, 3, 3, 1), Row(0, 1, -1, 5, 3, 2)};
  const auto curves = Build(s, grouping::IsoSource, {1, 2}, {M, M});
  // The last row has no successor to differ from, so its flag stays false.
  EXPECT_EQ(Nulls(curves[0].main), (std::vector<bool>{true, false}));
}

TEST(GraphCurves, NextRowRuleLooksAtTheNextTableRowNotTheNextPlottedOne) {
  SurveyModel s = LineSurvey();
  // All rows share the same source and receiver, so no length differs and only the array code can
  // cause a break.
  s.Measurements = {Row(0, 1, 2, 3, 3, 1), Row(0, 1, 2, 3, 5, 2), Row(0, 1, 2, 3, 3, 3)};
  // Row 1 is not plotted, yet its other array code breaks the curve after row 0.
  const auto curves = Build(s, grouping::IsoSource, {1, M, 3}, {M, M, M});
  EXPECT_EQ(Xs(curves[0].main), (std::vector<double>{1, 3}));
  EXPECT_EQ(Nulls(curves[0].main), (std::vector<bool>{true, false}));
}

TEST(GraphCurves, IsoReceiverBreaksWhereTheArrayChangesInAddingOrder) {
  SurveyModel s = LineSurvey();
  // Codes 1, 3, 1 are kept in table order and change twice, giving two breaks; sorting by code, as
  // iso-spacing does, would leave one.
  s.Measurements = {Row(-1, 1, 5, 6, 1, 1), Row(0, 1, 5, 6, 3, 2), Row(-1, 2, 5, 6, 1, 3)};
  const auto curves = Build(s, grouping::IsoReceiver, {1, 2, 3}, {10, 20, 30});
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(Nulls(curves[0].main), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Nulls(curves[0].second), (std::vector<bool>{true, true, false}));
}

TEST(GraphCurves, JointGroupingsPlotAgainstTheMidpointTimesTheFactor) {
  SurveyModel s = LineSurvey();
  s.Measurements = {Row(2, 4, 6, 7, 3, 10)};
  // The source midpoint is (2 + 4) / 2 = 3, so x is 7, and the value 5 times factor 2 gives 10.
  // The receiver midpoint below is 6.5, which gives x 3.5 and y 2.5.
  auto curves = Build(s, grouping::JointIsoSource, {5}, {M}, 0, {2.0});
  ASSERT_EQ(curves[0].main.size(), 1u);
  EXPECT_DOUBLE_EQ(curves[0].main[0].x, 10 - 3);
  EXPECT_DOUBLE_EQ(curves[0].main[0].y, 10);
  curves = Build(s, grouping::JointIsoReceiver, {5}, {M}, 0, {0.5});
  EXPECT_DOUBLE_EQ(curves[0].main[0].x, 10 - 6.5);
  EXPECT_DOUBLE_EQ(curves[0].main[0].y, 2.5);
  // A factor list shorter than the curves abandons the build.
  EXPECT_THROW(Build(s, grouping::JointIsoSource, {5}, {M}, 0, {}), std::out_of_range);
}

TEST(GraphCurves, TitlesNameTheGroups) {
  SurveyModel s = LineSurvey();
  s.Measurements = {Row(-1, 4, 6, 7, 1, 1), Row(2, 3, 6, 7, 3, 2)};
  // Called for its grouping alone; the titles are read from the pairs it leaves in the survey.
  Build(s, grouping::IsoSource, {1, 2}, {M, M});
  EXPECT_EQ(GraphCurveTitle(s, grouping::IsoSpacing, 0), "1");
  EXPECT_EQ(GraphCurveTitle(s, grouping::IsoSource, 0), "3 4");  // pair (2, 3) sorts first
  EXPECT_EQ(GraphCurveTitle(s, grouping::IsoSource, 1), "5");    // pole: B only
  EXPECT_EQ(GraphCurveTitle(s, grouping::IsoReceiver, 0), "7 8");
}

TEST(GraphCurves, AxisByParameter) {
  for (int p = 0; p <= 8; ++p) EXPECT_EQ(GraphAxisLogarithmic(p), p != 3 && p != 4) << p;
}

TEST(GraphCurves, Survey48IsoSpacingGivesSixCurvesOfEveryRow) {
  SurveyModel s = testing::Survey48();
  std::vector<double> v(s.Measurements.size()), w(s.Measurements.size(), M);
  s.DisplayParameter = param::Resistivity;
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = ParameterValue(s, i, col::Eta);
  const auto curves = Build(s, grouping::IsoSpacing, v, w);
  ASSERT_EQ(curves.size(), 6u);
  std::size_t total = 0;
  for (const auto& c : curves) {
    total += c.main.size();
    // The strict comparison also rejects two points of one curve at the same x.
    for (std::size_t j = 1; j < c.main.size(); ++j) EXPECT_LT(c.main[j - 1].x, c.main[j].x);
    for (const auto& p : c.main) EXPECT_FALSE(p.null);
  }
  EXPECT_EQ(total, static_cast<std::size_t>(testing::kSurvey48Rows));
}

// ---- Curve colours and the scheme text.

TEST(CurveScheme, DefaultsRoundTripAsTheSettingsText) {
  MultigraphScheme s;
  EXPECT_EQ(MultigraphParamsToText(s), "255 65535 32768 16711680 0 0 1 0 0 0 16777215 0");
  MultigraphScheme t;
  t.ColorMode = 2;
  // Eleven numbers are one short of the twelve in the text: the parse is refused and the earlier
  // ColorMode survives. Surplus numbers, like the 99 below, are ignored.
  EXPECT_FALSE(ParseMultigraphParams(t, "1 2 3 4 5 6 7 8 9 10 11"));
  EXPECT_EQ(t.ColorMode, 2);
  EXPECT_TRUE(ParseMultigraphParams(t, MultigraphParamsToText(s) + " 99"));
  EXPECT_EQ(t, s);
  EXPECT_TRUE(ParseMultigraphParams(t, "1 2 3 4 5 257 0 1 9 10 11 1"));
  EXPECT_EQ(t.LineOneColor, 1);  // the low byte of 257
  EXPECT_EQ(t.ColorMode, 1);
}

TEST(CurveScheme, InterpolatedColoursTakeThePaletteInOrder) {
  MultigraphScheme s;
  RandomColorTable random(0);
  arofintM c;
  ComputeCurveColors(s, 0, random, c);
  EXPECT_TRUE(c.empty());
  ComputeCurveColors(s, 1, random, c);
  EXPECT_EQ(c, (arofintM{s.PaletteMin}));
  ComputeCurveColors(s, 3, random, c);
  // Three curves stop at the two-thirds colour; the far end of the palette is not reached.
  EXPECT_EQ(c, (arofintM{s.PaletteMin, s.PaletteThird, s.PaletteTwoThirds}));
  ComputeCurveColors(s, 6, random, c);
  ASSERT_EQ(c.size(), 6u);
  // Halfway between green $008000 and blue $FF0000.
  EXPECT_EQ(c[5], RGBColor(0, 64, 128));
  EXPECT_EQ(c[4], s.PaletteTwoThirds);
}

TEST(CurveScheme, ConstantAndRandomModes) {
  MultigraphScheme s;
  s.ColorMode = colormode::Constant;
  s.ConstantColor = 0x123456;
  RandomColorTable random(0);
  arofintM c;
  ComputeCurveColors(s, 3, random, c);
  EXPECT_EQ(c, (arofintM{0x123456, 0x123456, 0x123456}));
  s.ColorMode = colormode::Random;
  // Seeding comes before the table is constructed, because the table already holds its initial
  // entries at that point.
  SeedRandomColors(7);
  RandomColorTable table;
  EXPECT_EQ(table.size(), RandomColorTable::kInitialEntries);
  // More curves than the first table held: the table grows instead of failing.
  ComputeCurveColors(s, 12000, table, c);
  ASSERT_EQ(c.size(), 12000u);
  EXPECT_EQ(c[11999], table.At(11999));
  for (TColor x : c) EXPECT_TRUE(x >= 0 && x < 2147483647);
  arofintM again;
  ComputeCurveColors(s, 12000, table, again);
  EXPECT_EQ(again, c);  // drawn once per table
  s.ColorMode = 9;      // unknown: entries stay
  // The list still grows from 12000 to 12001 entries; the old colours remain and the new entry is
  // 0.
  ComputeCurveColors(s, 12001, table, c);
  EXPECT_EQ(c[0], again[0]);
  EXPECT_EQ(c[12000], 0);
}

TEST(CurveScheme, SingleColoursOverrideTheCurveColour) {
  MultigraphScheme s;  // pointer fill single (white), line and border by curve
  const CurveLook a = CurveLookOf(s, 0x00AA00);
  EXPECT_EQ(a.line, 0x00AA00);
  EXPECT_EQ(a.border, 0x00AA00);
  EXPECT_EQ(a.pointer, clWhite);
  // Each part has its own switch between a fixed colour and the curve's. Reversing all three shows
  // that they act independently.
  s.LineOneColor = 1;
  s.LineColor = 0x0000AA;
  s.BorderOneColor = 1;
  s.BorderColor = 0x0A0A0A;
  s.PointerOneColor = 0;
  const CurveLook b = CurveLookOf(s, 0x00AA00);
  EXPECT_EQ(b.line, 0x0000AA);
  EXPECT_EQ(b.border, 0x0A0A0A);
  EXPECT_EQ(b.pointer, 0x00AA00);
}

}  // namespace
}  // namespace tarv
