// The display builder's plain half: the row filter, the nodes and column 26, the
// scheme points and their look, the array check boxes, the build flags, the titles
// and the marks of the current measurement.
#include <gtest/gtest.h>

#include <cmath>

#include "display/display_view.h"
#include "display/section.h"
#include "model/messages.h"
#include "support/survey_48.h"
#include "test_support.h"

namespace tarv {
namespace {

// The value columns stay empty, so a row built here counts as having no value until the test fills
// the column of the chosen parameter.
MeasurementRow Row(double x, double y, double code, double profile = 0) {
  MeasurementRow r;
  r[col::PositionX] = x;
  r[col::Depth] = y;
  r[col::ArrayCode] = code;
  r[col::Profile] = profile;
  r[col::Selected] = 0;
  return r;
}

// Builds four electrodes at x 0, 10, 20 and 30, labelled 1 to 4, and two identical profiles, so
// that rows may name profile 0 or 1.
SurveyModel TwoElectrodeModel() {
  SurveyModel m;
  for (int k = 0; k < 4; ++k) {
    elecrec e;
    e.x = 10.0 * k;
    e.label = k + 1;
    m.Electrodes.push_back(e);
  }
  apr p;
  p.endPos = 30;
  m.Profiles.push_back(p);
  m.Profiles.push_back(p);
  return m;
}

// Two rows dx apart hold a and b in the given column. The expected results are the number of nodes
// and the value of the first node.
struct MergeCase {
  int parameter;
  int column;
  double a, b;
  double dx;
  int nodes;
  double value;
};

// Resistivities 10 and 1000 merge to sqrt(10 * 1000) = 100, voltages 10 and 1000 to 505. A
// distance of 0.5e-5 merges the rows and 1e-4 keeps them apart.
TEST(DisplayViewNodes, RowsWithinTheToleranceShareOneNodeAndItsMean) {
  const MergeCase cases[] = {
      {1, col::Rho, 10, 1000, 0.5e-5, 1, 100},     // geometric mean
      {7, col::U, 10, 1000, 0.5e-5, 1, 505},       // arithmetic mean
      {1, col::Rho, 10, 1000, 1e-4, 2, 10},        // apart: two nodes
  };
  for (const MergeCase& k : cases) {
    SurveyModel m = TwoElectrodeModel();
    m.Measurements = {Row(5, 2, 3), Row(5 + k.dx, 2, 3)};
    m.Measurements[0][k.column] = k.a;
    m.Measurements[1][k.column] = k.b;
    DisplayControls c;
    c.parameter = k.parameter;
    PseudoSectionData s(nullptr, testing::NoColorFile());
    // The returned number counts the rows that were placed, not the nodes: it is 2 even when both
    // rows share one node.
    EXPECT_EQ(AddPseudoSectionNodes(m, c, s), 2u);
    ASSERT_EQ(s.NodeCount(), k.nodes) << k.parameter;
    // The nodes are stored from index 1, but the Node column of a row counts from 0. Mixing the
    // two would select the neighbouring node.
    EXPECT_NEAR(s.FNodes[1].z, k.value, 1e-9) << k.parameter;
    EXPECT_EQ(m.Measurements[0][col::Node], 0);
    // A merged row points to the node it joined, so both rows hold 0; rows kept apart hold 0 and
    // 1.
    EXPECT_EQ(m.Measurements[1][col::Node], k.nodes - 1);
  }
}

TEST(DisplayViewNodes, FilterLeavesOtherProfilesArraysAndMissingValuesOut) {
  SurveyModel m = TwoElectrodeModel();
  m.Measurements = {Row(5, 1, 3, 0), Row(6, 1, 3, 1), Row(7, 1, 8, 0), Row(8, 1, 0, 0), Row(9, 1, 3, 0)};
  // The four rows that the filter decides on get a resistivity; the fifth stays without one.
  for (int i = 0; i < 4; ++i) m.Measurements[static_cast<std::size_t>(i)][col::Rho] = 100;
  // Row 4 has no value: drawn in the scheme, not in the pseudosection.
  DisplayControls c;
  c.parameter = 1;
  c.activeProfileOnly = true;
  c.activeProfile = 0;
  c.arrayChecks[8] = false;  // "Поль-поль право" cleared, "Остальные" ticked
  PseudoSectionData s(nullptr, testing::NoColorFile());
  AddPseudoSectionNodes(m, c, s);
  EXPECT_EQ(s.NodeCount(), 2);
  // Row 1 falls out by profile, row 2 by its cleared array box and row 4 for want of a value. Row
  // 3 with code 0 passes through the ticked box for the rest and takes the next node number, 1,
  // without a gap.
  const double section[] = {0, -1, -1, 1, -1};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(m.Measurements[i][col::Node], section[i]) << i;

  // Building the scheme rewrites the Node column with scheme point numbers, so the section's
  // numbers have to be checked before this call.
  const std::vector<SchemePoint> scheme = BuildSchemePoints(m, c);
  ASSERT_EQ(scheme.size(), 4u);  // the scheme filters by profile only
  const double points[] = {0, -1, 1, 2, 3};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(m.Measurements[i][col::Node], points[i]) << i;
  // A scheme point remembers its table row. Point 3 is row 4 because row 1 was filtered out, so
  // the position of a point cannot stand in for its row.
  EXPECT_EQ(scheme[3].row, 4);
}

TEST(DisplayViewNodes, RowsBeyondTheNodeLimitAreNotPlotted) {
  SurveyModel m = TwoElectrodeModel();
  // The rows are 1 apart and so do not merge; two more of them than the limit leaves exactly two
  // without a node.
  for (int i = 0; i < PseudoSectionData::kMaxNodes + 2; ++i) {
    m.Measurements.push_back(Row(i, 1, 3));
    m.Measurements.back()[col::Rho] = 10;
  }
  DisplayControls c;
  c.parameter = 1;
  PseudoSectionData s(nullptr, testing::NoColorFile());
  AddPseudoSectionNodes(m, c, s);
  EXPECT_EQ(s.NodeCount(), PseudoSectionData::kMaxNodes);
  EXPECT_EQ(m.Measurements[PseudoSectionData::kMaxNodes - 1][col::Node], PseudoSectionData::kMaxNodes - 1);
  // The first row past the limit is marked -1, the same mark as a filtered row, and does not keep
  // an index that has no node.
  EXPECT_EQ(m.Measurements[PseudoSectionData::kMaxNodes][col::Node], -1);
  EXPECT_EQ(m.Measurements.back()[col::Node], -1);
}

TEST(DisplayViewNodes, SchemeColoursFollowTheSelection) {
  SurveyModel m = TwoElectrodeModel();
  m.Measurements = {Row(1, 1, 3), Row(2, 1, 3)};
  m.Measurements[1][col::Selected] = 1;
  const std::vector<SchemePoint> p = BuildSchemePoints(m, DisplayControls{});
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].color, kViewRed);
  EXPECT_EQ(p[1].color, kViewBlue);
}

// The flags are indexed by array code, so a code read from a row must be checked before it is used
// as an index.
TEST(DisplayViewChecks, ArrayCodesPresentSkipsCodesWithoutABox) {
  MeasurementTable rows = {Row(0, 0, 3), Row(0, 0, 5), Row(0, 0, 3)};
  auto flags = ArrayCodesPresent(rows);
  for (int k = 0; k < kArrayCodeCount; ++k) EXPECT_EQ(flags[static_cast<std::size_t>(k)], k == 3 || k == 5) << k;
  // Negative, fractional, 7, beyond 9 and missing codes name no box.
  rows = {Row(0, 0, -1), Row(0, 0, -3), Row(0, 0, 7), Row(0, 0, 12), Row(0, 0, MissingValue),
          Row(0, 0, std::nan(""))};
  flags = ArrayCodesPresent(rows);
  for (bool f : flags) EXPECT_FALSE(f);
  rows = {Row(0, 0, 8), Row(0, 0, 9), Row(0, 0, 0)};
  flags = ArrayCodesPresent(rows);
  EXPECT_TRUE(flags[8]);
  EXPECT_TRUE(flags[9]);
  EXPECT_TRUE(flags[0]);
}

// The parameter is compared with the one of the last graph build, while the mode is compared with
// the build just before. After graphs of parameter 1, the first pseudosection reports a change
// through its mode, the second reports none, and one with parameter 7 reports a change each time
// it is built.
TEST(DisplayViewState, ParameterChangedFollowsTheLastGraphBuildAndTheMode) {
  DisplayViewState s;
  EXPECT_TRUE(StartViewBuild(s, view::Graphs, 1, 1).parameterChanged);  // first build
  EXPECT_TRUE(StartViewBuild(s, view::PseudoSection, 1, 1).parameterChanged);  // mode changed
  // The result is kept so that both flags are read from one build; a second call would already see
  // the updated state.
  const ViewBuildStart again = StartViewBuild(s, view::PseudoSection, 1, 1);
  EXPECT_FALSE(again.parameterChanged);
  EXPECT_FALSE(again.groupingChanged);
  EXPECT_TRUE(StartViewBuild(s, view::PseudoSection, 7, 1).parameterChanged);
  EXPECT_TRUE(StartViewBuild(s, view::PseudoSection, 7, 1).parameterChanged);  // 7 was never graphed
  EXPECT_EQ(s.LastGraphParameter, 1);
  EXPECT_EQ(s.LastViewMode, view::PseudoSection);
  EXPECT_TRUE(DefaultLogScale(1));
  EXPECT_TRUE(DefaultLogScale(8));
  EXPECT_FALSE(DefaultLogScale(4));
  EXPECT_FALSE(DefaultLogScale(3));
}

TEST(DisplayViewTitles, MessagesOfBothLanguages) {
  for (int lang : {kLanguageRussian, kLanguageEnglish}) {
    // Titles of parameters 0 to 7 are messages 28 to 35 for pseudosections and 36 to 43 for
    // graphs. Parameter 8 cannot continue the row, since 28 + 8 = 36 is already the first graph
    // title, so its titles are compared with texts of their own.
    for (int p = 0; p < 8; ++p) {
      EXPECT_EQ(ViewTitle(view::PseudoSection, p, lang), Message(28 + p, lang));
      EXPECT_EQ(ViewTitle(view::Graphs, p, lang), Message(36 + p, lang));
    }
    EXPECT_EQ(ViewTitle(view::PseudoSection, 8, lang), lang == kLanguageEnglish ? "E pseudosection" : "Псевдоразрез E");
    EXPECT_EQ(ViewTitle(view::Graphs, 8, lang), lang == kLanguageEnglish ? "E graphics" : "Графики E");
    // The scheme shows no parameter, so its title is the same message whichever parameter is
    // passed.
    EXPECT_EQ(ViewTitle(view::Scheme, 3, lang), Message(44, lang));
    EXPECT_EQ(ViewTitle(view::PseudoSection, -1, lang), "");
  }
  EXPECT_EQ(ViewTitle(view::PseudoSection, 1, kLanguageRussian), "Псевдоразрез кажущихся сопротивлений");
  EXPECT_EQ(ViewTitle(view::Scheme, 0, kLanguageEnglish), "Data survey");
}

// The MnClass cell is an index into MnClasses: class 1 has size 7 and is drawn at 4, class 0 has
// size 2 and is drawn at 2. The frame colour follows the selection separately from the size.
TEST(DisplayViewLook, SchemePointsBySizeClassSelectionAndMergeDialog) {
  SurveyModel m = TwoElectrodeModel();
  m.MnClasses = {2, 7};
  m.Measurements = {Row(1, 1, 3), Row(2, 1, 3), Row(3, 1, 3), Row(4, 1, 3)};
  m.Measurements[0][col::MnClass] = 1;
  m.Measurements[1][col::MnClass] = 0;
  m.Measurements[1][col::Selected] = 1;
  m.Measurements[2][col::MnClass] = 5;  // no such class
  m.Measurements[0][col::SpacingGroup] = 2;
  m.Measurements[1][col::SpacingGroup] = 1;
  DisplayControls c;
  c.viewMode = view::Scheme;
  SchemePointLook l = SchemePointStyle(m, c, 0.0);
  EXPECT_TRUE(l.hollow);
  EXPECT_TRUE(l.classSized);
  EXPECT_EQ(l.size, 4);  // class size 7 draws 4
  EXPECT_EQ(l.frameColor, kViewRed);
  l = SchemePointStyle(m, c, 1.0);
  EXPECT_EQ(l.size, 2);
  EXPECT_EQ(l.frameColor, kViewBlue);
  l = SchemePointStyle(m, c, 2.0);
  // An index without a class, here 5 in a list of two, still gives a hollow point, just not one
  // sized by class. It differs from a row with no class at all, which gets the plain look.
  EXPECT_TRUE(l.hollow);
  EXPECT_FALSE(l.classSized);
  EXPECT_FALSE(l.plain);
  // No class, a row outside the table, another view: the plain look, never an error.
  EXPECT_TRUE(SchemePointStyle(m, c, 3.0).plain);
  EXPECT_TRUE(SchemePointStyle(m, c, 99.0).plain);
  EXPECT_TRUE(SchemePointStyle(m, c, -5.0).plain);
  c.viewMode = view::PseudoSection;
  EXPECT_TRUE(SchemePointStyle(m, c, 0.0).plain);
  // The merge dialog at spin 3 marks spacing group 2.
  c.viewMode = view::Scheme;
  c.mergeDialogOpen = true;
  // The spin value is one more than the spacing group it marks, so 3 marks row 0 of group 2 and
  // not row 1 of group 1.
  c.mergeSpin = 3;
  EXPECT_TRUE(SchemePointStyle(m, c, 0.0).rightTriangle);
  EXPECT_FALSE(SchemePointStyle(m, c, 1.0).rightTriangle);
  EXPECT_FALSE(SchemePointStyle(m, c, std::nullopt).rightTriangle);
}

TEST(DisplayViewMarks, ElectrodesThenTheMeasurement) {
  SurveyModel m = TwoElectrodeModel();
  // The profile start shifts the marks on the display chart: electrodes at 0, 10 and 20 appear at
  // 2, 12 and 22, and the measurement at 15 appears at 17.
  m.Profiles[0].startPos = 2;
  for (auto& e : m.Electrodes) {
    // Chainage and elevation are set apart from x so that the test shows which chart uses which:
    // the cable marks take 0.5 and 7, the display marks x and the given level -3.
    e.chainage = e.x + 0.5;
    e.elevation = 7;
  }
  MeasurementRow r = Row(15, 4, 1);
  // An index of -1 means the electrode is absent, so the row yields three electrode marks and not
  // four.
  r[col::A] = -1;
  r[col::B] = 0;
  r[col::M] = 1;
  r[col::N] = 2;
  m.Measurements = {r};
  DisplayControls c;
  c.viewMode = view::PseudoSection;
  auto marks = CurrentMeasurementMarks(m, c, 0, true, kViewGreen, -3);
  ASSERT_TRUE(marks);
  EXPECT_TRUE(marks->clear);
  const std::vector<MarkPoint> display = {{2, -3, kViewRed, "1"},
                                          {12, -3, kViewBlue, "2"},
                                          {22, -3, kViewBlue, "3"},
                                          {17, 4, kViewGreen, ""}};
  EXPECT_EQ(marks->display, display);
  const std::vector<MarkPoint> cable = {{0.5, 7, kViewRed, "1"}, {10.5, 7, kViewBlue, "2"}, {20.5, 7, kViewBlue, "3"}};
  EXPECT_EQ(marks->cable, cable);
  // Without electrodes only the measurement, added to what is there.
  marks = CurrentMeasurementMarks(m, c, 0, false, kViewRed, -3);
  ASSERT_TRUE(marks);
  EXPECT_FALSE(marks->clear);
  ASSERT_EQ(marks->display.size(), 1u);
  EXPECT_TRUE(marks->cable.empty());
  // Row numbers outside the table, 1 and -1 here, give no marks at all, not an empty set that
  // would clear the chart.
  EXPECT_FALSE(CurrentMeasurementMarks(m, c, 1, true, 0, 0));
  EXPECT_FALSE(CurrentMeasurementMarks(m, c, -1, true, 0, 0));
  // Joint iso-sources in the graph view: relative to the source midpoint (only B: 0).
  c.viewMode = view::Graphs;
  c.grouping = 2;
  m.Measurements[0][col::GraphX] = 40;
  m.Measurements[0][col::GraphY] = 50;
  marks = CurrentMeasurementMarks(m, c, 0, true, kViewGreen, 1);
  ASSERT_TRUE(marks);
  // With the source at 0 the electrode at 10 is marked at 10, without the profile start of 2 that
  // the pseudosection adds. The measurement itself is placed by its graph coordinates.
  EXPECT_EQ(marks->display[1].x, 10);
  EXPECT_EQ(marks->display.back(), (MarkPoint{40, 50, kViewGreen, ""}));
}

// A remote electrode a data file placed off the line has no place along it: the
// display chart marks the row's electrodes of the line only (the cable chart, which
// shows every electrode where it stands, all of them).
TEST(DisplayViewMarks, RemoteElectrodesOffTheLineAreNotMarkedOnTheLine) {
  SurveyModel m = TwoElectrodeModel();  // electrodes 1..4 at x 0..30
  // The two remote electrodes get indices 4 and 5 and labels -24 and 61.
  for (const double x : {-25.0, 60.0}) {
    elecrec e;
    e.x = e.chainage = x;
    e.label = x + 1;
    e.remote = 1;
    m.Electrodes.push_back(e);
  }
  // This list decides which electrodes belong to the line; leaving 4 and 5 out keeps their marks
  // off the display chart.
  m.Profiles[0].electrodes = {0, 1, 2, 3};
  MeasurementRow r = Row(5, 5, 9);
  r[col::A] = 0;
  r[col::B] = 4;  // C2 at -25
  r[col::M] = 1;
  r[col::N] = 5;  // P2 at 60
  m.Measurements = {r};
  DisplayControls c;
  c.viewMode = view::Scheme;
  const auto marks = CurrentMeasurementMarks(m, c, 0, true, kViewGreen, -3);
  ASSERT_TRUE(marks);
  const std::vector<MarkPoint> display = {{0, -3, kViewRed, "1"}, {10, -3, kViewBlue, "2"}, {5, 5, kViewGreen, ""}};
  EXPECT_EQ(marks->display, display);
  ASSERT_EQ(marks->cable.size(), 4u);
  // The cable marks follow the order A, B, M, N, so the second one is the remote electrode of
  // column B, at elevation 0.
  EXPECT_EQ(marks->cable[1], (MarkPoint{-25, 0, kViewRed, "-24"}));
}

// The 255 rows give as many nodes as rows, so no two of them fall within the merge tolerance and
// none is filtered out.
TEST(DisplayViewNodes, Survey48GivesOneNodePerRow) {
  SurveyModel m = testing::Survey48();
  DisplayControls c;
  c.parameter = 1;
  PseudoSectionData s(nullptr, testing::NoColorFile());
  EXPECT_EQ(AddPseudoSectionNodes(m, c, s), 255u);
  EXPECT_EQ(s.NodeCount(), 255);
  EXPECT_EQ(BuildSchemePoints(m, c).size(), 255u);
}

}  // namespace
}  // namespace tarv
