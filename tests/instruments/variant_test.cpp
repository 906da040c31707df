#include "instruments/variant.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(VivIroVariant, ChosenByTheNameStartedAs) {
  EXPECT_FALSE(IsVivIroVariant("./tarvprotocol", "/opt/tarv/tarvprotocol"));
  EXPECT_TRUE(IsVivIroVariant("./tarvprotocol-sgd", "/opt/tarv/tarvprotocol-sgd"));
  EXPECT_TRUE(IsVivIroVariant("TarvSGD"));
  // A folder whose path contains "SGD" in any letter case.
  EXPECT_TRUE(IsVivIroVariant("tarvprotocol", "/home/Field_Sgd/tarvprotocol"));
  EXPECT_FALSE(IsVivIroVariant("", ""));
}

}  // namespace
}  // namespace tarv
