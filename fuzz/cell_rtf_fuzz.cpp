// Whatever bytes a rich-text grid cell holds, the RTF reader neither throws nor leaves
// an empty run, its plain text is its runs joined, and what the writer makes of the
// runs reads back into the same runs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "grid/core/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv::grid;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TRichText read = ReadRtf(text);
  std::string joined;
  for (const TRichRun& r : read.Runs) {
    if (r.Text.empty()) std::abort();
    joined += r.Text;
  }
  if (joined != read.PlainText) std::abort();
  if (ReadRtf(WriteRtf(read.Runs)).Runs != read.Runs) std::abort();
  return 0;
}
