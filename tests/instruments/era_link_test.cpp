#include "instruments/era_link.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarv {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(EraText, HexAndBitConversions) {
  EXPECT_EQ(HexToBytes("244F4b"), (Bytes{0x24, 0x4F, 0x4B}));
  EXPECT_EQ(HexToBytes("07a"), (Bytes{0x07}));  // a last lone digit is dropped
  EXPECT_EQ(BytesToHex(Bytes{0x0A, 0xFF, 0x00}), "0aff00");
  EXPECT_THROW(HexToBytes("0g"), std::invalid_argument);

  EXPECT_EQ(IntToBits(5, 4), "0101");
  EXPECT_EQ(IntToBits(-1, 9), "111111111");
  EXPECT_EQ(IntToBits(0x1FF, 3), "111");    // the low bits only
  EXPECT_EQ(BitsToHex("101011110"), "af");  // a short last group is dropped
  EXPECT_EQ(HexToBits("A5"), "10100101");
  EXPECT_THROW(HexToBits("x"), std::invalid_argument);
}

TEST(EraText, BitsToIntTakesSignedFieldsAsTwosComplementOfTheirWidth) {
  struct Case {
    const char* bits;
    bool isSigned;
    std::int64_t value;
  };
  const Case cases[] = {
      {"111111111", true, -1},    // A = 1FFh
      {"100000011", true, -253},  // 9 bits, as the switch's A and B
      {"011111111", true, 255},
      {"11111111", true, -1},  // a line byte FFh
      {"10000000", true, -128},
      {"1111", true, -1},  // an exponent 1111b
      {"0101", true, 5},
      {"11111111", false, 255},
      {"1000000000000000", true, -32768},  // a harmonic mantissa
      {"", true, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitsToInt(c.bits, c.isSigned), c.value) << c.bits << " signed " << c.isSigned;
  }
}

TEST(EraText, ProtocolWordPacksTheElectrodePair) {
  struct Case {
    int x, y;
    std::uint8_t hi, lo;
  };
  const Case cases[] = {
      {5, 1, 0x0A, 0x01},                             // word(M 5, A 1)
      {6, 255, 0x0C, 0xFF},                           // word(N 6, B 255): absent B
      {0, -3, 0x01, 0x03},                            // A = -3: bit 8 set, |A| in the low byte
      {127, -255, 0xFF, 0xFF}, {130, 0, 0x04, 0x00},  // the word itself keeps the low 7 bits only
  };
  for (const auto& c : cases) {
    auto w = PackEraWord(c.x, c.y);
    EXPECT_EQ(w[0], c.hi) << c.x << "," << c.y;
    EXPECT_EQ(w[1], c.lo) << c.x << "," << c.y;
  }
  EXPECT_TRUE(EraWordFits(127, -255));
  EXPECT_TRUE(EraWordFits(0, 255));
  EXPECT_FALSE(EraWordFits(128, 0));
  EXPECT_FALSE(EraWordFits(-1, 0));
  EXPECT_FALSE(EraWordFits(5, 256));
  EXPECT_FALSE(EraWordFits(5, -256));
}

TEST(EraText, ProtocolNameIsEightBytesPaddedWithBlanks) {
  auto text = [](std::string_view name) {
    auto n = EraProtocolName(name);
    return std::string(n.begin(), n.end());
  };
  EXPECT_EQ(text("in"), "in      ");
  EXPECT_EQ(text("46_2_1.txt"), "46_2_1.t");
  EXPECT_EQ(text(""), "        ");
  EXPECT_EQ(text("Профиль1"), "\xCF\xF0\xEE\xF4\xE8\xEB\xFC\x31");  // Windows-1251 bytes
}

TEST(EraText, HarmonicModeNeedsVerDashM) {
  EXPECT_TRUE(IsHarmonicDevice("era-ver-m2      "));
  EXPECT_FALSE(IsHarmonicDevice("era-ver-2m      "));
  EXPECT_TRUE(IsHarmonicDevice("RUD-VER-M       "));
  EXPECT_FALSE(IsHarmonicDevice("ERA VER M       "));
  EXPECT_FALSE(IsHarmonicDevice("xxxxxxxxxxxxver-"));  // nothing after "ver-"
  EXPECT_FALSE(IsHarmonicDevice("ver-2 ver-m     "));  // the first "ver-" decides
}

}  // namespace
}  // namespace tarv
