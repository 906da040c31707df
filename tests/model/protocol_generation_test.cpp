/*
 * Checks how AddArrayToProtocol and CreateNewProtocol turn GenerationParams into measurement rows
 * of a SurveyModel: the first appends to the table, the second replaces it and clears the undo
 * history. The fixture builds a cable of twelve electrodes with one profile; a test varies the
 * parameters, calls one or both functions, and compares the returned counts and change flags with
 * the model itself. ScriptedPrompt records the messages, and FakeDialog supplies rows in place of
 * the generators. Refused input must leave table, profiles and history alone, so those tests keep
 * a copy from before the call. The last test covers the Limit functions without a model.
 */
#include "model/protocol_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/messages.h"
#include "model/undo_history.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

// Stands in for the fine-tuning dialog.
class FakeDialog : public ManualRowSource {
 public:
  int kind = kManualPoleDipole;
  MeasurementTable rows;
  // Mutable because BuildRows is const in the interface, while the tests still have to count its
  // calls and look at the last request.
  mutable int calls = 0;
  mutable ManualRowRequest seen;

  int ArrayKind() const override { return kind; }
  void BuildRows(const ManualRowRequest& request, MeasurementTable& out) const override {
    ++calls;
    seen = request;
    // Rows are appended, so anything the caller already has in out stays in front of them.
    out.insert(out.end(), rows.begin(), rows.end());
  }
};

// The numbers mean two different things, depending on the use: rows handed to FakeDialog hold
// places in the profile counted from 1, rows put straight into the model hold electrode indexes
// counted from 0. In both, -1 marks an electrode that is not there.
MeasurementRow Positions(double a, double b, double m, double n, double code = 1) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  r[col::Current] = 0;
  r[col::Profile] = 0;
  r[col::ArrayCode] = code;
  return r;
}

// GoogleTest builds a new fixture object for each test, so a test may change model and params
// without affecting the next one.
class GenerationTest : public ::testing::Test {
 protected:
  // The texts compared are the Russian ones, whatever an earlier test left.
  const testing::MessageLanguageScope russian_{kLanguageRussian};
  void SetUp() override {
    model.Electrodes.resize(12);
    for (int i = 0; i < 12; ++i) {
      // Index and number differ by one: index 11 is electrode number 12 at x = 55. Profiles and
      // finished rows use the index.
      model.Electrodes[static_cast<std::size_t>(i)].x = 5.0 * i;
      model.Electrodes[static_cast<std::size_t>(i)].label = i + 1;
    }
    apr p;
    for (int i = 0; i < 12; ++i) p.electrodes.push_back(i);
    model.Profiles.push_back(p);
    // Has to follow the push_back, or the new profile would not be in the model yet.
    FindProfileOrigins(model);
    params.switchMode.mode = 0;
    params.switchMode.CurrentList = {0.2, 0.1, 0.05};
    // The list runs from strong to weak, so the maximum index 0 lies below the minimum index 2.
    // With such a pair the current is not stepped down: rows are made at index 0, which is 0.2 A,
    // or dropped.
    params.minCurrentIndex = 2;
    params.maxCurrentIndex = 0;
    params.resistivityText = "100";
    params.minSignalText = "0,001";
    params.maxSignalText = "1e9";
  }

  // Some rows already in the table, and a history that holds them.
  void WithExistingProtocol() {
    MeasurementTable& t = model.Measurements;
    for (int i = 0; i < 3; ++i) {
      MeasurementRow r = Positions(-1, i, i + 1, i + 2, 2);
      r[col::Error] = 0;
      t.push_back(r);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on without a snapshot.
    ASSERT_TRUE(TakeHistorySnapshot(model));
  }

  SurveyModel model;
  GenerationParams params;
  ScriptedPrompt prompt;
};

TEST_F(GenerationTest, NeedsACableAndAProfile) {
  struct Case {
    bool electrodes, profiles;
    const char* message;
  } cases[] = {{false, true, "Создайте сначала косу"}, {false, false, "Создайте сначала косу"},
               {true, false, "Создайте профиль"}};
  // The second case lacks both cable and profile and still expects the cable message, which fixes
  // the order of the two checks.
  for (const auto& c : cases) {
    SurveyModel m = model;
    if (!c.electrodes) m.Electrodes.clear();
    if (!c.profiles) m.Profiles.clear();
    m.Measurements.push_back(Positions(-1, 0, 1, 2));
    // Without electrodes the snapshot is allowed to fail; its result counts only for the case that
    // has a cable.
    ASSERT_TRUE(TakeHistorySnapshot(m) || !c.electrodes);
    // Copied after the snapshot, so that an equal history slot below means the refused call
    // neither added nor cleared one.
    const SurveyModel before = m;
    for (bool replace : {false, true}) {
      ScriptedPrompt p;
      const GenerationResult r =
          replace ? CreateNewProtocol(m, params, p) : AddArrayToProtocol(m, params, p);
      EXPECT_FALSE(r.generated);
      EXPECT_FALSE(r.changes.Any());
      EXPECT_EQ(p.Messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(m.Measurements, before.Measurements);
      EXPECT_EQ(NewestHistorySlot(m), NewestHistorySlot(before));
    }
  }
}

TEST_F(GenerationTest, MalformedNumbersChangeNothing) {
  WithExistingProtocol();
  // The pointer to member lets each case spoil one text and leave the other two valid. The texts
  // fail in different ways: letters, a space between digits, a second comma, nothing at all, and
  // 1e999, which is beyond the range of a double.
  struct Case {
    std::string GenerationParams::*field;
    const char* text;
    const char* label;
  } cases[] = {
      {&GenerationParams::resistivityText, "abc", "Сопротивление"},
      {&GenerationParams::resistivityText, "5 0", "Сопротивление"},
      {&GenerationParams::minSignalText, "1,2,3", "Минимальный сигнал, мВ"},
      {&GenerationParams::maxSignalText, "", "Максимальный сигнал, мВ"},
      {&GenerationParams::maxSignalText, "1e999", "Максимальный сигнал, мВ"},
  };
  for (const auto& c : cases) {
    GenerationParams p = params;
    p.*c.field = c.text;
    for (bool replace : {false, true}) {
      const SurveyModel before = model;
      // A new prompt for each call, so that exactly one message can be expected.
      ScriptedPrompt asked;
      const GenerationResult r =
          replace ? CreateNewProtocol(model, p, asked) : AddArrayToProtocol(model, p, asked);
      EXPECT_FALSE(r.generated) << c.text;
      EXPECT_FALSE(r.changes.Any());
      ASSERT_EQ(asked.Messages().size(), 1u);
      EXPECT_EQ(asked.Messages()[0],
                std::string("Не число в поле \"") + c.label + "\": \"" + c.text + "\"");
      EXPECT_EQ(model.Measurements, before.Measurements);
      // A successful CreateNewProtocol empties the history, so reading the numbers only after that
      // step would be caught here.
      EXPECT_NE(NewestHistorySlot(model), -1) << "history must survive a refused generation";
    }
  }
  // Switched only after the loop, because the labels compared there are the Russian ones.
  SetMessageLanguage(kLanguageEnglish);
  EXPECT_EQ(InvalidGenerationInputText(0, "x"), "Not a number in \"Resistivity\": \"x\"");
}

TEST_F(GenerationTest, CommaIsTheDecimalPointOfTheSignalBounds) {
  // Profile of three electrodes (x 15, 25, 35): the only "AMN" row (1, -1, 2, 3) has
  // K = 40 pi; at 0.05 A and 0.94 ohm m its signal is about 0.37 mV.
  model.Profiles[0].electrodes = {3, 5, 7};
  params.poleDipole.order = kAfterSource;
  params.resistivityText = "0,94";
  // Equal indexes pin the current to 0.05 A. The signal is 0.05 * 0.94 / (40 pi), about 0.37 mV,
  // which lies between the two minima tried, 0.5 and 0.3. If the comma ended the number, 0,5 would
  // become 0 and the first run would add the row as well.
  params.maxCurrentIndex = 2;
  params.minCurrentIndex = 2;
  params.minSignalText = "0,5";
  SurveyModel low = model;
  EXPECT_EQ(AddArrayToProtocol(low, params, prompt).rowsAdded, 0u);
  params.minSignalText = "0,3";
  SurveyModel high = model;
  EXPECT_EQ(AddArrayToProtocol(high, params, prompt).rowsAdded, 1u);
  // Only the empty generation says why nothing came of it.
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{NothingGeneratedText(false)});
}

TEST_F(GenerationTest, UnsortedProfileIsSortedAndPositionsBecomeElectrodes) {
  model.Profiles[0].electrodes = {7, 3, 5};
  params.poleDipole.order = kAfterSource;
  const GenerationResult r = AddArrayToProtocol(model, params, prompt);
  ASSERT_TRUE(r.generated);
  EXPECT_EQ(model.Profiles[0].electrodes, (arofintM{3, 5, 7}));
  EXPECT_TRUE(r.changes.Has(Change::Profiles));
  EXPECT_TRUE(r.changes.Has(Change::RowSet));
  ASSERT_EQ(model.Measurements.size(), 1u);
  // The generator writes places: source 1, receiver 2 and 3. In the sorted profile these are
  // electrodes 3, 5 and 7, and the single source electrode moves from A to B, leaving -1 in A.
  const MeasurementRow& row = model.Measurements[0];
  EXPECT_EQ(row[col::A], -1);
  EXPECT_EQ(row[col::B], 3);
  EXPECT_EQ(row[col::M], 5);
  EXPECT_EQ(row[col::N], 7);
  EXPECT_EQ(row[col::Selected], 1);
  EXPECT_EQ(row[col::ArrayCode], 1);  // the generator's code stays
  EXPECT_EQ(row[col::Profile], 0);
  EXPECT_EQ(row[col::Error], 0);
  // The factor must be the one for the stored electrode indexes, so it is compared after places
  // have been translated.
  EXPECT_EQ(row[col::K], GeometricFactor(model.Electrodes, -1, 3, 5, 7, false));
  EXPECT_NE(row[col::Depth], MissingValue);
  EXPECT_NE(row[col::MnClass], MissingValue);  // receiver-length classes were recomputed

  // Already sorted: no profile change.
  EXPECT_FALSE(AddArrayToProtocol(model, params, prompt).changes.Has(Change::Profiles));
}

TEST_F(GenerationTest, NewRowsAreSortedBeforeTheyAreAppended) {
  WithExistingProtocol();
  params.poleDipole.order = kBeforeSource;
  // Sources are the multiples of the step, and 12 is the only one among twelve places. Its
  // receivers are (10, 11) down to (1, 2), hence ten rows.
  params.poleDipole.sourceStep = 12;  // one source, electrode 12 (index 11)
  const GenerationResult r = AddArrayToProtocol(model, params, prompt);
  ASSERT_EQ(r.rowsAdded, 10u);
  ASSERT_EQ(model.Measurements.size(), 13u);
  // Generated from the source outward, stored by ascending receiver centre.
  for (std::size_t i = 4; i < model.Measurements.size(); ++i) {
    // Rows 0 to 2 are the old ones and row 3 is the first new one, so the first pair of new rows
    // is 3 and 4. M has to climb from 0 to 9 although the generator wrote it from 9 down.
    EXPECT_LT(model.Measurements[i - 1][col::M], model.Measurements[i][col::M]);
  }
  EXPECT_EQ(model.Measurements[3][col::B], 11);
}

TEST_F(GenerationTest, VesMPageYieldsNothing) {
  WithExistingProtocol();
  model.Measurements[1][col::Error] = 2;  // stale
  params.page = kPageVesM;
  const MeasurementTable rows = model.Measurements;

  const GenerationResult add = AddArrayToProtocol(model, params, prompt);
  // True means that the run was carried out, not that it gave rows; refused input returns false.
  EXPECT_TRUE(add.generated);
  EXPECT_EQ(add.rowsAdded, 0u);
  EXPECT_FALSE(add.changes.Has(Change::RowSet));
  EXPECT_TRUE(add.changes.Has(Change::RowValues));  // re-marked
  EXPECT_EQ(model.Measurements.size(), rows.size());
  // The marks of existing rows are recomputed even when nothing is appended, which is why
  // RowValues is reported without RowSet.
  EXPECT_EQ(model.Measurements[1][col::Error], 0);
  EXPECT_FALSE(model.MnClasses.empty());

  const GenerationResult create = CreateNewProtocol(model, params, prompt);
  EXPECT_TRUE(create.generated);
  EXPECT_TRUE(model.Measurements.empty());
  EXPECT_TRUE(model.MnClasses.empty());  // no receiver-length classes of rows that are gone
  EXPECT_TRUE(create.changes.Has(Change::RowSet));
  EXPECT_TRUE(create.changes.Has(Change::HistoryCleared));
  EXPECT_EQ(NewestHistorySlot(model), -1);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>(2, NothingGeneratedText(false)));
}

// The fine-tuning dialog with nothing ticked gives no row, and says so in the
// program's language; the signal rule's empty result says its own reason.
TEST_F(GenerationTest, AnEmptyGenerationSaysWhy) {
  struct EmptyManual final : ManualRowSource {
    int ArrayKind() const override { return kManualPoleDipole; }
    void BuildRows(const ManualRowRequest&, MeasurementTable&) const override {}
  } manual;
  struct Case {
    int language;
    bool manual;
    const char* text;
  } cases[] = {
      {kLanguageRussian, true,
       "Не составлено ни одного измерения: в окне «Тонкая настройка» не отмечен ни один разнос. "
       "Отметьте разносы для измерения или снимите «Ручная настройка»."},
      {kLanguageEnglish, true,
       "No measurement was generated: no spacing is ticked in the \"Manual settings\" window. "
       "Tick the spacings to measure there, or untick \"Manual settings\"."},
      {kLanguageRussian, false,
       "Не составлено ни одного измерения: параметры установки, сигнала и тока не дают ни одного измерения."},
      {kLanguageEnglish, false, "No measurement was generated: the array, signal and current settings give none."},
  };
  for (const Case& c : cases) {
    SetMessageLanguage(c.language);
    SurveyModel m = model;
    ScriptedPrompt p;
    GenerationParams g = params;
    g.page = kPagePoleDipole;
    g.poleDipoleManual = c.manual;
    // Set in both kinds of case. Without the tick the dialog is not used, and the signal bound
    // empties the result instead, which selects the other text.
    g.manual = &manual;
    if (!c.manual) g.minSignalText = "1000000000";  // no row reaches it
    const GenerationResult r = AddArrayToProtocol(m, g, p);
    EXPECT_EQ(r.rowsAdded, 0u) << c.text;
    EXPECT_EQ(p.Messages(), std::vector<std::string>{c.text});
  }
  SetMessageLanguage(kLanguageRussian);
}

TEST_F(GenerationTest, CreateReplacesTheTableAndClearsTheHistory) {
  WithExistingProtocol();
  params.page = kPageWenner;
  const GenerationResult r = CreateNewProtocol(model, params, prompt);
  ASSERT_TRUE(r.generated);
  EXPECT_TRUE(r.changes.Has(Change::HistoryCleared));
  EXPECT_EQ(NewestHistorySlot(model), -1);
  // Had the three earlier rows stayed, the table would be three longer than the count.
  EXPECT_EQ(r.rowsAdded, model.Measurements.size());
  EXPECT_FALSE(model.Measurements.empty());
  for (const auto& row : model.Measurements) EXPECT_EQ(row[col::ArrayCode], 5);
  EXPECT_TRUE(model.PseudoSectionDirty);
  EXPECT_TRUE(model.RegroupPending);
}

TEST_F(GenerationTest, AppendingTwiceDoublesAndRepeatsAreFlagged) {
  params.page = kPageDipoleDipole;
  params.dipoleDipole.order = kAfterSource;  // no reciprocal pairs within one run
  params.checks.reciprocity = true;
  AddArrayToProtocol(model, params, prompt);
  const std::size_t once = model.Measurements.size();
  ASSERT_GT(once, 0u);
  AddArrayToProtocol(model, params, prompt);
  ASSERT_EQ(model.Measurements.size(), 2 * once);
  // Of two equal rows only the later one is marked, so the first run keeps 0 throughout while its
  // repeats get 2.
  for (std::size_t i = 0; i < once; ++i) EXPECT_EQ(model.Measurements[i][col::Error], 0) << i;
  for (std::size_t i = once; i < 2 * once; ++i) {
    EXPECT_EQ(model.Measurements[i][col::Error], 2) << i;
  }
  // With the error display off the new rows keep MissingValue.
  params.errorDisplay = false;
  AddArrayToProtocol(model, params, prompt);
  EXPECT_EQ(model.Measurements.back()[col::Error], MissingValue);
}

TEST_F(GenerationTest, MaximalCurrentAtOrBelowTheMinimalIndex) {
  params.page = kPageDipoleDipole;
  params.maxCurrentIndex = 1;
  params.minCurrentIndex = 2;
  params.maxSignalText = "20";  // some quadruples too strong
  AddArrayToProtocol(model, params, prompt);
  ASSERT_FALSE(model.Measurements.empty());
  // The maximum index 1 is not above the minimum index 2, so a quadruple over 20 mV is dropped
  // instead of being measured at a weaker current.
  for (const auto& row : model.Measurements) EXPECT_EQ(row[col::Current], 1);
}

TEST_F(GenerationTest, Zude64ModeSwitchesTheParityRuleOn) {
  params.poleDipole.mnStart = 2;
  params.poleDipole.mnMax = 2;
  SurveyModel rud = model;
  EXPECT_GT(AddArrayToProtocol(rud, params, prompt).rowsAdded, 0u);
  // Two places apart the electrode numbers differ by 2, which this mode does not accept. The
  // receiver would have to grow to 3, past the maximum of 2, so the settings that gave rows in
  // mode 0 give none.
  params.switchMode.mode = 2;
  SurveyModel zude = model;
  EXPECT_EQ(AddArrayToProtocol(zude, params, prompt).rowsAdded, 0u);
}

TEST_F(GenerationTest, FineTuningDialogRowsReplaceTheGenerator) {
  FakeDialog dialog;
  // With the sorted profile 2, 4, 6, 8, 10 the first row becomes B 4, M 8, N 10. The second has
  // source 2 and receiver 6, 4, which is turned round to 4, 6; it then sorts ahead because its
  // source comes first.
  dialog.rows = {Positions(2, -1, 4, 5), Positions(1, -1, 3, 2, 2)};
  params.manual = &dialog;
  params.poleDipole.order = kBeforeSource;
  params.dipoleDipole.order = kAfterSource;
  params.maxCurrentIndex = 1;
  model.Profiles[0].electrodes = {10, 8, 6, 4, 2};  // positions 1..5: electrodes 2, 4, 6, 8, 10

  struct Case {
    int page;
    bool tick;
    int kind;
    bool dialogUsed;
  } cases[] = {
      {kPagePoleDipole, true, kManualPoleDipole, true},
      {kPagePoleDipole, false, kManualPoleDipole, false},
      {kPagePoleDipole, true, kManualDipoleDipole, false},
      {kPageDipoleDipole, true, kManualDipoleDipole, true},
      {kPageVes, true, kManualSounding, true},
      {kPageWenner, true, kManualPoleDipole, false},
  };
  for (const auto& c : cases) {
    SurveyModel m = model;
    GenerationParams p = params;
    p.page = c.page;
    // All three ticks are set together, so the page and the dialog's kind alone decide whether the
    // dialog is asked.
    p.poleDipoleManual = p.dipoleDipoleManual = p.vesManual = c.tick;
    dialog.kind = c.kind;
    dialog.calls = 0;
    AddArrayToProtocol(m, p, prompt);
    EXPECT_EQ(dialog.calls, c.dialogUsed ? 1 : 0) << c.page << c.tick << c.kind;
    if (!c.dialogUsed) continue;
    const int order = c.page == kPagePoleDipole ? kBeforeSource
                      : c.page == kPageDipoleDipole ? kAfterSource
                                                    : 0;
    EXPECT_EQ(dialog.seen.order, order);
    EXPECT_EQ(dialog.seen.maxCurrentIndex, 1);
    EXPECT_EQ(dialog.seen.profileIndex, 0);
    // The request carries the whole cable of twelve electrodes, not just the five of the profile.
    EXPECT_EQ(dialog.seen.electrodes.size(), 12u);
    ASSERT_EQ(m.Measurements.size(), 2u);
    // Canonical, sorted by source, positions taken as places of the sorted profile.
    EXPECT_EQ(m.Measurements[0][col::B], 2);
    EXPECT_EQ(m.Measurements[0][col::M], 4);
    EXPECT_EQ(m.Measurements[0][col::N], 6);
    EXPECT_EQ(m.Measurements[1][col::B], 4);
    EXPECT_EQ(m.Measurements[1][col::M], 8);
    EXPECT_EQ(m.Measurements[1][col::N], 10);
  }

  // A dialog row outside the profile: nothing changes.
  dialog.kind = kManualPoleDipole;
  // Place 6 does not exist in a profile of five. The profile is still unsorted at this point and
  // has to stay so after the throw, so its sorted order must not be stored before the rows are
  // translated.
  dialog.rows.push_back(Positions(6, -1, 1, 2));
  params.poleDipoleManual = true;
  const SurveyModel before = model;
  EXPECT_THROW(AddArrayToProtocol(model, params, prompt), std::out_of_range);
  EXPECT_EQ(model.Measurements, before.Measurements);
  EXPECT_EQ(model.Profiles, before.Profiles);
}

TEST_F(GenerationTest, InputsOutOfRangeThrowBeforeAnyChange) {
  WithExistingProtocol();
  // Left out of order on purpose: sorting ahead of the range checks would alter the profile and
  // fail the comparison.
  model.Profiles[0].electrodes = {5, 3};
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. Several cases go just one
    // past the end: current index 3 of three currents, electrode 12 of twelve.
    void (*apply)(GenerationParams&, SurveyModel&);
  } cases[] = {
      {"page", [](GenerationParams& p, SurveyModel&) { p.page = 6; }},
      {"max current", [](GenerationParams& p, SurveyModel&) { p.maxCurrentIndex = 3; }},
      {"min current", [](GenerationParams& p, SurveyModel&) { p.minCurrentIndex = -1; }},
      {"profile", [](GenerationParams& p, SurveyModel&) { p.activeProfile = 1; }},
      {"profile electrode", [](GenerationParams&, SurveyModel& m) { m.Profiles[0].electrodes.push_back(12); }},
      {"source step", [](GenerationParams& p, SurveyModel&) { p.poleDipole.sourceStep = 0; }},
  };
  for (const auto& c : cases) {
    SurveyModel m = model;
    GenerationParams p = params;
    c.apply(p, m);
    const SurveyModel before = m;
    EXPECT_THROW(CreateNewProtocol(m, p, prompt), std::out_of_range) << c.what;
    EXPECT_EQ(m.Measurements, before.Measurements) << c.what;
    EXPECT_EQ(m.Profiles, before.Profiles) << c.what;
    EXPECT_NE(NewestHistorySlot(m), -1) << c.what;
  }
}

// The entered value comes first, the values that bound it after. When an upper limit falls below
// the lower one, the lower one wins: half of one electrode is 0, yet the AB length stays 1. A
// symmetric spacing may reach a third of the count, 4 of 12, and a gradient receiver AB - 2, so 8
// for an AB of 10.
TEST(ArrayPageLimits, RulesLookOnlyAtTheValuesOfTheMoment) {
  struct Case {
    const char* what;
    int got, want;
  } cases[] = {
      {"MN start above maximum", LimitMnStart(5, 3), 3},
      {"MN start fine", LimitMnStart(2, 3), 2},
      {"MN maximum below start", LimitMnMax(1, 2), 2},
      {"source step above count", LimitSourceStep(30, 24), 24},
      {"AB above half the count", LimitDipoleLength(13, 24), 12},
      {"AB with one electrode", LimitDipoleLength(1, 1), 1},  // 0 is below the edit's range
      {"Wenner start above max", LimitSymmetricStart(5, 4, 24), 4},
      {"Wenner start above a third", LimitSymmetricStart(5, 8, 12), 4},
      {"Wenner max 8 of 24", LimitSymmetricMax(8, 1, 24), 8},
      {"Wenner max 8 of 12", LimitSymmetricMax(8, 1, 12), 4},
      {"Wenner max below start", LimitSymmetricMax(2, 3, 24), 3},
      {"gradient start above AB - 2", LimitGradientStart(9, 9, 10), 8},
      {"gradient max above AB - 2", LimitGradientMax(9, 1, 10), 8},
      {"gradient max below start", LimitGradientMax(1, 3, 10), 3},
      {"gradient AB above count", LimitGradientLength(30, 24), 24},
      {"edit range", LimitMnStart(150, 200), 100},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
}  // namespace tarv
