#include "model/current_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

const arofdoubleM kRudList = {0.0005, 0.001, 0.0015, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2};
const arofdoubleM kZudeList = {0.0005, 0.001, 0.005, 0.01, 0.02,  0.0316, 0.05,   0.0707, 0.1,
                               0.141,  0.2,   0.316, 0.5,  0.704, 1.0,    0.0141, 0.002};
const arofdoubleM kUniversalList = {0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4,
                                    0.5,   0.6,   0.7,  0.8,  0.9,  1.0, 1.5, 2.0};

TEST(NearestCurrentIndex, ByValueWithTiesToTheSmallerCurrent) {
  struct Case {
    const arofdoubleM* list;
    double amps;
    int index;
  } cases[] = {
      {&kUniversalList, 0.01, 2},     // held exactly
      {&kUniversalList, 0.0015, 0},   // below the list
      {&kUniversalList, 5.0, 16},     // above it
      {&kUniversalList, 0.0316, 3},   // 20 is nearer than 50
      {&kZudeList, 0.002, 16},        // the unsorted tail
      {&kZudeList, 0.0015, 1},        // 1 and 2 mA equally near: the smaller
      {&kZudeList, 0.015, 15},        // 14.1 mA
      {&kRudList, 0.141, 8},          // 100 nearer than 200
      {&kRudList, 0.3, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestCurrentIndex(*c.list, c.amps), c.index) << c.amps;
  EXPECT_EQ(NearestCurrentIndex({}, 0.01), -1);
  EXPECT_EQ(NearestCurrentIndex(kRudList, NAN), -1);
}

TEST(RowCurrentAmperes, TheReadCurrentWinsOnlyWhereTheListDoesNotHoldIt) {
  struct Case {
    const char* what;
    double index, read;
    std::optional<double> amps;
  } cases[] = {
      {"list entry", 5, MissingValue, 0.01},
      {"read within 0.1 mA of the entry", 5, 10.05, 0.01},
      {"read off the entry", 5, 154.8, 0.1548},
      {"read with an index past the list", 40, 20, 0.02},
      {"nothing", 40, MissingValue, std::nullopt},
      {"absent index", MissingValue, MissingValue, std::nullopt},
      // The file gave a current that is none (the switch's 0 mA, or no number): the
      // list's entry at the index is no current it was measured with.
      {"read as 0 with a list index", 0, 0, std::nullopt},
      {"read as 0 with an index past the list", 40, 0, std::nullopt},
      {"read below 0", 5, -20, std::nullopt},
      {"read as no number", 5, NAN, std::nullopt},
      {"read infinite", 5, INFINITY, std::nullopt},
  };
  for (const Case& c : cases) {
    MeasurementRow r;
    r[col::Current] = c.index;
    r[col::CurrentRead] = c.read;
    const std::optional<double> got = RowCurrentAmperes(r, kRudList);
    ASSERT_EQ(got.has_value(), c.amps.has_value()) << c.what;
    if (got) EXPECT_NEAR(*got, *c.amps, 1e-12) << c.what;
  }
}

TEST(RemapCurrents, MeasuredRowsKeepTheirCurrentPlannedRowsTakeTheNearest) {
  auto row = [](double index, bool measured, double read = MissingValue) {
    MeasurementRow r;
    r[col::Current] = index;
    if (measured) r[col::U] = 20;
    r[col::CurrentRead] = read;
    return r;
  };
  MeasurementTable rows = {
      row(5, true),    // 10 mA measured: held by the universal list (index 2)
      row(2, true),    // 1.5 mA measured: not held, column 39 keeps it
      row(2, false),   // 1.5 mA planned: 2 mA
      row(0, false),   // 0.5 mA planned: 2 mA
      row(9, false),   // 200 mA planned: held
      row(9, false, 154.8),  // read current: the row's current stays 154.8
      row(40, false),  // unknown current: untouched
  };
  const CurrentRemap r = RemapCurrents(rows, kRudList, kUniversalList);
  EXPECT_EQ(rows[0][col::Current], 2);
  EXPECT_EQ(rows[0][col::CurrentRead], MissingValue);
  EXPECT_EQ(rows[1][col::Current], 0);
  EXPECT_DOUBLE_EQ(rows[1][col::CurrentRead], 1.5);
  EXPECT_EQ(rows[2][col::Current], 0);
  EXPECT_EQ(rows[2][col::CurrentRead], MissingValue);
  EXPECT_EQ(rows[3][col::Current], 0);
  EXPECT_EQ(rows[4][col::Current], 6);
  EXPECT_EQ(rows[5][col::CurrentRead], 154.8);
  EXPECT_EQ(rows[6][col::Current], 40);
  EXPECT_EQ(r.rowsChanged, 5u);  // 0.5 mA keeps index 0, now 2 mA
  EXPECT_EQ(r.currentsChanged, 2u);
  ASSERT_EQ(r.changes.size(), 2u);
  EXPECT_DOUBLE_EQ(r.changes[0].fromAmperes, 0.0005);
  EXPECT_DOUBLE_EQ(r.changes[0].toAmperes, 0.002);
  EXPECT_EQ(r.changes[1].rows, 1u);
  EXPECT_EQ(CurrentRemapText(r, 0),
            "Токи 2 строк протокола заменены ближайшими из списка токов режима коммутации "
            "(0.500 -> 2 мА: 1; 1.500 -> 2 мА: 1). Измеренные строки сохраняют ток, с которым они измерены.");
  EXPECT_EQ(CurrentRemapText(r, 1),
            "The currents of 2 protocol rows are set to the nearest currents of the switch mode's list "
            "(0.500 -> 2 mA: 1; 1.500 -> 2 mA: 1). Measured rows keep the current they were measured with.");

  // Back again: nothing moves any more, nothing is said.
  MeasurementTable back = rows;
  const CurrentRemap again = RemapCurrents(back, kUniversalList, kUniversalList);
  EXPECT_EQ(again.rowsChanged, 0u);
  EXPECT_TRUE(CurrentRemapText(again, 0).empty());
}

// A row whose file gave no current stays without one on any list: no entry of the
// new list is taken for it, and its columns are as they were.
TEST(RemapCurrents, RowsWithoutACurrentStayWithout) {
  MeasurementTable rows;
  for (double read : {0.0, -1.0}) {
    for (double index : {0.0, 5.0, MissingValue}) {
      MeasurementRow r;
      r[col::Current] = index;
      r[col::CurrentRead] = read;
      r[col::U] = 30;
      rows.push_back(r);
    }
  }
  const MeasurementTable before = rows;
  const CurrentRemap remap = RemapCurrents(rows, kRudList, kUniversalList);
  EXPECT_EQ(remap.rowsChanged, 0u);
  EXPECT_TRUE(testing::SameRows(rows, before));
  for (const MeasurementRow& r : rows) {
    EXPECT_FALSE(RowCurrentAmperes(r, kUniversalList));
    EXPECT_EQ(ShownMilliamperes(r, kUniversalList), MissingValue);
  }
}

TEST(RemapCurrents, GeometryUsesTheCurrentARowWasMeasuredWith) {
  SurveyModel m;
  m.Electrodes = testing::Line(8, 5.0);
  m.Profiles.resize(1);
  for (int i = 0; i < 8; ++i) m.Profiles[0].electrodes.push_back(i);
  FindProfileOrigins(m);
  MeasurementRow r = testing::Quad(0, 1, 2, 3);
  r[col::Current] = 2;  // 1.5 mA
  r[col::U] = 30;
  m.Measurements = {r};
  ComputeRowGeometry(0, m, kRudList);
  const double rho = m.Measurements[0][col::Rho];
  EXPECT_NEAR(m.Measurements[0][col::UI], 20, 1e-9);
  RemapCurrents(m.Measurements, kRudList, kUniversalList);
  ComputeRowGeometry(0, m, kUniversalList);
  EXPECT_NEAR(m.Measurements[0][col::UI], 20, 1e-9);
  EXPECT_DOUBLE_EQ(m.Measurements[0][col::Rho], rho);
}

}  // namespace
}  // namespace tarv
