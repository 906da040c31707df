/*
 * Drives the dock layout core through a fake host and fake member windows and checks the rows,
 * places and bounds it computes. Members are registered with a wanted row and position;
 * ArrangeDock then closes up rows, resolves overlaps, places each shown window and sets the host's
 * thickness. A docked window takes its row thickness plus 4 for the frame, which explains most of
 * the expected numbers. Other tests cover hit-testing of rows, nested updates, visibility changes
 * and the notices sent when a dock is destroyed.
 */
#include "widgets/dock_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/dock_fakes.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

using testing::FakeMember;

class DockCore : public ::testing::Test {
 protected:
  // Creates a member and registers it with the dock. The reference stays valid when the vector
  // grows, because the vector holds pointers. Thickness excludes the frame: 20 gives a slot of 24.
  FakeMember& Add(int row, int pos, int width, int thickness) {
    members_.push_back(std::make_unique<FakeMember>(&dock_, row, pos, width, thickness));
    dock_.RegisterMember(*members_.back(), true);
    return *members_.back();
  }
  // The members outlive the dock, which tells them of its end.
  std::vector<std::unique_ptr<FakeMember>> members_;
  // Declared before the dock, which refers to it, so it is destroyed after the dock.
  testing::FakeDockHost host_;
  TDockCore dock_{host_};
};

TEST_F(DockCore, RowAtPositionFindsRowsAndTheBandsBetweenThem) {
  Add(0, 0, 50, 20);
  Add(1, 0, 50, 30);
  dock_.BuildRowThickness();
  ASSERT_EQ(dock_.RowThicknesses(), (std::vector<int>{20, 30}));
  struct Case {
    int across;
    int row;
    bool newRow;
  };
  // The slots run from 0 to 24 and from 24 to 58. A new row is meant from 5 before an edge to 4
  // after it: 19 to 28 around 24, and 53 to 62 around 58. Places before the dock count as a new
  // row 0, and those past the last band as row 2.
  const Case cases[] = {{3, 0, true},  {10, 0, false}, {18, 0, false}, {19, 1, true},  {21, 1, true},
                        {28, 1, true}, {29, 1, false}, {40, 1, false}, {52, 1, false}, {53, 2, true},
                        {55, 2, true}, {62, 2, true},  {63, 2, false}, {70, 2, false}, {-50, 0, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves it unset fails.
    bool newRow = !c.newRow;
    EXPECT_EQ(dock_.RowAtPosition(c.across, newRow), c.row) << c.across;
    EXPECT_EQ(newRow, c.newRow) << c.across;
  }
}

TEST_F(DockCore, RowAtPositionOfAnEmptyDockIsRowZero) {
  bool newRow = false;
  EXPECT_EQ(dock_.RowAtPosition(4, newRow), 0);
  EXPECT_TRUE(newRow);
  EXPECT_EQ(dock_.RowAtPosition(5, newRow), 0);
  EXPECT_FALSE(newRow);
}

TEST_F(DockCore, RowAtPositionSkipsRowsWithoutShownWindows) {
  Add(0, 0, 50, 20);
  Add(1, 0, 50, 30).visible = false;
  Add(2, 0, 50, 10);
  dock_.BuildRowThickness();
  ASSERT_EQ(dock_.RowThicknesses(), (std::vector<int>{20, 0, 10}));
  bool newRow = false;
  // Row 1 takes no space: past row 0's slot (24) comes row 2.
  EXPECT_EQ(dock_.RowAtPosition(30, newRow), 2);
  EXPECT_FALSE(newRow);
  // The slot of row 2 starts at 24, so 26 lies in its leading band, and the new row gets number 2,
  // not 1.
  EXPECT_EQ(dock_.RowAtPosition(26, newRow), 2);
  EXPECT_TRUE(newRow);
}

TEST_F(DockCore, AnEmptyDockIsZeroThickOrOneWithFixAlign) {
  host_.bounds = {0, 10, 600, 50};
  dock_.ArrangeDock(false);
  EXPECT_EQ(host_.bounds, (TRect{0, 10, 600, 10}));
  // No ArrangeDock call follows: setting the property has to lay the dock out by itself.
  dock_.SetFixAlign(true);
  EXPECT_EQ(host_.bounds, (TRect{0, 10, 600, 11}));
}

TEST_F(DockCore, AHiddenMemberKeepsItsRowWhichTakesNoSpace) {
  for (int row = 0; row < 3; ++row) Add(row, 0, 50, 20);
  FakeMember& hidden = Add(3, 0, 50, 40);
  hidden.visible = false;
  // Changing the member's flag alone tells the dock nothing; this call makes it look again.
  dock_.UpdateVisibleMember(hidden, false);
  EXPECT_EQ(hidden.DockRow(), 3);
  EXPECT_EQ(host_.bounds.Height(), 3 * 24);
  EXPECT_EQ(dock_.RowThicknesses(), (std::vector<int>{20, 20, 20, 0}));
}

TEST_F(DockCore, EmptyRowsCloseUpBeforeTheLayout) {
  FakeMember& a = Add(0, 0, 50, 20);
  FakeMember& b = Add(2, 0, 50, 30);
  dock_.ArrangeDock(false);
  EXPECT_EQ(a.DockRow(), 0);
  EXPECT_EQ(b.DockRow(), 1);
  EXPECT_EQ(a.placed, (TRect{0, 0, 50, 24}));
  // The slot starts after the 24 of the row above and takes 30 + 4, ending at 58.
  EXPECT_EQ(b.placed, (TRect{0, 24, 50, 58}));
  EXPECT_EQ(host_.bounds.Height(), 58);
}

TEST_F(DockCore, WindowsOfARowDoNotOverlap) {
  FakeMember& a = Add(0, 0, 50, 20);
  FakeMember& b = Add(0, 10, 40, 20);
  dock_.ArrangeDock(false);
  EXPECT_EQ(a.placed.Left, 0);
  EXPECT_EQ(b.placed.Left, 50);
  // A push by the window before is stored in the position even without write-back.
  EXPECT_EQ(b.DockPos(), 50);
}

TEST_F(DockCore, APlacePastTheEndIsPulledBackAsFarAsTheWindowsBeforeAllow) {
  host_.bounds = {0, 0, 200, 0};
  FakeMember& a = Add(0, 0, 50, 20);
  FakeMember& b = Add(0, 180, 60, 20);
  dock_.ArrangeDock(false);
  // The free length of 200 less the width of 60 gives 140.
  EXPECT_EQ(b.placed.Left, 140);
  EXPECT_EQ(b.DockPos(), 180);  // kept without write-back
  dock_.ArrangeDock(true);
  EXPECT_EQ(b.DockPos(), 140);
  EXPECT_EQ(a.placed.Left, 0);
}

TEST_F(DockCore, AnOverlongRowKeepsItsFirstWindowAtTheStart) {
  host_.bounds = {0, 0, 100, 0};
  FakeMember& a = Add(0, 30, 80, 20);
  FakeMember& b = Add(0, 90, 70, 20);
  // The widths add up to 150 in a length of 100. The first window gives up its 30 and starts at 0,
  // and the second follows at 80 and runs 50 past the end.
  dock_.ArrangeDock(true);
  EXPECT_EQ(a.placed.Left, 0);
  EXPECT_EQ(b.placed.Left, 80);
  EXPECT_EQ(b.placed.Right, 150);
}

TEST_F(DockCore, AThinWindowGetsARowOfEightAndASlotOfTwelve) {
  FakeMember& a = Add(0, 0, 50, 5);
  dock_.ArrangeDock(false);
  // 8 is the least row thickness, so 5 is raised to 8 before the frame's 4 is added.
  EXPECT_EQ(dock_.RowThicknesses(), (std::vector<int>{8}));
  EXPECT_EQ(a.placed, (TRect{0, 0, 50, 12}));
  EXPECT_EQ(host_.bounds.Height(), 12);
}

TEST_F(DockCore, AFullSizeWindowTakesARowOfItsOwnAndTheFreeLength) {
  host_.bounds = {0, 0, 300, 0};
  FakeMember& a = Add(0, 0, 50, 20);
  FakeMember& f = Add(0, 60, 50, 10);
  FakeMember& c = Add(1, 0, 50, 20);
  f.full = true;
  dock_.ArrangeDock(false);
  // The full-size window keeps its row; the others of it and all later rows move on.
  EXPECT_EQ(f.DockRow(), 0);
  EXPECT_EQ(a.DockRow(), 1);
  EXPECT_EQ(c.DockRow(), 2);
  // The thickness is 10 + 4, and the length is the dock's 300 instead of the window's 50. The next
  // rows therefore start at 14 and at 14 + 24 = 38.
  EXPECT_EQ(f.placed, (TRect{0, 0, 300, 14}));
  EXPECT_EQ(f.DockPos(), 0);
  EXPECT_EQ(a.placed.Top, 14);
  EXPECT_EQ(c.placed.Top, 38);
}

TEST_F(DockCore, LimitToOneRowPutsEveryoneOnRowZero) {
  FakeMember& a = Add(0, 0, 50, 20);
  FakeMember& b = Add(3, 0, 50, 20);
  dock_.SetLimitToOneRow(true);
  dock_.ArrangeDock(false);
  EXPECT_EQ(b.DockRow(), 0);
  // Both windows ask for position 0, so the second is moved behind the first one's 50.
  EXPECT_EQ(b.placed.Left, 50);
  EXPECT_EQ(a.placed.Left, 0);
}

TEST_F(DockCore, VerticalDocksRunDownAndStackRightwards) {
  dock_.SetPosition(adpRight);
  host_.bounds = {500, 0, 600, 400};
  FakeMember& a = Add(0, 0, 30, 20);  // its Height is 24: the length along
  FakeMember& b = Add(1, 0, 30, 10);
  // Along a vertical dock a window takes its Height, and across it the row thickness plus 4. The
  // second one is 14 both ways and starts at 24, so the dock is 38 wide and its left edge is 600 -
  // 38 = 562.
  dock_.ArrangeDock(false);
  EXPECT_EQ(a.placed, (TRect{0, 0, 24, 24}));
  EXPECT_EQ(b.placed, (TRect{24, 0, 38, 14}));
  // A right dock keeps its right edge.
  EXPECT_EQ(host_.bounds, (TRect{562, 0, 600, 400}));
}

TEST_F(DockCore, BoundLinesAddToTheThicknessAndTakeFromTheFreeLength) {
  host_.bounds = {0, 0, 100, 0};
  dock_.SetBoundLines(1u << ablTop | 1u << ablBottom | 1u << ablLeft);
  EXPECT_EQ(dock_.NonClientWidth(), 1);
  EXPECT_EQ(dock_.NonClientHeight(), 2);
  FakeMember& a = Add(0, 200, 40, 20);
  dock_.ArrangeDock(false);
  // The left line takes 1 of the 100, so a 40-wide window pulled back from 200 starts at 99 - 40 =
  // 59. The top and bottom lines add 2 to the slot of 24.
  EXPECT_EQ(a.placed.Left, 59);  // free length 99
  EXPECT_EQ(host_.bounds.Height(), 26);
}

TEST(DockExtent, EachEdgeKeepsItsOuterSide) {
  const TRect b{10, 20, 110, 70};
  EXPECT_EQ(DockExtentBounds(b, adpTop, 5), (TRect{10, 20, 110, 25}));
  EXPECT_EQ(DockExtentBounds(b, adpLeft, 5), (TRect{10, 20, 15, 70}));
  EXPECT_EQ(DockExtentBounds(b, adpBottom, 5), (TRect{10, 65, 110, 70}));
  EXPECT_EQ(DockExtentBounds(b, adpRight, 5), (TRect{105, 20, 110, 70}));
}

TEST_F(DockCore, ArrangementWaitsForUpdatesAndLoadingAndRunsOnce) {
  Add(0, 0, 50, 20);
  const int before = dock_.ArrangeCount();
  dock_.BeginDockUpdate();
  dock_.BeginDockUpdate();
  dock_.ArrangeDock(true);
  dock_.ArrangeDock(false);
  // Ends just the inner of two nested updates, so the requests still wait; the outer end runs them
  // as one.
  dock_.EndDockUpdate();
  EXPECT_EQ(dock_.ArrangeCount(), before);
  members_[0]->SetRow(0);
  dock_.EndDockUpdate();
  EXPECT_EQ(dock_.ArrangeCount(), before + 1);

  host_.loading = true;
  dock_.ArrangeDock(false);
  EXPECT_EQ(dock_.ArrangeCount(), before + 1);
}

TEST_F(DockCore, PositionChangesOnlyWhileEmpty) {
  dock_.SetPosition(adpLeft);
  EXPECT_EQ(dock_.Position(), adpLeft);
  EXPECT_EQ(dock_.Orientation(), dorVertical);
  host_.controls = true;
  try {
    dock_.SetPosition(adpTop);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change position of a TabcDock if it already contains controls");
  }
  EXPECT_EQ(dock_.Position(), adpLeft);
  // The host still holds controls here, yet an equal value returns without the error.
  dock_.SetPosition(adpLeft);  // the same value is no change
}

TEST_F(DockCore, VisibilityChangesInsertAndRemoveBars) {
  FakeMember& a = Add(0, 0, 50, 20);
  EXPECT_EQ(host_.log.back(), "insert");
  a.visible = false;
  dock_.UpdateVisibleMember(a, false);
  EXPECT_EQ(host_.log.back(), "remove");
  EXPECT_TRUE(dock_.VisibleMembers().empty());
  EXPECT_EQ(host_.bounds.Height(), 0);
  const std::size_t entries = host_.log.size();
  // The dock compares with the state it recorded at the last call, so repeating the call logs
  // nothing.
  dock_.UpdateVisibleMember(a, false);  // no change, no event
  EXPECT_EQ(host_.log.size(), entries);
}

TEST_F(DockCore, RowNumberingHelpers) {
  Add(0, 0, 50, 20);
  FakeMember& b = Add(1, 0, 50, 20);
  Add(1, 60, 50, 20);
  EXPECT_EQ(dock_.HighestRow(), 1);
  EXPECT_EQ(dock_.CountOnRow(1, nullptr), 2);
  // The second argument is left out of the count.
  EXPECT_EQ(dock_.CountOnRow(1, &b), 1);
  // Opens an empty row 1 by moving rows from 1 on up by one; removing empty rows then undoes it.
  dock_.InsertRowAt(1);
  EXPECT_EQ(b.DockRow(), 2);
  dock_.RemoveEmptyRows();
  EXPECT_EQ(b.DockRow(), 1);
  EXPECT_EQ(dock_.RowThickness(5, &b), 20);  // no such row: the window's own
  EXPECT_EQ(dock_.RowThickness(5, nullptr), 0);
}

TEST(DockCoreLifetime, MembersAndWatchersHearOfTheDocksEnd) {
  testing::FakeDockHost host;
  auto dock = std::make_unique<TDockCore>(host);
  FakeMember member(dock.get(), 0, 0, 10, 10);
  FakeMember watcher(dock.get(), 0, 0, 10, 10);
  dock->RegisterMember(member, true);
  dock->FreeNotification(watcher);
  // Knows the dock but is neither registered nor watching, so it must hear nothing.
  FakeMember stranger(dock.get(), 0, 0, 10, 10);
  dock.reset();
  EXPECT_TRUE(member.freed);
  EXPECT_TRUE(watcher.freed);
  EXPECT_FALSE(stranger.freed);
}

}  // namespace
}  // namespace tarv
