#pragma once
// Where the windows that accompany the main window open: beside its client area,
// never over its menu and tool bar, and below its own questions.
#include <QMargins>
#include <QRect>
#include <optional>
#include <vector>

class QApplication;
class QObject;
class QWidget;

namespace tarv {

// Moves `window` (a tool window of the main window `main`) to the top right of the
// main window's client area, kept on the screen. Without a main window nothing
// moves.
void PlaceBesideClientArea(QWidget& window, const QWidget* main);

// Where a window of frame size `size` opens so that the main window (`main`, its
// frame) stays uncovered: beside it on the right, the left, below or above, the
// first side where the free screen area `free` holds it whole, level with the main
// window's top (or left) as far as the screen allows. With no such side, the side
// with the most room, when that holds at least `minimum`: the window is narrowed
// or lowered to it. None when no side has that room.
std::optional<QRect> PlaceOutsideMainWindow(const QRect& free, const QRect& main, QSize size, QSize minimum);

// Where a window of frame size `size` covers least of `keep` on the free screen
// area `free`: none of it where some side of `keep` has room, else the least area.
// Inside `preferred` (the screen below the main window's bars) when that holds the
// window. A window larger than the area is cut to it.
QRect PlaceOffArea(const QRect& free, const QRect& preferred, const QRect& keep, QSize size);
// The same for areas in order of importance: of the places tried, the one that
// covers least of the first, then of the second among those, and so on.
QRect PlaceOffAreas(const QRect& free, const QRect& preferred, const std::vector<QRect>& keep, QSize size);

// A frame rectangle kept from an earlier run moved onto the free area, and cut to
// it when larger. An empty area leaves it as it is.
QRect ClampToArea(const QRect& frame, const QRect& free);

// The client rectangle (global) of a window whose frame adds `margins` to it, moved
// and cut so that the frame lies within the free area `free`. An empty area leaves
// it as it is.
QRect ClientWithinArea(const QRect& client, const QMargins& margins, const QRect& free);

// Brings `window` (shown, not maximised) back within its screen's free area when its
// frame reaches past it: moved, and cut to the area, its least size with it, when
// its contents ask for more than the screen has. Returns whether it changed.
bool KeepWithinScreen(QWidget& window);

// Every window of `app` stays within its screen's free area: each time it shows, its
// frame appears or it grows (a longer text, a language, a connected instrument), it
// is kept there by KeepWithinScreen. A move the user makes once the frame is known is
// left alone. Returns the watcher (the application owns it; deleting it ends the rule).
QObject* KeepWindowsOnScreen(QApplication& app);

// Moves (and, where the room asks, narrows) `window` beside the main window `main`
// on the screen area `free`; where no side of the main window has room for it, off
// `keep` (global; the parts of the main window it is not to cover, the most
// important first) below the main window's bars as far as it can, or without
// `keep` beside the client area as PlaceBesideClientArea does.
// `least`: the least size of the window's client area it opens at beside the main
// window (none: its minimum size).
void PlaceBesideMainWindow(QWidget& window, const QWidget* main, const QRect& free,
                           const std::vector<QRect>& keep = {}, QSize least = {});

}  // namespace tarv
