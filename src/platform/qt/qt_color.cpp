#include "platform/qt/qt_color.h"

#include <QGuiApplication>

namespace tarv {
namespace {

constexpr QPalette::ColorGroup A = QPalette::Active;

// Qt has no desktop, caption or border roles: those take the nearest role by use.
constexpr SystemColorRole kRoles[kSystemColorCount] = {
    {A, QPalette::Button},           // clScrollBar
    {A, QPalette::Dark},             // clBackground (desktop)
    {A, QPalette::Highlight},        // clActiveCaption
    {A, QPalette::Mid},              // clInactiveCaption
    {A, QPalette::Window},           // clMenu
    {A, QPalette::Base},             // clWindow
    {A, QPalette::Shadow},           // clWindowFrame
    {A, QPalette::WindowText},       // clMenuText
    {A, QPalette::Text},             // clWindowText
    {A, QPalette::HighlightedText},  // clCaptionText
    {A, QPalette::Button},           // clActiveBorder
    {A, QPalette::Button},           // clInactiveBorder
    {A, QPalette::Mid},              // clAppWorkSpace
    {A, QPalette::Highlight},        // clHighlight
    {A, QPalette::HighlightedText},  // clHighlightText
    {A, QPalette::Button},           // clBtnFace
    {A, QPalette::Dark},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text},  // clGrayText
    {A, QPalette::ButtonText},       // clBtnText
    {A, QPalette::Midlight},         // clInactiveCaptionText
    {A, QPalette::Light},            // clBtnHighlight
    {A, QPalette::Shadow},           // cl3DDkShadow
    {A, QPalette::Midlight},         // cl3DLight
    {A, QPalette::ToolTipText},      // clInfoText
    {A, QPalette::ToolTipBase},      // clInfoBk
};

}  // namespace

std::optional<SystemColorRole> SystemColorRoleOf(int index) {
  // The gradient ends of caption bars.
  if (index == SystemColorIndex(clGradientActiveCaption)) return SystemColorRole{A, QPalette::Link};
  if (index == SystemColorIndex(clGradientInactiveCaption)) return SystemColorRole{A, QPalette::Window};
  if (index < 0 || index >= kSystemColorCount) return std::nullopt;
  return kRoles[index];
}

QColor ToQColor(TColor c, const QPalette& palette, const QColor& ownerColor) {
  if (c == clNone) return QColor(Qt::transparent);
  if (c == clDefault) return ownerColor;
  if (IsSystemColor(c)) {
    std::optional<SystemColorRole> r = SystemColorRoleOf(SystemColorIndex(c));
    if (!r) return QColor(Qt::black);
    QColor q = palette.color(r->group, r->role);
    q.setAlpha(255);
    return q;
  }
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QColor ToQColor(TColor c, const QColor& ownerColor) {
  return ToQColor(c, QGuiApplication::palette(), ownerColor);
}

TColor ToTColor(const QColor& color) {
  if (!color.isValid() || color.alpha() == 0) return clNone;
  return RGBColor(color.red(), color.green(), color.blue());
}

}  // namespace tarv
