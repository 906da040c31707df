/*
 * Checks how text typed by a user becomes a number or a named fault, and how that fault becomes a
 * note in the program's language. ReadTypedNumber classifies the text, and TypedNumberNote
 * combines the result with the original text and the quantity being entered. Reading from files
 * goes through StrToFloatChecked, which follows different rules that are pinned here too. Notes
 * depend on the current message language, so the tests that read their wording set it first.
 */
#include "model/typed_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "model/number_text.h"
#include "platform/ui_language.h"
#include "support/language_guard.h"
#include "support/typed_texts.h"

namespace tarv {
namespace {

using F = TypedNumberFault;

TEST(TypedNumber, WhatACarefulUserExpectsOfEachText) {
  for (const testing::TypedText& c : testing::TypedTexts()) {
    const TypedNumber n = ReadTypedNumber(c.text);
    EXPECT_EQ(n.fault, c.fault) << '"' << c.text << '"';
    // A number beyond the limit is refused yet still carries its value; for other faults the value
    // is left unchecked.
    if (c.fault == F::None || c.fault == F::BeyondLimit) {
      EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
      // -0.0 == 0.0 holds for doubles, so the equality above cannot tell them apart and the sign
      // bit is compared separately.
      EXPECT_EQ(std::signbit(n.value), std::signbit(c.value)) << '"' << c.text << "\": -0 is 0";
    }
  }
}

// Steps to the neighbouring double on each side of the limit. The text must preserve that last
// bit, or the first value past the limit would read as the limit itself and be accepted.
TEST(TypedNumber, TheLimitIsInclusiveOnBothSides) {
  const double limit = kTypedNumberLimit;
  for (double v : {limit, -limit, std::nextafter(limit, 0.0), std::nextafter(-limit, 0.0)})
    EXPECT_TRUE(ReadTypedNumber(FloatToStrDigits(v, 9, 0)).Read()) << v;
  for (double v : {std::nextafter(limit, 2 * limit), std::nextafter(-limit, -2 * limit), 2 * limit})
    EXPECT_EQ(ReadTypedNumber(FloatToStrDigits(v, 9, 0)).fault, F::BeyondLimit) << v;
}

TEST(TypedNumber, FilesKeepTheirReading) {
  // What a cell refuses, a file still reads as the number text reads it.
  EXPECT_EQ(StrToFloatChecked("."), 0);
  // In a cell this same text is refused with NoDigitBeforeExponent, so the two readers cannot be
  // swapped for each other.
  EXPECT_EQ(StrToFloatChecked("E5"), 0);
  EXPECT_EQ(StrToFloatChecked("1e99"), 1e99);
  // Surrounding spaces make this reader return the missing-value marker, not 7.
  EXPECT_EQ(StrToFloatChecked(" 7 "), MissingValue);
}

TEST(TypedNumber, EachRefusalSaysItsOwnReasonInBothLanguages) {
  const std::pair<const char*, F> texts[] = {
      {"", F::Empty}, {"abc", F::NotANumber}, {".", F::NotANumber}, {"E5", F::NoDigitBeforeExponent},
      {"1e99", F::BeyondLimit}};
  const TypedQuantity quantities[] = {TypedQuantity::X, TypedQuantity::Y, TypedQuantity::Depth,
                                      TypedQuantity::Elevation, TypedQuantity::ElectrodeNumber};
  // Sets merge equal notes, so their size counts distinct wordings. Four of the five texts give
  // one note whatever the quantity, and the fifth, 1e99, gives one for each of the five
  // quantities: 4 + 5 = 9.
  std::set<std::string> notes[2];
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    const testing::MessageLanguageScope scope(language);
    for (const auto& [text, fault] : texts) {
      for (TypedQuantity q : quantities) {
        const TypedNumber n = ReadTypedNumber(text);
        ASSERT_EQ(n.fault, fault) << text;
        const std::string note = TypedNumberNote(n, text, q);
        EXPECT_FALSE(note.empty()) << text;
        notes[language].insert(note);
        // Russian texts are Russian, English ones have no Cyrillic letter.
        EXPECT_EQ(note.find("\xD0") != std::string::npos || note.find("\xD1") != std::string::npos,
                  language == kLanguageRussian)
            << note;
        if (fault == F::NotANumber || fault == F::NoDigitBeforeExponent) {
          EXPECT_NE(note.find(QuotedTypedText(text)), std::string::npos) << note << ": the text it refuses";
        }
      }
    }
    EXPECT_EQ(TypedNumberNote(ReadTypedNumber("5"), "5", TypedQuantity::X), "") << "nothing to say";
  }
  // Empty, two texts no number, the exponent, and the limit of each quantity.
  EXPECT_EQ(notes[0].size(), 4u + 5u);
  EXPECT_EQ(notes[1].size(), 4u + 5u);
  {
    const testing::MessageLanguageScope russian(kLanguageRussian);
    EXPECT_EQ(TypedNumberNote(ReadTypedNumber("abc"), "abc", TypedQuantity::X), "«abc» — не число.");
    EXPECT_EQ(TypedNumberNote(ReadTypedNumber("1e99"), "1e99", TypedQuantity::Elevation),
              "Высота должна лежать в пределах ±100 000 000 м.");
  }
  const testing::MessageLanguageScope english(kLanguageEnglish);
  // The quoted text loses its outer spaces, and the quotation marks follow the language: straight
  // in English, angled in Russian.
  EXPECT_EQ(TypedNumberNote(ReadTypedNumber(" nan "), " nan ", TypedQuantity::Depth), "\"nan\" is not a number.");
  EXPECT_EQ(TypedNumberNote(ReadTypedNumber("-1e300"), "-1e300", TypedQuantity::X),
            "The coordinate X must lie within ±100 000 000 m.");
}

// The limit is 24 characters, not bytes: each letter here takes two bytes, so 48 bytes remain and
// no letter is split. Spaces are trimmed before counting, and the ellipsis stands inside the
// closing quote.
TEST(TypedNumber, ALongTextIsQuotedCutOnACharacter) {
  const testing::MessageLanguageScope russian(kLanguageRussian);
  std::string cyrillic;
  for (int i = 0; i < 30; ++i) cyrillic += "ж";
  const std::string quoted = QuotedTypedText("  " + cyrillic + " ");
  std::string expected = "«";
  for (int i = 0; i < 24; ++i) expected += "ж";
  EXPECT_EQ(quoted, expected + "…»");
  EXPECT_EQ(QuotedTypedText(" 12 "), "«12»");
  // Exactly 24 is still within the limit, so no ellipsis is added.
  EXPECT_EQ(ShownTypedText(std::string(24, 'a')), std::string(24, 'a')) << "24 characters stay whole";
}

}  // namespace
}  // namespace tarv
