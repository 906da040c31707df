/*
 * Reads and writes uncompressed and run-length coded bitmaps and icons, with pixels in memory as
 * 32-bit words: alpha in the top byte, then red, green and blue, top row first. Reading runs
 * through ParseHeader, which checks the header and finds masks, palette and pixel start, and then
 * DecodeRows, which relies on those checks, decodes in file order and turns the rows over at the
 * end. ReadBmp and ReadIcon wrap this pair with their own file headers and hand over a result only
 * on success. The writers share the header helpers and fetch pixels from the bottom row up, as the
 * files store them.
 */
#include "platform/dib_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tarv {
namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_JPEG = 4;
constexpr std::uint32_t BI_PNG = 5;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kV4HeaderSize = 108;
// Full alpha with no colour bits. Since alpha is the top byte, a pixel compares below this value
// exactly when its alpha is less than 255; the transparency tests rely on that.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Low byte first. The bytes go through unsigned char so that values from 80h up do not spread
// their sign into the upper bits. Nothing checks the range: callers make sure that both bytes
// exist.
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

std::uint8_t Byte(std::string_view b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }

void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Num(std::int64_t v) { return std::to_string(v); }

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // For mask 07E0h the shift is 5 and the maximum 63. A zero mask returns early and leaves the
  // maximum 0, which makes Of give 0 instead of dividing by zero.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint32_t Of(std::uint32_t pixel) const {
    if (max == 0) return 0;
    // 64 bits, because a wide mask times 255 does not fit in 32. Half the maximum is added to
    // round: 16 of 31 gives (4080 + 15) / 31 = 132.
    const std::uint64_t v = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
  }
};

// What the header of a DIB says.
struct DibHeader {
  std::size_t headerSize = 0;
  bool core = false;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows of the image (an icon's AND mask not counted)
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool explicitAlpha = false;              // the alpha mask is given
  // Opaque pixels ready to store. It may hold fewer entries than the depth allows, so look colours
  // up through IndexColor.
  std::vector<std::uint32_t> palette;
  std::size_t pixelStart = 0;  // from the start of the DIB
};

// Fills the header in the order in which later parts depend on earlier ones: size, dimensions,
// depth, compression, masks, palette, pixel start. The given start counts from the start of the
// DIB; a caller that has none passes -1, and the start is then computed from the sizes found here.
// On an error the header is left half filled and must not be used.
Status ParseHeader(std::string_view dib, bool icon, std::int64_t givenStart, DibHeader& h) {
  if (dib.size() < 4) return Status::Error("the header is missing");
  const std::uint32_t size = U32(dib, 0);
  if (size != kCoreHeaderSize && size < kInfoHeaderSize) {
    return Status::Error("a header of " + Num(size) + " bytes is not a known kind (12, or 40 and more)");
  }
  // Together with the size test above this covers the fixed offsets read below, the last of which
  // ends at byte 36 of a header of at least 40.
  if (size > dib.size()) {
    return Status::Error("the header of " + Num(size) + " bytes is cut short at " + Num(dib.size()));
  }
  h.headerSize = size;
  h.core = size == kCoreHeaderSize;
  std::int64_t rawHeight = 0;
  std::uint32_t colorsUsed = 0;
  if (h.core) {
    // The short header has unsigned 16-bit dimensions, so its rows always run bottom up, and it
    // has no compression field.
    h.width = U16(dib, 4);
    rawHeight = U16(dib, 6);
    h.bitCount = U16(dib, 10);
  } else {
    h.width = static_cast<std::int32_t>(U32(dib, 4));
    // Read as signed, since a negative height marks rows stored from the top. It is kept in 64
    // bits so that the lowest 32-bit value can be negated.
    rawHeight = static_cast<std::int32_t>(U32(dib, 8));
    h.bitCount = U16(dib, 14);
    h.compression = U32(dib, 16);
    colorsUsed = U32(dib, 32);
  }
  h.topDown = rawHeight < 0;
  h.height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (icon) h.height /= 2;  // the XOR rows, then as many AND mask rows
  if (h.width < 0) return Status::Error("the width is " + Num(h.width) + ", it must not be negative");

  const int bits = h.bitCount;
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  // The short header is accepted with 1, 4, 8 and 24 bits only.
  if (!(indexed || bits == 16 || bits == 24 || bits == 32) || (h.core && bits == 16) || (h.core && bits == 32)) {
    return Status::Error(Num(bits) + " bits per pixel are not a known depth");
  }
  switch (h.compression) {
    case BI_RGB:
      break;
    case BI_RLE8:
    case BI_RLE4:
      // The coding fixes the depth: the first kind needs 8 bits, the second 4. DecodeRle picks its
      // way of splitting bytes from the coding alone.
      if (bits != (h.compression == BI_RLE8 ? 8 : 4)) {
        return Status::Error("run-length coding " + Num(h.compression) + " with " + Num(bits) + " bits per pixel");
      }
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (bits != 16 && bits != 32) return Status::Error("bit fields with " + Num(bits) + " bits per pixel");
      break;
    case BI_JPEG:
      return Status::Error("pixels coded as JPEG are not read here");
    case BI_PNG:
      return Status::Error("pixels coded as PNG are not read here");
    default:
      return Status::Error("compression " + Num(h.compression) + " is not a known kind");
  }

  // Bit-field masks: in the header from its version 2 on, else right after it.
  std::size_t afterHeader = size;
  if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
    const std::size_t count = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
    std::size_t at = kInfoHeaderSize;
    // With the 40-byte header the masks follow it and push the colour table back by 12 or 16
    // bytes; a longer header is taken to contain them.
    if (size == kInfoHeaderSize) afterHeader += 4 * count;
    if (at + 4 * count > dib.size()) return Status::Error("the bit-field masks are cut short");
    for (std::size_t i = 0; i < count; ++i) h.masks[i] = U32(dib, at + 4 * i);
    // A header of 56 bytes or more has room for the alpha mask at offset 52, even when the
    // compression kind announces three masks. If that mask is zero, the image counts as having no
    // alpha of its own.
    if (count == 3 && size >= 56) h.masks[3] = U32(dib, 52);
    h.explicitAlpha = h.masks[3] != 0;
  } else if (bits == 16) {
    // Without masks, 16-bit pixels are 5-5-5 with the top bit unused.
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else if (bits == 32) {
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
  }

  // The colour table; depths above 8 may carry one that is not used.
  const std::size_t entrySize = h.core ? 3 : 4;
  // A count of 0 means a full table for indexed depths and no table for the others. With 8 bits
  // that is 256 entries or 1024 bytes, so pixels after a 40-byte header start at 1064. The sums
  // are in 64 bits because the count comes straight from the file.
  const std::uint64_t entries = colorsUsed != 0 ? colorsUsed : indexed ? (1u << bits) : 0;
  const std::uint64_t tableBytes = entries * entrySize;
  const std::uint64_t computedStart = afterHeader + tableBytes;
  if (indexed) {
    // Entries beyond what an index can reach are not loaded, though they still count in the
    // computed pixel start.
    const std::uint64_t used = std::min<std::uint64_t>(entries, 1u << bits);
    for (std::uint64_t i = 0; i < used; ++i) {
      const std::uint64_t at = afterHeader + i * entrySize;
      if (at + 3 > dib.size()) break;  // missing entries are black
      // The file stores blue, green, red. The fourth byte of a long entry is ignored, which is why
      // three bytes suffice in the test above.
      h.palette.push_back(kOpaque | std::uint32_t{Byte(dib, at + 2)} << 16 | std::uint32_t{Byte(dib, at + 1)} << 8 |
                          Byte(dib, at));
    }
  }
  // A pixel offset that points into the header, or past the end, is not believed.
  if (givenStart >= static_cast<std::int64_t>(afterHeader) && givenStart <= static_cast<std::int64_t>(dib.size())) {
    h.pixelStart = static_cast<std::size_t>(givenStart);
  } else {
    // Held to the end of the data, because substr in DecodeRows throws for a start beyond it.
    h.pixelStart = static_cast<std::size_t>(std::min<std::uint64_t>(computedStart, dib.size()));
  }
  return Status::Ok();
}

// An index past the end of a short palette gives opaque black.
std::uint32_t IndexColor(const DibHeader& h, unsigned index) {
  return index < h.palette.size() ? h.palette[index] : kOpaque;
}

// Run-length coded rows: pairs of count and value, escapes for line end, picture end,
// a jump and literal runs. Pixels the data never reaches keep colour 0 of the table;
// data that ends early ends the picture.
void DecodeRle(std::string_view data, const DibHeader& h, std::vector<std::uint32_t>& rows) {
  // The rows must already have room for width times height pixels. They are filled in file order,
  // and DecodeRows puts them in their final order.
  const bool four = h.compression == BI_RLE4;
  const std::int64_t w = h.width;
  const std::int64_t hgt = h.height;
  std::fill(rows.begin(), rows.end(), IndexColor(h, 0));
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t i = 0;
  auto put = [&](unsigned index) {
    // A pixel outside the picture is dropped, but the position still moves on, so a literal run
    // that is too long is consumed without spilling into the next row.
    if (x < w && y < hgt) rows[static_cast<std::size_t>(y * w + x)] = IndexColor(h, index);
    ++x;
  };
  while (i + 1 < data.size() && y < hgt) {
    const unsigned count = Byte(data, i);
    const unsigned value = Byte(data, i + 1);
    i += 2;
    if (count > 0) {
      for (unsigned k = 0; k < count && x < w; ++k) {
        // With 4 bits the value holds two colours that alternate, high half first: count 5 and
        // value 12h give 1, 2, 1, 2, 1.
        put(four ? (k % 2 == 0 ? value >> 4 : value & 0xF) : value);
      }
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // jump
      if (i + 1 >= data.size()) break;
      // The two bytes move the position right and on in file order; the pixels passed over keep
      // the fill colour.
      x += Byte(data, i);
      y += Byte(data, i + 1);
      i += 2;
    } else {  // literal pixels, padded to a whole word
      // Five 4-bit pixels take 3 bytes, and the padding below makes the position advance by 4.
      // Values 0 to 2 were escapes, so a literal run has at least 3 pixels.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (i + bytes > data.size()) break;
      for (unsigned k = 0; k < value; ++k) {
        const unsigned b = Byte(data, i + (four ? k / 2 : k));
        put(four ? (k % 2 == 0 ? b >> 4 : b & 0xF) : b);
      }
      i += bytes + (bytes % 2);
    }
  }
}

// Expects a header that passed ParseHeader. The size checks come before the pixel buffer is
// allocated, and the output is not touched on an error. An image with no width or no height is a
// success with an empty result.
Status DecodeRows(std::string_view dib, const DibHeader& h, bool icon, DibImage& out) {
  const std::int64_t w = h.width;
  const std::int64_t hgt = h.height;
  if (w == 0 || hgt == 0) {
    out = DibImage{};
    return Status::Ok();
  }
  if (w > kMaxDibPixels || hgt > kMaxDibPixels || w * hgt > kMaxDibPixels) {
    return Status::Error("the image of " + Num(w) + " x " + Num(hgt) + " pixels is larger than " +
                         Num(kMaxDibPixels) + " pixels");
  }
  const std::string_view data = dib.substr(h.pixelStart);
  const int bits = h.bitCount;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, 16 bytes.
  const std::int64_t stride = (w * bits + 31) / 32 * 4;
  const bool runLength = h.compression == BI_RLE8 || h.compression == BI_RLE4;
  // The pixels are taken only when the bytes can carry them: a few bytes must not
  // make the reader fill hundreds of megabytes.
  if (runLength) {
    // Run-length data has no fixed size per row, so the limit is an upper bound per byte, with a
    // minimum that lets very short data still describe a small picture.
    const auto carried =
        std::max(kMinRlePixels, static_cast<std::int64_t>(data.size()) * kMaxRlePixelsPerByte);
    if (w * hgt > carried) {
      return Status::Error("the image of " + Num(w) + " x " + Num(hgt) + " pixels cannot be carried by " +
                           Num(static_cast<std::int64_t>(data.size())) + " bytes of run-length data");
    }
  } else {
    // The last row may lack its padding: two rows of 5 pixels at 24 bits need 16 + 15 = 31 bytes,
    // not 32.
    const std::int64_t needed = stride * (hgt - 1) + (w * bits + 7) / 8;
    if (static_cast<std::int64_t>(data.size()) < needed) {
      return Status::Error("the pixel rows are cut short: " + Num(static_cast<std::int64_t>(data.size())) +
                           " bytes of " + Num(needed));
    }
  }
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(w * hgt));  // in file order
  bool alphaSeen = false;  // a 32-bit row without masks holds a non-zero fourth byte

  if (runLength) {
    DecodeRle(data, h, rows);
  } else {
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    for (std::int64_t y = 0; y < hgt; ++y) {
      const std::size_t row = static_cast<std::size_t>(y * stride);
      std::uint32_t* dst = rows.data() + y * w;
      for (std::int64_t x = 0; x < w; ++x) {
        std::uint32_t p = 0;
        if (bits <= 8) {
          const std::size_t bit = static_cast<std::size_t>(x * bits);
          const unsigned byte = Byte(data, row + bit / 8);
          // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 is shifted by 4 and
          // pixel 1 by 0.
          const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
          p = IndexColor(h, (byte >> shift) & ((1u << bits) - 1));
        } else if (bits == 24) {
          const std::size_t at = row + static_cast<std::size_t>(x * 3);
          p = kOpaque | std::uint32_t{Byte(data, at + 2)} << 16 | std::uint32_t{Byte(data, at + 1)} << 8 |
              Byte(data, at);
        } else {
          const std::size_t at = row + static_cast<std::size_t>(x * (bits / 8));
          const std::uint32_t v = bits == 16 ? U16(data, at) : U32(data, at);
          p = red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
          if (h.explicitAlpha) {
            p |= alpha.Of(v) << 24;
          } else if (bits == 32 && h.compression == BI_RGB) {
            // The fourth byte is kept for now; whether it means alpha is known only after the last
            // row, when alphaSeen is final.
            p |= v & 0xFF000000u;
            alphaSeen = alphaSeen || (v >> 24) != 0;
          } else {
            p |= kOpaque;
          }
        }
        dst[x] = p;
      }
    }
    // A 32-bit image whose fourth bytes are all 0 does not use them.
    if (bits == 32 && h.compression == BI_RGB && !alphaSeen) {
      for (std::uint32_t& p : rows) p |= kOpaque;
    }
    // The mask counts only when the pixels bring no alpha of their own; otherwise it would cut
    // into soft edges they already describe.
    if (icon && !h.explicitAlpha && !(bits == 32 && alphaSeen)) {
      // The AND mask: a set bit is a transparent pixel. A missing mask leaves the
      // icon opaque.
      const std::int64_t maskStride = (w + 31) / 32 * 4;
      // The mask follows the colour rows at their full stride, padding included, and has its own
      // stride of one bit per pixel. It is in the same row order, so it can be applied before the
      // rows are turned over.
      const std::int64_t maskStart = stride * hgt;
      if (static_cast<std::int64_t>(data.size()) >= maskStart + maskStride * hgt) {
        for (std::int64_t y = 0; y < hgt; ++y) {
          for (std::int64_t x = 0; x < w; ++x) {
            const unsigned byte = Byte(data, static_cast<std::size_t>(maskStart + y * maskStride + x / 8));
            // Pixel 10 is tested in byte 1 with 80h >> 2 = 20h. Clearing the alpha leaves the
            // colour in place.
            if (byte & (0x80u >> (x % 8))) rows[static_cast<std::size_t>(y * w + x)] &= 0x00FFFFFFu;
          }
        }
      }
    }
  }

  out.width = static_cast<int>(w);
  out.height = static_cast<int>(hgt);
  out.pixels.assign(rows.size(), 0);
  for (std::int64_t y = 0; y < hgt; ++y) {
    // In a bottom-up file of 3 rows, the top row of the image is file row 2.
    const std::int64_t from = h.topDown ? y : hgt - 1 - y;
    std::copy_n(rows.begin() + from * w, w, out.pixels.begin() + y * w);
  }
  out.hasAlpha = std::any_of(out.pixels.begin(), out.pixels.end(), [](std::uint32_t p) { return p < kOpaque; });
  return Status::Ok();
}

Status ReadDib(std::string_view dib, bool icon, std::int64_t givenStart, DibImage& image) {
  DibHeader h;
  if (Status s = ParseHeader(dib, icon, givenStart, h); !s) return s;
  return DecodeRows(dib, h, icon, image);
}

// Writes the 40 bytes common to the long headers, whatever header size is named; a caller that
// names a larger one must append the rest itself.
void PutInfoHeader(std::string& out, std::int64_t width, std::int64_t height, int bits, std::uint32_t compression,
                   std::uint32_t headerSize, std::uint32_t imageBytes) {
  Put32(out, headerSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  Put32(out, compression);
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  // A colour count of 0 stands for a full table, so the palettes written with this header must
  // hold 2 to the power of the depth entries.
  Put32(out, 0);
  Put32(out, 0);
}

// Looks at the pixels themselves, so the writer does not depend on hasAlpha being up to date.
bool AnyTransparent(const DibImage& image) {
  return std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return p < kOpaque; });
}

// The pixel at (x, y) with y counted from the bottom row.
std::uint32_t FromBottom(const DibImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

// The file header of a bitmap whose pixels start at `offBits`, with room reserved.
std::string BmpFileHeader(std::size_t offBits, std::uint32_t imageBytes) {
  std::string out;
  // The offset already includes these 14 bytes, so this sum is the size of the finished file.
  out.reserve(offBits + imageBytes);
  out += "BM";
  Put32(out, static_cast<std::uint32_t>(offBits + imageBytes));
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offBits));
  return out;
}

}  // namespace

Status ReadBmp(std::string_view bytes, DibImage& image) {
  auto fail = [](const std::string& what) { return Status::Error("Bitmap image is not valid: " + what); };
  if (bytes.size() < kFileHeaderSize) {
    return fail("the file holds " + Num(static_cast<std::int64_t>(bytes.size())) + " bytes, its header needs 14");
  }
  if (bytes[0] != 'B' || bytes[1] != 'M') return fail("the file does not start with \"BM\"");
  const std::int64_t offBits = U32(bytes, 10);
  // Decoded into a local image, so that the caller's image keeps its contents when reading fails.
  DibImage read;
  // The offset in the file counts from the file's start, the DIB begins 14 bytes later: 54 becomes
  // 40.
  if (Status s = ReadDib(bytes.substr(kFileHeaderSize), false, offBits - static_cast<std::int64_t>(kFileHeaderSize), read);
      !s) {
    return fail(s.message());
  }
  image = std::move(read);
  return Status::Ok();
}

// Picks the smallest form that loses nothing: 24 bits when all pixels are opaque, otherwise 32
// bits with an alpha mask in the longer header. An empty image becomes a file with headers and no
// rows.
std::string WriteBmp(const DibImage& image) {
  const bool empty = image.Empty();
  const bool alpha = !empty && AnyTransparent(image);
  const int bits = alpha ? 32 : 24;
  const std::size_t headerSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
  const std::int64_t w = empty ? 0 : image.width;
  const std::int64_t h = empty ? 0 : image.height;
  const std::int64_t stride = (w * bits + 31) / 32 * 4;
  const auto imageBytes = static_cast<std::uint32_t>(stride * h);
  const std::size_t offBits = kFileHeaderSize + headerSize;

  std::string out = BmpFileHeader(offBits, imageBytes);
  PutInfoHeader(out, w, h, bits, alpha ? BI_BITFIELDS : BI_RGB, static_cast<std::uint32_t>(headerSize), imageBytes);
  if (alpha) {
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x73524742);  // colour space sRGB
    // The common part, four masks and the colour space make 60 bytes; the other 48 of the header
    // are zero.
    out.append(kV4HeaderSize - 60, '\0');
  }
  for (std::int64_t y = 0; y < h; ++y) {
    const std::size_t rowStart = out.size();
    for (std::int64_t x = 0; x < w; ++x) {
      const std::uint32_t p = FromBottom(image, static_cast<int>(x), static_cast<int>(y));
      out.push_back(static_cast<char>(p & 0xFF));
      out.push_back(static_cast<char>((p >> 8) & 0xFF));
      out.push_back(static_cast<char>((p >> 16) & 0xFF));
      if (alpha) out.push_back(static_cast<char>(p >> 24));
    }
    // Fills the row up to its stride: 3 pixels of 24 bits are 9 bytes and get 3 zeros.
    out.append(static_cast<std::size_t>(stride) - (out.size() - rowStart), '\0');
  }
  return out;
}

namespace {

// Palette values carry red in the high byte, the reverse of TColor; Put32 then stores them blue
// first, as the file wants.
std::vector<std::uint32_t> StandardPalette16() {
  return {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
          0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// The 6 x 6 x 6 cube, then 40 greys between its levels.
std::vector<std::uint32_t> CubePalette256() {
  // Entry 36r + 6g + b has the levels r, g and b times 51, so pure red (5, 0, 0) is entry 180. The
  // cube takes 216 entries, and the loop below fills the table to 256.
  std::vector<std::uint32_t> pal;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        pal.push_back(static_cast<std::uint32_t>(r * 51) << 16 | static_cast<std::uint32_t>(g * 51) << 8 |
                      static_cast<std::uint32_t>(b * 51));
  for (int i = 0; pal.size() < 256; ++i) {
    // Grey levels off the cube's multiples of 51.
    const int v = 6 + i * 255 / 41;
    const std::uint32_t level = static_cast<std::uint32_t>(v % 51 == 0 ? v + 3 : v);
    pal.push_back(level << 16 | level << 8 | level);
  }
  return pal;
}

// The squared distance is enough for comparing, and its maximum of 3 x 255 x 255 = 195075 fits an
// int.
int Distance(std::uint32_t a, std::uint32_t b) {
  const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// Nearest palette entries, remembered per colour: drawings have few colours.
class PaletteMatch {
 public:
  // Keeps a reference, so the palette must outlive the matcher.
  explicit PaletteMatch(const std::vector<std::uint32_t>& palette) : palette_(palette) {}
  unsigned Index(std::uint32_t pixel) {
    const std::uint32_t rgb = pixel & 0xFFFFFF;
    if (rgb == lastColor_ && lastIndex_ >= 0) return static_cast<unsigned>(lastIndex_);
    int best = 0;
    // A tie keeps the lower index, since a later entry must be strictly nearer. Alpha plays no
    // part in the match.
    for (std::size_t i = 1; i < palette_.size(); ++i)
      if (Distance(palette_[i], rgb) < Distance(palette_[static_cast<std::size_t>(best)], rgb))
        best = static_cast<int>(i);
    lastColor_ = rgb;
    lastIndex_ = best;
    return static_cast<unsigned>(best);
  }

 private:
  const std::vector<std::uint32_t>& palette_;
  std::uint32_t lastColor_ = 0;
  // Negative until the first search; without it, a black first pixel would equal the initial
  // colour and pass for already matched.
  int lastIndex_ = -1;
};

// Rounds to the nearest level: 128 gives (3968 + 127) / 255 = 16, and 255 gives 31.
unsigned To5(std::uint32_t v) { return (v * 31 + 127) / 255; }
unsigned To6(std::uint32_t v) { return (v * 63 + 127) / 255; }

// The writer behind the fixed depths. Indexed depths need a palette and the others pass an empty
// one; 15 stands for 5-5-5 pixels and 16 for 5-6-5. With monochrome set, the palette is still
// written but not searched.
std::string WriteBmpBits(const DibImage& image, int bits, const std::vector<std::uint32_t>& palette,
                         bool monochrome) {
  const bool empty = image.Empty();
  const std::int64_t w = empty ? 0 : image.width;
  const std::int64_t h = empty ? 0 : image.height;
  // 5-5-5 pixels are 16-bit words without bit fields.
  const int fileBits = bits == 15 ? 16 : bits;
  const std::int64_t stride = (w * fileBits + 31) / 32 * 4;
  const auto imageBytes = static_cast<std::uint32_t>(stride * h);
  // 5-6-5 has to be announced by masks, as 16-bit pixels without them are read as 5-5-5. The three
  // masks take 12 bytes ahead of the pixels, which the offset must include.
  const bool fields = bits == 16;
  const std::size_t tableBytes = palette.size() * 4 + (fields ? 12 : 0);
  const std::size_t offBits = kFileHeaderSize + kInfoHeaderSize + tableBytes;
  std::string out = BmpFileHeader(offBits, imageBytes);
  PutInfoHeader(out, w, h, fileBits, fields ? BI_BITFIELDS : BI_RGB, kInfoHeaderSize, imageBytes);
  if (fields) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  for (std::uint32_t c : palette) Put32(out, c & 0xFFFFFF);
  PaletteMatch match(palette);
  for (std::int64_t y = 0; y < h; ++y) {
    // Starts as zeros: the indexed depths combine several pixels into one byte with OR, and the
    // padding needs no step of its own.
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (std::int64_t x = 0; x < w; ++x) {
      const std::uint32_t p = FromBottom(image, static_cast<int>(x), static_cast<int>(y));
      const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const auto at = static_cast<std::size_t>(x * fileBits / 8);
      if (bits <= 8) {
        // Only pure white sets the bit in monochrome mode; a light grey of 200 becomes black
        // there, while the nearest match would make it white.
        const unsigned index = monochrome ? ((p & 0xFFFFFF) == 0xFFFFFF ? 1u : 0u) : match.Index(p);
        // At one bit per pixel, pixel 10 goes to byte 1 with a shift of 8 - 1 - 2 = 5.
        const unsigned shift = 8 - static_cast<unsigned>(bits) - static_cast<unsigned>(x * bits % 8);
        row[at] = static_cast<char>(static_cast<unsigned char>(row[at]) | index << shift);
      } else if (bits == 15 || bits == 16) {
        const unsigned v = bits == 15 ? To5(r) << 10 | To5(g) << 5 | To5(b) : To5(r) << 11 | To6(g) << 5 | To5(b);
        row[at] = static_cast<char>(v & 0xFF);
        row[at + 1] = static_cast<char>(v >> 8);
      } else {
        row[at] = static_cast<char>(b);
        row[at + 1] = static_cast<char>(g);
        row[at + 2] = static_cast<char>(r);
        // Alpha goes into the fourth byte without a mask to announce it; ReadBmp takes these bytes
        // as alpha as soon as one of them is not zero.
        if (bits == 32) row[at + 3] = static_cast<char>(p >> 24);
      }
    }
    out += row;
  }
  return out;
}

}  // namespace

std::string WriteBmp(const DibImage& image, BmpDepth depth) {
  switch (depth) {
    case BmpDepth::Bits1:
      return WriteBmpBits(image, 1, {0x000000, 0xFFFFFF}, false);
    case BmpDepth::Bits4:
      return WriteBmpBits(image, 4, StandardPalette16(), false);
    case BmpDepth::Bits8:
      return WriteBmpBits(image, 8, CubePalette256(), false);
    case BmpDepth::Bits15:
      return WriteBmpBits(image, 15, {}, false);
    case BmpDepth::Bits16:
      return WriteBmpBits(image, 16, {}, false);
    case BmpDepth::Bits24:
      return WriteBmpBits(image, 24, {}, false);
    case BmpDepth::Default:
    // Default shares the 32-bit form, written after the switch.
    case BmpDepth::Bits32:
      break;
  }
  return WriteBmpBits(image, 32, {}, false);
}

std::string WriteMonochromeBmp(const DibImage& image) {
  return WriteBmpBits(image, 1, {0x000000, 0xFFFFFF}, true);
}

// Keeps the images that can be read and skips the others. It fails only when none is left, and
// then reports the first problem met; the caller's list is replaced on success alone.
Status ReadIcon(std::string_view bytes, std::vector<IconEntry>& entries) {
  auto fail = [](const std::string& what) { return Status::Error("Icon image is not valid: " + what); };
  if (bytes.size() < 6) {
    return fail("the file holds " + Num(static_cast<std::int64_t>(bytes.size())) + " bytes, its header needs 6");
  }
  const unsigned type = U16(bytes, 2);
  if (U16(bytes, 0) != 0 || (type != 1 && type != 2)) {
    return fail("the header names kind " + Num(type) + ", an icon is 1 and a cursor 2");
  }
  const unsigned count = U16(bytes, 4);
  if (count == 0) return fail("the file holds no image");
  std::vector<IconEntry> read;
  std::string firstError;
  static constexpr char kPng[] = "\x89PNG\r\n\x1A\n";
  for (unsigned i = 0; i < count; ++i) {
    // The 6-byte header is followed by directory entries of 16 bytes, with the data size at 8 and
    // the offset at 12.
    const std::size_t dir = 6 + 16 * static_cast<std::size_t>(i);
    std::string error;
    if (dir + 16 > bytes.size()) {
      error = "the directory is cut short";
    } else {
      const std::uint64_t size = U32(bytes, dir + 8);
      const std::uint64_t offset = U32(bytes, dir + 12);
      if (offset >= bytes.size()) {
        error = "its data at " + Num(static_cast<std::int64_t>(offset)) + " lies past the end of the file";
      } else {
        // Data said to run past the end is read as far as it goes.
        const std::string_view data = bytes.substr(offset, std::min<std::uint64_t>(size, bytes.size() - offset));
        IconEntry entry;
        if (data.size() >= 8 && data.substr(0, 8) == std::string_view(kPng, 8)) {
          // PNG data is handed on as bytes, not decoded; the entry's image stays empty.
          entry.png = std::string(data);
          read.push_back(std::move(entry));
        } else if (Status s = ReadDib(data, true, -1, entry.image); s) {
          read.push_back(std::move(entry));
        } else {
          error = s.message();
        }
      }
    }
    if (!error.empty() && firstError.empty()) firstError = "image " + Num(i + 1) + ": " + error;
    // The later entries lie further on still, so they would be cut short as well.
    if (dir + 16 > bytes.size()) break;
  }
  if (read.empty()) return fail(firstError);
  entries = std::move(read);
  return Status::Ok();
}

// Writes one 32-bit image with both alpha and an AND mask. The 22 bytes before the DIB are the
// 6-byte header and a single directory entry.
std::string WriteIcon(const DibImage& image) {
  const int w = image.Empty() ? 0 : image.width;
  const int h = image.Empty() ? 0 : image.height;
  const std::size_t xorBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // One bit per pixel, padded to 4 bytes: a width of 16 gives (16 + 31) / 32 = 1 word.
  const std::size_t maskStride = static_cast<std::size_t>((w + 31) / 32 * 4);
  const std::size_t andBytes = maskStride * static_cast<std::size_t>(h);
  const std::size_t dibBytes = kInfoHeaderSize + xorBytes + andBytes;

  std::string out;
  out.reserve(22 + dibBytes);
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // The directory has one byte per side, where 0 stands for 256; the DIB header carries the full
  // size.
  out.push_back(static_cast<char>(w >= 256 ? 0 : w));
  out.push_back(static_cast<char>(h >= 256 ? 0 : h));
  out.push_back(0);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 32);
  Put32(out, static_cast<std::uint32_t>(dibBytes));
  Put32(out, 22);
  // The height counts the colour rows and the mask rows together; ParseHeader halves it again for
  // icons.
  PutInfoHeader(out, w, std::int64_t{h} * 2, 32, BI_RGB, kInfoHeaderSize, static_cast<std::uint32_t>(xorBytes + andBytes));
  for (int y = 0; y < h; ++y) {
    // Four bytes per pixel keep the rows aligned, so no padding is written.
    for (int x = 0; x < w; ++x) Put32(out, FromBottom(image, x, y));
  }
  for (int y = 0; y < h; ++y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < w; ++x) {
      // Fully transparent pixels alone are masked out; partly transparent ones are left to their
      // alpha.
      if (FromBottom(image, x, y) >> 24 == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += row;
  }
  return out;
}

}  // namespace tarv
