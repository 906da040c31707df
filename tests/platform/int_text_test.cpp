/*
 * Tables of texts pin down two kinds of integer reader: the lenient pair TryStrToInt and StrToInt,
 * which must agree on each text, and the stricter ParseInt32. The pair takes leading blanks and
 * hex after $ or 0x; ParseInt32 refuses both but still takes a sign and leading zeros. All stop at
 * the signed 32-bit range.
 */
#include "platform/int_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarv {
namespace {

TEST(IntText, ReadsTheToolkitsIntegerForms) {
  struct Case {
    const char* text;
    // The lowest value is spelled -2147483647 - 1 because C++ has no negative literals, and
    // 2147483648 alone does not fit a 32-bit int.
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
    // A refused text must leave the caller's variable untouched, so 99 has to survive.
    std::int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    EXPECT_EQ(v, 99) << bad;
    try {
      StrToInt(bad);
      // Reached only if StrToInt returned without throwing; the remaining texts still run.
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid integer value");
    }
  }
}

TEST(IntText, StrictDecimalIntegersOf32Bits) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"3", 3},
      {"+4", 4},
      {"-2", -2},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e0", std::nullopt},
      {"$1", std::nullopt},
      {"0x1", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace tarv
