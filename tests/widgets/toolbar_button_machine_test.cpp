/*
 * Drives a toolbar button state machine with simulated mouse input and compares its callbacks,
 * recorded as an ordered list of strings, with the expected order. A fake host supplies the
 * geometry, capture and menu answers, while process-wide services are swapped for a fake clock, a
 * scripted cursor and a scripted application state. Input goes through the fixture helpers, which
 * set the cursor before calling the machine; callbacks and host calls then append to one shared
 * log. The hot button and its timer are static state shared by the buttons, so the services must
 * be installed before the first button exists and outlast the last one.
 */
#include "widgets/toolbar_button_machine.h"

#include <gtest/gtest.h>

#include <QRect>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/fake_clock.h"

namespace tarv {
namespace {

using Log = std::vector<std::string>;

// A button on a screen of its own: the control under a point is the button when
// the point lies in its rectangle.
class FakeHost : public TabcTBButtonHost {
 public:
  FakeHost(Log& log, QPoint origin) : log_(log), origin(origin) {}

  void RequestRepaint(bool) override { ++repaints; }
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  // QRect excludes the far edge in this sense: with the default 22 by 23 size, local x runs from 0
  // to 21 and y from 0 to 22. A point at x = 30 is therefore outside.
  bool IsControlAt(QPoint global) const override { return QRect(origin, QSize(width, height)).contains(global); }
  QPoint ClientToScreen(QPoint p) const override { return p + origin; }
  QPoint ScreenToClient(QPoint p) const override { return p - origin; }
  bool HasCapture() const override { return captured; }
  void SetCapture(bool on) override { captured = on; }
  int NumGlyphs() const override { return 1; }
  bool HasParent() const override { return true; }
  std::vector<TabcTBButtonMachine*> Siblings() const override { return siblings; }
  bool Destroying() const override { return false; }
  // The log entry is written before the throw and before the handler runs, so a failing click is
  // still recorded and a handler that counts clicks sees the current one included.
  void Click() override {
    log_.push_back(name + "OnClick");
    if (throwOnClick) throw std::runtime_error("handler failed");
    if (onClick) onClick();
  }
  void ApplyModalResult() override {}
  bool HasDropdownMenu() const override { return menu; }
  // The flag is turned into two different log texts, so a test can tell from the log alone which
  // value the machine passed.
  void PopupDropdownMenu(bool removeClicks) override {
    log_.push_back(name + (removeClicks ? "menu" : "menu keeping clicks"));
  }

  Log& log_;
  QPoint origin;
  std::string name;
  int width = 22;
  int height = 23;
  bool captured = false;
  bool menu = false;
  bool throwOnClick = false;
  std::function<void()> onClick;
  int repaints = 0;
  std::vector<TabcTBButtonMachine*> siblings;
};

// Timers on a fake clock, a scripted cursor and application state, for as long as
// the fixture lives.
struct ScriptedServices {
  ScriptedServices() : saved(ToolbarButtonServices()) {
    // The lambdas capture this and read the fields at call time, so a test changes what the
    // machine sees by assigning cursor or active. The object must stay at its address while the
    // services are installed.
    ToolbarButtonServices() = {clock.Factory(), [this] { return cursor; }, [this] { return active; }};
  }
  ~ScriptedServices() { ToolbarButtonServices() = saved; }
  TToolbarButtonServices saved;
  testing::FakeClock clock;
  // Lies outside the buttons used here, so no button is under the cursor until a helper moves it.
  QPoint cursor{-100, -100};
  bool active = true;
};

// Pairs a machine with its host and wires the events to the log. The host is declared first
// because the machine is built on it and must be destroyed before it. The callbacks copy the name
// but hold the log by reference, so the log must outlive the button.
struct Button {
  Button(Log& log, QPoint origin, std::string name) : host(log, origin), machine(host) {
    host.name = name;
    machine.events.onMouseEnter = [&log, name] { log.push_back(name + "OnMouseEnter"); };
    machine.events.onMouseLeave = [&log, name] { log.push_back(name + "OnMouseLeave"); };
    machine.events.onMouseDown = [&log, name](TabcTBMouseButton b, int, int) {
      log.push_back(name + (b == mbRight ? "OnMouseDown right" : "OnMouseDown"));
    };
    machine.events.onMouseUp = [&log, name](TabcTBMouseButton b, int, int) {
      log.push_back(name + (b == mbRight ? "OnMouseUp right" : "OnMouseUp"));
    };
    machine.events.onDropdown = [&log, name](bool&, bool&) { log.push_back(name + "OnDropdown"); };
  }
  FakeHost host;
  TabcTBButtonMachine machine;
};

class Machine : public ::testing::Test {
 protected:
  Machine() {
    a = std::make_unique<Button>(log, QPoint(100, 100), "");
  }
  void Move(Button& b, int x, int y) {
    // The scripted cursor is in global coordinates and the machine receives local ones, so both
    // are kept in step: a move to (5, 5) on a button at (122, 100) puts the cursor at (127, 105).
    // Leaving the cursor stale would let the hot timer see the pointer elsewhere.
    s.cursor = b.host.origin + QPoint(x, y);
    b.machine.MouseMove(x, y);
  }
  void Press(Button& b, int x, int y, TabcTBMouseButton button = mbLeft) {
    s.cursor = b.host.origin + QPoint(x, y);
    b.machine.MouseDown(button, x, y);
  }
  void Release(Button& b, int x, int y, TabcTBMouseButton button = mbLeft) {
    s.cursor = b.host.origin + QPoint(x, y);
    // The capture is dropped before MouseUp runs, so the machine must decide about the click from
    // its own tracking and not from HasCapture. A right release leaves the capture flag alone.
    if (button == mbLeft) b.host.captured = false;
    b.machine.MouseUp(button, x, y);
  }
  // Matches the whole string, so it counts clicks of the button with the empty name; an entry such
  // as "b:OnClick" is not included.
  int Clicks() const { return static_cast<int>(std::count(log.begin(), log.end(), "OnClick")); }

  // Declaration order matters: members are destroyed in reverse, so the button goes first, while
  // the log it writes to and the fake clock behind its timers still exist. The real services come
  // back last.
  ScriptedServices s;
  Log log;
  std::unique_ptr<Button> a;
};

TEST_F(Machine, ClickFiresEnterDownUpLeaveClick) {
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  EXPECT_EQ(a->machine.State(), tbsPressed);
  Release(*a, 6, 6);
  // The leave is reported although the pointer is still over the button, and it comes before the
  // click, so a click handler already finds the button no longer hot.
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown", "OnMouseUp", "OnMouseLeave", "OnClick"}));
  EXPECT_EQ(a->machine.State(), tbsUp);
  EXPECT_FALSE(a->machine.Clicking());
  EXPECT_EQ(TabcTBButtonMachine::HotButton(), nullptr);
  log.clear();
  Move(*a, 7, 7);  // the next movement makes it hot again
  EXPECT_EQ(log, (Log{"OnMouseEnter"}));
  EXPECT_EQ(a->machine.State(), tbsHot);
}

TEST_F(Machine, DraggingOutAndBackFollowsThePointer) {
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  Move(*a, 30, 5);
  EXPECT_EQ(a->machine.State(), tbsUp);
  Move(*a, 10, 5);
  EXPECT_EQ(a->machine.State(), tbsPressed);
  Release(*a, 10, 5);
  EXPECT_EQ(Clicks(), 1);

  log.clear();
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  Move(*a, 30, 5);
  Release(*a, 30, 5);
  EXPECT_EQ(Clicks(), 0);
  // Dragging out changed the look but logged no leave; the single OnMouseLeave arrives after the
  // release.
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown", "OnMouseUp", "OnMouseLeave"}));
}

TEST_F(Machine, RepeatingClicksAtPressAfterDelayThenEveryInterval) {
  a->machine.repeating = true;
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  EXPECT_EQ(Clicks(), 1);
  s.clock.Advance(399);
  EXPECT_EQ(Clicks(), 1);
  s.clock.Advance(1);
  EXPECT_EQ(Clicks(), 2);
  s.clock.Advance(100);
  EXPECT_EQ(Clicks(), 3);
  // The clock stands at 500 ms after the press here. Ticks at 600 and 700 fall within the next 250
  // ms, taking the count from 3 to 5, and the pointer leaves at 750, between two ticks.
  s.clock.Advance(250);
  EXPECT_EQ(Clicks(), 5);
  // Out: the repeats pause, also with time passing.
  Move(*a, 40, 5);
  s.clock.Advance(1000);
  EXPECT_EQ(Clicks(), 5);
  // Back in: they resume at the repeat interval.
  Move(*a, 5, 5);
  s.clock.Advance(99);
  EXPECT_EQ(Clicks(), 5);
  s.clock.Advance(1);
  EXPECT_EQ(Clicks(), 6);
  Release(*a, 5, 5);
  EXPECT_EQ(Clicks(), 6);  // the release adds none
  EXPECT_FALSE(a->machine.RepeatTimerExists());
  s.clock.Advance(1000);
  EXPECT_EQ(Clicks(), 6);
}

TEST_F(Machine, RepeatingStopsWhenTheButtonLosesTheCapture) {
  a->machine.repeating = true;
  Press(*a, 5, 5);
  // Simulates the capture being taken away with no mouse event. The one click expected below is
  // the immediate one from the press.
  a->host.captured = false;
  s.clock.Advance(1000);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(Machine, ClickHandlerDisablingTheButtonDuringARepeatEndsTheRepeats) {
  // The repeat timer is freed from inside its own tick.
  a->machine.repeating = true;
  a->host.onClick = [this] {
    // Click 1 comes from the press and click 2 from the first tick at 400 ms, so the button is
    // disabled while the timer's callback is still on the stack.
    if (Clicks() == 2) a->machine.SetEnabled(false);
  };
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  s.clock.Advance(400);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_FALSE(a->machine.RepeatTimerExists());
  s.clock.Advance(1000);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(Machine, RightButtonMakesHotAndLeavesOnRelease) {
  Press(*a, 5, 5, mbRight);
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown right"}));
  log.clear();
  Release(*a, 5, 5, mbRight);
  // With the right button the leave precedes the up event, the reverse of a left release.
  EXPECT_EQ(log, (Log{"OnMouseLeave", "OnMouseUp right"}));
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(Machine, ComboArrowOpensTheMenuOnThePressWithoutClick) {
  a->host.menu = true;
  a->machine.UpdateHasDropdown();
  a->machine.dropdownCombo = true;
  // At width 33, x = 22 is the first arrow column and x = 21 the last of the main part, so the two
  // presses in this test check both sides of the boundary: the arrow covers 11 columns, 22 to 32.
  a->host.width = 33;
  Press(*a, 22, 5);  // the arrow part: the last DropdownArrowWidth + 2 columns
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown", "OnMouseLeave", "OnDropdown", "menu"}));
  EXPECT_FALSE(a->machine.ArrowPressed());
  EXPECT_FALSE(a->host.captured);
  log.clear();
  Release(*a, 22, 5);
  // The press already ended the tracking and gave up the capture, so the later release reports the
  // up event and neither clicks nor leaves again.
  EXPECT_EQ(log, (Log{"OnMouseUp"}));

  log.clear();
  Move(*a, 21, 5);
  Press(*a, 21, 5);  // the main part
  Release(*a, 21, 5);
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown", "OnMouseUp", "OnMouseLeave", "OnClick"}));
}

TEST_F(Machine, PlainDropdownClicksFirstThenShowsItsMenu) {
  a->host.menu = true;
  a->machine.UpdateHasDropdown();
  Press(*a, 3, 3);
  // Without dropdownCombo the click happens during the press; no release is needed to get it.
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown", "OnMouseLeave", "OnClick", "OnDropdown", "menu"}));
}

TEST_F(Machine, DropdownHandlerDecidesAboutTheMenuAndTheClicks) {
  a->machine.dropdownAlways = true;
  a->host.menu = true;
  a->machine.UpdateHasDropdown();
  struct Case {
    bool show;
    bool remove;
    Log tail;
  };
  const Case cases[] = {{true, true, {"menu"}}, {true, false, {"menu keeping clicks"}}, {false, true, {}}};
  for (const Case& c : cases) {
    log.clear();
    // This replaces the logging handler, which is why "OnDropdown" is absent from the expected
    // list. Both flags arrive as true, so a handler that touches neither gets the menu with clicks
    // removed.
    a->machine.events.onDropdown = [&c](bool& show, bool& remove) {
      EXPECT_TRUE(show);
      EXPECT_TRUE(remove);
      show = c.show;
      remove = c.remove;
    };
    Press(*a, 3, 3);
    Release(*a, 3, 3);
    Log expected{"OnMouseEnter", "OnMouseDown", "OnMouseLeave", "OnClick"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    expected.push_back("OnMouseUp");
    EXPECT_EQ(log, expected);
  }
}

TEST_F(Machine, DropdownAlwaysWithoutMenuStillClicks) {
  a->machine.dropdownAlways = true;
  EXPECT_TRUE(a->machine.UpdateHasDropdown());
  Press(*a, 3, 3);
  EXPECT_EQ(log, (Log{"OnMouseEnter", "OnMouseDown", "OnMouseLeave", "OnClick", "OnDropdown"}));
}

TEST_F(Machine, FailingHandlersLeaveNoPressedLookOrClickBehind) {
  a->host.throwOnClick = true;
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  // The exception travels out of MouseUp to the caller, yet the pressed state must already be
  // undone when it arrives.
  EXPECT_THROW(Release(*a, 5, 5), std::runtime_error);
  EXPECT_FALSE(a->machine.Clicking());
  EXPECT_EQ(a->machine.State(), tbsUp);

  // A failing press on a drop-down arrow still clears the arrow flag.
  a->host.throwOnClick = false;
  a->host.menu = true;
  a->machine.UpdateHasDropdown();
  a->machine.events.onDropdown = [](bool&, bool&) { throw std::runtime_error("dropdown failed"); };
  EXPECT_THROW(Press(*a, 3, 3), std::runtime_error);
  EXPECT_FALSE(a->machine.ArrowPressed());
  EXPECT_FALSE(a->machine.Clicking());
  EXPECT_EQ(a->machine.State(), tbsUp);
}

class Group : public Machine {
 protected:
  Group() {
    // The second button starts at x = 122, exactly where the 22 wide first one ends, so the two
    // touch without overlapping. Each host lists the other button and not its own.
    b = std::make_unique<Button>(log, QPoint(122, 100), "b:");
    a->host.siblings = {&b->machine};
    b->host.siblings = {&a->machine};
    a->machine.SetGroupIndex(3);
    b->machine.SetGroupIndex(3);
  }
  std::unique_ptr<Button> b;
};

TEST_F(Group, DownButtonWithoutAllowAllUpStaysDownAndStillClicks) {
  a->machine.SetDown(true);
  EXPECT_EQ(a->machine.State(), tbsDown);
  log.clear();
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  Release(*a, 5, 5);
  // The click is delivered but does not toggle: raising this button would leave group 3 with none
  // down, which needs AllowAllUp.
  EXPECT_TRUE(a->machine.Down());
  EXPECT_EQ(a->machine.State(), tbsDown);
  EXPECT_EQ(Clicks(), 1);
  a->machine.SetDown(false);  // nor by writing Down
  EXPECT_TRUE(a->machine.Down());
}

TEST_F(Group, AnotherButtonGoingDownRaisesTheFirstWithoutEvents) {
  a->machine.SetDown(true);
  log.clear();
  const int repaints = a->host.repaints;
  b->machine.SetDown(true);
  EXPECT_FALSE(a->machine.Down());
  EXPECT_EQ(a->machine.State(), tbsUp);
  EXPECT_TRUE(b->machine.Down());
  EXPECT_TRUE(log.empty());
  // No event tells that the first button was raised, so a higher repaint count is the evidence
  // that its new look gets drawn.
  EXPECT_GT(a->host.repaints, repaints);
}

TEST_F(Group, AllowAllUpLetsEveryClickToggle) {
  // Moves the first button out of group 3, so the second one plays no part in the toggling.
  // Starting up, three clicks give down, up, down.
  a->machine.SetGroupIndex(7);
  a->machine.SetAllowAllUp(true);
  std::vector<bool> downs;
  for (int i = 0; i < 3; ++i) {
    Press(*a, 5, 5);
    Release(*a, 5, 5);
    downs.push_back(a->machine.Down());
  }
  EXPECT_EQ(downs, (std::vector<bool>{true, false, true}));
}

TEST_F(Group, AllowAllUpIsSharedByTheGroup) {
  a->machine.SetAllowAllUp(true);
  EXPECT_TRUE(b->machine.AllowAllUp());
}

TEST_F(Group, OnlyOneButtonIsHot) {
  Move(*a, 5, 5);
  EXPECT_EQ(TabcTBButtonMachine::HotButton(), &a->machine);
  EXPECT_TRUE(TabcTBButtonMachine::HotTimer()->Enabled());
  log.clear();
  Move(*b, 5, 5);
  // The old button's leave is logged before the new button's enter, so handlers never see two hot
  // buttons at once.
  EXPECT_EQ(log, (Log{"OnMouseLeave", "b:OnMouseEnter"}));
  EXPECT_EQ(TabcTBButtonMachine::HotButton(), &b->machine);
  // The hot timer finds the cursor elsewhere.
  log.clear();
  s.cursor = QPoint(0, 0);
  // The cursor left without any MouseMove call, so the leave must come from the timer, which
  // checks the position within these 125 ms and then switches itself off.
  s.clock.Advance(125);
  EXPECT_EQ(log, (Log{"b:OnMouseLeave"}));
  EXPECT_EQ(TabcTBButtonMachine::HotButton(), nullptr);
  EXPECT_FALSE(TabcTBButtonMachine::HotTimer()->Enabled());
}

TEST_F(Group, HookEventsEndTheHotState) {
  struct Case {
    THookKind kind;
    bool active;
    QPoint global;
    bool showWhenInactive;
    bool leaves;
  };
  const Case cases[] = {
      {hkMouseMove, false, {0, 0}, false, true},          // the mouse moved elsewhere
      {hkMouseMove, false, {105, 105}, false, false},     // over the button itself
      {hkActivateApp, false, {}, false, true},            // the application was deactivated
      {hkActivateApp, false, {}, true, false},            // ... but the border stays
      {hkActivateApp, true, {}, false, false},            // an activation changes nothing
      {hkWindowPosChanged, false, {0, 0}, false, false},  // other kinds neither
  };
  for (const Case& c : cases) {
    a->machine.showBorderWhenInactive = c.showWhenInactive;
    Move(*a, 5, 5);
    ASSERT_EQ(TabcTBButtonMachine::HotButton(), &a->machine);
    THookMessage msg;
    msg.active = c.active;
    msg.globalPos = c.global;
    TabcTBButtonMachine::HotTrackHookProc(c.kind, nullptr, msg);
    EXPECT_EQ(TabcTBButtonMachine::HotButton() == nullptr, c.leaves) << c.kind << " " << c.active;
    EXPECT_EQ(a->machine.MouseInControl(), !c.leaves);
    // Clears the hot state in the cases where the hook kept it, so the next pass starts from a
    // button that is not hot.
    a->machine.MouseLeave();
  }
}

TEST_F(Machine, InactiveApplicationShowsNoHotButtonUnlessAsked) {
  s.active = false;
  Move(*a, 5, 5);
  EXPECT_EQ(TabcTBButtonMachine::HotButton(), nullptr);
  EXPECT_TRUE(log.empty());
  a->machine.showBorderWhenInactive = true;
  Move(*a, 6, 6);
  EXPECT_EQ(log, (Log{"OnMouseEnter"}));
}

TEST_F(Machine, DisablingCancelsTrackingAndRepeats) {
  a->machine.repeating = true;
  Move(*a, 5, 5);
  Press(*a, 5, 5);
  a->machine.SetEnabled(false);
  EXPECT_EQ(a->machine.State(), tbsDisabled);
  EXPECT_FALSE(a->machine.Dragging());
  EXPECT_FALSE(a->machine.MouseInControl());
  EXPECT_FALSE(a->machine.RepeatTimerExists());
  EXPECT_EQ(TabcTBButtonMachine::HotButton(), nullptr);
  s.clock.Advance(1000);
  EXPECT_EQ(Clicks(), 1);
  a->machine.SetEnabled(true);
  EXPECT_EQ(a->machine.State(), tbsUp);
  a->machine.SetGroupIndex(2);
  a->machine.SetDown(true);
  a->machine.SetEnabled(false);
  a->machine.SetEnabled(true);
  // The down state survives being disabled: re-enabling goes back to tbsDown here, whereas the
  // button that was not down returned to tbsUp above.
  EXPECT_EQ(a->machine.State(), tbsDown);
}

TEST_F(Machine, HotTimerIsSharedAndFreedWithTheLastButton) {
  const int timers = s.clock.LiveTimers();
  {
    Button b(log, QPoint(0, 0), "b");
    // Creating a second button adds no timer, and destroying it at the end of this block must not
    // free the shared one, since the first button still uses it.
    EXPECT_EQ(s.clock.LiveTimers(), timers);  // the one hot timer serves both
  }
  a.reset();
  EXPECT_EQ(TabcTBButtonMachine::HotTimer(), nullptr);
  EXPECT_EQ(s.clock.LiveTimers(), 0);
}

}  // namespace
}  // namespace tarv
