/*
 * Checks the edits a user can make in the cable grid: typing into a cell, switching an electrode's
 * remote flag and right-clicking to fill or renumber a column. The functions under test change a
 * SurveyModel in place and return which parts changed, and for a refused cell also the reason.
 * Grid rows count from 1 with the header as row 0, so row k stands for Electrodes[k - 1].
 * InputPrompt plays the user for the dialogs, and Controls supplies the form settings that the
 * rules depend on. Many tests compare the model with a copy taken before the edit, since a refused
 * edit must leave it untouched.
 */
#include "model/cable_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "model/messages.h"
#include "model/number_text.h"
#include "support/language_guard.h"
#include "support/typed_texts.h"

namespace tarv {
namespace {

// Answers input boxes from a list and records the caption and the preset text.
class InputPrompt : public Prompt {
 public:
  explicit InputPrompt(std::deque<std::optional<std::string>> answers = {}) : answers_(std::move(answers)) {}
  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool YesNo(std::string_view) override {
    ++questions;
    return false;
  }
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override {
    captions.emplace_back(caption);
    labels.emplace_back(label);
    presets.emplace_back(initial);
    // When the answers run out, the box counts as cancelled. A test that passes no answers can
    // therefore still prove that no box was opened, by finding presets empty.
    if (answers_.empty()) return std::nullopt;
    auto a = answers_.front();
    answers_.pop_front();
    return a;
  }
  std::vector<std::string> messages, captions, labels, presets;
  int questions = 0;

 private:
  std::deque<std::optional<std::string>> answers_;
};

// Electrodes stand 5 apart from x = 0 and are numbered from 1, so index 2 has x = 10 and label 3.
// Chainage is not computed here; a test that compares whole electrodes after an edit has to do
// that itself.
SurveyModel Cable(int count) {
  SurveyModel m;
  m.Electrodes.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    m.Electrodes[i].x = 5.0 * i;
    m.Electrodes[i].label = i + 1;
  }
  return m;
}

// The spacing stays text, as it is typed on the form, so that tests can also pass an empty or
// malformed one.
CableEditControls Controls(int switchMode, int surveyType = 0, std::string spacing = "5") {
  CableEditControls c;
  c.switchMode = switchMode;
  c.surveyType = surveyType;
  c.spacingText = std::move(spacing);
  return c;
}

TEST(CableCells, EditPermissions) {
  // Y can be edited only for survey types 1 and 4, while the other columns are tried with a type
  // or two. Column 7 lies outside the known columns and must be refused rather than treated as a
  // number cell.
  struct Case {
    int column, surveyType;
    bool editable;
  } cases[] = {
      {cablecol::Number, 0, false}, {cablecol::X, 0, true},  {cablecol::Y, 0, false},
      {cablecol::Y, 1, true},       {cablecol::Y, 2, false}, {cablecol::Y, 3, false},
      {cablecol::Y, 4, true},       {cablecol::Z, 2, true},  {cablecol::Label, 0, true},
      {cablecol::Remote, 0, true},  {cablecol::Elevation, 3, true}, {7, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanEditCableCell(c.column, c.surveyType), c.editable) << c.column << " " << c.surveyType;
  }
}

TEST(CableCells, LabelRulesBySwitchMode) {
  // A remote electrode takes a fraction or a negative number. A switched one needs a whole number
  // of at least 1, except in mode 2, where 0 and -1 pass too but 2.5 still does not. An empty text
  // is refused even for a remote electrode.
  struct Case {
    int mode;
    bool remote;
    const char* text;
    bool accepted;
  } cases[] = {
      {0, false, "2.5", false}, {2, false, "2.5", false}, {0, true, "2.5", true},
      {3, true, "-7.25", true},
      // The layout gives a RUD cable's first switched electrode 0, but typing 0 is
      // refused in every mode but ZUDe64.
      {0, false, "0", false},   {1, false, "0", false},   {2, false, "0", true},
      {3, false, "0", false},   {0, false, "-1", false},  {1, false, "-1", false},
      {2, false, "-1", true},   {3, false, "1", true},    {0, false, "12", true},
      {0, false, "abc", false}, {2, true, "", false},     {0, false, "3,0", true},
  };
  for (const Case& c : cases) {
    SurveyModel m = Cable(3);
    m.Electrodes[1].remote = c.remote ? 1 : 0;
    m.PseudoSectionDirty = false;
    const CellEditResult r = ValidateCableCell(m, 2, cablecol::Label, c.text, Controls(c.mode));
    EXPECT_EQ(r.accepted, c.accepted) << c.mode << " '" << c.text << "'";
    // The refill is asked for after a refused label as well, so the caller must not tie it to
    // accepted.
    EXPECT_TRUE(r.refillProtocolGrid) << "the protocol grid shows labels";
    if (c.accepted) {
      // The expected value goes through the number reader too, because "3,0" with a decimal comma
      // has to be stored as 3.
      EXPECT_EQ(m.Electrodes[1].label, StrToFloatChecked(c.text)) << c.text;
      EXPECT_EQ(r.changes, Change::Electrodes);
    } else {
      EXPECT_EQ(m.Electrodes[1].label, 2) << "a refused label leaves the old one: " << c.text;
      EXPECT_FALSE(r.changes.Any());
    }
  }
}

TEST(CableCells, Coordinates) {
  SurveyModel m = Cable(3);
  m.PseudoSectionDirty = false;
  // A negative depth is refused with its reason, never stored as another value.
  m.Electrodes[0].SetDepth(1);
  const CellEditResult negative = ValidateCableCell(m, 1, cablecol::Z, "-3", Controls(0));
  EXPECT_FALSE(negative.accepted);
  EXPECT_EQ(negative.reason, NegativeDepthNote());
  EXPECT_FALSE(negative.reason.empty());
  EXPECT_EQ(m.Electrodes[0].z, 1);
  // mirrorZ is kept at -z, so a refused depth must leave both fields alone and an accepted one
  // must move both: 2.5 gives -2.5.
  EXPECT_EQ(m.Electrodes[0].mirrorZ, -1);
  EXPECT_FALSE(m.PseudoSectionDirty);
  EXPECT_TRUE(ValidateCableCell(m, 1, cablecol::Z, "0", Controls(0)).accepted);
  EXPECT_EQ(m.Electrodes[0].z, 0);
  EXPECT_EQ(m.Electrodes[0].mirrorZ, 0);
  EXPECT_TRUE(m.PseudoSectionDirty);
  EXPECT_TRUE(ValidateCableCell(m, 1, cablecol::Z, "2,5", Controls(0)).accepted);
  EXPECT_EQ(m.Electrodes[0].mirrorZ, -2.5);
  // The middle character is the letter O, not a zero. The number must not be cut off at 1.
  const CellEditResult malformed = ValidateCableCell(m, 1, cablecol::Z, "1O1", Controls(0));
  EXPECT_FALSE(malformed.accepted);
  EXPECT_EQ(malformed.reason, QuotedTypedText("1O1") + " — не число.") << "a malformed number says so";
  EXPECT_TRUE(ValidateCableCell(m, 2, cablecol::Y, "7", Controls(0, 1)).accepted);
  EXPECT_EQ(m.Electrodes[1].y, 7);
  EXPECT_TRUE(ValidateCableCell(m, 3, cablecol::Elevation, "101", Controls(0)).accepted);
  EXPECT_EQ(m.Electrodes[2].elevation, 101);
  EXPECT_FALSE(ValidateCableCell(m, 3, cablecol::Elevation, "1O1", Controls(0)).accepted);
  EXPECT_EQ(m.Electrodes[2].elevation, 101);
  EXPECT_TRUE(ValidateCableCell(m, 2, cablecol::X, "3", Controls(0)).accepted);
  EXPECT_EQ(m.Electrodes[1].x, 3);
  EXPECT_EQ(m.Electrodes[1].label, 2) << "a switched electrode keeps its label";
  EXPECT_DOUBLE_EQ(m.Electrodes[1].chainage, 3) << "chainage follows";
  EXPECT_FALSE(ValidateCableCell(m, 2, cablecol::Remote, "1", Controls(0)).accepted);
  // With three electrodes, row 4 is past the end and row 0 is the header. Both are caller errors
  // and throw, unlike bad text, which comes back as a refusal.
  EXPECT_THROW(ValidateCableCell(m, 4, cablecol::X, "1", Controls(0)), std::out_of_range);
  EXPECT_THROW(ValidateCableCell(m, 0, cablecol::X, "1", Controls(0)), std::out_of_range);
}

// A typed value that changes the electrode runs the hook once, right before it is
// stored (the window takes its undo step there, of the survey as it was); a value
// the electrode holds already, a refused one and the remote column run it never.
TEST(CableCells, TheHookRunsOnceRightBeforeAValueChangesTheElectrode) {
  struct Case {
    int column;
    const char* text;
    bool remote;
    bool changes;
  } cases[] = {
      {cablecol::X, "7", false, true},          {cablecol::X, "5", false, false},
      {cablecol::X, "5,0", false, false},       {cablecol::X, "abc", false, false},
      {cablecol::Y, "7", false, true},          {cablecol::Y, "0", false, false},
      {cablecol::Z, "2", false, true},          {cablecol::Z, "0", false, false},
      {cablecol::Z, "-3", false, false},        {cablecol::Elevation, "101", false, true},
      {cablecol::Elevation, "0.0", false, false}, {cablecol::Label, "12", false, true},
      {cablecol::Label, "2", false, false},     {cablecol::Label, "2.5", false, false},
      {cablecol::Remote, "1", false, false},
      // A remote electrode's number follows its x: the x it has changes the number.
      {cablecol::X, "5", true, true},           {cablecol::X, "10", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " '" + c.text + "'" + (c.remote ? " remote" : ""));
    SurveyModel m = Cable(3);
    // By the rule that RemoteLabelFollowsX checks, a remote electrode at x = 5 with spacing 5 gets
    // the number 5 / 5 = 1 in mode 0. The cable holds 2, so typing the x it already has still
    // changes the electrode and must run the hook.
    m.Electrodes[1].remote = c.remote ? 1 : 0;
    // Chainage is brought up to date before the copy is taken. Otherwise an edit that stores
    // nothing new could still differ from the copy just by recomputing it.
    ComputeChainage(m.Electrodes, m.Profiles);
    const elecarray before = m.Electrodes;
    int calls = 0;
    // Survey type 1 is one of the two types in which Y can be edited, so the Y cases are real
    // edits.
    const CellEditResult r = ValidateCableCell(m, 2, c.column, c.text, Controls(0, 1), [&] {
      ++calls;
      EXPECT_EQ(m.Electrodes, before) << "the hook sees the electrode as it was";
    });
    EXPECT_EQ(calls, c.changes ? 1 : 0);
    EXPECT_EQ(m.Electrodes != before, c.changes) << "accepted " << r.accepted;
  }
}

// Every cell of the grid that takes a typed number, over every text: the number a
// careful user means is stored as it reads, anything else is refused with its own
// reason and leaves the whole cable as it was.
TEST(CableCells, EveryNumberCellTakesWhatTheUserMeans) {
  struct Column {
    int column;
    bool remote;  // the edited electrode's kind (the label rule differs)
    TypedQuantity quantity;
  } columns[] = {
      {cablecol::X, false, TypedQuantity::X},         {cablecol::Y, false, TypedQuantity::Y},
      {cablecol::Z, false, TypedQuantity::Depth},     {cablecol::Elevation, false, TypedQuantity::Elevation},
      {cablecol::Label, false, TypedQuantity::ElectrodeNumber},
      {cablecol::Label, true, TypedQuantity::ElectrodeNumber},
  };
  // The reasons are texts in the current language, so the whole table runs once for each language.
  // The scope object has to live as long as the edits and the expected texts built beside them.
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    const testing::MessageLanguageScope scope(language);
    for (const Column& k : columns) {
      for (const testing::TypedText& t : testing::TypedTexts()) {
        SurveyModel m = Cable(3);
        m.Electrodes[1].remote = k.remote ? 1 : 0;
        // Elevation and depth start away from 0, so a text wrongly read as 0 would show up as a
        // changed electrode.
        m.Electrodes[1].elevation = 120;
        m.Electrodes[1].SetDepth(1);
        const SurveyModel before = m;
        // Mode 3 applies the strict label rule to switched electrodes, and it leaves a remote
        // electrode's number alone when x changes.
        const CellEditResult r = ValidateCableCell(m, 2, k.column, t.text, Controls(3, 1));
        const std::string what = std::to_string(k.column) + (k.remote ? " remote" : "") + " '" + t.text + "'";
        // The rules of the cell on top of the number: a depth is not negative, a
        // switched electrode's number is whole and at least 1.
        bool stored = t.fault == TypedNumberFault::None;
        // The expected reason starts as the general note for the number and its quantity. The two
        // rules below replace it where the cell has a stricter say.
        std::string reason = TypedNumberNote(ReadTypedNumber(t.text), t.text, k.quantity);
        // A negative depth beyond the limit is reported as negative, not as too large, so
        // BeyondLimit is let in here. Other faults keep their own note because they leave no
        // number to judge.
        if (k.column == cablecol::Z && (t.fault == TypedNumberFault::None || t.fault == TypedNumberFault::BeyondLimit) &&
            t.value < 0) {
          stored = false;
          reason = NegativeDepthNote();
        }
        // Wholeness is checked before the lower bound: -2.5 breaks both rules and is told to be
        // whole, while -2 is told to be at least 1. A text already refused keeps its first reason.
        if (k.column == cablecol::Label && !k.remote && stored && (t.value != std::trunc(t.value) || t.value < 1)) {
          stored = false;
          reason = language == kLanguageEnglish ? "A switched electrode's number must be " : "Номер коммутируемого электрода должен быть ";
          reason += t.value != std::trunc(t.value) ? (language == kLanguageEnglish ? "whole." : "целым.")
                                                   : (language == kLanguageEnglish ? "at least 1." : "не меньше 1.");
        }
        EXPECT_EQ(r.accepted, stored) << what;
        if (!stored) {
          EXPECT_EQ(r.reason, reason) << what;
          EXPECT_FALSE(r.changes.Any()) << what;
          EXPECT_EQ(m.Electrodes, before.Electrodes) << what << ": nothing stored";
          continue;
        }
        EXPECT_EQ(r.reason, "") << what;
        const elecrec& e = m.Electrodes[1];
        const double held = k.column == cablecol::X   ? e.x
                            : k.column == cablecol::Y ? e.y
                            : k.column == cablecol::Z ? e.z
                            : k.column == cablecol::Elevation ? e.elevation
                                                              : e.label;
        EXPECT_EQ(held, t.value) << what;
        // -0 and 0 compare as equal, so the check above cannot tell them apart and the sign is
        // compared separately.
        EXPECT_EQ(std::signbit(held), std::signbit(t.value)) << what << ": -0 is stored as 0";
      }
    }
  }
}

// "." and "E5" read as 0 everywhere else: in the cable grid they moved an electrode
// to 0 without a word.
TEST(CableCells, ALonePointMovesNoElectrode) {
  // The third electrode has x = 10 and elevation 104, both far from 0, so a text taken as 0 would
  // be noticed in either column.
  SurveyModel m = Cable(3);
  m.Electrodes[2].elevation = 104;
  for (const char* text : {".", "E5", "-."}) {
    for (int column : {cablecol::X, cablecol::Elevation}) {
      const CellEditResult r = ValidateCableCell(m, 3, column, text, Controls(3));
      EXPECT_FALSE(r.accepted) << text;
      EXPECT_FALSE(r.reason.empty()) << text;
    }
  }
  EXPECT_EQ(m.Electrodes[2].x, 10);
  EXPECT_EQ(m.Electrodes[2].elevation, 104);
}

TEST(CableCells, RemoteLabelFollowsX) {
  struct Case {
    int mode;
    const char* spacing;
    double label;
  } cases[] = {
      {0, "5", -2},  {2, "5", -1},  {1, "5", 9},  {3, "5", 9},
      {0, "4", -2.5},  // not brought to a whole number
      {0, "0", 9},   {0, "abc", 9}, {2, "", 9},  // no usable spacing: the label stays
  };
  for (const Case& c : cases) {
    // The x typed below is -10. Mode 0 divides it by the spacing, -10 / 5 = -2 or -10 / 4 = -2.5,
    // and mode 2 counts one higher, -2 + 1 = -1. Modes 1 and 3 leave the 9 set here, as does a
    // spacing of 0 or one that is not a number.
    SurveyModel m = Cable(2);
    m.Electrodes[0].remote = 1;
    m.Electrodes[0].label = 9;
    ASSERT_TRUE(ValidateCableCell(m, 1, cablecol::X, "-10", Controls(c.mode, 0, c.spacing)).accepted);
    EXPECT_EQ(m.Electrodes[0].x, -10);
    EXPECT_EQ(m.Electrodes[0].label, c.label) << c.mode << " " << c.spacing;
  }
}

TEST(RemoteCheckBox, RaisesTheLabelAndWarnsWithRows) {
  const testing::MessageLanguageScope russian(kLanguageRussian);
  SurveyModel m = Cable(3);
  // A label below 1 is raised to 1 when the electrode becomes remote. The label 3 used further
  // down is already high enough and stays.
  m.Electrodes[0].label = -2;
  InputPrompt p;
  EXPECT_EQ(SetElectrodeRemote(m, 1, true, p), Change::Electrodes);
  EXPECT_EQ(m.Electrodes[0].remote, 1);
  EXPECT_EQ(m.Electrodes[0].label, 1);
  EXPECT_TRUE(p.messages.empty());

  // The warning depends on there being measurements: the call above gave none, and a single row is
  // enough to bring it up.
  m.Measurements.emplace_back();
  SetElectrodeRemote(m, 3, true, p);
  EXPECT_EQ(m.Electrodes[2].label, 3);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0], "Некоторые некоммутируемые электроды могут стать измерительными!");

  // Clearing the flag neither raises the label nor warns, so -5 stays and the message count
  // remains 1.
  m.Electrodes[2].label = -5;
  SetElectrodeRemote(m, 3, false, p);
  EXPECT_EQ(m.Electrodes[2].remote, 0);
  EXPECT_EQ(m.Electrodes[2].label, -5);
  EXPECT_EQ(p.messages.size(), 1u);
  EXPECT_THROW(SetElectrodeRemote(m, 4, true, p), std::out_of_range);
}

TEST(RightClick, IncrementsForTheFollowingRows) {
  const testing::MessageLanguageScope russian(kLanguageRussian);
  SurveyModel m = Cable(7);
  InputPrompt p({"2"});
  // Row 4 is the electrode at x = 15. It keeps its place and the increment of 2 builds up from
  // there: 17, 19, 21. Rows above it do not move.
  const RightClickResult r = CableGridRightClick(m, 4, cablecol::X, false, Controls(0, 0, "5"), p);
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(r.electrodeCount, 7);
  EXPECT_EQ(r.changes, Change::Electrodes);
  std::vector<double> x;
  for (const auto& e : m.Electrodes) x.push_back(e.x);
  EXPECT_EQ(x, (std::vector<double>{0, 5, 10, 15, 17, 19, 21}));
  ASSERT_EQ(p.captions.size(), 1u);
  EXPECT_EQ(p.captions[0], "Введите приращение для следующих строк");
  EXPECT_EQ(p.labels[0], "");
  EXPECT_EQ(p.presets[0], "5") << "the spacing is offered";
}

TEST(RightClick, PresetsAndColumns) {
  // The increment starts at the first of three electrodes, so the last one gets it twice: 1.5
  // gives a depth of 3. A negative depth increment is not refused as a typed negative depth is;
  // the depth stops at 0.
  struct Case {
    int column, surveyType;
    const char* answer;
    bool asked;
    const char* preset;
    double last;  // the changed field of the last electrode
  } cases[] = {
      {cablecol::Y, 1, "3", true, "0", 6},   {cablecol::Y, 4, "3", true, "0", 6},
      {cablecol::Y, 0, "3", false, "", 0},   // no Y on a line survey
      {cablecol::Z, 0, "1,5", true, "0", 3}, {cablecol::Z, 0, "-1", true, "0", 0},
      {cablecol::Label, 0, "2", true, "1", 5},  // 1, 3, 5
  };
  for (const Case& c : cases) {
    SurveyModel m = Cable(3);
    InputPrompt p({std::string(c.answer)});
    const RightClickResult r = CableGridRightClick(m, 1, c.column, false, Controls(0, c.surveyType), p);
    EXPECT_EQ(r.electrodeCount, 3);
    // The number of presets is the number of boxes opened. The check has to be an ASSERT because
    // the first preset is read right after it.
    ASSERT_EQ(p.presets.size(), c.asked ? 1u : 0u) << c.column;
    if (c.asked) {
      EXPECT_EQ(p.presets[0], c.preset) << c.column;
    }
    const elecrec& e = m.Electrodes[2];
    const double v = c.column == cablecol::Y ? e.y : c.column == cablecol::Z ? e.z : e.label;
    EXPECT_EQ(v, c.last) << c.column << " " << c.answer;
    if (c.column == cablecol::Z) {
      EXPECT_EQ(e.mirrorZ, -e.z);
    }
  }
}

TEST(RightClick, CancelledOrMalformedAnswersChangeNothing) {
  const testing::MessageLanguageScope english(kLanguageEnglish);
  // A cancelled box says nothing; an answer no cell would take says why, as a refused
  // cell does, and no electrode moves: not even those before the one past the limit.
  struct Case {
    std::optional<std::string> answer;
    int column;
    const char* said;  // nullptr: nothing
  } cases[] = {
      {std::nullopt, cablecol::X, nullptr},
      {"x", cablecol::X, "\"x\" is not a number."},
      {".", cablecol::X, "\".\" is not a number."},
      {"E5", cablecol::X, "\"E5\" is not a number: a digit comes before the exponent, as in 1E5."},
      {"", cablecol::X, "The cell is empty: type a number."},
      {"1e99", cablecol::X, "The coordinate X must lie within ±100 000 000 m."},
      {"6e7", cablecol::X, "The coordinate X must lie within ±100 000 000 m."},  // 1.2e8 at the last
      {"1e300", cablecol::Z, "The depth Z cannot exceed 100 000 000 m."},
      {"7e7", cablecol::Z, "The depth Z cannot exceed 100 000 000 m."},
      {"1e308", cablecol::Label, "An electrode number must lie within ±100 000 000."},
  };
  for (const Case& c : cases) {
    SurveyModel m = Cable(3);
    m.Electrodes[0].SetDepth(0);
    // A long step can pass the limit only at a later electrode: with 7e7 the second depth is still
    // allowed and the third would be 1.4e8. The whole run must therefore be judged before the
    // first value is stored, and this copy shows whether it was.
    const SurveyModel before = m;
    InputPrompt p({c.answer});
    const RightClickResult r = CableGridRightClick(m, 1, c.column, false, Controls(0), p);
    const std::string what = c.answer.value_or("(cancelled)");
    EXPECT_FALSE(r.changes.Any()) << what;
    EXPECT_EQ(r.electrodeCount, 3) << "SpinEdit1 is set after every right-click";
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(m.Electrodes[k].x, before.Electrodes[k].x) << what;
      EXPECT_EQ(m.Electrodes[k].z, before.Electrodes[k].z) << what;
      EXPECT_EQ(m.Electrodes[k].label, before.Electrodes[k].label) << what;
    }
    if (c.said) {
      EXPECT_EQ(p.messages, std::vector<std::string>{c.said}) << what;
    } else {
      EXPECT_TRUE(p.messages.empty()) << what;
    }
  }
  // At the limit itself the run is taken.
  SurveyModel m = Cable(3);
  InputPrompt p({"5e7"});
  EXPECT_EQ(CableGridRightClick(m, 1, cablecol::X, false, Controls(0), p).changes, Change::Electrodes);
  // Two steps of 5e7 reach 1e8 exactly, so the limit itself belongs to the allowed range.
  EXPECT_EQ(m.Electrodes[2].x, 1e8);
  EXPECT_TRUE(p.messages.empty());
}

TEST(RightClick, LabelIncrementsRoundAndKeepTheSmallestLabel) {
  // Each label is the previous stored label plus the increment, rounded with halves going to the
  // even number. So 2 + 1.5 = 3.5 becomes 4 and 4 + 1.5 = 5.5 becomes 6, while 2 + 0.5 = 2.5 falls
  // back to 2 and never grows. Modes 0 and 1 stop at 0, modes 2 and 3 at 1, although mode 2
  // accepts a typed -1.
  struct Case {
    int mode;
    const char* increment;
    std::vector<double> labels;
  } cases[] = {
      {0, "-1", {2, 1, 0, 0, 0}},     // RUD: switched electrodes go down to 0
      {1, "-1", {2, 1, 0, 0, 0}},
      {3, "-1", {2, 1, 1, 1, 1}},     // universal: down to 1
      {2, "-1", {2, 1, 1, 1, 1}},
      {0, "0,5", {2, 2, 2, 2, 2}},    // 2.5 goes to the even 2
      {0, "1,5", {2, 4, 6, 8, 10}},   // 3.5 -> 4, 5.5 -> 6, ...
  };
  for (const Case& c : cases) {
    SurveyModel m = Cable(5);
    m.Electrodes[0].label = 2;
    InputPrompt p({std::string(c.increment)});
    CableGridRightClick(m, 1, cablecol::Label, false, Controls(c.mode), p);
    std::vector<double> labels;
    for (const auto& e : m.Electrodes) labels.push_back(e.label);
    EXPECT_EQ(labels, c.labels) << c.mode << " " << c.increment;
  }
  // The switched second electrode would get 0 - 1 = -1 and is held at 0. The remote third one
  // counts on from that 0 and keeps its -1.
  SurveyModel m = Cable(3);
  m.Electrodes[0].label = 0;
  m.Electrodes[2].remote = 1;
  InputPrompt p({"-1"});
  CableGridRightClick(m, 1, cablecol::Label, false, Controls(0), p);
  EXPECT_EQ(m.Electrodes[1].label, 0);
  EXPECT_EQ(m.Electrodes[2].label, -1) << "remote electrodes are not raised";
}

TEST(RightClick, HeaderRenumbersSwitchedElectrodes) {
  for (int mode = 0; mode < 4; ++mode) {
    SurveyModel m = Cable(5);
    m.Electrodes[0].remote = 1;
    m.Electrodes[0].label = -1;
    m.Electrodes[4].remote = 1;
    m.Electrodes[4].label = 40;
    // The switched electrodes share the label 9, so the expected sequence can come only from
    // renumbering, not from the old labels.
    for (int i = 1; i < 4; ++i) m.Electrodes[i].label = 9;
    InputPrompt p;
    const RightClickResult r = CableGridRightClick(m, 0, cablecol::Label, false, Controls(mode), p);
    EXPECT_EQ(r.changes, Change::Electrodes);
    // Numbering starts at 0 in modes 0 and 1 and at 1 in modes 2 and 3. Remote electrodes are
    // skipped without using up a number and keep their -1 and 40.
    const double first = mode <= 1 ? 0 : 1;
    std::vector<double> labels;
    for (const auto& e : m.Electrodes) labels.push_back(e.label);
    EXPECT_EQ(labels, (std::vector<double>{-1, first, first + 1, first + 2, 40})) << mode;
    EXPECT_TRUE(p.presets.empty());
  }
}

TEST(RightClick, ShiftAveragesTheNeighboursElevation) {
  SurveyModel m = Cable(8);
  m.Electrodes[4].elevation = 100;
  // Row 6 is index 5, whose own elevation must not enter the mean: (100 + 104) / 2 = 102, whatever
  // stood there before.
  m.Electrodes[5].elevation = 7;
  m.Electrodes[6].elevation = 104;
  InputPrompt p;
  RightClickResult r = CableGridRightClick(m, 6, cablecol::Elevation, true, Controls(0), p);
  EXPECT_EQ(m.Electrodes[5].elevation, 102);
  EXPECT_EQ(r.changes, Change::Electrodes);
  EXPECT_FALSE(r.openElevationPopup);

  m.Electrodes[0].elevation = 1;
  m.Electrodes[7].elevation = 2;
  // The first and last rows lack a neighbour on one side, so nothing is averaged, yet the click
  // still reports the electrode count.
  for (int row : {1, 8}) {
    r = CableGridRightClick(m, row, cablecol::Elevation, true, Controls(0), p);
    EXPECT_FALSE(r.changes.Any()) << row;
    EXPECT_EQ(r.electrodeCount, 8);
  }
  EXPECT_EQ(m.Electrodes[0].elevation, 1);
  EXPECT_EQ(m.Electrodes[7].elevation, 2);
}

TEST(RightClick, ElevationPopupAndLock) {
  SurveyModel m = Cable(3);
  InputPrompt p;
  RightClickResult r = CableGridRightClick(m, 3, cablecol::Elevation, false, Controls(0), p);
  EXPECT_TRUE(r.openElevationPopup);
  // The popup gets an index counted from 0, not the grid row: row 3 gives 2.
  EXPECT_EQ(r.popupElectrode, 2u);
  EXPECT_EQ(r.electrodeCount, -1) << "the popup click does nothing else";

  SurveyModel empty;
  r = CableGridRightClick(empty, 1, cablecol::Elevation, false, Controls(0), p);
  EXPECT_FALSE(r.openElevationPopup) << "the blank row of an empty cable has no electrode";

  // A locked grid ignores the click altogether: no box opens and the count of -1 tells the caller
  // that there is no electrode count to show.
  CableEditControls locked = Controls(0);
  locked.locked = true;
  r = CableGridRightClick(m, 1, cablecol::X, false, locked, p);
  EXPECT_FALSE(r.handled);
  EXPECT_EQ(r.electrodeCount, -1);
  EXPECT_TRUE(p.presets.empty());
}

}  // namespace
}  // namespace tarv
