/*
 * Tests RowTexts, which keeps the texts of one row by index and grows as they are written. One
 * test writes and replaces texts of changing length, the other shifts entries about and then
 * checks that the row can still be written.
 */
#include "grid/core/grid_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarv::grid {
namespace {

std::vector<std::string> All(const RowTexts& t, int n) {
  std::vector<std::string> out;
  // n may go beyond Count, since Get answers with an empty text there.
  for (int i = 0; i < n; ++i) out.emplace_back(t.Get(i));
  return out;
}

using V = std::vector<std::string>;

TEST(RowTexts, WritesAnywhereAndReadsEmptyBeyondTheEnd) {
  RowTexts t;
  EXPECT_TRUE(t.Empty());
  EXPECT_EQ(t.Get(3), "");
  t.Set(2, "", 5);  // an empty text past the end adds nothing
  EXPECT_EQ(t.Count(), 0);
  t.Set(2, "two", 5);
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(All(t, 4), (V{"", "", "two", ""}));
  t.Set(0, "zero");
  t.Set(2, "2");       // shorter
  t.Set(1, "one one"); // longer, in the middle
  EXPECT_EQ(All(t, 4), (V{"zero", "one one", "2", ""}));
  t.Set(1, "");
  EXPECT_EQ(All(t, 3), (V{"zero", "", "2"}));
  EXPECT_EQ(t.Get(-1), "");
  // A write at a negative index is ignored, so the count stays at 3.
  t.Set(-1, "x");
  EXPECT_EQ(t.Count(), 3);
  const std::string big(10000, 'b');  // a text far longer than the guess
  t.Set(1, big);
  EXPECT_EQ(t.Get(1), big);
  EXPECT_EQ(t.Get(2), "2");
}

TEST(RowTexts, InsertEraseAndTruncateShiftTheEntries) {
  struct Case {
    const char* what;
    void (*op)(RowTexts&);
    V expected;
  };
  const Case cases[] = {
      {"insert", [](RowTexts& t) { t.Insert(1, 2); }, {"a", "", "", "b", "c"}},
      {"insert past end", [](RowTexts& t) { t.Insert(3, 2); }, {"a", "b", "c", "", ""}},
      {"erase", [](RowTexts& t) { t.Erase(0, 2); }, {"c", "", "", "", ""}},
      {"erase past end", [](RowTexts& t) { t.Erase(2, 9); }, {"a", "b", "", "", ""}},
      {"truncate", [](RowTexts& t) { t.Truncate(1); }, {"a", "", "", "", ""}},
      {"truncate to nothing", [](RowTexts& t) { t.Truncate(0); }, {"", "", "", "", ""}},
      {"clear", [](RowTexts& t) { t.Clear(); }, {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    RowTexts t;
    t.Set(0, "a");
    t.Set(1, "b");
    t.Set(2, "c");
    c.op(t);
    // Five entries are read whatever the count, so an inserted blank and a place past the end look
    // the same here.
    EXPECT_EQ(All(t, 5), c.expected) << c.what;
    // After a truncation to nothing this write has to grow the row again from zero entries.
    t.Set(4, "e");  // still writable afterwards
    EXPECT_EQ(t.Get(4), "e") << c.what;
  }
}

}  // namespace
}  // namespace tarv::grid
