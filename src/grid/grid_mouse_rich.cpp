// The richer steps of the left button and the movement: tree nodes, radio groups,
// cell buttons, fixed cells drawn as buttons, links and HTML form controls, and
// the anchor under the mouse. The press and release handlers call in here before
// their ordinary steps.
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cctype>

#include "grid/control_edit.h"
#include "grid/flat_combo.h"
#include "grid/core/html_render.h"
#include "grid/core/html_text.h"
#include "grid/core/text_routines.h"
#include "grid/core/text_values.h"
#include "grid/ext_string_grid.h"
#include "grid/hint_window.h"
#include "grid/html_canvas.h"
#include "platform/prompt.h"
#include "platform/ui_language.h"

namespace tarv::grid {
namespace {

std::string LowerAscii(std::string s) {
  // The cast to unsigned char is required: a byte above 127, as in UTF-8 text, would be negative
  // in a signed char, and std::tolower is undefined for that.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string UpperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reads a run of digits from at and leaves at on the first character after it. With no digit there
// it returns false and sets value to 0; with a number above the int range it returns false and
// leaves value as it was.
bool ReadDigits(const std::string& s, std::size_t& at, int& value) {
  const std::size_t from = at;
  long long v = 0;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
    v = v * 10 + (s[at] - '0');
    // Checked after each digit, so v never gets far past the int range: 2147483647 passes, while
    // 2147483648 stops the read at its last digit.
    if (v > 0x7FFFFFFF) return false;
    ++at;
  }
  value = static_cast<int>(v);
  return at > from;
}

// The dotted line that follows the mouse while a fixed column is sized.
class SizingLineWidget : public QWidget {
 public:
  explicit SizingLineWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SizingLine"));
    // The line lies right under the pointer during the drag. Without this attribute it would take
    // the mouse events that the grid needs to go on sizing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(0, 0, 0, height());
  }
};

}  // namespace

bool IsSafeLinkScheme(const std::string& url) {
  const std::string lower = LowerAscii(url);
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

bool ParseCellLink(const std::string& rest, int& col, int& row) {
  const std::string s = UpperAscii(rest);
  if (s.size() < 4 || s[0] != 'R') return false;
  std::size_t at = 1;
  int r = 0;
  int c = 0;
  if (!ReadDigits(s, at, r) || at >= s.size() || s[at] != 'C') return false;
  ++at;
  if (!ReadDigits(s, at, c) || at != s.size()) return false;
  col = c;
  row = r;
  return true;
}

// ---- The press

bool TExtStringGrid::RichLeftPress(const QPoint& client, Qt::KeyboardModifiers modifiers) {
  // Noted before the cell lookup, so that a press outside the cells is noted too.
  NoteSizingPress(client);
  const auto pressed = PressedCell(client);
  if (!pressed) return false;
  // Two column numberings run through this code: real is the stored column, used for cell text and
  // graphics, and col is the displayed one, used for rectangles, repainting and events. Mixing
  // them up goes unnoticed until columns are hidden or moved.
  const auto [real, col, row] = *pressed;
  const bool fixedLook = FixedByCount(col, row) || IsFixed(col, row);
  if (FixedAsButtons && fixedLook && (Options & goFixedVertLine) && (Options & goFixedHorzLine) && !Flat) {
    // Only the pressed look is set here and the press goes on through the steps below.
    // RichLeftRelease clears the flag and finds the cell again through the stored rectangle.
    rich_.FixedButtonDown = true;
    rich_.FixedButtonRect = CellRectEx(col, row);
    RepaintCell(col, row);
  }
  // The node glyph comes before the other steps, since the check for the node column below would
  // otherwise swallow its clicks.
  if (PressNode(col, row, client)) return true;
  if (col >= FixedCols() && row >= FixedRows() && IsRadioCell(real, row) && IsEditableCell(real, row)) {
    HideSpecialEditor();
    const TRect r = CellRectEx(col, row);
    // RadioClick gets the point relative to the cell's corner, because it measures the items from
    // there.
    RadioClick(real, row, client.x() - r.Left, client.y() - r.Top);
    return true;
  }
  // The node column of a tree selects nothing.
  if (col == 0 && HasNodes() && !MouseActions.RowSelect) return true;
  if (col >= ColCount() || row >= RowCount()) return false;
  if (PressCellButton(col, row, client)) return true;
  // Reached only when no node, radio group or button took the press. It runs before the link step,
  // so a click on a link updates the disjunct flags as well.
  DisjunctPress(col, row, modifiers);
  return PressLink(col, row, client);
}

// Handles a press on the glyph in column 0. A glyph in a fixed row switches all nodes at once,
// while any other glyph switches its own node, with a handler able to refuse. True means that the
// press is used up, even when the handler refused.
bool TExtStringGrid::PressNode(int col, int row, const QPoint& client) {
  if (col != 0 || !IsNode(row) || !IsNodeGlyphHit(row, client.x())) return false;
  if (row < FixedRows()) {
    if (!MouseActions.NodeAllExpandContract) return false;
    TCellGraphic* g = GetCellGraphic(0, row);
    const bool contracted = g->CellBoolean;
    if (contracted) {
      ExpandAllNodes();
    } else {
      ContractAllNodes();
    }
    // The graphic is looked up again and checked, since the pointer from before need not outlive
    // the expanding or contracting of the rows. The flag is set from the state copied earlier.
    if (TCellGraphic* after = GetCellGraphic(0, row)) after->CellBoolean = !contracted;
    RepaintCell(0, row);
    return true;
  }
  // Taken before the rows change, so that the events before and after the switch name the same
  // real row.
  const int realRow = RealRowIndex(row);
  bool allow = true;
  if (IsNodeContracted(row)) {
    if (OnBeforeExpandNode) OnBeforeExpandNode(row, realRow, allow);
    if (allow) {
      ExpandNode(realRow);
      if (OnExpandNode) OnExpandNode(row, realRow);
    }
  } else {
    if (OnBeforeContractNode) OnBeforeContractNode(row, realRow, allow);
    if (allow) {
      ContractNode(realRow);
      if (OnContractNode) OnContractNode(row, realRow);
    }
  }
  // Moves the current row even when the handler refused the switch. The row is checked against the
  // count again because contracting can leave fewer rows.
  if (MouseActions.MoveRowOnNodeClick && row < RowCount()) SetGridCurrentRow(row);
  return true;
}

// Picks the radio item at an offset within the cell. The cell becomes current first, so a click
// beside the items still moves there but chooses nothing and raises no event.
void TExtStringGrid::RadioClick(int col, int row, int dx, int dy) {
  // For a cell within a merged area the items belong to its base cell, so everything from here on
  // works on that one.
  const TGridCoord base = BaseCell(col, row);
  const int shown = RealToDisplayColumn(base.X);
  MoveCurrentCell(shown, base.Y);
  TCellGraphic* g = GetCellGraphic(base.X, base.Y);
  if (!g || g->CellType != ctRadio) return;
  // The cell's own font, so that the spans match the drawing.
  const QFontMetrics fm(ToQFont(GetCellDrawColors(shown, base.Y, 0, true).Font), viewport());
  const int itemSize = ControlLook.ControlStyle >= csWinXP ? 16 : ControlLook.RadioSize;
  const int count = static_cast<int>(g->RadioTexts.size());
  int chosen = -1;
  // With CellBoolean set the items stand side by side, each as wide as its text plus itemSize.
  // With texts of 30 and 40 pixels and an itemSize of 16 the spans are 0 to 46 and 46 to 102, so
  // dx 60 chooses item 1. The borders themselves belong to no item.
  if (g->CellBoolean) {
    int from = 0;
    for (int i = 0; i < count && chosen < 0; ++i) {
      const int to = from + fm.horizontalAdvance(QString::fromStdString(g->RadioTexts[i])) + itemSize;
      if (dx > from && dx < to) chosen = i;
      from = to;
    }
  } else {
    // Stacked items share one height, the larger of the glyph and the text line: with h at 16, dy
    // 20 lies between 16 and 32 and chooses item 1.
    const int h = std::max(itemSize, fm.boundingRect(QStringLiteral("gh")).height());
    for (int i = 0; i < count && chosen < 0; ++i) {
      if (dy > i * h && dy < (i + 1) * h) chosen = i;
    }
  }
  if (chosen < 0) return;
  // A CellIndex of -1 means that the choice is held as the cell's text. Otherwise the index holds
  // it, and the text is written back unchanged.
  if (g->CellIndex == -1) {
    SetCell(base.X, base.Y, g->RadioTexts[chosen]);
  } else {
    g->CellIndex = chosen;
    SetCell(base.X, base.Y, GetCell(base.X, base.Y));
  }
  RepaintCell(shown, base.Y);
  if (OnRadioClick) OnRadioClick(shown, base.Y, chosen);
}

// Uses up a press anywhere in a button cell, but only a point within the button itself marks it as
// pressed. That mark in PressedButton is what makes RichLeftRelease raise OnButtonClick.
bool TExtStringGrid::PressCellButton(int col, int row, const QPoint& client) {
  const int real = DisplayToRealColumn(col);
  if (!IsButtonCell(real, row)) return false;
  HideSpecialEditor();
  // Fixed cells never become current here. The move comes before the button is measured, because a
  // move that scrolls the grid would shift the rectangle.
  if (!FixedByCount(col, row)) MoveCurrentCell(col, row);
  const TRect button = GetCellButtonRect(real, row, CellRectEx(col, row));
  if (client.x() >= button.Left && client.x() < button.Right && client.y() >= button.Top &&
      client.y() < button.Bottom) {
    // A button graphic's flag is its pressed look.
    GetCellGraphic(real, row)->CellBoolean = true;
    RepaintCell(col, row);
    rich_.PressedButton = {col, row};
  }
  if (OnClickCell) OnClickCell(row, col);
  return true;
}

// Finds the anchor or form control under a point by running the HTML drawing code in a hit-testing
// mode. A plain cell has no layout to search: its whole text is the anchor if it is a URL and
// URLShow is on.
THtmlCellHit TExtStringGrid::HtmlHitTest(int col, int row, const QPoint& client) {
  THtmlCellHit result;
  const int real = DisplayToRealColumn(col);
  const std::string text = GetCell(real, row);
  const TCellTextKind kind = CellTextKind(text, EnableHTML);
  if (kind != ctkHTML) {
    if (URLShow && IsUrlText(text)) result.Anchor = text;
    return result;
  }
  TRect r = CellRectEx(col, row);
  // The text area has to start where the painted text does, past the margin and any check box;
  // otherwise hits would be off by that distance.
  r.Left += TextMargin.X + 1 + (HasCheckBox(real, row) ? ControlLook.CheckSize : 0);
  r.Top += TextMargin.Y + 1;
  // One pixel is enough, since only the layout matters and nothing painted here is ever shown.
  static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  QtHtmlCanvas canvas(painter, HtmlMeasurer(), theme_.get(), palette());
  canvas.Font = GetCellDrawColors(col, row, 0, true).Font;
  // The zoom goes in before the layout, because line breaks and link positions depend on the font
  // size.
  canvas.Font.Size += FontZoom;
  int xSize = 0;
  int ySize = 0;
  std::string anchor;
  if (DrawHtmlCellText(canvas, text, r, GridImages, client.x(), client.y(), 1, true, false, BlinkPhase,
                       !EnhTextSize, false, URLColor, RGBColor(128, 128, 128), anchor, xSize, ySize,
                       result.ControlRect, result.ControlID, result.ControlValue, result.ControlType,
                       &PictureCache, PictureContainer, this)) {
    result.Anchor = anchor;
  } else {
    // Without a hit the control fields may hold leftovers from the layout. An empty ID tells
    // PressLink that there is no control.
    result.ControlID.clear();
  }
  return result;
}

bool TExtStringGrid::PressLink(int col, int row, const QPoint& client) {
  const int real = DisplayToRealColumn(col);
  // A cheap way out: with URLShow off, only HTML cells can hold an anchor, so plain ones skip the
  // hit test.
  if (!URLShow && CellTextKind(GetCell(real, row), EnableHTML) != ctkHTML) return false;
  const THtmlCellHit hit = HtmlHitTest(col, row, client);
  if (hit.Anchor.empty()) return false;
  if (!hit.ControlID.empty()) {
    // An editor still open on another control writes its value back first, before this click
    // changes any text.
    CommitControlEdit();
    if (hit.ControlType == "BUTTON") {
      // Stores the real column, unlike PressedButton, which stores the displayed one.
      // RichLeftRelease converts it back before repainting.
      PressedControlCell = QPoint(real, row);
      RepaintCell(col, row);
    } else if (hit.ControlType == "CHECK") {
      // Read from the cell after the commit above, so that a value just written by the editor is
      // not overwritten with older text.
      std::string text = GetCell(real, row);
      SetHtmlControlValue(text, hit.ControlID, hit.ControlValue == "TRUE" ? "FALSE" : "TRUE");
      SetCell(real, row, text);
    }
    // For a check box the handler receives the value from before the toggle, since hit was filled
    // before the cell changed.
    if (OnControlClick) OnControlClick(row, col, hit.ControlID, hit.ControlType, hit.ControlValue);
    if (hit.ControlType == "EDIT" || hit.ControlType == "COMBO") OpenControlEditor(hit, real, row);
    return true;
  }
  // The handler can clear follow to deal with the link itself. The press is used up either way.
  bool follow = true;
  if (OnAnchorClick) OnAnchorClick(row, col, hit.Anchor, follow);
  if (follow) FollowLink(hit.Anchor);
  return true;
}

// Sends a cell link to a cell of this grid and anything else to UrlOpener or, when none is set, to
// the desktop. The search runs on an upper-case copy, but the original spelling is opened.
void TExtStringGrid::FollowLink(const std::string& anchor) {
  const std::string upper = UpperAscii(anchor);
  const std::size_t cell = upper.find("CELL://");
  if (cell == std::string::npos) {
    if (!IsSafeLinkScheme(anchor)) {
      Prompt* prompt = GetPrompt();
      const std::string question = std::string(InUiLanguage("Открыть \"", "Open \"")) + anchor +
                                   std::string(InUiLanguage("\"?", "\"?"));
      // With no prompt available the answer counts as no, and the anchor is not opened.
      if (!prompt || !prompt->YesNo(question)) return;
    }
    if (UrlOpener) {
      UrlOpener(anchor);
    } else {
      QDesktopServices::openUrl(QUrl(QString::fromStdString(anchor)));
    }
    return;
  }
  // The cell link's text follows its first seven characters.
  int col = 0;
  int row = 0;
  // ParseCellLink yields no negative numbers, so only the upper bounds need checking. A link to a
  // cell that does not exist does nothing.
  if (anchor.size() > 7 && ParseCellLink(anchor.substr(7), col, row) && col < ColCount() && row < RowCount()) {
    MoveCurrentCell(col, row);
    GotoCell(col, row);
  }
}

// ---- HTML form control editors

void TExtStringGrid::OpenControlEditor(const THtmlCellHit& hit, int real, int row) {
  // CommitControlEdit relies on this record to know which cell and control the editor belongs to;
  // a non-empty Type means that an edit is open.
  rich_.ControlEdit = {real, row, hit.ControlID, hit.ControlType};
  // The control's rectangle is in client coordinates, but the editor is a child of the grid
  // itself, so the client origin has to be added.
  const QPoint at = QPoint(hit.ControlRect.Left + 3, hit.ControlRect.Top + 5) + ClientOrigin();
  const int width = hit.ControlRect.Right - hit.ControlRect.Left - 4;
  if (hit.ControlType == "EDIT") {
    // Created once and reused for later edits, with the grid as its owner.
    if (!controlEdit_) controlEdit_ = new TControlEdit(this, this);
    controlEdit_->setText(QString::fromStdString(hit.ControlValue));
    controlEdit_->setFrame(false);
    controlEdit_->setGeometry(at.x(), at.y(), width, hit.ControlRect.Bottom - hit.ControlRect.Top - 4);
    controlEdit_->show();
    controlEdit_->raise();
    controlEdit_->setFocus();
    return;
  }
  if (!controlCombo_) controlCombo_ = new TControlCombo(this, this);
  StringList items;
  bool edit = true;
  int dropCount = 8;
  if (OnControlComboList) {
    OnControlComboList(row, RealToDisplayColumn(real), hit.ControlID, hit.ControlType, hit.ControlValue, items,
                       edit, dropCount);
  }
  // Clearing and filling the list changes the current item several times; the blocker keeps the
  // combo from signalling these as choices of the user.
  QSignalBlocker quiet(controlCombo_);
  controlCombo_->clear();
  for (const std::string& item : items) controlCombo_->addItem(QString::fromStdString(item));
  SetComboEditable(*controlCombo_, edit);
  controlCombo_->setMaxVisibleItems(std::max(dropCount, 1));
  const QString value = QString::fromStdString(hit.ControlValue);
  const int index = controlCombo_->findText(value);
  // A value missing from the list is shown only in an editable combo, through its edit text.
  if (index >= 0) controlCombo_->setCurrentIndex(index);
  if (edit) controlCombo_->setEditText(value);
  controlCombo_->setGeometry(at.x(), at.y(), width, controlCombo_->sizeHint().height());
  controlCombo_->show();
  controlCombo_->raise();
  controlCombo_->setFocus();
  if (isVisible()) controlCombo_->showPopup();
}

// Writes the open editor's value into the cell's HTML and closes the edit. With no edit open it
// does nothing, so it can be called at any time.
void TExtStringGrid::CommitControlEdit() {
  TControlEditState& state = rich_.ControlEdit;
  if (state.Type.empty()) return;
  QWidget* editor = nullptr;
  QString value;
  if (state.Type == "EDIT" && controlEdit_) {
    editor = controlEdit_;
    value = controlEdit_->text();
  } else if (state.Type == "COMBO" && controlCombo_) {
    editor = controlCombo_;
    value = controlCombo_->currentText();
  }
  // A copy, because the handler below still needs the type that is cleared next, and hiding the
  // editor can run code that changes the record.
  const TControlEditState done = state;
  // Cleared first: hiding the editor moves the focus, which commits again.
  state.Type.clear();
  if (editor) editor->hide();
  const std::string newValue = value.toStdString();
  // Rows or columns may have gone while the editor was open. The cell is then left alone, but
  // OnControlEditDone is still raised.
  if (done.Col >= 0 && done.Row >= 0 && done.Col < StoredColCount() && done.Row < RowCount()) {
    std::string text = GetCell(done.Col, done.Row);
    if (SetHtmlControlValue(text, done.ID, newValue)) SetCell(done.Col, done.Row, text);
  }
  if (OnControlEditDone) {
    OnControlEditDone(done.Row, RealToDisplayColumn(done.Col), done.ID, done.Type, newValue);
  }
  if (editor && editor->isAncestorOf(QApplication::focusWidget())) setFocus();
}

// ---- Editing fixed cells

bool TExtStringGrid::EditLinkWindowHook(const QEvent* event, const QWidget* control) const {
  // The type check has to come before the cast below, which is valid only for these two key
  // events.
  if (!control || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  return tab;
}

// Takes a displayed column. The editor keeps the real one, which still names the same stored
// column if the display order changes.
void TExtStringGrid::FixedCellEdit(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  if (!transEdit_) transEdit_ = new TGridTransEdit(this, this);
  const int real = DisplayToRealColumn(ACol);
  const TRect r = CellRectEx(ACol, ARow);
  const QPoint at = QPoint(r.Left + 1, r.Top + 1) + ClientOrigin();
  transEdit_->Col = real;
  transEdit_->Row = ARow;
  transEdit_->setText(QString::fromStdString(GetCell(real, ARow)));
  // Inset by one pixel on each side, so a cell of 80 by 20 gets an editor of 78 by 18. A cell
  // narrower than two pixels gives a width of 0, not a negative one.
  transEdit_->setGeometry(at.x(), at.y(), std::max(r.Width() - 2, 0), std::max(r.Height() - 2, 0));
  transEdit_->show();
  transEdit_->raise();
  transEdit_->setFocus(Qt::OtherFocusReason);
}

void TExtStringGrid::FixedCellEditOnMouse(QMouseEvent* event, const QPoint& client) {
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  if (hit.X < 0 || hit.Y < 0) return;
  const int col = RealToDisplayColumn(hit.X);
  const int row = hit.Y;
  const auto opens = [&](TGridFixedCellEdit how) {
    // A double click's second press is a press of its button as well.
    if (event->button() == Qt::LeftButton) {
      return how == fceLeftClick || (how == fceDblClick && event->type() == QEvent::MouseButtonDblClick);
    }
    return event->button() == Qt::RightButton && how == fceRightClick;
  };
  // A cell in the fixed corner falls under both settings, and either of them is enough to open it.
  if ((row < FixedRows() && opens(MouseActions.FixedRowsEdit)) ||
      (col < FixedCols() && opens(MouseActions.FixedColsEdit))) {
    FixedCellEdit(col, row);
  }
}

// ---- The release

void TExtStringGrid::EndSizingHint() {
  rich_.SizingKind = 0;
  if (rich_.SizeHintShown) {
    rich_.SizeHintShown = false;
    if (hintWindow_) hintWindow_->ReleaseHandle();
  }
}

// Ends whatever the press began, in order: a row or column move, a control's or fixed cell's
// pressed look, a cell button, then the disjunct selection. True means that the release is used
// up.
bool TExtStringGrid::RichLeftRelease(const QPoint& client) {
  rich_.SizingKind = 0;
  const TGridCoord under = GridCellAtPixel(client.x(), client.y());
  const TGridCoord shown = under.X >= 0 ? TGridCoord{RealToDisplayColumn(under.X), under.Y} : TGridCoord{-1, -1};
  if (rich_.Moving) {
    DisjunctRelease(shown.X, shown.Y);
    // Kind and index are copied out before the move is ended and its state reset.
    const bool column = rich_.MoveKind == 1;
    const int from = rich_.MoveIndex;
    EndEnhancedMove();
    rich_.MoveKind = 0;
    const TGridCoord to = GridCellAtPixel(client.x(), client.y());
    if (to.X >= 0 && to.Y >= 0) {
      const int col = RealToDisplayColumn(to.X);
      // Dropping on the fixed area or on the starting place moves nothing. MoveIndex is compared
      // with a displayed column, or with the row.
      if (column && col >= FixedCols() && col != from) MoveColumn(from, col);
      if (!column && to.Y >= FixedRows() && to.Y != from) MoveRow(from, to.Y);
    }
    return true;
  }
  rich_.MoveKind = 0;
  EndSizingHint();
  if (PressedControlCell != QPoint(-1, -1)) {
    const QPoint cell = PressedControlCell;
    PressedControlCell = QPoint(-1, -1);
    if (cell.x() < StoredColCount() && cell.y() < RowCount()) RepaintCell(RealToDisplayColumn(cell.x()), cell.y());
  }
  if (rich_.FixedButtonDown) {
    rich_.FixedButtonDown = false;
    const TGridCoord at = GridCellAtPixel(rich_.FixedButtonRect.Left, rich_.FixedButtonRect.Top);
    if (at.X >= 0 && at.Y >= 0) RepaintCell(RealToDisplayColumn(at.X), at.Y);
  }
  if (rich_.PressedButton.X >= 0) {
    const TGridCoord button = rich_.PressedButton;
    // Reset before OnButtonClick runs, so that whatever the handler starts finds no button still
    // pressed.
    rich_.PressedButton = {-1, -1};
    if (button.X < ColCount() && button.Y < RowCount()) {
      if (TCellGraphic* g = GetCellGraphic(DisplayToRealColumn(button.X), button.Y)) g->CellBoolean = false;
      RepaintCell(button.X, button.Y);
    }
    if (OnButtonClick) OnButtonClick(button.X, button.Y);
    // Leaves without DisjunctRelease, which matches PressCellButton ending the press before
    // DisjunctPress.
    return true;
  }
  DisjunctRelease(shown.X, shown.Y);
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  // Even with no button pressed, a release over one counts as used up.
  if (hit.X < 0 || hit.Y < 0 || !IsButtonCell(hit.X, hit.Y)) return false;
  const int col = RealToDisplayColumn(hit.X);
  const TRect button = GetCellButtonRect(hit.X, hit.Y, CellRectEx(col, hit.Y));
  return client.x() >= button.Left && client.x() < button.Right && client.y() >= button.Top &&
         client.y() < button.Bottom;
}

// ---- The movement

bool TExtStringGrid::RichMouseMove(const QPoint& client, QWidget* under) {
  const TGridCoord at = GridCellAtPixel(client.x(), client.y());
  if (rich_.HintCell.X >= 0 && rich_.HintCell.Y >= 0 &&
      (at.X < 0 || rich_.HintCell != TGridCoord{RealToDisplayColumn(at.X), at.Y})) {
    // Another cell: its hint is asked for anew.
    rich_.HintCell = {-1, -1};
    // The same window shows the size while a column or row is being sized, so it must stay open
    // then.
    if (hintWindow_ && !rich_.SizeHintShown) hintWindow_->hide();
  }
  if (at.X < 0 || at.Y < 0) return false;
  const int col = RealToDisplayColumn(at.X);
  const int row = at.Y;
  const std::string text = GetCell(at.X, row);
  const TCellTextKind kind = CellTextKind(text, EnableHTML);
  bool hand = false;
  if (kind != ctkHTML) {
    hand = URLShow && IsUrlText(text);
  } else {
    const THtmlCellHit hit = HtmlHitTest(col, row, client);
    if (!hit.Anchor.empty()) {
      hand = true;
      // The remembered anchor makes OnAnchorEnter fire once on entering an anchor and not at every
      // movement over it.
      if (hit.Anchor != rich_.HoverAnchor) {
        rich_.HoverAnchor = hit.Anchor;
        if (OnAnchorEnter) OnAnchorEnter(row, col, hit.Anchor);
      }
    } else if (!rich_.HoverAnchor.empty()) {
      rich_.HoverAnchor.clear();
      if (OnAnchorExit) OnAnchorExit(row, col, std::string());
    }
  }
  hand = hand && cursorState_ == 0;
  // The cursor is set only when its shape differs, which spares a cursor change at each movement.
  if (hand && under && under->cursor().shape() != Qt::PointingHandCursor) SetGridCursor(under, Qt::PointingHandCursor);
  return hand;
}

// ---- Sizing a fixed column by its right border

void TExtStringGrid::SetGridCursor(QWidget* w, const QCursor& cursor) {
  // Raised before setCursor, which sends its change event at once; code that reacts to the event
  // already finds the flag set.
  if (w == viewport()) cursorSetByGrid_ = true;
  w->setCursor(cursor);
}

// Works as a switch, so callers must pass the last drawn x to remove the line. A different x moves
// the line there and shows it.
void TExtStringGrid::DrawSizingLine(int x) {
  if (!sizingLine_) sizingLine_ = new SizingLineWidget(this);
  const QPoint at = QPoint(x, 0) + ClientOrigin();
  // As a line drawn twice in XOR: the second drawing at the same place removes it.
  if (!sizingLine_->isHidden() && sizingLine_->x() == at.x()) {
    sizingLine_->hide();
    return;
  }
  sizingLine_->setGeometry(at.x(), at.y(), 1, std::max(height() - at.y(), 1));
  sizingLine_->show();
  sizingLine_->raise();
}

// Refreshes what the pointer is over: the border of a fixed column, which FixedColSizingMouse acts
// on, and the handle of the selection. It also moves the dotted line along during a drag.
void TExtStringGrid::FixedColumnMoveStep(const QPoint& client, bool exists) {
  rich_.FixedColSizeZone = false;
  if (exists) {
    int edge = 0;
    for (int k = 0; k < std::min(FixedCols(), ColCount()); ++k) {
      edge += ColWidths(k);
      // Within two pixels of a right border. With widths 40 and 60 the borders lie at 40 and 100,
      // so x 98 to 102 picks column 1. Where zones of narrow columns overlap, the later column
      // wins.
      if (std::abs(edge - client.x()) < 3) {
        rich_.FixedColSizeIndex = k;
        rich_.FixedColSizeZone = MouseActions.SizeFixedCol;
      }
    }
  }
  if (rich_.FixedColSizing) {
    // Removes the old line and then draws the new one. If x did not change, the first call hides
    // the line and the second shows it again.
    DrawSizingLine(rich_.SizingLineX);
    rich_.SizingLineX = client.x();
    DrawSizingLine(client.x());
  }
  rich_.OnHandle = false;
  if (SelectionResizer && SelectionRectangle && Selection.Right >= 0 && Selection.Bottom >= 0) {
    const TRect r = CellRectEx(Selection.Right, Selection.Bottom);
    // The handle is the 4 by 4 pixel corner of the last selected cell: with Right at 100 and
    // Bottom at 40 it covers x 96 to 99 and y 36 to 39.
    rich_.OnHandle = client.x() >= r.Right - 4 && client.x() < r.Right && client.y() >= r.Bottom - 4 &&
                     client.y() < r.Bottom;
  }
}

int TExtStringGrid::FixedColSizingWidth(int x) const {
  int left = 0;
  // The width is the distance from the column's left edge to x. For column 1 after a column of 40
  // pixels, x 130 gives 90 and x 30 gives 0.
  for (int i = 0; i < rich_.FixedColSizeIndex; ++i) left += ColWidths(i);
  // Dragged left past the column's own left edge: the column closes, it never
  // takes a negative width.
  return std::max(x - left, 0);
}

bool TExtStringGrid::FixedColSizingMouse(int type, const QPoint& client) {
  switch (type) {
    case QEvent::MouseButtonPress: {
      // The zone of the point pressed, whether or not a movement came first.
      const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
      FixedColumnMoveStep(client, hit.X >= 0 && hit.Y >= 0);
      if (!rich_.FixedColSizeZone || rich_.FixedColSizing) return false;
      rich_.FixedColSizing = true;
      rich_.SizingLineX = client.x();
      DrawSizingLine(client.x());
      buttonDown_ = true;
      return true;
    }
    // Only claims the event during a drag; the line itself is moved by FixedColumnMoveStep.
    case QEvent::MouseMove: return rich_.FixedColSizing;
    case QEvent::MouseButtonRelease: {
      if (!rich_.FixedColSizing) return false;
      rich_.FixedColSizing = false;
      // Drawing at the last place removes the line before the new width is set.
      DrawSizingLine(rich_.SizingLineX);
      buttonDown_ = false;
      EndSizingHint();
      if (rich_.FixedColSizeIndex < ColCount()) SetColWidths(rich_.FixedColSizeIndex, FixedColSizingWidth(client.x()));
      return true;
    }
    default: return false;
  }
}

// ---- The selection resizer's drag

bool TExtStringGrid::ResizerMove(const QPoint& client) {
  if (!ResizingSelection || !buttonDown_) return false;
  const TGridCoord hit = GridCellAtPixel(client.x(), client.y());
  // Outside the cells the selection stays as it is, but the movement still belongs to the drag.
  if (hit.X < 0 || hit.Y < 0) return true;
  const TGridRect from = DragSourceRect;
  // The top left corner stays put, so dragging above or left of it shrinks the selection to that
  // row or column and never turns it over: with Left at 2, a pointer over column 1 still gives 2.
  const int col = std::max(RealToDisplayColumn(hit.X), from.Left);
  const int row = std::max(hit.Y, from.Top);
  const TGridRect to{from.Left, from.Top, col, row};
  if (to != Selection) SelectCells(to);
  return true;
}

// ---- Disjunct row and column flags

QItemSelectionModel::SelectionFlags TExtStringGrid::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
  // The grid's selection is one rectangle; Ctrl picks disjunct rows, columns or
  // cells through their own flags, kept at the release.
  if (event && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->modifiers() & Qt::ControlModifier) {
      // A copy of the event without Ctrl goes to Qt, which in extended selection would otherwise
      // toggle cells and break up the single rectangle. The real event keeps its modifiers for
      // DisjunctPress.
      const QMouseEvent plain(mouse->type(), mouse->position(), mouse->globalPosition(), mouse->button(),
                              mouse->buttons(), mouse->modifiers() & ~Qt::ControlModifier);
      return QTableView::selectionCommand(index, &plain);
    }
  }
  return QTableView::selectionCommand(index, event);
}

// A press without Ctrl drops the old row or column flags. One with Ctrl keeps them and notes
// whether the pressed line was already flagged, so that the release can take it out again.
void TExtStringGrid::DisjunctPress(int col, int row, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  bool changed = false;
  if (MouseActions.DisjunctRowSelect && row >= FixedRows()) {
    // With persistent row selection the flags are kept by real row, otherwise by displayed row.
    // DisjunctRelease has to use the same numbering.
    const int flag = MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
    if (!ctrl) {
      ClearedOnPress = true;
      ClearRowSelect();
      changed = true;
    } else if (GetRowSelect(flag)) {
      rich_.DeselectRowOnRelease = true;
    }
  }
  if (MouseActions.DisjunctColSelect && col >= FixedCols()) {
    if (!ctrl) {
      ClearedOnPress = true;
      ClearColSelect();
      changed = true;
    } else if (GetColSelect(col)) {
      rich_.DeselectColOnRelease = true;
    }
  }
  if (changed) viewport()->update();
}

// Turns the selection rectangle into row and column flags at the end of the press. Outside the
// cells it gets -1 for both, which the range checks below filter out.
void TExtStringGrid::DisjunctRelease(int col, int row) {
  bool changed = ClearedOnPress;
  ClearedOnPress = false;
  if (MouseActions.DisjunctRowSelect) {
    SelectionToRowSelect(false);
    // This must follow the transfer of the selection, which includes the pressed row and would
    // flag it again.
    if (rich_.DeselectRowOnRelease && row >= FixedRows() && row < RowCount()) {
      SetRowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(row) : row, false);
    }
    changed = true;
  }
  if (MouseActions.DisjunctColSelect) {
    SelectionToColSelect(false);
    if (rich_.DeselectColOnRelease && col >= FixedCols() && col < ColCount()) SetColSelect(col, false);
    changed = true;
  }
  // Cleared on every path, so that a mark from this press cannot deselect a line at a later
  // release.
  rich_.DeselectRowOnRelease = false;
  rich_.DeselectColOnRelease = false;
  if (changed) viewport()->update();
}

}  // namespace tarv::grid
