#pragma once
// Where the windows that accompany the main window open: beside its client area,
// never over its menu and tool bar, and below its own questions.
class QWidget;

namespace tarv {

// Moves `window` (a tool window of the main window `main`) to the top right of the
// main window's client area, kept on the screen. Without a main window nothing
// moves.
void PlaceBesideClientArea(QWidget& window, const QWidget* main);

}  // namespace tarv
