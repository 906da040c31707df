/*
 * Checks the survey data model: the fixed-width measurement row, the canonical order of its
 * electrodes, and the defaults and index checks of the model that holds the rows. A row stores
 * numbers as doubles, with a marker for missing values, so the tests cover reading them back as
 * integers and comparing them exactly. Column numbers are pinned as literals, so renumbering a
 * column fails here.
 */
#include "model/survey.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarv {
namespace {

constexpr double M = MissingValue;

// Column access is range-checked at both ends: 70 and -1 throw instead of touching neighbouring
// memory.
TEST(MeasurementRow, NewRowIsAllMissing) {
  MeasurementRow r = SurveyModel::NewRow();
  EXPECT_EQ(MeasurementRow::size(), 70);
  for (int c = 0; c < kRowColumns; ++c) EXPECT_EQ(r[c], M) << c;
  EXPECT_THROW(r[70], std::out_of_range);
  EXPECT_THROW(r[-1], std::out_of_range);
}

TEST(MeasurementRow, ColumnMap) {
  // Windows are numbered from 1, so window k is column 39 + k and window 30 fills the last column,
  // 69.
  EXPECT_EQ(col::IPWindow(1), 40);
  EXPECT_EQ(col::IPWindow(30), 69);
  EXPECT_EQ(col::IPWindowCount, 30);
  EXPECT_EQ(col::UI, 23);
  EXPECT_EQ(col::CurrentRead, 39);
}

// Int rounds to the nearest integer, where truncation would turn 4.9999999 into 4. NaN yields
// kNoInteger, but an unset column yields the marker's own value, so the two need separate checks.
TEST(MeasurementRow, IntegerColumnsRoundBack) {
  MeasurementRow r;
  r[col::A] = -1;
  r[col::B] = 4.9999999;
  r[col::M] = std::nan("");
  EXPECT_EQ(r.Int(col::A), -1);
  EXPECT_EQ(r.Int(col::B), 5);
  EXPECT_EQ(r.Int(col::M), MeasurementRow::kNoInteger);
  EXPECT_EQ(r.Int(col::N), 123456789);
}

TEST(MeasurementRow, EqualityIsExactAndNanSafe) {
  MeasurementRow a, b;
  EXPECT_EQ(a, b);
  a[col::U] = std::nan("");
  EXPECT_NE(a, b);
  b[col::U] = std::nan("");
  EXPECT_EQ(a, b);  // a row always equals its copy
  // Doubles near 1.2e8 are about 1.5e-8 apart, so the added 1e-9 is lost and the literal equals
  // the marker; 0.1 is not lost.
  b[col::Rho] = 123456789.000000001;  // same double as the marker
  EXPECT_EQ(a, b);
  b[col::Rho] = 123456789.1;
  EXPECT_NE(a, b);
}

MeasurementRow Row(double a, double b, double m, double n) {
  MeasurementRow r;
  r[col::A] = a;
  r[col::B] = b;
  r[col::M] = m;
  r[col::N] = n;
  return r;
}

// Each pair, A with B and M with N, is sorted ascending by itself and the pairs never trade
// places. An absent electrode is -1, so sorting moves it to A or M.
TEST(CanonicalForm, AbsentElectrodesEndInAOrM) {
  struct Case {
    std::array<double, 4> in, out;
  } cases[] = {
      {{7, 3, 12, 10}, {3, 7, 10, 12}},
      {{4, -1, 8, 6}, {-1, 4, 6, 8}},
      {{-1, 4, -1, 9}, {-1, 4, -1, 9}},
      {{5, -1, 9, 7}, {-1, 5, 7, 9}},
      {{2, 9, -1, 3}, {2, 9, -1, 3}},
      {{5, -1, 9, -1}, {-1, 5, -1, 9}},  // pole-pole
  };
  for (const auto& c : cases) {
    MeasurementRow r = Row(c.in[0], c.in[1], c.in[2], c.in[3]);
    r[col::K] = 42;
    NormalizeRow(r);
    EXPECT_TRUE(IsCanonical(r));
    // Comparing whole rows also proves that the columns outside the four electrodes kept their
    // values.
    EXPECT_EQ(r, [&] {
      MeasurementRow e = Row(c.out[0], c.out[1], c.out[2], c.out[3]);
      e[col::K] = 42;  // nothing else moves
      return e;
    }());
  }
  EXPECT_FALSE(IsCanonical(Row(3, 2, 0, 1)));
}

TEST(SurveyModel, StartsEmpty) {
  SurveyModel m;
  EXPECT_TRUE(m.Electrodes.empty());
  EXPECT_TRUE(m.Measurements.empty());
  EXPECT_TRUE(m.Profiles.empty());
  EXPECT_TRUE(m.IPWindows.empty());
  EXPECT_EQ(m.ViewMode, 0);
  EXPECT_EQ(m.DisplayParameter, 0);
  EXPECT_EQ(m.GraphGrouping, 1);
  EXPECT_EQ(m.HighlightMode, 0);
  EXPECT_TRUE(m.PseudoSectionDirty);
  EXPECT_TRUE(m.RegroupPending);
  for (const auto& slot : m.History) EXPECT_EQ(slot.stamp, -1);
  // Fifteen fixed columns come first, followed by the 30 IP windows, which is why the last entry
  // is 69.
  ASSERT_EQ(m.WatchedColumns.size(), 15u + 30u);
  // The measured values, then what the user sets by hand: current, tick, re-measure.
  EXPECT_EQ((arofintM(m.WatchedColumns.begin(), m.WatchedColumns.begin() + 15)),
            (arofintM{1, 2, 3, 4, 9, 11, 23, 24, 25, 37, 39, 35, 5, 18, 22}));
  EXPECT_EQ(m.WatchedColumns.back(), 69);
}

TEST(SurveyModel, HasMeasuredValues) {
  MeasurementTable rows;
  EXPECT_FALSE(HasMeasuredValues(rows));
  rows.emplace_back();
  rows[0][col::Rho] = 100;  // rho_a alone is not a measured U/I
  EXPECT_FALSE(HasMeasuredValues(rows));
  rows[0][col::UI] = 3.5;
  EXPECT_TRUE(HasMeasuredValues(rows));
}

// The accessors throw on a bad index, while IsElectrodeIndex just answers false; 123456789 is what
// an unset electrode column reads back as. SetDepth also keeps mirrorZ at the negated depth.
TEST(SurveyModel, CheckedIndexAccess) {
  SurveyModel m;
  m.Electrodes.resize(2);
  m.Electrodes[1].SetDepth(3);
  EXPECT_EQ(m.ElectrodeAt(1).mirrorZ, -3);
  EXPECT_THROW(m.ElectrodeAt(2), std::out_of_range);
  EXPECT_THROW(m.ElectrodeAt(-1), std::out_of_range);
  EXPECT_THROW(m.ProfileAt(0), std::out_of_range);
  EXPECT_FALSE(m.IsElectrodeIndex(123456789));
}

}  // namespace
}  // namespace tarv
