#pragma once
// Floating windows that the window manager minimises on their own.
#include <QWidget>

namespace tarv {

// Marks the shown top-level `window` as transient for its application's window
// group rather than for the one window it floats over. The window manager then keeps
// it above the program's windows all the same and hides it with them, but minimises
// it alone: a window transient for the main window takes the main window with it.
// The window system writes the owner again at every show, so callers mark the window
// after each one. X11 only; elsewhere, and for a window not shown, nothing happens.
void FloatOverWindowGroup(QWidget& window);

}  // namespace tarv
