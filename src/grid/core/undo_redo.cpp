/*
 * Keeps a history of cell edits, limited by MaxLevel, and unlinks itself from its grid on
 * destruction.
 */
#include "grid/core/undo_redo.h"

#include "grid/core/cell_store.h"

namespace tarv::grid {

TExtGridUndoRedo::~TExtGridUndoRedo() {
  // Otherwise the grid would keep a pointer to a destroyed history.
  if (grid_) grid_->undoRedo_ = nullptr;
}

void TExtGridUndoRedo::RegisterChange(int col, int row, std::string value, std::string origValue) {
  if (MaxLevel > 0) {
    while (static_cast<int>(items_.size()) >= MaxLevel) items_.pop_front();
  }
  items_.push_back({row, col, std::move(value), std::move(origValue)});
  level_ = static_cast<int>(items_.size());
}

}  // namespace tarv::grid
