/*
 * Checks both directions of the current-entry grid: collapsing measurement rows into one grid line
 * per source pair, and writing a picked current back to the rows of that pair. The first direction
 * takes the rows, the cable and the list of currents and returns texts together with electrode
 * indices and a list position. The second takes picks made of two electrode indices and a list
 * position, and changes the survey model. Throughout, electrodes are compared by index but shown
 * by label, and a row's current is normally a position in the list, not a value.
 */
#include "app/current_entry.h"

#include <gtest/gtest.h>

#include "support/survey_fixtures.h"

namespace tarv {
namespace {

MeasurementRow Row(double a, double b, double m, double n, double current) {
  MeasurementRow r = testing::Quad(a, b, m, n);
  r[col::Current] = current;
  return r;
}

// Electrode i gets label firstLabel + i. A start of 1 makes labels differ from indices, so a test
// would notice one shown in place of the other.
elecarray Cable(int n, int firstLabel) {
  elecarray e(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) e[static_cast<std::size_t>(i)].label = firstLabel + i;
  return e;
}

// The list is in amperes while the grid shows milliamperes with two decimals: position 2 holds
// 0.0015 and appears as "1.50".
const arofdoubleM kCurrents = {0.0005, 0.001, 0.0015, 0.002};

TEST(CurrentEntry, PoleDipoleRowsOfOneSourceGiveOneRow) {
  MeasurementTable rows;
  // The five rows differ only in M and N, which play no part in telling pairs apart. Index -1
  // stands for the absent electrode and is shown as "*".
  for (int m = 0; m < 5; ++m) rows.push_back(Row(-1, 7, m, m + 1, 2));
  const auto out = FillCurrentEntryGrid(rows, Cable(12, 0), kCurrents);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].texts, (std::array<std::string, 4>{"1", "*", "7", "1.50"}));
}

TEST(CurrentEntry, PairsAreDistinctUnorderedSortedAndKeepTheFirstRowsCurrent) {
  MeasurementTable rows = {
      Row(5, 3, 0, 1, 1),   // pair (3,5), current of its first row
      Row(0, 2, 6, 7, 0),   // pair (0,2)
      Row(3, 5, 8, 9, 3),   // (3,5) again: current 3 is not taken
      Row(-1, 1, 4, 6, 2),  // (-1,1): the absent electrode sorts first
      Row(2, 0, 6, 7, 3),   // (0,2) as (2,0): the same pair
      Row(0, 2, 6, 7, 9),   // current index beyond the list
  };
  const auto out = FillCurrentEntryGrid(rows, Cable(10, 1), kCurrents);
  ASSERT_EQ(out.size(), 3u);
  // Lines are ordered by the smaller index, then numbered from 1, so (5,3) comes first in the
  // table but last here. Labels start at 1, hence pair (0,2) reads "1", "3".
  EXPECT_EQ(out[0].texts, (std::array<std::string, 4>{"1", "*", "2", "1.50"}));
  EXPECT_EQ(out[1].texts, (std::array<std::string, 4>{"2", "1", "3", "0.50"}));
  EXPECT_EQ(out[2].texts, (std::array<std::string, 4>{"3", "4", "6", "1.00"}));
  // These fields keep the indices in ascending order, not the labels: 3 and 5 here, although the
  // texts say 4 and 6.
  EXPECT_EQ(out[2].first, 3);
  EXPECT_EQ(out[2].second, 5);
  EXPECT_EQ(out[0].first, -1);
}

TEST(CurrentEntry, IndicesThatAreNoWholeNumbersSortTheSameWay) {
  // Such indices never come from the program; the order must still hold.
  MeasurementTable rows = {Row(2.5, 1, 0, 0, 0), Row(0, 3, 0, 0, 1), Row(1, 0.5, 0, 0, 2), Row(-1, 4, 0, 0, 3)};
  const auto out = FillCurrentEntryGrid(rows, Cable(10, 1), kCurrents);
  ASSERT_EQ(out.size(), 4u);
  // Each row has its own current, so the current texts reveal the order in which the pairs came
  // out.
  const std::vector<std::string> currents = {out[0].texts[3], out[1].texts[3], out[2].texts[3], out[3].texts[3]};
  EXPECT_EQ(currents, (std::vector<std::string>{"2.00", "1.00", "1.50", "0.50"}));  // (-1,4) (0,3) (0.5,1) (1,2.5)
}

TEST(CurrentEntry, APairsCurrentReadWithItsRowShowsAsTheGridShowsIt) {
  MeasurementTable rows = {Row(0, 1, 2, 3, 0), Row(0, 1, 3, 4, 1)};
  // The read current is in milliamperes, unlike the list, and takes precedence over the row's list
  // position 0, which would have shown "0.50".
  rows[0][col::CurrentRead] = 154.8;
  const auto out = FillCurrentEntryGrid(rows, Cable(6, 1), kCurrents);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].texts[3], "154.80");
  EXPECT_EQ(out[0].currentIndex, -1) << "the list has no 154.80: the editor preselects none";
}

TEST(CurrentEntry, APickSetsEveryRowOfThePairInEitherOrder) {
  SurveyModel m;
  m.Electrodes = testing::Line(8, 5.0);
  m.Profiles.resize(1);
  for (int i = 0; i < 8; ++i) m.Profiles[0].electrodes.push_back(i);
  m.Measurements = {Row(0, 3, 1, 2, 0), Row(3, 0, 4, 5, 1), Row(1, 4, 2, 3, 0), Row(0, 3, 5, 6, 2)};
  const arofdoubleM currents = {0.0005, 0.001, 0.0015, 0.002};
  const std::vector<CurrentEntryPick> picks = {{0, 3, 3}, {1, 4, 9}};  // 9: no such item
  const std::vector<std::size_t> changed = SetCurrentEntryPairs(m, picks, currents).changed;
  // The result holds table positions. Row 1 is stored as (3,0) and still matches the pick (0,3),
  // while row 2 belongs to the pick whose item does not exist and keeps its current.
  EXPECT_EQ(changed, (std::vector<std::size_t>{0, 1, 3}));
  for (std::size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(m.Measurements[i][col::Current], 3) << i;
    EXPECT_NE(m.Measurements[i][col::InvK], MissingValue) << "geometry recomputed " << i;
  }
  EXPECT_EQ(m.Measurements[2][col::Current], 0);
  // A row whose geometry would fail stops the change before it starts.
  m.Measurements[3][col::Profile] = 5;
  EXPECT_THROW(SetCurrentEntryPairs(m, std::vector<CurrentEntryPick>{{0, 3, 1}}, currents), std::out_of_range);
  // Row 0 precedes the failing row 3, so a change made row by row would already have set it to 1.
  EXPECT_EQ(m.Measurements[0][col::Current], 3);
}

// A measured row keeps the current its values stand on; the planned rows of the
// pair take the pick, and the measured ones are counted.
TEST(CurrentEntry, APickLeavesMeasuredRowsAndCountsThem) {
  SurveyModel m;
  m.Electrodes = testing::Line(8, 5.0);
  m.Profiles.resize(1);
  for (int i = 0; i < 8; ++i) m.Profiles[0].electrodes.push_back(i);
  // Each kind of measured value on its own makes a row measured.
  const std::vector<int> measuredBy = {col::U, col::UI, col::Rho, col::Eta, col::CurrentRead, col::IPFirst};
  for (int c : measuredBy) {
    MeasurementRow r = Row(0, 3, 1, 2, 0);
    r[c] = 1.5;
    m.Measurements.push_back(r);
  }
  m.Measurements.push_back(Row(3, 0, 4, 5, 0));  // planned
  const MeasurementTable before = m.Measurements;
  const arofdoubleM currents = {0.0005, 0.001, 0.0015, 0.002};
  const CurrentEntryResult r = SetCurrentEntryPairs(m, std::vector<CurrentEntryPick>{{0, 3, 3}}, currents);
  // The braces build a one-element vector holding 6, the position of the planned row after the six
  // measured ones.
  EXPECT_EQ(r.changed, (std::vector<std::size_t>{measuredBy.size()}));
  EXPECT_EQ(r.measuredLeft, measuredBy.size());
  // Whole rows are compared, so a recomputed geometry value would be noticed as well as a changed
  // current.
  for (std::size_t i = 0; i < measuredBy.size(); ++i) EXPECT_TRUE(m.Measurements[i] == before[i]) << i;
  EXPECT_EQ(m.Measurements.back()[col::Current], 3);
}

// A read current the list holds preselects that item.
TEST(CurrentEntry, AReadCurrentTheListHoldsIsItsItem) {
  MeasurementTable rows = {Row(0, 1, 2, 3, 0)};
  // 2.0 mA matches the 0.002 A entry at position 3, so that item is selected even though the row's
  // own position is 0.
  rows[0][col::CurrentRead] = 2.0;
  const auto out = FillCurrentEntryGrid(rows, Cable(6, 1), kCurrents);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].texts[3], "2.00");
  EXPECT_EQ(out[0].currentIndex, 3);
  EXPECT_EQ(CurrentEntryItems(kCurrents), (std::vector<std::string>{"0.50", "1.00", "1.50", "2.00"}));
}

// The count agrees with its number in both languages.
TEST(CurrentEntry, TheLeftRowsTextAgreesWithItsCount) {
  EXPECT_EQ(CurrentEntryLeftText(0, 0), "");
  EXPECT_EQ(CurrentEntryLeftText(0, 1), "");
  struct Case {
    std::size_t n;
    const char* ru;
    const char* en;
  };
  // Russian uses the singular for counts ending in 1 except those ending in 11, so 21 and 101 go
  // with 1, but 11 and 111 do not. English uses the singular for 1 alone.
  for (const Case& c : {Case{1, "в 1 измеренной строке:", "in 1 measured row:"},
                        Case{2, "в 2 измеренных строках:", "in 2 measured rows:"},
                        Case{5, "в 5 измеренных строках:", "in 5 measured rows:"},
                        Case{11, "в 11 измеренных строках:", "in 11 measured rows:"},
                        Case{21, "в 21 измеренной строке:", "in 21 measured rows:"},
                        Case{101, "в 101 измеренной строке:", "in 101 measured rows:"},
                        Case{111, "в 111 измеренных строках:", "in 111 measured rows:"}}) {
    const std::string ru = CurrentEntryLeftText(c.n, 0), en = CurrentEntryLeftText(c.n, 1);
    EXPECT_NE(ru.find(c.ru), std::string::npos) << ru;
    EXPECT_NE(en.find(c.en), std::string::npos) << en;
    // Cyrillic in UTF-8 consists of bytes from 0x80 up. Read through a signed char they would be
    // negative and pass this check, hence unsigned char.
    for (unsigned char ch : en) EXPECT_LT(ch, 0x80) << "no Russian in the English text: " << en;
    EXPECT_EQ(ru.find("measured"), std::string::npos) << ru;
  }
  EXPECT_THROW(CurrentEntryLeftText(1, 2), std::out_of_range);
}

TEST(CurrentEntry, EmptyTableAndOddValuesGiveNoCrash) {
  EXPECT_TRUE(FillCurrentEntryGrid({}, Cable(4, 0), kCurrents).empty());
  // A missing electrode, an index past the four-electrode cable, and missing or negative current
  // positions: each pair still gets its line, only with an empty current text.
  MeasurementTable rows = {Row(MissingValue, 1, 2, 3, MissingValue), Row(1, 99, 2, 3, -4)};
  const auto out = FillCurrentEntryGrid(rows, Cable(4, 0), kCurrents);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].texts[3], "");
  EXPECT_EQ(out[1].texts[3], "");
}

}  // namespace
}  // namespace tarv
