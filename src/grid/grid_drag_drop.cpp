// Drag and drop of the string grid on Qt. A drag's data answers only what the
// source's rules allow; the target hears the viewport's drag events; a drag runs
// through an injectable executor so that tests need no platform loop.
#include "grid/grid_drag_drop.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "grid/core/clipboard_text.h"
#include "grid/drop_markers.h"
#include "grid/ext_string_grid.h"
#include "platform/cp1251.h"

namespace tarv::grid {

namespace {

constexpr char kTextMime[] = "text/plain";
constexpr char kRichMime[] = "text/rtf";
constexpr char kFilesMime[] = "text/uri-list";

// A MIME name outside the three gives format 0, which retrieveData passes to SourceGetData like
// the others. File lists end up here, since a grid's own drag carries no files.
TFormatEtc FormatOfMime(const QString& mime) {
  if (mime == QLatin1String(kTextMime)) return {ole::CF_UNICODETEXT};
  if (mime == QLatin1String(kRichMime)) return {RichTextFormatId()};
  if (mime == QLatin1String(kGridColumnMime)) return {GridColumnFormatId()};
  return {0};
}

// Bits other than copy and move are dropped, so COPY | MOVE gives both Qt actions and an effect of
// 0 gives an empty set.
Qt::DropActions ActionsOf(int effects) {
  Qt::DropActions actions;
  if (effects & ole::DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (effects & ole::DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  return actions;
}

// Qt::IgnoreAction, the result of a cancelled drag, becomes DROPEFFECT_NONE, which GiveFeedback
// then records as a cancel.
int EffectOf(Qt::DropAction action) {
  if (action == Qt::CopyAction) return ole::DROPEFFECT_COPY;
  if (action == Qt::MoveAction) return ole::DROPEFFECT_MOVE;
  return ole::DROPEFFECT_NONE;
}

// `part` is upper case.
bool NameHoldsExtension(const std::string& name, const char* part) {
  // Works on a copy and folds a to z only, so the bytes of non-ASCII letters in a UTF-8 name stay
  // as they are.
  std::string upper = name;
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  // The part may stand anywhere in the name, so "book.xlsx" answers to ".XLS" as well as
  // "book.xls" does.
  return upper.find(part) != std::string::npos;
}

}  // namespace

// ---- The data of a drag

TSourceDataObject::TSourceDataObject(std::string text, std::string richText, std::int32_t column) {
  data_.Text = std::move(text);
  data_.RichText = std::move(richText);
  data_.Column = column;
}

QStringList TSourceDataObject::formats() const {
  // The list follows the format enumerator, which always names text.
  QStringList list{QString::fromLatin1(kTextMime), QString::fromLatin1(kRichMime)};
  // -1 marks a text drag; column 0 is a real column and is offered.
  if (data_.Column != -1) list << QString::fromLatin1(kGridColumnMime);
  return list;
}

bool TSourceDataObject::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

std::unique_ptr<TSourceEnumFormatEtc> TSourceDataObject::EnumFormatEtc(bool get) const {
  if (!get) return nullptr;
  return std::make_unique<TSourceEnumFormatEtc>(data_.Column != -1);
}

QVariant TSourceDataObject::retrieveData(const QString& mimeType, QMetaType type) const {
  std::string block;
  // The source's rules decide first: a refusal gives an invalid QVariant, which a reader sees as
  // no data for that format.
  if (SourceGetData(data_, FormatOfMime(mimeType), block) != ole::S_OK) return {};
  if (mimeType == QLatin1String(kTextMime)) {
    const QString text = QString::fromStdString(data_.Text);
    // QMimeData::data() asks for a byte array and gets UTF-8, while text() asks for a string and
    // gets the QString itself. Both come from the stored text, not from the block that
    // SourceGetData filled.
    if (type.id() == QMetaType::QByteArray) return text.toUtf8();
    return text;
  }
  // Rich text travels as CP1251 bytes; TEnumFormats::RTF converts them back to UTF-8, so both
  // sides must keep to the same code page.
  if (mimeType == QLatin1String(kRichMime)) return QByteArray::fromStdString(Utf8ToCp1251(data_.RichText));
  return QByteArray::fromStdString(block);
}

// ---- Reading any drag's data

TEnumFormats::TEnumFormats(const QMimeData* data) : data_(data) {
  // Thrown from DragEnter or Drop, this is caught by the binding's event filter, which refuses the
  // drag and reports the message.
  if (!data) throw std::logic_error("Cannot get the format enumerator");
}

bool TEnumFormats::HasText() const { return data_->hasFormat(QString::fromLatin1(kTextMime)); }
bool TEnumFormats::HasRTF() const { return data_->hasFormat(QString::fromLatin1(kRichMime)); }
bool TEnumFormats::HasGridColumn() const { return data_->hasFormat(QString::fromLatin1(kGridColumnMime)); }
bool TEnumFormats::HasFiles() const { return data_->hasFormat(QString::fromLatin1(kFilesMime)); }

std::string TEnumFormats::Text() const { return HasText() ? data_->text().toStdString() : std::string(); }

std::string TEnumFormats::RTF() const {
  // QMimeData returns the bytes by value, so cutting them at the first zero leaves the drag's own
  // data untouched. Other programs may end the text with a zero, which must not reach the cell.
  QByteArray bytes = data_->data(QString::fromLatin1(kRichMime));
  const int zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return Cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size()));
}

// Reads the number low byte first: the bytes 5, 1, 0, 0 give 5 + 256 = 261, and four bytes of 255
// give -1. Fewer than four bytes count as no column, and bytes after the fourth are ignored.
std::int32_t TEnumFormats::GridColumn() const {
  const QByteArray bytes = data_->data(QString::fromLatin1(kGridColumnMime));
  if (bytes.size() < 4) return -1;
  std::uint32_t v = 0;
  // The cast to unsigned char keeps a byte of 128 or more from being sign-extended over the higher
  // bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The list is emptied first, so names from an earlier call do not remain. Web addresses and other
// non-local URLs are skipped, so a drag can offer files and still give false here.
bool TEnumFormats::GetFileNames(std::vector<std::string>& names) const {
  names.clear();
  for (const QUrl& url : data_->urls()) {
    if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
  }
  return !names.empty();
}

int TEnumFormats::Formats() const {
  return (HasText() ? kDragText : 0) | (HasFiles() ? kDragFiles : 0) | (HasGridColumn() ? kDragColumn : 0) |
         (HasRTF() ? kDragRichText : 0);
}

// ---- The drop target

int TESGDropTarget::DragEnter(const QMimeData* data, bool ctrl, const QPoint& /*point*/) {
  const TEnumFormats reader(data);
  // The formats and the verdict are stored because the later move events pass no data: DragOver
  // works from these two fields, and Drop checks accepting before it reads anything.
  formats = reader.Formats();
  accepting = AcceptsDrag(formats, AcceptText, AcceptFiles, AcceptColumns, RichTextDragFlag());
  const int effect = accepting ? DragEffect(ctrl) : ole::DROPEFFECT_NONE;
  DragEntered();
  return effect;
}

int TESGDropTarget::DragOver(bool ctrl, const QPoint& point) {
  // The effect is worked out again at each move, so pressing or releasing Ctrl during the drag
  // changes it without a new enter.
  int effect = accepting ? DragEffect(ctrl) : ole::DROPEFFECT_NONE;
  bool allow = effect != ole::DROPEFFECT_NONE;
  DraggedOver(point, allow, formats);
  // DraggedOver can take the effect away but not grant one: with accepting false, setting allow to
  // true still leaves DROPEFFECT_NONE.
  if (!allow) effect = ole::DROPEFFECT_NONE;
  return effect;
}

void TESGDropTarget::DragLeave() { DragLeft(); }

int TESGDropTarget::Drop(const QMimeData* data, bool ctrl, const QPoint& point) {
  if (!accepting) return ole::DROPEFFECT_NONE;
  const TEnumFormats reader(data);
  // The plan names at most one main handler, for the column, the rich text or the text; files are
  // handled after it and independently of it.
  const TDropPlan plan = PlanDrop(reader.Formats(), RichTextDragFlag());
  // Must be cleared before the handlers run, since they set it, and a refusal left from an earlier
  // drop would otherwise spoil this one.
  DropDeclined = false;
  switch (plan.Main) {
    case TDropMain::Column: ColumnDropped(point, reader.GridColumn()); break;
    case TDropMain::RichText: RichTextDropped(point, reader.RTF()); break;
    case TDropMain::Text: TextDropped(point, reader.Text()); break;
    case TDropMain::None: break;
  }
  if (plan.Files) {
    std::vector<std::string> names;
    reader.GetFileNames(names);
    FilesDropped(point, names);
  }
  // The answer travels back as the result of the source's drag. Answering a move for a refused
  // drop would make a source grid delete cells that were written nowhere.
  return DropDeclined ? ole::DROPEFFECT_NONE : DragEffect(ctrl);
}

// Neither the widget nor the target is owned. Both must outlive the binding, because the
// destructor still calls the widget and the filter calls the target.
TDropTargetBinding::TDropTargetBinding(QWidget* window, TESGDropTarget& target) : window_(window), target_(target) {
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
}

TDropTargetBinding::~TDropTargetBinding() {
  window_->removeEventFilter(this);
  window_->setAcceptDrops(false);
}

bool TDropTargetBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop) {
    return false;
  }
  try {
    // A leave event is not a QDropEvent, so it has to be answered before the cast below; enter and
    // move events do derive from QDropEvent.
    if (type == QEvent::DragLeave) {
      target_.DragLeave();
      return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const bool ctrl = (drop->modifiers() & Qt::ControlModifier) != 0;
    // Qt gives the position relative to the widget, and the three bound widgets have different
    // origins. Screen points let one target serve them all.
    const QPoint screen = window_->mapToGlobal(drop->position().toPoint());
    int effect = ole::DROPEFFECT_NONE;
    if (type == QEvent::DragEnter) {
      effect = target_.DragEnter(drop->mimeData(), ctrl, screen);
    } else if (type == QEvent::DragMove) {
      effect = target_.DragOver(ctrl, screen);
    } else {
      effect = target_.Drop(drop->mimeData(), ctrl, screen);
    }
    // Ignoring the event shows the source that nothing can be dropped here; for a drop it makes
    // the drag end without an action.
    if (effect == ole::DROPEFFECT_NONE) {
      drop->ignore();
    } else {
      drop->setDropAction(effect == ole::DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
      drop->accept();
    }
  } catch (const std::exception& e) {
    // Nothing crosses the event loop: the drag is refused.
    event->ignore();
    if (OnError) OnError(e.what());
  }
  // The event counts as handled even when refused, so the table view's own drag handling does not
  // see it.
  return true;
}

// ---- The drop source

TESGDropSource::TESGDropSource(QObject* dragSource, TDragExecutor executor)
    : dragSource_(dragSource), executor_(std::move(executor)) {}

std::int32_t TESGDropSource::QueryContinueDrag(bool escapePressed, bool leftButtonDown) {
  DragProgress();
  // Escape is tested before the button, so releasing the button with Escape held cancels instead
  // of dropping.
  if (escapePressed) return ole::DRAGDROP_S_CANCEL;
  if (!leftButtonDown) return ole::DRAGDROP_S_DROP;
  return ole::S_OK;
}

std::int32_t TESGDropSource::GiveFeedback(int effect) {
  // Run reads this field after the drag to tell a drop from a cancel, so it has to be set for any
  // effect, including none.
  CancelledOrNone = effect == ole::DROPEFFECT_NONE;
  EffectChanged(effect);
  return ole::DRAGDROP_S_USEDEFAULTCURSORS;
}

std::int32_t TESGDropSource::DragText(const std::string& text, const std::string& richText, int& effect,
                                      int allowedEffects) {
  return Run(std::make_unique<TSourceDataObject>(text, richText, -1), allowedEffects, effect);
}

std::int32_t TESGDropSource::DragColumn(int column, int allowedEffects, int& effect) {
  // The effect comes last here but before allowedEffects in DragText. Both are ints, so swapped
  // variables would still compile.
  return Run(std::make_unique<TSourceDataObject>(std::string(), std::string(), column), allowedEffects, effect);
}

// Runs one drag from start to end and returns when it is over. The drop target's handlers run
// inside the executor call, so a drop into the same grid has already changed its cells by then.
std::int32_t TESGDropSource::Run(std::unique_ptr<TSourceDataObject> data, int allowedEffects, int& effect) {
  auto* drag = new QDrag(dragSource_);
  // The QDrag takes ownership of the data, hence the release.
  drag->setMimeData(data.release());
  if (!Pixmap.isNull()) {
    drag->setPixmap(Pixmap);
    drag->setHotSpot(HotSpot);
  }
  // Places whatever follows the cursor once before the drag blocks.
  DragProgress();
  const Qt::DropActions allowed = ActionsOf(allowedEffects);
  const Qt::DropAction action = executor_ ? executor_(*drag, allowed) : drag->exec(allowed);
  // Deletion waits for the event loop, as Qt may still be using the object right after exec
  // returns.
  drag->deleteLater();
  effect = EffectOf(action);
  // Has to come before the return, which reads CancelledOrNone. Qt::MoveAction gives
  // DROPEFFECT_MOVE and DRAGDROP_S_DROP; Qt::IgnoreAction gives no effect and DRAGDROP_S_CANCEL.
  GiveFeedback(effect);
  return CancelledOrNone ? ole::DRAGDROP_S_CANCEL : ole::DRAGDROP_S_DROP;
}

// ---- The grid's drop source

TGridDropSource::TGridDropSource(TExtStringGrid& grid, TDragExecutor executor)
    : TESGDropSource(&grid, std::move(executor)), grid_(grid) {}

void TGridDropSource::EffectChanged(int effect) {
  // No effect is not recorded, so LastEffect keeps the last copy or move seen.
  if (effect == ole::DROPEFFECT_COPY || effect == ole::DROPEFFECT_MOVE) LastEffect = effect;
}

void TGridDropSource::DragProgress() {
  TPopupButton& button = grid_.ColumnDragButton();
  QWidget* top = button.parentWidget();
  // Puts the button's bottom-left corner at the cursor, matching the hot spot in RunColumnDrag.
  // The position counts in the parent's coordinates, so the button needs a parent widget.
  button.move(top->mapFromGlobal(QCursor::pos() - QPoint(0, button.height())));
}

// ---- The grid's drop target

namespace {

// Takes a point in the grid's client coordinates and gives it in those of the top-level window.
QPoint MarkerPlace(const TExtStringGrid& grid, int x, int y) {
  return grid.mapTo(grid.window(), QPoint(x, y) + grid.ClientOrigin());
}

void ShowMarker(TArrowWindow& marker, const QPoint& at) {
  marker.move(at);
  marker.show();
  marker.raise();
}

}  // namespace

void TGridDropTarget::HideMarkers(std::initializer_list<int> directions) {
  // Arrow 1 stands above a column, arrow 0 below it, and arrow 2 to the left of a cell or row.
  for (int d : directions) grid_.DropArrow(d).hide();
}

// Runs at each move: finds the cell, lets the rules scroll and judge, asks the handler, then
// places the markers. The rules count columns as displayed, while the handler gets the real column
// number, so both are kept.
void TGridDropTarget::DraggedOver(const QPoint& point, bool& allow, int formats) {
  int real = -1, row = -1;
  grid_.ScreenToCell(point, real, row);
  const int col = real >= 0 ? grid_.RealToDisplayColumn(real) : -1;
  TDragOverInput in;
  in.Col = col;
  in.Row = row;
  in.ColumnDrag = (formats & kDragColumn) != 0;
  in.FixedCols = grid_.FixedCols();
  in.FixedRows = grid_.FixedRows();
  in.TopRow = grid_.TopRow();
  in.VisibleRowCount = grid_.VisibleRowCount();
  in.RowCount = grid_.RowCount();
  in.FixedRowAlways = grid_.FixedRowAlways;
  const TDragOverResult rules = DragOverRules(in);
  if (rules.Scroll != 0) {
    QScrollBar* bar = grid_.verticalScrollBar();
    // Scrolling comes before the cell rectangles are read, so the markers are placed by the
    // scrolled view. The scroll bar itself keeps the value within its range.
    bar->setValue(bar->value() + rules.Scroll);
  }
  // The rules' verdict replaces the one passed in, and the handler has the last word on it.
  allow = rules.Allow;
  if (grid_.OnOleDragOver) grid_.OnOleDragOver(row, real, allow);
  if (!allow) {
    HideMarkers({2, 1, 0});
    return;
  }
  if (in.ColumnDrag) {
    const TRect r = grid_.CellRectEx(col, row);
    ShowMarker(grid_.DropArrow(1), MarkerPlace(grid_, r.Left, r.Top - 8));
    ShowMarker(grid_.DropArrow(0), MarkerPlace(grid_, r.Left, r.Bottom));
    return;
  }
  // With FixedRowAlways a drag over the heading row 0 is shown at row 1.
  const int markerRow = row == 0 && grid_.FixedRowAlways ? 1 : row;
  // For entire rows the marker stands at the first column after the fixed ones, wherever the
  // cursor is in the row.
  const int markerCol = grid_.DragDropSettings.OleEntireRows ? grid_.FixedCols() : col;
  const TRect r = grid_.CellRectEx(markerCol, markerRow);
  ShowMarker(grid_.DropArrow(2), MarkerPlace(grid_, r.Left - 10, r.Top));
}

void TGridDropTarget::DragLeft() { HideMarkers({0, 1, 2}); }

void TGridDropTarget::ColumnDropped(const QPoint& point, int column) {
  int real = -1, row = -1;
  grid_.ScreenToCell(point, real, row);
  // Tests the formats stored at drag enter. The column itself is not moved here: the handler gets
  // the row, the real column under the cursor and the dragged column's number.
  if ((formats & kDragColumn) != 0) {
    HideMarkers({1, 0});
    grid_.ColumnDragButton().hide();
  }
  if (grid_.OnOleDropCol) grid_.OnOleDropCol(row, real, column);
}

void TGridDropTarget::TextDropped(const QPoint& point, const std::string& text) {
  int real = -1, row = -1;
  grid_.ScreenToCell(point, real, row);
  const TGridCoord size = grid_.TextBlockSize(text);
  TTextDropInput in;
  // Display columns are used for the plan because a block of text spreads over neighbouring
  // columns as the user sees them.
  in.Col = real >= 0 ? grid_.RealToDisplayColumn(real) : -1;
  in.Row = row;
  in.TextCols = size.X;
  in.TextRows = size.Y;
  in.RowSelect = (grid_.Options & goRowSelect) != 0;
  in.EntireRows = grid_.DragDropSettings.OleEntireRows;
  in.InsertRows = grid_.DragDropSettings.OleInsertRows;
  in.FixedRowAlways = grid_.FixedRowAlways;
  in.FixedCols = grid_.FixedCols();
  in.FixedRows = grid_.FixedRows();
  in.RowCount = grid_.RowCount();
  in.ColCount = grid_.ColCount();
  in.TopRow = grid_.TopRow();
  // Replaces the column under the cursor by the one the block starts in. It reads the other fields
  // of the input, so it must follow them.
  in.Col = TextDropColumn(in);
  bool allow = true;
  if (grid_.OnOleDrop) grid_.OnOleDrop(row, in.Col >= 0 ? grid_.DisplayToRealColumn(in.Col) : -1, text, allow);
  // A drop beside the cells has nowhere to go.
  if (in.Col < 0 || row < 0) allow = false;
  // A refused drop leaves the selection as it is and still reports it to OnOleDropped below.
  TGridRect selection = grid_.Selection;
  if (allow) {
    const TTextDropPlan plan = PlanTextDrop(in);
    TGridDragState& state = grid_.DragState();
    if (plan.Insert > 0) {
      // The dragged rows of this grid move with the rows inserted above them; without
      // inserted rows nothing shifts.
      TGridRect& source = grid_.DragSourceRect;
      // With source rows 5 to 6 and two rows inserted at 3, the rectangle becomes 7 to 8; a source
      // above row 3 keeps its numbers.
      if (source.Top >= plan.Row) {
        source.Top += plan.Insert;
        source.Bottom += plan.Insert;
      }
      if (state.Dragging) {
        // Rows are shifted one by one because they need not be adjacent: with two rows inserted at
        // 4, rows 2 and 5 become 2 and 7. RunCellDrag later deletes or clears by these numbers.
        for (int& r : state.SourceRows) {
          if (r >= plan.Row) r += plan.Insert;
        }
      }
      grid_.InsertRows(plan.Row, plan.Insert);
      // A negative NewTopRow means the view stays where it is.
      if (plan.NewTopRow >= 0) grid_.SetTopRow(plan.NewTopRow);
    }
    grid_.PasteTabText(plan.Col, plan.Row, text);
    if (state.Dragging) {
      // Both ends are inclusive: three columns by two rows dropped at column 2, row 4 give {2, 4,
      // 4, 5}. RunCellDrag spares these cells when it removes the source of a move.
      state.Written = {plan.Col, plan.Row, plan.Col + in.TextCols - 1, plan.Row + in.TextRows - 1};
    }
    selection = plan.Selection;
    grid_.SelectCells(selection);
  }
  // Makes Drop answer no effect, so a move that was refused leaves its source cells alone.
  DropDeclined = !allow;
  HideMarkers({2, 1});
  grid_.ColumnDragButton().hide();
  if (grid_.OnOleDropped) grid_.OnOleDropped(selection);
}

void TGridDropTarget::RichTextDropped(const QPoint& point, const std::string& text) {
  int real = -1, row = -1;
  grid_.ScreenToCell(point, real, row);
  const int col = real >= 0 ? grid_.RealToDisplayColumn(real) : -1;
  bool allow = true;
  if (grid_.OnOleDrop) grid_.OnOleDrop(row, real, text, allow);
  // Written as a rich-text paste is: only into a cell that may be written.
  DropDeclined = true;
  // The bounds are checked after the handler, so it cannot force a write outside the cells.
  if (allow && col >= 0 && row >= 0 && col < grid_.ColCount() && row < grid_.RowCount() &&
      ClipboardWritable(grid_, real, row)) {
    grid_.SetCell(real, row, text);
    DropDeclined = false;
    TGridDragState& state = grid_.DragState();
    // Recorded as a rectangle of one cell, so that a move within this grid does not clear it
    // afterwards.
    if (state.Dragging) state.Written = {col, row, col, row};
  }
  HideMarkers({2, 1});
}

void TGridDropTarget::FilesDropped(const QPoint& point, const std::vector<std::string>& names) {
  // A single file is read; a drop of several files just hides the markers.
  if (names.size() == 1) {
    const std::string& name = names.front();
    int real = -1, row = -1;
    grid_.ScreenToCell(point, real, row);
    bool allow = true;
    if (grid_.OnOleDropFile) grid_.OnOleDropFile(row, real, name, allow);
    TExtStringGrid& grid = grid_;
    // Both calls share allow, so a refusal at the first question also stops the second reading.
    // OnOleDrop is asked with row and column -1 and the file name in place of the text.
    const auto readAs = [&](const char* extension, bool workbook) {
      if (!allow || !NameHoldsExtension(name, extension)) return;
      if (grid.OnOleDrop) grid.OnOleDrop(-1, -1, name, allow);
      if (!allow) return;
      try {
        if (workbook) {
          grid.ReadExcelFile(name);
        } else {
          grid.LoadCsvFile(name);
        }
      } catch (const std::exception& e) {
        // The failure is reported here and goes no further, so the markers are still hidden.
        grid.ReportError(e.what());
      }
    };
    readAs(".CSV", false);
    readAs(".XLS", true);
  }
  HideMarkers({2, 1});
}

// ---- The grid

TGridDragState& TExtStringGrid::DragState() {
  if (!dragState_) dragState_ = std::make_shared<TGridDragState>();
  return *dragState_;
}

TGridDropTarget* TExtStringGrid::DropTarget() const { return dragState_ ? dragState_->Target.get() : nullptr; }

void TExtStringGrid::SetOleDropTarget(bool value) {
  DragDropSettings.OleDropTarget = value;
  TGridDragState& state = DragState();
  if (!value) {
    // The bindings refer to the target, so they have to go before it.
    state.Bindings.clear();
    state.Target.reset();
    return;
  }
  // Calling again with true adds no second set of bindings and just copies the accept settings
  // anew.
  if (!state.Target) {
    state.Target = std::make_unique<TGridDropTarget>(*this);
    // The headers have viewports of their own, and without a binding there a column could not be
    // dropped on a heading.
    for (QWidget* w : {viewport(), horizontalHeader()->viewport(), verticalHeader()->viewport()}) {
      auto binding = std::make_unique<TDropTargetBinding>(w, *state.Target);
      binding->OnError = [this](const std::string& message) { ReportError(message); };
      state.Bindings.push_back(std::move(binding));
    }
  }
  state.Target->AcceptText = DragDropSettings.OleAcceptText;
  state.Target->AcceptFiles = DragDropSettings.OleAcceptFiles;
}

void TExtStringGrid::SetOleDropRTF(bool value) {
  DragDropSettings.OleDropRTF = value;
  SetRichTextDragFlag(value);
}

void TExtStringGrid::SelectionDragText(std::string& text) const {
  // The qualifier selects the namespace function; the plain name would find this member.
  text = grid::SelectionDragText(*this, Selection, DragDropSettings.OleEntireRows);
}

void TExtStringGrid::SetTopRow(int row) {
  QScrollBar* bar = verticalScrollBar();
  // Moves by a difference because the bar's value need not equal the row number: at value 4 with
  // top row 5, asking for row 8 sets 7. This counts one scroll step per row.
  bar->setValue(bar->value() + row - TopRow());
}

// True means the press is held back as a possible drag. DragStartStep then turns it into a drag
// once the mouse moves, or DragPendingRelease into a plain click.
bool TExtStringGrid::DragPendingPress(const QPoint& client) {
  if (!DragDropSettings.OleDropSource) return false;
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) return false;
  const int col = RealToDisplayColumn(hit.X);
  const int row = hit.Y;
  if (col >= ColCount() || row >= RowCount()) return false;
  const bool onSelection = CellInSelection(col, row) || (row < FixedRows() && !EnhRowColMove);
  if (!onSelection || (Options & goEditing) != 0 || MouseActions.ColSelect || MouseActions.AllSelect) return false;
  if ((Options & goColSizing) != 0) {
    const TRect r = CellRectEx(col, row);
    // Three pixels at either edge stay free for column sizing: in a cell from 100 to 180, a press
    // at 103 or 177 starts no drag, but one at 104 does.
    if (client.x() - r.Left <= 3 || r.Right - client.x() <= 3) return false;
  }
  DragPending = true;
  if (OnClickCell) OnClickCell(row, col);
  return true;
}

// The button came up without a drag, so the selection that the press held back is made now. A
// release outside the data cells selects nothing but still counts as handled.
bool TExtStringGrid::DragPendingRelease(const QPoint& client) {
  if (!DragPending) return false;
  DragPending = false;
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) return true;
  const int col = RealToDisplayColumn(hit.X);
  const int row = hit.Y;
  if (col < FixedCols() || row < FixedRows() || col >= ColCount() || row >= RowCount()) return true;
  if ((Options & goRowSelect) != 0) {
    SelectCells({FixedCols(), row, ColCount() - 1, row});
  } else {
    SelectCells({col, row, col, row});
  }
  return true;
}

bool TExtStringGrid::DragStartStep(const QPoint& client) {
  if (!DragPending || !buttonDown_) return false;
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0 || hit.Y >= RowCount()) return false;
  // Small movements stay a click: after a press at (50, 50), the point (53, 47) does not start a
  // drag and (54, 50) does.
  if (std::abs(client.x() - rich_.PressPos.X) <= 3 && std::abs(client.y() - rich_.PressPos.Y) <= 3) return false;
  const int col = RealToDisplayColumn(hit.X);
  const int row = hit.Y;
  if (!DragDropSettings.OleDropSource || headerSizing_) {
    // No drag possible: the movement selects a range from the press instead.
    DragPending = false;
    if (state() == NoState) {
      // Turns the press position from client coordinates into the viewport's, which the table view
      // expects in its mouse events.
      const QPoint at = QPoint(rich_.PressPos.X, rich_.PressPos.Y) + ClientOrigin() - viewport()->geometry().topLeft();
      QMouseEvent press(QEvent::MouseButtonPress, at, viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QTableView::mousePressEvent(&press);
    }
    return false;
  }
  // Cleared before the handlers and the drag, whose event loop may bring further mouse moves that
  // must not start a second drag.
  DragPending = false;
  bool allow = true;
  std::string data = GetCell(hit.X, row);
  if (OnOleDrag) OnOleDrag(row, hit.X, data, allow);
  // True although no drag ran: the movement is used up and must not start a selection.
  if (!allow) return true;
  if (OnOleDragStart) OnOleDragStart(row, hit.X);
  if (row < FixedRows() && DragDropSettings.OleColumnDragDrop) {
    RunColumnDrag(col, row);
  } else {
    RunCellDrag(col, row);
  }
  // The drag took the release.
  buttonDown_ = false;
  return true;
}

void TExtStringGrid::RunColumnDrag(int col, int row) {
  // The data carries the real column number, which stays valid when columns are shown in another
  // order.
  const int real = DisplayToRealColumn(col);
  TPopupButton& button = ColumnDragButton();
  button.Caption = GetCell(real, row);
  button.resize(ColWidths(col), RowHeights(0));
  button.GradFrom = button.GradTo = clNone;
  if (Look == glQBX) {
    button.GradFrom = FixedGradientFrom = RGBColor(192, 192, 192);
    button.GradTo = FixedGradientTo = clWhite;
  } else if (Look == glXP) {
    button.GradFrom = clWhite;
    button.GradTo = clBtnFace;
  }
  TGridDropSource source(*this, DragExecutor);
  // The caption button travels as the drag's picture, its bottom-left at the cursor.
  source.Pixmap = button.grab();
  source.HotSpot = QPoint(0, button.height());
  int effect = ole::DROPEFFECT_NONE;
  const std::int32_t result = source.DragColumn(real, ole::DROPEFFECT_COPY | ole::DROPEFFECT_MOVE, effect);
  // A cancelled drag does not call the handler, but the button and arrows below are hidden in
  // either case.
  if (result != ole::DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(effect);
  button.hide();
  DropArrow(1).hide();
  DropArrow(0).hide();
}

namespace {

// Consecutive rows as (first, count), from the bottom up so that removing one run
// leaves the others' numbers as they are.
std::vector<std::pair<int, int>> RowRunsFromBottom(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  // Duplicates must go, as a row listed twice would break a run and be deleted twice.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<std::pair<int, int>> runs;
  for (std::size_t i = rows.size(); i-- > 0;) {
    // Rows 7, 3, 4, 5, 9 give (9, 1), (7, 1), (3, 3): the walk goes down from 9, and 5, 4 and 3
    // join into one run whose first row moves down.
    if (!runs.empty() && runs.back().first == rows[i] + 1) {
      --runs.back().first;
      ++runs.back().second;
    } else {
      runs.emplace_back(rows[i], 1);
    }
  }
  return runs;
}

}  // namespace

void TExtStringGrid::RunCellDrag(int col, int row) {
  // Kept apart from the live selection, which a drop into this grid changes; TextDropped shifts
  // this copy when it inserts rows.
  DragSourceRect = Selection;
  std::string text;
  SelectionDragText(text);
  TGridDragState& state = DragState();
  // Rows are deleted only under row selection; otherwise a move clears cells and leaves the rows.
  const bool removeRows = DragDropSettings.OleRemoveRows && (Options & goRowSelect) != 0;
  state.SourceRows.clear();
  if (removeRows && MouseActions.DisjunctRowSelect) {
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (GetRowSelect(r)) state.SourceRows.push_back(r);
    }
  } else {
    for (int r = DragSourceRect.Top; r <= DragSourceRect.Bottom; ++r) state.SourceRows.push_back(r);
  }
  state.SourceLeft = DragSourceRect.Left;
  state.SourceRight = DragSourceRect.Right;
  // Has to be reset before each drag, or cells written by an earlier drop would be spared in this
  // one.
  state.Written = {-1, -1, -1, -1};
  // While this is set, the grid's own target knows that a drop comes from this grid and records
  // what it shifts and writes.
  state.Dragging = true;
  TGridDropSource source(*this, DragExecutor);
  int effect = ole::DROPEFFECT_NONE;
  std::int32_t result = ole::DRAGDROP_S_CANCEL;
  try {
    // The second text is that of the pressed cell alone and goes out as the rich text.
    result = source.DragText(text, GetCell(DisplayToRealColumn(col), row), effect,
                             ole::DROPEFFECT_COPY | ole::DROPEFFECT_MOVE);
  } catch (...) {
    // Left set, the flag would make later drops from elsewhere count as this grid's own.
    state.Dragging = false;
    throw;
  }
  state.Dragging = false;
  if (result == ole::DRAGDROP_S_CANCEL) return;
  // A copy leaves the source as it was. The source rows already include any shift from the drop:
  // dragged rows 5 and 6 are 7 and 8 if two rows went in above them.
  if (effect == ole::DROPEFFECT_MOVE) {
    // A drop into this same grid may have written over dragged cells: those keep
    // what the drop wrote.
    if (removeRows) {
      const std::vector<int> rows = RowsMinus(state.SourceRows, state.Written);
      TGridUpdateLock lock(*this);
      for (const auto& [first, count] : RowRunsFromBottom(rows)) DeleteRows(first, count);
    } else if (!DragDropSettings.OleCopyAlways) {
      TGridUpdateLock lock(*this);
      for (int r : state.SourceRows) {
        // If columns 1 to 4 of a row were dragged and the drop wrote columns 3 to 6 of it, columns
        // 1 and 2 are cleared.
        for (const TGridRect& part : RectMinus({state.SourceLeft, r, state.SourceRight, r}, state.Written)) {
          for (int c = part.Left; c <= part.Right; ++c) {
            // Cleared column by column, since neighbours on the screen may have real numbers that
            // are far apart.
            const int realCol = DisplayToRealColumn(c);
            ClearRect(realCol, part.Top, realCol, part.Bottom);
          }
        }
      }
    }
  }
  if (OnOleDragStop) OnOleDragStop(effect);
}

}  // namespace tarv::grid
