// Number text must never crash or disagree with itself on any input line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/number_text.h"
#include "platform/long_real.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tarv::arofdoubleM floats;
  tarv::arofintM ints;
  tarv::arofstrM words;
  tarv::SplitFloats(text, 0, floats);
  tarv::SplitInts(text, 0, ints);
  tarv::SplitWords(text, 0, words);
  if (ints.size() > floats.size()) std::abort();
  for (double v : floats) {
    // Written text reads back as the same number.
    double back = tarv::StrToFloatChecked(tarv::FormatLongReal(v));
    if (std::isfinite(v) && v != tarv::MissingValue && std::fabs(back - v) > std::fabs(v) * 1e-14) std::abort();
    tarv::FloatToStrDigits(v, 3, 1);
  }
  return 0;
}
