/*
 * Reads and edits measurement rows through their IP window columns, where MissingValue marks an
 * absent window. DecayPoints turns the present windows into points that keep their window number,
 * and DeleteWindowsInside tests those same points, so it must be given the unit the corners were
 * read in. The two deletions leave the chargeability column alone; RefreshChargeability is a
 * separate step to run after them. No state is kept between calls: rows are edited in place and
 * other results are returned.
 */
#include "display/decay_view.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <exception>
#include <stdexcept>
#include <thread>

#include "display/decay.h"
#include "model/current_values.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "model/supermath.h"

namespace tarv {
namespace {

// The smaller of the two counts keeps every k from 1 to it valid both as IPWindows[k - 1] and as
// col::IPWindow(k).
int DecayWindowCount(const arofcomplexM& windows) {
  return static_cast<int>(std::min<std::size_t>(windows.size(), col::IPWindowCount));
}

double PlottedValue(const MeasurementRow& row, double v, DecayUnit unit) {
  if (unit == DecayUnit::Percent) return v;
  // The window value is a percentage of U/I: v = 2 with U/I = 50 gives 1, and a read current of
  // 100 makes that 100.
  const double secondary = v * row[col::UI] / 100;
  const double current = row[col::CurrentRead];
  return IsReadCurrent(current) ? secondary * current : secondary;
}

}  // namespace

std::vector<DecayPoint> DecayPoints(const MeasurementRow& row, const arofcomplexM& IPWindows,
                                    DecayUnit unit) {
  std::vector<DecayPoint> points;
  for (int k = 1; k <= DecayWindowCount(IPWindows); ++k) {
    const double v = row[col::IPWindow(k)];
    if (v == MissingValue) continue;
    // The point carries k, not its place in the list: with window 2 missing, the second point
    // still says 3, and a deletion clears the right column.
    points.push_back({k, IPWindows[k - 1].im, PlottedValue(row, v, unit)});
  }
  return points;
}

std::optional<std::pair<double, double>> DecayTimeRange(const arofcomplexM& IPWindows) {
  if (IPWindows.empty()) return std::nullopt;
  // The ends are taken without a search, so the pair ascends only if the windows are stored by
  // ascending centre.
  return std::pair{IPWindows.front().im, IPWindows.back().im};
}

double DecaySlope(const MeasurementRow& row, const arofcomplexM& IPWindows) {
  double sum = 0;
  int n = 0;
  for (int k = 1; k <= DecayWindowCount(IPWindows); ++k) {
    const double v = row[col::IPWindow(k)];
    if (v == MissingValue) continue;
    sum += v;
    ++n;
  }
  if (n == 0) return MissingValue;
  const double m = sum / n;
  if (m == 0) return MissingValue;
  double dev = 0;
  for (int k = 1; k <= DecayWindowCount(IPWindows); ++k) {
    // Windows of 10, 20 and 30 have mean 20 and deviations of 50, 0 and 50 percent, so the result
    // is 33.3.
    const double v = row[col::IPWindow(k)];
    if (v != MissingValue) dev += std::fabs(v - m) / std::fabs(m) * 100;
  }
  return dev / n;
}

std::string DecayStatusText(const MeasurementRow& row, const arofcomplexM& IPWindows,
                            const std::string& slopeLabel) {
  std::string s;
  const double current = row[col::CurrentRead];
  if (current != MissingValue) {
    // A current the file gave as none is shown absent, as is the voltage of it.
    const bool known = IsReadCurrent(current);
    s += "I= ";
    AppendFloatDigits(s, known ? current : MissingValue, 0, 1);
    s += "  dU= ";
    const double ui = row[col::UI];
    AppendFloatDigits(s, ui == MissingValue || !known ? MissingValue : current * ui, 0, 1);
    s += " ";
  } else {
    s += "R= ";
    AppendFloatDigits(s, row[col::UI], 0, 1);
    s += " ";
  }
  s += slopeLabel;
  AppendFloatDigits(s, DecaySlope(row, IPWindows), 0, 1);
  s += "%";
  return s;
}

bool DeletePresentWindow(MeasurementRow& row, const arofcomplexM& IPWindows, int n) {
  if (n < 0) return false;
  for (int k = 1; k <= DecayWindowCount(IPWindows); ++k) {
    double& v = row[col::IPWindow(k)];
    if (v == MissingValue) continue;
    // n counts down over present windows only: with windows 1 and 3 present, n = 1 clears window
    // 3, the same order as in DecayPoints.
    if (n-- == 0) {
      v = MissingValue;
      return true;
    }
  }
  return false;
}

int DeleteWindowsInside(MeasurementRow& row, const arofcomplexM& IPWindows, DecayUnit unit,
                        double xa, double ya, double xb, double yb) {
  const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
  const double y0 = std::min(ya, yb), y1 = std::max(ya, yb);
  int cleared = 0;
  // The points are a separate list made beforehand, so clearing columns does not disturb the loop.
  // A rectangle without width or height clears nothing.
  for (const DecayPoint& p : DecayPoints(row, IPWindows, unit)) {
    if (x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1) {
      row[col::IPWindow(p.window)] = MissingValue;
      ++cleared;
    }
  }
  return cleared;
}

void RefreshChargeability(MeasurementRow& row, const arofcomplexM& IPWindows) {
  // A row without a chargeability does not gain one here.
  if (row[col::Eta] != MissingValue) row[col::Eta] = DecayChargeability(row, IPWindows);
}

void ToggleSelection(MeasurementRow& row) {
  const double v = row[col::Selected];
  const long long i = v != MissingValue && std::isfinite(v) ? std::llround(v) : 0;
  // Only the lowest bit flips and bits 1 to 6 survive: 0 becomes 1, 1 becomes 0, 5 becomes 4.
  row[col::Selected] = static_cast<double>((i ^ 1) & 127);
}

int WheelTargetRow(int current, int rowCount, bool down) {
  if (rowCount < 2) return -1;
  // The target stops at the ends: in a grid of 5 rows, down from 4 stays at 4 and up from 1 stays
  // at 1.
  return down ? std::min(rowCount - 1, current + 1) : std::max(1, current - 1);
}

int CorrectAllDecays(MeasurementTable& rows, const arofcomplexM& IPWindows) {
  // Rows are corrected independently of each other: large tables are split over
  // the cores, each thread owning one contiguous block.
  const std::size_t n = rows.size();
  // hardware_concurrency may return 0, which would leave no block at all.
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t blocks = n < 4096 ? 1 : std::min<std::size_t>(cores, 8);
  std::vector<int> changed(blocks, 0);
  std::vector<std::exception_ptr> errors(blocks);
  auto correct = [&](std::size_t b) {
    try {
      // Neighbouring blocks share a bound, so no row is skipped or done twice: 10000 rows in 3
      // blocks split at 3333 and 6666.
      const std::size_t first = n * b / blocks, last = n * (b + 1) / blocks;
      for (std::size_t i = first; i < last; ++i) {
        MeasurementRow& r = rows[i];
        const MeasurementRow before = r;
        CorrectIPDecay(r, IPWindows);
        if (!(r == before)) ++changed[b];
      }
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is stored and
      // rethrown after the join. The rest of that block stays uncorrected.
      errors[b] = std::current_exception();
    }
  };
  {
    // jthreads join on the way out too: a thread that fails to start leaves no
    // running thread behind to terminate the program.
    std::vector<std::jthread> threads;
    for (std::size_t b = 1; b < blocks; ++b) threads.emplace_back(correct, b);
    correct(0);
  }
  for (const std::exception_ptr& e : errors) {
    if (e) std::rethrow_exception(e);
  }
  int total = 0;
  for (int c : changed) total += c;
  return total;
}

SelfPotentialPlot BuildSelfPotentialPlot(const SurveyModel& survey) {
  SelfPotentialPlot plot;
  for (const MeasurementRow& r : survey.Measurements) {
    const double sp = r[col::SelfPotential];
    if (sp == MissingValue) continue;
    double dm = 0, dn = 0;
    try {
      dm = ElectrodeToProfileOrigin(r[col::M], r[col::Profile], survey.Electrodes,
                                    survey.Profiles);
      dn = ElectrodeToProfileOrigin(r[col::N], r[col::Profile], survey.Electrodes,
                                    survey.Profiles);
    } catch (const std::out_of_range&) {
      continue;
    }
    if (dm == 1e50 || dn == 1e50) continue;
    plot.points.push_back({(dm + dn) / 2, sp});
  }
  // The map groups exactly equal x values and iterates in ascending order, which gives the line
  // its order without a sort.
  std::map<double, std::vector<double>> byX;
  for (const PlotPoint& p : plot.points) byX[p.x].push_back(p.y);
  for (const auto& [x, ys] : byX) plot.line.push_back({x, RobustMean(ys)});
  return plot;
}

}  // namespace tarv
