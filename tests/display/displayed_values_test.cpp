/*
 * Checks how the value shown for a measurement is derived from its row for each of the nine
 * display parameters, for the first and the second set of readings. Parameters 4 and 5 also need a
 * column chosen in the list of IP windows, so the list is tested alone and then together with
 * ParameterValue. Missing input gives the missing marker, while an index that names no electrode,
 * row or IP column throws. The expected numbers rest on a small electrode layout with lengths of 5
 * and 0.
 */
#include "display/displayed_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <utility>

#include "model/messages.h"
#include "support/language_guard.h"

namespace tarv {
namespace {

constexpr double M = MissingValue;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Electrode lengths in the plane of x and elevation: 0-1 and 2-4 are 5 apart,
// 2 and 3 coincide. y and depth differ wildly, and must not count.
elecarray Electrodes() {
  elecarray e(5);
  // Each pair is x and elevation. From electrode 0 to 1 the steps are 3 and 4, which gives length
  // 5, and the same holds from 2 to 4.
  const double xz[5][2] = {{0, 0}, {3, 4}, {10, 0}, {10, 0}, {13, 4}};
  for (std::size_t k = 0; k < e.size(); ++k) {
    e[k].x = xz[k][0];
    e[k].elevation = xz[k][1];
    e[k].y = 100.0 * static_cast<double>(k);
    e[k].SetDepth(7.0 * static_cast<double>(k));
  }
  return e;
}

// Columns that are not listed stay missing, so each case names just the cells it depends on.
MeasurementRow Row(std::initializer_list<std::pair<int, double>> cells) {
  MeasurementRow r;
  for (auto [c, v] : cells) r[c] = v;
  return r;
}

// A four-electrode row with |AB| = |MN| = 5.
MeasurementRow Quad(std::initializer_list<std::pair<int, double>> cells) {
  MeasurementRow r = Row({{col::A, 0}, {col::B, 1}, {col::M, 2}, {col::N, 4}});
  // The given cells are written after the defaults and replace them, so a case can move or remove
  // one electrode and keep the other three.
  for (auto [c, v] : cells) r[c] = v;
  return r;
}

// The last three fields are the parameter, the chosen IP column and the exact result. The cases
// for the second set pass 0 as IP column, since SecondSetValue takes none.
struct ValueCase {
  const char* name;
  MeasurementRow row;
  int parameter;
  int ipColumn;
  double expected;
};

// A chargeability of 10 % at U/I 2 gives 0.2, and 5 over resistivity 50 gives a metal factor of
// 0.1. Current 10 times U/I 2 gives voltage 20 in preference to the stored 7. The field value
// divides U/I 50 by both lengths, 50 / (5 * 5) = 2, and an absent electrode makes its length 1, so
// a pole-dipole row gives 10. Zero divisors give the missing marker.
TEST(ParameterValue, EachParameter) {
  const elecarray e = Electrodes();
  const ValueCase cases[] = {
      {"synthetic U/I is |1/K| as stored", Quad({{col::InvK, 0.25}}), 0, col::Eta, 0.25},
      {"synthetic U/I missing", Quad({}), 0, col::Eta, M},
      {"resistivity", Quad({{col::Rho, 80}}), 1, col::Eta, 80},
      {"U/I", Quad({{col::UI, -3}}), 2, col::Eta, -3},
      {"quality", Quad({{col::Weight, 0.5}}), 3, col::Eta, 0.5},
      {"chargeability, first item", Quad({{col::Eta, 4}, {42, 9}}), 4, col::Eta, 4},
      {"chargeability, window 2", Quad({{col::Eta, 4}, {42, 9}}), 4, 42, 9},
      {"chargeability, empty IP list", Quad({{col::Eta, 4}}), 4, kNoIPColumn, M},
      {"U/I chargeability", Quad({{col::Eta, 10}, {col::UI, 2}}), 5, col::Eta, 0.2},
      {"U/I chargeability of a window", Quad({{41, 30}, {col::UI, 2}}), 5, 41, 0.6},
      {"U/I chargeability without chargeability", Quad({{col::UI, 2}}), 5, col::Eta, M},
      {"U/I chargeability without U/I", Quad({{col::Eta, 10}}), 5, col::Eta, M},
      {"metal factor", Quad({{col::Eta, 5}, {col::Rho, 50}}), 6, kNoIPColumn, 0.1},
      {"metal factor without resistivity", Quad({{col::Eta, 5}}), 6, col::Eta, M},
      {"metal factor over zero resistivity", Quad({{col::Eta, 5}, {col::Rho, 0}}), 6, col::Eta, M},
      {"metal factor without chargeability", Quad({{col::Rho, 50}}), 6, col::Eta, M},
      {"voltage from current and U/I", Quad({{col::CurrentRead, 10}, {col::UI, 2}, {col::U, 7}}), 7, col::Eta, 20},
      {"voltage stored", Quad({{col::U, 7}}), 7, col::Eta, 7},
      {"voltage stored when U/I is missing", Quad({{col::CurrentRead, 10}, {col::U, 7}}), 7, col::Eta, 7},
      {"voltage missing", Quad({{col::CurrentRead, 10}}), 7, col::Eta, M},
      {"field value", Quad({{col::UI, 50}}), 8, col::Eta, 2},
      {"field value of a pole-pole row is U/I",
       Row({{col::A, -1}, {col::B, 1}, {col::M, -1}, {col::N, 4}, {col::UI, 50}}), 8, col::Eta, 50},
      {"field value of a pole-dipole row", Row({{col::A, -1}, {col::B, 1}, {col::M, 2}, {col::N, 4}, {col::UI, 50}}),
       8, col::Eta, 10},
      {"field value over coinciding receivers", Quad({{col::M, 2}, {col::N, 3}, {col::UI, 50}}), 8, col::Eta, M},
      {"field value over one receiver twice", Quad({{col::M, 2}, {col::N, 2}, {col::UI, 0}}), 8, col::Eta, M},
      {"field value indices round half to even", Quad({{col::M, 2.5}, {col::N, 4}, {col::UI, 50}}), 8, col::Eta, 2},
      {"field value without U/I", Quad({}), 8, col::Eta, M},
      {"no parameter chosen", Quad({{col::UI, 2}, {col::InvK, 1}}), -1, col::Eta, M},
      {"parameter past the list", Quad({{col::UI, 2}}), 9, col::Eta, M},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(ParameterValue(c.row, e, {c.parameter, c.ipColumn}), c.expected) << c.name;
  }
}

// Valid electrode indices here are 0 to 4, with -1 for an absent electrode. Anything else, the
// missing marker and NaN included, must throw and not read outside the list.
TEST(ParameterValue, BadIndicesThrow) {
  const elecarray e = Electrodes();
  struct Case {
    const char* name;
    MeasurementRow row;
    int parameter;
    int ipColumn;
  } cases[] = {
      {"electrode past the list", Quad({{col::N, 5}, {col::UI, 1}}), 8, col::Eta},
      {"electrode NaN", Quad({{col::A, kNaN}, {col::UI, 1}}), 8, col::Eta},
      {"electrode missing marker", Quad({{col::B, M}, {col::UI, 1}}), 8, col::Eta},
      {"electrode -2", Quad({{col::M, -2}, {col::UI, 1}}), 8, col::Eta},
      {"IP column that is no IP column", Quad({{col::Rho, 1}}), 4, col::Rho},
      {"IP column past the row", Quad({}), 5, 70},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ParameterValue(c.row, e, {c.parameter, c.ipColumn}), std::out_of_range) << c.name;
  }
  // Columns a parameter does not read are not looked at.
  EXPECT_EQ(ParameterValue(Quad({{col::Rho, 3}}), e, {1, col::Rho}), 3);
  // Without U/I there is no field value to compute, so the result is missing and the bad index 5
  // is not reached.
  EXPECT_EQ(ParameterValue(Quad({{col::N, 5}}), e, {8, col::Eta}), M);
}

// This form takes the row by number and the parameter from the model, so changing DisplayParameter
// changes the result for the same row from 2 to 9.
TEST(ParameterValue, ModelRowsAndTheirParameter) {
  SurveyModel model;
  model.Electrodes = Electrodes();
  model.Measurements = {Quad({{col::UI, 50}, {col::Rho, 9}}), Quad({{col::UI, 5}})};
  model.DisplayParameter = 8;
  EXPECT_EQ(ParameterValue(model, 0, col::Eta), 2);
  model.DisplayParameter = 1;
  EXPECT_EQ(ParameterValue(model, 0, col::Eta), 9);
  EXPECT_EQ(ParameterValue(model, 1, col::Eta), M);
  // A row number equal to the table size is already outside and throws; it is not treated as a
  // missing value.
  EXPECT_THROW(ParameterValue(model, 2, col::Eta), std::out_of_range);
  EXPECT_THROW(SecondSetValue(model, 2), std::out_of_range);
}

// Resistivity is the magnitude of U/I times K: -2 * 3 gives 6. The sign stays in U/I and in its
// chargeability, where 10 % of -2 is -0.2. The metal factor divides by that magnitude, 6 / |-1 *
// 3| = 2.
TEST(SecondSetValue, EachParameter) {
  const elecarray e = Electrodes();
  // The row also carries a voltage, a current, a weight and a first-set U/I. Parameters 0, 3 and 7
  // must still come out missing, which shows that nothing is borrowed from the first set.
  const MeasurementRow full = Quad({{col::UI2, -2}, {col::Eta2, 10}, {col::K, 3}, {col::InvK, 1},
                                    {col::Weight, 1}, {col::U, 5}, {col::CurrentRead, 1}, {col::UI, 1}});
  const ValueCase cases[] = {
      {"resistivity", full, 1, 0, 6},
      {"resistivity without U/I", Quad({{col::K, 3}}), 1, 0, M},
      {"resistivity without K", Quad({{col::UI2, 2}}), 1, 0, M},
      {"resistivity with the bad-index K", Quad({{col::UI2, 2}, {col::K, 1e19}}), 1, 0, M},
      {"U/I as stored", full, 2, 0, -2},
      {"U/I missing", Quad({}), 2, 0, M},
      {"chargeability", full, 4, 0, 10},
      {"U/I chargeability", full, 5, 0, -0.2},
      {"U/I chargeability without U/I", Quad({{col::Eta2, 10}}), 5, 0, M},
      {"U/I chargeability without chargeability", Quad({{col::UI2, 2}}), 5, 0, M},
      {"metal factor", Quad({{col::UI2, -1}, {col::Eta2, 6}, {col::K, 3}}), 6, 0, 2},
      {"metal factor without U/I", Quad({{col::Eta2, 6}, {col::K, 3}}), 6, 0, M},
      {"metal factor without K", Quad({{col::UI2, -1}, {col::Eta2, 6}}), 6, 0, M},
      {"metal factor over zero U/I", Quad({{col::UI2, 0}, {col::Eta2, 6}, {col::K, 3}}), 6, 0, M},
      {"field value", Quad({{col::UI2, 50}}), 8, 0, 2},
      {"field value over a zero length", Quad({{col::UI2, 50}, {col::A, 2}, {col::B, 3}}), 8, 0, M},
      {"synthetic U/I has none", full, 0, 0, M},
      {"quality has none", full, 3, 0, M},
      {"voltage has none", full, 7, 0, M},
      {"no parameter", full, -1, 0, M},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(SecondSetValue(c.row, e, c.parameter), c.expected) << c.name;
  }
}

// A length of 1 for an absent electrode lets the field value divide by both lengths without a
// special case for pole arrays.
TEST(FieldLength, AbsentElectrodeGivesOne) {
  const elecarray e = Electrodes();
  EXPECT_EQ(FieldLength(Quad({{col::A, -1}}), col::A, col::B, e), 1);
  EXPECT_EQ(FieldLength(Quad({{col::B, -1}}), col::A, col::B, e), 1);
  EXPECT_EQ(FieldLength(Quad({}), col::A, col::B, e), 5);
  // Two electrodes at one place give a true 0, which the caller has to catch before dividing.
  EXPECT_EQ(FieldLength(Quad({{col::M, 2}, {col::N, 3}}), col::M, col::N, e), 0);
}

struct ListCase {
  const char* name;
  MeasurementTable rows;
  std::vector<IPWindowItem> items;
  int itemIndex;
  bool enabled;
};

// Columns count as filled if any row of the table has a value there, so windows from different
// rows join one list. The number in a caption is the item's position: column 40 is "Окно1" after a
// chargeability item and "Окно0" without one. The list is enabled from two items on, and an empty
// one has index -1.
TEST(FillIPWindowList, ItemsAndTheirColumns) {
  const ListCase cases[] = {
      {"empty table", {}, {}, -1, false},
      {"no IP data", {Row({{col::UI, 1}})}, {}, -1, false},
      {"chargeability only", {Row({{col::Eta, 1}})}, {{"Заряжаемость", col::Eta}}, 0, false},
      {"chargeability and windows 0..2",
       {Row({{col::Eta, 1}, {40, 1}}), Row({{41, 1}, {42, 1}})},
       {{"Заряжаемость", col::Eta}, {"Окно1", 40}, {"Окно2", 41}, {"Окно3", 42}},
       0,
       true},
      {"windows without chargeability, not contiguous",
       {Row({{40, 1}}), Row({{42, 1}})},
       {{"Окно0", 40}, {"Окно1", 42}},
       0,
       true},
      {"only the first sixteen windows are listed", {Row({{55, 1}, {56, 1}, {69, 1}})}, {{"Окно0", 55}}, 0, false},
  };
  for (const ListCase& c : cases) {
    const IPWindowList list = FillIPWindowList(c.rows, kLanguageRussian);
    EXPECT_EQ(list.items, c.items) << c.name;
    EXPECT_EQ(list.itemIndex, c.itemIndex) << c.name;
    EXPECT_EQ(list.enabled, c.enabled) << c.name;
  }
}

TEST(FillIPWindowList, EnglishTextsAndCurrentLanguage) {
  const MeasurementTable rows = {Row({{col::Eta, 1}, {43, 1}})};
  // Column 43 is captioned with 1 because it is the second item; the caption does not tell the
  // column.
  const std::vector<IPWindowItem> english = {{"Chargability", col::Eta}, {"Wnd1", 43}};
  EXPECT_EQ(FillIPWindowList(rows, kLanguageEnglish).items, english);
  // The call below passes no language and so takes the current one, which has to be set to English
  // first.
  const testing::MessageLanguageScope language(kLanguageEnglish);
  EXPECT_EQ(FillIPWindowList(rows).items, english);
}

TEST(FillIPWindowList, EachItemReadsItsOwnColumn) {
  // Without a chargeability item 0 is the first window, and item 1 the next filled
  // window even when the windows between are empty.
  const elecarray e = Electrodes();
  // The values differ from column to column, so each result shows which column was read: 11 from
  // column 40, 15 from column 44, 3 from the chargeability.
  MeasurementRow row = Quad({{col::Eta, 3}, {40, 11}, {44, 15}});
  IPWindowList list = FillIPWindowList({Quad({{40, 1}}), Quad({{44, 1}})}, kLanguageRussian);
  EXPECT_EQ(ParameterValue(row, e, {4, list.SelectedColumn()}), 11);
  list.itemIndex = 1;
  // Item 1 leads to column 44. Adding the item index to the first window column would give 41,
  // which is empty.
  EXPECT_EQ(ParameterValue(row, e, {4, list.SelectedColumn()}), 15);
  list.itemIndex = 2;
  // Two items have indices 0 and 1, so index 2 selects nothing and does not read past the list.
  EXPECT_EQ(list.SelectedColumn(), kNoIPColumn);
  // No IP data at all: nothing chosen, so no value.
  list = FillIPWindowList({Quad({})}, kLanguageRussian);
  // The row has a chargeability of 3, but with no column chosen the value stays missing and does
  // not fall back to it.
  EXPECT_EQ(ParameterValue(row, e, {4, list.SelectedColumn()}), M);
  EXPECT_EQ(ParameterValue(row, e, {5, list.SelectedColumn()}), M);
}

TEST(ParameterMenu, PositionIsTheParameter) {
  // The submenu checks the item whose position equals the list's item index, and
  // each item sets its own parameter: both rest on position == parameter.
  const auto& items = ParameterMenuItems();
  for (int k = 0; k < kDisplayParameterCount; ++k) {
    EXPECT_EQ(items[static_cast<std::size_t>(k)].parameter, k);
  }
  EXPECT_EQ(items[0].caption, "Cинтетические U/I");
  EXPECT_EQ(items[8].shortcut, "Ctrl+C");
  // The names are indexed by parameter number, like the menu: 1 is apparent resistivity and 8 the
  // field value.
  EXPECT_EQ(DisplayParameterNames(kLanguageRussian)[1], "кажущиеся сопротивления");
  EXPECT_EQ(DisplayParameterNames(kLanguageEnglish)[8], "E(mn)");
  // A language number without names throws and does not fall back to one of the two languages.
  EXPECT_THROW(DisplayParameterNames(2), std::out_of_range);
}

}  // namespace
}  // namespace tarv
