/*
 * Checks the conversion between decimal text and doubles in both directions, and the splitting of
 * a line into words and numbers. Reading and writing are first held to tables of fixed cases, then
 * compared with reference functions on random input, where agreement is exact. The two directions
 * share one marker: a refused text reads as MissingValue, and MissingValue is written as "*". The
 * random generators have fixed seeds, so a failing run can be repeated.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/long_real.h"
#include "support/number_reference.h"

namespace tarv {
namespace {

// StrToFloatChecked has no separate signal for a refusal, so the tables expect this value wherever
// a text is not a number.
constexpr double M = MissingValue;

// A mantissa without digits counts as zero, so "." and "E5" give 0, but an exponent letter needs
// digits after it and "1e" is refused. Blanks may lead; a tab or a trailing blank refuses the
// text. Comma and point both serve as the decimal separator, once per number. Overflow is refused,
// while underflow gives 0.
TEST(StrToFloatChecked, GrammarWithoutBounds) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1,5", 1.5},   {"1,5,0", M},   {"  2.5", 2.5},  {"2.5 ", M},  {"", M},      {".", 0},
      {"1e3", 1000},  {"1e", M},      {"5.", 5},       {".5", 0.5},  {"E5", 0},    {"-", M},
      {"+", M},       {"+7", 7},      {"-.", 0},       {"-2,5e-1", -0.25},        {"\t1", M},
      {"1\t", M},     {"1 000", M},   {"0x10", M},     {"1.5.3", M}, {"1.5,3", M}, {"abc", M},
      {"*", M},       {"   ", M},     {"1e+2", 100},   {"007", 7},   {"-0", 0},    {"1E-3", 0.001},
      {"nan", M},     {"inf", M},     {"123456789", M},  // the marker itself reads as absent
      {"1e400", M},   {"1e-400", 0},  {"-1e-400", 0},
  };
  for (const auto& c : cases) {
    // Equal bounds, here 0 and 0, switch the range test off and leave the decision to the grammar.
    // The comparison is by ==, so -0 passes as 0; SameAsFromChars is the test that sees the sign.
    EXPECT_EQ(StrToFloatChecked(c.text, true, 0, 0), c.value) << '"' << c.text << '"';
  }
}

// The words a reader of places refuses: every spelling of a number that is not
// finite, and no other word.
TEST(SpellsNonFiniteNumber, EverySpellingOfANumberThatIsNotFinite) {
  for (const char* w : {"nan", "NaN", "NAN", "-nan", "+nan", "nan(0x7ff8)", "inf", "-inf", "+Inf", "INF",
                        "infinity", "-Infinity", "1.#INF", "-1.#INF", "1.#QNAN", "-1.#IND", "1.#SNAN", "1e400",
                        "-1e400", "1,5e999", ".5e310", " nan", "inf\r"}) {
    EXPECT_TRUE(SpellsNonFiniteNumber(w)) << w;
  }
  // Near misses: a beginning or an extension of a name, such as "na" or "nano", must not match.
  // 1e-400 underflows to a finite 0, and a malformed text such as "1e" does not count as
  // non-finite either.
  for (const char* w : {"", "0", "-25.000", "1e300", "1e-400", "1,5", "*", "x", "n", "nano", "info", "in",
                        "na", "1e", "e400", "12345678901234567890123", "remote", "-", "."}) {
    EXPECT_FALSE(SpellsNonFiniteNumber(w)) << w;
  }
}

// An exclusive test refuses the bound itself and an inclusive one accepts it. A low bound of 0 is
// not tested either: with 0 and 10, -5 passes while 10 is still refused by the high bound.
TEST(StrToFloatChecked, Bounds) {
  struct Case {
    const char* text;
    bool inclusive;
    double low, high, value;
  } cases[] = {
      {"1", false, 1, 10, M},  {"1", true, 1, 10, 1},   {"10", false, 1, 10, M}, {"10", true, 1, 10, 10},
      {"0", true, 1, 10, M},   {"5", false, 1, 10, 5},  {"-5", false, 0, 10, -5}, {"10", false, 0, 10, M},
      {"-5", false, 3, 3, -5},  // equal bounds: no test
      {"1e9", true, 1, 0, 1e9},  // high 0 is no bound
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToFloatChecked(c.text, c.inclusive, c.low, c.high), c.value) << c.text;
  }
}

TEST(StrToFloatChecked, LongDigitStringsAreExact) {
  EXPECT_EQ(StrToFloatChecked("0.1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001"),
            0.1);
  EXPECT_EQ(StrToFloatChecked("+1,25"), 1.25);
  EXPECT_EQ(StrToFloatChecked(" 1.50000000000000E+0000"), 1.5);
  EXPECT_EQ(StrToFloatChecked("-2.50000000000000E-0003"), -0.0025);
}

// Numbers as files hold them, and random digit strings around the limits of exact
// arithmetic (19 digits, 2^53, 10^22): the parser gives bit for bit what from_chars
// gives, the sign of zero included, and accepts and refuses the same texts.
TEST(StrToFloatChecked, SameAsFromChars) {
  // A failed ASSERT returns from the lambda alone, so the calling loop goes on to the next text.
  auto check = [](const std::string& text) {
    double got = 0, want = 0;
    const bool ok = ParseNumber(text, got);
    ASSERT_EQ(ok, testing::ReferenceParseNumber(text, want)) << '"' << text << '"';
    if (ok) {
      // The bits are compared because == would take -0 for 0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
          << '"' << text << '"';
    }
  };
  // Holds ties as well as limits: 9007199254740993 is 2^53 + 1, halfway between two doubles, and
  // rounds to the even one, 9007199254740992. 4503599627370497.5 likewise goes up to
  // 4503599627370498.
  for (const char* t :
       {"9007199254740992", "9007199254740993", "-9007199254740993", "1e22", "1e23", "9e22",
        "1e-22", "1e-23", "123456789012345678", "1234567890123456789", "12345678901234567890",
        "0.1", "0.3", "-0", "-0.0", "-.0e5", ",5", "-,5e-22", "+.5e-23", "0.000000000000000000001",
        " 1.50000000000000E+0000", "-2.50000000000000E-0003", " 4.94065645841247E-0324",
        " 1.79769313486232E+0308", " 2.22507385850720E-0308", "1.7976931348623157e308",
        "00000000000000000001", "0000000000000000000.1", "4503599627370497.5", "1e", "1e+",
        "--1", "1..2", "1,2,3", "12 ", " 12", "\t12"}) {
    check(t);
  }
  std::mt19937_64 rng(11);
  auto digits = [&](int n) {
    std::string d;
    for (int k = 0; k < n; ++k) d += static_cast<char>('0' + rng() % 10);
    return d;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    if (rng() % 8 == 0) t += ' ';
    if (rng() % 3 == 0) t += "+-"[rng() % 2];
    // Zero to twenty digits, so the whole part can be empty and can also pass the 19 digits of
    // exact arithmetic.
    t += digits(static_cast<int>(rng() % 21));
    if (rng() % 2 == 0) {
      t += rng() % 4 == 0 ? ',' : '.';
      t += digits(static_cast<int>(rng() % 21));
    }
    if (rng() % 3 == 0) {
      t += "eE"[rng() % 2];
      if (rng() % 2 == 0) t += "+-"[rng() % 2];
      // Most exponents stay below 30, near the exact powers of ten; a third are drawn up to 399 to
      // reach overflow and underflow.
      t += std::to_string(rng() % 3 == 0 ? rng() % 400 : rng() % 30);
    }
    check(t);
  }
  // The written forms of random values read back.
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 100000; ++i) {
    // The cast comes before the subtraction because rng() is unsigned: 5 - 20 would wrap to a huge
    // number instead of giving -15.
    const double v = mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 40) - 20) *
                     (rng() % 2 == 0 ? 1 : -1);
    // The written text goes through both parsers and is not compared with v, since writing to a
    // few digits loses part of v.
    check(FormatLongReal(v));
    check(FloatToStrDigits(v, 3, 1));
    check(FloatToStrDigits(v, static_cast<int>(rng() % 8), 0));
  }
}

// Mode 0 writes the given number of decimals. Mode 1 writes one more, plus one for each zero
// between the point and the first digit: 0.05 with 3 digits has one such zero, so 3 + 1 + 1 = 5
// decimals give 0.05000. Small whole numbers drop their decimals in both modes, but 1e19 keeps
// them. Ties go to even, so 2.5 without decimals is 2.
TEST(FloatToStrDigits, Forms) {
  struct Case {
    double v;
    int digits, mode;
    const char* text;
  } cases[] = {
      {M, 3, 0, "*"},           {3.0, 3, 0, "3"},          {3.0, 3, 1, "3"},         {-12, 2, 1, "-12"},
      {0.0, 2, 1, "0"},         {-0.25, 2, 0, "-0.25"},    {2.5, 3, 0, "2.500"},     {0.00001, 3, 0, "0.000"},
      {2.5, 3, 1, "2.5000"},    {0.05, 3, 1, "0.05000"},   {0.001234, 3, 1, "0.001234"}, {0.5, 3, 1, "0.5000"},
      {0.6103515625, 2, 1, "0.610"}, {0.0762939453125, 2, 1, "0.0763"}, {19.53125, 2, 1, "19.531"},
      {1.220703125, 2, 1, "1.221"},  {0.5, 1, 1, "0.50"},    {1.5, 1, 1, "1.50"},     {31.6, 1, 1, "31.60"},
      {1.5, 2, 1, "1.500"},     {2.5, 0, 0, "2"},          {-0.0001, 2, 0, "-0.00"},
      {1e19, 2, 0, "10000000000000000000.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrDigits(c.v, c.digits, c.mode), c.text) << c.v << " " << c.digits << " " << c.mode;
  }
}

// Random values of every magnitude, values with few binary digits, exact decimal
// ties and the ends of the range: the long real and the fixed-point forms are
// what to_chars writes.
TEST(NumberForms, SameAsToChars) {
  std::vector<double> values = {0.125, 0.375, 2.5, 0.5, 1.5, 0.0625, 1e15, 1e16, 999999999999999.5,
                                9.999999999999995, 99999999999999.95, 100000000000000.5,
                                4503599627370495.5, 0.1, 1e-8, 9.99999999999999e-9, 1e22, 1e23,
                                1e-300, 4.9e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 123456789.0, MissingValue + 0.5};
  std::mt19937_64 rng(13);
  std::uniform_real_distribution<double> mantissa(1, 10);
  // Around every power of ten below 1, where the count of leading zeros changes.
  for (int k = 1; k <= 25; ++k) {
    double v = std::pow(10.0, -k);
    for (int step = 0; step < 64; ++step) v = std::nextafter(v, 0.0);
    // Starting 64 doubles below the power of ten, the 128 steps cover it, its 64 lower neighbours
    // and 63 upper ones.
    for (int step = 0; step < 128; ++step, v = std::nextafter(v, 1.0)) values.push_back(v);
    // These factors reach further than the neighbours above, which stay within a relative distance
    // of about 1.4e-14.
    for (double f : {1 - 1e-12, 1 - 1e-11, 1 + 1e-12, 1 + 1e-11, 1 - 3e-13, 1 + 3e-13}) {
      values.push_back(std::pow(10.0, -k) * f);
    }
  }
  for (int i = 0; i < 40000; ++i) {
    values.push_back(mantissa(rng) * std::pow(10.0, static_cast<int>(rng() % 60) - 30));
    // Few binary digits: decimal ties in the digits written.
    values.push_back(std::ldexp(static_cast<double>(rng() % 100000), -static_cast<int>(rng() % 30)));
    // Random bits give subnormals, infinities and NaN too, about 20 of the 40000 having the
    // exponent of the last two. Comparing texts still works for NaN, which is unequal to itself as
    // a number.
    values.push_back(std::bit_cast<double>(rng()));
  }
  for (double v : values) {
    for (double x : {v, -v}) {
      ASSERT_EQ(FormatLongReal(x), testing::ReferenceLongReal(x)) << x;
      for (int digits : {0, 1, 3, 6}) {
        for (int mode : {0, 1}) {
          ASSERT_EQ(FloatToStrDigits(x, digits, mode), testing::ReferenceFloatDigits(x, digits, mode))
              << x << " " << digits << " " << mode;
        }
      }
    }
  }
}

TEST(FloatToStrDigits, NonFiniteIsAbsent) {
  EXPECT_EQ(FloatToStrDigits(std::numeric_limits<double>::infinity(), 2, 0), "*");
  EXPECT_EQ(FloatToStrDigits(-std::numeric_limits<double>::infinity(), 2, 1), "*");
  EXPECT_EQ(FloatToStrDigits(std::nan(""), 2, 1), "*");
}

// 1.5e-7 has six zeros after the point, so 1 digit becomes 6 + 1 + 1 = 8 decimals. The smallest
// double, about 4.94e-324, gets 324 decimals and its one significant digit rounds to 5.
TEST(FloatToStrDigits, TinyValuesInModeOneReachTheFirstDigit) {
  EXPECT_EQ(FloatToStrDigits(1.5e-7, 1, 1), "0.00000015");
  std::string tiny = FloatToStrDigits(4.9e-324, 0, 1);
  EXPECT_EQ(tiny.substr(0, 2), "0.");
  EXPECT_EQ(tiny.back(), '5');
}

// The bound a column fit relies on to skip rows: never shorter than the text, and
// longer only where the rounding could carry into one more whole digit.
TEST(FloatDigitsLengthBound, NeverShorterThanTheText) {
  // Several of these carry when rounded: 99.9996 to three decimals is 100.000, one character
  // longer than its whole part 99 suggests.
  std::vector<double> values = {MissingValue, std::nan(""), std::numeric_limits<double>::infinity(), 0.0, -0.0,
                                9.995, 9.994, -9.995, 99.9996, 0.0995, 0.09996, 0.999999, -0.0049, 0.5, 2.5,
                                1e15 + 0.5, 9007199254740991.0, 9007199254740992.0, 1e19, -1e300, 1e-30,
                                4.9e-324, 123456.789, -1.0, 10.0};
  std::mt19937_64 random(111);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-25, 25);
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    values.push_back(v);
    // One step towards zero turns 5 into 4.999..., which rounds back up to 5 at the few digits
    // tested.
    values.push_back(std::nextafter(std::round(v), 0.0));  // just below a whole number
  }
  for (int k = 1; k < 16; ++k) {
    const double p = std::pow(10.0, k);
    // With p = 10, the first value is 9.996 and carries at two decimals, the second is 9.9996 and
    // carries at three.
    for (double v : {p - 0.004, p - 0.0004, p - 1e-9, 1 / p - 1e-12 / p, 9.5 / p})
      for (double s : {1.0, -1.0}) values.push_back(s * v);
  }
  for (double v : values) {
    for (int mode : {0, 1}) {
      for (int digits : {0, 1, 2, 3, 5}) {
        const std::size_t length = FloatToStrDigits(v, digits, mode).size();
        const std::size_t bound = FloatDigitsLengthBound(v, digits, mode);
        EXPECT_GE(bound, length) << v << " digits " << digits << " mode " << mode;
        EXPECT_LE(bound, length + 1) << v << " digits " << digits << " mode " << mode;
      }
    }
  }
}

// The prefix is joined as it stands, with no blank added after it, and an empty array gives the
// prefix alone.
TEST(ArrayText, JoinsWithSingleBlanks) {
  EXPECT_EQ(IntArrayToStr(std::vector<std::int32_t>{3, 4}, "n "), "n 3 4");
  EXPECT_EQ(IntArrayToStr(std::vector<std::int32_t>{}, "n "), "n ");
  EXPECT_EQ(FloatArrayToStr(arofdoubleM{1, 0.5, M}, "v:", 1, 0), "v:1 0.5 *");
  EXPECT_EQ(FloatArrayToStr(arofdoubleM{}, "p", 1, 0), "p");
}

TEST(Splitters, Floats) {
  arofdoubleM out;
  SplitFloats("1 2,5\tx 4", 0, out);
  EXPECT_EQ(out, (arofdoubleM{1, 2.5, 4}));
  // The result replaces what the previous call left in out.
  SplitFloats("1 2,5\tx 4", 2, out);
  EXPECT_EQ(out, (arofdoubleM{4}));
  SplitFloats("", 0, out);
  EXPECT_TRUE(out.empty());
  // An absent mark is dropped like other words that are not numbers; it does not become a
  // MissingValue entry.
  SplitFloats("  * 3  ", 0, out);
  EXPECT_EQ(out, (arofdoubleM{3}));
}

TEST(Splitters, Ints) {
  arofintM out;
  // Ties round to the even integer, so 2.5 gives 2 and 3.5 gives 4.
  SplitInts("2.5 3.5 -1.6", 0, out);
  EXPECT_EQ(out, (arofintM{2, 4, -2}));
  SplitInts("1 1e30 2", 0, out);  // no integer beyond the range
  EXPECT_EQ(out, (arofintM{1, 2}));
}

// A word takes one blank with it, and whatever text is left makes a further token, even if it is
// only blanks. So "a b " ends after b, while "a b  " leaves one blank and yields an empty token.
// Skipping counts that token as well.
TEST(Splitters, WordsAndTheTrailingEmptyToken) {
  using W = arofstrM;
  struct Case {
    const char* line;
    int skip;
    W words;
  } cases[] = {
      {"a b  ", 0, {"a", "b", ""}}, {"a b ", 0, {"a", "b"}}, {"  a", 0, {"a"}},
      {"   ", 0, {""}},              {" ", 0, {""}},           {"", 0, {}},
      {"a\t\tb", 1, {"b"}},          {"a b  ", 2, {""}},       {"a b  ", 3, {}},
  };
  W out;
  std::vector<std::string_view> views;
  for (const auto& c : cases) {
    SplitWords(c.line, c.skip, out);
    EXPECT_EQ(out, c.words) << '"' << c.line << '"';
    // The views own no characters, so the line must outlive them; here it is a string literal.
    SplitWordViews(c.line, c.skip, views);
    EXPECT_EQ(W(views.begin(), views.end()), c.words) << "views of \"" << c.line << '"';
  }
}

}  // namespace
}  // namespace tarv
