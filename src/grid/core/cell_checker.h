#pragma once
// The cell checker a grid consults while it validates an edited cell: it may
// correct the text before the application's handler sees it and mark errors in it
// afterwards. This class passes every text through unchanged; a concrete checker
// overrides Correct and MarkError.
#include <string>
#include <vector>

namespace tarv::grid {

class CellStore;

class TExtStringGridCheck {
 public:
  TExtStringGridCheck() = default;
  TExtStringGridCheck(const TExtStringGridCheck&) = delete;
  TExtStringGridCheck& operator=(const TExtStringGridCheck&) = delete;
  // The grids that hold this checker forget it.
  virtual ~TExtStringGridCheck();

  // Settings for checkers; the grid reads AutoCorrect and AutoMarkError only.
  bool GotoCell = false;
  bool AutoCorrect = false;
  bool AutoMarkError = false;
  bool UseCorrect = false;
  bool UseMarkError = false;

  virtual std::string MarkError(int ACol, int ARow, std::string Value);
  virtual std::string Correct(int ACol, int ARow, std::string Value);
  virtual void StartCheck() {}
  virtual void StopCheck() {}

 private:
  friend class CellStore;
  std::vector<CellStore*> grids_;
};

}  // namespace tarv::grid
