#pragma once
// Texts a user may type into a number cell of the main window's grids, with what a
// careful user expects each to mean: the number, or why it is no number a survey
// has. Shared by the tests of every grid that takes typed numbers.
#include <limits>
#include <vector>

#include "model/typed_number.h"

namespace tarv::testing {

struct TypedText {
  const char* text;
  TypedNumberFault fault;
  double value;  // the number read (None), or the one too large (BeyondLimit)
};

inline const std::vector<TypedText>& TypedTexts() {
  using F = TypedNumberFault;
  constexpr double inf = std::numeric_limits<double>::infinity();
  static const std::vector<TypedText> texts = {
      // Past any map coordinate; past the range of a double too.
      {"1e99", F::BeyondLimit, 1e99},
      {"-1e300", F::BeyondLimit, -1e300},
      {"1e308", F::BeyondLimit, 1e308},
      {"1E400", F::BeyondLimit, inf},
      {"-1e400", F::BeyondLimit, -inf},
      {"100000001", F::BeyondLimit, 100000001},
      {"-100000000.5", F::BeyondLimit, -100000000.5},
      {"123456789", F::BeyondLimit, 123456789},  // the absent value's marker as a number
      // At the limit and just under it.
      {"1e8", F::None, 1e8},
      {"-1e8", F::None, -1e8},
      {"100000000", F::None, 1e8},
      {"99999999.99", F::None, 99999999.99},
      {"1E+8", F::None, 1e8},
      // No digit before the exponent, or none at all: a file reads "." and "E5" as 0.
      {".", F::NotANumber, 0},
      {"-.", F::NotANumber, 0},
      {"E5", F::NoDigitBeforeExponent, 0},
      {"e5", F::NoDigitBeforeExponent, 0},
      {".E5", F::NoDigitBeforeExponent, 0},
      {"-E5", F::NoDigitBeforeExponent, 0},
      {"-", F::NotANumber, 0},
      {"+", F::NotANumber, 0},
      {"1e", F::NotANumber, 0},
      {"e", F::NotANumber, 0},
      // Not numbers.
      {"1.2.", F::NotANumber, 0},
      {"1,5,0", F::NotANumber, 0},
      {"1.5,0", F::NotANumber, 0},
      {"nan", F::NotANumber, 0},
      {"NaN", F::NotANumber, 0},
      {"inf", F::NotANumber, 0},
      {"-inf", F::NotANumber, 0},
      {"abc", F::NotANumber, 0},
      {"7 8", F::NotANumber, 0},
      {"1 000", F::NotANumber, 0},
      {"0x10", F::NotANumber, 0},
      {"*", F::NotANumber, 0},
      {"\xEF\xBC\x95", F::NotANumber, 0},  // a full-width 5
      {"1e5x", F::NotANumber, 0},
      // Nothing typed.
      {"", F::Empty, 0},
      {"   ", F::Empty, 0},
      {"\t", F::Empty, 0},
      // Numbers as a user means them.
      {"1,5", F::None, 1.5},
      {" 7 ", F::None, 7},
      {"\t7\t", F::None, 7},
      {"-0", F::None, 0},
      {"-0.0", F::None, 0},
      {"-0e5", F::None, 0},
      {"+7", F::None, 7},
      {".5", F::None, 0.5},
      {"5.", F::None, 5},
      {"-.5", F::None, -0.5},
      {"1E5", F::None, 1e5},
      {"2,5e-1", F::None, 0.25},
      {"1e-400", F::None, 0},
      {"007", F::None, 7},
      {"-12.25", F::None, -12.25},
  };
  return texts;
}

}  // namespace tarv::testing
