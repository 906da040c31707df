/*
 * Moves a window between no parent, a dock and a floating parent, and works out its frame, size
 * and visibility, while a host object does the toolkit's work. SetParent is the centre: it hides
 * the window, holds back the docks, changes the parent, recalculates the frame, then lets layout
 * and showing catch up. SetBounds feeds the stored client size, the remembered floating position,
 * the content layout and the dock's arrangement. Four counters suppress these effects during a
 * change, so every rise needs its fall. Floating windows also stand in one shared list, which the
 * application-wide reactions walk.
 */
#include "widgets/tool_window_core.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

// Holds plain pointers and owns nothing: UpdateFloatingList adds and removes entries, and the
// destructor erases its own, so no entry outlives its window.
std::vector<TToolWindowCore*>& FloatingList() {
  static std::vector<TToolWindowCore*> list;
  return list;
}

// Runs `f` when the scope ends, also when an error passes.
template <typename F>
struct Finally {
  F f;
  ~Finally() { f(); }
};
template <typename F>
Finally(F) -> Finally<F>;

}  // namespace

TabcFloatingWindowParent::TabcFloatingWindowParent(TFormId parentForm) : form(parentForm) {
  char text[40];
  // The text takes 24 characters plus 8 hex digits, 33 bytes with the terminator. Only the low 32
  // bits count: address 0x7ffd12ab34c0 gives 12ab34c0.
  std::snprintf(text, sizeof text, "ABCFloatingWindowParent_%.8x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu));
  name = text;
}

TToolWindowCore::TToolWindowCore(TToolWindowHost& host)
    : host_(host), stored_client_width_(32), stored_client_height_(32), bounds_{0, 0, 32, 32} {
  // 32 by 32 with no parent: the whole window is client. The host is not called
  // here; it takes the bounds when it is built.
}

// The docks refer back to this window, so they are told before it goes; a last dock that is also
// the present dock is told once.
TToolWindowCore::~TToolWindowCore() {
  std::erase(FloatingList(), this);
  if (dock_) dock_->MemberFreed(*this);
  if (last_dock_ && last_dock_ != dock_) last_dock_->MemberFreed(*this);
  if (default_dock_) default_dock_->RemoveFreeNotification(*this);
}

// ---- properties

void TToolWindowCore::SetBorderStyle(TBorderStyle style) {
  if (!StoreIfChanged(border_style_, style)) return;
  if (Docked()) RecalcFrame();
}

// ComputeInsets does not read this setting, so no size changes and a redraw is enough.
void TToolWindowCore::SetCloseButton(bool on) {
  if (!StoreIfChanged(close_button_, on)) return;
  host_.RedrawFloating(kCaptionPart | kCloseButtonPart);
}

void TToolWindowCore::SetCloseButtonWhenDocked(bool on) {
  if (!StoreIfChanged(close_button_when_docked_, on)) return;
  if (Docked()) RecalcFrame();
}

void TToolWindowCore::SetDragHandle(TabcDragHandle handle) {
  if (!StoreIfChanged(drag_handle_, handle)) return;
  if (Docked()) RecalcFrame();
}

// The caption counts in the floating frame alone; a docked window picks the setting up when
// SetParent next recalculates the frame.
void TToolWindowCore::SetShowCaption(bool on) {
  if (!StoreIfChanged(show_caption_, on)) return;
  if (Floating()) RecalcFrame();
}

void TToolWindowCore::SetResizable(bool on) {
  if (!StoreIfChanged(resizable_, on)) return;
  if (Floating()) {
    RecalcFrame();
    host_.RecreateWindow();
  }
}

void TToolWindowCore::SetFloatingMode(TabcToolWindowFloatingMode mode) {
  if (!StoreIfChanged(floating_mode_, mode)) return;
  // Called directly, not through UpdateShownState, so the host gets ShowWindow even when the shown
  // state stays the same.
  if (host_.HasWindow()) ShowingChanged();
}

void TToolWindowCore::SetDefaultDock(TDockCore* dock) {
  if (dock == default_dock_) return;
  if (default_dock_) default_dock_->RemoveFreeNotification(*this);
  default_dock_ = dock;
  if (dock) dock->FreeNotification(*this);
}

void TToolWindowCore::SetDockRow(int row) {
  dock_row_ = row;
  if (Docked()) dock_->ArrangeDock(false);
}

void TToolWindowCore::SetDockPos(int pos) {
  dock_pos_ = pos;
  if (Docked()) dock_->ArrangeDock(false);
}

void TToolWindowCore::SetFullSize(bool on) {
  if (!StoreIfChanged(full_size_, on)) return;
  ArrangeContent(CurrentOrientation(), dock_, true);
}

// With use_last_dock_ on, a docked window's last dock is its present dock, whatever is passed in.
// The former last dock loses its registration unless the window still sits in it. Any dock stored
// here turns use_last_dock_ on.
void TToolWindowCore::SetLastDock(TDockCore* dock) {
  if (use_last_dock_ && Docked()) dock = dock_;
  if (dock == last_dock_) return;
  if (last_dock_ && last_dock_ != dock_) last_dock_->RegisterMember(*this, false);
  last_dock_ = dock;
  if (dock) {
    use_last_dock_ = true;
    dock->RegisterMember(*this, true);
  }
}

void TToolWindowCore::SetUseLastDock(bool on) {
  use_last_dock_ = on;
  SetLastDock(on ? dock_ : nullptr);
}

void TToolWindowCore::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  if (Docked()) dock_->UpdateVisibleMember(*this, false);
  UpdateShownState();
  host_.Event(twVisibleChanged, nullptr);
}

void TToolWindowCore::SetDockedTo(TDockCore* dock) {
  if (dock) {
    SetParent({TParentTarget::Dock, dock, nullptr});
  } else {
    // RequireParentForm runs before anything changes, so a window without a form throws and stays
    // where it is.
    SetParent({TParentTarget::Form, nullptr, RequireParentForm()});
  }
}

// ---- client area

int TToolWindowCore::ClientAreaWidth() const { return HasParent() ? ClientWidth() : Width(); }

int TToolWindowCore::ClientAreaHeight() const { return HasParent() ? ClientHeight() : Height(); }

void TToolWindowCore::SetClientAreaWidth(int width) {
  const int height = ClientAreaHeight();
  if (HasParent()) {
    // With a frame 8 wide, asking for 100 sets an outer width of 108; NoteSizeChange takes the 8
    // off again and stores 100.
    SetBounds(Left(), Top(), width + FrameWidth(), height + FrameHeight());
  } else {
    SetBounds(Left(), Top(), width, height);
  }
}

void TToolWindowCore::SetClientAreaHeight(int height) {
  const int width = ClientAreaWidth();
  if (HasParent()) {
    SetBounds(Left(), Top(), width + FrameWidth(), height + FrameHeight());
  } else {
    SetBounds(Left(), Top(), width, height);
  }
}

int TToolWindowCore::QueryRowThickness(TDockOrientation orientation) const {
  // Rows of a vertical dock lie side by side, so their thickness is a width.
  return orientation == dorVertical ? stored_client_width_ : stored_client_height_;
}

TClientSize TToolWindowCore::QueryMinimumClientSize() const { return {min_client_width_, min_client_height_}; }

TClientSize TToolWindowCore::LayoutClient(bool, TDockOrientation, TDockCore*) {
  return {stored_client_width_, stored_client_height_};
}

void TToolWindowCore::NoteSizeChange(int newWidth, int newHeight) {
  if (HasParent()) {
    stored_client_width_ = newWidth - FrameWidth();
    stored_client_height_ = newHeight - FrameHeight();
  } else {
    stored_client_width_ = newWidth;
    stored_client_height_ = newHeight;
  }
}

// ---- bounds

void TToolWindowCore::SetBounds(int left, int top, int width, int height) {
  const TRect old = bounds_;
  const bool resized = width != old.Width() || height != old.Height();
  // Sizes set while bounds_updating_ is raised are imposed by a dock or by layout and must not
  // replace the size the window wants.
  if (bounds_updating_ == 0 && resized) NoteSizeChange(width, height);
  bounds_ = {left, top, left + width, top + height};
  if (bounds_ != old) host_.ApplyBounds(bounds_);
  // While loading, the bounds may still be in form coordinates, so they are not yet taken as a
  // screen position.
  if (!loading_ && !Docked() && bounds_updating_ == 0) floating_pos_ = {left, top};
  if (left != old.Left || top != old.Top) {
    if (Docked() && dock_->Host().HasBackground()) host_.RedrawDocked();
    NotifyMoved();
  }
  if (resized) {
    if (!loading_) host_.Event(twResize, nullptr);
    // This can come back here through ArrangeContent; content_update_ stops the second round.
    ChildrenAligned();
  }
  // The dock aligns its children by its arrangement.
  if (Docked() && bounds_ != old) dock_->ArrangeDock(false);
}

// If the window wants a client height of 40 and its row stretches it to 60, the bounds grow but
// the stored height stays 40.
void TToolWindowCore::SetBoundsInDock(const TRect& r) {
  ++bounds_updating_;
  Finally done{[this] { --bounds_updating_; }};
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

TFrameInsets TToolWindowCore::ComputeInsets() const {
  switch (parent_kind_) {
    case TParentKind::Dock:
      // Needs dock_ whenever the kind is Dock, so SetParent sets dock_ before the kind and clears
      // the kind before dock_.
      return DockedInsets(dock_->Orientation(), dock_->AllowDrag(), HandleSize(close_button_when_docked_, drag_handle_));
    case TParentKind::Floating:
      return FloatingInsets(resizable_, show_caption_);
    case TParentKind::None:
      break;
  }
  return {};
}

void TToolWindowCore::RecalcFrame() {
  const TFrameInsets insets = ComputeInsets();
  if (insets == insets_) return;
  insets_ = insets;
  host_.ApplyInsets(insets_);
}

void TToolWindowCore::NotifyMoved() {
  if (loading_ || move_notify_count_ > 0) return;
  host_.Event(twMove, nullptr);
}

// ---- parent

TFormId TToolWindowCore::ToolWindowParentForm() const {
  switch (parent_kind_) {
    case TParentKind::Floating:
      // The form may be null here: FormFreed leaves a window that floats above all forms without
      // one.
      return floating_parent_ ? floating_parent_->form : nullptr;
    case TParentKind::Dock:
      return host_.FormOfParent();
    case TParentKind::None:
      break;
  }
  return nullptr;
}

TFormId TToolWindowCore::RequireParentForm() const {
  const TFormId form = ToolWindowParentForm();
  if (!form) throw EInvalidOperation("Control '" + host_.Name() + "' has no parent window");
  return form;
}

void TToolWindowCore::UpdateFloatingList() {
  auto& list = FloatingList();
  const auto it = std::find(list.begin(), list.end(), this);
  if (Floating()) {
    if (it == list.end()) list.push_back(this);
    // Also runs when SetParent finds the parent unchanged, so setting the same form again returns
    // the window to its remembered position.
    SetBounds(floating_pos_.X, floating_pos_.Y, Width(), Height());
  } else if (it != list.end()) {
    list.erase(it);
  }
}

void TToolWindowCore::SetParent(const TParentTarget& p) {
  if (p.kind == TParentTarget::Other) {
    throw EInvalidOperation("A tool window can only be placed on a TabcDock or directly on the form");
  }
  TParentKind newKind = TParentKind::None;
  std::unique_ptr<TabcFloatingWindowParent> fresh;
  if (p.kind == TParentTarget::Form) {
    newKind = TParentKind::Floating;
    // A new floating parent is made only for a different form, and before any state changes, so a
    // failure here leaves the window as it was.
    if (!floating_parent_ || floating_parent_->form != p.form) {
      fresh = std::make_unique<TabcFloatingWindowParent>(p.form);
      host_.WatchForm(p.form);
    }
  } else if (p.kind == TParentTarget::Dock) {
    newKind = TParentKind::Dock;
  }
  TDockCore* const oldDock = dock_;
  TDockCore* const newDock = p.kind == TParentTarget::Dock ? p.dock : nullptr;
  const bool sameParent = newKind == parent_kind_ &&
                          (newKind == TParentKind::Dock ? newDock == dock_ : newKind == TParentKind::None || !fresh);
  if (sameParent) {
    UpdateFloatingList();
    return;
  }
  const bool given = p.kind != TParentTarget::None;
  const bool destroying = host_.Destroying();
  if (!destroying && given) {
    host_.Event(twDockChanging, nullptr);
    host_.Event(twDockChangingEx, newDock);
    host_.Event(twRecreating, nullptr);
  }

  // Makes IsShownNow false, so the UpdateShownState below hides a visible window before it is
  // moved.
  ++hidden_count_;
  ++move_notify_count_;
  {
    Finally shown{[this] {
      --move_notify_count_;
      --hidden_count_;
    }};
    UpdateShownState();
    if (oldDock) oldDock->BeginDockUpdate();
    if (newDock) newDock->BeginDockUpdate();
    // Guards unwind in reverse: pending content is laid out first, with the bounds counter still
    // up and the docks still held; then the docks are released, and the hidden and move counters
    // fall last.
    Finally docks{[&] {
      if (newDock) newDock->EndDockUpdate();
      if (oldDock) oldDock->EndDockUpdate();
    }};
    ++bounds_updating_;
    Finally bounds{[this] { --bounds_updating_; }};

    if (given) {
      if (!destroying) host_.Event(twDockChangingHidden, newDock);
      // Must come before content_update_ rises, or this layout for the coming dock would only be
      // marked pending.
      if (last_orientation_valid_) ArrangeContent(last_orientation_, newDock, false);
    }

    ++content_update_;
    Finally content{[this] { EndContentUpdate(); }};
    if (oldDock) {
      // With use_last_dock_ on, the old dock keeps the registration for a later return;
      // SetLastDock removes it once another dock takes its place.
      if (!use_last_dock_) oldDock->RegisterMember(*this, false);
      oldDock->UpdateVisibleMember(*this, true);
    }

    bool cleared = false;
    try {
      // If this first call throws, the old parent still holds and no field changes; if the second
      // one throws, the window is left without a parent.
      host_.ToolkitSetParent(TParentKind::None, nullptr, nullptr);
      cleared = true;
      parent_kind_ = TParentKind::None;
      dock_ = nullptr;
      // The new parent stays local until the toolkit has accepted it, so the old one lives through
      // the switch. The old one is reused if an earlier failed change left it behind.
      TabcFloatingWindowParent* target = fresh ? fresh.get() : floating_parent_.get();
      host_.ToolkitSetParent(newKind, newDock, newKind == TParentKind::Floating ? target->form : nullptr);
      dock_ = newDock;
      parent_kind_ = newKind;
    } catch (...) {
      // The window keeps the parent it actually has.
      if (cleared) {
        parent_kind_ = TParentKind::None;
        dock_ = nullptr;
        RecalcFrame();
      }
      throw;
    }
    if (newKind == TParentKind::Floating) {
      if (fresh) floating_parent_ = std::move(fresh);
    } else {
      floating_parent_.reset();
    }
    RecalcFrame();
    ChildrenAligned();

    if (newDock) {
      if (use_last_dock_) {
        // Registers the window only if the last dock changes; on a return to the same dock the
        // visibility update does the work.
        SetLastDock(newDock);
        newDock->UpdateVisibleMember(*this, false);
      } else {
        newDock->RegisterMember(*this, true);
      }
    }
    UpdateFloatingList();
  }
  // The counters fell above; the pending content ran and the docks arranged.
  if (HasParent()) {
    // Kept for the next parent change, whose first layout gets it as the previous orientation. A
    // spell without a parent does not erase it.
    last_orientation_ = newDock ? newDock->Orientation() : dorNone;
    last_orientation_valid_ = true;
  }
  UpdateShownState();
  if (HasParent()) NotifyMoved();
  if (!destroying && given) {
    host_.Event(twRecreated, nullptr);
    host_.Event(twDockChanged, nullptr);
  }
}

// ---- construction phase

void TToolWindowCore::EndLoading() {
  if (!loading_) return;
  // Cleared first, because SetBounds would otherwise not record the floating position and
  // ArrangeContent would only mark itself pending.
  loading_ = false;
  if (!saved_at_run_time_ && Floating()) {
    // Stored bounds of a window placed on its form are the form's client coordinates.
    const TPoint at = host_.FormClientToScreen(RequireParentForm(), {Left(), Top()});
    // With the form's client origin at (200, 150) on screen, a stored (10, 20) becomes (210, 170).
    SetBounds(at.X, at.Y, Width(), Height());
    KeepOnWorkArea(false);
  }
  ArrangeContent(CurrentOrientation(), dock_, true);
}

// ---- shown state

bool TToolWindowCore::IsShownNow() const {
  if (!Showing() || hidden_count_ > 0) return false;
  if (!Floating()) return true;
  // Only this mode depends on the form: above all forms, a window stays up even when its form is
  // minimized.
  if (floating_mode_ == afmOnTopOfParentForm) {
    const TFormId form = ToolWindowParentForm();
    if (!form) return false;
    const TFormState s = host_.FormState(form);
    if (!s.exists || !s.hasWindow || host_.AppMinimized() || !s.visible || s.minimized) return false;
  }
  return !(hide_when_inactive_ && !host_.AppActive());
}

void TToolWindowCore::UpdateShownState() {
  // Only a window that stays up while the application is inactive needs the inactive caption; the
  // others are hidden then.
  const bool inactive = Floating() && !hide_when_inactive_ && !host_.AppActive();
  if (inactive != inactive_caption_) {
    inactive_caption_ = inactive;
    host_.RedrawFloating(kCaptionPart);
  }
  if (host_.HasWindow() && host_.WindowShown() != IsShownNow()) ShowingChanged();
}

void TToolWindowCore::ShowingChanged() {
  if (!host_.HasWindow()) return;
  const bool show = IsShownNow();
  if (Floating() && floating_parent_) floating_parent_->shouldShow = show;
  host_.ShowWindow(show);
}

// ---- content

void TToolWindowCore::ArrangeContent(TDockOrientation previousOrientation, TDockCore* dockingTo, bool resize) {
  // Just marks the work as pending; EndContentUpdate runs it when the last content update closes.
  if (content_update_ > 0 || loading_ || host_.Destroying() || !HasParent()) {
    arrange_pending_ = true;
    return;
  }
  arrange_pending_ = false;
  ++content_update_;
  // Lowers the counter directly, not through EndContentUpdate, so a request made by the resize
  // below does not start another round.
  Finally done{[this] { --content_update_; }};
  TClientSize size = LayoutClient(true, previousOrientation, dockingTo);
  if (!resize) return;
  if (Docked()) {
    const int t = CurrentRowThickness();
    if (dock_->Orientation() == dorVertical) {
      // The row may widen the window but not narrow it: a wanted 50 in a row of 80 gives 80, a
      // wanted 90 stays 90.
      size.width = std::max(size.width, t);
      // A dock 400 high with 4 of its own frame and a window frame of 10 leaves 386 for the
      // client.
      if (full_size_) size.height = dock_->Host().Bounds().Height() - dock_->NonClientHeight() - FrameHeight();
    } else {
      size.height = std::max(size.height, t);
      if (full_size_) size.width = dock_->Host().Bounds().Width() - dock_->NonClientWidth() - FrameWidth();
    }
  }
  const int w = FrameWidth() + size.width;
  const int h = FrameHeight() + size.height;
  if (w != Width() || h != Height()) {
    // Keeps the size imposed by the row or by full size out of the stored client size.
    ++bounds_updating_;
    Finally bounds{[this] { --bounds_updating_; }};
    SetBounds(Left(), Top(), w, h);
  }
}

void TToolWindowCore::ChildrenAligned() {
  if (align_children_) ArrangeContent(CurrentOrientation(), dock_, true);
}

void TToolWindowCore::EndContentUpdate() {
  if (content_update_ <= 0) return;
  if (--content_update_ == 0 && arrange_pending_) ArrangeContent(CurrentOrientation(), dock_, true);
}

int TToolWindowCore::CurrentRowThickness() {
  // Thicknesses are rebuilt before one is read. The dock is used unchecked, so call this only when
  // docked.
  dock_->BuildRowThickness();
  return dock_->RowThickness(dock_row_, this);
}

// ---- placement

void TToolWindowCore::KeepOnWorkArea(bool onlyIfWhollyOutside) {
  if (!Floating()) return;
  TRect r = bounds_;
  const TRect w = host_.WorkAreas().WorkAreaOfRect(r);
  if (onlyIfWhollyOutside && Intersects(r, w)) return;
  auto shift = [&r](int dx, int dy) {
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  };
  if (r.Right > w.Right) shift(w.Right - r.Right, 0);
  if (r.Bottom > w.Bottom) shift(0, w.Bottom - r.Bottom);
  // Left and top come last, so they win when the window is too large. In a work area from 0 to
  // 1000, a window from 100 to 1300 moves to -200, then to 0.
  if (r.Left < w.Left) shift(w.Left - r.Left, 0);
  if (r.Top < w.Top) shift(0, w.Top - r.Top);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TToolWindowCore::DoubleClick() {
  if (Docked()) {
    if (dock_mode_ != admCanFloat) return;
    SetParent({TParentTarget::Form, nullptr, RequireParentForm()});
    KeepOnWorkArea(true);
    return;
  }
  if (!Floating()) return;
  if (last_dock_) {
    SetParent({TParentTarget::Dock, last_dock_, nullptr});
  } else if (default_dock_) {
    // Row and position are set while still floating, so they are only stored, ready for the dock's
    // arrangement.
    SetDockRow(0);
    SetDockPos(-8);
    SetParent({TParentTarget::Dock, default_dock_, nullptr});
  }
}

void TToolWindowCore::CloseRequested() {
  if (!host_.CloseQuery()) return;
  SetVisible(false);
  host_.Event(twClose, nullptr);
}

// A floating parent left over from a failed change is simply dropped. A window above all forms
// goes on floating without a form; any other loses its parent and leaves the floating list.
void TToolWindowCore::FormFreed(TFormId form) {
  if (!floating_parent_ || floating_parent_->form != form) return;
  if (!Floating()) {
    floating_parent_.reset();
  } else if (floating_mode_ == afmOnTopOfAllForms) {
    floating_parent_->form = nullptr;
    host_.ToolkitSetParent(TParentKind::Floating, nullptr, nullptr);
  } else {
    SetParent({});
  }
}

// ---- TDockMember

bool TToolWindowCore::IsShownInDock(const TDockCore& dock) const { return dock_ == &dock && visible_; }

// Only clears pointers and makes no call on the dock, which is going; the destructor then has
// nothing left to tell it.
void TToolWindowCore::DockFreed(TDockCore& dock) {
  if (default_dock_ == &dock) default_dock_ = nullptr;
  if (last_dock_ == &dock) last_dock_ = nullptr;
  if (dock_ == &dock) {
    // Its widget goes with the dock's.
    dock_ = nullptr;
    parent_kind_ = TParentKind::None;
  }
}

// ---- module-wide

const std::vector<TToolWindowCore*>& TToolWindowCore::FloatingToolWindows() { return FloatingList(); }

void TToolWindowCore::AppActivationChanged() {
  // Walks a copy, since showing or hiding may change the list. Each pointer is looked up in the
  // live list before use, as its window may be gone by then.
  const std::vector<TToolWindowCore*> list = FloatingList();
  for (TToolWindowCore* w : list) {
    if (std::find(FloatingList().begin(), FloatingList().end(), w) != FloatingList().end()) w->UpdateShownState();
  }
}

void TToolWindowCore::WindowPosChanged(const void* window) {
  const std::vector<TToolWindowCore*> list = FloatingList();
  for (TToolWindowCore* w : list) {
    if (std::find(FloatingList().begin(), FloatingList().end(), w) == FloatingList().end()) continue;
    if (w->floating_mode_ != afmOnTopOfParentForm || !w->host_.HasWindow()) continue;
    const TFormId form = w->ToolWindowParentForm();
    if (!form) continue;
    const TFormState s = w->host_.FormState(form);
    if (!s.exists || !s.hasWindow) continue;
    if (w->host_.WindowHoldsForm(window, form)) w->UpdateShownState();
  }
}

}  // namespace tarv
