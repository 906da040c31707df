// The rich-text editor over a cell: filled from and written back to the cell's RTF,
// its row growing with the text.
#include "grid/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <cmath>

#include "grid/ext_string_grid.h"
#include "grid/key_codes.h"
#include "platform/qt/qt_focus.h"

namespace tarv::grid {

TExtRichEdit::TExtRichEdit(TExtStringGrid* grid, QWidget* parent) : QTextEdit(parent), grid_(grid) {
  setObjectName(QStringLiteral("RichInplaceEditor"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The text sits 2 pixels inside the editor.
  document()->setDocumentMargin(2);
  // The connection belongs to this document's layout; if the document or its layout were replaced,
  // it would have to be made again.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this](const QSizeF& size) { TextSizeChanged(size); });
  hide();
}

// Records the requested size even while locked, then grows the row if the text no longer fits.
// Rows never shrink here, and growth that would reach the grid's bottom edge is refused. With a
// row of 20 and a text height of 30, the editor becomes 34 high and the row 35; the next growth
// needs a text above 35.
void TExtRichEdit::TextSizeChanged(const QSizeF& size) {
  RequestedWidth = static_cast<int>(std::ceil(size.width()));
  RequestedHeight = static_cast<int>(std::ceil(size.height()));
  if (locked_ || isHidden() || !grid_->SizeWhileTyping.Height || !grid_->EditorShown) return;
  const int row = grid_->Row;
  const int h = RequestedHeight;
  if (row < 0 || row >= grid_->RowCount() || h <= grid_->RowHeights(row)) return;
  const TRect cell = grid_->CellRectEx(grid_->Col, row);
  if (cell.Top + h >= grid_->height()) return;
  resize(width(), h + 4);
  grid_->SetRowHeights(row, h + 5);
  if (grid_->OnEndRowSize) grid_->OnEndRowSize(row);
}

void TExtRichEdit::keyPressEvent(QKeyEvent* event) {
  QTextEdit::keyPressEvent(event);
  const bool upDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
  // In a single-line grid the arrows move between rows, not lines.
  if (!upDown || grid_->WordWrap || grid_->Multilinecells) return;
  // The text edit has already handled the key. Focus goes to the grid before the stroke is
  // replayed there as a virtual key.
  TExtStringGrid* grid = grid_;
  grid->setFocus(Qt::OtherFocusReason);
  grid->HandleKeyStroke(event->key() == Qt::Key_Up ? VK_UP : VK_DOWN, ShiftOf(event->modifiers()));
}

void TExtRichEdit::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  if (KeyboardLeftEdit(event->reason(), QApplication::focusWidget(), grid_)) grid_->EditorFocusLost();
}

// ---- The grid's side

void TExtStringGrid::ShowRichEditor(int col, int row) {
  if (!richInplace_) richInplace_ = new TExtRichEdit(this, viewport());
  const int real = DisplayToRealColumn(col);
  const TRect r = CellRectEx(col, row);
  // The editor is a child of the viewport, so the cell's position is converted to viewport
  // coordinates.
  const QPoint at = QPoint(r.Left, r.Top) + ClientOrigin() - viewport()->geometry().topLeft();
  // Loading the text and setting the geometry can both change the document's size; the lock stops
  // that from resizing rows during setup.
  richInplace_->Lock();
  CellToRichEdit(real, row, *richInplace_->document());
  richInplace_->setGeometry(at.x(), at.y(), std::max(r.Width() - 1, 0), std::max(r.Height() - 1, 0));
  richInplace_->Unlock();
  richInplace_->setEnabled(true);
  richInplace_->show();
  richInplace_->raise();
  richInplace_->setFocus(Qt::OtherFocusReason);
  richInplace_->moveCursor(QTextCursor::End);
}

// Takes the real column, whereas ShowRichEditor takes the displayed one. The text is stored only
// while the editor is showing and the cell still exists, but the editor is hidden either way.
// Hiding must come last, since the visibility test would otherwise fail and the edit would be
// lost.
void TExtStringGrid::WriteBackRichEditor(int realCol, int row) {
  if (!richInplace_) return;
  const bool inGrid = realCol >= 0 && realCol < StoredColCount() && row >= 0 && row < RowCount();
  if (EditorShown && richInplace_->isVisible() && inGrid) {
    std::string text;
    RichEditToCellText(*richInplace_->document(), text);
    SetEditedCellText(realCol, row, text);
  }
  HideControl(richInplace_);
}

}  // namespace tarv::grid
