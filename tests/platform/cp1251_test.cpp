#include "platform/cp1251.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(Cp1251, CyrillicRoundTrip) {
  const std::string utf8 = "Коса Ёё № «Протокол» — €";
  const std::string bytes = Utf8ToCp1251(utf8);
  EXPECT_EQ(bytes.size(), 24u);  // one byte per character
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xCA);  // К
  EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 0xA8);  // Ё
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xB8);  // ё
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 0xB9);  // №
  EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
}

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, UnmappableAndMalformedInputBecomesReplacement) {
  EXPECT_EQ(Utf8ToCp1251("a\xE2\x88\x9E" "b"), "a?b");  // infinity sign has no byte
  EXPECT_EQ(Utf8ToCp1251("a\xFF" "b"), "a?b");          // not UTF-8
  EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?");                // cut sequence
  EXPECT_EQ(Utf8ToCp1251("x", '_'), "x");
}

TEST(Cp1251, CaseMappingCoversCyrillic) {
  EXPECT_EQ(UpperCaseUtf8("выс Ёж ёлка ґ їжак abc"), "ВЫС ЁЖ ЁЛКА Ґ ЇЖАК ABC");
  EXPECT_EQ(LowerCaseUtf8("ВНШ ЁЛКА Є Ї Ў TOPO"), "внш ёлка є ї ў topo");
  EXPECT_EQ(Cp1251ToUtf8(UpperCase1251(Utf8ToCp1251("ёжик jkl"))), "ЁЖИК JKL");
  EXPECT_EQ(Cp1251ToUtf8(LowerCase1251(Utf8ToCp1251("ЁЖИК JKL"))), "ёжик jkl");
  // Bytes that are not UTF-8 pass through the UTF-8 case mapping unchanged.
  EXPECT_EQ(UpperCaseUtf8("a\xFF" "b"), "A\xFF" "B");
}

// Every byte of the code page maps as its character does in UTF-8, and the form
// that fills a buffer gives what the one that returns a string gives.
TEST(Cp1251, ByteCaseMappingFollowsTheCharacters) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string lower = LowerCase1251(all);
  const std::string upper = UpperCase1251(all);
  for (int c = 0; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(lower.substr(c, 1), Utf8ToCp1251(LowerCaseUtf8(Cp1251ToUtf8(one)))) << c;
    EXPECT_EQ(upper.substr(c, 1), Utf8ToCp1251(UpperCaseUtf8(Cp1251ToUtf8(one)))) << c;
  }
  std::string buffer = "left over from a longer line";
  LowerCase1251(all, buffer);
  EXPECT_EQ(buffer, lower);
  LowerCase1251("AB", buffer);
  EXPECT_EQ(buffer, "ab");
  buffer = "left over from a longer line";
  UpperCase1251(all, buffer);
  EXPECT_EQ(buffer, upper);
  UpperCase1251("ab", buffer);
  EXPECT_EQ(buffer, "AB");
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

TEST(Cp866, CyrillicLettersAndFrames) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x80\x9F\xA0\xAF\xE0\xEF", "АЯапря"},
      {"\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7", "ЁёЄєЇїЎў"},
      {"\xB0\xC4\xC9\xDB\xDF", "░─╔█▀"},
      {"\xF8\xFC\xFF", "°№\u00A0"},
      {"plain 1", "plain 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp866ToUtf8(c.bytes), c.utf8);
}

TEST(Utf8, StepsAndAppendsCodePoints) {
  const std::string s = "aж€😀\xFF";
  std::size_t i = 0;
  EXPECT_EQ(NextUtf8CodePoint(s, i), U'a');
  EXPECT_EQ(NextUtf8CodePoint(s, i), U'ж');
  EXPECT_EQ(NextUtf8CodePoint(s, i), U'€');
  EXPECT_EQ(NextUtf8CodePoint(s, i), U'😀');
  EXPECT_EQ(NextUtf8CodePoint(s, i), kInvalidCodePoint);
  EXPECT_EQ(i, s.size());
  std::string out;
  for (char32_t cp : {U'a', U'ж', U'€', U'😀'}) AppendUtf8CodePoint(out, cp);
  EXPECT_EQ(out, "aж€😀");
}

}  // namespace
}  // namespace tarv
