#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "chart/qpainter_canvas.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// A pass of `draw` on a white 60 x 50 buffer.
template <class F>
QImage Drawn(F draw, TPenMode mode) {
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

}  // namespace
}  // namespace tarv::chart
