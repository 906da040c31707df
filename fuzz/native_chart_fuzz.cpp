// Whatever bytes the native chart readers get, they stay inside them; a tree they
// read writes both forms again, the binary converts to exactly that text, and the
// text reads back to a tree with the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart_editors/core/native_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::chart;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool native = IsNativeChartStream(bytes);
  std::string text;
  const bool converted = ConvertNativeChartToText(bytes, text).ok();
  if (converted && !native) std::abort();
  NativeObject tree;
  if (!ReadNativeTree(bytes, tree).ok()) return 0;
  if (!native) std::abort();
  const std::string binary = WriteNativeBinary(tree);
  const std::string written = WriteNativeText(tree);
  std::string again;
  if (!ConvertNativeChartToText(binary, again).ok() || again != written) std::abort();
  NativeObject back;
  if (!ReadNativeTree(written, back).ok() || WriteNativeBinary(back) != binary) std::abort();
  return 0;
}
