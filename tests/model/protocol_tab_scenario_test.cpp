// The protocol tab's model steps in the order a user takes them, with the grid's
// row index kept alongside as the window keeps it.
#include <gtest/gtest.h>

#include <vector>

#include "model/cable.h"
#include "model/current_steps.h"
#include "model/fine_tuning.h"
#include "model/geometry.h"
#include "model/profiles.h"
#include "model/protocol_checks.h"
#include "model/protocol_edit.h"
#include "model/protocol_generation.h"
#include "model/protocol_table.h"

namespace tarv {
namespace {

TEST(ProtocolTabScenario, GenerateEditStepSortCleanAndTune) {
  const std::vector<double> rud = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
  SurveyModel model;
  ScriptedPrompt prompt;
  CableControls cable;  // 24 electrodes every 5 m, RUD numbering from 0
  ASSERT_TRUE(NewCable(model, cable, prompt).done);
  const ProfileResult profile = AddProfile(model, prompt);
  ASSERT_TRUE(profile.done);

  GenerationParams params;
  params.switchMode.CurrentList = rud;
  params.minCurrentIndex = 0;
  params.maxCurrentIndex = 9;
  params.resistivityText = "100";
  params.activeProfile = profile.activeProfile;
  params.checks.reciprocity = true;
  ASSERT_TRUE(CreateNewProtocol(model, params, prompt).generated);
  const std::size_t generated = model.Measurements.size();
  ASSERT_GT(generated, 20u);
  ProtocolRowIndex index;
  index.Reset(generated);

  // Edit grid row 3: N becomes the electrode numbered 20.
  const auto row3 = static_cast<std::size_t>(index.TableRowOf(3));
  ProtocolEditContext edit{params.activeProfile, 0, false, true, params.checks, rud};
  ASSERT_TRUE(ValidateProtocolCell(model, row3, 4, "20", edit, prompt).accepted);
  const ProtocolCellContext cells{model.Electrodes, rud, 100};
  EXPECT_EQ(ProtocolCellText(model.Measurements[row3], row3, pcol::N, cells), "20");

  // Sort the grid by K, then lower the currents from grid row 5 down.
  index.SetOrder(ProtocolSortOrder(model.Measurements, pcol::K, false, cells));
  std::vector<double> before;
  for (const auto& r : model.Measurements) before.push_back(r[col::Current]);
  const auto below = index.TableRowsOfGridRows(5, static_cast<std::int64_t>(generated));
  const CurrentChangeResult stepped = StepCurrents(model, below, CurrentStep::Down, rud);
  EXPECT_EQ(stepped.rows.size(), generated - 4);
  for (std::int64_t g = 1; g <= static_cast<std::int64_t>(generated); ++g) {
    const auto t = static_cast<std::size_t>(index.TableRowOf(g));
    const double expected = g < 5 ? before[t] : std::max(0.0, before[t] - 1);
    EXPECT_EQ(model.Measurements[t][col::Current], expected) << "grid row " << g;
  }

  // Copy a row (a repeat), sort, remove the errors, add the reciprocals.
  AddRowContext add{false, params.activeProfile, 0, true, params.checks, rud};
  ASSERT_TRUE(AddMeasurement(model, index.TableRowOf(2), add, prompt).done);
  EXPECT_EQ(model.Measurements.size(), generated + 1);
  SortProtocolCommand(model, params.checks, true);
  RemoveErrorRowsCommand(model, params.checks);
  EXPECT_EQ(model.Measurements.size(), generated) << "the copy was a repeat";
  AddReciprocalRowsCommand(model, params.checks, true, rud);
  index.Reset(model.Measurements.size());
  EXPECT_EQ(index.GridRowCount(), model.Measurements.size() + 1);

  // Generation from the dialog: every spacing of MN 1 ticked.
  FineTuning dialog;
  ManualBoxes boxes;
  ASSERT_TRUE(PrepareFineTuning(dialog, kManualPoleDipole, boxes, model.Electrodes, 0));
  dialog.SetAllUse(0, true);
  dialog.CountQuadrupoles(model.Electrodes, kBothSides);
  params.poleDipoleManual = boxes.poleDipole;
  params.manual = &dialog;
  ASSERT_TRUE(CreateNewProtocol(model, params, prompt).generated);
  EXPECT_EQ(static_cast<std::int64_t>(model.Measurements.size()), dialog.Total());
  for (const auto& r : model.Measurements) {
    EXPECT_EQ(r[col::N] - r[col::M], 1);
    EXPECT_EQ(r[col::Current], 9);
  }
  EXPECT_TRUE(prompt.asked().empty());
}

}  // namespace
}  // namespace tarv
