/*
 * Resolves colour values to RGB and derives darker, lighter and grey variants, gradient ramp
 * factors and series colours from them. Two program-wide tables stand behind this: the system
 * colours, read through ColorToRGB, and the default palette, read by index. Both start from
 * built-in constants, are created on first use and can be replaced at run time, which affects
 * later lookups but not colours already resolved.
 */
#include "chart/core/chart_colors.h"

#include <algorithm>
#include <cmath>

namespace tarv::chart {
namespace {

// Entry i is what ColorToRGB returns for system colour index i until SetSystemColors replaces the
// table, so the order matters. Red is in the low byte.
constexpr SystemColorTable kClassicSystemColors = {
    0xC8D0D4, 0x984E00, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000,
    0x000000, 0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A,
    0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF,
    0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF};

constexpr TColor kBuiltInPalette[] = {
    0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF, 0x808080, 0xFF00FF,
    0x808000, 0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xC0C0C0,
    0xFFFF00, 0x000000, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

SystemColorTable& SystemTable() {
  static SystemColorTable table = kClassicSystemColors;
  return table;
}

std::vector<TColor>& Palette() {
  static std::vector<TColor> palette(std::begin(kBuiltInPalette), std::end(kBuiltInPalette));
  return palette;
}

}  // namespace

TColor ColorToRGB(TColor c) {
  if (!IsSystemColor(c)) return c;
  const int i = SystemColorIndex(c);
  // An index past the end of the table resolves to black instead of reading beyond it.
  return i < kSystemColorCount ? SystemTable()[static_cast<std::size_t>(i)] : clBlack;
}

const SystemColorTable& SystemColors() { return SystemTable(); }
void SetSystemColors(const SystemColorTable& colors) { SystemTable() = colors; }

TRGBTriple ColorToRGBTriple(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return {static_cast<std::uint8_t>(GetBValue(rgb)), static_cast<std::uint8_t>(GetGValue(rgb)),
          static_cast<std::uint8_t>(GetRValue(rgb))};
}

TColor DarkerColor(TColor c, int amount) {
  const TColor rgb = ColorToRGB(c);
  // A negative amount must not wrap a channel either.
  auto down = [amount](int v) {
    // Computed in 64 bits because subtracting a large negative amount would overflow an int. 200
    // less 50 is 150, 30 less 50 is 0, and 200 less -100 stops at 255.
    return v > amount ? static_cast<int>(std::min<long long>(255, 0LL + v - amount)) : 0;
  };
  return RGBColor(down(GetRValue(rgb)), down(GetGValue(rgb)), down(GetBValue(rgb)));
}

TColor LighterColor(TColor c, int amount) {
  const TColor rgb = ColorToRGB(c);
  auto up = [amount](int v) { return static_cast<int>(std::clamp<long long>(0LL + v + amount, 0, 255)); };
  return RGBColor(up(GetRValue(rgb)), up(GetGValue(rgb)), up(GetBValue(rgb)));
}

double BalanceFactor(int step, int steps, int balance) {
  // Balance 50 gives the exponent 1.25: step 0 of 3 yields 0.25 ^ 1.25, about 0.177. Step equal to
  // steps yields 1 for every balance.
  return std::pow((step + 1.0) / (steps + 1.0), 0.5 + 0.015 * balance);
}

TColor GrayOf(TColor rgb) {
  // The channels are read directly, without ColorToRGB, so a system colour has to be resolved by
  // the caller first.
  const int g = (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3;
  return RGBColor(g, g, g);
}

// Refers to the live palette: later changes show through it, but iterators and references to its
// elements may not survive them.
const std::vector<TColor>& DefaultColorPalette() { return Palette(); }

TColor DefaultPaletteColor(int index) {
  const std::vector<TColor>& p = Palette();
  const long long n = static_cast<long long>(p.size());
  // C++ remainders take the sign of the index, so n is added before the second modulo: with 20
  // colours, -1 becomes 19. The length must be signed for this, and it is never 0 because an empty
  // palette is refused.
  return p[static_cast<std::size_t>(((index % n) + n) % n)];
}

void ResetDefaultColorPalette() {
  Palette().assign(std::begin(kBuiltInPalette), std::end(kBuiltInPalette));
}

void SetDefaultColorPalette(const std::vector<TColor>& colors) {
  if (colors.empty()) {
    ResetDefaultColorPalette();
  } else {
    Palette() = colors;
  }
}

}  // namespace tarv::chart
