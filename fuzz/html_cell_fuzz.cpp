// Whatever an HTML cell text holds, the renderer neither throws nor fails, leaves the
// canvas font and brush as they were, and reports sizes of at least one line; the
// same bytes as a GIF are counted and sliced within their bounds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "grid/core/gif_frames.h"
#include "grid/core/html_render.h"
#include "grid/core/html_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::grid;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int mode = 0; mode < 3; ++mode) {
    fixtures::RecordingCanvas canvas;
    canvas.BrushColor = tarv::clYellow;
    const TFont font = canvas.Font;
    fixtures::HtmlCall call;
    call.text = std::string(text);
    call.rect = {0, 0, 120, mode == 2 ? 65535 : 40};
    call.hitX = 30;
    call.hitY = 6;
    call.hitTestOnly = mode == 1;
    call.measureOnly = mode == 2;
    call.wrapWords = mode != 0;
    call.Run(canvas);
    if (!(canvas.Font == font) || canvas.BrushColor != tarv::clYellow) std::abort();
    if (call.ySize < 13 || call.xSize < 0) std::abort();
  }
  const int frames = GifFrameCount(text);
  TGifFrameInfo info;
  const std::string sliced = SliceGifFrame(text, frames > 1 ? 2 : 1, info);
  if (sliced.size() > size) std::abort();
  return 0;
}
