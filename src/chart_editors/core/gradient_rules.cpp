/*
 * Holds the gradient editor's fixed tables and works out its control states. A theme number is a
 * position in the theme table, and a direction number is a position in the name table, so the
 * order of both tables is part of their meaning. Only ApplyGradientTheme changes a gradient;
 * GradientStatesFor just reads one.
 */
#include "chart_editors/core/gradient_rules.h"

namespace tarv::chart {

const std::array<GradientTheme, kGradientThemeCount>& GradientThemes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Each row gives name, start, middle, end, direction and balance. Moving a row changes
  // the number that selects it: "Night" is 6.
  static const std::array<GradientTheme, kGradientThemeCount> themes{{
      {"Caribe Sun", 0xDDDFD2, 0xF50A97, 0x0B80F4, gdTopBottom, 50},
      {"Business", 0xC0C0C0, 0xFFFFFF, 0x808080, gdTopBottom, 50},
      {"Hot", 0x0000FF, clNone, 0x00FFFF, gdTopBottom, 50},
      {"Ace", 0x000000, 0xFF8080, 0x000000, gdBottomTop, 74},
      {"Farm", 0x006AD5, 0xFFFFFF, 0x0062C4, gdBottomTop, 4},
      {"Sea", 0xFFFF80, 0xFF8080, 0x800000, gdBottomTop, 55},
      {"Night", 0xFFFFFF, 0x800040, 0x000000, gdTopBottom, 40},
      {"Space", 0xA50320, 0x800040, 0xFFFFFF, gdFromTopLeft, 50},
      {"Golf", 0x159902, 0xC0C0C0, 0xD9F986, gdTopBottom, 50},
      {"Funky", 0xBD3881, 0x87607A, 0x52EB85, gdTopBottom, 50},
      {"Sunset", 0xB85A06, 0xA7D8AF, 0x001042, gdTopBottom, 50},
      {"Rainbow", 0xA11EE8, 0x0F8355, 0xDD011A, gdTopBottom, 50},
      {"Pastel", 0x247489, 0x9491F6, 0xFD8B9D, gdTopBottom, 50},
      {"Tropical", 0x9A414B, 0x732FF3, 0x20D761, gdTopBottom, 50},
      {"Sea 2", 0x4C031C, 0xBACBE1, 0x291EF9, gdTopBottom, 50},
      {"Desert", 0x265FB7, 0xCE7185, 0x604457, gdTopBottom, 50},
      {"Clear day", 0xFFF3EA, 0xE0E6E9, 0xCEDBFF, gdTopBottom, 50},
  }};
  return themes;
}

void ApplyGradientTheme(TCustomVuzGradient& gradient, int number) {
  // Checked while still an int, since a negative number cast to size_t would become a huge index.
  if (number < 0 || number >= kGradientThemeCount) return;
  const GradientTheme& t = GradientThemes()[static_cast<std::size_t>(number)];
  gradient.SetStartColor(t.start);
  gradient.SetMidColor(t.middle);
  gradient.SetEndColor(t.end);
  gradient.SetDirection(t.direction);
  gradient.SetBalance(t.balance);
}

std::string_view GradientDirectionName(int direction) {
  // The views point at string literals, so a returned name outlives the call. Direction 4 gives
  // "From Center".
  static constexpr std::array<std::string_view, kGradientDirectionCount> names{
      "Top Bottom",   "Bottom Top",       "Left Right", "Right Left",  "From Center",
      "From Top Left", "From Bottom Left", "Radial",     "Diagonal Up", "Diagonal Down"};
  if (direction < 0 || direction >= kGradientDirectionCount) return {};
  return names[static_cast<std::size_t>(direction)];
}

GradientControlStates GradientStatesFor(const TCustomVuzGradient& gradient, bool noEnd) {
  GradientControlStates s;
  s.on = gradient.Visible() || noEnd;
  const TGradientDirection d = gradient.Direction();
  const bool centred =
      d == gdFromCenter || d == gdFromTopLeft || d == gdFromBottomLeft || d == gdRadial;
  // noEnd turns the middle controls on whatever the direction; otherwise the gradient must be
  // visible and its direction not one of the four above.
  s.middle = noEnd || (gradient.Visible() && !centred);
  // Depends on the direction alone, so it can be true while on is false.
  s.radial = d == gdRadial;
  return s;
}

}  // namespace tarv::chart
