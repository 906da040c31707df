#pragma once
// The frame of a tool window without its widget: how thick the floating frame,
// caption and docked handle are, and so where the client area lies; where the
// caption, close button, grip bars and sizing zones are (window coordinates, origin
// at the window's outer top-left); how a caption too wide for its bar is cut; and
// the pending repaint requests of the frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/rect.h"
#include "widgets/dock_core.h"
#include "widgets/work_areas.h"

namespace tarv {

enum TabcDragHandle { adhSingle, adhDouble, adhNone };

// Parts of the floating frame to repaint.
inline constexpr unsigned kFramePart = 1;
inline constexpr unsigned kCaptionPart = 2;
inline constexpr unsigned kCloseButtonPart = 4;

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

// Hit-test answers.
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;
inline constexpr int HTCLOSE = 20;

// The floating frame of a window of width x height.
struct TFloatingFrame {
  int width = 0;
  int height = 0;
  bool resizable = true;
  bool showCaption = true;
  bool closeButton = true;
  int Fx() const { return FrameThickness(resizable); }
  int Ch() const { return SmallCaptionHeight(); }
  int ClientWidth() const { return width - 2 * Fx(); }
  TRect ClientRect() const;
  // The caption bar, without the close square when there is a close button (or with
  // it, `withCloseSquare`).
  TRect CaptionRect(bool withCloseSquare = false) const;
  TRect CloseButtonRect() const;
  // The sizing code (HTLEFT ...), HTCLIENT for the client area and the caption,
  // HTCLOSE for the close square, HTNOWHERE for the rest.
  int HitTest(TPoint p) const;
};

// The docked frame of a window whose client area is clientWidth x clientHeight.
struct TDockedFrame {
  TDockOrientation orientation = dorHorizontal;
  bool allowDrag = true;
  bool closeButtonWhenDocked = false;
  TabcDragHandle dragHandle = adhSingle;
  int clientWidth = 0;
  int clientHeight = 0;
  int Handle() const { return HandleSize(closeButtonWhenDocked, dragHandle); }
  TFrameInsets Insets() const { return DockedInsets(orientation, allowDrag, Handle()); }
  TRect ClientRect() const;
  std::vector<TRect> GripBars() const;
  TRect CloseButtonRect() const;
  TRect HandleArea() const;
  // HTCLOSE on the close button (when the dock lets windows be dragged), HTCLIENT
  // everywhere else: the border and the handle behave as client area.
  int HitTest(TPoint p) const;
};

// The caption as a bar `width` wide shows it: a text wider than the bar gets "..."
// and loses the characters before it until it fits or is 4 characters long.
std::u16string FitCaption(const std::u16string& text, int width,
                          const std::function<int(const std::u16string&)>& textWidth);

// Repaint requests of the frame: several in a row cost one repaint; an invisible
// window requests nothing.
class TFrameRedraws {
 public:
  // True when a repaint must be asked for (none was pending).
  bool PostFloating(unsigned parts, bool visible);
  bool PostDocked(bool visible);
  // The parts requested since the last take, and whether a docked repaint was.
  unsigned TakeFloating();
  bool TakeDocked();
  unsigned PendingFloating() const { return floating_; }
  bool PendingDocked() const { return docked_; }

 private:
  unsigned floating_ = 0;
  bool docked_ = false;
};

}  // namespace tarv
