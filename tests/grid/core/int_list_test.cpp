/*
 * Checks two integer lists that read and write themselves as comma-separated text and report
 * changes through OnChange. A Recorder attached to a list collects those events, so a test can
 * check both the contents and how often the handler ran. TSortIndexList packs a column and its
 * sort direction into one entry.
 */
#include "grid/core/int_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "grid/core/grid_types.h"

namespace tarv::grid {
namespace {

// The handler keeps a pointer to this recorder, so the recorder must not move or go away while the
// list can still fire.
struct Recorder {
  std::vector<std::pair<int, int>> events;
  void Attach(TIntList& list) {
    list.OnChange = [this](TIntList&, int col, int row) { events.emplace_back(col, row); };
  }
};

TEST(TIntList, StrValueFiresOnePerEntryAndReadsBack) {
  TIntList list(4, 7);
  Recorder r;
  r.Attach(list);
  list.SetStrValue("3,1,2");
  EXPECT_EQ(r.events.size(), 3u);
  EXPECT_EQ(r.events[0], std::make_pair(4, 7));
  EXPECT_EQ(list.StrValue(), "3,1,2");
  list.SetStrValue("");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.StrValue(), "");
}

// A failed conversion must leave the old entries and fire nothing, even though the first part,
// "1", is valid. An empty part counts as bad too.
TEST(TIntList, ABadPartRaisesAndKeepsTheList) {
  TIntList list;
  list.SetStrValue("5,6");
  Recorder r;
  r.Attach(list);
  EXPECT_THROW(list.SetStrValue("1,x,3"), EConvertError);
  EXPECT_THROW(list.SetStrValue("1,,3"), EConvertError);
  EXPECT_EQ(list.StrValue(), "5,6");
  EXPECT_TRUE(r.events.empty());
}

TEST(TIntList, WhichOperationsFireEvents) {
  TIntList list;
  Recorder r;
  r.Attach(list);
  list.Add(1);
  list.Add(2);
  list.Insert(0, 9);  // no event
  EXPECT_EQ(r.events.size(), 2u);
  // The list is 9,1,2 at this point; setting index 1 makes it 9,5,2 and deleting index 0 leaves
  // 5,2, with one event for each of the two steps.
  list.SetItems(1, 5);
  list.Delete(0);
  EXPECT_EQ(r.events.size(), 4u);
  EXPECT_EQ(list.StrValue(), "5,2");
  EXPECT_THROW(list.Delete(5), std::out_of_range);
  EXPECT_THROW(list.Items(2), std::out_of_range);
}

TEST(TSortIndexList, DirectionsFindAndToggle) {
  TSortIndexList list;
  list.AddIndex(3, true);
  list.AddIndex(40000, false);  // beyond 16 bits
  EXPECT_EQ(list.Items(0), 3);
  // A descending entry has the top bit set and the column in the bits below. It is negative as an
  // int, hence the cast before comparing.
  EXPECT_EQ(static_cast<std::uint32_t>(list.Items(1)), 0x80000000u | 40000u);
  EXPECT_EQ(list.FindIndex(40000), 1);
  EXPECT_EQ(list.FindIndex(7), -1);
  EXPECT_TRUE(TSortIndexList::IsDescending(list.Items(1)));
  EXPECT_EQ(TSortIndexList::ColumnOf(list.Items(1)), 40000);

  Recorder r;
  r.Attach(list);
  list.ToggleIndex(3);
  EXPECT_TRUE(TSortIndexList::IsDescending(list.Items(0)));
  list.ToggleIndex(3);
  EXPECT_EQ(list.Items(0), 3);  // twice restores the entry
  EXPECT_EQ(r.events.size(), 2u);
  const std::string before = list.StrValue();
  list.ToggleIndex(8);  // not listed
  EXPECT_EQ(list.StrValue(), before);
  EXPECT_EQ(r.events.size(), 2u);
}

}  // namespace
}  // namespace tarv::grid
