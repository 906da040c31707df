/*
 * Checks that a default change set is empty, that |= adds single and combined flags, and that
 * Change::None equals no change.
 */
#include "model/change.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(ModelChanges, CombineAndQuery) {
  ModelChanges c;
  EXPECT_FALSE(c.Any());
  c |= Change::RowSet;
  c |= Change::Electrodes | Change::Profiles;
  EXPECT_TRUE(c.Has(Change::RowSet));
  EXPECT_TRUE(c.Has(Change::Profiles));
  EXPECT_FALSE(c.Has(Change::RowValues));
  EXPECT_EQ(ModelChanges(Change::None), ModelChanges());
}

}  // namespace
}  // namespace tarv
