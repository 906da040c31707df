#pragma once
// A toolbar button as the windows create them: design name, hint, glyph, and the
// height of the designed toolbars.
#include <QStyle>

class QToolButton;
class QWidget;

namespace tarv {

QToolButton* NewToolButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon);

}  // namespace tarv
