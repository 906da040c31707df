// Number text must never crash or disagree with itself on any input line, and its
// fast forms must give exactly what the plain from_chars and to_chars forms give.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/number_text.h"
#include "platform/long_real.h"
#include "support/number_reference.h"

namespace {

void SameAsReference(double v) {
  if (tarv::FormatLongReal(v) != tarv::testing::ReferenceLongReal(v)) std::abort();
  for (int digits : {0, 3}) {
    for (int mode : {0, 1}) {
      if (tarv::FloatToStrDigits(v, digits, mode) != tarv::testing::ReferenceFloatDigits(v, digits, mode)) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tarv::arofdoubleM floats;
  tarv::arofintM ints;
  tarv::arofstrM words;
  tarv::SplitFloats(text, 0, floats);
  tarv::SplitInts(text, 0, ints);
  tarv::SplitWords(text, 0, words);
  if (ints.size() > floats.size()) std::abort();
  for (const std::string& w : words) {
    double got = 0, want = 0;
    const bool ok = tarv::ParseNumber(w, got);
    if (ok != tarv::testing::ReferenceParseNumber(w, want)) std::abort();
    if (ok && std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) std::abort();
  }
  for (double v : floats) {
    // Written text reads back as the same number.
    double back = tarv::StrToFloatChecked(tarv::FormatLongReal(v));
    if (std::isfinite(v) && v != tarv::MissingValue && std::fabs(back - v) > std::fabs(v) * 1e-14) std::abort();
    SameAsReference(v);
  }
  // Every bit pattern of the first eight bytes as a value.
  if (size >= 8) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = bits << 8 | data[k];
    SameAsReference(std::bit_cast<double>(bits));
  }
  return 0;
}
