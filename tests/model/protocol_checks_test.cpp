/*
 * Checks the error flags of a measurement protocol and the commands that sort it, remove flagged
 * rows and append reciprocal rows. The flag is 0 for a good row, 1 for coinciding electrodes, 2
 * for a repeat or reciprocal of an earlier row, and 3 for a row whose receivers enclose those of a
 * later row. The tests run in that order inside the marking, and flagged rows drop out of the
 * later ones. Hand-written tables fix the rules, and random tables compare the marking and the
 * reciprocal search with reference versions. The commands are then tested on a whole SurveyModel,
 * including the changes they report.
 */
#include "model/protocol_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/classify.h"
#include "model/geometry.h"
#include "protocol_reference.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

using testing::Quad;

// Collects the flags in row order, so that a whole table can be compared at once.
std::vector<double> Flags(const MeasurementTable& rows) {
  std::vector<double> f;
  for (const auto& r : rows) f.push_back(r[col::Error]);
  return f;
}

// The first field switches the repeat and reciprocal test, the second the nested receiver test.
// Coinciding electrodes are flagged without either.
constexpr ProtocolChecks kNone{};
constexpr ProtocolChecks kReciprocity{true, false};
constexpr ProtocolChecks kNested{false, true};
constexpr ProtocolChecks kBoth{true, true};

TEST(MarkProtocolErrors, CoincidingElectrodes) {
  struct Case {
    MeasurementRow row;
    double flag;
  } cases[] = {
      {Quad(3, 5, 5, 8), 1},
      {Quad(-1, 4, -1, 9), 0},  // two absent electrodes do not coincide
      {Quad(3, 5, 6, 3), 1},
      {Quad(2, 2, 6, 7), 1},
      {Quad(-1, 4, 6, 6), 1},
      {Quad(1, 2, 3, 4), 0},
  };
  for (const auto& c : cases) {
    // A table of one row leaves no other row to repeat or nest, so the flag can come only from the
    // row's own electrodes.
    MeasurementTable t{c.row};
    MarkAllProtocolErrors(t, true, kNone);
    EXPECT_EQ(t[0][col::Error], c.flag) << c.row[1] << c.row[2] << c.row[3] << c.row[4];
  }
}

TEST(MarkProtocolErrors, RepeatsAndReciprocalsOnlyWithTheBox) {
  // Row 1 is the reciprocal of row 0, with source and receiver pairs exchanged, and row 2 repeats
  // row 0. The first of the group stays 0 and the later ones get 2.
  const MeasurementTable rows{Quad(2, 3, 6, 7), Quad(6, 7, 2, 3), Quad(2, 3, 6, 7)};
  MeasurementTable t = rows;
  MarkAllProtocolErrors(t, true, kReciprocity);
  EXPECT_EQ(Flags(t), (std::vector<double>{0, 2, 2}));
  t = rows;
  MarkAllProtocolErrors(t, true, kNone);
  EXPECT_EQ(Flags(t), (std::vector<double>{0, 0, 0}));
  // Pairs are unordered; -1 is an ordinary value.
  MeasurementTable u{Quad(-1, 7, 2, 3), Quad(7, -1, 3, 2), Quad(-1, 8, 2, 3), Quad(2, 3, 7, -1)};
  MarkAllProtocolErrors(u, true, kReciprocity);
  EXPECT_EQ(Flags(u), (std::vector<double>{0, 2, 0, 2}));
}

TEST(MarkProtocolErrors, ErrorDisplayOffLeavesEveryFlag) {
  MeasurementTable t{Quad(3, 5, 5, 8), Quad(1, 2, 3, 4)};
  // Both flags contradict their rows: row 0 has coinciding electrodes and row 1 has none. With the
  // display off neither is set or cleared.
  t[0][col::Error] = 0;
  t[1][col::Error] = 2;
  MarkAllProtocolErrors(t, false, kBoth);
  EXPECT_EQ(Flags(t), (std::vector<double>{0, 2}));
}

TEST(MarkProtocolErrors, OneRowRangeKeepsOtherRowsFlags) {
  MeasurementTable t{Quad(2, 3, 6, 7), Quad(6, 7, 2, 3)};
  MarkAllProtocolErrors(t, true, kReciprocity);
  ASSERT_EQ(Flags(t), (std::vector<double>{0, 2}));
  // Row 0 is edited; its flag is recomputed, row 1 keeps the 2 it got from row 0.
  t[0][col::N] = 8;
  // Row 1 is no longer a reciprocal after the edit, yet its 2 stays, because the range covers row
  // 0 alone and the table-wide test is off.
  MarkProtocolErrors(0, 0, t, true, kNone);
  EXPECT_EQ(Flags(t), (std::vector<double>{0, 2}));
  // A row outside the range that was never marked is skipped by the repeat test.
  MeasurementTable u{Quad(2, 3, 6, 7), Quad(2, 3, 6, 7)};
  MarkProtocolErrors(0, 0, u, true, kReciprocity);
  EXPECT_EQ(u[0][col::Error], 0);
  EXPECT_EQ(u[1][col::Error], MissingValue);
}

TEST(MarkProtocolErrors, RangesAndEmptyTables) {
  MeasurementTable empty;
  EXPECT_NO_THROW(MarkAllProtocolErrors(empty, true, kBoth));
  // A last index of -1 is how an empty table spells its full range, so it must not count as out of
  // range.
  EXPECT_NO_THROW(MarkProtocolErrors(0, -1, empty, true, kBoth));

  MeasurementTable t{Quad(1, 2, 3, 4), Quad(1, 1, 3, 4)};
  const MeasurementTable before = t;
  // Row 1 has coinciding electrodes and would get a 1, so the unchanged table shows that the range
  // is checked before any flag is written.
  EXPECT_THROW(MarkProtocolErrors(0, 2, t, true, kBoth), std::out_of_range);
  EXPECT_THROW(MarkProtocolErrors(-1, 0, t, true, kBoth), std::out_of_range);
  EXPECT_EQ(t, before);
  // An empty range still runs the table-wide tests.
  t[0][col::Error] = 0;
  t[1][col::Error] = 0;
  t.push_back(Quad(1, 2, 3, 4));
  t[2][col::Error] = 0;
  // Last below first is the empty range. Row 2 is still found to repeat row 0.
  MarkProtocolErrors(1, 0, t, true, kReciprocity);
  EXPECT_EQ(Flags(t), (std::vector<double>{0, 0, 2}));
}

// Row 0 is compared with later rows of the same source, taken as an unordered pair more than one
// electrode apart and without an absent end. In the first case receivers 3 to 4 lie within 1 to 9,
// so the enclosing row 0 gets 3 and the inner row stays 0. Equal receivers count as enclosed.
TEST(MarkProtocolErrors, NestedReceiverTest) {
  struct Case {
    const char* what;
    MeasurementTable rows;
    std::vector<double> flags;
  } cases[] = {
      {"typed source order, nested", {Quad(6, 2, 1, 9), Quad(2, 6, 3, 4)}, {3, 0}},
      {"canonical source more than one apart", {Quad(2, 6, 1, 9), Quad(6, 2, 4, 3)}, {3, 0}},
      {"equal receivers nest", {Quad(2, 6, 1, 9), Quad(2, 6, 1, 9)}, {3, 0}},
      {"not nested", {Quad(2, 6, 3, 9), Quad(2, 6, 1, 4)}, {0, 0}},
      {"sources one apart", {Quad(2, 3, 1, 9), Quad(2, 3, 4, 5)}, {0, 0}},
      {"pole source", {Quad(-1, 6, 1, 9), Quad(-1, 6, 4, 5)}, {0, 0}},
      {"other source", {Quad(2, 6, 1, 9), Quad(2, 7, 4, 5)}, {0, 0}},
      // The scan ends at the first row of the same source: row 2 would nest in row 0.
      {"first match decides", {Quad(2, 6, 3, 9), Quad(2, 6, 1, 4), Quad(2, 6, 4, 5)}, {0, 0, 0}},
      // Coinciding rows are passed over by the scan.
      {"flagged rows skipped", {Quad(2, 6, 3, 9), Quad(2, 6, 6, 7), Quad(2, 6, 4, 5)}, {3, 1, 0}},
  };
  // The reference is not const because the marking writes into the rows of the case.
  for (auto& c : cases) {
    MarkAllProtocolErrors(c.rows, true, kNested);
    EXPECT_EQ(Flags(c.rows), c.flags) << c.what;
  }
  // Repeats are flagged first, so the scan passes over them.
  MeasurementTable t{Quad(2, 6, 3, 9), Quad(2, 6, 3, 9), Quad(2, 6, 1, 10)};
  MarkAllProtocolErrors(t, true, kBoth);
  EXPECT_EQ(Flags(t), (std::vector<double>{0, 2, 0}));
  // Without its box the test does not run.
  MeasurementTable u{Quad(6, 2, 1, 9), Quad(2, 6, 3, 4)};
  MarkAllProtocolErrors(u, true, kReciprocity);
  EXPECT_EQ(Flags(u), (std::vector<double>{0, 0}));
}

// A small index range makes coinciding electrodes, repeats and reciprocals frequent in a short
// table. The flags start with leftover values, MissingValue included, because the marking depends
// on the flags it finds.
MeasurementTable RandomChecksTable(std::mt19937& rng, int rows, int range) {
  std::uniform_int_distribution<int> idx(-1, range);
  std::uniform_int_distribution<int> flag(0, 5);
  const double flags[] = {0, 1, 2, 3, MissingValue, 0};
  MeasurementTable t;
  for (int r = 0; r < rows; ++r) {
    MeasurementRow row = Quad(idx(rng), idx(rng), idx(rng), idx(rng));
    // Negative zero compares equal to zero but has other bits, so a lookup by bit pattern would
    // miss such a match.
    if (rng() % 10 == 0) row[col::A] = -0.0;  // equal to +0
    row[col::Error] = flags[flag(rng)];
    t.push_back(row);
  }
  return t;
}

TEST(MarkProtocolErrors, AgreesWithThePairwiseScanOnRandomTables) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    const int rows = static_cast<int>(rng() % 30);
    const int range = 2 + static_cast<int>(rng() % 6);
    MeasurementTable fast = RandomChecksTable(rng, rows, range);
    // Copied before either version runs, so both start from the same leftover flags.
    MeasurementTable slow = fast;
    std::ptrdiff_t first = 0, last = rows - 1;
    // About a third of the tables test a partial range. The check for rows comes first because a
    // remainder by zero is undefined; an empty table keeps the range 0 to -1.
    if (rows > 0 && rng() % 3 == 0) {
      first = static_cast<std::ptrdiff_t>(rng() % rows);
      // The offset stays below rows - first, so last is a valid row: with 10 rows and first 7 it
      // is 7, 8 or 9.
      last = first + static_cast<std::ptrdiff_t>(rng() % (rows - first));
    }
    const bool enabled = rng() % 8 != 0;
    const ProtocolChecks checks{rng() % 2 == 0, rng() % 2 == 0};
    reference::MarkProtocolErrors(first, last, slow, enabled, checks.reciprocity,
                                  checks.nestedReceivers);
    MarkProtocolErrors(first, last, fast, enabled, checks);
    ASSERT_EQ(Flags(fast), Flags(slow)) << "seed " << seed;
  }
}

TEST(RowsWithoutReciprocal, AgreesWithTheSearchOnRandomTables) {
  for (unsigned seed = 1; seed <= 2000; ++seed) {
    std::mt19937 rng(seed);
    const int rows = static_cast<int>(rng() % 30);
    const MeasurementTable t = RandomChecksTable(rng, rows, 2 + static_cast<int>(rng() % 5));
    ASSERT_EQ(RowsWithoutReciprocal(t), reference::RowsWithoutReciprocal(t)) << "seed " << seed;
  }
}

// Provides ten electrodes 5 apart on one profile, and rows filled as if measured. The leading ::
// picks the global namespace of GoogleTest, whatever tarv declares under the same name.
class ReciprocalRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    electrodes.resize(10);
    for (int i = 0; i < 10; ++i) {
      electrodes[static_cast<std::size_t>(i)].x = 5.0 * i;
      // Labels run one ahead of the indices, so confusing the two changes a result.
      electrodes[static_cast<std::size_t>(i)].label = i + 1;
    }
    apr p;
    for (int i = 0; i < 10; ++i) p.electrodes.push_back(i);
    profiles.push_back(p);
    // Must follow the filling of both lists, since the origins come from the electrodes a profile
    // names.
    FindProfileOrigins(profiles, electrodes);
  }

  // A measured row as a file would bring it.
  MeasurementRow Measured(double a, double b, double m, double n) {
    MeasurementTable t{Quad(a, b, m, n)};
    // The reference stays valid because the table is not resized, so what ComputeRowGeometry
    // writes to row 0 ends up in r.
    MeasurementRow& r = t[0];
    r[col::Current] = 1;
    r[col::Selected] = 1;
    r[col::Error] = 0;
    r[col::U] = 120;
    r[col::Weight] = 0.9;
    r[col::Remeasure] = 1;
    r[col::LineResistance] = 300;
    r[col::Eta] = 4;
    r[col::SelfPotential] = 12;
    r[col::UI2] = 3;
    r[col::Eta2] = 5;
    r[col::CurrentRead] = 50;
    // Gives the IP columns distinct values that are present, so a column left uncleared in the
    // reciprocal shows up.
    for (int c = col::IPFirst; c <= col::IPLast; ++c) r[c] = c;
    r[col::AbGroup] = 2;
    // The geometry functions work on a row inside a table, which is why the row is built in a
    // table of one.
    ComputeRowGeometry(0, t, electrodes, profiles, currents);
    r[col::ArrayCode] = ClassifyArray(0, t, electrodes, profiles);
    return r;
  }

  elecarray electrodes;
  arpr profiles;
  std::vector<double> currents{0.5, 0.1, 0.01};
};

TEST_F(ReciprocalRowsTest, AppendsOnlyMissingReciprocalsOfDipoleSources) {
  MeasurementTable pair{Measured(2, 3, 6, 7), Measured(6, 7, 2, 3)};
  EXPECT_EQ(AddReciprocalRows(pair, electrodes, profiles, currents), 0u);
  EXPECT_EQ(pair.size(), 2u);

  // A source with an absent electrode gets no reciprocal, although none is in the table.
  MeasurementTable pole{Measured(-1, 4, 6, 7)};
  EXPECT_EQ(AddReciprocalRows(pole, electrodes, profiles, currents), 0u);

  MeasurementTable one{Measured(2, 3, 6, 7)};
  EXPECT_EQ(AddReciprocalRows(one, electrodes, profiles, currents), 1u);
  ASSERT_EQ(one.size(), 2u);
  // The new row goes to the end, with the pairs 2, 3 and 6, 7 exchanged.
  EXPECT_EQ(one[1][col::A], 6);
  EXPECT_EQ(one[1][col::B], 7);
  EXPECT_EQ(one[1][col::M], 2);
  EXPECT_EQ(one[1][col::N], 3);
  // Twice in a row adds nothing the second time.
  EXPECT_EQ(AddReciprocalRows(one, electrodes, profiles, currents), 0u);
  EXPECT_EQ(one.size(), 2u);

  // Two copies of a row without reciprocal both get one: only rows present before
  // the call are searched.
  MeasurementTable twice{Measured(2, 3, 6, 7), Measured(2, 3, 6, 7)};
  EXPECT_EQ(AddReciprocalRows(twice, electrodes, profiles, currents), 2u);
}

TEST_F(ReciprocalRowsTest, ReciprocalHasNoMeasuredValuesAndItsOwnGeometry) {
  // The source spans one electrode step and the receiver two, so exchanging them gives another
  // array code and another source position. The inequality checks below rely on this.
  const MeasurementRow original = Measured(1, 2, 6, 8);
  MeasurementTable t{original};
  ASSERT_EQ(AddReciprocalRows(t, electrodes, profiles, currents), 1u);
  const MeasurementRow& r = t[1];

  // Copied: current, profile, selection, flag, grouping columns.
  for (int c : {col::Current, col::Profile, col::Selected, col::Error, col::AbGroup}) {
    EXPECT_EQ(r[c], original[c]) << c;
  }
  // Measured columns are absent.
  std::vector<int> measured = {col::U,   col::Rho,           col::Weight, col::Remeasure,
                               col::UI,  col::LineResistance, col::Eta,    col::SelfPotential};
  // Takes in the whole run of columns from UI2 to IPLast, so the check depends on their order in
  // the column list.
  for (int c = col::UI2; c <= col::IPLast; ++c) measured.push_back(c);
  for (int c : measured) EXPECT_EQ(r[c], MissingValue) << c;

  // Geometry and code are those of the new electrodes.
  MeasurementTable expect{Quad(6, 8, 1, 2)};
  expect[0][col::Current] = 1;
  // Builds the expected geometry from a fresh row with the exchanged electrodes and the same
  // current, so nothing of the original row can leak into it.
  ComputeRowGeometry(0, expect, electrodes, profiles, currents);
  for (int c : {col::K, col::InvK, col::PositionX, col::ReceiverX, col::Depth, col::SourceX}) {
    EXPECT_EQ(r[c], expect[0][c]) << c;
  }
  EXPECT_EQ(r[col::K], GeometricFactor(electrodes, 6, 8, 1, 2, false));
  EXPECT_NE(r[col::SourceX], original[col::SourceX]);
  EXPECT_EQ(r[col::ArrayCode], ClassifyArray(0, expect, electrodes, profiles));
  EXPECT_NE(r[col::ArrayCode], original[col::ArrayCode]);

  MeasurementRow dd = Measured(2, 3, 6, 7);
  EXPECT_EQ(dd[col::ArrayCode], array_code::DipoleDipoleRight);
  // The source 2, 3 lies to the left of the receivers 6, 7; after the exchange it lies to their
  // right, so the code changes sides.
  EXPECT_EQ(MakeReciprocalRow(dd, electrodes, profiles, currents)[col::ArrayCode],
            array_code::DipoleDipoleLeft);
}

TEST_F(ReciprocalRowsTest, BadProfileAppendsNothing) {
  MeasurementTable t{Measured(1, 2, 6, 8), Measured(2, 3, 6, 8)};
  // Row 0 is good and lacks a reciprocal. Appending while going through the table would have added
  // its row before row 1 throws.
  t[1][col::Profile] = 5;
  const MeasurementTable before = t;
  EXPECT_THROW(AddReciprocalRows(t, electrodes, profiles, currents), std::out_of_range);
  EXPECT_EQ(t, before);
}

class ProtocolCommandsTest : public ReciprocalRowsTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so without this call the electrodes and profiles
    // copied below would be empty.
    ReciprocalRowsTest::SetUp();
    model.Electrodes = electrodes;
    model.Profiles = profiles;
    // Cleared so that a true value after a command must come from that command.
    model.PseudoSectionDirty = false;
  }
  SurveyModel model;
};

TEST_F(ProtocolCommandsTest, SortReportsReorderingAndMarks) {
  model.Measurements = {Quad(3, 4, 6, 7), Quad(1, 2, 6, 7), Quad(1, 2, 6, 7)};
  const ModelChanges changes = SortProtocolCommand(model, kReciprocity, true);
  EXPECT_TRUE(changes.Has(Change::RowSet));
  EXPECT_TRUE(changes.Has(Change::RowValues));
  EXPECT_TRUE(model.PseudoSectionDirty);
  EXPECT_EQ(model.Measurements[0][col::A], 1);
  // The flags belong to the sorted order: the two equal rows now stand first, and the second of
  // them gets 2.
  EXPECT_EQ(Flags(model.Measurements), (std::vector<double>{0, 2, 0}));

  // Already sorted and marked: nothing to report.
  model.PseudoSectionDirty = false;
  EXPECT_FALSE(SortProtocolCommand(model, kReciprocity, true).Any());
  EXPECT_FALSE(model.PseudoSectionDirty);

  // Only a normalisation: row indices stay valid.
  model.Measurements = {Quad(2, 1, 6, 7)};
  // A new row has no flag yet, and marking it would be a change of its own. Setting 0 leaves the
  // exchange of 2, 1 to 1, 2 as the only difference.
  model.Measurements[0][col::Error] = 0;
  EXPECT_EQ(SortProtocolCommand(model, kNone, true), ModelChanges(Change::RowValues));
}

TEST_F(ProtocolCommandsTest, RemoveErrorsWorksWithTheDisplayOffAndReportsRowSet) {
  model.Measurements = {Quad(2, 3, 6, 7), Quad(3, 5, 5, 8), Quad(6, 7, 2, 3), Quad(1, 2, 4, 5)};
  // The command has no display switch and marks the rows itself, as these still have no flags. It
  // drops row 1 for its shared electrode 5 and row 2 as the reciprocal of row 0, and the other two
  // keep their order.
  const ModelChanges changes = RemoveErrorRowsCommand(model, kReciprocity);
  EXPECT_TRUE(changes.Has(Change::RowSet));
  ASSERT_EQ(model.Measurements.size(), 2u);
  EXPECT_EQ(model.Measurements[0][col::A], 2);
  EXPECT_EQ(model.Measurements[1][col::A], 1);
  EXPECT_EQ(Flags(model.Measurements), (std::vector<double>{0, 0}));
  // Nothing left to remove.
  EXPECT_FALSE(RemoveErrorRowsCommand(model, kReciprocity).Has(Change::RowSet));
}

TEST_F(ProtocolCommandsTest, AddReciprocalsMarksOnlyWhenTheBoxWasNotTicked) {
  model.Measurements = {Measured(2, 3, 6, 7), Measured(1, 2, 4, 5)};
  model.Measurements[0][col::Error] = 0;
  model.Measurements[1][col::Error] = 0;

  // Both halves work on copies, so they start from the same two rows.
  SurveyModel ticked = model;
  const ModelChanges a = AddReciprocalRowsCommand(ticked, kReciprocity, true, currents);
  EXPECT_TRUE(a.Has(Change::RowSet));
  ASSERT_EQ(ticked.Measurements.size(), 4u);
  // No marking: the new rows carry the flag of their originals.
  EXPECT_EQ(Flags(ticked.Measurements), (std::vector<double>{0, 0, 0, 0}));

  SurveyModel unticked = model;
  // The stale 2 shows that marking has run, because it is back to 0 afterwards. The new rows are
  // reciprocals of the old ones and still get 0, so the marking follows the box, which is off.
  unticked.Measurements[1][col::Error] = 2;  // stale
  const ModelChanges b = AddReciprocalRowsCommand(unticked, kNone, true, currents);
  EXPECT_TRUE(b.Has(Change::RowSet));
  EXPECT_TRUE(b.Has(Change::RowValues));
  EXPECT_EQ(Flags(unticked.Measurements), (std::vector<double>{0, 0, 0, 0}));

  // Second time: nothing appended.
  EXPECT_FALSE(AddReciprocalRowsCommand(unticked, kNone, true, currents).Has(Change::RowSet));
}

}  // namespace
}  // namespace tarv
