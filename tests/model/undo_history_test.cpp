#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace tarv {
namespace {

class UndoHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.Electrodes.resize(4);
    for (int i = 0; i < 4; ++i) {
      model.Electrodes[i].x = 5.0 * i;
      model.Electrodes[i].label = i;
    }
    model.Profiles.resize(1);
    for (int r = 0; r < 3; ++r) {
      MeasurementRow row;
      row[col::A] = -1;
      row[col::B] = 0;
      row[col::M] = 1 + r % 2;
      row[col::N] = 2 + r % 2;
      model.Measurements.push_back(row);
    }
  }
  SurveyModel model;
};

TEST_F(UndoHistoryTest, NothingWithoutElectrodes) {
  model.Electrodes.clear();
  EXPECT_FALSE(TakeHistorySnapshot(model));
  EXPECT_EQ(NewestHistorySlot(model), -1);
  EXPECT_FALSE(UndoLastChange(model, 0).restored);
}

TEST_F(UndoHistoryTest, OnlyWatchedStateTakesASnapshot) {
  ASSERT_TRUE(TakeHistorySnapshot(model));
  EXPECT_EQ(model.History[0].stamp, 1);
  EXPECT_EQ(model.History[0].link, -1);
  EXPECT_FALSE(TakeHistorySnapshot(model));  // unchanged

  struct Edit {
    const char* what;
    void (*apply)(SurveyModel&);
    bool snapshot;
  } edits[] = {
      {"selection flag", [](SurveyModel& m) { m.Measurements[0][col::Selected] = 1; }, false},
      {"weight", [](SurveyModel& m) { m.Measurements[1][col::Weight] = 0.5; }, false},
      {"array code", [](SurveyModel& m) { m.Measurements[2][col::ArrayCode] = 2; }, false},
      {"depth z", [](SurveyModel& m) { m.Electrodes[1].SetDepth(3); }, false},
      {"comment", [](SurveyModel& m) { m.Electrodes[1].comment = "x"; }, false},
      {"NaN in a watched column", [](SurveyModel& m) { m.Measurements[0][col::UI] = std::nan(""); }, true},
      {"same NaN again", [](SurveyModel&) {}, false},
      {"voltage", [](SurveyModel& m) { m.Measurements[1][col::U] = 12; }, true},
      {"elevation", [](SurveyModel& m) { m.Electrodes[2].elevation = 1; }, true},
      {"remote flag", [](SurveyModel& m) { m.Electrodes[3].remote = 1; }, true},
      {"profile count", [](SurveyModel& m) { m.Profiles.emplace_back(); }, true},
      {"profile contents", [](SurveyModel& m) { m.Profiles[0].electrodes = {1, 2}; }, false},
      {"IP window 30", [](SurveyModel& m) { m.Measurements[2][col::IPLast] = 4; }, true},
      {"row count", [](SurveyModel& m) { m.Measurements.pop_back(); }, true},
  };
  for (const auto& e : edits) {
    e.apply(model);
    EXPECT_EQ(TakeHistorySnapshot(model), e.snapshot) << e.what;
  }
}

TEST_F(UndoHistoryTest, ThreeUndosReturnToTheFirstSnapshot) {
  ASSERT_TRUE(TakeHistorySnapshot(model));
  const MeasurementTable first = model.Measurements;
  const elecarray first_electrodes = model.Electrodes;
  EXPECT_FALSE(UndoLastChange(model, 0).restored);  // link -1
  for (int k = 1; k <= 3; ++k) {
    model.Measurements[0][col::U] = k;
    model.Electrodes[0].x = 100 + k;
    ASSERT_TRUE(TakeHistorySnapshot(model));
  }
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements, first);
  EXPECT_EQ(model.Electrodes, first_electrodes);
  EXPECT_FALSE(UndoLastChange(model, 0).restored);
  EXPECT_FALSE(TakeHistorySnapshot(model));  // the restored slot is the newest
}

TEST_F(UndoHistoryTest, ClearedHistoryNeedsANewChangeFirst) {
  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.Measurements[0][col::U] = 1;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ClearHistory(model);
  EXPECT_FALSE(UndoLastChange(model, 0).restored);
  ASSERT_TRUE(TakeHistorySnapshot(model));  // a new chain from the loaded state
  EXPECT_FALSE(UndoLastChange(model, 0).restored);
}

TEST_F(UndoHistoryTest, UndoStopsAtTheOldestRetainedSnapshot) {
  for (int k = 0; k < 30; ++k) {
    model.Measurements[0][col::U] = k;
    ASSERT_TRUE(TakeHistorySnapshot(model));
  }
  int undos = 0;
  while (UndoLastChange(model, 0).restored) {
    ++undos;
    ASSERT_LE(undos, 30);
  }
  // 21 snapshots are held (U = 9 .. 29): 20 steps back reach U = 9 and stop there.
  EXPECT_EQ(undos, 20);
  EXPECT_EQ(model.Measurements[0][col::U], 9);
}

TEST_F(UndoHistoryTest, UndoAfterUndoAndNewChangesFollowsTheNewChain) {
  for (int k = 1; k <= 3; ++k) {
    model.Measurements[0][col::U] = k;
    ASSERT_TRUE(TakeHistorySnapshot(model));
  }
  ASSERT_TRUE(UndoLastChange(model, 0).restored);  // back to U = 2
  model.Measurements[0][col::U] = 7;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements[0][col::U], 2);
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements[0][col::U], 1);
}

TEST_F(UndoHistoryTest, ActiveProfileIsClampedToTheRestoredProfiles) {
  ASSERT_TRUE(TakeHistorySnapshot(model));  // one profile
  model.Profiles.resize(4);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  UndoResult r = UndoLastChange(model, 3);
  ASSERT_TRUE(r.restored);
  EXPECT_EQ(model.Profiles.size(), 1u);
  EXPECT_EQ(r.activeProfile, 0);
}

TEST_F(UndoHistoryTest, UnchangedRowsAreSharedBetweenSnapshots) {
  model.Measurements.resize(1000);  // 32 blocks, the last one of 8 rows
  ASSERT_TRUE(TakeHistorySnapshot(model));
  for (int k = 0; k < 20; ++k) {
    model.Measurements[k * 40][col::U] = k;  // rows 0 .. 760 in distinct blocks
    ASSERT_TRUE(TakeHistorySnapshot(model));
  }
  std::set<const void*> distinct;
  for (const auto& slot : model.History) {
    ASSERT_EQ(slot.rows.size(), 1000u);
    for (const auto& block : slot.rows.blocks()) distinct.insert(block.get());
  }
  EXPECT_EQ(distinct.size(), 32u + 20u);
  // Snapshots are independent of later edits of the model.
  model.Measurements[999][col::U] = 99;
  EXPECT_EQ(model.History[0].rows[999][col::U], MissingValue);
  EXPECT_EQ(model.History[20].rows[760][col::U], 19);
  // Undo restores every row, including the short last block.
  model.Measurements.resize(3);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  ASSERT_EQ(model.Measurements.size(), 1000u);
  EXPECT_EQ(model.Measurements[760][col::U], 19);
}

TEST_F(UndoHistoryTest, SharedRowsHoldTheModelBitForBit) {
  // A zero that changed its sign compares equal, yet the snapshot must hold the
  // row as the model had it when the snapshot was taken.
  model.Measurements.resize(100);  // rows 0 and 64 in different blocks
  model.Measurements[0][col::PositionX] = 0.0;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.Measurements[0][col::PositionX] = -0.0;
  model.Measurements[64][col::U] = 1;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.Measurements[64][col::U] = 2;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements[64][col::U], 1);
  EXPECT_TRUE(std::signbit(model.Measurements[0][col::PositionX]));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_FALSE(std::signbit(model.Measurements[0][col::PositionX]));
}

TEST_F(UndoHistoryTest, EditsAfterAnUndoNeverReachTheSnapshots) {
  model.Measurements.resize(100);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.Measurements[70][col::U] = 1;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  const int newest = NewestHistorySlot(model);
  ASSERT_GE(newest, 0);
  // Every row and every column of the restored model is edited.
  for (auto& row : model.Measurements) row.values().fill(7);
  model.Electrodes[0].x = 99;
  const bufrec& slot = model.History[newest];
  for (std::size_t r = 0; r < slot.rows.size(); ++r) {
    EXPECT_EQ(slot.rows[r][col::U], MissingValue) << r;
    EXPECT_NE(slot.rows[r][col::Selected], 7) << r;
  }
  EXPECT_EQ(slot.electrodes[0].x, 0);
  // The history sees the edit and can take the model back to the snapshot.
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements[70][col::U], MissingValue);
  EXPECT_EQ(model.Electrodes[0].x, 0);
}

}  // namespace
}  // namespace tarv
