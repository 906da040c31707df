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

#include "grid/core/cell_properties.h"
#include "grid/core/grid_settings.h"
#include "grid/core/grid_types.h"
#include "grid/core/int_list.h"
#include "grid/core/text_values.h"
#include "grid/core/undo_redo.h"
#include "grid/core/view_settings.h"
#include "platform/color.h"
#include "platform/rect.h"
#include "platform/string_list.h"

namespace tarv::grid {

// One row: the texts of its stored columns (shorter while the rest is empty), the
// property objects of its cells by column, and its height.
struct GridRow {
  std::vector<std::string> Texts;
  std::vector<std::pair<int, std::unique_ptr<TCellProperties>>> Props;
  int Height = 0;
};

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
};

// Sizes only the painting layer knows.
class TGridMeasurer {
 public:
  virtual ~TGridMeasurer() = default;
  // A text in the grid's font.
  virtual TGridSize TextSize(std::string_view text) const = 0;
  // One image of the grid's image list; (0, 0) without one.
  virtual TGridSize ImageListSize() const = 0;
  // A bitmap, icon, picture or file picture of a graphic, on screen.
  virtual TGridSize PictureSize(const void* picture) const = 0;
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

struct TCellImageSource {
  std::shared_ptr<void> Object;  // the bitmap or icon
  int Index = -1;                // the image-list index
};

class CellStore {
 public:
  CellStore();
  ~CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  void SetListener(TGridListener* listener) { listener_ = listener; }
  void SetMeasurer(const TGridMeasurer* measurer) { measurer_ = measurer; }

  // ---- Size, current cell, selection
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // New rows are empty; rows beyond the new count go with their cells. Records
  // NormalRowCount.
  void SetRowCount(int value);
  int NormalRowCount() const { return normalRowCount_; }
  // Columns shown; stored columns are ColCount + NumHiddenColumns.
  int ColCount() const { return StoredColCount() - NumHiddenColumns(); }
  // Adds empty columns at the end, or drops stored columns from the end.
  void SetColCount(int value);
  int StoredColCount() const { return static_cast<int>(colWidths_.size()); }
  int FixedRows = 1;
  int FixedCols = 1;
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
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int Col = 1;  // current cell, displayed column
  int Row = 1;
  TGridRect Selection{1, 1, 1, 1};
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
  const std::string& GetRawCell(int col, int row) const;
  void SetRawCell(int col, int row, std::string_view value);

  // ---- Cell properties
  bool HasCellProperties(int col, int row) const;
  // Created with the initial values when missing.
  TCellProperties& GetCellProperties(int col, int row);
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

  void CheckCell(int col, int row) const;
  void CheckRow(int row) const;
  GridRow NewRow() const;
  std::unique_ptr<TCellProperties>* Slot(int col, int row);
  const std::unique_ptr<TCellProperties>* Slot(int col, int row) const;
  std::unique_ptr<TCellProperties>& MakeSlot(int col, int row);
  void RemoveSlot(int col, int row);
  void WriteText(int col, int row, std::string_view value);
  TGridRect MergedRect(int col, int row) const;
  void NoteNodeChange(const TCellGraphic* before, const TCellGraphic* after);
  void CountNodesOf(const GridRow& row, int delta);
  void RenumberRows(int from);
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
  void Deliver();

  std::vector<GridRow> rows_;
  std::vector<int> colWidths_;   // by real column
  std::vector<int> hiddenCols_;  // sorted real indices
  std::vector<TGridItem> hiddenRows_;  // sorted by Idx
  std::vector<int> hiddenIdx_;         // their Idx values, for the index mapping
  int normalRowCount_ = 5;
  int defaultRowHeight_ = 21;
  int nodeCount_ = 0;
  StringList columnHeaders_;
  StringList rowHeaders_;
  TExtGridUndoRedo* undoRedo_ = nullptr;
  TGridListener* listener_ = nullptr;
  const TGridMeasurer* measurer_ = nullptr;

  int updateCount_ = 0;
  bool redrawEnabled_ = true;
  bool pendingStructure_ = false;
  bool pendingCells_ = false;
  TGridRect pendingRect_;
};

}  // namespace tarv::grid
