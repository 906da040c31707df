/*
 * Checks the annotation box, its callout and the movable rectangle of a chart panel. The fixture
 * paints a flat panel once and sends it presses, moves and releases; the tools then answer through
 * their layout, their hit tests and their callbacks. The callout is also drawn alone on a
 * recording canvas, which gives the exact end points of its line, and once on the real panel,
 * where a pixel is looked up in the picture. Expected positions are worked out from the panel size
 * of 400 x 250 and the measured text width.
 */
#include "chart/chart_annotation_tool.h"

#include <gtest/gtest.h>

#include <QImage>

#include "chart/chart_axis_panel.h"
#include "chart/core/recording_canvas.h"
#include "support/panel_mouse.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

// The panel is flat, sized and painted once before a test body starts, so layout and mouse
// positions refer to a finished pass. The mouse is built from the panel and so must be declared
// after it.
class Annotations : public ::testing::Test {
 protected:
  Annotations() {
    panel.resize(400, 250);
    panel.SetView3D(false);
    (void)panel.grab();
  }
  void Down(int x, int y, TMouseButton b = mbLeft) { mouse.Down(x, y, b); }
  void Move(int x, int y) { mouse.Move(x, y); }
  void Up(int x, int y, TMouseButton b = mbLeft) { mouse.Up(x, y, b); }
  TCustomAxisPanel panel;
  testing::PanelMouse mouse{panel};
};

// For a text w pixels wide the box at the right bottom runs from 388 - w to 394. An explicit size
// ends automatic sizing, an explicit Left makes the position custom, and choosing a corner makes
// it automatic again.
TEST_F(Annotations, CornerBoxFollowsTheTextAndSettingsSwitchModes) {
  auto* a = new TAnnotationTool(&panel);
  panel.Tools().AddTool(a);
  a->SetText("Some text");
  a->SetPosition(ppRightBottom);
  const AnnotationLayout l = a->LayoutBox();
  int lines = 0;
  const int textWidth = panel.MultiLineTextWidth("Some text", lines);
  EXPECT_EQ(l.box.Right - l.box.Left, textWidth + 6);
  EXPECT_EQ(l.box.Left, 400 - textWidth - 8 - 4);
  EXPECT_TRUE(a->HitTest(l.box.Left, l.box.Top));
  EXPECT_FALSE(a->HitTest(l.box.Left - 1, l.box.Top));
  a->SetWidth(120);
  a->SetHeight(30);
  EXPECT_FALSE(a->AutoSize());
  a->SetLeft(30);
  EXPECT_TRUE(a->Shape().CustomPosition());
  EXPECT_EQ(a->Width(), 120);
  a->SetPosition(ppLeftTop);
  EXPECT_FALSE(a->Shape().CustomPosition());
  int clicks = 0;
  // The press and the release together must count as one click.
  a->OnClick = [&](TAnnotationTool&, TMouseButton, TShiftState, int, int) { ++clicks; };
  const AnnotationLayout top = a->LayoutBox();
  Down(top.box.Left + 2, top.box.Top + 2);
  Up(top.box.Left + 2, top.box.Top + 2);
  EXPECT_EQ(clicks, 1);
  (void)panel.grab();  // draws without failing
}

// The callout leaves the box at the anchor facing its target and stops Distance
// pixels short of it; it starts hidden.
TEST(AnnotationCallout, AnchorAndDistance) {
  TAnnotationCallout callout(nullptr);
  EXPECT_FALSE(callout.Visible());
  EXPECT_FALSE(callout.Arrow().Visible());
  RecordingCanvas canvas;
  canvas.PrepareFrame(nullptr, false, {0, 0, 400, 300});
  const TRect box{10, 10, 60, 30};
  callout.SetXPosition(200);
  callout.SetYPosition(20);
  callout.DrawFor(canvas, box);
  EXPECT_TRUE(canvas.Log().empty()) << "nothing while hidden";
  callout.Arrow().SetVisible(true);
  callout.DrawFor(canvas, box);
  auto lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  // Right of the box, between its top and bottom: the right edge's middle.
  EXPECT_EQ(lines[0].points[0], (TPoint{60, 20}));
  EXPECT_EQ(lines[0].points[1], (TPoint{200, 20}));
  canvas.ClearLog();
  // The line is horizontal, so the whole distance comes off x: 200 - 40 = 160.
  callout.SetDistance(40);
  callout.DrawFor(canvas, box);
  lines = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[1], (TPoint{160, 20}));
  // Below and left: the bottom-left corner.
  EXPECT_EQ(TAnnotationCallout::AnchorPoint(box, {0, 100}), (TPoint{10, 30}));
  TAnnotationCallout copy(nullptr);
  copy.Assign(callout);
  EXPECT_EQ(copy.XPosition(), 200);
  EXPECT_EQ(copy.Distance(), 40);
  EXPECT_TRUE(copy.Arrow().Visible());
}

TEST_F(Annotations, CalloutArrowIsDrawnOnTheChart) {
  auto* a = new TAnnotationTool(&panel);
  panel.Tools().AddTool(a);
  a->SetText("Note");
  a->Callout().Arrow().SetVisible(true);
  a->Callout().Arrow().SetColor(clRed);
  a->Callout().SetXPosition(300);
  a->Callout().SetYPosition(200);
  const QImage image = panel.grab().toImage();
  tarv::testing::SaveScreenshot(image, "annotation_callout");
  const TRect box = a->LayoutBox().box;
  // The target lies right of and below the box, so the callout starts at the corner facing it.
  const TPoint from = TAnnotationCallout::AnchorPoint(box, {300, 200});
  EXPECT_EQ(from, (TPoint{box.Right, box.Bottom}));
  // A pixel half way along the arrow is red.
  const int mx = (from.x + 300) / 2, my = (from.y + 200) / 2;
  // The row above and the row below also count, since halving the coordinates and drawing a slope
  // both round to whole pixels.
  bool red = false;
  for (int dy = -1; dy <= 1; ++dy)
    red = red || (image.pixel(mx, my + dy) & 0xFFFFFF) == 0xFF0000;
  EXPECT_TRUE(red);
}

// An edge is taken a little inside the box as well: x 11 catches the left edge at 10, while 30 is
// the interior and gives -1.
TEST_F(Annotations, RectangleMovesAndResizesWithStops) {
  auto* r = new TRectangleTool(&panel);
  panel.Tools().AddTool(r);
  EXPECT_EQ(r->Shape().ShapeBounds, (TRect{10, 10, 59, 59}));
  EXPECT_EQ(r->EdgeAt(11, 30), 0);
  EXPECT_EQ(r->EdgeAt(30, 30), -1);
  // The left edge dragged past the right one stops 3 pixels before it.
  int resized = 0;
  // One drag must report one resize; the left edge then stands at 59 - 3 = 56.
  r->OnResized = [&](TRectangleTool&) { ++resized; };
  Down(11, 30);
  EXPECT_EQ(r->ResizeEdge, 0);
  Move(200, 30);
  EXPECT_TRUE(r->ChangedByMouse);
  Up(200, 30);
  EXPECT_EQ(r->Shape().ShapeBounds.Left, 56);
  EXPECT_EQ(r->Shape().ShapeBounds.Right, 59);
  EXPECT_EQ(resized, 1);
  // A press inside moves the box, keeping its size.
  r->Shape().ShapeBounds = {10, 10, 59, 59};
  // The box shifts by the mouse's way, 20 right and 10 down, so 10, 10, 59, 59 becomes 30, 20, 79,
  // 69.
  Down(30, 30);
  EXPECT_TRUE(r->Moving);
  Move(50, 40);
  Up(50, 40);
  EXPECT_EQ(r->Shape().ShapeBounds, (TRect{30, 20, 79, 69}));
  // The right button neither moves nor resizes it.
  Down(50, 40, mbRight);
  EXPECT_FALSE(r->Moving);
  EXPECT_EQ(r->ResizeEdge, -1);
  Move(90, 90);
  Up(90, 90, mbRight);
  EXPECT_EQ(r->Shape().ShapeBounds, (TRect{30, 20, 79, 69}));
}

}  // namespace
}  // namespace tarv::chart
