// The keyboard of an item view whose cell editor is open.
#pragma once

class QAbstractItemView;

namespace tarv {

// A click on a view's scroll bar gives the keyboard to the view itself (the
// toolkit hands it to the first parent that takes click focus), and so does the
// focus coming back from another control or window: the next key would then move
// the view's current cell and end the edit behind the user's back. While an editor
// is open and shown in the view, the keyboard goes back to it instead.
void KeepKeysInOpenEditor(QAbstractItemView& view);

}  // namespace tarv
