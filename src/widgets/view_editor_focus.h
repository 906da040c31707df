// The keyboard of an item view whose cell editor is open.
#pragma once

#include <functional>

class QAbstractItemView;
class QEvent;
class QWidget;

namespace tarv {

// A click on a view's scroll bar gives the keyboard to the view itself (the
// toolkit hands it to the first parent that takes click focus), and so does the
// focus coming back from another control or window: the next key would then move
// the view's current cell and end the edit behind the user's back. While an editor
// is open, even with its cell scrolled out of sight, the keyboard goes back to it.
void KeepKeysInOpenEditor(QAbstractItemView& view);

// The keyboard leaving a view's open cell editor for another control or another
// window ends its edit as Enter does, as it does in the program's grids: for the
// delegate's event filter, on the editor's focus-out. `end` runs once the focus has
// settled elsewhere (a question the ending asks, or a refused value reopening the
// editor, must not meet a focus change half made). A popup (the editor's list or
// menu) and the view (which hands the keyboard back) keep the edit. True for any
// focus-out of the editor: the delegate's own handling is not wanted then.
bool EndEditOnFocusLoss(QAbstractItemView& view, QWidget& editor, const QEvent& event, std::function<void()> end);

}  // namespace tarv
