/*
 * Exercises a chart value list, a growable array of doubles with an optional order, both standing
 * alone with a null owner and attached to a fake owner that records what the list tells it. Values
 * arrive through ordered adds, inserts or direct writes to the storage, and are read back one by
 * one for comparison. Sorting with an owner goes through that owner, so that parallel lists and
 * labels move together as whole points. The statistics are cached, which is why some tests read
 * them, change the list and read them again.
 */
#include "chart/core/value_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "chart/core/chart_exception.h"

namespace tarv::chart {
namespace {

using Order = TChartListOrder;

std::vector<double> Values(const TChartValueList& list) {
  std::vector<double> v;
  for (int i = 0; i < list.Count(); ++i) v.push_back(list.Value(i));
  return v;
}

// Goes through AddOrdered, so the stored sequence matches the argument only if the list has no
// order or the input already follows it.
void Fill(TChartValueList& list, const std::vector<double>& values) {
  for (double v : values) list.AddOrdered(v);
}

// A series with two lists and a label per point, logging what the lists tell it.
class FakeSeries : public ValueListOwner {
 public:
  // Lists register themselves while they are constructed. The series keeps plain pointers and owns
  // none of them, so no swap may be requested after a list is destroyed.
  void AddValueList(TChartValueList& list) override { lists.push_back(&list); }
  // Exchanges two rows in each registered list, the sorting one included, so a sorting list must
  // not exchange its own elements as well: a second exchange would undo the first. Labels take
  // part once a test has filled them, and then need one entry per point.
  void SwapValueIndex(int a, int b) override {
    for (TChartValueList* l : lists) l->Exchange(a, b);
    if (!labels.empty()) std::swap(labels[static_cast<size_t>(a)], labels[static_cast<size_t>(b)]);
    ++swaps;
  }
  void ValuesChanged() override { log.push_back("values"); }
  void ValueModified(int index) override { modified.push_back(index); }
  void Repaint() override { log.push_back("repaint"); }
  void ReloadFromDataSource() override { log.push_back("reload"); }

  std::vector<TChartValueList*> lists;
  std::vector<std::string> labels;
  std::vector<std::string> log;
  // Kept apart from log, so that tests comparing the whole log are not affected by the notices per
  // index.
  std::vector<int> modified;
  int swaps = 0;
};

TEST(ValueList, OrderedAddPlacesAfterEqualValues) {
  struct Case {
    Order order;
    std::vector<double> added;
    // The index each add returned at the time, not the final position. Ascending 3, 1, 2, 2: 3
    // goes to 0, 1 goes before it at 0, the first 2 goes between them at 1, the second 2 goes past
    // its equal at 2.
    std::vector<int> indices;
    std::vector<double> result;
  } cases[] = {
      {Order::loAscending, {3, 1, 2, 2}, {0, 0, 1, 2}, {1, 2, 2, 3}},
      {Order::loDescending, {3, 1, 2}, {0, 1, 1}, {3, 2, 1}},
      {Order::loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}},
      {Order::loAscending, {5, 5, 1, 9, 5}, {0, 1, 0, 3, 3}, {1, 5, 5, 5, 9}},
      {Order::loDescending, {5, 5, 9, 1, 5}, {0, 1, 0, 3, 3}, {9, 5, 5, 5, 1}},
      {Order::loAscending, {-1, -3, -2}, {0, 0, 1}, {-3, -2, -1}},
  };
  for (const Case& c : cases) {
    TChartValueList list(nullptr, "Y");
    list.SetOrder(c.order);
    std::vector<int> indices;
    for (double v : c.added) indices.push_back(list.AddOrdered(v));
    EXPECT_EQ(indices, c.indices) << static_cast<int>(c.order);
    EXPECT_EQ(Values(list), c.result) << static_cast<int>(c.order);
    // TempValue holds the last value passed in, even if it was stored in the middle of the list.
    EXPECT_EQ(list.TempValue(), c.added.back());
  }
}

TEST(ValueList, OrderedAddKeepsArrivalOrderOfEqualValuesThroughTheSeries) {
  // Equal X values: the labels show which point went where.
  FakeSeries series;
  TChartValueList x(&series, "X");
  TChartValueList y(&series, "Y");
  x.SetOrder(Order::loAscending);
  const double xs[] = {2, 1, 2, 0, 2};
  for (int i = 0; i < 5; ++i) {
    // X decides the position and Y must use the same one, or the point falls apart. The positions
    // are 0, 0, 2, 0, 4, so the three points at X = 2 end up carrying 0, 2, 4 in Y, their order of
    // arrival.
    const int at = x.AddOrdered(xs[i]);
    y.InsertValue(at, i);
  }
  EXPECT_EQ(Values(x), (std::vector<double>{0, 1, 2, 2, 2}));
  EXPECT_EQ(Values(y), (std::vector<double>{3, 1, 0, 2, 4}));
}

TEST(ValueList, StorageGrowsGeometricallyAndFreesOnClear) {
  TChartValueList list(nullptr, "Y");
  EXPECT_EQ(list.Capacity(), 0);
  list.AddOrdered(1);
  EXPECT_EQ(list.Capacity(), TChartValueList::kGrowthStep);
  // One value is already stored, so these 1000 make 1001.
  for (int i = 1; i < 1001; ++i) list.AddOrdered(i);
  EXPECT_EQ(list.Count(), 1001);
  EXPECT_EQ(list.Capacity(), 2000);
  // Takes the count from 1001 to 2001, one past the 2000 slots. The capacity doubles to 4000
  // instead of growing by a fixed step.
  for (int i = 1001; i < 2001; ++i) list.AddOrdered(i);
  EXPECT_EQ(list.Capacity(), 4000);
  EXPECT_EQ(list.Last(), 2000);
  list.ClearValues();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(ValueList, StatisticsFollowEveryChange) {
  struct Case {
    std::vector<double> values;
    // totalAbs adds magnitudes: 2, -7, 9, -1 has the total 3 but the absolute total 19. An empty
    // list answers 0 to each question instead of raising.
    double min, max, total, totalAbs;
  } cases[] = {
      {{}, 0, 0, 0, 0},
      {{-3, 2}, -3, 2, -1, 5},
      {{4}, 4, 4, 4, 4},
      {{2, -7, 9, -1}, -7, 9, 3, 19},
      // A falling run: every value is a new minimum, the maximum stays the first.
      {{5, 4, 3}, 3, 5, 12, 12},
  };
  for (const Case& c : cases) {
    TChartValueList list(nullptr, "Y");
    Fill(list, c.values);
    EXPECT_EQ(list.MinValue(), c.min);
    EXPECT_EQ(list.MaxValue(), c.max);
    EXPECT_EQ(list.Total(), c.total);
    EXPECT_EQ(list.TotalABS(), c.totalAbs);
    EXPECT_EQ(list.Range(), c.max - c.min);
    // Reading the statistics has brought the cache up to date, and that clears the flag.
    EXPECT_FALSE(list.Modified());
  }
  // Each kind of change makes the cache stale.
  TChartValueList list(nullptr, "Y");
  Fill(list, {1, 2, 3});
  // This read fills the cache. Without it the next check could not tell a stale maximum from one
  // computed for the first time.
  EXPECT_EQ(list.MaxValue(), 3);
  list.SetValue(0, 10);
  EXPECT_EQ(list.MaxValue(), 10);
  list.DeleteValue(0);
  EXPECT_EQ(list.MaxValue(), 3);
  list.InsertValue(0, -5);
  EXPECT_EQ(list.MinValue(), -5);
  // The list is -5, 2, 3 here. The exchange makes it 3, 2, -5, and deleting two from the front
  // leaves -5 alone.
  list.Exchange(0, 2);
  list.DeleteRange(0, 2);
  EXPECT_EQ(list.Total(), -5);
  // A write through Data() bypasses the list's bookkeeping, so the caller has to call SetModified.
  // Otherwise the total could stay at the cached -5.
  list.Data()[0] = 8;
  list.SetModified();
  EXPECT_EQ(list.Total(), 8);
  list.ClearValues();
  EXPECT_EQ(list.TotalABS(), 0);
}

TEST(ValueList, Locate) {
  TChartValueList list(nullptr, "Y");
  Fill(list, {1, 2, 2});
  struct Case {
    double value;
    // Both bounds are inclusive and the first match wins. Bounds outside the list, such as -5 to
    // 99, are cut to it, and a reversed range, 2 to 1, finds nothing.
    int first, last, index;
  } cases[] = {{2.0, 0, 2, 1}, {2.5, 0, 2, -1}, {1, 0, 2, 0}, {2, 2, 2, 2},
               {1, 1, 2, -1}, {2, -5, 99, 1}, {2, 2, 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(list.Locate(c.value, c.first, c.last), c.index) << c.value << " " << c.first;
  EXPECT_EQ(list.Locate(2.0), 1);
  EXPECT_EQ(list.Locate(2.5), -1);
  TChartValueList empty(nullptr, "Y");
  EXPECT_EQ(empty.Locate(0), -1);
}

TEST(ValueList, DeleteRangeAndDeleteValue) {
  struct Case {
    int index, quantity;
    std::vector<double> result;
  } cases[] = {{1, 2, {10, 13, 14}}, {0, 5, {}},   {4, 1, {10, 11, 12, 13}},
               {0, 1, {11, 12, 13, 14}}, {2, 0, {10, 11, 12, 13, 14}}};
  for (const Case& c : cases) {
    TChartValueList list(nullptr, "Y");
    Fill(list, {10, 11, 12, 13, 14});
    list.DeleteRange(c.index, c.quantity);
    EXPECT_EQ(Values(list), c.result) << c.index << "+" << c.quantity;
  }
  TChartValueList list(nullptr, "Y");
  Fill(list, {10, 11, 12, 13, 14});
  try {
    // Index 4 is the last value, so a quantity of 2 runs past the end. Deleting all five from
    // index 0 is accepted above.
    list.DeleteRange(4, 2);
    ADD_FAILURE() << "no failure";
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "Quantity of data to delete must be less than Count.");
  }
  // The refused call must not have removed the part that was in range.
  EXPECT_EQ(list.Count(), 5);
  list.DeleteValue(2);
  EXPECT_EQ(Values(list), (std::vector<double>{10, 11, 13, 14}));
}

TEST(ValueList, IndexOutsideTheValuesRaisesAndChangesNothing) {
  TChartValueList list(nullptr, "Y");
  Fill(list, {10, 11, 12});
  // Wrapped as callables so that one loop can check both the exception and the untouched contents
  // after each. In DeleteRange(1, INT_MAX) the sum of index and quantity does not fit an int, so a
  // range check built on that sum would overflow.
  const std::vector<std::function<void()>> calls = {
      [&] { list.Value(3); },          [&] { list.Value(-1); },
      [&] { list.SetValue(3, 0); },    [&] { list.InsertValue(4, 0); },
      [&] { list.InsertValue(-1, 0); }, [&] { list.DeleteValue(3); },
      [&] { list.DeleteValue(-1); },   [&] { list.DeleteRange(-1, 2); },
      [&] { list.DeleteRange(5, 1); }, [&] { list.DeleteRange(0, -1); },
      [&] { list.DeleteRange(1, INT_MAX); },
      [&] { list.Exchange(0, 3); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_THROW(calls[i](), ChartException) << i;
    EXPECT_EQ(Values(list), (std::vector<double>{10, 11, 12})) << i;
  }
  try {
    list.Value(7);
    ADD_FAILURE();
  } catch (const ChartException& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("index 7"), std::string::npos) << text;
    EXPECT_NE(text.find("count 3"), std::string::npos) << text;
  }
  TChartValueList empty(nullptr, "Y");
  EXPECT_THROW(empty.First(), ChartException);
  EXPECT_THROW(empty.Last(), ChartException);
  // Insertion at Count is allowed.
  list.InsertValue(3, 13);
  EXPECT_EQ(list.Last(), 13);
  EXPECT_EQ(list.First(), 10);
}

TEST(ValueList, DirectWritesThroughCount) {
  TChartValueList list(nullptr, "Y");
  // Storage must exist before Data() is written, and the values count as part of the list once
  // SetCount covers them. The squares 0, 1, 4, 9 add up to 14.
  list.Reserve(4);
  for (int i = 0; i < 4; ++i) list.Data()[i] = i * i;
  list.SetCount(4);
  EXPECT_EQ(list.Total(), 14);
  // The capacity is 4, and the count may not go beyond it.
  EXPECT_THROW(list.SetCount(5), ChartException);
  EXPECT_THROW(list.SetCount(-1), ChartException);
  EXPECT_EQ(list.Count(), 4);
  // Within storage the list already has, written values survive the count too.
  list.AddOrdered(0);
  list.Reserve(8);
  // Slot 4 holds the 0 just added, so the direct writes start at 5.
  for (int i = 5; i < 8; ++i) list.Data()[i] = i;
  list.SetCount(8);
  EXPECT_EQ(list.Value(7), 7);
  EXPECT_EQ(list.Total(), 14 + 5 + 6 + 7);
}

// Storage grown by adding is not zeroed up front; whatever Count reaches without a
// write still reads 0, also after values were deleted and the count raised again.
TEST(ValueList, CountNeverExposesUnwrittenStorage) {
  TChartValueList list(nullptr, "Y");
  for (int i = 0; i < 3; ++i) list.AddOrdered(5);
  ASSERT_GE(list.Capacity(), TChartValueList::kGrowthStep);
  list.SetCount(6);
  EXPECT_EQ(Values(list), (std::vector<double>{5, 5, 5, 0, 0, 0}));
  // Lowering the count does not erase anything: raising it to 3 again brings back the 5 in slot 2.
  list.SetCount(2);
  list.SetCount(3);
  EXPECT_EQ(list.Last(), 5);  // written before, kept
  // Moves past the old capacity, so the new slots must read 0 as well. The total stays 3 * 5 = 15.
  list.Reserve(list.Capacity() + 10);
  list.SetCount(list.Capacity());
  EXPECT_EQ(list.Last(), 0);
  EXPECT_EQ(list.Total(), 15);
  // Slot 1 held a 5 before the clear. It must read 0 afterwards, so clearing also forgets which
  // slots were written.
  list.ClearValues();
  list.AddOrdered(1);
  list.SetCount(2);
  EXPECT_EQ(Values(list), (std::vector<double>{1, 0}));
}

TEST(ValueList, FillSequenceAndRotate) {
  FakeSeries series;
  TChartValueList list(&series, "X");
  Fill(list, {7, -2, 9, 4});
  list.FillSequence();
  EXPECT_EQ(Values(list), (std::vector<double>{0, 1, 2, 3}));
  // One notice for the whole refill, and none from the four adds before it.
  EXPECT_EQ(series.log, (std::vector<std::string>{"values"}));
  EXPECT_EQ(list.MaxValue(), 3);
  // The first value moves to the end and the others step down by one.
  list.Rotate();
  EXPECT_EQ(Values(list), (std::vector<double>{1, 2, 3, 0}));
  EXPECT_EQ(list.Last(), 0);
  EXPECT_EQ(list.MinValue(), 0);
}

TEST(ValueList, SortMovesWholePointsThroughTheSeries) {
  FakeSeries series;
  TChartValueList x(&series, "X");
  TChartValueList y(&series, "Y");
  ASSERT_EQ(series.lists.size(), 2u);
  const double xs[] = {3, 1, 4, 1, 5, 9, 2, 6};
  for (int i = 0; i < 8; ++i) {
    x.AddOrdered(xs[i]);
    // Y is ten times X and the label is X as text, so any row torn apart by the sort shows up in
    // the comparisons below.
    y.AddOrdered(xs[i] * 10);
    series.labels.push_back(std::to_string(static_cast<int>(xs[i])));
  }
  x.SetOrder(Order::loNone);
  // Without an order, Sort must not request a single swap.
  x.Sort();
  EXPECT_EQ(series.swaps, 0);
  x.SetOrder(Order::loAscending);
  x.Sort();
  const std::vector<double> up = Values(x);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(y.Value(i), x.Value(i) * 10) << i;
    EXPECT_EQ(series.labels[static_cast<size_t>(i)], std::to_string(static_cast<int>(x.Value(i))));
  }
  EXPECT_GT(series.swaps, 0);
  EXPECT_FALSE(series.modified.empty());
  x.SetOrder(Order::loDescending);
  x.Sort();
  const std::vector<double> down = Values(x);
  // Sorted when read backwards means descending.
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(y.Value(i), x.Value(i) * 10) << i;
}

TEST(ValueList, SortWithoutOwnerSortsTheListAlone) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-100, 100);
  TChartValueList list(nullptr, "Y");
  for (int i = 0; i < 500; ++i) list.AddOrdered(value(random));
  // Copied before the list is sorted. With no owner to swap points, the list has to exchange its
  // own values, and std::sort on the copy gives the reference.
  std::vector<double> expected = Values(list);
  std::sort(expected.begin(), expected.end());
  list.SetOrder(Order::loAscending);
  list.Sort();
  EXPECT_EQ(Values(list), expected);
  EXPECT_EQ(list.MinValue(), expected.front());
}

TEST(ValueList, SettersNotifyOnlyOnChange) {
  FakeSeries series;
  TChartValueList list(&series, "Y");
  // Setting what the list already holds must stay silent, since a notice would cost the owner a
  // repaint or a reload.
  list.SetDateTime(false);
  list.SetValueSource("");
  EXPECT_TRUE(series.log.empty());
  list.SetDateTime(true);
  list.SetValueSource("Depth");
  // Repeats the same source on purpose: the log below still holds a single reload.
  list.SetValueSource("Depth");
  EXPECT_EQ(series.log, (std::vector<std::string>{"repaint", "reload"}));
  EXPECT_TRUE(list.DateTime());
  EXPECT_EQ(list.ValueSource(), "Depth");
}

TEST(ValueList, AssignCopiesSettingsNotValues) {
  TChartValueList source(nullptr, "X");
  source.SetOrder(Order::loDescending);
  source.SetDateTime(true);
  source.SetValueSource("Time");
  Fill(source, {9, 8});
  TChartValueList target(nullptr, "Y");
  Fill(target, {1, 2, 3});
  target.Assign(source);
  // The descending order is taken over but nothing is re-sorted, so the values below still read 1,
  // 2, 3.
  EXPECT_EQ(target.Order(), Order::loDescending);
  EXPECT_TRUE(target.DateTime());
  EXPECT_EQ(target.ValueSource(), "Time");
  EXPECT_EQ(target.Name(), "Y");
  EXPECT_EQ(Values(target), (std::vector<double>{1, 2, 3}));
}

}  // namespace
}  // namespace tarv::chart
