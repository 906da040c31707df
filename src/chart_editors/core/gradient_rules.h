#pragma once
// The gradient editor's plain rules: the 17 colour themes, the direction names and
// which controls are enabled for a gradient.
#include <array>
#include <string_view>

#include "chart/core/chart_look.h"

namespace tarv::chart {

struct GradientTheme {
  std::string_view name;
  TColor start;
  TColor middle;  // clNone: no middle colour
  TColor end;
  TGradientDirection direction;
  int balance;
};

inline constexpr int kGradientThemeCount = 17;
const std::array<GradientTheme, kGradientThemeCount>& GradientThemes();

// Start, middle (none switches the middle off), end, direction and balance, in
// that order; Visible and the radial offsets stay. Nothing for a number outside
// 0 .. 16.
void ApplyGradientTheme(TCustomVuzGradient& gradient, int number);

inline constexpr int kGradientDirectionCount = 10;
// "Top Bottom" .. "Diagonal Down", by direction ordinal; empty outside them.
std::string_view GradientDirectionName(int direction);

// The four linear directions keep a theme selected; the others clear it.
inline bool IsLinearGradientDirection(int direction) { return direction >= 0 && direction < 4; }

struct GradientControlStates {
  bool on = false;      // direction list, colour buttons, "No Middle", Swap, gallery
  bool middle = false;  // "No Middle" and the middle colour button
  bool radial = false;  // the radial offset labels and track bars
};
// An editor made without an end colour keeps its controls on while the gradient is
// invisible; the middle colour does not apply to the centred and radial directions.
GradientControlStates GradientStatesFor(const TCustomVuzGradient& gradient, bool noEnd);

}  // namespace tarv::chart
