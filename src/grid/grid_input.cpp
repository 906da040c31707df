// Keys, wheel and the left button of the grid widget: the key-down steps around the
// view's own navigation, the Tab and Enter moves, row insertion and deletion by
// key, check boxes by Space and by press, the header click that sorts, the wheel's
// row steps and zoom.
//
// KeyDown: Space on a check box or radio, Home/End, OnKeyDown, F2/Enter/Esc,
//          typed characters (editor or sorted lookup), the view's move, then
//          Insert, Ctrl+A and Delete
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/cp1251.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_view_parts.h"
#include "grid/key_codes.h"
#include "platform/qt/qt_focus.h"

namespace tarv::grid {
namespace {

constexpr int kInputWheelNotch = 120;

bool IsNavigationKey(int key) { return key >= VK_PRIOR && key <= VK_DOWN; }

}  // namespace

std::string TExtStringGrid::GetVersionString() {
  const auto v = static_cast<std::uint32_t>(GetVersionNr());
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF) + " June, 2003";
}

int TExtStringGrid::VisibleFixedRightCols() const {
  if (NumHiddenColumns() == 0) return FixedRightCols;
  int shown = 0;
  const int last = StoredColCount() - 1;
  for (int c = last; c > last - FixedRightCols && c >= 0; --c) {
    if (!IsHiddenColumn(c)) ++shown;
  }
  return shown;
}

// ---- Keys

void TExtStringGrid::KeyDown(QKeyEvent* event) {
  StopPanning();
  const int vk = VirtualKey(event);
  const TShiftState shift = ShiftOf(event);
  const bool ctrl = (shift & ssCtrl) != 0;
  const bool shifted = (shift & ssShift) != 0;
  const bool alt = (shift & ssAlt) != 0;
  const bool onCell = !SelectionParked() && IndexOf(Col, Row).isValid();
  lastSelection_ = Selection;
  bool done = false;
  RunGuarded([&] {
    if (vk == VK_SPACE && onCell) SpaceOnCheckOrRadio();
    if ((vk == VK_HOME || vk == VK_END) && !ctrl) {
      if (HomeEndKey(vk)) {
        done = true;
        return;
      }
    }
    if (Navigation.SkipFixedCells && onCell && !ctrl && !shifted && !alt) done = SkipFixedCellsKey(vk);
    // The selection frame follows a move made here.
    if (SelectionRectangle && Selection != lastSelection_) {
      InvalidateGridRect(Selection);
      lastSelection_ = Selection;
    }
  });
  if (done) return;

  int key = vk;
  RunGuarded([&] {
    if (OnKeyDown) OnKeyDown(key, shift);
  });
  if (key == 0 && vk != 0) return;  // the handler swallowed it

  RunGuarded([&] {
    switch (key) {
      case VK_F2:
        EditTried();
        ShowInplaceEdit();
        return;
      case VK_RETURN: {
        if (onCell) {
          const TGridCoord base = BaseCell(RealCol(), Row);
          if (HasCheckOrRadio(base.X, base.Y)) {
            AdvanceOnEnter(Col, Row, !shifted, false, false);
            return;
          }
        }
        // Enter opens the editor; the editor's Enter ends the edit.
        if (!EditorVisible()) {
          EditTried();
          ShowInplaceEdit();
        }
        return;
      }
      case VK_ESCAPE:
        if ((Options & goEditing) != 0 && CellEditing) {
          RestoreEditedCell();
          if (EditActive) BeginCellEdit(Col, Row);
          EditDropped();
        }
        return;
      case VK_INSERT:
        if ((ctrl || shifted) && Navigation.AllowClipboardShortCuts) break;
        if (!ctrl && !shifted && !alt && Navigation.AllowInsertRow) InsertKey();
        return;
      case VK_DELETE:
        if (shifted && Navigation.AllowClipboardShortCuts) break;
        if (!alt && Navigation.AllowDeleteRow) DeleteKey();
        return;
      default: break;
    }
    if (key == 'A' && ctrl && !alt && (Options & (goRowSelect | goRangeSelect)) != 0) {
      SelectAllCells();
      return;
    }
    const QString text = event->text();
    const bool typed = !text.isEmpty() && (text.at(0).unicode() >= 32 || key == VK_BACK) && !ctrl && !alt;
    if (typed && MouseActions.RangeSelectAndEdit && onCell) {
      // Typing edits even while presses select ranges: the press on the cell
      // that editing needs is played first.
      const TGridCoord base = BaseCell(RealCol(), Row);
      if (!HasCheckOrRadio(base.X, base.Y) && IsEditableCell(base.X, base.Y)) {
        PendingChar = text.toUcs4().value(0);
        Options |= goEditing;
        const TRect r = CellRectEx(Col, Row);
        PlayLeftPress({r.Left + 2, r.Top + 2}, false);
        ShowEditor(event);
        return;
      }
    }
    if (typed) {
      if ((Options & goEditing) == 0) {
        if (onCell) EditTried();
        TypedLookup(key, text);
        return;
      }
      if (!onCell) return;
      const TGridCoord base = BaseCell(RealCol(), Row);
      if (HasCheckOrRadio(base.X, base.Y)) return;  // swallowed
      PendingChar = text.toUcs4().value(0);
      ShowEditor(event);
      return;
    }
    if (Navigation.AllowClipboardShortCuts && ClipboardShortcut(key, shift)) return;
    // The view's own select-all would select fixed cells too.
    if (event->matches(QKeySequence::SelectAll)) return;
    QTableView::keyPressEvent(event);
    DisjunctKey(key, shift);
  });
}

bool TExtStringGrid::SkipFixedCellsKey(int key) {
  int col = Col;
  int row = Row;
  const auto fixed = [this](int c, int r) { return IsFixed(c, r); };
  switch (key) {
    case VK_LEFT:
      if (col <= FixedCols() || !fixed(col - 1, row)) return false;
      --col;
      while (col > FixedCols() + 1 && fixed(col, row)) --col;
      if (!fixed(col, row) && col >= FixedCols()) MoveCurrentCell(col, row);
      return true;
    case VK_UP:
      if (row <= FixedRows() || !fixed(col, row - 1)) return false;
      --row;
      while (row > FixedRows() + 1 && fixed(col, row)) --row;
      if (!fixed(col, row) && row >= FixedRows()) MoveCurrentCell(col, row);
      return true;
    case VK_RIGHT: {
      const int end = ColCount() - FixedRightCols;
      if (col + 1 >= end || !fixed(col + 1, row)) return false;
      ++col;
      while (col < end - 1 && fixed(col, row)) ++col;
      if (!fixed(col, row)) MoveCurrentCell(col, row);
      return true;
    }
    case VK_DOWN: {
      const int end = RowCount() - FixedFooters;
      if (row + 1 >= end || !fixed(col, row + 1)) return false;
      ++row;
      while (row < end - 1 && fixed(col, row)) ++row;
      if (!fixed(col, row)) MoveCurrentCell(col, row);
      return true;
    }
    default: return false;
  }
}

bool TExtStringGrid::ClipboardShortcut(int key, TShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  const bool shifted = (shift & ssShift) != 0;
  const auto run = [](const std::function<void(bool&)>& event, const std::function<void()>& operation) {
    bool allow = true;
    if (event) event(allow);
    if (allow) operation();
    return true;
  };
  if (ctrl && key == 'X') return run(OnClipboardCut, [this] { ClipboardCutSelection(); });
  if (ctrl && key == 'V') return run(OnClipboardPaste, [this] { ClipboardPasteSelection(); });
  if (ctrl && (key == VK_INSERT || key == 'C')) return run(OnClipboardCopy, [this] { ClipboardCopySelection(); });
  if (shifted && key == VK_INSERT) return run(OnClipboardPaste, [this] { ClipboardPasteSelection(); });
  if (shifted && key == VK_DELETE) return run(OnClipboardCut, [this] { ClipboardCutSelection(); });
  return false;
}

void TExtStringGrid::DisjunctKey(int key, TShiftState shift) {
  const bool rows = MouseActions.DisjunctRowSelect;
  const bool cols = MouseActions.DisjunctColSelect;
  if ((!rows && !cols) || SelectionParked()) return;
  const bool ctrl = (shift & ssCtrl) != 0;
  const bool shifted = (shift & ssShift) != 0;
  // Row flags by real row with RowSelectPersistent.
  const int flagRow = MouseActions.RowSelectPersistent ? RealRowIndex(Row) : Row;
  if (IsNavigationKey(key)) {
    if (rows) {
      if (!shifted && !ctrl) {
        ClearRowSelect();
      } else if (shifted) {
        SelectionToRowSelect(true);
      } else {
        SetRowSelect(flagRow, true);
      }
    }
    if (cols) {
      if (!shifted && !ctrl) {
        ClearColSelect();
      } else if (shifted) {
        SelectionToColSelect(true);
      } else {
        SetColSelect(Col, true);
      }
    }
  } else if (key == VK_SPACE) {
    if (rows) SetRowSelect(flagRow, !GetRowSelect(flagRow));
    if (cols) SetColSelect(Col, !GetColSelect(Col));
  }
}

void TExtStringGrid::HandleKeyStroke(int key, TShiftState shift) {
  QKeyEvent e(QEvent::KeyPress, QtKeyOf(key), ModifiersOf(shift));
  KeyDown(&e);
}

void TExtStringGrid::keyReleaseEvent(QKeyEvent* event) {
  const int vk = VirtualKey(event);
  if (vk != VK_HOME && (IsNavigationKey(vk) || vk == VK_INSERT || vk == VK_DELETE)) LookupText.clear();
  int key = vk;
  RunGuarded([&] {
    if (OnKeyUp) OnKeyUp(key, ShiftOf(event));
  });
  QTableView::keyReleaseEvent(event);
  const bool arrow = key >= VK_LEFT && key <= VK_DOWN;
  if (Navigation.AlwaysEdit && (arrow || (key == VK_TAB && (Options & goTabs) != 0))) {
    RunGuarded([this] { ShowInplaceEdit(); });
  }
}

void TExtStringGrid::SpaceOnCheckOrRadio() {
  const TGridCoord base = BaseCell(RealCol(), Row);
  if (!HasCheckOrRadio(base.X, base.Y)) return;
  bool canEdit = (Options & goEditing) != 0 || MouseActions.RangeSelectAndEdit;
  CanEditCell(base.X, base.Y, canEdit);
  if (!canEdit) return;
  // Events report the real column.
  if (IsRadioCell(base.X, base.Y)) {
    AdvanceRadio(base.X, base.Y, true);
    int index = -1;
    GetRadioIndex(base.X, base.Y, index);
    if (OnRadioClick) OnRadioClick(base.X, base.Y, index);
  } else if (ToggleCellCheck(base.X, base.Y, true)) {
    bool state = false;
    GetCheckBoxState(base.X, base.Y, state);
    if (OnCheckBoxClick) OnCheckBoxClick(base.X, base.Y, state);
  }
  RepaintCell(Col, Row);
}

bool TExtStringGrid::HomeEndKey(int key) {
  const bool home = key == VK_HOME;
  const auto snapTo = [this](int col, int row) {
    const TGridCoord base = BaseCell(DisplayToRealColumn(col), row);
    MoveCurrentCell(RealToDisplayColumn(base.X), base.Y);
  };
  if (Navigation.HomeEndKey == heFirstLastRow) {
    int row = FixedRows();
    if (!home) row = FloatingFooter.Visible && RowCount() > 2 ? RowCount() - 2 : RowCount() - FixedFooters - 1;
    if (row >= FixedRows() && row < RowCount() && !SelectionParked()) snapTo(Col, row);
    return true;
  }
  if ((Options & goRowSelect) == 0) return false;
  const int col = home ? FirstNavColumn() : ColCount() - 1;
  if (!SelectionParked()) snapTo(col, Row);
  if (home) {
    horizontalScrollBar()->setValue(0);
  } else {
    scrollTo(IndexOf(col, Row));
  }
  return true;
}

void TExtStringGrid::InsertKey() {
  bool canInsert = true;
  CanInsertRow(Row, canInsert);
  if (!canInsert) return;
  const int col = std::clamp(Col, FirstNavColumn(), std::max(FirstNavColumn(), ColCount() - 1));
  if (Navigation.InsertPosition == pInsertAfter) {
    if (FixedRowAlways && FixedRows() == RowCount()) {
      AutoInsertRow(FixedRows());
      MoveCurrentCell(col, FixedRows());
    } else if (Row < RowCount()) {
      AutoInsertRow(Row + 1);
      MoveCurrentCell(col, Row + 1);
    } else {
      AutoInsertRow(Row);
    }
  } else {
    const int row = std::min(Row, RowCount());
    AutoInsertRow(row);
    MoveCurrentCell(col, row);
  }
  UpdateFooter(-1);
}

void TExtStringGrid::DeleteKey() {
  if (RowCount() - FixedFooters - FixedRows() < 1 || SelectionParked()) return;
  bool canDelete = true;
  if (OnCanDeleteRow) OnCanDeleteRow(Row, canDelete);
  if (!canDelete) return;
  AutoDeleteRow(Row);
  UpdateFooter(-1);
}

void TExtStringGrid::AutoInsertRow(int row) {
  InsertRows(row, 1);
  if (OnAutoInsertRow) OnAutoInsertRow(row);
}

void TExtStringGrid::AutoDeleteRow(int row) {
  if (RowCount() - FixedRows() - FixedFooters == 1 && !FixedRowAlways) {
    ClearRows(row, 1);
  } else {
    RemoveRows(row, 1);
  }
  if (OnAutoDeleteRow) OnAutoDeleteRow(row);
}

void TExtStringGrid::SelectAllCells() {
  const TGridRect all{FirstNavColumn(), FixedRows(), ColCount() - FixedRightCols - 1, RowCount() - FixedFooters - 1};
  if (all.Left > all.Right || all.Top > all.Bottom) return;
  // The current cell stays where it is.
  const int col = Col;
  const int row = Row;
  SelectCells(all);
  if (col != Col || row != Row) {
    selection_->setCurrentIndex(IndexOf(col, row), QItemSelectionModel::NoUpdate);
  }
}

void TExtStringGrid::TypedLookup(int key, const QString& text) {
  if (!Navigation.AutoGotoWhenSorted) return;
  const std::string typed = text.toStdString();
  if (!Navigation.AutoGotoIncremental) {
    if (key == VK_BACK) return;
    LookupText = typed;
  } else if (key == VK_BACK) {
    // Drops the last character (a whole UTF-8 sequence).
    while (!LookupText.empty()) {
      const auto last = static_cast<unsigned char>(LookupText.back());
      LookupText.pop_back();
      if ((last & 0xC0) != 0x80) break;
    }
  } else {
    LookupText += typed;
  }
  LookupText = UpperCaseUtf8(LookupText);
  if (LookupText.empty()) return;
  const int row = LookupRow(LookupText);
  if (row >= FixedRows() && row < RowCount()) MoveCurrentCell(Col, row);
}

// ---- Tab and Enter moves

void TExtStringGrid::TabMove(bool backward) {
  if (OnKeyDown) {
    int key = VK_TAB;
    OnKeyDown(key, backward ? ssShift : 0);
    if (key != VK_TAB) return;
  }
  if (SelectionParked()) return;
  const int first = FirstNavColumn();
  const int endCol = ColCount() - VisibleFixedRightCols();  // one past the last normal column
  const int lastRow = RowCount() - FixedFooters - 1;
  if (endCol <= first || lastRow < FixedRows()) return;
  int col = Col;
  int row = Row;
  bool post = false;
  if (!backward) {
    const TGridCoord span = CellSpan(RealCol(), Row);
    if (Navigation.TabAdvanceDirection == adLeftRight) {
      if (Col + span.X + 1 < endCol) {
        col = Col + span.X + 1;
      } else {
        col = first;
        if (Row < lastRow) {
          row = Row + 1;
        } else {
          row = FixedRows();
          post = Navigation.TabToNextAtEnd;
        }
      }
    } else if (Row + span.Y + 1 < RowCount() - FixedFooters) {
      row = Row + span.Y + 1;
    } else {
      row = FixedRows();
      if (Col < endCol - 1) {
        col = Col + 1;
      } else {
        col = first;
        post = Navigation.TabToNextAtEnd;
      }
    }
  } else if (Navigation.TabAdvanceDirection == adLeftRight) {
    if (Col > first) {
      col = Col - 1;
    } else {
      col = endCol - 1;
      row = Row > FixedRows() ? Row - 1 : lastRow;
    }
  } else if (Row > FixedRows()) {
    row = Row - 1;
  } else {
    row = lastRow;
    col = Col > first ? Col - 1 : endCol - 1;
  }
  MoveCurrentCell(col, row);
  if (post && parentWidget()) {
    // The parent moves the focus on, as a Tab typed there would.
    QCoreApplication::postEvent(parentWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
  }
  if (Navigation.AlwaysEdit) setFocus(Qt::TabFocusReason);
}

void TExtStringGrid::AdvanceOnEnter(int col, int row, bool forward, bool showEditor, bool force) {
  if (!Navigation.AdvanceOnEnter && !force) return;
  if (MouseActions.RangeSelectAndEdit) Options |= goEditing;
  PendingChar = 0;
  const int firstCol = FirstNavColumn();
  const int lastCol = ColCount() - FixedRightCols - 1;
  const auto lastRow = [this] { return RowCount() - FixedFooters - 1; };
  if (lastCol < firstCol || lastRow() < FixedRows() || col < 0 || row < 0) return;
  const bool topBottom = Navigation.AdvanceDirection == adTopBottom;
  const TGridCoord start{col, row};
  // The next cell in the advance order; adding a row or column on the way counts.
  const auto next = [&](int c, int r) -> TGridCoord {
    const TGridCoord span = CellSpan(DisplayToRealColumn(c), r);
    if (forward && !topBottom) {
      if (c + span.X < lastCol) return {c + span.X + 1, r};
      if (r < lastRow()) return {firstCol, r + 1};
      if (!Navigation.AdvanceInsert) return {firstCol, FixedRows()};
      bool canAdd = true;
      CanAddRow(canAdd);
      if (!canAdd) return {firstCol, r};
      InsertRows(RowCount() - FixedFooters, 1);
      if (OnAutoAddRow) OnAutoAddRow(RowCount() - 1 - FixedFooters);
      return {firstCol, r + 1};
    }
    if (forward) {
      if (r < lastRow()) return {c, r + 1};
      if (c < lastCol) return {std::min(c + span.X + 1, lastCol), FixedRows()};
      return {firstCol, FixedRows()};
    }
    if (!topBottom) {
      if (c > firstCol) return {c - 1, r};
      if (r > FixedRows()) return {lastCol, r - 1};
      return {lastCol, lastRow()};
    }
    if (r > FixedRows()) return {c, r - 1};
    if (c > firstCol) return {c - 1, lastRow()};
    return {lastCol, lastRow()};
  };
  // Cells that may not be edited are skipped; with none anywhere the walk ends
  // where it began, after one full round.
  TGridCoord target = start;
  bool found = false;
  const std::int64_t cells = std::int64_t{lastCol - firstCol + 1} * (lastRow() - FixedRows() + 1) + 1;
  for (std::int64_t step = 0; step < cells && !found; ++step) {
    target = next(target.X, target.Y);
    if (IsEditableCell(DisplayToRealColumn(target.X), target.Y)) found = true;
    if (target.X == start.X && target.Y == start.Y) break;
  }
  if (!found) return;
  const TGridCoord old{Col, Row};
  if (target.X != old.X || target.Y != old.Y) {
    // One OnCellChanging per move; the selection check does not fire it again.
    TCellChangingArgs args{old.Y, DisplayToRealColumn(old.X), target.Y, DisplayToRealColumn(target.X), true};
    if (OnCellChanging) OnCellChanging(args);
    if (!args.Allow) return;
    InNavigation = true;
    bool moved = false;
    try {
      moved = MoveCurrentCell(target.X, target.Y);
    } catch (...) {
      InNavigation = false;
      throw;
    }
    InNavigation = false;
    if (!moved) return;
  }
  const TGridCoord base = BaseCell(DisplayToRealColumn(target.X), target.Y);
  const bool checkOrRadio = HasCheckOrRadio(base.X, base.Y);
  if (showEditor && !checkOrRadio) ShowInplaceEdit();
  const TGridCoord from = BaseCell(DisplayToRealColumn(start.X), start.Y);
  if (checkOrRadio && !HasCheckOrRadio(from.X, from.Y)) {
    // Arriving from a text cell is a click on the box.
    const TRect r = CellRectEx(target.X, target.Y);
    PressCheckBox({r.Left + 2, r.Top + 2});
    if (topBottom) HideEditor();
  }
}

// ---- The wheel

void TExtStringGrid::wheelEvent(QWheelEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  if (!EnableWheel && !(ctrl && IntelliZoom)) {
    QTableView::wheelEvent(event);
    return;
  }
  event->accept();
  if (panning_) return;
  wheelRest_ += event->angleDelta().y();
  while (wheelRest_ <= -kInputWheelNotch || wheelRest_ >= kInputWheelNotch) {
    const bool towardUser = wheelRest_ < 0;
    wheelRest_ += towardUser ? kInputWheelNotch : -kInputWheelNotch;
    RunGuarded([&] { WheelNotch(towardUser, ctrl); });
  }
}

void TExtStringGrid::WheelNotch(bool towardUser, bool ctrl) {
  if (ctrl && IntelliZoom) {
    ZoomStep(towardUser ? WheelScrollLines : -WheelScrollLines);
    return;
  }
  if (!EnableWheel) return;
  if (FixedRowAlways && RowCount() == 1) return;
  if (EditorVisible()) {
    // A move would end the edit and store its value: over an open editor the wheel
    // scrolls the rows, as the bar does, and the edit goes on.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (towardUser ? WheelScrollLines : -WheelScrollLines));
    return;
  }
  const int top = FixedRows();
  const int bottom = RowCount() - FixedFooters - 1;
  if (bottom < top || SelectionParked()) return;
  int row = std::clamp(Row + (towardUser ? WheelScrollLines : -WheelScrollLines), top, bottom);
  int col = std::clamp(Col, FixedCols(), ColCount() - 1);
  // The step ends on a base cell; a step that would fall back onto the merged
  // range it starts from leaves it downwards.
  const int real = DisplayToRealColumn(col);
  TGridCoord base = BaseCell(real, row);
  const TGridCoord from = BaseCell(DisplayToRealColumn(Col), Row);
  if (towardUser && base == from) {
    row = std::min(from.Y + CellSpan(from.X, from.Y).Y + 1, bottom);
    base = BaseCell(real, row);
  }
  col = RealToDisplayColumn(base.X);
  row = base.Y;
  if (row == Row && col == Col) return;
  const int left = horizontalScrollBar()->value();
  MoveCurrentCell(col, row);
  if ((Options & goRowSelect) != 0 && Navigation.KeepHorizScroll) horizontalScrollBar()->setValue(left);
}

namespace {
// The sizes and points zooming started from, and the sizes its last step set.
constexpr char kZoomBaseProperty[] = "zoomBase";
constexpr char kZoomSetProperty[] = "zoomSet";
}  // namespace

int ZoomedExtent(int extent, int margin, int fromPoints, int toPoints) {
  // A hidden column or row stays hidden.
  if (extent <= 0 || fromPoints <= 0 || toPoints <= 0) return extent;
  const long long room = std::max(extent - 2 * margin, 0);
  long long scaled = (room * toPoints + fromPoints - 1) / fromPoints;
  // Glyph advances are whole pixels at each size (half a pixel off a 7-pixel digit
  // is 7 %), so a text's width follows the points only roughly: an eighth more
  // keeps a fitted text whole.
  if (toPoints != fromPoints) scaled += (scaled + 7) / 8;
  return static_cast<int>(std::clamp<long long>(scaled + 2 * margin, 1, 1 << 20));
}

void TExtStringGrid::ZoomStep(int step) {
  if (FontZoom + step > 10) return;
  // Zooming out stops where the smallest text is still readable; a step that would
  // go past that point goes only as far as it.
  const int lowest = std::max(-10, kReadableFontSize - std::min(Font.Size, FixedFont.Size));
  if (FontZoom + step < lowest) step = std::min(0, lowest - FontZoom);
  if (step == 0) return;
  // Fixed cells hold the fixed font, the others the cell font.
  const auto points = [this](bool fixed) { return std::abs((fixed ? FixedFont : Font).Size) + FontZoom; };
  // Every size is scaled from the sizes the zooming started from, so that steps
  // in and out add no rounding up to each other and zoom 0 gives them back. A
  // size changed since the last step (a column dragged, rows added) starts anew
  // from the sizes now.
  const QVariantList kept = property(kZoomBaseProperty).toList();
  const QVariantList lastSet = property(kZoomSetProperty).toList();
  std::vector<int> now;
  now.reserve(static_cast<std::size_t>(ColCount() + RowCount()));
  for (int c = 0; c < ColCount(); ++c) now.push_back(ColWidths(c));
  for (int r = 0; r < RowCount(); ++r) now.push_back(RowHeights(r));
  // The start: its points of the cell and fixed fonts, the fonts' own sizes then,
  // and the sizes.
  constexpr int kHead = 4;
  const bool same = kept.size() == static_cast<qsizetype>(now.size()) + kHead &&
                    lastSet.size() == static_cast<qsizetype>(now.size()) && kept[2].toInt() == Font.Size &&
                    kept[3].toInt() == FixedFont.Size;
  QVariantList base;
  if (same) {
    base = kept;
    // One size changed since: its own start is the size now, in the start's points.
    const int cols = ColCount();
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (lastSet[static_cast<qsizetype>(i)].toInt() == now[i]) continue;
      const bool column = static_cast<int>(i) < cols;
      const int index = column ? static_cast<int>(i) : static_cast<int>(i) - cols;
      const bool fixed = column ? index < FixedCols() || index >= cols - FixedRightCols : index < FixedRows();
      const int margin = column ? TextMargin.X : TextMargin.Y;
      const int from = points(fixed), to = base[fixed ? 1 : 0].toInt();
      const long long room = std::max(now[i] - 2 * margin, 0);
      base[static_cast<qsizetype>(i) + kHead] = now[i] <= 0 ? now[i] : static_cast<int>(room * to / std::max(from, 1)) + 2 * margin;
    }
  } else {
    base << points(false) << points(true) << Font.Size << FixedFont.Size;
    for (int v : now) base << v;
  }
  const int cellFrom = base[0].toInt(), fixedFrom = base[1].toInt();
  FontZoom += step;
  const int cellTo = points(false), fixedTo = points(true);
  QVariantList set;
  BeginUpdate();
  try {
    for (int c = 0; c < ColCount(); ++c) {
      const bool fixed = c < FixedCols() || c >= ColCount() - FixedRightCols;
      SetColWidths(c, ZoomedExtent(base[kHead + c].toInt(), TextMargin.X, fixed ? fixedFrom : cellFrom,
                                   fixed ? fixedTo : cellTo));
      set << ColWidths(c);
    }
    for (int r = 0; r < RowCount(); ++r) {
      const bool fixed = r < FixedRows();
      SetRowHeights(r, ZoomedExtent(base[kHead + ColCount() + r].toInt(), TextMargin.Y, fixed ? fixedFrom : cellFrom,
                                    fixed ? fixedTo : cellTo));
      set << RowHeights(r);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  setProperty(kZoomBaseProperty, base);
  setProperty(kZoomSetProperty, set);
  viewport()->update();
}

// ---- The left button

std::optional<TExtStringGrid::PressedAt> TExtStringGrid::PressedCell(const QPoint& client) const {
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) return std::nullopt;
  const TGridCoord base = BaseCell(hit.X, hit.Y);
  return PressedAt{base.X, RealToDisplayColumn(base.X), base.Y};
}

bool TExtStringGrid::PressCheckBox(const QPoint& client) {
  const auto pressed = PressedCell(client);
  if (!pressed) return false;
  const auto [real, col, row] = *pressed;
  if (col < FixedCols() || (row < FixedRows() && !MouseActions.CheckAllCheck)) return false;
  bool canEdit = (Options & goEditing) != 0 || MouseActions.RangeSelectAndEdit;
  CanEditCell(real, row, canEdit);
  bool state = false;
  if (!canEdit || !GetCheckBoxState(real, row, state)) return false;
  if (!IsCheckBoxHit(real, row, client.x(), client.y(), CellRectEx(col, row))) return false;
  // The click ends an edit in progress; a refused value keeps its editor open and
  // the box as it was.
  HideSpecialEditor();
  if (EditorVisible()) return true;
  setFocus(Qt::MouseFocusReason);
  if (!ToggleCellCheck(real, row, true)) return false;
  if (!Navigation.AlwaysEdit && row >= FixedRows()) MoveCurrentCell(col, row);
  GetCheckBoxState(real, row, state);
  // The real column, as the Space key reports it.
  if (OnCheckBoxClick) OnCheckBoxClick(real, row, state);
  if (HideFocusRect) RepaintCell(col, row);
  if (row < FixedRows() && MouseActions.CheckAllCheck) {
    for (int r = FixedRows(); r < RowCount() - FixedFooters; ++r) SetCellChecked(real, r, state);
  }
  if (OnCellValidate) BeginCellEdit(Col, Row);
  return true;
}

void TExtStringGrid::BeforeLeftPress(const QPoint& client) {
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) {
    HideSpecialEditor();
    return;
  }
  if (MouseActions.CaretPositioning) CaretPositioningPending = true;
  const int col = RealToDisplayColumn(hit.X);
  if (col < FixedCols() || hit.Y < FixedRows() || IsFixed(col, hit.Y)) HideSpecialEditor();
  bool canEdit = (Options & goEditing) != 0 || MouseActions.RangeSelectAndEdit;
  CanEditCell(hit.X, hit.Y, canEdit);
  if (MouseActions.DirectEdit && canEdit && col >= FixedCols() && hit.Y >= FixedRows()) {
    setFocus(Qt::MouseFocusReason);
    HideEditor();
  }
}

void TExtStringGrid::AfterLeftPress(const QPoint& client, bool inPlace) {
  const auto pressed = PressedCell(client);
  if (!pressed) return;
  const auto [real, col, row] = *pressed;
  if (OnClickCell) OnClickCell(row, col);
  if (col < FixedCols() || row < FixedRows() || IsFixed(col, row)) return;
  if (OnCellValidate) BeginCellEdit(Col, Row);
  bool canEdit = (Options & goEditing) != 0 || MouseActions.RangeSelectAndEdit;
  CanEditCell(real, row, canEdit);
  if (IsMergedCell(real, row)) {
    if ((Options & goRowSelect) == 0 && (Col != col || Row != row)) MoveCurrentCell(col, row);
    if (inPlace && canEdit) ShowInplaceEdit();
  }
  if (MouseActions.DirectEdit && canEdit && !HasCheckOrRadio(real, row)) {
    const TRect r = CellRectEx(col, row);
    if (client.x() > r.Left + 3 && client.x() < r.Right - 3) ShowInplaceEdit();
  }
}

void TExtStringGrid::PlayLeftPress(const QPoint& client, bool openOnCurrent) {
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X >= 0 && hit.Y >= 0 && !SelectionParked()) {
    const TGridCoord base = BaseCell(hit.X, hit.Y);
    const int col = RealToDisplayColumn(base.X);
    const bool current = col == Col && base.Y == Row;
    // As a press does, the selection shrinks to the cell.
    MoveCurrentCell(col, base.Y);
    if (current && openOnCurrent && (Options & goEditing) != 0 && !FixedByCount(col, base.Y)) ShowInplaceEdit();
  }
  if (OnMouseDown) OnMouseDown(mbLeft, ssLeft, client.x(), client.y());
}

void TExtStringGrid::LeftReleaseOnCell(const QPoint& client, Qt::KeyboardModifiers modifiers) {
  const auto pressed = PressedCell(client);
  if (!pressed) return;
  const auto [real, col, row] = *pressed;
  if (MouseActions.DisjunctCellSelect && !IsFixed(col, row)) {
    if (modifiers & Qt::ControlModifier) {
      if (IsSelectedCell(col, row)) {
        RemoveSelectedCell(col, row);
      } else {
        AddSelectedCell(col, row);
      }
    } else {
      for (const TGridCoord& c : SelectedCells()) RepaintCell(c.X, c.Y);
      ClearSelectedCells();
      AddSelectedCell(col, row);
    }
    const TGridRect sel = Selection;
    if (sel.Left != sel.Right || sel.Top != sel.Bottom) {
      for (int r = sel.Top; r <= sel.Bottom; ++r) {
        for (int c = sel.Left; c <= sel.Right; ++c) {
          if (c != col || r != row) AddSelectedCell(c, r);
        }
      }
      for (const TGridCoord& c : SelectedCells()) RepaintCell(c.X, c.Y);
    }
    RepaintCell(col, row);
  }
  if (col < FixedCols() && !SortSettings.FixedCols) return;
  bool state = false;
  if (OnCheckBoxMouseUp && GetCheckBoxState(real, row, state)) OnCheckBoxMouseUp(real, row, state);
  int index = -1;
  if (OnRadioMouseUp && GetRadioIndex(real, row, index)) {
    // A group whose cell text is the chosen item reports that item's place.
    const StringList* items = GetRadioStrings(real, row);
    if (index == -1 && items) {
      const auto at = std::find(items->begin(), items->end(), GetCell(real, row));
      if (at != items->end()) index = static_cast<int>(at - items->begin());
    }
    OnRadioMouseUp(real, row, index);
  }
}

void TExtStringGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  RunGuarded([&] {
    // Coming from another control (or with the window's first focus) is entering.
    if (!entered_) {
      entered_ = true;
      if (!handBack_) EnterGrid();
    }
    // An edit left open while the focus was elsewhere goes on in its editor.
    if (EditorVisible() && !EditorClosing() && !specialClosing_) {
      FocusOpenEditor();
      return;
    }
    if (!SelectionParked() && IndexOf(Col, Row).isValid()) {
      const TGridCoord base = BaseCell(RealCol(), Row);
      bool state = false;
      if (GetCheckBoxState(base.X, base.Y, state)) return;
      if (!EditorClosing() && Navigation.AlwaysEdit && !EditorVisible() && event->reason() != Qt::PopupFocusReason) {
        ShowInplaceEdit();
        if (EditorVisible()) return;
      }
    }
    // A grid of only its kept fixed row or column has no cell to select.
    if (((RowCount() == 1 && FixedRowAlways) || (ColCount() == 1 && FixedColAlways)) && !SelectionParked()) {
      ParkSelection();
      SyncView();
    }
  });
}

void TExtStringGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // The grid held the keyboard while its editor was open (it hands it back to the
  // editor): the keyboard leaving it for another control or window ends the edit as
  // the editor's own loss does.
  if (EditorVisible() && KeyboardLeftEdit(event->reason(), QApplication::focusWidget(), this)) EditorFocusLost();
}

void TExtStringGrid::EnterGrid() {
  if (OnEnter) OnEnter();
  if (SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  const int col = Col;
  const int row = Row;
  try {
    ApproveCellSelection(col, row);
  } catch (...) {
    BeginCellEdit(col, row);
    throw;
  }
  BeginCellEdit(col, row);
}

void TExtStringGrid::FocusMoved(QWidget* now) {
  const bool inside = OwnsFocusWidget(now);
  if (inside && !entered_) {
    // Straight into one of the grid's editors.
    entered_ = true;
    RunGuarded([this] {
      if (OnEnter) OnEnter();
    });
  } else if (!inside && now && entered_ && now->window()->windowType() != Qt::Popup) {
    entered_ = false;
    RunGuarded([this] {
      if (OnExit) OnExit();
    });
  }
}

void TExtStringGrid::HeaderRelease(QMouseEvent* event, const QPoint& client) {
  const TGridCoord press = headerPress_;
  headerPress_ = {-1, -1};
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) return;
  const int real = hit.X;
  const int col = RealToDisplayColumn(real);
  const int row = hit.Y;
  if (col < FixedCols() && !SortSettings.FixedCols) return;
  const TRect r = CellRectEx(col, row);
  // A release on a column border is a sizing, not a header click.
  if (row == 0 && (Options & goColSizing) != 0 && (client.x() - r.Left <= 4 || r.Right - client.x() <= 4)) return;
  // The place of a filter button.
  if (client.x() >= r.Right - 16 && client.x() < r.Right && HasFilterButton(real)) return;
  const int sortRow = SortSettings.Row();
  if (row != sortRow) return;
  bool doSort = true;
  if (press.Y == sortRow && FixedRows() > 0 && SortSettings.Show && RowCount() > 2) {
    if (OnCanSort) OnCanSort(real, doSort);
    if (doSort) {
      // The click ends an edit in progress; a refused value keeps its editor open
      // and the rows where they are.
      HideSpecialEditor();
      if (EditorVisible()) return;
      ClickSort(real, (event->modifiers() & Qt::ShiftModifier) != 0);
      // The header keeps its text whole beside the sort indicator.
      if (SortSettings.Column >= 0) FitColumnToTexts(RealToDisplayColumn(SortSettings.Column), {});
      return;
    }
  }
  RepaintCell(col, sortRow);
}

}  // namespace tarv::grid
