#pragma once
// What a click on a bar of the per-measurement error chart marks: the clicked row
// in lime and the rows it was compared with in the colour of their place in its
// list. The window draws the markers; the rules live here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "processing/error_distribution.h"

namespace tarv {

inline constexpr std::int32_t kOwnRowMarkerColour = 0x00FF00;  // lime
// By place in a row's list: black, yellow, green, silver, purple, aqua, purple, white.
inline constexpr std::array<std::int32_t, 8> kCompareMarkerColours = {
    0x000000, 0x00FFFF, 0x008000, 0xC0C0C0, 0x800080, 0xFFFF00, 0x800080, 0xFFFFFF};

// The colour of place p of a list; places past the table start it over.
std::int32_t CompareMarkerColour(std::size_t place);

// The row a bar stands for, for a click or a grid-row follow on bar `barIndex`:
// none unless the bars are by measurement, the index names a bar and the bar's row
// (position - 1) lies in a table of `rowCount` rows.
std::optional<int> ClickedBarRow(const ErrorDistribution& d, int barIndex, std::size_t rowCount);

struct BarMarker {
  int row = 0;
  std::int32_t colour = 0;
  bool own = false;  // the clicked row itself (marked on the data view only)
  // The bar of the row in the chart; none when the chart has no bar for it.
  std::optional<std::size_t> bar;
};

// The markers of the rows in row `row`'s list, in list order (repeats kept). Rows
// outside a table of `rowCount` rows are left out.
std::vector<BarMarker> BarClickMarkers(const ErrorDistribution& d, int row, std::size_t rowCount);

}  // namespace tarv
