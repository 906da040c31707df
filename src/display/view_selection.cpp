/*
 * Answers which table rows or curve points a rectangle, brush or click picks, and steps the
 * legend, brush radius and frame width. The functions keep no state between calls: the caller
 * passes in positions, flags and the current grid row, and applies what comes back. GraphPointRows
 * alone holds data, an index built once from the table, so its row numbers hold only while the
 * table keeps its order.
 */
#include "display/view_selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rounding.h"

namespace tarv {

DataRect DataRect::Ordered(double xa, double ya, double xb, double yb) {
  return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

std::vector<std::size_t> RowsInRectangle(const MeasurementTable& rows, const DataRect& r) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& row = rows[i];
    if (row[col::Node] == -1) continue;
    if (r.ContainsStrictly(row[col::PositionX], row[col::Depth])) out.push_back(i);
  }
  return out;
}

std::vector<std::int32_t> CurveRowsInRectangle(std::span<const CurvePointRef> points,
                                               const DataRect& r) {
  std::vector<std::int32_t> out;
  for (const CurvePointRef& p : points)
    if (r.ContainsStrictly(p.x, p.y)) out.push_back(p.row);
  return out;
}

bool InBrush(int px, int py, int cx, int cy, int radius) {
  // Widened before subtracting, so far-apart pixel positions cannot overflow int.
  const double dx = static_cast<double>(px) - cx;
  const double dy = static_cast<double>(py) - cy;
  return std::sqrt(dx * dx + dy * dy) < radius;
}

std::size_t GraphPointRows::KeyHash::operator()(const Key& k) const {
  // +0 and -0 are equal keys: hash them alike.
  const double x = k.x == 0 ? 0.0 : k.x;
  const double y = k.y == 0 ? 0.0 : k.y;
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, &x, sizeof a);
  std::memcpy(&b, &y, sizeof b);
  return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
}

GraphPointRows::GraphPointRows(const MeasurementTable& rows) {
  rows_.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double x = rows[i][col::GraphX];
    const double y = rows[i][col::GraphY];
    // A NaN key equals nothing, itself included, so its rows could never be found again.
    if (x == MissingValue || std::isnan(x) || std::isnan(y)) continue;
    rows_[Key{x, y}].push_back(i);
  }
}

// The span points into the index and must not outlive this object; an unknown point gives an empty
// one.
std::span<const std::size_t> GraphPointRows::At(double x, double y) const {
  const auto it = rows_.find(Key{x, y});
  if (it == rows_.end()) return {};
  return it->second;
}

std::int64_t SchemeClickRow(const MeasurementTable& rows, double x, double y, std::int64_t start,
                            bool rightButton, int currentGridRow,
                            const std::function<int(std::size_t)>& gridRowOf) {
  const auto search = [&](std::int64_t from) -> std::int64_t {
    for (std::int64_t s = std::max<std::int64_t>(from, 0);
         s < static_cast<std::int64_t>(rows.size()); ++s) {
      const MeasurementRow& row = rows[static_cast<std::size_t>(s)];
      if (!(std::abs(x - row[col::PositionX]) < kSchemeClickTolerance &&
            std::abs(y - row[col::Depth]) < kSchemeClickTolerance && row[col::Node] != -1))
        continue;
      const int g = gridRowOf(static_cast<std::size_t>(s));
      if (g < 0) continue;
      if (rightButton || g != currentGridRow) return s;
    }
    return -1;
  };
  // A left click on a lone row that is already current fails both passes and gives -1.
  const std::int64_t found = search(start);
  return found >= 0 ? found : search(0);
}

bool SlideLegendCurves(std::vector<bool>& active, bool down) {
  const int n = static_cast<int>(active.size());
  if (n == 0) return false;
  if (down) {
    int f = -1;
    for (int j = n - 1; j >= 0; --j)
      if (active[j]) {
        f = j;
        break;
      }
    if (f == n - 1) return false;
    // Runs from the end so each flag is read before it is overwritten: 1,1,0,0 has f = 1 and
    // becomes 0,1,1,0. With no active flag f is -1, nothing moves, and the result is still true.
    for (int j = f + 1; j >= 1; --j) active[j] = active[j - 1];
    active[0] = false;
  } else {
    int f = n;
    for (int j = 0; j < n; ++j)
      if (active[j]) {
        f = j;
        break;
      }
    if (f == 0) return false;
    // The mirror case runs forwards: 0,1,1,0 has f = 1 and becomes 1,1,0,0.
    for (int j = std::max(f - 1, 0); j <= n - 2; ++j) active[j] = active[j + 1];
    active[n - 1] = false;
  }
  return true;
}

int LegendScrollAfterSlide(int position, int total, bool down) {
  // The outer max comes last, so an empty legend (total 0) gives 0 rather than -1.
  if (down) return std::max(0, std::min(total - 1, position + 1));
  return std::max(0, position - 1);
}

int StepBrushRadius(int radius, bool down) {
  return down ? std::max(3, radius - 1) : std::min(30, radius + 1);
}

int PointInPseudoSection(const PixelRect& legend, bool legendVisible, const PixelRect& plot,
                         int x, int y) {
  // Tested first, so a visible legend wins where it overlaps the plot.
  if (legendVisible && legend.Contains(x, y)) return 1;
  return plot.Contains(x, y) ? 0 : -1;
}

int CurveFrameWidth(int mode, const MeasurementRow& row) {
  // A flag never written (MissingValue) is not set.
  const auto flag = [&](int column) {
    const double v = row[column];
    // Only the low byte of the rounded value counts: 1 is set, 256 is not.
    return v != MissingValue && (static_cast<std::uint32_t>(RoundToInt32Or(v, 0)) & 0xFF) != 0;
  };
  switch (mode) {
    case 0:
      return flag(col::Selected) ? 2 : 1;
    case 1:
      return flag(col::Selected) ? 1 : 2;
    case 2:
      return flag(col::Remeasure) ? 2 : 1;
    default:
      return 1;
  }
}

}  // namespace tarv
