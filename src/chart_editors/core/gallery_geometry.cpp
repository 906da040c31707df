/*
 * Lays out a gallery panel as a grid inside its frame and moves the selection through it. Index,
 * column and row convert the same way throughout: index = row * columns + column. The cell size
 * from GalleryCellSizeOf is what GalleryCellRect expects.
 */
#include "chart_editors/core/gallery_geometry.h"

#include <algorithm>

namespace tarv::chart {

GalleryCellSize GalleryCellSizeOf(int panelWidth, int panelHeight, int frame, int columns,
                                  int rows) {
  if (columns <= 0 || rows <= 0) return {};
  // Integer division leaves spare pixels unused: width 402 with frame 2 and 3 columns gives 133.
  return {(panelWidth - frame) / columns, (panelHeight - frame) / rows};
}

TRect GalleryCellRect(int index, int columns, GalleryCellSize cell, int frame, int panelWidth,
                      int panelHeight) {
  if (columns <= 0) return {};
  const int column = index % columns;
  const int row = index / columns;
  const int left = frame + column * cell.width;
  const int top = frame + row * cell.height;
  return {left, top, left + std::min(cell.width, panelWidth - frame) - 1,
          top + std::min(cell.height, panelHeight - frame) - 1};
}

int GalleryRowsFor(int count, int rows, int columns) {
  if (columns <= 0) return rows;
  // The first branch rounds count / columns up: 13 cells in 4 columns give 12 / 4 + 1 = 4.
  return (rows - 1) * columns < count ? (count - 1) / columns + 1 : 3;
}

int GalleryCellAfterKey(int selected, GalleryKey key, int columns, int rows, int count) {
  if (selected < 0 || columns <= 0) return -1;
  int column = selected % columns;
  int row = selected / columns;
  switch (key) {
    case GalleryKey::Left:
      if (column <= 0) return -1;
      --column;
      break;
    case GalleryKey::Up:
      if (row <= 0) return -1;
      --row;
      break;
    case GalleryKey::Right:
      if (column >= columns) return -1;
      ++column;
      break;
    case GalleryKey::Down:
      if (row >= rows) return -1;
      ++row;
      break;
  }
  // Right from the last column is stopped here, before the index would name the first cell of the
  // next row.
  if (column >= columns || row >= rows) return -1;
  const int index = row * columns + column;
  return index < count ? index : -1;
}

}  // namespace tarv::chart
