#include "chart/chart_image_tool.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <cmath>

#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
#include "chart/picture_replay.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A recorded picture: red on the left half, blue on the right (100 x 100).
QPicture HalvesPicture() {
  QPicture picture;
  QPainter p(&picture);
  p.fillRect(QRect(0, 0, 50, 100), Qt::red);
  p.fillRect(QRect(50, 0, 50, 100), Qt::blue);
  p.end();
  return picture;
}

class ImageTool : public ::testing::Test {
 protected:
  ImageTool() {
    panel.resize(400, 300);
    panel.SetView3D(false);
    series.AddXYValue(0, 0);
    series.AddXYValue(100, 50);
    series.SetParentChart(&panel);
    panel.BottomAxis().SetMinMax(-20, 120);
    panel.LeftAxis().SetMinMax(-10, 60);
    tool = new TChartImageTool(&panel);
    panel.Tools().AddTool(tool);
  }
  ~ImageTool() override { series.SetParentChart(nullptr); }
  QImage Paint() { return panel.grab().toImage(); }

  TCustomAxisPanel panel;
  TLineSeries series;
  TChartImageTool* tool = nullptr;
};

TEST_F(ImageTool, SeriesExtentWithFlipsOnAnInvertedAxis) {
  tool->SetSeries(&series);
  panel.LeftAxis().SetInverted(true);
  tool->FlipVertical = true;
  Paint();
  // The picture's top edge goes to Y = 0, which an inverted axis puts at the top.
  EXPECT_EQ(tool->ImageRect.Top, panel.LeftAxis().ValueToPixel(0));
  EXPECT_LT(tool->ImageRect.Top, tool->ImageRect.Bottom);
  EXPECT_EQ(tool->ImageRect.Left, panel.BottomAxis().ValueToPixel(0));
  EXPECT_EQ(tool->ImageRect.Right, panel.BottomAxis().ValueToPixel(100));
  EXPECT_DOUBLE_EQ(tool->ScreenToXValue(panel.BottomAxis().ValueToPixel(40)),
                   panel.BottomAxis().PixelToValue(panel.BottomAxis().ValueToPixel(40)));
}

TEST_F(ImageTool, WithoutSeriesTheAxesLimitsAndTheirValues) {
  Paint();
  EXPECT_EQ(tool->ImageRect.Left, panel.BottomAxis().ValueToPixel(-20));
  EXPECT_EQ(tool->ImageRect.Right, panel.BottomAxis().ValueToPixel(120));
  EXPECT_EQ(tool->ImageRect.Top, panel.LeftAxis().ValueToPixel(60));
  EXPECT_EQ(tool->ImageRect.Bottom, panel.LeftAxis().ValueToPixel(-10));
  const int x = panel.BottomAxis().ValueToPixel(30);
  EXPECT_NEAR(tool->ScreenToXValue(x), 30, 0.5);
  EXPECT_NEAR(tool->ScreenToYValue(panel.LeftAxis().ValueToPixel(20)), 20, 0.5);
}

TEST_F(ImageTool, PictureStretchedAndFlipped) {
  tool->SetPicture(HalvesPicture());
  tool->SetSeries(&series);
  QImage image = Paint();
  tarv::testing::SaveScreenshot(image, "image_tool_picture");
  const int y = panel.LeftAxis().ValueToPixel(40);
  const int left = panel.BottomAxis().ValueToPixel(10), right = panel.BottomAxis().ValueToPixel(90);
  EXPECT_EQ(image.pixel(left, y) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(right, y) & 0xFFFFFF, 0x0000FFu);
  tool->FlipHorizontal = true;
  panel.Invalidate();
  image = Paint();
  EXPECT_EQ(image.pixel(left, y) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(right, y) & 0xFFFFFF, 0xFF0000u);
}

// A picture given by its drawing shows as the recorded picture does, and is recorded
// only when asked for, with the given bounds (a text in it is played, not taken apart).
TEST_F(ImageTool, APictureGivenByItsDrawingShowsAsTheRecordedOne) {
  tool->SetSeries(&series);
  for (const bool withText : {false, true}) {
    const auto draw = [withText](QPaintDevice& device) {
      QPainter p(&device);
      p.fillRect(QRect(0, 0, 50, 100), Qt::red);
      p.fillRect(QRect(50, 0, 50, 100), Qt::blue);
      if (withText) p.drawText(60, 50, "A");
    };
    QPicture recorded;
    recorded.setBoundingRect(QRect(0, 0, 100, 100));
    draw(recorded);
    recorded.setBoundingRect(QRect(0, 0, 100, 100));
    tool->SetPicture(recorded);
    panel.Invalidate();
    const QImage fromPicture = Paint();
    int calls = 0;
    tool->SetPicture(QRect(0, 0, 100, 100), [&](QPaintDevice& device) {
      ++calls;
      draw(device);
    });
    panel.Invalidate();
    EXPECT_EQ(Paint(), fromPicture) << withText;
    // Taken apart once; a drawing with text is recorded for the paint instead.
    EXPECT_EQ(calls, withText ? 2 : 1);
    ASSERT_FALSE(tool->Picture().isNull());
    EXPECT_EQ(tool->Picture().boundingRect(), QRect(0, 0, 100, 100));
    tool->Picture();
    EXPECT_EQ(calls, 2);  // recorded once
  }
  tool->SetImage(QImage());
  EXPECT_TRUE(tool->Picture().isNull());
}

TEST_F(ImageTool, PressesOnTheEdgeDoNotReachTheHandler) {
  Paint();
  int downs = 0, moves = 0;
  tool->OnImageMouseDown = [&](TChartImageTool&, TMouseButton, TShiftState, int, int) { ++downs; };
  tool->OnImageMouseMove = [&](TChartImageTool&, TMouseButton, TShiftState, int, int) { ++moves; };
  const TRect r = tool->ImageRect;
  struct Case {
    int x, y;
    bool reaches;
  };
  for (const Case& c : std::vector<Case>{{r.Left, (r.Top + r.Bottom) / 2, false},
                                         {r.Right, (r.Top + r.Bottom) / 2, false},
                                         {(r.Left + r.Right) / 2, r.Top, false},
                                         {(r.Left + r.Right) / 2, r.Bottom, false},
                                         {r.Left + 1, r.Top + 1, true}}) {
    const int before = downs;
    tool->ChartMouseEvent(cmeDown, mbLeft, ssLeft, c.x, c.y);
    EXPECT_EQ(downs - before, c.reaches ? 1 : 0) << c.x << "," << c.y;
  }
  tool->ChartMouseEvent(cmeMove, mbLeft, 0, r.Left + 2, r.Top + 2);
  EXPECT_EQ(moves, 1);
  EXPECT_FALSE(panel.StopMouse);
}

// The taken-apart picture draws the same pixels as the picture, stretched and
// flipped, for every kind of call a section or a drawing records; pictures with
// text or images are left to be played as they are.
TEST(PictureReplay, DrawsWhatThePictureDraws) {
  QPicture picture;
  {
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 40; ++k) {
      p.setBrush(QColor::fromHsv(k * 9, 200, 230));
      const int x = (k % 8) * 12, y = (k / 8) * 12;
      p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 12, y + 1), QPoint(x + 12, y + 12), QPoint(x, y + 11)}));
    }
    p.setPen(QPen(Qt::darkGreen, 2));
    p.setBrush(QBrush(Qt::yellow, Qt::DiagCrossPattern));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::cyan);
    p.drawRect(QRect(5, 70, 30, 20));
    p.drawEllipse(QRect(40, 70, 25, 20));
    p.setBrush(Qt::NoBrush);
    p.drawLine(0, 95, 99, 60);
    p.drawPolyline(QPolygon({QPoint(70, 65), QPoint(80, 95), QPoint(95, 70)}));
    p.translate(10, 0);
    QPainterPath path;
    path.addEllipse(QRectF(60, 2, 20, 10));
    p.setBrush(Qt::magenta);
    p.drawPath(path);
    p.drawPoint(3, 98);
  }
  PictureReplay replay;
  replay.Build(picture);
  ASSERT_TRUE(replay.Usable());
  const QRect source = picture.boundingRect();
  auto paint = [&](bool useReplay) {
    QImage image(260, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter q(&image);
    QTransform t;
    t.translate(10, 170);
    t.scale(240.0 / source.width(), -160.0 / source.height());  // stretched and flipped
    t.translate(-source.left(), -source.top());
    q.setTransform(t);
    if (useReplay)
      replay.Play(q);
    else
      q.drawPicture(0, 0, picture);
    q.end();
    return image;
  };
  const QImage played = paint(false), replayed = paint(true);
  tarv::testing::SaveScreenshot(replayed, "picture_replay");
  EXPECT_EQ(played, replayed);

  QPicture withText;
  {
    QPainter p(&withText);
    p.fillRect(QRect(0, 0, 10, 10), Qt::red);
    p.drawText(2, 8, "A");
  }
  replay.Build(withText);
  EXPECT_FALSE(replay.Usable());
  replay.Build(QPicture());
  EXPECT_FALSE(replay.Usable());
}

// An SVG file as most desktop viewers show it: rendered by librsvg (rsvg-convert)
// over white.
QImage RenderedByViewer(const QByteArray& svg, QSize size) {
  QTemporaryDir dir;
  const QString file = dir.filePath("picture.svg"), png = dir.filePath("picture.png");
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(svg) != svg.size()) return {};
  }
  QProcess render;
  render.start("rsvg-convert", {"-b", "white", "-w", QString::number(size.width()), "-h",
                                QString::number(size.height()), "-o", png, file});
  if (!render.waitForFinished(60000) || render.exitCode() != 0) return {};
  return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// A picture's calls played into an SVG file give the file what the screen shows:
// a cosmetic line of one screen pixel keeps that width in a picture drawn at a
// twentieth of its size (a viewer that ignores the non-scaling stroke the pen is
// written with would draw a twentieth of a pixel: no line), and triangles of one
// band that meet leave no lighter seam where the viewer smooths their edges.
TEST(PictureReplay, AnSvgFileShowsTheLinesAndTheSeamlessFillOfTheScreen) {
  const QColor band(255, 140, 0), line(0, 0, 255);
  constexpr int kSquares = 10, kSide = 503;
  PictureReplay replay;
  replay.Build([&](QPaintDevice& device) {
    QPainter p(&device);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    for (int i = 0; i < kSquares; ++i) {
      for (int j = 0; j < kSquares; ++j) {
        const QPoint a(i * kSide, j * kSide), b((i + 1) * kSide, j * kSide), c((i + 1) * kSide, (j + 1) * kSide),
            d(i * kSide, (j + 1) * kSide);
        p.drawPolygon(QPolygon({a, b, c}));
        p.drawPolygon(QPolygon({a, c, d}));
      }
    }
    QPen pen(line, 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPolygon wave;
    for (int x = 0; x <= kSquares * kSide; x += 250) wave << QPoint(x, 2500 + static_cast<int>(900 * std::sin(x / 700.0)));
    p.drawPolyline(wave);
  });
  ASSERT_TRUE(replay.Usable());
  const QSize size(260, 260);
  // As the image tool stretches a section: shrunk, moved and flipped upside down.
  QTransform t;
  t.translate(5, 255);
  t.scale(250.0 / (kSquares * kSide), -250.0 / (kSquares * kSide));
  QImage screen(size, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter q(&screen);
    q.setTransform(t);
    replay.Play(q);
  }
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  {
    QSvgGenerator svg;
    svg.setOutputDevice(&bytes);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    QPainter q(&svg);
    q.setTransform(t);
    replay.Play(q);
  }
  const QImage file = RenderedByViewer(bytes.data(), size);
  ASSERT_FALSE(file.isNull()) << "rsvg-convert (librsvg2-bin) did not render the file";
  ASSERT_EQ(file.size(), size);
  tarv::testing::SaveScreenshot(screen, "replay_svg_screen");
  tarv::testing::SaveScreenshot(file, "replay_svg_file");
  // Inside the fill: pixels of the line (blue over orange), and seam pixels (the
  // band's orange lightened towards white).
  struct Ink {
    int line = 0, seams = 0;
  };
  const auto measure = [&](const QImage& image) {
    Ink ink;
    for (int y = 8; y < 252; ++y) {
      for (int x = 8; x < 252; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > c.red()) ++ink.line;
        else if (c.red() > 200 && c.blue() > 40) ++ink.seams;
      }
    }
    return ink;
  };
  const Ink shown = measure(screen), saved = measure(file);
  ASSERT_GT(shown.line, 240) << "the screen shows the line";
  EXPECT_EQ(shown.seams, 0);
  EXPECT_GE(saved.line * 10, shown.line * 8) << "the line in the file: " << saved.line << " of " << shown.line;
  EXPECT_LE(saved.seams, 30) << "seam pixels in the file";
}

}  // namespace
}  // namespace tarv::chart
