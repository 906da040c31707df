/*
 * Checks a canvas that draws chart shapes through a QPainter by looking at the resulting pixels.
 * The fixture runs buffered passes: PrepareFrame opens one, drawing calls follow, and FlushBuffer
 * closes it before the buffer is read. Tests that need a fresh white image in between call SetUp
 * again. Others leave the fixture and draw on an image, a picture or a shared painter to check
 * clipping, buffering and painter ownership. Many expectations use InkBox, the bounds of what
 * differs from the background.
 */
#include "chart/qpainter_canvas.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include "chart/core/chart_colors.h"
#include "chart/core/chart_exception.h"
#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using testing::InkBox;
using testing::SaveScreenshot;

// A buffered 40 x 30 pass on white.
class Pixels : public ::testing::Test {
 protected:
  // Also called in the middle of tests to start over. The palette is set before the pass so that
  // system colours do not depend on the desktop. The white fill is needed because the buffer is
  // reused and still holds the previous drawing. Pen and brush are back at their defaults, except
  // that the brush is left white.
  void SetUp() override {
    canvas.SetPalette(testing::FixedPalette());
    const TRect r = canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 40, 30});
    ASSERT_EQ(r, (TRect{0, 0, 40, 30}));
    canvas.RestoreDefaults();
    canvas.SetBrushColor(clWhite);
    canvas.FillRect({0, 0, 40, 30});
  }
  // The buffer after the pass.
  QImage Done() {
    // The pass has to be closed before the buffer is read, and PrepareFrame must open another one
    // before more is drawn.
    canvas.FlushBuffer(nullptr);
    return canvas.Buffer();
  }
  static bool White(const QImage& img, int x, int y) { return img.pixelColor(x, y) == QColor(Qt::white); }
  QPainterCanvas canvas;
};

TEST_F(Pixels, FillsLeaveOutTheRightAndBottomEdge) {
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 10, 10});
  const QImage img = Done();
  // TRect takes edges, with right and bottom exclusive, while QRect takes width and height. Edges
  // 0 to 10 therefore ink pixels 0 to 9, a width of 10.
  EXPECT_EQ(InkBox(img), QRect(0, 0, 10, 10));
  EXPECT_EQ(img.pixelColor(9, 9), QColor(255, 0, 0));
  EXPECT_TRUE(White(img, 10, 5));
  EXPECT_TRUE(White(img, 5, 10));
}

TEST_F(Pixels, LinesLeaveOutTheirEndPixel) {
  struct Case {
    int x0, y0, x1, y1;
    // The start pixel is inked and the end pixel is not, in any direction. From (5, 20) up to (5,
    // 2) the ink covers rows 20 to 3, which is 18 rows starting at 3.
    QRect ink;
  } cases[] = {{0, 0, 10, 0, QRect(0, 0, 10, 1)},
               {5, 20, 5, 2, QRect(5, 3, 1, 18)},
               {0, 29, 10, 19, QRect(0, 20, 10, 10)}};
  for (const Case& c : cases) {
    SetUp();
    canvas.DrawLine(c.x0, c.y0, c.x1, c.y1);
    const QImage img = Done();
    EXPECT_EQ(InkBox(img), c.ink) << c.x1 << "," << c.y1;
    EXPECT_TRUE(White(img, c.x1, c.y1));
  }
}

TEST_F(Pixels, RectangleOutlineStaysInsideItsBox) {
  canvas.SetBrushStyle(bsClear);
  canvas.DrawRectangle(5, 5, 15, 12);
  QImage img = Done();
  // Edges 5 to 15 and 5 to 12 give 10 x 7 pixels, so the outline's last pixel is (14, 11).
  EXPECT_EQ(InkBox(img), QRect(5, 5, 10, 7));
  EXPECT_EQ(img.pixelColor(14, 11), QColor(Qt::black));
  EXPECT_TRUE(White(img, 10, 8));  // clear brush: the inside stays

  SetUp();
  PenState wide = canvas.Pen();
  // A wide pen grows inwards: three pixels from 5 on cover 5 to 7, so the fill begins at 8 and the
  // outer box keeps its 20 x 15.
  wide.width = 3;
  wide.geometric = true;
  canvas.SetPen(wide);
  canvas.SetBrushColor(clLime);
  canvas.DrawRectangle(5, 5, 25, 20);
  img = Done();
  EXPECT_EQ(InkBox(img), QRect(5, 5, 20, 15));
  EXPECT_EQ(img.pixelColor(7, 7), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(8, 8), QColor(0, 255, 0));

  // A clear pen fills one pixel less on the right and bottom.
  SetUp();
  canvas.SetPenStyle(psClear);
  canvas.SetBrushColor(clBlue);
  canvas.DrawRectangle(5, 5, 15, 12);
  img = Done();
  EXPECT_EQ(InkBox(img), QRect(5, 5, 9, 6));
}

TEST_F(Pixels, TransparencyRunsFromTheDrawingToTheBackground) {
  struct Case {
    int percent;
    QColor centre;
  } cases[] = {{0, QColor(0, 0, 255)}, {100, QColor(255, 255, 255)}, {50, QColor(127, 127, 255)}};
  for (const Case& c : cases) {
    SetUp();
    // What is drawn between start and finish is blended as one piece when the returned object is
    // handed back. At 50 percent, blue over white leaves half of 255, cut to 127, in red and
    // green.
    auto blend = canvas.StartTransparency({0, 0, 20, 20}, c.percent);
    canvas.SetBrushColor(clBlue);
    canvas.FillRect({5, 5, 15, 15});
    canvas.FinishTransparency(std::move(blend));
    const QImage img = Done();
    EXPECT_EQ(img.pixelColor(10, 10), c.centre) << c.percent;
    // Inside the blended area but never painted, so it must not be tinted.
    EXPECT_TRUE(White(img, 2, 2));
  }
}

TEST_F(Pixels, ASecondClipBeforeRemovalLeavesTheFirstActive) {
  canvas.ClipToRect({0, 0, 20, 30});
  canvas.ClipToRect({0, 0, 5, 5});
  // Takes away the second clip, and the fill then reaches the whole of the first one, 20 x 30, not
  // just the 5 x 5 corner.
  canvas.RemoveClip();
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 40, 30});
  QImage img = Done();
  EXPECT_EQ(InkBox(img), QRect(0, 0, 20, 30));

  SetUp();
  canvas.ClipToRect({0, 0, 20, 30});
  canvas.ClipToEllipse({0, 0, 20, 20}, true);  // cut out of the clip
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 40, 30});
  // One removal for each of the two clips. The fill after them lies outside the first rectangle
  // and shows that no clip remains.
  canvas.RemoveClip();
  canvas.RemoveClip();
  canvas.FillRect({30, 0, 40, 5});
  img = Done();
  EXPECT_TRUE(White(img, 10, 10));
  EXPECT_EQ(img.pixelColor(10, 25), QColor(255, 0, 0));
  EXPECT_TRUE(White(img, 25, 10));
  EXPECT_EQ(img.pixelColor(35, 2), QColor(255, 0, 0));  // no clip after the removals

  SetUp();
  // The slanted side runs where x + y = 20, so (2, 2) lies inside and (15, 15) outside.
  const TPoint tri[] = {{0, 0}, {20, 0}, {0, 20}};
  canvas.ClipToPolygon(tri, 3);
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 40, 30});
  img = Done();
  EXPECT_EQ(img.pixelColor(2, 2), QColor(255, 0, 0));
  EXPECT_TRUE(White(img, 15, 15));
}

TEST_F(Pixels, GradientFillRunsFromStartAtTheBottomToEndAtTheTop) {
  canvas.GradientFill({0, 0, 40, 30}, clRed, clBlue, gdTopBottom, 50);
  QImage img = Done();
  EXPECT_EQ(img.pixelColor(20, 29), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(20, 0), QColor(0, 0, 255));
  SaveScreenshot(img, "chart_gradient_top_bottom");
  SetUp();
  TVuzGradient g;
  g.SetDirection(gdRadial);
  g.SetStartColor(clRed);
  g.SetEndColor(clBlue);
  g.FillRect(canvas, {0, 0, 30, 30});
  img = Done();
  // The radial gradient has its end colour at the corners and its start colour in the middle.
  EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 255));
  // Near the centre the start colour (the innermost ring has no size).
  EXPECT_GT(img.pixelColor(16, 16).red(), 200);
  EXPECT_LT(img.pixelColor(16, 16).blue(), 60);
  EXPECT_TRUE(White(img, 35, 10));  // clipped to the rectangle
  SaveScreenshot(img, "chart_gradient_radial");
}

TEST_F(Pixels, ObliqueCubeShowsShadedFaces) {
  TView3DOptions options;
  // The fixture opened a flat pass, so a new one is opened with the 3D options, and the projection
  // is set before anything is drawn.
  canvas.PrepareFrame(nullptr, &options, true, {0, 0, 40, 30});
  canvas.SetProjection(10, {0, 0, 40, 30});
  canvas.RestoreDefaults();
  canvas.SetBrushColor(clWhite);
  canvas.FillRect({0, 0, 40, 30});
  // Without outlines, the sampled pixels show the face colours alone.
  canvas.SetPenStyle(psClear);
  canvas.SetBrushColor(RGBColor(200, 200, 200));
  // The front spans x 5 to 25 and y 10 to 28. The depth of 6 shifts the back up and to the right,
  // so the side face appears beyond x = 25 and the top face above y = 10.
  canvas.DrawCube(5, 25, 10, 28, 0, 6, true);
  const QImage img = Done();
  SaveScreenshot(img, "chart_cube_oblique");
  EXPECT_EQ(img.pixelColor(15, 20), QColor(200, 200, 200));  // front
  EXPECT_EQ(img.pixelColor(27, 15), QColor(72, 72, 72));     // right, 128 darker
  EXPECT_EQ(img.pixelColor(15, 7), QColor(136, 136, 136));   // top, 64 darker
  EXPECT_TRUE(White(img, 3, 20));                             // the left face is hidden
}

TEST_F(Pixels, RingSliceKeepsItsHoleOpen) {
  canvas.SetBrushColor(clRed);
  // Centre (20, 15), radius 14 and a hole of 50 percent, so the ring lies between 7 and 14 pixels
  // from the centre. The angles from 0 to pi sweep over the upper half. (20, 4) is 11 away and in
  // the ring, (20, 12) is 3 away and in the hole.
  canvas.DonutSlice(20, 15, 14, 14, 0, 3.141592653589793, 50);
  const QImage img = Done();
  SaveScreenshot(img, "chart_ring_slice");
  EXPECT_EQ(img.pixelColor(20, 4), QColor(255, 0, 0));  // in the ring, at the top
  EXPECT_TRUE(White(img, 20, 12));                       // the hole
  EXPECT_TRUE(White(img, 20, 20));                       // below: outside the half ring
  EXPECT_EQ(img.pixelColor(20, 1), QColor(Qt::black));   // the outline
}

TEST_F(Pixels, MissingPictureBox) {
  canvas.TextOutHtml(2, 3, "<IMG SRC=pic.bmp WIDTH=20 HEIGHT=12>", true);
  const QImage img = Done();
  // A picture that cannot be shown still takes its WIDTH and HEIGHT: 20 x 12 from (2, 3), so the
  // last column is 21 and the last row 14.
  EXPECT_EQ(InkBox(img), QRect(2, 3, 20, 12));
  const QColor red(255, 0, 0);
  for (QPoint p : {QPoint(2, 3), QPoint(21, 3), QPoint(21, 14), QPoint(2, 14), QPoint(12, 3)}) {
    EXPECT_EQ(img.pixelColor(p), red) << p.x() << "," << p.y();
  }
  // The diagonal falls 12 rows over 20 columns, so 5 columns in it is 3 rows down.
  EXPECT_EQ(img.pixelColor(7, 6), red);  // on the diagonal
  EXPECT_TRUE(White(img, 12, 6));        // a white box between the lines
}

TEST_F(Pixels, TransparentPicturesLeaveOutTheirBottomLeftColour) {
  Bitmap32 pixels(4, 4, 0x00FF00u);  // green, the key
  // These pixel values carry red in the highest of the three bytes.
  pixels.SetPixel(1, 1, 0xFF0000u);
  TPicture picture(pixels);
  picture.SetTransparent(true);
  canvas.DrawGraphic(10, 10, &picture);
  canvas.StretchGraphic({20, 10, 28, 18}, &picture);
  const QImage img = Done();
  // The first copy puts the red pixel at (11, 11). The second doubles the 4 x 4 picture to 8 x 8
  // from (20, 10), so red covers 22 to 23 and 12 to 13. Together the ink spans 11 to 23 across and
  // 11 to 13 down.
  EXPECT_EQ(InkBox(img), QRect(11, 11, 13, 3));  // the red pixel, once and stretched twice
  EXPECT_EQ(img.pixelColor(11, 11), QColor(255, 0, 0));
  EXPECT_TRUE(White(img, 10, 10));
}

TEST(QPainterCanvas, AMappedPassStaysInsideItsClip) {
  QImage page = testing::Canvas(80, 60);
  QPainterCanvas canvas;
  canvas.SetPalette(testing::FixedPalette());
  canvas.SetBuffered(false);
  DeviceMapping mapping;
  mapping.window = QRect(0, 0, 40, 30);  // twice as large on the page
  mapping.viewport = QRect(0, 0, 80, 60);
  // Given in window units. At a scale of 2 it covers 40 x 20 page pixels from (10, 10), which is
  // the ink box expected below.
  mapping.clip = QRect(5, 5, 20, 10);
  canvas.SetDeviceMapping(mapping);
  canvas.PrepareFrame(&page, nullptr, false, {0, 0, 40, 30});
  canvas.RestoreDefaults();
  canvas.SetBrushColor(clRed);
  // Lies partly outside the mapping's clip, and what shows is the overlap: window columns 5 to 9,
  // or page columns 10 to 19.
  canvas.ClipToRect({0, 0, 10, 30});
  canvas.FillRect({0, 0, 40, 30});
  canvas.RemoveClip();  // back to the mapping's clip, not to none
  canvas.SetBrushColor(clBlue);
  canvas.FillRect({10, 0, 40, 30});
  canvas.FlushBuffer(nullptr);
  EXPECT_EQ(InkBox(page), QRect(10, 10, 40, 20));
  EXPECT_EQ(page.pixelColor(12, 12), QColor(255, 0, 0));
  EXPECT_EQ(page.pixelColor(30, 12), QColor(0, 0, 255));
}

TEST_F(Pixels, FarOffCoordinatesDrawWhatShows) {
  // Both ends lie far outside the 40 x 30 image. The visible part must still fall on the exact
  // pixels, row 5 here and the diagonal x = y for the next line.
  canvas.DrawLine(-100000000, 5, 100000000, 5);
  canvas.DrawLine(-50000000, -50000000, 50000000, 50000000);
  canvas.SetBrushColor(clRed);
  canvas.SetPenStyle(psClear);
  // The top edge is at y = 20, so row 25 is filled, while (30, 15) is above it and off both lines.
  const TPoint huge[] = {{-67108863, 20}, {67108863, 20}, {67108863, 67108863}, {-67108863, 67108863}};
  canvas.Polygon(huge, 4);
  const QImage img = Done();
  for (int x = 0; x < 40; ++x) EXPECT_EQ(img.pixelColor(x, 5), QColor(Qt::black)) << x;
  EXPECT_EQ(img.pixelColor(12, 12), QColor(Qt::black));
  for (int x = 0; x < 40; x += 13) EXPECT_EQ(img.pixelColor(x, 25), QColor(255, 0, 0)) << x;
  EXPECT_TRUE(White(img, 30, 15));
}

TEST_F(Pixels, StyledAndDottedPensSkipPixels) {
  // With 0 every second pixel is inked, starting with the first. With 3, below, it is one pixel in
  // four: 0, 4, 8.
  canvas.SetPen(CreateSmallDotsPen(clBlack, 0));
  canvas.DrawLine(0, 2, 10, 2);
  canvas.SetPen(CreateSmallDotsPen(clBlack, 3));
  canvas.DrawLine(0, 4, 12, 4);
  const QImage img = Done();
  for (int x = 0; x < 10; ++x) EXPECT_EQ(White(img, x, 2), x % 2 == 1) << x;
  for (int x = 0; x < 12; ++x) EXPECT_EQ(White(img, x, 4), x % 4 != 0) << x;
}

TEST_F(Pixels, XorPenInvertsTwice) {
  PenState p = canvas.Pen();
  p.color = clWhite;
  p.mode = pmXor;
  canvas.SetPen(p);
  canvas.DrawLine(0, 3, 20, 3);
  QImage img = Done();
  EXPECT_EQ(img.pixelColor(5, 3), QColor(Qt::black));
  // Not SetUp, which would paint over the line and reset the pen. The test needs the buffer and
  // the xor pen to survive into this pass: white ^ white gave black, and white ^ black gives white
  // again.
  canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 40, 30});
  canvas.DrawLine(0, 3, 20, 3);
  img = Done();
  EXPECT_TRUE(White(img, 5, 3));
}

// The canvas keeps the painter's pen, brush and composition mode while they stay
// the same: a fill between two lines of a raster-mode pen, brushes that change
// colour each call, and a new palette must still show.
TEST_F(Pixels, KeptPensAndBrushesFollowEveryChange) {
  PenState p = canvas.Pen();
  p.color = clRed;
  p.mode = pmXor;
  canvas.SetPen(p);
  canvas.DrawLine(0, 3, 20, 3);  // white ^ red: cyan
  canvas.SetBrushColor(clBlue);
  canvas.FillRect({0, 10, 4, 14});  // painted over, not xored
  canvas.DrawLine(0, 3, 10, 3);  // cyan ^ red: white again
  // The loop over the palettes below uses this pen again and needs plain painting there.
  p.mode = pmCopy;
  canvas.SetPen(p);
  // Ten colours in turn, twice: more than the canvas keeps.
  const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia,
                            clAqua, clMaroon, clGreen, clNavy, clOlive};
  for (int i = 0; i < 20; ++i) {
    canvas.SetBrushColor(colours[i % 10]);
    // Each fill is two pixels wide, so twenty of them exactly fill columns 0 to 39 without
    // overlapping.
    canvas.FillRect({2 * i, 20, 2 * i + 2, 22});
  }
  const QImage img = Done();
  // Column 5 was crossed by both xor lines and is white again. Column 15 was crossed by the longer
  // one alone and stays cyan.
  EXPECT_TRUE(White(img, 5, 3));
  EXPECT_EQ(img.pixelColor(15, 3), QColor(0, 255, 255));
  EXPECT_EQ(img.pixelColor(1, 11), QColor(0, 0, 255));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ToTColor(img.pixelColor(2 * i, 20)), colours[i % 10]) << i;
  }
  // System colours come from the palette in use.
  for (const QColor text : {QColor(10, 20, 30), QColor(200, 100, 50)}) {
    QPalette palette = testing::FixedPalette();
    palette.setColor(QPalette::Text, text);
    canvas.SetPalette(palette);
    canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 40, 30});
    p.color = clWindowText;
    canvas.SetPen(p);
    canvas.SetBrushColor(clWindowText);
    canvas.DrawLine(0, 5, 20, 5);
    canvas.FillRect({0, 8, 5, 12});
    const QImage shown = Done();
    EXPECT_EQ(shown.pixelColor(3, 5), text);
    EXPECT_EQ(shown.pixelColor(3, 9), text);
  }
}

TEST_F(Pixels, HatchBrushesAndTheTransparentBackgroundMarker) {
  TChartBrush brush;
  brush.SetStyle(bsHorizontal);
  canvas.UseBrushWithColor(brush, clRed, clLime);
  canvas.FillRect({0, 0, 16, 16});
  // The marker takes the place of the background colour and leaves what is already on the canvas.
  canvas.UseBrushWithColor(brush, clRed, kTransparentBackground);
  canvas.FillRect({20, 0, 36, 16});
  const QImage img = Done();
  int lime = 0, white = 0;
  for (int y = 0; y < 16; ++y) {
    // Each comparison adds 0 or 1. More than 8 of the 16 rows must show the background, which
    // allows for any exact spacing of the hatch lines.
    lime += img.pixelColor(2, y) == QColor(0, 255, 0);
    white += White(img, 22, y);
  }
  EXPECT_GT(lime, 8);   // opaque: the background colour between the hatch lines
  EXPECT_GT(white, 8);  // the marker: transparent between them
}

TEST_F(Pixels, TextAlignmentAndRotation) {
  // Loads a known font file, because the widths and heights below depend on the font in use.
  const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  ASSERT_NE(id, -1) << "fonts-liberation2 is missing";
  canvas.RestoreDefaults();
  FontState f = canvas.Font();
  f.name = "Liberation Sans";
  // By the Windows convention a negative height sets the character size, 12 pixels, without the
  // extra room of a text line. The line height measured below is 14.
  f.height = -12;
  canvas.SetFont(f);
  const int w = canvas.TextWidth("Wave");
  EXPECT_GT(w, 20);
  EXPECT_LT(w, 40);
  EXPECT_EQ(canvas.TextHeight("Wave"), 14);
  canvas.ChangeTextAlign(TA_RIGHT);
  canvas.TextOut(38, 2, "Wave");
  QImage img = Done();
  QRect ink = InkBox(img);
  EXPECT_LE(ink.right(), 38);
  // One pixel of slack, as a glyph's ink need not begin exactly where its measured width does.
  EXPECT_GE(ink.left(), 38 - w - 1);
  EXPECT_GE(ink.top(), 2);

  // A taller pass, since the rotated word starts at y = 50, below the fixture's 30 rows.
  canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 40, 60});
  canvas.SetBrushColor(clWhite);
  canvas.FillRect({0, 0, 40, 60});
  canvas.SetFont(f);
  // Aligned to the left on the baseline, text at 90 degrees starts at the given point and climbs,
  // so no ink may fall below y = 50.
  canvas.ChangeTextAlign(TA_LEFT | TA_BASELINE);
  canvas.RotatedTextOut(20, 50, "Wave", 90);
  img = Done();
  ink = InkBox(img);
  EXPECT_GT(ink.height(), ink.width());  // upwards
  EXPECT_LE(ink.bottom(), 50);
  SaveScreenshot(img, "chart_rotated_text");
}

TEST_F(Pixels, ShadowedTextIsWiderByTheShadow) {
  TVuzFont font;
  font.Shadow().SetHorizSize(-3);
  canvas.UseFont(font);
  // The measured width includes the shadow's horizontal size as 3 pixels, although the offset is
  // negative.
  const int plain = canvas.TextWidth("Wave") - 3;
  EXPECT_GT(plain, 0);
  // UseFont is not called again, so the canvas has to notice the change in the font itself. The
  // font must therefore stay alive while the canvas uses it.
  font.SetShadow(nullptr);
  EXPECT_EQ(canvas.TextWidth("Wave"), plain);
}

TEST(QPainterCanvas, BufferIsReusedFlushedAndRepaintedWhenClean) {
  QPainterCanvas canvas;
  EXPECT_TRUE(canvas.IsBuffered());
  EXPECT_TRUE(canvas.IsDirty());
  QImage window(60, 40, QImage::Format_RGB32);
  window.fill(Qt::gray);
  // Nothing has been drawn yet, so there is no finished buffer to copy from.
  EXPECT_FALSE(canvas.RepaintFromBuffer(&window));
  const TRect r = canvas.PrepareFrame(&window, nullptr, false, {10, 10, 30, 30});
  // A buffered pass has its own origin: the 20 x 20 area at (10, 10) of the window becomes {0, 0,
  // 20, 20}.
  EXPECT_EQ(r, (TRect{0, 0, 20, 20}));
  EXPECT_EQ(canvas.Buffer().size(), QSize(20, 20));
  // 3780 dots per metre is 96 dots per inch.
  EXPECT_EQ(canvas.Buffer().dotsPerMeterX(), 3780);
  canvas.SetBrushColor(clRed);
  canvas.FillRect(r);
  // The offset puts the buffer back at its place in the window, covering 10 to 29 and leaving (30,
  // 30) grey.
  canvas.FlushBuffer(&window, QPoint(10, 10));
  EXPECT_FALSE(canvas.IsDirty());
  EXPECT_EQ(window.pixelColor(10, 10), QColor(255, 0, 0));
  EXPECT_EQ(window.pixelColor(29, 29), QColor(255, 0, 0));
  EXPECT_EQ(window.pixelColor(30, 30), QColor(Qt::gray));
  const uchar* bits = canvas.Buffer().constBits();
  // Same size as before, so the storage must not be allocated again. Nothing is drawn in this
  // pass, and the red left in the buffer is what the checks below find.
  canvas.PrepareFrame(&window, nullptr, false, {0, 0, 20, 20});
  EXPECT_EQ(canvas.Buffer().constBits(), bits);  // the same buffer again
  canvas.FlushBuffer(&window);
  QImage other(60, 40, QImage::Format_RGB32);
  other.fill(Qt::gray);
  EXPECT_TRUE(canvas.RepaintFromBuffer(&other));
  EXPECT_EQ(other.pixelColor(0, 0), QColor(255, 0, 0));
  // Marks the buffer as outdated, after which the repaint must refuse and the caller has to draw
  // again.
  canvas.MarkDirty();
  EXPECT_FALSE(canvas.RepaintFromBuffer(&other));

  // With this set, switching buffering off keeps the buffer. Without it, the buffer is released at
  // once.
  canvas.keepBitmap = true;
  canvas.SetBuffered(false);
  EXPECT_FALSE(canvas.Buffer().isNull());
  canvas.SetBuffered(true);
  canvas.keepBitmap = false;
  canvas.SetBuffered(false);
  EXPECT_TRUE(canvas.Buffer().isNull());
  // Unbuffered: straight onto the target, in its coordinates.
  const TRect direct = canvas.PrepareFrame(&window, nullptr, false, {5, 5, 25, 25});
  EXPECT_EQ(direct, (TRect{5, 5, 25, 25}));
  canvas.SetBrushColor(clBlue);
  // Outside the rectangle given to PrepareFrame, yet drawn: the rectangle does not clip.
  canvas.FillRect({50, 30, 52, 32});
  canvas.FlushBuffer(&window);
  EXPECT_EQ(window.pixelColor(51, 31), QColor(0, 0, 255));
}

TEST(QPainterCanvas, DrawsIntoAPicture) {
  QPainterCanvas canvas;
  canvas.SetBuffered(false);
  QPicture picture;
  canvas.PrepareFrame(&picture, nullptr, false, {0, 0, 20, 20});
  canvas.SetMetafiling(true);
  // While a metafile is recorded, the 50 percent has no effect: the replay below shows full red.
  auto blend = canvas.StartTransparency({0, 0, 10, 10}, 50);
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 10, 10});
  canvas.FinishTransparency(std::move(blend));
  EXPECT_EQ(canvas.PixelColor(1, 1), clNone);  // no pixels to read on a picture
  canvas.FlushBuffer(nullptr);
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  // The picture holds drawing commands, not pixels, so it is replayed on an image after the pass
  // has been closed.
  picture.play(&p);
  p.end();
  EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
}

// A target another painter holds gets no pass that claims to have drawn on it; a
// shared painter of that target is drawn with and left open as it was.
TEST(QPainterCanvas, TargetThatTakesNoPainterFailsThePass) {
  QPainterCanvas canvas;
  canvas.SetBuffered(false);
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter holder(&img);
  // QPainter allows one active painter on an image, so beginning a second one fails. The canvas
  // must raise and keep no painter, or later calls would draw into nothing.
  EXPECT_THROW(canvas.PrepareFrame(&img, nullptr, false, {0, 0, 20, 20}), ChartException);
  EXPECT_EQ(canvas.Painter(), nullptr);
  canvas.SetSharedPainter(&holder);
  // Set before the pass to show that the canvas leaves the owner's settings as it found them. The
  // flush must not end this painter either.
  holder.setOpacity(0.5);
  canvas.PrepareFrame(&img, nullptr, false, {0, 0, 20, 20});
  EXPECT_EQ(canvas.Painter(), &holder);
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 10, 10});
  canvas.FlushBuffer(nullptr);
  EXPECT_TRUE(holder.isActive());
  EXPECT_EQ(holder.opacity(), 0.5);
  canvas.SetSharedPainter(nullptr);
  holder.end();
  // Checks just that something was painted, without tying the result to how the opacity of 0.5 is
  // applied.
  EXPECT_NE(img.pixelColor(5, 5), QColor(Qt::white));
}

TEST(QPainterCanvas, CheckBoxGlyphAndDeviceAspect) {
  QPainterCanvas canvas;
  canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 20, 20});
  canvas.SetBrushColor(clWhite);
  canvas.FillRect({0, 0, 20, 20});
  DrawCheckBoxGlyph(3, 4, canvas, true, true);
  canvas.FlushBuffer(nullptr);
  const QRect ink = InkBox(canvas.Buffer());
  EXPECT_FALSE(ink.isEmpty());
  // The glyph must stay within 13 x 13 pixels from the point given.
  EXPECT_TRUE(QRect(3, 4, 13, 13).contains(ink));
  QImage wide(200, 100, QImage::Format_RGB32);
  // Equal densities in both directions leave the size alone to decide: 200 by 100 gives 2.
  wide.setDotsPerMeterX(3780);
  wide.setDotsPerMeterY(3780);
  EXPECT_NEAR(DeviceAspectRatio(wide), 2.0, 0.05);
}

}  // namespace
}  // namespace tarv::chart

#include "chart/core/series_pointer.h"
#include "platform/qt/qt_color.h"

namespace tarv::chart {
namespace {

// Point symbols through the painter: the default square covers 9 x 9 pixels, a
// circle of half-size 3 stays inside its 7 x 7 box, a triangle's apex is on top.
TEST_F(Pixels, PointSymbolsOnTheImage) {
  TSeriesPointer pointer(nullptr, nullptr);
  pointer.PrepareCanvas(canvas, clRed);
  // The two 4s are half sizes around (10, 10), so the square runs from 6 to 14 in both directions,
  // 9 pixels.
  pointer.DrawPointer(canvas, false, 10, 10, 4, 4, clRed, psRectangle);
  pointer.DrawPointer(canvas, false, 30, 10, 3, 3, clRed, psCircle);
  pointer.DrawPointer(canvas, false, 10, 22, 4, 4, clRed, psTriangle);
  const QImage img = Done();
  SaveScreenshot(img, "point_symbols");
  // Cut out so that the triangle, which begins at row 18, does not widen the box.
  EXPECT_EQ(InkBox(img.copy(0, 0, 20, 16)), QRect(6, 6, 9, 9));
  EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(6, 6), QColor(0, 0, 0));  // the outline
  // Coordinates in the cut-out start at 0, so the box is moved back by 20 to compare it with the
  // place on the full image.
  const QRect circle = InkBox(img.copy(20, 0, 20, 16)).translated(20, 0);
  EXPECT_TRUE(QRect(27, 7, 7, 7).contains(circle)) << circle.x() << ',' << circle.y() << ' '
                                                    << circle.width() << 'x' << circle.height();
  // The triangle is centred on y = 22 with half size 4, which puts its apex at row 18.
  EXPECT_FALSE(White(img, 10, 18));  // apex
  EXPECT_TRUE(White(img, 7, 19));    // beside the apex
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// Small ellipses are copied from sprites: pixel for pixel what the painter draws
// itself, at any place, size and colours, with and without pen or fill, and with the
// wider outline of a selected point (which reaches past the ellipse's box).
TEST_F(Pixels, SmallEllipsesAsThePainterDrawsThem) {
  struct Look {
    TPenStyle pen;
    TBrushStyle brush;
    int penWidth;
  };
  const Look looks[] = {{psSolid, bsSolid, 1}, {psClear, bsSolid, 1}, {psSolid, bsClear, 1},
                        {psSolid, bsSolid, 2}, {psSolid, bsClear, 2}, {psClear, bsSolid, 2}};
  const TColor colors[] = {clRed, clBlue, 0x123456};
  int shapes = 0;
  for (const Look& look : looks) {
    SetUp();
    // Margin around the reference layer. An outline wider than 1 reaches past the ellipse's box
    // and would be cut off without it.
    const int m = look.pen == psClear || look.penWidth <= 1 ? 0 : look.penWidth;
    QImage expected(40, 30, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter direct(&expected);
    for (int w = 1; w <= 9; ++w) {
      for (int h = 1; h <= 7; h += 3) {
        // Spreads the shapes over the image. Some may overlap, which does no harm because both
        // images receive them in the same order.
        const int x = (w * 4) % 33, y = (h * 3 + w) % 23;
        const TColor c = colors[(w + h) % 3];
        PenState pen;
        pen.style = look.pen;
        pen.color = colors[w % 3];
        pen.width = look.penWidth;
        canvas.SetPen(pen);
        canvas.SetBrush(BrushState{c, look.brush, nullptr});
        canvas.DrawEllipse(x, y, x + w, y + h);
        // The painter's own ellipse on its own layer, less the corners of its ink.
        QImage layer(w + 1 + 2 * m, h + 1 + 2 * m, QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        lp.setPen(look.pen == psClear ? QPen(Qt::NoPen) : QPen(ToQColor(pen.color), look.penWidth));
        lp.setBrush(look.brush == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(c)));
        if (look.pen == psClear) {
          // Right and bottom are exclusive on the canvas, hence w - 1 and h - 1. The margin is 0
          // without a pen.
          lp.drawEllipse(QRectF(0, 0, w - 1, h - 1));
        } else {
          lp.drawEllipse(QRect(m, m, w - 1, h - 1));
        }
        lp.end();
        // Turns each pixel with any alpha black and the others white, so that InkBox measures the
        // shape whatever its colour.
        QImage opaque = layer.copy();
        for (int py = 0; py < opaque.height(); ++py)
          for (int px = 0; px < opaque.width(); ++px)
            opaque.setPixel(px, py, qAlpha(layer.pixel(px, py)) ? 0xFF000000u : 0xFFFFFFFFu);
        const QRect ink = InkBox(opaque);
        // Smaller shapes keep their corners, since they would lose most or all of their pixels.
        if (ink.width() >= 3 && ink.height() >= 3) {
          for (const QPoint k : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
            layer.setPixel(k, 0);
        }
        // Shifted back by the margin, so that the ellipse lands at (x, y) as on the canvas.
        direct.drawImage(QPoint(x - m, y - m), layer);
        ++shapes;
      }
    }
    direct.end();
    const QImage img = Done();
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        // The mask drops the top byte, which carries no colour in these images.
        ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF)
            << x << ',' << y << " look " << int(look.pen) << '/' << look.brush << '/' << look.penWidth;
      }
    }
  }
  // Six looks, widths 1 to 9 and heights 1, 4 and 7 make 162, proof that the loops did not skip
  // anything.
  EXPECT_EQ(shapes, 6 * 9 * 3);
}

// A circle point is round at every size it can be: the corners of its ink box stay
// empty wherever that box is 3 pixels or more, with and without outline or fill.
TEST_F(Pixels, CirclePointsNeverFillTheirBox) {
  struct Look {
    bool pen;
    TBrushStyle brush;
  };
  for (const Look look : {Look{true, bsSolid}, Look{false, bsSolid}, Look{true, bsClear}}) {
    for (int size = 1; size <= 8; ++size) {
      SetUp();
      TSeriesPointer pointer(nullptr, nullptr);
      // Pen and brush are set before PrepareCanvas, which passes them on to the canvas.
      pointer.Pen().SetVisible(look.pen);
      pointer.Brush().SetStyle(look.brush);
      pointer.PrepareCanvas(canvas, clRed);
      pointer.DrawPointer(canvas, false, 20, 20, size, size, clRed, psCircle);
      const QImage img = Done();
      const QRect ink = InkBox(img);
      // At size 1 an empty image is accepted; from 2 on something must be visible.
      if (size >= 2) ASSERT_FALSE(ink.isEmpty()) << "size " << size << " pen " << look.pen << " brush " << look.brush;
      // In a box less than 3 pixels wide or high, the corners are part of the shape itself.
      if (ink.width() < 3 || ink.height() < 3) continue;
      for (const QPoint k : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
        EXPECT_TRUE(White(img, k.x(), k.y()))
            << "size " << size << " pen " << look.pen << " brush " << look.brush << " corner " << k.x()
            << ',' << k.y();
    }
  }
}

}  // namespace
}  // namespace tarv::chart
