#pragma once
// Strict decimal integers of 32 bits, for texts typed into boxes and item indices.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarv {

// An optional sign followed by decimal digits and nothing else; empty for any other
// text and for values outside 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace tarv
