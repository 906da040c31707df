#include "platform/qt/qt_color_chooser.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QWidget>

#include "platform/qt/qt_color.h"

namespace tarv {

ColorDialogResult QtColorChooser::Execute(TColor color, const TCustomColors& customColors) {
  const QPalette palette = parent_ ? parent_->palette() : QGuiApplication::palette();
  for (int i = 0; i < kCustomColorCount; ++i) {
    QColorDialog::setCustomColor(i, ToQColor(customColors[static_cast<std::size_t>(i)], palette));
  }
  QColorDialog dialog(ToQColor(color, palette), parent_);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  ColorDialogResult result;
  result.Color = color;
  result.CustomColors = customColors;
  if (dialog.exec() != QDialog::Accepted) return result;
  result.Accepted = true;
  const QColor chosen = dialog.selectedColor();
  result.Color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
  for (int i = 0; i < kCustomColorCount; ++i) {
    const QColor c = QColorDialog::customColor(i);
    // An unreadable custom colour comes back white.
    result.CustomColors[static_cast<std::size_t>(i)] = c.isValid() ? RGBColor(c.red(), c.green(), c.blue()) : clWhite;
  }
  return result;
}

}  // namespace tarv
