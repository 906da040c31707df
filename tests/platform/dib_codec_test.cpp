/*
 * Checks reading and writing of BMP and icon files against pixels written out by hand. Input files
 * are put together field by field, so a test can bend one header value or cut the data and still
 * know what the rest holds. Pixels are compared as 0xAARRGGBB with the top row first, whatever
 * order the file stores them in. Reading tests cover depths, run-length data, tolerated oddities
 * and exact refusal messages; writing tests send images through the writer and back through the
 * reader. A refused file must leave the caller's output as it was.
 */
#include "platform/dib_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarv {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Also the smallest opaque value: a pixel below it has a top byte under 0xFF, which is how these
// tests detect alpha.
constexpr std::uint32_t kBlack = 0xFF000000u;

// Little-endian bytes, written field by field.
struct Bytes {
  std::string s;
  // Keeps the low 8 bits, so callers can pass a whole value and shift it down for the next byte:
  // u16(0x7C00) stores 00 7C.
  Bytes& u8(unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& raw(const std::string& more) {
    s += more;
    return *this;
  }
  Bytes& zeros(std::size_t n) {
    s.append(n, '\0');
    return *this;
  }
};

// Describes one bitmap, valid or deliberately broken. The tests fill it by position, so reordering
// or inserting a field silently changes what their initialisers mean.
struct Dib {
  int width = 2;
  int height = 2;  // negative: top-down
  int bits = 24;
  // 0 is plain rows, 1 is RLE8, 2 is RLE4 and 3 takes the channel masks from masks.
  std::uint32_t compression = 0;
  // 0 leaves the table at the full size of the depth; a smaller number announces a short table.
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> masks;    // written after the header
  std::string pixels;
  std::int64_t offBits = -1;  // -1: where the pixels really start
};

// Height is a parameter of its own because an icon entry states twice the height of its picture.
// The result holds the 40-byte header, then masks, then palette, without the pixels.
std::string InfoHeader(const Dib& d, std::int64_t height) {
  Bytes b;
  b.u32(40).u32(static_cast<std::uint32_t>(d.width)).u32(static_cast<std::uint32_t>(height)).u16(1).u16(d.bits);
  b.u32(d.compression).u32(static_cast<std::uint32_t>(d.pixels.size())).u32(0).u32(0).u32(d.colorsUsed).u32(0);
  for (std::uint32_t m : d.masks) b.u32(m);
  // Table entries are stored blue, green, red and a zero byte, so 0xFF0000 is written as 00 00 FF
  // 00.
  for (std::uint32_t c : d.palette) b.u8(c).u8(c >> 8).u8(c >> 16).u8(0);
  return b.s;
}

std::string Bmp(const Dib& d) {
  const std::string dib = InfoHeader(d, d.height);
  // The 14-byte file header comes first: with neither masks nor palette the pixels start at 14 +
  // 40 = 54.
  const std::int64_t off = d.offBits >= 0 ? d.offBits : static_cast<std::int64_t>(14 + dib.size());
  Bytes b;
  b.raw("BM").u32(static_cast<std::uint32_t>(14 + dib.size() + d.pixels.size())).u32(0);
  b.u32(static_cast<std::uint32_t>(off)).raw(dib).raw(d.pixels);
  return b.s;
}

// A failed read is recorded without stopping the test, and the caller then compares an empty
// image.
DibImage Read(const std::string& file) {
  DibImage img;
  const Status s = ReadBmp(file, img);
  EXPECT_TRUE(s.ok()) << s.message();
  return img;
}

std::vector<std::uint32_t> Px(std::initializer_list<std::uint32_t> p) { return p; }

TEST(DibCodec, ReadsEveryDepthBottomUpOrTopDown) {
  struct Case {
    const char* name;
    Dib dib;
    std::vector<std::uint32_t> expected;  // top row first
  };
  // The two 24-bit cases share the same bytes and differ in the sign of the height, which swaps
  // the rows. Small indexes are packed from the high bits down: 0b101 gives white, black, white,
  // and 0x01 0x50 gives indexes 0, 1 and 5, the last past the two-entry table. In 5-6-5, 0x0410
  // has green 32 of 63 and blue 16 of 31, which widen to 0x82 and 0x84. In the last case one
  // non-zero fourth byte makes all of them count as alpha, so the second pixel is clear.
  const std::vector<Case> cases = {
      {"24 bits, bottom-up rows padded to 4 bytes",
       {2, 2, 24, 0, 0, {}, {}, Bytes().u8(255).u8(0).u8(0).u8(255).u8(255).u8(255).zeros(2)  // blue, white
                                       .u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).zeros(2).s},  // red, green
       Px({kRed, kGreen, kBlue, kWhite})},
      {"24 bits, top-down",
       {2, -2, 24, 0, 0, {}, {}, Bytes().u8(255).u8(0).u8(0).u8(255).u8(255).u8(255).zeros(2)
                                        .u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).zeros(2).s},
       Px({kBlue, kWhite, kRed, kGreen})},
      {"1 bit, two colours",
       {3, 1, 1, 0, 0, {0x000000, 0xFFFFFF}, {}, Bytes().u8(0b10100000).zeros(3).s},
       Px({kWhite, kBlack, kWhite})},
      {"4 bits, an index past a short table is black",
       {3, 1, 4, 0, 2, {0xFF0000, 0x00FF00}, {}, Bytes().u8(0x01).u8(0x50).zeros(2).s},
       Px({kRed, kGreen, kBlack})},
      {"8 bits",
       {2, 1, 8, 0, 3, {0x0000FF, 0xFFFFFF, 0x00FF00}, {}, Bytes().u8(2).u8(0).zeros(2).s},
       Px({kGreen, kBlue})},
      {"16 bits 5-5-5 without masks",
       {2, 1, 16, 0, 0, {}, {}, Bytes().u16(0x7C00).u16(0x001F).s},
       Px({kRed, kBlue})},
      {"16 bits 5-6-5 bit fields",
       {2, 1, 16, 3, 0, {}, {0xF800, 0x07E0, 0x001F}, Bytes().u16(0x07E0).u16(0x0410).s},
       Px({kGreen, 0xFF008284u})},
      {"32 bits with every fourth byte 0: opaque",
       {1, 1, 32, 0, 0, {}, {}, Bytes().u8(1).u8(2).u8(3).u8(0).s},
       Px({0xFF030201u})},
      {"32 bits with a fourth byte: alpha",
       {2, 1, 32, 0, 0, {}, {}, Bytes().u8(1).u8(2).u8(3).u8(0x80).u8(4).u8(5).u8(6).u8(0).s},
       Px({0x80030201u, 0x00060504u})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DibImage img = Read(Bmp(c.dib));
    EXPECT_EQ(img.width, c.dib.width);
    EXPECT_EQ(img.height, std::abs(c.dib.height));
    EXPECT_EQ(img.pixels, c.expected);
    // The flag is expected exactly when some expected pixel is not opaque.
    const bool alpha = std::any_of(c.expected.begin(), c.expected.end(), [](std::uint32_t p) { return p < kBlack; });
    EXPECT_EQ(img.hasAlpha, alpha);
  }
}

TEST(DibCodec, ReadsRunLengthCodedRows) {
  // RLE8, 4 x 3, bottom row first: a run of 3, line end; a jump one right and one
  // up; 3 literal pixels (padded) on the top row, then the picture ends. The
  // pixels the data never reaches keep colour 0.
  Dib rle8{4, 3, 8, 1, 3, {0x000000, 0xFF0000, 0x00FF00}, {}, {}};
  // The line end puts the position at the start of the middle row, so the jump of (1, 1) lands on
  // the second pixel of the top row. That is why the middle row stays black throughout.
  rle8.pixels = Bytes().u8(3).u8(1).u8(0).u8(0).u8(0).u8(2).u8(1).u8(1).u8(0).u8(3).u8(2).u8(1).u8(2).u8(0)
                    .u8(0).u8(1).s;
  EXPECT_EQ(Read(Bmp(rle8)).pixels, Px({kBlack, kGreen, kRed, kGreen,  //
                                        kBlack, kBlack, kBlack, kBlack,  //
                                        kRed, kRed, kRed, kBlack}));
  // RLE4: a run alternates the two nibbles; a literal run of 3 nibbles takes 2 bytes.
  Dib rle4{5, 1, 4, 2, 2, {0x0000FF, 0xFFFFFF}, {}, {}};
  // The run 2, 0x10 gives indexes 1 and 0; the literal bytes 0x01 0x00 give 0, 1 and 0, and the
  // last nibble is unused.
  rle4.pixels = Bytes().u8(2).u8(0x10).u8(0).u8(3).u8(0x01).u8(0x00).u8(0).u8(1).s;
  EXPECT_EQ(Read(Bmp(rle4)).pixels, Px({kWhite, kBlue, kBlue, kWhite, kBlue}));
  // Data that ends early ends the picture, also in the middle of a literal run.
  Dib cut{3, 1, 8, 1, 2, {0x0000FF, 0xFF0000}, {}, Bytes().u8(1).u8(1).u8(0).u8(5).u8(1).s};
  // The literal run promises 5 pixels but has one byte, index 1. None of it is drawn: the second
  // pixel stays at index 0, blue, not red.
  EXPECT_EQ(Read(Bmp(cut)).pixels, Px({kRed, kBlue, kBlue}));
}

TEST(DibCodec, ToleratesWhatRealFilesContain) {
  // One row of a red and a green pixel: 6 bytes and 2 of padding.
  const std::string rows = Bytes().u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).zeros(2).s;
  // A pixel offset of 0, or one past the end, is not believed.
  for (std::int64_t off : {0, 9999}) {
    Dib d{2, 1, 24, 0, 0, {}, {}, rows, off};
    EXPECT_EQ(Read(Bmp(d)).pixels, Px({kRed, kGreen})) << off;
  }
  // A last row without its padding.
  Dib unpadded{2, 2, 24, 0, 0, {}, {}, rows + Bytes().u8(255).u8(0).u8(0).u8(255).u8(0).u8(0).s};
  // Rows are stored bottom-up, so the one lacking its padding is the top row, here both pixels
  // blue.
  EXPECT_EQ(Read(Bmp(unpadded)).pixels, Px({kBlue, kBlue, kRed, kGreen}));
  // The old core header with a table of three-byte entries.
  Bytes core;
  // Sizes are 16-bit fields in this 12-byte header. The two table entries are red and green, and
  // the pixel bits 0 and 1 pick them in turn.
  core.u32(12).u16(2).u16(1).u16(1).u16(1).u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0b01000000).zeros(3);
  // The pixels start after 14 bytes of file header, 12 of core header and 6 of table. The file
  // size field is 0 here and does not stop the read.
  const std::string coreFile = Bytes().raw("BM").u32(0).u32(0).u32(14 + 18).raw(core.s).s;
  EXPECT_EQ(Read(coreFile).pixels, Px({kRed, kGreen}));
  // A 0 x 0 bitmap is an empty picture.
  Dib empty{0, 0, 24, 0, 0, {}, {}, {}};
  // Read also expects an ok status, so an empty picture counts as a success and not as a refusal.
  EXPECT_TRUE(Read(Bmp(empty)).Empty());
}

TEST(DibCodec, RefusesWhatItCannotRead) {
  // A valid file of 62 bytes; the cases below each damage a copy of it, so the message can be tied
  // to that one change.
  Dib good{2, 1, 24, 0, 0, {}, {}, Bytes().zeros(8).s};
  auto with = [&](auto change) {
    Dib d = good;
    change(d);
    return Bmp(d);
  };
  std::string badHeader = Bmp(good);
  // Byte 14 is the low byte of the header's own size field, which turns 40 into 20.
  badHeader[14] = 20;
  struct Case {
    std::string file;
    std::string message;
  };
  // Strings with zero bytes inside need their length given, or they would end at the first zero.
  // Cut to 30 bytes, the file has 30 - 14 = 16 bytes of header left. With height 3 the rows need 8
  // + 8 + 6 = 22 bytes, since the last row may lack its padding. The height -2147483648 has no
  // positive counterpart in 32 bits, yet the message must show 2147483648.
  const std::vector<Case> cases = {
      {std::string("BM\0\0", 4), "Bitmap image is not valid: the file holds 4 bytes, its header needs 14"},
      {"PNG" + Bmp(good).substr(3), "Bitmap image is not valid: the file does not start with \"BM\""},
      {badHeader, "Bitmap image is not valid: a header of 20 bytes is not a known kind (12, or 40 and more)"},
      {Bmp(good).substr(0, 30), "Bitmap image is not valid: the header of 40 bytes is cut short at 16"},
      {with([](Dib& d) { d.bits = 7; }), "Bitmap image is not valid: 7 bits per pixel are not a known depth"},
      {with([](Dib& d) { d.compression = 4; }), "Bitmap image is not valid: pixels coded as JPEG are not read here"},
      {with([](Dib& d) { d.compression = 1; }),
       "Bitmap image is not valid: run-length coding 1 with 24 bits per pixel"},
      {with([](Dib& d) { d.compression = 9; }), "Bitmap image is not valid: compression 9 is not a known kind"},
      {with([](Dib& d) { d.width = -2; }), "Bitmap image is not valid: the width is -2, it must not be negative"},
      {with([](Dib& d) { d.height = 3; }), "Bitmap image is not valid: the pixel rows are cut short: 8 bytes of 22"},
      {with([](Dib& d) {
         d.width = 100000;
         d.height = 100000;
       }),
       "Bitmap image is not valid: the image of 100000 x 100000 pixels is larger than 67108864 pixels"},
      {with([](Dib& d) { d.height = -2147483647 - 1; }),
       "Bitmap image is not valid: the image of 2 x 2147483648 pixels is larger than 67108864 pixels"},
  };
  for (const Case& c : cases) {
    DibImage img;
    img.width = 7;  // left as it was on failure
    const Status s = ReadBmp(c.file, img);
    EXPECT_FALSE(s.ok()) << c.message;
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(img.width, 7);
  }
}

TEST(DibCodec, RefusesImagesItsBytesCannotCarry) {
  // A bitmap of a few dozen bytes whose header asks for 8192 x 8192 pixels: run-length
  // data that end the picture at once, or rows cut short, would otherwise have the
  // reader fill 67 million pixels.
  const std::string endAtOnce = Bytes().u8(0).u8(1).s;
  struct Case {
    const char* name;
    Dib dib;
    bool refused;
  };
  // 8192 x 8192 is exactly the 67108864 pixels the size limit still allows, so these refusals must
  // come from comparing the picture with its data. The 1024 x 1024 pair marks the edge: 1048576
  // pixels in 256 bytes is 4096 pixels a byte and passes, one byte fewer is refused. Bytes after
  // the end code count towards the length.
  const std::vector<Case> cases = {
      {"RLE8, 8192 x 8192 in 2 bytes", {8192, 8192, 8, 1, 2, {0, 0xFFFFFF}, {}, endAtOnce}, true},
      {"RLE4, 8192 x 8192 in 2 bytes", {8192, -8192, 4, 2, 2, {0, 0xFFFFFF}, {}, endAtOnce}, true},
      {"RLE8, 4096 x 1 in 2 bytes: a small image passes", {4096, 1, 8, 1, 2, {0, 0xFFFFFF}, {}, endAtOnce}, false},
      {"RLE8, 1024 x 1024 in 256 bytes", {1024, 1024, 8, 1, 2, {0, 0xFFFFFF}, {}, endAtOnce + std::string(254, '\0')},
       false},
      {"RLE8, 1024 x 1024 in 255 bytes", {1024, 1024, 8, 1, 2, {0, 0xFFFFFF}, {}, endAtOnce + std::string(253, '\0')},
       true},
      {"1 bit, 8192 x 8192 in 4 bytes", {8192, 8192, 1, 0, 2, {0, 0xFFFFFF}, {}, Bytes().zeros(4).s}, true},
      {"32 bits, 8192 x 8192 in 4 bytes", {8192, 8192, 32, 0, 0, {}, {}, Bytes().zeros(4).s}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibImage img;
    // Calls ReadBmp directly because the helper Read would report the expected refusals as
    // failures.
    const Status s = ReadBmp(Bmp(c.dib), img);
    EXPECT_EQ(s.ok(), !c.refused) << s.message();
    if (c.refused) {
      EXPECT_TRUE(img.pixels.empty());
    } else {
      // An accepted picture has its full pixel count even though its data end at once.
      EXPECT_EQ(img.pixels.size(), static_cast<std::size_t>(std::abs(c.dib.width * c.dib.height)));
    }
  }
  DibImage img;
  // Pins the reason as well, so that the first case cannot pass by being refused for something
  // else.
  EXPECT_EQ(ReadBmp(Bmp(cases[0].dib), img).message(),
            "Bitmap image is not valid: the image of 8192 x 8192 pixels cannot be carried by 2 bytes of "
            "run-length data");
}

// Builds the image a read should return. The alpha flag is derived from the pixels, as the reading
// tests expect of the reader, so whole images can be compared. The number of pixels must be w * h;
// it is not checked here.
DibImage Image(int w, int h, std::vector<std::uint32_t> pixels) {
  DibImage img;
  img.width = w;
  img.height = h;
  img.pixels = std::move(pixels);
  img.hasAlpha = std::any_of(img.pixels.begin(), img.pixels.end(), [](std::uint32_t p) { return p < kBlack; });
  return img;
}

TEST(DibCodec, WrittenBitmapsReadBackTheSame) {
  const DibImage opaque = Image(3, 2, Px({kRed, kGreen, kBlue, kWhite, kBlack, 0xFF123456u}));
  const std::string file = WriteBmp(opaque);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(file.size(), 14u + 40u + 2 * 12u);  // 24 bits, rows of 9 bytes padded to 12
  // Byte 28 is the low byte of the bits-per-pixel field: 14 bytes of file header and 14 into the
  // next one. An opaque image gets 24 bits by default, one with alpha gets 32.
  EXPECT_EQ(static_cast<unsigned char>(file[28]), 24);
  EXPECT_EQ(Read(file), opaque);

  const DibImage alpha = Image(2, 1, Px({0x80FF0000u, 0x00123456u}));
  const std::string alphaFile = WriteBmp(alpha);
  EXPECT_EQ(static_cast<unsigned char>(alphaFile[28]), 32);
  EXPECT_EQ(Read(alphaFile), alpha);  // the colour of a clear pixel is kept too

  EXPECT_TRUE(Read(WriteBmp(DibImage{})).Empty());
}

// Each depth writes its bit count and reads back the colours it has exactly; other
// colours come back as the depth's nearest one.
TEST(DibCodec, EveryWrittenDepthReadsBackItsPixels) {
  struct Case {
    // Passed to the writer, while bits is the number the file must state. Bits15 and Bits16 both
    // state 16, so their difference shows in the colours alone.
    BmpDepth depth;
    int bits;
    std::vector<std::uint32_t> exact;  // colours the depth holds
    std::uint32_t other, otherBack;     // a colour it lacks and what it becomes
  };
  const std::vector<std::uint32_t> primaries = {kRed, kGreen, kBlue, kWhite, kBlack};
  // Default yields 32 here because one exact colour has alpha 0x80. The grey 0x808080 tells the
  // 16-bit forms apart: five bits hold 0x80 as 16, which reads back as 0x84, while the six green
  // bits of Bits16 hold it as 32, which reads back as 0x82. In Bits8 the colour 0x340065 moves to
  // its neighbour 0x330066.
  const Case cases[] = {
      {BmpDepth::Default, 32, {kRed, 0xFF123456u, 0x80654321u}, 0xFF010203u, 0xFF010203u},
      {BmpDepth::Bits1, 1, {kWhite, kBlack}, 0xFFE0E0E0u, kWhite},
      {BmpDepth::Bits4, 4, {kRed, kGreen, kBlue, kWhite, kBlack, 0xFF808080u, 0xFFC0C0C0u, 0xFF800000u}, 0xFFF00010u,
       kRed},
      {BmpDepth::Bits8, 8, {kRed, kGreen, kBlue, kWhite, kBlack, 0xFF336699u, 0xFF060606u}, 0xFF340065u,
       0xFF330066u},
      {BmpDepth::Bits15, 16, primaries, 0xFF808080u, 0xFF848484u},
      {BmpDepth::Bits16, 16, primaries, 0xFF808080u, 0xFF848284u},
      {BmpDepth::Bits24, 24, {kRed, 0xFF123456u}, 0xFF010203u, 0xFF010203u},
      {BmpDepth::Bits32, 32, {kRed, 0xFF123456u}, 0xFF010203u, 0xFF010203u},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels = c.exact;
    // The inexact colour goes last, where back() finds it after the exact ones are compared by
    // index.
    pixels.push_back(c.other);
    const DibImage image = Image(static_cast<int>(pixels.size()), 1, pixels);
    const std::string file = WriteBmp(image, c.depth);
    EXPECT_EQ(static_cast<unsigned char>(file[28]), c.bits) << c.bits;
    const DibImage back = Read(file);
    // The comparisons below index back.pixels, so a wrong width has to stop the test.
    ASSERT_EQ(back.width, image.width) << c.bits;
    for (size_t i = 0; i < c.exact.size(); ++i)
      EXPECT_EQ(back.pixels[i], c.exact[i]) << c.bits << " pixel " << i;
    EXPECT_EQ(back.pixels.back(), c.otherBack) << c.bits;
  }
  // Three different rows reveal a flipped or mixed order, and one pixel per row forces padding: 3
  // bytes become 4 at 24 bits.
  const DibImage tall = Image(1, 3, Px({kRed, kGreen, kBlue}));
  for (BmpDepth d : {BmpDepth::Bits4, BmpDepth::Bits16, BmpDepth::Bits24})
    EXPECT_EQ(Read(WriteBmp(tall, d)), tall);  // rows stay in order
  EXPECT_TRUE(Read(WriteBmp(DibImage{}, BmpDepth::Bits8)).Empty());
}

// Unlike BmpDepth::Bits1, which turns 0xE0E0E0 white, this form does not pick the nearest colour:
// 0xFEFFFF, one step from white, already becomes black.
TEST(DibCodec, MonochromeKeepsWhiteAndBlackensTheRest) {
  const DibImage image = Image(4, 1, Px({kWhite, 0xFFFEFFFFu, kRed, kBlack}));
  const std::string file = WriteMonochromeBmp(image);
  EXPECT_EQ(static_cast<unsigned char>(file[28]), 1);
  EXPECT_EQ(Read(file), Image(4, 1, Px({kWhite, kBlack, kBlack, kBlack})));
}

// Lays out a 6-byte header, a 16-byte directory entry per image, then the image data in order. An
// offset of -1 means the true place, 6 + 16 = 22 for a single image; another value is written into
// the directory as it is, while the data stay where they belong.
std::string IconDir(std::vector<std::pair<std::string, int>> images, unsigned type = 1) {
  Bytes b;
  b.u16(0).u16(type).u16(static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [data, forcedOffset] : images) {
    // The directory gives 0 for width and height and 32 bits for every image. The tests still
    // expect the real size and depth, so the reader has to take those from the image data.
    b.u8(0).u8(0).u8(0).u8(0).u16(1).u16(32).u32(static_cast<std::uint32_t>(data.size()));
    b.u32(forcedOffset >= 0 ? static_cast<std::uint32_t>(forcedOffset) : offset);
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (const auto& image : images) b.raw(image.first);
  return b.s;
}

TEST(DibCodec, ReadsIconsWithTheirMasks) {
  // A 24-bit 2 x 1 icon entry: the AND mask makes its second pixel clear.
  Dib xorPart{2, 1, 24, 0, 0, {}, {}, Bytes().u8(0).u8(0).u8(255).u8(255).u8(0).u8(0).zeros(2).s};
  // The height is given as 2 for a picture of one row, as it counts the colour row and the mask
  // row together. The mask row is padded to 4 bytes like the others.
  const std::string entry = InfoHeader(xorPart, 2) + xorPart.pixels + Bytes().u8(0b01000000).zeros(3).s;
  std::vector<IconEntry> entries;
  ASSERT_TRUE(ReadIcon(IconDir({{entry, -1}}), entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  // Masking clears the alpha of the blue pixel but keeps its colour.
  EXPECT_EQ(entries[0].image.pixels, Px({kRed, 0x000000FFu}));

  // PNG entries are handed over as they are; a cursor file reads as an icon; an
  // entry that cannot be read is passed over.
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "rest";
  // The first entry points to 5000, past the end of this short file, and is the one skipped. Kind
  // 2 marks a cursor.
  ASSERT_TRUE(ReadIcon(IconDir({{"junk", 5000}, {png, -1}, {entry, -1}}, 2), entries).ok());
  // Two entries, not three: the result of the earlier call is replaced, not added to.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].png, png);
  EXPECT_EQ(entries[1].image.width, 2);

  // A 32-bit entry written here reads back with its alpha.
  const DibImage image = Image(3, 2, Px({0x00FFFFFFu, kRed, 0x40000000u, kGreen, kBlue, 0x00000000u}));
  ASSERT_TRUE(ReadIcon(WriteIcon(image), entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  // Clear pixels keep their colours too: 0x00FFFFFF and 0x00000000 come back as different values.
  EXPECT_EQ(entries[0].image, image);
}

TEST(DibCodec, RefusesIconsWithoutAnImage) {
  struct Case {
    std::string file;
    std::string message;
  };
  // An unreadable entry is an error here because no other entry can be used; the test above skips
  // one when others remain. In the fourth case the header promises two images but the file ends
  // before the directory.
  const std::vector<Case> cases = {
      {std::string("\0\0\1", 3), "Icon image is not valid: the file holds 3 bytes, its header needs 6"},
      {std::string("\0\0\3\0\1\0", 6), "Icon image is not valid: the header names kind 3, an icon is 1 and a cursor 2"},
      {std::string("\0\0\1\0\0\0", 6), "Icon image is not valid: the file holds no image"},
      {std::string("\0\0\1\0\2\0", 6), "Icon image is not valid: image 1: the directory is cut short"},
      {IconDir({{"abc", 999}}), "Icon image is not valid: image 1: its data at 999 lies past the end of the file"},
      {IconDir({{std::string(3, '\0'), -1}}), "Icon image is not valid: image 1: the header is missing"},
  };
  for (const Case& c : cases) {
    // Starts with one entry so that a list cleared on failure would be noticed.
    std::vector<IconEntry> entries(1);
    const Status s = ReadIcon(c.file, entries);
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(entries.size(), 1u);  // left as it was
  }
}

}  // namespace
}  // namespace tarv
