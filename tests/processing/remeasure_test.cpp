/*
 * Tests how measured rows are judged against limits given as text, and how that judgement is
 * turned into the row selection. Every case builds a small table in memory, calls GetNewIzmer or
 * AssignRemeasurements on it, then checks the returned value; the columns written in place are
 * read back where a verdict is expected. The single-row judgement comes first, then the pass over
 * a whole table, whose rows mix passing, failing and missing values.
 */
#include "processing/remeasure.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace tarv {
namespace {

using testing::Row;
using testing::With;

constexpr double M = MissingValue;

MeasurementRow Values(double u, double rho, double weight) {
  MeasurementRow r = Row(0, 1, 2, 3);
  r[col::U] = u;
  r[col::Rho] = rho;
  r[col::Weight] = weight;
  return r;
}

// Limits are inclusive, so 0.1 and 3000 pass while 0.0999 and 3000.1 do not. The weight counts
// only where a voltage or a resistivity is present: with both missing, even a weight of 0.0 gives
// no verdict. Of the five limit texts the fourth is the weight floor and the fifth the upper
// voltage, so "0,5" flags 0.45 and passes 0.5.
TEST(GetNewIzmer, JudgesAgainstTheLimits) {
  const RemeasureLimitTexts defaults;
  struct Case {
    const char* name;
    double u, rho, weight;
    RemeasureLimitTexts limits;
    bool again;
  } cases[] = {
      {"inside every limit", 10, 50, 0.9, defaults, false},
      {"voltage equal to the lower limit passes", 0.1, 50, M, defaults, false},
      {"voltage equal to the upper limit passes", 3000, 50, M, defaults, false},
      {"voltage just below the lower limit", 0.0999, 50, M, defaults, true},
      {"voltage just above the upper limit", 3000.1, 50, M, defaults, true},
      {"resistivity below its window", 10, 0.05, M, defaults, true},
      {"resistivity above its window", 10, 100001, M, defaults, true},
      {"resistivity equal to a limit passes", 10, 100000, M, defaults, false},
      {"a voltage row compares a missing resistivity as a number", 10, M, M, defaults, true},
      {"weight below the floor", 10, 50, 0.4, defaults, true},
      {"missing weight skips the floor", 10, 50, M, defaults, false},
      {"no voltage: resistivity and weight still judged", M, 50, 0.4, defaults, true},
      {"no voltage, good resistivity", M, 50, 0.6, defaults, false},
      {"neither voltage nor resistivity passes", M, M, 0.0, defaults, false},
      {"\"0,5\" reads as 0.5", 10, 50, 0.45, {"0.1", "100000", "0.1", "0,5", "3000"}, true},
      {"\"0,5\" reads as 0.5, equal passes",
       10,
       50,
       0.5,
       {"0.1", "100000", "0.1", "0,5", "3000"},
       false},
      {"a bad lower limit acts as 123456789",
       10,
       50,
       0.9,
       {"0.1", "100000", "x", "0.5", "3000"},
       true},
      {"a bad upper limit is practically off",
       5000,
       50,
       0.9,
       {"0.1", "100000", "0.1", "0.5", "?"},
       false},
  };
  for (const Case& c : cases) {
    MeasurementTable rows{Values(c.u, c.rho, c.weight)};
    EXPECT_EQ(GetNewIzmer(rows, 0, c.limits), c.again) << c.name;
    // The flag is written in both outcomes: a passing row gets 0, it is not left missing.
    EXPECT_EQ(rows[0][col::Remeasure], c.again ? 1.0 : 0.0) << c.name;
  }
}

TEST(GetNewIzmer, RowOutsideTheTableThrows) {
  MeasurementTable rows{Values(10, 50, 0.9)};
  EXPECT_THROW(GetNewIzmer(rows, 1, {}), std::out_of_range);
}

// Selection and flag can differ: the row with nothing measured ends selected with flag 0, while
// the other two selected rows also carry flag 1. The first row shows that an earlier selection is
// cleared when the row passes.
TEST(AssignRemeasurements, SelectionBecomesTheVerdict) {
  MeasurementTable rows{
      With(Values(10, 50, 0.9), col::Selected, 1),  // passes: unselected
      Values(5000, 50, 0.9),                        // voltage too high
      Values(M, M, M),                              // nothing measured: selected, flag 0
      Values(M, 50, 0.4),                           // weight floor
  };
  EXPECT_EQ(AssignRemeasurements(rows, {}), ModelChanges(Change::RowValues));
  const double selected[] = {0, 1, 1, 1};
  const double flag[] = {0, 1, 0, 1};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][col::Selected], selected[i]) << i;
    EXPECT_EQ(rows[i][col::Remeasure], flag[i]) << i;
  }
  EXPECT_EQ(AssignRemeasurements(rows, {}), ModelChanges()) << "a second run changes nothing";
}

TEST(AssignRemeasurements, EmptyTable) {
  MeasurementTable rows;
  EXPECT_EQ(AssignRemeasurements(rows, {}), ModelChanges());
}

}  // namespace
}  // namespace tarv
