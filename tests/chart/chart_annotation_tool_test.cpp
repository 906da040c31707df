#include "chart/chart_annotation_tool.h"

#include <gtest/gtest.h>

#include "chart/chart_axis_panel.h"
#include "support/panel_mouse.h"

namespace tarv::chart {
namespace {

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
  a->OnClick = [&](TAnnotationTool&, TMouseButton, TShiftState, int, int) { ++clicks; };
  const AnnotationLayout top = a->LayoutBox();
  Down(top.box.Left + 2, top.box.Top + 2);
  Up(top.box.Left + 2, top.box.Top + 2);
  EXPECT_EQ(clicks, 1);
  (void)panel.grab();  // draws without failing
}

TEST_F(Annotations, RectangleMovesAndResizesWithStops) {
  auto* r = new TRectangleTool(&panel);
  panel.Tools().AddTool(r);
  EXPECT_EQ(r->Shape().ShapeBounds, (TRect{10, 10, 59, 59}));
  EXPECT_EQ(r->EdgeAt(11, 30), 0);
  EXPECT_EQ(r->EdgeAt(30, 30), -1);
  // The left edge dragged past the right one stops 3 pixels before it.
  int resized = 0;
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
