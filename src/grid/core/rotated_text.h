#pragma once
// Where a rotated cell text starts so that its bounding box lies aligned in the cell.
#include "grid/core/cell_properties.h"
#include "grid/core/grid_types.h"
#include "platform/rect.h"

namespace tarv::grid {

// Shrinks r by 2 on every side and moves its Left and Top to the start point of a
// text of `extent` (unrotated width and height) drawn rotated counter-clockwise by
// `angle` degrees, aligned by h and v in the shrunk rectangle. A text larger than
// the rectangle starts before its edge.
void RotatedTextOrigin(TRect& r, int angle, TAlignment h, TVAlignment v, TGridSize extent);

}  // namespace tarv::grid
