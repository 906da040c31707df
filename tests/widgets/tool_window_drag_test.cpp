/*
 * Runs the tool window's drag and resize trackers without a window system, feeding them screen
 * points and reading back the outline, the chosen dock and the final bounds. A complete drag has a
 * fixed order: build the tracker with a grab point and candidate docks, call Track for the cursor,
 * then Release or Cancel, then Finish, after which the window's bounds are checked. The fake
 * environment supplies work areas and dock positions and can refuse a dock, while the fake sink
 * records what would be drawn. The closing tests cover the search for candidate docks and the bars
 * that form an outline ring.
 */
#include "widgets/tool_window_drag.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "widgets/dock_fakes.h"

namespace tarv {
namespace {

using testing::FakeDockHost;
using testing::FakeForm;
using testing::FakeMember;
using testing::FakeToolHost;

class RecordingSink : public TDragOutlineSink {
 public:
  std::vector<std::pair<TRect, int>> shown;
  int hidden = 0;
  bool noCursor = false;
  void ShowOutline(const TRect& r, int thickness) override { shown.emplace_back(r, thickness); }
  void HideOutline() override { ++hidden; }
  void SetNoCursor(bool on) override { noCursor = on; }
};

// Docks lie in a form whose client area starts at (100, 50) on the screen.
class FakeDragEnv : public TDragEnvironment {
 public:
  // The monitor is 768 high but its work area stops at 740, so a limit taken from the wrong
  // rectangle would show as a 28 pixel difference at the bottom.
  TWorkAreas areas{std::vector<TMonitorInfo>{{{0, 0, 1024, 768}, {0, 0, 1024, 740}}}};
  // A dock missing from this map is inserted as false by operator[] in RequestDock, so docks are
  // accepted unless a test marks them.
  std::map<TDockCore*, bool> refuse;
  std::vector<TDockCore*> asked;
  TWorkAreas WorkAreas() const override { return areas; }
  TRect DockScreenRect(TDockCore* dock) const override {
    const TRect b = dock->Host().Bounds();
    return {b.Left + 100, b.Top + 50, b.Right + 100, b.Bottom + 50};
  }
  TPoint DockClientOrigin(TDockCore* dock) const override {
    const TRect r = DockScreenRect(dock);
    return {r.Left + dock->ClientLeft(), r.Top + dock->ClientTop()};
  }
  bool RequestDock(TDockCore* dock) override {
    asked.push_back(dock);
    return !refuse[dock];
  }
};

class ToolWindowDrag : public ::testing::Test {
 protected:
  ToolWindowDrag() {
    host_.forms[&form_] = &form_;
    host_.dockForm = &form_;
    core_.SetParent({TParentTarget::Form, nullptr, &form_});
    // The floating frame takes 4 pixels on each side and the caption bar 15, hence 100 - 8 = 92
    // and 60 - 8 - 15 = 37.
    core_.SetBounds(400, 300, 100, 60);  // client 92 x 37
  }
  // The grab point counts from the window's top-left corner, and the candidates are tried in the
  // order given. The tracker works directly on the fixture's core, environment and sink, so a test
  // can read results from those.
  std::unique_ptr<TDragMoveTracker> Drag(TPoint grab, bool ctrl, std::vector<TDockCore*> candidates) {
    return std::make_unique<TDragMoveTracker>(core_, grab, ctrl, std::move(candidates), env_, sink_);
  }

  // Declaration order matters here: the docks take their hosts and core_ takes host_, so the hosts
  // must be built first and destroyed last.
  FakeForm form_;
  std::vector<std::unique_ptr<FakeMember>> members_;
  FakeDockHost hostA_{"A"};
  FakeDockHost hostB_{"B"};
  TDockCore dockA_{hostA_};
  TDockCore dockB_{hostB_};
  FakeToolHost host_;
  TToolWindowCore core_{host_};
  FakeDragEnv env_;
  RecordingSink sink_;
};

// 40 * 10 / 59 is 6.78 and rounds to 7, the offset the docked outline test relies on. A zero
// divisor and a result beyond int both give -1, which a caller cannot tell from a genuine -1.
TEST_F(ToolWindowDrag, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(40, 10, 59), 7);
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(1 << 30, 8, 1), -1);
}

TEST_F(ToolWindowDrag, DragSizesFloatingAndPerDock) {
  dockB_.SetPosition(adpLeft);
  dockB_.SetAllowDrag(false);  // measured with a handle all the same
  const auto sizes = DragSizes(core_, {&dockA_, &dockB_});
  // The client stays 92 x 37 and the frame changes. A top dock adds a 6 pixel handle and two 2
  // pixel borders to the width, 92 + 10 = 102, and 4 to the height. A left dock puts the handle on
  // top: 96 x 47.
  EXPECT_EQ(sizes, (std::vector<TDragSize>{{nullptr, 100, 60}, {&dockA_, 102, 41}, {&dockB_, 96, 47}}));
}

TEST_F(ToolWindowDrag, TheDockAcceptsByWhereTheWindowWasGrabbed) {
  // An empty top dock 600 long at (100, 50): the cursor may be 32 pixels beyond the
  // end the window was grabbed at.
  struct Case {
    TPoint grab;
    int x;
    bool accepted;
  };
  // Grabbed at its left end, the window is accepted from 100 - 32 = 68 up to 699. Grabbed at its
  // right end, the allowance moves to the other side: 100 up to 700 + 31 = 731.
  const Case cases[] = {{{0, 10}, 68, true},   {{0, 10}, 67, false},  {{0, 10}, 699, true},
                        {{0, 10}, 700, false}, {{99, 10}, 99, false}, {{99, 10}, 100, true},
                        {{99, 10}, 731, true}, {{99, 10}, 732, false}};
  for (const Case& c : cases) {
    auto drag = Drag(c.grab, false, {&dockA_});
    EXPECT_EQ(drag->DockAccepts(&dockA_, {c.x, 50}), c.accepted) << c.grab.X << " " << c.x;
  }
  // Across: 20 pixels shared out by the grab's height.
  auto drag = Drag({0, 10}, false, {&dockA_});
  // Row 10 of 60 is near the top of the window, so most of the reach lies above the dock's edge at
  // 50: 18 rows up to 32, but just 3 down to 53.
  EXPECT_TRUE(drag->DockAccepts(&dockA_, {300, 32}));
  EXPECT_FALSE(drag->DockAccepts(&dockA_, {300, 31}));
  EXPECT_TRUE(drag->DockAccepts(&dockA_, {300, 53}));
  EXPECT_FALSE(drag->DockAccepts(&dockA_, {300, 54}));
}

TEST_F(ToolWindowDrag, OverADockTheOutlineTakesTheDockedShape) {
  auto drag = Drag({0, 10}, false, {&dockA_});
  drag->Track({300, 50});
  ASSERT_EQ(drag->CurrentDock(), &dockA_);
  // The grab is scaled to the docked height: row 10 of 0 to 59 becomes row 7 of 0 to 40, so the
  // top is 50 - 7 = 43. Away from the dock the plain offset returns, 400 - 10 = 390.
  EXPECT_EQ(drag->Outline(), (TRect{300, 43, 402, 84}));
  EXPECT_EQ(sink_.shown.back(), (std::pair<TRect, int>{{300, 43, 402, 84}, 1}));
  drag->Track({300, 400});
  EXPECT_EQ(drag->CurrentDock(), nullptr);
  EXPECT_EQ(drag->Outline(), (TRect{300, 390, 400, 450}));
  EXPECT_EQ(sink_.shown.back().second, 4);
}

TEST_F(ToolWindowDrag, CtrlKeepsTheOutlineFloating) {
  auto held = Drag({0, 10}, true, {&dockA_});
  held->Track({300, 50});
  EXPECT_EQ(held->CurrentDock(), nullptr);
  // The key change is judged at the last tracked point, so the outline switches without another
  // mouse move.
  held->CtrlChanged(false);
  EXPECT_EQ(held->CurrentDock(), &dockA_);
  held->CtrlChanged(true);  // pressed midway
  EXPECT_EQ(held->CurrentDock(), nullptr);
  EXPECT_EQ(held->Outline().Width(), 100);
}

TEST_F(ToolWindowDrag, ARefusingDockPassesToTheNext) {
  // Both docks cover the same place, so the order of the candidates alone decides which is asked
  // first. The refusal must not end the search.
  hostB_.bounds = hostA_.bounds;
  env_.refuse[&dockA_] = true;
  auto drag = Drag({0, 10}, false, {&dockA_, &dockB_});
  drag->Track({300, 50});
  EXPECT_EQ(env_.asked, (std::vector<TDockCore*>{&dockA_, &dockB_}));
  EXPECT_EQ(drag->CurrentDock(), &dockB_);
}

TEST_F(ToolWindowDrag, AWindowThatCannotFloatShowsTheNoCursorAwayFromDocks) {
  core_.SetDockMode(admCannotFloat);
  auto drag = Drag({0, 10}, false, {&dockA_});
  drag->Track({300, 400});
  EXPECT_TRUE(drag->NoCursor());
  EXPECT_TRUE(sink_.noCursor);
  // With nowhere to go there is no outline at all, so the sink must not receive even an empty
  // rectangle. Release then has no target and the bounds stay put.
  EXPECT_TRUE(drag->Outline().IsEmpty());
  EXPECT_TRUE(sink_.shown.empty());
  drag->Release();
  drag->Finish();
  EXPECT_EQ(core_.Bounds(), (TRect{400, 300, 500, 360}));
  EXPECT_FALSE(sink_.noCursor);
}

TEST_F(ToolWindowDrag, WithCannotFloatOrChangeDocksOnlyItsOwnDockIsOffered) {
  core_.SetParent({TParentTarget::Dock, &dockA_, nullptr});
  core_.SetDockMode(admCannotFloatOrChangeDocks);
  // This puts the second dock at screen row 350, right under the tracked cursor. It is turned down
  // because the tracker dropped it from the candidates, not because the cursor missed it.
  hostB_.bounds = {0, 300, 600, 300};
  auto drag = Drag({0, 10}, false, {&dockB_, &dockA_});
  EXPECT_EQ(drag->Sizes().size(), 2u);  // floating and A
  drag->Track({300, 350});
  EXPECT_EQ(drag->CurrentDock(), nullptr);
  EXPECT_TRUE(drag->NoCursor());
}

TEST_F(ToolWindowDrag, CancelledDragsLeaveTheWindowAlone) {
  // The second round shows that a cancelled drag leaves nothing behind in the core that would
  // disturb the next one. Release after Cancel must not bring the drop back.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto drag = Drag({0, 10}, false, {&dockA_});
    drag->Track({300, 50});
    drag->Cancel();  // Escape, a second left press or a double click
    drag->Release();
    drag->Finish();
    EXPECT_FALSE(drag->Accepted());
    EXPECT_TRUE(core_.Floating());
    EXPECT_EQ(core_.Bounds(), (TRect{400, 300, 500, 360}));
  }
}

TEST_F(ToolWindowDrag, ADropBetweenRowsMakesANewRow) {
  hostA_.bounds = {0, 0, 600, 0};
  for (int row = 0; row < 2; ++row) {
    members_.push_back(std::make_unique<FakeMember>(&dockA_, row, 0, 50, row == 0 ? 20 : 30));
    dockA_.RegisterMember(*members_.back(), true);
  }
  // Client heights of 20 and 30 with 4 pixels of border each give rows of 24 and 34.
  ASSERT_EQ(hostA_.bounds.Height(), 58);
  // Outline 41 high with its top at client 4: its centre at 24, the boundary.
  auto drag = Drag({0, 0}, false, {&dockA_});
  drag->Track({300, 54});
  ASSERT_EQ(drag->CurrentDock(), &dockA_);
  drag->Release();
  drag->Finish();
  EXPECT_EQ(core_.DockedTo(), &dockA_);
  // The new row goes in at index 1, which pushes the second member from row 1 to row 2. The
  // position along the dock is the outline's left less the dock's: 300 - 100 = 200.
  EXPECT_EQ(core_.DockRow(), 1);
  EXPECT_EQ(members_[0]->DockRow(), 0);
  EXPECT_EQ(members_[1]->DockRow(), 2);
  EXPECT_EQ(core_.DockPos(), 200);
  EXPECT_EQ(core_.Left(), 200);
}

TEST_F(ToolWindowDrag, AFullSizeWindowDroppedOnAnOccupiedRowGetsTheNextRow) {
  members_.push_back(std::make_unique<FakeMember>(&dockA_, 0, 0, 50, 20));
  dockA_.RegisterMember(*members_.back(), true);
  core_.SetFullSize(true);
  auto drag = Drag({0, 0}, false, {&dockA_});
  // The outline is 41 high from screen row 40, so its centre is at 60, which is 10 in the dock and
  // within the 24 pixel row 0. A full-size window cannot share that row.
  drag->Track({300, 40});  // centre inside row 0
  drag->Release();
  drag->Finish();
  EXPECT_EQ(core_.DockRow(), 1);
  EXPECT_EQ(members_[0]->DockRow(), 0);
  EXPECT_EQ(core_.Width(), 600);
}

TEST_F(ToolWindowDrag, AFloatingDropOffTheWorkAreaStaysWithinReach) {
  struct Case {
    TPoint grab;
    TPoint cursor;
    TRect outline;
  };
  // In the second case the cursor is clamped to (0, 0), which would put the window at (-99, -59).
  // Keeping 8 pixels inside moves the left to -92, and the top limit of 4 + 15 - 4 gives -15.
  const Case cases[] = {
      // Clamped to the work area, then 4 + 4 pixels of it kept inside.
      {{0, 0}, {5000, 5000}, {1016, 732, 1116, 792}},
      {{99, 59}, {-5000, -5000}, {-92, -15, 8, 45}},
      // The top no more than frame + caption - 4 above the work area.
      {{50, 30}, {0, 0}, {-50, -15, 50, 45}},
  };
  for (const Case& c : cases) {
    auto drag = Drag(c.grab, false, {});
    drag->Track(c.cursor);
    EXPECT_EQ(drag->Outline(), c.outline) << c.cursor.X;
  }
  auto drag = Drag({0, 0}, false, {});
  drag->Track({5000, 5000});
  drag->Release();
  drag->Finish();
  EXPECT_EQ(core_.Bounds(), (TRect{1016, 732, 1116, 792}));
}

TEST_F(ToolWindowDrag, FloatingOutOfADock) {
  core_.SetParent({TParentTarget::Dock, &dockA_, nullptr});
  auto drag = Drag({5, 5}, false, {&dockA_});
  drag->Track({500, 500});
  drag->Release();
  drag->Finish();
  EXPECT_TRUE(core_.Floating());
  EXPECT_EQ(core_.Left(), drag->Outline().Left);
  EXPECT_EQ(core_.Top(), drag->Outline().Top);
  // The dock's last window has left, so its thickness must fall back to zero.
  EXPECT_EQ(hostA_.bounds.Height(), 0);
}

TEST_F(ToolWindowDrag, ResizingFromTheLeftStopsAtTheMinimum) {
  TResizeTracker resize(core_, 0, {400, 330}, sink_);
  // 32 is the smallest client width and 8 the two frame sides. With the right edge fixed at 500,
  // the left edge can go no further than 460.
  EXPECT_EQ(resize.MinWidth(), 32 + 8);
  resize.Track({450, 330});
  EXPECT_EQ(resize.NewBounds(), (TRect{450, 300, 500, 360}));
  resize.Track({480, 330});
  EXPECT_EQ(resize.NewBounds(), (TRect{460, 300, 500, 360}));
  EXPECT_EQ(sink_.shown.back(), (std::pair<TRect, int>{{460, 300, 500, 360}, 4}));
  resize.Release();
  resize.Finish();
  EXPECT_EQ(core_.Bounds(), (TRect{460, 300, 500, 360}));
  EXPECT_EQ(core_.StoredClientWidth(), 32);
}

TEST_F(ToolWindowDrag, ResizeHandlesMoveTheirEdges) {
  struct Case {
    int handle;
    TRect expected;
  };
  // The cursor moves by (+10, +20) from (450, 330).
  const Case cases[] = {{1, {400, 300, 510, 400}}, {2, {400, 320, 500, 400}}, {3, {410, 320, 500, 400}},
                        {4, {400, 320, 510, 400}}, {5, {400, 300, 500, 420}}, {6, {410, 300, 500, 420}},
                        {7, {400, 300, 510, 420}}};
  core_.SetBounds(400, 300, 100, 100);
  for (const Case& c : cases) {
    TResizeTracker resize(core_, c.handle, {450, 330}, sink_);
    resize.Track({460, 350});
    EXPECT_EQ(resize.NewBounds(), c.expected) << c.handle;
    resize.Cancel();
    resize.Finish();
    EXPECT_EQ(core_.Bounds(), (TRect{400, 300, 500, 400}));  // Escape keeps the bounds
  }
}

TEST(DockCandidates, InnermostFirstSiblingsTopBottomLeftRight) {
  FakeDockHost h;
  TDockCore top(h), bottom(h), left(h), right(h), inner(h), hidden(h), noDrag(h);
  bottom.SetPosition(adpBottom);
  left.SetPosition(adpLeft);
  right.SetPosition(adpRight);
  noDrag.SetAllowDrag(false);
  // 0 form: right, left, panel 1 (holding inner), bottom, top, hidden, no-drag, the
  // tool window (holding a dock of its own).
  std::vector<TDockSearchNode> nodes(11);
  // Nodes refer to their children by index, and the docks are listed out of order on purpose so
  // that the result shows the sorting.
  nodes[0].children = {2, 3, 1, 4, 5, 6, 7, 8};
  nodes[1].children = {9};
  nodes[2].dock = &right;
  nodes[3].dock = &left;
  nodes[4].dock = &bottom;
  nodes[5].dock = &top;
  nodes[6].dock = &hidden;
  nodes[6].skip = true;
  nodes[7].dock = &noDrag;
  nodes[8].skip = true;  // the tool window
  nodes[8].children = {10};
  nodes[9].dock = &inner;
  nodes[10].dock = &top;
  // The form's own docks come first, by edge, and the one inside the panel follows. A skipped node
  // hides its whole subtree, or top would turn up again through node 10.
  EXPECT_EQ(CollectDockCandidates(nodes, 0, kDockableToAll),
            (std::vector<TDockCore*>{&top, &bottom, &left, &right, &inner}));
  EXPECT_EQ(CollectDockCandidates(nodes, 0, 1u << adpLeft | 1u << adpRight), (std::vector<TDockCore*>{&left, &right}));
}

TEST(DragRings, RingBarsInsideTheRectangle) {
  // The top and bottom bars take the full width and the side bars fill the 2 rows between them, so
  // no pixel is covered twice. In a 6 x 6 rectangle the bottom bar shrinks to 2 rows and no sides
  // remain.
  EXPECT_EQ(RingRects({10, 10, 30, 20}, 4),
            (std::vector<TRect>{{10, 10, 30, 14}, {10, 16, 30, 20}, {10, 14, 14, 16}, {26, 14, 30, 16}}));
  EXPECT_EQ(RingRects({0, 0, 6, 6}, 4), (std::vector<TRect>{{0, 0, 6, 4}, {0, 4, 6, 6}}));
  EXPECT_EQ(RingRects({0, 0, 5, 5}, 1).size(), 4u);
  EXPECT_TRUE(RingRects({}, 4).empty());
}

}  // namespace
}  // namespace tarv
