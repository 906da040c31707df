#pragma once
// Row filter conditions: wildcard patterns, comparisons and their combinations.
#include <string_view>

#include "grid/core/grid_types.h"

namespace tarv::grid {

// A condition such as ">5 & <10", "a*|b*" or "!x*": terms joined by "&" (and) or by
// ";", "^", "|" (or), evaluated left to right without precedence. Blanks around the
// operators and "=" are dropped; "=" after ">" or "<" makes the comparison
// inclusive, any other "=" is dropped.
bool MatchFilterExpression(std::string_view expression, std::string_view text,
                           bool caseSensitive, const GridLocale& locale = {});

// One term; without case sensitivity both texts are upper-cased first.
bool MatchFilterTerm(std::string_view term, std::string_view text, bool caseSensitive,
                     const GridLocale& locale = {});

// A comparison (">5", "<=abc": as numbers, else as locale dates, else as texts) that
// holds matches; otherwise the pattern is matched as a wildcard: "*" any sequence,
// "?" any one character, '"' ignored, "!" inverts the answer (a "!" after a
// character that failed to match is never reached).
bool MatchPattern(std::string_view pattern, std::string_view text, const GridLocale& locale = {});

}  // namespace tarv::grid
