#include "grid/ext_string_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "grid/core/text_routines.h"
#include "grid/footer_panel.h"
#include "grid/grid_combo.h"
#include "grid/grid_special_editors.h"
#include "grid/grid_view_parts.h"
#include "grid/inplace_edit.h"
#include "grid/key_codes.h"
#include "grid/theme_style.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_prompt.h"
#include "platform/qt/question_watch.h"
#include "platform/qt/win_painter.h"

// Resources of a static library are registered by hand (outside any namespace).
static void InitGridResources() { Q_INIT_RESOURCE(grid_resources); }

namespace tarv::grid {
namespace {

TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

}  // namespace

TExtStringGrid::TExtStringGrid(QWidget* parent) : QTableView(parent) {
  InitGridResources();
  WheelScrollLines = QApplication::wheelScrollLines();
  theme_ = std::make_unique<ThemeStyle>(*this);
  InstallCellMeasurer();
  IsWinXP = theme_->IsThemeActive();
  FixedGradientTo = ToTColor(Q(clBtnFace));  // the button face as it is now
  ScrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  fixedColWidth_ = RealColWidths(0);
  SetDefaultRowHeight(21);
  fixedRowHeight_ = DefaultRowHeight();
  ValidateWideHook = [this](std::u16string_view value) { return ValidateCellWide(value); };

  columnHeader_ = new GridHeader(Qt::Horizontal, *this);
  rowHeader_ = new GridHeader(Qt::Vertical, *this);
  setHorizontalHeader(columnHeader_);
  setVerticalHeader(rowHeader_);
  model_ = new GridModel(*this);
  QItemSelectionModel* defaultSelection = nullptr;
  setModel(model_);
  defaultSelection = selectionModel();
  selection_ = new GridSelectionModel(*this, model_);
  setSelectionModel(selection_);
  delete defaultSelection;
  setItemDelegate(new GridDelegate(*this));
  setShowGrid(false);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The corner stays enabled so that its presses report cell (0, 0); the filter
  // keeps them from selecting everything.
  setCornerButtonEnabled(true);
  setMouseTracking(true);
  corner_ = findChild<QAbstractButton*>();
  if (corner_) {
    corner_->installEventFilter(this);
    corner_->setMouseTracking(true);
  }
  columnHeader_->viewport()->installEventFilter(this);
  rowHeader_->viewport()->installEventFilter(this);
  // Moves over the headers set the selection cursors.
  columnHeader_->viewport()->setMouseTracking(true);
  rowHeader_->viewport()->setMouseTracking(true);
  ownCursor_ = viewport()->cursor();
  SetListener(model_);
  // The editors: the combo editor exists from the start, hidden; the text editor
  // comes with the first edit.
  combo_ = new TGridCombo(*this, viewport());
  combo_->setObjectName(QStringLiteral("ComboEditor"));
  combo_->hide();
  combo_->setEnabled(false);
  specials_ = new TGridSpecialEditors(*this);
  ownPrompt_ = std::make_unique<QtPrompt>(this);
  SetPrompt(ownPrompt_.get());
  BeepSound = [] { QApplication::beep(); };
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
  SyncView();
  lastTopLeft_ = {LeftCol(), TopRow()};
  InstallSizing();
}

TExtStringGrid::~TExtStringGrid() {
  if (ColumnSize.Save) RunGuarded([this] { SaveColumnSizes(); });
  // The focus leaves a grid that is going while its widget part still lives.
  disconnect(focusWatch_);
  // The editors go first: nothing they report reaches a grid that is going.
  ++closing_;
  specialClosing_ = true;
  delete combo_;
  combo_ = nullptr;
  delete specials_;
  specials_ = nullptr;
  delete inplace_;
  inplace_ = nullptr;
  inplaceOpen_ = false;
  // The view lets go of the model while the store it reads is still there.
  SetListener(nullptr);
  setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

QColor TExtStringGrid::Q(TColor color) const { return ToQColor(color, palette()); }

// ---- Fixed sizes and loading

void TExtStringGrid::SetFixedRowHeight(int value) {
  fixedRowHeight_ = value;
  for (int r = 0; r < FixedRows() && r < RowCount(); ++r) SetRowHeights(r, value);
  SyncView();
}

void TExtStringGrid::SetFixedColWidth(int value) {
  fixedColWidth_ = value;
  for (int c = 0; c < FixedCols() && c < StoredColCount(); ++c) SetColWidths(c, value);
  SyncView();
}

void TExtStringGrid::Loaded() {
  if (DragDropSettings.OleDropTarget) SetOleDropTarget(true);
  if (DragDropSettings.OleDropRTF) SetOleDropRTF(true);
  SetColumnHeaders(ColumnHeaders());
  SetRowHeaders(RowHeaders());
  if (Look == glQBX) {
    FixedGradientFrom = clSilver;
    FixedGradientTo = clWhite;
  }
  OrigFixedRows = FixedRows();
  AutoMinColWidth = 10;
  AutoMinRowHeight = DefaultRowHeight();
  if (ColumnSize.Save) RunGuarded([this] { LoadColumnSizes(); });
  if ((Options & goAlwaysShowEditor) != 0) {
    Navigation.AlwaysEdit = true;
    Options &= ~goAlwaysShowEditor;
  }
  SyncView();
}

// ---- Keeping the view in step with the store

QModelIndex TExtStringGrid::IndexOf(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  return model_->index(row, DisplayToRealColumn(col));
}

void TExtStringGrid::SyncView() {
  if (!model_) return;
  syncing_ = true;
  const bool fixedRow = FixedRows() >= 1 && RowCount() > 0;
  const bool fixedCol = FixedCols() >= 1 && StoredColCount() > 0;
  columnHeader_->setVisible(fixedRow);
  rowHeader_->setVisible(fixedCol);
  rowHeader_->setDefaultSectionSize(DefaultRowHeight());
  setSelectionBehavior((Options & goRowSelect) != 0 ? QAbstractItemView::SelectRows
                                                     : QAbstractItemView::SelectItems);
  setSelectionMode((Options & goRangeSelect) != 0 ? QAbstractItemView::ContiguousSelection
                                                  : QAbstractItemView::SingleSelection);
  SyncSizes({0, 0, StoredColCount() - 1, RowCount() - 1});
  SyncSpans();
  const QModelIndex current = SelectionParked() ? QModelIndex() : IndexOf(Col, Row);
  selection_->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  QItemSelection range;
  const QModelIndex a = IndexOf(Selection.Left, Selection.Top);
  const QModelIndex b = IndexOf(Selection.Right, Selection.Bottom);
  if (a.isValid() && b.isValid()) range.select(a, b);
  selection_->select(range, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
  columnHeader_->viewport()->update();
  rowHeader_->viewport()->update();
  if (corner_) corner_->update();
  viewport()->update();
}

void TExtStringGrid::SyncSizes(const TGridRect& cells) {
  const bool fixedRow = FixedRows() >= 1 && RowCount() > 0;
  const bool fixedCol = FixedCols() >= 1 && StoredColCount() > 0;
  for (int c = std::max(cells.Left, 0); c <= cells.Right && c < StoredColCount(); ++c) {
    columnHeader_->resizeSection(c, RealColWidths(c));
    setColumnHidden(c, IsHiddenColumn(c) || (c == 0 && fixedCol));
  }
  const int first = std::max(cells.Top, 0);
  const int last = std::min(cells.Bottom, RowCount() - 1);
  if (first == 0 && last == RowCount() - 1) {
    // Every row: sections of rows that had their own height go back first.
    for (int r : sizedRows_) {
      if (r < RowCount()) rowHeader_->resizeSection(r, DefaultRowHeight());
    }
    sizedRows_.clear();
  }
  for (int r = first; r <= last; ++r) {
    if (r == 0) {
      // The fixed row is the header: its section takes no room. It is not hidden,
      // because a hidden section costs every scroll a walk over the rows above.
      setRowHidden(0, false);
      const int h = fixedRow ? 0 : RowHeights(0);
      if (rowHeader_->sectionSize(0) != h) rowHeader_->resizeSection(0, h);
      continue;
    }
    const int h = RowHeights(r);
    if (h != DefaultRowHeight()) {
      rowHeader_->resizeSection(r, h);
      sizedRows_.insert(r);
    } else if (sizedRows_.erase(r) > 0) {
      rowHeader_->resizeSection(r, h);
    }
  }
  updateGeometries();
}

void TExtStringGrid::SyncSpans() {
  clearSpans();
  for (const TGridRect& m : MergedRanges()) {
    setSpan(m.Top, m.Left, m.Bottom - m.Top + 1, m.Right - m.Left + 1);
  }
}

void TExtStringGrid::SyncCurrentFromView(const QModelIndex& current) {
  if (!current.isValid()) return;
  const int col = RealToDisplayColumn(current.column());
  const int row = current.row();
  const bool moved = col != Col || row != Row;
  Col = col;
  Row = row;
  // The next validation compares with the text the cell had when the user came.
  if (moved) BeginCellEdit(Col, Row);
}

void TExtStringGrid::SyncSelectionFromView() {
  const QItemSelection sel = selection_->selection();
  TGridRect r{Col, Row, Col, Row};
  bool any = false;
  for (const QItemSelectionRange& range : sel) {
    const TGridRect part{RealToDisplayColumn(range.left()), range.top(), RealToDisplayColumn(range.right()),
                         range.bottom()};
    if (!any) {
      r = part;
      any = true;
    } else {
      r = {std::min(r.Left, part.Left), std::min(r.Top, part.Top), std::max(r.Right, part.Right),
           std::max(r.Bottom, part.Bottom)};
    }
  }
  if (r == Selection) return;
  Selection = r;
  SelectionChanged(r.Left, r.Top, r.Right, r.Bottom);
}

void TExtStringGrid::RepaintFixedCells(const TGridRect& cells) {
  if (cells.Top <= 0) columnHeader_->viewport()->update();
  if (cells.Left <= 0) rowHeader_->viewport()->update();
  if (corner_ && cells.Top <= 0 && cells.Left <= 0) corner_->update();
}

void TExtStringGrid::paintEvent(QPaintEvent* event) {
  // Nothing paints while an update is open.
  if (UpdateCount() > 0) return;
  TakeSkipRepaint();
  QTableView::paintEvent(event);
  if (EnableBlink && !GridTimerActive()) UpdateGridTimer();
  if (panning_) {
    QPainter p(viewport());
    DrawPanMarker(p);
  }
  if (!CellEditing || SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  // The frame of the cell being edited.
  const TRect r = CellRectEx(Col, Row);
  const QPoint shift = ClientOrigin() - viewport()->geometry().topLeft();
  const bool lines = GridLineWidth >= 1 && (Options & (goHorzLine | goVertLine)) != 0;
  QPainter p(viewport());
  WinPainter wp(p, palette());
  wp.FrameRect({r.Left + shift.x(), r.Top + shift.y(), r.Right + shift.x(), r.Bottom + shift.y()},
               Q(lines ? GridLineColor : Color));
}

// ---- Moving the current cell

bool TExtStringGrid::MoveCurrentCell(int col, int row) {
  const QModelIndex target = IndexOf(col, row);
  if (!target.isValid()) return false;
  selection_->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  return selection_->currentIndex() == target;
}

void TExtStringGrid::SetGridCurrentRow(int row) { MoveCurrentCell(Col, row); }

// ---- Geometry

QPoint TExtStringGrid::ViewportToClient(const QPoint& p) const {
  return p + viewport()->geometry().topLeft() - ClientOrigin();
}

QPoint TExtStringGrid::ClientOrigin() const {
  const QPoint view = viewport()->geometry().topLeft();
  const int left = rowHeader_->isVisible() ? rowHeader_->width() : 0;
  const int top = columnHeader_->isVisible() ? columnHeader_->height() : 0;
  return view - QPoint(left, top);
}

TGridCoord TExtStringGrid::GridCellAtPixel(int x, int y) const {
  const int left = rowHeader_->isVisible() ? rowHeader_->width() : 0;
  const int top = columnHeader_->isVisible() ? columnHeader_->height() : 0;
  if (x < 0 || y < 0 || x >= left + viewport()->width() || y >= top + viewport()->height()) {
    return {-1, -1};
  }
  if (TGridCoord frozen; FrozenCellAt(x, y, frozen)) return frozen;
  const int col = x < left ? 0 : columnHeader_->logicalIndexAt(x - left);
  const int row = y < top ? 0 : rowHeader_->logicalIndexAt(y - top);
  if (col < 0 || row < 0) return {-1, -1};
  return {col, row};
}

void TExtStringGrid::ScreenToCell(const QPoint& screen, int& col, int& row) const {
  const QPoint client = mapFromGlobal(screen) - ClientOrigin();
  const TGridCoord c = GridCellAtPixel(client.x(), client.y());
  col = c.X;
  row = c.Y;
}

TRect TExtStringGrid::CellRectEx(int col, int row) const {
  const int left = rowHeader_->isVisible() ? rowHeader_->width() : 0;
  const int top = columnHeader_->isVisible() ? columnHeader_->height() : 0;
  const int real = DisplayToRealColumn(col);
  TRect r;
  if (row == 0 && FixedRows() >= 1) {
    r.Top = 0;
    r.Bottom = top;
  } else {
    r.Top = top + rowHeader_->sectionViewportPosition(row);
    r.Bottom = r.Top + rowHeader_->sectionSize(row);
  }
  if (col == 0 && FixedCols() >= 1) {
    r.Left = 0;
    r.Right = left;
  } else {
    r.Left = left + columnHeader_->sectionViewportPosition(real);
    r.Right = r.Left + columnHeader_->sectionSize(real);
  }
  if (row >= FixedRows() && col >= FixedCols()) {
    const QRect v = visualRect(model_->index(row, real));
    if (v.isValid()) r = {left + v.left(), top + v.top(), left + v.right() + 1, top + v.bottom() + 1};
  }
  FrozenCellPlace(col, row, r);
  return r;
}

int TExtStringGrid::TopRow() const {
  // The scroll position counts rows from 0; with the fixed row in the header
  // positions 0 and 1 show the same rows.
  const int value = verticalScrollBar()->value();
  return columnHeader_->isVisible() ? std::max(value, 1) + FixedRows() - 1 : value;
}

void TExtStringGrid::updateGeometries() {
  QTableView::updateGeometries();
  // The footer panel takes its room below the viewport.
  const QMargins m = viewportMargins();
  const int footer = footerPanel_ && FloatingFooter.Visible ? footerPanel_->height() : 0;
  if (m.bottom() != footer) setViewportMargins(m.left(), m.top(), m.right(), footer);
  PlaceFooterPanel();
  PlaceFrozenParts();
  // Position 0 would show the same rows as 1 (the header row takes no room).
  QScrollBar* bar = verticalScrollBar();
  if (columnHeader_ && columnHeader_->isVisible() && bar->maximum() >= 1) bar->setMinimum(1);
  FollowHorizontalBar();
}

void TExtStringGrid::FollowHorizontalBar() {
  // The view takes the columns' offset from the bar only when the bar moves: a column
  // fitted to a value typed, or a narrower view (the vertical bar come), left the last
  // column cut at the bar's end, with no step left to bring it, or a gap after it.
  // A border the user holds keeps its place under the pointer until the release.
  if (horizontalScrollMode() != QAbstractItemView::ScrollPerItem || !columnHeader_ || headerSizing_) return;
  const QScrollBar* bar = horizontalScrollBar();
  QHeaderView* header = horizontalHeader();
  const int before = header->offset();
  if (bar->maximum() > bar->minimum() && bar->value() == bar->maximum())
    header->setOffsetToLastSection();
  else
    header->setOffsetToSectionPosition(bar->value());
  const int dx = before - header->offset();
  if (dx == 0) return;
  viewport()->update();
  updateEditorGeometries();
  RepaintFooter();
  RepaintFixedBackground(dx, 0);
  RunGuarded([this] { PlaceCellControls(); });
}

int TExtStringGrid::LeftCol() const {
  return horizontalScrollBar()->value() + (rowHeader_->isVisible() ? FixedCols() : 0);
}

int TExtStringGrid::VisibleRowCount() const {
  int n = 0;
  int used = 0;
  for (int r = TopRow(); r < RowCount(); ++r) {
    used += RowHeights(r);
    if (used > viewport()->height()) break;
    ++n;
  }
  return n;
}

int TExtStringGrid::VisibleColCount() const {
  int n = 0;
  int used = 0;
  for (int c = LeftCol(); c < ColCount(); ++c) {
    used += ColWidths(c);
    if (used > viewport()->width()) break;
    ++n;
  }
  return n;
}

void TExtStringGrid::GotoCell(int col, int row) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  const int visibleCols = VisibleColCount();
  const int visibleRows = VisibleRowCount();
  int left = LeftCol();
  int top = TopRow();
  int targetCol = Col;
  int targetRow = Row;
  if (col < left || col >= left + visibleCols) {
    targetCol = col;
    left = std::max(FixedCols(), col - visibleCols / 2);
  }
  if (row < top || row >= top + visibleRows) {
    targetRow = row;
    top = std::max(FixedRows(), row - visibleRows / 2);
  }
  left = std::min(left, ColCount() - visibleCols + 1);
  top = std::min(top, RowCount() - visibleRows + 1);
  if (targetCol != Col || targetRow != Row) MoveCurrentCell(targetCol, targetRow);
  horizontalScrollBar()->setValue(left - (rowHeader_->isVisible() ? FixedCols() : 0));
  verticalScrollBar()->setValue(top - (columnHeader_->isVisible() ? FixedRows() - 1 : 0));
}

bool TExtStringGrid::OnColumnBorder(const QPoint& client) const {
  if ((Options & goColSizing) == 0) return false;
  const TGridCoord c = GridCellAtPixel(client.x(), client.y());
  if (c.X < 0 || c.Y < 0 || c.Y >= FixedRows()) return false;
  const TRect r = CellRectEx(RealToDisplayColumn(c.X), c.Y);
  return std::abs(client.x() - r.Left) <= 4 || std::abs(client.x() - r.Right) <= 4;
}

bool TExtStringGrid::IsSizingZone(int x, int y) const {
  if (OnColumnBorder({x, y})) return true;
  const TGridCoord c = GridCellAtPixel(x, y);
  if (c.X < 0 || c.Y < 0) return false;
  const int col = RealToDisplayColumn(c.X);
  const TRect r = CellRectEx(col, c.Y);
  return col < FixedCols() && (Options & goRowSizing) != 0 &&
         (std::abs(y - r.Top) <= 4 || std::abs(y - r.Bottom) <= 4);
}

// ---- Repaints

void TExtStringGrid::RepaintCellRect(const TGridRect& cells) {
  if (cells.Left < 0 || cells.Top < 0 || cells.Right < 0 || cells.Bottom < 0) return;
  const TRect a = CellRectEx(cells.Left, cells.Top);
  const TRect b = CellRectEx(cells.Right, cells.Bottom);
  if (a.Width() <= 0 || a.Height() <= 0 || b.Width() <= 0 || b.Height() <= 0) {
    viewport()->update();
    RepaintFixedCells({0, 0, 0, 0});
    return;
  }
  const QRect client(QPoint(std::min(a.Left, b.Left), std::min(a.Top, b.Top)),
                     QPoint(std::max(a.Right, b.Right) - 1, std::max(a.Bottom, b.Bottom) - 1));
  viewport()->update(client.translated(ClientOrigin() - viewport()->geometry().topLeft()));
  RepaintFixedCells({cells.Left, cells.Top, cells.Right, cells.Bottom});
}

void TExtStringGrid::RepaintCell(int col, int row) { RepaintCellRect({col, row, col, row}); }

void TExtStringGrid::RepaintRow(int row) { RepaintCellRect({0, row, ColCount() - 1, row}); }

void TExtStringGrid::RepaintCol(int col) { RepaintCellRect({col, 0, col, RowCount() - 1}); }

// ---- Dispatchers

void TExtStringGrid::GetCellEditor(int col, int row, TEditorType& editor) const {
  if (OnGetEditorType) OnGetEditorType(col, row, editor);
}

void TExtStringGrid::GetCellHint(int col, int row, std::string& hint) const {
  if (OnGridHint) OnGridHint(row, col, hint);
}

void TExtStringGrid::GetCellPrintColor(int col, int row, TGridDrawState state, TBrush& brush,
                                       TFont& font) const {
  if (OnGetCellPrintColor) OnGetCellPrintColor(row, col, state, brush, font);
}

void TExtStringGrid::GetCellBorder(int col, int row, QPen& pen, TCellBorders& borders) const {
  if (OnGetCellBorder) OnGetCellBorder(row, col, pen, borders);
}

void TExtStringGrid::GetCellPrintBorder(int col, int row, QPen& pen, TCellBorders& borders) const {
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(row, col, pen, borders);
}

void TExtStringGrid::IsPasswordCell(int col, int row, bool& isPassword) const {
  if (OnIsPasswordCell) OnIsPasswordCell(row, col, isPassword);
}

void TExtStringGrid::CanAddRow(bool& canAdd) const {
  if (OnCanAddRow) OnCanAddRow(canAdd);
}

void TExtStringGrid::CanInsertRow(int row, bool& canInsert) const {
  if (OnCanInsertRow) OnCanInsertRow(row, canInsert);
}

void TExtStringGrid::UpdateColumnSize(int col, int& width) const {
  if (OnUpdateColumnSize) OnUpdateColumnSize(col, width);
}

void TExtStringGrid::UpdateAutoColumnSize(int col, int& width) const {
  if (OnUpdateColumnSize) OnUpdateColumnSize(col, width);
}

bool TExtStringGrid::HasFilterButton(int) const { return false; }

// ---- Mouse and keys: the window's events with client positions

TShiftState TExtStringGrid::ShiftOf(const QInputEvent* event) const {
  TShiftState s = 0;
  const Qt::KeyboardModifiers m = event->modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
    if (mouse->buttons() & Qt::LeftButton) s |= ssLeft;
    if (mouse->buttons() & Qt::RightButton) s |= ssRight;
    if (mouse->buttons() & Qt::MiddleButton) s |= ssMiddle;
    if (mouse->type() == QEvent::MouseButtonDblClick) s |= ssDouble;
  }
  return s;
}

void TExtStringGrid::FireMouse(QMouseEvent* event, bool down, const QPoint& client) {
  try {
    const auto& handler = down ? OnMouseDown : OnMouseUp;
    if (handler) handler(ButtonOf(event->button()), ShiftOf(event), client.x(), client.y());
    if (down) FixedCellEditOnMouse(event, client);
    if (down && event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonDblClick &&
        OnDblClick) {
      OnDblClick();
    }
    // A release that ends dragging a header border is no click. A click begins the
    // edit of the current cell, for validation.
    if (!down && event->button() == Qt::LeftButton && !OnColumnBorder(client)) {
      if (OnClick) OnClick();
      if (!SelectionParked()) BeginCellEdit(Col, Row);
    }
  } catch (const std::exception&) {
    // A handler's failure stays inside the handler's click.
  }
}

bool TExtStringGrid::PressPasses(const QMouseEvent* event, QWidget* receiver) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (!lastPressRefused_) return true;
    refusedPress_ |= event->button();
    FocusOpenEditor();
    return false;
  }
  bool ended = true;
  bool asked = false;
  if (EditorVisible()) {
    ended = false;
    const QuestionWatch question;
    RunGuarded([&] { ended = EndEdit(); });
    ended = ended || !EditorVisible();
    asked = question.Asked();
  }
  lastPressRefused_ = !ended;
  if (!ended) refusedPress_ |= event->button();
  // Whatever the answer, the press goes on as it would with no edit open: a header
  // press sorts on its release as a right click runs its command.
  if (ended && asked && receiver) GiveTakenRelease(receiver, *event);
  return ended;
}

bool TExtStringGrid::OfRefusedPress(const QMouseEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease) return (refusedPress_ & event->buttons()) != 0;
  if (!(refusedPress_ & event->button())) return false;
  refusedPress_ &= ~event->button();
  return true;
}

void TExtStringGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint client = ViewportToClient(event->position().toPoint());
  refusedPress_ &= ~event->button();
  if (event->button() == Qt::MiddleButton && !panning_) {
    StartPanning(client);
    if (panning_) return;
  }
  // Any press ends panning; a left press is a click as well.
  StopPanning();
  headerPress_ = {-1, -1};
  bool checkBox = false;
  bool inPlace = false;
  // A sizing press keeps the edit, as a resize does.
  if (PressSelectionResizer(event, client)) return;
  if (event->button() == Qt::LeftButton && FixedColSizingMouse(event->type(), client)) {
    FireMouse(event, true, client);
    return;
  }
  if (!PressPasses(event, viewport())) return;
  if (event->button() == Qt::LeftButton) {
    buttonDown_ = true;
    LookupText.clear();
    RunGuarded([&] {
      BeforeLeftPress(client);
      checkBox = RichLeftPress(client, event->modifiers()) || PressCheckBox(client);
    });
    const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
    inPlace = hit.X >= 0 && Selection == TGridRect{RealToDisplayColumn(hit.X), hit.Y, RealToDisplayColumn(hit.X), hit.Y};
  }
  // A press on the selection that may start a drag leaves the selection for it.
  bool dragPending = false;
  if (!checkBox && event->button() == Qt::LeftButton) RunGuarded([&] { dragPending = DragPendingPress(client); });
  // A toggled check box is the whole press: no selection starts there.
  if (!checkBox && !dragPending) {
    const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
    const int hitCol = hit.X >= 0 ? RealToDisplayColumn(hit.X) : -1;
    // A press on the partly shown row or column at the edge selects no range
    // with NoAutoRangeScroll: the drag would scroll the grid away.
    const bool edge = hit.X >= 0 && (hit.Y == TopRow() + VisibleRowCount() || hitCol == LeftCol() + VisibleColCount());
    const int left = horizontalScrollBar()->value();
    const bool alwaysEdit = Navigation.AlwaysEdit;
    // The platform grid opens the editor of the current cell when it is pressed again.
    const bool onCurrent = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
                           hit.X >= 0 && hit.Y >= 0 && !SelectionParked() &&
                           BaseCell(hit.X, hit.Y) == BaseCell(RealCol(), Row);
    Navigation.AlwaysEdit = false;
    if (event->button() == Qt::LeftButton) keepLeftAfterPress_ = true;
    // Only a left press brings its cell into view: another press opens a menu or
    // runs a command on the cell where the user sees it, and the grid stays put.
    const bool autoScroll = hasAutoScroll();
    if (event->button() != Qt::LeftButton) setAutoScroll(false);
    QTableView::mousePressEvent(event);
    setAutoScroll(autoScroll);
    Navigation.AlwaysEdit = alwaysEdit;
    if (event->button() == Qt::LeftButton) {
      noRangeDrag_ = edge && MouseActions.NoAutoRangeScroll && (Options & goRangeSelect) != 0;
      if ((Options & goRowSelect) != 0 && Navigation.KeepHorizScroll) horizontalScrollBar()->setValue(left);
      RunGuarded([&] { AfterLeftPress(client, inPlace); });
      if (onCurrent) RunGuarded([&] { OpenEditorOnPress(hit); });
    }
  }
  FireMouse(event, true, client);
  if (event->button() == Qt::RightButton) {
    const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
    RunGuarded([&] {
      if (OnRightClickCell) OnRightClickCell(hit.Y, hit.X >= 0 ? RealToDisplayColumn(hit.X) : -1);
      // With URLEdit a right click edits a link that a left click would follow.
      if (hit.X >= 0 && hit.Y >= 0 && URLShow && URLEdit && IsUrlText(GetCell(hit.X, hit.Y)) &&
          MoveCurrentCell(RealToDisplayColumn(hit.X), hit.Y)) {
        ShowInplaceEdit();
      }
    });
  }
}

void TExtStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    buttonDown_ = false;
    noRangeDrag_ = false;
    selectAnchor_ = -1;
    cursorState_ = 0;
  }
  if (OfRefusedPress(event)) return;
  const QPoint client = ViewportToClient(event->position().toPoint());
  if (event->button() == Qt::LeftButton && FixedColSizingMouse(event->type(), client)) {
    FireMouse(event, false, client);
    return;
  }
  bool richDone = false;
  if (event->button() == Qt::LeftButton) RunGuarded([&] { richDone = RichLeftRelease(client); });
  QTableView::mouseReleaseEvent(event);
  if (richDone) {
    // A cell button's release is no click of the grid.
    if (OnMouseUp) RunGuarded([&] { OnMouseUp(ButtonOf(event->button()), ShiftOf(event), client.x(), client.y()); });
    return;
  }
  if (event->button() == Qt::LeftButton) {
    RunGuarded([&] { FinishSelectionResize(); });
    RunGuarded([&] { DragPendingRelease(client); });
    RunGuarded([&] { LeftReleaseOnCell(client, event->modifiers()); });
  }
  FireMouse(event, false, client);
}

void TExtStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!PressPasses(event, viewport())) return;
  QTableView::mouseDoubleClickEvent(event);
  const QPoint client = ViewportToClient(event->position().toPoint());
  dblClickTaken_ = false;
  FireMouse(event, true, client);
  if (dblClickTaken_) {
    // The command was the double click's whole meaning: an editor opened by its
    // first press would edit a row the command has just changed.
    dblClickTaken_ = false;
    RunGuarded([this] {
      if (inplaceOpen_) HideInplaceEditor();
      if (EditorShown && EditorVisible()) HideSpecialEditor();
    });
    return;
  }
  if (event->button() == Qt::LeftButton) {
    TGridCoord hit = GridCellAtPixel(client.x(), client.y());
    if (hit.X < 0 && ColCount() > 0) {
      // Right of the last column counts as its header cell.
      const TRect last = CellRectEx(ColCount() - 1, 0);
      if (client.x() >= last.Right) hit = {DisplayToRealColumn(ColCount() - 1), 0};
    }
    RunGuarded([&] {
      if (OnDblClickCell && hit.X >= 0) OnDblClickCell(hit.Y, RealToDisplayColumn(hit.X));
      if (hit.Y < RowCount()) OpenEditorOnPress(hit);
      if (hit.X >= 0 && hit.Y >= 0 && hit.Y < RowCount() && BaseCell(hit.X, hit.Y) == BaseCell(RealCol(), Row))
        EditTried();
      // While presses select ranges, a double click edits the cell.
      if (MouseActions.RangeSelectAndEdit && hit.X >= 0 && hit.Y >= 0 && hit.X < StoredColCount() &&
          hit.Y < RowCount() && IsEditableCell(hit.X, hit.Y)) {
        Options |= goEditing;
        PlayLeftPress(client, true);
      }
    });
  }
}

void TExtStringGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint client = ViewportToClient(event->position().toPoint());
  RunGuarded([&] { MouseMoveStep(client, viewport()); });
  bool own = FixedColSizingMouse(event->type(), client);
  RunGuarded([&] { own = ResizerMove(client) || own; });
  if (own || OfRefusedPress(event)) {
    // Sizing a fixed column and the resizer's drag select nothing by the view, nor
    // the drag of a press that did nothing.
  } else if (event->buttons() == Qt::NoButton && state() == NoState) {
    // A bare pointer move: the view would only track its hovered cell, repainting
    // the cells the pointer crosses, and the cells draw no pointer-over state.
  } else if (RowCount() == 1 || ColCount() == FixedCols() || noRangeDrag_) {
    // Nothing to select across: the view sees a move without buttons.
    QMouseEvent plain(event->type(), event->position(), event->globalPosition(), Qt::NoButton, Qt::NoButton,
                      event->modifiers());
    QTableView::mouseMoveEvent(&plain);
  } else {
    QTableView::mouseMoveEvent(event);
  }
  try {
    if (OnMouseMove) OnMouseMove(ShiftOf(event), client.x(), client.y());
  } catch (const std::exception&) {
  }
}

void TExtStringGrid::keyPressEvent(QKeyEvent* event) {
  keepLeftAfterPress_ = false;
  KeyDown(event);
}

void TExtStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // The view brings a pressed cell into view a moment after the press; with
  // goRowSelect and KeepHorizScroll only the rows scroll then.
  if (keepLeftAfterPress_ && (Options & goRowSelect) != 0 && Navigation.KeepHorizScroll) {
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(left);
    return;
  }
  QTableView::scrollTo(index, hint);
  KeepOutOfFrozenParts(index);
}

bool TExtStringGrid::event(QEvent* event) {
  // The hint of a cut text shows also while another window is the active one (the
  // run window beside, a dialog): Qt asks the grid's window whether it takes hints.
  if (event->type() == QEvent::Show) window()->setAttribute(Qt::WA_AlwaysShowToolTips);
  if (event->type() == QEvent::ShortcutOverride) {
    // Typing in the grid never triggers another control's accelerator; with Alt
    // (or Ctrl) the window's shortcuts work as usual.
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) == 0 && !text.isEmpty() &&
        text.at(0).unicode() >= 32) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (Options & goTabs) != 0 &&
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
      const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      RunGuarded([&] { TabMove(backward); });
      return true;
    }
  }
  if (event->type() == QEvent::Paint) {
    const bool done = QTableView::event(event);
    DrawFlatFrame();
    return done;
  }
  return QTableView::event(event);
}

bool TExtStringGrid::focusNextPrevChild(bool next) {
  // Tab leaves the grid for the next control; moving between cells is goTabs'.
  return QWidget::focusNextPrevChild(next);
}

void TExtStringGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  QueueIntegralHeight();
  RunGuarded([&] {
    // The viewport's resizes come here too: the grid's own width is what counts.
    WindowResized(width());
    if (OnResize) OnResize();
  });
}

bool TExtStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == followedForm_ && event->type() == QEvent::Resize) {
    RunGuarded([&] { FormResize(followedForm_); });
    return false;
  }
  QWidget* w = qobject_cast<QWidget*>(watched);
  const bool header = w == columnHeader_->viewport() || w == rowHeader_->viewport() || IsFrozenPart(w);
  const bool corner = corner_ && w == corner_;
  if (!header && !corner) return QTableView::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint:
      if (corner) {
        if (UpdateCount() == 0) {
          QPainter p(corner_);
          PaintCell(p, corner_->rect(), 0, 0);
        }
        return true;
      }
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      // Presses on the fixed cells report them; the headers select nothing, a
      // header check box toggles and a header click may sort.
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint client = w->mapTo(this, mouse->position().toPoint()) - ClientOrigin();
      if (event->type() == QEvent::MouseButtonPress) {
        StopPanning();
        refusedPress_ &= ~mouse->button();
        sizingPress_ &= ~mouse->button();
      } else if (event->type() == QEvent::MouseButtonRelease && OfRefusedPress(mouse)) {
        return true;
      }
      if (mouse->button() == Qt::LeftButton && FixedColSizingMouse(event->type(), client)) {
        FireMouse(mouse, event->type() != QEvent::MouseButtonRelease, client);
        return true;
      }
      if (event->type() != QEvent::MouseButtonRelease && SizingPressAt(client)) sizingPress_ |= mouse->button();
      if (sizingPress_ & mouse->button()) {
        // A sizing press and a double click on a border size through the header
        // (the left button) or do nothing; their release is no click.
        const bool release = event->type() == QEvent::MouseButtonRelease;
        const bool header = w == columnHeader_->viewport() || w == rowHeader_->viewport();
        const bool sizes = mouse->button() == Qt::LeftButton && header;
        if (sizes) {
          HeaderSizingEvent(w, event->type(), client);
          buttonDown_ = event->type() == QEvent::MouseButtonPress;
          // The sizing hint follows the header's own sizing.
          if (buttonDown_)
            NoteSizingPress(client);
          else if (release)
            EndSizingHint();
        }
        if (release) {
          sizingPress_ &= ~mouse->button();
          if (OnMouseUp) RunGuarded([&] { OnMouseUp(ButtonOf(mouse->button()), ShiftOf(mouse), client.x(), client.y()); });
        }
        return !sizes;
      }
      if (event->type() != QEvent::MouseButtonRelease && !PressPasses(mouse, w)) return true;
      if (mouse->button() == Qt::LeftButton) {
        if (event->type() == QEvent::MouseButtonPress) {
          buttonDown_ = true;
          LookupText.clear();
          headerPress_ = GridCellAtPixel(client.x(), client.y());
          RunGuarded([&] {
            if (!RichLeftPress(client, mouse->modifiers()) && !DragPendingPress(client) &&
                !PressFixedSelection(client)) {
              PressCheckBox(client);
            }
          });
        } else if (event->type() == QEvent::MouseButtonRelease) {
          buttonDown_ = false;
          selectAnchor_ = -1;
          RunGuarded([&] {
            if (!RichLeftRelease(client) && !DragPendingRelease(client)) HeaderRelease(mouse, client);
          });
          cursorState_ = 0;
        }
      }
      FireMouse(mouse, event->type() != QEvent::MouseButtonRelease, client);
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint client = w->mapTo(this, mouse->position().toPoint()) - ClientOrigin();
      RunGuarded([&] { MouseMoveStep(client, w); });
      if (FixedColSizingMouse(event->type(), client)) return true;
      return !HeaderSizingEvent(w, event->type(), client);
    }
    default: return false;
  }
}

}  // namespace tarv::grid
