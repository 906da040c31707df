/*
 * Helpers for tests of CellStore and its listeners. Fill gives each cell a text naming its
 * original position, so after rows or columns move, ColumnTexts shows where the contents came
 * from. RecordingListener turns notifications into strings kept in call order, which lets a test
 * compare a whole sequence at once.
 */
#pragma once
// A store filled with "c,r" texts and a listener that records what it is told.
#include <string>
#include <vector>

#include "grid/core/cell_store.h"

namespace tarv::grid::fixtures {

inline std::string Name(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }

inline void Fill(CellStore& s, int cols, int rows) {
  s.SetColCount(cols);
  s.SetRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) s.SetCell(c, r, Name(c, r));
  }
}

// The texts of one column from row `first` down.
inline std::vector<std::string> ColumnTexts(const CellStore& s, int col, int first = 0) {
  // The result is empty when first is at or beyond the row count.
  std::vector<std::string> out;
  for (int r = first; r < s.RowCount(); ++r) out.push_back(s.GetCell(col, r));
  return out;
}

class RecordingListener : public TGridListener {
 public:
  // Entries only accumulate here; a test interested in later events has to clear the log itself.
  std::vector<std::string> log;
  void CellsChanged(const TGridRect& r) override {
    log.push_back("cells " + std::to_string(r.Left) + " " + std::to_string(r.Top) + " " +
                  std::to_string(r.Right) + " " + std::to_string(r.Bottom));
  }
  void RowsInserted(int first, int count) override { Add("rows+", first, count); }
  void RowsRemoved(int first, int count) override { Add("rows-", first, count); }
  void ColumnsInserted(int first, int count) override { Add("cols+", first, count); }
  void ColumnsRemoved(int first, int count) override { Add("cols-", first, count); }
  void RowsReordered() override { log.push_back("reordered"); }
  void Reset() override { log.push_back("reset"); }

 private:
  // RowsInserted(2, 3) is logged as "rows+ 2 3".
  void Add(const char* what, int first, int count) {
    log.push_back(std::string(what) + " " + std::to_string(first) + " " + std::to_string(count));
  }
};

}  // namespace tarv::grid::fixtures
