/*
 * Ties a bar of the chart to its table row, and a row to the markers of its list. Indexes are
 * tested against the distribution and the caller's row count, so one that does not fit gives no
 * row or no marker.
 */
#include "processing/error_markers.h"

#include <cmath>

namespace tarv {

std::int32_t CompareMarkerColour(std::size_t place) {
  return kCompareMarkerColours[place % kCompareMarkerColours.size()];
}

std::optional<int> ClickedBarRow(const ErrorDistribution& d, int barIndex, std::size_t rowCount) {
  if (d.groupBy != ErrorGrouping::Measurement) return std::nullopt;
  if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= d.bars.size()) return std::nullopt;
  const double r = d.bars[static_cast<std::size_t>(barIndex)].position - 1;
  // The negated test turns away NaN too, and floor a fraction: position 3 gives row 2, position
  // 2.5 none.
  if (!(r >= 0 && r < static_cast<double>(rowCount)) || r != std::floor(r)) return std::nullopt;
  return static_cast<int>(r);
}

std::vector<BarMarker> BarClickMarkers(const ErrorDistribution& d, int row, std::size_t rowCount) {
  std::vector<BarMarker> out;
  if (row < 0 || static_cast<std::size_t>(row) >= d.rowLists.size()) return out;
  const arofintM& list = d.rowLists[static_cast<std::size_t>(row)];
  out.reserve(list.size());
  for (std::size_t p = 0; p < list.size(); ++p) {
    const int q = list[p];
    if (q < 0 || static_cast<std::size_t>(q) >= rowCount) continue;
    BarMarker m;
    m.row = q;
    m.own = q == row;
    // The colour goes by place p, which the own row and skipped rows use up as well: for row 4
    // with list {4, 7}, row 7 takes place 1, yellow.
    m.colour = m.own ? kOwnRowMarkerColour : CompareMarkerColour(p);
    // By measurement bar q is the q-th group: row q.
    if (static_cast<std::size_t>(q) < d.bars.size()) m.bar = static_cast<std::size_t>(q);
    out.push_back(m);
  }
  return out;
}

}  // namespace tarv
