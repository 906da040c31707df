#pragma once
// The native chart reader the program has no command for: the tests and the fuzz
// target read streams back with it. The chart it hands over exists only when the
// whole stream went in.
#include <exception>
#include <memory>
#include <string_view>

#include "chart/chart.h"
#include "chart/core/chart_texts.h"
#include "chart_editors/native_chart.h"

namespace tarv::chart {

inline Status ReadNativeChart(std::string_view bytes, std::unique_ptr<TCustomChart>& chart) {
  NativeObject root;
  if (Status read = ReadNativeTree(bytes, root); !read.ok()) return read;
  try {
    chart = ChartFromNativeTree(root);
  } catch (const std::exception&) {
    return Status::Error(Text(EngineText::InvalidChartFile));
  }
  return Status::Ok();
}

}  // namespace tarv::chart
