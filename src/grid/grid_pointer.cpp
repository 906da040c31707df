// The mouse over the grid without a click: the movement step (row and column
// selection from the fixed cells, the cursor the grid shows itself), the 500 ms grid
// timer (hovering, blinking) and panning with the wheel button.
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "grid/ext_string_grid.h"
#include "grid/grid_view_parts.h"

namespace tarv::grid {
namespace {

constexpr int kGridTimerMs = 500;
// Each tick moves the current cell by at most one column and one row, so this interval sets the
// panning speed.
constexpr int kPanTimerMs = 10;
constexpr int kPanDeadZone = 5;
// Side of the square repainted around the marker. The image is drawn at its own size, so a larger
// one would leave remains behind.
constexpr int kPanMarkerSize = 32;

// The active pixel inside each cursor image; a new cursor image needs its entry here unless its
// top left corner is the active point.
QPoint HotSpot(int resource) {
  switch (resource) {
    case 8010: return {26, 16};
    case 8011: return {13, 26};
    case 8012: return {16, 16};
    default: return {0, 0};  // the pan cursors
  }
}

}  // namespace

QCursor TExtStringGrid::GridCursor(int resource) {
  const QPixmap image(QStringLiteral(":/grid/%1.png").arg(resource));
  const QPoint hot = HotSpot(resource);
  return QCursor(image, hot.x(), hot.y());
}

QCursor TExtStringGrid::Cursor() const { return viewport()->cursor(); }

// The cursor is also remembered, because selection zones, moves and panning replace the viewport's
// cursor for a while and OwnCursor is what comes back.
void TExtStringGrid::SetCursor(const QCursor& cursor) {
  ownCursor_ = cursor;
  viewport()->setCursor(cursor);
}

const QCursor& TExtStringGrid::OwnCursor() const { return ownCursor_; }

void TExtStringGrid::InvalidateGridRect(const TGridRect& cells) {
  // A negative edge means there is no such range, so nothing is repainted.
  if (cells.Left < 0 || cells.Top < 0 || cells.Right < 0 || cells.Bottom < 0) return;
  const TRect a = CellRectEx(cells.Left, cells.Top);
  const TRect b = CellRectEx(cells.Right, cells.Bottom);
  const QPoint shift = ClientOrigin() - viewport()->geometry().topLeft();
  // A QRect built from two points includes its last pixel, a TRect does not: Left 10 and Right 30
  // become pixels 10 to 29. Only the two corner cells are measured; their union covers those
  // between.
  const QRect area = QRect(QPoint(a.Left, a.Top), QPoint(a.Right - 1, a.Bottom - 1))
                         .united(QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)));
  viewport()->update(area.translated(shift));
}

// Takes displayed columns and cuts the range to the existing cells; if nothing is left, neither
// the current cell nor the selection changes.
void TExtStringGrid::SelectCells(const TGridRect& cells) {
  const int left = std::max(cells.Left, 0);
  const int right = std::min(cells.Right, ColCount() - 1);
  const int top = std::max(cells.Top, 0);
  const int bottom = std::min(cells.Bottom, RowCount() - 1);
  if (left > right || top > bottom) return;
  if (Col != left || Row != top) MoveCurrentCell(left, top);
  QItemSelection all;
  for (int c = left; c <= right; ++c) {
    // Model columns are real ones: a displayed column at a time.
    all.select(IndexOf(c, top), IndexOf(c, bottom));
  }
  // Set after the current cell has moved, so this range replaces whatever selection that move
  // left.
  selection_->select(all, QItemSelectionModel::ClearAndSelect);
  SyncSelectionFromView();
}

// ---- Movement

void TExtStringGrid::MouseMoveStep(const QPoint& client, QWidget* under) {
  if (buttonDown_ && MouseActions.RangeSelectAndEdit) Options &= ~goEditing;
  // Once a drag has taken the movement, none of the selection, cursor or sizing steps below run.
  if (DragStartStep(client)) return;
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  const bool exists = hit.X >= 0 && hit.Y >= 0;
  const int col = exists ? RealToDisplayColumn(hit.X) : -1;
  const int row = hit.Y;
  if (exists && selectAnchor_ != -1 && buttonDown_) {
    if (MouseActions.RowSelect && cursorState_ == 2) {
      // The range never reaches into the fixed rows. With one fixed row and the anchor at row 5,
      // row 2 selects rows 2 to 5 and row 0 selects 1 to 5.
      const int to = std::max(FixedRows(), row);
      SelectCells({FixedCols(), std::min(selectAnchor_, to), ColCount() - 1, std::max(selectAnchor_, to)});
    } else if (MouseActions.ColSelect && cursorState_ == 1) {
      const int to = std::max(FixedCols(), col);
      SelectCells({std::min(selectAnchor_, to), FixedRows(), std::max(selectAnchor_, to), RowCount() - 1});
    }
  }
  FixedColumnMoveStep(client, exists);
  // Worked out anew at each movement: 1 selects a column, 2 a row, 3 all cells, 5 is the handle.
  // The range selection above needs the value of the previous movement, so it must come before
  // this reset.
  cursorState_ = rich_.OnHandle ? 5 : 0;
  if (exists) {
    const bool fixedRow = row < FixedRows();
    const bool fixedCol = col < FixedCols();
    if (fixedRow && fixedCol && MouseActions.AllSelect) {
      cursorState_ = 3;
    } else if (fixedRow && !fixedCol && MouseActions.ColSelect && !IsSizingZone(client.x(), client.y())) {
      // Borders are left out so that a press there sizes instead of selecting; for rows, the node
      // glyph is left out as well.
      cursorState_ = 1;
    } else if (fixedCol && !fixedRow && MouseActions.RowSelect && !IsSizingZone(client.x(), client.y()) &&
               !IsNodeGlyphHit(row, client.x())) {
      cursorState_ = 2;
    }
  }
  const bool link = RichMouseMove(client, under);
  // While panning, the pan cursor stays. Over a link ApplyCursor is skipped so as not to replace
  // the link's cursor, except at a fixed column's border.
  if (!panning_ && under && (!link || rich_.FixedColSizeZone)) ApplyCursor(under);
  if (SelectionRectangle && buttonDown_ && Selection != lastSelection_) {
    InvalidateGridRect(Selection);
    lastSelection_ = Selection;
  }
  // Nothing to select or size across in a grid of one row or of fixed columns only.
  if ((RowCount() == 1 || ColCount() == FixedCols()) && state() != NoState && state() != EditingState) {
    // Ends the view's own drag state; an open editor is left alone by the check above.
    setState(NoState);
  }
  SizeHintStep(client);
  // Comes after ApplyCursor so that the move cursor wins while a header is dragged.
  EnhancedMoveStep(client);
  if (Hovering) UpdateGridTimer();
}

void TExtStringGrid::ApplyCursor(QWidget* w) {
  // Indexed by cursorState_, so a new state needs an entry here. Entry 0 is not read, as state 0
  // takes another branch.
  static const int kResource[] = {0, 8011, 8010, 8012, 8012, 8012};
  if (rich_.FixedColSizeZone || rich_.FixedColSizing) {
    SetGridCursor(w, Qt::SplitHCursor);
  } else if (cursorState_ != 0) {
    SetGridCursor(w, GridCursor(kResource[cursorState_]));
  } else if (w == viewport()) {
    // Setting an equal cursor at each movement is avoided by comparing shapes. Bitmap cursors all
    // report the same shape, so they are set every time.
    if (w->cursor().shape() != ownCursor_.shape() || ownCursor_.shape() == Qt::BitmapCursor) SetGridCursor(w, ownCursor_);
  } else {
    // The headers show their own sizing cursors.
    w->unsetCursor();
  }
}

// Returns true when the press made a selection. It relies on cursorState_ from the last movement,
// but checks the cell again, since both must agree.
bool TExtStringGrid::PressFixedSelection(const QPoint& client) {
  if ((Options & goRangeSelect) == 0 || cursorState_ == 0) return false;
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) return false;
  const int col = RealToDisplayColumn(hit.X);
  const int row = hit.Y;
  const bool fixedRow = row < FixedRows();
  const bool fixedCol = col < FixedCols();
  TGridRect target;
  if (fixedRow && fixedCol && MouseActions.AllSelect && cursorState_ == 3) {
    target = {FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
  } else if (fixedCol && !fixedRow && MouseActions.RowSelect && cursorState_ == 2) {
    target = {FixedCols(), row, ColCount() - 1, row};
    // The anchor is a row here and a column below; MouseMoveStep tells them apart by cursorState_.
    // Selecting all cells sets no anchor.
    selectAnchor_ = row;
  } else if (fixedRow && !fixedCol && MouseActions.ColSelect && cursorState_ == 1) {
    target = {col, FixedRows(), col, RowCount() - 1};
    selectAnchor_ = col;
  } else {
    return false;
  }
  setFocus(Qt::MouseFocusReason);
  SelectCells(target);
  return true;
}

// ---- The grid timer

void TExtStringGrid::UpdateGridTimer() {
  if (!gridTimer_) {
    gridTimer_ = new QTimer(this);
    gridTimer_->setInterval(kGridTimerMs);
    connect(gridTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { GridTimerTick(); }); });
  }
  const bool wanted = Hovering || EnableBlink;
  // Starting a running QTimer begins its interval again. MouseMoveStep calls this at each
  // movement, so without the check a moving mouse would keep putting the tick off.
  if (wanted && !gridTimer_->isActive()) gridTimer_->start();
  if (!wanted && gridTimer_->isActive()) gridTimer_->stop();
}

bool TExtStringGrid::GridTimerActive() const { return gridTimer_ && gridTimer_->isActive(); }

void TExtStringGrid::GridTimerTick() {
  // If hovering and blinking have both been switched off, this stops the timer and the rest of the
  // tick does nothing.
  UpdateGridTimer();
  if (Hovering && isVisible()) {
    const QPoint global = QCursor::pos();
    const QWidget* under = QApplication::widgetAt(global);
    const QPoint at = viewport()->mapFromGlobal(global);
    // Another widget lying over the grid blocks hovering; the viewport's own children, such as a
    // cell's editor, do not.
    if ((!under || under == viewport() || viewport()->isAncestorOf(under)) && viewport()->rect().contains(at)) {
      const QPoint client = ViewportToClient(at);
      const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
      const int col = hit.X >= 0 ? RealToDisplayColumn(hit.X) : -1;
      // Outside the cells col is -1, which fails here even without fixed columns. Fixed cells
      // never become current by hovering.
      if (col >= FixedCols() && hit.Y >= FixedRows() && col < ColCount() && hit.Y < RowCount()) {
        setFocus(Qt::MouseFocusReason);
        if (col != Col || hit.Y != Row) MoveCurrentCell(col, hit.Y);
      }
    }
  }
  if (EnableBlink) {
    BlinkPhase = !BlinkPhase;
    // Only the cells on screen are looked at.
    const int top = TopRow();
    const int left = LeftCol();
    // One row more than the visible count, for a partly shown last row: top 4 with 10 visible rows
    // checks 4 to 14.
    const int lastRow = std::min(top + VisibleRowCount(), RowCount() - 1);
    const int lastCol = std::min(left + VisibleColCount(), ColCount() - 1);
    const auto blinks = [this](int c, int r) {
      const std::string text = GetCell(DisplayToRealColumn(c), r);
      // Looks for "<bli" in any case; setting bit 0x20 turns 'B' (0x42) into 'b' (0x62). Adding 4
      // to i, rather than subtracting it from the unsigned size, keeps texts shorter than four
      // characters out of the loop.
      for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
        if (text[i] == '<' && (text[i + 1] | 0x20) == 'b' && (text[i + 2] | 0x20) == 'l' &&
            (text[i + 3] | 0x20) == 'i') {
          return true;
        }
      }
      return false;
    };
    const auto check = [&](int c, int r) {
      if (blinks(c, r)) RepaintCell(c, r);
    };
    for (int r = top; r <= lastRow; ++r) {
      for (int c = left; c <= lastCol; ++c) check(c, r);
      // Fixed columns stay on screen when the grid scrolls, so they lie outside left to lastCol
      // and are checked separately.
      for (int c = 0; c < std::min(FixedCols(), ColCount()); ++c) check(c, r);
    }
    for (int r = 0; r < std::min(FixedRows(), RowCount()); ++r) {
      for (int c = left; c <= lastCol; ++c) check(c, r);
    }
  }
}

// ---- Panning

bool TExtStringGrid::PanTimerActive() const { return panTimer_ && panTimer_->isActive(); }

void TExtStringGrid::StartPanning(const QPoint& client) {
  if (panning_ || IntelliPan == ipNone || FixedRows() >= RowCount()) return;
  if (!panTimer_) {
    panTimer_ = new QTimer(this);
    panTimer_->setInterval(kPanTimerMs);
    connect(panTimer_, &QTimer::timeout, this, [this] { RunGuarded([this] { PanTick(); }); });
  }
  // Must be read before the pan cursor is set, or StopPanning would restore the pan cursor.
  panSavedCursor_ = viewport()->cursor();
  viewport()->setCursor(GridCursor(8000));
  panning_ = true;
  panTimer_->start();
  panOrigin_ = client;
  // With the mouse grabbed, the viewport also gets the events outside it, until StopPanning
  // releases it.
  viewport()->grabMouse();
  viewport()->update();
}

void TExtStringGrid::StopPanning() {
  if (!panning_) return;
  viewport()->releaseMouse();
  panTimer_->stop();
  viewport()->setCursor(panSavedCursor_);
  // Cleared so that the repaint requested below finds DrawPanMarker drawing nothing and the marker
  // disappears.
  panning_ = false;
  const QPoint at = panOrigin_ + ClientOrigin() - viewport()->geometry().topLeft();
  viewport()->update(QRect(at, QSize(kPanMarkerSize, kPanMarkerSize)));
}

void TExtStringGrid::PanTick() {
  if (!panning_) return;
  const QPoint p = ViewportToClient(viewport()->mapFromGlobal(QCursor::pos()));
  // With the origin at 100, positions 95 to 105 give 0, 94 gives -1 and 106 gives 1. The distance
  // beyond that does not matter, so panning has one speed.
  const auto direction = [](int v, int origin) {
    if (v < origin - kPanDeadZone) return -1;
    if (v > origin + kPanDeadZone) return 1;
    return 0;
  };
  int h = direction(p.x(), panOrigin_.x());
  int v = direction(p.y(), panOrigin_.y());
  if (IntelliPan == ipHorizontal) v = 0;
  if (IntelliPan == ipVertical) h = 0;
  // Rows are v and columns are h, each shifted by one: no movement reads the centre, 8000, and h =
  // 1 with v = 0 reads 8003.
  static const int kCursor[3][3] = {{8006, 8004, 8005}, {8002, 8000, 8003}, {8008, 8001, 8007}};
  const int cursor = kCursor[v + 1][h + 1];
  if (SelectionParked()) return;
  // The current cell comes into the normal area first.
  int row = std::clamp(Row, FixedRows(), std::max(FixedRows(), RowCount() - FixedFooters - 1));
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow: 4 columns, 2 fixed and 3 fixed at the right give 0, raised to 2.
  int col = std::clamp(Col, FixedCols(), std::max(FixedCols(), ColCount() - FixedRightCols - 1));
  // A step is taken only if it stays between the fixed columns at both sides. Rows are tested
  // separately, so one tick can move diagonally.
  if ((h == -1 && col > FixedCols()) || (h == 1 && col < ColCount() - FixedRightCols - 1)) col += h;
  if ((v == -1 && row > FixedRows()) || (v == 1 && row < RowCount() - FixedFooters - 1)) row += v;
  if (col != Col || row != Row) MoveCurrentCell(col, row);
  viewport()->setCursor(GridCursor(cursor));
  const QPoint at = panOrigin_ + ClientOrigin() - viewport()->geometry().topLeft();
  viewport()->update(QRect(at, QSize(kPanMarkerSize, kPanMarkerSize)));
}

void TExtStringGrid::DrawPanMarker(QPainter& p) {
  if (!panning_) return;
  const char* name = IntelliPan == ipVertical ? "INTLI3" : IntelliPan == ipHorizontal ? "INTLI2" : "INTLI1";
  const QPixmap marker(QStringLiteral(":/grid/%1.png").arg(QLatin1String(name)));
  const QPoint at = panOrigin_ + ClientOrigin() - viewport()->geometry().topLeft();
  p.drawPixmap(at, marker);
}

// ---- Controls over cells

void TExtStringGrid::PlaceCellControls() {
  // The previous corner tells which cells have scrolled away. It is updated on the early return
  // too, so that a later call compares with the right position.
  const TGridCoord before = lastTopLeft_;
  const int left = LeftCol();
  const int top = TopRow();
  if (!CellPropertiesMade()) {
    lastTopLeft_ = {left, top};
    return;  // no cell can hold a control
  }
  const int cols = VisibleColCount();
  const int rows = VisibleRowCount();
  lastTopLeft_ = {left, top};
  const auto control = [this](int col, int row) -> QWidget* {
    // The loops below run one cell past the visible count and the old range may exceed a grid that
    // has shrunk, so such cells simply have no control.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return nullptr;
    return static_cast<QWidget*>(GetCellControl(DisplayToRealColumn(col), row));
  };
  const auto place = [this](QWidget* w, const TRect& r, bool shown) {
    QPoint at = QPoint(r.Left, r.Top) + ClientOrigin();
    QWidget* parent = w->parentWidget();
    // A widget's geometry is relative to its parent, so a control living in another widget has its
    // position converted through screen coordinates.
    if (parent && parent != this) at = parent->mapFromGlobal(mapToGlobal(at));
    w->setGeometry(at.x(), at.y(), shown ? r.Width() : 0, shown ? r.Height() : 0);
  };
  const auto visibleNow = [&](int col, int row) {
    return col >= left && col <= left + cols && row >= top && row <= top + rows;
  };
  // Cells that left the view keep their controls, shrunk to nothing.
  for (int row = before.Y; row <= before.Y + rows; ++row) {
    for (int col = before.X; col <= before.X + cols; ++col) {
      // Cells still in view are left to the second loop. With 5 visible rows and the top going
      // from 10 to 12, rows 10 and 11 are shrunk and 12 to 17 placed.
      if (visibleNow(col, row)) continue;
      if (QWidget* w = control(col, row)) place(w, CellRectEx(col, row), false);
    }
  }
  for (int row = top; row <= top + rows; ++row) {
    for (int col = left; col <= left + cols; ++col) {
      if (QWidget* w = control(col, row)) place(w, CellRectEx(col, row), true);
    }
  }
}

}  // namespace tarv::grid
