#pragma once
// Texts of several lines as the chart measures them: lines end at the label line
// separator, the widest line gives the width.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "chart/core/axis_math.h"

namespace tarv::chart {

// The widest line of text as `width` measures it; lines := CountLabelLines(text).
template <class Width>
int MultiLineWidth(std::string_view text, int& lines, Width&& width) {
  lines = CountLabelLines(text);
  int widest = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(kLabelLineSeparator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) widest = std::max(widest, width(text.substr(start, end - start)));
    start = end + 1;
  }
  return widest;
}

}  // namespace tarv::chart
