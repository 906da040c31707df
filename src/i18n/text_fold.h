#pragma once
// Small text helpers of the translator: ASCII case folding for name maps, and
// stepping through UTF-8 text one character at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarv::i18n_detail {

// The text with ASCII letters in lower case, as a key that SameTextAscii would match.
inline std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Length of the UTF-8 character starting at `i` (1 for a stray or truncated byte).
inline std::size_t Utf8CharLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t n = 1;
  if ((b & 0xE0) == 0xC0) {
    n = 2;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4;
  }
  if (i + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace tarv::i18n_detail
