#pragma once
// Integer texts: the toolkit's conversion (leading blanks, an optional sign, decimal
// digits or a "$" / "0x" hexadecimal prefix and hexadecimal digits, nothing after
// them, within 32 bits) and strict decimal integers for typed boxes and item indices.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tarv {

// A text that the number conversion cannot read.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// False for anything else; `value` is then unchanged.
bool TryStrToInt(std::string_view text, std::int32_t& value);
// The same, raising EConvertError ("'x' is not a valid integer value").
std::int32_t StrToInt(std::string_view text);

// An optional sign followed by decimal digits and nothing else; empty for any other
// text and for values outside 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace tarv
