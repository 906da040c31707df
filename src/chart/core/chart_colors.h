#pragma once
// Colour routines of the chart engine over the program's colour value (TColor).
// The chart's own markers: clNone (no colour) and clDefault (the owner's colour).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace tarv::chart {

using tarv::TColor;

// The RGB value a colour stands for: system colours from the engine's system colour
// table, every other value as it is.
TColor ColorToRGB(TColor c);

// The system colour table used by ColorToRGB: starts with the classic desktop
// colours; the Qt layer fills it from the palette.
using SystemColorTable = std::array<TColor, kSystemColorCount>;
const SystemColorTable& SystemColors();
void SetSystemColors(const SystemColorTable& colors);

// Three bytes in bitmap order.
struct TRGBTriple {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  friend constexpr bool operator==(const TRGBTriple&, const TRGBTriple&) = default;
};
TRGBTriple ColorToRGBTriple(TColor c);

// Each channel of the resolved colour lowered (at least 0) or raised (at most 255)
// by `amount`.
TColor DarkerColor(TColor c, int amount);
TColor LighterColor(TColor c, int amount);

// The gradient ramp: ((step + 1) / (steps + 1)) ^ (0.5 + 0.015 * balance).
double BalanceFactor(int step, int steps, int balance);

// (red + green + blue) div 3 in all three channels.
TColor GrayOf(TColor rgb);

// The engine's default series palette: 20 built-in colours, red first.
const std::vector<TColor>& DefaultColorPalette();
// The colour at index modulo the palette's length.
TColor DefaultPaletteColor(int index);
void ResetDefaultColorPalette();
// A copy of `colors`, in order; an empty list puts the built-in colours back, so
// the palette is never empty.
void SetDefaultColorPalette(const std::vector<TColor>& colors);

}  // namespace tarv::chart
