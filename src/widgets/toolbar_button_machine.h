#pragma once
// The behaviour of a tool-bar button without its widget: states, hot tracking (one
// hot button in the process), groups, auto-repeat and the drop-down click. The
// widget feeds it mouse events and answers its few questions through the host
// interface; timers come from an injected factory, so tests step time by hand.
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/button_glyph.h"
#include "widgets/hook_service.h"
#include "widgets/toolkit_timer.h"

namespace tarv {

enum TabcTBMouseButton { mbLeft, mbRight, mbMiddle };

class TabcTBButtonMachine;

// What the machine asks of its button.
class TabcTBButtonHost {
 public:
  virtual ~TabcTBButtonHost() = default;
  // Repaint; `background`: the parent's background beneath is painted first.
  virtual void RequestRepaint(bool background) = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // The control under this screen point (disabled ones included) is this button.
  virtual bool IsControlAt(QPoint global) const = 0;
  virtual QPoint ClientToScreen(QPoint p) const = 0;
  virtual QPoint ScreenToClient(QPoint p) const = 0;
  virtual bool HasCapture() const = 0;
  virtual void SetCapture(bool on) = 0;
  virtual int NumGlyphs() const = 0;
  virtual bool HasParent() const = 0;
  // The other buttons of the same parent, in child order.
  virtual std::vector<TabcTBButtonMachine*> Siblings() const = 0;
  virtual bool Destroying() const = 0;
  // The ordinary click (OnClick, or the linked action).
  virtual void Click() = 0;
  // The parent form takes the modal result.
  virtual void ApplyModalResult() = 0;
  virtual bool HasDropdownMenu() const = 0;
  // Pops the drop-down menu up at its anchor; returns when it closed.
  virtual void PopupDropdownMenu(bool removeClicks) = 0;
};

// Services shared by all buttons: timers, the cursor and whether the application
// is active. Tests put a fake clock and a scripted cursor here.
struct TToolbarButtonServices {
  TTimerFactory newTimer;
  std::function<QPoint()> cursorPos;   // on the screen
  std::function<bool()> appActive;
};
TToolbarButtonServices& ToolbarButtonServices();

struct TabcTBButtonEvents {
  std::function<void()> onMouseEnter;
  std::function<void()> onMouseLeave;
  std::function<void(TabcTBMouseButton, int x, int y)> onMouseDown;
  std::function<void(TabcTBMouseButton, int x, int y)> onMouseUp;
  std::function<void()> onDblClick;
  std::function<void(bool& showMenu, bool& removeClicks)> onDropdown;
};

class TabcTBButtonMachine {
 public:
  explicit TabcTBButtonMachine(TabcTBButtonHost& host);
  ~TabcTBButtonMachine();
  TabcTBButtonMachine(const TabcTBButtonMachine&) = delete;
  TabcTBButtonMachine& operator=(const TabcTBButtonMachine&) = delete;

  TabcTBButtonEvents events;

  // Behaviour properties.
  bool enabled = true;
  bool flat = true;
  bool repeating = false;
  int repeatDelay = 400;
  int repeatInterval = 100;
  bool showBorderWhenInactive = false;
  bool dropdownCombo = false;
  int dropdownArrowWidth = 9;
  bool dropdownAlways = false;

  bool Down() const { return down_; }
  void SetDown(bool value);
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int index);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool on);
  void SetEnabled(bool on);

  // FHasDropdown from DropdownAlways and the menu; true when it changed.
  bool UpdateHasDropdown();
  bool HasDropdown() const { return has_dropdown_; }
  bool HasComboPart() const { return dropdownCombo && has_dropdown_; }

  TabcTBButtonState State() const { return state_; }
  bool MouseInControl() const { return mouse_in_control_; }
  bool Dragging() const { return dragging_; }
  bool ArrowPressed() const { return arrow_pressed_; }
  bool Clicking() const { return clicking_; }
  bool RepeatTimerExists() const { return repeat_timer_ != nullptr; }

  // Mouse, in client coordinates (the widget fires OnMouseMove before MouseMove).
  void MouseMove(int x, int y);
  void MouseDown(TabcTBMouseButton button, int x, int y);
  void MouseUp(TabcTBMouseButton button, int x, int y);
  void DblClick();
  void MouseEnter();
  void MouseLeave();
  void CancelMode();
  bool HitMainPart(int x, int y) const;
  void PerformClick();

  // Process-wide hot tracking.
  static TabcTBButtonMachine* HotButton();
  static TTimer* HotTimer();
  static void HotTrackHookProc(THookKind kind, QWidget* window, const THookMessage& msg);
  void HotTimerTick();

 private:
  void StopHotTracking();
  void RepeatTimerTick();
  void FreeRepeatTimer();
  void EndClick();
  void UpdateExclusive();

  TabcTBButtonHost& host_;
  TabcTBButtonState state_ = tbsUp;
  bool down_ = false;
  int group_index_ = 0;
  bool allow_all_up_ = false;
  bool mouse_in_control_ = false;
  bool dragging_ = false;
  bool arrow_pressed_ = false;
  bool has_dropdown_ = false;
  bool clicking_ = false;
  std::unique_ptr<TTimer> repeat_timer_;
  bool in_repeat_tick_ = false;
  bool free_after_tick_ = false;
};

}  // namespace tarv
