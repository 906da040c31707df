// Label texts come from user patterns (the axis' value and date-time formats, stored
// styles): any pattern and value must give a text without crashing or hanging.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "chart/core/axis_math.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value = 0;
  std::memcpy(&value, data, sizeof value);
  std::string_view pattern(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
  tarv::chart::FormatDateTime(pattern, value);
  tarv::chart::FormatDateTime(pattern, value - std::trunc(value));
  tarv::chart::FormatFloat(pattern, value);
  tarv::chart::CountLabelLines(pattern);
  tarv::chart::AxisSignedLogStep(value, 1, 1.0 / 9);
  return 0;
}
