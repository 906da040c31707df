#pragma once
// An integer rectangle as the drawing routines take it: Right and Bottom lie just
// outside (a rectangle (0, 0, 10, 10) covers pixels 0 to 9 in both directions).
namespace tarv {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace tarv
