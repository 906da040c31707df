#pragma once
// 32-bit integers as the translator reads them from text.
#include <optional>
#include <string_view>

namespace tarv::i18n_detail {

// An optional sign and decimal digits, nothing else; none outside 32 bits.
inline std::optional<int> ParseDecimalInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  v = negative ? -v : v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace tarv::i18n_detail
