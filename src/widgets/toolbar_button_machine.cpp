/*
 * Turns mouse events, timer ticks and property changes into a button state, and answers through
 * the host with repaints, captures and clicks. All machines share one HotTracking record:
 * MouseMove makes a button hot, and a timer or the hook calls MouseLeave once the pointer has
 * gone. A left press sets dragging_ in MouseDown and becomes a click in MouseUp, while arrow
 * presses and repeating buttons click on the press itself. PerformClick runs the click with
 * clicking_ set, and EndClick settles the state afterwards.
 */
#include "widgets/toolbar_button_machine.h"

#include <QCursor>

namespace tarv {
namespace {

constexpr int kHotInterval = 125;

// Shared by all machines: the timer lives from the first constructor to the last destructor, and
// button is the one machine being polled, or null.
struct HotTracking {
  int instances = 0;
  TabcTBButtonMachine* button = nullptr;
  std::unique_ptr<TTimer> timer;
};

HotTracking& Hot() {
  static HotTracking hot;
  return hot;
}

}  // namespace

TToolbarButtonServices& ToolbarButtonServices() {
  static TToolbarButtonServices services{NewQtTimer, [] { return QCursor::pos(); }, AppHasActiveWindow};
  return services;
}

TabcTBButtonMachine::TabcTBButtonMachine(TabcTBButtonHost& host) : host_(host) {
  HotTracking& hot = Hot();
  if (hot.instances++ == 0 || !hot.timer) {
    hot.timer = ToolbarButtonServices().newTimer();
    hot.timer->SetInterval(kHotInterval);
    hot.timer->SetEnabled(false);
  }
}

TabcTBButtonMachine::~TabcTBButtonMachine() {
  HotTracking& hot = Hot();
  // The hot timer's callback holds this pointer, so tracking stops before the machine goes.
  if (hot.button == this) StopHotTracking();
  if (--hot.instances == 0) hot.timer.reset();
}

TabcTBButtonMachine* TabcTBButtonMachine::HotButton() { return Hot().button; }
TTimer* TabcTBButtonMachine::HotTimer() { return Hot().timer.get(); }

void TabcTBButtonMachine::StopHotTracking() {
  HotTracking& hot = Hot();
  if (hot.timer) hot.timer->SetEnabled(false);
  hot.button = nullptr;
}

bool TabcTBButtonMachine::UpdateHasDropdown() {
  const bool has = dropdownAlways || host_.HasDropdownMenu();
  if (has == has_dropdown_) return false;
  has_dropdown_ = has;
  return true;
}

// With a combo part the arrow strip is left out: at width 40 and arrow width 9, right is 40 - 11 =
// 29, so x from 0 to 28 hits.
bool TabcTBButtonMachine::HitMainPart(int x, int y) const {
  const int right = host_.ClientWidth() - (HasComboPart() ? dropdownArrowWidth + 2 : 0);
  return x >= 0 && y >= 0 && y < host_.ClientHeight() && x < right;
}

void TabcTBButtonMachine::MouseMove(int x, int y) {
  HotTracking& hot = Hot();
  // Under capture, moves also arrive from outside the button, so the screen point is checked
  // before the button turns hot.
  if (hot.button != this && host_.IsControlAt(host_.ClientToScreen(QPoint(x, y)))) {
    // The old button leaves first, because its MouseLeave clears hot.button and stops the shared
    // timer; done later, it would no longer find itself hot.
    if (hot.button) hot.button->MouseLeave();
    if (showBorderWhenInactive || ToolbarButtonServices().appActive()) {
      hot.button = this;
      if (hot.timer) {
        hot.timer->OnTimer = [this] { HotTimerTick(); };
        hot.timer->SetEnabled(true);
      }
      MouseEnter();
    }
  }
  if (dragging_) {
    const bool inside = HitMainPart(x, y);
    // RepeatTimerTick stops the timer when the pointer is off the main part; coming back during
    // the drag starts it again.
    if (inside && repeat_timer_) repeat_timer_->SetEnabled(true);
    const TabcTBButtonState s = down_ ? tbsDown : inside ? tbsPressed : tbsUp;
    if (s != state_) {
      state_ = s;
      host_.RequestRepaint(true);
    }
  }
}

void TabcTBButtonMachine::MouseEnter() {
  if (!enabled || mouse_in_control_) return;
  mouse_in_control_ = true;
  // A pressed or down button keeps its look; only tbsUp turns hot.
  if (state_ == tbsUp) state_ = tbsHot;
  const bool five = host_.NumGlyphs() == 5;
  // A flat button that only gains its border needs no background beneath.
  if (flat || five) host_.RequestRepaint(down_ || five);
  if (events.onMouseEnter) events.onMouseEnter();
}

void TabcTBButtonMachine::MouseLeave() {
  // Polling ends even when the next line returns early. During a drag mouse_in_control_ stays set,
  // and MouseUp or CancelMode finishes the leave after clearing dragging_.
  if (Hot().button == this) StopHotTracking();
  if (!enabled || !mouse_in_control_ || dragging_) return;
  mouse_in_control_ = false;
  const TabcTBButtonState old = state_;
  // While clicking_ is set a pressed button stays pressed, so it looks held for as long as its
  // menu is open; EndClick releases it.
  if (state_ == tbsHot || (state_ == tbsPressed && !clicking_)) {
    state_ = down_ && group_index_ != 0 ? tbsDown : tbsUp;
  }
  if (flat || host_.NumGlyphs() == 5 || (state_ != old && old != tbsHot)) host_.RequestRepaint(true);
  if (events.onMouseLeave) events.onMouseLeave();
}

// Polls the cursor, which notices a pointer that left without a further mouse event reaching the
// button.
void TabcTBButtonMachine::HotTimerTick() {
  if (!host_.IsControlAt(ToolbarButtonServices().cursorPos())) MouseLeave();
}

void TabcTBButtonMachine::HotTrackHookProc(THookKind kind, QWidget*, const THookMessage& msg) {
  TabcTBButtonMachine* hot = Hot().button;
  if (!hot) return;
  if (kind == hkActivateApp) {
    if (!msg.active && !hot->showBorderWhenInactive) hot->MouseLeave();
  } else if (kind == hkMouseMove) {
    if (!hot->host_.IsControlAt(msg.globalPos)) hot->MouseLeave();
  }
}

void TabcTBButtonMachine::MouseDown(TabcTBMouseButton button, int x, int y) {
  if (!enabled) {
    if (events.onMouseDown) events.onMouseDown(button, x, y);
    return;
  }
  if (button != mbLeft) {
    MouseEnter();
    if (events.onMouseDown) events.onMouseDown(button, x, y);
    return;
  }
  host_.SetCapture(true);
  MouseEnter();
  // Without dropdownCombo the whole button counts as the arrow. With it, at width 40 and arrow
  // width 9, the arrow begins at x = 29, just where HitMainPart ends.
  arrow_pressed_ = has_dropdown_ && (!dropdownCombo || x >= host_.ClientWidth() - (dropdownArrowWidth + 2));
  // The press on the arrow part ends here whatever a handler does.
  struct ClearArrow {
    bool& flag;
    ~ClearArrow() { flag = false; }
  } clear{arrow_pressed_};
  if (!down_) {
    state_ = tbsPressed;
    host_.RequestRepaint(true);
  } else if (allow_all_up_) {
    host_.RequestRepaint(true);
  }
  // An arrow press clicks below at once and starts no drag, so its release does not click a second
  // time.
  if (!arrow_pressed_) dragging_ = true;
  if (events.onMouseDown) events.onMouseDown(button, x, y);
  if (arrow_pressed_) {
    PerformClick();
  } else if (repeating) {
    PerformClick();
    if (!repeat_timer_) repeat_timer_ = ToolbarButtonServices().newTimer();
    // Stopped first, so that enabling counts the full delay anew. With the defaults, clicks come
    // at about 0, 400, 500 and 600 ms, as the first tick changes the interval.
    repeat_timer_->SetEnabled(false);
    repeat_timer_->SetInterval(repeatDelay);
    repeat_timer_->OnTimer = [this] { RepeatTimerTick(); };
    repeat_timer_->SetEnabled(true);
  }
}

void TabcTBButtonMachine::FreeRepeatTimer() {
  if (!repeat_timer_) return;
  if (in_repeat_tick_) {
    // Not from inside its own tick: stopped now, freed when the tick returns.
    repeat_timer_->SetEnabled(false);
    free_after_tick_ = true;
    return;
  }
  repeat_timer_.reset();
}

void TabcTBButtonMachine::MouseUp(TabcTBMouseButton button, int x, int y) {
  FreeRepeatTimer();
  if (button == mbRight && enabled) {
    // Cleared first, since MouseLeave does nothing more than stop tracking while a drag is on.
    dragging_ = false;
    MouseLeave();
  }
  if (events.onMouseUp) events.onMouseUp(button, x, y);
  if (button == mbLeft && dragging_) {
    dragging_ = false;
    // A repeating button has already clicked on the press, so its release only leaves.
    if (HitMainPart(x, y) && !repeating) {
      PerformClick();
    } else {
      MouseLeave();
    }
  }
}

void TabcTBButtonMachine::DblClick() {
  if (down_ && events.onDblClick) events.onDblClick();
}

void TabcTBButtonMachine::RepeatTimerTick() {
  in_repeat_tick_ = true;
  // Runs on every way out, an exception from the click included, and carries out the release that
  // FreeRepeatTimer put off.
  struct Leave {
    TabcTBButtonMachine& m;
    ~Leave() {
      m.in_repeat_tick_ = false;
      if (m.free_after_tick_) {
        m.free_after_tick_ = false;
        m.repeat_timer_.reset();
      }
    }
  } leave{*this};
  repeat_timer_->SetInterval(repeatInterval);
  const QPoint cursor = host_.ScreenToClient(ToolbarButtonServices().cursorPos());
  if (repeating && dragging_ && host_.HasCapture() && HitMainPart(cursor.x(), cursor.y())) {
    PerformClick();
  } else {
    repeat_timer_->SetEnabled(false);
  }
}

void TabcTBButtonMachine::CancelMode() {
  FreeRepeatTimer();
  if (dragging_) {
    dragging_ = false;
    MouseLeave();
  }
}

void TabcTBButtonMachine::PerformClick() {
  // Repeated clicks go straight to the host: no group toggle, modal result or EndClick.
  if (repeating && !arrow_pressed_) {
    host_.Click();
    return;
  }
  clicking_ = true;
  // Ends the click on each return below and when a handler throws.
  struct End {
    TabcTBButtonMachine& m;
    ~End() { m.EndClick(); }
  } end{*this};
  // Toggled before the host's Click, so a handler already sees the new Down value.
  if (group_index_ != 0 && !arrow_pressed_) SetDown(!down_);
  const bool drop = has_dropdown_ && (!dropdownCombo || arrow_pressed_);
  if (state_ == tbsUp || state_ == tbsHot) {
    state_ = tbsPressed;
    host_.RequestRepaint(true);
  }
  MouseLeave();
  if (!drop) {
    host_.ApplyModalResult();
    host_.Click();
    return;
  }
  // A plain drop-down button clicks and then opens its menu; the arrow of a combo button only
  // opens the menu.
  if (!dropdownCombo) host_.Click();
  host_.SetCapture(false);
  bool showMenu = host_.HasDropdownMenu();
  bool removeClicks = true;
  if (events.onDropdown) events.onDropdown(showMenu, removeClicks);
  // Asked again because onDropdown may have changed the menu. A handler that supplies the first
  // menu must also set showMenu, which was false when it was called.
  if (host_.HasDropdownMenu() && showMenu) host_.PopupDropdownMenu(removeClicks);
}

void TabcTBButtonMachine::EndClick() {
  clicking_ = false;
  if (state_ == tbsPressed) state_ = tbsUp;
  // A click handler may have begun the host's destruction; then no repaint or leave event follows.
  if (host_.Destroying()) return;
  host_.RequestRepaint(true);
  MouseLeave();
}

void TabcTBButtonMachine::SetDown(bool value) {
  if (group_index_ == 0) value = false;
  // Without allow_all_up_ a down button refuses to be lifted here; it comes up when another of its
  // group goes down.
  if (value == down_ || (down_ && !allow_all_up_)) return;
  down_ = value;
  state_ = !enabled ? tbsDisabled : value ? tbsDown : tbsUp;
  host_.RequestRepaint(true);
  if (value) UpdateExclusive();
}

void TabcTBButtonMachine::SetGroupIndex(int index) {
  group_index_ = index;
  UpdateExclusive();
}

void TabcTBButtonMachine::SetAllowAllUp(bool on) {
  allow_all_up_ = on;
  UpdateExclusive();
}

// Makes this button's settings win in its group. If A is down and B goes down, B lifts A by
// writing its fields directly, since A's SetDown could refuse, and passes on its allow_all_up_.
void TabcTBButtonMachine::UpdateExclusive() {
  if (group_index_ == 0 || !host_.HasParent()) return;
  for (TabcTBButtonMachine* other : host_.Siblings()) {
    if (other == this || other->group_index_ != group_index_) continue;
    if (down_ && other->down_) {
      other->down_ = false;
      other->state_ = tbsUp;
      other->host_.RequestRepaint(true);
    }
    other->allow_all_up_ = allow_all_up_;
  }
}

void TabcTBButtonMachine::SetEnabled(bool on) {
  if (on == enabled) return;
  enabled = on;
  if (!on) {
    state_ = tbsDisabled;
    // With both flags cleared beforehand, CancelMode only frees the repeat timer, and onMouseLeave
    // is not fired.
    mouse_in_control_ = false;
    dragging_ = false;
    if (Hot().button == this) StopHotTracking();
    CancelMode();
  } else if (state_ == tbsDisabled) {
    state_ = down_ && group_index_ != 0 ? tbsDown : tbsUp;
  }
  host_.RequestRepaint(true);
}

}  // namespace tarv
