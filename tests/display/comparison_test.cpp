/*
 * Checks how two compared sections and their difference section are filled from one measurement
 * table, and the scale, bounds, titles and click index built around them. Small rows made by hand
 * go through a filling, which averages rows of equal position into nodes and writes node number
 * and side back into the rows. The difference is then taken from the two filled sections, so it
 * depends on both being complete. The transforms take another path: rows are first paired by their
 * electrodes, and each pair gives one value to either section. Node numbers count from 1
 * throughout, and 0 or MissingValue stands for no node.
 */
#include "display/comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "model/messages.h"
#include "platform/prompt.h"
#include "support/language_guard.h"
#include "support/survey_48.h"
#include "test_support.h"

namespace tarv {
namespace {

PseudoSectionData Empty() { return PseudoSectionData(nullptr, testing::NoColorFile()); }

// A row plotted at (x, y) with array code `code` and resistivity `rho`.
MeasurementRow Plotted(double x, double y, int code, double rho, int profile = 0) {
  // Rho and U get the same number, so one row has a value both when resistivity is shown and when
  // voltage is shown.
  MeasurementRow r;
  r[col::PositionX] = x;
  r[col::Depth] = y;
  r[col::ArrayCode] = code;
  r[col::Rho] = rho;
  r[col::U] = rho;
  r[col::Profile] = profile;
  return r;
}

// Owns the three sections of a comparison. What a filling does through Sections() is read back
// from these members, so the Window has to outlive the call it is passed to.
struct Window {
  PseudoSectionData upper = Empty(), lower = Empty(), difference = Empty();
  ComparisonSections Sections() { return {upper, lower, difference}; }
};

DisplayControls Controls(int parameter, bool activeProfileOnly = false, int activeProfile = 0) {
  DisplayControls c;
  c.parameter = parameter;
  c.activeProfileOnly = activeProfileOnly;
  c.activeProfile = activeProfile;
  return c;
}

// The table is taken by non-const reference because a filling writes CompareNode and CompareSide
// into the caller's rows. The electrode list stays empty, which is enough for parameters read
// straight from a column.
ComparisonInput Input(MeasurementTable& rows, int parameter, bool activeProfileOnly = false,
                      int activeProfile = 0) {
  return ComparisonInput{rows, {}, Controls(parameter, activeProfileOnly, activeProfile)};
}

TEST(ComparisonDifference, PercentOfTheLargerMagnitude) {
  // The divisor is the larger of the two magnitudes, which keeps the sign of a - b: 8 against 10
  // gives 100 * (8 - 10) / 10 = -20, and -10 against -8 also gives -20. It is never smaller than
  // 1e-10, so 0 against 0 gives 0 instead of a division by zero, and 1e-12 against 0 gives 1
  // instead of 100.
  const struct {
    double a, b, expected;
  } cases[] = {{10, 8, 20}, {8, 10, -20}, {0, 0, 0}, {-10, -8, -20}, {1e-12, 0, 100 * 1e-12 / 1e-10}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DifferencePercent(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(ComparisonDifference, OnlyNodesWithAPartnerAtExactlyTheirPosition) {
  Window w;
  w.upper.AddNode(false, 10, 5, 10);
  w.upper.AddNode(false, 20, 5, 8);
  w.upper.AddNode(false, 30, 5, 0);
  w.upper.AddNode(false, 40, 5, 7);  // no partner
  // The partners are added in another order than in the upper section, so matching has to go by
  // position and not by node number.
  w.lower.AddNode(false, 30, 5, 0);
  w.lower.AddNode(false, 10, 5, 8);
  w.lower.AddNode(false, 20, 5, 10);
  w.lower.AddNode(false, 20, 5, 99);  // a later node of the same place is not the partner
  // A shift of 1e-9 is enough to lose the partner: positions are compared exactly, with no
  // tolerance.
  w.lower.AddNode(false, 40 + 1e-9, 5, 7);
  // Set beforehand to show that the call resets it. Differences can be zero or negative, which a
  // logarithmic scale cannot show.
  w.difference.FLogScale = true;
  AddDifferenceNodes(w.upper, w.lower, w.difference);
  EXPECT_FALSE(w.difference.FLogScale);
  ASSERT_EQ(w.difference.NodeCount(), 3);
  // The result follows the order of the upper section. The node at x = 30 stays although its
  // difference is 0, while the one at x = 40 is left out.
  const double expected[][3] = {{10, 5, 20}, {20, 5, -20}, {30, 5, 0}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(w.difference.FNodes[k + 1].x, expected[k][0]);
    EXPECT_EQ(w.difference.FNodes[k + 1].y, expected[k][1]);
    EXPECT_DOUBLE_EQ(w.difference.FNodes[k + 1].z, expected[k][2]);
  }
}

TEST(ComparisonFill, ExactPositionsMergeAndNameTheirNode) {
  MeasurementTable rows;
  rows.push_back(Plotted(10, 5, 1, 100));
  rows.push_back(Plotted(10, 5, 1, 400));         // same place: geometric mean 200
  rows.push_back(Plotted(10 + 1e-9, 5, 1, 50));   // 1e-9 apart: a node of its own
  rows.push_back(Plotted(20, 5, 2, 30));           // lower section
  rows.push_back(Plotted(10, 5, 2, 40));
  rows.push_back(Plotted(30, 5, 3, 70));           // neither code
  rows.push_back(Plotted(40, 5, 1, MissingValue)); // no value
  // Columns of an earlier filling that this one does not plot are cleared.
  for (MeasurementRow& r : rows) {
    // These stale marks must not survive in rows that get no node, or a row would still point at a
    // node of the earlier filling.
    r[col::CompareNode] = 7;
    r[col::CompareSide] = 1;
  }
  Window w;
  // Code 1 goes to the upper section and code 2 to the lower one. The filling also computes the
  // difference, with no separate call.
  FillOpposingArrays(w.Sections(), Input(rows, param::Resistivity), 1, 2);
  EXPECT_TRUE(w.upper.FLogScale);
  EXPECT_TRUE(w.lower.FLogScale);
  ASSERT_EQ(w.upper.NodeCount(), 2);
  EXPECT_DOUBLE_EQ(w.upper.FNodes[1].z, 200);
  EXPECT_DOUBLE_EQ(w.upper.FNodes[2].z, 50);
  ASSERT_EQ(w.lower.NodeCount(), 2);
  // Nodes are numbered separately in each section, in the order their positions first appear. Rows
  // 0 and 1 share upper node 1 and row 2 opens upper node 2. In the lower section the row at x =
  // 20 comes first and is node 1, the one at x = 10 is node 2. The last two rows, one with a
  // foreign code and one without a value, end up with MissingValue in both columns.
  const double node[] = {1, 1, 2, 1, 2, MissingValue, MissingValue};
  const double side[] = {1, 1, 1, 2, 2, MissingValue, MissingValue};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][col::CompareNode], node[i]) << i;
    EXPECT_EQ(rows[i][col::CompareSide], side[i]) << i;
  }
  // The difference: only (10, 5) has both.
  ASSERT_EQ(w.difference.NodeCount(), 1);
  // The merged mean is what gets compared: 200 against 40 gives 100 * 160 / 200 = 80 percent.
  EXPECT_DOUBLE_EQ(w.difference.FNodes[1].z, 100 * (200 - 40) / 200.0);
}

// Both sections over the node limit are told in one message naming each, once per
// filling and not at the next redraw, whichever filling made them; one section over
// it is named alone.
TEST(ComparisonFill, TheNodeLimitOfBothSectionsIsToldOnceInOneMessage) {
  const std::size_t limit = PseudoSectionData::kMaxNodes;
  // Rows of codes 1 and 2 at `upper` and `lower` distinct places each.
  auto rows = [](std::size_t upper, std::size_t lower) {
    MeasurementTable t;
    // The upper rows lie at depth 1 and the lower ones at depth 2, so no two rows share a place
    // and the number of positions equals the number of rows.
    for (std::size_t k = 0; k < upper; ++k) t.push_back(Plotted(static_cast<double>(k), 1, 1, 100));
    for (std::size_t k = 0; k < lower; ++k) t.push_back(Plotted(static_cast<double>(k), 2, 2, 100));
    return t;
  };
  struct Case {
    int language;
    std::size_t upper, lower;
    // The counts in the messages are those of all positions, not of the nodes kept: 4000 + 3721 =
    // 7721. The Russian noun changes with the number, as in 7721 точка, 4002 точки and 4005 точек.
    // Exactly 4000 positions still fit and give no message.
    const char* message;  // null: none
  } cases[] = {
      {kLanguageRussian, limit + 3721, limit + 3721,
       "На верхнем разрезе 7721 точка построения, на нижнем 7721; на каждом показаны первые 4000 из них."},
      {kLanguageEnglish, limit + 3721, limit + 3725,
       "The upper section has 7721 plot positions, the lower one 7725; each shows the first 4000 of them."},
      {kLanguageRussian, limit + 2, limit,
       "На верхнем разрезе 4002 точки построения; показаны первые 4000 из них."},
      {kLanguageEnglish, 10, limit + 1, "The lower section has 4001 plot positions; it shows the first 4000 of them."},
      {kLanguageEnglish, limit, limit, nullptr},
  };
  for (const Case& c : cases) {
    testing::MessageLanguageScope scope(c.language);
    ScriptedPrompt prompt;
    // All three sections report to the same prompt, so a message from a single section besides the
    // joint one would show up in the list and fail the comparison.
    PseudoSectionData upper(&prompt, testing::NoColorFile()), lower(&prompt, testing::NoColorFile()),
        difference(&prompt, testing::NoColorFile());
    ComparisonSections s{upper, lower, difference};
    MeasurementTable t = rows(c.upper, c.lower);
    FillOpposingArrays(s, Input(t, param::Resistivity), 1, 2);
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(prompt.Messages(), expected) << c.upper << " " << c.lower;
    // The same sections and the same table are used again; with new sections this would be a first
    // filling and not a redraw.
    FillOpposingArrays(s, Input(t, param::Resistivity), 1, 2);  // the next redraw
    EXPECT_EQ(prompt.Messages(), expected) << "redrawn";
    if (c.message) EXPECT_EQ(ComparisonNodeLimitText(c.upper, c.lower, c.language), c.message);
  }
  // Two data sets of one survey: both sections hold every place.
  testing::MessageLanguageScope scope(kLanguageRussian);
  ScriptedPrompt prompt;
  PseudoSectionData upper(&prompt, testing::NoColorFile()), lower(&prompt, testing::NoColorFile()),
      difference(&prompt, testing::NoColorFile());
  MeasurementTable t = rows(limit + 5, 0);
  // UI2 and K give the second data set a resistivity in each row, so all 4005 places are plotted
  // in the lower section as well.
  for (MeasurementRow& r : t) {
    r[col::UI2] = 1;
    r[col::K] = 50;
  }
  FillTwoDataSets({upper, lower, difference}, Input(t, param::Resistivity));
  ASSERT_EQ(prompt.Messages().size(), 1u) << ::testing::PrintToString(prompt.Messages());
  // rfind with start position 0 matches only at the very beginning. The text up to the lower count
  // is enough to show that both sections are named in the one message.
  EXPECT_EQ(prompt.Messages()[0].rfind("На верхнем разрезе 4005 точек построения, на нижнем ", 0), 0u)
      << prompt.Messages()[0];
}

TEST(ComparisonFill, ArithmeticMeansForLinearParametersAndValuesBelowZero) {
  MeasurementTable rows;
  rows.push_back(Plotted(10, 5, 1, 100));
  rows.push_back(Plotted(10, 5, 1, 400));
  Window w;
  FillOpposingArrays(w.Sections(), Input(rows, param::Voltage), 1, 2);
  EXPECT_FALSE(w.upper.FLogScale);
  // Voltage is averaged arithmetically: (100 + 400) / 2 = 250, where the same two values shown as
  // resistivity give 200.
  EXPECT_DOUBLE_EQ(w.upper.FNodes[1].z, 250);

  // A log parameter with a value <= 0 has no geometric mean.
  PseudoSectionData s = Empty();
  // The index finds the node of a position in this section, so the two are passed together on each
  // call.
  ExactNodeIndex index(s);
  // The last argument asks for a geometric mean, which falls back to the arithmetic one as soon as
  // the stored or the new value is not positive. Each new value is averaged with the mean stored
  // so far: (-4 + 8) / 2 = 2, then (2 + 0) / 2 = 1. That is not the mean of all three values,
  // which would be 4/3, so the result depends on the row order.
  EXPECT_EQ(AddExactNode(s, index, 1, 1, -4, true), 1);
  EXPECT_EQ(AddExactNode(s, index, 1, 1, 8, true), 1);
  EXPECT_DOUBLE_EQ(s.FNodes[1].z, 2);
  EXPECT_EQ(AddExactNode(s, index, 1, 1, 0, true), 1);
  EXPECT_DOUBLE_EQ(s.FNodes[1].z, 1);
}

TEST(ComparisonFill, ValuesThatAreNoNumberAreNotPlotted) {
  PseudoSectionData s = Empty();
  ExactNodeIndex index(s);
  ASSERT_EQ(AddExactNode(s, index, 1, 1, 10, true), 1);
  for (double bad : {std::numeric_limits<double>::infinity(), std::nan(""), MissingValue}) {
    // Each bad value is tried at an occupied place and at a free one. Neither may change the
    // stored mean of 10 or open a node, and the returned 0 says that the row has none.
    EXPECT_EQ(AddExactNode(s, index, 1, 1, bad, true), 0) << bad;
    EXPECT_EQ(AddExactNode(s, index, 2, 1, bad, true), 0) << bad;
  }
  EXPECT_EQ(s.NodeCount(), 1);
  EXPECT_DOUBLE_EQ(s.FNodes[1].z, 10);
  // -0.0 is the same place as 0.0.
  ASSERT_EQ(AddExactNode(s, index, 0.0, 3, 4, false), 2);
  // The two zeros compare equal but differ in their bits, so a lookup keyed on the raw bits would
  // open a second node here.
  EXPECT_EQ(AddExactNode(s, index, -0.0, 3, 8, false), 2);
}

TEST(ComparisonFill, ActiveProfileOnly) {
  MeasurementTable rows;
  rows.push_back(Plotted(10, 5, 1, 100, 0));
  rows.push_back(Plotted(20, 5, 1, 100, 1));
  rows.push_back(Plotted(30, 5, 2, 100, 1));
  Window w;
  FillOpposingArrays(w.Sections(), Input(rows, param::Resistivity, true, 1), 1, 2);
  ASSERT_EQ(w.upper.NodeCount(), 1);
  EXPECT_EQ(w.upper.FNodes[1].x, 20);
  EXPECT_EQ(w.lower.NodeCount(), 1);
  // A row of another profile is treated like a row without a value: it is not plotted and its node
  // column is cleared.
  EXPECT_EQ(rows[0][col::CompareNode], MissingValue);
  EXPECT_EQ(rows[1][col::CompareNode], 1);
  EXPECT_EQ(rows[2][col::CompareSide], kLowerSide);
}

TEST(ComparisonFill, RowsBeyondTheNodeLimitNameNoNode) {
  MeasurementTable rows;
  // Row k lies at x = k and so would become node k + 1. The last two of these rows, 4000 and 4001,
  // find the section full.
  for (int k = 0; k < PseudoSectionData::kMaxNodes + 2; ++k) rows.push_back(Plotted(k, 5, 1, 100));
  rows.push_back(Plotted(3, 5, 1, 100));  // merges into an existing node
  ScriptedPrompt prompt;
  // Only the upper section gets the prompt; the other two members keep their default initialisers.
  Window w{PseudoSectionData(&prompt, testing::NoColorFile())};
  FillOpposingArrays(w.Sections(), Input(rows, param::Resistivity), 1, 2);
  EXPECT_EQ(w.upper.NodeCount(), PseudoSectionData::kMaxNodes);
  EXPECT_EQ(rows[PseudoSectionData::kMaxNodes - 1][col::CompareNode], PseudoSectionData::kMaxNodes);
  for (std::size_t i : {std::size_t{PseudoSectionData::kMaxNodes}, std::size_t{PseudoSectionData::kMaxNodes + 1}}) {
    EXPECT_EQ(rows[i][col::CompareNode], MissingValue) << i;
    EXPECT_EQ(rows[i][col::CompareSide], MissingValue) << i;
  }
  // A full section still accepts values at places it already holds: x = 3 was the fourth position,
  // hence node 4.
  EXPECT_EQ(rows.back()[col::CompareNode], 4);
  // The filler names the 4002 positions of the upper section.
  ASSERT_EQ(prompt.Messages().size(), 1u) << ::testing::PrintToString(prompt.Messages());
  EXPECT_NE(prompt.Messages()[0].find("4002"), std::string::npos) << prompt.Messages()[0];
}

TEST(ComparisonFill, SecondDataSetTenPercentHigherInTheBlock) {
  SurveyModel m = testing::Survey48();
  for (MeasurementRow& r : m.Measurements) {
    // The rows above 500 form the block. Raising only their second U/I by a tenth makes the
    // expected difference depend on the place.
    const bool block = r[col::Rho] > 500;
    r[col::UI2] = r[col::UI] * (block ? 1.1 : 1.0);
  }
  Window w;
  FillTwoDataSets(w.Sections(),
                  ComparisonInput{m.Measurements, m.Electrodes, Controls(param::Resistivity)});
  ASSERT_EQ(w.upper.NodeCount(), 255);
  ASSERT_EQ(w.lower.NodeCount(), 255);
  ASSERT_EQ(w.difference.NodeCount(), 255);
  int inside = 0;
  for (std::int32_t k = 1; k <= 255; ++k) {
    const double d = w.difference.FNodes[k].z;
    if (w.upper.FNodes[k].z > 500) {
      ++inside;
      // The lower value is the larger one and therefore the divisor: 100 * (1 - 1.1) / 1.1 =
      // -9.0909, not -10.
      EXPECT_NEAR(d, -9.0909, 1e-3) << k;
    } else {
      EXPECT_NEAR(d, 0, 1e-9) << k;
    }
  }
  EXPECT_GT(inside, 0);
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) {
    // Both sections number the rows alike, because each of the 255 measurements has a position of
    // its own.
    EXPECT_EQ(m.Measurements[i][col::CompareNode], static_cast<double>(i + 1));
    EXPECT_EQ(m.Measurements[i][col::CompareSide], kLowerSide);  // the lower fill comes second
  }
}

TEST(ComparisonFill, SecondDataSetWithoutValuesForTheParameter) {
  SurveyModel m = testing::Survey48();
  for (MeasurementRow& r : m.Measurements) r[col::UI2] = r[col::UI];
  for (int p : {param::SyntheticUI, param::Quality, param::Voltage}) {
    Window w;
    for (MeasurementRow& r : m.Measurements) {
      r[col::Weight] = 1;
      r[col::U] = 5;
    }
    // The first data set has values for these parameters and the second has none. The lower
    // section must then stay empty instead of repeating the values of the first set.
    FillTwoDataSets(w.Sections(),
                    ComparisonInput{m.Measurements, m.Electrodes, Controls(p)});
    EXPECT_GT(w.upper.NodeCount(), 0) << p;
    EXPECT_EQ(w.lower.NodeCount(), 0) << p;
    EXPECT_EQ(w.difference.NodeCount(), 0) << p;
  }
}

// Nothing to compare is said as it is: no second data set, or one that gives no
// value of the parameter shown, named with the parameters it gives values of.
TEST(ComparisonFill, WhyTwoDataSetsHaveNothingToCompare) {
  const SurveyModel base = testing::Survey48();
  struct Case {
    const char* name;
    // The two flags decide which parameters the refusal offers. Resistance alone gives
    // resistivity, U/I and E(mn); chargeability alone gives only apparent polarizability; U/I
    // polarizability and MF are offered only when both are there.
    bool resistance, chargeability;  // what the second data set holds
    int parameter;
    int language;
    const char* said;  // null: the sets are compared
  } cases[] = {
      {"none loaded", false, false, param::Resistivity, kLanguageEnglish,
       "There is no second data set: load it with \"Second set\"."},
      {"none loaded, QF", false, false, param::Quality, kLanguageRussian,
       "Второго сета данных нет: загрузите его командой «Второй сет»."},
      {"U/I loaded, QF", true, false, param::Quality, kLanguageEnglish,
       "The second data set gives no values of the parameter \"QF\". It gives values of \"apparent "
       "resistivity\", \"observed U/I\", \"E(mn)\"."},
      {"U/I loaded, QF, in Russian", true, false, param::Quality, kLanguageRussian,
       "Второй сет данных не даёт значений параметра «дисперсии». Его значения есть у параметров «кажущиеся "
       "сопротивления», «значения U/I», «E(mn)»."},
      {"both loaded, the voltage", true, true, param::Voltage, kLanguageEnglish,
       "The second data set gives no values of the parameter \"voltage\". It gives values of \"apparent "
       "resistivity\", \"observed U/I\", \"apparent polarizability\", \"U/I polarizability\", \"MF\", "
       "\"E(mn)\"."},
      {"chargeability alone, U/I shown", false, true, param::UI, kLanguageEnglish,
       "The second data set gives no values of the parameter \"observed U/I\". It gives values of \"apparent "
       "polarizability\"."},
      {"U/I loaded, resistivity", true, false, param::Resistivity, kLanguageEnglish, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so the second data set of one case does not leak into the next.
    SurveyModel m = base;
    for (MeasurementRow& r : m.Measurements) {
      r[col::UI2] = c.resistance ? r[col::UI] : MissingValue;
      r[col::Eta2] = c.chargeability ? 3.5 : MissingValue;
    }
    const auto said = TwoDataSetsRefusal(m.Measurements, m.Electrodes, c.parameter, c.language);
    if (c.said == nullptr) {
      // The streamed part is evaluated only when the assertion fails, so an empty optional is not
      // dereferenced here.
      EXPECT_FALSE(said) << *said;
    } else {
      ASSERT_TRUE(said);
      EXPECT_EQ(*said, c.said);
    }
  }
}

// ---- Transforms.

// Electrodes 1 m apart on a straight line.
std::vector<elecrec> Line(int count) {
  // Electrode k stands at x = k, so distances are simply differences of the indices.
  std::vector<elecrec> e(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) e[static_cast<std::size_t>(k)].x = k;
  return e;
}

// Electrodes are given as indices counted from 0, and -1 stands for an absent one. The row is
// plotted at its receiver position x and depth y.
MeasurementRow Quad(int a, int b, int m, int n, double ui, double x = 0, double y = 1) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  r[col::UI] = ui;
  r[col::ReceiverX] = x;
  r[col::Depth] = y;
  return r;
}

TEST(ComparisonTransforms, OppositeSourcesOneElectrodeApartInGap) {
  const auto line = Line(10);
  MeasurementTable rows;
  // Source 0 lies 2 away from the nearer receiver electrode and source 6 lies 3 away on the other
  // side, so the gaps differ by the required one electrode.
  rows.push_back(Quad(-1, 0, 2, 3, 3.0, 2.5, 1.0));
  rows.push_back(Quad(-1, 6, 2, 3, 1.0, 9.0, 2.0));
  auto pairs = FindTransformPairs(rows, line);
  ASSERT_EQ(pairs.size(), 1u);
  const TransformPair& t = pairs[0];
  EXPECT_EQ(t.i, 0u);
  EXPECT_EQ(t.j, 1u);
  // With distances 2 and 3 from source 0, and 4 and 3 from source 6, the sum 1/2 - 1/3 - 1/4 + 1/3
  // is 1/4, so ks = 2 pi * 4 = 8 pi. For kd the signs of the second source turn: 1/2 - 1/3 + 1/4 -
  // 1/3 = 1/12, which gives 24 pi.
  EXPECT_NEAR(t.ks, 8 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(t.kd, 24 * std::numbers::pi, 1e-9);
  // The symmetric value takes the sum of the two U/I, 3 + 1 = 4, and the anomalous one their
  // difference, 3 - 1 = 2.
  EXPECT_NEAR(t.symmetric, 4.0 * 8 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(t.anomalous, 2.0 * 24 * std::numbers::pi, 1e-9);
  // The position comes from the receiver of the earlier row, not from an average with the 9.0 of
  // the later one. The depth is the mean of both, (1 + 2) / 2 = 1.5.
  EXPECT_EQ(t.x, 2.5);
  EXPECT_EQ(t.y, 1.5);

  // Symmetric sources give none; a pair needs a U/I in both rows.
  rows[1] = Quad(-1, 5, 2, 3, 1.0);
  EXPECT_TRUE(FindTransformPairs(rows, line).empty());
  rows[1] = Quad(-1, 6, 2, 3, MissingValue);
  EXPECT_TRUE(FindTransformPairs(rows, line).empty());
  // Sources on one side give none.
  rows[1] = Quad(-1, 1, 2, 3, 1.0);
  EXPECT_TRUE(FindTransformPairs(rows, line).empty());
}

TEST(ComparisonTransforms, RowWithASourceAIsOnlyTheLaterRow) {
  const auto line = Line(10);
  MeasurementTable rows;
  rows.push_back(Quad(5, 6, 2, 3, 1.0));   // A present: starts nothing
  rows.push_back(Quad(-1, 0, 2, 3, 3.0));
  // Where both A and B are present the higher index, here 6, counts as the source. It is 3 away
  // from the receivers, against 2 for source 0 of the row before.
  rows.push_back(Quad(5, 6, 3, 2, 1.0));   // receiver pair in either order
  auto pairs = FindTransformPairs(rows, line);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].i, 1u);
  EXPECT_EQ(pairs[0].j, 2u);
}

TEST(ComparisonTransforms, ElectrodeIndicesThatNameNoElectrodeTakeNoPart) {
  const auto line = Line(7);
  MeasurementTable rows;
  rows.push_back(Quad(-1, 0, 2, 3, 3.0));
  rows.push_back(Quad(-1, 6, 2, 3, 1.0));
  // The next two rows would name electrodes 30 and 60 while the line ends at 6, and the last row
  // has no source at all. They must be skipped before any electrode is looked up, leaving only the
  // pair of the first two rows.
  rows.push_back(Quad(-1, 0, 2, 30, 3.0));
  rows.push_back(Quad(-1, 60, 2, 30, 1.0));
  rows.push_back(Quad(-1, -1, 2, 3, 1.0));
  EXPECT_EQ(FindTransformPairs(rows, line).size(), 1u);
}

// The pairwise scan as the window describes it, for comparison.
std::vector<TransformPair> ReferencePairs(const MeasurementTable& rows, std::span<const elecrec> e) {
  // Electrodes are looked up without a range check, so the indices of receivers and sources in the
  // rows have to be valid.
  std::vector<TransformPair> out;
  const auto dist = [&](int p, int q) {
    const double dx = e[p].x - e[q].x, dy = e[p].y - e[q].y, dz = e[p].elevation - e[q].elevation;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  // The outer loop runs over the earlier row and the inner one over the later row, so pairs come
  // out sorted by i and then by j. The result is compared in that order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& a = rows[i];
    if (std::min(a.Int(col::A), a.Int(col::B)) != -1) continue;
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const auto& b = rows[j];
      const int m1 = std::min(a.Int(col::M), a.Int(col::N)), m2 = std::max(a.Int(col::M), a.Int(col::N));
      if (m1 != std::min(b.Int(col::M), b.Int(col::N)) || m2 != std::max(b.Int(col::M), b.Int(col::N))) continue;
      const int si = std::max(a.Int(col::A), a.Int(col::B)), sj = std::max(b.Int(col::A), b.Int(col::B));
      // The gap is counted in electrode indices from the source to the nearer receiver electrode,
      // not in metres.
      const int di = std::min(std::abs(m1 - si), std::abs(m2 - si));
      const int dj = std::min(std::abs(m1 - sj), std::abs(m2 - sj));
      if (std::abs(di - dj) != 1) continue;
      // Both comparisons are strict, so one source lies below the receiver pair and the other
      // above it, and neither coincides with a receiver electrode.
      if (!(m1 > std::min(si, sj) && m2 < std::max(si, sj))) continue;
      if (a[col::UI] == MissingValue || b[col::UI] == MissingValue) continue;
      const double r1 = dist(si, m1), r2 = dist(si, m2), r3 = dist(sj, m1), r4 = dist(sj, m2);
      // This uses real distances, elevation included, so on uneven ground it can reject a pair
      // that the index rule accepts.
      if (std::fabs(r1 - r4) < 0.001) continue;
      TransformPair t{i, j, a[col::ReceiverX], std::fabs(a[col::Depth] + b[col::Depth]) / 2, 0, 0, 0, 0};
      t.ks = 2 * std::numbers::pi / (1 / r1 - 1 / r2 - 1 / r3 + 1 / r4);
      t.kd = 2 * std::numbers::pi / (1 / r1 - 1 / r2 + 1 / r3 - 1 / r4);
      t.symmetric = std::fabs((a[col::UI] + b[col::UI]) * t.ks);
      t.anomalous = std::fabs((a[col::UI] - b[col::UI]) * t.kd);
      out.push_back(t);
    }
  }
  return out;
}

TEST(ComparisonTransforms, SamePairsInTheSameOrderAsThePairwiseScan) {
  // The fixed seed makes the rows repeatable with one standard library. Another library may draw
  // other numbers, but both scans still get the same table.
  std::mt19937 rng(7);
  auto line = Line(16);
  for (auto& e : line) e.elevation = std::uniform_real_distribution<double>(0, 2)(rng);
  std::uniform_int_distribution<int> el(0, 15), coin(0, 3);
  MeasurementTable rows;
  for (int k = 0; k < 1500; ++k) {
    int m = el(rng), n = el(rng), s = el(rng);
    // Keeps M and N apart; 15 wraps round to 0.
    if (m == n) n = (m + 1) % 16;
    const int a = coin(rng) == 0 ? el(rng) : -1;
    // About a quarter of the rows have both A and B and about a quarter lack U/I, so these
    // rejections are exercised too. The U/I values grow with k and differ from row to row, so a
    // pair made from the wrong row has other values.
    MeasurementRow r = Quad(std::min(a, s), std::max(a, s), std::min(m, n), std::max(m, n),
                            coin(rng) == 0 ? MissingValue : k * 0.01 + 0.5, el(rng), el(rng) + 1);
    rows.push_back(r);
  }
  const auto got = FindTransformPairs(rows, line);
  const auto want = ReferencePairs(rows, line);
  // Without enough pairs the comparison below could pass on two nearly empty lists.
  ASSERT_GT(want.size(), 100u);
  EXPECT_EQ(got, want);
}

TEST(ComparisonTransforms, FillingTakesGeometricMeansAndNamesNoRows) {
  const auto line = Line(10);
  MeasurementTable rows;
  rows.push_back(Quad(-1, 0, 2, 3, 3.0, 2.5, 1.0));
  rows.push_back(Quad(-1, 6, 2, 3, 1.0, 9.0, 1.0));
  rows.push_back(Quad(-1, 6, 2, 3, 2.0, 9.0, 1.0));  // a second pair at the same place
  rows.push_back(Quad(-1, 3, 2, 3, 2.0, 9.0, 1.0));  // a source at the dipole: none
  rows[0][col::CompareNode] = 1;
  rows[0][col::CompareSide] = 1;
  Window w;
  // A leftover from an earlier filling. Transforms have no difference section, so it must be
  // emptied.
  w.difference.AddNode(false, 0, 0, 1);
  FillTransforms(w.Sections(), rows, line);
  EXPECT_EQ(w.difference.NodeCount(), 0);
  ASSERT_EQ(w.upper.NodeCount(), 1);
  ASSERT_EQ(w.lower.NodeCount(), 1);
  const double ks = 8 * std::numbers::pi, kd = 24 * std::numbers::pi;
  // Row 0 pairs with rows 1 and 2, both times at its own place (2.5, 1), so the two values merge.
  // The sums 3 + 1 and 3 + 2 give the factors 4 and 5; the differences 3 - 1 and 3 - 2 give 2 and
  // 1 below.
  EXPECT_NEAR(w.upper.FNodes[1].z, std::sqrt(4 * ks * 5 * ks), 1e-9);
  EXPECT_NEAR(w.lower.FNodes[1].z, std::sqrt(2 * kd * 1 * kd), 1e-9);
  EXPECT_EQ(rows[0][col::CompareNode], MissingValue);
  EXPECT_EQ(rows[0][col::CompareSide], MissingValue);
}

TEST(ComparisonTransforms, ZeroDenominatorsAreNotPlotted) {
  // Each source as far from M as from N: both factors divide by zero.
  std::vector<elecrec> e(5);
  // M stands at (1, 1) and N at (1, -1), symmetric about the line through the sources at x = 0 and
  // x = 3. The distances are sqrt(2) twice and sqrt(5) twice, so 1/r1 - 1/r2 and 1/r3 - 1/r4 both
  // vanish.
  e[1].x = 1;
  e[1].y = 1;
  e[2].x = 1;
  e[2].y = -1;
  e[4].x = 3;
  MeasurementTable rows;
  rows.push_back(Quad(-1, 0, 1, 2, 1.0));
  rows.push_back(Quad(-1, 4, 1, 2, 2.0));
  const auto pairs = FindTransformPairs(rows, e);
  // The pair itself is still found, with infinite values. Dropping them is left to the filling,
  // which plots no value that is not finite.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_FALSE(std::isfinite(pairs[0].symmetric));
  EXPECT_FALSE(std::isfinite(pairs[0].anomalous));
  Window w;
  FillTransforms(w.Sections(), rows, e);
  EXPECT_EQ(w.upper.NodeCount(), 0);
  EXPECT_EQ(w.lower.NodeCount(), 0);
}

// ---- Scale, extent, titles, click index.

TEST(ComparisonScale, SharedFromTheNodesPresent) {
  PseudoSectionData a = Empty(), b = Empty();
  // Stale ranges of an earlier filling must not count.
  a.FDataMax = b.FDataMax = 1e6;
  a.FDataMin = b.FDataMin = -1e6;
  a.AddNode(false, 0, 0, 5);
  a.AddNode(false, 1, 0, 50);
  b.AddNode(false, 0, 0, 20);
  b.AddNode(false, 1, 0, 500);
  b.AddNode(false, 2, 1, 2);
  // The limits come from the nodes of both sections together: the smallest value is 2 in b and the
  // largest 500 in b, and a gets the same limits although its own values run from 5 to 50.
  ApplySharedScale(a, b);
  for (const PseudoSectionData* s : {&a, &b}) {
    EXPECT_TRUE(s->FUseUserLimits);
    EXPECT_EQ(s->FUserMin, 2);
    EXPECT_EQ(s->FUserMax, 500);
    EXPECT_EQ(s->FScaleMin, 2);
    EXPECT_EQ(s->FScaleMax, 500);
  }
  // An empty section does not count.
  PseudoSectionData c = Empty(), d = Empty();
  c.AddNode(false, 0, 0, 7);
  ApplySharedScale(c, d);
  EXPECT_EQ(d.FScaleMin, 7);
  EXPECT_EQ(d.FScaleMax, 7);
  PseudoSectionData e = Empty(), f = Empty();
  ApplySharedScale(e, f);
  // With no node in either section there is no range to share, so the user limits stay switched
  // off.
  EXPECT_FALSE(e.FUseUserLimits);
}

TEST(ComparisonScale, BoundsOfBothSections) {
  PseudoSectionData a = Empty(), b = Empty();
  EXPECT_FALSE(CombinedNodeBounds(a, b));
  a.AddNode(false, 10, 2, 1);
  a.AddNode(false, 30, 4, 1);
  auto only = CombinedNodeBounds(a, b);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->xmin, 10);
  EXPECT_EQ(only->ymax, 4);
  b.AddNode(false, 5, 3, 1);
  b.AddNode(false, 20, 9, 1);
  auto both = CombinedNodeBounds(a, b);
  ASSERT_TRUE(both);
  // Each side is taken on its own over both sections: xmin 5 and ymax 9 come from b, xmax 30 and
  // ymin 2 from a.
  EXPECT_EQ(both->xmin, 5);
  EXPECT_EQ(both->xmax, 30);
  EXPECT_EQ(both->ymin, 2);
  EXPECT_EQ(both->ymax, 9);
}

TEST(ComparisonTitles, ByFillingParameterAndLanguage) {
  using K = ComparisonKind;
  // Parameter 8 has no forward or reverse suffix in the opposing fillings, but it does name the
  // set when two data sets are compared. The transforms have an empty difference title, which is
  // still a present value and not a missing one.
  const struct {
    K kind;
    int parameter, language;
    const char* upper;
    const char* lower;
    const char* difference;
  } cases[] = {
      {K::OpposingPoleDipole, 1, 0, "Псевдоразрез кажущихся сопротивлений (прямой)",
       "Псевдоразрез кажущихся сопротивлений (обратный)", "Псевдоразрез разниц, %"},
      {K::OpposingDipoleDipole, 7, 1, "Voltage pseudosection(Frw)", "Voltage pseudosection(Rvrs)",
       "Difference pseudosection, %"},
      {K::OpposingDipoleDipole, 8, 1, "E pseudosection", "E pseudosection", "Difference pseudosection, %"},
      {K::TwoDataSets, 0, 0, "Псевдоразрез синтетических значений U/I (первый сет)",
       "Псевдоразрез синтетических значений U/I (второй сет)", "Псевдоразрез разниц, %"},
      {K::TwoDataSets, 3, 1, "QF pseudosection (first set)", "QF pseudosection (second set)",
       "Difference pseudosection, %"},
      {K::TwoDataSets, 8, 0, "Псевдоразрез E (первый сет)", "Псевдоразрез E (второй сет)", "Псевдоразрез разниц, %"},
      {K::Transforms, 2, 0, "Симметричная установка", "Аномальная установка", ""},
      {K::Transforms, 2, 1, "Symmetric array", "Anomality array", ""},
  };
  for (const auto& c : cases) {
    const ComparisonTitles t = ComparisonSectionTitles(c.kind, c.parameter, c.language);
    ASSERT_TRUE(t.upper && t.lower && t.difference) << c.upper;
    EXPECT_EQ(*t.upper, c.upper);
    EXPECT_EQ(*t.lower, c.lower);
    EXPECT_EQ(*t.difference, c.difference);
  }
  // A parameter number without a title gives an empty optional, so callers have to check before
  // they dereference it.
  EXPECT_FALSE(ComparisonSectionTitles(K::TwoDataSets, 9, 0).upper);
  EXPECT_EQ(ComparisonCaption(K::OpposingPoleDipole, 0), Message(90, 0));
  EXPECT_EQ(ComparisonCaption(K::OpposingDipoleDipole, 1), "Forward&reverse pseudosections");
  EXPECT_EQ(ComparisonCaption(K::Transforms, 0), "Трансформанты");
  EXPECT_EQ(ComparisonCaption(K::TwoDataSets, 0), "Два сета данных");
  EXPECT_EQ(ComparisonCaption(K::TwoDataSets, 1), "Two data sets");
  EXPECT_EQ(NodeCountSuffix(0), " 0 точек");
  EXPECT_EQ(NodeCountSuffix(255), " 255 точек");
}

TEST(ComparisonNodeRowsIndex, RowsOfANodeInTableOrder) {
  MeasurementTable rows(8);
  // Read together with the sides below: node 2 of side 1 is named by rows 0 and 3, while row 2
  // names the same number on side 2. Node 4001 is beyond the limit, 1.5 is not whole and side 3
  // does not exist, so those rows are left out.
  const double node[] = {2, 1, 2, 2, 4000, 4001, 1.5, 2};
  const double side[] = {1, 1, 2, 1, 2, 1, 1, 3};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i][col::CompareNode] = node[i];
    rows[i][col::CompareSide] = side[i];
  }
  ComparisonNodeRows index;
  index.Build(rows);
  const auto r = index.Rows(1, 2);
  EXPECT_EQ(std::vector<std::uint32_t>(r.begin(), r.end()), (std::vector<std::uint32_t>{0, 3}));
  EXPECT_EQ(index.Rows(2, 2).size(), 1u);
  EXPECT_EQ(index.Rows(2, 4000).size(), 1u);
  EXPECT_TRUE(index.Rows(1, 4001).empty());
  // Requests out of range return an empty list, so a click that hit no node can be looked up as
  // node 0.
  EXPECT_TRUE(index.Rows(1, 0).empty());
  EXPECT_TRUE(index.Rows(3, 2).empty());
  EXPECT_EQ(index.Rows(1, 1).size(), 1u);  // 1.5 is no node
}

}  // namespace
}  // namespace tarv
