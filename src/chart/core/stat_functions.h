#pragma once
// The arithmetic of the statistical and financial functions over plain arrays:
// moving and exponential averages, momentum, standard deviation, root mean
// square, variance, stochastic, performance, MACD, Bollinger bands, the cross
// points of two lines and the convex outline of a set of screen points. The
// function objects gather the arrays and add the points these return.
//
// Window sums are taken value by value in index order, as the calculations are
// defined, so results do not drift with the window's position; only the window
// extremes of the stochastic use a monotonic queue (the same values, O(n)).
#include <span>
#include <vector>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// Points (x[i], y[i]) a function adds to a series.
struct StatLine {
  std::vector<double> x, y;
  int Count() const { return static_cast<int>(y.size()); }
};

// ---- Averages.
enum class AverageWeight { None, ByX, ByIndex };
// The mean of v[first..last]: plain, weighted by x, or by 1, 2, ... n over the
// range; 0 when the weights sum to 0.
double MovingAverageOf(std::span<const double> v, std::span<const double> x, int first, int last,
                       AverageWeight weight);
// One average per window of `window` points, the k-th ending at point window-1+k;
// none for a window below one point.
std::vector<double> MovingAverages(std::span<const double> v, std::span<const double> x,
                                   int window, AverageWeight weight);
// e0 = v0, ei = vi k + (1 - k) e(i-1), k = 2 / (period + 1); one per point, none
// when period <= 0 or the source has at most one point.
std::vector<double> ExpMovingAverage(std::span<const double> v, double period);
// v[last] for the first point, else (1 - weight) v[last-1] + weight v[last].
double ExpAverageAt(std::span<const double> v, int last, double weight);
// Raises "ExpAverage Weight must be between 0 and 1" outside [0, 1].
void CheckExpAverageWeight(double weight);

// ---- Differences.
double MomentumOf(std::span<const double> v, int first, int last);
// 100 v[last] / v[first]; 0 when v[first] is 0.
double MomentumDivisionOf(std::span<const double> v, int first, int last);
// The change of v[last] against the series' first value in percent; 0 when
// that is 0.
double PerformanceOf(std::span<const double> v, int last);

// ---- Spread. complete: the population (n) instead of the sample (n - 1).
// 0 for fewer than two values.
double StdDeviationOf(std::span<const double> values, bool complete);
double RmsOf(std::span<const double> values, bool complete);
// The population variance; 0 for no values.
double VarianceOf(std::span<const double> values);

// ---- Stochastic: 100 (v[last] - L) / (H - L), L the lowest of `low` and H the
// highest of `high` over the window; 0 when H = L.
double StochasticOf(std::span<const double> v, std::span<const double> low,
                    std::span<const double> high, int first, int last);
// Every window of `window` points, the k-th ending at point window-1+k.
std::vector<double> StochasticValues(std::span<const double> v, std::span<const double> low,
                                     std::span<const double> high, int window);

// ---- Lines of several points.
struct MacdLines {
  StatLine macd, signal, histogram;
};
// fast (period2) minus slow (period) exponential average at every point, its
// signal line (the exponential average of period3) and the histogram MACD -
// signal. Nothing for at most one point or a period below 1.
MacdLines ComputeMacd(std::span<const double> x, std::span<const double> v, double period,
                      double period2, double period3);
struct BollingerLines {
  StatLine upper, lower;
};
// For every i from P = round(period) to n: the average (exponential: at i - 1;
// simple: of the P values ending at i - 1) plus and minus deviation times the
// population deviation of the P values i-P .. i-1, at x[i-1]. Nothing for P
// below 1 or when the exponential average has no points.
BollingerLines ComputeBollinger(std::span<const double> x, std::span<const double> v,
                                double period, double deviation, bool exponential);
// Where the segments of line A cross those of line B, walking both by X; each
// needs two points.
StatLine CrossPoints(std::span<const double> ax, std::span<const double> ay,
                     std::span<const double> bx, std::span<const double> by);
// The convex outline of the points (one or two stay as they are), closed by
// its first point again; empty for none.
std::vector<TPoint> PerimeterOutline(std::vector<TPoint> points);

}  // namespace tarv::chart
