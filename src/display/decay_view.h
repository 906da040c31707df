#pragma once
// What the IP decay window shows and edits for one measurement: the plotted points
// per unit, the status line with the decay slope, window deletions by point and by
// rectangle, and the self-potential profile with its robust mean line.
#include <optional>
#include <string>
#include <vector>

#include "model/survey.h"

namespace tarv {

// "%": the window values as read; "В": secondary voltage (mV with a current read,
// else secondary U/I in ohm).
enum class DecayUnit { Percent, Volt };

struct DecayPoint {
  int window = 0;  // 1-based window number (column 39 + window)
  double x = 0;    // window centre, s
  double y = 0;    // value in the chosen unit
};

// One point per defined window whose column holds a value, in window order.
std::vector<DecayPoint> DecayPoints(const MeasurementRow& row, const arofcomplexM& IPWindows,
                                    DecayUnit unit);

// First to last window centre; none without windows (the axis then stays as it is).
std::optional<std::pair<double, double>> DecayTimeRange(const arofcomplexM& IPWindows);

// Mean relative deviation of the present windows from their mean, in percent;
// MissingValue when no window holds a value or their mean is 0.
double DecaySlope(const MeasurementRow& row, const arofcomplexM& IPWindows);

// "I= <col 39>  dU= <col 39 * U/I>  <slopeLabel><slope>%" with a current read, else
// "R= <U/I>  <slopeLabel><slope>%"; numbers in significant-digit form.
std::string DecayStatusText(const MeasurementRow& row, const arofcomplexM& IPWindows,
                            const std::string& slopeLabel);

// Clears the n-th (0-based) window holding a value; false when there is none.
bool DeletePresentWindow(MeasurementRow& row, const arofcomplexM& IPWindows, int n);

// Clears every window whose plotted point lies strictly inside the rectangle given
// by two corners in axis values (any order). Returns how many were cleared.
int DeleteWindowsInside(MeasurementRow& row, const arofcomplexM& IPWindows, DecayUnit unit,
                        double xa, double ya, double xb, double yb);

// After an edit of the windows: a chargeability that was there follows them.
void RefreshChargeability(MeasurementRow& row, const arofcomplexM& IPWindows);

// Column 18 switched between 0 and 1.
void ToggleSelection(MeasurementRow& row);

// The grid row the wheel moves to from `current` in a grid of `rowCount` rows with
// the header in row 0; -1 when the grid has no data rows.
int WheelTargetRow(int current, int rowCount, bool down);

// Corrects every row; returns how many were changed.
int CorrectAllDecays(MeasurementTable& rows, const arofcomplexM& IPWindows);

struct PlotPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

struct SelfPotentialPlot {
  std::vector<PlotPoint> points;  // one per row with a self-potential
  std::vector<PlotPoint> line;    // robust mean per distinct x, ascending x
};

// x = mean distance of M and N from the origin of the row's profile, y = column 35.
// Rows whose M, N or profile do not name an existing electrode or profile are left out.
SelfPotentialPlot BuildSelfPotentialPlot(const SurveyModel& survey);

}  // namespace tarv
