#pragma once
// Raw record bytes written by hand: little-endian IEEE doubles.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace tarv::testing {

inline std::string LeDoubles(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
  return out;
}

}  // namespace tarv::testing
