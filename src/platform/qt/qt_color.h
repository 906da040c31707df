#pragma once
// TColor on Qt: system colours come from a QPalette through one table, so a fixed
// palette gives fixed colours (tests) and the user's palette gives the desktop look.
#include <optional>

#include <QColor>
#include <QPalette>

#include "platform/color.h"

namespace tarv {

struct SystemColorRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Palette entry of system colour `index` (0 to 24, and the gradient caption colours
// 27 and 28); empty for other numbers.
std::optional<SystemColorRole> SystemColorRoleOf(int index);

// The colour a TColor stands for: RGB values as they are, system colours from
// `palette` (black for numbers without an entry), clNone transparent and clDefault
// the `ownerColor` the caller passes.
QColor ToQColor(TColor c, const QPalette& palette, const QColor& ownerColor = QColor());
// The same with the application's palette.
QColor ToQColor(TColor c, const QColor& ownerColor = QColor());

// The RGB value of a colour; a fully transparent or an invalid colour is clNone.
TColor ToTColor(const QColor& color);

}  // namespace tarv
