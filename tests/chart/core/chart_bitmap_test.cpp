/*
 * Checks the blending of one bitmap into another and the resampling of a bitmap to a new size, on
 * small bitmaps of known colours. Pixels are packed 32-bit values that are compared whole or
 * channel by channel. For resampling, the lists of contributing source pixels are also tested on
 * their own, since each target pixel is built from one of them.
 */
#include "chart/core/chart_bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/core/chart_exception.h"

namespace tarv::chart {
namespace {

// Channels must lie in 0..255, as nothing is masked and a larger value would spill into its
// neighbour. Rgb(200, 100, 0) gives 0xFFC86400.
constexpr std::uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b);
}

// The percentage is the share of the target that stays. The expected numbers fit a whole
// percentage and a step cut towards zero: for 25.4, green moves from 100 by 75% of -50, so -37, to
// 63.
TEST(BlendBitmaps, PercentRunsFromSourceToUnchangedDestAndIsClamped) {
  struct Case {
    double percent;
    std::uint32_t expected;
  } cases[] = {
      {100, Rgb(200, 100, 0)}, {0, Rgb(0, 50, 255)},   {50, Rgb(100, 75, 127)},
      {150, Rgb(200, 100, 0)}, {-20, Rgb(0, 50, 255)}, {25.4, Rgb(50, 63, 191)},
  };
  for (const Case& c : cases) {
    Bitmap32 source(2, 2, Rgb(0, 50, 255));
    Bitmap32 dest(2, 2, Rgb(200, 100, 0));
    BlendBitmaps(source.View(), dest.View(), {0, 0}, c.percent);
    EXPECT_EQ(dest.Pixel(1, 1), c.expected) << c.percent;
  }
}

TEST(BlendBitmaps, OriginPlacesTheSourceAndTheAreaStopsAtTheDestEdge) {
  Bitmap32 source(3, 3, Rgb(9, 9, 9));
  Bitmap32 dest(4, 4, Rgb(1, 1, 1));
  BlendBitmaps(source.View(), dest.View(), {2, -5}, 0);
  // A negative origin counts as 0; two columns fit.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool blended = x >= 2 && y < 3;
      EXPECT_EQ(dest.Pixel(x, y), blended ? Rgb(9, 9, 9) : Rgb(1, 1, 1)) << x << "," << y;
    }
  }
  Bitmap32 untouched = dest;
  // Column 4 is just past the last one, so no area is left and nothing may change.
  BlendBitmaps(source.View(), dest.View(), {4, 0}, 0);
  EXPECT_EQ(dest, untouched);
}

// Both sides of both bitmaps need at least 2 pixels; the tests below use 2 and succeed.
TEST(ResampleBitmap, RefusesBitmapsTooSmall) {
  struct Case {
    int sw, sh, dw, dh;
    const char* message;
  } cases[] = {
      {1, 5, 5, 5, "SmoothStretch: Source bitmap too small"},
      {5, 1, 5, 5, "SmoothStretch: Source bitmap too small"},
      {5, 5, 1, 5, "SmoothStretch: Destination bitmap too small"},
      {5, 5, 5, 1, "SmoothStretch: Destination bitmap too small"},
  };
  for (const Case& c : cases) {
    Bitmap32 s(c.sw, c.sh), d(c.dw, c.dh);
    try {
      ResampleBitmap(s.View(), d.View(), false);
      ADD_FAILURE() << "no failure";
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ResampleBitmap, ContributorsStayInsideTheSourceForEverySize) {
  struct Case {
    int source, dest;
  } cases[] = {{2, 2}, {2, 50}, {3, 40}, {100, 2}, {1000, 3}, {7, 5}, {2, 3}};
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      const TCListList lists = MakeContributors(c.source, c.dest, fast);
      ASSERT_EQ(static_cast<int>(lists.size()), c.dest);
      for (const auto& list : lists) {
        // An empty list would leave its target pixel without any colour to build on.
        EXPECT_FALSE(list.empty());
        for (const Contributor& k : list) {
          EXPECT_GE(k.pixel, 0) << c.source << "->" << c.dest;
          EXPECT_LT(k.pixel, c.source) << c.source << "->" << c.dest;
        }
      }
    }
  }
}

TEST(ResampleBitmap, SameSizeTriangleCopiesAndUniformStaysUniform) {
  Bitmap32 source(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) source.SetPixel(x, y, Rgb(x * 60, y * 100, 7));
  }
  Bitmap32 copy(4, 3);
  // At equal size the triangle has weight 1 on the pixel itself and 0 on its neighbours, so the
  // copy is exact.
  ResampleBitmap(source.View(), copy.View(), true);
  EXPECT_EQ(copy, source);

  // A narrow source enlarged with Lanczos-3 reaches far outside it; the weights
  // are not normalised, so a uniform colour moves by a few steps.
  Bitmap32 flat(2, 2, Rgb(100, 150, 200));
  Bitmap32 big(40, 30);
  ResampleBitmap(flat.View(), big.View(), false);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t p = big.Pixel(x, y);
      EXPECT_LE(std::abs(static_cast<int>((p >> 16) & 0xFF) - 100), 4);
      EXPECT_LE(std::abs(static_cast<int>((p >> 8) & 0xFF) - 150), 4);
      EXPECT_LE(std::abs(static_cast<int>(p & 0xFF) - 200), 4);
    }
  }
}

TEST(ResampleBitmap, ShrinkingAveragesAndChannelsStayInRange) {
  // Black and white columns shrink to grey; Lanczos overshoot is cut at 0 and 255.
  Bitmap32 stripes(64, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 64; ++x) stripes.SetPixel(x, y, x % 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0));
  }
  Bitmap32 small(4, 2);
  ResampleBitmap(stripes.View(), small.View(), true);
  // Each target column covers 16 stripes, half black and half white, so about 128. The outer
  // columns are left out because their filter reaches past the edge.
  for (int x = 1; x < 3; ++x) {
    const int r = static_cast<int>((small.Pixel(x, 0) >> 16) & 0xFF);
    EXPECT_NEAR(r, 128, 12) << x;
  }
}

}  // namespace
}  // namespace tarv::chart
