#pragma once
// The grid's own in-place text editor: the text types' character filters, a length
// limit, the keypad decimal, completion from the grid's lookup list, leaving the
// cell with Esc, Tab, Up, Down and Enter after validation, and the clipboard events.
// The window is a multi-line edit (it wraps with WordWrap and takes line breaks),
// or a one-line password edit for edPassword; "creating the window" makes the one
// the edit needs.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "grid/core/cell_properties.h"

class QKeyEvent;
class QFocusEvent;
class QMenu;

namespace tarv::grid {

class TExtStringGrid;
class TExtInplaceEdit;

// The two windows the editor can have; they hand their keys, focus changes,
// pastes and double clicks to the editor.
class InplaceMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  InplaceMemo(TExtInplaceEdit& owner, QWidget* parent);
  void SetFormattingRect(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  TExtInplaceEdit& owner_;
};

class InplaceLine : public QLineEdit {
  Q_OBJECT

 public:
  InplaceLine(TExtInplaceEdit& owner, QWidget* parent);
  QRect CaretRect() const { return cursorRect(); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  TExtInplaceEdit& owner_;
};

class TExtInplaceEdit : public QWidget {
  Q_OBJECT

 public:
  TExtInplaceEdit(TExtStringGrid& grid, QWidget* parent);

  TExtStringGrid* Grid;
  // Maximum number of characters; 0 or less: none. At window creation 0 becomes
  // the grid's MaxEditLength.
  short LengthLimit = 0;
  // Cleared by Backspace and Delete, set again by any other key but Enter and the
  // arrows: completion runs only while it is set.
  bool AllowLookup = true;

  // Right-aligned text; writing it recreates the window.
  bool VAlign() const { return valign_; }
  void SetVAlign(bool value);
  // Copied from the grid at window creation; writing it recreates the window.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // Makes the window for an edit of `type` (the password window for edPassword).
  void CreateWindowFor(TEditorType type);
  TEditorType EditType() const { return type_; }
  // The one-line or the multi-line window.
  QWidget* Control() const;
  bool IsPasswordWindow() const { return line_ != nullptr; }

  QString Text() const;
  // Loads a text; it does not count as typed.
  void SetText(const QString& text);
  int SelStart() const;
  int SelLength() const;
  QString SelText() const;
  void SetSelection(int start, int length);
  void SelectAll();
  void CaretToEnd();
  // The user changed the text since it was loaded or written into the cell.
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  bool Focused() const;
  // The editor shows the current cell's text: all selected with EditSelectAll,
  // else the caret at its end.
  void ShowCellText();
  // A cell's text was loaded: the editor's next focus-in selects it all with
  // EditSelectAll (a later one keeps the caret where the user left it).
  void MarkLoaded() { freshlyLoaded_ = true; }

  // One typed character through the length limit and the type's filter.
  void TypeChar(QChar ch, bool keypad);
  // The clipboard operations, with their events and checks.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Pastes `clip` as PasteFromClipboard does with the clipboard's text.
  void PasteText(const QString& clip);
  void DoLookup();

  // What the windows hand over.
  bool KeyDown(QKeyEvent* e);
  // False for a key-up that ends in the window (Left and Right).
  bool KeyUpGoesOn(QKeyEvent* e) const;
  void KeyUp(QKeyEvent* e);
  void FocusIn();
  void FocusOut(QFocusEvent* e);
  void DoubleClick();
  void ContextMenu(QMenu* menu, const QPoint& globalPos);
  // Tab and Shift+Tab store the edit and move to the next or previous cell.
  bool TabKey(QKeyEvent* e);
  // Validates what the editor hands over, as Enter does; a refusal shows the cell's
  // text again. True when accepted.
  bool CommitAndValidate();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Recreate();
  void Insert(const QString& text);
  bool OnFirstLine() const;
  int Caret() const;
  void Beep();

  TExtStringGrid& grid_;
  InplaceMemo* memo_ = nullptr;
  InplaceLine* line_ = nullptr;
  TEditorType type_ = edNormal;
  bool valign_ = false;
  bool wordWrap_ = true;
  bool modified_ = false;
  bool loading_ = false;
  bool freshlyLoaded_ = false;
};

}  // namespace tarv::grid
