/*
 * Reads colour values from item texts, trying an identifier first and a signed decimal number
 * second. ColorItemValue handles one text, and BuildColorValues applies it to a list, dropping the
 * texts that give nothing so that the list and the returned values match index by index.
 */
#include "widgets/color_values.h"

#include <cstdint>
#include <limits>

#include "platform/color_names.h"

namespace tarv {
namespace {

// -30 is the mark the lookup gives unreadable text, so a real -30 reads as unreadable too.
constexpr TColor kUnreadable = -30;

std::optional<std::int32_t> ReadDecimal(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Catches both empty text and a sign with no digits after it.
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  // The negative limit is one larger, so "-2147483648" is read while "2147483648" is refused.
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::numeric_limits<std::int32_t>::max();
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Tested after each digit, so v stays far below the 64-bit limit however long the text is.
    if (v > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -v : v);
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<TColor> ColorItemValue(std::string_view item) {
  item = TrimSpaces(item);
  if (std::optional<TColor> c = IdentToColor(item)) return c;
  std::optional<std::int32_t> v = ReadDecimal(item);
  if (!v || *v == kUnreadable) return std::nullopt;
  return *v;
}

std::vector<TColor> BuildColorValues(StringList& items) {
  std::vector<TColor> values;
  StringList kept;
  kept.reserve(items.size());
  for (std::string& item : items) {
    if (std::optional<TColor> v = ColorItemValue(item)) {
      values.push_back(*v);
      kept.push_back(std::move(item));
    }
  }
  items = std::move(kept);
  return values;
}

}  // namespace tarv
