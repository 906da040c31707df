#include "widgets/tool_window_frame.h"

#include "platform/win_metrics.h"

namespace tarv {

int FrameThickness(bool resizable) {
  return GetSystemMetrics(resizable ? SM_CXFRAME : SM_CXFIXEDFRAME);
}

int SmallCaptionHeight() { return GetSystemMetrics(SM_CYSMCAPTION); }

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

TFrameInsets FloatingInsets(bool resizable, bool showCaption) {
  const int f = FrameThickness(resizable);
  const int ch = showCaption ? SmallCaptionHeight() : 0;
  return {f, f + ch, f, f};
}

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
