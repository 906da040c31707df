#pragma once
// The grid's clipboard text: the tab text of a copied rectangle, the paste of a
// tab/line text, the size of a text block and the smart fill of a selection. The
// clipboard itself belongs to the widget; these work on the store alone. Columns
// given are displayed ones; cells are read and written on their real columns.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "grid/core/cell_store.h"

namespace tarv::grid {

// The paste events of the widget; unset ones allow every field.
struct TPasteEvents {
  std::function<void(int ACol, int ARow, std::string& Value, bool& Allow)> BeforePasteCell;
  std::function<void(int ACol, int ARow, std::u16string& Value, bool& Allow)> BeforePasteWideCell;
  // Writes one pasted tab-text field at (displayed column, row); unset: the store's
  // SetCell on the real column.
  std::function<void(int col, int row, const std::string& value)> SetPastedCell;
};

// Whether a paste may write (real column, row): editing on (or RangeSelectAndEdit,
// or FillingSelection), a base cell, CanEditCell and not IsFixedCell.
bool ClipboardWritable(const CellStore& grid, int realCol, int row);

// The tab text of `rect` (displayed columns): fields joined by TAB, each row of a
// multi-row rectangle ended by CR LF, a one-row copy without line break. With
// `disjunct` only selected rows (columns) take part.
std::string ClipboardTabText(const CellStore& grid, const TGridRect& rect, bool disjunct);

// Clipboard text of this system ends lines with LF: a text without CR gets CR LF for
// every LF outside double quotes. A text holding a CR is kept as it is.
std::string ClipboardTextToCrLf(std::string_view text);

// Columns (X) and rows (Y) of a tab/line text: lines end at CR (its LF included), a
// final line break opens no further line.
TGridCoord TextBlockSize(std::string_view text);

struct TPasteResult {
  int Fields = 0;          // fields processed, written or not
  TGridRect Pasted{-1, -1, -1, -1};  // from (col, row) to the last column and row reached
};

// Pastes a tab/line text at (col, row) and reports the pasted rectangle through
// CellsChanged, all writes under one update.
TPasteResult PasteTabText(CellStore& grid, int col, int row, std::string_view text,
                          const TPasteEvents& events);

// Continues the `fields` pasted at the selection's top-left cell over the selection:
// one value everywhere, dates, decimal numbers or integers stepping on, or the pasted
// block repeated.
void SmartFill(CellStore& grid, const TGridRect& selection, int fields, const TPasteEvents& events);

// The short date and the long time of the locale's layouts ("dd.mm.yyyy",
// "hh:nn:ss" ...).
std::string FormatLocaleDate(TDateTime date, const GridLocale& locale);
std::string FormatLocaleTime(TDateTime date, const GridLocale& locale);
// A date, a time or both ("01.02.2024 10:30"); false when a part does not read.
bool ParseDateTimeText(std::string_view text, TDateTime& value, const GridLocale& locale);

}  // namespace tarv::grid
