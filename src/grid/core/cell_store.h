#pragma once
// The grid's headless cell store: rows of texts and sparse per-cell properties with
// their heights, real columns with widths and visibility, merged ranges, cell
// graphics, hidden columns and rows, typed values, the current cell and selection.
// Cells are addressed by real column and by row as shown; displayed and real
// indices are mapped through sorted lists of the hidden ones (O(log n)).
//
// Changes go to one listener; between BeginUpdate and the last EndUpdate they are
// gathered and delivered once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grid/core/cell_checker.h"
#include "grid/core/cell_properties.h"
#include "grid/core/draw_types.h"
#include "grid/core/grid_row.h"
#include "grid/core/grid_settings.h"
#include "grid/core/grid_types.h"
#include "grid/core/int_list.h"
#include "grid/core/text_values.h"
#include "grid/core/undo_redo.h"
#include "grid/core/view_settings.h"
#include "platform/color.h"
#include "platform/rect.h"
#include "platform/string_list.h"

namespace tarv {
class Prompt;
}

namespace tarv::grid {

// A row taken out by hiding, with its real index.
struct TGridItem {
  int Idx = 0;
  GridRow Items;
  int Height() const { return Items.Height; }
};

enum TGridOption : std::uint32_t {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4,
  goDrawFocusSelected = 1u << 5,
  goRowSizing = 1u << 6,
  goColSizing = 1u << 7,
  goRowMoving = 1u << 8,
  goColMoving = 1u << 9,
  goEditing = 1u << 10,
  goTabs = 1u << 11,
  goRowSelect = 1u << 12,
  goAlwaysShowEditor = 1u << 13,
  goThumbTracking = 1u << 14,
};
using TGridOptions = std::uint32_t;

enum TFooterStyle { fsFixedLastRow, fsColumnPreview, fsCustomPreview };

// What the footer calculation needs of the floating footer's settings.
struct TFloatingFooter {
  int Height = 0;
  bool Visible = false;
  TColor Color = clBtnFace;
  TFooterStyle FooterStyle = fsFixedLastRow;
  int Column = 0;
  std::string CustomTemplate;
};

// Receives the store's changes. Cells are given by real column and row; inserted
// and removed columns by their displayed position.
class TGridListener {
 public:
  virtual ~TGridListener() = default;
  virtual void CellsChanged(const TGridRect& cells) = 0;
  virtual void RowsInserted(int first, int count) = 0;
  virtual void RowsRemoved(int first, int count) = 0;
  virtual void ColumnsInserted(int first, int count) = 0;
  virtual void ColumnsRemoved(int first, int count) = 0;
  virtual void RowsReordered() = 0;
  virtual void Reset() = 0;
  // Heights of rows (Top .. Bottom) or widths of real columns (Left .. Right)
  // changed; -1 for none. A structure change covers these.
  virtual void SizesChanged(const TGridRect& /*cells*/) {}
  // Merged ranges were made or split.
  virtual void MergesChanged() {}
};

// Sizes only the painting layer knows.
class TGridMeasurer {
 public:
  virtual ~TGridMeasurer() = default;
  // A text in the grid's font.
  virtual TGridSize TextSize(std::string_view text) const = 0;
  // One image of the grid's image list; (0, 0) without one.
  virtual TGridSize ImageListSize() const = 0;
  // A bitmap, icon, picture or file picture of a graphic of that type, on screen
  // (the handle's kind follows the type).
  virtual TGridSize PictureSize(TCellType type, const void* picture) const = 0;
};

// Event arguments; a handler changes the fields it answers.
struct TGetDisplTextArgs {
  int ACol;
  int ARow;
  std::string Value;
};
struct TCanEditCellArgs {
  int ARow;
  int ACol;
  bool CanEdit;
};
struct TIsFixedCellArgs {
  int ARow;
  int ACol;
  bool IsFixed;
};
struct TCheckTextArgs {
  int ACol;
  int ARow;
  std::string Value;
};
struct TEllipsClickArgs {
  int ACol;
  int ARow;
  std::string S;
};

// How a column's cells compare when sorting.
enum TSortStyle {
  ssAutomatic,
  ssAlphabetic,
  ssNumeric,
  ssDate,
  ssAlphaNoCase,
  ssAlphaCase,
  ssShortDateEU,
  ssShortDateUS,
  ssCustom,
  ssFinancial,
  ssAnsiAlphaCase,
  ssAnsiAlphaNoCase,
  ssRaw,
  ssHTML,
  ssImages,
  ssCheckBox,
  ssUnicode
};

struct TGetFormatArgs {
  int ACol;
  TSortStyle AStyle;
  std::string aPrefix;
  std::string aSuffix;
};
struct TCustomCompareArgs {
  std::string str1;
  std::string str2;
  int Res;
};
struct TRawCompareArgs {
  int ACol;
  int Row1;
  int Row2;
  int Res;
};

// The user's locale comparison of texts (the locale sort styles); negative, 0 or
// positive. Without one the texts compare byte-wise, A-Z folded when ignoring case.
class TGridCollator {
 public:
  virtual ~TGridCollator() = default;
  virtual int Compare(std::string_view a, std::string_view b, bool ignoreCase) const = 0;
};

struct TGetCellColorArgs {
  int ARow;
  int ACol;
  TGridDrawState AState;
  TBrush& ABrush;
  TFont& AFont;
};
struct TGetAlignmentArgs {
  int ARow;
  int ACol;
  TAlignment HAlign;
  TVAlignment VAlign;
};
struct TGetFloatFormatArgs {
  int ACol;
  int ARow;
  bool IsFloat;
  std::string FloatFormat;
};
struct TRowChangingArgs {
  int OldRow;
  int NewRow;
  bool Allow;
};
struct TColChangingArgs {
  int OldCol;
  int NewCol;
  bool Allow;
};
struct TCellChangingArgs {
  int OldRow;
  int OldCol;
  int NewRow;
  int NewCol;
  bool Allow;
};
struct TSelectCellArgs {
  int ACol;
  int ARow;
  bool CanSelect;
};

struct TCellImageSource {
  std::shared_ptr<void> Object;  // the bitmap or icon
  int Index = -1;                // the image-list index
};

class CellStore {
 public:
  CellStore();
  virtual ~CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  void SetListener(TGridListener* listener) { listener_ = listener; }
  void SetMeasurer(const TGridMeasurer* measurer) { measurer_ = measurer; }

  // ---- Size, current cell, selection
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // New rows are empty; rows beyond the new count go with their cells. With
  // FixedRowAlways a grid left with its fixed rows only parks the selection, and
  // FixedRows comes back to OrigFixedRows when the rows allow it. Every write, also
  // of the same count, forgets the sort permutation (the rows are refilled).
  void SetRowCount(int value);
  // Sorting uses no scratch rows: every row is normal.
  int NormalRowCount() const { return RowCount(); }
  // Columns shown; stored columns are ColCount + NumHiddenColumns.
  int ColCount() const { return StoredColCount() - NumHiddenColumns(); }
  // Adds empty columns at the end, or drops stored columns from the end. With
  // FixedColAlways and more than one column, FixedCols becomes 1.
  void SetColCount(int value);
  int StoredColCount() const { return static_cast<int>(colWidths_.size()); }
  // 1 for 0 with FixedRowAlways (FixedColAlways). As in any grid, fixed rows
  // (columns) are fewer than the rows (columns): a smaller count lowers them, and
  // writing as many or more raises "Fixed row count must be less than row count"
  // ("Fixed column count must be less than column count").
  int FixedRows() const { return fixedRows_ == 0 && FixedRowAlways ? 1 : fixedRows_; }
  void SetFixedRows(int value);
  int FixedCols() const { return fixedCols_ == 0 && FixedColAlways ? 1 : fixedCols_; }
  void SetFixedCols(int value);
  bool FixedRowAlways = false;
  bool FixedColAlways = false;
  int OrigFixedRows = 1;
  int FixedFooters = 0;
  int DefaultColWidth = 64;
  int DefaultRowHeight() const { return defaultRowHeight_; }
  // Every row takes the new height.
  void SetDefaultRowHeight(int value);
  // By displayed column.
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  // By real column; a hidden column keeps its width.
  int RealColWidths(int col) const;
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int Col = 1;  // current cell, displayed column
  int Row = 1;
  TGridRect Selection{1, 1, 1, 1};
  // While only fixed rows (columns) remain, the selection is parked outside every
  // cell at (ColCount, RowCount); RestoreSelection puts the saved one back.
  void ParkSelection();
  void RestoreSelection();
  bool SelectionParked() const { return parked_; }
  TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                         goRangeSelect | goDrawFocusSelected;

  // ---- Settings the core reads
  GridLocale Locale;
  TMouseActions MouseActions;
  TControlLook ControlLook;
  TCellNode CellNode;
  TFloatingFooter FloatingFooter;
  TVAlignment VAlignment = vtaTop;  // the grid's; places new check boxes
  bool EnableHTML = true;
  bool EditWithTags = false;
  std::string FloatFormat = "%.2f";
  std::string CheckTrueText = "Y";
  std::string CheckFalseText = "N";

  // ---- Events
  std::function<void(TGetDisplTextArgs&)> OnGetDisplText;
  std::function<void(TCanEditCellArgs&)> OnCanEditCell;
  std::function<void(TIsFixedCellArgs&)> OnIsFixedCell;
  std::function<void(TCheckTextArgs&)> OnGetCheckTrue;
  std::function<void(TCheckTextArgs&)> OnGetCheckFalse;
  std::function<void(TEllipsClickArgs&)> OnEllipsClick;
  std::function<void()> OnEditingDone;

  // ---- Cell text. Errors: "Invalid column accessed", "Invalid row accessed".
  // The text of the cell's base cell, through OnGetDisplText below NormalRowCount.
  std::string GetCell(int col, int row) const;
  // A cell with properties writes its base cell.
  void SetCell(int col, int row, std::string_view value);
  std::string GetRawCell(int col, int row) const;
  void SetRawCell(int col, int row, std::string_view value);
  // The raw text as wide text (marker form decoded, plain text widened), and back in
  // the marker form.
  std::u16string GetWideCell(int col, int row) const;
  void SetWideCell(int col, int row, std::u16string_view value);

  // ---- Cell properties
  bool HasCellProperties(int col, int row) const;
  // Created with the initial values when missing.
  TCellProperties& GetCellProperties(int col, int row);
  // Whether any cell property object was ever made: without one no cell has a control.
  bool CellPropertiesMade() const { return propertiesMade_; }
  TCellProperties* GetRawCellProperties(int col, int row) const;
  // Puts `props` in the slot and hands back what was there.
  std::unique_ptr<TCellProperties> SetRawCellProperties(int col, int row,
                                                        std::unique_ptr<TCellProperties> props);
  void SetCellProperties(int col, int row, std::unique_ptr<TCellProperties> props);
  void FreeCellProperties(int fromCol, int fromRow, int toCol, int toRow);
  void FreeAllCellProperties();
  // Empty text and no properties (the caller has taken what it keeps).
  void ClearColumnCells(int col);
  void ClearRowCells(int row);
  void ClearCellData(int col, int row);
  TCellGraphic* GetCellGraphicObject(int col, int row) const;
  // Attaches a graphic the cell does not own (a virtual check box).
  void SetCellGraphicObject(int col, int row, TCellGraphic* graphic);

  // ---- Merged cells
  void MergeCells(int col, int row, int nCols, int nRows);
  void SplitCells(int col, int row);
  TGridCoord BaseCell(int col, int row) const;
  bool IsBaseCell(int col, int row) const;
  bool IsMergedCell(int col, int row) const;
  bool IsXMergedCell(int col, int row) const;
  bool IsYMergedCell(int col, int row) const;
  TGridCoord CellSpan(int col, int row) const;
  bool RowsShareMerge(int row1, int row2) const;
  // Width and height in pixels of the (merged) cell.
  TGridSize CellSize(int col, int row) const;
  // Every merged range of the shown rows larger than one cell, from its base cell.
  std::vector<TGridRect> MergedRanges() const;
  // Reports the (merged) cell as changed.
  void RepaintCell(int col, int row);

  // ---- Change history
  void SetUndoRedo(TExtGridUndoRedo* undoRedo);
  TExtGridUndoRedo* UndoRedo() const { return undoRedo_; }

  // ---- Queries with events
  void IsFixedCell(int col, int row, bool& isFixed) const;
  // `canEdit` arrives preset; a cell with properties under goEditing answers
  // "not ReadOnly"; then OnCanEditCell with the base cell.
  void CanEditCell(int col, int row, bool& canEdit) const;
  void GetCheckTrue(int col, int row, std::string& value) const;
  void GetCheckFalse(int col, int row, std::string& value) const;

  // ---- Cell graphics (real columns)
  TCellGraphic* GetCellGraphic(int col, int row) const;
  // ctEmpty without a graphic.
  TCellType GetCellType(int col, int row) const;
  bool HasCheckBox(int col, int row) const;
  bool HasCheckOrRadio(int col, int row) const;
  bool IsButtonCell(int col, int row) const;
  bool IsRadioCell(int col, int row) const;
  bool GetRadioIndex(int col, int row, int& index) const;
  const StringList* GetRadioStrings(int col, int row) const;
  bool GetCellComment(int col, int row, std::string& comment) const;
  void GetCellErrorRange(int col, int row, int& from, int& len) const;
  bool GetRotatedAngle(int col, int row, int& angle) const;
  TIntList* GetImagesList(int col, int row) const;
  TCellImageSource GetCellImageSource(int col, int row) const;
  // A new graphic (ctNone) replaces the cell's one; the text stays.
  TCellGraphic& CreateCellGraphic(int col, int row);
  bool RemoveCellGraphic(int col, int row);
  TCellGraphic& AddCellCheckBox(int col, int row, bool state, bool data);
  // A plain check box as AddCellCheckBox(col, row, state, false) makes it, kept as two
  // bits of its row instead of an object: the cell answers every query as that check
  // box does, and its object is made only when a caller asks for it
  // (GetCellGraphic, GetRawCellProperties, GetCellProperties). A cell with
  // properties, or a column from kCompactCheckColumns on, gets the object at once.
  void AddCheckBoxCell(int col, int row, bool state);
  static constexpr int kCompactCheckColumns = 32;
  // The cell is a check box without its object (yet).
  bool IsCompactCheckBox(int col, int row) const;
  // The cell's properties to read, made for no cell: a compact check box answers
  // with shared ones of its state (their owner is none); nullptr without properties.
  const TCellProperties* PeekCellProperties(int col, int row) const;
  // Plain and data check boxes only; other graphics stay.
  void RemoveCellCheckBox(int col, int row);
  bool GetCheckBoxState(int col, int row, bool& state) const;
  bool SetCellChecked(int col, int row, bool state);
  void SetCheckStateByDisplayColumn(int col, int row, bool state);
  bool ToggleCellCheck(int col, int row, bool testEditable);
  // `cellRect` is the (merged) cell's rectangle in pixels.
  bool IsCheckBoxHit(int col, int row, int x, int y, const TRect& cellRect) const;
  void AdvanceRadio(int col, int row, bool testEditable);
  TRect GetCellButtonRect(int col, int row, const TRect& cellRect) const;
  TGridSize GetCellGraphicSize(int col, int row) const;
  TGridSize GetPrintGraphicSize(int col, int row, double scale) const;

  // ---- Nodes: rows whose column-0 graphic is a ctNode
  // Makes row `row` a node spanning `span` rows (0: up to the next node row).
  void AddNode(int row, int span);
  void RemoveNode(int row);
  int NodeCount() const { return nodeCount_; }
  bool HasNodes() const { return nodeCount_ > 0; }
  bool IsNode(int row) const;
  bool IsSummaryRow(int row) const;
  bool IsNodeContracted(int row) const;
  int GetNodeSpan(int row) const;
  bool IsNodeGlyphHit(int row, int x) const;
  int GetTreeLineKind(int row) const;
  // By real row.
  void ContractNode(int row);
  void ExpandNode(int row);
  void ExpandAllNodes();
  void ContractAllNodes();

  // ---- Hidden columns (real indices)
  void HideColumn(int col) { HideColumns(col, col); }
  void HideColumns(int fromCol, int toCol);
  void ShowHiddenColumn(int col) { ShowHiddenColumns(col, col); }
  void ShowHiddenColumns(int fromCol, int toCol);
  bool IsHiddenColumn(int col) const;
  int NumHiddenColumns() const { return static_cast<int>(hiddenCols_.size()); }
  int DisplayToRealColumn(int col) const;
  int RealToDisplayColumn(int col) const;
  int RealCol() const { return DisplayToRealColumn(Col); }

  // ---- Hidden rows (real indices)
  void HideRows(int fromRow, int toRow);
  // Ascending indices of rows now shown.
  void HideRowList(const std::vector<int>& rows);
  void UnHideRows(int fromRow, int toRow);
  void UnHideRowsAll();
  bool IsHiddenRow(int row) const;
  int NumHiddenRows() const { return static_cast<int>(hiddenRows_.size()); }
  const std::vector<TGridItem>& HiddenRows() const { return hiddenRows_; }
  int RealRowIndex(int row) const;
  int DisplayRowIndex(int row) const;

  // ---- Typed values. Errors: "Cell does not contain integer value",
  // "Cell does not contain a float value".
  std::int32_t GetInt(int col, int row) const;
  double GetFloat(int col, int row) const;
  void SetFloat(int col, int row, double value);
  void SetDate(int col, int row, TDateTime value);

  // ---- Headers of row 0 and column 0 ("\n" in a header is a line break)
  const StringList& ColumnHeaders() const { return columnHeaders_; }
  void SetColumnHeaders(const StringList& headers);
  const StringList& RowHeaders() const { return rowHeaders_; }
  void SetRowHeaders(const StringList& headers);

  // ---- Footer of the last row and column totals
  void CalcFooter(int col);
  void UpdateFooter(int col) { CalcFooter(col); }
  long double SumOfColumn(int col, int fromRow, int toRow) const;
  long double AverageOfColumn(int col, int fromRow, int toRow) const;
  long double MinimumOfColumn(int col, int fromRow, int toRow) const;
  long double MaximumOfColumn(int col, int fromRow, int toRow) const;
  // Columns whose equal neighbouring cells are merged; every change re-merges.
  TIntList MergedColumns;

  // ---- Sorting. Rows FixedRows .. RowCount - FixedFooters - 1 are sorted; every
  // row's key is built once, an index is sorted stably and the rows are moved once,
  // with one reorder notification. Handlers see the rows at their places before the
  // sort; a handler that throws abandons the sort and leaves the grid as it was.
  TSortSettings SortSettings;
  TSortIndexList SortIndexes;
  TNavigation Navigation;
  std::string LookupText;
  std::function<void(TGetFormatArgs&)> OnGetFormat;
  std::function<void(TCustomCompareArgs&)> OnCustomCompare;
  std::function<void(TRawCompareArgs&)> OnRawCompare;
  std::function<void(int ACol)> OnClickSort;
  void SetCollator(const TGridCollator* collator) { collator_ = collator; }
  // By SortSettings.Column and Direction; clears SortIndexes. A column outside the
  // grid (-1 after an undoing click) sorts nothing.
  void SortRows();
  // By the SortIndexes entries. Raises "No indexes specified for indexed sort"
  // without one.
  void SortIndexed();
  // The rows under each expanded node, group by group.
  void SortGroupedRows();
  // Back to the order before the sorts (RowPermutation becomes the identity).
  void UndoSort();
  void SwapRows(int row1, int row2);
  // The position now holding the row that stood at `row` when the permutation was
  // last reset; `row` itself before any sort.
  int SortedRowIndex(int row) const;
  // Entry p: the row the row now at p was before.
  const std::vector<int>& RowPermutation() const { return rowPermutation_; }
  // -1, 0 or 1 for the cells of two rows in a real column (the custom styles
  // answer their handler's value).
  int CompareCells(int col, int row1, int row2) const;
  // With SortSettings.Full ties go on to the columns to the right.
  int CompareRows(int col, int row1, int row2) const;
  int CompareRowsIndexed(int index, int row1, int row2) const;
  // Style, prefix and suffix of a column: the preset, then OnGetFormat.
  void GetCellFormat(int col, TSortStyle& style, std::string& prefix, std::string& suffix) const;
  // The first normal row whose sort-column text starts with `text` (upper case);
  // -1 when none.
  int LookupRow(std::string_view text) const;
  // A click on the header of real column `col`: the direction cycle, the index list
  // with Shift, undoing, auto-merging around it, then OnClickSort.
  void ClickSort(int col, bool shift);

  // ---- Inserting, removing, clearing and moving rows and columns
  bool EnhRowColMove = true;
  // Set by a move; the mouse release that ends it does not sort.
  bool Moved = false;
  std::function<void(const TGridRect&)> OnCellsChanged;
  void CellsChanged(const TGridRect& cells);
  // New rows at displayed `row` are empty at DefaultRowHeight; hidden rows at or
  // after its real index and the selection flags move down with the rows.
  void InsertRows(int row, int count);
  void AppendRow();
  // By displayed row; the range is clamped to the rows there are. Hidden rows below
  // keep their places; the current row keeps its number while rows remain below it.
  void RemoveRows(int row, int count);
  // The same; a current row that is gone becomes the last row, or FixedRows.
  void RemoveRowsRaw(int row, int count);
  void DeleteRows(int row, int count);
  // Takes the rows out and hands them over (nothing is freed).
  std::vector<GridRow> DetachRows(int row, int count);
  // Every normal row whose selection flag is set.
  void RemoveSelectedRows();
  // By real column.
  void InsertCols(int col, int count);
  void RemoveCols(int col, int count);
  // Stored (real) columns. Graphics go with their properties; a virtual check box
  // is only detached.
  void ClearRect(int col1, int row1, int col2, int row2);
  void ClearRows(int row, int count);
  void ClearCols(int col, int count);
  void ClearAll();
  // A hidden row gets the text in its stored copy.
  void SetCellByRealRow(int col, int row, std::string_view value);
  bool IsWideCell(int col, int row) const;
  // The data side of a column (row) the user moved, by displayed index: cells,
  // widths and visibility, hidden rows' copies, the sort column and index entries
  // and the current column follow.
  void ColumnMoved(int from, int to);
  void RowMoved(int from, int to);

  // ---- Disjunct selection. Row flags by real row with
  // MouseActions.RowSelectPersistent, else by displayed row; column flags by
  // displayed column.
  bool GetRowSelect(int row) const;
  void SetRowSelect(int row, bool value);
  bool GetColSelect(int col) const;
  void SetColSelect(int col, bool value);
  void ClearRowSelect();
  void ClearColSelect();
  void SelectionToRowSelect(bool all);
  void SelectionToColSelect(bool all);
  // Cells picked one by one (MouseActions.DisjunctCellSelect), by displayed column;
  // coordinates are kept whole, whatever the grid's size.
  bool IsSelectedCell(int col, int row) const;
  void AddSelectedCell(int col, int row);
  void RemoveSelectedCell(int col, int row);
  void ClearSelectedCells() { selectedCells_.clear(); }
  const std::vector<TGridCoord>& SelectedCells() const { return selectedCells_; }

  // ---- Row filter
  TFilter Filter;
  std::function<void(int progress)> OnFilterProgress;
  bool FilterActive() const { return filterActive_; }
  // Hides the failing rows, or shows every hidden row again; the footer is
  // recalculated also when the value stays.
  void SetFilterActive(bool value);
  bool FilterRow(int row) const;
  void ApplyFilter();

  // ---- What painting a cell decides. Columns: `col` of GetCellDrawColors and
  // IsFixed is displayed, the others take real columns.
  TColor Color = clWindow;
  TColor FixedColor = clBtnFace;
  TFont Font;
  TFont FixedFont{"Tahoma", 8, clWindowText, fsBold};
  bool ActiveCellShow = false;
  TFont ActiveCellFont{"Tahoma", 8, clWindowText, fsBold};
  TColor ActiveCellColor = clGray;
  TColor SelectionColor = 15387318;
  TColor SelectionTextColor = clBlack;
  bool ShowSelection = true;
  bool AutoNumAlign = false;
  TBands Bands;
  int FixedRightCols = 0;
  TGridLook Look = glXP;
  bool Flat = false;
  TColor FixedGradientFrom = clWhite;
  TColor FixedGradientTo = clBtnFace;
  int GridLineWidth = 1;
  TColor GridLineColor = clSilver;
  bool WordWrap = true;
  bool Multilinecells = false;
  bool EnhTextSize = false;
  bool HideFocusRect = false;
  int FontZoom = 0;
  // An edit of the current cell is in progress (its frame is painted).
  bool CellEditing = false;
  // A press without Ctrl has cleared the disjunct row or column selection; kept
  // until the button is released.
  bool ClearedOnPress = false;
  // IORange covers the fixed cells too.
  bool IncludeFixedCells = true;
  std::function<void(TGetCellColorArgs&)> OnGetCellColor;
  std::function<void(TGetAlignmentArgs&)> OnGetAlignment;
  std::function<void(TGetFloatFormatArgs&)> OnGetFloatFormat;
  std::function<void(int ALeft, int ATop, int ARight, int ABottom)> OnSelectionChanged;
  // Footer rows, right fixed columns, then IsFixedCell of the base cell.
  bool IsFixed(int col, int row) const;
  // The active-cell colours, the cell's own colours, then OnGetCellColor.
  void GetCellColor(int col, int row, TGridDrawState state, TBrush& brush, TFont& font) const;
  // Left (right for a number with AutoNumAlign), the cell's Alignment, then
  // OnGetAlignment.
  void GetCellAlignments(int col, int row, TAlignment& hAlign, TVAlignment& vAlign) const;
  TCellDrawColors GetCellDrawColors(int col, int row, TGridDrawState state, bool applySelection) const;
  bool CellInSelection(int col, int row) const;
  // The text, or with OnGetFloatFormat a number written in its float format.
  std::string GetFormattedCell(int col, int row) const;
  std::string GetCellForDisplay(int col, int row) const;
  // The cell's text (ExportDisplayText) or raw text; an empty plain check-box cell
  // copies as its check text; without ExportHTML the markup goes.
  std::string GetCellForCopy(int col, int row) const;
  bool ExportDisplayText = true;
  bool ExportHTML = true;
  // Clipboard state: multi-line copies quoted, the resizer's paste under way, the
  // top-left cell and kind of this grid's last copy or cut.
  bool QuoteMultiLine = false;
  bool FillingSelection = false;
  TGridCoord CopyOrigin{-1, -1};
  bool ClipboardIsCopy = false;
  // Delimited-text reader: the field delimiter ('\0': found for each read), "~" read
  // as a line break.
  char FieldDelimiter = '\0';
  bool TildeLineBreaks = false;
  void LoadCell(int col, int row, std::string_view value);
  void SelectionChanged(int left, int top, int right, int bottom);
  TCellGraphicLayout GetCellGraphicLayout(int col, int row) const;

  // ---- Moving the current cell (displayed column)
  std::function<void(TRowChangingArgs&)> OnRowChanging;
  std::function<void(TColChangingArgs&)> OnColChanging;
  // Reports real columns.
  std::function<void(TCellChangingArgs&)> OnCellChanging;
  std::function<void(TSelectCellArgs&)> OnSelectCell;
  // An editor was shown for the current cell; validation runs only while it is set.
  bool EditActive = false;
  // The current cell's text when it was entered or its editor shown.
  std::string EditOrigText;
  // The raw text of EditCell when BeginCellEdit remembered it.
  std::string EditStartText;
  // Whether the current cell may move to (col, row): the changing events, the
  // editing switch for the target, the validation of an edit in progress, fixed
  // cells refused, OnSelectCell. A refusal changes nothing.
  bool ApproveCellSelection(int col, int row);
  // Enter navigation moves the cell itself and fires OnCellChanging on its own.
  bool InNavigation = false;
  // Remembers the cell (displayed column) and its raw text; the next validation
  // compares with it.
  void BeginCellEdit(int col, int row);

  // ---- Editing. The widget shows the editors; the store keeps what an edit is and
  // validates its value.
  TEditorType EditorType = edNormal;  // of the edit in progress
  // An editor was chosen for the current edit and, for the special types, shows.
  bool EditorShown = false;
  char32_t PendingChar = 0;  // the typed key that started the edit; 0: none
  // Item a combo-list editor selects when the cell's text is none of its items;
  // -1: the first item.
  int DefaultComboIndex = -1;
  // A click asked to put the caret under the mouse when the editor opens.
  bool CaretPositioningPending = false;
  TGridCoord EditCell{1, 1};  // displayed column, row
  bool Validating = false;
  // ApproveCellSelection is running (its own validation follows what it closes).
  bool Approving() const { return approving_ > 0; }
  std::function<void(int ACol, int ARow, std::string& Value, bool& Valid)> OnCellValidate;
  // Not owned; a checker that goes is forgotten.
  TExtStringGridCheck* CellChecker() const { return checker_; }
  void SetCellChecker(TExtStringGridCheck* checker);
  // Where a failure inside a validation is reported (not owned; none: not shown).
  void SetPrompt(Prompt* prompt) { prompt_ = prompt; }
  Prompt* GetPrompt() const { return prompt_; }
  // Validates `value`, the text now in the edited cell, when an edit is active:
  // the checker's correction, OnCellValidate, the checker's error marks, then the
  // value is stored and recorded, or refused: the corrected value, or else the text
  // the cell had, comes back and the edit reopens on its cell. A handler that wrote
  // the edited cell itself keeps its text. A handler or checker that throws refuses
  // the value; its message is shown once. True when the value was accepted.
  bool ValidateCell(std::string_view value);
  // ValidateCell (or the wide hook, for a text in the wide-text form) of the
  // current cell's text.
  bool ValidateCurrentCell();
  // The wide validation of the view (ValidateCellWide), for a cell being left whose
  // text is in the wide-text form; unset: such a cell goes through ValidateCell.
  std::function<bool(std::u16string_view value)> ValidateWideHook;
  // The footer of a column (all: -1) is recalculated.
  void CellChanged(int col) { UpdateFooter(col); }
  void GridChanged() { UpdateFooter(-1); }
  // Whether (real column, row) may be edited now: editing on (or forced), a base
  // cell, CanEditCell and not IsFixedCell.
  bool IsEditableCell(int col, int row) const;
  // Whether the grid edits cells at all, the current one refusing or not.
  bool EditsCells() const { return (Options & goEditing) != 0 || forcedEdit_ || MouseActions.RangeSelectAndEdit; }
  // The edit-text write of the displayed column, then the cell (real column).
  virtual void SetEditedCellText(int col, int row, std::string_view value);
  // The current cell gets back EditOrigText.
  virtual void RestoreEditedCell();
  // An editor (the text editor or a special one) is showing on the current cell.
  virtual bool EditorVisible() const { return false; }
  // Answers, once, whether the last selection check asked to skip a repaint.
  bool TakeSkipRepaint();
  int FirstNavColumn() const;
  TGridRect IORange() const;

  // ---- What the widget's editors do; the plain store shows none.
  // Hides the text editor without writing its text.
  virtual void HideInplaceEditor() {}
  // Opens the editor of the current cell (none on a check box or radio).
  virtual void ShowInplaceEdit() {}
  // Writes a special editor's value back and hides it.
  virtual void HideSpecialEditor() {}
  // Writes an open text editor's changed text into its cell.
  virtual void CommitEditorText() {}
  virtual bool InplaceEditorFocused() const { return false; }
  // Puts the current cell back on (displayed col, row) without asking anyone.
  virtual void ForceCurrentCell(int col, int row);

  // ---- Update locking
  // Counted always, also while hidden; the last EndUpdate delivers the gathered
  // changes, or a repaint of everything, in one notification.
  void BeginUpdate();
  void EndUpdate();
  void SuspendPaint() { ++updateCount_; }
  // Ends every suspension and update at once; what was gathered is delivered.
  void ResumePaint();
  int UpdateCount() const { return updateCount_; }
  bool RedrawEnabled() const { return redrawEnabled_; }

  // ---- Edit text and small accessors
  // By displayed column. The tags of an HTML text go unless EditWithTags.
  std::string GetEditText(int col, int row) const;
  void SetEditText(int col, int row, std::string_view value);
  std::string GetCellPlainText(int col, int row) const;
  std::string GetCurrentCellText() const;
  void SetCurrentCellText(std::string_view value);
  void SetCellColor(int col, int row, TColor color);
  TColor GetCellBrushColor(int col, int row) const;
  bool GetCellReadOnly(int col, int row);
  TAlignment GetCellPropAlignment(int col, int row) const;
  void* GetCellControl(int col, int row) const;
  std::string EllipsClick(std::string_view text);
  void EditingDone();

 private:
  friend class TCellProperties;
  friend class TExtGridUndoRedo;

  class SortRun;
  class ColumnKeys;
  enum StructureKind : int {
    kNone,
    kRowsInserted,
    kRowsRemoved,
    kColumnsInserted,
    kColumnsRemoved,
    kReordered,
    kReset
  };

  void CheckCell(int col, int row) const;
  // After the number of shown rows (columns) changed: the fixed rows (columns)
  // stay below it and the current cell inside the grid.
  void RowCountChanged();
  void ColCountChanged();
  // The parked selection sits just past the last row and column.
  void PlaceParked();
  void CheckRow(int row) const;
  GridRow NewRow() const;
  std::unique_ptr<TCellProperties>* Slot(int col, int row);
  const std::unique_ptr<TCellProperties>* Slot(int col, int row) const;
  std::unique_ptr<TCellProperties>& MakeSlot(int col, int row);
  void RemoveSlot(int col, int row);
  // Makes the object of a compact check box of a shown row; nothing for other cells.
  void Expand(int col, int row) const;
  // Every compact check box, of shown and hidden rows, gets its object (before the
  // columns move).
  void ExpandAllChecks();
  void WriteText(int col, int row, std::string_view value);
  TGridRect MergedRect(int col, int row) const;
  void NoteNodeChange(const TCellGraphic* before, const TCellGraphic* after);
  void CountNodesOf(const GridRow& row, int delta);
  // OwnerRow of the properties of rows from .. end - 1 (the last row by default).
  void RenumberRows(int from, int end = -1);
  // Sorting.
  void ResetStalePermutation();
  bool KeepsColumn0() const;
  // The rows first .. first + order.size() - 1 become the rows order[0], order[1]...
  void MoveRows(int first, const std::vector<int>& order, bool keepColumn0, bool followCurrent);
  std::pair<std::string, std::unique_ptr<TCellProperties>> TakeCell(int col, int row);
  void PutCell(int col, int row, std::pair<std::string, std::unique_ptr<TCellProperties>> cell);
  int RowFlagIndex(int row) const;
  // Takes the listed shown rows (ascending, distinct) out: hidden rows below and the
  // selection flags follow, in one pass.
  std::vector<GridRow> TakeRowList(const std::vector<int>& rows);
  std::vector<GridRow> TakeRows(int row, int count);
  void RemoveRowsKeepingCurrent(int row, int count, bool raw);
  // Merged ranges of every column split; the MergedColumns runs merged.
  void SplitAllMerges();
  void MergeListedColumns();
  void SyncHiddenIndex();
  // Merges rows taken out (sorted by Idx) into the hidden rows.
  void AddHiddenItems(std::vector<TGridItem> taken);
  double FloatValue(int col, int row) const;
  void ApplyColumnHeaders();
  void ApplyRowHeaders();
  void ApplyMergedColumns();
  TGridSize GraphicSize(int col, int row, bool printing, double scale) const;

  // Change notification, gathered while updates are open.
  void NotifyCells(const TGridRect& cells);
  void NotifyStructure(int kind, int first, int count);
  void NotifySizes(const TGridRect& cells);
  void NotifyMerges();
  void Deliver();

  std::vector<GridRow> rows_;
  std::vector<int> colWidths_;   // by real column
  std::vector<int> hiddenCols_;  // sorted real indices
  std::vector<TGridItem> hiddenRows_;  // sorted by Idx
  std::vector<int> hiddenIdx_;         // their Idx values, for the index mapping
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  bool parked_ = false;
  std::vector<TGridCoord> selectedCells_;
  TGridRect parkedSelection_;
  TGridCoord parkedCell_;
  std::vector<char> rowSelect_;
  std::vector<char> colSelect_;
  std::vector<int> rowPermutation_;
  std::vector<int> sortedIndex_;  // its inverse
  const TGridCollator* collator_ = nullptr;
  bool filterActive_ = false;
  bool forcedEdit_ = false;
  int approving_ = 0;
  bool skipRepaint_ = false;
  int filterFixedRows_ = 0;
  int defaultRowHeight_ = 21;
  int nodeCount_ = 0;
  StringList columnHeaders_;
  StringList rowHeaders_;
  TExtGridUndoRedo* undoRedo_ = nullptr;
  TGridListener* listener_ = nullptr;
  bool propertiesMade_ = false;
  const TGridMeasurer* measurer_ = nullptr;
  TExtStringGridCheck* checker_ = nullptr;
  Prompt* prompt_ = nullptr;
  // Writes of the watched cell (any structure change counts): how a validation
  // learns that its handler wrote the edited cell.
  TGridCoord watch_{-1, -1};
  int watchHits_ = 0;
  void NoteWrite(int col, int row) {
    if (col == watch_.X && row == watch_.Y) ++watchHits_;
  }

  int updateCount_ = 0;
  bool redrawEnabled_ = true;
  int pendingStructure_ = kNone;
  bool pendingCells_ = false;
  bool pendingSizes_ = false;
  bool pendingMerges_ = false;
  TGridRect pendingRect_;

  // What a compact check box answers with, unchecked [0] and checked [1].
  TCellVAlign compactVAlign_ = vaTop;
  std::unique_ptr<TCellGraphic> compactGraphic_[2];
  std::unique_ptr<TCellProperties> compactProps_[2];
};

// BeginUpdate for its lifetime: EndUpdate on every way out, also an exception's.
class TGridUpdateLock {
 public:
  explicit TGridUpdateLock(CellStore& store) : store_(store) { store_.BeginUpdate(); }
  ~TGridUpdateLock() { store_.EndUpdate(); }
  TGridUpdateLock(const TGridUpdateLock&) = delete;
  TGridUpdateLock& operator=(const TGridUpdateLock&) = delete;

 private:
  CellStore& store_;
};

}  // namespace tarv::grid
