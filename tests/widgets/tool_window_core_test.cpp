/*
 * Drives a tool window's logic without real windows: fake hosts and forms stand in for the
 * toolkit, while the docks are real TDockCore objects. A test changes the window's parent, bounds
 * or settings, then compares its state with what the fake host was told, either in the host's log
 * of calls and events or in its recorded fields. Application and form changes arrive through
 * static functions that take no tool window, so a test sets the fake's state first and then calls
 * them. Logs are cleared before the step under test wherever set-up would add entries of its own.
 */
#include "widgets/tool_window_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "widgets/dock_fakes.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

using testing::FakeDockHost;
using testing::FakeForm;
using testing::FakeToolHost;

std::vector<std::string> Only(const std::vector<std::string>& log, const std::set<std::string>& keep) {
  std::vector<std::string> out;
  for (const std::string& s : log) {
    // The name ends at the first '(', so "OnDockChangingEx(B)" is matched as "OnDockChangingEx".
    // Without a '(' find gives npos and substr takes the whole entry. Order and repeats are kept.
    const std::string head = s.substr(0, s.find('('));
    if (keep.count(head)) out.push_back(s);
  }
  return out;
}

// Leaves out the host calls logged among them, such as "hide", "parent B" and "show", so that only
// the order of the events is compared.
const std::set<std::string> kReparentEvents = {"OnDockChanging", "OnDockChangingEx", "OnRecreating",
                                               "OnDockChangingHidden", "OnRecreated", "OnDockChanged"};

class ToolWindowCore : public ::testing::Test {
 protected:
  ToolWindowCore() {
    host_.forms[&form_] = &form_;
    host_.dockForm = &form_;
    host_.dockNames[&dockA_] = "A";
    host_.dockNames[&dockB_] = "B";
    hostB_.bounds = {0, 400, 600, 400};
  }
  void Float() { core_.SetParent({TParentTarget::Form, nullptr, &form_}); }
  void DockIn(TDockCore& dock) { core_.SetParent({TParentTarget::Dock, &dock, nullptr}); }

  FakeForm form_;
  FakeDockHost hostA_{"A"};
  FakeDockHost hostB_{"B"};
  TDockCore dockA_{hostA_};
  TDockCore dockB_{hostB_};
  FakeToolHost host_;
  // Declared last and so destroyed first, while the host and the docks it refers to still exist.
  // The docks likewise follow their own hosts.
  TToolWindowCore core_{host_};
};

TEST_F(ToolWindowCore, NewWindowDefaults) {
  EXPECT_EQ(core_.Width(), 32);
  EXPECT_EQ(core_.Height(), 32);
  EXPECT_EQ(core_.StoredClientWidth(), 32);
  EXPECT_EQ(core_.DockPos(), -1);
  EXPECT_EQ(core_.DockRow(), 0);
  EXPECT_TRUE(core_.Visible());
  EXPECT_TRUE(core_.HideWhenInactive());
  EXPECT_TRUE(core_.UseLastDock());
  EXPECT_EQ(core_.DockableTo(), kDockableToAll);
  EXPECT_EQ(core_.MinClientWidth(), 32);
  EXPECT_FALSE(core_.HasParent());
  EXPECT_FALSE(core_.IsShownNow());
  // The value for a window that sits in no dock; it is the same with no parent as when floating.
  EXPECT_EQ(core_.DockSide(), 4);
}

TEST_F(ToolWindowCore, MovingFromOneDockToAnotherFiresTheEventsInOrderAndArrangesEachDockOnce) {
  DockIn(dockA_);
  ASSERT_EQ(core_.DockedTo(), &dockA_);
  host_.log.clear();
  const int arrangedA = dockA_.ArrangeCount();
  const int arrangedB = dockB_.ArrangeCount();
  DockIn(dockB_);
  EXPECT_EQ(Only(host_.log, kReparentEvents),
            (std::vector<std::string>{"OnDockChanging", "OnDockChangingEx(B)", "OnRecreating",
                                      "OnDockChangingHidden(B)", "OnRecreated", "OnDockChanged"}));
  // Exactly one more each: the several steps of a move must not each arrange the dock.
  EXPECT_EQ(dockA_.ArrangeCount(), arrangedA + 1);
  EXPECT_EQ(dockB_.ArrangeCount(), arrangedB + 1);
  EXPECT_EQ(core_.DockedTo(), &dockB_);
  EXPECT_EQ(core_.LastDock(), &dockB_);
  // Membership goes with the last dock. B has taken that place, so A drops the window, whereas a
  // window that merely floats stays among the members.
  EXPECT_TRUE(dockA_.Members().empty());
  EXPECT_EQ(dockB_.VisibleMembers().size(), 1u);
  // Hidden while it moved, shown again at the end.
  const auto hide = std::find(host_.log.begin(), host_.log.end(), "hide");
  const auto parent = std::find(host_.log.begin(), host_.log.end(), "parent B");
  const auto show = std::find(host_.log.begin(), host_.log.end(), "show");
  EXPECT_LT(hide, parent);
  EXPECT_LT(parent, show);
  EXPECT_EQ(core_.HiddenCount(), 0);
  EXPECT_EQ(core_.MoveNotifyCount(), 0);
  EXPECT_EQ(core_.BoundsUpdating(), 0);
  EXPECT_EQ(core_.ContentUpdating(), 0);

  // Docking where it already sits must do nothing at all, neither events nor another arrangement.
  host_.log.clear();
  const int again = dockB_.ArrangeCount();
  DockIn(dockB_);
  EXPECT_TRUE(host_.log.empty());
  EXPECT_EQ(dockB_.ArrangeCount(), again);
}

TEST_F(ToolWindowCore, AFailedParentChangeRestoresEveryCounter) {
  DockIn(dockA_);
  // Makes the host throw while the parent is being changed, after the window has left A and before
  // it is in B. A counter left raised at that point would keep the window hidden or its docks
  // blocked for good.
  host_.failParent = true;
  EXPECT_THROW(DockIn(dockB_), std::runtime_error);
  EXPECT_EQ(core_.HiddenCount(), 0);
  EXPECT_EQ(core_.MoveNotifyCount(), 0);
  EXPECT_EQ(core_.BoundsUpdating(), 0);
  EXPECT_EQ(core_.ContentUpdating(), 0);
  EXPECT_EQ(core_.DockedTo(), nullptr);  // it left A before the failure
  EXPECT_FALSE(core_.HasParent());
  // Both docks are open for arrangements again.
  const int a = dockA_.ArrangeCount();
  // An arrangement is only counted when the dock is not held, so the step of one shows that the
  // hold was released.
  dockA_.ArrangeDock(false);
  EXPECT_EQ(dockA_.ArrangeCount(), a + 1);
  // The log was not cleared after the first docking, so this covers both moves: one pair in all.
  EXPECT_EQ(Only(host_.log, {"OnRecreated", "OnDockChanged"}), (std::vector<std::string>{"OnRecreated", "OnDockChanged"}));
}

TEST_F(ToolWindowCore, ParentErrors) {
  try {
    core_.SetParent({TParentTarget::Other});
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "A tool window can only be placed on a TabcDock or directly on the form");
  }
  try {
    // Floating needs a form to float over, which is found through the present parent; with no
    // parent there is none.
    core_.SetDockedTo(nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'abcToolWindow1' has no parent window");
  }
  host_.dockForm = nullptr;  // a dock that is on no form
  DockIn(dockA_);
  // The missing form must be noticed before the window leaves its dock, so that the failed call
  // changes nothing.
  EXPECT_THROW(core_.SetDockedTo(nullptr), EInvalidOperation);
  EXPECT_EQ(core_.DockedTo(), &dockA_);
}

TEST_F(ToolWindowCore, DockedToNoneFloatsOverTheDocksForm) {
  DockIn(dockA_);
  core_.SetDockedTo(nullptr);
  EXPECT_TRUE(core_.Floating());
  ASSERT_NE(core_.FloatingParent(), nullptr);
  EXPECT_EQ(core_.FloatingParent()->form, &form_);
  EXPECT_EQ(core_.FloatingParent()->name.rfind("ABCFloatingWindowParent_", 0), 0u);
  // The prefix is 24 characters long, which leaves 8 for the part that follows it.
  EXPECT_EQ(core_.FloatingParent()->name.size(), 32u);
  // The list is shared by all tool windows, so this also requires that no window of another test
  // is still in it.
  EXPECT_EQ(TToolWindowCore::FloatingToolWindows(), (std::vector<TToolWindowCore*>{&core_}));
  // It keeps A as its last dock and stays among A's members.
  EXPECT_EQ(core_.LastDock(), &dockA_);
  EXPECT_EQ(dockA_.Members().size(), 1u);
  EXPECT_TRUE(dockA_.VisibleMembers().empty());
  EXPECT_EQ(core_.DockSide(), 4);
}

TEST_F(ToolWindowCore, AFloatingWindowLoadsAtItsFormsClientPoint) {
  struct Case {
    TPoint origin;
    TPoint expected;
  };
  // The loaded position is relative to the form's client area: 100 + 256 = 356 and 50 + 200 = 250.
  // In the second case the sum is (1156, 800), and the 425 x 312 window is pulled back to (599,
  // 428).
  const Case cases[] = {
      {{100, 50}, {356, 250}},
      // Outside the work area (1024 x 740): moved back into it.
      {{900, 600}, {1024 - 425, 740 - 312}},
  };
  for (const Case& c : cases) {
    FakeToolHost host;
    FakeForm form;
    form.clientOrigin = c.origin;
    host.forms[&form] = &form;
    TToolWindowCore w(host);
    w.BeginLoading();
    w.SetParent({TParentTarget::Form, nullptr, &form});  // a form sets the parent first
    w.SetBounds(256, 200, w.Width(), w.Height());
    w.SetClientAreaWidth(417);
    w.SetClientAreaHeight(289);
    w.SetVisible(false);
    // The position can only be settled here: the client sizes arrive after the bounds, and the
    // outer size is needed to fit the window into the work area. It happens for a hidden window
    // too.
    w.EndLoading();
    EXPECT_EQ(w.Left(), c.expected.X);
    EXPECT_EQ(w.Top(), c.expected.Y);
    EXPECT_EQ(w.Width(), 425);
    EXPECT_EQ(w.Height(), 312);
    EXPECT_EQ(w.FloatingPos(), c.expected);
    EXPECT_EQ(host.applied, w.Bounds());
  }
}

TEST_F(ToolWindowCore, BoundsSavedAtRunTimeAreScreenCoordinates) {
  core_.BeginLoading();
  Float();
  core_.SetBounds(256, 200, 100, 80);
  // With this set, EndLoading takes 256, 200 as they stand and adds no client origin.
  core_.SetSavedAtRunTime(true);
  core_.EndLoading();
  EXPECT_EQ(core_.Left(), 256);
  EXPECT_EQ(core_.Top(), 200);
}

TEST_F(ToolWindowCore, ClientAreaSizesAddTheFrame) {
  struct Case {
    bool resizable;
    bool showCaption;
    int width;
    int height;
  };
  // The resizable frame adds 417 + 8 = 425 and 289 + 23 = 312. The fixed one is a pixel thinner on
  // each side, hence 423 and 310. Without the caption the height is 15 less, leaving 8 for the
  // frame alone.
  const Case cases[] = {{true, true, 425, 312}, {false, true, 423, 310}, {true, false, 425, 297}};
  for (const Case& c : cases) {
    FakeToolHost host;
    FakeForm form;
    host.forms[&form] = &form;
    TToolWindowCore w(host);
    w.SetResizable(c.resizable);
    w.SetShowCaption(c.showCaption);
    w.SetParent({TParentTarget::Form, nullptr, &form});
    w.SetClientAreaWidth(417);
    w.SetClientAreaHeight(289);
    EXPECT_EQ(w.Width(), c.width) << c.resizable << c.showCaption;
    EXPECT_EQ(w.Height(), c.height) << c.resizable << c.showCaption;
    EXPECT_EQ(w.ClientAreaWidth(), 417);
    EXPECT_EQ(w.ClientAreaHeight(), 289);
    EXPECT_EQ(host.insets, w.Insets());
  }
  // Without a parent the client area is the whole window.
  core_.SetClientAreaWidth(417);
  EXPECT_EQ(core_.Width(), 417);
  EXPECT_EQ(core_.ClientAreaWidth(), 417);
}

TEST_F(ToolWindowCore, TheClientSizeSurvivesDockingAndFloating) {
  Float();
  core_.SetClientAreaWidth(417);
  core_.SetClientAreaHeight(289);
  DockIn(dockA_);
  // Top dock, handle 6: 4 + 6 wide, 4 high; the row is the client height thick.
  EXPECT_EQ(core_.Width(), 427);
  EXPECT_EQ(core_.Height(), 293);
  EXPECT_EQ(hostA_.bounds.Height(), 293);
  EXPECT_EQ(core_.Bounds(), (TRect{0, 0, 427, 293}));
  // Only the client size of 417 x 289 is carried over; the outer size is worked out anew from the
  // floating frame, so the docked 427 x 293 leaves no trace.
  core_.SetDockedTo(nullptr);
  EXPECT_EQ(core_.Width(), 425);
  EXPECT_EQ(core_.Height(), 312);
  EXPECT_EQ(hostA_.bounds.Height(), 0);
}

TEST_F(ToolWindowCore, KeepOnWorkArea) {
  Float();
  struct Case {
    TRect start;
    bool onlyIfWhollyOutside;
    TRect expected;
  };
  // The work area is 1024 x 740 and the size is kept. In the second case the right edge is 76 too
  // far and the bottom 10, so (1000, 700) becomes (924, 690). With the flag set, a window that
  // overlaps the area even partly stays put.
  const Case cases[] = {
      {{10, 10, 110, 60}, false, {10, 10, 110, 60}},
      {{1000, 700, 1100, 750}, false, {924, 690, 1024, 740}},
      {{1000, 700, 1100, 750}, true, {1000, 700, 1100, 750}},  // still overlaps
      {{1100, 800, 1200, 850}, true, {924, 690, 1024, 740}},
      {{-300, -200, -200, -150}, true, {0, 0, 100, 50}},
      // Larger than the work area: ends on its left and top.
      {{-50, -60, 1950, 940}, false, {0, 0, 2000, 1000}},
  };
  for (const Case& c : cases) {
    core_.SetBounds(c.start.Left, c.start.Top, c.start.Width(), c.start.Height());
    core_.KeepOnWorkArea(c.onlyIfWhollyOutside);
    EXPECT_EQ(core_.Bounds(), c.expected) << c.start.Left << "," << c.start.Top;
  }
}

TEST_F(ToolWindowCore, WorkAreaOfTheNearestMonitor) {
  // Each entry is a monitor followed by its work area. The window at (2100, -100) touches neither
  // monitor; the second is nearer, so it ends at that one's right edge, 2000 - 100 = 1900, and at
  // its work area's top, 30.
  host_.areas = TWorkAreas({{{0, 0, 1000, 800}, {0, 0, 1000, 770}}, {{1000, 0, 2000, 800}, {1000, 30, 2000, 800}}});
  Float();
  core_.SetBounds(2100, -100, 100, 50);
  core_.KeepOnWorkArea(true);
  EXPECT_EQ(core_.Bounds(), (TRect{1900, 30, 2000, 80}));
}

TEST_F(ToolWindowCore, HidesWhileTheApplicationIsInactive) {
  Float();
  ASSERT_TRUE(host_.shown);
  host_.appActive = false;
  TToolWindowCore::AppActivationChanged();
  EXPECT_FALSE(host_.shown);
  // A window hidden for inactivity does not also switch its caption to the inactive look; that is
  // for windows that stay visible, as below.
  EXPECT_FALSE(core_.InactiveCaption());
  host_.appActive = true;
  TToolWindowCore::AppActivationChanged();
  EXPECT_TRUE(host_.shown);

  core_.SetHideWhenInactive(false);
  host_.floatingRedraws.clear();
  host_.appActive = false;
  TToolWindowCore::AppActivationChanged();
  EXPECT_TRUE(host_.shown);
  EXPECT_TRUE(core_.InactiveCaption());
  // One redraw, and of the caption only, since nothing else in the frame depends on activation.
  EXPECT_EQ(host_.floatingRedraws, (std::vector<unsigned>{kCaptionPart}));
  host_.appActive = true;
  TToolWindowCore::AppActivationChanged();
  EXPECT_FALSE(core_.InactiveCaption());
}

TEST_F(ToolWindowCore, FollowsItsFormsState) {
  Float();
  ASSERT_TRUE(host_.shown);
  form_.state.minimized = true;
  TToolWindowCore::WindowPosChanged(&form_);
  EXPECT_FALSE(host_.shown);
  form_.state.minimized = false;
  TToolWindowCore::WindowPosChanged(&form_);
  EXPECT_TRUE(host_.shown);
  // Another window's change is not looked at.
  form_.state.visible = false;
  // Only the address matters: it equals no form's, so the call must be ignored although the form's
  // state has already changed.
  int other = 0;
  TToolWindowCore::WindowPosChanged(&other);
  EXPECT_TRUE(host_.shown);
  TToolWindowCore::WindowPosChanged(&form_);
  EXPECT_FALSE(host_.shown);
  form_.state.visible = true;
  // The form is visible again, so it is the minimized application alone that keeps the window
  // hidden.
  host_.appMinimized = true;
  TToolWindowCore::WindowPosChanged(&form_);
  EXPECT_FALSE(host_.shown);
  // Above all forms, the form's state does not count.
  core_.SetFloatingMode(afmOnTopOfAllForms);
  // The application is still minimized, and no WindowPosChanged was sent: setting the mode looks
  // at the visibility again by itself.
  EXPECT_TRUE(host_.shown);
}

TEST_F(ToolWindowCore, HidingADockedWindowRemovesItsBarBeforeVisibleChanged) {
  // Sends the dock's events to the window's log too, as the order between two hosts can only be
  // compared within one list.
  hostA_.echo = &host_.log;
  DockIn(dockA_);
  host_.log.clear();
  core_.SetVisible(false);
  EXPECT_EQ(Only(host_.log, {"OnInsertRemoveBar", "OnVisibleChanged"}),
            (std::vector<std::string>{"OnInsertRemoveBar(False)", "OnVisibleChanged"}));
  EXPECT_FALSE(host_.shown);
  EXPECT_EQ(hostA_.bounds.Height(), 0);
  EXPECT_EQ(dockA_.Members().size(), 1u);  // still a member, only not shown
}

TEST_F(ToolWindowCore, DoubleClickWhileFloating) {
  Float();
  host_.log.clear();
  // There is neither a last dock nor a default one, so the double click has nowhere to go and must
  // leave no trace.
  core_.DoubleClick();
  EXPECT_TRUE(core_.Floating());
  EXPECT_TRUE(host_.log.empty());

  testing::FakeDockHost otherHost;
  struct Other : TDockMember {
    // A new window's DockPos is -1, lower than the 0 given here, and core_ is expected to come
    // first in the row with this member pushed to its right.
    explicit Other(TDockCore* d) : dock(d) { dock_pos_ = 0; }
    TDockCore* dock;
    bool FullSize() const override { return false; }
    bool IsShownInDock(const TDockCore& d) const override { return &d == dock; }
    int Width() const override { return 40; }
    int Height() const override { return 24; }
    int QueryRowThickness(TDockOrientation) const override { return 20; }
    void SetBoundsInDock(const TRect& r) override { placed = r; }
    void DockFreed(TDockCore&) override {}
    TRect placed;
  } other(&dockA_);
  dockA_.RegisterMember(other, true);
  // Used because the window has no last dock yet; once it has docked somewhere, the last dock is
  // where a double click returns it.
  core_.SetDefaultDock(&dockA_);
  core_.DoubleClick();
  EXPECT_EQ(core_.DockedTo(), &dockA_);
  EXPECT_EQ(core_.DockRow(), 0);
  EXPECT_EQ(core_.Left(), 0);
  EXPECT_EQ(other.placed.Left, core_.Width());
  EXPECT_EQ(core_.DockSide(), adpTop);
  // The dock belongs to the fixture and outlives this local member, so it must let go of it before
  // the test ends.
  dockA_.MemberFreed(other);
}

TEST_F(ToolWindowCore, DoubleClickTogglesBetweenLastDockAndFloating) {
  DockIn(dockB_);
  core_.SetDockRow(0);
  core_.DoubleClick();
  EXPECT_TRUE(core_.Floating());
  EXPECT_EQ(core_.LastDock(), &dockB_);
  core_.DoubleClick();
  EXPECT_EQ(core_.DockedTo(), &dockB_);
  // Only a window that can float leaves its dock.
  core_.SetDockMode(admCannotFloat);
  core_.DoubleClick();
  EXPECT_EQ(core_.DockedTo(), &dockB_);
}

TEST_F(ToolWindowCore, DoubleClickBackIntoADockKeepsRowAndPosition) {
  DockIn(dockA_);
  core_.SetDockRow(0);
  // Being alone in its row, the window sits exactly at the position asked for. The two double
  // clicks then take it out and back.
  core_.SetDockPos(120);
  EXPECT_EQ(core_.Left(), 120);
  core_.DoubleClick();
  core_.DoubleClick();
  EXPECT_EQ(core_.DockedTo(), &dockA_);
  EXPECT_EQ(core_.Left(), 120);
}

TEST_F(ToolWindowCore, AFloatingWindowFloatsWhereItLastFloated) {
  Float();
  core_.SetBounds(300, 200, core_.Width(), core_.Height());
  DockIn(dockA_);
  // Docking overwrites Left and Top, so the floating place has to be kept separately for the
  // return.
  EXPECT_EQ(core_.FloatingPos(), (TPoint{300, 200}));
  core_.SetDockedTo(nullptr);
  EXPECT_EQ(core_.Left(), 300);
  EXPECT_EQ(core_.Top(), 200);
}

TEST_F(ToolWindowCore, CloseRequestsAskFirstThenHide) {
  Float();
  host_.canClose = false;
  host_.log.clear();
  core_.CloseRequested();
  EXPECT_TRUE(core_.Visible());
  // A refusal stops everything after the question: no hiding and no OnClose.
  EXPECT_EQ(host_.EventsOnly(), (std::vector<std::string>{"OnCloseQuery"}));
  host_.canClose = true;
  host_.log.clear();
  core_.CloseRequested();
  EXPECT_FALSE(core_.Visible());
  EXPECT_FALSE(host_.shown);
  EXPECT_EQ(host_.EventsOnly(), (std::vector<std::string>{"OnCloseQuery", "OnVisibleChanged", "OnClose"}));
}

TEST_F(ToolWindowCore, LastDockMembership) {
  DockIn(dockA_);
  core_.SetUseLastDock(false);
  EXPECT_EQ(core_.LastDock(), nullptr);
  EXPECT_EQ(dockA_.Members().size(), 1u);  // it still sits there
  // Without a last dock nothing ties the window to A once it floats, so the membership ends here
  // and not at SetUseLastDock.
  core_.SetDockedTo(nullptr);
  EXPECT_TRUE(dockA_.Members().empty());
  // Naming a last dock switches its use back on and makes the window a member that is not shown
  // there.
  core_.SetLastDock(&dockB_);
  EXPECT_TRUE(core_.UseLastDock());
  EXPECT_EQ(dockB_.Members().size(), 1u);
  EXPECT_TRUE(dockB_.VisibleMembers().empty());
}

TEST_F(ToolWindowCore, AFreedDockIsForgotten) {
  auto host = std::make_unique<FakeDockHost>("C");
  auto dock = std::make_unique<TDockCore>(*host);
  core_.SetDefaultDock(dock.get());
  core_.SetLastDock(dock.get());
  // The dock goes before its host, to which it holds a reference. Its end must clear both
  // pointers, or the next double click would use a dead dock.
  dock.reset();
  EXPECT_EQ(core_.DefaultDock(), nullptr);
  EXPECT_EQ(core_.LastDock(), nullptr);
}

TEST_F(ToolWindowCore, TheFormGoing) {
  Float();
  core_.FormFreed(&form_);
  EXPECT_FALSE(core_.HasParent());
  EXPECT_TRUE(TToolWindowCore::FloatingToolWindows().empty());

  Float();
  core_.SetFloatingMode(afmOnTopOfAllForms);
  host_.log.clear();
  core_.FormFreed(&form_);
  EXPECT_TRUE(core_.Floating());
  // In this mode the window does not depend on a form, so it keeps floating with a parent that has
  // none, and the log shows a single host call and no docking events.
  EXPECT_EQ(core_.FloatingParent()->form, nullptr);
  EXPECT_EQ(host_.log, (std::vector<std::string>{"parent floating alone"}));
}

TEST_F(ToolWindowCore, FrameSettingsRecalculateTheFrameOfTheirShape) {
  DockIn(dockA_);
  // The first inset holds the single handle, 2 + 6 = 8. The double handle takes 9, so the width is
  // 4 + 9 = 13, and the close button adds 5 more.
  EXPECT_EQ(core_.Insets(), (TFrameInsets{8, 2, 2, 2}));
  core_.SetDragHandle(adhDouble);
  EXPECT_EQ(core_.FrameWidth(), 13);
  core_.SetCloseButtonWhenDocked(true);
  EXPECT_EQ(core_.FrameWidth(), 18);
  core_.SetShowCaption(false);  // floating only
  // The caption counts only while floating, so the docked height remains the two 2-pixel edges.
  EXPECT_EQ(core_.FrameHeight(), 4);
  dockA_.SetAllowDrag(false);
  // The setting belongs to the dock, so the window is told to work out its frame again; both the
  // handle and the close button then give up their room.
  core_.RecalcFrame();
  EXPECT_EQ(core_.Insets(), (TFrameInsets{2, 2, 2, 2}));
}

}  // namespace
}  // namespace tarv
