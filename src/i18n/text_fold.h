#pragma once
// Small text helpers of the translator: ASCII case folding for name maps, and
// stepping through UTF-8 text one character at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarv::i18n_detail {

inline char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Hash and equality of names with ASCII case ignored (as SameTextAscii compares),
// for maps looked up with string views.
struct FoldHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(FoldChar(c))) * 1099511628211ull;
    return h;
  }
};
struct FoldEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // names are mostly spelt alike
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    }
    return true;
  }
};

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
