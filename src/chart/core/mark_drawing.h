#pragma once
// The pieces of drawing series marks that need no series: moving a mark up by its
// callout, the text lines inside a mark box, and the overlap rule that moves a new
// mark box off the boxes of the marks placed before it.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chart/core/series_marks.h"
#include "chart/core/series_pointer.h"

namespace tarv::chart {

// With a callout, the box and the arrow end go up by its Length + Distance and the
// arrow start by its Distance; without one nothing moves.
void ShiftByArrowLength(const TMarksCallout* callout, TSeriesMarkPosition& position);

// The lines of a mark text (split at the label line separator) in box: at angle
// 0 centred, line k at the box top + k * lineHeight (+ the frame width); at other
// angles turned about the box centre. With isHtml the text is drawn as rich text
// at the box centre and top. The caller has set font, colour and background.
void DrawMarkText(TCanvas3D& canvas, const TRect& box, std::string_view text, int angle,
                  int lineHeight, int frameWidth, bool isHtml, int z);

// The box a mark occupies for the overlap rule: its box grown by the frame pen
// width on the right and bottom and by the shadow offsets on their sides.
TRect OverlapBox(const TSeriesMarkPosition& position, int frameWidth, int shadowHorizSize,
                 int shadowVertSize);

// Boxes of placed marks by mark index, found by area: a new box is compared only
// with the boxes that share a cell of a coarse grid with it.
class MarkOverlapIndex {
 public:
  // Stores the box of mark `index` (0 or more), replacing the one it had.
  void Put(int index, const TRect& box);
  void Remove(int index);
  void Clear();
  bool Has(int index) const { return boxes_.count(index) != 0; }

  // The vertical move of a new box `r` off the boxes of the marks firstIndex ..
  // lastIndex, applied in index order: a box it overlaps from above moves it up
  // by the overlap, one it overlaps from below moves it down under that box. r is
  // compared as first given, never as moved.
  int VerticalMove(const TRect& r, int firstIndex, int lastIndex) const;

 private:
  static constexpr int kCellShift = 5;  // 32-pixel cells
  static constexpr std::int64_t kMaxCells = 64;
  struct CellRange {
    std::int64_t x0, y0, x1, y1;
    std::int64_t Count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  };
  static CellRange CellsOf(const TRect& r);
  static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
  }
  void Unlink(int index, const TRect& box);

  std::unordered_map<int, TRect> boxes_;
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
  std::vector<int> large_;  // boxes over too many cells, compared with every query
  // Per mark index, the query that last saw it: a box in several cells counts once.
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t query_ = 0;
};

}  // namespace tarv::chart
