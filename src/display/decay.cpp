/*
 * Works on the IP windows of one measurement row: averages them into a chargeability and removes a
 * constant late level from the decay. The correction fits a straight line to the signed logarithm
 * of the voltages over the logarithm of time, extends it beyond the last window and subtracts the
 * level found there, in up to five passes. Both parts use the same window test, so the
 * chargeability recomputed after a correction rests on the windows that were fitted.
 */
#include "display/decay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/solvers.h"

namespace tarv {
namespace {

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Bounded by both the window list and the row's columns, so k is valid in each.
int WindowCount(const arofcomplexM& windows) {
  return static_cast<int>(std::min<std::size_t>(windows.size(), col::IPWindowCount));
}

// A window takes part when its column holds a value and it lies after t = 0.
bool UsableWindow(const MeasurementRow& row, const arofcomplexM& windows, int k) {
  if (row[col::IPWindow(k)] == MissingValue) return false;
  // Width is in re, centre in im. Centre 10 with width 20 starts at 0 and is refused, since its
  // logarithm does not exist.
  const double w = windows[k - 1].re;
  const double c = windows[k - 1].im;
  return c - w / 2 > 0 && c + w / 2 > 0;
}

}  // namespace

// Sum of v * w / c over the summed logarithmic window lengths, so a flat decay gives about its own
// value: v = 5, c = 100, w = 20 gives 1 / 0.2007 = 4.98. Values that cancel to a zero sum give
// MissingValue, an empty window list gives 0.
double DecayChargeability(const MeasurementRow& row, const arofcomplexM& IPWindows) {
  if (IPWindows.empty()) return 0;
  double sLog = 0;
  double sV = 0;
  for (int k = 1; k <= WindowCount(IPWindows); ++k) {
    if (!UsableWindow(row, IPWindows, k)) continue;
    const double v = row[col::IPWindow(k)];
    const double w = IPWindows[k - 1].re;
    const double c = IPWindows[k - 1].im;
    sLog += std::fabs(std::log(c - w / 2) - std::log(c + w / 2));
    sV += v * w / c;
  }
  if (sV == 0 || sLog == 0) return MissingValue;
  return sV / sLog;
}

bool HasWindowValues(const MeasurementRow& row, const arofcomplexM& IPWindows) {
  for (int k = 1; k <= WindowCount(IPWindows); ++k) {
    if (row[col::IPWindow(k)] != MissingValue) return true;
  }
  return false;
}

// Returns false just for a zero U/I; true also covers a row left unchanged or restored.
bool CorrectIPDecay(MeasurementRow& row, const arofcomplexM& IPWindows) {
  const MeasurementRow before = row;
  if (row[col::UI] == 0) return false;
  // A positive U/I only scales the secondary voltages, and the fit, its thresholds
  // and the subtracted level all scale with it: a row without U/I is corrected on
  // the unit scale like any other row.
  const double U =
      row[col::UI] == MissingValue || !std::isfinite(row[col::UI]) ? 1.0 : row[col::UI];

  std::vector<int> windows;
  arofdoubleM x, Y, f, w;
  ararofdoubleM N(2, arofdoubleM(2, 0.0));
  arofdoubleM R(2, 0.0), d;
  for (int pass = 1; pass <= 5; ++pass) {
    windows.clear();
    for (int k = 1; k <= WindowCount(IPWindows); ++k) {
      if (UsableWindow(row, IPWindows, k)) windows.push_back(k);
    }
    const auto n = static_cast<int>(windows.size());
    if (n == 0) break;  // no misfit to judge
    x.assign(n, 0.0);
    Y.assign(n, 0.0);
    f.assign(n, 0.0);
    w.assign(n, 0.0);
    arofdoubleM y(n);
    for (int j = 0; j < n; ++j) {
      const int k = windows[j];
      x[j] = std::log(IPWindows[k - 1].im);
      // Window values are percent of U: 5 with U = 2 becomes 0.1.
      y[j] = U * row[col::IPWindow(k)] / 100;
    }
    double smallest = 1e19;
    for (double v : y) {
      // Zeros are skipped, as they would make c0 zero.
      if (v != 0) smallest = std::min(smallest, std::fabs(v));
    }
    const double c0 = smallest / 100;
    for (int j = 0; j < n; ++j) Y[j] = SignedLog(y[j], c0);

    const double B = std::max(std::fabs(MinValid(Y, 0)), std::fabs(MaxValid(Y, 0)));
    double a = 1;
    double b = Sign(MeanValid(Y)) * B;
    // Later windows weigh more: 0.45 for the first, 1 for the fifth.
    for (int j = 0; j < n; ++j) w[j] = std::sqrt((j + 1) / 5.0);

    double E = std::numeric_limits<double>::quiet_NaN();
    double E1 = E;
    for (int it = 1; it <= 25; ++it) {
      for (int j = 0; j < n; ++j) f[j] = a * x[j] + b;
      if (it >= 2) {
        for (int j = 0; j < n; ++j)
          w[j] = ((j + 1) / 5.0) * std::pow(std::fabs(f[j] - Y[j]), -1.0 / 3);
      }
      // Gradient columns: x for the slope, 3 for the level (which moves by 3 d1).
      double n00 = 0, n01 = 0, n11 = 0, r0 = 0, r1 = 0, e = 0;
      for (int j = 0; j < n; ++j) {
        const double w2 = w[j] * w[j];
        n00 += w2 * x[j] * x[j];
        n01 += w2 * x[j] * 3;
        n11 += w2 * 3 * 3;
        r0 += x[j] * w[j] * (Y[j] - f[j]);
        r1 += 3 * w[j] * (Y[j] - f[j]);
        const double res = (Y[j] - f[j]) * w[j];
        e += res * res;
      }
      // One percent of the larger diagonal term keeps the system solvable when the columns are
      // dependent, as with a single window.
      const double damping = 0.01 * std::max({n00, n11, 0.0});
      N[0][0] = n00 + damping;
      N[0][1] = n01;
      N[1][0] = n01;
      N[1][1] = n11 + damping;
      R[0] = r0;
      R[1] = r1;
      // Mean misfit of the line before this round's step.
      E = e / n;
      if (it == 1) {
        E1 = E;
      } else if (E / E1 < 1e-6) {
        break;
      }
      SvdSolve(N, R, d);
      a = a + d[0];
      b = b + 3 * d[1];
      // Level and slope are held within B and 5, so a wild step cannot run away.
      if (std::fabs(b) > B) b = Sign(b) * B;
      if (std::fabs(a) > 5) a = Sign(a) * 5;
    }
    // Written as a negation so that a NaN misfit also ends the passes.
    if (!(E <= 0.1)) break;

    // The fitted secondary U/I at e^3 times the last window's centre.
    double V = SignedLogInverse(a * (x[n - 1] + 3) + b, c0);
    if (std::fabs(V) < 0.001 * U) break;
    // Stops 0.001 U short of the level: V = 0.01 with U = 1 removes 0.009, turning a window of 5
    // into 4.1.
    V = V - Sign(V) * 0.001 * U;
    // A NaN passes the threshold test above, so it is caught here before it reaches the row.
    if (std::isnan(V)) break;
    for (int k : windows) {
      double& v = row[col::IPWindow(k)];
      v = (v * U / 100 - V) / U * 100;
    }
  }

  auto windowsAsBefore = [&] {
    for (int k = 1; k <= WindowCount(IPWindows); ++k) {
      if (row[col::IPWindow(k)] != before[col::IPWindow(k)]) return false;
    }
    return true;
  };
  if (windowsAsBefore()) return true;
  if (row[col::Eta] != MissingValue) row[col::Eta] = DecayChargeability(row, IPWindows);
  // Too large a result undoes all passes, windows included.
  if (std::fabs(row[col::Eta]) > 20) {
    row = before;
    return true;
  }
  row[col::Eta] = DecayChargeability(row, IPWindows);
  return true;
}

}  // namespace tarv
