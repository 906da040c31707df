#pragma once
// Device-independent bitmaps in their file forms: the bitmap file (a file header,
// then a DIB: info header, colour table, pixel rows) and the icon file (a directory
// of images, each a DIB with an AND mask or a PNG image).
//
// Readers take what real files contain: the core and every info header size, 1 to
// 32 bits per pixel, run-length coded 4- and 8-bit rows, bit fields, bottom-up or
// top-down rows, a last row without its padding, a pixel offset that lies. What they
// cannot read is a failure with a message that says what was expected and what was
// found; nothing is read past the given bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace tarv {

// Pixels 0xAARRGGBB, the top row first.
struct DibImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // Some pixel is not fully opaque.
  bool hasAlpha = false;

  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const DibImage&, const DibImage&) = default;
};

// Larger images are refused: one image of the file may take at most this many
// pixels (256 MB of 32-bit pixels).
inline constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 26;
// Run-length data paint at most 255 pixels with two bytes; line ends, jumps and an
// early end leave the pixels they pass blank, which real pictures do for parts of
// them, not for thousands of pixels a byte. A run-length image is refused when it
// has more pixels than its data's bytes times this (small images always pass).
inline constexpr std::int64_t kMaxRlePixelsPerByte = 4096;
inline constexpr std::int64_t kMinRlePixels = std::int64_t{1} << 16;

// A bitmap file ("BM" header). An image of 0 x 0 pixels is a valid empty bitmap.
[[nodiscard]] Status ReadBmp(std::string_view bytes, DibImage& image);
// 24 bits per pixel when every pixel is opaque, else 32 bits with an alpha field.
std::string WriteBmp(const DibImage& image);

// The depths a bitmap is written in. Default is 32 bits. 1 bit: black and white,
// the nearer one; 4 bits: the 16 standard colours; 8 bits: the 6 x 6 x 6 colour cube
// and 40 greys; 15 bits 5-5-5, 16 bits 5-6-5; 32 bits keeps the alpha byte. Each
// pixel takes the nearest colour the depth has.
enum class BmpDepth { Default, Bits1, Bits4, Bits8, Bits15, Bits16, Bits24, Bits32 };
std::string WriteBmp(const DibImage& image, BmpDepth depth);
// 1 bit per pixel: white pixels stay white, every other pixel turns black.
std::string WriteMonochromeBmp(const DibImage& image);

struct IconEntry {
  DibImage image;   // a DIB entry
  std::string png;  // a PNG entry: its bytes as they are (the image is empty)
};

// Every entry of an icon (or cursor) file that can be read, in file order; a
// failure when none can.
[[nodiscard]] Status ReadIcon(std::string_view bytes, std::vector<IconEntry>& entries);
// One 32-bit entry with alpha and the matching AND mask.
std::string WriteIcon(const DibImage& image);

}  // namespace tarv
