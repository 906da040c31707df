#pragma once
// Moving and resizing a tool window without its widget. The move and the resize are
// state machines fed with the pointer (screen coordinates), Ctrl, Escape and button
// events; what they show goes to an outline sink, the docks and work areas come
// from an environment. The widget (tool_window.h) feeds them from the press's mouse
// grab; tests feed them by hand.
#include <memory>
#include <vector>

#include "platform/rect.h"
#include "widgets/dock_core.h"
#include "widgets/tool_window_core.h"
#include "widgets/work_areas.h"

namespace tarv {

// a * b / c rounded to the nearest, halves away from zero; -1 when c is 0 or the
// result leaves the int range.
int MulDiv(int a, int b, int c);

// One control of the form, for the search of docks: children by index.
struct TDockSearchNode {
  TDockCore* dock = nullptr;  // the control is a dock
  bool skip = false;          // the tool window itself, inside it, or not showing
  bool windowed = true;
  std::vector<int> children;
};
// The docks a window may be dropped on, innermost first, siblings top, bottom,
// left, right: docks that allow dragging and whose position is in `dockableTo`.
std::vector<TDockCore*> CollectDockCandidates(const std::vector<TDockSearchNode>& nodes, int root,
                                              TabcDockableTo dockableTo);

// The outer size a window would have floating (dock none) or in each dock.
struct TDragSize {
  TDockCore* dock = nullptr;
  int width = 0;
  int height = 0;
  friend bool operator==(const TDragSize&, const TDragSize&) = default;
};
std::vector<TDragSize> DragSizes(TToolWindowCore& window, const std::vector<TDockCore*>& candidates);

// The four bars of a ring `thickness` wide inside r (the inner rectangle clipped
// to r); none for an empty r.
std::vector<TRect> RingRects(const TRect& r, int thickness);

// What a drag shows: the outline (screen coordinates) with its ring thickness, or
// none; the "no" cursor while the window can go nowhere.
class TDragOutlineSink {
 public:
  virtual ~TDragOutlineSink() = default;
  virtual void ShowOutline(const TRect& r, int thickness) = 0;
  virtual void HideOutline() = 0;
  virtual void SetNoCursor(bool on) = 0;
};

// What a drag asks of the desktop and the docks.
class TDragEnvironment {
 public:
  virtual ~TDragEnvironment() = default;
  virtual TWorkAreas WorkAreas() const = 0;
  // The dock's window rectangle on the screen, and its client area's origin there.
  virtual TRect DockScreenRect(TDockCore* dock) const = 0;
  virtual TPoint DockClientOrigin(TDockCore* dock) const = 0;
  // OnRequestDock, Accept coming in True.
  virtual bool RequestDock(TDockCore* dock) = 0;
};

// DragMove: grabbed at `grab` (window coordinates), Ctrl held or not at the start.
class TDragMoveTracker {
 public:
  TDragMoveTracker(TToolWindowCore& window, TPoint grab, bool ctrlHeld, std::vector<TDockCore*> candidates,
                   TDragEnvironment& env, TDragOutlineSink& sink);
  ~TDragMoveTracker();

  // The first step at the start, then one per pointer move.
  void Track(TPoint cursor);
  void CtrlChanged(bool down);
  // Escape, another left press or a double click: ends without accepting.
  void Cancel();
  // The left button released: ends accepting.
  void Release();
  bool Ended() const { return ended_; }
  bool Accepted() const { return accepted_; }
  // After an accepted end with an outline: docks or floats the window there.
  void Finish();

  TDockCore* CurrentDock() const { return current_dock_; }
  // Empty: no outline.
  const TRect& Outline() const { return outline_; }
  bool Thin() const { return current_dock_ != nullptr; }
  bool NoCursor() const { return no_cursor_; }
  const std::vector<TDragSize>& Sizes() const { return sizes_; }
  bool DockAccepts(TDockCore* dock, TPoint cursor) const;

 private:
  TRect OutlineAt(TPoint p, const TDragSize& size) const;
  const TDragSize& SizeOf(TDockCore* dock) const;
  void End(bool accepted);
  void Draw();

  TToolWindowCore& window_;
  TPoint grab_;
  int extent_x_;
  int extent_y_;
  bool prevent_docking_;
  bool cannot_float_;
  std::vector<TDockCore*> candidates_;
  std::vector<TDragSize> sizes_;
  TDragEnvironment& env_;
  TDragOutlineSink& sink_;
  TPoint cursor_;
  TDockCore* current_dock_ = nullptr;
  TRect outline_;
  bool no_cursor_ = false;
  bool shown_ = false;
  bool ended_ = false;
  bool accepted_ = false;
};

// DragResize with the sizing handle (0 left, 1 right, 2 top, 3 top-left, 4
// top-right, 5 bottom, 6 bottom-left, 7 bottom-right), from the cursor at `start`.
class TResizeTracker {
 public:
  TResizeTracker(TToolWindowCore& window, int handle, TPoint start, TDragOutlineSink& sink);
  ~TResizeTracker();
  void Track(TPoint cursor);
  void Cancel();
  void Release();
  bool Ended() const { return ended_; }
  bool Accepted() const { return accepted_; }
  // After the end: ResizeFinished; accepted, the window takes the new bounds.
  void Finish();
  const TRect& NewBounds() const { return new_; }
  const TRect& Starting() const { return starting_; }
  int MinWidth() const { return min_width_; }
  int MinHeight() const { return min_height_; }

 private:
  void End(bool accepted);
  TToolWindowCore& window_;
  TPoint start_;
  TPoint last_;
  TDragOutlineSink& sink_;
  TRect starting_;
  TRect new_;
  int min_width_ = 0;
  int min_height_ = 0;
  bool horizontal_ = false;
  bool from_left_ = false;
  bool vertical_ = false;
  bool from_top_ = false;
  bool ended_ = false;
  bool accepted_ = false;
  bool finished_ = false;
};

}  // namespace tarv
