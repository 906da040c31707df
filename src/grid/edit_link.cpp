/*
 * Runs one edit of a custom cell editor, from opening it over a cell to writing the value back.
 * StartEdit builds or reuses the control, fills it and focuses it; FocusEditor also hooks its
 * events, so keys reach EditorKeyDown first. An exit key returns the focus to the grid and has it
 * hide the editor, while EndEdit stores the value unless cancelled_ is set. forcedExit_ and
 * ending_ mark the hide events these steps cause themselves.
 */
#include "grid/edit_link.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "grid/ext_string_grid.h"
#include "grid/key_codes.h"

namespace tarv::grid {

TEditLink::TEditLink(QObject* owner) : QObject(owner) {}

TEditLink::~TEditLink() {
  // The popup is a child of the grid; if the grid was destroyed first, the QPointer is already
  // null.
  if (popup_) delete popup_.data();
}

bool TEditLink::EditorKeyDown(int& key, TShiftState shift) {
  bool leaves = false;
  switch (key) {
    case VK_TAB: leaves = true; break;
    case VK_RETURN: leaves = !WantKeyReturn; break;
    case VK_ESCAPE: leaves = !WantKeyEscape; break;
    case VK_PRIOR:
    case VK_NEXT: leaves = !WantKeyPriorNext; break;
    case VK_END: leaves = !WantKeyHomeEnd; break;  // Home never leaves
    case VK_LEFT:
    case VK_RIGHT: leaves = !WantKeyLeftRight; break;
    case VK_UP:
    case VK_DOWN: leaves = !WantKeyUpDown; break;
    default: break;
  }
  if (!leaves || !Grid) return false;
  TExtStringGrid* grid = Grid;
  // Moving the focus can hide the popup at once. The flag makes PopupHidden store the value only,
  // instead of ending the edit in the middle of this method.
  forcedExit_ = true;
  grid->setFocus(Qt::OtherFocusReason);
  forcedExit_ = false;
  if (key == VK_ESCAPE) {
    // Set before the editor is hidden, so that an EndEdit from here on skips the write-back.
    cancelled_ = true;
    grid->RestoreEditedCell();
  }
  grid->HideSpecialEditor();
  if (key == VK_ESCAPE) grid->EditDropped();
  if (key == VK_RETURN) {
    grid->AdvanceOnEnter(grid->Col, grid->Row, (shift & ssShift) == 0, false, false);
    key = 0;
  } else if (key == VK_TAB) {
    // To the next cell, as in a spreadsheet, goTabs or not.
    grid->TabMove((shift & ssShift) != 0);
  } else if (key == VK_UP || key == VK_DOWN) {
    grid->HandleKeyStroke(key, shift);
  }
  return true;
}

void TEditLink::FocusEditor(bool focus) {
  QWidget* control = EditorControl();
  if (control && hooked_ != control) {
    if (hooked_) hooked_->removeEventFilter(this);
    control->installEventFilter(this);
    hooked_ = control;
  }
  if (focus && control) {
    control->setFocus(Qt::OtherFocusReason);
  } else if (Grid) {
    Grid->setFocus(Qt::OtherFocusReason);
  }
}

void TEditLink::PlaceEditor(const TRect& r) {
  QWidget* control = EditorControl();
  if (!control) return;
  const int line = Grid ? Grid->GridLineWidth : 0;
  control->setGeometry(r.Left, r.Top, std::max(r.Width() - line, 0), std::max(r.Height() - line, 0));
}

void TEditLink::ShowEditor(bool visible) {
  if (QWidget* control = EditorControl()) control->setVisible(visible);
}

void TEditLink::StartEdit(TExtStringGrid* grid, int col, int row) {
  Grid = grid;
  cancelled_ = false;
  // EditCell keeps the real column for the write-back, while the grid calls below take the
  // displayed one.
  const int real = grid->DisplayToRealColumn(col);
  EditCell = {real, row};
  const TRect cell = grid->CellRectEx(col, row);
  const QPoint origin = grid->ClientOrigin();
  QWidget* parent = grid;
  if (EditStyle == esPopup) {
    if (!popup_) {
      popup_ = new QWidget(grid, Qt::Popup | Qt::FramelessWindowHint);
      popup_->setObjectName(QStringLiteral("EditLinkPopup"));
      popup_->installEventFilter(this);
    }
    parent = popup_;
  }
  if (!EditorControl()) BuildEditor(parent);
  QWidget* control = EditorControl();
  if (!control) return;
  // EditStyle may have changed since the last edit. Reparenting hides a widget in Qt, so
  // ShowEditor has to come later.
  if (control->parentWidget() != parent) control->setParent(parent);
  ApplyProperties();
  if (grid->OnGetEditorProp) grid->OnGetEditorProp(col, row, this);
  const TCellDrawColors look = grid->GetCellDrawColors(col, row, gdFocused, false);
  ApplyCellLook(look.Brush.Color, look.Font);
  WriteValue(grid->GetEditText(col, row));
  if (EditStyle == esPopup) {
    const int width = AutoPopupWidth ? cell.Width() : PopupWidth;
    const QPoint below = grid->mapToGlobal(QPoint(cell.Left, cell.Bottom) + origin);
    popup_->setGeometry(below.x(), below.y(), std::max(width, 1), std::max(PopupHeight, 1));
    PlaceEditor({0, 0, popup_->width(), popup_->height()});
    ShowEditor(true);
    popup_->show();
  } else {
    PlaceEditor({cell.Left + origin.x(), cell.Top + origin.y(), cell.Right + origin.x(), cell.Bottom + origin.y()});
    ShowEditor(true);
    control->raise();
  }
  FocusEditor(true);
}

void TEditLink::EndEdit() {
  // Hiding the popup below raises a Hide event that leads to PopupHidden; ending_ stops it from
  // starting a second end.
  if (ending_ || !Grid) return;
  ending_ = true;
  TExtStringGrid* grid = Grid;
  // The grid may have shrunk during the edit: with 5 rows left, a value for row 5 is dropped.
  if (!cancelled_ && EditCell.X >= 0 && EditCell.X < grid->StoredColCount() && EditCell.Y >= 0 &&
      EditCell.Y < grid->RowCount()) {
    grid->SetEditedCellText(EditCell.X, EditCell.Y, ReadValue());
  }
  ShowEditor(false);
  if (hooked_) {
    hooked_->removeEventFilter(this);
    hooked_ = nullptr;
  }
  if (popup_ && popup_->isVisible()) popup_->hide();
  ending_ = false;
}

void TEditLink::PopupHidden() {
  if (ending_ || !Grid) return;
  // Deactivation: from an exit key only the value goes to the cell, else the edit ends.
  if (forcedExit_) {
    Grid->SetEditedCellText(EditCell.X, EditCell.Y, ReadValue());
    return;
  }
  Grid->HideSpecialEditor();
}

bool TEditLink::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popup_ && event->type() == QEvent::Hide) {
    PopupHidden();
    return false;
  }
  if (watched != hooked_) return false;
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Tab is taken only when the grid's hook agrees; otherwise it goes on to the control.
    if (tab && !(Grid && Grid->EditLinkWindowHook(event, hooked_))) return false;
    // Accepting the override makes Qt deliver Tab as a normal key press instead of a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
      if (tab) event->accept();
      return false;
    }
    // Qt reports Shift+Tab as Key_Backtab; it becomes VK_TAB with ssShift, which makes TabMove go
    // backwards.
    int vk = key->key() == Qt::Key_Backtab ? static_cast<int>(VK_TAB) : VirtualKey(key);
    TShiftState shift = ShiftOf(key->modifiers());
    if (key->key() == Qt::Key_Backtab) shift |= ssShift;
    if (!Grid) return false;
    TExtStringGrid* grid = Grid;
    try {
      return EditorKeyDown(vk, shift);
    } catch (const std::exception& e) {
      // No exception crosses the event loop: the step is abandoned with its message.
      grid->ReportError(e.what());
      return true;
    }
  }
  return false;
}

}  // namespace tarv::grid
