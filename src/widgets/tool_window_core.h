#pragma once
// A tool window without its widget: floating above its form or docked in a row of
// a dock, its parent changes with their fixed order of events and counters, the
// shown state that follows the application and the form, the work areas it keeps
// to, the client-area arithmetic and the double-click rule. The widget
// (tool_window.h) carries out the toolkit's part through TToolWindowHost; tests
// drive the core with a fake host (forms, application state, work areas).
//
// Bounds are in the parent's client coordinates: the dock's client area when
// docked, the screen when floating (the floating parent is a borderless form at the
// screen's origin).
#include <memory>
#include <string>
#include <vector>

#include "platform/rect.h"
#include "widgets/dock_core.h"
#include "widgets/tool_window_frame.h"
#include "widgets/toolkit_types.h"
#include "widgets/work_areas.h"

namespace tarv {

enum TabcToolWindowDockMode { admCanFloat, admCannotFloat, admCannotFloatOrChangeDocks };
enum TabcToolWindowFloatingMode { afmOnTopOfParentForm, afmOnTopOfAllForms };

// A form as the host knows it; the core only compares these.
using TFormId = const void*;

struct TFormState {
  bool exists = false;
  bool hasWindow = false;
  bool visible = false;
  bool minimized = false;
};

// The toolkit parent of a tool window.
enum class TParentKind { None, Dock, Floating };

// What `Parent` is given: nothing, a dock, a form, or anything else (refused).
struct TParentTarget {
  enum Kind { None, Dock, Form, Other } kind = None;
  TDockCore* dock = nullptr;
  TFormId form = nullptr;
};

enum TToolWindowEvent {
  twDockChanging,
  twDockChangingEx,
  twRecreating,
  twDockChangingHidden,
  twRecreated,
  twDockChanged,
  twMove,
  twResize,
  twVisibleChanged,
  twClose,
};

// The invisible form that owns a floating tool window: here only its form and
// whether it is to be shown.
struct TabcFloatingWindowParent {
  explicit TabcFloatingWindowParent(TFormId parentForm);
  TFormId form;
  bool shouldShow = false;
  std::string name;  // "ABCFloatingWindowParent_" and its address in 8 hex digits
};

class TToolWindowCore;

class TToolWindowHost {
 public:
  virtual ~TToolWindowHost() = default;
  virtual std::string Name() const = 0;
  virtual bool HasWindow() const = 0;
  virtual bool Destroying() const = 0;
  // Places the window under its new toolkit parent (a floating window above `form`,
  // or on its own when the form is gone). May throw; the window then has none.
  virtual void ToolkitSetParent(TParentKind kind, TDockCore* dock, TFormId form) = 0;
  virtual void ApplyBounds(const TRect& bounds) = 0;
  virtual void ApplyInsets(const TFrameInsets& insets) = 0;
  // Whether the window is shown now, and showing or hiding it (above its form).
  virtual bool WindowShown() const = 0;
  virtual void ShowWindow(bool show) = 0;
  // The form that holds the toolkit parent (a docked window's dock).
  virtual TFormId FormOfParent() const = 0;
  virtual TFormState FormState(TFormId form) const = 0;
  // `window` is the form's window or holds it.
  virtual bool WindowHoldsForm(const void* window, TFormId form) const = 0;
  virtual bool AppMinimized() const = 0;
  virtual bool AppActive() const = 0;
  virtual TPoint FormClientToScreen(TFormId form, TPoint p) const = 0;
  virtual TWorkAreas WorkAreas() const = 0;
  // Asks to be told (FormFreed) when the form goes.
  virtual void WatchForm(TFormId form) = 0;
  virtual void RedrawFloating(unsigned parts) = 0;
  virtual void RedrawDocked() = 0;
  // The window's style changed (resizable or not).
  virtual void RecreateWindow() = 0;
  virtual void Event(TToolWindowEvent e, TDockCore* dock) = 0;
  // OnCloseQuery: whether the window may close.
  virtual bool CloseQuery() = 0;
};

struct TClientSize {
  int width = 0;
  int height = 0;
};

class TToolWindowCore : public TDockMember {
 public:
  explicit TToolWindowCore(TToolWindowHost& host);
  ~TToolWindowCore() override;
  TToolWindowCore(const TToolWindowCore&) = delete;
  TToolWindowCore& operator=(const TToolWindowCore&) = delete;

  // ---- properties
  bool ActivateParent() const { return activate_parent_; }
  void SetActivateParent(bool on) { activate_parent_ = on; }
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  bool CloseButton() const { return close_button_; }
  void SetCloseButton(bool on);
  bool CloseButtonWhenDocked() const { return close_button_when_docked_; }
  void SetCloseButtonWhenDocked(bool on);
  TDockCore* DefaultDock() const { return default_dock_; }
  void SetDefaultDock(TDockCore* dock);
  TabcDockableTo DockableTo() const { return dockable_to_; }
  void SetDockableTo(TabcDockableTo set) { dockable_to_ = set & kDockableToAll; }
  TDockCore* DockedTo() const { return dock_; }
  // A dock: docks there; none: floats over the form (RequireParentForm).
  void SetDockedTo(TDockCore* dock);
  TabcToolWindowDockMode DockMode() const { return dock_mode_; }
  void SetDockMode(TabcToolWindowDockMode mode) { dock_mode_ = mode; }
  void SetDockRow(int row);
  void SetDockPos(int pos);
  TabcDragHandle DragHandle() const { return drag_handle_; }
  void SetDragHandle(TabcDragHandle handle);
  TabcToolWindowFloatingMode FloatingMode() const { return floating_mode_; }
  void SetFloatingMode(TabcToolWindowFloatingMode mode);
  bool FullSize() const override { return full_size_; }
  void SetFullSize(bool on);
  bool HideWhenInactive() const { return hide_when_inactive_; }
  void SetHideWhenInactive(bool on) { hide_when_inactive_ = on; }
  TDockCore* LastDock() const { return last_dock_; }
  void SetLastDock(TDockCore* dock);
  bool Resizable() const { return resizable_; }
  void SetResizable(bool on);
  bool ShowCaption() const { return show_caption_; }
  void SetShowCaption(bool on);
  bool UseLastDock() const { return use_last_dock_; }
  void SetUseLastDock(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  int ClientAreaWidth() const;
  void SetClientAreaWidth(int width);
  int ClientAreaHeight() const;
  void SetClientAreaHeight(int height);
  int MinClientWidth() const { return min_client_width_; }
  void SetMinClientWidth(int w) { min_client_width_ = w; }
  int MinClientHeight() const { return min_client_height_; }
  void SetMinClientHeight(int h) { min_client_height_ = h; }
  // The client size the window wants, whatever a dock row imposes.
  int StoredClientWidth() const { return stored_client_width_; }
  int StoredClientHeight() const { return stored_client_height_; }
  bool SavedAtRunTime() const { return saved_at_run_time_; }
  void SetSavedAtRunTime(bool on) { saved_at_run_time_ = on; }
  // From QueryWindowParams: the children are aligned, eight corner zones resize,
  // the cursor stays on the work area while resizing.
  bool AlignChildren() const { return align_children_; }
  bool EightCornerResize() const { return eight_corner_resize_; }
  bool ClipCursorOnResize() const { return clip_cursor_on_resize_; }

  // ---- bounds
  const TRect& Bounds() const { return bounds_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const override { return bounds_.Width(); }
  int Height() const override { return bounds_.Height(); }
  const TFrameInsets& Insets() const { return insets_; }
  int FrameWidth() const { return insets_.Width(); }
  int FrameHeight() const { return insets_.Height(); }
  int ClientWidth() const { return Width() - FrameWidth(); }
  int ClientHeight() const { return Height() - FrameHeight(); }
  void SetBounds(int left, int top, int width, int height);
  TPoint FloatingPos() const { return floating_pos_; }
  void SetFloatingPos(TPoint p) { floating_pos_ = p; }
  // The frame for the present parent and settings, applied.
  void RecalcFrame();

  // ---- parent
  void SetParent(const TParentTarget& target);
  TParentKind ParentKind() const { return parent_kind_; }
  bool Docked() const { return dock_ != nullptr; }
  bool Floating() const { return parent_kind_ == TParentKind::Floating; }
  bool HasParent() const { return parent_kind_ != TParentKind::None; }
  const TabcFloatingWindowParent* FloatingParent() const { return floating_parent_.get(); }
  TFormId ToolWindowParentForm() const;
  // Raises "Control '<Name>' has no parent window" when there is no form.
  TFormId RequireParentForm() const;
  // 0 to 3, the dock's position; 4 when not docked.
  int DockSide() const { return dock_ ? dock_->Position() : 4; }
  TDockOrientation CurrentOrientation() const { return dock_ ? dock_->Orientation() : dorNone; }

  // ---- construction phase of the form
  void BeginLoading() { loading_ = true; }
  void EndLoading();
  bool Loading() const { return loading_; }

  // ---- shown state
  bool IsShownNow() const;
  void UpdateShownState();
  bool InactiveCaption() const { return inactive_caption_; }

  // ---- content
  void ArrangeContent(TDockOrientation previousOrientation, TDockCore* dockingTo, bool resize);
  // The toolkit aligned the children: the content follows.
  void ChildrenAligned();
  void BeginContentUpdate() { ++content_update_; }
  void EndContentUpdate();

  void KeepOnWorkArea(bool onlyIfWhollyOutside);
  void DoubleClick();
  // The close button accepted, or a request to close the window: OnCloseQuery, then
  // hidden and OnClose.
  void CloseRequested();
  // The form told of by WatchForm is going.
  void FormFreed(TFormId form);

  // Counters, for their restoration on every way out.
  int HiddenCount() const { return hidden_count_; }
  int MoveNotifyCount() const { return move_notify_count_; }
  int BoundsUpdating() const { return bounds_updating_; }
  int ContentUpdating() const { return content_update_; }
  void BeginBoundsUpdate() { ++bounds_updating_; }
  void EndBoundsUpdate() { --bounds_updating_; }

  // ---- the window's own operations (TabcToolWindow's)
  int QueryRowThickness(TDockOrientation orientation) const override;
  virtual TClientSize QueryMinimumClientSize() const;
  virtual TClientSize LayoutClient(bool canMoveControls, TDockOrientation previousOrientation,
                                   TDockCore* dockingTo);
  virtual void NoteSizeChange(int newWidth, int newHeight);
  // Hooks of the resize loop; empty here.
  virtual void ResizeStarting(int /*handle*/) {}
  virtual void ResizeTracking(const TRect& /*newBounds*/, const TRect& /*starting*/) {}
  virtual void ResizeFinished(bool /*accepted*/) {}

  // ---- TDockMember
  bool IsShownInDock(const TDockCore& dock) const override;
  void SetBoundsInDock(const TRect& r) override;
  void DockFreed(TDockCore& dock) override;

  // ---- module-wide: the floating windows and the hook reactions
  static const std::vector<TToolWindowCore*>& FloatingToolWindows();
  static void AppActivationChanged();
  // A top-level window was shown, hidden or changed its state.
  static void WindowPosChanged(const void* window);

  TToolWindowHost& Host() const { return host_; }

 private:
  bool Showing() const { return visible_ && parent_kind_ != TParentKind::None; }
  void ShowingChanged();
  void NotifyMoved();
  int CurrentRowThickness();
  void UpdateFloatingList();
  TFrameInsets ComputeInsets() const;

  TToolWindowHost& host_;
  bool activate_parent_ = true;
  TBorderStyle border_style_ = bsSingle;
  bool close_button_ = true;
  bool close_button_when_docked_ = false;
  TDockCore* default_dock_ = nullptr;
  TabcDockableTo dockable_to_ = kDockableToAll;
  TDockCore* dock_ = nullptr;
  TabcToolWindowDockMode dock_mode_ = admCanFloat;
  TabcDragHandle drag_handle_ = adhSingle;
  TabcToolWindowFloatingMode floating_mode_ = afmOnTopOfParentForm;
  bool full_size_ = false;
  bool hide_when_inactive_ = true;
  TDockCore* last_dock_ = nullptr;
  bool resizable_ = true;
  bool show_caption_ = true;
  bool use_last_dock_ = true;
  bool visible_ = true;
  int min_client_width_ = 32;
  int min_client_height_ = 32;
  int stored_client_width_ = 0;
  int stored_client_height_ = 0;
  bool saved_at_run_time_ = false;
  bool align_children_ = true;
  bool eight_corner_resize_ = true;
  bool clip_cursor_on_resize_ = true;

  TRect bounds_;
  TFrameInsets insets_;
  TPoint floating_pos_;
  TParentKind parent_kind_ = TParentKind::None;
  std::unique_ptr<TabcFloatingWindowParent> floating_parent_;
  bool loading_ = false;
  bool inactive_caption_ = false;
  int hidden_count_ = 0;
  int move_notify_count_ = 0;
  int bounds_updating_ = 0;
  int content_update_ = 0;
  bool arrange_pending_ = false;
  TDockOrientation last_orientation_ = dorNone;
  bool last_orientation_valid_ = false;
};

}  // namespace tarv
