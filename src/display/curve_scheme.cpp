/*
 * Gives the curves of a set their colours and turns the scheme into its settings text and back.
 * ComputeCurveColors fills one colour per curve according to the mode; CurveLookOf then settles,
 * for a single curve, which parts take that colour and which take a fixed one. Random colours come
 * from one generator shared by the whole program, and a RandomColorTable keeps what it drew, so a
 * curve has the same colour at every recomputation with the same table.
 */
#include "display/curve_scheme.h"

#include <array>
#include <random>

#include "model/number_text.h"

namespace tarv {

namespace {

std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

std::string MultigraphParamsToText(const MultigraphScheme& s) {
  // This order is the text format: ParseMultigraphParams reads the same positions, so both change
  // together.
  const std::array<std::int64_t, 12> v{s.PaletteMin,    s.PaletteThird,   s.PaletteTwoThirds,
                                       s.PaletteMax,    s.ConstantColor,  s.LineOneColor,
                                       s.PointerOneColor, s.BorderOneColor, s.LineColor,
                                       s.BorderColor,   s.PointerColor,   s.ColorMode};
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += ' ';
    out += std::to_string(v[i]);
  }
  return out;
}

bool ParseMultigraphParams(MultigraphScheme& s, std::string_view text) {
  arofintM v;
  SplitInts(text, 0, v);
  // Checked before the first assignment, so a short text leaves the scheme untouched.
  if (v.size() < 12) return false;
  // Keeps the low byte: 256 becomes 0 (off), -1 becomes 255 (on).
  const auto byte = [](std::int32_t x) { return static_cast<std::uint8_t>(x & 0xFF); };
  s.PaletteMin = v[0];
  s.PaletteThird = v[1];
  s.PaletteTwoThirds = v[2];
  s.PaletteMax = v[3];
  s.ConstantColor = v[4];
  s.LineOneColor = byte(v[5]);
  s.PointerOneColor = byte(v[6]);
  s.BorderOneColor = byte(v[7]);
  s.LineColor = v[8];
  s.BorderColor = v[9];
  s.PointerColor = v[10];
  s.ColorMode = v[11];
  return true;
}

void SeedRandomColors(std::uint32_t seed) { Generator().seed(seed); }

std::int32_t NextRandomColor() {
  std::uniform_int_distribution<std::int32_t> d(0, 2147483646);
  return d(Generator());
}

RandomColorTable::RandomColorTable(std::size_t initial) {
  colors_.reserve(initial);
  for (std::size_t i = 0; i < initial; ++i) colors_.push_back(NextRandomColor());
}

// Fills every entry up to i: index 10005 in a table of 10001 draws five more. Entries already
// drawn never change.
TColor RandomColorTable::At(std::size_t i) {
  while (colors_.size() <= i) colors_.push_back(NextRandomColor());
  return colors_[i];
}

void ComputeCurveColors(const MultigraphScheme& s, int n, RandomColorTable& random,
                        arofintM& colors, const std::function<TColor(TColor)>& toRGB) {
  if (n < 0) n = 0;
  // Keeps the entries that still fit, which an unknown mode relies on.
  colors.resize(static_cast<std::size_t>(n), 0);
  switch (s.ColorMode) {
    case colormode::Interpolate: {
      const auto rgb = [&](TColor c) { return toRGB ? toRGB(c) : c; };
      const std::array<std::int32_t, 4> anchors{rgb(s.PaletteMin), rgb(s.PaletteThird),
                                                rgb(s.PaletteTwoThirds), rgb(s.PaletteMax)};
      arofintM ramp;
      ColorRamp(n, anchors, ramp);
      for (int i = 0; i < n; ++i) colors[i] = ramp[i];
      break;
    }
    case colormode::Constant:
      for (auto& c : colors) c = s.ConstantColor;
      break;
    case colormode::Random:
      for (int i = 0; i < n; ++i) colors[i] = random.At(static_cast<std::size_t>(i));
      break;
    default:
      break;
  }
}

// The initialisers follow CurveLook's order: line, border, pointer. With the default scheme the
// line and outline follow the curve and the fill is white.
CurveLook CurveLookOf(const MultigraphScheme& s, TColor curveColor) {
  return {s.LineOneColor != 0 ? s.LineColor : curveColor,
          s.BorderOneColor != 0 ? s.BorderColor : curveColor,
          s.PointerOneColor != 0 ? s.PointerColor : curveColor};
}

}  // namespace tarv
