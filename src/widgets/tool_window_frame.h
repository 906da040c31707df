#pragma once
// The frame of a tool window without its widget: how thick the floating frame,
// caption and docked handle are, and so where the client area lies.
#include "platform/rect.h"
#include "widgets/dock_core.h"

namespace tarv {

enum TabcDragHandle { adhSingle, adhDouble, adhNone };

// The frame around the client area, per side.
struct TFrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return left + right; }
  int Height() const { return top + bottom; }
  friend bool operator==(const TFrameInsets&, const TFrameInsets&) = default;
};

// Floating frame thickness (both axes): the sizing frame when resizable.
int FrameThickness(bool resizable);
// The small caption bar's height.
int SmallCaptionHeight();
// Thickness of the docked handle area, and where its first grip bar starts inside
// it (before the 2-pixel border).
int HandleSize(bool closeButtonWhenDocked, TabcDragHandle handle);
int GripStart(bool closeButtonWhenDocked, TabcDragHandle handle);

// The floating frame: fx on the sides and bottom, fy plus the caption on top.
TFrameInsets FloatingInsets(bool resizable, bool showCaption);
// The docked frame: 2 on every side, and the handle at the start of the row
// direction when the dock lets windows be dragged.
TFrameInsets DockedInsets(TDockOrientation orientation, bool allowDrag, int handleSize);

}  // namespace tarv
