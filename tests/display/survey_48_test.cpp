// The window tests' shared survey is what they take it to be.
#include <gtest/gtest.h>

#include "support/survey_48.h"

namespace tarv {
namespace {

TEST(Survey48Fixture, DipoleDipoleRowsWithTheBlockUnderHundredToHundredForty) {
  const SurveyModel m = testing::Survey48();
  ASSERT_EQ(m.Measurements.size(), static_cast<std::size_t>(testing::kSurvey48Rows));
  int block = 0;
  for (const MeasurementRow& r : m.Measurements) {
    // Electrode steps from B to M; a row outside 1 to 6 ends the test.
    const double n = r[col::M] - r[col::B];
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 6);
    // Midpoint of A and N at 5 units per electrode step: 0 and 3 give 7.5.
    EXPECT_DOUBLE_EQ(r[col::PositionX], 2.5 * (r[col::A] + r[col::N]));
    EXPECT_GT(r[col::UI], 0);
    // U/I is positive, so abs only drops the sign of K; the tolerance scales with Rho.
    EXPECT_NEAR(std::abs(r[col::UI] * r[col::K]), r[col::Rho], 1e-9 * r[col::Rho]);
    if (r[col::Rho] == 1000) ++block;
  }
  EXPECT_GT(block, 0);
  EXPECT_LT(block, testing::kSurvey48Rows / 2);
}

}  // namespace
}  // namespace tarv
