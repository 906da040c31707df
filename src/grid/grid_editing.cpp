// Editing in the grid widget: choosing the cell's editor, opening the text editor
// through the view's delegate, placing and loading the combo editor, writing values
// back, the keys the editors hand back and the combo editor's notifications.
//
// ShowInplaceEdit -> ShowEditor -> CanEditShow -> ShowSpecialEditor (combo types)
//                                              -> OpenTextEditor (text types)
// HideSpecialEditor -> CloseTextEditor, WriteBackSpecialEditor, the cell check
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <exception>

#include "grid/edit_link.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "grid/grid_special_editors.h"
#include "grid/grid_view_parts.h"
#include "grid/inplace_edit.h"
#include "grid/key_codes.h"
#include "grid/rich_edit.h"
#include "platform/prompt.h"
#include "platform/qt/qt_focus.h"

namespace tarv::grid {
namespace {

// The types the text editor edits; every other type is a special one.
bool IsTextType(TEditorType t) {
  return t == edNormal || (t >= edNumeric && t <= edPassword) || t == edLowerCase || t == edUpperCase;
}

bool IsComboType(TEditorType t) { return t == edComboEdit || t == edComboList; }

}  // namespace

void TExtStringGrid::RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ReportError(e.what());
  }
}

void TExtStringGrid::ReportError(std::string_view message) {
  if (Prompt* p = GetPrompt()) p->Message(message);
}

// ---- The combo editor's items

void TExtStringGrid::ClearComboItems() {
  const QSignalBlocker quiet(combo_);
  combo_->clear();
}

void TExtStringGrid::AddComboItem(const std::string& value) {
  const QSignalBlocker quiet(combo_);
  combo_->addItem(QString::fromStdString(value));
}

// ---- Choosing and showing the editor

bool TExtStringGrid::CanEditShow() {
  if (writingBack_) return false;
  if (SelectionParked() || !IndexOf(Col, Row).isValid()) return false;
  bool answer = (Options & goEditing) != 0 && (Options & goRowSelect) == 0 && !IsFixed(Col, Row);
  const TGridCoord base = BaseCell(RealCol(), Row);
  if (answer && !EditorShown && HasCheckOrRadio(base.X, base.Y)) answer = false;
  if (answer && !EditorShown) {
    // The view brings a clicked cell into view only a moment after the press (it
    // waits out a double click). An edit that begins sooner, with a key typed right
    // after the click, would have its cell scroll under the open editor, and a
    // scroll ends a special editor by writing its value back: the cell comes into
    // view before its editor opens.
    scrollTo(IndexOf(Col, Row));
    EditOrigText = GetCell(RealCol(), Row);
    EditorType = edNormal;
    GetCellEditor(base.X, base.Y, EditorType);
    EditorShown = true;
    if (!IsTextType(EditorType)) {
      ShowSpecialEditor(RealToDisplayColumn(base.X), base.Y);
      CellEditing = true;
      answer = false;
    }
  }
  if (answer) CellEditing = true;
  return answer;
}

void TExtStringGrid::ShowInplaceEdit() {
  if (SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  const TGridCoord base = BaseCell(RealCol(), Row);
  if (HasCheckOrRadio(base.X, base.Y)) return;
  ShowEditor(nullptr);
}

void TExtStringGrid::OpenEditorOnPress(const TGridCoord& hit) {
  if (hit.X < 0 || hit.Y < 0 || SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  if ((Options & goEditing) == 0 || (Options & goRowSelect) != 0 || EditorVisible()) return;
  if (BaseCell(hit.X, hit.Y) != BaseCell(RealCol(), Row) || IsFixed(Col, Row)) return;
  ShowInplaceEdit();
}

void TExtStringGrid::EditTried() {
  if (!OnEditRefused || !EditsCells() || SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  if (IsFixed(Col, Row)) return;
  const TGridCoord base = BaseCell(RealCol(), Row);
  if (HasCheckOrRadio(base.X, base.Y)) return;
  bool canEdit = true;
  CanEditCell(base.X, base.Y, canEdit);
  if (!canEdit) OnEditRefused(base.Y, base.X);
}

void TExtStringGrid::ShowEditor(QKeyEvent* typed) {
  // A special editor already there stays as it is.
  if (EditorShown && !IsTextType(EditorType) && !inplaceOpen_) return;
  if (inplaceOpen_) {
    inplace_->Control()->setFocus();
    if (typed) QCoreApplication::sendEvent(inplace_->Control(), typed);
    PendingChar = 0;
    return;
  }
  if (!CanEditShow()) {
    PendingChar = 0;
    return;
  }
  OpenTextEditor(typed);
}

void TExtStringGrid::OpenTextEditor(QKeyEvent* typed) {
  const TGridCoord base = BaseCell(RealCol(), Row);
  const QModelIndex index = model_->index(base.Y, base.X);
  if (!EditActive) BeginCellEdit(Col, Row);
  EditActive = true;
  loadingEditor_ = true;
  const bool opened = edit(index, QAbstractItemView::AllEditTriggers, nullptr);
  loadingEditor_ = false;
  inplaceOpen_ = opened && inplace_ != nullptr;
  if (!inplaceOpen_) {
    CellEditing = false;
    EditorShown = false;
  } else if (typed) {
    // The key meets the text as focusing the editor leaves it, whether or not the
    // window is active.
    if (Navigation.EditSelectAll)
      inplace_->SelectAll();
    else
      inplace_->CaretToEnd();
    QCoreApplication::sendEvent(inplace_->Control(), typed);
  }
  PendingChar = 0;
  viewport()->update();
}

QWidget* TExtStringGrid::CreateInplaceEditor(QWidget* parent) {
  if (!inplace_) {
    inplace_ = new TExtInplaceEdit(*this, parent);
  } else if (inplace_->parentWidget() != parent) {
    inplace_->setParent(parent);
  }
  inplace_->CreateWindowFor(IsTextType(EditorType) ? EditorType : edNormal);
  return inplace_;
}

bool TExtStringGrid::IsInplaceEditor(const QObject* o) const { return inplace_ && o == inplace_; }

void TExtStringGrid::LoadInplaceEditor() {
  if (!inplace_) return;
  const int real = RealCol();
  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  GetCellAlignments(real, Row, h, v);
  inplace_->SetVAlign(h == taRightJustify);
  // The editor takes the colours and the font the cell paints with.
  const TCellDrawColors d = GetCellDrawColors(Col, Row, gdFocused, false);
  QWidget* control = inplace_->Control();
  QPalette p = control->palette();
  p.setColor(QPalette::Base, Q(d.Brush.Color));
  p.setColor(QPalette::Text, Q(d.Font.Color));
  control->setPalette(p);
  control->setFont(ToQFont(d.Font));
  inplace_->SetText(QString::fromStdString(GetEditText(Col, Row)));
  inplace_->SetModified(false);
  inplace_->MarkLoaded();
  inplace_->AllowLookup = true;
}

void TExtStringGrid::PlaceInplaceEditor() {
  if (!inplace_ || SelectionParked()) return;
  const TRect r = CellRectEx(Col, Row);
  const QPoint at = QPoint(r.Left, r.Top) + ClientOrigin() - viewport()->geometry().topLeft();
  inplace_->setGeometry(at.x(), at.y(), std::max(r.Width() - 1, 0), std::max(r.Height() - 1, 0));
}

void TExtStringGrid::ShowSpecialEditor(int col, int row) {
  CellEditing = true;
  if (!EditActive) BeginCellEdit(col, row);
  EditActive = true;
  if (EditorType == edCustom) {
    if (EditLink) EditLink->StartEdit(this, col, row);
    EditorShown = true;
    PendingChar = 0;
    return;
  }
  if (EditorType == edRichEdit) {
    ShowRichEditor(col, row);
  } else if (IsComboType(EditorType)) {
    const TRect r = CellRectEx(col, row);
    const int w = std::max(r.Width() - 1, 0);
    const int h = std::max(r.Height() - 1, 0);
    const QPoint at = QPoint(r.Left, r.Top) + ClientOrigin() - viewport()->geometry().topLeft();
    const TCellDrawColors colors = GetCellDrawColors(col, row, gdFocused, false);
    const std::string text = GetEditText(col, row);
    TGridCombo& c = *combo_;
    {
      // Set up by the grid, not chosen by the user: nothing is reported.
      const QSignalBlocker quiet(&c);
      c.resize(0, 0);
      c.move(at);
      c.setEnabled(true);
      c.hidePopup();
      c.SetStyle(EditorType == edComboList ? csDropDownList : csDropDown);
      c.setGeometry(at.x(), at.y(), w, h);
      if (EditorType == edComboList && c.count() > 0) {
        int i = c.findText(QString::fromStdString(text), Qt::MatchFixedString);
        if (i < 0) i = DefaultComboIndex >= 0 && DefaultComboIndex < c.count() ? DefaultComboIndex : 0;
        c.setCurrentIndex(i);
      }
      c.SetText(text);
      c.SetColor(colors.Brush.Color);
      c.IsWinXP = IsWinXP;
      const bool flat = Look == glSoft || Look == glQBX || Look == glXP;
      c.SetFlat(flat);
      c.SetEtched(flat);
      c.LookupActive = true;
    }
    c.show();
    c.raise();
    if (Navigation.AutoComboDropSize) c.SizeDropDown();
    c.setFocus(Qt::OtherFocusReason);
    if (QLineEdit* edit = c.lineEdit()) edit->selectAll();
    if (MouseActions.DirectComboDrop) c.showPopup();
    if (PendingChar != 0) {
      // The key that started the edit is the editor's first.
      const QString typed = QString::fromUcs4(&PendingChar, 1);
      QWidget* target = c.lineEdit() ? static_cast<QWidget*>(c.lineEdit()) : static_cast<QWidget*>(&c);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
      QCoreApplication::sendEvent(target, &press);
      QCoreApplication::sendEvent(target, &release);
    }
  } else {
    specials_->Show(EditorType, col, row);
  }
  EditorShown = true;
  PendingChar = 0;
  // Where the editor sits on its cell, kept as the cell moves.
  if (QWidget* editor = IsComboType(EditorType) ? combo_ : specials_->Editor(EditorType)) {
    const TRect r = CellRectEx(col, row);
    specialOffset_ = editor->pos() - (QPoint(r.Left, r.Top) + ClientOrigin() - viewport()->geometry().topLeft());
  }
}

// ---- Ending an edit

void TExtStringGrid::HideControl(QWidget* control) {
  const QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == control || control->isAncestorOf(focus))) {
    ++closing_;
    setFocus(Qt::OtherFocusReason);
    --closing_;
  }
  control->hide();
  control->setEnabled(false);
}

void TExtStringGrid::WriteBackSpecialEditor(int col, int row) {
  const int real = DisplayToRealColumn(col);
  PendingChar = 0;
  writingBack_ = true;
  try {
    if (EditorType == edCustom && EditLink) EditLink->EndEdit();
    if (EditorType == edRichEdit) {
      WriteBackRichEditor(real, row);
    } else if (IsComboType(EditorType)) {
      if (EditorShown && combo_->isVisible() && real >= 0 && real < StoredColCount() && row >= 0 &&
          row < RowCount()) {
        SetEditedCellText(real, row, combo_->Text());
      }
      HideControl(combo_);
    } else {
      specials_->WriteBack(EditorType, real, row);
    }
  } catch (...) {
    writingBack_ = false;
    EditorShown = false;
    throw;
  }
  writingBack_ = false;
  EditorShown = false;
  CellEditing = inplaceOpen_;
  viewport()->update();
  RunGuarded([this] { EditingDone(); });
}

void TExtStringGrid::CloseSpecialEditor() {
  if (!EditorShown || IsTextType(EditorType)) return;
  PendingChar = 0;
  QWidget* editor = IsComboType(EditorType) ? combo_ : specials_->Editor(EditorType);
  if (editor && editor->isVisible()) HideControl(editor);
  EditorShown = false;
  CellEditing = inplaceOpen_;
  viewport()->update();
  RunGuarded([this] { EditingDone(); });
}

void TExtStringGrid::HideSpecialEditor() {
  if (!EditorShown || specialClosing_) return;
  specialClosing_ = true;
  try {
    CloseTextEditor(true);
    WriteBackSpecialEditor(Col, Row);
  } catch (...) {
    specialClosing_ = false;
    throw;
  }
  specialClosing_ = false;
  // The current cell is checked again: the value written back is validated.
  if (!Approving() && !SelectionParked() && IndexOf(Col, Row).isValid()) ApproveCellSelection(Col, Row);
}

void TExtStringGrid::scrollContentsBy(int dx, int dy) {
  // A scroll ends no edit: the editors, children of the viewport, move with their
  // cell, and what they hold is stored only when the edit ends.
  QTableView::scrollContentsBy(dx, dy);
  RepaintFooter();
  RepaintFixedBackground(dx, dy);
  RunGuarded([this] { PlaceCellControls(); });
}

void TExtStringGrid::updateEditorGeometries() {
  QTableView::updateEditorGeometries();
  PlaceSpecialEditor();
}

void TExtStringGrid::PlaceSpecialEditor() {
  if (!combo_ || !specials_) return;  // the grid is going
  if (!EditorShown || IsTextType(EditorType) || SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  QWidget* editor = IsComboType(EditorType) ? combo_ : specials_->Editor(EditorType);
  if (!editor || !editor->isVisible()) return;
  // The editor keeps its place on the cell as the cell moves (columns sized, the
  // view resized).
  const TRect r = CellRectEx(Col, Row);
  const QPoint cell = QPoint(r.Left, r.Top) + ClientOrigin() - viewport()->geometry().topLeft();
  editor->move(cell + specialOffset_);
}

void TExtStringGrid::EditorFocusLost() {
  if (closing_ > 0 || specialClosing_ || focusLostPending_) return;
  focusLostPending_ = true;
  // Once the focus change is over: a question the ending asks, or a refused value
  // reopening its editor, must not meet a focus change half made.
  QTimer::singleShot(0, this, [this] {
    focusLostPending_ = false;
    if (!KeyboardLeftEdit(Qt::OtherFocusReason, QApplication::focusWidget(), this)) return;
    RunGuarded([this] { EndEdit(); });
  });
}

bool TExtStringGrid::EndEdit() {
  if (!EditorVisible() || Validating || Approving() || closing_ > 0 || specialClosing_ || writingBack_ ||
      SelectionParked() || !IndexOf(Col, Row).isValid())
    return true;
  bool stored = true;
  if (inplaceOpen_) {
    stored = inplace_->CommitAndValidate();
    if (stored) CloseTextEditor(true);
  } else if (EditorShown && IsComboType(EditorType)) {
    stored = StoreComboText();
    if (stored) CloseSpecialEditor();
  } else {
    // Every other editor writes its value back; the cell's check then validates it.
    HideSpecialEditor();
    stored = !EditorVisible();
  }
  // A refused value keeps the user on it: its editor takes the keyboard back.
  if (!stored) FocusOpenEditor();
  return stored;
}

bool TExtStringGrid::StoreComboText() {
  const std::string typed = combo_->Text();
  SetCurrentCellText(typed);
  const bool valid = ValidateCell(typed);
  if (!combo_->isVisible()) return valid;  // the handler ended the edit
  const QString cell = QString::fromStdString(GetCurrentCellText());
  if (QLineEdit* edit = combo_->lineEdit()) {
    edit->setText(cell);
    edit->setCursorPosition(static_cast<int>(cell.size()));
  } else {
    combo_->SetText(cell.toStdString());
  }
  if (!valid) combo_->update();
  return valid;
}

void TExtStringGrid::FocusOpenEditor() {
  if (closing_ > 0 || specialClosing_ || SelectionParked()) return;
  QWidget* editor = nullptr;
  if (inplaceOpen_) {
    editor = inplace_->Control();
  } else if (EditorShown && !IsTextType(EditorType)) {
    editor = IsComboType(EditorType) ? combo_ : specials_->Editor(EditorType);
  }
  if (editor && editor->isVisible() && editor->isEnabled()) editor->setFocus(Qt::OtherFocusReason);
}

void TExtStringGrid::CloseTextEditor(bool commit) {
  if (!inplaceOpen_) return;
  if (commit) {
    CommitEditorText();
  } else {
    inplace_->SetModified(false);
  }
  inplaceOpen_ = false;
  ++closing_;
  QTableView::closeEditor(inplace_, QAbstractItemDelegate::NoHint);
  --closing_;
  if (EditorShown && IsTextType(EditorType)) EditorShown = false;
  CellEditing = EditorShown;
  viewport()->update();
}

void TExtStringGrid::HideEditor() { CloseTextEditor(true); }

void TExtStringGrid::HideInplaceEditor() { CloseTextEditor(false); }

void TExtStringGrid::CommitEditorText() {
  if (!inplaceOpen_) return;
  if (!inplace_->Modified()) {
    // Nothing to store, nothing refused: for the window, the edit was taken back (a
    // refusal's reason about the text it put back goes).
    EditDropped();
    return;
  }
  inplace_->SetModified(false);
  if (SelectionParked() || !IndexOf(Col, Row).isValid()) return;
  SetEditText(Col, Row, inplace_->Text().toStdString());
}

bool TExtStringGrid::InplaceEditorFocused() const { return inplaceOpen_ && inplace_->Focused(); }

bool TExtStringGrid::EditorVisible() const {
  return inplaceOpen_ ||
         (EditorShown && (combo_->isVisible() || specials_->AnyVisible() || (richInplace_ && richInplace_->isVisible())));
}

void TExtStringGrid::ForceCurrentCell(int col, int row) {
  CellStore::ForceCurrentCell(col, row);
  const QModelIndex index = IndexOf(col, row);
  if (!index.isValid()) return;
  syncing_ = true;
  selection_->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

// ---- The view's side of the text editor

void TExtStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (!inplace_ || editor != inplace_) {
    QTableView::closeEditor(editor, hint);
    return;
  }
  if (!inplaceOpen_) {
    ++closing_;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    --closing_;
    return;
  }
  // The view ends the edit: its value is validated first, and a refused value keeps
  // the editor open on its cell.
  if (EditActive && !Validating && !Approving()) {
    CommitEditorText();
    bool valid = false;
    RunGuarded([&] { valid = ValidateCell(GetCurrentCellText()); });
    if (!valid) return;
  }
  CloseTextEditor(true);
}

void TExtStringGrid::commitData(QWidget* editor) {
  if (inplace_ && editor == inplace_) {
    CommitEditorText();
    return;
  }
  QTableView::commitData(editor);
}

void TExtStringGrid::reset() {
  savedEditor_ = {};
  if (inplaceOpen_) {
    savedEditor_ = {true, inplace_->Focused(), inplace_->Modified(), inplace_->Text()};
    if (savedEditor_.focused) {
      ++closing_;
      setFocus(Qt::OtherFocusReason);
      --closing_;
    }
    inplaceOpen_ = false;
  }
  ++closing_;
  QTableView::reset();
  --closing_;
}

void TExtStringGrid::RestoreEditorAfterReset() {
  if (!savedEditor_.open) return;
  const SavedEditor saved = savedEditor_;
  savedEditor_ = {};
  if (SelectionParked() || !IndexOf(Col, Row).isValid()) {
    if (EditorShown && IsTextType(EditorType)) EditorShown = false;
    CellEditing = EditorShown;
    return;
  }
  const TGridCoord base = BaseCell(RealCol(), Row);
  loadingEditor_ = true;
  inplaceOpen_ = edit(model_->index(base.Y, base.X), QAbstractItemView::AllEditTriggers, nullptr) && inplace_;
  loadingEditor_ = false;
  if (!inplaceOpen_) return;
  inplace_->SetText(saved.text);
  inplace_->SetModified(saved.modified);
  inplace_->CaretToEnd();
  if (saved.focused) inplace_->Control()->setFocus();
}

// ---- Keys the editors hand back

void TExtStringGrid::EditorKeyExit(int key, TShiftState shift) {
  handBack_ = true;
  const bool alwaysEdit = Navigation.AlwaysEdit;
  try {
    HideSpecialEditor();
    if (key == VK_TAB || (key >= VK_LEFT && key <= VK_DOWN)) HandleKeyStroke(key, shift);
    Navigation.AlwaysEdit = false;
    setFocus(Qt::OtherFocusReason);
    if (key == VK_RETURN) AdvanceOnEnter(Col, Row, true, false, false);
  } catch (...) {
    Navigation.AlwaysEdit = alwaysEdit;
    handBack_ = false;
    throw;
  }
  Navigation.AlwaysEdit = alwaysEdit;
  handBack_ = false;
}

void TExtStringGrid::EditorEnter() {
  CloseTextEditor(true);
  setFocus(Qt::OtherFocusReason);
  AdvanceOnEnter(Col, Row, true, false, false);
}

void TExtStringGrid::EditorEscape() {
  RestoreEditedCell();
  CloseTextEditor(false);
  // The edit is over: leaving the cell later validates nothing.
  if (EditActive) BeginCellEdit(Col, Row);
  setFocus(Qt::OtherFocusReason);
  EditDropped();
}

void TExtStringGrid::EditDropped() {
  if (!OnEditDropped || SelectionParked()) return;
  const int row = Row;
  const int col = RealCol();
  RunGuarded([&] { OnEditDropped(row, col); });
}

void TExtStringGrid::EscapeComboEditor() {
  PendingChar = 0;
  {
    // The choice goes back quietly: nothing was chosen.
    const QSignalBlocker quiet(combo_);
    const int i = combo_->findText(QString::fromStdString(EditOrigText), Qt::MatchFixedString);
    if (i >= 0) combo_->setCurrentIndex(i);
    combo_->SetText(EditOrigText);
  }
  if (EditorShown) HideControl(combo_);
  EditorShown = false;
  CellEditing = inplaceOpen_;
  // The edit is over: leaving the cell later validates nothing.
  EditActive = false;
  BeginCellEdit(Col, Row);
  setFocus(Qt::OtherFocusReason);
  viewport()->update();
  EditDropped();
}

void TExtStringGrid::WalkOutOfEditor(bool forward) {
  CloseTextEditor(true);
  setFocus(Qt::OtherFocusReason);
  const TExtanceDirection direction = Navigation.AdvanceDirection;
  Navigation.AdvanceDirection = adLeftRight;
  try {
    AdvanceOnEnter(Col, Row, forward, true, true);
  } catch (...) {
    Navigation.AdvanceDirection = direction;
    throw;
  }
  Navigation.AdvanceDirection = direction;
}

void TExtStringGrid::FocusNextControl(bool forward) { QWidget::focusNextPrevChild(forward); }

bool TExtStringGrid::OwnsFocusWidget(const QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

void TExtStringGrid::EditCaretMoved(const std::string&, const QPoint&, int) {}

// ---- The combo editor's notifications

void TExtStringGrid::ComboSelectionChanged(int index) {
  const std::string text = index >= 0 ? combo_->itemText(index).toStdString() : std::string();
  RunGuarded([&] {
    if (OnComboChange) OnComboChange(RealCol(), Row, index, text);
    if (OnComboObjectChange) OnComboObjectChange(RealCol(), Row, index, text, nullptr);
  });
}

void TExtStringGrid::ComboEditChanged() {
  RunGuarded([&] {
    if (OnComboChange) OnComboChange(RealCol(), Row, -1, combo_->Text());
  });
}

void TExtStringGrid::ComboClosedUp() {
  RunGuarded([&] {
    if (OnComboCloseUp) OnComboCloseUp(Row, RealCol());
  });
}

void TExtStringGrid::ComboWheelStep(int index, const std::string& text) {
  RunGuarded([&] {
    if (OnComboChange) OnComboChange(RealCol(), Row, index, text);
    if (OnComboObjectChange) OnComboObjectChange(RealCol(), Row, index, text, nullptr);
  });
}

}  // namespace tarv::grid
