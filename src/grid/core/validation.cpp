// Validation of an edited cell: the checker, the application's handler, storing
// and recording the value, or refusing it and reopening the edit.
#include <exception>
#include <optional>
#include <string>

#include "grid/core/cell_store.h"
#include "platform/prompt.h"
#include "platform/ui_language.h"

namespace tarv::grid {
namespace {

// Validating is set for the life of one validation, whatever way it ends.
class ValidatingScope {
 public:
  explicit ValidatingScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Resets to false rather than to an earlier value; ValidateCell returns early while the flag is
  // set, so scopes do not nest.
  ~ValidatingScope() { flag_ = false; }
  ValidatingScope(const ValidatingScope&) = delete;
  ValidatingScope& operator=(const ValidatingScope&) = delete;

 private:
  bool& flag_;
};

// Counts the writes of one cell while a handler runs.
class WriteWatch {
 public:
  WriteWatch(TGridCoord& watch, int& hits, TGridCoord cell) : watch_(watch), hits_(hits) {
    watch_ = cell;
    hits_ = 0;
  }
  // No cell has these coordinates, so writes after the handler match nothing.
  ~WriteWatch() { watch_ = {-1, -1}; }
  bool Hit() const { return hits_ > 0; }
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;

 private:
  TGridCoord& watch_;
  int& hits_;
};

}  // namespace

void CellStore::SetCellChecker(TExtStringGridCheck* checker) {
  if (checker == checker_) return;
  // The link has two sides: the old checker drops this grid before the new one lists it. Null just
  // detaches.
  if (checker_) std::erase(checker_->grids_, this);
  checker_ = checker;
  if (checker_) checker_->grids_.push_back(this);
}

void CellStore::ForceCurrentCell(int col, int row) {
  Col = col;
  Row = row;
  Selection = {col, row, col, row};
}

bool CellStore::IsEditableCell(int col, int row) const {
  if ((Options & goEditing) == 0 && !MouseActions.RangeSelectAndEdit && !forcedEdit_) return false;
  // Of a merged range only the base cell can be edited.
  if (IsMergedCell(col, row) && !IsBaseCell(col, row)) return false;
  bool canEdit = true;
  // The answer starts as yes for CanEditCell to veto; a fixed cell is refused whatever it says.
  CanEditCell(col, row, canEdit);
  bool fixed = false;
  IsFixedCell(col, row, fixed);
  return canEdit && !fixed;
}

void CellStore::SetEditedCellText(int col, int row, std::string_view value) {
  // The column passed in is a real one, while SetEditText expects the displayed one.
  SetEditText(RealToDisplayColumn(col), row, value);
  SetCell(col, row, value);
}

void CellStore::RestoreEditedCell() {
  const int real = RealCol();
  if (real < 0 || real >= StoredColCount() || Row < 0 || Row >= RowCount()) return;
  SetCell(real, Row, EditOrigText);
}

bool CellStore::ValidateCell(std::string_view value) {
  // Without an open edit, or when called again from inside a running validation, the value passes
  // without any check.
  if (!EditActive || Validating) return true;
  EditActive = false;
  bool valid = true;
  {
    ValidatingScope validating(Validating);
    const int c = DisplayToRealColumn(EditCell.X);
    const int r = EditCell.Y;
    // Tested anew before each access, because a handler may have changed the grid's size.
    const auto inGrid = [&] { return c >= 0 && c < StoredColCount() && r >= 0 && r < RowCount(); };
    // The refused edit opens again on its cell.
    const auto reopen = [&] {
      if (Col != EditCell.X || Row != EditCell.Y) ForceCurrentCell(EditCell.X, EditCell.Y);
      // Both flags change before ShowInplaceEdit, so the editor opens in the state of an ordinary
      // edit.
      Validating = false;
      EditActive = true;
      ShowInplaceEdit();
    };
    // An unchanged text skips the checker, the handler and the history.
    if (value != EditStartText) {
      std::optional<std::string> failure;
      try {
        CellChanged(c);
        std::string v(value);
        // Correction comes before the handler, which therefore judges the corrected text; error
        // marking comes after it.
        if (checker_ && checker_->AutoCorrect) v = checker_->Correct(c, r, v);
        bool handlerWrote = false;
        {
          WriteWatch watch(watch_, watchHits_, {c, r});
          if (OnCellValidate) OnCellValidate(c, r, v, valid);
          if (checker_ && checker_->AutoMarkError) v = checker_->MarkError(c, r, v);
          // Must be read before the watch ends, and ahead of the store's own SetCell below.
          handlerWrote = watch.Hit();
        }
        CellsChanged({c, r, c, r});
        if (valid) {
          // A handler that rewrote the cell (or the grid) has the last word.
          if (!handlerWrote && inGrid()) SetCell(c, r, v);
          // Records what the cell now holds, which may be the handler's text instead of v.
          if (undoRedo_ && inGrid()) undoRedo_->RegisterChange(c, r, GetRawCell(c, r), EditOrigText);
        } else if (v != value) {
          // Refused, but the text was altered on the way: the altered text is kept and recorded,
          // and the edit goes on from it.
          HideInplaceEditor();
          if (!handlerWrote && inGrid()) SetCell(c, r, v);
          if (undoRedo_ && inGrid()) undoRedo_->RegisterChange(c, r, GetRawCell(c, r), EditOrigText);
          reopen();
        } else {
          // Refused and unaltered: the cell returns to its starting text and nothing is recorded.
          HideInplaceEditor();
          if (inGrid()) SetCell(c, r, EditStartText);
          reopen();
        }
      } catch (const std::exception& e) {
        failure = e.what();
      } catch (...) {
        failure = std::string(InUiLanguage("Неизвестная ошибка", "Unknown error"));
      }
      if (failure) {
        // A failing handler refuses the value: the old text comes back, once told.
        valid = false;
        // Set again because reopen may have cleared it before failing; validations triggered by
        // the message then return at once.
        Validating = true;
        try {
          HideInplaceEditor();
          if (inGrid()) SetCell(c, r, EditStartText);
          if (prompt_) prompt_->Message(*failure);
          reopen();
        } catch (...) {
          // A failure during recovery is swallowed, and the edit still counts as open.
          EditActive = true;
        }
      }
      // The stored text becomes the new baseline, so validating it again unchanged does not run
      // the handler twice.
      if (inGrid()) EditStartText = GetRawCell(c, r);
    }
    BeginCellEdit(Col, Row);
  }
  return valid;
}

}  // namespace tarv::grid
