#pragma once
// The colour scheme of a curve set: how every curve of the graph view is coloured
// (an interpolated palette, one constant colour or random colours) and the single
// colours that may override the line, the pointer fill and the pointer outline.
// The twelve integers of the scheme are its settings-file text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/supermath.h"
#include "platform/color.h"

namespace tarv {

namespace colormode {
inline constexpr std::int32_t Interpolate = 0;
inline constexpr std::int32_t Constant = 1;
inline constexpr std::int32_t Random = 2;
}  // namespace colormode

struct MultigraphScheme {
  TColor PaletteMin = 0x0000FF;
  TColor PaletteThird = 0x00FFFF;
  TColor PaletteTwoThirds = 0x008000;
  TColor PaletteMax = 0xFF0000;
  TColor ConstantColor = 0;
  std::uint8_t LineOneColor = 0;
  std::uint8_t PointerOneColor = 1;
  std::uint8_t BorderOneColor = 0;
  TColor LineColor = 0;
  TColor BorderColor = 0;
  TColor PointerColor = 0xFFFFFF;
  std::int32_t ColorMode = colormode::Interpolate;

  friend bool operator==(const MultigraphScheme&, const MultigraphScheme&) = default;
};

// Twelve signed decimals joined by single blanks, in field order.
std::string MultigraphParamsToText(const MultigraphScheme& scheme);
// Sets the twelve fields from a text of at least twelve integers (further ones are
// ignored; each flag takes the low byte of its integer). Fewer change nothing and
// give false.
bool ParseMultigraphParams(MultigraphScheme& scheme, std::string_view text);

// The random colours of one curve set: drawn once from the program's generator and
// kept; the table grows on demand, so any number of curves has its colour.
class RandomColorTable {
 public:
  // The first `initial` entries are drawn at once.
  explicit RandomColorTable(std::size_t initial = kInitialEntries);
  static constexpr std::size_t kInitialEntries = 10001;

  TColor At(std::size_t i);
  std::size_t size() const { return colors_.size(); }

 private:
  std::vector<TColor> colors_;
};

// The program's one generator of random colours, seeded once per run; tests seed it.
void SeedRandomColors(std::uint32_t seed);
// A random integer in [0, 2147483647).
std::int32_t NextRandomColor();

// One colour per curve for `n` curves (Interpolate: entries 0 .. n - 1 of the
// palette ramp; Constant: ConstantColor; Random: the table). Another mode keeps the
// entries `colors` holds (new ones 0). `toRGB` turns system colours into plain
// ones for the ramp (identity when empty).
void ComputeCurveColors(const MultigraphScheme& scheme, int n, RandomColorTable& random,
                        arofintM& colors, const std::function<TColor(TColor)>& toRGB = {});

// What one curve takes from the scheme: line colour, pointer outline and fill.
struct CurveLook {
  TColor line = 0;
  TColor border = 0;
  TColor pointer = 0;
};
CurveLook CurveLookOf(const MultigraphScheme& scheme, TColor curveColor);

}  // namespace tarv
