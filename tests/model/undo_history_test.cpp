#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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
      // What the user sets by hand is a step: the undo of a later change must not take it back.
      {"tick to measure", [](SurveyModel& m) { m.Measurements[0][col::Selected] = 1; }, true},
      {"current", [](SurveyModel& m) { m.Measurements[0][col::Current] = 3; }, true},
      {"re-measure mark", [](SurveyModel& m) { m.Measurements[0][col::Remeasure] = 1; }, true},
      {"weight", [](SurveyModel& m) { m.Measurements[1][col::Weight] = 0.5; }, false},
      {"array code", [](SurveyModel& m) { m.Measurements[2][col::ArrayCode] = 2; }, false},
      {"depth z", [](SurveyModel& m) { m.Electrodes[1].SetDepth(3); }, true},
      {"comment", [](SurveyModel& m) { m.Electrodes[1].comment = "x"; }, true},
      {"chainage", [](SurveyModel& m) { m.Electrodes[1].chainage = 9; }, false},
      {"profile mark", [](SurveyModel& m) { m.Electrodes[1].inProfile ^= 1; }, false},
      {"NaN in a watched column", [](SurveyModel& m) { m.Measurements[0][col::UI] = std::nan(""); }, true},
      {"same NaN again", [](SurveyModel&) {}, false},
      {"voltage", [](SurveyModel& m) { m.Measurements[1][col::U] = 12; }, true},
      {"elevation", [](SurveyModel& m) { m.Electrodes[2].elevation = 1; }, true},
      {"remote flag", [](SurveyModel& m) { m.Electrodes[3].remote = 1; }, true},
      {"profile count", [](SurveyModel& m) { m.Profiles.emplace_back(); }, true},
      {"profile contents", [](SurveyModel& m) { m.Profiles[0].electrodes = {1, 2}; }, true},
      {"profile line", [](SurveyModel& m) { m.Profiles[0].endX = 77; }, false},
      {"IP window 30", [](SurveyModel& m) { m.Measurements[2][col::IPLast] = 4; }, true},
      {"row count", [](SurveyModel& m) { m.Measurements.pop_back(); }, true},
  };
  for (const auto& e : edits) {
    e.apply(model);
    EXPECT_EQ(TakeHistorySnapshot(model), e.snapshot) << e.what;
  }
}

// Values worked out again that show nothing new go into the newest snapshot: they
// are no step of their own, and an undo of a later change comes back to them, bit
// for bit, with the chain of steps as it was.
TEST_F(UndoHistoryTest, RenewedRowsAreNoStepOfTheirOwn) {
  EXPECT_FALSE(SameAsNewestSnapshot(model));
  RenewNewestSnapshotRows(model);  // no snapshot: nothing to renew
  EXPECT_EQ(NewestHistorySlot(model), -1);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.Measurements[0][col::U] = 5;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  EXPECT_TRUE(SameAsNewestSnapshot(model));
  for (MeasurementRow& r : model.Measurements) r[col::Remeasure] = 0;
  EXPECT_FALSE(SameAsNewestSnapshot(model));
  const int newest = NewestHistorySlot(model);
  const bufrec renewedSlot = model.History[newest];
  RenewNewestSnapshotRows(model);
  EXPECT_EQ(NewestHistorySlot(model), newest);
  EXPECT_EQ(model.History[newest].stamp, renewedSlot.stamp);
  EXPECT_EQ(model.History[newest].link, renewedSlot.link);
  EXPECT_TRUE(SameAsNewestSnapshot(model));
  EXPECT_FALSE(TakeHistorySnapshot(model));
  const MeasurementTable renewed = model.Measurements;
  model.Measurements[1][col::U] = 7;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  ASSERT_EQ(model.Measurements.size(), renewed.size());
  EXPECT_EQ(std::memcmp(model.Measurements.data(), renewed.data(), renewed.size() * sizeof(MeasurementRow)), 0);
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements[0][col::U], MissingValue) << "the step before goes back as it was";
  EXPECT_EQ(model.Measurements[0][col::Remeasure], MissingValue);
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

TEST_F(UndoHistoryTest, UnchangedChunksAreSharedBetweenSnapshots) {
  model.Measurements.resize(3000);  // three chunks, the last one short
  for (std::size_t r = 0; r < model.Measurements.size(); ++r) {
    auto& row = model.Measurements[r];
    row[col::UI] = 0.001 * static_cast<double>(r) + 1e-9;  // no narrower form
    row[col::A] = static_cast<double>(r % 200);
  }
  ASSERT_TRUE(TakeHistorySnapshot(model));
  std::vector<const void*> seen;
  const std::size_t first = model.History[0].rows.HeldBytes(seen);
  for (int k = 0; k < 20; ++k) {
    model.Measurements[static_cast<std::size_t>(k) * 140][col::U] = k;  // one chunk of one column
    ASSERT_TRUE(TakeHistorySnapshot(model));
  }
  std::size_t more = 0;
  for (const auto& slot : model.History) {
    ASSERT_EQ(slot.rows.size(), 3000u);
    more += slot.rows.HeldBytes(seen);
  }
  // Twenty steps of one value each hold twenty small chunks and their chunk tables,
  // far less than one more copy of the table.
  EXPECT_LT(more, 20 * (SharedRows::kChunkRows * 4 + 4096));
  EXPECT_LT(first, model.Measurements.size() * sizeof(MeasurementRow) / 4);
  // Snapshots are independent of later edits of the model.
  model.Measurements[2999][col::U] = 99;
  EXPECT_EQ(model.History[0].rows[2999][col::U], MissingValue);
  EXPECT_EQ(model.History[20].rows[19 * 140][col::U], 19);
  // Undo restores every row, including the short last chunk.
  const MeasurementTable before(model.Measurements.begin(), model.Measurements.end());
  model.Measurements.resize(3);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  ASSERT_EQ(model.Measurements.size(), 3000u);
  EXPECT_EQ(model.Measurements[19 * 140][col::U], 19);
  EXPECT_EQ(model.Measurements[2999][col::U], MissingValue);
  EXPECT_EQ(model.Measurements[2999][col::UI], before[2999][col::UI]);
}

TEST_F(UndoHistoryTest, TheFirstSnapshotSharesTheOpenedSurveysCopy) {
  model.Measurements.resize(3000);
  for (std::size_t r = 0; r < model.Measurements.size(); ++r)
    model.Measurements[r][col::UI] = 0.001 * static_cast<double>(r) + 1e-9;
  const SharedRows opened = SharedRows::Of(model.Measurements, nullptr);
  model.Measurements[1500][col::U] = 7;  // one chunk of one column differs
  ASSERT_TRUE(TakeHistorySnapshot(model, &opened));
  std::vector<const void*> seen;
  const std::size_t copy = opened.HeldBytes(seen);
  const std::size_t own = model.History[0].rows.HeldBytes(seen);
  EXPECT_LT(own, SharedRows::kChunkRows * sizeof(double) + 4096) << "of a copy of " << copy;
  EXPECT_EQ(model.History[0].rows[1500][col::U], 7);
  EXPECT_EQ(model.History[0].rows[2999][col::UI], model.Measurements[2999][col::UI]);
  // A later snapshot follows the history, not the copy.
  model.Measurements[10][col::U] = 3;
  ASSERT_TRUE(TakeHistorySnapshot(model, &opened));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_EQ(model.Measurements[10][col::U], MissingValue);
  EXPECT_EQ(model.Measurements[1500][col::U], 7);
}

TEST_F(UndoHistoryTest, EveryValueComesBackBitForBit) {
  // One column of each kind a chunk may take: constant, small and large integers,
  // floats, doubles, and the values no narrow form holds (-0, NaN payloads,
  // infinities, integers beyond 32 bits).
  const double specials[] = {-0.0, std::nan("7"), -std::nan(""), INFINITY, -INFINITY,
                             4294967296.0, -2147483649.0, 1e-310, 0.1, 127, -128, 32768};
  model.Measurements.resize(1500);
  for (std::size_t r = 0; r < model.Measurements.size(); ++r) {
    auto& v = model.Measurements[r].values();
    v[1] = static_cast<double>(r % 100);                 // int8
    v[2] = static_cast<double>(r) - 700;                 // int16
    v[3] = static_cast<double>(r) * 1000;                // int32
    v[4] = static_cast<double>(r) * 0.25;                // float
    v[9] = static_cast<double>(r) * 0.1;                 // double
    v[10] = specials[r % std::size(specials)];           // mixed specials
    v[11] = r == 1400 ? -0.0 : 0.0;                      // -0 in an otherwise int8 chunk
    v[12] = r == 1024 ? 16777217.0 : 0.5;                // not float-exact in one chunk
  }
  const MeasurementTable want(model.Measurements.begin(), model.Measurements.end());
  ASSERT_TRUE(TakeHistorySnapshot(model));
  for (auto& row : model.Measurements) row[col::U] = 1;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  ASSERT_EQ(model.Measurements.size(), want.size());
  for (std::size_t r = 0; r < want.size(); ++r) {
    ASSERT_EQ(std::memcmp(model.Measurements[r].values().data(), want[r].values().data(),
                          sizeof(double) * kRowColumns), 0)
        << "row " << r;
    const MeasurementRow one = model.History[NewestHistorySlot(model)].rows[r];
    ASSERT_EQ(std::memcmp(one.values().data(), want[r].values().data(), sizeof(double) * kRowColumns), 0)
        << "row " << r;
  }
  // The restored model is what the newest snapshot holds: the next tick takes none.
  EXPECT_FALSE(TakeHistorySnapshot(model));
}

TEST_F(UndoHistoryTest, ClearAndUndoFreeTheCopies) {
  model.Measurements.resize(5000);
  ASSERT_TRUE(TakeHistorySnapshot(model));
  model.Measurements[0][col::U] = 1;
  ASSERT_TRUE(TakeHistorySnapshot(model));
  const int undone = NewestHistorySlot(model);
  ASSERT_TRUE(UndoLastChange(model, 0).restored);
  EXPECT_TRUE(model.History[undone].rows.empty());
  EXPECT_EQ(model.History[undone].stamp, -1);
  ClearHistory(model);
  for (const auto& slot : model.History) {
    EXPECT_TRUE(slot.rows.empty());
    EXPECT_TRUE(slot.electrodes.empty());
    EXPECT_EQ(slot.stamp, -1);
    EXPECT_EQ(slot.link, -1);
  }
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

// Every value lands in its own row and column, over several chunks and a short last
// one, in a snapshot of its own and in one that shares a previous snapshot's chunks.
TEST(SharedRowsTest, EveryValueInItsPlaceAcrossChunks) {
  const std::size_t n = 2 * SharedRows::kChunkRows + 37;
  MeasurementTable table(n);
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < static_cast<std::size_t>(kRowColumns); ++c)
      table[r][static_cast<int>(c)] = c % 3 == 0 ? static_cast<double>(c) : static_cast<double>(r * 100 + c) + 0.25;
  const SharedRows first = SharedRows::Of(table, nullptr);
  table[SharedRows::kChunkRows + 5][col::Rho] = -1.5;  // one column of the middle chunk changes
  table[n - 1][col::Rho] = 3.75;                     // and one of the short last chunk
  const SharedRows second = SharedRows::Of(table, &first);
  std::vector<const void*> seen;
  first.HeldBytes(seen);
  EXPECT_LT(second.HeldBytes(seen), 3 * SharedRows::kChunkRows * sizeof(double)) << "unchanged chunks are shared";
  MeasurementTable back;
  second.CopyTo(back);
  ASSERT_EQ(back.size(), n);
  for (std::size_t r = 0; r < n; ++r) {
    for (int c = 0; c < kRowColumns; ++c) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(back[r][c]), std::bit_cast<std::uint64_t>(table[r][c])) << r << " " << c;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(second[r][c]), std::bit_cast<std::uint64_t>(table[r][c])) << r << " " << c;
    }
  }
  EXPECT_EQ(first[SharedRows::kChunkRows + 5][col::Rho], static_cast<double>((SharedRows::kChunkRows + 5) * 100 + col::Rho) + 0.25);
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


// A dipole-dipole table: every row's electrodes differ, as in a field survey.
MeasurementTable SurveyRows(std::size_t count) {
  MeasurementTable rows(count);
  for (std::size_t r = 0; r < count; ++r) {
    auto& v = rows[r].values();
    const double a = static_cast<double>(r / 25), n = static_cast<double>(r % 25);
    v[col::A] = a;
    v[col::B] = a + 1;
    v[col::M] = a + 2 + n;
    v[col::N] = a + 3 + n;
    v[col::U] = 0.37 * static_cast<double>(r) + 1e-9;
    v[col::SpacingGroup] = n;
    v[col::K] = static_cast<double>(r % 7) * 0.25;
  }
  return rows;
}

TEST_F(UndoHistoryTest, EveryStepOfDeletionsAndMergesComesBackBitForBit) {
  model.Measurements = SurveyRows(6000);
  // Each edit changes the table the way a user's command does; the last ones
  // take the table down to one row and back up to more than before.
  using Edit = void (*)(MeasurementTable&);
  const Edit edits[] = {
      [](MeasurementTable& t) { t.erase(t.begin()); },                               // first row
      [](MeasurementTable& t) { t.erase(t.begin() + 2000, t.begin() + 2013); },      // a run inside
      [](MeasurementTable& t) { t.pop_back(); },                                     // last row
      [](MeasurementTable& t) {                                                      // a merge
        MeasurementTable out;
        for (std::size_t r = 0; r < t.size(); ++r) {
          MeasurementRow row = t[r];
          if (row[col::SpacingGroup] == 3) continue;  // consumed by its neighbour
          if (row[col::SpacingGroup] == 2) {
            row[col::N] += 1;
            row[col::U] *= 2;
          }
          if (row[col::SpacingGroup] > 3) row[col::SpacingGroup] -= 1;
          out.push_back(row);
        }
        t = std::move(out);
      },
      [](MeasurementTable& t) {                                                      // rows inserted
        const MeasurementTable more = SurveyRows(300);
        t.insert(t.begin() + 100, more.begin(), more.end());
      },
      [](MeasurementTable& t) { t[t.size() / 2][col::U] = -0.0; },                  // one value, the sign of zero
      [](MeasurementTable& t) { t.resize(1); },
      [](MeasurementTable& t) { t = SurveyRows(7000); },
  };
  std::vector<MeasurementTable> states{model.Measurements};
  ASSERT_TRUE(TakeHistorySnapshot(model));
  for (const Edit& edit : edits) {
    edit(model.Measurements);
    states.push_back(model.Measurements);
    ASSERT_TRUE(TakeHistorySnapshot(model)) << states.size() - 1;
  }
  auto same = [](const MeasurementTable& a, const MeasurementTable& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(MeasurementRow)) == 0;
  };
  for (std::size_t s = states.size() - 1; s-- > 0;) {
    ASSERT_TRUE(UndoLastChange(model, 0).restored) << s;
    ASSERT_TRUE(same(model.Measurements, states[s])) << "state " << s;
    const bufrec& newest = model.History[NewestHistorySlot(model)];
    ASSERT_EQ(newest.rows.size(), states[s].size());
    for (std::size_t r : {std::size_t{0}, states[s].size() / 2, states[s].size() - 1}) {
      ASSERT_EQ(std::memcmp(newest.rows[r].values().data(), states[s][r].values().data(), sizeof(MeasurementRow)), 0)
          << "state " << s << " row " << r;
    }
    EXPECT_FALSE(TakeHistorySnapshot(model)) << s;
  }
  EXPECT_FALSE(UndoLastChange(model, 0).restored);
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

// Where the history started again, the undo button says so, in either language and
// for every start.
TEST(NothingToUndo, EveryStartOfTheHistoryIsSaidInBothLanguages) {
  const HistoryStart starts[] = {HistoryStart::Start, HistoryStart::Open, HistoryStart::NewProtocol,
                                 HistoryStart::SwitchMode, HistoryStart::SwitchModeOnly};
  std::vector<std::string> seen;
  for (HistoryStart why : starts) {
    SurveyModel m;
    ClearHistory(m, why);
    EXPECT_EQ(m.HistoryStartedAt, why);
    const std::string ru = NothingToUndoText(why, 0), en = NothingToUndoText(why, 1);
    EXPECT_EQ(ru.rfind("Отменять нечего", 0), 0u) << ru;
    EXPECT_EQ(en.rfind("Nothing to undo", 0), 0u) << en;
    for (unsigned char c : en) EXPECT_LT(c, 0x80) << en;
    seen.push_back(ru);
    seen.push_back(en);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "each start says its own reason";
  for (HistoryStart why : {HistoryStart::SwitchMode, HistoryStart::SwitchModeOnly}) {
    EXPECT_NE(NothingToUndoText(why, 0).find("начата заново при смене режима коммутации"), std::string::npos);
    EXPECT_NE(NothingToUndoText(why, 1).find("started again at the switch mode change"), std::string::npos);
  }
  EXPECT_THROW(NothingToUndoText(HistoryStart::Open, 2), std::out_of_range);
  SurveyModel m;
  ClearHistory(m);
  EXPECT_EQ(m.HistoryStartedAt, HistoryStart::Start);
}

}  // namespace
}  // namespace tarv
