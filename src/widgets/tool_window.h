#pragma once
// The tool window: a small window with its own caption bar and close button that
// floats above its form or sits in a row of a dock. The behaviour is the core's
// (tool_window_core.h); this widget carries out the toolkit's part:
// - floating, it is a frameless Qt::Tool top-level whose transient parent is the
//   form's window; the window manager keeps it above the program's windows as a
//   transient of their group, so that it minimises alone; it never takes
//   activation, and a press on it activates the form (ActivateParent); above all
//   forms it stays on top; minimised, it comes back when it is shown again;
// - docked, it is a child widget of the dock;
// - its frame is painted around the contents margins, which are the client area;
// - its shown state follows the application and the form through the hook service;
// - a request to close it (Alt+F4) acts as its close button: the form stays open.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/color.h"
#include "platform/qt/win_painter.h"
#include "widgets/dock.h"
#include "widgets/tool_window_core.h"
#include "widgets/tool_window_drag.h"
#include "widgets/tool_window_frame.h"
#include "widgets/toolkit_types.h"

namespace tarv {

using TCloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;
using TDockChangingEvent = std::function<void(QObject* sender, TabcDock* dockingTo)>;
using TToolWindowMouseEvent = std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

// What the tool windows ask of the desktop; tests put fixed answers here. Empty
// members take the real answers (the application's active window, the screens'
// available geometry).
struct TToolWindowEnvironment {
  std::function<bool()> appActive;
  std::function<bool()> appMinimized;
  std::function<TWorkAreas()> workAreas;
  // Ctrl held when a drag starts.
  std::function<bool()> ctrlHeld;
  // "xcb", "wayland", "offscreen" ...: how windows are moved.
  std::function<QString()> platformName;
  // The drag outline: an input-transparent window shaped to the ring.
  std::function<std::unique_ptr<TDragOutlineSink>(TabcCustomToolWindow* window)> newOutlineSink;
  // The window system's own move and resize (where clients cannot place windows).
  std::function<bool(QWindow* window)> systemMove;
  std::function<bool(QWindow* window, Qt::Edges edges)> systemResize;
};
TToolWindowEnvironment& ToolWindowEnvironment();
TWorkAreas ScreenWorkAreas();

// The dock side of the tool window holding `control`: the dock's position 0 to 3,
// or 4 when that window floats or there is none.
int DockSideOf(QWidget* control);

class TabcCustomToolWindow : public QWidget, public TToolWindowHost {
  Q_OBJECT

 public:
  // The owner frees the window with itself, whatever its parent then is.
  explicit TabcCustomToolWindow(QWidget* owner = nullptr);
  ~TabcCustomToolWindow() override;

  TToolWindowCore& Core() { return core_; }
  const TToolWindowCore& Core() const { return core_; }

  // `Parent`: a dock, a form (any window: the tool window floats above it) or none.
  // Raises for anything else.
  void SetParentControl(QWidget* parent);
  // The dock, the form it floats over, or none.
  QWidget* ParentControl() const;

  bool ActivateParent() const { return core_.ActivateParent(); }
  void SetActivateParent(bool on) { core_.SetActivateParent(on); }
  TBorderStyle BorderStyle() const { return core_.BorderStyle(); }
  void SetBorderStyle(TBorderStyle style) { core_.SetBorderStyle(style); }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool CloseButton() const { return core_.CloseButton(); }
  void SetCloseButton(bool on) { core_.SetCloseButton(on); }
  bool CloseButtonWhenDocked() const { return core_.CloseButtonWhenDocked(); }
  void SetCloseButtonWhenDocked(bool on) { core_.SetCloseButtonWhenDocked(on); }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TabcDock* DefaultDock() const { return TabcDock::Of(core_.DefaultDock()); }
  void SetDefaultDock(TabcDock* dock) { core_.SetDefaultDock(dock ? &dock->Core() : nullptr); }
  TabcDockableTo DockableTo() const { return core_.DockableTo(); }
  void SetDockableTo(TabcDockableTo set) { core_.SetDockableTo(set); }
  TabcDock* DockedTo() const { return TabcDock::Of(core_.DockedTo()); }
  void SetDockedTo(TabcDock* dock) { core_.SetDockedTo(dock ? &dock->Core() : nullptr); }
  TabcToolWindowDockMode DockMode() const { return core_.DockMode(); }
  void SetDockMode(TabcToolWindowDockMode mode) { core_.SetDockMode(mode); }
  int DockPos() const { return core_.DockPos(); }
  void SetDockPos(int pos) { core_.SetDockPos(pos); }
  int DockRow() const { return core_.DockRow(); }
  void SetDockRow(int row) { core_.SetDockRow(row); }
  TabcDragHandle DragHandle() const { return core_.DragHandle(); }
  void SetDragHandle(TabcDragHandle handle) { core_.SetDragHandle(handle); }
  TabcToolWindowFloatingMode FloatingMode() const { return core_.FloatingMode(); }
  void SetFloatingMode(TabcToolWindowFloatingMode mode);
  bool FullSize() const { return core_.FullSize(); }
  void SetFullSize(bool on) { core_.SetFullSize(on); }
  bool HideWhenInactive() const { return core_.HideWhenInactive(); }
  void SetHideWhenInactive(bool on) { core_.SetHideWhenInactive(on); }
  TabcDock* LastDock() const { return TabcDock::Of(core_.LastDock()); }
  void SetLastDock(TabcDock* dock) { core_.SetLastDock(dock ? &dock->Core() : nullptr); }
  bool Resizable() const { return core_.Resizable(); }
  void SetResizable(bool on) { core_.SetResizable(on); }
  bool ShowCaption() const { return core_.ShowCaption(); }
  void SetShowCaption(bool on) { core_.SetShowCaption(on); }
  bool UseLastDock() const { return core_.UseLastDock(); }
  void SetUseLastDock(bool on) { core_.SetUseLastDock(on); }
  // The Visible property; whether the window shows now is isVisible().
  bool Visible() const { return core_.Visible(); }
  void setVisible(bool visible) override;

  // Bounds in the parent's client coordinates (the screen when floating).
  int Left() const { return core_.Left(); }
  int Top() const { return core_.Top(); }
  int Width() const { return core_.Width(); }
  int Height() const { return core_.Height(); }
  int ClientWidth() const { return core_.ClientWidth(); }
  int ClientHeight() const { return core_.ClientHeight(); }
  void SetBounds(int left, int top, int width, int height) { core_.SetBounds(left, top, width, height); }

  void BeginLoading() { core_.BeginLoading(); }
  void EndLoading() { core_.EndLoading(); }
  void KeepOnWorkArea(bool onlyIfWhollyOutside) { core_.KeepOnWorkArea(onlyIfWhollyOutside); }

  void SetOnClose(TNotifyEvent h) { on_close_ = std::move(h); }
  void SetOnCloseQuery(TCloseQueryEvent h) { on_close_query_ = std::move(h); }
  void SetOnDockChanged(TNotifyEvent h) { on_dock_changed_ = std::move(h); }
  void SetOnDockChanging(TNotifyEvent h) { on_dock_changing_ = std::move(h); }
  void SetOnDockChangingEx(TDockChangingEvent h) { on_dock_changing_ex_ = std::move(h); }
  void SetOnDockChangingHidden(TDockChangingEvent h) { on_dock_changing_hidden_ = std::move(h); }
  void SetOnMove(TNotifyEvent h) { on_move_ = std::move(h); }
  void SetOnRecreated(TNotifyEvent h) { on_recreated_ = std::move(h); }
  void SetOnRecreating(TNotifyEvent h) { on_recreating_ = std::move(h); }
  void SetOnResize(TNotifyEvent h) { on_resize_ = std::move(h); }
  void SetOnVisibleChanged(TNotifyEvent h) { on_visible_changed_ = std::move(h); }
  void SetOnMouseDown(TToolWindowMouseEvent h) { on_mouse_down_ = std::move(h); }
  void SetOnMouseMove(TToolWindowMouseEvent h) { on_mouse_move_ = std::move(h); }
  void SetOnMouseUp(TToolWindowMouseEvent h) { on_mouse_up_ = std::move(h); }

  // A child that lets presses on it start a drag of the window; none in the base.
  virtual bool IsChildTransparent(QWidget* control) const;

  // The frame as it is now.
  TFloatingFrame FloatingFrame() const;
  TDockedFrame DockedFrame() const;
  // The close button is held down.
  bool CloseButtonPressed() const { return close_pressed_; }
  bool Dragging() const { return drag_ != nullptr; }
  bool Resizing() const { return resize_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void DrawFloatingFrame(WinPainter& wp, unsigned parts);
  void DrawDockedFrame(WinPainter& wp);
  // The client area (the toolkit's part) and, docked, the dock's background over it.
  void PaintClient(QPainter& p);
  // Mouse-down in window coordinates, after OnMouseDown; a double click goes to the
  // double-click rule.
  virtual void FrameMouseDown(QPoint pos, bool doubleClick);

 private:
  // TToolWindowHost
  std::string Name() const override;
  bool HasWindow() const override { return true; }
  bool Destroying() const override { return destroying_; }
  void ToolkitSetParent(TParentKind kind, TDockCore* dock, TFormId form) override;
  void ApplyBounds(const TRect& bounds) override;
  void ApplyInsets(const TFrameInsets& insets) override;
  bool WindowShown() const override { return !isHidden(); }
  void ShowWindow(bool show) override;
  TFormId FormOfParent() const override;
  TFormState FormState(TFormId form) const override;
  bool WindowHoldsForm(const void* window, TFormId form) const override;
  bool AppMinimized() const override;
  bool AppActive() const override;
  TPoint FormClientToScreen(TFormId form, TPoint p) const override;
  TWorkAreas WorkAreas() const override;
  void WatchForm(TFormId form) override;
  void RedrawFloating(unsigned parts) override;
  void RedrawDocked() override;
  void RecreateWindow() override;
  void Event(TToolWindowEvent e, TDockCore* dock) override;
  bool CloseQuery() override;

  class DragEnvironment;
  Qt::WindowFlags FloatingFlags() const;
  int HitTest(QPoint p) const;
  bool OnWayland() const;
  std::vector<TDockCore*> DockCandidates() const;
  void StartDragMove(QPoint grab, QPoint global);
  void StartResize(int handle, QPoint global);
  void EndTracking();
  // Ends a drag, resize or close-button press without accepting it.
  void CancelTracking();
  void StartCloseTracking();
  void TrackCloseButton(QPoint pos);
  void EndCloseTracking(bool accept);
  void UpdateHoverCursor(QPoint pos);
  void FireMouse(const TToolWindowMouseEvent& handler, QMouseEvent* event);
  void TakeToolkitGeometry();

  TToolWindowCore core_{*this};
  QString caption_;
  TColor color_ = clBtnFace;
  bool destroying_ = false;
  int internal_ = 0;  // toolkit calls of our own: no property changes
  TParentKind qt_kind_ = TParentKind::None;
  TabcDock* qt_dock_ = nullptr;
  QPointer<QWidget> qt_form_;
  std::set<const void*> watched_forms_;
  TFrameRedraws redraws_;
  QPoint drag_start_global_;
  bool close_tracking_ = false;
  bool close_pressed_ = false;
  std::unique_ptr<DragEnvironment> drag_env_;
  std::unique_ptr<TDragOutlineSink> sink_;
  std::unique_ptr<TDragMoveTracker> drag_;
  std::unique_ptr<TResizeTracker> resize_;

  TNotifyEvent on_close_;
  TCloseQueryEvent on_close_query_;
  TNotifyEvent on_dock_changed_;
  TNotifyEvent on_dock_changing_;
  TDockChangingEvent on_dock_changing_ex_;
  TDockChangingEvent on_dock_changing_hidden_;
  TNotifyEvent on_move_;
  TNotifyEvent on_recreated_;
  TNotifyEvent on_recreating_;
  TNotifyEvent on_resize_;
  TNotifyEvent on_visible_changed_;
  TToolWindowMouseEvent on_mouse_down_;
  TToolWindowMouseEvent on_mouse_move_;
  TToolWindowMouseEvent on_mouse_up_;
};

// The published tool window: its client area has a stored size.
class TabcToolWindow : public TabcCustomToolWindow {
  Q_OBJECT

 public:
  explicit TabcToolWindow(QWidget* owner = nullptr);

  int ClientAreaWidth() const { return Core().ClientAreaWidth(); }
  void SetClientAreaWidth(int width) { Core().SetClientAreaWidth(width); }
  int ClientAreaHeight() const { return Core().ClientAreaHeight(); }
  void SetClientAreaHeight(int height) { Core().SetClientAreaHeight(height); }
  int MinClientWidth() const { return Core().MinClientWidth(); }
  void SetMinClientWidth(int w) { Core().SetMinClientWidth(w); }
  int MinClientHeight() const { return Core().MinClientHeight(); }
  void SetMinClientHeight(int h) { Core().SetMinClientHeight(h); }

  // The client size under "ClientWidth" and "ClientHeight" (resizable windows only).
  using TIntegerReader = std::function<int(const std::string& key, int defaultValue)>;
  using TIntegerWriter = std::function<void(const std::string& key, int value)>;
  void ReadPlacement(const TIntegerReader& read);
  void WritePlacement(const TIntegerWriter& write) const;
};

}  // namespace tarv
