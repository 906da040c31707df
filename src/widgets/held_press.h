#pragma once
// A button pressed by the mouse whose release never reaches it stays drawn down: a
// modal window opened between the press and the release takes the release, a
// window deactivated, hidden or under a popup that took the mouse sends it
// elsewhere. The press ends then, as a release off the button ends it: no click,
// the button drawn up, and its next press a press like any other.
class QApplication;
class QObject;

namespace tarv {

// Ends such presses on the application's push, tool, check and radio buttons from
// now on; the watch is a child of `app`.
QObject* EndPressesLeftWithoutRelease(QApplication& app);

}  // namespace tarv
