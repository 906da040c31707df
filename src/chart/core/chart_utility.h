#pragma once
// Routines the whole chart engine shares: the calendar of standard date-time steps,
// hit tests of points against lines and shapes, a quicksort driven by callbacks and
// small text routines for separated lists.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// ---- Date and time: days since 30 December 1899, the fraction the time of day.

inline constexpr int kDateTimeStepCount = 27;  // index 27: no standard step
inline constexpr int kNoDateTimeStep = 27;
inline constexpr int kHalfMonthStep = 20;      // 20..26 are calendar steps
inline constexpr int kOneYearStep = 26;
extern const double DateTimeSteps[kDateTimeStepCount];

// 1 January 1900: TruncateToDateTimeStep leaves values at or below it alone.
inline constexpr double kCalendarThreshold = 2.0;

double EncodeDate(int year, int month, int day);
void DecodeDate(double value, int& year, int& month, int& day);

// The standard step that follows the largest entry (of 0..25) not above x; 365 days
// when x lies below one microsecond.
double NextDateTimeStep(double x);
// Index of the entry within one microsecond of `step`, searched from the top; 27
// when none is.
int DateTimeStepIndex(double step);
// The value's date moved back to the start of its half month, month or year as the
// step index asks.
double TruncateToDateTimeStep(int index, double value);
// Moves `value` by one step. In exact mode the calendar steps move by half months,
// months and years and give a date at midnight; a forward half month goes from a
// day below the 15th to the 15th, else to day 1 of the next month.
void StepDateTime(bool exact, bool forward, double& value, int index, double step);

// The short date format when the span (in days) exceeds one day, else the short
// time format (of the engine's locale settings).
std::string ChooseDateTimeFormat(double span);

// ---- Hit tests on pixel coordinates.

double PointToSegmentDistance(TPoint p, TPoint a, TPoint b);
// True when p is an end point or lies within tolerance + 1 of the segment; then
// NearFirstPointFlag tells whether p is nearer to a than to b.
bool PointNearLine(TPoint p, TPoint a, TPoint b, int tolerance);
bool PointOnLine(TPoint p, TPoint a, TPoint b);
bool PointOnLine(TPoint p, int x0, int y0, int x1, int y1);
bool PointOnLine(TPoint p, TPoint a, TPoint b, int tolerance);
bool NearFirstPointFlag();
// Even-odd rule.
bool PointInPolygon(TPoint p, const TPoint* points, int count);
inline bool PointInPolygon(TPoint p, const TPointArray& points) {
  return PointInPolygon(p, points.data(), static_cast<int>(points.size()));
}
bool PointInTriangle(TPoint p, int x0, int x1, int y0, int y1);
bool PointInHorizTriangle(TPoint p, int x0, int x1, int y0, int y1);
bool PointInEllipse(TPoint p, int left, int top, int right, int bottom);
// Crossing of the line through 1 and 2 with the line through 3 and 4, set in every
// case (parallel lines give point 2); true when the two segments cross. Vertical
// segments are solved in parametric form.
bool LinesIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                       double x4, double y4, double& x, double& y);

// ---- Sorting.

// Quicksort of the index range first..last through compare(a, b) (negative when
// item a goes first) and swap(a, b); the pivot is followed by index. Pending ranges
// wait on a list of our own instead of the call stack, so a range of any length
// sorts in bounded stack with the calls of the recursive form, in its order.
void SortByCallbacksImpl(int first, int last, int (*compare)(void*, int, int),
                         void (*swap)(void*, int, int), void* context);

template <class Compare, class Swap>
void SortByCallbacks(int first, int last, Compare&& compare, Swap&& swap) {
  struct Both {
    Compare& compare;
    Swap& swap;
  } both{compare, swap};
  SortByCallbacksImpl(
      first, last,
      [](void* c, int a, int b) -> int { return static_cast<Both*>(c)->compare(a, b); },
      [](void* c, int a, int b) { static_cast<Both*>(c)->swap(a, b); }, &both);
}

// ---- Text and lists.

std::string IntToText(long long value);
// The text with each "%d" in turn replaced by the next value.
std::string WithInts(std::string text, std::initializer_list<int> values);

// The separator of CountSeparatedItems and SeparatedItem outside a call: ";".
const std::string& ItemSeparator();

// 0 for an empty text, else 1 + the number of separators.
int CountSeparatedItems(std::string_view text, char separator);
// Item n (from 1); the last item when there are fewer; empty for an empty text or
// n <= 0.
std::string SeparatedItem(std::string_view text, int n, char separator);

// Every `searched` replaced by `replacement`, or deleted when the replacement is the
// character 0. A replacement equal to the searched character changes nothing.
std::string SubstituteChar(std::string_view text, char searched, char replacement);

// Index of `item` in `list`, appended first when missing.
template <class T>
int AddUniqueToList(std::vector<T>& list, const T& item) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == item) return static_cast<int>(i);
  }
  list.push_back(item);
  return static_cast<int>(list.size()) - 1;
}

// Erases up to `quantity` items from `index` on; an index outside the list or no
// quantity erases nothing.
template <class List>
void EraseIndexRange(List& items, int index, int quantity) {
  const int count = static_cast<int>(items.size());
  if (index < 0 || index >= count || quantity <= 0) return;
  const int end = index + std::min(quantity, count - index);  // no int overflow
  items.erase(items.begin() + index, items.begin() + end);
}

// prefix + the smallest n = 1, 2, ... that no name of the owner has; prefix + "1"
// without an owner.
std::string MakeUniqueComponentName(const std::vector<std::string>* ownerNames,
                                    std::string_view prefix);

}  // namespace tarv::chart
