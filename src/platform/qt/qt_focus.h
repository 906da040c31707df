// Where the keyboard went when a cell editor lost it.
#pragma once

#include <Qt>

class QWidget;

namespace tarv {

// Whether `w` is `root` or lies within it, also in the windows a control opens for
// itself (a list's popup, an editor's own menu).
bool WithinWidget(const QWidget* w, const QWidget* root);

// Whether a cell editor's focus-out (`reason`, the keyboard now with `now`) takes the
// keyboard from its edit to another control or another window (another application
// too). A popup does not: the editor's own list or menu, or a menu of the window,
// whose command ends the edit itself before it runs. Nor does the grid `owner` (which
// hands the keyboard back to its open editor), the editor within it included.
bool KeyboardLeftEdit(Qt::FocusReason reason, const QWidget* now, const QWidget* owner);

}  // namespace tarv
