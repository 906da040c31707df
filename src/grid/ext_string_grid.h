#pragma once
// The string grid widget: a QTableView over the grid's cell store, carrying the
// component's property and event names. The store is a base class, so every cell,
// sort, filter and row operation of the core is the widget's own.
//
// Who does what: GridModel turns the store's change notifications into model
// signals (one reset or layout change per gathered update); GridSelectionModel asks
// ApproveCellSelection before every move of the current cell and keeps the store's
// current cell and selection; GridDelegate and the two GridHeader views paint
// cells through PaintCell (row 0 in the horizontal header, column 0 in the vertical
// one, cell (0, 0) on the corner button), so the fixed row and column stay in
// place while scrolling. Model columns are real columns; hidden ones are hidden
// sections.
#include <QAbstractItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/cell_store.h"
#include "grid/core/view_sizing.h"
#include "grid/grid_events.h"
#include "grid/grid_mouse_rich.h"
#include "grid/html_canvas.h"
#include "grid/html_pictures.h"
#include "platform/rect.h"

class QAbstractButton;
class QInputEvent;
class QWheelEvent;
class QMimeData;
class QMouseEvent;
class QKeyEvent;
class QPainter;
class QPen;
class QDrag;

namespace tarv {
class Prompt;
class WinPainter;
}

namespace tarv::grid {

class GridModel;
class GridSelectionModel;
class GridHeader;
class ThemeStyle;
class TExtInplaceEdit;
class TGridCombo;
class TControlEdit;

// The text a cell shows of `text` in `room` (flags as WinPainter's DrawText takes
// them): whole when it fits; else cut with "…" at the end of the last line that
// fits (a text that cannot wrap: of its one line, drawn from the left edge, as
// `flags` are changed to).
QString FitCellText(const QString& text, const QFont& font, const TRect& room, unsigned& flags);
// A column width or row height for text of `toPoints` that held text of
// `fromPoints`: the room inside the margins scales with the font, rounded up and
// an eighth more (whole-pixel glyphs), so that a text that fitted still fits;
// a hidden one (0) stays hidden.
int ZoomedExtent(int extent, int margin, int fromPoints, int toPoints);
class TControlCombo;
class TGridTransEdit;
class TExtRichEdit;
class THTMLHintWindow;
class TEditLink;
class TArrowWindow;
class TPopupButton;
class TGridSpecialEditors;
class TFooterPanel;
class TGridDropTarget;
struct TGridDragState;
class TFrozenCells;

class TExtStringGrid : public QTableView, public CellStore {
  Q_OBJECT

 public:
  explicit TExtStringGrid(QWidget* parent = nullptr);
  ~TExtStringGrid() override;

  // ---- Published settings the core does not read
  TPrintSettings PrintSettings;
  THTMLSettings HTMLSettings;
  TDragDropSettings DragDropSettings;
  TColumnSize ColumnSize;
  TSizeWhileTyping SizeWhileTyping;
  TGrouping Grouping;
  TBackGround BackGround;
  bool FixedAsButtons = false;
  bool EnableWheel = true;
  bool EnableBlink = false;
  TColor HintColor = clInfoBk;
  bool HintShowCells = false;
  bool HintShowLargeText = false;
  bool HintShowSizing = false;
  bool HTMLHint = false;
  bool AnchorHint = false;
  TScrollType ScrollType = ssNormal;
  TColor ScrollColor = clNone;
  int ScrollWidth = 0;  // the style's vertical scroll bar width at creation
  bool ScrollProportional = false;
  bool ScrollSynch = false;
  TScrollHintType ScrollHints = shNone;
  bool IntegralHeight = false;
  bool AutoSize = false;
  int MaxEditLength = 0;
  bool Lookup = false;
  bool LookupCaseSensitive = false;
  bool LookupHistory = false;
  StringList LookupItems;
  bool URLShow = false;
  bool URLFull = false;
  bool URLEdit = false;
  TColor URLColor = clBlue;
  HtmlImageList* GridImages = nullptr;         // not owned
  TPictureContainer* PictureContainer = nullptr;  // not owned
  // Pictures of HTML texts loaded from files, shared by the grid's cells.
  THTMLPictureCache PictureCache;
  // Drawn at the left of the current row's first fixed cell; null shows none.
  QImage RowIndicator;
  // Pictures of the cnGlyph node look; unless both are set the drawn box shows.
  struct TNodeGlyphs {
    QImage ExpandGlyph;
    QImage ContractGlyph;
  } CellNodeGlyphs;
  // The picture of a ctBitButton cell lives here, not in the plain cell model.
  static void SetCellBitmap(TCellGraphic& graphic, const QImage& bitmap);
  static const QImage* CellBitmapImage(const TCellGraphic& graphic);
  bool Hovering = false;
  TIntelliPan IntelliPan = ipVertical;
  bool IntelliZoom = true;
  bool OemConvert = false;
  bool SizeWithForm = false;
  bool ExcelStyleDecimalSeparator = false;
  bool DefaultDrawing = false;
  bool SelectionRectangle = false;
  bool SelectionResizer = false;
  bool SelectionRTFKeep = false;
  TColor SelectionFrameColor = clBlack;
  TColor CommentColor = clRed;
  char PasswordChar = '*';
  TGridCoord TextMargin{2, 2};
  // Themes are active (the style draws native check boxes, buttons ...).
  bool IsWinXP = false;
  // Cell (real column, row) whose button or HTML form button is held down; none: (-1, -1).
  QPoint PressedControlCell{-1, -1};
  // The custom editor of edCustom cells (not owned).
  TEditLink* EditLink = nullptr;
  // Opens a link a click follows; unset: the desktop's handler.
  std::function<void(const std::string& url)> UrlOpener;

  // Heights and widths of the fixed rows and columns.
  int FixedRowHeight() const { return fixedRowHeight_; }
  void SetFixedRowHeight(int value);
  int FixedColWidth() const { return fixedColWidth_; }
  void SetFixedColWidth(int value);

  // ---- After the properties were set, as a form does when it has loaded: the
  // original fixed rows, the headers, the glQBX gradient, AlwaysEdit.
  void Loaded();

  // ---- Cells by pixel and the current row
  // The cell (real column, row) under a point of the grid's client area, whose
  // origin is the top-left of the fixed cell (0, 0); column -1 outside the cells.
  TGridCoord GridCellAtPixel(int x, int y) const;
  int GridCurrentRow() const { return Row; }
  // Moves the current cell to `row` in its column, when ApproveCellSelection agrees.
  void SetGridCurrentRow(int row);
  // Moves the current cell (displayed column), when ApproveCellSelection agrees.
  bool MoveCurrentCell(int col, int row);
  void ScreenToCell(const QPoint& screen, int& col, int& row) const;
  // The view's scrolling to a cell; after a press with goRowSelect and
  // KeepHorizScroll only vertically.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  bool IsSizingZone(int x, int y) const;
  // In a fixed row with goColSizing, within the sizing reach of a column border.
  bool OnColumnBorder(const QPoint& client) const;
  int TopRow() const;
  // Scrolls so that `row` is the top normal row.
  void SetTopRow(int row);
  int LeftCol() const;
  int VisibleRowCount() const;
  int VisibleColCount() const;
  void GotoCell(int col, int row);
  // Displayed columns; a merged cell repaints whole.
  void RepaintCellRect(const TGridRect& cells);
  void RepaintCell(int col, int row);
  void RepaintRow(int row);
  void RepaintCol(int col);
  // The client rectangle of a (merged) cell, displayed column.
  TRect CellRectEx(int col, int row) const;

  // ---- Editing. The text types edit in the grid's in-place editor, which the
  // view opens through its delegate; the combo types in the grid's combo editor,
  // placed over the cell. Columns are displayed ones unless said otherwise.
  // None before the first edit.
  TExtInplaceEdit* InplaceEditor() const { return inplace_; }
  TGridCombo* ComboEditor() const { return combo_; }
  // The spin, date, button, check-box and Unicode editors.
  TGridSpecialEditors& SpecialEditors() const { return *specials_; }
  // ValidateCell for a cell in the wide-text form, with OnCellValidateWide.
  bool ValidateCellWide(std::u16string_view value);
  // The item list of the combo editor, shared by every combo cell.
  void ClearComboItems();
  void AddComboItem(const std::string& value);
  // Whether the text editor may open now; chooses the cell's editor on the way and
  // shows a special one itself (then the answer is false).
  bool CanEditShow();
  // Opens the current cell's editor, unless the cell holds a check box or radio.
  void ShowInplaceEdit() override;
  // A press (or double click) on the current cell (real column `hit`) opens its
  // editor with goEditing.
  void OpenEditorOnPress(const TGridCoord& hit);
  // An edit of the current cell was tried: OnEditRefused when the cell refuses it.
  void EditTried();
  // The same with the typed key that starts the edit (none: nullptr).
  void ShowEditor(QKeyEvent* typed = nullptr);
  // Writes the text editor's text into its cell and closes it.
  void HideEditor();
  void ShowSpecialEditor(int col, int row);
  void WriteBackSpecialEditor(int col, int row);
  // Ends the edit in progress: the text editor closes, a special editor writes its
  // value back; then the current cell is checked again (its value validated).
  void HideSpecialEditor() override;
  // A special editor whose value is stored already closes without writing it again.
  void CloseSpecialEditor();
  // Ends the edit open on the current cell as Enter ends it, without moving: the
  // value is stored and shown and the editor closes, or it is refused (the old text
  // back in the editor, open again on its cell, the handler's reason shown). True
  // when no edit is left open: stored, or none was open (or one is ending already).
  bool EndEdit();
  // An editor gives a key back: Tab and the arrows move the current cell, Enter
  // advances, every key leaves the editor for the grid.
  void EditorKeyExit(int key, TShiftState shift);
  void TabMove(bool backward);
  void AdvanceOnEnter(int col, int row, bool forward, bool showEditor, bool force);
  // The grid's key-down step for a virtual key (OnKeyDown, then the move).
  void HandleKeyStroke(int key, TShiftState shift);
  // Called with the editor text and the caret after each key release, and with
  // (-1, -1) and -1 when the editor is left; does nothing here.
  virtual void EditCaretMoved(const std::string& text, const QPoint& caretPos, int selStart);
  // The sound of a refused character.
  std::function<void()> BeepSound;
  // Shows an error of a handler once (through the grid's prompt).
  void ReportError(std::string_view message);
  // The cells' font on the screen.
  QFont GridFont() const { return ToQFont(Font); }
  // The column width that shows `text` whole on one line in cell (col, row): in the
  // cell's font (the fixed font in fixed rows and columns), with the text margins,
  // the sort indicator's room in the sort column's header and the grid line.
  int TextColumnWidth(int col, int row, std::string_view text) const;
  // Widens displayed column `col` (never narrows it) to show its header and each of
  // `texts` whole, the texts in its first data row's font.
  void FitColumnToTexts(int col, std::initializer_list<std::string_view> texts);
  // Width and height the content of cell (col, row) needs, margins included; with
  // useColumnWidth the text wraps in the column's width.
  void GetCellTextSize(int col, int row, TGridCoord& size, bool useColumnWidth);
  // The text cell (col, row) shows of its text: cut with "…" where it does not fit.
  QString ShownCellText(int col, int row);
  // The hidden rich editor: rich-text cells are loaded into it to be drawn, measured
  // and turned into plain text.
  QTextDocument& RichEditor();
  // Bytes that are not RTF load as plain text; an empty cell clears the document.
  void CellToRichEdit(int col, int row, QTextDocument& richEdit);
  // Empty for an empty document.
  void RichEditToCellText(const QTextDocument& richEdit, std::string& text);
  // In the cell's font (looked up unless given), as the cell is measured.
  void DrawRichTextCell(int col, int row, const TRect& r, QPainter& painter, bool selected,
                        const TFont* cellFont = nullptr);
  // BackGround's picture (a copy is kept); a null image shows none.
  const QImage& BackGroundBitmap() const { return backGroundBitmap_; }
  void SetBackGroundBitmap(const QImage& image);
  // ControlLook's own glyphs for the csGlyph look (a copy is kept, drawn with the
  // bottom-left pixel's colour transparent); a null image draws nothing.
  enum TLookGlyph { lgChecked, lgUnChecked, lgRadioOn, lgRadioOff };
  const QImage& ControlLookGlyph(TLookGlyph which) const { return lookGlyphs_[which]; }
  void SetControlLookGlyph(TLookGlyph which, const QImage& image);
  // SortSettings' glyphs (UpGlyph, DownGlyph, and the two of the index sort), drawn
  // with the bottom-left pixel's colour transparent; a pair with a null image draws
  // the lines and triangles instead.
  enum TSortGlyph { sgUp, sgDown, sgIndexUp, sgIndexDown };
  void SetSortGlyph(TSortGlyph which, const QImage& image);
  // Where cell (col, row) starts inside the tiled background picture.
  QPoint BackgroundTileOffset(int col, int row) const;

  // What the editors hand to the grid.
  void EditorEnter();
  void EditorEscape();
  // An editor's Esc took its edit back: OnEditDropped.
  void EditDropped();
  // Esc in the combo editor: the editor closes without writing its choice back and
  // the cell keeps the text it had when the edit began; nothing is validated.
  void EscapeComboEditor();
  void WalkOutOfEditor(bool forward);
  void FocusNextControl(bool forward);
  bool OwnsFocusWidget(const QWidget* w) const;
  bool EditorClosing() const { return closing_ > 0; }
  // An editor lost the keyboard to another control or window: once the focus has
  // settled there, its edit ends as Enter ends it.
  void EditorFocusLost();
  // The list editor's text written into the current cell and validated, as Enter
  // stores it; the editor then shows the cell's text (the old one when refused).
  // True when accepted.
  bool StoreComboText();
  // An editor open on the current cell takes the keys again (the focus came back
  // to the grid while it was open).
  void FocusOpenEditor();
  // A special editor open on the current cell goes where its cell is now.
  void PlaceSpecialEditor();
  void ComboSelectionChanged(int index);
  void ComboEditChanged();
  void ComboClosedUp();
  void ComboWheelStep(int index, const std::string& text);
  // The store's editor hooks.
  void HideInplaceEditor() override;
  void CommitEditorText() override;
  bool InplaceEditorFocused() const override;
  void ForceCurrentCell(int col, int row) override;
  bool EditorVisible() const override;
  // The delegate's parts of the text editor.
  QWidget* CreateInplaceEditor(QWidget* parent);
  void LoadInplaceEditor();
  void PlaceInplaceEditor();
  bool IsInplaceEditor(const QObject* o) const;
  bool LoadingEditor() const { return loadingEditor_; }
  // An open text editor survives a model reset.
  void RestoreEditorAfterReset();
  void reset() override;

  // ---- Keys, mouse and wheel. Columns are displayed ones unless said otherwise.
  static constexpr int GetVersionNr() { return (2 << 24) | (5 << 16) | (0 << 8) | 2; }
  static std::string GetVersionString();
  // Rows the current row moves per wheel notch, and the zoom step with Ctrl.
  int WheelScrollLines = 3;
  // FontZoom grows by `step` points, and every column width and row height with the
  // text they hold (ZoomedExtent); nothing when FontZoom would pass 10. Zooming out
  // goes no further than -10, nor than leaves the grid's smaller font at
  // kReadableFontSize points.
  void ZoomStep(int step);
  static constexpr int kReadableFontSize = 7;
  // One wheel notch: toward the user moves down (or zooms in with Ctrl).
  void WheelNotch(bool towardUser, bool ctrl);
  // Inserts one row at `row` and fires OnAutoInsertRow.
  void AutoInsertRow(int row);
  // Removes the row; the only normal row is cleared instead unless FixedRowAlways.
  void AutoDeleteRow(int row);
  // The fixed right columns that show (hidden ones not counted).
  int VisibleFixedRightCols() const;
  // A left press at a client point on a check box toggles it; true when it did, or
  // when the edit it ended was refused (the press is over then, the box as it was).
  bool PressCheckBox(const QPoint& client);

  // ---- Mouse movement, cursors, the grid timer and panning
  // The cursor the grid shows itself: 0 none, 1 column selection, 2 row selection,
  // 3 select all, 5 the selection resizer's handle.
  int CursorState() const { return cursorState_; }
  // Reading gives the cells' current cursor; writing sets it and OwnCursor.
  QCursor Cursor() const;
  void SetCursor(const QCursor& cursor);
  const QCursor& OwnCursor() const;
  // The grid's own cursors: 8000-8008 panning, 8010 row, 8011 column selection,
  // 8012 select all.
  static QCursor GridCursor(int resource);
  // Invalidates the union of the screen rectangles of the two corner cells.
  void InvalidateGridRect(const TGridRect& cells);
  // The selection when its frame was last invalidated (keys and range drags).
  TGridRect LastSelection() const { return lastSelection_; }
  // The movement step at a client point (the view's own handling follows).
  void MouseMoveStep(const QPoint& client, QWidget* under);
  // Flipped by the grid timer while EnableBlink is on.
  bool BlinkPhase = false;
  // One tick of the 500 ms grid timer: hovering, blinking. The timer runs only
  // while Hovering or EnableBlink is on.
  void GridTimerTick();
  bool GridTimerActive() const;
  // Panning with the wheel button.
  bool Panning() const { return panning_; }
  QPoint PanOrigin() const { return panOrigin_; }
  void StartPanning(const QPoint& client);
  void StopPanning();
  // One 10 ms step toward the mouse, one cell at a time.
  void PanTick();
  bool PanTimerActive() const;
  // After scrolling: the controls of cells (their properties' Control, a QWidget)
  // that left the view shrink to nothing, those of the cells in view lie on them.
  void PlaceCellControls();
  // Selects the cells of a rectangle (displayed columns), current cell at its top-left.
  void SelectCells(const TGridRect& cells);
  // ---- Clipboard (grid_clipboard.cpp): what the clipboard shortcuts and the
  // selection resizer run once their events allowed them. One clipboard entry holds
  // "text/plain" (tab text), "text/rtf" and "application/x-extstringgrid-cells".
  // Failures are reported through the grid's prompt; a bad paste changes nothing.
  virtual void ClipboardCutSelection();
  virtual void ClipboardCopySelection();
  virtual void ClipboardPasteSelection();
  void ClipboardCopyRange(const TGridRect& rect, bool disjunct);
  // Add their format to the clipboard's content (`into`: the content being made):
  // the rich text of one cell when it holds any, the cell records of a rectangle.
  void ClipboardPutRichText(int col, int row, QMimeData* into = nullptr);
  void ClipboardPutCellRecords(const TGridRect& rect, QMimeData* into = nullptr);
  // Writes one pasted tab-text field at (displayed col, row).
  virtual void SetPastedCell(int col, int row, const std::string& text);
  // Cells (fields) pasted at (displayed col, row) from the best format there is.
  int ClipboardPasteAt(int col, int row);
  int PasteTabText(int col, int row, std::string_view text);
  TGridCoord TextBlockSize(std::string_view text) const;
  // After a paste: the last copy's origin when it was this grid's, the pasted cells.
  virtual void AfterPasteHook(TGridCoord /*copyOrigin*/, const TGridRect& /*pasted*/, bool /*isCopy*/) {}
  // This grid's number in its cell streams, unique in the process.
  std::int32_t ClipboardID() const;
  // The selection resizer: a press on its handle copies the selection; the release
  // fills the new selection from it. True when the resizer took the press (release).
  bool ResizingSelection = false;
  TGridRect DragSourceRect{-1, -1, -1, -1};
  void StartSelectionResize();
  bool FinishSelectionResize();
  bool PressSelectionResizer(QMouseEvent* event, const QPoint& client);
  // Delimited text and workbooks. Errors raise EExtGridError, the grid unchanged.
  void LoadCsvFile(const std::string& fileName);
  void ReadCsvFile(const std::string& fileName);
  void ReadExcelFile(const std::string& fileName);
  void ReadExcelSheet(const std::string& fileName, const std::string& sheetName);

  // ---- Drag and drop with other windows and programs (grid_drag_drop.cpp). The
  // setters of OleDropTarget and OleDropRTF: registering the drop target, the
  // process-wide rich-text flag.
  void SetOleDropTarget(bool value);
  void SetOleDropRTF(bool value);
  // The drop target while OleDropTarget is on, else none.
  TGridDropTarget* DropTarget() const;
  bool DropTargetRegistered() const { return DropTarget() != nullptr; }
  // The tab text a drag of the selection carries.
  void SelectionDragText(std::string& text) const;
  // A press on the selection that may start a drag.
  bool DragPending = false;
  // Runs a drag; unset: QDrag::exec.
  std::function<Qt::DropAction(QDrag& drag, Qt::DropActions allowed)> DragExecutor;
  TGridDragState& DragState();

  // ---- Rich mouse steps: nodes, radios, cell buttons, HTML anchors and controls.
  // Chooses the radio item at (dx, dy) inside cell (real column, row).
  void RadioClick(int col, int row, int dx, int dy);
  // Writes the open control editor's value into its cell's control and closes it.
  void CommitControlEdit();
  TControlEdit* ControlEditor() const { return controlEdit_; }
  TControlCombo* ControlComboEditor() const { return controlCombo_; }
  // Whether a custom editor's control keeps a key event the focus chain would take:
  // Tab and Backtab stay with it, to leave it for the next cell.
  bool EditLinkWindowHook(const QEvent* event, const QWidget* control) const;
  // Opens the line edit over fixed cell (displayed column, row); leaving it writes
  // the text back.
  void FixedCellEdit(int ACol, int ARow);
  TGridTransEdit* FixedCellEditor() const { return transEdit_; }
  // The editor of edRichEdit cells, made when first shown.
  TExtRichEdit* RichInplaceEditor() const { return richInplace_; }
  const TControlEditState& ControlEditState() const { return rich_.ControlEdit; }
  TGridCoord PressedButton() const { return rich_.PressedButton; }
  bool FixedButtonDown() const { return rich_.FixedButtonDown; }
  const std::string& HoverAnchor() const { return rich_.HoverAnchor; }
  // The anchor or form control of cell (displayed column) at a client point.
  THtmlCellHit HtmlHitTest(int col, int row, const QPoint& client);
  // Follows a link: "CELL://RxCy" moves to a cell, web and mail links open, others
  // only after the user agreed.
  void FollowLink(const std::string& anchor);
  // The grid's hint window, made on first use.
  THTMLHintWindow& HintWindow();
  bool SizeHintShown() const { return rich_.SizeHintShown; }
  // The hint of the cell under a client point and where it shows (client
  // coordinates); false when no cell is there.
  bool HintInfoAt(const QPoint& client, std::string& text, QPoint& place);
  // A move the user finished with the mouse (displayed indices).
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);
  // The button that follows the mouse while a column or row moves, and the drop
  // markers (0 up, 1 down, 2 right, 3 left); made on first use.
  TPopupButton& ColumnDragButton();
  TArrowWindow& DropArrow(int direction);
  bool EnhancedMoving() const { return rich_.Moving; }
  // Sizing a fixed column by its right border (MouseActions.SizeFixedCol).
  bool FixedColSizeZone() const { return rich_.FixedColSizeZone; }
  int FixedColSizeIndex() const { return rich_.FixedColSizeIndex; }
  bool FixedColSizing() const { return rich_.FixedColSizing; }
  int SizingLineX() const { return rich_.SizingLineX; }
  // Draws the dotted sizing line at client x; drawing it at the same x again
  // removes it.
  void DrawSizingLine(int x);
  QWidget* SizingLine() const { return sizingLine_; }
  // ---- Sizing to content, stored widths, stretching, window and form size, scroll
  // hints and the floating footer (grid_sizing.cpp, footer_panel.cpp)
  // Limits of automatic sizing (0: none); Loaded sets the column minimum to 10 and
  // the row minimum to DefaultRowHeight.
  int AutoMinColWidth = 0;
  int AutoMaxColWidth = 0;
  int AutoMinRowHeight = 0;
  int AutoMaxRowHeight = 0;
  // The window width at the last resize; -1 before the first.
  int SynchWidth = -1;
  void SetAutoSize(bool value);
  void AutoSizeColumns(bool doFixedCols, int extraWidth);
  void AutoSizeColumn(int col);
  void SizeColumnToContent(int col, bool onlyGrow);
  void AutoSizeRow(int row);
  void SizeRowToContent(int row, bool onlyGrow);
  void SetRowHeightForLines(int row, int lines, int extra);
  int MaxLinesInRow(int row) const;
  void RotatedTextOrigin(TRect& r, int angle, TAlignment hAlign, TVAlignment vAlign, const std::string& text) const;
  // Widths of (font, text) pairs measured for content sizing.
  TTextWidthCache& TextWidths();
  // Stored widths: "Col" + i of every displayed column.
  void SaveColumnSizes();
  void LoadColumnSizes();
  void StretchColumn(int col);
  void SetIntegralHeight(bool value);
  // Whether OnColumnSize and OnRowSize let the pointer at a client point size
  // (asked at presses and for the cursor).
  bool SizingAllowed(const QPoint& client) const;
  // Whether a press at a client point of the headers is a sizing press: on the
  // sizing reach of a border that may be sized, where the pointer shows the sizing
  // arrows. Such a press, its drag, its release and a double click there size (the
  // left button) or do nothing: no event of the grid's fires, no header command
  // runs and an open edit stays as it is.
  bool SizingPressAt(const QPoint& client) const;
  // The window the grid follows with SizeWithForm; the grid watches its resizes.
  void FollowForm(QWidget* form);
  void FormResize(QWidget* form);
  // The user sized a column or a row through a header (displayed column).
  void UserColumnSized(int col, int oldWidth, int newWidth);
  void UserRowSized(int row, int oldHeight, int newHeight);
  // The header border double click: the column left of the border sized to content.
  void BorderDoubleClick(int col);
  // While typing: the current column grows (Width), the row follows (Height).
  void SizeWhileTypingStep(const std::string& editorText);
  void GrowRowForLineBreak(const std::string& editorText);
  // The scroll hint of a thumb drag; ShowScrollHint is the one place that shows it.
  void ScrollThumbTracked(bool vertical, int position);
  void ScrollThumbReleased();
  std::function<void(const std::string& text, const QPoint& screen)> ShowScrollHint;
  std::function<void()> HideScrollHint;
  bool ScrollHintShown() const { return scrollHintShown_; }
  // The floating footer's panel under the viewport; its setters below repaint it.
  TFooterPanel* FooterPanel() const { return footerPanel_; }
  bool HideLastRow() const { return hideLastRow_; }
  void SetFooterVisible(bool value);
  void SetFooterStyle(TFooterStyle value);
  void SetFooterColor(TColor value);
  void SetFooterColumn(int value);
  void SetFooterTemplate(const std::string& value);
  // The default row height, followed by the footer's height.
  void SetGridDefaultRowHeight(int value);
  // The custom template filled from the current row.
  std::string FooterPreviewText() const;
  void RepaintFooter();
  void PaintFooter(QPainter& painter, const QRect& area);
  // Cells were written: a write to the hidden last row repaints the footer.
  void FooterCellsChanged(const TGridRect& cells);
  // ---- Cells that stay in place while scrolling (frozen_parts.cpp): the fixed rows
  // after the first, the fixed footer rows and the fixed right columns, each in a
  // strip over the view (part: TFrozenCells::TPart).
  TFrozenCells* FrozenPart(int part) const { return frozen_[part]; }
  int FrozenTopRowCount() const;
  int FrozenFooterRowCount() const;
  int FrozenRightColCount() const;
  // Moves a cell's client rectangle into its strip; true when the cell lies in one.
  bool FrozenCellPlace(int col, int row, TRect& r) const;
  // The cell (real column, row; (-1, -1) none) at a client point in a strip; false
  // outside the strips.
  bool FrozenCellAt(int x, int y, TGridCoord& cell) const;
  void PlaceFrozenParts();
  // These fields set through their setters place the strips at once; written
  // directly, they take effect at the next geometry update.
  void SetFlat(bool value);
  void SetFixedFooters(int value);
  void SetFixedRightCols(int value);
  void RepaintFrozenParts();
  void PaintFrozenPart(QPainter& painter, int part, const QRect& area);

  // ---- Event dispatchers that only fire their events
  void GetCellEditor(int col, int row, TEditorType& editor) const;
  void GetCellHint(int col, int row, std::string& hint) const;
  void GetCellPrintColor(int col, int row, TGridDrawState state, TBrush& brush, TFont& font) const;
  void GetCellBorder(int col, int row, QPen& pen, TCellBorders& borders) const;
  void GetCellPrintBorder(int col, int row, QPen& pen, TCellBorders& borders) const;
  void IsPasswordCell(int col, int row, bool& isPassword) const;
  void CanAddRow(bool& canAdd) const;
  void CanInsertRow(int row, bool& canInsert) const;
  void UpdateColumnSize(int col, int& width) const;
  void UpdateAutoColumnSize(int col, int& width) const;
  // A filter button in the header cell of the real column: none in this grid.
  virtual bool HasFilterButton(int col) const;
  void ColumnHeadersChanged() {}

  // ---- Painting one cell (displayed column) into `cell`, as the view asks.
  void PaintCell(QPainter& painter, const QRect& cell, int col, int row);
  // Vertical or horizontal colour bands; band n has From + n (To - From) / Steps.
  static void DrawGradient(QPainter& painter, const QColor& from, const QColor& to, bool horizontal,
                           const TRect& r, int steps);
  // Each of red, green and blue halved (system colours resolved by the palette).
  static QColor HalveColor(const QColor& color);
  // Column 0 of a normal row starts this far right: its node level's indent.
  int GetCellIndent(int row) const;

  // ---- Events of the widget. Cells are given by real column.
  std::function<void(int ACol, int ARow, TEditorType& AEditor)> OnGetEditorType;
  std::function<void(int ARow, int ACol, bool& IsPassword)> OnIsPasswordCell;
  std::function<void(int ARow, int ACol, std::string& hintstr)> OnGridHint;
  std::function<void(int ARow, int ACol, QPen& APen, TCellBorders& Borders)> OnGetCellBorder;
  std::function<void(int ARow, int ACol, QPen& APen, TCellBorders& Borders)> OnGetCellPrintBorder;
  std::function<void(int ARow, int ACol, TGridDrawState AState, TBrush& ABrush, TFont& AFont)>
      OnGetCellPrintColor;
  std::function<void(int ACol, int ARow, bool State)> OnCheckBoxClick;
  std::function<void(int ACol, int ARow, int AItemIndex, const std::string& ASelection)> OnComboChange;
  std::function<void(int ACol, bool& DoSort)> OnCanSort;
  std::function<void(bool& CanAdd)> OnCanAddRow;
  std::function<void(int ARow)> OnAutoAddRow;
  std::function<void(int ARow, bool& CanInsert)> OnCanInsertRow;
  std::function<void(int ACol)> OnAutoInsertCol;
  std::function<void(int ACol, int& AWidth)> OnUpdateColumnSize;
  std::function<void(int ACol)> OnEndColumnSize;
  std::function<void(int ARow)> OnEndRowSize;
  std::function<void(int ARow, std::string& hintstr)> OnScrollHint;
  std::function<void()> OnRichEditSelectionChange;
  std::function<void()> OnResize;
  // Cells, anchors and controls.
  std::function<void(int ARow, int ACol)> OnClickCell;
  std::function<void(int ARow, int ACol)> OnRightClickCell;
  std::function<void(int ARow, int ACol)> OnDblClickCell;
  // The user tried to edit the current cell (typing into it, F2, Enter, a double
  // click) and the cell refused, though the grid edits: the handler may say why.
  // Real column.
  std::function<void(int ARow, int ACol)> OnEditRefused;
  // Esc took the edit of a cell back: the editor closed, the cell keeps the text it
  // had when the edit began and nothing was validated. Real column.
  std::function<void(int ARow, int ACol)> OnEditDropped;
  std::function<void(int ARow, int ACol, const std::string& Anchor, bool& AutoHandle)> OnAnchorClick;
  std::function<void(int ARow, int ACol, const std::string& Anchor)> OnAnchorEnter;
  std::function<void(int ARow, int ACol, const std::string& Anchor)> OnAnchorExit;
  std::function<void(int ARow, int ACol, std::string& Anchor)> OnAnchorHint;
  std::function<void(int ARow, int ACol, const std::string& CtrlID, const std::string& CtrlType,
                     const std::string& CtrlVal)>
      OnControlClick;
  std::function<void(int ARow, int ACol, const std::string& CtrlID, const std::string& CtrlType,
                     const std::string& CtrlVal)>
      OnControlEditDone;
  std::function<void(int ARow, int ACol, const std::string& CtrlID, const std::string& CtrlType,
                     const std::string& CtrlVal, StringList& Values, bool& Edit, int& DropCount)>
      OnControlComboList;
  std::function<void(QPainter* Canvas, int ACol, int ARow, TGridDrawState AState, const TRect& ARect,
                     bool Printing)>
      OnCustomCellDraw;
  std::function<void(QPainter* Canvas, int ACol, int ARow, TGridSize& ASize, bool Printing)>
      OnCustomCellSize;
  std::function<void(int ARow, int ACol, QPen& LeftPen, QPen& TopPen, QPen& RightPen, QPen& BottomPen)>
      OnGetCellBorderProp;
  std::function<void(int ACol, int ARow, std::u16string& Value, bool& Valid)> OnCellValidateWide;
  std::function<void(int ACol, int ARow)> OnButtonClick;
  std::function<void(int ACol, int ARow, bool State)> OnCheckBoxMouseUp;
  std::function<void(int ACol, int ARow, int AIdx)> OnRadioClick;
  std::function<void(int ACol, int ARow, int AIdx)> OnRadioMouseUp;
  std::function<void(int ARow, int ACol)> OnComboCloseUp;
  std::function<void(int ACol, int ARow, int AItemIndex, const std::string& ASelection, void* AObject)>
      OnComboObjectChange;
  std::function<void(int ACol, int ARow, int AValue, bool UpDown)> OnSpinClick;
  std::function<void(int ACol, int ARow, double AValue, bool UpDown)> OnFloatSpinClick;
  std::function<void(int ACol, int ARow, TDateTime AValue, bool UpDown)> OnTimeSpinClick;
  std::function<void(int ACol, int ARow, TDateTime AValue, bool UpDown)> OnDateSpinClick;
  std::function<void(int ACol, int ARow, void* AEditLink)> OnGetEditorProp;
  // Rows and columns.
  std::function<void(int ARow)> OnAutoInsertRow;
  std::function<void(int ARow)> OnAutoDeleteRow;
  std::function<void(int ARow, bool& CanDelete)> OnCanDeleteRow;
  std::function<void(int ARow, int ARowreal)> OnExpandNode;
  std::function<void(int ARow, int ARowreal)> OnContractNode;
  std::function<void(int ARow, int ARowReal, bool& Allow)> OnBeforeExpandNode;
  std::function<void(int ARow, int ARowReal, bool& Allow)> OnBeforeContractNode;
  std::function<void(int ACol, bool& Allow)> OnColumnSize;
  std::function<void(int ACol, bool& Allow)> OnColumnMove;
  std::function<void(int ARow, bool& Allow)> OnRowSize;
  std::function<void(int ARow, bool& Allow)> OnRowMove;
  std::function<void(const TGridRect& OrigSelection, const TGridRect& NewSelection)> OnSelectionResize;
  std::function<void(int progress)> OnFileProgress;
  // Clipboard and drag and drop.
  std::function<void(bool& Allow)> OnClipboardPaste;
  std::function<void(bool& Allow)> OnClipboardCopy;
  std::function<void(bool& Allow)> OnClipboardCut;
  std::function<void(int ACol, int ARow, std::string& Value, bool& Allow)> OnClipboardBeforePasteCell;
  std::function<void(int ACol, int ARow, std::u16string& Value, bool& Allow)> OnClipboardBeforePasteWideCell;
  std::function<void(int ARow, int ACol, const std::string& data, bool& Allow)> OnOleDrop;
  std::function<void(int ARow, int ACol, std::string& data, bool& Allow)> OnOleDrag;
  std::function<void(int ARow, int ACol, const std::string& FileName, bool& Allow)> OnOleDropFile;
  std::function<void(int ARow, int ACol, bool& Allow)> OnOleDragOver;
  std::function<void(int ARow, int ACol)> OnOleDragStart;
  std::function<void(int OLEEffect)> OnOleDragStop;
  std::function<void(int ARow, int ACol, int DropCol)> OnOleDropCol;
  std::function<void(const TGridRect& ARect)> OnOleDropped;
  // Printing (declared; this program does not print grids).
  std::function<void(int NrOfPages, int& FromPage, int& ToPage)> OnPrintStart;
  std::function<void(int PageNr, bool& Cancel)> OnPrintCancel;
  std::function<void(QPainter* Canvas, int PageNr, int PageXSize, int PageYSize)> OnPrintPage;
  std::function<void(int ARow, bool& NewPage)> OnPrintNewPage;
  std::function<void(QPainter* Canvas, int LastRow, int LastRowOffset, int LastPage, int PageXSize,
                     int PageYSize)>
      OnPrintPageDone;
  std::function<void(int ACol, int& Width)> OnPrintSetColumnWidth;
  std::function<void(int ARow, int& Height)> OnPrintSetRowHeight;
  std::function<void(double& ScaleFactor, bool& Allow)> OnFitToPage;
  // Of the window: positions in the client area (see GridCellAtPixel).
  std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
  std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseUp;
  std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
  std::function<void(int& Key, TShiftState Shift)> OnKeyDown;
  std::function<void(int& Key, TShiftState Shift)> OnKeyUp;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  // An OnDblClick handler that ran a command on the double click takes it: no cell
  // editor opens on that double click, and one its first press opened closes.
  void TakeDblClick() { dblClickTaken_ = true; }
  // The focus comes to the grid from another control, and leaves it for one.
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void(int ACol, int ARow, const TRect& Rect, TGridDrawState State)> OnDrawCell;

  // The model and view parts call these.
  void SyncView();
  // Section sizes of rows Top .. Bottom and real columns Left .. Right (-1: none).
  void SyncSizes(const TGridRect& cells);
  void SyncSpans();
  void SyncCurrentFromView(const QModelIndex& current);
  void SyncSelectionFromView();
  void RepaintFixedCells(const TGridRect& cells);
  bool Syncing() const { return syncing_; }
  // Where client (0, 0) lies on the widget; a viewport point in client terms.
  QPoint ClientOrigin() const;
  QPoint ViewportToClient(const QPoint& p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Ctrl with the mouse neither adds nor toggles cells: presses select as without it.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // A special editor does not travel with the cells: scrolling ends it.
  void scrollContentsBy(int dx, int dy) override;
  void updateEditorGeometries() override;
  void updateGeometries() override;
  bool focusNextPrevChild(bool next) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;

 private:
  struct TextResult {
    int width = 0;      // of the drawn text, for the graphic beside it
    bool drawn = false;
    bool selected = false;  // drawn in the selection's colours
  };
  void DrawCellContent(WinPainter& wp, int col, int row, TRect r, TGridDrawState state);
  // The flags and the room (narrowed in place) of a plain text in a cell's text rectangle;
  // a line end a single-line cell does not show is cut from `text`.
  unsigned PlainTextPlace(int real, int row, TAlignment h, TVAlignment v, std::string& text, TRect& room) const;
  TextResult DrawCellText(WinPainter& wp, int col, int row, const TRect& r, TGridDrawState state,
                          const TCellDrawColors& colors, const TCellGraphicLayout& layout);
  void DrawSortIndicator(WinPainter& wp, int col, int x, int y);
  void DrawCheckBox(WinPainter& wp, int col, int row, const TRect& r, const TCellDrawColors& colors,
                    const TCellGraphicLayout& layout, const TextResult& text);
  void DrawCheckBoxGlyph(QPainter& painter, const TRect& r, bool checked, bool enabled,
                         TControlStyle style);
  void DrawRadioGroup(WinPainter& wp, int real, int row, const TRect& r, const TCellGraphic& g, bool selected);
  void DrawFixedLook(WinPainter& wp, TRect r);
  // The cell's graphic (other than check boxes and radio groups) in the rectangle
  // the borders were drawn on; tree lines and nodes of column 0; the borders.
  void DrawCellGraphic(WinPainter& wp, int col, int row, const TRect& r, const TCellDrawColors& colors,
                       const TCellGraphicLayout& layout, const TextResult& text);
  void DrawNode(WinPainter& wp, int row, const TRect& r, const TCellGraphic& g, const QColor& brush);
  // Bitmaps, icons, image-list images and pictures placed at `place` (their laid-out
  // size) inside the cell rectangle r.
  void DrawPictureGraphic(QPainter& painter, int real, int row, const TRect& r, TRect place,
                          const TCellGraphic& g, const TCellDrawColors& colors);
  // Gives the store the sizes of texts, images and pictures it cannot measure itself.
  void InstallCellMeasurer();
  void DrawTreeLines(WinPainter& wp, int row, const TRect& r);
  void DrawCellBorders(WinPainter& wp, int col, int row, TRect r);
  // The frame of SelectionRectangle on the sides of the selection this cell lies on.
  void DrawSelectionFrame(WinPainter& wp, int col, int row, const TRect& r);
  // The grey line inside a ring of the parent's colour that replaces the sunken
  // border in the flat looks.
  void DrawFlatFrame();
  // A fixed background picture stays where it is while the cells scroll under it.
  void RepaintFixedBackground(int dx, int dy);
  // The columns shown where the horizontal bar stands, after sizes changed under it.
  void FollowHorizontalBar();
  QFont ToQFont(const TFont& font) const;
  void OpenTextEditor(QKeyEvent* typed);
  // The key-down steps of the grid (keyPressEvent and the keys editors hand back).
  void KeyDown(QKeyEvent* event);
  // Home and End with heFirstLastRow or with goRowSelect; true when handled.
  bool HomeEndKey(int key);
  void SpaceOnCheckOrRadio();
  void InsertKey();
  void DeleteKey();
  void SelectAllCells();
  void TypedLookup(int key, const QString& text);
  // Arrow keys jump over cells IsFixed reports inside the normal area; true when
  // the key was used.
  bool SkipFixedCellsKey(int key);
  bool ClipboardShortcut(int key, TShiftState shift);
  // The disjunct row and column flags after a navigation key or Space.
  void DisjunctKey(int key, TShiftState shift);
  // Release steps on a normal cell: the disjunct cell list, check-box mouse-up.
  void LeftReleaseOnCell(const QPoint& client, Qt::KeyboardModifiers modifiers);
  // Press steps around the view's own: editing ends on fixed cells, the caret
  // request, DirectEdit; false when the view's handling must not run.
  void BeforeLeftPress(const QPoint& client);
  void AfterLeftPress(const QPoint& client, bool inPlace);
  // A left press played to the grid at a client point: the cell there becomes
  // current alone, and OnMouseDown fires; with `openOnCurrent` a press on the
  // current cell opens its editor (goEditing).
  void PlayLeftPress(const QPoint& client, bool openOnCurrent);
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // The focus came from another control: OnEnter, the current cell checked again
  // and its edit begun.
  void EnterGrid();
  // Every focus change of the application: entering and leaving the grid.
  void FocusMoved(QWidget* now);
  // The header release that may sort the column.
  void HeaderRelease(QMouseEvent* event, const QPoint& client);
  // Closes the text editor, writing its text first when `commit`.
  void CloseTextEditor(bool commit);
  void HideControl(QWidget* control);
  void RunGuarded(const std::function<void()>& handler);
  QColor Q(TColor color) const;
  bool FixedByCount(int col, int row) const { return col < FixedCols() || row < FixedRows(); }
  void FireMouse(QMouseEvent* event, bool down, const QPoint& client);
  // A press outside the open editor (a cell, a header, a check box, any button) is
  // a command of the grid's: the edit ends first as Enter ends it. False when the
  // value was refused: the press, and the moves and release that follow it, do
  // nothing (the editor stays open on its cell). A double click goes on only where
  // its first press did.
  // When the ending asked a question, the press goes on as a click: the question
  // took its release, which `receiver` then gets.
  bool PressPasses(const QMouseEvent* event, QWidget* receiver);
  // Whether a move or release belongs to a press that was refused; a release ends it.
  bool OfRefusedPress(const QMouseEvent* event);
  TShiftState ShiftOf(const QInputEvent* event) const;
  QModelIndex IndexOf(int col, int row) const;

  GridModel* model_ = nullptr;
  GridSelectionModel* selection_ = nullptr;
  GridHeader* columnHeader_ = nullptr;  // row 0
  GridHeader* rowHeader_ = nullptr;     // column 0
  QAbstractButton* corner_ = nullptr;   // cell (0, 0)
  std::unique_ptr<ThemeStyle> theme_;
  std::unique_ptr<TGridMeasurer> cellMeasurer_;
  std::unique_ptr<QtHtmlMeasurer> htmlMeasurer_;  // made on first use, for the widget's font
  std::unique_ptr<QTextDocument> richEditor_;
  QImage backGroundBitmap_;
  QImage lookGlyphs_[4];
  QPixmap lookGlyphPixmaps_[4];
  QImage sortGlyphs_[4];
  QPixmap backGroundPixmap_;
  void DrawBackground(QPainter& painter, int col, int row, const TRect& r);
  QtHtmlMeasurer& HtmlMeasurer();
  static void LoadRichText(QTextDocument& doc, std::string_view text, const QFont& base);
  // Draws HTML text in r; answers the width of its widest line.
  int DrawHtmlCell(QPainter& painter, std::string_view text, const TRect& r, const TFont& font, TColor brush,
                   TColor anchorColor);
  int fixedRowHeight_ = 21;
  int fixedColWidth_ = 64;
  bool syncing_ = false;
  std::set<int> sizedRows_;  // rows whose section size differs from the default
  int wheelRest_ = 0;                // wheel units short of a notch
  int cursorState_ = 0;
  mutable std::int32_t clipboardId_ = 0;
  TGridRect lastSelection_{};  // the selection when its frame was last invalidated
  int selectAnchor_ = -1;  // row or column where a selection from the fixed cells began
  bool buttonDown_ = false;
  bool noRangeDrag_ = false;  // the press was on an edge cell with NoAutoRangeScroll
  bool keepLeftAfterPress_ = false;  // the last move of the current cell was a press
  bool entered_ = false;              // the focus is in the grid or its editors
  QMetaObject::Connection focusWatch_;
  TGridCoord lastTopLeft_{0, 0};  // LeftCol and TopRow after the last scroll
  bool panning_ = false;
  QPoint panOrigin_;
  QCursor ownCursor_;
  QCursor panSavedCursor_;
  QTimer* gridTimer_ = nullptr;
  QTimer* panTimer_ = nullptr;
  void UpdateGridTimer();
  // Press step on a fixed cell: the selection of a row, a column or everything.
  bool PressFixedSelection(const QPoint& client);
  void ApplyCursor(QWidget* w);
  void DrawPanMarker(QPainter& p);
  TGridCoord headerPress_{-1, -1};   // the cell of the last press on a header
  Qt::MouseButtons refusedPress_;    // buttons pressed while the edit was refused
  Qt::MouseButtons sizingPress_;     // buttons pressed on a border's sizing reach
  bool lastPressRefused_ = false;
  // Where a press at a client point lands: the base cell of its merge, by real and
  // displayed column; none off the cells.
  struct PressedAt {
    int real;
    int col;
    int row;
  };
  std::optional<PressedAt> PressedCell(const QPoint& client) const;
  // Rich press steps before the view's own; true when the press is done.
  bool RichLeftPress(const QPoint& client, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Rich release steps; true when the release is done.
  bool RichLeftRelease(const QPoint& client);
  // Anchors under the mouse: hand cursor, OnAnchorEnter and OnAnchorExit; true when
  // the cursor was set.
  bool RichMouseMove(const QPoint& client, QWidget* under);
  // While a column or row is sized with HintShowSizing: its new size in a hint.
  void SizeHintStep(const QPoint& client);
  void NoteSizingPress(const QPoint& client);
  void EndSizingHint();
  bool viewportEvent(QEvent* event) override;
  THTMLHintWindow* hintWindow_ = nullptr;
  void EnhancedMoveStep(const QPoint& client);
  void PlaceDropMarkers();
  // Press step of a pending drag, its release, and the drag start of the movement
  // step; true when the step took the press (release, movement).
  bool DragPendingPress(const QPoint& client);
  bool DragPendingRelease(const QPoint& client);
  bool DragStartStep(const QPoint& client);
  void RunCellDrag(int col, int row);
  void RunColumnDrag(int col, int row);
  std::shared_ptr<TGridDragState> dragState_;
  void EndEnhancedMove();
  TPopupButton* dragButton_ = nullptr;
  TArrowWindow* dropArrows_[4] = {};
  bool PressNode(int col, int row, const QPoint& client);
  bool PressCellButton(int col, int row, const QPoint& client);
  bool PressLink(int col, int row, const QPoint& client);
  void OpenControlEditor(const THtmlCellHit& hit, int real, int row);
  TRichMouseState rich_;
  QWidget* sizingLine_ = nullptr;
  bool cursorSetByGrid_ = false;  // the next cursor change of the cells is the grid's own
  // Sets a cursor on a part of the grid, marked as the grid's own.
  void SetGridCursor(QWidget* w, const QCursor& cursor);
  // Movement steps: the fixed-column border, the sizing line, the resizer handle.
  void FixedColumnMoveStep(const QPoint& client, bool exists);
  // Fixed-column sizing by press, movement and release; true when it took the event.
  bool FixedColSizingMouse(int type, const QPoint& client);
  // The width the sized fixed column takes with its border at client x.
  int FixedColSizingWidth(int x) const;
  void DisjunctPress(int col, int row, Qt::KeyboardModifiers modifiers);
  void DisjunctRelease(int col, int row);
  // Resizer drag: the selection grows from its top-left to the cell under the mouse.
  bool ResizerMove(const QPoint& client);
  TControlEdit* controlEdit_ = nullptr;
  TControlCombo* controlCombo_ = nullptr;
  TGridTransEdit* transEdit_ = nullptr;
  TExtRichEdit* richInplace_ = nullptr;
  void ShowRichEditor(int col, int row);
  void WriteBackRichEditor(int realCol, int row);
  // A press or double click on a fixed cell that opens its edit (FixedRowsEdit,
  // FixedColsEdit).
  void FixedCellEditOnMouse(QMouseEvent* event, const QPoint& client);
  // Editing.
  TExtInplaceEdit* inplace_ = nullptr;
  TGridCombo* combo_ = nullptr;
  bool dblClickTaken_ = false;
  TGridSpecialEditors* specials_ = nullptr;
  friend class TGridSpecialEditors;
  friend class TGridButton;
  friend class TGridUniCombo;
  std::unique_ptr<Prompt> ownPrompt_;
  bool inplaceOpen_ = false;
  bool loadingEditor_ = false;
  bool writingBack_ = false;
  bool specialClosing_ = false;
  QPoint specialOffset_;  // a special editor's place relative to its cell's
  bool handBack_ = false;
  bool focusLostPending_ = false;  // an ending after a focus loss is queued
  int closing_ = 0;
  struct SavedEditor {
    bool open = false;
    bool focused = false;
    bool modified = false;
    QString text;
  } savedEditor_;
  // Sizing and the footer.
  std::unique_ptr<TTextWidthCache> textWidths_;
  int textWidthsZoom_ = 0;
  bool stretchEnabled_ = true;
  QWidget* followedForm_ = nullptr;
  QSize rememberedForm_;
  bool scrollHintShown_ = false;
  TFooterPanel* footerPanel_ = nullptr;
  bool hideLastRow_ = false;
  bool paintingFooter_ = false;
  void InstallSizing();
  // Whether a header event belongs to the header's own sizing (it then gets it).
  bool HeaderSizingEvent(QWidget* header, int type, const QPoint& client);
  // The grid's window took a new width: stretch, SynchWithGrid.
  void WindowResized(int newWidth);
  void PlaceFooterPanel();
  // IntegralHeight on a size change; the height it last snapped to (-1 none).
  void ApplyIntegralHeight();
  void QueueIntegralHeight();
  int integralHeight_ = -1;
  bool integralQueued_ = false;
  TFrozenCells* frozen_[3] = {};
  // The view's part of the client area: past the headers, to the scroll bars.
  struct TViewBox {
    int left, top, right, bottom;
  };
  TViewBox ViewBox() const;
  void InstallFrozenParts();
  bool IsFrozenPart(const QObject* o) const;
  // A current cell under a strip scrolls out from under it.
  void KeepOutOfFrozenParts(const QModelIndex& index);
  bool headerSizing_ = false;
  // The section (real column, row) resized while its border was held, -1 none: laid
  // out after the release.
  QPoint heldSection_{-1, -1};
  int sizingCol_ = -1;  // displayed column sized through the header, -1 none
  int sizingRow_ = -1;
  int sizingStart_ = 0;
  int CellContentWidth(int col, int row, const std::string* text);
};

}  // namespace tarv::grid
