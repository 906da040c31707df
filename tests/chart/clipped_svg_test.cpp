#include "chart/clipped_svg.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <functional>
#include <string>

#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using Paint = std::function<void(QPainter&)>;

constexpr QSize kSize(120, 90);

// What a painter draws through the device, as the SVG file it becomes.
QByteArray SvgOf(const Paint& paint) {
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  {
    QSvgGenerator svg;
    svg.setOutputDevice(&bytes);
    svg.setSize(kSize);
    svg.setViewBox(QRect(QPoint(0, 0), kSize));
    svg.setResolution(96);
    ClippedSvgDevice device(svg);
    QPainter p(&device);
    paint(p);
  }
  return bytes.data();
}

QImage White() {
  QImage image(kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The file as Qt's own renderer shows it: it knows no clipping either, so what it
// shows outside the clip the file holds.
QImage Rendered(const QByteArray& svg) {
  QImage image = White();
  QSvgRenderer renderer(svg);
  QPainter p(&image);
  renderer.render(&p);
  return image;
}

QImage OnImage(const Paint& paint) {
  QImage image = White();
  QPainter p(&image);
  paint(p);
  return image;
}

bool Ink(QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; }

// A scene: a clip and the drawings under it.
struct Scene {
  const char* name;
  Paint clip;
  Paint draw;
};

void Shapes(QPainter& p) {
  p.setPen(QPen(Qt::darkBlue, 3));
  p.setBrush(Qt::red);
  p.drawPolygon(QPolygonF{{5, 5}, {110, 20}, {60, 85}});
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::darkGreen, 2));
  p.drawPolyline(QPolygonF{{0, 45}, {40, 10}, {80, 80}, {119, 30}});
  p.drawLine(QPointF(0, 0), QPointF(119, 89));
  p.setBrush(Qt::yellow);
  p.drawRect(QRectF(70, 50, 45, 35));
  p.drawEllipse(QRectF(2, 55, 40, 30));
  QPainterPath curve;
  curve.moveTo(10, 80);
  curve.cubicTo(40, 0, 80, 100, 115, 5);
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  p.setPen(QPen(Qt::black, 4));
  p.drawPoints(QPolygonF{{3, 3}, {60, 45}, {116, 86}});
}

const Scene kScenes[] = {
    {"rectangle", [](QPainter& p) { p.setClipRect(QRectF(30, 25, 60, 40)); }, Shapes},
    {"rectangle under a scale",
     [](QPainter& p) {
       p.scale(2, 2);
       p.setClipRect(QRectF(15, 12, 30, 20));
       p.resetTransform();
     },
     Shapes},
    {"ellipse",
     [](QPainter& p) {
       QPainterPath e;
       e.addEllipse(QRectF(20, 15, 80, 60));
       p.setClipPath(e);
     },
     Shapes},
    {"two rectangles intersected",
     [](QPainter& p) {
       p.setClipRect(QRectF(10, 10, 70, 70));
       p.setClipRect(QRectF(40, 0, 80, 50), Qt::IntersectClip);
     },
     Shapes},
};

// Every scene: nothing of the file lies outside the clip (one pixel of the renderer's
// smoothing aside), and inside it the file shows what the image shows.
TEST(ClippedSvg, TheFileShowsOnlyWhatTheClipLetsThrough) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    const QImage shown = Rendered(SvgOf([&](QPainter& p) {
      scene.clip(p);
      Shapes(p);
    }));
    const QImage expected = OnImage([&](QPainter& p) {
      scene.clip(p);
      Shapes(p);
    });
    // The clip's area: a fill under the clip.
    const QImage area = OnImage([&](QPainter& p) {
      scene.clip(p);
      p.fillRect(QRect(QPoint(0, 0), kSize), Qt::black);
    });
    const auto near = [&](int x, int y, bool inside) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = std::clamp(x + dx, 0, kSize.width() - 1), v = std::clamp(y + dy, 0, kSize.height() - 1);
          if (Ink(area.pixel(u, v)) != inside) return false;
        }
      return true;
    };
    int outside = 0, inkInside = 0, expectedInside = 0;
    for (int y = 0; y < kSize.height(); ++y)
      for (int x = 0; x < kSize.width(); ++x) {
        if (near(x, y, false) && Ink(shown.pixel(x, y))) ++outside;
        if (near(x, y, true)) {
          inkInside += Ink(shown.pixel(x, y));
          expectedInside += Ink(expected.pixel(x, y));
        }
      }
    tarv::testing::SaveScreenshot(shown, QString("clipped_svg_%1").arg(scene.name).replace(' ', '_'));
    EXPECT_EQ(outside, 0) << "pixels drawn outside the clip";
    EXPECT_GT(expectedInside, 100);
    EXPECT_NEAR(inkInside, expectedInside, expectedInside / 10) << "the drawing inside the clip";
  }
}

// A clip switched off, or left behind by a restore, no longer cuts; texts outside
// the clip are left out, texts inside kept; an image is cut to the clip.
TEST(ClippedSvg, TheClipFollowsThePainter) {
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(Qt::blue);
  const QByteArray svg = SvgOf([&](QPainter& p) {
    p.save();
    p.setClipRect(QRect(0, 0, 60, 90));
    p.fillRect(QRect(0, 0, 120, 10), Qt::red);
    p.setFont(tarv::testing::FixedFont(11));
    p.setPen(Qt::black);
    p.drawText(QPointF(5, 40), "kept");
    p.drawText(QPointF(70, 40), "gone");
    p.drawImage(QRectF(40, 60, 40, 20), tile);
    p.restore();
    p.fillRect(QRect(0, 20, 120, 5), Qt::green);
    p.setClipRect(QRect(0, 0, 60, 90));
    p.setClipping(false);
    p.fillRect(QRect(0, 30, 120, 3), Qt::magenta);
  });
  const QImage shown = Rendered(svg);
  EXPECT_EQ(shown.pixelColor(30, 5), QColor(Qt::red));
  EXPECT_EQ(shown.pixelColor(100, 5), QColor(Qt::white)) << "cut at the clip";
  EXPECT_EQ(shown.pixelColor(100, 22), QColor(Qt::green)) << "no clip after the restore";
  EXPECT_EQ(shown.pixelColor(100, 31), QColor(Qt::magenta)) << "no clip once switched off";
  EXPECT_EQ(shown.pixelColor(50, 70), QColor(Qt::blue));
  EXPECT_EQ(shown.pixelColor(70, 70), QColor(Qt::white)) << "the image cut at the clip";
  EXPECT_NE(svg.indexOf("kept"), -1);
  EXPECT_EQ(svg.indexOf("gone"), -1);
}

}  // namespace
}  // namespace tarv::chart
