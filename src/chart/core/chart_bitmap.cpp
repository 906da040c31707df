/*
 * Blends and resamples 32-bit pixels through PixelView windows on buffers the caller owns.
 * Blending mixes the source into the destination channel by channel with integer percentages.
 * Resampling is separable: MakeContributors turns a pair of sizes into weighted source indices for
 * each output position, and ResampleBitmap applies one such table along the rows into a work
 * bitmap, then another down the columns into the destination. Both passes sum through Filtered,
 * whose weights are scaled by 1024.
 */
#include "chart/core/chart_bitmap.h"

#include <algorithm>
#include <cmath>

#include "chart/core/chart_exception.h"

namespace tarv::chart {
namespace {

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

float Triangle(float x) {
  x = std::fabs(x);
  return x < 1.0f ? 1.0f - x : 0.0f;
}

float Sinc(float t) { return std::sin(t) / t; }

// Zero is answered first because Sinc divides by its argument. Between 1 and 2 on either side the
// curve is negative, about -0.135 at 1.5, so weights and channel sums can be negative too.
float Lanczos3(float x) {
  if (x == 0.0f) return 1.0f;
  if (std::fabs(x) >= 3.0f) return 0.0f;
  constexpr float kPi = 3.14159265358979f;
  return Sinc(kPi * x) * Sinc(kPi * x / 3.0f);
}

// Reflections about 0 and about size - 0.5 repeat every 2 * size - 1 pixels: a
// strongly shrinking Lanczos window reaches far outside a narrow source.
int Fold(long long j, int size) {
  if (j >= 0 && j < size) return static_cast<int>(j);
  // With size 4 the period is 7: j = -2 gives 5 and folds to 2, j = 4 folds to 3. The last pixel
  // is thus repeated at its edge, while the first is not (-1 gives 1).
  const long long period = 2LL * size - 1;
  long long m = ((j % period) + period) % period;
  if (m >= size) m = period - m;
  return static_cast<int>(m);
}

// Removes the 1024 scale, dropping the fraction. Negative Lanczos weights can push a sum below 0
// or above white, and either would spill into the neighbouring channels when packed.
int Clamp255(long long sum) {
  if (sum >= 256LL * 1024) return 255;
  if (sum < 0) return 0;
  return static_cast<int>(sum / 1024);
}

// `step` is the distance between neighbouring samples: 1 walks along a row, a stride walks down a
// column. Only the top byte of `keep` reaches the result; the top bytes of the samples are
// ignored.
std::uint32_t Filtered(const std::vector<Contributor>& list, const std::uint32_t* line,
                       std::ptrdiff_t step, std::uint32_t keep) {
  long long r = 0, g = 0, b = 0;
  for (const Contributor& c : list) {
    const std::uint32_t p = line[c.pixel * step];
    r += static_cast<long long>(c.weight) * Channel(p, 16);
    g += static_cast<long long>(c.weight) * Channel(p, 8);
    b += static_cast<long long>(c.weight) * Channel(p, 0);
  }
  return (keep & 0xFF000000u) | static_cast<std::uint32_t>(Clamp255(r)) << 16 |
         static_cast<std::uint32_t>(Clamp255(g)) << 8 | static_cast<std::uint32_t>(Clamp255(b));
}

}  // namespace

Bitmap32::Bitmap32(int width, int height, std::uint32_t fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

void BlendBitmaps(const PixelView& source, const PixelView& dest, TPoint origin, double percent) {
  // A negative origin moves the source to the edge rather than cropping its left or top part.
  const int ox = std::max(0, origin.x);
  const int oy = std::max(0, origin.y);
  const int w = std::min(source.width, dest.width - ox);
  const int h = std::min(source.height, dest.height - oy);
  if (w <= 0 || h <= 0) return;
  // Percent is the share the destination keeps. With 25, m is 75, and a channel going from 200
  // toward 100 becomes 200 + 75 * -100 / 100 = 125.
  const int m = 100 - std::clamp(Nearest(percent), 0, 100);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* s = source.Row(y);
    std::uint32_t* d = dest.Row(oy + y) + ox;
    for (int x = 0; x < w; ++x) {
      std::uint32_t out = d[x] & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int dc = Channel(d[x], shift);
        const int sc = Channel(s[x], shift);
        out |= static_cast<std::uint32_t>(dc + m * (sc - dc) / 100) << shift;
      }
      d[x] = out;
    }
  }
}

TCListList MakeContributors(int sourceSize, int destSize, bool fast) {
  const float support = fast ? 1.0f : 3.0f;
  auto filter = [fast](float x) { return fast ? Triangle(x) : Lanczos3(x); };
  // Maps the first and last pixels of both sizes onto each other, which is why both sizes must be
  // at least 2: a source of 1 would divide by zero here, a destination of 1 would give scale 0.
  const float scale = static_cast<float>(destSize - 1) / static_cast<float>(sourceSize - 1);
  TCListList lists(static_cast<std::size_t>(std::max(0, destSize)));
  for (int i = 0; i < destSize; ++i) {
    std::vector<Contributor>& list = lists[static_cast<std::size_t>(i)];
    const float c = static_cast<float>(i) / scale;
    // When shrinking, the window widens by 1 / scale so that every source pixel counts. From 9 to
    // 5 pixels scale is 0.5; for i = 1 the fast filter is centred on 2 and weighs pixels 1, 2 and
    // 3 with 256, 512 and 256. The factor `scale` in the weight brings that total back to 1024.
    const float width = scale >= 1.0f ? support : support / scale;
    const long long first = static_cast<long long>(std::floor(c - width));
    const long long last = static_cast<long long>(std::ceil(c + width));
    for (long long j = first; j <= last; ++j) {
      const float d = c - static_cast<float>(j);
      const float w = scale >= 1.0f ? filter(d) : filter(scale * d);
      if (w == 0.0f) continue;
      const float weight = scale >= 1.0f ? w * 1024.0f : w * scale * 1024.0f;
      // Folding can list the same source pixel more than once; Filtered simply adds the entries
      // up.
      list.push_back({Fold(j, sourceSize), Nearest(weight)});
    }
  }
  return lists;
}

void ResampleBitmap(const PixelView& source, const PixelView& dest, bool fast) {
  if (source.width < 2 || source.height <= 1) {
    throw ChartException("SmoothStretch: Source bitmap too small");
  }
  if (dest.width < 2 || dest.height <= 1) {
    throw ChartException("SmoothStretch: Destination bitmap too small");
  }
  const TCListList columns = MakeContributors(source.width, dest.width, fast);
  const TCListList rows = MakeContributors(source.height, dest.height, fast);
  // The first pass fills this completely before the destination is written, and the source is not
  // read after that pass.
  Bitmap32 work(dest.width, source.height);
  const PixelView wv = work.View();
  for (int y = 0; y < source.height; ++y) {
    const std::uint32_t* line = source.Row(y);
    for (int x = 0; x < dest.width; ++x) {
      wv.At(x, y) = Filtered(columns[static_cast<std::size_t>(x)], line, 1, 0xFF000000u);
    }
  }
  for (int x = 0; x < dest.width; ++x) {
    for (int y = 0; y < dest.height; ++y) {
      std::uint32_t& out = dest.At(x, y);
      // `out` is passed in as `keep`, so the destination's own top byte survives the new colour.
      out = Filtered(rows[static_cast<std::size_t>(y)], wv.data + x, wv.stride, out);
    }
  }
}

}  // namespace tarv::chart
