/*
 * Checks the edits a user makes to the protocol table: typing an electrode number into a cell,
 * choosing a row's current, ticking rows, adding and deleting rows. The fixture builds a small
 * survey, and its tests fill the table through AddRow, run an edit on the shared model and compare
 * the row, the returned result, the dirty flag and the questions the scripted prompt recorded.
 * Typed texts are electrode numbers while rows hold electrode indices, so with the fixture's
 * numbering "12" is expected to store 11. Messages are expected in Russian unless a test opens an
 * inner language scope. The tests without the fixture work on a bare row or on message texts
 * alone.
 */
#include "model/protocol_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/classify.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/protocol_table.h"
#include "support/language_guard.h"
#include "support/survey_fixtures.h"
#include "support/typed_texts.h"

namespace tarv {
namespace {

// Currents in amperes. A row stores an index into this list, not a current: the 5 that AddRow
// writes means 0.01 A, and 8 means 0.1 A. Ten entries make 0 to 9 the valid choices, so -1 and 10
// serve below as the nearest invalid ones.
const std::vector<double> kRud = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};

constexpr int kRemote = 16;  // index of the remote electrode, number 100
constexpr int kOffProfile = 15;  // number 16, not in the profile's list
constexpr int kUnmarked = 5;     // number 6, in the list but not marked for the profile

// Electrodes 0..15 numbered 1..16 every 5 m, a remote electrode far off, one
// profile of every electrode but one.
class ProtocolEditTest : public ::testing::Test {
 protected:
  // Being a member, the scope is in force before SetUp and lasts as long as the fixture, so a test
  // needs its own scope only for English texts.
  const testing::MessageLanguageScope russian_{kLanguageRussian};
  void SetUp() override {
    model.Electrodes = testing::Line(17, 5);
    for (int i = 0; i < 17; ++i) {
      elecrec& e = model.Electrodes[static_cast<std::size_t>(i)];
      e.label = i + 1;
      // The mark on the electrode and the profile's list are separate conditions, and the two
      // exceptions fail differently: index 15 is missing from both, index 5 only lacks the mark.
      // That lets the tests tell the "no such electrode" refusal from the "not marked" one.
      e.inProfile = i != kOffProfile && i != kUnmarked;
    }
    model.Electrodes[kRemote].label = 100;
    model.Electrodes[kRemote].x = -2000;
    model.Electrodes[kRemote].remote = 1;
    apr p;
    // The remote electrode stands first in the list, so a lookup that simply took the first match
    // would return it for M and N too.
    p.electrodes = {kRemote};
    // Stops at index 14, which keeps kOffProfile out of the list but leaves kUnmarked in it.
    for (int i = 0; i < 15; ++i) p.electrodes.push_back(i);
    model.Profiles.push_back(p);
    // Needs the electrodes and the profile in place, so it comes after both are filled.
    FindProfileOrigins(model);
    ctx.activeProfile = 0;
    ctx.currents = kRud;
    ctx.checks.reciprocity = true;
  }

  // Adds a row with the given electrode indices, its geometry and array code.
  std::size_t AddRow(double a, double b, double m, double n) {
    // The arguments are electrode indices, not numbers; -1 stands for an electrode the row does
    // not have.
    MeasurementRow r = testing::Quad(a, b, m, n, 0);
    r[col::Current] = 5;
    r[col::Selected] = 1;
    model.Measurements.push_back(r);
    const std::size_t i = model.Measurements.size() - 1;
    // Geometry and array code are computed here as for a finished row, so that a later edit can be
    // checked for recomputing them.
    ComputeRowGeometry(i, model, kRud);
    model.Measurements[i][col::ArrayCode] = ClassifyArray(i, model);
    // Clears the error flag whatever the geometry step left there, so a flag seen after an edit
    // was set by that edit.
    model.Measurements[i][col::Error] = 0;
    // Adding the row is only preparation: with the flag lowered again, a raised one afterwards
    // proves that the edit under test raised it.
    model.PseudoSectionDirty = false;
    return i;
  }

  SurveyModel model;
  ProtocolEditContext ctx;
  ScriptedPrompt prompt;
};

TEST_F(ProtocolEditTest, ElectrodeOfANumberWithinTheProfile) {
  // A switched electrode that shares the remote one's number, listed after it.
  model.Electrodes[3].label = 100;
  // Columns 1 to 4 are A, B, M and N. Number 100 now belongs to both index 16 and index 3: A and B
  // get the remote electrode, M and N the switched one. A number without a remote owner, such as
  // 5, gives the same index 4 for A as for M. Number 6 is still found, because the lookup does not
  // test the mark; the edit refuses it later.
  struct Case {
    int column;
    double number;
    std::int32_t index;
  } cases[] = {
      {1, 100, kRemote}, {2, 100, kRemote}, {3, 100, 3}, {4, 100, 3},
      {3, 5, 4},         {1, 5, 4},         {3, 16, -1},  // number 16 is off the profile's list
      {3, 6, kUnmarked}, {3, 5.5, -1},      {3, MissingValue, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ElectrodeIndexOfLabel(model, 0, c.column, c.number), c.index) << c.column << " " << c.number;
  // In each group the first in the profile's list wins, not the lowest index.
  model.Electrodes[9].label = 5;
  // Indices 9 and 4 both carry number 5 here, and 9 comes earlier in the list, so 9 is the answer
  // although 4 is the lower index.
  model.Profiles[0].electrodes = {kRemote, 9, 4};
  EXPECT_EQ(ElectrodeIndexOfLabel(model, 0, 3, 5), 9);
  // No such profile, and list entries that name no electrode.
  EXPECT_EQ(ElectrodeIndexOfLabel(model, 1, 3, 5), -1);
  // There is one profile, so 1 is just past the end and -1 just before the start; both give -1
  // instead of an exception.
  EXPECT_EQ(ElectrodeIndexOfLabel(model, -1, 3, 5), -1);
  // Entries 99 and -4 lie outside the electrode array and must be skipped without ending the
  // search, which still reaches index 4.
  model.Profiles[0].electrodes = {99, -4, 4};
  EXPECT_EQ(ElectrodeIndexOfLabel(model, 0, 3, 5), 4);
}

TEST_F(ProtocolEditTest, Zude64ReceiverNumbersDifferByAnOddNumber) {
  ctx.switchMode = 2;
  struct Case {
    int mode;
    // A double because AddRow stores it in a row of doubles; the electrode's number is this index
    // plus one.
    double otherN;  // index of the row's N electrode
    const char* typed;
    bool accepted;
  } cases[] = {
      {2, 14, "12", true},    // N numbered 15: difference 3
      {2, 13, "12", false},   // N numbered 14: difference 2
      {2, 13, "12,0", false},
      {0, 13, "12", true},    // the rule belongs to the ZUDe64 switch only
      {2, -1, "12", true},    // no N: nothing to compare with
  };
  for (const auto& c : cases) {
    // Emptying the table makes the new row index 0 in each case and keeps one case's edit out of
    // the next.
    model.Measurements.clear();
    const std::size_t i = AddRow(0, 1, 9, c.otherN);
    ctx.switchMode = c.mode;
    const ProtocolCellEditResult r = ValidateProtocolCell(model, i, 3, c.typed, ctx, prompt);
    EXPECT_EQ(r.accepted, c.accepted) << c.typed << " against N " << c.otherN;
    // Number 12 is index 11; a refusal must leave the 9 that AddRow stored.
    EXPECT_EQ(model.Measurements[i][col::M], c.accepted ? 11 : 9);
    EXPECT_EQ(model.PseudoSectionDirty, c.accepted);
  }
  // Typed as N against M numbered 12: 15 is accepted, 14 refused.
  model.Measurements.clear();
  // Index 11 is number 12 and index 14 is number 15. Typing 14 as N gives a difference of 2 and is
  // refused, while 15 gives 3. The row already has 15, so this also shows that naming the present
  // electrode counts as accepted.
  const std::size_t i = AddRow(0, 1, 11, 15 - 1);
  ctx.switchMode = 2;
  const ProtocolCellEditResult even = ValidateProtocolCell(model, i, 4, "14", ctx, prompt);
  EXPECT_FALSE(even.accepted);
  EXPECT_EQ(even.reason, "В режиме ZUDe64 номера M и N должны отличаться на нечётное число.");
  EXPECT_TRUE(ValidateProtocolCell(model, i, 4, "15", ctx, prompt).accepted);
  // The parity refusal is returned in the result's reason and does not open a dialog.
  EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(ProtocolEditTest, TypedElectrodesThatAreRefused) {
  const std::size_t i = AddRow(0, 1, 2, 3);
  // A copy, not a reference, so that it still holds the old values if an edit wrongly writes to
  // the row.
  const MeasurementRow before = model.Measurements[i];
  // The cases also fix the order of the checks: the lock is reported before malformed text, and a
  // text must read as a number before it is looked up. "2,5" does read as a number, with a decimal
  // comma, and fails only because no electrode has it. Columns that take no typing are refused
  // with an empty reason, so there is nothing to show on the status line.
  struct Case {
    const char* what;
    int column;
    const char* typed;
    bool locked;
    const char* reason;  // on the status line; none for a cell that takes no typing
  } cases[] = {
      {"number of no electrode", 3, "77", false, "В профиле нет электрода с номером 77."},
      {"number 0 of no electrode", 1, "0", false, "В профиле нет электрода с номером 0."},
      {"negative number", 2, " -59 ", false, "В профиле нет электрода с номером -59."},
      {"not whole", 4, "2,5", false, "В профиле нет электрода с номером 2,5."},
      {"electrode off the profile", 3, "16", false, "В профиле нет электрода с номером 16."},
      {"electrode not marked for the profile", 4, "6", false, "Электрод с номером 6 не отмечен для профиля."},
      {"remote electrode as N", 4, "100", false,
       "Электрод с номером 100 некоммутируемый: он может быть только A или B."},
      {"remote electrode as M", 3, "100", false,
       "Электрод с номером 100 некоммутируемый: он может быть только A или B."},
      {"the absent mark", 1, "*", false, "«*» — не число."},
      {"malformed text", 2, "3x", false, "«3x» — не число."},
      {"letters", 1, "ab", false, "«ab» — не число."},
      {"a lone point", 3, ".", false, "«.» — не число."},
      {"no digit before the exponent", 4, "E5", false, "«E5» — не число: перед порядком нужна цифра, как в 1E5."},
      {"nothing", 3, "", false, "Ячейка пуста: введите число."},
      {"past the limit", 3, "1e99", false, "Номер электрода должен лежать в пределах ±100 000 000."},
      {"locked protocol", 3, "9", true, "Протокол закреплён кнопкой «Закрепить протокол»."},
      {"locked protocol, malformed text", 3, "x", true, "Протокол закреплён кнопкой «Закрепить протокол»."},
      {"profile column stores nothing", 6, "2", false, ""},
      {"weight column stores nothing", 13, "0.5", false, ""},
      {"computed column", 8, "1", false, ""},
  };
  for (const auto& c : cases) {
    // Works on a copy of the context, so the lock set for one case does not reach the next.
    ProtocolEditContext k = ctx;
    k.locked = c.locked;
    const ProtocolCellEditResult r = ValidateProtocolCell(model, i, c.column, c.typed, k, prompt);
    EXPECT_FALSE(r.accepted) << c.what;
    // A refusal must report no changes, otherwise the caller would refresh views for an edit that
    // did not happen.
    EXPECT_FALSE(r.changes.Any()) << c.what;
    EXPECT_EQ(r.reason, c.reason) << c.what;
    EXPECT_TRUE(testing::SameRows({model.Measurements[i]}, {before})) << c.what;
  }
  EXPECT_FALSE(model.PseudoSectionDirty);
  EXPECT_TRUE(prompt.asked().empty());
  // A row index past the table is an error of the caller, not of the user, so it throws instead of
  // returning a reason. With one row in the table, index 1 is the first such value.
  EXPECT_THROW(ValidateProtocolCell(model, 1, 3, "9", ctx, prompt), std::out_of_range);
}

// Every text of the table in every electrode column: a number that names an
// electrode of the profile takes it, anything else leaves the row and says why.
TEST_F(ProtocolEditTest, EveryElectrodeCellTakesWhatTheUserMeans) {
  const std::size_t i = AddRow(0, 1, 2, 3);
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    // Nested inside the fixture's Russian scope, so both passes set their language explicitly and
    // the refusal notes are compared in each.
    const testing::MessageLanguageScope scope(language);
    for (int column = 1; column <= 4; ++column) {
      for (const testing::TypedText& t : testing::TypedTexts()) {
        const MeasurementRow before = model.Measurements[i];
        const std::string what = std::to_string(column) + " '" + t.text + "'";
        const ProtocolCellEditResult r = ValidateProtocolCell(model, i, column, t.text, ctx, prompt);
        // Electrodes 1..15 of the profile are numbered 1..15 (but 6, unmarked).
        const bool named = t.fault == TypedNumberFault::None && t.value >= 1 && t.value <= 15 &&
                           t.value == std::trunc(t.value) && t.value != 6;
        EXPECT_EQ(r.accepted, named) << what;
        if (named) {
          EXPECT_EQ(model.Measurements[i][column], t.value - 1) << what;
          // Puts the row back so that the next text meets the same electrodes. Without it, later
          // refusals would be compared with a row changed by earlier texts.
          model.Measurements[i] = before;
          continue;
        }
        EXPECT_TRUE(testing::SameRows({model.Measurements[i]}, {before})) << what;
        if (t.fault != TypedNumberFault::None) {
          // The expected note is built by the same reader and formatter that serve typed numbers
          // in general, so this compares the edit's wording with theirs instead of repeating each
          // text here.
          EXPECT_EQ(r.reason, TypedNumberNote(ReadTypedNumber(t.text), t.text, TypedQuantity::ElectrodeNumber))
              << what;
        } else {
          // The text was a number but names no usable electrode. Which refusal applies depends on
          // the number, so only the presence of the typed text in it is checked.
          EXPECT_NE(r.reason.find(ShownTypedText(t.text)), std::string::npos) << what << ": " << r.reason;
        }
      }
    }
  }
  EXPECT_TRUE(prompt.asked().empty());
}

// A cable numbered from 0 (the RUD layout): a lone point read as 0 took electrode 0.
TEST_F(ProtocolEditTest, ALonePointNamesNoElectrode) {
  // Number and index now coincide for 0 to 14. This matters because 0 becomes a real electrode: a
  // text wrongly read as 0 would be accepted, whereas with the usual numbering from 1 it would be
  // refused anyway.
  for (std::size_t e = 0; e < 15; ++e) model.Electrodes[e].label = static_cast<double>(e);
  const std::size_t i = AddRow(0, 1, 2, 3);
  for (const char* text : {".", "-.", "E5", "e0"}) {
    const ProtocolCellEditResult r = ValidateProtocolCell(model, i, 3, text, ctx, prompt);
    EXPECT_FALSE(r.accepted) << text;
    EXPECT_FALSE(r.reason.empty()) << text;
    // M was added as index 2, so a 0 here would mean that the text had been taken for electrode 0.
    EXPECT_EQ(model.Measurements[i][col::M], 2) << text;
  }
  // The counter-check: a plain 0 must still work, so the refusals above come from the missing
  // digit and not from the value.
  EXPECT_TRUE(ValidateProtocolCell(model, i, 3, "0", ctx, prompt).accepted);
  EXPECT_EQ(model.Measurements[i][col::M], 0);
}

TEST_F(ProtocolEditTest, RefusalsInEnglish) {
  const testing::MessageLanguageScope english(kLanguageEnglish);
  const std::size_t i = AddRow(0, 1, 2, 3);
  const std::pair<const char*, const char*> cases[] = {
      {"95", "The profile has no electrode numbered 95."},
      {"6", "The electrode numbered 6 is not marked for the profile."},
      {"100", "The electrode numbered 100 is non-switching: it can only be A or B."},
      {"ab", "\"ab\" is not a number."},
  };
  for (const auto& [typed, reason] : cases)
    EXPECT_EQ(ValidateProtocolCell(model, i, 3, typed, ctx, prompt).reason, reason) << typed;
  ctx.switchMode = 2;
  // The row's N is index 3, number 4, so typing 2 as M gives an even difference of 2.
  EXPECT_EQ(ValidateProtocolCell(model, i, 3, "2", ctx, prompt).reason,
            "In the ZUDe64 mode the numbers of M and N must differ by an odd number.");
}

TEST_F(ProtocolEditTest, WithoutAnActiveProfileTheEditIsRefusedWithAMessage) {
  const std::size_t i = AddRow(0, 1, 2, 3);
  const MeasurementRow before = model.Measurements[i];
  // The only profile is number 0, so -1 and 1 miss it on either side.
  for (int active : {-1, 1}) {
    ctx.activeProfile = active;
    // A new prompt for each case, because it records what it was asked and the comparison below
    // expects exactly one message.
    ScriptedPrompt asked;
    EXPECT_FALSE(ValidateProtocolCell(model, i, 3, "9", ctx, asked).accepted);
    EXPECT_EQ(asked.Messages(), std::vector<std::string>{"Создайте профиль"});
  }
  // Index 0 was valid until now; with the profiles gone it must be treated like the other missing
  // ones.
  model.Profiles.clear();
  ctx.activeProfile = 0;
  ScriptedPrompt asked;
  EXPECT_FALSE(ValidateProtocolCell(model, i, 1, "1", ctx, asked).accepted);
  EXPECT_EQ(asked.Messages(), std::vector<std::string>{"Создайте профиль"});
  EXPECT_TRUE(testing::SameRows({model.Measurements[i]}, {before}));
}

TEST_F(ProtocolEditTest, AcceptedElectrodeRecomputesTheRow) {
  // A remote electrode is taken as A: new geometry and a new array code.
  const std::size_t i = AddRow(-1, 1, 2, 3);
  // Saved while A is absent, so the comparison after the edit shows that the code was computed
  // anew and not just left in place.
  const double oldCode = model.Measurements[i][col::ArrayCode];
  const ProtocolCellEditResult r = ValidateProtocolCell(model, i, 1, "100", ctx, prompt);
  ASSERT_TRUE(r.accepted);
  EXPECT_TRUE(r.changes.Has(Change::RowValues));
  const MeasurementRow& row = model.Measurements[i];
  EXPECT_EQ(row[col::A], kRemote);
  EXPECT_EQ(row[col::K], GeometricFactor(model.Electrodes, kRemote, 1, 2, 3, false));
  EXPECT_EQ(row[col::ArrayCode], ClassifyArray(i, model));
  EXPECT_NE(row[col::ArrayCode], oldCode);
  EXPECT_EQ(row[col::Error], 0);
  EXPECT_TRUE(model.PseudoSectionDirty);
  // Typed in the order given; the next sort brings the row into canonical form.
  ASSERT_TRUE(ValidateProtocolCell(model, i, 3, "4", ctx, prompt).accepted);
  // Number 4 is index 3, which N already has. The edit is accepted all the same, and the
  // coincidence is reported through the error flag, not as a refusal.
  EXPECT_EQ(model.Measurements[i][col::M], 3);
  EXPECT_EQ(model.Measurements[i][col::N], 3);
  EXPECT_EQ(model.Measurements[i][col::Error], 1) << "coinciding electrodes";
}

TEST_F(ProtocolEditTest, AnEditMarksOnlyItsOwnRow) {
  const std::size_t a = AddRow(0, 1, 2, 3);
  const std::size_t b = AddRow(0, 1, 2, 4);
  model.Measurements[b][col::Error] = 2;  // left from an earlier marking
  // A false flag on the edited row, which the edit has to replace by its own result of 0.
  model.Measurements[a][col::Error] = 1;
  // Row a becomes a repeat of b: a comes first and keeps 0, b keeps the flag it had.
  ASSERT_TRUE(ValidateProtocolCell(model, a, 4, "5", ctx, prompt).accepted);
  EXPECT_EQ(model.Measurements[a][col::Error], 0);
  EXPECT_EQ(model.Measurements[b][col::Error], 2);
  // With the error display off the flags stay as they are.
  ctx.errorDisplay = false;
  // Number 3 is index 2, the same electrode as M. With the error display on this would be flagged
  // 1, as in the test above, so the 0 that stays shows that marking was skipped.
  ASSERT_TRUE(ValidateProtocolCell(model, a, 4, "3", ctx, prompt).accepted);
  EXPECT_EQ(model.Measurements[a][col::Error], 0);
}

// Another electrode in a row with any measured value asks first, in the language
// chosen; Yes forgets every measured value and the row waits to be measured, No
// leaves the row. A row without values, or the electrode it has, asks nothing.
TEST_F(ProtocolEditTest, AnElectrodeOfAMeasuredRowAsksFirst) {
  struct Case {
    int column;  // a measured value
    double value;
  };
  // Each entry alone must be enough to count as a measurement, including the first and the last IP
  // window.
  const Case measured[] = {{col::U, 20},         {col::UI, 0.4},          {col::Rho, 120}, {col::Eta, 2.5},
                           {col::CurrentRead, 50}, {col::IPWindow(1), 1.5}, {col::IPWindow(30), 0.2}};
  for (const Case& m : measured) {
    for (bool yes : {true, false}) {
      SCOPED_TRACE(std::to_string(m.column) + (yes ? " yes" : " no"));
      model.Measurements.clear();
      const std::size_t i = AddRow(0, 1, 2, 3);
      MeasurementRow& r = model.Measurements[i];
      r[m.column] = m.value;
      // These values go along with the measured one after Yes. UI2 and Eta2 go as well, although
      // ClearRowMeasurement, tested below, keeps them: with another electrode they no longer
      // belong to this row.
      r[col::Weight] = 0.9;
      r[col::LineResistance] = 800;
      r[col::SelfPotential] = 3;
      r[col::UI2] = 0.5;
      r[col::Eta2] = 1;
      // Unticked on purpose, so that the tick found after Yes can only come from the edit.
      r[col::Selected] = 0;
      const MeasurementRow before = r;
      ScriptedPrompt asked;
      // The answer has to be queued before the edit, since the question is asked and answered
      // within the call.
      yes ? asked.AnswerYes() : asked.AnswerNo();
      const ProtocolCellEditResult result = ValidateProtocolCell(model, i, 4, "9", ctx, asked);
      // An ASSERT, because the next lines index the first question and must not run if none was
      // asked.
      ASSERT_EQ(asked.asked().size(), 1u);
      EXPECT_EQ(asked.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
      EXPECT_EQ(asked.asked()[0].text, MeasuredRowEditQuestion(i));
      EXPECT_EQ(result.accepted, yes);
      // A separate flag lets the caller tell the user's own No from a refusal that needs a reason
      // shown.
      EXPECT_EQ(result.declined, !yes);
      const MeasurementRow& after = model.Measurements[i];
      if (!yes) {
        EXPECT_TRUE(testing::SameRows({after}, {before}));
        continue;
      }
      EXPECT_EQ(after[col::N], 8);
      EXPECT_FALSE(HasMeasuredValues(after));
      for (int c : {col::U, col::UI, col::Rho, col::Eta, col::CurrentRead, col::Weight, col::LineResistance,
                    col::SelfPotential, col::UI2, col::Eta2})
        EXPECT_EQ(after[c], MissingValue) << c;
      for (int c = col::IPFirst; c <= col::IPLast; ++c) EXPECT_EQ(after[c], MissingValue) << c;
      EXPECT_EQ(after[col::Selected], 1);
      EXPECT_EQ(after[col::Remeasure], 0);
      // The geometric factor is computed from the new electrode, N at index 8, and is not among
      // the values cleared.
      EXPECT_EQ(after[col::K], GeometricFactor(model.Electrodes, 0, 1, 2, 8, false));
    }
  }
  // Nothing measured, or the same electrode: no question.
  model.Measurements.clear();
  const std::size_t i = AddRow(0, 1, 2, 3);
  ScriptedPrompt silent;
  EXPECT_TRUE(ValidateProtocolCell(model, i, 4, "9", ctx, silent).accepted);
  model.Measurements[i][col::U] = 20;
  // N is already index 8 from the edit before, so the same number is accepted without a question
  // and the voltage of 20 survives.
  EXPECT_TRUE(ValidateProtocolCell(model, i, 4, "9", ctx, silent).accepted);
  EXPECT_EQ(model.Measurements[i][col::U], 20);
  EXPECT_TRUE(silent.asked().empty());
}

// An edit that puts another electrode or current into a row runs the hook once,
// right before the row changes (after the question of a measured row), with the
// table as it was; an edit refused, declined or naming what the row has runs it
// never.
TEST_F(ProtocolEditTest, TheHookRunsOnceRightBeforeAnEditChangesTheRow) {
  // None means that no question is expected, not that one is left unanswered; the hook below
  // checks the count accordingly.
  enum class Answer { None, Yes, No };
  struct Case {
    const char* what;
    bool measured;
    Answer answer;
    std::function<bool(SurveyModel&, std::size_t, Prompt&, const BeforeChange&)> edit;
    bool changes;
  };
  // Captures the fixture to reach ctx, which is read when the edit runs and not when the case
  // table is built.
  const auto electrode = [this](int column, const char* typed) {
    return [this, column, typed](SurveyModel& m, std::size_t i, Prompt& p, const BeforeChange& h) {
      return ValidateProtocolCell(m, i, column, typed, ctx, p, h).accepted;
    };
  };
  // Leaves the prompt unnamed because ChooseRowCurrent takes none: a change of current never asks,
  // even in a measured row.
  const auto current = [](int item) {
    return [item](SurveyModel& m, std::size_t i, Prompt&, const BeforeChange& h) {
      return ChooseRowCurrent(m, i, item, kRud, h).accepted;
    };
  };
  // AddRow gives the edited row N at index 3, number 4, and current 5. Typing "4" or choosing 5
  // therefore names what is already there and must not run the hook, just like a refusal.
  const Case cases[] = {
      {"another electrode", false, Answer::None, electrode(4, "9"), true},
      {"the electrode the row has", false, Answer::None, electrode(4, "4"), false},
      {"no such electrode", false, Answer::None, electrode(4, "16"), false},
      {"no number", false, Answer::None, electrode(4, "x"), false},
      {"a measured row, Yes", true, Answer::Yes, electrode(3, "9"), true},
      {"a measured row, No", true, Answer::No, electrode(3, "9"), false},
      {"the current cell's text", false, Answer::None, electrode(9, "100"), false},
      {"another current", false, Answer::None, current(8), true},
      {"another current of a measured row", true, Answer::None, current(2), true},
      {"the current the row has", false, Answer::None, current(5), false},
      {"a current off the list", false, Answer::None, current(10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Measurements.clear();
    // A second row in front, so that the edited one is not index 0 and the comparisons cover more
    // than the row being edited.
    AddRow(4, 5, 6, 7);
    const std::size_t i = AddRow(0, 1, 2, 3);
    if (c.measured) model.Measurements[i][col::U] = 20;
    const MeasurementTable before = model.Measurements;
    ScriptedPrompt asked;
    if (c.answer == Answer::Yes) asked.AnswerYes();
    if (c.answer == Answer::No) asked.AnswerNo();
    int calls = 0;
    c.edit(model, i, asked, [&] {
      ++calls;
      // The count is taken inside the hook, so it proves the order: the question was already asked
      // when the hook ran.
      EXPECT_EQ(asked.asked().size(), c.answer == Answer::None ? 0u : 1u) << "after the question";
      // Compares the whole table, since a hook that saves the state for undo, for example, would
      // be useless if the row had already changed.
      EXPECT_TRUE(testing::SameRows(model.Measurements, before)) << "the hook sees the table as it was";
    });
    EXPECT_EQ(calls, c.changes ? 1 : 0);
    EXPECT_EQ(!testing::SameRows(model.Measurements, before), c.changes);
  }
}

TEST(MeasuredRowQuestion, InBothLanguages) {
  {
    // The inner block ends the Russian scope before the English one begins.
    const testing::MessageLanguageScope russian(kLanguageRussian);
    // The argument is a table index counted from 0 and the text counts from 1, so 4 is shown as
    // row 5.
    EXPECT_EQ(MeasuredRowEditQuestion(4),
              "Строка 5 уже измерена. Изменить электрод и удалить измеренные значения (U, I, ρк, ηк, окна ВП)?");
  }
  const testing::MessageLanguageScope english(kLanguageEnglish);
  EXPECT_EQ(MeasuredRowEditQuestion(4),
            "Row 5 is measured. Change its electrode and clear the measured values (U, I, rho, eta, IP windows)?");
}

// The texts of a measured row measured again and of the lock's refusal: the
// question names the row and what goes; the note names the lock button by its hint.
TEST(MeasuredRowAndLockTexts, InBothLanguages) {
  struct Case {
    // Functions instead of finished strings, because the text is made in the language in force at
    // the call and each one is called under both scopes.
    std::string (*text)();
    const char* russian;
    const char* english;
  };
  const Case cases[] = {
      {[] { return MeasuredRowMeasureQuestion(4); },
       "Строка 5 уже измерена. Измерить её заново и заменить все измеренные значения (U, I, ρк, ηк, окна ВП)?",
       "Row 5 is measured. Measure it again and replace all its measured values (U, I, rho, eta, IP windows)?"},
      {[] { return ProtocolLockedNote(); },
       "Протокол закреплён кнопкой «Закрепить протокол».",
       "The protocol is locked by the toolbar button \"Fix protocol\"."},
  };
  for (const Case& c : cases) {
    {
      const testing::MessageLanguageScope russian(kLanguageRussian);
      EXPECT_EQ(c.text(), c.russian);
    }
    const testing::MessageLanguageScope english(kLanguageEnglish);
    EXPECT_EQ(c.text(), c.english);
  }
}

// A new measurement starts from a row without anything of the last one, so that no
// row mixes two measurements; what the row is (electrodes, current, geometry, the
// tick to measure) and the second data set, another survey's, stay.
TEST(ClearRowMeasurement, ForgetsAllOfTheLastMeasurementAndKeepsThePlan) {
  MeasurementRow r = testing::Quad(0, 1, 2, 3);
  const int measured[] = {col::U,         col::UI,     col::Rho,          col::Eta,
                          col::CurrentRead, col::LineResistance, col::SelfPotential, col::Weight,
                          col::IPWindow(1), col::IPWindow(17), col::IPWindow(30)};
  // The value depends on the column, so the columns do not share one number.
  for (int c : measured) r[c] = 2.5 + c;
  r[col::Remeasure] = 1;
  r[col::Current] = 4;
  r[col::Selected] = 1;
  r[col::K] = -47.1;
  r[col::Profile] = 0;
  r[col::UI2] = 3.5;
  r[col::Eta2] = 1.25;
  const MeasurementRow before = r;
  ClearRowMeasurement(r);
  EXPECT_FALSE(HasMeasuredValues(r));
  for (int c : measured) EXPECT_EQ(r[c], MissingValue) << c;
  // Goes over all the windows, not just the three that were filled, so a partial clear would be
  // noticed.
  for (int c = col::IPFirst; c <= col::IPLast; ++c) EXPECT_EQ(r[c], MissingValue) << c;
  EXPECT_EQ(r[col::Remeasure], 0) << "the verdict was on the values that went";
  for (int c : {col::A, col::B, col::M, col::N, col::Current, col::Selected, col::K, col::Profile, col::UI2, col::Eta2})
    EXPECT_EQ(r[c], before[c]) << c;
}

TEST_F(ProtocolEditTest, CurrentColumnChoice) {
  // Three rows for the three situations: a voltage is known, only U/I is known, nothing is
  // measured. Each starts with current index 5, that is 10 mA.
  const std::size_t measured = AddRow(-1, 1, 2, 3);
  model.Measurements[measured][col::U] = 20;  // mV
  const std::size_t uiOnly = AddRow(-1, 1, 3, 4);
  model.Measurements[uiOnly][col::UI] = 4;
  const std::size_t planned = AddRow(-1, 1, 4, 5);

  ASSERT_TRUE(ChooseRowCurrent(model, measured, 8, kRud).accepted);  // 100 mA
  EXPECT_EQ(model.Measurements[measured][col::Current], 8);
  // 20 mV divided by 100 mA gives 0.2. The voltage stays as measured and the ratio is derived
  // again from the current chosen.
  EXPECT_DOUBLE_EQ(model.Measurements[measured][col::UI], 0.2) << "U/I follows the new current";
  EXPECT_TRUE(ValidateProtocolCell(model, measured, 9, "100", ctx, prompt).accepted);

  // With U/I stored but no voltage the ratio cannot be derived again, so the choice is refused and
  // the row keeps index 5.
  EXPECT_FALSE(ChooseRowCurrent(model, uiOnly, 8, kRud).accepted);
  EXPECT_EQ(model.Measurements[uiOnly][col::Current], 5);
  EXPECT_FALSE(ValidateProtocolCell(model, uiOnly, 9, "100", ctx, prompt).accepted);

  // Index 0 is a valid current, the first of the list, and must not be mistaken for "none".
  EXPECT_TRUE(ChooseRowCurrent(model, planned, 0, kRud).accepted);
  for (int item : {-1, 10}) EXPECT_FALSE(ChooseRowCurrent(model, planned, item, kRud).accepted);
  EXPECT_EQ(model.Measurements[planned][col::Current], 0);
  EXPECT_THROW(ChooseRowCurrent(model, 3, 0, kRud), std::out_of_range);
}

TEST_F(ProtocolEditTest, ShiftClickSwitchesExactlyOneSourcePair) {
  // Row 3 is the one clicked, with A at 3 and B at 7. Rows 0 and 6 have the same pair. Row 2 has
  // it reversed, rows 1 and 4 share one electrode only, and row 5 has no A, so these four must
  // stay ticked.
  const double rows[][4] = {{3, 7, 1, 2}, {3, 8, 1, 2}, {7, 3, 1, 2}, {3, 7, 9, 10}, {4, 7, 1, 2}, {-1, 7, 1, 2}, {3, 7, 11, 12}};
  for (const auto& r : rows) AddRow(r[0], r[1], r[2], r[3]);
  const std::vector<std::size_t> written = SetRowSelection(model, 3, false, true);
  EXPECT_EQ(written, (std::vector<std::size_t>{0, 3, 6}));
  for (std::size_t i = 0; i < model.Measurements.size(); ++i)
    EXPECT_EQ(model.Measurements[i][col::Selected], i == 0 || i == 3 || i == 6 ? 0 : 1) << i;
  // Without Shift only the row clicked is written, so row 4 keeps its tick.
  EXPECT_EQ(SetRowSelection(model, 1, false, false), std::vector<std::size_t>{1});
  EXPECT_EQ(model.Measurements[4][col::Selected], 1);

  EXPECT_TRUE(SetAllRowsSelection(model, true).Has(Change::RowValues));
  for (const auto& r : model.Measurements) EXPECT_EQ(r[col::Selected], 1);
  // The ticks are already set, so a second call changes nothing and must report nothing.
  EXPECT_FALSE(SetAllRowsSelection(model, true).Any());
  SetAllRowsSelection(model, false);
  for (const auto& r : model.Measurements) EXPECT_EQ(r[col::Selected], 0);
  EXPECT_THROW(SetRowSelection(model, 7, true, true), std::out_of_range);
}

// A refused edit of a row that is gone reaches the user as a message in the language.
TEST_F(ProtocolEditTest, ARowOutsideTheTableIsRefusedInTheLanguage) {
  AddRow(3, 7, 1, 2);
  // Unlike the question about a measured row, this text shows the index as passed: 5 stays 5.
  const std::pair<int, const char*> cases[] = {{kLanguageRussian, "Выбор строки: строка 5 вне таблицы из 1 строки"},
                                               {kLanguageEnglish, "Row selection: row 5 outside the table of 1 row"}};
  for (const auto& [language, text] : cases) {
    testing::MessageLanguageScope scope(language);
    try {
      SetRowSelection(model, 5, true, false);
      // Reached only if the call returns; without it, a missing exception would let the test pass.
      ADD_FAILURE() << "no refusal";
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  }
}

TEST_F(ProtocolEditTest, AddingToAnEmptyTable) {
  // The leading false leaves the protocol unlocked, and the 3 is the current index expected in the
  // new row.
  AddRowContext add{false, 0, 3, true, ctx.checks, kRud};
  const RowCommandResult r = AddMeasurement(model, -1, add, prompt);
  ASSERT_TRUE(r.done);
  ASSERT_EQ(model.Measurements.size(), 1u);
  const MeasurementRow& row = model.Measurements[0];
  // With no row to copy, all four electrodes start as index 0. They coincide, which is why the new
  // row is expected to carry error 1 and red text until it is edited.
  for (int c = col::A; c <= col::N; ++c) EXPECT_EQ(row[c], 0);
  EXPECT_EQ(row[col::Profile], 0);
  EXPECT_EQ(row[col::Selected], 1);
  EXPECT_EQ(row[col::Current], 3);
  EXPECT_EQ(row[col::Error], 1);
  EXPECT_EQ(ProtocolRowColours(row, true).text, clRed);
  const ProtocolCellContext cells{model.Electrodes, kRud, 500};
  // The cells show the electrode's number, 1, and not the stored index 0.
  for (int c = pcol::A; c <= pcol::N; ++c) EXPECT_EQ(ProtocolCellText(row, 0, c, cells), "1");
  EXPECT_TRUE(model.PseudoSectionDirty);
  EXPECT_TRUE(r.changes.Has(Change::RowSet));
}

TEST_F(ProtocolEditTest, AddingCopiesTheRowBeforeTheCurrentOne) {
  struct Case {
    std::int64_t current;  // table row of the grid's current row
    bool reciprocity;
    std::size_t copied, at;
    double copyFlag;
  } cases[] = {{4, true, 3, 4, 2}, {0, true, 0, 1, 2}, {-1, true, 0, 1, 2}, {4, false, 3, 4, 0}, {5, true, 4, 5, 2}};
  for (const auto& c : cases) {
    model.Measurements.clear();
    for (int k = 0; k < 6; ++k) AddRow(-1, k, k + 1, k + 2);
    const MeasurementTable before = model.Measurements;
    AddRowContext add{false, 0, 0, true, {c.reciprocity, false}, kRud};
    const RowCommandResult r = AddMeasurement(model, c.current, add, prompt);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.row, c.at);
    ASSERT_EQ(model.Measurements.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
      // Maps each row of the new table to its source. For a copy at 4, rows 0 to 3 come from
      // themselves, row 4 from row 3, and rows 5 and 6 from 4 and 5.
      const std::size_t from = i < c.at ? i : i == c.at ? c.copied : i - 1;
      // The loop variable hides the namespace of the same name, yet col::N still compiles, because
      // a name before :: is looked up among namespaces and types only.
      for (int col = col::A; col <= col::N; ++col) EXPECT_EQ(model.Measurements[i][col], before[from][col]);
    }
    // The copy repeats the row before it. The earlier of the two stays unmarked and the copy gets
    // flag 2, or 0 when the reciprocity check is off.
    EXPECT_EQ(model.Measurements[c.at - 1][col::Error], 0);
    EXPECT_EQ(model.Measurements[c.at][col::Error], c.copyFlag);
    EXPECT_EQ(ProtocolRowColours(model.Measurements[c.at], true).text, c.reciprocity ? clBlue : clBlack);
  }
}

TEST_F(ProtocolEditTest, AddingIsRefused) {
  AddRow(-1, 1, 2, 3);
  const MeasurementTable before = model.Measurements;
  AddRowContext locked{true, 0, 0, true, ctx.checks, kRud};
  EXPECT_FALSE(AddMeasurement(model, 0, locked, prompt).done);
  EXPECT_TRUE(prompt.asked().empty());
  AddRowContext add{false, 0, 0, true, ctx.checks, kRud};
  // Works on copies of the model, so that each refusal has one cause: here the electrodes are
  // still present, and in the next the profile is.
  SurveyModel noProfile = model;
  noProfile.Profiles.clear();
  ScriptedPrompt p1;
  EXPECT_FALSE(AddMeasurement(noProfile, 0, add, p1).done);
  EXPECT_EQ(p1.Messages(), std::vector<std::string>{"Создайте профиль"});
  SurveyModel noCable = model;
  noCable.Electrodes.clear();
  ScriptedPrompt p2;
  EXPECT_FALSE(AddMeasurement(noCable, 0, add, p2).done);
  EXPECT_EQ(p2.Messages(), std::vector<std::string>{"Создайте сначала косу"});
  // One row makes 0 the last valid current row; 1 throws, while -1 is allowed and means that there
  // is none.
  EXPECT_THROW(AddMeasurement(model, 1, add, prompt), std::out_of_range);
  // A row whose profile names no profile: nothing is inserted.
  model.Measurements[0][col::Profile] = 4;
  EXPECT_THROW(AddMeasurement(model, 0, add, prompt), std::out_of_range);
  EXPECT_EQ(model.Measurements.size(), 1u);
}

TEST_F(ProtocolEditTest, DeletingRows) {
  // B equals the row's original index, which makes it easy to see below which rows are left.
  for (int k = 0; k < 5; ++k) AddRow(-1, k, k + 1, k + 2);
  // Lowered after the rows are added, so that the raised flag below comes from the deletion.
  model.RegroupPending = false;
  const RowCommandResult r = DeleteMeasurement(model, 4, false, prompt);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(model.Measurements.size(), 4u);
  EXPECT_EQ(model.Measurements.back()[col::B], 3);
  // Grid rows count from 1 below the heading, so grid row 5 was table row 4. After the deletion 4
  // rows remain and the value is limited to 4; grid row 2 still exists and stays.
  EXPECT_EQ(CurrentGridRowAfterDelete(5, model.Measurements.size()), 4) << "current row on the new last row";
  EXPECT_EQ(CurrentGridRowAfterDelete(2, model.Measurements.size()), 2);
  EXPECT_TRUE(model.RegroupPending);
  EXPECT_TRUE(model.PseudoSectionDirty);

  ASSERT_TRUE(DeleteMeasurement(model, 1, false, prompt).done);
  // Row 1 had B at 1; once it is gone, the row with B at 2 moves into its place.
  EXPECT_EQ(model.Measurements[1][col::B], 2);
  EXPECT_FALSE(DeleteMeasurement(model, 1, true, prompt).done);
  // Indices outside the table are refused quietly here, while SetRowSelection and AddMeasurement
  // throw for an index past the end.
  EXPECT_FALSE(DeleteMeasurement(model, -1, false, prompt).done);
  EXPECT_FALSE(DeleteMeasurement(model, 3, false, prompt).done);
  EXPECT_EQ(model.Measurements.size(), 3u);
  EXPECT_TRUE(prompt.asked().empty());
  model.Electrodes.clear();
  EXPECT_FALSE(DeleteMeasurement(model, 0, false, prompt).done);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Создайте сначала косу"});
  // An empty table leaves no data row to stand on, so the result is 0.
  EXPECT_EQ(CurrentGridRowAfterDelete(1, 0), 0);
}

}  // namespace
}  // namespace tarv
