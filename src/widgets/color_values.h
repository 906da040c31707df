#pragma once
// The values behind a colour list's items: colour identifiers ("clRed") or decimal
// numbers. Plain C++.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/string_list.h"

namespace tarv {

// Leading and trailing space characters removed (other blanks stay).
std::string_view TrimSpaces(std::string_view text);

// The value of one item text after TrimSpaces: an identifier's value (letter case
// ignored), else a decimal integer in the 32-bit range with an optional sign. None
// for any other text, and for -30, which counts as unreadable.
std::optional<TColor> ColorItemValue(std::string_view item);

// The value of every item, in item order; items without a value are deleted from
// `items`.
std::vector<TColor> BuildColorValues(StringList& items);

}  // namespace tarv
