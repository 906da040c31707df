/*
 * Passes checked text through unchanged, and on destruction clears the checker of the grids listed
 * in grids_.
 */
#include "grid/core/cell_checker.h"

#include "grid/core/cell_store.h"

namespace tarv::grid {

TExtStringGridCheck::~TExtStringGridCheck() {
  // The loop walks a copy, so a change to grids_ cannot disturb it.
  const std::vector<CellStore*> grids = grids_;
  for (CellStore* grid : grids) grid->SetCellChecker(nullptr);
}

std::string TExtStringGridCheck::MarkError(int, int, std::string Value) { return Value; }

std::string TExtStringGridCheck::Correct(int, int, std::string Value) { return Value; }

}  // namespace tarv::grid
