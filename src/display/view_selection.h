#pragma once
// Selection on the views: the Ctrl rectangle, the Alt brush, point clicks that step
// through coincident measurements, the legend slide of the mouse wheel and the
// place tests of the display chart. Plain geometry over rows and pixel positions;
// the chart side feeds positions in and applies the rows that come out.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/survey.h"

namespace tarv {

// A rectangle in data values with x1 <= x2 and y1 <= y2.
struct DataRect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Corners in any order.
  static DataRect Ordered(double xa, double ya, double xb, double yb);
  // Strictly inside: a point on the edge is not.
  bool ContainsStrictly(double x, double y) const {
    return x1 < x && x < x2 && y1 < y && y < y2;
  }
};

// Rows of the scheme and the pseudosection inside the rectangle (columns 14, 17),
// only those plotted (column 26 not -1), in table order.
std::vector<std::size_t> RowsInRectangle(const MeasurementTable& rows, const DataRect& r);

// A point of a curve as the selection sees it: its values, its pixel position and
// the row recorded for it.
struct CurvePointRef {
  double x = 0, y = 0;
  int px = 0, py = 0;
  std::int32_t row = -1;
};

// Curve points strictly inside the rectangle, by their values.
std::vector<std::int32_t> CurveRowsInRectangle(std::span<const CurvePointRef> points,
                                               const DataRect& r);

// Whether a point lies inside the brush: its pixel distance to the centre is
// smaller than the radius.
bool InBrush(int px, int py, int cx, int cy, int radius);

// Rows by their graph point (columns 27, 30), exact values, in table order per
// point: the rows a brush or click on a curve point stands for.
class GraphPointRows {
 public:
  explicit GraphPointRows(const MeasurementTable& rows);
  // Rows whose columns 27 and 30 equal x and y, ascending.
  std::span<const std::size_t> At(double x, double y) const;

 private:
  struct Key {
    double x, y;
    friend bool operator==(const Key& a, const Key& b) { return a.x == b.x && a.y == b.y; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, std::vector<std::size_t>, KeyHash> rows_;
};

// Tolerance of a click on a scheme or pseudosection point.
inline constexpr double kSchemeClickTolerance = 1e-4;

// The row a click on a scheme or pseudosection point makes current. Searches the
// rows from `start` on, then once more from row 0, for a plotted row within the
// tolerance of (x, y) that the grid shows (`gridRowOf` gives its grid row, -1 when
// none). A right click takes the first such row; a left click passes over the row
// of the grid's current row (`currentGridRow`), so repeated clicks step through
// coincident rows in table order and wrap around. -1 when none.
std::int64_t SchemeClickRow(const MeasurementTable& rows, double x, double y, std::int64_t start,
                            bool rightButton, int currentGridRow,
                            const std::function<int(std::size_t)>& gridRowOf);

// The mouse wheel over the legend: the block of active curves moves one curve
// towards the end (down) or the start (up). `active` holds the active flags of the
// curves shown in the legend, in curve order, and is changed in place. Returns
// false, changing nothing, when the block is at that end already (or there is no
// curve).
bool SlideLegendCurves(std::vector<bool>& active, bool down);
// The legend scroll bar's position after one such step.
int LegendScrollAfterSlide(int position, int total, bool down);

// The brush radius after one wheel step, kept in 3..30.
inline constexpr int kBrushRadiusStart = 7;
int StepBrushRadius(int radius, bool down);

// Rectangles in pixels, edges included.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};
// 1 in the legend, 0 in the plot, -1 outside both.
int PointInPseudoSection(const PixelRect& legend, bool legendVisible, const PixelRect& plot,
                         int x, int y);

// Frame pen width of a curve point by the highlight mode (0 selected, 1 not
// selected, 2 re-measurements) and the point's row.
int CurveFrameWidth(int highlightMode, const MeasurementRow& row);

}  // namespace tarv
