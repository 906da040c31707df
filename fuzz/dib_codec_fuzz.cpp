// Whatever bytes the bitmap and icon readers get, they never read outside them, and
// what they read, written again, reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dib_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tarv::DibImage image;
  if (tarv::ReadBmp(bytes, image).ok()) {
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      std::abort();
    }
    tarv::DibImage again;
    // Large pictures (a few bytes of runs can make them) are only read, to keep the
    // runs short.
    if (image.pixels.size() > (1u << 20)) return 0;
    if (!tarv::ReadBmp(tarv::WriteBmp(image), again).ok() || !(again == image)) std::abort();
    // Every written depth reads back a picture of the same size.
    for (int d = 0; d <= static_cast<int>(tarv::BmpDepth::Bits32) && image.pixels.size() <= 4096; ++d) {
      tarv::DibImage depth;
      if (!tarv::ReadBmp(tarv::WriteBmp(image, static_cast<tarv::BmpDepth>(d)), depth).ok() ||
          depth.width != image.width || depth.height != image.height)
        std::abort();
    }
  }
  std::vector<tarv::IconEntry> entries;
  if (tarv::ReadIcon(bytes, entries).ok()) {
    if (entries.empty()) std::abort();
    for (const tarv::IconEntry& e : entries) {
      if (!e.png.empty() || e.image.pixels.size() > (1u << 20)) continue;
      std::vector<tarv::IconEntry> back;
      if (!tarv::ReadIcon(tarv::WriteIcon(e.image), back).ok() || back.size() != 1) std::abort();
      if (!e.image.Empty() && !(back[0].image == e.image)) std::abort();
    }
  }
  return 0;
}
