/*
 * Checks the operations that lay out, replace, edit, sort and draw an electrode cable, and what
 * they do to the measurement rows and profiles that refer to electrodes by index. The central rule
 * is that an edit which moves or removes electrodes must either renumber those indices or discard
 * the rows after a question answered through a ScriptedPrompt. Results come back as a CableResult,
 * whose done flag and change set are compared with the model's actual state. Chainage, duplicate
 * detection and sorting are also run on seeded random cables, so a failure repeats from run to
 * run.
 */
#include "model/cable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/messages.h"
#include "model/undo_history.h"
#include "support/survey_fixtures.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

using testing::Quad;

// Labels count up from 0, so at first a label equals its electrode's index. After an insertion,
// deletion or sort the label still tells which original electrode a record is. Chainage is left
// unset here, which lets later tests see whether an operation computed it.
elecarray CableAt(std::initializer_list<double> xs) {
  elecarray e;
  int label = 0;
  for (double x : xs) {
    elecrec r;
    r.x = x;
    r.label = label++;
    r.inProfile = 1;
    e.push_back(r);
  }
  return e;
}

std::vector<double> Xs(const elecarray& e) { return testing::Field(e, &elecrec::x); }
std::vector<double> Labels(const elecarray& e) { return testing::Field(e, &elecrec::label); }

// --- Laying out a cable ---------------------------------------------------

TEST(LayOutCable, RemotePairsAndLabelsBySwitchMode) {
  struct Case {
    int mode;
    double firstLabel;
  } cases[] = {{0, -2}, {1, -2}, {2, -1}, {3, -1}};
  for (const Case& c : cases) {
    elecarray e;
    // Two remote pairs add two electrodes at either end: 24 + 2 * 2 = 28. Positions start two
    // steps before the offset, at 0 - 2 * 5 = -10, and end at -10 + 27 * 5 = 125. In modes 0 and 1
    // the first non-remote electrode, index 2, is labelled 0; in modes 2 and 3 it is labelled 1.
    LayOutCable(24, e, 0, 0, 0, 5, 0, 0, 2, c.mode, 0);
    ASSERT_EQ(e.size(), 28u) << c.mode;
    for (int i = 0; i < 28; ++i) {
      EXPECT_EQ(e[i].x, -10.0 + 5.0 * i) << "mode " << c.mode << " electrode " << i;
      EXPECT_EQ(e[i].label, c.firstLabel + i) << "mode " << c.mode << " electrode " << i;
      EXPECT_EQ(e[i].remote != 0, i < 2 || i >= 26) << "mode " << c.mode << " electrode " << i;
      EXPECT_EQ(e[i].inProfile, 1);
    }
    EXPECT_EQ(e.back().x, 125.0);
  }
}

TEST(LayOutCable, OffsetsStepsAndSurveyType) {
  elecarray e;
  // Offsets 1, 2, 3 belong to the first non-remote electrode, and steps 10, 20, 0.5 apply per
  // axis. One remote pair puts e[0] a step earlier: x = 1 - 10 = -9, y = 2 - 20 = -18, z = 3 - 0.5
  // = 2.5. The last, e[4], is three steps after the offset: 1 + 3 * 10 = 31.
  LayOutCable(3, e, 1, 2, 3, 10, 20, 0.5, 1, 3, 1);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].x, -9.0);
  EXPECT_EQ(e[0].y, -18.0);
  EXPECT_EQ(e[0].z, 2.5);
  EXPECT_EQ(e[0].mirrorZ, -2.5);
  EXPECT_EQ(e[4].x, 31.0);
  for (const auto& r : e) EXPECT_EQ(r.inProfile, 0) << "only surface 2-D cables are marked";
  // A switch mode of 4 and a negative count are both rejected before the output array is touched,
  // so the five electrodes from the successful call must survive.
  EXPECT_THROW(LayOutCable(3, e, 0, 0, 0, 1, 0, 0, 0, 4, 0), std::out_of_range);
  EXPECT_THROW(LayOutCable(-1, e, 0, 0, 0, 1, 0, 0, 0, 0, 0), std::out_of_range);
  EXPECT_EQ(e.size(), 5u);
}

// Starts from a small old cable with filled topography texts, so a refused or declined command can
// be told from one that replaced something. Tests add rows or profiles themselves when the
// protocol question matters.
class NewCableTest : public ::testing::Test {
 protected:
  // The texts compared are the Russian ones, whatever an earlier test left.
  const testing::MessageLanguageScope russian_{kLanguageRussian};
  void SetUp() override {
    model.Electrodes = CableAt({0, 1, 2});
    model.TopoHeader = "topo";
    model.TopoExtraLine = "x";
  }
  // With 24 electrodes and two remote pairs, a successful call yields 28 electrodes. The spacing
  // stays text because parsing it is part of what NewCable is tested for.
  CableControls Controls(std::string spacing) {
    CableControls c;
    c.electrodeCount = 24;
    c.spacingText = std::move(spacing);
    c.remotePairs = 2;
    return c;
  }
  SurveyModel model;
  ScriptedPrompt prompt;
};

TEST_F(NewCableTest, RefusesASpacingThatIsNotAPositiveNumber) {
  // The row is there to catch a wrong order of checks: if the spacing were examined after the
  // protocol question, the prompt would be asked something it has no answer for.
  model.Measurements.push_back(Quad(0, 1, 2, -1));
  // The last text is a finite positive double, yet laying the cable out with it would overflow:
  // the far electrode would stand at 25 * 1e308, beyond the range of a double.
  const char* refused[] = {"", "abc", "0", "-5", "5 m", "1e308"};
  for (const char* text : refused) {
    // A fresh prompt per text keeps the count of one message meaningful for that text alone.
    ScriptedPrompt p;
    const CableResult r = NewCable(model, Controls(text), p);
    EXPECT_FALSE(r.done) << text;
    EXPECT_FALSE(r.changes.Any()) << text;
    ASSERT_EQ(p.Messages().size(), 1u) << text;
    EXPECT_EQ(p.Messages()[0], SpacingRefusalText(kLanguageRussian));
    EXPECT_TRUE(p.unexpected().empty()) << "no protocol question before the spacing is known: " << text;
    EXPECT_EQ(Xs(model.Electrodes), (std::vector<double>{0, 1, 2})) << text;
    EXPECT_EQ(model.Measurements.size(), 1u);
    EXPECT_EQ(model.TopoHeader, "topo");
  }
}

TEST_F(NewCableTest, ReplacesTheCable) {
  // The decimal comma is accepted, giving a spacing of 2.5. The first electrode is at -2 * 2.5 =
  // -5 and the last at -5 + 27 * 2.5 = 62.5. Chainage must be filled in by the same call, and
  // equals x here.
  const CableResult r = NewCable(model, Controls("2,5"), prompt);
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(r.changes.Has(Change::Electrodes));
  ASSERT_EQ(model.Electrodes.size(), 28u);
  EXPECT_EQ(model.Electrodes[0].x, -5.0);
  EXPECT_EQ(model.Electrodes[27].x, 62.5);
  EXPECT_EQ(model.Electrodes[27].chainage, 62.5);
  EXPECT_EQ(model.TopoHeader, "");
  // The extra topography line is reset to this text, not to an empty string like the header.
  EXPECT_EQ(model.TopoExtraLine, "n");
  EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(NewCableTest, AsksBeforeDiscardingTheProtocol) {
  model.Measurements.push_back(Quad(0, 1, 2, -1));
  model.Profiles.resize(1);
  ScriptedPrompt no;
  no.AnswerNo();
  // Declining must leave electrodes, rows and topography as they were, which also makes the same
  // model usable for the accepted case below.
  EXPECT_FALSE(NewCable(model, Controls("5"), no).done);
  EXPECT_EQ(model.Electrodes.size(), 3u);
  EXPECT_EQ(model.Measurements.size(), 1u);
  EXPECT_EQ(model.TopoHeader, "topo");

  ScriptedPrompt yes;
  yes.AnswerYes();
  const CableResult r = NewCable(model, Controls("5"), yes);
  EXPECT_TRUE(r.done);
  // Accepting removes rows and profiles together, and both removals must be reported beside the
  // new cable so that a caller can refresh what depends on them.
  EXPECT_TRUE(r.changes.Has(Change::RowSet));
  EXPECT_TRUE(r.changes.Has(Change::Profiles));
  EXPECT_EQ(model.Electrodes.size(), 28u);
  EXPECT_TRUE(model.Measurements.empty());
  EXPECT_TRUE(model.Profiles.empty());
  ASSERT_EQ(yes.asked().size(), 1u);
  EXPECT_EQ(yes.asked()[0].text, Message(13));
}

TEST_F(NewCableTest, ProfilesWithoutRowsLoseIndicesPastTheNewCable) {
  model.Electrodes = CableAt({0, 1, 2, 3, 4, 5});
  model.Profiles.resize(1);
  model.Profiles[0].electrodes = {1, 3, 5};
  CableControls c = Controls("5");
  // Four electrodes without remote pairs leave indices 0 to 3 valid. Of the profile's {1, 3, 5}
  // the 5 is dropped, while 1 and 3 stay although they now refer to electrodes of the new cable.
  // Without rows there is no question to ask.
  c.electrodeCount = 4;
  c.remotePairs = 0;
  const CableResult r = NewCable(model, c, prompt);
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(r.changes.Has(Change::Profiles));
  EXPECT_EQ(model.Profiles[0].electrodes, (arofintM{1, 3}));
}

TEST(ConfirmProtocolLoss, OnlyAsksWithRows) {
  SurveyModel m;
  m.Profiles.resize(2);
  ScriptedPrompt p;
  ModelChanges changes;
  // The return value is true when the command must stop, the opposite sense of CableResult's done
  // flag. With no rows the answer is to go on, without a question and without clearing the
  // profiles.
  EXPECT_FALSE(ConfirmProtocolLoss(m, p, &changes));
  EXPECT_TRUE(p.asked().empty());
  EXPECT_FALSE(changes.Any());
  EXPECT_EQ(m.Profiles.size(), 2u) << "profiles stay without rows";

  m.Measurements.push_back(Quad(-1, 0, -1, 1));
  // Answers are used in the order queued: No serves the first call, which returns true and clears
  // nothing, and Yes serves the second, which returns false after clearing rows and profiles.
  p.AnswerNo().AnswerYes();
  EXPECT_TRUE(ConfirmProtocolLoss(m, p, &changes));
  EXPECT_EQ(m.Measurements.size(), 1u);
  EXPECT_FALSE(changes.Any());
  EXPECT_FALSE(ConfirmProtocolLoss(m, p, &changes));
  EXPECT_TRUE(m.Measurements.empty());
  EXPECT_TRUE(m.Profiles.empty());
  EXPECT_EQ(changes, Change::RowSet | Change::Profiles);
}

// --- Chainage -------------------------------------------------------------

TEST(Chainage, HorizontalProjectionOfTheCable) {
  // Spacing is measured along the slope, so a step advances by sqrt(dx * dx - dh * dh) with the
  // sign of dx, starting from the first electrode's x. For dx = 5 and a rise of 3 that is sqrt(25
  // - 9) = 4, then 5 on the flat, giving 0, 4, 9. A rise of 6 would need the root of a negative
  // number and counts as no advance.
  struct Case {
    std::vector<double> x, elevation, chainage;
  } cases[] = {
      {{0, 5, 10}, {0, 3, 3}, {0, 4, 9}},
      {{0, 5, 10}, {0, 6, 6}, {0, 0, 5}},       // climb steeper than the step: no progress
      {{2, -3, -8}, {0, 3, 3}, {2, -2, -7}},    // x falling: chainage falls
      {{1, 1, 4}, {0, 0, 0}, {1, 1, 4}},        // no x step: sign 0
  };
  for (const Case& c : cases) {
    elecarray e;
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      elecrec r;
      r.x = c.x[i];
      r.elevation = c.elevation[i];
      e.push_back(r);
    }
    ComputeChainage(e, {});
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_DOUBLE_EQ(e[i].chainage, c.chainage[i]) << i;
  }
  // An empty cable has no first electrode to start from; the call must simply return.
  elecarray none;
  ComputeChainage(none, {});
}

// The list's order is not the cable's: electrodes an addition appended after the
// open survey's (and after its remote electrodes) take the chainage of their place
// along the cable, as the same cable listed in order gives it; a remote electrode
// off the line stands at its own x.
TEST(Chainage, FollowsTheCableWhateverTheListOrder) {
  struct Electrode {
    double x, elevation;
    bool offLine = false;
  };
  // Expected values follow the order along the line. In the interleaved case that order is x = 0,
  // 5, 10, 15: the flat step reaches 5, the climb of 6 over a step of 5 adds nothing, and the last
  // step reaches 10. Put back in list order this reads 0, 5, 5, 10. When the first listed
  // electrode is off the line, the chain starts from the first one on it.
  struct Case {
    const char* name;
    std::vector<Electrode> listed;
    std::vector<double> chainage;
  } cases[] = {
      // A line on a terrace at 60 m, its far electrode down at 0 m listed before the
      // added ones: in list order they came 7 m right of their x, the remote 27 m left.
      {"added after a remote electrode",
       {{0, 60}, {10, 60}, {20, 60}, {100, 0, true}, {30, 60}, {40, 60}, {50, 60}},
       {0, 10, 20, 100, 30, 40, 50}},
      {"added before the line",
       {{20, 0}, {25, 3}, {30, 3}, {0, 0}, {5, 0}, {10, 0}, {15, 0}},
       {20, 24, 29, 0, 5, 10, 15}},
      {"interleaved, a climb steeper than its step", {{0, 0}, {10, 6}, {5, 0}, {15, 6}}, {0, 5, 5, 10}},
      {"the first listed off the line", {{-25, 0, true}, {0, 0}, {5, 3}, {10, 3}}, {-25, 0, 4, 9}},
      {"only remote electrodes", {{-25, 0, true}, {60, 0, true}}, {-25, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    elecarray e;
    arpr profiles(1);
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
      elecrec r;
      r.x = c.listed[i].x;
      r.elevation = c.listed[i].elevation;
      r.remote = c.listed[i].offLine ? 1 : 0;
      // An off-line electrode is both flagged as remote and left out of the profile, so the two
      // sources of information agree about which electrodes form the line.
      if (!c.listed[i].offLine) profiles[0].electrodes.push_back(static_cast<std::int32_t>(i));
      e.push_back(r);
    }
    ComputeChainage(e, profiles);
    for (std::size_t i = 0; i < e.size(); ++i) EXPECT_DOUBLE_EQ(e[i].chainage, c.chainage[i]) << i;
  }
}

// Any order of the same cable whose first listed electrode is the same gives every
// electrode the same chainage.
TEST(Chainage, EveryListOrderOfACableGivesTheSameChainage) {
  std::mt19937 rng(145);
  // The rise is a fraction of the step, at most 0.9 * 2.5 = 2.25 for a spacing of 2.5. It stays
  // below the spacing, so each step makes real progress and no case falls into the too-steep rule.
  std::uniform_real_distribution<double> rise(-0.9, 0.9);
  for (int run = 0; run < 50; ++run) {
    elecarray cable;
    double elevation = 100;
    for (int i = 0; i < 12; ++i) {
      elecrec r;
      r.x = 2.5 * i;
      r.elevation = elevation;
      elevation += 2.5 * rise(rng);
      cable.push_back(r);
    }
    ComputeChainage(cable, {});
    std::vector<std::size_t> order(cable.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Index 0 stays in front because the first listed electrode fixes where chainage starts;
    // shuffling it too would shift the whole result.
    std::shuffle(order.begin() + 1, order.end(), rng);
    elecarray listed;
    for (std::size_t i : order) listed.push_back(cable[i]);
    // Overwrites the values copied from the reference cable. Otherwise an electrode that
    // ComputeChainage skipped would still carry the right answer and pass.
    for (elecrec& r : listed) r.chainage = -1;
    ComputeChainage(listed, {});
    for (std::size_t k = 0; k < order.size(); ++k) {
      EXPECT_NEAR(listed[k].chainage, cable[order[k]].chainage, 1e-9) << "run " << run << ", electrode " << order[k];
    }
  }
}

// --- Duplicate electrodes -------------------------------------------------

TEST(IsElectrodeUnique, LabelOrPositionOfAnEarlierElectrode) {
  elecarray e(6);
  for (int i = 0; i < 6; ++i) {
    e[i].x = 5.0 * i;
    e[i].label = i;
  }
  e[2].label = 0;        // same label as electrode 0
  e[3].x = 5;            // same position as electrode 1
  e[4].x = 0;            // same x as electrode 0 but another y
  e[4].y = 1;
  e[5].x = -0.0;         // -0 equals 0: same position as electrode 0
  // Only the later member of a matching pair is a duplicate; the earlier one stays unique.
  // Electrodes 0 and 1 are therefore unique although 2, 3 and 5 repeat them. A position matches
  // only if x, y and z all agree, so the different y saves electrode 4.
  const bool expected[] = {true, true, false, false, true, false};
  const DuplicateElectrodes set(e);
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(IsElectrodeUnique(e, i), expected[i]) << i;
    EXPECT_EQ(set.IsUnique(i), expected[i]) << i;
  }
  // The two interfaces differ past the end: the precomputed set reports an unknown index as
  // unique, while the direct scan throws.
  EXPECT_TRUE(set.IsUnique(99));
  EXPECT_THROW(IsElectrodeUnique(e, 6), std::out_of_range);
}

TEST(DuplicateElectrodes, AgreesWithThePairwiseScan) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> small(0, 4);
  for (int trial = 0; trial < 50; ++trial) {
    // Sizes run from 1 to 40 over few possible values: five for x and two for y give ten
    // positions, and labels lie between 0 and 16. Larger cables therefore must contain duplicates.
    elecarray e(static_cast<std::size_t>(1 + trial % 40));
    for (auto& r : e) {
      r.x = small(rng);
      r.y = small(rng) == 0 ? 1 : 0;
      r.z = 0;
      r.label = small(rng) * 3 + small(rng);
    }
    // NaN is equal to nothing, itself included, which can upset a lookup built on hashing or
    // ordering. The set must still agree with the plain comparison.
    if (trial % 5 == 0) e[0].label = std::nan("");
    const DuplicateElectrodes set(e);
    for (std::size_t i = 0; i < e.size(); ++i) ASSERT_EQ(set.IsUnique(i), IsElectrodeUnique(e, i)) << trial;
  }
}

// --- Re-indexing ----------------------------------------------------------

TEST(RemapElectrodeIndices, RowsAndProfilesKeepTheirElectrodes) {
  MeasurementTable rows = {Quad(-1, 0, 1, 2), Quad(0, 3, 1, 2), Quad(-1, 2, -1, 3)};
  arpr profiles(2);
  profiles[0].electrodes = {0, 1, 2, 3};
  profiles[1].electrodes = {3, 2};
  // Entry i holds the new index of old electrode i. The first row's 0, 1, 2 become 1, 2, 0, and
  // its -1 passes through because it stands for no electrode. The other two rows use electrode 3
  // and are removed whole, whereas a profile merely loses that entry: {3, 2} becomes {0}.
  const std::int32_t drop3[] = {1, 2, 0, kDroppedElectrode};  // 0->1, 1->2, 2->0, 3 removed
  const RemapOutcome out = RemapElectrodeIndices(rows, profiles, drop3);
  EXPECT_EQ(out.rowsRemoved, 2u);
  EXPECT_TRUE(out.rowsChanged);
  EXPECT_TRUE(out.profilesChanged);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][col::A], -1);
  EXPECT_EQ(rows[0][col::B], 1);
  EXPECT_EQ(rows[0][col::M], 2);
  EXPECT_EQ(rows[0][col::N], 0);
  EXPECT_EQ(profiles[0].electrodes, (arofintM{1, 2, 0}));
  EXPECT_EQ(profiles[1].electrodes, (arofintM{0}));
}

TEST(RemapElectrodeIndices, BadIndicesChangeNothing) {
  struct Case {
    const char* what;
    double a;
    std::int32_t profileIndex;
  } cases[] = {
      {"row index past the cable", 4, 0},
      {"row index MissingValue", MissingValue, 0},
      {"row index -2", -2, 0},
      {"row index NaN", std::nan(""), 0},
      {"profile index past the cable", -1, 4},
      {"profile index -1", -1, -1},
  };
  for (const Case& c : cases) {
    // The bad value comes after a valid row or profile entry. An implementation that rewrote
    // indices while still checking them would have changed the valid one before throwing, and the
    // comparison with the copies would show it. Note that -1 is valid in a row but not in a
    // profile.
    MeasurementTable rows = {Quad(-1, 0, 1, 2), Quad(c.a, 3, 1, 2)};
    arpr profiles(1);
    profiles[0].electrodes = {0, c.profileIndex};
    const MeasurementTable rowsBefore = rows;
    const arpr profilesBefore = profiles;
    const std::int32_t reverse[] = {3, 2, 1, 0};
    EXPECT_THROW(RemapElectrodeIndices(rows, profiles, reverse), std::out_of_range) << c.what;
    EXPECT_EQ(rows, rowsBefore) << c.what;
    EXPECT_EQ(profiles, profilesBefore) << c.what;
  }
}

// --- Inserting and deleting -----------------------------------------------

TEST(InsertElectrode, TakesPlaceAndNumberOfItsPredecessor) {
  SurveyModel m;
  m.Electrodes = CableAt({0, 5, 10});
  m.Electrodes[1].y = 1;
  m.Electrodes[1].SetDepth(2);
  m.Electrodes[1].inProfile = 0;
  m.Electrodes[2].elevation = 7;
  m.Electrodes[2].comment = "next";
  ScriptedPrompt p;
  // Rows are numbered from 1, so row 2 is electrode index 1 and the new record lands at index 2.
  // Position, label and profile mark come from the predecessor; elevation and comment come from
  // the old index 2, which moves to 3.
  const CableResult r = InsertElectrode(m, 2, 0, p);  // after electrode 1
  ASSERT_TRUE(r.done);
  ASSERT_EQ(m.Electrodes.size(), 4u);
  const elecrec& e = m.Electrodes[2];
  EXPECT_EQ(e.x, 5);
  EXPECT_EQ(e.y, 1);
  EXPECT_EQ(e.z, 2);
  EXPECT_EQ(e.mirrorZ, -2);
  EXPECT_EQ(e.label, 1) << "same label as its predecessor: shown red";
  EXPECT_EQ(e.inProfile, 0);
  EXPECT_EQ(e.elevation, 7) << "the rest comes from the electrode that now follows";
  EXPECT_EQ(e.comment, "next");
  EXPECT_EQ(m.Electrodes[3].x, 10);
  EXPECT_FALSE(DuplicateElectrodes(m.Electrodes).IsUnique(2));
  EXPECT_TRUE(p.asked().empty());
}

TEST(InsertElectrode, AfterTheLastAndIntoAnEmptyCableBySwitchMode) {
  for (int mode = 0; mode < 4; ++mode) {
    SurveyModel m;
    m.Electrodes = CableAt({0, 5});
    m.Electrodes[1].elevation = 3;
    ScriptedPrompt p;
    // Row 2 is the last one, so no following electrode can supply the remaining fields. The
    // elevation is 0 and not the predecessor's 3, and the remote flag is set in modes 1 to 3.
    ASSERT_TRUE(InsertElectrode(m, 2, mode, p).done);
    const elecrec& e = m.Electrodes[2];
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.label, 1);
    EXPECT_EQ(e.elevation, 0) << "a zeroed record at the end";
    EXPECT_EQ(e.remote != 0, mode != 0) << mode;

    SurveyModel empty;
    // Row 1 is accepted on an empty cable even though it has no electrode. With no predecessor to
    // copy, the label is the first number of the mode: 0 for modes 0 and 1, and 1 for modes 2 and
    // 3.
    ASSERT_TRUE(InsertElectrode(empty, 1, mode, p).done);
    ASSERT_EQ(empty.Electrodes.size(), 1u);
    EXPECT_EQ(empty.Electrodes[0].label, mode <= 1 ? 0 : 1) << mode;
    EXPECT_EQ(empty.Electrodes[0].inProfile, 1);
    EXPECT_EQ(empty.Electrodes[0].x, 0);
  }
}

TEST(InsertElectrode, ProfilesFollowTheirElectrodes) {
  SurveyModel m;
  m.Electrodes = CableAt({0, 5, 10, 15});
  m.Profiles.resize(1);
  m.Profiles[0].electrodes = {1, 2, 3};
  ScriptedPrompt p;
  // Old indices 2 and 3 move up by one, turning {1, 2, 3} into {1, 3, 4}; the inserted electrode
  // does not join the profile. Reading the labels back through the new indices confirms that the
  // same electrodes are meant.
  const CableResult r = InsertElectrode(m, 2, 0, p);  // new electrode at index 2
  EXPECT_TRUE(r.changes.Has(Change::Profiles));
  EXPECT_EQ(m.Profiles[0].electrodes, (arofintM{1, 3, 4}));
  std::vector<double> labels;
  for (std::int32_t i : m.Profiles[0].electrodes) labels.push_back(m.Electrodes[i].label);
  EXPECT_EQ(labels, (std::vector<double>{1, 2, 3}));
}

TEST(InsertElectrode, AsksWithRowsAndChecksTheRow) {
  SurveyModel m;
  m.Electrodes = CableAt({0, 5});
  m.Measurements.push_back(Quad(-1, 0, -1, 1));
  ScriptedPrompt p;
  p.AnswerNo();
  EXPECT_FALSE(InsertElectrode(m, 1, 0, p).done);
  EXPECT_EQ(m.Electrodes.size(), 2u);
  // One bad argument per call: a row before the first, a row past the two electrodes, and an
  // unknown mode. The single scripted answer has been used, so a question here would also show in
  // the count below.
  EXPECT_THROW(InsertElectrode(m, 0, 0, p), std::out_of_range);
  EXPECT_THROW(InsertElectrode(m, 3, 0, p), std::out_of_range);
  EXPECT_THROW(InsertElectrode(m, 1, 4, p), std::out_of_range);
  EXPECT_EQ(p.asked().size(), 1u) << "range errors come before the question";
}

TEST(DeleteElectrode, RemovesTheCurrentRowsElectrode) {
  SurveyModel m;
  m.Electrodes = CableAt({0, 5, 10, 15});
  m.Profiles.resize(2);
  m.Profiles[0].electrodes = {0, 1, 2, 3};
  m.Profiles[1].electrodes = {3, 1};
  ScriptedPrompt p;
  // Row 2 is electrode index 1. Entries naming it disappear and higher ones drop by one: {0, 1, 2,
  // 3} becomes {0, 1, 2} and {3, 1} becomes {2}. Chainage is recomputed for what remains.
  const CableResult r = DeleteElectrode(m, 2, p);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.electrodeCount, 3);
  EXPECT_EQ(Xs(m.Electrodes), (std::vector<double>{0, 10, 15}));
  EXPECT_EQ(m.Profiles[0].electrodes, (arofintM{0, 1, 2}));
  EXPECT_EQ(m.Profiles[1].electrodes, (arofintM{2}));
  EXPECT_EQ(m.Electrodes[2].chainage, 15);
  EXPECT_THROW(DeleteElectrode(m, 4, p), std::out_of_range);
}

TEST(DeleteElectrode, EmptyCableAndRows) {
  SurveyModel m;
  m.Measurements.push_back(Quad(-1, 0, -1, 1));
  ScriptedPrompt p;
  // The row count alone must not trigger the question: a cable without electrodes ends the command
  // first and leaves the rows in place.
  EXPECT_FALSE(DeleteElectrode(m, 1, p).done);
  EXPECT_TRUE(p.asked().empty()) << "nothing to delete: nothing asked";
  EXPECT_EQ(m.Measurements.size(), 1u);

  m.Electrodes = CableAt({0, 5});
  p.AnswerYes();
  const CableResult r = DeleteElectrode(m, 1, p);
  EXPECT_TRUE(r.done);
  EXPECT_TRUE(r.changes.Has(Change::RowSet));
  EXPECT_TRUE(m.Measurements.empty()) << "no row may keep pointing at a removed electrode";
  EXPECT_EQ(m.Electrodes.size(), 1u);
}

// --- Sorting --------------------------------------------------------------

// The exchange sort the cable command describes, kept as the reference.
elecarray ExchangeSorted(elecarray e) {
  auto greater = [](const elecrec& a, const elecrec& b) {
    return a.x > b.x || (a.x == b.x && a.y > b.y) || (a.x == b.x && a.y == b.y && a.z > b.z);
  };
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
      if (greater(e[i], e[i + 1])) {
        std::swap(e[i], e[i + 1]);
        swapped = true;
      }
    }
  }
  return e;
}

TEST(SortElectrodes, RowsAndProfilesKeepMeasuringWithTheSameElectrodes) {
  SurveyModel m;
  m.Electrodes = CableAt({10, 0, 5});
  // Sorting x = 10, 0, 5 takes old electrodes 1, 2, 0 in that order, so old index 0 becomes 2, 1
  // becomes 0 and 2 becomes 1. Row {-1, 0, 1, 2} must read {-1, 2, 0, 1} afterwards, and the
  // profile {0, 1} must read {2, 0}.
  m.Measurements = {Quad(-1, 0, 1, 2), Quad(-1, 1, -1, 0)};
  m.Profiles.resize(1);
  m.Profiles[0].electrodes = {0, 1};
  const CableResult r = SortElectrodes(m);
  ASSERT_TRUE(r.done);
  // The change is to row values, not to the row set: sorting rewrites indices but keeps the rows,
  // so no prompt is needed.
  EXPECT_EQ(r.changes, Change::Electrodes | Change::RowValues | Change::Profiles);
  EXPECT_EQ(Xs(m.Electrodes), (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(Labels(m.Electrodes), (std::vector<double>{1, 2, 0}));
  // The row that used the electrode at x = 10 still uses it, now index 2.
  EXPECT_EQ(m.Measurements[0][col::B], 2);
  EXPECT_EQ(m.Measurements[0][col::M], 0);
  EXPECT_EQ(m.Measurements[0][col::N], 1);
  EXPECT_EQ(m.Measurements[1][col::B], 0);
  EXPECT_EQ(m.Measurements[1][col::M], -1);
  EXPECT_EQ(m.Measurements[1][col::N], 2);
  EXPECT_EQ(m.Profiles[0].electrodes, (arofintM{2, 0}));

  // An already sorted cable is still a completed command, but it reports no change.
  const CableResult again = SortElectrodes(m);
  EXPECT_TRUE(again.done);
  EXPECT_FALSE(again.changes.Any());
}

TEST(SortElectrodes, MatchesTheExchangeSort) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> v(0, 3);
  for (int trial = 0; trial < 40; ++trial) {
    SurveyModel m;
    m.Electrodes.resize(static_cast<std::size_t>(2 + trial));
    for (std::size_t i = 0; i < m.Electrodes.size(); ++i) {
      // Few distinct values make ties common: there are at most 4 * 2 * 4 = 32 positions for up to
      // 41 electrodes. The labels then reveal whether equal electrodes kept their order, which
      // comparing coordinates could not.
      m.Electrodes[i].x = v(rng);
      m.Electrodes[i].y = v(rng) == 0 ? -1.0 : 0.0;
      m.Electrodes[i].z = v(rng);
      m.Electrodes[i].label = static_cast<double>(i);  // identifies the record
    }
    const elecarray expected = ExchangeSorted(m.Electrodes);
    SortElectrodes(m);
    ASSERT_EQ(Labels(m.Electrodes), Labels(expected)) << trial;
  }
}

TEST(SortElectrodes, WorksWithTheUndoHistory) {
  SurveyModel m;
  m.Electrodes = CableAt({10, 0, 5});
  m.Measurements = {Quad(-1, 0, 1, 2)};
  // One snapshot is taken before the sort and one after it, so stepping back by one restores the
  // first. Electrodes and row indices must return together; restoring one alone would make the row
  // measure with other electrodes.
  ASSERT_TRUE(TakeHistorySnapshot(m));
  SortElectrodes(m);
  ASSERT_TRUE(TakeHistorySnapshot(m));
  ASSERT_TRUE(UndoLastChange(m, -1).restored);
  EXPECT_EQ(Xs(m.Electrodes), (std::vector<double>{10, 0, 5}));
  EXPECT_EQ(m.Measurements[0][col::B], 0);
}

// --- Grids and chart ------------------------------------------------------

TEST(CableGrid, RowTexts) {
  elecrec e;
  e.x = -10;
  e.y = 2.5;
  e.z = 0;
  e.label = -2;
  e.remote = 1;
  e.elevation = MissingValue;
  e.comment = "сухо";
  // The index is zero-based while the number column starts at 1. The remote state travels as a
  // flag beside an empty text, and a missing elevation is shown as an asterisk.
  const CableGridRow row = CableGridRowTexts(e, 0);
  EXPECT_EQ(row.texts[cablecol::Number], "1");
  EXPECT_EQ(row.texts[cablecol::X], "-10");
  EXPECT_EQ(row.texts[cablecol::Y], "2.50");  // one digit, mode 1: two decimals at 1 and above
  EXPECT_EQ(row.texts[cablecol::Z], "0");
  EXPECT_EQ(row.texts[cablecol::Label], "-2");
  EXPECT_EQ(row.texts[cablecol::Remote], "");
  EXPECT_TRUE(row.remote);
  EXPECT_EQ(row.texts[cablecol::Elevation], "*");
  const auto list = ElectrodeGridRowTexts(e, 27);
  EXPECT_EQ(list[0], "28");
  EXPECT_EQ(list[4], "-2");
  EXPECT_EQ(list[5], "сухо");

  EXPECT_TRUE(CanEditElectrodeGridCell(5));
  for (int c = 0; c < 5; ++c) EXPECT_FALSE(CanEditElectrodeGridCell(c)) << c;

  // The grid has one row more than there are electrodes, but no fewer than two, so an empty cable
  // gets the same count as a cable of one.
  EXPECT_EQ(ElectrodeGridRowCount(0), 2);
  EXPECT_EQ(ElectrodeGridRowCount(1), 2);
  EXPECT_EQ(ElectrodeGridRowCount(24), 25);
}

TEST(CableGrid, CommentsOnlyForRowsWithAnElectrode) {
  SurveyModel m;
  // Rows count from 1, so row 2 changes index 1. A row without an electrode, including row 0, is
  // refused through the return value, unlike InsertElectrode and DeleteElectrode, which throw.
  EXPECT_FALSE(SetElectrodeComment(m, 1, "x"));
  m.Electrodes = CableAt({0, 5});
  EXPECT_TRUE(SetElectrodeComment(m, 2, "wet"));
  EXPECT_EQ(m.Electrodes[1].comment, "wet");
  EXPECT_FALSE(SetElectrodeComment(m, 3, "x"));
  EXPECT_FALSE(SetElectrodeComment(m, 0, "x"));
}

// The hook runs once, right before another comment is stored, with the electrode as
// it was; the comment the electrode has already changes nothing and runs it never.
TEST(CableGrid, ACommentRunsTheHookOnlyWhenItChangesTheElectrode) {
  SurveyModel m;
  m.Electrodes = CableAt({0, 5});
  std::vector<std::string> seen;
  // Records the comment at the moment of the call. The two real changes yield the empty text and
  // then "wet", the values before each store; a hook run after storing would give them shifted by
  // one.
  const auto hook = [&] { seen.push_back(m.Electrodes[1].comment); };
  EXPECT_FALSE(SetElectrodeComment(m, 3, "x", hook));
  EXPECT_TRUE(SetElectrodeComment(m, 2, "wet", hook));
  EXPECT_FALSE(SetElectrodeComment(m, 2, "wet", hook));
  EXPECT_TRUE(SetElectrodeComment(m, 2, "", hook));
  EXPECT_EQ(seen, (std::vector<std::string>{"", "wet"}));
  EXPECT_EQ(m.Electrodes[1].comment, "");
}

TEST(CableChart, PointsBySurveyTypeMarkingAndRemote) {
  elecarray e = CableAt({0, 5, 10});
  for (auto& r : e) {
    // Every coordinate gets its own value so the plotted one can be recognised: for electrode 2, y
    // is 11, z is 12 and the elevation is 100. Survey type 0 plots the elevation, type 2 plots z,
    // and the others plot y.
    r.y = r.x + 1;
    r.z = r.x + 2;
    r.elevation = 100;
  }
  e[1].inProfile = 0;
  e[2].remote = 1;
  // Must run before the points are built so that they do not depend on unset chainage. At constant
  // elevation it equals x, hence 10 for the last electrode in each case.
  ComputeChainage(e, {});
  struct Case {
    int surveyType;
    double x2, y2;
  } cases[] = {{0, 10, 100}, {1, 10, 11}, {2, 10, 12}, {3, 10, 11}, {4, 10, 11}};
  for (const Case& c : cases) {
    const auto pts = BuildCablePoints(e, c.surveyType, 0, true);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[2].x, c.x2) << c.surveyType;
    EXPECT_EQ(pts[2].y, c.y2) << c.surveyType;
  }
  // Electrode 0 is the marked one and turns red, and goes back to blue when the mark is hidden. An
  // electrode outside the profile is a black cross, and a remote one a triangle.
  const auto marked = BuildCablePoints(e, 0, 0, true);
  EXPECT_EQ(marked[0].colour, CablePointColour::Red);
  EXPECT_EQ(marked[1].colour, CablePointColour::Black);
  EXPECT_EQ(marked[2].colour, CablePointColour::Blue);
  EXPECT_EQ(marked[0].shape, CablePointShape::Circle);
  EXPECT_EQ(marked[1].shape, CablePointShape::Cross);
  EXPECT_EQ(marked[2].shape, CablePointShape::DownTriangle);
  EXPECT_EQ(marked[2].label, "2");
  EXPECT_EQ(BuildCablePoints(e, 0, 0, false)[0].colour, CablePointColour::Blue) << "mark hidden";

  EXPECT_EQ(CableChartMouseText(12, -3), "12 -3");
  EXPECT_EQ(CableChartMouseText(12.25, 0.5), "12.2 0.5");  // one decimal at 1 and above; halves to even

  // The three points share the height 100, so limits taken straight from the data would have no
  // width; the result is widened evenly to 98 and 102. Without points there are no limits at all.
  const auto limits = CableLeftAxisLimits(marked, -10, 30);
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->minimum, 98);
  EXPECT_EQ(limits->maximum, 102);
  EXPECT_FALSE(CableLeftAxisLimits({}, 0, 1));
}

}  // namespace
}  // namespace tarv
