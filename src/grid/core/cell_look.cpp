// The decisions painting makes for a cell (colours, fonts, alignment, graphic
// layout, formatted text) and the check that lets the current cell move.
#include <algorithm>

#include "grid/core/cell_store.h"
#include "grid/core/html_text.h"
#include "grid/core/text_routines.h"

namespace tarv::grid {

// ---- Colours and alignment

bool CellStore::IsFixed(int col, int row) const {
  // The footer rows and right-hand fixed columns are counted from the far edge and need no further
  // test. The right-hand test uses the stored column because it is measured against
  // StoredColCount, which is not the displayed count when columns are hidden.
  const int real = DisplayToRealColumn(col);
  if (row >= RowCount() - FixedFooters) return true;
  if (real >= StoredColCount() - FixedRightCols) return true;
  // A merged cell answers through its base cell, so its parts agree with each other. Coordinates
  // outside the store skip the base lookup and are passed on as they are.
  TGridCoord base{real, row};
  if (real >= 0 && row >= 0 && real < StoredColCount() && row < RowCount()) base = BaseCell(real, row);
  bool fixed = false;
  IsFixedCell(base.X, base.Y, fixed);
  return fixed;
}

// Here col is a stored column, so it is converted before being compared with Col, which is a
// displayed one. Three layers are applied and the last one wins: the active-cell look for the
// headers of the current row and column, then the cell's own properties, then the handler.
// Property values of clNone, 0 or an empty name mean "not set" and leave the caller's value alone.
void CellStore::GetCellColor(int col, int row, TGridDrawState state, TBrush& brush,
                             TFont& font) const {
  if (ActiveCellShow) {
    const int shown = RealToDisplayColumn(col);
    if ((row == Row && shown == 0 && FixedCols() > 0) ||
        (shown == Col && row == 0 && FixedRows() > 0)) {
      font = ActiveCellFont;
      brush.Color = ActiveCellColor;
    }
  }
  if (col >= 0 && row >= 0 && col < StoredColCount() && row < RowCount()) {
    if (const TCellProperties* p = PeekCellProperties(col, row)) {
      if (p->BrushColor() != clNone) brush.Color = p->BrushColor();
      if (p->FontColor != clNone) font.Color = p->FontColor;
      if (p->FontStyle != 0) font.Style = p->FontStyle;
      if (p->FontSize != 0) font.Size = p->FontSize;
      if (!p->FontName.empty()) font.Name = p->FontName;
    }
  }
  if (OnGetCellColor) {
    TGetCellColorArgs args{row, col, state, brush, font};
    OnGetCellColor(args);
  }
}

// Later steps override earlier ones: left by default, right for text that reads as a number under
// AutoNumAlign, then the cell's property object, then the handler, which starts from the result so
// far and may change both directions.
void CellStore::GetCellAlignments(int col, int row, TAlignment& hAlign, TVAlignment& vAlign) const {
  hAlign = taLeftJustify;
  vAlign = VAlignment;
  if (AutoNumAlign) {
    std::string text = GetCell(col, row);
    if (text.starts_with('=')) text = GetCellForDisplay(col, row);
    if (NumberKind(text, Locale) != nkNotANumber) hAlign = taRightJustify;
  }
  if (const TCellProperties* p = PeekCellProperties(col, row)) hAlign = p->Alignment;
  if (OnGetAlignment) {
    TGetAlignmentArgs args{row, col, hAlign, vAlign};
    OnGetAlignment(args);
    hAlign = args.HAlign;
    vAlign = args.VAlign;
  }
}

// Row and column selection modes answer from their flags alone and ignore the rectangle. Disjunct
// cell mode adds its listed cells to the rectangle instead. Both edges of the rectangle belong to
// the selection, and cells in the leading fixed rows and columns are never in it.
bool CellStore::CellInSelection(int col, int row) const {
  if (row < FixedRows() || col < FixedCols()) return false;
  if (MouseActions.DisjunctRowSelect) return GetRowSelect(row);
  if (MouseActions.DisjunctColSelect) return GetColSelect(col);
  if (MouseActions.DisjunctCellSelect && IsSelectedCell(col, row)) return true;
  return col >= Selection.Left && col <= Selection.Right && row >= Selection.Top &&
         row <= Selection.Bottom;
}

bool CellStore::IsSelectedCell(int col, int row) const {
  return std::any_of(selectedCells_.begin(), selectedCells_.end(),
                     [&](const TGridCoord& c) { return c.X == col && c.Y == row; });
}

// The list holds each cell at most once, so painting and removal need not deal with duplicates.
// Both the lookup and the removal scan the whole list.
void CellStore::AddSelectedCell(int col, int row) {
  if (!IsSelectedCell(col, row)) selectedCells_.push_back({col, row});
}

void CellStore::RemoveSelectedCell(int col, int row) {
  std::erase_if(selectedCells_, [&](const TGridCoord& c) { return c.X == col && c.Y == row; });
}

TCellDrawColors CellStore::GetCellDrawColors(int col, int row, TGridDrawState state,
                                             bool applySelection) const {
  TCellDrawColors d;
  const bool fixedByCount = col < FixedCols() || row < FixedRows();
  d.Font = fixedByCount ? FixedFont : Font;
  const int real = DisplayToRealColumn(col);
  // clNone marks "no colour chosen yet". If the cell's properties leave it in place, the grid
  // colour and then the bands fill it in below, so a cell's own colour beats a band.
  d.Brush.Color = clNone;
  if (const TCellProperties* p = PeekCellProperties(real, row)) {
    if (p->BrushColor() != clNone) d.Brush.Color = p->BrushColor();
    if (p->FontColor != clNone) d.Font.Color = p->FontColor;
    if (p->FontStyle != 0) d.Font.Style = p->FontStyle;
    if (p->FontSize != 0) d.Font.Size = p->FontSize;
    if (!p->FontName.empty()) d.Font.Name = p->FontName;
    d.ColorTo = p->BrushColorTo();
  }
  if (d.Brush.Color == clNone) {
    d.Brush.Color = Color;
    // A band period of 0 has no band to show.
    if (Bands.Active() && Bands.TotalLength() > 0 && col >= FixedCols() &&
        col < ColCount() - FixedRightCols + NumHiddenColumns() && row >= FixedRows() &&
        row < RowCount() - FixedFooters) {
      // Bands are counted from the first non-fixed row. With one fixed row, a primary length of 2
      // and a total of 3, rows 1 and 2 give 0 and 1 and are primary, row 3 gives 2 and is
      // secondary, and row 4 starts again at 0.
      const bool primary = (row - FixedRows()) % Bands.TotalLength() < Bands.PrimaryLength();
      d.Brush.Color = primary ? Bands.PrimaryColor() : Bands.SecondaryColor();
    }
  }
  const bool fixed = IsFixed(col, row) || fixedByCount;
  if (fixed) {
    d.Brush.Color = FixedColor;
    d.Font.Color = FixedFont.Color;
    state |= gdFixed;
  }
  // This must follow the fixed colours: it applies the cell's properties a second time, so a fixed
  // cell with its own colour keeps it over FixedColor. It must also precede the selection colours,
  // which would otherwise be overwritten.
  GetCellColor(real, row, state, d.Brush, d.Font);
  auto selectionColors = [&] {
    d.Brush.Color = SelectionColor;
    d.Font.Color = SelectionTextColor;
  };
  const bool disjunct = MouseActions.DisjunctRowSelect || MouseActions.DisjunctColSelect;
  if (disjunct && applySelection && ShowSelection && !fixed) {
    // A press that cleared the flags shows the range being dragged instead.
    auto flagged = [&](bool on, bool current) {
      // Without ClearedOnPress the flag alone decides. With it, a flag that is on counts except on
      // the current row or column, and a flag that is off still counts when the caller passed
      // gdSelected.
      return ((!ClearedOnPress || !current) && on) || (ClearedOnPress && !on && (state & gdSelected));
    };
    bool on = false;
    if (MouseActions.DisjunctRowSelect) {
      // Persistent row flags belong to the real row rather than the displayed position, so the
      // index is translated before the flag is read.
      const int flagRow = MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
      on = flagged(GetRowSelect(flagRow), row == Row);
    }
    if (!on && MouseActions.DisjunctColSelect) on = flagged(GetColSelect(col), col == Col);
    if (on) {
      selectionColors();
      state = gdSelected;
    }
  }
  if ((applySelection && ShowSelection && !fixed && CellInSelection(col, row) && !disjunct) ||
      ((state & gdSelected) && ClearedOnPress)) {
    selectionColors();
    state |= gdSelected;
  }
  // The listed cells have the last word in this mode. The current cell may lie in the selection
  // rectangle without being listed, so its highlight is taken off again and it gets the plain grid
  // colours.
  if (MouseActions.DisjunctCellSelect) {
    if (IsSelectedCell(col, row)) {
      selectionColors();
      state |= gdSelected;
    } else if (col == Col && row == Row) {
      state &= static_cast<TGridDrawState>(~gdSelected);
      d.Brush.Color = Color;
      d.Font.Color = Font.Color;
    }
  }
  d.State = state;
  GetCellAlignments(real, row, d.HAlign, d.VAlign);
  return d;
}

// ---- Cell texts for display and copying

std::string CellStore::GetFormattedCell(int col, int row) const {
  std::string value = GetCell(col, row);
  if (OnGetFloatFormat && NumberKind(value, Locale) != nkNotANumber) {
    // IsFloat starts as true and the format as the grid's own, so a handler that changes nothing
    // gets the default formatting. Clearing IsFloat returns the text unformatted.
    TGetFloatFormatArgs args{col, row, true, FloatFormat};
    OnGetFloatFormat(args);
    if (args.IsFloat) value = FormatFloat(args.FloatFormat, GetFloat(col, row), Locale.DecimalSeparator);
  }
  return value;
}

std::string CellStore::GetCellForDisplay(int col, int row) const { return GetCell(col, row); }

std::string CellStore::GetCellForCopy(int col, int row) const {
  std::string value = ExportDisplayText ? GetCell(col, row) : GetRawCell(col, row);
  // A plain check box without text would copy as nothing, so the text standing for its checked or
  // unchecked state is copied instead.
  if (value.empty() && GetCellType(col, row) == ctCheckBox) {
    bool state = false;
    GetCheckBoxState(col, row, state);
    if (state) {
      GetCheckTrue(col, row, value);
    } else {
      GetCheckFalse(col, row, value);
    }
  }
  if (!ExportHTML) value = HtmlToPlainText(value);
  return value;
}

void CellStore::LoadCell(int col, int row, std::string_view value) { SetRawCell(col, row, value); }

void CellStore::SelectionChanged(int left, int top, int right, int bottom) {
  if (OnSelectionChanged) OnSelectionChanged(left, top, right, bottom);
}

// ---- Graphic layout

TCellGraphicLayout CellStore::GetCellGraphicLayout(int col, int row) const {
  TCellGraphicLayout l;
  // Painting reads the graphic: a compact check box is drawn from the shared one of
  // its state.
  const TCellProperties* p = PeekCellProperties(col, row);
  TCellGraphic* g = p ? p->GraphicObject() : nullptr;
  if (!g) return l;
  l.Graphic = g;
  l.HAlign = g->CellHAlign;
  l.VAlign = g->CellVAlign;
  auto picture = [&](const std::shared_ptr<void>& p) {
    return measurer_ && p ? measurer_->PictureSize(g->CellType, p.get()) : TGridSize{};
  };
  const TGridSize images = measurer_ ? measurer_->ImageListSize() : TGridSize{};
  TGridSize size;
  switch (g->CellType) {
    case ctBitmap: size = picture(g->CellBitmap); break;
    case ctIcon: size = picture(g->CellIcon); break;
    case ctImageList: size = images; break;
    case ctDataImage:
      size = images;
      l.DrawText = false;
      break;
    case ctCheckBox: size = {ControlLook.CheckSize, ControlLook.CheckSize}; break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      size = {ControlLook.CheckSize, ControlLook.CheckSize};
      l.DrawText = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress: l.DrawText = false; break;
    case ctImages: size = g->ImagesSize(images); break;
    case ctPicture:
    // PictureSize fails only for types other than these two, so its result needs no check here.
    case ctFilePicture: g->PictureSize(picture(g->CellBitmap), CellSize(col, row), size); break;
    case ctButton:
    case ctBitButton: size = g->ButtonSize(); break;
    case ctProgressPie: size = {20, 20}; break;
    default: break;
  }
  l.Width = size.Width;
  l.Height = size.Height;
  return l;
}

// ---- Moving the current cell

bool CellStore::ApproveCellSelection(int col, int row) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
  // Counts approvals in progress, including nested ones started by a handler. The destructor
  // lowers the count on every way out, so the many early returns below cannot leave it raised.
  struct Depth {
    int& n;
    explicit Depth(int& d) : n(d) { ++n; }
    ~Depth() { --n; }
  } depth(approving_);
  const int real = DisplayToRealColumn(col);
  bool allow = true;
  const bool rowChanges = row != Row;
  const bool colChanges = col != Col;
  const bool leaving = rowChanges || colChanges;
  // Leaving a cell ends its edit: the open editor's value is stored or refused
  // before anything hears of the move, so that a refused value keeps the user, and
  // every handler's idea of the current row, on the edited cell.
  if (leaving && EditActive && !SelectionParked()) {
    HideSpecialEditor();
    CommitEditorText();
    if (!ValidateCurrentCell()) return false;
  }
  // Row and Col still hold the old cell throughout, since this function only approves the move.
  // Each handler is given the verdict so far as its starting Allow, and its answer becomes the new
  // verdict.
  if (rowChanges && OnRowChanging) {
    TRowChangingArgs args{Row, row, allow};
    OnRowChanging(args);
    allow = args.Allow;
  }
  if (colChanges && OnColChanging) {
    TColChangingArgs args{RealCol(), real, allow};
    OnColChanging(args);
    allow = args.Allow;
  }
  if (leaving && !InNavigation && OnCellChanging) {
    TCellChangingArgs args{Row, RealCol(), row, real, allow};
    OnCellChanging(args);
    allow = args.Allow;
  }
  if (!allow) return false;
  // Column 0 cannot become current while the grid has nodes, unless whole rows are selected.
  // FirstNavColumn starts at 1 for the same case when there are no fixed columns.
  if (col == 0 && NodeCount() >= 1 && (Options & goRowSelect) == 0) return false;

  // Editing follows the target cell: off on a cell that may not be edited, back on
  // at the next one that may. An editor still open on the cell left is closed first;
  // one open on the current cell itself stays (the check of the cell it edits).
  if (!HasCheckOrRadio(real, row)) {
    // forcedEdit_ remembers that goEditing was switched off here and not by the user of the grid.
    // It makes the next cell start out as editable, so the option comes back there if CanEditCell
    // agrees.
    bool canEdit = (Options & goEditing) != 0 || forcedEdit_;
    CanEditCell(real, row, canEdit);
    if (canEdit) {
      if (leaving) HideSpecialEditor();
      forcedEdit_ = false;
      if ((Options & goEditing) == 0) {
        skipRepaint_ = true;
        if (!EditActive) BeginCellEdit(col, row);
        Options |= goEditing;
      }
    } else if ((Options & goEditing) != 0) {
      if (leaving) HideSpecialEditor();
      forcedEdit_ = true;
      skipRepaint_ = true;
      Options &= ~goEditing;
    }
  }
  // A value an editor has just written into the current cell (it closed there) is
  // validated now; while an editor is still open its edit goes on.
  if (!leaving && EditActive && !SelectionParked() && !EditorVisible() && !ValidateCurrentCell()) return false;
  if (IsFixed(col, row)) return false;
  if (OnSelectCell) {
    TSelectCellArgs args{real, row, true};
    OnSelectCell(args);
    if (!args.CanSelect) return false;
  }
  // The current cell may lie outside the grid, for example after rows were removed, so it is
  // repainted only when in range. The target was checked at the top.
  if (Row >= 0 && Row < RowCount() && Col >= 0 && Col < ColCount()) RepaintCell(RealCol(), Row);
  RepaintCell(real, row);
  // The headers of both the old and the new position change, because GetCellColor highlights
  // column 0 of the current row and row 0 of the current column.
  if (ActiveCellShow) {
    RepaintCell(0, Row);
    RepaintCell(0, row);
    if (Col >= 0 && Col < ColCount()) RepaintCell(RealCol(), 0);
    RepaintCell(real, 0);
  }
  EditOrigText = GetCell(real, row);
  return true;
}

// Text starting with a bar and a backslash is marked wide text. It is decoded for the wide hook
// when one is set; otherwise ValidateCell receives it with the marker still in place.
bool CellStore::ValidateCurrentCell() {
  const std::string text = GetCurrentCellText();
  const bool wide = ValidateWideHook && text.starts_with("|\\");
  return wide ? ValidateWideHook(WideFromMarkedText(text)) : ValidateCell(text);
}

// EditCell keeps the displayed column while the starting text is read through the stored one. The
// raw text is kept, not the formatted one, and a cell outside the store leaves both fields
// unchanged.
void CellStore::BeginCellEdit(int col, int row) {
  const int real = DisplayToRealColumn(col);
  if (real < 0 || real >= StoredColCount() || row < 0 || row >= RowCount()) return;
  EditCell = {col, row};
  EditStartText = GetRawCell(real, row);
}

// Reading the request also clears it, so one change of the editing option suppresses at most one
// repaint.
bool CellStore::TakeSkipRepaint() {
  const bool skip = skipRepaint_;
  skipRepaint_ = false;
  return skip;
}

int CellStore::FirstNavColumn() const { return FixedCols() == 0 && HasNodes() ? 1 : FixedCols(); }

// Both ends are inclusive. With 10 columns, one fixed on the left and one on the right, the
// columns run from 1 to 8. If only fixed cells exist, the right end falls below the left and the
// range is empty.
TGridRect CellStore::IORange() const {
  if (IncludeFixedCells) return {0, 0, ColCount() - 1, RowCount() - 1};
  return {FixedCols(), FixedRows(), ColCount() - FixedRightCols - 1, RowCount() - FixedFooters - 1};
}

}  // namespace tarv::grid
