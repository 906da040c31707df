#pragma once
// The plain half of the display builder: which rows a view shows, the nodes of the
// pseudosection and the points of the observation scheme (with column 26 of every
// row), the look of a scheme point, the marks of the current measurement, the
// array check boxes to enable and the view titles. The chart component draws what
// these give; nothing here knows a widget.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display_controls.h"
#include "display/section.h"
#include "model/survey.h"

namespace tarv {

// Colours of the views (Windows colour values, blue in the high byte).
inline constexpr std::int32_t kViewBlue = 0xFF0000;
inline constexpr std::int32_t kViewRed = 0x0000FF;
inline constexpr std::int32_t kViewBlack = 0;
inline constexpr std::int32_t kViewGreen = 0x00FF00;

// What the builds remember between them (-1 before the first).
struct DisplayViewState {
  int LastGraphParameter = -1;
  int LastGraphGrouping = -1;
  int LastViewMode = -1;
};

struct ViewBuildStart {
  bool parameterChanged = false;
  bool groupingChanged = false;
};

// The flags of a build of `mode`, and the state it leaves (graph builds remember
// their parameter and grouping, every build its mode).
ViewBuildStart StartViewBuild(DisplayViewState& state, int mode, int parameter, int grouping);

// Step 1 of the row filter: with "Отображать активный профиль", rows of the active
// profile only.
bool PassesProfileFilter(const MeasurementRow& row, const DisplayControls& c);
// Steps 2 and 3: the check box of the row's array code is ticked (exact codes;
// "Остальные" takes code 0 only).
bool PassesArrayFilter(const MeasurementRow& row, const DisplayControls& c);
// Both (the value test is the caller's).
bool PassesRowFilter(const MeasurementRow& row, const DisplayControls& c);

// The array codes present in the rows, by code: the check boxes to enable. Rows
// whose code is no integer in 0..9 or is 7 enable none.
std::array<bool, kArrayCodeCount> ArrayCodesPresent(const MeasurementTable& rows);

// The parameters whose pseudosection starts on a logarithmic colour scale.
bool DefaultLogScale(int parameter);

// Title of a view: message 44 for the scheme, 28..35 for a pseudosection, 36..43
// for graphs, and "Псевдоразрез E" / "Графики E" for the field value ("E
// pseudosection" / "E graphics" in English). Empty for a parameter outside 0..8 (no title message exists).
std::string ViewTitle(int mode, int parameter, int language);

// The pseudosection's nodes: column 26 of every row becomes -1, then each row that
// passes the filter and has a value is added in table order (points within 1e-5
// merge, AddMergedNodes) and gets its node's index. The section is emptied first.
// Returns the number of rows plotted.
std::size_t AddPseudoSectionNodes(SurveyModel& model, const DisplayControls& c,
                                  PseudoSectionData& section);

// One point of the observation scheme.
struct SchemePoint {
  double x = 0.0;
  double y = 0.0;
  std::int32_t color = kViewRed;  // blue when the row is selected
  std::int32_t row = 0;
};

// The scheme: every row of the active profile (or every row), data or not, in
// table order; column 26 := the point's index, -1 for rows left out.
std::vector<SchemePoint> BuildSchemePoints(SurveyModel& model, const DisplayControls& c);

// How one scheme point is drawn (the pointer-style callback's decisions).
struct SchemePointLook {
  bool hollow = false;        // clear brush
  bool classSized = false;    // size and frame set from the receiver class
  int size = 0;               // with classSized
  std::int32_t frameColor = kViewBlack;
  bool plain = false;         // the pointer's own sizes, black frame and solid black brush
  bool rightTriangle = false;  // else the pointer's own style
};

// `row` is the point's row from the series' row list (no list: std::nullopt). A row
// outside the table gives the plain look, never an error.
SchemePointLook SchemePointStyle(const SurveyModel& model, const DisplayControls& c,
                                 std::optional<double> row);

// One mark of the current measurement.
struct MarkPoint {
  double x = 0.0;
  double y = 0.0;
  std::int32_t color = kViewBlack;
  std::string label;  // the electrode number; empty for the measurement itself
  friend bool operator==(const MarkPoint&, const MarkPoint&) = default;
};

struct CurrentMarks {
  bool clear = false;              // with electrodes: both marker series start empty
  std::vector<MarkPoint> display;  // on the display chart, in order
  std::vector<MarkPoint> cable;    // on the cable chart
};

// The marks of row `row` (A, B red and M, N blue when `withElectrodes`, then the
// measurement in `color`). `leftAxisMinimum` is the display chart's left-axis
// minimum. Nothing (std::nullopt) for a row outside the table.
std::optional<CurrentMarks> CurrentMeasurementMarks(const SurveyModel& model,
                                                    const DisplayControls& c, std::int64_t row,
                                                    bool withElectrodes, std::int32_t color,
                                                    double leftAxisMinimum);

}  // namespace tarv
