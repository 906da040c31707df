#include "grid/core/filter_match.h"

#include <gtest/gtest.h>

#include <string>

namespace tarv::grid {
namespace {

struct MatchCase {
  const char* expression;
  const char* text;
  bool match;
};

TEST(MatchFilterExpression, CombinesTermsLeftToRight) {
  const MatchCase cases[] = {
      {">5 & <10", "7", true},    {">5 & <10", "12", false},   {">5 & <10", "5", false},
      {"a*|b*", "bx", true},      {"a*|b*", "cx", false},      {"a* ; b*", "ax", true},
      {"a*^b*", "bb", true},      {"!x*", "yx", true},         {"!x*", "xy", false},
      {">=5", "5", true},         {">= 5", "5", true},         {">=5", "4.9", false},
      {"<=5", "5", true},         {"<= 5", "6", false},        {"=abc", "abc", true},
      {" = abc ", "abc", true},   {"x* & *y", "xay", true},    {"x* & *y", "xa", false},
      {"<2 | >8 & >9", "1", false},  // no precedence: (1<2 or 1>8) and 1>9
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " / " + c.text);
    EXPECT_EQ(MatchFilterExpression(c.expression, c.text, true), c.match);
  }
}

TEST(MatchFilterExpression, CaseInsensitiveUpperCasesBothSides) {
  EXPECT_TRUE(MatchFilterExpression("ab*", "ABC", false));
  EXPECT_FALSE(MatchFilterExpression("ab*", "ABC", true));
  EXPECT_TRUE(MatchFilterExpression("кос*", "КОСА", false));
  EXPECT_TRUE(MatchFilterExpression("!ЁЖ*", "ёлка", false));
}

TEST(MatchPattern, WildcardsQuotesAndNegation) {
  const MatchCase cases[] = {
      {"?b", "ab", true},          {"?b", "abc", false},       {"?b", "b", false},
      {"a*", "a", true},           {"*", "", true},            {"", "", true},
      {"", "a", false},            {"a**b", "axxb", true},     {"*a*b*c*", "xaybzc", true},
      {"*a*b*c*", "xcybza", false}, {"\"a b\"", "a b", true},  {"!abc", "abd", true},
      {"!abc", "abc", false},      {"x!y", "ab", false},       // "!" after a failed character
      {"?", "ж", true},            {"??", "ж", false},          {"к?са", "коса", true},
      {"*са", "коса", true},       {"a?c*", "abcdef", true},    {"*ab", "aab", true},
      {"a*b*!c", "abx", true},     // "!" after a star: some tail is not "c"
      {"a*b*!c", "ax", false},     // "b" fails before the "!" is reached
      {"a*!c", "ac", true},        // some tail (the empty one) is not "c"
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " / " + c.text);
    EXPECT_EQ(MatchPattern(c.expression, c.text), c.match);
  }
}

TEST(MatchPattern, ComparisonsAsNumbersDatesOrTexts) {
  GridLocale l;  // dd.mm.yyyy
  const MatchCase cases[] = {
      {">5", "10", true},                 // numbers, not texts ("10" < "5" as texts)
      {"<5", "10", false},
      {">-1.5", "-1", true},
      {">01.02.2020", "15.01.2021", true},   // dates
      {"<01.02.2020", "15.01.2021", false},
      {">b", "c", true},                  // texts
      {">b", "a", false},
      {">\"b c\"", "bz", true},           // quotes around the operand, it ends at a blank
      {">5", ">5", true},                 // a failed comparison still tries the pattern
      {">10", "9", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " / " + c.text);
    EXPECT_EQ(MatchPattern(c.expression, c.text, l), c.match);
  }
}

// Ten stars and a text where every star has many places to go: answered at once.
TEST(MatchPattern, ManyStarsDoNotExplode) {
  const std::string text(300, 'a');
  EXPECT_FALSE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*b", text));
  EXPECT_TRUE(MatchPattern("*a*a*a*a*a*a*a*a*a*a*", text));
  EXPECT_FALSE(MatchPattern("!*a*a*a*a*a*a*a*a*a*a*", text));
  EXPECT_TRUE(MatchPattern("*a*a*a*a*a!*a*a*a*a*a*b", text));
}

}  // namespace
}  // namespace tarv::grid
