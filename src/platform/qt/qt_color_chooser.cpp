#include "platform/qt/qt_color_chooser.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QWidget>

#include <memory>
#include <string>

#include "platform/qt/qt_color.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/user_settings.h"
#include "platform/scope_guard.h"

namespace tarv {

ColorDialogResult QtColorChooser::Execute(TColor color, const TCustomColors& customColors) {
  const QPalette palette = parent_ ? parent_->palette() : QGuiApplication::palette();
  // The custom colours are read from the toolkit's store at their first use and
  // written to it as the dialog is destroyed: a store that would hold the dialog is
  // left alone, and the user told once.
  const ToolkitDialogStore store;
  if (const std::string notice = store.Notice(); !notice.empty()) QtPrompt(parent_).Message(notice);
  std::unique_ptr<QColorDialog> made;
  store.Within([&] {
    for (int i = 0; i < kCustomColorCount; ++i) {
      QColorDialog::setCustomColor(i, ToQColor(customColors[static_cast<std::size_t>(i)], palette));
    }
    made = std::make_unique<QColorDialog>(ToQColor(color, palette), parent_);
  });
  const Finally destroy([&] { store.Within([&] { made.reset(); }); });
  QColorDialog& dialog = *made;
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
