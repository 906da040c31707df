#include "widgets/shape_region.h"

#include <algorithm>

namespace tarv {

bool TColorBand::Contains(QRgb c) const {
  const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
  for (int i = 0; i < 3; ++i) {
    if (v[i] < low[i] || v[i] > high[i]) return false;
  }
  return true;
}

TColorBand ToleranceBand(QRgb transparent, TColor tolerance) {
  const int t[3] = {qRed(transparent), qGreen(transparent), qBlue(transparent)};
  const int tol[3] = {GetRValue(tolerance), GetGValue(tolerance), GetBValue(tolerance)};
  TColorBand band{};
  for (int i = 0; i < 3; ++i) {
    band.low[i] = std::clamp(t[i] - tol[i], 0, 255);
    band.high[i] = std::clamp(band.low[i] + 2 * tol[i], 0, 255);
  }
  return band;
}

std::vector<QRect> OpaqueRuns(const QImage& bitmap, TColor tolerance, QPoint offset) {
  std::vector<QRect> runs;
  if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) return runs;
  const QImage pixels = bitmap.convertToFormat(QImage::Format_RGB32);
  const int w = pixels.width();
  const TColorBand band = ToleranceBand(pixels.pixel(0, pixels.height() - 1), tolerance);
  // One unsigned comparison a channel: below low wraps round to a large value.
  const unsigned low[3] = {unsigned(band.low[0]), unsigned(band.low[1]), unsigned(band.low[2])};
  const unsigned span[3] = {unsigned(band.high[0] - band.low[0]), unsigned(band.high[1] - band.low[1]),
                            unsigned(band.high[2] - band.low[2])};
  auto clear = [&](QRgb c) {
    return ((c >> 16 & 0xFFu) - low[0]) <= span[0] && ((c >> 8 & 0xFFu) - low[1]) <= span[1] &&
           ((c & 0xFFu) - low[2]) <= span[2];
  };
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    int x = 0;
    while (x < w) {
      while (x < w && clear(row[x])) ++x;
      const int x0 = x;
      while (x < w && !clear(row[x])) ++x;
      if (x > x0) runs.emplace_back(x0 + offset.x(), y + offset.y(), x - x0, 1);
    }
  }
  return runs;
}

std::optional<QRegion> BitmapToRegion(const QImage& bitmap, TColor tolerance, QPoint offset) {
  const std::vector<QRect> runs = OpaqueRuns(bitmap, tolerance, offset);
  if (runs.empty()) return std::nullopt;
  std::vector<QRegion> regions;
  regions.reserve((runs.size() + kRegionBatch - 1) / kRegionBatch);
  for (std::size_t at = 0; at < runs.size(); at += kRegionBatch) {
    const int n = static_cast<int>(std::min<std::size_t>(kRegionBatch, runs.size() - at));
    // The runs of a batch are in rows from the top and left to right within a row:
    // the banded order the region takes as it is.
    regions.emplace_back().setRects(runs.data() + at, n);
  }
  // The batches are OR-ed in pairs, then the pairs in pairs, and so on: each OR
  // costs the size of both sides, so folding them one by one into the result would
  // grow quadratically with the picture.
  while (regions.size() > 1) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < regions.size(); i += 2) {
      regions[out++] = i + 1 < regions.size() ? regions[i].united(regions[i + 1]) : std::move(regions[i]);
    }
    regions.resize(out);
  }
  return std::move(regions.front());
}

}  // namespace tarv
