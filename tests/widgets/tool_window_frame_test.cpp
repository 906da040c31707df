/*
 * Checks the pure geometry of the tool window's frame: where the client area, caption, close
 * button and drag handle lie and which hit code a point gets, first floating and then docked. The
 * frame structs are filled with sizes and flags and compute each rectangle from them on request,
 * so a test can flip one flag and ask again. Two smaller helpers follow, one cutting captions to
 * the width of the bar and one merging repaint requests until they are taken.
 */
#include "widgets/tool_window_frame.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(ToolWindowFrame, FixedFloatingFrameCaptionAndCloseSquare) {
  for (int cw : {100, 417}) {
    TFloatingFrame f{cw + 6, 200, false, true, true};
    // A fixed frame is 3 pixels wide. The caption bar is 14 high with one row of frame beneath, so
    // the client starts at 3 + 14 + 1 = 18. The two widths show that the button follows the right
    // edge.
    EXPECT_EQ(f.ClientRect(), (TRect{3, 18, 3 + cw, 197}));
    EXPECT_EQ(f.CaptionRect(), (TRect{3, 3, 3 + cw - 14, 17}));
    EXPECT_EQ(f.CloseButtonRect(), (TRect{3 + cw - 14, 3, 3 + cw, 17}));
    EXPECT_EQ(f.HitTest({5, 16}), HTCLIENT);          // caption
    EXPECT_EQ(f.HitTest({5, 17}), HTNOWHERE);         // the row below it is frame
    EXPECT_EQ(f.HitTest({3 + cw - 1, 3}), HTCLOSE);
    EXPECT_EQ(f.HitTest({3 + cw - 15, 3}), HTCLIENT);
    // Without a close button the caption takes the whole bar.
    f.closeButton = false;
    EXPECT_EQ(f.CaptionRect(), (TRect{3, 3, 3 + cw, 17}));
    EXPECT_EQ(f.HitTest({3 + cw - 1, 3}), HTCLIENT);
  }
}

TEST(ToolWindowFrame, HitTestOfAResizableFloatingWindow) {
  const TFloatingFrame f{425, 312, true, true, true};
  struct Case {
    TPoint p;
    int code;
  };
  // The frame is 4 pixels wide, and a corner zone reaches 18 along each side, so x = 17 on the top
  // edge is still the corner and x = 18 is not. From the far ends the zones begin at 425 - 18 =
  // 407 and 312 - 18 = 294.
  const Case cases[] = {
      {{1, 10}, HTTOPLEFT},      {{422, 40}, HTRIGHT},         {{420, 40}, HTCLIENT},   {{0, 17}, HTTOPLEFT},
      {{0, 18}, HTLEFT},         {{3, 293}, HTLEFT},           {{3, 294}, HTBOTTOMLEFT}, {{424, 0}, HTTOPRIGHT},
      {{421, 311}, HTBOTTOMRIGHT}, {{200, 0}, HTTOP},          {{17, 2}, HTTOPLEFT},    {{18, 2}, HTTOP},
      {{407, 2}, HTTOPRIGHT},    {{200, 307}, HTCLIENT},       {{200, 308}, HTBOTTOM},  {{406, 311}, HTBOTTOM},
      {{407, 311}, HTBOTTOMRIGHT}, {{100, 10}, HTCLIENT},      {{410, 10}, HTCLOSE},    {{100, 18}, HTNOWHERE},
      {{-1, 10}, HTNOWHERE},     {{425, 10}, HTNOWHERE},
  };
  for (const Case& c : cases) EXPECT_EQ(f.HitTest(c.p), c.code) << c.p.X << "," << c.p.Y;
}

TEST(ToolWindowFrame, HitTestWithoutResizingOrCaption) {
  const TFloatingFrame fixed{423, 310, false, true, true};
  // Without resizing the border gives no sizing codes, so a press there cannot start a resize.
  EXPECT_EQ(fixed.HitTest({1, 10}), HTNOWHERE);
  EXPECT_EQ(fixed.HitTest({422, 40}), HTNOWHERE);
  EXPECT_EQ(fixed.HitTest({100, 1}), HTNOWHERE);
  // No caption: the corner zones stay a caption and a frame long.
  const TFloatingFrame bare{425, 297, true, false, true};
  EXPECT_EQ(bare.ClientRect(), (TRect{4, 4, 421, 293}));
  EXPECT_EQ(bare.HitTest({1, 17}), HTTOPLEFT);
  EXPECT_EQ(bare.HitTest({1, 18}), HTLEFT);
  EXPECT_EQ(bare.HitTest({17, 1}), HTTOPLEFT);
  EXPECT_EQ(bare.HitTest({410, 5}), HTCLIENT);  // no close square either
}

TEST(ToolWindowFrame, DockedHandleSizesAndGripStarts) {
  struct Case {
    bool close;
    TabcDragHandle handle;
    int size;
    int grip;
  };
  // The close button sets the handle at 14 whatever the grip style, even with no grip. Without it
  // the grip alone decides the size.
  const Case cases[] = {{false, adhSingle, 6, 1}, {false, adhDouble, 9, 2}, {false, adhNone, 0, 0},
                        {true, adhSingle, 14, 5}, {true, adhDouble, 14, 3}, {true, adhNone, 14, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(HandleSize(c.close, c.handle), c.size);
    EXPECT_EQ(GripStart(c.close, c.handle), c.grip);
  }
}

TEST(ToolWindowFrame, DockedInATopDock) {
  TDockedFrame f{dorHorizontal, true, false, adhDouble, 100, 20};
  // The 9 pixel double handle plus a 2 pixel border on both sides makes 13. The grip begins 2 into
  // the handle, at 2 + 2 = 4, with two bars of 3 pixels.
  EXPECT_EQ(f.Insets().Width(), 13);
  EXPECT_EQ(f.Insets().Height(), 4);
  EXPECT_EQ(f.GripBars(), (std::vector<TRect>{{4, 2, 7, 22}, {7, 2, 10, 22}}));
  EXPECT_EQ(f.HandleArea(), (TRect{2, 2, 11, 22}));

  f.closeButtonWhenDocked = true;
  EXPECT_EQ(f.Insets().Width(), 18);
  // The grip gives way to the button: the button ends at row 13 and the bars start at 14, one row
  // lower.
  EXPECT_EQ(f.GripBars(), (std::vector<TRect>{{5, 14, 8, 22}, {8, 14, 11, 22}}));
  EXPECT_EQ(f.CloseButtonRect(), (TRect{3, 2, 14, 13}));
  EXPECT_EQ(f.HitTest({5, 5}), HTCLOSE);
  EXPECT_EQ(f.HitTest({5, 15}), HTCLIENT);
  f.dragHandle = adhNone;
  EXPECT_EQ(f.Insets().Width(), 18);
  EXPECT_TRUE(f.GripBars().empty());
  EXPECT_EQ(f.CloseButtonRect(), (TRect{3, 2, 14, 13}));

  // The dock forbids dragging: a 2-pixel border, and presses on it are the window's.
  f.allowDrag = false;
  EXPECT_EQ(f.Insets(), (TFrameInsets{2, 2, 2, 2}));
  EXPECT_EQ(f.HitTest({5, 5}), HTCLIENT);
  EXPECT_EQ(f.HitTest({0, 0}), HTCLIENT);
}

TEST(ToolWindowFrame, DockedInALeftDock) {
  TDockedFrame f{dorVertical, true, true, adhSingle, 40, 100};
  // In a vertical dock the handle lies on top, so its 14 pixels go to the top inset, 2 + 14 = 16.
  // The button moves to the right end and the grip stops one pixel short of it, at 30.
  EXPECT_EQ(f.Insets(), (TFrameInsets{2, 16, 2, 2}));
  EXPECT_EQ(f.CloseButtonRect(), (TRect{31, 3, 42, 14}));
  EXPECT_EQ(f.GripBars(), (std::vector<TRect>{{2, 7, 30, 10}}));
  EXPECT_EQ(f.HandleArea(), (TRect{2, 2, 42, 16}));
}

TEST(ToolWindowFrame, CaptionsTooWideAreCut) {
  // Every character 6 pixels wide.
  auto width = [](const std::u16string& s) { return static_cast<int>(s.size()) * 6; };
  struct Case {
    std::u16string text;
    int bar;
    std::u16string shown;
  };
  // At 60 pixels ten characters fit, seven of text and three dots; at 59 just nine do. A text that
  // fits exactly, 8 * 6 = 48, is left whole. The minimum may exceed the bar, and an empty text
  // gets no dots.
  const Case cases[] = {
      {u"IP decay", 48, u"IP decay"},
      {u"IP decay, record 12", 60, u"IP deca..."},
      {u"IP decay, record 12", 59, u"IP dec..."},
      {u"IP decay", 10, u"I..."},
      {u"IP", 6, u"I..."},  // never under 4 characters in all
      {u"", 0, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(FitCaption(c.text, c.bar, width), c.shown) << c.bar;
}

TEST(ToolWindowFrame, RedrawRequestsMerge) {
  TFrameRedraws r;
  EXPECT_FALSE(r.PostFloating(kCaptionPart, false));  // invisible: nothing
  EXPECT_EQ(r.PendingFloating(), 0u);
  // A post returns true when nothing was pending before it, which tells the caller to schedule one
  // repaint. Later parts join the pending set, and taking it clears the set for the next round.
  EXPECT_TRUE(r.PostFloating(kCaptionPart, true));
  EXPECT_FALSE(r.PostFloating(kCaptionPart, true));
  EXPECT_FALSE(r.PostFloating(kCloseButtonPart, true));
  EXPECT_EQ(r.TakeFloating(), kCaptionPart | kCloseButtonPart);
  EXPECT_EQ(r.TakeFloating(), 0u);
  EXPECT_TRUE(r.PostDocked(true));
  EXPECT_FALSE(r.PostDocked(true));
  EXPECT_TRUE(r.TakeDocked());
  EXPECT_FALSE(r.TakeDocked());
}

}  // namespace
}  // namespace tarv
