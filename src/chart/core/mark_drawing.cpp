/*
 * Writes the text of marks into their boxes and works out how far a mark must move up or down to
 * clear others. MarkOverlapIndex holds each box by index in boxes_ and lists that index either
 * under the grid cells it covers or, for a very large box, in large_. Put, Remove and Clear keep
 * the three in step, and VerticalMove relies on that. VerticalMove is const but updates its visit
 * stamps, so queries on one index must not run at the same time.
 */
#include "chart/core/mark_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/core/axis_math.h"
#include "chart/core/canvas.h"

namespace tarv::chart {

void ShiftByArrowLength(const TMarksCallout* callout, TSeriesMarkPosition& position) {
  if (callout) callout->ApplyArrowLength(position);
}

void DrawMarkText(TCanvas3D& canvas, const TRect& box, std::string_view text, int angle,
                  int lineHeight, int frameWidth, bool isHtml, int z) {
  const int cx = static_cast<int>((std::int64_t{box.Left} + box.Right) / 2);
  const int cy = static_cast<int>((std::int64_t{box.Top} + box.Bottom) / 2);
  // HTML text goes out in one call from the top of the box; angle, line height, frame width and z
  // are not used.
  if (isHtml) {
    canvas.ChangeTextAlign(TA_CENTER);
    canvas.TextOutHtml(cx, box.Top, text, true);
    canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
    return;
  }
  // Brings the angle into 0 to 359: -90 becomes 270.
  angle %= 360;
  if (angle < 0) angle += 360;
  const double rad = angle * 3.141592653589793 / 180;
  canvas.ChangeTextAlign(TA_CENTER);
  int k = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(kLabelLineSeparator, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (angle == 0) {
      canvas.TextOutAtZ(cx, box.Top + k * lineHeight + frameWidth, z, line);
    } else {
      // Signed distance of the line from the box centre, turned with the text. For Top 0, Bottom
      // 40 and a line height of 15, the first two lines have d = -20 and -5; at 90 degrees they
      // stand that far left of the centre, plus the one-pixel shift.
      const int d = k * lineHeight + cy - box.Bottom;
      int x = cx + Nearest(std::sin(rad) * d);
      if (angle == 90) ++x;
      const int y = cy + Nearest(std::cos(rad) * d);
      canvas.RotatedTextAtZ(x, y, z, line, angle);
    }
    // Empty lines count too, so a blank line keeps its height; a separator at the very end adds no
    // further line.
    ++k;
    start = end + 1;
  }
  canvas.ChangeTextAlign(TA_LEFT | TA_TOP);
}

// The box grows only towards the side the shadow falls on. With Left 10, Right 50 and a frame of
// 1, a shadow of 3 gives 10 to 54 and one of -3 gives 7 to 51.
TRect OverlapBox(const TSeriesMarkPosition& p, int frameWidth, int shadowHorizSize, int shadowVertSize) {
  TRect r = p.BoxRect();
  r.Right += frameWidth;
  r.Bottom += frameWidth;
  if (shadowHorizSize > 0) {
    r.Right += shadowHorizSize;
  } else {
    r.Left += shadowHorizSize;
  }
  if (shadowVertSize > 0) {
    r.Bottom += shadowVertSize;
  } else {
    r.Top += shadowVertSize;
  }
  return r;
}

// ---- MarkOverlapIndex.

MarkOverlapIndex::CellRange MarkOverlapIndex::CellsOf(const TRect& r) {
  const std::int64_t l = std::min(r.Left, r.Right), t = std::min(r.Top, r.Bottom);
  const std::int64_t rr = std::max(r.Left, r.Right), b = std::max(r.Top, r.Bottom);
  // The shift rounds down, so -1 falls in cell -1 and not in cell 0 with the small positive
  // coordinates.
  return {l >> kCellShift, t >> kCellShift, rr >> kCellShift, b >> kCellShift};
}

void MarkOverlapIndex::Put(int index, const TRect& box) {
  if (index < 0) return;  // marks belong to points, indexed from 0
  // Without this a second Put would leave the index in its old cells, and emplace would keep the
  // old box.
  Remove(index);
  boxes_.emplace(index, box);
  const CellRange c = CellsOf(box);
  // A huge box would fill a great many cells; it goes into a list that every query walks instead.
  if (c.Count() > kMaxCells) {
    large_.push_back(index);
    return;
  }
  for (std::int64_t cx = c.x0; cx <= c.x1; ++cx) {
    for (std::int64_t cy = c.y0; cy <= c.y1; ++cy) cells_[Key(cx, cy)].push_back(index);
  }
}

// Finds the cells again from the box, so it needs the very box given to Put; Remove therefore
// calls it before erasing the entry.
void MarkOverlapIndex::Unlink(int index, const TRect& box) {
  const CellRange c = CellsOf(box);
  if (c.Count() > kMaxCells) {
    large_.erase(std::remove(large_.begin(), large_.end(), index), large_.end());
    return;
  }
  for (std::int64_t cx = c.x0; cx <= c.x1; ++cx) {
    for (std::int64_t cy = c.y0; cy <= c.y1; ++cy) {
      auto it = cells_.find(Key(cx, cy));
      if (it == cells_.end()) continue;
      std::vector<int>& v = it->second;
      v.erase(std::remove(v.begin(), v.end(), index), v.end());
      if (v.empty()) cells_.erase(it);
    }
  }
}

void MarkOverlapIndex::Remove(int index) {
  auto it = boxes_.find(index);
  if (it == boxes_.end()) return;
  Unlink(index, it->second);
  boxes_.erase(it);
}

void MarkOverlapIndex::Clear() {
  boxes_.clear();
  cells_.clear();
  large_.clear();
}

namespace {

bool Intersect(const TRect& a, const TRect& b) {
  // Strict comparisons: boxes that only share an edge do not overlap, nor does one without width
  // or height.
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

}  // namespace

int MarkOverlapIndex::VerticalMove(const TRect& r, int firstIndex, int lastIndex) const {
  // A new number for each query marks all earlier stamps as old without clearing them. Fresh slots
  // hold 0, so 0 is skipped when the counter wraps.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  // The moves add up, so the order the boxes are met in does not change the sum.
  std::int64_t move = 0;
  auto consider = [&](int i) {
    if (i < firstIndex || i > lastIndex) return;
    const std::size_t k = static_cast<std::size_t>(i);
    if (k >= seen_.size()) seen_.resize(k + 1, 0);
    // A box is listed in every cell it covers; without the stamp its move would be added several
    // times.
    if (seen_[k] == query_) return;
    seen_[k] = query_;
    const TRect& s = boxes_.at(i);
    if (!Intersect(r, s)) return;
    // For r from 10 to 30 and a box from 20 to 40 the move is -10, which puts r at 0 to 20, just
    // touching. With equal tops r goes down.
    if (r.Top < s.Top) {
      move -= std::int64_t{r.Bottom} - s.Top;
    } else {
      move += std::int64_t{s.Bottom} - r.Top;
    }
  };
  for (int i : large_) consider(i);
  const CellRange c = CellsOf(r);
  // For a very large r, walking all boxes replaces the long walk over cells; those in large_ were
  // already seen and are skipped.
  if (c.Count() > kMaxCells) {
    for (const auto& [i, box] : boxes_) consider(i);
  } else {
    for (std::int64_t cx = c.x0; cx <= c.x1; ++cx) {
      for (std::int64_t cy = c.y0; cy <= c.y1; ++cy) {
        auto it = cells_.find(Key(cx, cy));
        if (it == cells_.end()) continue;
        for (int i : it->second) consider(i);
      }
    }
  }
  return static_cast<int>(std::clamp<std::int64_t>(move, INT32_MIN, INT32_MAX));
}

}  // namespace tarv::chart
