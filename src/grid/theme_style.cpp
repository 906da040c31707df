/*
 * Turns a theme class, part and state into Qt style primitives, painted through the widget's own
 * QStyle. Each branch fills a style option from the widget, adjusts its state flags to the state
 * passed in, and draws a panel, an indicator or a progress bar piece. A class name that matches no
 * branch draws nothing.
 */
#include "grid/theme_style.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace tarv::grid {

// The whole name is compared, so "windowsvista" counts as themed, while "Windows" in any letter
// case does not.
bool ThemeStyle::IsThemeActive() const {
  return widget_.style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

void ThemeStyle::DrawThemeBackground(QPainter& painter, const char* themeClass, int part, int state,
                                     const QRect& r) const {
  QStyle* style = widget_.style();
  if (std::strcmp(themeClass, "button") == 0) {
    QStyleOptionButton o;
    o.initFrom(&widget_);
    o.rect = r;
    // initFrom copies the widget's live hover and focus; they are cleared so that just the state
    // asked for shows.
    o.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    // States 5 to 8 fold onto 1 to 4: 6 gives (6 - 1) % 4 + 1 = 2, hot. The checked flag is read
    // from the unfolded state below.
    const int s = (state - 1) % 4 + 1;  // 1 normal, 2 hot, 3 pressed, 4 disabled
    if (s == 4) {
      o.state &= ~QStyle::State_Enabled;
    } else {
      o.state |= QStyle::State_Enabled;
    }
    if (s == 2) o.state |= QStyle::State_MouseOver;
    if (s == 3) o.state |= QStyle::State_Sunken;
    if (part == 1) {
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &painter, &widget_);
      return;
    }
    o.state |= state >= 5 ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(part == 2 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o,
                         &painter, &widget_);
    return;
  }
  if (std::strcmp(themeClass, "combobox") == 0) {
    QStyleOption o;
    o.initFrom(&widget_);
    o.rect = r;
    if (state == 2) o.state |= QStyle::State_MouseOver;
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &painter, &widget_);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &painter, &widget_);
    return;
  }
  if (std::strcmp(themeClass, "spin") == 0) {
    // Parts 1 up, 2 down, 3 right, 4 left; states 1 normal, 2 hot, 3 pressed, 4 disabled.
    QStyleOption o;
    o.initFrom(&widget_);
    o.rect = r;
    o.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Sunken);
    if (state == 4) o.state &= ~QStyle::State_Enabled;
    if (state == 2) o.state |= QStyle::State_MouseOver;
    if (state == 3) o.state |= QStyle::State_Sunken;
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &painter, &widget_);
    // Listed in part order, since the clamped part minus 1 is the index: part 3 takes the right
    // arrow.
    static constexpr QStyle::PrimitiveElement kArrows[] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                           QStyle::PE_IndicatorArrowRight, QStyle::PE_IndicatorArrowLeft};
    style->drawPrimitive(kArrows[std::clamp(part, 1, 4) - 1], &o, &painter, &widget_);
    return;
  }
  if (std::strcmp(themeClass, "Progress") == 0) {
    QStyleOptionProgressBar o;
    o.initFrom(&widget_);
    o.rect = r;
    o.minimum = 0;
    o.maximum = 100;
    // The chunk is drawn as a full bar, so its length comes from r, not from a percentage.
    o.progress = part == 3 ? 100 : 0;
    style->drawControl(part == 3 ? QStyle::CE_ProgressBarContents : QStyle::CE_ProgressBarGroove, &o,
                       &painter, &widget_);
  }
}

}  // namespace tarv::grid
