#include "grid/grid_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "grid/ext_string_grid.h"
#include "grid/key_codes.h"
#include "platform/qt/qt_focus.h"

namespace tarv::grid {
namespace {

constexpr int kWheelNotch = 120;
constexpr int kLookupTail = 255;  // at most this much of an item completes a text

bool IsKeyEvent(const QEvent* e) { return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease; }

}  // namespace

int SizeDropDownWidth(int width, int dropDownCount, const std::vector<int>& itemWidths) {
  const bool scrolling = static_cast<int>(itemWidths.size()) > dropDownCount;
  for (int tw : itemWidths) {
    if (scrolling) {
      if (width - 25 < tw) width = tw + 25;
    } else if (width - 5 < tw) {
      width = tw + 8;
    }
  }
  return width;
}

TGridCombo::TGridCombo(TExtStringGrid& grid, QWidget* parent) : TESGComboBox(parent), grid_(&grid) {
  SetButtonWidth(16);
  view()->installEventFilter(this);
  if (QLineEdit* edit = lineEdit()) edit->installEventFilter(this);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (isVisible()) grid_->ComboSelectionChanged(index);
  });
}

bool TGridCombo::EditorOwns(const QWidget* w) const {
  return w && (w == this || isAncestorOf(w) || w == view() || view()->isAncestorOf(w) ||
               w == view()->window());
}

void TGridCombo::SizeDropDown() {
  const QFontMetrics fm(grid_->GridFont());
  std::vector<int> widths;
  widths.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) widths.push_back(fm.horizontalAdvance(itemText(i)));
  SetDropWidth(SizeDropDownWidth(width(), DropDownCount(), widths));
}

// ---- Completion

void TGridCombo::DoLookup() {
  if (!LookupActive || !grid_->Lookup) return;
  QLineEdit* edit = lineEdit();
  if (!edit) return;  // a drop-down list has no caret to complete at
  const QString text = edit->text();
  const int caret = edit->cursorPosition();
  // Nothing typed, nothing to complete.
  if (caret <= 0) return;
  const bool exact = grid_->LookupCaseSensitive;
  const QString prefix = exact ? text.left(caret) : text.left(caret).toUpper();
  const auto complete = [&](const QString& item) {
    const QString completed = text.left(caret) + item.mid(caret).left(kLookupTail);
    edit->setText(completed);
    edit->setSelection(caret, static_cast<int>(completed.size()) - caret);
  };
  for (int i = 0; i < count(); ++i) {
    const QString item = itemText(i);
    if ((exact ? item : item.toUpper()).startsWith(prefix)) {
      {
        // Chosen by the completion, not by the user: no change is reported.
        const QSignalBlocker quiet(this);
        setCurrentIndex(i);
      }
      complete(item);
      LookupIndex = i;
      LookupChanged = true;
      return;
    }
  }
  for (std::size_t i = 0; i < grid_->LookupItems.size(); ++i) {
    const QString item = QString::fromStdString(grid_->LookupItems[i]);
    if ((exact ? item : item.toUpper()).startsWith(prefix)) {
      complete(item);
      LookupIndex = static_cast<int>(i);
      LookupChanged = true;
      return;
    }
  }
}

// ---- Keys

bool TGridCombo::IsHandledKey(int key, Qt::KeyboardModifiers modifiers) const {
  if (key == VK_DOWN && (modifiers & Qt::AltModifier)) return false;  // the list opens
  if (Style() == csDropDownList || DroppedDown()) {
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT;
  }
  // End stays in the edit field: it moves the caret and leaves no cell.
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
         key == VK_UP || key == VK_DOWN;
}

bool TGridCombo::KeyDown(QKeyEvent* event) {
  Forced = false;
  const int key = VirtualKey(event);
  LookupActive = key != VK_BACK && key != VK_DELETE;
  if (!IsHandledKey(key, event->modifiers())) return false;
  if (DroppedDown()) {
    // The list closes first; Enter and Tab take its highlighted item.
    if (key == VK_RETURN || key == VK_TAB) {
      const QModelIndex highlighted = view()->currentIndex();
      if (highlighted.isValid()) setCurrentIndex(highlighted.row());
    }
    hidePopup();
  }
  HandleKey(key, ShiftOf(event->modifiers()));
  if (key == VK_RETURN && OnReturnKey) OnReturnKey();
  return true;
}

void TGridCombo::HandleKey(int key, int shift) {
  TExtStringGrid& g = *grid_;
  if (key == VK_ESCAPE) {
    // Esc drops what was typed or chosen: the cell, and whatever the application
    // computes from it, stay as the edit found them.
    g.EscapeComboEditor();
    return;
  }
  if (key != VK_TAB && key != VK_RETURN) {
    // An arrow or a page key ends the edit only where it leaves the cell: the move
    // stores the value, or refuses it and stays; at the grid's edge nothing happens.
    g.HandleKeyStroke(key, static_cast<TShiftState>(shift));
    if (!isVisible()) g.setFocus(Qt::OtherFocusReason);
    return;
  }
  const bool valid = g.StoreComboText();
  if (!isVisible() || !valid) return;  // the handler ended the edit, or it stays open on its cell
  // The value is stored (as the handler may have changed it): the editor closes
  // without writing its own text again.
  g.CloseSpecialEditor();
  if (key == VK_TAB) {
    g.setFocus(Qt::TabFocusReason);
    g.TabMove((shift & ssShift) != 0);
    return;
  }
  g.EditorKeyExit(key, static_cast<TShiftState>(shift));
}

void TGridCombo::KeyUp(QKeyEvent*) { DoLookup(); }

void TGridCombo::keyPressEvent(QKeyEvent* event) {
  if (KeyDown(event)) {
    event->accept();
    return;
  }
  const int key = VirtualKey(event);
  if (key == VK_RETURN || key == VK_TAB) return;  // never typed into the combo
  TESGComboBox::keyPressEvent(event);
}

void TGridCombo::keyReleaseEvent(QKeyEvent* event) {
  if (VirtualKey(event) != VK_RETURN) TESGComboBox::keyReleaseEvent(event);
  KeyUp(event);
}

bool TGridCombo::event(QEvent* event) {
  // Tab and Shift+Tab are keys of the editor (to the next cell), not focus moves.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && KeyDown(key)) return true;
  }
  return TESGComboBox::event(event);
}

bool TGridCombo::eventFilter(QObject* watched, QEvent* event) {
  const bool edit = lineEdit() && watched == lineEdit();
  const bool list = watched == view();
  if ((edit || list) && IsKeyEvent(event)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
      if (KeyDown(key)) return true;
      if (edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
    } else if (edit) {
      // The edit field does nothing with a key-up: the completion may run first.
      KeyUp(key);
      return VirtualKey(key) == VK_RETURN;
    }
  }
  if (edit && event->type() == QEvent::FocusIn) FocusIn();
  if (edit && event->type() == QEvent::FocusOut) FocusOut(static_cast<QFocusEvent*>(event));
  return TESGComboBox::eventFilter(watched, event);
}

// ---- Wheel

void TGridCombo::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheelRest_ += event->angleDelta().y();
  while (wheelRest_ <= -kWheelNotch || wheelRest_ >= kWheelNotch) {
    const bool towardUser = wheelRest_ < 0;
    wheelRest_ += towardUser ? kWheelNotch : -kWheelNotch;
    {
      const QSignalBlocker quiet(this);
      // Past the last item the selection stays on it.
      if (towardUser && ItemIndex() + 1 < count()) setCurrentIndex(ItemIndex() + 1);
      if (!towardUser && ItemIndex() > 0) setCurrentIndex(ItemIndex() - 1);
    }
    grid_->ComboWheelStep(ItemIndex(), currentText().toStdString());
  }
}

// ---- Focus

void TGridCombo::focusInEvent(QFocusEvent* event) {
  TESGComboBox::focusInEvent(event);
  FocusIn();
}

void TGridCombo::focusOutEvent(QFocusEvent* event) {
  TESGComboBox::focusOutEvent(event);
  FocusOut(event);
}

void TGridCombo::FocusIn() {
  QLineEdit* edit = lineEdit();
  if (!grid_->CaretPositioningPending || !edit) return;
  const QPoint at = edit->mapFromGlobal(QCursor::pos());
  if (!edit->rect().contains(at)) return;
  edit->setCursorPosition(edit->cursorPositionAt(at));
  edit->deselect();
  grid_->CaretPositioningPending = false;
}

void TGridCombo::FocusOut(QFocusEvent* event) {
  // Opening the list, a menu or the editor's own parts keep the edit; the keyboard
  // gone to another control or window ends it.
  QWidget* now = QApplication::focusWidget();
  if (EditorOwns(now) || !isVisible() || !KeyboardLeftEdit(event->reason(), now, grid_)) return;
  const QString text = QString::fromStdString(Text());
  if (grid_->LookupHistory && !text.isEmpty() && findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    addItem(text);
  }
  grid_->EditorFocusLost();
}

void TGridCombo::hidePopup() {
  const bool wasDropped = DroppedDown();
  TESGComboBox::hidePopup();
  if (wasDropped && isVisible()) grid_->ComboClosedUp();
}

}  // namespace tarv::grid
