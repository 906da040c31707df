// Whatever bytes the native chart reader gets, it hands over a whole chart or none;
// a chart it read writes a stream that reads back to a chart writing the same bytes.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart_editors/native_chart.h"
#include "native_chart_reader.h"

// Qt's platform plugins keep process-lifetime allocations that the leak checker
// would report.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  // Every series, function and tool class known, as at the program's start.
  tarv::chart::StartChartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::chart;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TCustomChart> chart;
  const auto read = ReadNativeChart(bytes, chart);
  if (read.ok() != (chart != nullptr)) std::abort();
  if (!chart) return 0;
  // A read value may be normalised once; after that the stream is a fixed point.
  for (const bool asText : {false, true}) {
    const std::string first = WriteNativeChart(*chart, true, asText);
    std::unique_ptr<TCustomChart> again;
    if (!ReadNativeChart(first, again).ok()) std::abort();
    if (WriteNativeChart(*again, true, asText) != first) std::abort();
  }
  return 0;
}
