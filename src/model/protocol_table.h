#pragma once
// What the protocol grid shows of the measurement table: the cell texts and colours
// of a row, which cells take edits, the current column's items, the status text of
// the current row, and the index between table rows and grid rows that follows
// every refill and sort of the grid. Cell texts are cheap enough to be formatted on
// demand, so a grid of 100,000 rows need not store them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/survey.h"
#include "platform/color.h"

namespace tarv {

// Columns of the protocol grid (real column numbers).
namespace pcol {
inline constexpr int Number = 0;  // table index + 1
inline constexpr int A = 1;
inline constexpr int B = 2;
inline constexpr int M = 3;
inline constexpr int N = 4;
inline constexpr int Selected = 5;  // check box of column 18
inline constexpr int Profile = 6;
inline constexpr int ExpectedU = 7;
inline constexpr int K = 8;
inline constexpr int Current = 9;
inline constexpr int U = 10;
inline constexpr int Rho = 11;
inline constexpr int Eta = 12;
inline constexpr int Weight = 13;
inline constexpr int Count = 14;
}  // namespace pcol

// Header texts of the fourteen columns in a message language (0 Russian, 1 English).
// Throws std::out_of_range for another language.
const std::array<std::string, pcol::Count>& ProtocolColumnHeaders(int language);

// The headers as the grid shows them: those of columns 11 and 12 are drawn in the
// "symbol" font, where "rk" and "hk.%" are Greek letters. No such font is at hand
// here, so its letters become the Greek ones it draws (SymbolFontText).
std::array<std::string, pcol::Count> ProtocolHeadersShown(int language);

// `text` as the "symbol" font draws it: each Latin letter becomes the Greek letter
// of that font's place (r rho, h eta, k kappa, ...); other characters stay.
std::string SymbolFontText(std::string_view text);

// What the value column (10) holds: one quantity for the whole table, named by its
// header. A table with some row that has U/I but no voltage (read from a file that
// carries no voltages) shows every row's U/I in ohm; any other shows voltages in mV:
// measured ones, or none yet (a plan).
enum class ProtocolValueColumn { Planned, Voltage, TransferResistance };
ProtocolValueColumn ProtocolValueColumnOf(const MeasurementTable& rows);
// The same after only row `changed` took new values, from what the column held
// before: the table is read only as far as it must be.
ProtocolValueColumn ProtocolValueColumnAfterRowChange(const MeasurementTable& rows, std::size_t changed,
                                                      ProtocolValueColumn before);
// The column's header in a message language (range error outside 0..1): the
// designed one for a plan, "Uн мВ" for voltages, "U/Iн" for U/I.
const std::string& ProtocolValueHeader(ProtocolValueColumn values, int language);

// What a cell text depends on besides its row.
struct ProtocolCellContext {
  std::span<const elecrec> electrodes;
  std::span<const double> currents;  // CurrentList, amperes
  double resistivity = MissingValue; // Edit2 as read by StrToFloatChecked, ohm m
  ProtocolValueColumn values = ProtocolValueColumn::Voltage;  // what column 10 holds
};

// The text of one cell of the grid row showing table row `index`. Electrode columns
// show the electrode's number, "*" for -1 (and for an index that names no
// electrode). The value column shows the quantity `values` names, "*" for a row
// without it. The current and expected-voltage cells show "*" when the current
// index names no entry of the list (a shorter list after a mode change), the
// expected voltage also when the resistivity or |1/K| is absent. The check box
// column has no text. Throws std::out_of_range for a column outside 0..13.
std::string ProtocolCellText(const MeasurementRow& row, std::size_t index, int column,
                             const ProtocolCellContext& ctx);
// The same, appended to `out` (for fills that reuse one buffer).
void AppendProtocolCellText(std::string& out, const MeasurementRow& row, std::size_t index,
                            int column, const ProtocolCellContext& ctx);
// The first of the longest texts of each column from `first` on over all rows ("" for
// the check box column, for no rows and before `first`): what the columns are fitted
// to. One pass over the rows, and only a row whose text may be longer than the
// longest so far is written out: a large table is read once, not once a column.
std::array<std::string, pcol::Count> LongestProtocolCellTexts(const MeasurementTable& rows, int first,
                                                              const ProtocolCellContext& ctx);
// The same over the rows `which` names (table indices) only: what the columns are
// fitted to after a command changed those rows.
std::array<std::string, pcol::Count> LongestProtocolCellTexts(const MeasurementTable& rows,
                                                              std::span<const std::size_t> which, int first,
                                                              const ProtocolCellContext& ctx);
// All fourteen texts of a grid row.
std::array<std::string, pcol::Count> ProtocolRowTexts(const MeasurementRow& row, std::size_t index,
                                                      const ProtocolCellContext& ctx);
// The number a cell shows, MissingValue for "*" (the check box column: 1 or 0).
double ProtocolCellValue(const MeasurementRow& row, std::size_t index, int column,
                         const ProtocolCellContext& ctx);
// The table rows in the order of a grid sorted by `column` on the numbers its cells
// show, for a grid that formats its cells on demand and so cannot sort by stored
// texts: ascending with absent values first, or descending (absent values last);
// equal values keep table order. Hand the result to ProtocolRowIndex::SetOrder.
std::vector<std::int32_t> ProtocolSortOrder(const MeasurementTable& rows, int column,
                                            bool descending, const ProtocolCellContext& ctx);

// The check box state of column 5: column 18 equal to 1.
bool ProtocolRowChecked(const MeasurementRow& row);

// Colours of a data cell whose grid row shows an existing table row. With the error
// display on: text by the error flag (0 black, 1 red, 2 blue, 3 green; any other
// flag leaves the grid's own text colour, `text` is then clDefault), background
// silver for a row to be measured again (column 22 equal to 1), else white. With the
// display off: black on white.
struct ProtocolCellColours {
  TColor text = clBlack;
  TColor background = clWhite;
};
ProtocolCellColours ProtocolRowColours(const MeasurementRow& row, bool errorDisplay);
// Whether two states of table row `index` show alike in the protocol grid: every
// cell's text and the row's colours.
bool SameShownProtocolRow(const MeasurementRow& a, const MeasurementRow& b, std::size_t index,
                          const ProtocolCellContext& ctx, bool errorDisplay);

// Whether a cell takes edits. Electrode cells (1..4) unless the protocol is locked;
// the current cell (9) only for a row without a current read from a file (column 39
// absent) that has a measured voltage (column 9) or no U/I yet (a planned row). The profile (6) and weight (13)
// cells store nothing and are read-only, like every other column; the check box
// column (5) is switched by clicks, not edits.
bool CanEditProtocolCell(const MeasurementRow& row, int column, bool locked);
// Whether it is the lock that refuses an edit of the column: an electrode cell
// while the protocol is locked.
bool ProtocolCellLocked(int column, bool locked);
// The grid never sorts by the check box column.
inline bool CanSortProtocolColumn(int column) { return column != pcol::Selected; }

// The current popup menu opens on a row without a current read from a file; in the
// usual program only when the row has a voltage, in the VIV-IRO variant only when it
// has no U/I.
bool CurrentPopupAllowed(const MeasurementRow& row, bool vivIroVariant);

// Items of the current column's drop-down list: every current in mA with 2 digits
// in mode 1 ("0.500", "1", "1.500" ...).
std::vector<std::string> CurrentColumnItems(std::span<const double> currents);

// Third status panel when the current row changes, e.g. "U= 123.4 мВ I= 10 мА W= 0.95":
// U from the current read times U/I, else the voltage, else "R= " U/I; then the
// current read, else the list current in mA; then the weight when present. A
// current index past the list shows "*". Uses the current message language, or the
// one given (range error outside 0..1).
std::string FormatRowStatus(const MeasurementRow& row, std::span<const double> currents);
std::string FormatRowStatus(const MeasurementRow& row, std::span<const double> currents,
                            int language);

// FillProtocolGrid's choice: true for a full fill (mode 1, or a grid whose row count
// is not one more than the table's); false when only the check boxes are set.
inline bool NeedsFullProtocolFill(int mode, std::size_t gridRowCount, std::size_t tableRows) {
  return mode != 0 || gridRowCount != tableRows + 1;
}

// Table rows <-> protocol grid rows (grid row 0 is the header). A full fill makes
// grid row k + 1 show table row k; every sort of the grid hands its permutation
// over, so that a row is found in constant time instead of by reading "#" cells.
class ProtocolRowIndex {
 public:
  static constexpr std::int32_t kNone = -1;

  // Grid row k + 1 shows table row k, for `rows` table rows.
  void Reset(std::size_t rows);
  // The grid moved its rows: entry p of `previous` is the grid row that the row now
  // at p stood at in the order the index holds (header included, as the grid keeps
  // it). A grid whose permutation runs from its last fill is applied right after
  // Reset; one step at a time, each sort's own permutation is applied. Throws
  // std::invalid_argument, leaving the index as it was, when `previous` is not a
  // permutation of every grid row that keeps the header at 0.
  void ApplyGridPermutation(std::span<const int> previous);
  // The grid shows table row order[p - 1] in grid row p. Throws
  // std::invalid_argument, leaving the index as it was, unless `order` is a
  // permutation of 0..n-1.
  void SetOrder(std::span<const std::int32_t> order);

  std::size_t size() const { return tableOfGrid_.size(); }
  std::size_t GridRowCount() const { return tableOfGrid_.size() + 1; }
  // kNone for the header and for rows past the grid.
  std::int32_t TableRowOf(std::int64_t gridRow) const;
  // kNone for a row the grid does not show.
  std::int32_t GridRowOf(std::int64_t tableRow) const;
  // The table rows of grid rows first..last (clipped to the data rows), in grid order.
  std::span<const std::int32_t> TableRowsOfGridRows(std::int64_t first, std::int64_t last) const;

 private:
  std::vector<std::int32_t> tableOfGrid_;  // entry p - 1: the table row of grid row p
  std::vector<std::int32_t> gridOfTable_;
};

}  // namespace tarv
