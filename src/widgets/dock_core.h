#pragma once
// A dock without its widget: the tool windows it holds in rows, their row and
// position numbers, the row thicknesses, the arrangement that turns them into
// bounds, and the dock's own thickness. The widget (dock.h) answers the few
// questions of the toolkit through TDockHost; tests use a fake host and fake members.
//
// Coordinates: along a row is x in a horizontal dock (top, bottom) and y in a
// vertical one (left, right); across is the other axis. Member bounds are in the
// dock's client coordinates (inside its bound lines).
#include <vector>

#include "platform/rect.h"

namespace tarv {

enum TabcDockPosition { adpTop, adpBottom, adpLeft, adpRight };
// A set of dock positions: bit (1 << position).
using TabcDockableTo = unsigned;
inline constexpr TabcDockableTo kDockableToAll = 0xF;
constexpr bool DockableTo(TabcDockableTo set, TabcDockPosition p) { return (set >> p) & 1u; }

enum TabcDockBoundLine { ablTop, ablBottom, ablLeft, ablRight };
// A set of bound lines: bit (1 << line).
using TabcDockBoundLines = unsigned;

enum TDockOrientation { dorNone, dorHorizontal, dorVertical };
constexpr TDockOrientation DockOrientationOf(TabcDockPosition p) {
  return p == adpTop || p == adpBottom ? dorHorizontal : dorVertical;
}

class TDockCore;

// What the dock knows of a tool window.
class TDockMember {
 public:
  virtual ~TDockMember() = default;
  int DockRow() const { return dock_row_; }
  int DockPos() const { return dock_pos_; }
  virtual bool FullSize() const = 0;
  // The window's parent is `dock` and it is visible.
  virtual bool IsShownInDock(const TDockCore& dock) const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The thickness the window wants across a row of this orientation (client pixels).
  virtual int QueryRowThickness(TDockOrientation orientation) const = 0;
  // Bounds given by the dock's arrangement; not a resize by the user.
  virtual void SetBoundsInDock(const TRect& r) = 0;
  // The dock is being freed: every reference to it goes.
  virtual void DockFreed(TDockCore& dock) = 0;

 protected:
  // The dock renumbers these directly; the window's own writers re-arrange.
  int dock_row_ = 0;
  int dock_pos_ = -1;
  friend class TDockCore;
};

// What the dock asks of its widget.
class TDockHost {
 public:
  virtual ~TDockHost() = default;
  // The form holding the dock is being built.
  virtual bool Loading() const = 0;
  virtual bool HasWindow() const = 0;
  // Raised above its siblings.
  virtual void BringToTop() = 0;
  // In the parent's client coordinates.
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& r) = 0;
  virtual bool HasControls() const = 0;
  // Position, bound lines: the alignment and the frame follow.
  virtual void PositionChanged() = 0;
  virtual void FrameChanged() = 0;
  virtual void InsertRemoveBar(bool inserting, TDockMember& bar) = 0;
  // A background picture is tiled behind the dock.
  virtual bool HasBackground() const { return false; }
};

// The bounds a dock of `position` takes for the thickness `extent`: top and left
// docks keep their left and top, a bottom dock its bottom edge, a right dock its
// right edge.
TRect DockExtentBounds(const TRect& bounds, TabcDockPosition position, int extent);

class TDockCore {
 public:
  explicit TDockCore(TDockHost& host) : host_(host) {}
  ~TDockCore();
  TDockCore(const TDockCore&) = delete;
  TDockCore& operator=(const TDockCore&) = delete;

  TDockHost& Host() const { return host_; }

  TabcDockPosition Position() const { return position_; }
  // Raises "Cannot change position of a TabcDock if it already contains controls"
  // for another position while the dock holds controls.
  void SetPosition(TabcDockPosition position);
  TDockOrientation Orientation() const { return DockOrientationOf(position_); }
  bool AllowDrag() const { return allow_drag_; }
  bool SetAllowDrag(bool on);  // true when it changed
  TabcDockBoundLines BoundLines() const { return bound_lines_; }
  void SetBoundLines(TabcDockBoundLines lines);
  bool FixAlign() const { return fix_align_; }
  void SetFixAlign(bool on);
  bool LimitToOneRow() const { return limit_to_one_row_; }
  void SetLimitToOneRow(bool on) { limit_to_one_row_ = on; }

  // Bound lines among left and right, and among top and bottom.
  int NonClientWidth() const;
  int NonClientHeight() const;
  // The client rectangle's offset in the dock: a pixel for a left or top line.
  int ClientLeft() const { return (bound_lines_ >> ablLeft) & 1u; }
  int ClientTop() const { return (bound_lines_ >> ablTop) & 1u; }

  void BeginDockUpdate() { ++update_count_; }
  void EndDockUpdate();
  void ArrangeDock(bool writeBack);
  // Arrangements carried out so far (runs that were only recorded as pending do
  // not count).
  int ArrangeCount() const { return arrange_count_; }

  void RegisterMember(TDockMember& window, bool add);
  void UpdateVisibleMember(TDockMember& window, bool forceRemove);
  void MemberFreed(TDockMember& window);
  // A window that refers to the dock without being a member (its default dock) is
  // told when the dock is freed as well.
  void FreeNotification(TDockMember& window);
  void RemoveFreeNotification(TDockMember& window);
  const std::vector<TDockMember*>& Members() const { return members_; }
  const std::vector<TDockMember*>& VisibleMembers() const { return visible_; }

  int HighestRow() const;
  int CountOnRow(int row, const TDockMember* except) const;
  void RemoveEmptyRows();
  void InsertRowAt(int row);
  void BuildRowThickness();
  const std::vector<int>& RowThicknesses() const { return row_thickness_; }
  int RowThickness(int row, const TDockMember* window) const;
  // The row under a coordinate across the rows (client coordinates); newRow asks
  // for a row to be inserted there.
  int RowAtPosition(int across, bool& newRow) const;

 private:
  bool IsShown(const TDockMember& m) const { return m.IsShownInDock(*this); }
  int Length(const TDockMember& m) const;
  void Arrange(bool writeBack);
  void SetDockExtent(int extent);

  TDockHost& host_;
  TabcDockPosition position_ = adpTop;
  bool allow_drag_ = true;
  TabcDockBoundLines bound_lines_ = 0;
  bool fix_align_ = false;
  bool limit_to_one_row_ = false;
  std::vector<TDockMember*> members_;
  std::vector<TDockMember*> visible_;
  std::vector<TDockMember*> watchers_;
  std::vector<int> row_thickness_;
  int update_count_ = 0;
  bool pending_ = false;
  bool pending_write_back_ = false;
  int arrange_count_ = 0;
};

}  // namespace tarv
