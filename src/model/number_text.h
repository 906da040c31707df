#pragma once
// Number text of every file, grid cell and input box: a point on output whatever
// the locale, the first comma read as a point on input, blanks and tabs as
// separators and "*" for an absent value. Locale-independent.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/supermath.h"

namespace tarv {

// Parses one number (leading blanks allowed, nothing after it). Malformed text,
// or a number outside the bounds, gives MissingValue. low == high means no bounds;
// otherwise a bound equal to 0 is not tested.
double StrToFloatChecked(std::string_view text, bool inclusive = true, double low = 0.0,
                         double high = 0.0);

// Parses a token by the number grammar after the comma rule; false when malformed.
bool ParseNumber(std::string_view text, double& value);

// Whether `word` spells a number that is not finite, which ParseNumber does not
// read: "nan", "inf" or "infinity" in any letter case and with a sign or not
// ("nan(...)", "1.#INF" and "1.#QNAN" too), or digits whose value passes the
// largest double ("1e400"). A reader of places refuses such a word: read as no
// number, it would make an absent electrode or shift the numbers after it.
bool SpellsNonFiniteNumber(std::string_view word);

// The value of the decimal digits * 10^exponent, negated when `negative`, when both
// factors are exact doubles (digits up to 2^53, exponent -22..22): one
// multiplication or division then rounds once, to the double the number parser
// (and from_chars) gives for such a text. False, with `value` untouched, otherwise.
bool ExactDecimal(std::uint64_t digits, long exponent, bool negative, double& value);

// "*" for MissingValue (and for NaN and infinities); integral values as integers;
// otherwise fixed-point with `digits` decimals (mode 0) or with enough decimals to
// reach the first significant digit plus `digits` (mode 1).
std::string FloatToStrDigits(double value, int digits, int mode);
void AppendFloatDigits(std::string& out, double value, int digits, int mode);
// The text of FloatToStrDigits written at `out`, which has room for
// kFloatDigitsRoom characters; returns its end, or nullptr, with nothing written
// that counts, for the rare values whose text is longer (AppendFloatDigits writes
// those). For writers of large tables that fill a line at a time.
inline constexpr std::size_t kFloatDigitsRoom = 48;
char* WriteFloatDigits(char* out, double value, int digits, int mode);
// At least the length of FloatToStrDigits' text, found without writing it: equal
// to it except where rounding might carry into one more whole digit (9.996 with
// two decimals). For fitting a column to the longest of many texts.
std::size_t FloatDigitsLengthBound(double value, int digits, int mode);

std::string FloatArrayToStr(std::span<const double> values, std::string_view prefix, int digits,
                            int mode);
std::string IntArrayToStr(std::span<const std::int32_t> values, std::string_view prefix);

// Tokens are maximal runs of non-blank, non-tab characters; tokens before index
// `skip` are passed over (malformed ones count too).
void SplitFloats(std::string_view line, int skip, arofdoubleM& out);
void SplitInts(std::string_view line, int skip, arofintM& out);
void SplitWords(std::string_view line, int skip, arofstrM& out);
// The words of SplitWords as views into `line`, for readers of large files.
void SplitWordViews(std::string_view line, int skip, std::vector<std::string_view>& out);

}  // namespace tarv
