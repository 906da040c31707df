/*
 * Edits a grid cell's text in place. TExtInplaceEdit hosts one child, a line edit for passwords
 * and a memo for the other types, and the child hands its keys, focus changes, pastes and menu to
 * it. A key press goes to KeyDown first, which moves, commits or sends characters through
 * TypeChar; what it declines goes to Qt. The release then runs KeyUp for lookup completion and
 * sizing. Text is stored through the grid by CommitAndValidate, and loading_ keeps text set by the
 * program from counting as the user's change in modified_. Exceptions met while handling keys,
 * pastes or focus loss go to the grid's ReportError instead of into Qt's event loop.
 */
#include "grid/inplace_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <exception>

#include "grid/core/spin_rules.h"
#include "grid/core/text_routines.h"
#include "grid/core/text_values.h"
#include "grid/ext_string_grid.h"
#include "grid/key_codes.h"
#include "platform/cp1251.h"
#include "platform/qt/qt_focus.h"

namespace tarv::grid {
namespace {

constexpr int kEditLookupTail = 255;  // at most this much of an item completes a text

// The types whose Enter may be a line break.
bool TakesLineFeeds(TEditorType t) {
  return t == edNormal || t == edCapital || t == edMixedCase || t == edLowerCase || t == edUpperCase;
}

QString Upper(const QString& s) { return QString::fromStdString(UpperCaseUtf8(s.toStdString())); }
QString Lower(const QString& s) { return QString::fromStdString(LowerCaseUtf8(s.toStdString())); }
QString MixedCase(const QString& s) { return QString::fromStdString(CapitalizeName(s.toStdString())); }

// The grid's password character instead of the style's.
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(char ch) : ch_(ch) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // The cast keeps codes above 127 positive: 0xB7 gives 183, where a signed char would give -73.
    if (hint == QStyle::SH_LineEdit_PasswordCharacter) return static_cast<unsigned char>(ch_);
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

 private:
  char ch_;
};

// The standard menu's clipboard entries go through the editor's checks.
void RouteClipboardActions(QMenu* menu, TExtInplaceEdit& editor) {
  // Entries are recognised by Qt's object names, as their captions are translated. Others, such as
  // undo, keep their behaviour.
  for (QAction* a : menu->actions()) {
    const QString name = a->objectName();
    void (TExtInplaceEdit::*op)() = nullptr;
    if (name == QLatin1String("edit-cut")) op = &TExtInplaceEdit::CutToClipboard;
    if (name == QLatin1String("edit-copy")) op = &TExtInplaceEdit::CopyToClipboard;
    if (name == QLatin1String("edit-paste")) op = &TExtInplaceEdit::PasteFromClipboard;
    if (!op) continue;
    // Without this Qt's own slot would run as well, and the text would be copied or pasted past
    // the grid's handlers.
    a->disconnect();
    QObject::connect(a, &QAction::triggered, &editor, op);
  }
}

// Shift+Tab arrives from Qt as Key_Backtab.
bool IsTabKey(const QKeyEvent* e) { return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab; }

}  // namespace

// ---- The windows

InplaceMemo::InplaceMemo(TExtInplaceEdit& owner, QWidget* parent) : QPlainTextEdit(parent), owner_(owner) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAcceptDrops(false);
  // No margin of the document's own, so the inset comes from SetFormattingRect alone.
  document()->setDocumentMargin(0);
}

bool InplaceMemo::event(QEvent* e) {
  // Caught here because QWidget::event uses Tab to move the focus before keyPressEvent would see
  // it.
  if (e->type() == QEvent::KeyPress && IsTabKey(static_cast<QKeyEvent*>(e))) {
    return owner_.TabKey(static_cast<QKeyEvent*>(e));
  }
  return QPlainTextEdit::event(e);
}

void InplaceMemo::keyPressEvent(QKeyEvent* e) {
  // True from KeyDown means the key is used up; false leaves it to the memo's own editing.
  if (!owner_.KeyDown(e)) QPlainTextEdit::keyPressEvent(e);
}

void InplaceMemo::keyReleaseEvent(QKeyEvent* e) {
  if (!owner_.KeyUpGoesOn(e)) return;
  // The memo finishes the key first, so KeyUp sees the final text and caret.
  QPlainTextEdit::keyReleaseEvent(e);
  owner_.KeyUp(e);
}

void InplaceMemo::focusInEvent(QFocusEvent* e) {
  // The base class goes first, so that the selection or caret FocusIn sets is the one that stays.
  QPlainTextEdit::focusInEvent(e);
  owner_.FocusIn();
}

void InplaceMemo::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  owner_.FocusOut(e);
}

void InplaceMemo::mouseDoubleClickEvent(QMouseEvent* e) {
  QPlainTextEdit::mouseDoubleClickEvent(e);
  owner_.DoubleClick();
}

// ContextMenu takes over the new menu and deletes it.
void InplaceMemo::contextMenuEvent(QContextMenuEvent* e) { owner_.ContextMenu(createStandardContextMenu(), e->globalPos()); }

bool InplaceMemo::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

// Reached by the memo's own ways of inserting too, so these texts pass the checks of PasteText as
// well.
void InplaceMemo::insertFromMimeData(const QMimeData* source) {
  if (source->hasText()) owner_.PasteText(source->text());
}

InplaceLine::InplaceLine(TExtInplaceEdit& owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {
  setFrame(false);
  setAcceptDrops(false);
}

bool InplaceLine::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress && IsTabKey(static_cast<QKeyEvent*>(e))) {
    return owner_.TabKey(static_cast<QKeyEvent*>(e));
  }
  return QLineEdit::event(e);
}

void InplaceLine::keyPressEvent(QKeyEvent* e) {
  if (!owner_.KeyDown(e)) QLineEdit::keyPressEvent(e);
}

void InplaceLine::keyReleaseEvent(QKeyEvent* e) {
  if (!owner_.KeyUpGoesOn(e)) return;
  QLineEdit::keyReleaseEvent(e);
  owner_.KeyUp(e);
}

void InplaceLine::focusInEvent(QFocusEvent* e) {
  // QLineEdit may select its whole text on gaining the focus, as after Tab; FocusIn comes later
  // and has the last word.
  QLineEdit::focusInEvent(e);
  owner_.FocusIn();
}

void InplaceLine::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  owner_.FocusOut(e);
}

void InplaceLine::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  owner_.DoubleClick();
}

void InplaceLine::contextMenuEvent(QContextMenuEvent* e) { owner_.ContextMenu(createStandardContextMenu(), e->globalPos()); }

// ---- The editor

TExtInplaceEdit::TExtInplaceEdit(TExtStringGrid& grid, QWidget* parent)
    : QWidget(parent), Grid(&grid), grid_(grid) {
  setObjectName(QStringLiteral("InplaceEditor"));
  setAutoFillBackground(false);
  // Creates the first child. From here on exactly one of memo_ and line_ is set, which Text,
  // SetText and the selection methods rely on.
  CreateWindowFor(edNormal);
}

QWidget* TExtInplaceEdit::Control() const {
  if (line_) return line_;
  return memo_;
}

// True aligns the text to the right, false to the left.
void TExtInplaceEdit::SetVAlign(bool value) {
  if (valign_ == value) return;
  valign_ = value;
  Recreate();
}

void TExtInplaceEdit::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  Recreate();
}

// Takes the grid's word wrap anew, dropping a value given to SetWordWrap before.
void TExtInplaceEdit::CreateWindowFor(TEditorType type) {
  type_ = type;
  wordWrap_ = grid_.WordWrap;
  Recreate();
}

// Brings the child in line with type_, wordWrap_ and valign_. Text and focus are read first and
// restored at the end, because the child holding them may be deleted in between.
void TExtInplaceEdit::Recreate() {
  const QString text = Control() ? Text() : QString();
  const bool hadFocus = Focused();
  const bool password = type_ == edPassword;
  // The child is replaced only when the password state changes or none exists. Going from edNormal
  // to edNumeric compares false with false and keeps the memo.
  if (password != (line_ != nullptr) || !Control()) {
    delete memo_;
    delete line_;
    memo_ = nullptr;
    line_ = nullptr;
    if (password) {
      line_ = new InplaceLine(*this, this);
      line_->setEchoMode(QLineEdit::Password);
      auto* style = new PasswordStyle(grid_.PasswordChar);
      // setStyle does not take ownership, so the style is made a child of the line edit and goes
      // with it.
      style->setParent(line_);
      line_->setStyle(style);
      connect(line_, &QLineEdit::textChanged, this, [this] {
        // Programmatic changes, made while loading_ is set, are no edits.
        if (!loading_) modified_ = true;
      });
    } else {
      memo_ = new InplaceMemo(*this, this);
      connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) modified_ = true;
      });
    }
    // Renewed for each new child, so that focus given to the editor lands in the window that takes
    // the typing.
    setFocusProxy(Control());
    Control()->setGeometry(rect());
    Control()->show();
  }
  if (memo_) {
    memo_->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QTextOption option = memo_->document()->defaultTextOption();
    option.setAlignment(valign_ ? Qt::AlignRight : Qt::AlignLeft);
    memo_->document()->setDefaultTextOption(option);
    // Text starts 2 pixels in from the left and the top.
    memo_->SetFormattingRect(2, 2, 2, 0);
  } else {
    line_->setAlignment(valign_ ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    line_->setTextMargins(2, 0, 2, 0);
  }
  // 0 means no limit given yet, and the grid's is taken. If that is 0 too, length stays unlimited.
  if (LengthLimit == 0) LengthLimit = static_cast<short>(grid_.MaxEditLength);
  const bool wasLoading = loading_;
  loading_ = true;
  SetText(text);
  loading_ = wasLoading;
  if (hadFocus) Control()->setFocus();
}

void TExtInplaceEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Control()) Control()->setGeometry(rect());
}

// ---- Text access

QString TExtInplaceEdit::Text() const { return memo_ ? memo_->toPlainText() : line_->text(); }

void TExtInplaceEdit::SetText(const QString& text) {
  // The old value is restored rather than false, so a caller that is itself loading stays in that
  // state.
  const bool wasLoading = loading_;
  loading_ = true;
  if (memo_) {
    memo_->setPlainText(text);
  } else {
    line_->setText(text);
  }
  loading_ = wasLoading;
}

int TExtInplaceEdit::SelStart() const {
  if (memo_) return memo_->textCursor().selectionStart();
  // Without a selection QLineEdit reports a start of -1; the caret is the start callers expect.
  return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int TExtInplaceEdit::SelLength() const {
  if (memo_) return memo_->textCursor().selectionEnd() - memo_->textCursor().selectionStart();
  return static_cast<int>(line_->selectedText().size());
}

QString TExtInplaceEdit::SelText() const { return Text().mid(SelStart(), SelLength()); }

int TExtInplaceEdit::Caret() const { return memo_ ? memo_->textCursor().position() : line_->cursorPosition(); }

// The caret ends up behind the selected text, and a length of 0 just places it at `start`.
void TExtInplaceEdit::SetSelection(int start, int length) {
  if (memo_) {
    QTextCursor c = memo_->textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    memo_->setTextCursor(c);
  } else if (length > 0) {
    line_->setSelection(start, length);
  } else {
    line_->setCursorPosition(start);
  }
}

void TExtInplaceEdit::SelectAll() {
  if (memo_) {
    memo_->selectAll();
  } else {
    line_->selectAll();
  }
}

void TExtInplaceEdit::CaretToEnd() { SetSelection(static_cast<int>(Text().size()), 0); }

bool TExtInplaceEdit::Focused() const {
  const QWidget* c = Control();
  return c && c->hasFocus();
}

// Replaces the selection, if there is one. Outside loading the resulting change signal sets
// modified_.
void TExtInplaceEdit::Insert(const QString& text) {
  if (memo_) {
    memo_->textCursor().insertText(text);
  } else {
    line_->insert(text);
  }
}

bool TExtInplaceEdit::OnFirstLine() const {
  if (!memo_) return true;
  QTextCursor c = memo_->textCursor();
  // Tried on a copy of the cursor, so the visible caret stays. Lines made by word wrap count as
  // lines here.
  return !c.movePosition(QTextCursor::Up);
}

void TExtInplaceEdit::ShowCellText() {
  SetText(QString::fromStdString(grid_.GetEditText(grid_.Col, grid_.Row)));
  modified_ = false;
  // Tells the next FocusIn that the user has not touched this text yet.
  freshlyLoaded_ = true;
  if (grid_.Navigation.EditSelectAll) {
    SelectAll();
  } else {
    CaretToEnd();
  }
  update();
}

void TExtInplaceEdit::Beep() {
  if (grid_.BeepSound) grid_.BeepSound();
}

// ---- Typed characters

void TExtInplaceEdit::TypeChar(QChar ch, bool keypad) {
  const GridLocale& locale = grid_.Locale;
  const QChar decimal = QChar::fromLatin1(locale.DecimalSeparator);
  // The keypad's period becomes the locale's separator, so "1.5" typed there reads "1,5" where a
  // comma is used.
  if (keypad && ch == QLatin1Char('.') && grid_.ExcelStyleDecimalSeparator) ch = decimal;
  const QString text = Text();
  const bool lineFeed = ch == QLatin1Char('\n');
  // At the limit a character is still taken when something is selected, as it replaces that text.
  // A limit of 0 or less is none.
  if (LengthLimit > 0 && text.size() >= LengthLimit && SelLength() == 0) return;  // silently
  const bool atStart = SelStart() == 0;
  QString typed(ch);
  switch (type_) {
    case edNumeric:
    case edPositiveNumeric:
    case edFloat: {
      const std::u16string all = text.toStdU16String();
      const std::u16string selected = SelText().toStdU16String();
      const TNumericFilter filter = type_ == edNumeric          ? TNumericFilter::Integer
                                    : type_ == edPositiveNumeric ? TNumericFilter::PositiveInteger
                                                                 : TNumericFilter::Float;
      // The filter gets the whole text, the selection and whether typing is at the start, since a
      // character's place can decide whether it fits.
      const TTypedVerdict verdict = FilterNumericChar(filter, ch.unicode(), {all, selected, atStart}, locale);
      if (verdict == TTypedVerdict::Accept) break;
      if (verdict == TTypedVerdict::Beep) Beep();
      // Dropped, with a beep only where the verdict asks for one.
      return;
    }
    case edCapital:
    case edUpperCase: typed = Upper(typed); break;
    case edLowerCase: typed = Lower(typed); break;
    default: break;
  }
  // Other types ignore a line feed.
  if (lineFeed && !TakesLineFeeds(type_)) return;
  // A new character can change the case of its surroundings, so the whole text is converted.
  // SetText loses the caret and hides the change from modified_, so both are set by hand: typing
  // at 4 leaves the caret at 5, or at the end if the text came out shorter.
  if (type_ == edMixedCase) {
    const int caret = SelStart();
    Insert(typed);
    const QString mixed = MixedCase(Text());
    const bool wasLoading = loading_;
    loading_ = true;
    SetText(mixed);
    loading_ = wasLoading;
    modified_ = true;
    SetSelection(std::min(caret + 1, static_cast<int>(mixed.size())), 0);
    return;
  }
  Insert(typed);
}

// ---- Keys

bool TExtInplaceEdit::CommitAndValidate() {
  // Stores first and validates the cell's text afterwards. False means refused, and callers then
  // stay in the cell.
  grid_.CommitEditorText();
  if (grid_.ValidateCell(grid_.GetCurrentCellText())) return true;
  // The handlers run above may have closed or replaced the editor; only one still in use is
  // reloaded from the cell.
  if (grid_.InplaceEditor() == this && isVisible()) ShowCellText();
  return false;
}

// Returns true on each path, so Qt does not move the focus by itself.
bool TExtInplaceEdit::TabKey(QKeyEvent* e) {
  try {
    // Tab stores the edit and moves to the next cell, as in a spreadsheet, goTabs
    // or not; a refused text keeps the editor open.
    if (!CommitAndValidate()) return true;
    // Both forms count as backward: Key_Backtab, and Key_Tab with Shift held.
    const bool backward = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
    grid_.HideSpecialEditor();
    grid_.TabMove(backward);
    // The grid keeps the keys, also where a question asked while storing took the
    // window's focus away: its return gives the focus back to the grid.
    grid_.setFocus(Qt::TabFocusReason);
  } catch (const std::exception& ex) {
    grid_.ReportError(ex.what());
  }
  return true;
}

bool TExtInplaceEdit::KeyDown(QKeyEvent* e) {
  // From the first key on, a returning focus must not select the text again, or the next character
  // would wipe it.
  freshlyLoaded_ = false;
  try {
    if (e->matches(QKeySequence::Copy)) {
      CopyToClipboard();
      return true;
    }
    if (e->matches(QKeySequence::Cut)) {
      CutToClipboard();
      return true;
    }
    if (e->matches(QKeySequence::Paste)) {
      PasteFromClipboard();
      return true;
    }
    const int key = VirtualKey(e);
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    const TNavigation& nav = grid_.Navigation;
    switch (key) {
      case VK_ESCAPE:
        // Puts back the text from before the edit and clears modified_ before the grid is told, so
        // nothing is left that looks like a change.
        SetText(QString::fromStdString(grid_.EditOrigText));
        modified_ = false;
        grid_.EditorEscape();
        return true;
      case VK_UP:
      case VK_DOWN:
        // With Ctrl or Shift the arrow leaves the switch, types nothing and falls to the memo, for
        // example to extend a selection.
        if (ctrl || shift) break;
        if (key == VK_UP && !OnFirstLine()) return false;  // the caret goes up a line
        // The arrow ends the edit only where it leaves the cell: the move stores
        // the text, or refuses it and stays. In the first or last row it does
        // nothing.
        grid_.HandleKeyStroke(key, ShiftOf(mods));
        return true;
      case VK_RETURN:
        if (ctrl) {
          if (nav.LineFeedOnEnter) TypeChar(QLatin1Char('\n'), false);
          // Given the text after the insertion, which TypeChar may have refused.
          grid_.GrowRowForLineBreak(Text().toStdString());
          return true;
        }
        if (nav.LineFeedOnEnter && TakesLineFeeds(type_)) {
          if (LengthLimit > 0 && Text().size() >= LengthLimit && SelLength() == 0) return true;
          TypeChar(QLatin1Char('\n'), false);
          return true;
        }
        if (!CommitAndValidate()) return true;
        // Reads the cell back, as storing or validating may have altered the text, before
        // EditorEnter decides how to go on.
        ShowCellText();
        grid_.EditorEnter();
        return true;
      case VK_BACK:
      // Completion pauses after a deletion. Otherwise the release of the key would at once bring
      // back the tail just deleted.
      case VK_DELETE: AllowLookup = false; return false;
      case VK_LEFT:
      case VK_RIGHT: {
        const bool left = key == VK_LEFT;
        const bool atEdge = left ? Caret() == 0 : Caret() == Text().size();
        // Leaves the cell only from the text's edge with nothing selected and no Shift; otherwise
        // the caret simply moves inside the text.
        if (!nav.CursorWalkEditor || !atEdge || SelLength() != 0 || shift) return false;
        const int target = grid_.Col + (left ? -1 : 1);
        // True for columns outside the fixed ones. With FixedCols 1, 6 columns and 1 fixed on the
        // right, targets 1 to 4 pass.
        const bool normal = target >= grid_.FixedCols() && target < grid_.ColCount() - grid_.FixedRightCols;
        if (!CommitAndValidate()) return true;
        // A check box or radio cell becomes current without an editor, so the editor is hidden
        // before the move.
        if (normal && grid_.HasCheckOrRadio(grid_.DisplayToRealColumn(target), grid_.Row)) {
          grid_.HideSpecialEditor();
          grid_.MoveCurrentCell(target, grid_.Row);
          return true;
        }
        // The argument is true when walking right.
        grid_.WalkOutOfEditor(!left);
        return true;
      }
      default: break;
    }
    // Keys that got this far allow completion again, after Backspace or Delete had stopped it.
    AllowLookup = true;
    const QString text = e->text();
    const bool alt = (mods & Qt::AltModifier) != 0;
    // Only printable text is typed through the filter; control codes, 127 and Ctrl or Alt
    // combinations are left to the child.
    if (!text.isEmpty() && !ctrl && !alt && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
      for (QChar ch : text) TypeChar(ch, (mods & Qt::KeypadModifier) != 0);
      return true;
    }
  } catch (const std::exception& ex) {
    grid_.ReportError(ex.what());
    return true;
  }
  return false;
}

// Releasing Left or Right must not complete or resize anything, since these keys only walk the
// caret.
bool TExtInplaceEdit::KeyUpGoesOn(QKeyEvent* e) const {
  const int key = VirtualKey(e);
  return key != VK_LEFT && key != VK_RIGHT;
}

void TExtInplaceEdit::KeyUp(QKeyEvent*) {
  try {
    // Goes first because it may lengthen the text that the sizing step and the caret report below
    // work with.
    DoLookup();
    grid_.SizeWhileTypingStep(Text().toStdString());
    const int caret = Caret();
    if (caret > 0 && isVisible()) {
      QRect at;
      if (memo_) {
        QTextCursor c = memo_->textCursor();
        // The report is about the character before the caret: with the caret at 3 it names index 2
        // and that position.
        c.setPosition(caret - 1);
        at = memo_->cursorRect(c);
      } else {
        at = line_->CaretRect();
      }
      grid_.EditCaretMoved(Text().toStdString(), at.topLeft(), caret - 1);
    }
  } catch (const std::exception& ex) {
    grid_.ReportError(ex.what());
  }
}

// Completes the text before the caret from the first item that starts with it and selects the
// added part, so further typing replaces it. With "Berlin" and "Bern", "Be" becomes "Berlin" with
// "rlin" selected; typing on to "Bern" finds the second item.
void TExtInplaceEdit::DoLookup() {
  if (!AllowLookup || SelLength() != 0 || !grid_.Lookup || grid_.LookupItems.empty()) return;
  const QString text = Text();
  const int caret = Caret();
  if (caret <= 0) return;  // nothing typed, nothing to complete
  const bool exact = grid_.LookupCaseSensitive;
  // Without case sensitivity both sides are upper-cased for comparing only. The typed letters stay
  // as they are: "be" becomes "berlin".
  const QString prefix = exact ? text.left(caret) : Upper(text.left(caret));
  for (const std::string& entry : grid_.LookupItems) {
    const QString item = QString::fromStdString(entry);
    if (!(exact ? item : Upper(item)).startsWith(prefix)) continue;
    const QString completed = text.left(caret) + item.mid(caret).left(kEditLookupTail);
    SetText(completed);
    // SetText does not count as an edit, but a completion has to be stored like typed text.
    modified_ = true;
    SetSelection(caret, static_cast<int>(completed.size()) - caret);
    return;
  }
}

// ---- Focus

void TExtInplaceEdit::FocusIn() {
  // While the grid closes the editor, selection and caret are of no use.
  if (grid_.EditorClosing()) return;
  // An editor just loaded starts with its text all selected (EditSelectAll) or its
  // caret at the end; one the keyboard comes back to (after a scroll bar's click,
  // another window) keeps its caret where the user left it.
  if (!grid_.Navigation.EditSelectAll) {
    CaretToEnd();
  } else if (freshlyLoaded_) {
    SelectAll();
  }
  freshlyLoaded_ = false;
  // A pending request puts the caret under the mouse pointer. It stays pending while the pointer
  // is outside the child.
  if (!grid_.CaretPositioningPending) return;
  const QPoint global = QCursor::pos();
  if (memo_) {
    const QPoint at = memo_->viewport()->mapFromGlobal(global);
    if (!memo_->viewport()->rect().contains(at)) return;
    memo_->setTextCursor(memo_->cursorForPosition(at));
  } else {
    const QPoint at = line_->mapFromGlobal(global);
    if (!line_->rect().contains(at)) return;
    line_->setCursorPosition(line_->cursorPositionAt(at));
  }
  grid_.CaretPositioningPending = false;
}

void TExtInplaceEdit::FocusOut(QFocusEvent* e) {
  // The editor's own menu and the window's menus keep the edit: a command chosen
  // there ends it before it runs.
  if (e->reason() == Qt::PopupFocusReason) return;
  try {
    if (!grid_.EditorClosing()) {
      const QString text = Text();
      // Remembers the text for later completion, once; the comparison is case-sensitive.
      if (grid_.LookupHistory && !text.isEmpty()) {
        const std::string entry = text.toStdString();
        if (std::find(grid_.LookupItems.begin(), grid_.LookupItems.end(), entry) == grid_.LookupItems.end()) {
          grid_.LookupItems.push_back(entry);
        }
      }
      // The keyboard gone to another control or window ends the edit as Enter does;
      // the grid itself hands it back to the editor.
      if (KeyboardLeftEdit(e->reason(), QApplication::focusWidget(), &grid_)) grid_.EditorFocusLost();
    }
    // An empty text and -1 report that there is no caret any more. This and EditingDone also run
    // while the editor is closing.
    grid_.EditCaretMoved({}, QPoint(-1, -1), -1);
    grid_.EditingDone();
  } catch (const std::exception& ex) {
    grid_.ReportError(ex.what());
  }
}

// ---- Clipboard

void TExtInplaceEdit::CopyToClipboard() {
  // Stays true without a handler, so copying is refused only by one that clears it.
  bool allow = true;
  if (grid_.OnClipboardCopy) grid_.OnClipboardCopy(allow);
  if (!allow) return;
  if (memo_) {
    memo_->copy();
  } else {
    line_->copy();
  }
}

void TExtInplaceEdit::CutToClipboard() {
  bool allow = true;
  if (grid_.OnClipboardCut) grid_.OnClipboardCut(allow);
  if (!allow) return;
  if (memo_) {
    memo_->cut();
  } else {
    line_->cut();
  }
}

void TExtInplaceEdit::PasteFromClipboard() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return;
  PasteText(data->text());
}

// Builds the text as it would be after pasting, checks that, and only then shows it, so a refused
// paste changes nothing.
void TExtInplaceEdit::PasteText(const QString& clip) {
  try {
    std::string value = clip.toStdString();
    bool allow = true;
    // The handler may change `value` as well as refuse it, so the length is checked on what it
    // returns.
    if (grid_.OnClipboardBeforePasteCell) grid_.OnClipboardBeforePasteCell(grid_.RealCol(), grid_.Row, value, allow);
    if (!allow) return;
    const QString pasted = QString::fromStdString(value);
    if (LengthLimit >= 1 && pasted.size() > LengthLimit) return;
    const QString text = Text();
    const int start = SelStart();
    const int length = SelLength();
    QString result = text.left(start) + pasted + text.mid(start + length);
    // Too long a result is refused, not cut. With limit 10, 8 characters and 2 of them selected,
    // pasting 4 gives 10 and passes, pasting 5 gives 11 and does not.
    if (LengthLimit >= 1 && result.size() > LengthLimit) return;
    allow = true;
    if (grid_.OnClipboardPaste) grid_.OnClipboardPaste(allow);
    if (!allow) return;
    const std::string check = result.toStdString();
    // Number types judge the complete result, not the pasted piece: "2" pasted between "1" and "3"
    // is checked as "123".
    switch (type_) {
      case edNumeric:
      case edPositiveNumeric:
        if (NumberKind(check, grid_.Locale) != nkInteger) return;
        break;
      case edFloat:
        if (NumberKind(check, grid_.Locale) == nkNotANumber) return;
        break;
      case edMixedCase: result = MixedCase(result); break;
      case edLowerCase: result = Lower(result); break;
      case edUpperCase: result = Upper(result); break;
      default: break;
    }
    SetText(result);
    modified_ = true;
    // Limited to the result's length, because converting the case can change it.
    const int end = std::min(start + static_cast<int>(pasted.size()), static_cast<int>(result.size()));
    // Text pasted over a selection is selected in turn; otherwise the caret goes behind it.
    if (length > 0) {
      SetSelection(start, end - start);
    } else {
      SetSelection(end, 0);
    }
  } catch (const std::exception& ex) {
    grid_.ReportError(ex.what());
  }
}

void TExtInplaceEdit::DoubleClick() {
  try {
    // The row comes first here, while the paste handler gets the column first.
    if (grid_.OnDblClickCell) grid_.OnDblClickCell(grid_.Row, grid_.RealCol());
  } catch (const std::exception& ex) {
    grid_.ReportError(ex.what());
  }
}

void TExtInplaceEdit::ContextMenu(QMenu* menu, const QPoint& globalPos) {
  RouteClipboardActions(menu, *this);
  // Blocks until the menu closes, so a chosen action has run before the menu is deleted. FocusOut
  // ignores the focus change a popup causes, and the edit survives.
  menu->exec(globalPos);
  delete menu;
}

}  // namespace tarv::grid
