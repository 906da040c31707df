// Whatever a chart's rich text holds, the walk ends with one of its two failures or
// an extent, the canvas font comes back, and a drawing pass never sees a failure.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chart/core/recording_canvas.h"
#include "chart/core/rich_text.h"
#include "platform/int_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::chart;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RecordingCanvas canvas;
  canvas.PrepareFrame(nullptr, false, {0, 0, 300, 200});
  canvas.RestoreDefaults();
  const FontState font = canvas.Font();
  try {
    RenderHtmlText(canvas, 5, 5, text, true);
  } catch (const HtmlParserException&) {
  } catch (const tarv::EConvertError&) {
  }
  if (!(canvas.Font() == font)) std::abort();
  RenderHtmlTextOrPlain(canvas, 5, 5, text, true);
  if (!(canvas.Font() == font)) std::abort();
  return 0;
}
