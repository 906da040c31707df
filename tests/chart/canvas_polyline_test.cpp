#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdlib>
#include <vector>

#include "chart/qpainter_canvas.h"
#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A pass of `draw` on a white 60 x 50 buffer, with a clip over all of it when asked
// (the series draw clipped to the chart).
template <class F>
QImage Drawn(F draw, TPenMode mode, bool clipped = false) {
  QPainterCanvas canvas;
  canvas.SetPalette(tarv::testing::FixedPalette());
  canvas.PrepareFrame(nullptr, nullptr, false, {0, 0, 60, 50});
  canvas.RestoreDefaults();
  canvas.SetBrushColor(clWhite);
  canvas.FillRect({0, 0, 60, 50});
  canvas.SetBrushColor(clBlue);
  canvas.FillRect({20, 0, 40, 50});  // a raster operation shows on colour
  TChartPen pen;
  pen.SetColor(clRed);
  pen.SetMode(mode);
  canvas.UsePen(pen);
  if (clipped) {
    const TPoint box[4] = {{0, 0}, {60, 0}, {60, 50}, {0, 50}};
    canvas.ClipToPolygon(box, 4);
  }
  draw(canvas);
  canvas.FlushBuffer(nullptr);
  return canvas.Buffer().copy();
}

// A curve in one call draws exactly the pixels of its segments drawn one by one.
TEST(CanvasPolyline, SameAsItsSegments) {
  const std::vector<std::vector<TPoint>> curves = {
      {{2, 2}, {50, 7}, {52, 45}, {10, 30}, {10, 10}, {30, 10}, {31, 11}, {31, 11}, {58, 48}},
      {{0, 25}, {5, 20}, {10, 26}, {15, 19}, {20, 27}, {25, 18}, {30, 28}, {35, 17}, {40, 29}},
      {{-30, -10}, {30, 25}, {90, 70}},  // leaves the buffer on both ends
      {{5, 5}, {5, 40}, {45, 40}, {45, 5}, {6, 5}},
  };
  for (TPenMode mode : {pmCopy, pmXor, pmNotXor}) {
    for (size_t c = 0; c < curves.size(); ++c) {
      const auto& pts = curves[c];
      const QImage whole = Drawn(
          [&](QPainterCanvas& canvas) { canvas.Polyline(pts.data(), static_cast<int>(pts.size())); },
          mode);
      const QImage pieces = Drawn(
          [&](QPainterCanvas& canvas) {
            canvas.MovePenTo(pts[0].x, pts[0].y);
            for (size_t i = 1; i < pts.size(); ++i) canvas.LineToPoint(pts[i].x, pts[i].y);
          },
          mode);
      EXPECT_EQ(whole, pieces) << "curve " << c << " mode " << int(mode);
      const QImage blank = Drawn([](QPainterCanvas&) {}, mode);
      EXPECT_NE(whole, blank) << "curve " << c << " draws";
      if (whole != pieces) tarv::testing::SaveScreenshot(whole, "polyline_whole");
    }
  }
}

// The runs cover exactly the line's pixels, in order, each run along one row or
// one column.
TEST(CanvasPolyline, RunsCoverTheLinePixels) {
  std::vector<std::array<int, 4>> lines = {
      {0, 0, 10, 0}, {10, 0, 0, 0}, {0, 0, 0, 7},  {0, 7, 0, 0},   {0, 0, 9, 9},
      {9, 9, 0, 0},  {0, 0, 13, 4}, {13, 4, 0, 0}, {0, 0, 3, 17},  {-5, 12, 40, -9},
      {3, 3, 3, 3},  {0, 0, 1, 1},  {0, 0, 2, 1},  {100, 5, -100, 6}, {0, 0, 1, 0},
      {4, 4, 4, 3},  {-7, 2, -7, 90}};
  // And a deterministic spread of others.
  unsigned seed = 7;
  for (int k = 0; k < 200; ++k) {
    std::array<int, 4> l;
    for (int& v : l) v = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 201 - 100;
    lines.push_back(l);
  }
  for (const auto& l : lines) {
    QList<QLine> runs;
    AppendLineRuns(runs, l[0], l[1], l[2], l[3]);
    QPolygon covered;
    for (const QLine& r : runs) {
      ASSERT_TRUE(r.y1() == r.y2() || r.x1() == r.x2());
      const int n = std::max(std::abs(r.x2() - r.x1()), std::abs(r.y2() - r.y1()));
      const int dx = (r.x2() > r.x1()) - (r.x2() < r.x1());
      const int dy = (r.y2() > r.y1()) - (r.y2() < r.y1());
      for (int i = 0; i <= n; ++i) covered << QPoint(r.x1() + i * dx, r.y1() + i * dy);
    }
    EXPECT_EQ(covered, LinePixels(l[0], l[1], l[2], l[3]))
        << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
  }
}

// On an image a line is its own pixels without the end pixel, whether drawn
// alone, as part of a curve, along a row, a column or a slope.
TEST(CanvasPolyline, PixelsOfTheLineRule) {
  const std::vector<std::vector<TPoint>> curves = {
      {{2, 2}, {50, 7}, {52, 45}, {10, 30}, {10, 10}, {30, 10}, {31, 11}, {58, 48}},
      {{0, 25}, {5, 20}, {10, 26}, {15, 19}, {20, 27}, {25, 18}},
      {{45, 3}, {3, 9}, {3, 40}, {40, 2}},
  };
  for (size_t k = 0; k < 2 * curves.size(); ++k) {
    const size_t c = k % curves.size();
    const bool clipped = k >= curves.size();
    const auto& pts = curves[c];
    const QImage drawn = Drawn(
        [&](QPainterCanvas& canvas) { canvas.Polyline(pts.data(), static_cast<int>(pts.size())); },
        pmCopy, clipped);
    QImage expected = Drawn([](QPainterCanvas&) {}, pmCopy);
    for (size_t i = 1; i < pts.size(); ++i)
      for (const QPoint& p : LinePixels(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y))
        expected.setPixelColor(p, QColor(255, 0, 0));
    EXPECT_EQ(drawn, expected) << "curve " << c << " clipped " << clipped;
    // Each segment alone gives the same pixels.
    const QImage single = Drawn(
        [&](QPainterCanvas& canvas) {
          for (size_t i = 1; i < pts.size(); ++i)
            canvas.DrawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        },
        pmCopy, clipped);
    EXPECT_EQ(single, expected) << "curve " << c << " clipped " << clipped;
  }
}

}  // namespace
}  // namespace tarv::chart
