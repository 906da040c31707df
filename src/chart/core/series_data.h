#pragma once
// The "Data" block a stored chart keeps a series' own points in, little-endian:
// a flags byte (1 X values, 2 point colours, 4 labels, 8 mark positions), a signed
// 32-bit count, then per point the X value (flag 1), the mandatory value, the
// colour (flag 2, 4 bytes), the label (flag 4: a length byte and that many
// characters), one double per extra value list and the mark position (flag 8,
// 34 bytes). The tests that decide the optional parts look at every point.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/core/chart_geometry.h"
#include "platform/color.h"

namespace tarv::chart {

using tarv::TColor;

enum TSeriesDataFlags : std::uint8_t {
  sdfXValues = 1,
  sdfColors = 2,
  sdfLabels = 4,
  sdfMarkPositions = 8,
};

// A mark box as stored: 34 bytes.
struct StoredMarkPosition {
  TPoint arrowStart;
  bool arrowStartFixed = false;
  TPoint arrowEnd;
  bool isCustom = false;
  int boxHeight = 0;
  TPoint boxOrigin;
  int boxWidth = 0;
  friend bool operator==(const StoredMarkPosition&, const StoredMarkPosition&) = default;
};

// A series' points as the block sees them. `x` holds the values that are not
// mandatory, `y` the mandatory ones; colours and labels are empty or one a point
// (clDefault: none); extra[k] is extra value list k, one a point; marks is empty or
// one a point (none: no position).
struct StoredSeriesPoints {
  std::vector<double> x, y;
  std::vector<TColor> colors;
  std::vector<std::string> labels;
  std::vector<std::vector<double>> extra;
  std::vector<std::optional<StoredMarkPosition>> marks;
  int Count() const { return static_cast<int>(y.size()); }
};

// The X values are other than 0, 1, 2 ... (false when the series may have none).
bool SeriesHasXValues(bool mayHaveXValues, const std::vector<double>& x);
// Some point has a colour of its own: neither clDefault nor the series colour.
bool SeriesHasPointColors(const std::vector<TColor>& colors, TColor seriesColor);
bool SeriesHasLabels(const std::vector<std::string>& labels);
// Some stored mark position is custom.
bool SeriesHasCustomMarks(const std::vector<std::optional<StoredMarkPosition>>& marks);

// 1 X values, 2 point colours, 4 labels, 8 custom mark positions: the columns the
// export of a series writes.
int SeriesDataKinds(const StoredSeriesPoints& points, bool mayHaveXValues, TColor seriesColor);

// The block; a label keeps at most its first 255 characters.
std::string WriteSeriesData(const StoredSeriesPoints& points, bool mayHaveXValues,
                            TColor seriesColor);
// The points of a block, with `extraLists` extra values a point. Without X values a
// point's X is its index; without colours clDefault; without labels empty. A block
// whose count does not fit its bytes, or that is cut short, raises a ChartException.
StoredSeriesPoints ReadSeriesData(const std::string& block, int extraLists);

}  // namespace tarv::chart
