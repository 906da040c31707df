/*
 * Tests selecting rows, finding the electrode under a right click, and deleting rows or
 * chargeability values by selection or by hidden curve. The functions change the table in place
 * and return a ModelChanges, so most tests check two things together: the column values left
 * behind and the kind of change reported. Several repeat the call to show that a second run with
 * nothing left to do reports no change. Selection is stored as a number in a column of the row,
 * and a missing value there counts as not selected.
 */
#include "processing/selection.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "model/messages.h"

namespace tarv {
namespace {

using testing::Row;
using testing::With;

constexpr double M = MissingValue;

std::vector<double> Column(const MeasurementTable& t, int c) {
  std::vector<double> out;
  for (const MeasurementRow& r : t) out.push_back(r[c]);
  return out;
}

// The flag is rounded first and its low byte must then be exactly 1. So 0.6 becomes 1 and selects,
// 1.5 becomes 2 and does not. 257 is 0x101 and -255 ends in the byte 0x01 in two's complement, so
// both select, though neither equals 1.
TEST(IsRowSelected, LowByteOfTheRoundedFlag) {
  struct Case {
    double flag;
    bool selected;
  } cases[] = {{1, true},    {0, false},  {M, false},   {0.6, true},
               {1.5, false}, {257, true}, {-255, true}, {2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsRowSelected(With(MeasurementRow(), col::Selected, c.flag)), c.selected) << c.flag;
  }
}

// Row 0 and column 0 are headings and give no electrode. On data cells the electrode is the grid
// row less one, whatever the column: row 3 gives electrode 2.
TEST(PopupElectrodeAt, OnlyRightClicksOnDataCells) {
  struct Case {
    int row, column;
    bool right;
    std::optional<int> electrode;
  } cases[] = {
      {3, 1, true, 2},
      {1, 4, true, 0},
      {0, 2, true, std::nullopt},
      {2, 0, true, std::nullopt},
      {3, 1, false, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupElectrodeAt(c.row, c.column, c.right), c.electrode) << c.row << "," << c.column;
}

// Electrode 7 stands in a different place in each of the rows that hold it: first, second, third
// and fourth. Source looks at the first two places, Receiver at the last two, Any at all four. The
// third and fourth rows start selected, so the cases also show old selections being cleared where
// the electrode does not match.
TEST(SelectRowsWithElectrode, ReplacesTheSelection) {
  const MeasurementTable rows = {With(Row(7, 8, 1, 2), col::Selected, 0),
                                 With(Row(1, 7, 3, 4), col::Selected, 0),
                                 With(Row(1, 2, 7, 9), col::Selected, 1),
                                 With(Row(1, 2, 3, 4), col::Selected, 1), Row(-1, 3, 4, 7)};
  struct Case {
    ElectrodeRole role;
    std::vector<double> selected;
  } cases[] = {
      {ElectrodeRole::Any, {1, 1, 1, 0, 1}},
      {ElectrodeRole::Source, {1, 1, 0, 0, 0}},
      {ElectrodeRole::Receiver, {0, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each role keeps one role's selection from deciding whether the next call
    // reports a change.
    MeasurementTable t = rows;
    EXPECT_EQ(SelectRowsWithElectrode(t, 7, c.role), ModelChanges(Change::RowValues));
    EXPECT_EQ(Column(t, col::Selected), c.selected) << static_cast<int>(c.role);
    EXPECT_EQ(SelectRowsWithElectrode(t, 7, c.role), ModelChanges()) << "again: no change";
  }
}

TEST(DeleteSelectedRows, RemovesAndReports) {
  SurveyModel m;
  m.Measurements = {With(Row(0, 1, 2, 3, 10), col::Selected, 1), Row(0, 1, 2, 4, 11),
                    With(Row(0, 1, 2, 5, 12), col::Selected, 1),
                    With(Row(0, 1, 2, 6, 13), col::Selected, 0)};
  m.RegroupPending = false;
  ScriptedPrompt prompt;
  const DeletionResult r = DeleteSelectedRows(m, prompt);
  EXPECT_EQ(r.removed, 2);
  EXPECT_EQ(r.changes, ModelChanges(Change::RowSet));
  EXPECT_EQ(Column(m.Measurements, col::UI), (std::vector<double>{11, 13}));
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{Message(72) + "2"});
  EXPECT_TRUE(m.RegroupPending);

  // With nothing selected the user is still told, with a count of 0, but no change is reported.
  ScriptedPrompt none;
  const DeletionResult nothing = DeleteSelectedRows(m, none);
  EXPECT_EQ(nothing.removed, 0);
  EXPECT_EQ(nothing.changes, ModelChanges());
  EXPECT_EQ(m.Measurements.size(), 2u);
  EXPECT_EQ(none.Messages(), std::vector<std::string>{Message(72) + "0"});
}

// The second row was never given a selection, and its missing flag must stay missing instead of
// becoming 0: only rows that were selected are written.
TEST(DeleteSelectedIP, ClearsChargeabilityAndSelection) {
  MeasurementTable t = {With(With(Row(0, 1, 2, 3, 10), col::Selected, 1), col::Eta, 5),
                        With(Row(0, 1, 2, 4, 11), col::Eta, 6)};
  t[0][col::IPWindow(1)] = 2.5;
  EXPECT_EQ(DeleteSelectedIP(t), ModelChanges(Change::RowValues));
  EXPECT_EQ(Column(t, col::Selected), (std::vector<double>{0, M}));
  EXPECT_EQ(Column(t, col::Eta), (std::vector<double>{M, 6}));
  EXPECT_EQ(t[0][col::IPWindow(1)], 2.5) << "IP windows stay";
  EXPECT_EQ(t[0][col::UI], 10) << "resistivity data stay";
  EXPECT_EQ(DeleteSelectedIP(t), ModelChanges());
}

TEST(DeleteHiddenCurves, RowsOfHiddenOrEmptyCurves) {
  SurveyModel base;
  base.ViewMode = 2;
  MeasurementRow r = Row(0, 1, 2, 3);
  auto groups = [&](double spacing, double ab, double mn) {
    return With(With(With(r, col::SpacingGroup, spacing), col::AbGroup, ab), col::MnGroup, mn);
  };
  base.Measurements = {groups(0, 1, 2), groups(1, 0, 2), groups(2, 1, 0), groups(0, 2, 1)};
  // Each curve holds a visibility flag and a count. A row stays only if its curve is visible and
  // not empty, so here only curve 0 keeps its rows.
  const std::vector<CurveState> curves = {{true, 3}, {false, 2}, {true, 0}};
  struct Case {
    int grouping;
    std::vector<double> kept;  // spacing groups of the rows left
  } cases[] = {{0, {0, 0}}, {1, {1}}, {2, {1}}, {3, {2}}, {4, {2}}};
  // Grouping 0 looks the curve up by spacing group, 1 and 2 by AbGroup, 3 and 4 by MnGroup. With
  // grouping 1 only the second row has AbGroup 0, and its spacing group is 1, hence {1}.
  for (const Case& c : cases) {
    SurveyModel m = base;
    m.GraphGrouping = c.grouping;
    const ModelChanges changes = DeleteHiddenCurves(m, curves);
    EXPECT_EQ(Column(m.Measurements, col::SpacingGroup), c.kept) << c.grouping;
    EXPECT_EQ(changes, ModelChanges(Change::RowSet)) << c.grouping;
  }
}

TEST(DeleteHiddenCurves, OnlyInTheGraphsView) {
  for (int view : {0, 1}) {
    SurveyModel m;
    m.ViewMode = view;
    m.Measurements = {Row(0, 1, 2, 3)};
    EXPECT_EQ(DeleteHiddenCurves(m, {}), ModelChanges());
    EXPECT_EQ(m.Measurements.size(), 1u);
  }
}

// The first row belongs to a hidden curve and would go, but group 5 of the second has no curve.
// The size check shows that the exception comes before any row is removed.
TEST(DeleteHiddenCurves, RowWithoutCurveThrows) {
  SurveyModel m;
  m.ViewMode = 2;
  m.GraphGrouping = 0;
  m.Measurements = {With(Row(0, 1, 2, 3), col::SpacingGroup, 0),
                    With(Row(0, 1, 2, 3), col::SpacingGroup, 5)};
  const std::vector<CurveState> curves = {{false, 1}};
  EXPECT_THROW(DeleteHiddenCurves(m, curves), std::out_of_range);
  EXPECT_EQ(m.Measurements.size(), 2u);
}

}  // namespace
}  // namespace tarv
