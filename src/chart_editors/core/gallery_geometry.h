#pragma once
// Where the cells of a chart gallery panel sit, and which cell the arrow keys
// reach. Cells are numbered row by row; a position outside the grid holds none
// (the keys never wrap to the next row or column).
#include "platform/rect.h"

namespace tarv::chart {

struct GalleryCellSize {
  int width = 0;
  int height = 0;
};

// `frame` is the panel's bevel width plus its border width. Both 0 when either
// count is not positive.
GalleryCellSize GalleryCellSizeOf(int panelWidth, int panelHeight, int frame, int columns,
                                  int rows);

// The cell of list index i, edges included (right and bottom are the last pixels).
TRect GalleryCellRect(int index, int columns, GalleryCellSize cell, int frame, int panelWidth,
                      int panelHeight);

// The rows a page of `count` cells needs: more rows only when the grid is short.
int GalleryRowsFor(int count, int rows, int columns);

enum class GalleryKey { Left, Up, Right, Down };
// The index of the cell the key moves to from `selected`, or -1 when the key finds
// no cell (at an edge, or beside the last cell).
int GalleryCellAfterKey(int selected, GalleryKey key, int columns, int rows, int count);

}  // namespace tarv::chart
