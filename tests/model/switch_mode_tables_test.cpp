#include "model/switch_mode_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarv {
namespace {

// A row keeps its current index across a mode change; an index the current list
// does not have is an unknown current, never a range error.
TEST(CurrentAmperes, UnknownUnlessTheIndexIsInTheList) {
  SwitchModeTables t;
  t.CurrentList = {0.0005, 0.001, 0.0015};
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double column;
    std::optional<double> amperes;
  };
  const Case cases[] = {
      {0.0, 0.0005},
      {2.0, 0.0015},
      {1.4, 0.001},           // integer columns are read back by rounding
      {0.5, 0.0005},          // halves to even
      {2.5, 0.0015},
      {3.0, std::nullopt},    // past the end, e.g. index 15 after a change to RUD
      {15.0, std::nullopt},
      {-1.0, std::nullopt},
      {-0.4, 0.0005},
      {MissingValue, std::nullopt},
      {std::nan(""), std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {1e19, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CurrentAmperes(t, c.column), c.amperes) << c.column;
    EXPECT_EQ(CurrentAmperes(t.CurrentList, c.column), c.amperes) << c.column;
  }
  EXPECT_EQ(CurrentAmperes(SwitchModeTables{}, 0.0), std::nullopt);
}

}  // namespace
}  // namespace tarv
