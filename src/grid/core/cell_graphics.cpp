// Check boxes, radio groups, buttons, nodes and the sizes of cell graphics.
#include <algorithm>

#include "grid/core/cell_store.h"
#include "platform/rounding.h"

namespace tarv::grid {
namespace {

bool IsCheckType(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox;
}

}  // namespace

TCellGraphic* CellStore::GetCellGraphic(int col, int row) const {
  return GetCellGraphicObject(col, row);
}

// A cell without properties or without a graphic counts as ctEmpty, so callers can compare types
// without a null test.
TCellType CellStore::GetCellType(int col, int row) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  const TCellGraphic* g = p ? p->GraphicObject() : nullptr;
  return g ? g->CellType : ctEmpty;
}

// The question goes to the base cell, so cells that share a base give the same answer. The button
// and radio tests below work the same way.
bool CellStore::HasCheckBox(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  return IsCheckType(GetCellType(b.X, b.Y));
}

bool CellStore::HasCheckOrRadio(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  const TCellType t = GetCellType(b.X, b.Y);
  return IsCheckType(t) || t == ctRadio;
}

bool CellStore::IsButtonCell(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  const TCellType t = GetCellType(b.X, b.Y);
  return t == ctButton || t == ctBitButton;
}

bool CellStore::IsRadioCell(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  return GetCellType(b.X, b.Y) == ctRadio;
}

// Returns false and leaves the index alone when the cell has no radio group. A negative index can
// come with true: the choice is then held in the cell's text, as AdvanceRadio shows.
bool CellStore::GetRadioIndex(int col, int row, int& index) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio) return false;
  index = g->CellIndex;
  return true;
}

// The list belongs to the graphic, so the pointer is good only until the cell's graphic is
// replaced or removed.
const StringList* CellStore::GetRadioStrings(int col, int row) const {
  const TGridCoord b = BaseCell(col, row);
  const TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType == ctRadio ? &g->RadioTexts : nullptr;
}

bool CellStore::GetCellComment(int col, int row, std::string& comment) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctComment) return false;
  comment = g->CellText;
  return true;
}

void CellStore::GetCellErrorRange(int col, int row, int& from, int& len) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  from = g ? g->CellErrFrom : 0;
  len = g ? g->CellErrLen : 0;
}

bool CellStore::GetRotatedAngle(int col, int row, int& angle) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRotated) return false;
  angle = g->CellAngle;
  return true;
}

TIntList* CellStore::GetImagesList(int col, int row) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  return g && g->CellType == ctImages ? g->ImageIndices.get() : nullptr;
}

// A bitmap or icon comes as a handle with index -1, an image-list image as an index with a null
// handle. Other kinds give the default source.
TCellImageSource CellStore::GetCellImageSource(int col, int row) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return {};
  switch (g->CellType) {
    case ctBitmap: return {g->CellBitmap, -1};
    case ctIcon: return {g->CellIcon, -1};
    case ctImageList: return {nullptr, g->CellIndex};
    default: return {};
  }
}

// Replaces the graphic the cell had, so references to the old one are dead after this call. The
// new one has default values, and the caller fills in its type and settings.
TCellGraphic& CellStore::CreateCellGraphic(int col, int row) {
  TCellProperties& p = GetCellProperties(col, row);
  p.SetOwnedGraphic(std::make_unique<TCellGraphic>());
  RepaintCell(col, row);
  return *p.GraphicObject();
}

bool CellStore::RemoveCellGraphic(int col, int row) {
  TCellProperties* p = GetRawCellProperties(col, row);
  if (!p || !p->GraphicObject()) return false;
  p->ClearGraphic();
  RepaintCell(col, row);
  return true;
}

TCellGraphic& CellStore::AddCellCheckBox(int col, int row, bool state, bool data) {
  TCellGraphic& g = CreateCellGraphic(col, row);
  const TCellVAlign v = VAlignment == vtaCenter ? vaCenter : VAlignment == vtaBottom ? vaBottom : vaTop;
  g.SetCheckBox(state, data, haBeforeText, v, true);
  return g;
}

// A plain check box costs two bits of its row instead of a graphic: Checks says that the box
// exists, CheckStates whether it is checked. This needs a column below kCompactCheckColumns and a
// cell without properties; other cells get a full graphic.
void CellStore::AddCheckBoxCell(int col, int row, bool state) {
  CheckCell(col, row);
  const auto* slot = Slot(col, row);
  if (col >= kCompactCheckColumns || (slot && *slot)) {
    AddCellCheckBox(col, row, state, false);
    return;
  }
  const TCellVAlign v = VAlignment == vtaCenter ? vaCenter : VAlignment == vtaBottom ? vaBottom : vaTop;
  // Compact boxes share the graphics in compactGraphic_ and so can have only one vertical
  // alignment at a time.
  if (v != compactVAlign_) {
    // The compact ones made before keep the place they were made with.
    ExpandAllChecks();
    compactVAlign_ = v;
    for (auto& g : compactGraphic_) g->CellVAlign = v;
  }
  GridRow& r = rows_[static_cast<std::size_t>(row)];
  // One bit stands for each column, so column 3 has the mask 8. The mask has 32 bits, so
  // kCompactCheckColumns must not exceed 32.
  const std::uint32_t bit = 1u << col;
  r.Checks |= bit;
  r.CheckStates = state ? r.CheckStates | bit : r.CheckStates & ~bit;
  RepaintCell(col, row);
}

// A ctVirtCheckBox is left in place, although the other check box functions treat it like
// ctDataCheckBox.
void CellStore::RemoveCellCheckBox(int col, int row) {
  const TCellType t = GetCellType(col, row);
  if (t == ctCheckBox || t == ctDataCheckBox) RemoveCellGraphic(col, row);
}

// A ctCheckBox keeps its state in the graphic. The data and virtual kinds have none of their own:
// they are checked when the cell's text equals the text from GetCheckTrue, and any other text
// means unchecked. On false the state is left as it was.
bool CellStore::GetCheckBoxState(int col, int row, bool& state) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  const TCellGraphic* g = p ? p->GraphicObject() : nullptr;
  if (!g) return false;
  if (g->CellType == ctCheckBox) {
    state = g->CellBoolean;
    return true;
  }
  if (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) {
    std::string checked;
    GetCheckTrue(col, row, checked);
    state = GetCell(col, row) == checked;
    return true;
  }
  return false;
}

bool CellStore::SetCellChecked(int col, int row, bool state) {
  // The state of a compact box lives in the row's bits, not in a graphic of its own, so this case
  // has to come before the graphic is looked up.
  if (IsCompactCheckBox(col, row)) {
    GridRow& r = rows_[static_cast<std::size_t>(row)];
    r.CheckStates = state ? r.CheckStates | (1u << col) : r.CheckStates & ~(1u << col);
    RepaintCell(col, row);
    return true;
  }
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return false;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = state;
    RepaintCell(col, row);
    return true;
  }
  // For these kinds the state is the text, so checking the box means writing the matching text
  // into the cell.
  if (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) {
    std::string text;
    if (state) {
      GetCheckTrue(col, row, text);
    } else {
      GetCheckFalse(col, row, text);
    }
    SetCell(col, row, text);
    return true;
  }
  return false;
}

// Takes a display column, unlike SetCellChecked. Outside the compact case it sets only the
// graphic's flag and does not write the cell's text.
void CellStore::SetCheckStateByDisplayColumn(int col, int row, bool state) {
  const int real = DisplayToRealColumn(col);
  if (IsCompactCheckBox(real, row)) {
    SetCellChecked(real, row, state);
    return;
  }
  if (TCellGraphic* g = GetCellGraphic(real, row)) {
    g->CellBoolean = state;
    RepaintCell(real, row);
  }
}

// Returns true only if the state was changed. With testEditable the grid is asked first, and
// canEdit starts as true, so the edit goes ahead unless it is refused.
bool CellStore::ToggleCellCheck(int col, int row, bool testEditable) {
  const TCellProperties* p = PeekCellProperties(col, row);
  if (!p || !p->GraphicObject() || !IsCheckType(p->GraphicObject()->CellType)) return false;
  if (testEditable) {
    bool canEdit = true;
    CanEditCell(col, row, canEdit);
    if (!canEdit) return false;
  }
  if (IsCompactCheckBox(col, row)) {
    // The exclusive or flips this column's bit and leaves the other boxes of the row alone.
    rows_[static_cast<std::size_t>(row)].CheckStates ^= 1u << col;
    RepaintCell(col, row);
    return true;
  }
  TCellGraphic* g = GetCellGraphic(col, row);
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
  } else {
    std::string checked;
    GetCheckTrue(col, row, checked);
    std::string text;
    // Any text other than the checked one counts as unchecked, so toggling a cell with an unknown
    // text checks it.
    if (GetCell(col, row) == checked) {
      GetCheckFalse(col, row, text);
    } else {
      text = checked;
    }
    SetCell(col, row, text);
  }
  RepaintCell(col, row);
  return true;
}

// Without PreciseCheckBoxCheck a click anywhere in the cell counts. Otherwise the box's square is
// worked out from the alignments, 2 pixels from the edge or centred: a box of 16 centred in a cell
// at 100 with a width of 80 starts at 132 and takes x from 132 to 147.
bool CellStore::IsCheckBoxHit(int col, int row, int x, int y, const TRect& cellRect) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  const TCellGraphic* g = p ? p->GraphicObject() : nullptr;
  if (!g || !IsCheckType(g->CellType)) return false;
  if (!MouseActions.PreciseCheckBoxCheck) return true;
  const int size = ControlLook.CheckSize;
  int top = cellRect.Top + 2;
  if (g->CellVAlign == vaBottom) top = cellRect.Bottom - 2 - size;
  if (g->CellVAlign == vaCenter) top = cellRect.Top + (cellRect.Height() - size) / 2;
  int left = cellRect.Left + 2;
  const TAlignment align = GetCellPropAlignment(col, row);
  if (align == taRightJustify) left = cellRect.Right - 2 - size;
  if (align == taCenter) left = cellRect.Left + (cellRect.Width() - size) / 2;
  return x >= left && x < left + size && y >= top && y < top + size;
}

// Moves the choice on by one and wraps round at the end: with three texts, index 2 goes to 3 and
// so back to 0. A negative CellIndex means that the choice is known only by the cell's text.
void CellStore::AdvanceRadio(int col, int row, bool testEditable) {
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio) return;
  if (testEditable) {
    bool canEdit = true;
    CanEditCell(col, row, canEdit);
    if (!canEdit) return;
  }
  const StringList& texts = g->RadioTexts;
  if (texts.empty()) return;
  int next = g->CellIndex + 1;
  if (g->CellIndex < 0) {
    const std::string text = GetCell(col, row);
    const auto it = std::find(texts.begin(), texts.end(), text);
    // A text that is not in the list starts the round at the first choice.
    next = it == texts.end() ? 0 : static_cast<int>(it - texts.begin()) + 1;
  }
  if (next >= static_cast<int>(texts.size())) next = 0;
  // A negative index stays negative, so the next call looks up the cell's text again.
  if (g->CellIndex >= 0) g->CellIndex = next;
  SetCell(col, row, texts[static_cast<std::size_t>(next)]);
}

// The button's place is packed into two numbers, the horizontal part in the low 16 bits and the
// vertical part in the high ones: CellValue holds the offset in the cell, CellIndex the size. A
// CellIndex of 0x00140050 is 80 wide and 20 high. Full alignment overrides that axis, and a cell
// without a graphic gives the whole cell.
TRect CellStore::GetCellButtonRect(int col, int row, const TRect& cellRect) const {
  const TCellGraphic* g = GetCellGraphic(col, row);
  if (!g) return cellRect;
  const auto offset = static_cast<std::uint32_t>(static_cast<std::int64_t>(g->CellValue));
  const auto size = static_cast<std::uint32_t>(g->CellIndex);
  TRect r;
  r.Left = cellRect.Left + static_cast<int>(offset & 0xFFFF);
  r.Top = cellRect.Top + static_cast<int>(offset >> 16);
  r.Right = r.Left + static_cast<int>(size & 0xFFFF);
  r.Bottom = r.Top + static_cast<int>(size >> 16);
  if (g->CellVAlign == vaFull) {
    r.Top = cellRect.Top;
    r.Bottom = cellRect.Bottom;
  }
  if (g->CellHAlign == haFull) {
    r.Left = cellRect.Left;
    r.Right = cellRect.Right;
  }
  return r;
}

TGridSize CellStore::GetCellGraphicSize(int col, int row) const {
  return GraphicSize(col, row, false, 1.0);
}

TGridSize CellStore::GetPrintGraphicSize(int col, int row, double scale) const {
  return GraphicSize(col, row, true, scale);
}

// Serves screen and print. Printing keeps the width of bitmaps and data images that lie over text,
// divides pictures by the scale and ignores full alignment. Without a measurer, texts, pictures
// and the image list count as empty sizes.
TGridSize CellStore::GraphicSize(int col, int row, bool printing, double scale) const {
  const TCellProperties* p = PeekCellProperties(col, row);
  const TCellGraphic* g = p ? p->GraphicObject() : nullptr;
  if (!g) return {};
  auto text = [&](std::string_view s) {
    return measurer_ ? measurer_->TextSize(s) : TGridSize{};
  };
  auto picture = [&](const std::shared_ptr<void>& p) {
    return measurer_ && p ? measurer_->PictureSize(g->CellType, p.get()) : TGridSize{};
  };
  const TGridSize images = measurer_ ? measurer_->ImageListSize() : TGridSize{};
  // Beside the text a bitmap or image takes room; over it only when there is none.
  const bool besideText = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText ||
                          GetCell(col, row).empty();
  TGridSize size;
  switch (g->CellType) {
    case ctBitmap:
    case ctIcon: {
      const TGridSize s = picture(g->CellType == ctBitmap ? g->CellBitmap : g->CellIcon);
      size = {printing || besideText ? s.Width : 0, s.Height};
      break;
    }
    case ctImageList:
    case ctDataImage:
      size = {(printing && g->CellType == ctDataImage) || besideText ? images.Width : 0,
              images.Height};
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
      size = {ControlLook.CheckSize, ControlLook.CheckSize};
      break;
    case ctRadio: {
      const int lineHeight = text("gh").Height;
      const int n = static_cast<int>(g->RadioTexts.size());
      // CellBoolean puts the choices side by side, each with 12 pixels added to its text;
      // otherwise they are stacked. Texts of 30 and 40 with a line height of 15 take 94 by 15 side
      // by side, and 52 by 30 stacked.
      if (g->CellBoolean) {
        for (const std::string& t : g->RadioTexts) size.Width += text(t).Width + 12;
        size.Height = lineHeight;
      } else {
        int widest = 12;
        for (const std::string& t : g->RadioTexts) widest = std::max(widest, text(t).Width);
        size = {12 + widest, lineHeight * n};
      }
      break;
    }
    case ctImages: size = g->ImagesSize(images); break;
    case ctPicture:
    case ctFilePicture: {
      g->PictureSize(picture(g->CellBitmap), CellSize(col, row), size);
      // A scale of 2 halves the size; a scale of zero or less leaves it unscaled, which also
      // avoids dividing by zero.
      if (printing && scale > 0) {
        size = {RoundToInt32Or(size.Width / scale, 0), RoundToInt32Or(size.Height / scale, 0)};
      }
      break;
    }
    case ctButton:
    case ctBitButton: size = g->ButtonSize(); break;
    case ctProgressPie:
      size = {20, 20};
      break;
    default:
      break;
  }
  if (!printing) {
    const TGridSize cell = CellSize(col, row);
    if (g->CellVAlign == vaFull) size.Height = cell.Height;
    if (g->CellHAlign == haFull) size.Width = cell.Width;
  }
  return size;
}

// ---- Nodes

void CellStore::AddNode(int row, int span) {
  // A node lives in column 0 and takes the place of any graphic there. CellIndex holds its span,
  // which counts the node's own row, and CellBoolean is true while it is contracted.
  TCellGraphic& g = CreateCellGraphic(0, row);
  g.CellType = ctNode;
  g.CellIndex = span;
  g.CellBoolean = false;
  TCellProperties& props = GetCellProperties(0, row);
  // The mark and the counter below belong together: a marked node is one that nodeCount_ includes.
  props.countedNode_ = true;
  // Level 0 would put the glyph nowhere: its hit span is (level - 1) x 16 .. level x 16.
  if (props.NodeLevel < 1) props.NodeLevel = 1;
  ++nodeCount_;
}

void CellStore::RemoveNode(int row) {
  // The test keeps another graphic in column 0, such as a check box or a summary, from being
  // removed.
  if (IsNode(row)) RemoveCellGraphic(0, row);
}

bool CellStore::IsNode(int row) const { return GetCellType(0, row) == ctNode; }

bool CellStore::IsSummaryRow(int row) const { return GetCellType(0, row) == ctSummary; }

bool CellStore::IsNodeContracted(int row) const {
  const TCellGraphic* g = GetCellGraphic(0, row);
  return g && g->CellType == ctNode && g->CellBoolean;
}

// Returns -1 where there is no node, since 0 is a real span: it reaches as far as the next node.
int CellStore::GetNodeSpan(int row) const {
  const TCellGraphic* g = GetCellGraphic(0, row);
  return g && g->CellType == ctNode ? g->CellIndex : -1;
}

bool CellStore::IsNodeGlyphHit(int row, int x) const {
  int level = -1;
  if (IsNode(row)) level = GetRawCellProperties(0, row)->NodeLevel;
  // Level 2 is hit for x from 17 to 31. A row without a node has level -1, which puts the span
  // left of zero, where no x inside the grid falls.
  return x > 16 * level - 16 && x < 16 * level;
}

int CellStore::GetTreeLineKind(int row) const {
  if (IsNode(row)) return 0;
  // The last row before the footers has no follower to compare with. With 10 rows and 2 footers
  // this holds from row 7 on.
  if (row >= RowCount() - FixedFooters - 1) return 1;
  const TCellProperties* next = GetRawCellProperties(0, row + 1);
  const TCellProperties* self = GetRawCellProperties(0, row);
  const int level = self ? self->NodeLevel : 0;
  // The result is 2 if the next row is at least as deep as this one, and 1 if it is shallower or
  // has no properties.
  return next && next->NodeLevel >= level ? 2 : 1;
}

// Takes a real row, while the graphics are reached by the display row. Hidden rows, rows without a
// node and nodes already contracted are left alone.
void CellStore::ContractNode(int row) {
  const int shown = DisplayRowIndex(row);
  if (IsHiddenRow(row) || shown >= RowCount() || !IsNode(shown) || IsNodeContracted(shown)) return;
  TCellGraphic* g = GetCellGraphic(0, shown);
  g->CellBoolean = true;
  RepaintCell(0, shown);
  int last = 0;  // the last real row the node covers
  if (g->CellIndex > 0) {
    // The span includes the node itself: a node at real row 5 with a span of 4 ends at 8, so rows
    // 6 to 8 are hidden.
    last = row + g->CellIndex - 1;
  } else {
    int next = shown + 1;
    while (next < RowCount() && !IsNode(next)) ++next;
    last = next < RowCount() ? RealRowIndex(next) - 1 : RealRowIndex(RowCount() - 1);
  }
  if (last > row) HideRows(row + 1, last);
}

void CellStore::ExpandNode(int row) {
  if (CellNode.ExpandOne) {
    // The real rows are collected before anything is contracted, because hiding rows shifts the
    // display rows that the loop walks by.
    std::vector<int> others;
    for (int r = 0; r < RowCount(); ++r) {
      if (IsNode(r) && !IsNodeContracted(r) && RealRowIndex(r) != row) others.push_back(RealRowIndex(r));
    }
    for (int real : others) ContractNode(real);
  }
  // Looked up only now, since contracting the other nodes may have moved this row.
  const int shown = DisplayRowIndex(row);
  if (IsHiddenRow(row) || shown >= RowCount() || !IsNodeContracted(shown)) return;
  GetCellGraphic(0, shown)->CellBoolean = false;
  RepaintCell(0, shown);
  int last = 0;
  // The node's hidden rows are the gap in real numbers before the next shown row: with the node at
  // 5 and the next shown row at 9, rows 6 to 8 come back.
  if (shown + 1 < RowCount()) {
    last = RealRowIndex(shown + 1) - 1;
  } else {
    // With no shown row after the node, the gap ends at the last hidden row, which relies on
    // hiddenRows_ being ordered by Idx.
    last = hiddenRows_.empty() ? row : hiddenRows_.back().Idx;
  }
  if (last > row) UnHideRows(row + 1, last);
}

void CellStore::ExpandAllNodes() {
  // This has to come first: the loop walks shown rows only and would miss nodes inside contracted
  // ones. It is not limited to rows that a node has hidden.
  UnHideRowsAll();
  for (int r = 0; r < RowCount(); ++r) {
    if (IsNode(r)) GetCellGraphic(0, r)->CellBoolean = false;
  }
  NotifyCells({0, 0, 0, std::max(RowCount() - 1, 0)});
}

void CellStore::ContractAllNodes() {
  BeginUpdate();
  // Starting with all rows shown makes display and real rows agree, so the rows to hide can be
  // gathered in one pass and hidden together at the end.
  ExpandAllNodes();
  std::vector<int> hide;
  const int end = RowCount() - FixedFooters;
  int r = FixedRows();
  while (r < end) {
    if (!IsNode(r)) {
      ++r;
      continue;
    }
    GetCellGraphic(0, r)->CellBoolean = true;
    int next = r + 1;
    const int span = GetNodeSpan(r);
    if (span > 0) {
      // Same reach as in ContractNode: a node at 5 with a span of 4 hides 6 to 8. The limit keeps
      // a long span from hiding footer rows.
      next = std::min(r + span, end);
    } else {
      while (next < end && !IsNode(next)) ++next;  // a span of 0 reaches the next node
    }
    for (int k = r + 1; k < next; ++k) hide.push_back(k);
    // Goes on after the covered rows, so a node inside another's span is hidden with it but not
    // marked as contracted.
    r = next;
  }
  HideRowList(hide);
  EndUpdate();
}

}  // namespace tarv::grid
