#include "chart/chart_image_tool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include "chart/chart_axis_panel.h"
#include "chart/chart_line_series.h"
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

}  // namespace
}  // namespace tarv::chart
