/*
 * Checks colour masks, greyscale conversion, masked painting, image copies and the display depth
 * on tiny images. Sources are spelled as rows of letters through the legend, and masks are read
 * back as rows where # is a white, matching pixel. Colours go in as TColor, so the cases also pin
 * how those map to Qt pixels, to the palette and to the special values -1, clNone and clDefault.
 * The painting test uses a mask made by the mask function, so it depends on that one working.
 */
#include "widgets/component_graphics.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedPalette;
using Rows = std::vector<std::string>;

using testing::FromRows;
using testing::MaskRows;

const std::map<char, QColor> kLegend{
    {'w', QColor(255, 255, 255)}, {'s', QColor(192, 192, 192)}, {'g', QColor(128, 128, 128)},
    {'k', QColor(0, 0, 0)},       {'o', QColor(128, 128, 0)},   {'r', QColor(255, 0, 0)},
    {'b', QColor(0, 0, 255)},
};

TEST(ColorMask, RowsArePaddedToFourBytes) {
  const QImage source = FromRows({"wwwwwwwwww"}, kLegend);
  // Row bytes are the width rounded up to whole groups of 32 bits: 32 pixels need 4 bytes, 33 need
  // 8, 65 need 12. The widths past 10 also exceed the source.
  const std::pair<int, int> widths[] = {{1, 4}, {8, 4}, {10, 4}, {32, 4}, {33, 8}, {64, 8}, {65, 12}};
  for (auto [w, bytes] : widths) {
    const QImage mask = CreateColorMaskExact(source, {0, 0, 10, 1}, {clWhite}, w, 1);
    EXPECT_EQ(mask.bytesPerLine(), bytes) << w;
    EXPECT_EQ(mask.format(), QImage::Format_Mono);
    EXPECT_EQ(mask.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
  }
  // The bits of a row, first pixel in the high bit: 10 pixels, two bytes, then padding.
  const QImage mask = CreateColorMaskExact(FromRows({"wkwkwkwkwk"}, kLegend), {0, 0, 10, 1}, {clWhite}, 10, 1);
  // Eight alternating pixels from white are 10101010, AAh; the last two, white and black, are the
  // top bits of the next byte, 80h.
  const uchar* row = mask.constScanLine(0);
  EXPECT_EQ(row[0], 0xAA);
  EXPECT_EQ(row[1], 0x80);
  EXPECT_EQ(row[2], 0);
  EXPECT_EQ(row[3], 0);
}

TEST(ColorMask, MinusOneIsTheBottomLeftPixel) {
  const QImage source = FromRows({"wwoww", "owwwo", "okwoo"}, kLegend);
  // The bottom row starts with o, so -1 stands for olive here and the mask marks each o.
  const QImage mask = CreateColorMaskExact(source, {0, 0, 5, 3}, {-1}, 5, 3);
  EXPECT_EQ(MaskRows(mask), (Rows{"..#..", "#...#", "#..##"}));
}

TEST(ColorMask, WhiteAndSilverMarkEitherColour) {
  const QImage source = FromRows({"wsgk", "kgsw", "ssww"}, kLegend);
  // A pixel is white in the mask if it equals one of the two colours; grey and black equal
  // neither.
  const QImage mask = CreateColorMask(source, {0, 0, 4, 3}, {clWhite, clSilver}, 4, 3);
  EXPECT_EQ(MaskRows(mask), (Rows{"##..", "..##", "####"}));
}

TEST(ColorMask, ComparesColoursNotByteOrder) {
  // Red in the low byte of a TColor is red on the screen, not blue.
  const QImage source = FromRows({"rbrb"}, kLegend);
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {0, 0, 4, 1}, {clRed}, 4, 1)), (Rows{"#.#."}));
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {0, 0, 4, 1}, {clBlue}, 4, 1)), (Rows{".#.#"}));
}

TEST(ColorMask, SystemColoursComeFromThePaletteAndMarkersMatchNothing) {
  const QImage source = FromRows({"swsw"}, kLegend);  // the fixed palette's button face is silver
  const QPalette pal = FixedPalette();
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {0, 0, 4, 1}, {clBtnFace}, 4, 1, pal)), (Rows{"#.#."}));
  // clNone and clDefault have no colour to compare with, so they give the same black mask as the
  // empty list below.
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {0, 0, 4, 1}, {clNone, clDefault}, 4, 1, pal)),
            (Rows{"...."}));
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {0, 0, 4, 1}, {}, 4, 1, pal)), (Rows{"...."}));
}

TEST(ColorMask, AlphaDoesNotCount) {
  QImage source(2, 1, QImage::Format_ARGB32);
  // Half-transparent white must still equal clWhite, so the comparison has to leave the alpha byte
  // out.
  source.setPixel(0, 0, qRgba(255, 255, 255, 0x80));
  source.setPixel(1, 0, qRgba(0, 0, 0, 0xFF));
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {0, 0, 2, 1}, {clWhite}, 2, 1)), (Rows{"#."}));
}

TEST(ColorMask, ReadsOnlyInsideTheSource) {
  // Mask pixel (x, y) reads the source at the area's top-left plus (x, y), and the width and
  // height arguments set the extent. From (2, 1), a 4 x 3 mask would reach column 5 and row 3 of a
  // 4 x 3 source; pixels outside it come out black.
  const QImage source = FromRows({"wwww", "wkwk", "kkww"}, kLegend);
  // The area starts inside and runs past the right and bottom edges.
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {2, 1, 4, 3}, {clWhite}, 4, 3)),
            (Rows{"#...", "##..", "...."}));
  // Above and left of the source.
  EXPECT_EQ(MaskRows(CreateColorMaskExact(source, {-1, -1, 4, 3}, {clWhite}, 3, 2)),
            (Rows{"...", ".##"}));
}

TEST(ColorMask, AnEmptySourceGivesABlackMask) {
  for (const QImage& source : {QImage(), QImage(0, 5, QImage::Format_RGB32)}) {
    // With no pixels there is no bottom-left colour for -1, yet the mask still has the requested 3
    // x 2 size.
    const QImage mask = CreateColorMaskExact(source, {0, 0, 3, 2}, {-1, clWhite}, 3, 2);
    EXPECT_EQ(MaskRows(mask), (Rows{"...", "..."}));
  }
  // A zero or negative mask size gives a null image instead of a black mask.
  EXPECT_TRUE(CreateColorMaskExact(FromRows({"w"}, kLegend), {0, 0, 1, 1}, {clWhite}, 0, 1).isNull());
  EXPECT_TRUE(CreateColorMaskExact(FromRows({"w"}, kLegend), {0, 0, 1, 1}, {clWhite}, 1, -1).isNull());
}

TEST(Greyscale, EveryPixelTakesTheGreyOfItsRed) {
  struct Case {
    QRgb pixel;
    QRgb grey;
  };
  // Green and blue are ignored, with no weighting: 12h, 34h, 56h becomes 12h three times.
  const Case cases[] = {
      {qRgb(255, 0, 0), qRgb(255, 255, 255)},    // 0000FFh, pure red, becomes white
      {qRgb(0, 255, 0), qRgb(0, 0, 0)},          // 00FF00h becomes black
      {qRgb(0x12, 0x34, 0x56), qRgb(0x12, 0x12, 0x12)},
      {qRgba(0x80, 0, 0xFF, 0x40), qRgba(0x80, 0x80, 0x80, 0x40)},  // alpha kept
  };
  for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
    QImage img(static_cast<int>(std::size(cases)), 1, format);
    for (int i = 0; i < img.width(); ++i) img.setPixel(i, 0, cases[i].pixel);
    MakeGreyscale(img);
    EXPECT_EQ(img.format(), format);
    for (int i = 0; i < img.width(); ++i) {
      QRgb want = cases[i].grey;
      // An RGB32 image reads back as opaque, so the expected alpha of 40h becomes FFh in that
      // format.
      if (format == QImage::Format_RGB32) want |= 0xFF000000u;
      EXPECT_EQ(img.pixel(i, 0), want) << i;
    }
  }
}

TEST(Greyscale, ConvertsTheColourTableOfAnIndexedImage) {
  QImage img(2, 1, QImage::Format_Indexed8);
  // The pixels here are indexes, so the colours to turn grey are those in the table.
  img.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
  img.setPixel(0, 0, 0);
  img.setPixel(1, 0, 1);
  MakeGreyscale(img);
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0));
  QImage none;
  MakeGreyscale(none);  // nothing to do, no failure
  EXPECT_TRUE(none.isNull());
}

TEST(DrawMasked, PaintsTheColourWhereTheMaskIsWhite) {
  // The mask is white on its diagonal, so an unclipped draw paints two red pixels.
  const QImage source = FromRows({"wk", "kw"}, kLegend);
  const QImage mask = CreateColorMaskExact(source, {0, 0, 2, 2}, {clWhite}, 2, 2);
  const std::map<char, QColor> legend{{'g', kLegend.at('g')}, {'r', kLegend.at('r')}};
  struct Case {
    TRect at;
    int w, h;
    Rows picture;
  };
  // The target's top-left places the mask. At (3, 2) just mask pixel (0, 0) lands inside the 4 x 3
  // picture; at (-1, -1) just (1, 1) does, on the corner.
  const Case cases[] = {
      {{1, 1, 3, 3}, 2, 2, {"gggg", "grgg", "ggrg"}},
      {{3, 2, 5, 4}, 2, 2, {"gggg", "gggg", "gggr"}},  // clipped at the right and bottom
      {{-1, -1, 1, 1}, 2, 2, {"rggg", "gggg", "gggg"}},
      {{0, 0, 2, 2}, 1, 2, {"rggg", "gggg", "gggg"}},  // only w x h of the mask
      {{0, 0, 2, 2}, 5, 5, {"rggg", "grgg", "gggg"}},  // no further than the mask
  };
  for (const Case& c : cases) {
    QImage dest = FromRows({"gggg", "gggg", "gggg"}, kLegend);
    DrawMasked(mask, dest, c.at, clRed, c.w, c.h);
    EXPECT_EQ(testing::Picture(dest, legend), c.picture);
  }
  QImage dest = FromRows({"gg"}, kLegend);
  // clNone paints nothing, so the picture stays grey for the next call, which takes its colour
  // from the palette.
  DrawMasked(mask, dest, {0, 0, 2, 1}, clNone, 2, 1);
  EXPECT_EQ(testing::Picture(dest, legend), (Rows{"gg"}));
  DrawMasked(mask, dest, {0, 0, 2, 1}, clBtnFace, 2, 1, FixedPalette());
  EXPECT_EQ(dest.pixelColor(0, 0), FixedPalette().color(QPalette::Button));
}

TEST(CopyBitmapDIB, CopiesPixelsAndColourTableDeeply) {
  QImage source(3, 2, QImage::Format_Indexed8);
  source.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6)});
  source.fill(1);
  QImage copy = CopyBitmapDIB(source);
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy.colorTable(), source.colorTable());
  // Writing to the copy must leave the source's index at 1.
  copy.setPixel(0, 0, 0);
  EXPECT_EQ(source.pixelIndex(0, 0), 1);
  EXPECT_TRUE(CopyBitmapDIB(QImage()).isNull());

  const QList<QRgb> table{qRgb(1, 2, 3)};
  QList<QRgb> pal = CopyPalette(table);
  pal[0] = 0;
  EXPECT_EQ(table[0], qRgb(1, 2, 3));
}

TEST(Display, BitsPerPixelOfTheScreen) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Stops the test here without a screen, since the next lines read its depth.
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(DisplayBitsPerPixel(), screen->depth());
  // 8 bits per pixel or fewer counts as a palette display.
  EXPECT_EQ(IsPaletteDisplay(), screen->depth() <= 8);
}

}  // namespace
}  // namespace tarv
