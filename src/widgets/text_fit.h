#pragma once
// The room a text control needs to show its whole text, in the font and style it
// is drawn with: designed forms place their controls at fixed pixels, and the
// texts come from this system's fonts and from either language.
class QWidget;

namespace tarv::widgets {

// The width a text control (label, button, check box, radio button, combo box,
// group box) needs for its whole text, 0 for other widgets. A combo box's items
// count only up to 40 of them (longer lists, such as font names, are chosen from
// their drop-down) unless `everyItem` is set.
int NeededTextWidth(const QWidget* control, bool everyItem = false);

// The width a window needs to show its caption whole in its title bar: the caption
// in the bold title font, centred between the icon's and the buttons' room on either
// side, as window managers that centre captions draw it.
int NeededCaptionWidth(const QWidget* window);

}  // namespace tarv::widgets
