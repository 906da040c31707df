/*
 * Computes the geometry of a tool window's frame, floating or docked: insets, caption, grip bars,
 * close button and hit tests. The insets come from system metrics and fixed handle sizes, and the
 * rectangles are built on them in window coordinates, so drawing and hit testing can share the
 * same numbers. A floating frame starts from the outer size and subtracts, while a docked one
 * starts from the client size and adds. TFrameRedraws separately gathers pending repaint requests
 * until they are taken.
 */
#include "widgets/tool_window_frame.h"

#include "platform/win_metrics.h"

namespace tarv {

// The horizontal metric is used for all four sides, so the frame is equally thick all round.
int FrameThickness(bool resizable) {
  return GetSystemMetrics(resizable ? SM_CXFRAME : SM_CXFIXEDFRAME);
}

int SmallCaptionHeight() { return GetSystemMetrics(SM_CYSMCAPTION); }

// A close button fixes the size at 14 whatever the handle style, even adhNone.
int HandleSize(bool closeButtonWhenDocked, TabcDragHandle handle) {
  if (closeButtonWhenDocked) return 14;
  switch (handle) {
    case adhSingle:
      return 6;
    case adhDouble:
      return 9;
    case adhNone:
      return 0;
  }
  return 0;
}

int GripStart(bool closeButtonWhenDocked, TabcDragHandle handle) {
  switch (handle) {
    case adhSingle:
      return closeButtonWhenDocked ? 5 : 1;
    case adhDouble:
      return closeButtonWhenDocked ? 3 : 2;
    case adhNone:
      return 0;
  }
  return 0;
}

// The caption is counted in the top inset: a frame of 4 with a caption of 18 gives 4, 22, 4, 4.
TFrameInsets FloatingInsets(bool resizable, bool showCaption) {
  const int f = FrameThickness(resizable);
  const int ch = showCaption ? SmallCaptionHeight() : 0;
  return {f, f + ch, f, f};
}

// The handle lies along the top in a vertical dock and along the left otherwise. A handle of 9
// makes that side 11 and leaves the others at 2.
TFrameInsets DockedInsets(TDockOrientation orientation, bool allowDrag, int handleSize) {
  TFrameInsets r{2, 2, 2, 2};
  if (allowDrag) {
    if (orientation == dorVertical) {
      r.top += handleSize;
    } else {
      r.left += handleSize;
    }
  }
  return r;
}

}  // namespace tarv

namespace tarv {
namespace {

// Right and bottom are exclusive, so rectangles that touch never both claim a point.
bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

}  // namespace

TRect TFloatingFrame::ClientRect() const {
  const TFrameInsets i = FloatingInsets(resizable, showCaption);
  return {i.left, i.top, width - i.right, height - i.bottom};
}

TRect TFloatingFrame::CaptionRect(bool withCloseSquare) const {
  const int fx = Fx();
  const int fy = fx;
  TRect r{fx, fy, fx + ClientWidth(), fy + Ch() - 1};
  if (closeButton && !withCloseSquare) r.Right -= Ch() - 1;
  return r;
}

// A square with sides of Ch() - 1 at the right end, exactly the part CaptionRect cuts off. With
// Fx() 4, ClientWidth() 200 and Ch() 18 it spans 187 to 204 across and 4 to 21 down.
TRect TFloatingFrame::CloseButtonRect() const {
  const int fx = Fx();
  const int fy = fx;
  const int cw = ClientWidth();
  return {fx + cw - Ch() + 1, fy, fx + cw, fy + Ch() - 1};
}

// The order decides overlaps: client, then caption, then borders. The caption answers HTCLIENT, so
// presses there arrive as client mouse messages instead of starting the system's own move.
int TFloatingFrame::HitTest(TPoint p) const {
  if (Contains(ClientRect(), p)) return HTCLIENT;
  if (showCaption && Contains(CaptionRect(true), p)) {
    return closeButton && Contains(CloseButtonRect(), p) ? HTCLOSE : HTCLIENT;
  }
  if (!resizable) return HTNOWHERE;
  const int fx = Fx();
  const int fy = fx;
  // The corner zones are as long as a caption and a frame, with or without a caption.
  const int e = Ch() + fx - 1;
  // Corners reach along both edges. With fx 4 and Ch() 18, e is 21: on the left border, row 20 is
  // still the top-left corner and row 21 is the plain left edge.
  if (p.X >= 0 && p.X < fx) return p.Y < e ? HTTOPLEFT : p.Y >= height - e ? HTBOTTOMLEFT : HTLEFT;
  if (p.X >= width - fx - 1 && p.X < width) return p.Y < e ? HTTOPRIGHT : p.Y >= height - e ? HTBOTTOMRIGHT : HTRIGHT;
  if (p.Y >= 0 && p.Y < fy) return p.X < e ? HTTOPLEFT : p.X >= width - e ? HTTOPRIGHT : HTTOP;
  if (p.Y >= height - fy - 1 && p.Y < height) return p.X < e ? HTBOTTOMLEFT : p.X >= width - e ? HTBOTTOMRIGHT : HTBOTTOM;
  return HTNOWHERE;
}

TRect TDockedFrame::ClientRect() const {
  const TFrameInsets i = Insets();
  return {i.left, i.top, i.left + clientWidth, i.top + clientHeight};
}

std::vector<TRect> TDockedFrame::GripBars() const {
  const int count = dragHandle == adhSingle ? 1 : dragHandle == adhDouble ? 2 : 0;
  const bool horizontal = orientation != dorVertical;
  // The far end of the client across the bars, counting the border of 2 before it.
  const int c = (horizontal ? clientHeight : clientWidth) + 2;
  int acrossFrom = 2;
  int acrossTo = c;
  // Shortens the bars to clear the close button, which sits at the top of a left handle and at the
  // right end of a top one.
  if (closeButtonWhenDocked) {
    if (horizontal) {
      acrossFrom = Handle();
    } else {
      acrossTo = c - Handle() + 2;
    }
  }
  std::vector<TRect> bars;
  // Each bar is 3 pixels thick and the next follows directly. A double handle without a close
  // button starts at 2 + 2 = 4, so its bars cover 4 to 7 and 7 to 10.
  int along = GripStart(closeButtonWhenDocked, dragHandle) + 2;
  for (int i = 0; i < count; ++i, along += 3) {
    if (horizontal) {
      bars.push_back({along, acrossFrom, along + 3, acrossTo});
    } else {
      bars.push_back({acrossFrom, along, acrossTo, along + 3});
    }
  }
  return bars;
}

TRect TDockedFrame::CloseButtonRect() const {
  // A Handle() of 14 gives a button of 11. In a vertical dock with a client 100 wide it runs from
  // 91 to 102, ending level with the client's right edge.
  const int s = Handle() - 3;
  if (orientation == dorVertical) {
    const int left = clientWidth - s + 2;
    return {left, 3, left + s, 3 + s};
  }
  return {3, 2, 3 + s, 2 + s};
}

TRect TDockedFrame::HandleArea() const {
  if (orientation == dorVertical) return {2, 2, clientWidth + 2, Handle() + 2};
  return {2, 2, Handle() + 2, clientHeight + 2};
}

int TDockedFrame::HitTest(TPoint p) const {
  if (Contains(ClientRect(), p)) return HTCLIENT;
  if (closeButtonWhenDocked && allowDrag && Contains(CloseButtonRect(), p)) return HTCLOSE;
  return HTCLIENT;
}

// Removes the character just before the dots until the text fits: "Tools..." becomes "Tool...". It
// stops at one character and the dots, so the result can still be wider than asked.
std::u16string FitCaption(const std::u16string& text, int width,
                          const std::function<int(const std::u16string&)>& textWidth) {
  if (textWidth(text) <= width) return text;
  std::u16string s = text + u"...";
  while (s.size() > 4 && textWidth(s) > width) s.erase(s.size() - 4, 1);
  return s;
}

// Returns true only when nothing of either kind was pending, so a caller can queue a single
// repaint for several requests. Bits above the lowest three are dropped, and a request with none
// left returns false.
bool TFrameRedraws::PostFloating(unsigned parts, bool visible) {
  if (!visible) return false;
  const bool first = floating_ == 0 && !docked_;
  floating_ |= parts & 7u;
  return first && floating_ != 0;
}

bool TFrameRedraws::PostDocked(bool visible) {
  if (!visible) return false;
  const bool first = floating_ == 0 && !docked_;
  docked_ = true;
  return first;
}

// Clears only the floating parts. Until the docked flag is taken as well, a new request still
// counts as not the first.
unsigned TFrameRedraws::TakeFloating() {
  const unsigned parts = floating_;
  floating_ = 0;
  return parts;
}

bool TFrameRedraws::TakeDocked() {
  const bool d = docked_;
  docked_ = false;
  return d;
}

}  // namespace tarv
