// The strips of cells that stay in place while the grid scrolls, and where their
// cells lie on the grid's client area.
#include "grid/frozen_parts.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <vector>

#include "grid/ext_string_grid.h"
#include "grid/grid_view_parts.h"

namespace tarv::grid {

// The part's value picks the name here and also indexes frozen_, places and shown elsewhere, so
// the order of the enum and of those arrays must stay the same. Mouse tracking delivers moves even
// when no button is held.
TFrozenCells::TFrozenCells(TExtStringGrid& grid, TPart part) : QWidget(&grid), grid_(grid), part_(part) {
  static const char* const names[] = {"FrozenTopRows", "FrozenFooterRows", "FrozenRightCols"};
  setObjectName(QString::fromLatin1(names[part]));
  setMouseTracking(true);
  hide();
}

void TFrozenCells::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  grid_.PaintFrozenPart(painter, part_, event->rect());
}

// ---- Extents

int TExtStringGrid::FrozenTopRowCount() const {
  // Row 0 is the column header; the fixed rows after it form the strip.
  if (!columnHeader_ || !columnHeader_->isVisible()) return 0;
  // Row 0 is taken off because the header shows it. With 3 fixed rows in a grid of 10 the strip
  // has 2; in a grid of only 2 rows it has 1.
  return std::max(std::min(FixedRows(), RowCount()) - 1, 0);
}

int TExtStringGrid::FrozenFooterRowCount() const {
  // A last row shown in the footer panel is not shown again.
  if (hideLastRow_) return 0;
  // Footers never reach into the fixed rows or row 0: asking for 5 in a grid of 4 rows with 1
  // fixed gives 3. The inner max keeps the upper bound from going negative, which std::clamp does
  // not allow.
  return std::clamp(FixedFooters, 0, std::max(RowCount() - std::max(FixedRows(), 1), 0));
}

int TExtStringGrid::FrozenRightColCount() const {
  // Bounded like the footer rows, with column 0 always left out: 3 right columns wanted in a grid
  // of 3 with 1 fixed gives 2.
  return std::clamp(VisibleFixedRightCols(), 0, std::max(ColCount() - std::max(FixedCols(), 1), 0));
}

namespace {

// Adds the sizes of from up to but not including to; an empty or reversed range gives 0.
int SumOf(int from, int to, const std::function<int(int)>& size) {
  int sum = 0;
  for (int i = from; i < to; ++i) sum += size(i);
  return sum;
}

}  // namespace

// The scrolling area in client coordinates, with right and bottom exclusive. A row header 40 wide
// beside a viewport of 300 gives 40 to 340. A hidden header takes no room.
TExtStringGrid::TViewBox TExtStringGrid::ViewBox() const {
  const int left = rowHeader_->isVisible() ? rowHeader_->width() : 0;
  const int top = columnHeader_->isVisible() ? columnHeader_->height() : 0;
  return {left, top, left + viewport()->width(), top + viewport()->height()};
}

// Sets only the sides of r along the frozen axis, so the caller must supply the others: a footer
// cell in a scrolling column gets Top and Bottom but keeps its Left and Right. col is a display
// column. The strips are created together, so testing the first one covers all three.
bool TExtStringGrid::FrozenCellPlace(int col, int row, TRect& r) const {
  if (!frozen_[0]) return false;
  const TViewBox box = ViewBox();
  const auto height = [this](int r) { return RowHeights(r); };
  bool frozen = false;
  const int right = FrozenRightColCount();
  if (right > 0 && col >= ColCount() - right && col < ColCount()) {
    // Measured back from the right edge, which makes the result independent of scrolling. With
    // box.right at 400 and last columns of 50 and 60, the one before last runs from 290 to 340.
    r.Right = box.right - SumOf(col + 1, ColCount(), [this](int c) { return ColWidths(c); });
    r.Left = r.Right - ColWidths(col);
    frozen = true;
  }
  const int topRows = FrozenTopRowCount();
  const int footers = FrozenFooterRowCount();
  if (row >= 1 && row <= topRows) {
    // The sum starts at row 1 because the header holds row 0. With box.top at 20 and rows of 18,
    // row 2 runs from 38 to 56.
    r.Top = box.top + SumOf(1, row, height);
    r.Bottom = r.Top + RowHeights(row);
    frozen = true;
  } else if (footers > 0 && row >= RowCount() - footers && row < RowCount()) {
    r.Bottom = box.bottom - SumOf(row + 1, RowCount(), height);
    r.Top = r.Bottom - RowHeights(row);
    frozen = true;
  }
  return frozen;
}

// Finds the cell under a client point that lies on a strip, and returns a real column number.
// False means that the point is on no strip. True with {-1, -1} means that it is on a strip but
// past the cells, so callers must check the cell as well.
bool TExtStringGrid::FrozenCellAt(int x, int y, TGridCoord& cell) const {
  if (!frozen_[0]) return false;
  const TViewBox box = ViewBox();
  int col = -1;
  int row = -1;
  const int right = FrozenRightColCount();
  // Walks left from the right edge. With box.right at 400 and last columns of 50 and 60, x = 330
  // misses the column starting at 340 and hits the one starting at 290.
  for (int c = ColCount() - 1, at = box.right; c >= ColCount() - right && x >= box.left; --c) {
    at -= ColWidths(c);
    if (x >= at && x < box.right) {
      col = c;
      break;
    }
  }
  if (const int topRows = FrozenTopRowCount(); topRows > 0) {
    for (int r = 1, at = box.top; r <= topRows; ++r) {
      if (y >= at && y < at + RowHeights(r)) row = r;
      at += RowHeights(r);
    }
  }
  // The footers are tried only when no top row matched, so the top strip wins where the two
  // overlap in a low window.
  if (const int footers = FrozenFooterRowCount(); footers > 0 && row < 0) {
    for (int r = RowCount() - 1, at = box.bottom; r >= RowCount() - footers; --r) {
      at -= RowHeights(r);
      if (y >= at && y < box.bottom) {
        row = r;
        break;
      }
    }
  }
  if (col < 0 && row < 0) return false;
  if (col < 0) {
    // Only the row is frozen here, so the column comes from the header, whose positions begin at
    // box.left. It answers with a logical index, or -1 past the last section, which is turned into
    // a display column like the one found above.
    const int real = x < box.left ? 0 : columnHeader_->logicalIndexAt(x - box.left);
    col = real < 0 ? -1 : RealToDisplayColumn(real);
  }
  if (row < 0) row = y < box.top ? 0 : rowHeader_->logicalIndexAt(y - box.top);
  cell = col < 0 || row < 0 ? TGridCoord{-1, -1} : TGridCoord{DisplayToRealColumn(col), row};
  return true;
}

// ---- The strips

void TExtStringGrid::InstallFrozenParts() {
  // model_ and selection_ must exist before this runs, since their signals are connected below.
  // The strips are separate widgets that do not move with the viewport's content, so scrolling,
  // data and selection changes each have to repaint them.
  for (int p = 0; p < 3; ++p) {
    frozen_[p] = new TFrozenCells(*this, static_cast<TFrozenCells::TPart>(p));
    frozen_[p]->installEventFilter(this);
  }
  const auto repaint = [this] { RepaintFrozenParts(); };
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, repaint);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
  connect(model_, &QAbstractItemModel::dataChanged, this, repaint);
  connect(model_, &QAbstractItemModel::modelReset, this, repaint);
  connect(selection_, &QItemSelectionModel::selectionChanged, this, repaint);
  connect(selection_, &QItemSelectionModel::currentChanged, this, repaint);
}

bool TExtStringGrid::IsFrozenPart(const QObject* o) const {
  // The null test stops a null object from matching a slot that has not been filled yet.
  return o && (o == frozen_[0] || o == frozen_[1] || o == frozen_[2]);
}

void TExtStringGrid::RepaintFrozenParts() {
  for (TFrozenCells* part : frozen_) {
    if (part && part->isVisible()) part->update();
  }
}

// Sizes, shows or hides the strips from the current counts, so it must run after any change to
// those counts or to Flat. The row strips start at the client's left edge and cover the fixed
// column too; the right strip starts at the client's top and covers the header.
void TExtStringGrid::PlaceFrozenParts() {
  if (!frozen_[0]) return;
  const QPoint o = ClientOrigin();
  const TViewBox box = ViewBox();
  const int width = box.right;
  const int bottom = box.bottom;
  const int topRows = FrozenTopRowCount();
  const int footers = FrozenFooterRowCount();
  const int right = FrozenRightColCount();
  const int topHeight = SumOf(1, topRows + 1, [this](int r) { return RowHeights(r); });
  const int footHeight = SumOf(RowCount() - footers, RowCount(), [this](int r) { return RowHeights(r); });
  const int rightWidth = SumOf(ColCount() - right, ColCount(), [this](int c) { return ColWidths(c); });
  // Flat right fixed columns draw a black line on their left neighbour's edge.
  const int lead = Flat && Look != glClassic ? 1 : 0;
  const QRect places[3] = {QRect(o.x(), o.y() + box.top, width, topHeight),
                           QRect(o.x(), o.y() + bottom - footHeight, width, footHeight),
                           QRect(o.x() + width - rightWidth - lead, o.y(), rightWidth + lead, bottom)};
  const bool shown[3] = {topRows > 0, footers > 0, right > 0};
  for (int p = 0; p < 3; ++p) {
    TFrozenCells* part = frozen_[p];
    // A strip can have rows and still be empty, for instance when their heights are all 0.
    if (!shown[p] || places[p].isEmpty()) {
      part->hide();
      continue;
    }
    if (part->geometry() != places[p]) part->setGeometry(places[p]);
    part->show();
    // Raised in index order, so the right columns end up above both row strips where they cross.
    part->raise();
    part->update();
  }
}

void TExtStringGrid::SetFlat(bool value) {
  Flat = value;
  // Flat decides whether the right strip is one pixel wider, so the strips are placed again.
  PlaceFrozenParts();
  update();  // the flat look draws its own frame
  viewport()->update();
}

void TExtStringGrid::SetFixedFooters(int value) {
  // Stored as given; FrozenFooterRowCount limits it to the rows that exist each time it is read.
  FixedFooters = value;
  PlaceFrozenParts();
  viewport()->update();
}

void TExtStringGrid::SetFixedRightCols(int value) {
  FixedRightCols = value;
  PlaceFrozenParts();
  viewport()->update();
}

// Collects the display columns and rows that the strip shows, then paints the cells that touch
// area. Nothing is painted while an update is open.
void TExtStringGrid::PaintFrozenPart(QPainter& painter, int part, const QRect& area) {
  if (UpdateCount() > 0) return;
  const TFrozenCells* strip = frozen_[part];
  // The strip's position in client coordinates. Subtracting it turns a client rectangle into the
  // strip's own: with the strip at 290, a cell whose Left is 340 is drawn at 50.
  const QPoint origin = strip->pos() - ClientOrigin();
  painter.fillRect(area, Q(Color));
  const int topRows = FrozenTopRowCount();
  const int footers = FrozenFooterRowCount();
  const int right = FrozenRightColCount();
  const TViewBox box = ViewBox();
  std::vector<int> cols;
  std::vector<int> rows;
  if (part == TFrozenCells::fpRightCols) {
    for (int c = ColCount() - right; c < ColCount(); ++c) cols.push_back(c);
    for (int r = 0; r <= topRows && r < RowCount(); ++r) rows.push_back(r);
    for (int r = std::max(TopRow(), topRows + 1); r < RowCount() - footers; ++r) {
      // Stops at the first row below the view, so a long grid costs only its visible rows. The
      // footers are added afterwards because they are in view at any scroll position.
      if (CellRectEx(ColCount() - 1, r).Top >= box.bottom) break;
      rows.push_back(r);
    }
    for (int r = RowCount() - footers; r < RowCount(); ++r) rows.push_back(r);
  } else {
    if (part == TFrozenCells::fpTopRows) {
      for (int r = 1; r <= topRows; ++r) rows.push_back(r);
    } else {
      for (int r = RowCount() - footers; r < RowCount(); ++r) rows.push_back(r);
    }
    if (FixedCols() >= 1 && ColCount() > 0) cols.push_back(0);
    // Only Left is read from the probe's rectangle, so any row of the strip will do.
    const int probe = rows.empty() ? 0 : rows.front();
    for (int c = std::max(LeftCol(), FixedCols() >= 1 ? 1 : 0); c < ColCount() - right; ++c) {
      if (CellRectEx(c, probe).Left >= box.right) break;
      cols.push_back(c);
    }
    for (int c = ColCount() - right; c < ColCount(); ++c) cols.push_back(c);
  }
  for (const int r : rows) {
    for (const int c : cols) {
      const int real = DisplayToRealColumn(c);
      const TGridCoord base = BaseCell(real, r);
      if (base.X != real || base.Y != r) continue;  // drawn with its base cell
      const TRect cell = CellRectEx(c, r);
      const QRect place(cell.Left - origin.x(), cell.Top - origin.y(), cell.Width(), cell.Height());
      if (place.intersects(area)) PaintCell(painter, place, c, r);
    }
  }
}

// Scrolls until the cell is no longer covered by a strip. Fixed rows, footers and right columns
// are left out, since the strips themselves show them.
void TExtStringGrid::KeepOutOfFrozenParts(const QModelIndex& index) {
  if (!frozen_[0] || !index.isValid()) return;
  const int row = index.row();
  const int col = RealToDisplayColumn(index.column());
  const int footers = FrozenFooterRowCount();
  const int right = FrozenRightColCount();
  QScrollBar* vbar = verticalScrollBar();
  QScrollBar* hbar = horizontalScrollBar();
  if (row >= FixedRows() && row < RowCount() - footers) {
    // Rows under the top strip are out of view: the row comes right below it.
    if (FrozenTopRowCount() > 0 && row < TopRow()) vbar->setValue(row - FixedRows() + 1);
    if (footers > 0) {
      const int limit = ViewBox().bottom - SumOf(RowCount() - footers, RowCount(), [this](int r) { return RowHeights(r); });
      // Moves one step at a time because row heights can differ. The loop also ends at the bar's
      // maximum or once the row is the top one, so a row taller than the free space cannot keep it
      // running.
      while (CellRectEx(col, row).Bottom > limit && vbar->value() < vbar->maximum() && TopRow() < row)
        vbar->setValue(vbar->value() + 1);
    }
  }
  if (right > 0 && col >= FixedCols() && col < ColCount() - right) {
    // The left edge of the right strip's columns: with box.right at 400 and columns of 50 and 60,
    // a cell must end at or before 290. The loop below has the same stops as the one for rows.
    const int limit = ViewBox().right - SumOf(ColCount() - right, ColCount(), [this](int c) { return ColWidths(c); });
    while (CellRectEx(col, row).Right > limit && hbar->value() < hbar->maximum() && LeftCol() < col)
      hbar->setValue(hbar->value() + 1);
  }
}

}  // namespace tarv::grid
