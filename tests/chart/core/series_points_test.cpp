/*
 * Covers what a series keeps or computes per point: sparse labels, the visible index range, pages,
 * ordered bulk merging, and the items and positions of marks. The range search and the merge are
 * compared with slow, obvious versions, a forward scan and adding values one at a time, over
 * random data. The generators have fixed seeds, so a failing round can be repeated. The remaining
 * tests follow a list through a sequence of edits, where each step depends on the state left by
 * the one before.
 */
#include "chart/core/series_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "chart/core/chart_exception.h"
#include "chart/core/series_marks.h"

namespace tarv::chart {
namespace {

std::vector<std::string> Labels(const TLabelsList &list) {
  std::vector<std::string> out;
  // GetLabel gives an empty string for an absent entry, so "-" makes absence visible in the
  // comparisons.
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.HasLabel(i) ? list.GetLabel(i) : "-");
  return out;
}

TEST(LabelsList, AbsentEntries) {
  TLabelsList list;
  list.PutLabel(5, "x");
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"-", "-", "-", "-", "-", "x"}));
  EXPECT_EQ(list.GetLabel(3), "");
  EXPECT_EQ(list.GetLabel(99), "");
  EXPECT_EQ(list.GetLabel(-1), "");
  // An empty text makes the entry absent but keeps its place, so the count stays 6.
  list.PutLabel(5, "");
  EXPECT_FALSE(list.HasLabel(5));
  EXPECT_EQ(list.Count(), 6);
  EXPECT_FALSE(list.AnyLabel(100));
  list.PutLabel(9, "");  // beyond the end: nothing to make absent
  EXPECT_EQ(list.Count(), 6);

  TLabelsList empty;
  // A blank label inserted at the end of the entries adds nothing; the same insert in front of "b"
  // below must still shift it from 2 to 3.
  empty.InsertLabel(0, "");
  EXPECT_EQ(empty.Count(), 0);
  // Inserting past the end pads the gap with absent entries.
  empty.InsertLabel(2, "b");
  EXPECT_EQ(Labels(empty), (std::vector<std::string>{"-", "-", "b"}));
  empty.InsertLabel(0, "");
  EXPECT_EQ(Labels(empty), (std::vector<std::string>{"-", "-", "-", "b"}));
  empty.InsertLabel(1, "a");
  EXPECT_EQ(Labels(empty), (std::vector<std::string>{"-", "a", "-", "-", "b"}));
  empty.DeleteLabel(0);
  EXPECT_EQ(Labels(empty), (std::vector<std::string>{"a", "-", "-", "b"}));

  TLabelsList copy;
  copy.PutLabel(0, "old");
  copy.Assign(empty);
  EXPECT_EQ(Labels(copy), Labels(empty));
}

TEST(LabelsList, IndexChecks) {
  TLabelsList list;
  list.PutLabel(1, "a");
  EXPECT_THROW(list.DeleteLabel(2), ChartException);
  EXPECT_THROW(list.DeleteLabel(-1), ChartException);
  EXPECT_THROW(list.PutLabel(-1, "x"), ChartException);
  EXPECT_THROW(list.InsertLabel(-2, "x"), ChartException);
  // The refused calls must have left the two entries untouched.
  EXPECT_EQ(list.Count(), 2);
  // A quantity reaching past the end, even past the int range, erases the tail.
  list.PutLabel(3, "c");
  // Entries 2 and 3 go. Adding the start to this quantity would overflow an int, so the end has to
  // be found without that sum.
  list.DeleteRange(2, std::numeric_limits<int>::max());
  EXPECT_EQ(Labels(list), (std::vector<std::string>{"-", "a"}));
}

// The forward scan the visible range is defined by.
IndexRange LinearRange(const std::vector<double> &v, double minEdge, double maxEdge, bool between) {
  IndexRange r;
  const int n = static_cast<int>(v.size());
  if (n == 0) return r;
  for (int i = 0; i < n; ++i)
    if (!(v[i] < minEdge)) {
      r.first = i;
      break;
    }
  // No value reaches minEdge, so both ends keep their unset values.
  if (r.first < 0) return r;
  // This also settles many descending lists: for 7, 5, 2 with edges 3 to 6, first is 0 because 7
  // is not below 3, and the final 2 is within 6, so last is 2.
  if (!(v.back() > maxEdge)) {
    r.last = n - 1;
    return r;
  }
  r.last = n - 1;
  for (int i = r.first; i < n; ++i)
    if (!(v[i] < maxEdge)) {
      r.last = i;
      break;
    }
  // For 1, 2, 5 with edges 1.5 to 3 the scan stops at index 2; between keeps that point beyond the
  // edge, otherwise last steps back to 1. If first itself lies beyond maxEdge, last ends up below
  // first, which is an empty range.
  if (!between && v[r.last] > maxEdge) --r.last;
  return r;
}

TEST(VisibleRange, SameIndicesAsTheForwardScan) {
  std::mt19937 random(7);
  for (TChartListOrder order : {TChartListOrder::loAscending, TChartListOrder::loDescending}) {
    for (int round = 0; round < 400; ++round) {
      // Few distinct values, so that equal values and edges on points are
      // common.
      std::vector<double> v(random() % 12);
      for (double &x : v) x = static_cast<double>(random() % 8);
      std::sort(v.begin(), v.end());
      if (order == TChartListOrder::loDescending) std::reverse(v.begin(), v.end());
      // Edges run from -1 to 8.5 in steps of a half, so they fall on values, between them and
      // outside the 0 to 7 the points can take.
      double a = static_cast<double>(random() % 20) / 2 - 1;
      double b = static_cast<double>(random() % 20) / 2 - 1;
      if (a > b) std::swap(a, b);
      for (bool between : {false, true}) {
        const IndexRange got =
            OrderedVisibleRange(v.data(), static_cast<int>(v.size()), order, a, b, between);
        const IndexRange want = LinearRange(v, a, b, between);
        ASSERT_EQ(got.first, want.first) << round;
        ASSERT_EQ(got.last, want.last) << round;
      }
    }
  }
}

TEST(Paging, FirstAndLastOfAPage) {
  // Pages count from 1, and page 0 is treated as page 1. A page size of 0 puts all points on one
  // page, and no points give -1 for both ends. Page 4 of 12 points by 5 lies past the end and
  // gives 5 to 9, the last full page, not the partial 10 to 11.
  struct Case {
    int count, perPage, page, first, last;
  } cases[] = {
      {12, 5, 1, 0, 4},  {12, 5, 3, 10, 11}, {12, 5, 4, 5, 9}, {12, 0, 2, 0, 11},
      {0, 5, 1, -1, -1}, {10, 5, 3, 5, 9},   {3, 5, 2, 0, 2},  {12, 5, 0, 0, 4},
  };
  for (const Case &c : cases) {
    const IndexRange r = FirstLastPage(c.count, c.perPage, c.page);
    EXPECT_EQ(r.first, c.first) << c.count << " " << c.page;
    EXPECT_EQ(r.last, c.last) << c.count << " " << c.page;
  }
}

TEST(BulkMerge, SameOrderAsAddingOneByOne) {
  std::mt19937 random(11);
  for (TChartListOrder order :
       {TChartListOrder::loAscending, TChartListOrder::loDescending, TChartListOrder::loNone}) {
    for (int round = 0; round < 200; ++round) {
      TChartValueList list(nullptr, "X");
      list.SetOrder(order);
      // Existing values tagged by their arrival, then the new ones.
      std::vector<double> tags;
      const int n = static_cast<int>(random() % 6), m = static_cast<int>(random() % 8);
      std::vector<double> existing, added;
      for (int i = 0; i < n; ++i) {
        // Only four distinct values, so ties are frequent; the place of equal values is what the
        // merge could easily get wrong.
        const double x = static_cast<double>(random() % 4);
        const int at = list.AddOrdered(x);
        // The tags mirror the list: each goes in at the index AddOrdered returned, so they record
        // which arrival stands where. Existing points get 0 to n - 1, added ones 100 + j.
        tags.insert(tags.begin() + at, i);
      }
      // Copied in list order and before the new values go in, because the merge expects its first
      // input already ordered.
      for (int i = 0; i < n; ++i) existing.push_back(list.Value(i));
      for (int j = 0; j < m; ++j) added.push_back(static_cast<double>(random() % 4));
      for (int j = 0; j < m; ++j) {
        const int at = list.AddOrdered(added[static_cast<size_t>(j)]);
        tags.insert(tags.begin() + at, 100 + j);
      }
      ASSERT_TRUE(IsInOrder(existing.data(), n, order));
      const std::vector<double> want = tags;
      const std::vector<int> from = OrderedMergeSources(existing.data(), n, added.data(), m, order);
      std::vector<double> got;
      // Tags of the existing points in their order before the adds (later adds
      // never reorder them).
      std::vector<double> before;
      for (double t : tags)
        if (t < 100) before.push_back(t);
      // A source below n is a position among the existing points; n + j stands for added value j.
      // With n = 4, source 6 becomes tag 100 + 6 - 4 = 102.
      for (int src : from)
        got.push_back(src < n ? before[static_cast<size_t>(src)] : 100 + src - n);
      ASSERT_EQ(got, want) << round;
    }
  }
}

TEST(BulkMerge, OrderCheck) {
  const double up[] = {1, 2, 2, 3};
  const double down[] = {3, 2, 2, 1};
  const double nan[] = {1, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_TRUE(IsInOrder(up, 4, TChartListOrder::loAscending));
  EXPECT_FALSE(IsInOrder(up, 4, TChartListOrder::loDescending));
  EXPECT_TRUE(IsInOrder(down, 4, TChartListOrder::loDescending));
  EXPECT_TRUE(IsInOrder(down, 4, TChartListOrder::loNone));
  // NaN compares false with everything, so a list holding one must not pass as ordered.
  EXPECT_FALSE(IsInOrder(nan, 2, TChartListOrder::loAscending));
}

TEST(SeriesMarks, ItemsAndPositionsFollowThePoints) {
  TSeriesMarks marks(nullptr);
  EXPECT_FALSE(marks.Visible());
  EXPECT_EQ(marks.Style(), smsLabel);
  EXPECT_EQ(marks.DrawEvery(), 1);
  EXPECT_EQ(marks.Color(), clInfoBk);
  ASSERT_NE(marks.Shadow(), nullptr);
  EXPECT_EQ(marks.Shadow()->Color(), clGray);
  EXPECT_EQ(marks.Gradient().Direction(), gdRightLeft);
  EXPECT_EQ(marks.Gradient().StartColor(), static_cast<TColor>(0xC0C0C0));

  // Item 3 makes the entries before it absent; beyond the items the marks' own
  // shape.
  marks.PointItem(3).Text() = {"three"};
  EXPECT_EQ(marks.Items().Count(), 4);
  EXPECT_EQ(marks.Items().Existing(1), nullptr);
  EXPECT_EQ(&marks.ItemShape(7), &marks);
  EXPECT_EQ(&marks.ItemShape(1), &marks);
  EXPECT_EQ(marks.PointItem(3).Color(), clInfoBk);
  TSeriesMarkPosition p;
  p.BoxOrigin = {10, 20};
  p.BoxWidth = 30;
  p.BoxHeight = 12;
  // Cleared on purpose: SetCustom has to mark the position as custom itself, which is checked
  // after the deletion below.
  p.IsCustom = false;
  marks.Positions().SetCustom(2, p);
  EXPECT_TRUE(marks.Positions().HasCustom());
  // Right and bottom are origin plus size: 10 + 30 and 20 + 12.
  EXPECT_EQ(marks.Positions().PositionAt(2)->BoxRect(), (TRect{10, 20, 40, 32}));
  EXPECT_EQ(marks.Positions().PositionAt(9), nullptr);

  // Deleting point 1 moves item 3 to 2 and position 2 to 1.
  marks.DeletePoint(1);
  ASSERT_NE(marks.Items().Existing(2), nullptr);
  EXPECT_EQ(marks.Items().Existing(2)->Text(), (std::vector<std::string>{"three"}));
  ASSERT_NE(marks.Positions().PositionAt(1), nullptr);
  EXPECT_TRUE(marks.Positions().PositionAt(1)->IsCustom);
  marks.DeletePoints(0, 10);  // past the end: what is there goes
  EXPECT_EQ(marks.Items().Count(), 0);
  EXPECT_EQ(marks.Positions().Count(), 0);

  // Clearing the positions keeps the items while they are being read.
  marks.PointItem(0);
  marks.Positions().Ensure(0);
  marks.Items().Loading = true;
  marks.ClearPositions();
  EXPECT_EQ(marks.Items().Count(), 1);
  EXPECT_EQ(marks.Positions().Count(), 0);
  marks.Items().Loading = false;
  // With loading over, the same call empties the items too.
  marks.ClearPositions();
  EXPECT_EQ(marks.Items().Count(), 0);
}

TEST(SeriesMarks, AssignCopiesSettingsAndItems) {
  TSeriesMarks a(nullptr), b(nullptr);
  a.SetStyle(smsXY);
  a.SetDrawEvery(3);
  a.SetAngle(90);
  a.PointItem(1).Text() = {"x", "y"};
  a.PointItem(1).SetColor(clRed);
  // Gives b five entries, so the count of 2 after Assign shows that its old items were replaced,
  // not merged.
  b.PointItem(4);
  b.Assign(a);
  EXPECT_EQ(b.Style(), smsXY);
  EXPECT_EQ(b.DrawEvery(), 3);
  EXPECT_EQ(b.Angle(), 90);
  EXPECT_EQ(b.Items().Count(), 2);
  ASSERT_NE(b.Items().Existing(1), nullptr);
  EXPECT_EQ(b.Items().Existing(1)->Color(), clRed);
  EXPECT_EQ(b.Items().Existing(1)->Text(), (std::vector<std::string>{"x", "y"}));
  // An absent entry is copied as absent, not turned into a default item.
  EXPECT_EQ(b.Items().Existing(0), nullptr);
}

}  // namespace
}  // namespace tarv::chart
