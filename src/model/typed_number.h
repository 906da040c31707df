#pragma once
// A number a user types into a cell of the main window's grids. A cell reads it
// more strictly than a file does: the text needs a digit before its exponent (a file
// reads "." and "E5" as 0, and a cell would silently move an electrode to 0), the
// blanks around it are dropped (they do not show in the cell), -0 is 0, and no value
// lies beyond 10^8 in magnitude: past any map coordinate in metres, and far past any
// electrode number.
#include <string>
#include <string_view>

namespace tarv {

inline constexpr double kTypedNumberLimit = 1e8;

enum class TypedNumberFault { None, Empty, NotANumber, NoDigitBeforeExponent, BeyondLimit };

struct TypedNumber {
  // The number read; for BeyondLimit too (an infinity of its sign past the range of
  // a double), so that a caller can tell a negative depth first.
  double value = 0.0;
  TypedNumberFault fault = TypedNumberFault::None;
  bool Read() const { return fault == TypedNumberFault::None; }
};

TypedNumber ReadTypedNumber(std::string_view text);

// What the cell holds, as a refusal of a value beyond the limit names it.
enum class TypedQuantity { X, Y, Depth, Elevation, ElectrodeNumber };

// Why `text` was refused (its fault is not None), for the status line, in the
// current language.
std::string TypedNumberNote(const TypedNumber& number, std::string_view text, TypedQuantity quantity);

// `text` as a refusal shows it: without its surrounding blanks, and cut to a few
// dozen characters ("…" after them); quoted in the current language's quotes.
std::string ShownTypedText(std::string_view text);
std::string QuotedTypedText(std::string_view text);

}  // namespace tarv
