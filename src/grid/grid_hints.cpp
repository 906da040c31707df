// Hints of the grid: the size of a column or row while it is sized, and the hint
// of the cell under the mouse (its comment, an anchor, or a text too wide to show).
#include <QHelpEvent>
#include <string>

#include "grid/core/text_values.h"
#include "grid/ext_string_grid.h"
#include "grid/hint_window.h"

namespace tarv::grid {
namespace {

// Passed to CalcHintRect as the width for the sizing hint; the window then takes the size of the
// rectangle returned.
constexpr int kSizeHintWidth = 200;

}  // namespace

// Created on first use and shared by the sizing hint and the cell hints, so each caller sets Color
// before showing it.
THTMLHintWindow& TExtStringGrid::HintWindow() {
  if (!hintWindow_) hintWindow_ = new THTMLHintWindow(this, font());
  return *hintWindow_;
}

void TExtStringGrid::NoteSizingPress(const QPoint& client) {
  rich_.PressPos = {client.x(), client.y()};
  rich_.SizingKind = 0;
  const TGridCoord pressed = GridCellAtPixel(client.x(), client.y());
  if (pressed.X < 0 || pressed.Y < 0) return;
  // The cell whose right or bottom border a drag from here sizes.
  const bool row0 = pressed.Y == 0;
  const bool col0 = RealToDisplayColumn(pressed.X) == 0;
  // Probing 4 pixels back finds the cell before a border even when the press lands just past it:
  // with a border at x = 100, a press at 102 probes 98. The top row keeps y, and the first column
  // below it keeps x, because there the probe would leave the row or column.
  const TGridCoord sizing = GridCellAtPixel(col0 && !row0 ? client.x() : client.x() - 4,
                                            row0 ? client.y() : client.y() - 4);
  // GridCellAtPixel answers in real columns, while CellRectEx and SizeHintStep need display
  // columns. A missing column stays -1, which SizeHintStep reads as the last one.
  rich_.SizingCell = sizing.X >= 0 ? TGridCoord{RealToDisplayColumn(sizing.X), sizing.Y} : TGridCoord{-1, sizing.Y};
  rich_.SizingOffset = {0, 0};
  if (sizing.X >= 0 && sizing.Y >= 0) {
    const TRect r = CellRectEx(rich_.SizingCell.X, rich_.SizingCell.Y);
    // Distance from the press to the border. SizeHintStep subtracts it, so the size doesn't jump
    // at the start of a drag: for a cell from 40 to 100 pressed at 102 the offset is 2, and at
    // mouse x 132 the width is 132 - 40 - 2 = 90.
    rich_.SizingOffset = {client.x() - r.Right, client.y() - r.Bottom};
  }
  if (OnColumnBorder(client)) {
    rich_.SizingKind = 1;
  } else if (IsSizingZone(client.x(), client.y())) {
    rich_.SizingKind = 2;
  }
  // A press on a header that may move its column or row.
  rich_.MoveKind = 0;
  rich_.MoveIndex = -1;
  rich_.Moving = false;
  rich_.DropMarkerCell = {-1, -1};
  const int col = RealToDisplayColumn(pressed.X);
  // A press that sizes never starts a move as well.
  if (rich_.SizingKind != 0) return;
  // The corner, fixed in both directions, matches neither branch and so moves nothing.
  if (pressed.Y < FixedRows() && col >= FixedCols() && (Options & goColMoving)) {
    rich_.MoveKind = 1;
    rich_.MoveIndex = col;
  } else if (col < FixedCols() && pressed.Y >= FixedRows() && (Options & goRowMoving)) {
    rich_.MoveKind = 2;
    rich_.MoveIndex = pressed.Y;
  }
  const TRect r = CellRectEx(col, pressed.Y);
  rich_.PressOffset = {client.x() - r.Left, client.y() - r.Top};
}

void TExtStringGrid::SizeHintStep(const QPoint& client) {
  if (!HintShowSizing || !buttonDown_ || (rich_.SizingKind == 0 && !rich_.FixedColSizing)) return;
  int c = rich_.SizingCell.X;
  int r = rich_.SizingCell.Y;
  std::string text;
  if (rich_.FixedColSizing) {
    // The width the fixed column takes at the release, over the top-left cell.
    text = "cw=<b>" + std::to_string(FixedColSizingWidth(rich_.SizingLineX)) + "</b>";
    c = 0;
    r = 0;
  } else if (rich_.SizingKind == 1) {
    // The comma keeps both assignments under the if.
    if (c < 0) c = ColCount() - 1, r = 0;
    const TRect cell = CellRectEx(c, std::max(r, 0));
    text = "cw=<b>" + std::to_string(client.x() - cell.Left - rich_.SizingOffset.X) + "</b>";
  } else {
    if (r < 0) c = 0, r = RowCount() - 1;
    const TRect cell = CellRectEx(std::max(c, 0), r);
    text = "rh=<b>" + std::to_string(client.y() - cell.Top - rich_.SizingOffset.Y) + "</b>";
  }
  const TRect cell = CellRectEx(std::max(c, 0), std::max(r, 0));
  const QPoint place = mapToGlobal(QPoint(cell.Left, cell.Top) + ClientOrigin());
  THTMLHintWindow& hint = HintWindow();
  hint.Color = HintColor;
  const TRect size = hint.CalcHintRect(kSizeHintWidth, text);
  hint.ActivateHint({place.x(), place.y(), place.x() + size.Right, place.y() + size.Bottom}, text);
  // Keeps viewportEvent from hiding the window when a tooltip request finds nothing to show.
  rich_.SizeHintShown = true;
}

// Later sources replace earlier ones: anchor, comment, cell text, with GetCellHint called last.
// True only means a cell was hit; text may still be empty, which the caller checks.
bool TExtStringGrid::HintInfoAt(const QPoint& client, std::string& text, QPoint& place) {
  const TGridCoord at = GridCellAtPixel(client.x(), client.y());
  if (at.X < 0 || at.Y < 0) return false;
  const int real = at.X;
  const int col = RealToDisplayColumn(real);
  const int row = at.Y;
  rich_.HintCell = {col, row};
  const TRect r = CellRectEx(col, row);
  const std::string cellText = GetCell(real, row);
  if (AnchorHint && CellTextKind(cellText, EnableHTML) == ctkHTML) {
    std::string anchor = HtmlHitTest(col, row, client).Anchor;
    if (!anchor.empty()) {
      if (OnAnchorHint) OnAnchorHint(row, real, anchor);
      text = anchor;
    }
  }
  std::string comment;
  if (GetCellComment(real, row, comment)) {
    text = comment;
    place = {r.Right, r.Top};
  } else {
    place = {r.Left, r.Bottom + 6};
  }
  // Only the height changes: x stays at the cell's right edge when it has a comment, otherwise at
  // its left.
  auto cellHint = [&] {
    place.setY(r.Top);
    text = HTMLHint ? cellText : GetCellPlainText(real, row);
  };
  const bool normal = col >= FixedCols() && col < ColCount() - FixedRightCols && row >= FixedRows() &&
                      row < RowCount() - FixedFooters;
  if (HintShowCells && normal) cellHint();
  if (HintShowLargeText) {
    TGridCoord size{0, 0};
    GetCellTextSize(col, row, size, false);
    const QString shown = ShownCellText(col, row);
    // A trailing ellipsis (U+2026) counts as cut text only if the stored text doesn't end in one
    // itself.
    if (size.X > ColWidths(col) ||
        (shown.endsWith(QChar(0x2026)) && !QString::fromStdString(cellText).endsWith(QChar(0x2026))))
      cellHint();
  }
  GetCellHint(col, row, text);
  return true;
}

bool TExtStringGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::CursorChange) {
    // A cursor someone else set ends the grid's own cursor state.
    const bool result = QTableView::viewportEvent(event);
    // The flag covers a single change, so it is cleared each time.
    if (!cursorSetByGrid_) cursorState_ = 0;
    cursorSetByGrid_ = false;
    return result;
  }
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  std::string text;
  QPoint place;
  bool shown = false;
  RunGuarded([&] {
    if (!HintInfoAt(ViewportToClient(help->pos()), text, place) || text.empty()) return;
    THTMLHintWindow& hint = HintWindow();
    hint.Color = HintColor;
    const QPoint screen = mapToGlobal(place + ClientOrigin());
    hint.ActivateHint({screen.x(), screen.y(), screen.x(), screen.y()}, text);
    shown = true;
  });
  // Tests the pointer directly, so no window is created merely to be hidden.
  if (!shown && hintWindow_ && !rich_.SizeHintShown) hintWindow_->hide();
  return true;
}

}  // namespace tarv::grid
