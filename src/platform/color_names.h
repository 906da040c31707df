#pragma once
// The colour identifiers of the toolkit ("clRed" ...) and their values, in the
// toolkit's order: the 16 basic colours, the 25 system colours, clNone. Forms,
// colour lists and rich cell texts name colours with them.
#include <array>
#include <optional>
#include <string_view>

#include "platform/color.h"

namespace tarv {

struct TColorIdent {
  std::string_view Name;
  TColor Value;
};

inline constexpr int kColorIdentCount = 42;

const std::array<TColorIdent, kColorIdentCount>& ColorIdents();

// The value of an identifier, ASCII letter case ignored; empty for other texts.
std::optional<TColor> IdentToColor(std::string_view ident);
// The identifier of a value (the first in table order); empty when none has it.
std::optional<std::string_view> ColorToIdent(TColor color);

}  // namespace tarv
