#pragma once
// A window region of a picture's shape: every pixel that is not, within a
// tolerance, the picture's transparent colour (its bottom-left pixel) belongs to
// the region. The rows are read from a 32-bit copy; each row's runs of opaque pixels
// become one-pixel-high rectangles, gathered in batches of 2000 whose regions are
// OR-ed together (in pairs, so that a large picture costs n log n, not n squared).
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <optional>
#include <vector>

#include "platform/color.h"

namespace tarv {

inline constexpr int kRegionBatch = 2000;

// Per channel (red, green, blue) the band of values taken as transparent: from
// transparent - tolerance, then up by twice the tolerance, each end kept in 0..255
// once it is worked out.
struct TColorBand {
  int low[3];
  int high[3];
  bool Contains(QRgb c) const;
};
TColorBand ToleranceBand(QRgb transparent, TColor tolerance);

// The runs of opaque pixels, row by row from the top, left to right, each moved by
// `offset`.
std::vector<QRect> OpaqueRuns(const QImage& bitmap, TColor tolerance, QPoint offset = QPoint());

// The region of the runs, or none without a bitmap or when no pixel is opaque.
std::optional<QRegion> BitmapToRegion(const QImage& bitmap, TColor tolerance, QPoint offset = QPoint());

}  // namespace tarv
