/*
 * Works out where a dragged tool window may go and what outline to show, then applies the result
 * when the drag ends. CollectDockCandidates lists the docks and DragSizes gives the outer size the
 * window would have floating or in each one; TDragMoveTracker uses both to choose a target on
 * every step. TResizeTracker does the same job for a sizing handle, moving edges of the starting
 * bounds. In both trackers the window keeps its place until Finish: Track only updates the
 * outline, Cancel or Release ends the drag once, and Finish does nothing before that end.
 */
#include "widgets/tool_window_drag.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarv {
namespace {

TRect Offset(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// Walks depth first and adds a node after its children, so inner docks come before the dock that
// holds them. Dock children are visited in four passes, one per position, which gives the sibling
// order whatever the order of the indexes.
void CollectDocksIn(const std::vector<TDockSearchNode>& nodes, int index, TabcDockableTo dockableTo,
                    std::vector<TDockCore*>& out) {
  if (index < 0 || index >= static_cast<int>(nodes.size())) return;
  const TDockSearchNode& n = nodes[static_cast<std::size_t>(index)];
  // A skipped node drops its whole subtree, so docks inside the dragged window are not offered as
  // its targets.
  if (n.skip) return;
  for (TabcDockPosition pos : {adpTop, adpBottom, adpLeft, adpRight}) {
    for (int c : n.children) {
      const TDockSearchNode& child = nodes[static_cast<std::size_t>(c)];
      if (child.dock && child.dock->Position() == pos) CollectDocksIn(nodes, c, dockableTo, out);
    }
  }
  for (int c : n.children) {
    const TDockSearchNode& child = nodes[static_cast<std::size_t>(c)];
    if (!child.dock && child.windowed) CollectDocksIn(nodes, c, dockableTo, out);
  }
  // The test comes after the descent, so a dock that is refused here can still contribute the
  // docks inside it.
  if (n.dock && n.dock->AllowDrag() && DockableTo(dockableTo, n.dock->Position())) out.push_back(n.dock);
}

}  // namespace

// The 64-bit product cannot overflow for int inputs. Working on magnitudes and adding half the
// divisor does the rounding: MulDiv(199, 50, 99) is (9950 + 49) / 99 = 101, and the sign is put
// back at the end.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t p = std::int64_t{a} * b;
  std::int64_t q = c;
  const bool negative = (p < 0) != (q < 0);
  p = p < 0 ? -p : p;
  q = q < 0 ? -q : q;
  const std::int64_t r = (p + q / 2) / q;
  if (r > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(negative ? -r : r);
}

std::vector<TDockCore*> CollectDockCandidates(const std::vector<TDockSearchNode>& nodes, int root,
                                              TabcDockableTo dockableTo) {
  std::vector<TDockCore*> out;
  CollectDocksIn(nodes, root, dockableTo, out);
  return out;
}

std::vector<TDragSize> DragSizes(TToolWindowCore& window, const std::vector<TDockCore*>& candidates) {
  std::vector<TDragSize> sizes;
  const TDockOrientation current = window.CurrentOrientation();
  const TFrameInsets floating = FloatingInsets(window.Resizable(), window.ShowCaption());
  const TClientSize f = window.LayoutClient(false, current, nullptr);
  // The floating size must stay the first entry, because SizeOf falls back to it.
  sizes.push_back({nullptr, f.width + floating.Width(), f.height + floating.Height()});
  const int handle = HandleSize(window.CloseButtonWhenDocked(), window.DragHandle());
  for (TDockCore* dock : candidates) {
    // The dock the window already sits in keeps the present client size; other docks need a trial
    // layout.
    TClientSize c = dock == window.DockedTo() ? TClientSize{window.ClientWidth(), window.ClientHeight()}
                                               : window.LayoutClient(false, current, dock);
    // Measured with the handle whatever the dock's AllowDrag.
    const TFrameInsets frame = DockedInsets(dock->Orientation(), true, handle);
    sizes.push_back({dock, c.width + frame.Width(), c.height + frame.Height()});
  }
  return sizes;
}

// The top and bottom bars take the full width and the side bars only the height between them, so
// no pixel is covered twice. When the ring is too thick for r the inner rectangle collapses: a 10
// by 4 rectangle with thickness 3 gives a top bar of 3 rows, a bottom bar of 1 and no side bars.
std::vector<TRect> RingRects(const TRect& r, int thickness) {
  if (r.IsEmpty() || thickness <= 0) return {};
  TRect inner{r.Left + thickness, r.Top + thickness, r.Right - thickness, r.Bottom - thickness};
  inner.Left = std::min(inner.Left, r.Right);
  inner.Top = std::min(inner.Top, r.Bottom);
  inner.Right = std::max(inner.Right, inner.Left);
  inner.Bottom = std::max(inner.Bottom, inner.Top);
  std::vector<TRect> bars;
  auto add = [&bars](TRect b) {
    if (!b.IsEmpty()) bars.push_back(b);
  };
  add({r.Left, r.Top, r.Right, inner.Top});
  add({r.Left, inner.Bottom, r.Right, r.Bottom});
  add({r.Left, inner.Top, inner.Left, inner.Bottom});
  add({inner.Right, inner.Top, r.Right, inner.Bottom});
  return bars;
}

// ---- moving

TDragMoveTracker::TDragMoveTracker(TToolWindowCore& window, TPoint grab, bool ctrlHeld,
                                   std::vector<TDockCore*> candidates, TDragEnvironment& env, TDragOutlineSink& sink)
    : window_(window),
      grab_(grab),
      extent_x_(window.Width() - 1),
      extent_y_(window.Height() - 1),
      prevent_docking_(ctrlHeld),
      cannot_float_(window.DockMode() != admCanFloat),
      env_(env),
      sink_(sink) {
  // In this mode the only possible target is the dock the window is in now. A floating window gets
  // no candidates at all.
  if (window.DockMode() == admCannotFloatOrChangeDocks) {
    if (window.DockedTo()) candidates_.push_back(window.DockedTo());
  } else {
    candidates_ = std::move(candidates);
  }
  // Sizes are measured once, after the candidates are settled, and reused for every step of the
  // drag.
  sizes_ = DragSizes(window, candidates_);
}

TDragMoveTracker::~TDragMoveTracker() {
  if (shown_) sink_.HideOutline();
  if (no_cursor_) sink_.SetNoCursor(false);
}

const TDragSize& TDragMoveTracker::SizeOf(TDockCore* dock) const {
  for (const TDragSize& s : sizes_) {
    if (s.dock == dock) return s;
  }
  return sizes_.front();
}

// Keeps the cursor at the same relative place in the outline when the size changes. Grabbed at 50
// in a window 200 wide, an outline 100 wide starts MulDiv(99, 50, 199) = 25 pixels left of the
// cursor.
TRect TDragMoveTracker::OutlineAt(TPoint p, const TDragSize& size) const {
  const int left = p.X - MulDiv(size.width - 1, grab_.X, extent_x_);
  const int top = p.Y - MulDiv(size.height - 1, grab_.Y, extent_y_);
  return {left, top, left + size.width, top + size.height};
}

bool TDragMoveTracker::DockAccepts(TDockCore* dock, TPoint p) const {
  const TRect outline = OutlineAt(p, SizeOf(dock));
  TRect d = env_.DockScreenRect(dock);
  const bool vertical = dock->Orientation() == dorVertical;
  if (d.Width() == 0 || d.Height() == 0) {
    // An empty dock is given a pixel on both sides across its rows.
    if (vertical) {
      --d.Left;
      ++d.Right;
    } else {
      --d.Top;
      ++d.Bottom;
    }
  }
  // Shares a reach of 32 pixels between the two sides by where the window was grabbed. Grabbed at
  // its left edge, ax is 0 and the cursor may be up to 32 pixels left of the dock; at its right
  // edge, ax is 32 and the reach lies on the right. The 20 pixels for the height work the same
  // way.
  const int ax = MulDiv(32, grab_.X, extent_x_);
  if (p.X < d.Left - (32 - ax) || p.X > d.Right - 1 + ax) return false;
  // A vertical dock gets no reach beyond its ends: the cursor must be level with it.
  if (vertical && (p.Y < d.Top || p.Y >= d.Bottom)) return false;
  const int ay = MulDiv(20, grab_.Y, extent_y_);
  if (p.Y < d.Top - (20 - ay) || p.Y > d.Bottom - 1 + ay) return false;
  return Intersects(outline, d);
}

void TDragMoveTracker::Track(TPoint cursor) {
  if (ended_) return;
  cursor_ = cursor;
  TPoint p = cursor;
  current_dock_ = nullptr;
  if (!prevent_docking_) {
    // The first candidate that fits and is granted wins, so the innermost-first order matters.
    // RequestDock is asked only after the geometry fits, and a refusal passes on to the next dock.
    for (TDockCore* dock : candidates_) {
      if (!DockAccepts(dock, p)) continue;
      if (env_.RequestDock(dock)) {
        current_dock_ = dock;
        break;
      }
    }
  }
  const TWorkAreas areas = env_.WorkAreas();
  if (!current_dock_) {
    const TRect w = areas.WorkAreaOfPoint(p);
    // The inner max keeps the upper bound from falling below the lower one on an empty work area,
    // which std::clamp does not allow.
    p.X = std::clamp(p.X, w.Left, std::max(w.Left, w.Right - 1));
    p.Y = std::clamp(p.Y, w.Top, std::max(w.Top, w.Bottom - 1));
  }
  outline_ = OutlineAt(p, SizeOf(current_dock_));
  if (!current_dock_) {
    // Held within reach: some of it stays on the work area, the caption below its top.
    const TRect w = areas.WorkAreaOfPoint(p);
    const TFrameInsets frame = FloatingInsets(window_.Resizable(), window_.ShowCaption());
    const int fx = frame.left;
    const int fy = frame.bottom;
    const TRect inner{w.Left + fx + 4, w.Top + fy + 4, w.Right - fx - 4, w.Bottom - fy - 4};
    if (outline_.Bottom < inner.Top) outline_ = Offset(outline_, 0, inner.Top - outline_.Bottom);
    if (outline_.Top > inner.Bottom) outline_ = Offset(outline_, 0, inner.Bottom - outline_.Top);
    if (outline_.Right < inner.Left) outline_ = Offset(outline_, inner.Left - outline_.Right, 0);
    if (outline_.Left > inner.Right) outline_ = Offset(outline_, inner.Right - outline_.Left, 0);
    // Applied last, so it overrides the vertical shifts above. With a frame of 4, a caption of 18
    // and a work area starting at 0, highest is -18, which leaves 4 of the 22 rows above the
    // client in view.
    const int highest = w.Top - frame.top + 4;
    if (outline_.Top < highest) outline_ = Offset(outline_, 0, highest - outline_.Top);
  }
  const bool noWhere = cannot_float_ && !current_dock_;
  // An empty outline makes Draw hide the ring and Finish leave the window alone.
  if (noWhere) outline_ = {};
  if (noWhere != no_cursor_) {
    no_cursor_ = noWhere;
    sink_.SetNoCursor(noWhere);
  }
  Draw();
}

void TDragMoveTracker::Draw() {
  if (outline_.IsEmpty()) {
    if (shown_) sink_.HideOutline();
    shown_ = false;
    return;
  }
  const int thickness = current_dock_ ? 1 : FrameThickness(window_.Resizable());
  sink_.ShowOutline(outline_, thickness);
  shown_ = true;
}

// Repeated key events with the same state are ignored. A real change runs the step again at the
// last cursor, so the outline switches without a pointer move.
void TDragMoveTracker::CtrlChanged(bool down) {
  if (ended_ || down == prevent_docking_) return;
  prevent_docking_ = down;
  Track(cursor_);
}

void TDragMoveTracker::Cancel() { End(false); }

void TDragMoveTracker::Release() { End(true); }

// The first end counts and later calls change nothing. The outline and current dock are kept,
// since Finish reads them.
void TDragMoveTracker::End(bool accepted) {
  if (ended_) return;
  ended_ = true;
  accepted_ = accepted;
  if (shown_) sink_.HideOutline();
  shown_ = false;
  if (no_cursor_) sink_.SetNoCursor(false);
  no_cursor_ = false;
}

void TDragMoveTracker::Finish() {
  if (!ended_ || !accepted_ || outline_.IsEmpty()) return;
  if (current_dock_) {
    TDockCore* dock = current_dock_;
    const TPoint origin = env_.DockClientOrigin(dock);
    const TRect r = Offset(outline_, -origin.X, -origin.Y);
    const bool vertical = dock->Orientation() == dorVertical;
    // Rows of a vertical dock lie side by side, so the middle is taken across the width; in other
    // docks it is taken across the height.
    const int centre = vertical ? (r.Left + r.Right) / 2 : (r.Top + r.Bottom) / 2;
    bool newRow = false;
    int row = dock->RowAtPosition(centre, newRow);
    if (newRow) {
      dock->InsertRowAt(row);
    } else if (window_.FullSize() && dock->CountOnRow(row, &window_) > 0) {
      ++row;
      dock->InsertRowAt(row);
    }
    window_.SetDockRow(row);
    window_.SetDockPos(vertical ? r.Top : r.Left);
    if (window_.DockedTo() != dock) window_.SetParent({TParentTarget::Dock, dock, nullptr});
    dock->ArrangeDock(true);
  } else {
    window_.SetFloatingPos({outline_.Left, outline_.Top});
    // A docked window has to change parent to float, while one already floating is only moved and
    // keeps its size.
    if (window_.Docked()) {
      window_.SetParent({TParentTarget::Form, nullptr, window_.RequireParentForm()});
    } else {
      window_.SetBounds(outline_.Left, outline_.Top, window_.Width(), window_.Height());
    }
  }
  window_.KeepOnWorkArea(true);
}

// ---- resizing

TResizeTracker::TResizeTracker(TToolWindowCore& window, int handle, TPoint start, TDragOutlineSink& sink)
    : window_(window), start_(start), last_(start), sink_(sink) {
  const TClientSize min = window.QueryMinimumClientSize();
  // The minimum is a client size, so the frame is added to compare it with outer bounds.
  min_width_ = min.width + window.FrameWidth();
  min_height_ = min.height + window.FrameHeight();
  // A corner handle sets both axes: 3 moves the left and top edges, 7 the right and bottom.
  horizontal_ = handle == 0 || handle == 1 || handle == 3 || handle == 4 || handle == 6 || handle == 7;
  from_left_ = handle == 0 || handle == 3 || handle == 6;
  vertical_ = handle >= 2 && handle <= 7;
  from_top_ = handle == 2 || handle == 3 || handle == 4;
  // Must come before the bounds are read, so that any change made by this call is part of the
  // starting rectangle.
  window.ResizeStarting(handle);
  starting_ = new_ = window.Bounds();
  sink_.ShowOutline(new_, FrameThickness(window.Resizable()));
}

TResizeTracker::~TResizeTracker() {
  if (!ended_) sink_.HideOutline();
}

void TResizeTracker::Track(TPoint cursor) {
  if (ended_ || cursor == last_) return;
  last_ = cursor;
  // Each step starts again from the starting bounds, so rounding up to the minimum never builds up
  // between moves.
  new_ = starting_;
  const int dx = cursor.X - start_.X;
  const int dy = cursor.Y - start_.Y;
  if (horizontal_) {
    if (from_left_) {
      new_.Left += dx;
    } else {
      new_.Right += dx;
    }
  }
  if (vertical_) {
    if (from_top_) {
      new_.Top += dy;
    } else {
      new_.Bottom += dy;
    }
  }
  // The edge opposite the dragged one stays put. With edges at 100 and 300 and a minimum of 120,
  // dragging the left edge by 100 gives a width of 100, so Left goes back to 180.
  if (new_.Width() < min_width_) {
    if (from_left_) {
      new_.Left = new_.Right - min_width_;
    } else {
      new_.Right = new_.Left + min_width_;
    }
  }
  if (new_.Height() < min_height_) {
    if (from_top_) {
      new_.Top = new_.Bottom - min_height_;
    } else {
      new_.Bottom = new_.Top + min_height_;
    }
  }
  window_.ResizeTracking(new_, starting_);
  sink_.ShowOutline(new_, FrameThickness(window_.Resizable()));
}

void TResizeTracker::Cancel() { End(false); }

void TResizeTracker::Release() { End(true); }

void TResizeTracker::End(bool accepted) {
  if (ended_) return;
  ended_ = true;
  accepted_ = accepted;
  sink_.HideOutline();
}

// ResizeFinished is called once, for a cancelled resize too; only an accepted one changes the
// bounds.
void TResizeTracker::Finish() {
  if (!ended_ || finished_) return;
  finished_ = true;
  window_.ResizeFinished(accepted_);
  if (!accepted_) return;
  // A resize by the user: the new client size is stored.
  window_.BeginContentUpdate();
  // EndContentUpdate must match the begin on both paths, so an exception from SetBounds is passed
  // on only after it.
  try {
    window_.SetBounds(new_.Left, new_.Top, new_.Width(), new_.Height());
  } catch (...) {
    window_.EndContentUpdate();
    throw;
  }
  window_.EndContentUpdate();
  window_.KeepOnWorkArea(true);
}

}  // namespace tarv
