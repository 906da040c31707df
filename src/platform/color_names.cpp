/*
 * Translates colour identifiers to values and back by walking one constant table from its start,
 * in both directions.
 */
#include "platform/color_names.h"

#include "platform/string_list.h"

namespace tarv {
namespace {

// The order matters: ColorIdents hands it out as it stands, and ColorToIdent returns the first
// match. The array length is fixed by kColorIdentCount, so a new entry needs that count raised;
// too many entries do not compile, too few leave blank ones at the end.
constexpr std::array<TColorIdent, kColorIdentCount> kIdents = {{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clNone", clNone},
}};

}  // namespace

const std::array<TColorIdent, kColorIdentCount>& ColorIdents() { return kIdents; }

// Takes the whole text as the name: surrounding blanks or a number in place of a name give no
// value.
std::optional<TColor> IdentToColor(std::string_view ident) {
  for (const TColorIdent& c : kIdents) {
    if (SameTextAscii(c.Name, ident)) return c.Value;
  }
  return std::nullopt;
}

// Compares all 32 bits, so clWindowText is not found as clBlack even where both look the same on
// screen.
std::optional<std::string_view> ColorToIdent(TColor color) {
  for (const TColorIdent& c : kIdents) {
    if (c.Value == color) return c.Name;
  }
  return std::nullopt;
}

}  // namespace tarv
