#pragma once
// The arithmetic of calculated series, over plain arrays: how a source is cut into
// periods, the basic calculations over a range and across sources, the ADX and
// RSI of price series, the direction of candles, the extremes of error series and
// the reduction of a long polyline to what one pixel column can show. The function
// objects of the engine gather the arrays and add the points these return.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

enum TFunctionPeriodStyle : std::uint8_t { psNumPoints, psRange };
enum TFunctionPeriodAlign : std::uint8_t { paFirst, paCenter, paLast };

// One result of a function with a period: the X it is placed at and the source
// points it covers; an empty range covers none and gives the value 0.
struct FunctionPeriod {
  double x = 0;
  int first = -1;
  int last = -1;
  bool empty = false;
};

// The periods of a source with the X values xs. psNumPoints: round(period) points
// each (none below one point), a last partial period dropped. psRange: ranges of
// X from xs[0] on, each next start from nextStart (start + period when not
// given); the walk stops when the start no longer advances or an X is not finite.
std::vector<FunctionPeriod> FunctionPeriods(std::span<const double> xs, double period,
                                            TFunctionPeriodStyle style,
                                            TFunctionPeriodAlign align,
                                            const std::function<double(double)>& nextStart = {});

// The window of a moving function: round(period) points, none below one.
std::optional<int> MovingWindow(double period);

// ---- Calculations over a range of values (0 for an empty range).
double SumOf(std::span<const double> values);
double HighOf(std::span<const double> values);
double LowOf(std::span<const double> values);
// isNull (empty, or as long as values) marks the null points; without
// includeNulls they count neither in the sum nor in the count. 0 when none count.
double AverageOf(std::span<const double> values, std::span<const std::uint8_t> isNull,
                 bool includeNulls);
// The values ascending, nulls left out unless included.
std::vector<double> SortedValues(std::span<const double> values,
                                 std::span<const std::uint8_t> isNull, bool includeNulls);
// The middle value, or the mean of the two middle ones; 0 for none.
double MedianOfSorted(std::span<const double> sorted);
// The value of the longest run of equal values, the first on a tie; 0 for none.
double ModeOfSorted(std::span<const double> sorted);

// ---- Calculations across sources at one point index.
// The value of one source at the index; absent when the source has fewer points.
struct SourceValue {
  bool present = false;
  double value = 0;
  bool isNull = false;
};
enum class FoldKind : std::uint8_t { Subtract, Multiply, Divide };
// The first present value starts the result, each further one folds into it
// (a division by 0 leaves the result); 0 without values.
double FoldAcross(std::span<const SourceValue> values, FoldKind kind);
double SumAcross(std::span<const SourceValue> values);
// The first source's value starts the comparison, 0 when it lacks the index.
double HighAcross(std::span<const SourceValue> values);
double LowAcross(std::span<const SourceValue> values);
// 0 when no source counts.
double AverageAcross(std::span<const SourceValue> values, bool includeNulls);
std::vector<double> SortedAcross(std::span<const SourceValue> values, bool includeNulls);

// ---- Price series.
struct XYPoints {
  std::vector<double> x, y;
};
struct AdxResult {
  bool computed = false;  // false: period below 2, the lines keep what they had
  XYPoints up, down, adx;
};
// The +DI, -DI and ADX lines of the average directional index. A flat window (no
// true range) gives +DI = -DI = DX = 0.
AdxResult ComputeAdx(std::span<const double> x, std::span<const double> high,
                     std::span<const double> low, std::span<const double> close, double period);

enum TRSIStyle : std::uint8_t { rsiOpenClose, rsiClose };
// The relative strength index of the points first..last (valid indices).
double RsiValue(std::span<const double> open, std::span<const double> close, int first, int last,
                TRSIStyle style);

// Rising (1) or falling (0) per candle: by the close against the open, an equal
// one against the previous close (relativeToClose: always against the previous
// close), and an equal previous close as the previous candle. O(n).
std::vector<std::uint8_t> CandleRising(std::span<const double> open,
                                       std::span<const double> close, bool relativeToClose);

// The Y extremes of an error series: with bars from the bars' extremes, each point
// adding Y + E above 0 and Y - E below; without, the largest Y + E and the
// smallest Y - E (both 0 without points).
struct Extremes {
  double min = 0, max = 0;
};
Extremes ErrorExtremes(std::span<const double> ys, std::span<const double> errors, bool withBars,
                       Extremes bars);

// Each run of consecutive points in one pixel column reduced to its first,
// lowest, highest and last point (lowest and highest in the order met), and
// repeated points dropped: the same pixels for a one-pixel pen.
class PixelColumnReducer {
 public:
  void Add(TPoint p);
  // The reduced points; the reducer starts afresh.
  std::vector<TPoint> Finish();

 private:
  void Flush();
  void Emit(TPoint p);
  std::vector<TPoint> out_;
  bool open_ = false;
  TPoint first_, low_, high_, last_;
  long long lowAt_ = 0, highAt_ = 0, count_ = 0;
};
std::vector<TPoint> ReduceToPixelColumns(std::span<const TPoint> points);

}  // namespace tarv::chart
