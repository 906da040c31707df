/*
 * Checks stepping the current index of selected rows, of rows named by grid position, and of all
 * rows sharing one source pair. A row holds an index into a current list in amperes, not the
 * current itself, so a change must also refresh the values derived from it, such as U/I. The
 * fixture adds rows with computed geometry and a clean redraw flag; the tests then read back
 * indices, the reported row list and that flag. Bad targets must throw before any row is touched.
 */
#include "model/current_steps.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/number_text.h"
#include "model/protocol_table.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

const std::vector<double> kRud = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
// The last two entries break the ascending order, so in this list a higher index need not mean a
// higher current.
const std::vector<double> kZude64 = {0.0005, 0.001, 0.005, 0.01, 0.02, 0.0316, 0.05, 0.0707, 0.1,
                                     0.141,  0.2,   0.316, 0.5,  0.704, 1.0,    0.0141, 0.002};

class CurrentStepsTest : public ::testing::Test {
 protected:
  // Profile 0 takes all twelve electrodes; its origin is found here because AddRow computes
  // positions on that profile.
  void SetUp() override {
    model.Electrodes = testing::Line(12, 5);
    apr p;
    for (int i = 0; i < 12; ++i) p.electrodes.push_back(i);
    model.Profiles.push_back(p);
    FindProfileOrigins(model);
  }
  // A planned row (no values yet) with current index `current`.
  std::size_t AddRow(double current, double selected = 1, double a = -1, double b = 0) {
    // Returns the row's index rather than a reference, since a later AddRow may move the table's
    // storage. The flag is cleared last, so a true value afterwards comes from the call under
    // test.
    MeasurementRow r = testing::Quad(a, b, 9, 10, 0);
    r[col::Current] = current;
    r[col::Selected] = selected;
    model.Measurements.push_back(r);
    ComputeRowGeometry(model.Measurements.size() - 1, model, kRud);
    model.PseudoSectionDirty = false;
    return model.Measurements.size() - 1;
  }
  double Current(std::size_t i) const { return model.Measurements[i][col::Current]; }

  SurveyModel model;
};

TEST_F(CurrentStepsTest, SelectedRowsStepWithinTheList) {
  // An index past the list is brought back whichever way the step goes: 15 down would be 14, yet
  // it lands on 9, the last of ten entries. A missing index stays missing.
  struct Case {
    const std::vector<double>* list;
    CurrentStep step;
    double from, to;
  } cases[] = {
      {&kRud, CurrentStep::Up, 9, 9},      {&kZude64, CurrentStep::Up, 9, 10},
      {&kZude64, CurrentStep::Up, 16, 16}, {&kRud, CurrentStep::Up, 3, 4},
      {&kRud, CurrentStep::Down, 0, 0},    {&kRud, CurrentStep::Down, 3, 2},
      // An index past a shorter list after a mode change comes back into the list.
      {&kRud, CurrentStep::Up, 15, 9},     {&kRud, CurrentStep::Down, 15, 9},
      {&kRud, CurrentStep::Down, MissingValue, MissingValue},
  };
  for (const auto& c : cases) {
    model.Measurements.clear();
    const std::size_t sel = AddRow(c.from);
    const std::size_t unsel = AddRow(c.from, 0);
    // This row moves in every case, 4 to 5 or 4 to 3, so the change flags are expected even where
    // the first row is already at the end of the list.
    const std::size_t missingSel = AddRow(4, MissingValue);
    const CurrentChangeResult r = StepSelectedCurrents(model, c.step, *c.list);
    EXPECT_EQ(Current(sel), c.to) << c.from;
    EXPECT_EQ(Current(unsel), c.from) << "not selected";
    EXPECT_EQ(Current(missingSel), c.step == CurrentStep::Up ? 5 : 3) << "only 0 is unselected";
    EXPECT_TRUE(r.changes.Has(Change::RowValues));
    EXPECT_TRUE(model.PseudoSectionDirty);
  }
}

TEST_F(CurrentStepsTest, StepsFollowTheGeometry) {
  const std::size_t i = AddRow(5);
  model.Measurements[i][col::U] = 40;  // mV at 10 mA
  ComputeRowGeometry(i, model, kRud);
  EXPECT_DOUBLE_EQ(model.Measurements[i][col::UI], 4);
  // Index 5 is 10 mA and index 6 is 20 mA, so 40 mV gives 4 and then 2.
  StepSelectedCurrents(model, CurrentStep::Up, kRud);
  EXPECT_DOUBLE_EQ(model.Measurements[i][col::UI], 2) << "U/I follows the 20 mA current";
  const ProtocolCellContext cells{model.Electrodes, kRud, 100};
  EXPECT_EQ(ProtocolCellText(model.Measurements[i], i, pcol::Current, cells), "20");
}

TEST_F(CurrentStepsTest, RowsWithUIButNoVoltageKeepTheirCurrent) {
  const std::size_t uiOnly = AddRow(4);
  model.Measurements[uiOnly][col::UI] = 3;
  const std::size_t both = AddRow(4);
  model.Measurements[both][col::UI] = 3;
  model.Measurements[both][col::U] = 30;
  const CurrentChangeResult r = StepSelectedCurrents(model, CurrentStep::Down, kRud);
  // Stepping passes over the row that has U/I but no U: it is neither changed nor reported.
  EXPECT_EQ(r.rows, std::vector<std::size_t>{both});
  EXPECT_EQ(Current(uiOnly), 4);
  EXPECT_EQ(Current(both), 3);
  // The source-pair dialog sets it all the same.
  SetSourcePairCurrent(model, uiOnly, 7, kRud);
  EXPECT_EQ(Current(uiOnly), 7);
  EXPECT_EQ(Current(both), 7);
}

TEST_F(CurrentStepsTest, RowsBelowInGridOrder) {
  for (int k = 0; k < 10; ++k) AddRow(5, 0);
  ProtocolRowIndex index;
  index.Reset(10);
  // Grid rows count from 1 and the end is included: 4 to 10 are table rows 3 to 9, seven rows.
  CurrentChangeResult r = StepCurrents(model, index.TableRowsOfGridRows(4, 10), CurrentStep::Down, kRud);
  EXPECT_EQ(r.rows.size(), 7u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(Current(i), i < 3 ? 5 : 4) << i;
  // A grid sorted the other way round: grid rows 4..10 show table rows 6..0.
  std::vector<std::int32_t> reversed;
  for (int k = 9; k >= 0; --k) reversed.push_back(k);
  index.SetOrder(reversed);
  r = StepCurrents(model, index.TableRowsOfGridRows(4, 10), CurrentStep::Up, kRud);
  EXPECT_EQ(r.rows, (std::vector<std::size_t>{6, 5, 4, 3, 2, 1, 0}));
  // Table rows 0 to 2 went 5 to 6, rows 3 to 6 went 5, 4, 5, and rows 7 to 9 were outside this
  // second step and stay at 4.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(Current(i), i < 3 ? 6 : i < 7 ? 5 : 4) << i;
}

TEST_F(CurrentStepsTest, BadTargetsChangeNothing) {
  AddRow(3);
  AddRow(3);
  const MeasurementTable before = model.Measurements;
  // Row 0 is valid and comes first in the list, so a change made before all targets are checked
  // would show up in it.
  EXPECT_THROW(StepCurrents(model, std::vector<std::int32_t>{0, 2}, CurrentStep::Up, kRud), std::out_of_range);
  EXPECT_THROW(StepCurrents(model, std::vector<std::int32_t>{-1}, CurrentStep::Up, kRud), std::out_of_range);
  model.Measurements[1][col::Profile] = 5;  // its positions cannot be computed
  EXPECT_THROW(StepSelectedCurrents(model, CurrentStep::Up, kRud), std::out_of_range);
  EXPECT_EQ(Current(0), 3);
  EXPECT_FALSE(model.PseudoSectionDirty);
  // Puts the profile back so the final comparison with the earlier copy sees only what the calls
  // did.
  model.Measurements[1][col::Profile] = 0;
  const CurrentChangeResult none = StepSelectedCurrents(model, CurrentStep::Up, {});
  EXPECT_TRUE(none.rows.empty());
  EXPECT_FALSE(none.changes.Any());
  EXPECT_TRUE(testing::SameRows(model.Measurements, before));
}

TEST_F(CurrentStepsTest, SourcePairDialog) {
  EXPECT_EQ(SourcePairCurrentItems(kRud),
            (std::vector<std::string>{"0.5", "1", "1.5", "2", "5", "10", "20", "50", "100", "200"}));
  EXPECT_EQ(SourcePairCurrentItems(kZude64)[5], "31.6");
  // Of the four rows, only this one and the next have A = 2 and B = 5. This one is unselected,
  // which shows that the pair and not the selection decides.
  const std::size_t r = AddRow(2, 0, 2, 5);
  const std::size_t measured = AddRow(1, 1, 2, 5);
  model.Measurements[measured][col::U] = 10;
  const std::size_t other = AddRow(2, 1, 2, 6);
  const std::size_t swapped = AddRow(2, 1, 5, 2);
  model.Measurements[r][col::AbGroup] = 3;
  const MeasurementTable before = model.Measurements;
  EXPECT_EQ(BeginSourcePairDialog(model, r, kRud), 2);
  EXPECT_EQ(model.SelectedAbPair, 3);
  EXPECT_TRUE(testing::SameRows(model.Measurements, before)) << "opening (and closing) changes no row";
  // Ten items, so index 12 matches none and the dialog starts with no item chosen.
  model.Measurements[r][col::Current] = 12;
  EXPECT_EQ(BeginSourcePairDialog(model, r, kRud), -1);
  model.Measurements[r][col::Current] = 2;

  // The swapped pair 5, 2 counts as a different source and keeps its current.
  const CurrentChangeResult set = SetSourcePairCurrent(model, r, 7, kRud);  // 50 mA
  EXPECT_EQ(set.rows, (std::vector<std::size_t>{r, measured}));
  EXPECT_EQ(Current(r), 7);
  EXPECT_EQ(Current(measured), 7);
  EXPECT_EQ(Current(other), 2);
  EXPECT_EQ(Current(swapped), 2);
  // 10 mV over 50 mA.
  EXPECT_DOUBLE_EQ(model.Measurements[measured][col::UI], 0.2);
  const ProtocolCellContext cells{model.Electrodes, kRud, 100};
  const double expected = 100 * 50 * model.Measurements[r][col::InvK];
  EXPECT_EQ(ProtocolCellText(model.Measurements[r], r, pcol::ExpectedU, cells), FloatToStrDigits(expected, 2, 1));
  // Index 10 is one past the list: no change and no exception, unlike a row index past the table.
  EXPECT_FALSE(SetSourcePairCurrent(model, r, 10, kRud).changes.Any());
  EXPECT_THROW(SetSourcePairCurrent(model, 9, 1, kRud), std::out_of_range);
  EXPECT_THROW(BeginSourcePairDialog(model, 9, kRud), std::out_of_range);
}

}  // namespace
}  // namespace tarv
