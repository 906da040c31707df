#include "platform/int_text.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(IntText, ReadsTheToolkitsIntegerForms) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {{"0", 0},
               {"  42", 42},
               {"+7", 7},
               {"-12", -12},
               {"$FF", 255},
               {"$ff", 255},
               {"0x1A", 26},
               {"-$10", -16},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"0X10", 16}};
  for (const Case& c : cases) {
    std::int32_t v = 99;
    EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

TEST(IntText, RefusesEverythingElse) {
  for (const char* bad :
       {"", " ", "+", "-", "$", "0x", "12 ", "1.5", "1e3", "abc", "$G", "2147483648", "-2147483649",
        "$100000000", "99999999999999999999", "--1"}) {
    std::int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    EXPECT_EQ(v, 99) << bad;
    try {
      StrToInt(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace tarv
