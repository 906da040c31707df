#pragma once
// The grid's change history: it records every validated edit (new and old text).
// Reading the items back to undo or redo is up to its user.
#include <deque>
#include <string>

namespace tarv::grid {

class CellStore;

struct TUndoRedoItem {
  int Row = 0;
  int Col = 0;
  std::string Value;
  std::string OrigValue;
};

class TExtGridUndoRedo {
 public:
  TExtGridUndoRedo() = default;
  TExtGridUndoRedo(const TExtGridUndoRedo&) = delete;
  TExtGridUndoRedo& operator=(const TExtGridUndoRedo&) = delete;
  ~TExtGridUndoRedo();

  // With MaxLevel above 0 and that many items kept, the oldest goes first.
  void RegisterChange(int col, int row, std::string value, std::string origValue);

  const std::deque<TUndoRedoItem>& Items() const { return items_; }
  int Level() const { return level_; }
  int MaxLevel = 0;  // 0: no limit

  // The grid it serves; set by CellStore::SetUndoRedo, cleared when either goes.
  CellStore* Grid() const { return grid_; }

 private:
  friend class CellStore;
  std::deque<TUndoRedoItem> items_;
  int level_ = 0;
  CellStore* grid_ = nullptr;
};

}  // namespace tarv::grid
