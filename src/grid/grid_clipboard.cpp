// The grid's clipboard glue: one QMimeData per copy with the tab text, the rich text
// of the top-left cell and the cell record stream; pastes take the best of them.
// The codecs live in the grid core; this file only moves bytes and fires events.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QMouseEvent>
#include <atomic>

#include "grid/core/cell_records.h"
#include "grid/core/clipboard_text.h"
#include "grid/core/csv_reader.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_picture_codec.h"
#include "platform/cp1251.h"

namespace tarv::grid {

namespace {

// The name under which a copy offers its cell record stream. ClipboardPasteAt looks for exactly
// this string, so a change here must reach both sides, and other programs will not recognise the
// format.
constexpr char kCellsMime[] = "application/x-extstringgrid-cells";
constexpr char kRtfMime[] = "text/rtf";

// Shared by all grids of the process. It is raised before use, so the first ID handed out is 1 and
// 0 stays free to mean "no ID yet".
std::atomic<std::int32_t> lastClipboardId{0};

}  // namespace

// The ID is drawn at the first request and then kept. If two grids ask in turn they get 1 and 2,
// and ClipboardPasteAt compares these numbers to learn whether the records came from this same
// grid.
std::int32_t TExtStringGrid::ClipboardID() const {
  if (clipboardId_ == 0) clipboardId_ = ++lastClipboardId;
  return clipboardId_;
}

// The grid:: prefix is needed: inside the class the bare name finds this member and would hide the
// core function.
TGridCoord TExtStringGrid::TextBlockSize(std::string_view text) const { return grid::TextBlockSize(text); }

// Keeps the block's top left cell for the paste hooks, then fills one QMimeData. Tab text is
// always offered, the other two formats only when Navigation allows them. The clipboard takes
// ownership of the object, hence release().
void TExtStringGrid::ClipboardCopyRange(const TGridRect& rect, bool disjunct) {
  CopyOrigin = {rect.Left, rect.Top};
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromStdString(ClipboardTabText(*this, rect, disjunct)));
  if (Navigation.AllowRTFClipboard) ClipboardPutRichText(rect.Left, rect.Top, data.get());
  if (Navigation.AllowFmtClipboard) ClipboardPutCellRecords(rect, data.get());
  QApplication::clipboard()->setMimeData(data.release());
}

namespace {

// Adds to the clipboard's content: `into` when a copy is being assembled, else a
// copy of what the clipboard holds with the format added.
void AddClipboardFormat(QMimeData* into, const char* mime, const QByteArray& bytes) {
  if (into) {
    into->setData(mime, bytes);
    return;
  }
  // The clipboard owns its current data and gives it out as const, so adding a format means
  // copying each existing one into a new object and replacing the whole.
  auto data = std::make_unique<QMimeData>();
  if (const QMimeData* old = QApplication::clipboard()->mimeData()) {
    for (const QString& format : old->formats()) data->setData(format, old->data(format));
  }
  data->setData(mime, bytes);
  QApplication::clipboard()->setMimeData(data.release());
}

}  // namespace

void TExtStringGrid::ClipboardPutRichText(int col, int row, QMimeData* into) {
  const std::string rich = GetCell(col, row);
  // A cell without the "{\" that opens rich text gets no RTF format, so a plain cell is offered as
  // text and not as broken RTF.
  if (rich.find("{\\") == std::string::npos) return;
  // The bytes travel in code page 1251, and ClipboardPasteAt converts them back to UTF-8.
  AddClipboardFormat(into, kRtfMime, QByteArray::fromStdString(Utf8ToCp1251(rich)));
}

void TExtStringGrid::ClipboardPutCellRecords(const TGridRect& rect, QMimeData* into) {
  const std::string bytes = WriteCellRecords(*this, rect, ClipboardID(), &GridPictureCodec(), OnFileProgress);
  AddClipboardFormat(into, kCellsMime, QByteArray::fromStdString(bytes));
}

// Here col is the displayed position. With columns moved, displayed column 2 may be real column 4:
// the value is stored in 4, and the cell at 2 is repainted as well.
void TExtStringGrid::SetPastedCell(int col, int row, const std::string& text) {
  const int real = DisplayToRealColumn(col);
  SetCell(real, row, text);
  // The store repaints the real column's place; the cell shows at the displayed one.
  if (real != col) RepaintCell(col, row);
}

namespace {

void CopySelectionOf(TExtStringGrid& grid) {
  // Disjunct rows or columns are no rectangle, so the copy spans the IORange and the flag tells
  // the text writer that the selection has gaps.
  if (grid.MouseActions.DisjunctRowSelect || grid.MouseActions.DisjunctColSelect) {
    grid.ClipboardCopyRange(grid.IORange(), true);
  } else {
    grid.ClipboardCopyRange(grid.Selection, false);
  }
}

}  // namespace

void TExtStringGrid::ClipboardCopySelection() {
  RunGuarded([&] {
    CopySelectionOf(*this);
    // Set only once the copy has returned. The paste hooks receive this flag to tell a copied
    // block from a cut one.
    ClipboardIsCopy = true;
  });
}

void TExtStringGrid::ClipboardCutSelection() {
  RunGuarded([&] {
    // A copy that failed clears nothing.
    CopySelectionOf(*this);
    TGridUpdateLock lock(*this);
    if (MouseActions.DisjunctRowSelect) {
      // The scan starts below the fixed rows, so headers survive a cut even when their row is
      // marked. The column branch skips the fixed columns in the same way.
      for (int r = FixedRows(); r < RowCount(); ++r) {
        if (GetRowSelect(r)) ClearRows(r, 1);
      }
    } else if (MouseActions.DisjunctColSelect) {
      for (int c = FixedCols(); c < ColCount(); ++c) {
        if (GetColSelect(c)) ClearCols(DisplayToRealColumn(c), 1);
      }
    } else {
      const TGridRect sel = Selection;
      for (int r = sel.Top; r <= sel.Bottom; ++r) {
        for (int c = sel.Left; c <= sel.Right; ++c) {
          const int real = DisplayToRealColumn(c);
          // Cells that are not writable keep their text although it was copied, unless
          // AllowClipboardAlways overrides the check.
          if (Navigation.AllowClipboardAlways || ClipboardWritable(*this, real, r)) SetCell(real, r, "");
        }
      }
      if (Navigation.AllowFmtClipboard) {
        for (int c = sel.Left; c <= sel.Right; ++c) {
          const int real = DisplayToRealColumn(c);
          FreeCellProperties(real, sel.Top, real, sel.Bottom);
        }
      }
    }
    ClipboardIsCopy = false;
  });
}

int TExtStringGrid::PasteTabText(int col, int row, std::string_view text) {
  // Stores go through SetPastedCell, so a pasted block follows the columns as displayed, not the
  // order in which they are stored.
  TPasteEvents events{OnClipboardBeforePasteCell, OnClipboardBeforePasteWideCell,
                      [this](int c, int r, const std::string& value) { SetPastedCell(c, r, value); }};
  const TPasteResult r = grid::PasteTabText(*this, col, row, text, events);
  // Text without a single field changes nothing, so the hook stays silent.
  if (r.Fields > 0) AfterPasteHook(CopyOrigin, r.Pasted, ClipboardIsCopy);
  return r.Fields;
}

// Tries the richest format first: cell records, then rich text, then plain text, each of the first
// two only if Navigation allows it. The result is the number of cells or fields pasted, which
// ClipboardPasteSelection hands to SmartFill; it is 0 when nothing usable is there.
int TExtStringGrid::ClipboardPasteAt(int col, int row) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return 0;
  if (Navigation.AllowFmtClipboard && data->hasFormat(kCellsMime)) {
    const QByteArray bytes = data->data(kCellsMime);
    const TCellRecordHeader h = ReadCellRecords(*this, {col, row}, std::string_view(bytes.constData(), bytes.size()),
                                                &GridPictureCodec());
    // Both corners are inclusive: 3 columns by 2 rows pasted at column 2, row 5 give {2, 5, 4, 6},
    // and 6 is returned.
    const TGridRect pasted{col, row, col + h.ColCount - 1, row + h.RowCount - 1};
    // Records of another grid have no origin here, which {-1, -1} tells the hook.
    AfterPasteHook(h.ID == ClipboardID() ? CopyOrigin : TGridCoord{-1, -1}, pasted, ClipboardIsCopy);
    return h.ColCount * h.RowCount;
  }
  if (Navigation.AllowRTFClipboard && data->hasFormat(kRtfMime)) {
    QByteArray bytes = data->data(kRtfMime);
    // Only the bytes before the first zero byte count as rich text; a terminator must not end up
    // in the cell.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    const int real = DisplayToRealColumn(col);
    if (col >= 0 && row >= 0 && col < ColCount() && row < RowCount() && ClipboardWritable(*this, real, row)) {
      SetCell(real, row, Cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size())));
    }
    // Rich text fills one cell at most and reports 0 even when it was stored, so SmartFill gets no
    // count from it.
    return 0;
  }
  if (data->hasText()) return PasteTabText(col, row, ClipboardTextToCrLf(data->text().toStdString()));
  return 0;
}

void TExtStringGrid::ClipboardPasteSelection() {
  RunGuarded([&] {
    // Taken before the paste, so SmartFill works on the block the user had selected even if the
    // paste moves the selection.
    const TGridRect sel = Selection;
    const int n = ClipboardPasteAt(sel.Left, sel.Top);
    SmartFill(*this, sel, n, TPasteEvents{OnClipboardBeforePasteCell, OnClipboardBeforePasteWideCell, {}});
  });
}

// ---- The selection resizer

void TExtStringGrid::StartSelectionResize() {
  // The block before dragging; FinishSelectionResize reports it beside the new selection.
  DragSourceRect = Selection;
  bool allow = true;
  if (OnClipboardCopy) OnClipboardCopy(allow);
  // A handler may refuse the copy, yet the resize still starts.
  if (allow) ClipboardCopySelection();
  ResizingSelection = true;
}

bool TExtStringGrid::FinishSelectionResize() {
  // False tells the caller that no resize was under way.
  if (!ResizingSelection) return false;
  if (OnSelectionResize) OnSelectionResize(DragSourceRect, Selection);
  // Raised only around the paste, so code running meanwhile can tell a fill from an ordinary
  // paste.
  FillingSelection = true;
  bool allow = true;
  if (OnClipboardPaste) OnClipboardPaste(allow);
  if (allow) ClipboardPasteSelection();
  ResizingSelection = false;
  FillingSelection = false;
  return true;
}

bool TExtStringGrid::PressSelectionResizer(QMouseEvent* event, const QPoint& client) {
  // The handle's cursor state is set by the mouse movement over it.
  if (event->button() != Qt::LeftButton || !SelectionResizer || cursorState_ != 5) return false;
  buttonDown_ = true;
  RunGuarded([&] { StartSelectionResize(); });
  // The base class may change selection and current cell on a press, so both are saved first and
  // put back below.
  const TGridRect sel = Selection;
  const int col = Col, row = Row;
  if ((Options & goEditing) == 0) QTableView::mousePressEvent(event);
  if (sel.Left == sel.Right && sel.Top == sel.Bottom) {
    ForceCurrentCell(col, row);
  } else {
    SelectCells(sel);
  }
  MouseMoveStep(client, viewport());
  return true;
}

// ---- Delimited text and workbooks

void TExtStringGrid::ReadCsvFile(const std::string& fileName) {
  TCsvReadOptions options;
  options.OemConvert = OemConvert;
  options.OnFileProgress = OnFileProgress;
  grid::ReadCsvFile(*this, fileName, options);
}

void TExtStringGrid::LoadCsvFile(const std::string& fileName) { ReadCsvFile(fileName); }

void TExtStringGrid::ReadExcelFile(const std::string& fileName) { ReadExcelSheet(fileName, ""); }

void TExtStringGrid::ReadExcelSheet(const std::string& /*fileName*/, const std::string& /*sheetName*/) {
  // No spreadsheet automation server exists here: the read fails before it starts.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::restoreOverrideCursor();
  // Both Excel entry points end in this exception and leave the cells untouched, so callers must
  // be ready to catch it.
  throw EExtGridError("Excel OLE server not found");
}

}  // namespace tarv::grid
