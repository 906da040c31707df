#pragma once
// Drawing and finding the marks of a series on its marks object: one mark box with
// its callout and text, the mark under the mouse, and the overlap rule for a mark
// being placed.
#include <string>

#include "chart/core/mark_drawing.h"
#include "chart/core/series_marks.h"

namespace tarv::chart {

// Draws the mark of point valueIndex on the marks' panel canvas: the positions list
// remembers the computed position (a custom one replaces it, keeping the computed
// arrow start when that is fixed), then the callout, the box by the point's shape
// rotated by Angle, and the text. A text of one blank draws the box alone.
void DrawMarkBox(TSeriesMarks& marks, TMarksCallout* callout, int valueIndex,
                 TSeriesMarkPosition& position, const std::string& text, TColor pointColor);

// The mark under (x, y), tried from the last to the first, among the points that
// get a mark (multiples of DrawEvery) and have a position; -1 for none.
int MarkAt(const TSeriesMarks& marks, int x, int y);

// Moves a new mark off the boxes of the marks firstIndex .. index - 1 (the
// overlap rule of MarkOverlapIndex). Marks are placed in increasing index order
// within a pass; a lower index starts a new pass.
class TMarksOverlap {
 public:
  void AvoidOverlap(TSeriesMarks& marks, int firstIndex, int index, TSeriesMarkPosition& position);
  void Reset() {
    index_.Clear();
    synced_ = -1;
  }

 private:
  TRect BoxOf(TSeriesMarks& marks, const TSeriesMarkPosition& position) const;
  MarkOverlapIndex index_;
  int first_ = 0;
  int synced_ = -1;  // positions below this index are in the index
};

}  // namespace tarv::chart
