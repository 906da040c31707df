#pragma once
// Bitmap routines on plain pixel buffers. A pixel is a 32-bit value 0xXXRRGGBB (the
// layout of QImage::Format_RGB32), so the Qt canvas hands its buffer over without a
// copy; the top byte is left alone.
#include <cstdint>
#include <vector>

#include "chart/core/chart_geometry.h"

namespace tarv::chart {

// A window on pixels owned elsewhere; `stride` counts pixels from row to row.
struct PixelView {
  std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  std::uint32_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
  std::uint32_t& At(int x, int y) const { return Row(y)[x]; }
};

// An owned pixel buffer.
class Bitmap32 {
 public:
  Bitmap32() = default;
  Bitmap32(int width, int height, std::uint32_t fill = 0xFF000000u);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  PixelView View() { return {pixels_.data(), width_, height_, width_}; }
  PixelView View() const {
    return {const_cast<std::uint32_t*>(pixels_.data()), width_, height_, width_};
  }
  std::uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, std::uint32_t p) { pixels_[Index(x, y)] = p; }
  friend bool operator==(const Bitmap32&, const Bitmap32&) = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Blends `source` over `dest` at `origin` (a negative coordinate counts as 0): per
// channel d := d + m * (s - d) div 100 with m := 100 - nearest(percent). A percent
// outside 0..100 is taken as its nearest end, so channels stay in 0..255.
void BlendBitmaps(const PixelView& source, const PixelView& dest, TPoint origin, double percent);

// Resampling contributors: per destination column (or row) the source indices and
// their weights scaled by 1024.
struct Contributor {
  int pixel = 0;
  int weight = 0;
  friend constexpr bool operator==(const Contributor&, const Contributor&) = default;
};
using TCListList = std::vector<std::vector<Contributor>>;

// Contributors for resampling `sourceSize` pixels to `destSize` (both at least 2):
// the triangle filter (support 1) when fast, else Lanczos-3. A source index outside
// the source is reflected (−j below 0, 2 * size − j − 1 beyond) until it lies
// inside.
TCListList MakeContributors(int sourceSize, int destSize, bool fast);

// Resamples `source` into the size of `dest`. Throws ChartException with
// "SmoothStretch: Source bitmap too small" (or "Destination") for a bitmap narrower
// than 2 or not taller than 1 pixel.
void ResampleBitmap(const PixelView& source, const PixelView& dest, bool fast);

}  // namespace tarv::chart
