/*
 * Checks the chart's helper routines with tables of cases: stepping and truncating date-times, hit
 * tests for lines and shapes, sorting through callbacks, and small text and list helpers. Dates
 * are day counts with the time as the fraction, and calendar steps are chosen by their index in
 * DateTimeSteps. The sorting tests compare the log of calls with a recursive sort written here,
 * then sort on a small thread stack. One hit test reads a flag that outlives the call setting it,
 * so the order of its lines matters.
 */
#include "chart/core/chart_utility.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <random>
#include <utility>

namespace tarv::chart {
namespace {

// Date-times count in days, so an hour is 1/24.
constexpr double kHour = 1.0 / 24;

// A value between two table steps gets the next larger one, as 8 gives 15. Beyond the table, 400
// gives 365, and so does 0. For the index, 0.3 is no table step and gives 27, one past the index
// 26 of the 365-day step.
TEST(DateTimeSteps, NextStepAndStepIndex) {
  struct Next {
    double x, step;
  } next[] = {{kHour, 2 * kHour}, {400, 365}, {0, 365}, {182, 365}, {1, 2}, {7, 15}, {8, 15},
              {DateTimeSteps[0], DateTimeSteps[1]}};
  for (const Next& c : next) EXPECT_DOUBLE_EQ(NextDateTimeStep(c.x), c.step) << c.x;
  struct Index {
    double step;
    int index;
  } index[] = {{kHour, 12}, {0.3, 27}, {365, 26}, {15, 20}, {1.0 / 86400, 2}, {DateTimeSteps[0], 0}};
  for (const Index& c : index) EXPECT_EQ(DateTimeStepIndex(c.step), c.index) << c.step;
}

TEST(DateTimeSteps, CalendarDatesRoundTrip) {
  // Day 0 is 30 December 1899, which makes 1 January 1900 day 2.
  EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_DOUBLE_EQ(EncodeDate(2005, 3, 20), 38431);
  int y = 0, m = 0, d = 0;
  DecodeDate(38431.75, y, m, d);
  // Packs the date into one number, so a single comparison covers all three parts: 2005 * 10000 +
  // 3 * 100 + 20 = 20050320.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20050320);
  // The day is rounded down, not towards zero: -1.5 becomes -2, which is 28 December, while
  // dropping the fraction would give the 29th.
  DecodeDate(-1.5, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991228);
}

TEST(DateTimeSteps, TruncateMovesBackToTheStepStart) {
  const double evening = EncodeDate(2005, 3, 20) + 0.75;
  // Index 20 goes back to the 1st or 15th and 16 to the start of the day. Index 25 steps by six
  // months yet truncates just to the first of the current month, so March stays March. The value
  // 1.5, noon on 31 December 1899, comes back unchanged instead of moving to 1 January 1899.
  struct Case {
    int index;
    double value, result;
  } cases[] = {
      {20, evening, EncodeDate(2005, 3, 15)},
      {20, EncodeDate(2005, 3, 14) + 0.5, EncodeDate(2005, 3, 1)},
      {21, evening, EncodeDate(2005, 3, 1)},
      {25, evening, EncodeDate(2005, 3, 1)},
      {26, evening, EncodeDate(2005, 1, 1)},
      {16, evening, EncodeDate(2005, 3, 20)},
      {26, 1.5, 1.5},
      {26, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TruncateToDateTimeStep(c.index, c.value), c.result) << c.index;
  }
}

TEST(DateTimeSteps, ExactCalendarStepsBackwardAndForward) {
  // Index 20 stops on the 1st and the 15th. The month steps first drop the day and time, so two
  // months back from 9 March is 1 January, and six months on from noon on 10 August is 1 February.
  // The year step keeps the day but drops the time: 10 June 2005, 6:00 becomes 10 June 2006, 0:00.
  struct Case {
    bool forward;
    int index;
    double from, to;
  } cases[] = {
      {false, 20, EncodeDate(2005, 3, 1), EncodeDate(2005, 2, 15)},
      {false, 20, EncodeDate(2005, 3, 20), EncodeDate(2005, 3, 15)},
      {false, 20, EncodeDate(2005, 3, 15), EncodeDate(2005, 3, 1)},
      {false, 20, EncodeDate(2005, 1, 1), EncodeDate(2004, 12, 15)},
      {true, 20, EncodeDate(2005, 3, 1), EncodeDate(2005, 3, 15)},
      {true, 20, EncodeDate(2005, 3, 14), EncodeDate(2005, 3, 15)},
      {true, 20, EncodeDate(2005, 3, 15), EncodeDate(2005, 4, 1)},
      {true, 20, EncodeDate(2005, 12, 20), EncodeDate(2006, 1, 1)},
      {false, 22, EncodeDate(2005, 2, 1), EncodeDate(2004, 12, 1)},
      {false, 22, EncodeDate(2005, 3, 9), EncodeDate(2005, 1, 1)},
      {true, 21, EncodeDate(2005, 12, 1), EncodeDate(2006, 1, 1)},
      {true, 25, EncodeDate(2005, 8, 10) + 0.5, EncodeDate(2006, 2, 1)},
      {false, 25, EncodeDate(2005, 6, 10), EncodeDate(2004, 12, 1)},
      {true, 26, EncodeDate(2005, 6, 10) + 0.25, EncodeDate(2006, 6, 10)},
      {false, 26, EncodeDate(2005, 6, 10), EncodeDate(2004, 6, 10)},
      // 29 February has no twin: the month's last day.
      {true, 26, EncodeDate(2004, 2, 29), EncodeDate(2005, 2, 28)},
      {false, 26, EncodeDate(2004, 2, 29), EncodeDate(2003, 2, 28)},
  };
  for (const Case& c : cases) {
    double v = c.from;
    // The value is changed in place, so it works on a copy and the case's start stays available
    // for the message.
    StepDateTime(true, c.forward, v, c.index, DateTimeSteps[c.index]);
    EXPECT_DOUBLE_EQ(v, c.to) << c.forward << " " << c.index << " " << c.from;
  }
}

TEST(DateTimeSteps, ForwardHalfMonthsAlwaysMoveOn) {
  // The 31st lies past both stops of its month. The first step gives 1 February and the second 15
  // February; two stops a month bring the 30th step to 15 April 2006.
  double v = EncodeDate(2005, 1, 31);
  for (int i = 0; i < 30; ++i) {
    const double before = v;
    StepDateTime(true, true, v, 20, 15);
    EXPECT_GT(v, before);
  }
  EXPECT_DOUBLE_EQ(v, EncodeDate(2006, 4, 15));
}

TEST(DateTimeSteps, PlainStepsMoveByTheirDayCount) {
  double v = 100.25;
  // Without the exact flag the index has no effect: index 21 would go to the first of a month, but
  // the value moves by 30 days and keeps its fraction.
  StepDateTime(false, true, v, 21, 30);
  EXPECT_DOUBLE_EQ(v, 130.25);
  // Even with the exact flag, the one-hour step at index 12 is plain subtraction, as it has no
  // calendar stops.
  StepDateTime(true, false, v, 12, kHour);
  EXPECT_DOUBLE_EQ(v, 130.25 - kHour);
}

TEST(HitTests, PointNearLineToleranceAndEndPoints) {
  // The segment runs along y = 0 from 0 to 10.
  struct Case {
    TPoint p;
    int tolerance;
    bool near;
  } cases[] = {
      {{5, 3}, 2, true},  {{5, 4}, 2, false}, {{0, 0}, -5, true}, {{10, 0}, -5, true},
      {{13, 0}, 2, true}, {{14, 0}, 2, false}, {{5, 1}, 0, true}, {{5, 2}, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointNearLine(c.p, {0, 0}, {10, 0}, c.tolerance), c.near) << c.p.x << "," << c.p.y;
  }
  // A segment of zero length is measured as a point: (4, 3) is 5 from (0, 0).
  EXPECT_DOUBLE_EQ(PointToSegmentDistance({4, 3}, {0, 0}, {0, 0}), 5);
  // Left of the segment the nearest point is its end, giving 5 and not the height 4 above the
  // extended line.
  EXPECT_DOUBLE_EQ(PointToSegmentDistance({-3, 4}, {0, 0}, {10, 0}), 5);
  EXPECT_DOUBLE_EQ(PointToSegmentDistance({5, -3}, {0, 0}, {10, 0}), 3);
}

TEST(HitTests, PointNearLineOnASlopedSegment) {
  // (5, 0) lies 3 from the segment (0, 0)-(8, 6), beside its middle; (13, 2) lies
  // about 3.6 beyond its end (10, 0) of the horizontal one.
  EXPECT_DOUBLE_EQ(PointToSegmentDistance({5, 0}, {0, 0}, {8, 6}), 3);
  // A distance of 3 just fits tolerance 2 plus one pixel, but not tolerance 1.
  EXPECT_TRUE(PointNearLine({5, 0}, {0, 0}, {8, 6}, 2));
  EXPECT_FALSE(PointNearLine({5, 0}, {0, 0}, {8, 6}, 1));
  EXPECT_FALSE(PointNearLine({13, 2}, {0, 0}, {10, 0}, 2));
  EXPECT_TRUE(PointNearLine({13, 2}, {0, 0}, {10, 0}, 3));
}

TEST(HitTests, NearFirstPointFlagFollowsTheLastSuccess) {
  // ASSERT is used because the flag tells about this call just when it succeeds.
  ASSERT_TRUE(PointNearLine({1, 1}, {0, 0}, {10, 0}, 2));
  EXPECT_TRUE(NearFirstPointFlag());
  ASSERT_TRUE(PointNearLine({9, 1}, {0, 0}, {10, 0}, 2));
  EXPECT_FALSE(NearFirstPointFlag());
  // This point is nearer the first end, so a miss that wrote the flag would turn it true.
  ASSERT_FALSE(PointNearLine({1, 9}, {0, 0}, {10, 0}, 2));
  EXPECT_FALSE(NearFirstPointFlag());  // a miss leaves it alone
  // Both overloads, with coordinates or points, use the same rule; the default tolerance reaches
  // one pixel, as 0 does.
  EXPECT_TRUE(PointOnLine({4, 0}, 0, 0, 10, 0));
  EXPECT_TRUE(PointOnLine({4, 1}, {0, 0}, {10, 0}));
  EXPECT_FALSE(PointOnLine({4, 2}, {0, 0}, {10, 0}));
  EXPECT_TRUE(PointOnLine({4, 3}, {0, 0}, {10, 0}, 2));
}

TEST(HitTests, PolygonTrianglesAndEllipse) {
  const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // The left and top edges belong to the polygon, the right and bottom ones do not, so squares
  // laid side by side do not share a hit.
  struct Case {
    TPoint p;
    bool in;
  } cases[] = {{{5, 5}, true}, {{0, 0}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false}};
  for (const Case& c : cases) EXPECT_EQ(PointInPolygon(c.p, square, 4), c.in) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(PointInPolygon({0, 0}, square, 0));
  // Upward triangle in (0..10) x (0..10): apex (5, 0).
  EXPECT_TRUE(PointInTriangle({5, 5}, 0, 10, 0, 10));
  // At y = 1 the triangle is just 4.5 to 5.5 wide, so the corner of its rectangle is outside.
  EXPECT_FALSE(PointInTriangle({1, 1}, 0, 10, 0, 10));
  // Left-pointing triangle: apex (0, 5).
  EXPECT_TRUE(PointInHorizTriangle({6, 5}, 0, 10, 0, 10));
  EXPECT_FALSE(PointInHorizTriangle({1, 1}, 0, 10, 0, 10));
  EXPECT_TRUE(PointInEllipse({5, 5}, 0, 0, 10, 10));
  // The outline counts as inside: (10, 5) is exactly one radius from the centre (5, 5).
  EXPECT_TRUE(PointInEllipse({10, 5}, 0, 0, 10, 10));
  // (9, 9) is inside the rectangle but not the ellipse, since 4 * 4 + 4 * 4 = 32 exceeds 5 * 5 =
  // 25.
  EXPECT_FALSE(PointInEllipse({9, 9}, 0, 0, 10, 10));
  // An ellipse without width has no radius to divide by and contains nothing, not even the points
  // on its own line at x = 0.
  for (int x = -2; x <= 2; ++x) EXPECT_FALSE(PointInEllipse({x, 5}, 0, 0, 0, 10));
  EXPECT_FALSE(PointInEllipse({5, 0}, 0, 0, 10, 1));
}

TEST(HitTests, LinesIntersection) {
  // The point is checked on a miss too: it is where the extended lines meet, or the first
  // segment's end point when they are parallel. With a vertical segment at x = 5, the other line
  // (0, 0)-(10, 2) gives y = 1.
  struct Case {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    bool crosses;
    double x, y;
  } cases[] = {
      {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},      // an X
      {0, 0, 2, 2, 10, 0, 8, 2, false, 5, 5},         // lines cross outside the segments
      {0, 0, 10, 0, 0, 5, 10, 5, false, 10, 0},       // parallel: point 2
      {5, -5, 5, 5, 0, 0, 10, 2, true, 5, 1},         // first segment vertical
      {0, 0, 10, 2, 5, -5, 5, 5, true, 5, 1},         // second segment vertical
      {1, 0, 1, 9, 4, 0, 4, 9, false, 1, 9},          // both vertical: parallel
      {5, 2, 5, 8, 0, 0, 10, 0, false, 5, 0},         // vertical missing the other
  };
  for (const Case& c : cases) {
    // No case expects -1, so an output left unwritten fails the test.
    double x = -1, y = -1;
    EXPECT_EQ(LinesIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y), c.crosses)
        << c.x1 << "," << c.y1;
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
  }
}

// Sorting through callbacks, with a log of the calls to compare against the
// recursive form.
struct Items {
  std::vector<double> v;
  std::vector<std::pair<int, int>> swaps;
  long compares = 0;
  // The callback gets positions, not values, so it reads whatever the earlier swaps left there.
  int Compare(int a, int b) {
    ++compares;
    return v[a] < v[b] ? -1 : (v[a] > v[b] ? 1 : 0);
  }
  void Swap(int a, int b) {
    // The pair is logged in argument order, so Swap(1, 2) and Swap(2, 1) count as different calls.
    swaps.emplace_back(a, b);
    std::swap(v[a], v[b]);
  }
};

// The recursive form, as a reference for the order of the calls; `deepest` gets
// the depth it reached.
void RecursiveSort(Items& it, int l, int r, int depth = 1, int* deepest = nullptr) {
  if (deepest) *deepest = std::max(*deepest, depth);
  // The pivot is kept as a position, not a copy. For {2, 1}: m = 0, neither scan moves, the swap
  // gives {1, 2} and m follows to 1; then i = 1 and j = 0 end the loop with nothing left to
  // recurse into.
  int i = l, j = r, m = (l + r) / 2;
  // The scans need no bounds check: they stop at the pivot itself or at an item an earlier swap
  // put on the right side.
  while (i < j) {
    while (it.Compare(i, m) < 0) ++i;
    while (it.Compare(m, j) < 0) --j;
    if (i < j) {
      it.Swap(i, j);
      // If the swap moved the pivot, its position has to follow, or the next comparisons would use
      // another item.
      if (i == m) {
        m = j;
      } else if (j == m) {
        m = i;
      }
    }
    // This includes i == j, where nothing is swapped but both must still move on, or the loop
    // would leave overlapping ranges.
    if (i <= j) {
      ++i;
      --j;
    }
  }
  if (l < j) RecursiveSort(it, l, j, depth + 1, deepest);
  if (i < r) RecursiveSort(it, i, r, depth + 1, deepest);
}

TEST(SortByCallbacks, SortsAndMakesTheCallsOfTheRecursiveForm) {
  // The fixed seed repeats the same inputs on each run with a given library.
  std::mt19937 rng(7);
  // Six possible values over up to 1000 items make many equal ones.
  std::uniform_int_distribution<int> few(0, 5);
  std::uniform_real_distribution<double> any(-1e3, 1e3);
  std::vector<std::vector<double>> inputs = {{}, {1}, {2, 1}, {3, 3, 3}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}};
  for (int n : {17, 100, 1000}) {
    std::vector<double> a(n), b(n);
    for (int k = 0; k < n; ++k) {
      a[k] = any(rng);
      b[k] = few(rng);
    }
    inputs.push_back(a);
    inputs.push_back(b);
  }
  for (const auto& input : inputs) {
    Items mine{input, {}, 0}, reference{input, {}, 0};
    // This is -1 for the empty input, a range the sort has to accept without making a call.
    const int last = static_cast<int>(input.size()) - 1;
    SortByCallbacks(0, last, [&](int a, int b) { return mine.Compare(a, b); },
                    [&](int a, int b) { mine.Swap(a, b); });
    if (last > 0) RecursiveSort(reference, 0, last);
    EXPECT_TRUE(std::is_sorted(mine.v.begin(), mine.v.end())) << input.size();
    // Being sorted does not show where equal items went; the same swaps in the same order do.
    EXPECT_EQ(mine.swaps, reference.swaps) << input.size();
    EXPECT_EQ(mine.compares, reference.compares) << input.size();
  }
}

TEST(SortByCallbacks, DeepRangesSortOnASmallStack) {
  // An organ-pipe order drives the middle pivot to its worst case: the recursive
  // form goes half the item count deep.
  const int n = 3000;
  std::vector<double> organ(n);
  // Rises from 0 to 1499, then falls from 1500 to 1.
  for (int k = 0; k < n; ++k) organ[k] = k < n / 2 ? k : n - k;
  Items reference{organ, {}, 0};
  int deepest = 0;
  RecursiveSort(reference, 0, n - 1, 1, &deepest);
  EXPECT_GE(deepest, n / 2 - 1);
  // A 64 KiB stack holds no 1500 nested calls of the recursive form.
  struct Job {
    std::vector<double> v;
  } job{organ};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer pthread_create takes, so the
  // data comes in through the void pointer.
  auto run = [](void* p) -> void* {
    auto& v = static_cast<Job*>(p)->v;
    SortByCallbacks(0, static_cast<int>(v.size()) - 1,
                    [&](int a, int b) { return v[a] < v[b] ? -1 : (v[a] > v[b] ? 1 : 0); },
                    [&](int a, int b) { std::swap(v[a], v[b]); });
    return nullptr;
  };
  // A failed creation ends the test here, as there would be no thread to join.
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // The thread sorts the local job in place, so it must have finished before the result is read or
  // the job goes away.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(std::is_sorted(job.v.begin(), job.v.end()));
}

TEST(TextRoutines, SeparatedItems) {
  // Items count from 1. Number 0 gives nothing, a number past the end gives the last item, and two
  // separators in a row enclose an empty one.
  struct Case {
    const char* text;
    int n;
    const char* item;
  } cases[] = {{"a;b;c", 5, "c"}, {"a;b;c", 0, ""}, {"a;b;c", 2, "b"}, {"a;b;c", 1, "a"},
               {"", 1, ""},       {"a;;", 2, ""},   {"a;;", 3, ""},    {"abc", 4, "abc"}};
  for (const Case& c : cases) EXPECT_EQ(SeparatedItem(c.text, c.n, ';'), c.item) << c.text << " " << c.n;
  // A trailing separator opens one more, empty item, while an empty text has none at all.
  EXPECT_EQ(CountSeparatedItems("a;;", ';'), 3);
  EXPECT_EQ(CountSeparatedItems("", ';'), 0);
  EXPECT_EQ(CountSeparatedItems("x", ';'), 1);
  EXPECT_EQ(SeparatedItem("one\ntwo", 2, '\n'), "two");
  // The call above used a line break as its separator; the shared one must not keep it.
  EXPECT_EQ(ItemSeparator(), ";");  // put back after the call
}

TEST(TextRoutines, SubstituteNamesAndLists) {
  EXPECT_EQ(SubstituteChar("a b c", ' ', '*'), "a*b*c");
  // A zero character as the replacement removes the character instead of writing a zero into the
  // text.
  EXPECT_EQ(SubstituteChar("a b c", ' ', '\0'), "abc");
  EXPECT_EQ(SubstituteChar("a b", ' ', ' '), "a b");
  EXPECT_EQ(IntToText(-42), "-42");
  const std::vector<std::string> names = {"Series1", "Series2", "Chart1"};
  EXPECT_EQ(MakeUniqueComponentName(&names, "Series"), "Series3");
  EXPECT_EQ(MakeUniqueComponentName(&names, "Tool"), "Tool1");
  const std::vector<std::string> upper = {"SERIES1"};
  // Names are compared without regard to case, so SERIES1 takes the number 1.
  EXPECT_EQ(MakeUniqueComponentName(&upper, "Series"), "Series2");
  EXPECT_EQ(MakeUniqueComponentName(nullptr, "Series"), "Series1");
  std::vector<int> list = {4, 7};
  // Returns the position: 7 is already at 1 and is not added again, while 9 is appended at 2.
  EXPECT_EQ(AddUniqueToList(list, 7), 1);
  EXPECT_EQ(AddUniqueToList(list, 9), 2);
  EXPECT_EQ(list.size(), 3u);
}

}  // namespace
}  // namespace tarv::chart
