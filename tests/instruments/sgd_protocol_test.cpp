/*
 * Pins the byte layouts and lookup tables used to talk to the SGD instrument, without a device or
 * a simulator. Electrode numbers become a section and an index, those places fill an electrode
 * block, and the block is wrapped into a request behind a little-endian command word. The other
 * requests and the scales are compared with literal values, so a change of a single byte or factor
 * shows here. The message texts come last, in Russian by default and in English inside a language
 * scope.
 */
#include "instruments/sgd_protocol.h"

#include <gtest/gtest.h>

#include "support/language_guard.h"

namespace tarv {
namespace {

TEST(SgdElectrodeNumbering, PlacesOverOneOrTwoSections) {
  struct Case {
    int k, s1, s2;
    SgdElectrodePlace place;
  };
  // With two sections, a number k in section 1 gets the index s1 + 1 - k and one in section 2 gets
  // k - s1: of 24 and 24, number 12 gives {1, 13} and number 25 gives {2, 1}. The numbers 0 and
  // 255 stand in the section field themselves, with index 0.
  const Case cases[] = {
      // Two sections of 24: section 1 counts down towards the junction.
      {1, 24, 24, {1, 24}},
      {24, 24, 24, {1, 1}},
      {25, 24, 24, {2, 1}},
      {48, 24, 24, {2, 24}},
      {12, 24, 24, {1, 13}},
      // One section only: the number is the index.
      {1, 24, 0, {1, 1}},
      {24, 24, 0, {1, 24}},
      {1, 0, 24, {2, 1}},
      {17, 0, 24, {2, 17}},
      // Absent and remote.
      {0, 24, 24, {0, 0}},
      {255, 24, 24, {255, 0}},
      {255, 24, 0, {255, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceSgdElectrode(c.k, c.s1, c.s2), c.place)
        << "k " << c.k << " s1 " << c.s1 << " s2 " << c.s2;
  }
}

TEST(SgdElectrodeNumbering, BlockPutsReceiversBySectionAndMarksASplitPair) {
  struct Case {
    int a, b, m, n, s1, s2;
    std::array<int, 4> receivers;  // bytes 0..3
    int split;                     // byte 20
    std::array<int, 4> current;    // bytes 16..19
  };
  // Bytes 0 and 1 hold the section 1 indices of M and N, bytes 2 and 3 their section 2 indices,
  // with 0 where the receiver is not on that section. M 24 and N 25 give {1, 0, 0, 1} and the
  // split mark 1. Bytes 16 and 17 are the sections of A and B, bytes 18 and 19 their indices.
  const Case cases[] = {
      {255, 3, 5, 6, 24, 24, {20, 19, 0, 0}, 0, {255, 1, 0, 22}},
      {1, 30, 25, 26, 24, 24, {0, 0, 1, 2}, 0, {1, 2, 24, 6}},
      {1, 2, 24, 25, 24, 24, {1, 0, 0, 1}, 1, {1, 1, 24, 23}},
      {1, 2, 30, 3, 24, 24, {0, 22, 6, 0}, 1, {1, 1, 24, 23}},
      // An absent receiver counts as not beyond section 1.
      {1, 2, 30, 0, 24, 24, {0, 0, 6, 0}, 1, {1, 1, 24, 23}},
      {0, 0, 0, 0, 24, 24, {0, 0, 0, 0}, 0, {0, 0, 0, 0}},
      // A single section never splits a pair.
      {1, 2, 3, 4, 24, 0, {3, 4, 0, 0}, 0, {1, 1, 1, 2}},
      {1, 2, 3, 4, 0, 24, {0, 0, 3, 4}, 0, {2, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    const SgdElectrodeBlock block = MakeSgdElectrodeBlock(c.a, c.b, c.m, c.n, c.s1, c.s2);
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " " << c.m << " " << c.n);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(block[static_cast<std::size_t>(i)], c.receivers[static_cast<std::size_t>(i)]) << i;
    for (int i = 4; i < 16; ++i) EXPECT_EQ(block[static_cast<std::size_t>(i)], 0) << i;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(block[16 + static_cast<std::size_t>(i)], c.current[static_cast<std::size_t>(i)])
          << 16 + i;
    EXPECT_EQ(block[20], c.split);
    EXPECT_EQ(block[21], 0);
  }
}

TEST(SgdRequests, LayoutsAndSizes) {
  EXPECT_EQ(SgdPlainRequest(kSgdCmdStatus), (SgdBytes{3, 0, 0, 0}));
  EXPECT_EQ(SgdPlainRequest(kSgdCmdState), (SgdBytes{32, 0, 0, 0}));
  EXPECT_EQ(SgdGainRequest(5), (SgdBytes{7, 0, 0, 0, 5, 5, 1, 1, 1, 1, 1, 1}));
  // 300 is 0x012C, so the four count bytes are 2C 01 00 00, low byte first, and the channel mask
  // follows as two more bytes.
  EXPECT_EQ(SgdAcquisitionRequest(300, kSgdChannelMask),
            (SgdBytes{10, 0, 0, 0, 0x2C, 0x01, 0, 0, 0x01, 0x01}));
  EXPECT_EQ(SgdAcquisitionRequest(0x01020304, 0x0101).size(), kSgdAcquisitionRequestSize);

  SgdElectrodeBlock block{};
  // Twenty different values make a shifted or swapped copy visible.
  for (std::size_t i = 0; i < 20; ++i) block[i] = static_cast<std::uint8_t>(i + 1);
  block[20] = 1;
  const SgdBytes e = SgdElectrodeRequest(block);
  ASSERT_EQ(e.size(), kSgdElectrodeRequestSize);
  EXPECT_EQ(ReadLe32(e.data()), 8u);
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(e[4 + i], i + 1);
  // The split byte of the block is 1, yet the request carries 0xFF in its place.
  EXPECT_EQ(e[24], 0xFF);
  EXPECT_EQ(e[25], 0x00);
}

TEST(SgdRequests, GeneratorWordPacksItsFields) {
  struct Case {
    SgdGeneratorBlock g;
    std::uint32_t word;
  };
  // The low byte is 0x21, the first three fields are bits 8, 9 and 10, the fourth fills bits 16 to
  // 23 and the fifth bits 24 to 31. {1, 1, 0, 15, 17} gives the flags 3, then 0x0F and 0x11, so
  // 0x110F0321.
  const Case cases[] = {
      {{1, 0, 0, 0xFF, 0xFF}, 0xFFFF0121},
      {{0, 0, 0, 0xFF, 0xFF}, 0xFFFF0021},
      {{1, 1, 1, 7, 3}, 0x03070721},
      {{1, 1, 0, 15, 17}, 0x110F0321},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SgdGeneratorWord(c.g), c.word);
    const SgdBytes r = SgdGeneratorRequest(c.g);
    ASSERT_EQ(r.size(), kSgdPlainRequestSize);
    EXPECT_EQ(ReadLe32(r.data()), c.word);
  }
}

TEST(SgdScales, CurrentScaleByLevel) {
  const std::pair<int, double> cases[] = {{1, 5.96e-6},  {3, 5.96e-6},  {4, 5.96e-5},
                                          {6, 5.96e-5},  {0, 5.96e-4},  {7, 5.96e-4},
                                          {17, 5.96e-4}, {255, 5.96e-4}};
  for (auto [level, scale] : cases) EXPECT_EQ(SgdCurrentScale(level), scale) << level;
}

TEST(SgdScales, GainCodesAndVoltageScales) {
  // The position in both arrays is the gain type. Each type halves the scale of the one before it,
  // while the codes follow no such order, so the way back from code to type has to be checked
  // separately.
  const int codes[] = {0, 4, 1, 5, 2, 6, 3, 7, 11, 15, 19, 23, 27, 31};
  const double scales[] = {0.002384,    0.001192,     0.000596,     0.000298,     0.000149,
                           7.45e-5,     3.725e-5,     1.8625e-5,    9.3125e-6,    4.65625e-6,
                           2.328125e-6, 1.1640625e-6, 5.8203125e-7, 2.91015625e-7};
  for (int t = 0; t < kSgdGainTypes; ++t) {
    EXPECT_EQ(SgdGainCode(t), codes[t]) << t;
    EXPECT_EQ(SgdVoltageScale(t), scales[t]) << t;
    EXPECT_EQ(SgdGainTypeOfCode(static_cast<std::uint8_t>(codes[t])), t);
  }
  // An unknown code is answered with -1, but a gain type past the last one, 13, throws.
  EXPECT_EQ(SgdGainTypeOfCode(8), -1);
  EXPECT_THROW(SgdVoltageScale(14), std::out_of_range);
}

TEST(SgdScales, LoadFactorByLevel) {
  const std::pair<int, double> cases[] = {{0, 1000}, {1, 500}, {2, 200},  {3, 100},  {4, 50},
                                          {5, 20},   {6, 10},  {7, 5},    {8, 2},    {10, 2},
                                          {11, 1},   {17, 1},  {18, 500}, {255, 500}};
  for (auto [level, factor] : cases) EXPECT_EQ(SgdLoadFactor(level), factor) << level;
}

TEST(SgdMessages, TextsAndCaptions) {
  EXPECT_EQ(SgdErrorText(0).caption, "Сообщение!");
  EXPECT_EQ(SgdErrorText(0).text, "Ok!");
  EXPECT_EQ(SgdErrorText(-1).caption, "Ошибка!");
  EXPECT_EQ(SgdErrorText(-1).text, "Не могу открыть USB устройство ZAD-AZU/E8!");
  EXPECT_EQ(SgdErrorText(-11).text, "Устройство ZAD-AZU/E8 постоянно занято!");
  EXPECT_EQ(SgdErrorText(kSgdErrTooShort).text,
            "Запись слишком коротка для обработки: нужно не меньше двух полупериодов!");
  EXPECT_EQ(SgdErrorText(kSgdErrFrequencyTooHigh).text,
            "Частота генератора слишком высока для обработки записи: выберите частоту ниже 39 Гц!");
  {
    // Every text has its English.
    testing::MessageLanguageScope english(kLanguageEnglish);
    EXPECT_EQ(SgdErrorText(kSgdErrTooShort).text,
              "The recording is too short to process: at least two half periods are needed!");
    EXPECT_EQ(SgdErrorText(kSgdErrFrequencyTooHigh).text,
              "The generator frequency is too high to process the recording: choose one below 39 Hz!");
    EXPECT_EQ(SgdErrorText(-12).text, "Error setting the electrodes!");
    EXPECT_EQ(SgdErrorText(-12).caption, "Error!");
    EXPECT_EQ(SgdErrorText(0).caption, "Message!");
    EXPECT_EQ(SgdErrorText(-1).text, "Cannot open the USB device ZAD-AZU/E8!");
  }
  // The English scope has ended, so the same code gives the Russian text again.
  EXPECT_EQ(SgdErrorText(-12).text, "Ошибка установки электродов!");
  // A code without a text of its own.
  EXPECT_EQ(SgdErrorText(-8).text, "Ошибка!");
  EXPECT_EQ(SgdErrorText(7).text, "Ошибка!");
  // -2, -3 and -4 end "устройствa" with a Latin a.
  for (int code : {-2, -3, -4}) {
    const std::string t = SgdErrorText(code).text;
    // The two letters look alike on screen but differ as bytes, so the second search catches a
    // text retyped with the Cyrillic one.
    EXPECT_NE(t.find("устройствa ZAD"), std::string::npos) << code;
    EXPECT_EQ(t.find("устройства ZAD"), std::string::npos) << code;
  }
}

}  // namespace
}  // namespace tarv
