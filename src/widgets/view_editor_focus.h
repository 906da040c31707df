// The keyboard of an item view whose cell editor is open.
#pragma once

class QAbstractItemView;

namespace tarv {

// A click on a view's scroll bar gives the keyboard to the view itself (the
// toolkit hands it to the first parent that takes click focus), and so does the
// focus coming back from another control or window: the next key would then move
// the view's current cell and end the edit behind the user's back. While an editor
// is open, even with its cell scrolled out of sight, the keyboard goes back to it.
void KeepKeysInOpenEditor(QAbstractItemView& view);

}  // namespace tarv
