#pragma once
// The one number per measurement that every view, comparison, histogram and
// inversion export shows: the value of the displayed parameter, its counterpart of
// the second data set, and the list that picks the chargeability or one IP window.
//
// MissingValue means "no value": callers skip such rows. A value computed from an
// absent operand, or one that comes out infinite or NaN (a zero electrode distance,
// a zero resistivity), is MissingValue too, never a number made from the marker.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/survey.h"

namespace tarv {

// Displayed parameter numbers (the item index of the parameter list).
namespace param {
inline constexpr int SyntheticUI = 0;
inline constexpr int Resistivity = 1;
inline constexpr int UI = 2;
inline constexpr int Quality = 3;
inline constexpr int Chargeability = 4;  // or one IP window
inline constexpr int UIChargeability = 5;
inline constexpr int MetalFactor = 6;
inline constexpr int Voltage = 7;
inline constexpr int Field = 8;  // E(mn)
}  // namespace param
inline constexpr int kDisplayParameterCount = 9;

// No column chosen in the IP-window list (the list is empty).
inline constexpr int kNoIPColumn = -1;

// What the parameter list and the IP-window list show.
struct ParameterChoice {
  int parameter = param::SyntheticUI;  // anything outside 0..8 gives MissingValue for every row
  // The column of the chosen IP-window item: col::Eta, a window column
  // col::IPFirst..col::IPLast, or kNoIPColumn. Read by parameters 4 and 5 only.
  int ipColumn = col::Eta;
};

// The displayed value of one row. Electrode indices (columns 1..4, read for
// parameter 8) are rounded half to even; one that is neither -1 nor an index of
// `electrodes` throws std::out_of_range, and so does an ipColumn outside the
// allowed ones when parameter 4 or 5 reads it.
double ParameterValue(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      const ParameterChoice& choice);
// The same for row i of the model (model.DisplayParameter is the parameter); throws
// std::out_of_range for i outside the table.
double ParameterValue(const SurveyModel& model, std::size_t i, int ipColumn);

// The value of the same parameter from the second data set (U/I in column 37,
// chargeability in 38). Parameters 0, 3, 7 and any other have none.
double SecondSetValue(const MeasurementRow& row, std::span<const elecrec> electrodes,
                      int parameter);
double SecondSetValue(const SurveyModel& model, std::size_t i);

// |AB| and |MN| of parameter 8: the distance in the plane of x and elevation of the
// electrodes in the two columns, 1 when either is -1.
double FieldLength(const MeasurementRow& row, int first, int second,
                   std::span<const elecrec> electrodes);

// The IP-window list: one item per column that holds data, each knowing its column.
struct IPWindowItem {
  std::string text;
  int column = kNoIPColumn;
  friend bool operator==(const IPWindowItem&, const IPWindowItem&) = default;
};
struct IPWindowList {
  std::vector<IPWindowItem> items;
  int itemIndex = -1;    // selected item, -1 none
  bool enabled = false;  // more than one item to choose from

  // The column of the selected item; kNoIPColumn when nothing is selected.
  int SelectedColumn() const;
};

// Window columns the list offers: the first 16 of the row's windows.
inline constexpr int kListedIPWindows = 16;

// Rebuilds the list from the rows: "Заряжаемость" when some row has a chargeability,
// then "Окно" + (items so far) for each window column 40..55 that some row fills;
// item 0 selected when there is one.
IPWindowList FillIPWindowList(const MeasurementTable& rows, int language);
IPWindowList FillIPWindowList(const MeasurementTable& rows);  // current language

// Item texts of the parameter list, in parameter order. The English list carries
// "E(mn)" as its ninth item too, so that parameter 8 can be shown in both.
const std::array<std::string_view, kDisplayParameterCount>& DisplayParameterNames(int language);

// The items of the submenu "Параметр", in menu order.
struct ParameterMenuItem {
  std::string_view objectName;
  std::string_view caption;
  std::string_view shortcut;  // empty: none
  int parameter;
};
const std::array<ParameterMenuItem, kDisplayParameterCount>& ParameterMenuItems();

}  // namespace tarv
