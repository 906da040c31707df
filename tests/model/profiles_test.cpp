/*
 * Checks how electrode marks, profiles and measurement rows change together in a SurveyModel.
 * Marks are set by clicks and rectangles or taken from a profile, and AddProfile turns the marked
 * electrodes into a new profile. Rotating the cable renumbers the electrodes, so profiles and rows
 * must follow. Commands report through their results what changed, and the refusal tests compare
 * the model afterwards to show that it was left alone. The tests mostly start from SurfaceCable,
 * whose electrodes are all marked.
 */
#include "model/profiles.h"

#include <gtest/gtest.h>

#include "model/cable.h"
#include "model/geometry.h"
#include "model/messages.h"
#include "model/undo_history.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

// An electrode of -1 is an absent one. Columns not set here keep the values of a default row.
MeasurementRow RowOf(double a, double b, double m, double n, double profile = 0) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  r[col::Profile] = profile;
  r[col::Current] = 0;
  return r;
}

// The indices come out in ascending order, whatever order the electrodes were marked in.
std::vector<int> Marked(const elecarray& e) {
  std::vector<int> v;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i].inProfile) v.push_back(static_cast<int>(i));
  }
  return v;
}

// Electrode i lies at x = i * spacing. The chainage is computed last because it needs the
// electrodes in place; Profiles is still empty at that point.
SurveyModel SurfaceCable(int count, double spacing) {
  SurveyModel m;
  LayOutCable(count, m.Electrodes, 0, 0, 0, spacing, 0, 0, 0, 0, 0);
  ComputeChainage(m.Electrodes, m.Profiles);
  return m;
}

TEST(AddProfile, AllElectrodesOfAFreshSurfaceCable) {
  SurveyModel m = SurfaceCable(24, 5);
  ScriptedPrompt p;
  const ProfileResult r = AddProfile(m, p);
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(r.changes.Has(Change::Profiles));
  EXPECT_EQ(r.activeProfile, 0);
  EXPECT_FALSE(r.activeHasRows);
  ASSERT_EQ(m.Profiles.size(), 1u);
  const apr& pr = m.Profiles[0];
  EXPECT_EQ(pr.electrodes.size(), 24u);
  EXPECT_EQ(pr.electrodes.front(), 0);
  EXPECT_EQ(pr.electrodes.back(), 23);
  EXPECT_EQ(pr.originX, 0);
  // The last of 24 electrodes, 5 apart, lies at 23 * 5 = 115.
  EXPECT_EQ(pr.endX, 115);
  EXPECT_EQ(pr.startPos, 0);
  EXPECT_EQ(pr.endPos, 115);
  // With marked electrodes there is nothing to ask, so the command must finish without a prompt.
  EXPECT_TRUE(p.asked().empty());
}

TEST(AddProfile, RefusalsLeaveTheProfilesAlone) {
  // The messages below are compared word for word, so the language has to be fixed for the test.
  const testing::MessageLanguageScope russian(kLanguageRussian);
  SurveyModel empty;
  ScriptedPrompt p;
  EXPECT_FALSE(AddProfile(empty, p).done);
  ASSERT_EQ(p.Messages().size(), 1u);
  EXPECT_EQ(p.Messages()[0], "Создайте сначала косу");

  SurveyModel m = SurfaceCable(6, 5);
  // One profile is already there, so the size check shows that the refusal neither adds nor
  // removes one.
  m.Profiles.resize(1);
  // A fresh cable is fully marked; without this step AddProfile would succeed.
  for (auto& e : m.Electrodes) e.inProfile = 0;
  ScriptedPrompt q;
  const ProfileResult r = AddProfile(m, q);
  EXPECT_FALSE(r.done);
  EXPECT_FALSE(r.changes.Any());
  EXPECT_EQ(m.Profiles.size(), 1u);
  ASSERT_EQ(q.Messages().size(), 1u);
  EXPECT_EQ(q.Messages()[0], "Создайте профиль");
}

TEST(AddProfile, OriginNearestTheCornerOfTheMarkedElectrodes) {
  SurveyModel m = SurfaceCable(6, 5);
  for (auto& e : m.Electrodes) e.inProfile = 0;
  m.Electrodes[4].inProfile = 1;
  m.Electrodes[2].inProfile = 1;
  m.Electrodes[3].inProfile = 1;
  ScriptedPrompt p;
  const ProfileResult r = AddProfile(m, p);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(m.Profiles[0].electrodes, (arofintM{2, 3, 4}));
  // Electrodes 2 and 4 lie at 10 and 20, and positions count from the origin, so the end position
  // is 20 - 10 = 10.
  EXPECT_EQ(m.Profiles[0].originX, 10);
  EXPECT_EQ(m.Profiles[0].endX, 20);
  EXPECT_EQ(m.Profiles[0].endPos, 10);
}

TEST(ApplyActiveProfile, MarkingBecomesTheProfile) {
  SurveyModel m = SurfaceCable(6, 5);
  m.Profiles.resize(2);
  m.Profiles[0].electrodes = {0, 1, 2};
  m.Profiles[1].electrodes = {3, 5};
  m.Measurements.push_back(RowOf(-1, 0, 1, 2, 0));
  // Cleared first, so that a true value below can come only from the call.
  m.RegroupPending = false;

  ProfileResult r = ApplyActiveProfile(m, 1);
  EXPECT_TRUE(r.done);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{3, 5}));
  EXPECT_FALSE(r.activeHasRows) << "no row on profile 2: the box turns blue";
  EXPECT_TRUE(m.RegroupPending);

  r = ApplyActiveProfile(m, 0);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(r.activeHasRows);

  EXPECT_THROW(ApplyActiveProfile(m, 2), std::out_of_range);
  EXPECT_THROW(ApplyActiveProfile(m, -1), std::out_of_range);
  // Electrode 3 exists but 6 lies outside a cable of six. The marks must survive, so the whole
  // list has to be checked before the first mark changes.
  m.Profiles[1].electrodes = {3, 6};
  EXPECT_THROW(ApplyActiveProfile(m, 1), std::out_of_range);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{0, 1, 2})) << "a refused profile changes no marking";

  SurveyModel none = SurfaceCable(3, 5);
  // Without profiles, -1 is an ordinary "none active" and is answered with done false. Once
  // profiles exist, the same index throws.
  EXPECT_FALSE(ApplyActiveProfile(none, -1).done);
  EXPECT_EQ(Marked(none.Electrodes).size(), 3u);
}

TEST(ProfileHasRows, RoundsTheProfileColumn) {
  // 1.4 rounds to profile 1. The row whose profile is MissingValue belongs to neither index asked
  // for.
  MeasurementTable rows = {RowOf(-1, 0, 1, 2, 1.4), RowOf(-1, 0, 1, 2, MissingValue)};
  EXPECT_TRUE(ProfileHasRows(rows, 1));
  EXPECT_FALSE(ProfileHasRows(rows, 0));
  EXPECT_FALSE(ProfileHasRows({}, 0));
}

TEST(Marking, ClicksAndButtons) {
  SurveyModel m = SurfaceCable(3, 5);
  EXPECT_EQ(ToggleElectrodeMark(m, 1), Change::Electrodes);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{0, 2}));
  ToggleElectrodeMark(m, 1);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{0, 1, 2}));
  EXPECT_THROW(ToggleElectrodeMark(m, 3), std::out_of_range);

  // The two buttons exclude each other: switching one on switches the other off, and pressing the
  // lit one leaves both off.
  MarkingButtons b;
  EXPECT_FALSE(b.Selecting());
  b.ToggleReplace();
  EXPECT_TRUE(b.ReplaceOn());
  b.ToggleAdd();
  EXPECT_TRUE(b.AddOn());
  EXPECT_FALSE(b.ReplaceOn()) << "at most one is on";
  b.ToggleAdd();
  EXPECT_FALSE(b.Selecting());
}

TEST(Marking, RectanglesAddOrReplace) {
  SurveyModel m = SurfaceCable(16, 5);
  for (auto& e : m.Electrodes) e.inProfile = 0;
  // Electrodes 1-5 and 10-12 by their plotted (chainage, elevation).
  const MarkRect first{26, 1, 4, -1};  // corners in any order
  // The edges belong to the rectangle, so 50 and 60 take electrodes 10 and 12 as well as 11.
  const MarkRect second{50, -1, 60, 1};

  MarkingButtons off;
  EXPECT_FALSE(MarkElectrodesInRect(m, 0, first, off).Any()) << "both off: the chart zooms";
  EXPECT_TRUE(Marked(m.Electrodes).empty());

  MarkingButtons add;
  add.ToggleAdd();
  MarkElectrodesInRect(m, 0, first, add);
  MarkElectrodesInRect(m, 0, second, add);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 12}));

  // In this mode a rectangle first drops the marks already there, so the second one leaves nothing
  // of the first.
  MarkingButtons replace;
  replace.ToggleReplace();
  MarkElectrodesInRect(m, 0, first, replace);
  MarkElectrodesInRect(m, 0, second, replace);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{10, 11, 12}));

  // The closed rectangle takes points on its edge.
  MarkElectrodesInRect(m, 0, MarkRect{5, 0, 5, 0}, replace);
  EXPECT_EQ(Marked(m.Electrodes), (std::vector<int>{1}));
}

TEST(Marking, RectanglesUseThePlottedCoordinatesOfTheSurveyType) {
  SurveyModel m = SurfaceCable(4, 5);
  for (std::size_t i = 0; i < 4; ++i) {
    // Steps of 100 in y and 10 in z make the rectangle tell which coordinate is plotted: 150 to
    // 350 takes y of 200 and 300, and 5 to 15 takes z of 10. The chainage was computed before
    // these were set.
    m.Electrodes[i].y = 100.0 * static_cast<double>(i);
    m.Electrodes[i].z = 10.0 * static_cast<double>(i);
  }
  MarkingButtons replace;
  replace.ToggleReplace();
  struct Case {
    int surveyType;
    MarkRect rect;
    std::vector<int> marked;
  } cases[] = {
      {0, {0, -1, 20, 1}, {0, 1, 2, 3}},      // (chainage, elevation)
      {1, {0, 150, 20, 350}, {2, 3}},         // (x, y)
      {2, {0, 5, 20, 15}, {1}},               // (x, z)
      {4, {0, -1, 20, 1}, {0}},
  };
  for (const Case& c : cases) {
    // The replacing button keeps one case's marks out of the next.
    MarkElectrodesInRect(m, c.surveyType, c.rect, replace);
    EXPECT_EQ(Marked(m.Electrodes), c.marked) << c.surveyType;
  }
}

TEST(RotateCable, MirrorsAndKeepsEveryRowOnItsElectrodes) {
  SurveyModel m;
  m.Electrodes.resize(4);
  // Uneven gaps make the mirror visible: x becomes 20 - x, so 0, 5, 10, 20 turns into 0, 10, 15,
  // 20. Even gaps would give the same positions back.
  const double xs[] = {0, 5, 10, 20};
  for (int i = 0; i < 4; ++i) {
    m.Electrodes[i].x = xs[i];
    m.Electrodes[i].label = i;
    m.Electrodes[i].elevation = 100 + i;
    m.Electrodes[i].inProfile = 1;
  }
  m.Profiles.resize(1);
  m.Profiles[0].electrodes = {0, 1, 2, 3};
  FindProfileOrigins(m);
  m.Measurements.push_back(RowOf(-1, 3, 1, 2));  // uses the electrode labelled 3
  const arofdoubleM currents = {0.1};
  ComputeRowGeometry(0, m, currents);

  const RotateResult r = RotateCable(m, 0, currents);
  ASSERT_TRUE(r.done);
  // The call leaves the reordering of rows to its caller: the checks below find M at index 2 and N
  // at 1, in their original columns.
  EXPECT_TRUE(r.sortProtocol);
  EXPECT_TRUE(r.changes.Has(Change::Electrodes));
  EXPECT_TRUE(r.changes.Has(Change::RowValues));

  std::vector<double> x, label, elevation;
  for (const auto& e : m.Electrodes) {
    x.push_back(e.x);
    label.push_back(e.label);
    elevation.push_back(e.elevation);
  }
  EXPECT_EQ(x, (std::vector<double>{0, 10, 15, 20}));
  EXPECT_EQ(label, (std::vector<double>{3, 2, 1, 0}));
  EXPECT_EQ(elevation, (std::vector<double>{103, 102, 101, 100}));

  // The row still uses the electrodes labelled 3, 1 and 2.
  EXPECT_EQ(m.Electrodes[m.Measurements[0].Int(col::B)].label, 3);
  EXPECT_EQ(m.Electrodes[m.Measurements[0].Int(col::M)].label, 1);
  EXPECT_EQ(m.Electrodes[m.Measurements[0].Int(col::N)].label, 2);
  // The profile still holds the same electrodes, and its origin is recomputed.
  EXPECT_EQ(m.Profiles[0].electrodes, (arofintM{3, 2, 1, 0}));
  EXPECT_EQ(m.Profiles[0].originX, 0);
  EXPECT_EQ(m.Profiles[0].endX, 20);
  // The row's geometry follows the moved electrodes.
  EXPECT_EQ(m.Measurements[0][col::K], GeometricFactor(m.Electrodes, -1, 0, 2, 1, false));
  EXPECT_TRUE(m.RegroupPending);
}

// A refusal is reported by done and does not throw, and the positions stay as they were.
TEST(RotateCable, OnlySurface2D) {
  for (int type : {1, 2, 3, 4}) {
    SurveyModel m;
    m.Electrodes.resize(2);
    m.Electrodes[1].x = 5;
    const RotateResult r = RotateCable(m, type, {});
    EXPECT_FALSE(r.done) << type;
    EXPECT_EQ(m.Electrodes[1].x, 5) << type;
  }
}

TEST(RotateCable, ABadIndexStopsBeforeAnyChange) {
  struct Case {
    const char* name;
    MeasurementRow row;
  } cases[] = {
      {"electrode outside the cable", RowOf(-1, 0, 1, 7)},
      {"profile that does not exist", RowOf(-1, 0, 1, 2, 3)},
      {"profile that is no index", RowOf(0, 1, 2, 3, -2)},
      {"pole-pole row on a missing profile", RowOf(-1, 0, -1, 3, 1)},
  };
  for (const Case& c : cases) {
    SurveyModel m = SurfaceCable(4, 5);
    m.Profiles.resize(1);
    m.Profiles[0].electrodes = {0, 1, 2, 3};
    FindProfileOrigins(m);
    // A valid row stands before the bad one. Renumbering row by row would already have altered it
    // when the throw comes, so the comparisons below require checking the whole table first.
    m.Measurements = {RowOf(-1, 0, 1, 2), c.row};
    const SurveyModel before = m;
    EXPECT_THROW(RotateCable(m, 0, {}), std::out_of_range) << c.name;
    EXPECT_EQ(m.Electrodes, before.Electrodes) << c.name;
    EXPECT_EQ(m.Profiles, before.Profiles) << c.name;
    EXPECT_EQ(m.Measurements, before.Measurements) << c.name;
  }
}

TEST(AddProfile, UndoneByTheHistory) {
  SurveyModel m = SurfaceCable(6, 5);
  // This snapshot is the state the undo returns to, so it must be taken before the profile is
  // added.
  ASSERT_TRUE(TakeHistorySnapshot(m));
  ScriptedPrompt p;
  const ProfileResult r = AddProfile(m, p);
  ASSERT_TRUE(TakeHistorySnapshot(m)) << "a new profile is a change the history sees";
  const UndoResult u = UndoLastChange(m, r.activeProfile);
  EXPECT_TRUE(u.restored);
  EXPECT_TRUE(m.Profiles.empty());
  // With the only profile gone there is no valid index, and -1 says so.
  EXPECT_EQ(u.activeProfile, -1);
}

}  // namespace
}  // namespace tarv
