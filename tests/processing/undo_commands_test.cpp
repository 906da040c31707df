// The undo history after the commands that change a survey: every undo gives back
// the model exactly as each snapshot saw it, whatever the command did to the rows
// (values, order, count) or the electrodes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "fixtures.h"
#include "model/geometry.h"
#include "model/protocol_sort.h"
#include "model/undo_history.h"
#include "platform/prompt.h"
#include "processing/averaging.h"
#include "processing/selection.h"
#include "processing/symmetric.h"

namespace tarv {
namespace {

using testing::Currents;

// A pole-dipole survey measured from both sides of every receiver dipole, with
// repeats, on `electrodes` electrodes: the rows the conversion and merge work on.
SurveyModel PoleDipoleSurvey(int electrodes, unsigned seed) {
  SurveyModel m = testing::LineSurvey(electrodes, 2.0);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ui(0.01, 50);
  // Dipoles near an end of the line have fewer poles in range: with 12 electrodes, dipole 0-1 has
  // none on its left and six on its right, and the loops give 90 rows before repeats.
  for (int mm = 0; mm + 1 < electrodes; ++mm) {
    for (int step = 1; step <= 6; ++step) {
      for (int pole : {mm - step, mm + 1 + step}) {
        if (pole < 0 || pole >= electrodes) continue;
        MeasurementRow r = testing::Row(-1, pole, mm, mm + 1, ui(rng));
        // A whole number from 1 to 5000 divided by 7, so voltages run from about 0.14 to 714 and
        // seldom have a short binary form that would hide lost precision.
        r[col::U] = std::round(ui(rng) * 100) / 7;
        r[col::Current] = 2;
        r[col::IPWindow(1)] = ui(rng) / 3;
        m.Measurements.push_back(r);
        if (rng() % 9 == 0) m.Measurements.push_back(r);  // a repeat
      }
    }
  }
  for (std::size_t i = 0; i < m.Measurements.size(); ++i) ComputeRowGeometry(i, m, Currents());
  return m;
}

// The state as it stood at a snapshot; of the profiles only the count is kept and compared.
struct Seen {
  MeasurementTable rows;
  elecarray electrodes;
  std::size_t profiles = 0;
};

Seen Take(const SurveyModel& m) { return {m.Measurements, m.Electrodes, m.Profiles.size()}; }

// The row counts are asserted first, so a mismatch leaves this helper before the tables are
// compared. An ASSERT here ends the helper, not the calling test.
void ExpectSame(const Seen& want, const SurveyModel& m, const std::string& step) {
  ASSERT_EQ(m.Measurements.size(), want.rows.size()) << step;
  EXPECT_EQ(testing::FirstDifference(m.Measurements, want.rows), -1) << step;
  EXPECT_EQ(m.Electrodes, want.electrodes) << step;
  EXPECT_EQ(m.Profiles.size(), want.profiles) << step;
}

struct Command {
  const char* name;
  std::function<void(SurveyModel&)> run;
};

// Says yes to every question (the deletion asks one).
class Yes : public ScriptedPrompt {
 public:
  bool YesNo(std::string_view) override { return true; }
};

std::vector<Command> Commands() {
  // Static, because the lambdas use it without a capture and run after this function has returned.
  static Yes quiet;
  return {
      {"reciprocal averaging", [](SurveyModel& m) { AverageReciprocals(m, Currents(), quiet); }},
      {"one voltage typed", [](SurveyModel& m) { m.Measurements[m.Measurements.size() / 2][col::U] = 42.5; }},
      {"symmetric conversion", [](SurveyModel& m) { ConvertToSymmetric(m, Currents()); }},
      {"sort", [](SurveyModel& m) {
         std::reverse(m.Measurements.begin(), m.Measurements.end());
         SortProtocol(m.Measurements, m.Electrodes);
       }},
      {"merge of spacing 0", [](SurveyModel& m) { MergeSpacingWithNext(m, 0, Currents()); }},
      {"electrode moved", [](SurveyModel& m) { m.Electrodes[3].x += 0.5; }},
      {"every U/I scaled", [](SurveyModel& m) {
         for (auto& r : m.Measurements) r[col::UI] *= 1.5;
       }},
      {"repeats averaged", [](SurveyModel& m) { AverageRepeats(m, Currents(), quiet); }},
      {"rows with electrode 5 deleted", [](SurveyModel& m) {
         // Clears marks left by earlier steps, so the deletion is limited to rows that use
         // electrode 5.
         for (auto& r : m.Measurements) r[col::Selected] = 0;
         SelectRowsWithElectrode(m.Measurements, 5, ElectrodeRole::Any);
         DeleteSelectedRows(m, quiet);
       }},
      {"first rows removed", [](SurveyModel& m) {
         m.Measurements.erase(m.Measurements.begin(), m.Measurements.begin() + 3);
       }},
      {"rows appended", [](SurveyModel& m) {
         // The count is read before the table grows, so 300 rows gain exactly 100 copies.
         const std::size_t n = m.Measurements.size();
         for (std::size_t i = 0; i < n / 3; ++i) m.Measurements.push_back(m.Measurements[i]);
       }},
      {"IP window cleared", [](SurveyModel& m) {
         for (auto& r : m.Measurements) r[col::IPWindow(1)] = MissingValue;
       }},
      {"profile added", [](SurveyModel& m) { m.Profiles.emplace_back(); }},
  };
}

TEST(UndoAfterCommands, EveryUndoGivesBackTheTableTheSnapshotSaw) {
  struct Case {
    int electrodes;
    unsigned seed;
  } cases[] = {{12, 1}, {60, 2}, {130, 3}};  // about 100, 700 and 1,700 rows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.electrodes);
    SurveyModel m = PoleDipoleSurvey(c.electrodes, c.seed);
    ASSERT_TRUE(TakeHistorySnapshot(m));
    std::vector<Seen> seen{Take(m)};
    std::vector<std::string> names{"start"};
    for (const Command& cmd : Commands()) {
      cmd.run(m);
      if (!TakeHistorySnapshot(m)) continue;  // nothing watched changed
      seen.push_back(Take(m));
      names.push_back(cmd.name);
    }
    // Thirteen commands and the start give at most 14 states, so no more than four commands may
    // pass unnoticed.
    ASSERT_GE(seen.size(), 10u);
    // Walks back from the state before the last one to the start: with 14 states k runs from 12 to
    // 0, and names[k + 1] is the command being undone.
    for (std::size_t k = seen.size() - 1; k-- > 0;) {
      ASSERT_TRUE(UndoLastChange(m, 0).restored) << "undo of " << names[k + 1];
      ExpectSame(seen[k], m, "undo of " + names[k + 1]);
      // A restored model must count as unchanged; a snapshot recorded here would put an extra step
      // in the way of the next undo.
      EXPECT_FALSE(TakeHistorySnapshot(m)) << names[k];
    }
    EXPECT_FALSE(UndoLastChange(m, 0).restored);
  }
}

TEST(UndoAfterCommands, UndoThenNewCommandsKeepEveryStepRight) {
  // Undo part of the way, change again, and undo through the new and the old steps.
  SurveyModel m = PoleDipoleSurvey(60, 7);
  ASSERT_TRUE(TakeHistorySnapshot(m));
  std::vector<Seen> seen{Take(m)};
  const auto commands = Commands();
  // The first six commands run up to the moved electrode; at least three must record a step for
  // the undos below.
  for (std::size_t i = 0; i < 6; ++i) {
    commands[i].run(m);
    if (TakeHistorySnapshot(m)) seen.push_back(Take(m));
  }
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(UndoLastChange(m, 0).restored);
    seen.pop_back();
    ExpectSame(seen.back(), m, "first undos");
  }
  for (std::size_t i = 6; i < commands.size(); ++i) {
    commands[i].run(m);
    if (TakeHistorySnapshot(m)) seen.push_back(Take(m));
  }
  while (seen.size() > 1) {
    ASSERT_TRUE(UndoLastChange(m, 0).restored);
    seen.pop_back();
    ExpectSame(seen.back(), m, "undo " + std::to_string(seen.size()));
  }
}

TEST(UndoAfterCommands, OnlyTheNewestTwentyOneStepsAreKept) {
  SurveyModel m = PoleDipoleSurvey(30, 4);
  ASSERT_TRUE(TakeHistorySnapshot(m));
  std::vector<Seen> seen{Take(m)};
  for (int k = 0; k < 30; ++k) {
    // Above the highest voltage the survey can hold, about 714, so each write is a real change and
    // gets its own step.
    m.Measurements[static_cast<std::size_t>(k)][col::U] = 1000 + k;
    ASSERT_TRUE(TakeHistorySnapshot(m));
    seen.push_back(Take(m));
  }
  // Of the 31 recorded states the newest 21 remain, which allows 20 undos and ends at the state
  // where rows 0 to 9 hold typed values.
  for (int k = 0; k < 20; ++k) {
    ASSERT_TRUE(UndoLastChange(m, 0).restored) << k;
    seen.pop_back();
    ExpectSame(seen.back(), m, "undo " + std::to_string(k));
  }
  // Ten older states are still in seen, but the history no longer reaches them.
  EXPECT_FALSE(UndoLastChange(m, 0).restored);
}

}  // namespace
}  // namespace tarv
