// The grid's spin, date, edit-with-button, unit, button, check-box and Unicode
// editors: their keys, and how the grid places, fills and reads them.
#include "grid/grid_special_editors.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <cmath>

#include "grid/core/text_routines.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_combo.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_focus.h"
#include "platform/qt/win_painter.h"
#include "platform/ui_language.h"

namespace tarv::grid {
namespace {

// Tab in an open editor moves on to the next cell, as in a spreadsheet (goTabs or
// not); every other leaving key goes through the grid.
void LeaveByKey(TExtStringGrid& g, int key, TShiftState shift) {
  // The editor is hidden and the focus is back on the grid before TabMove runs, so the move starts
  // without an open editor. Shift+Tab passes true, plain Tab false.
  if (key == VK_TAB) {
    g.HideSpecialEditor();
    g.setFocus(Qt::TabFocusReason);
    g.TabMove((shift & ssShift) != 0);
    return;
  }
  g.EditorKeyExit(key == VK_TAB ? 0 : key, shift);
}

// Writes `text` into the current cell and validates it; the editor then shows the
// cell's text, with the caret at its end after a refusal. True when accepted.
bool WriteAndValidate(TExtStringGrid& g, QLineEdit& edit, bool caretAfterRefusal) {
  // The typed text is kept in a local because ValidateCell must judge what the user typed, while
  // the cell may hold something else once SetCurrentCellText and the validation have run.
  const std::string typed = edit.text().toStdString();
  g.SetCurrentCellText(typed);
  const bool valid = g.ValidateCell(typed);
  // Validation can close the editor. A hidden editor is then left alone and only the verdict goes
  // back.
  if (!edit.isVisible()) return valid;
  // The cell is read again instead of reusing `typed`, so that the editor shows any text that was
  // put in its place during validation.
  const QString cell = QString::fromStdString(g.GetCurrentCellText());
  edit.setText(cell);
  if (!valid && caretAfterRefusal) {
    edit.setCursorPosition(static_cast<int>(cell.size()));
    edit.update();
  }
  return valid;
}

// The keys that end an edit in the text-like editors.
bool IsLeavingKey(int key) {
  // Left, Right, Home and End are not in the list, so they stay with the text field and move its
  // caret.
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
         key == VK_UP || key == VK_DOWN;
}

// The leaving keys of the edit-with-button editors: the text is written and validated
// first (a refusal keeps the editor open), Esc puts the cell's text back.
bool ButtonEditKey(TExtStringGrid& g, QLineEdit& edit, int key, TShiftState shift, bool caretAfterRefusal) {
  // False tells the caller that the key was not used and belongs to the editor; true means it is
  // consumed, even when the editor stays open. Page Up and Page Down skip the validation step and
  // go straight to LeaveByKey.
  if (!IsLeavingKey(key)) return false;
  if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    if (!WriteAndValidate(g, edit, caretAfterRefusal)) return true;
  }
  // This must come before leaving: WriteBack stores whatever text a visible editor holds, so the
  // abandoned input has to be replaced by the cell's own text first.
  if (key == VK_ESCAPE) edit.setText(QString::fromStdString(g.GetCurrentCellText()));
  LeaveByKey(g, key, shift);
  return true;
}

// The whole part of the result is the day and the fraction is the time of day: 18:00 is 64800000
// ms, and 64800000 / 86400000 adds 0.75.
TDateTime FromQDateTime(const QDateTime& dt) {
  const QDate d = dt.date();
  return EncodeDate(d.year(), d.month(), d.day()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// The inverse of FromQDateTime, rounded to the millisecond: a fraction of 0.75 gives 64800000 ms,
// or 18:00. A fraction that rounds up to the full 86400000 is wrapped to 0 by the modulo, because
// QTime has no such time; the date is not moved on in that case.
QDateTime ToQDateTime(TDateTime value) {
  int y = 0;
  int m = 0;
  int d = 0;
  DecodeDate(value, y, m, d);
  const double frac = value - std::floor(value);
  const int ms = static_cast<int>(std::lround(frac * 86400000.0)) % 86400000;
  return {QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(ms)};
}

// The Qt display format of the locale's short date ("dd.mm.yyyy" -> "dd.MM.yyyy").
QString QtDateFormat(const GridLocale& locale) {
  // Qt reads a small "m" as minutes, so months must become a capital "M". Setting bit 0x20 lowers
  // ASCII letters for the comparison only; other characters are copied as they stand, except "/",
  // which becomes the locale's separator. With "." as separator, "D/M/YYYY" turns into "d.M.yyyy".
  QString out;
  for (const char c : locale.ShortDateFormat) {
    const char lower = static_cast<char>(c | 0x20);
    if (lower == 'd') out += QLatin1Char('d');
    else if (lower == 'm') out += QLatin1Char('M');
    else if (lower == 'y') out += QLatin1Char('y');
    else out += QLatin1Char(c == '/' ? locale.DateSeparator : c);
  }
  return out;
}

}  // namespace

// ---- Spin

TGridSpin::TGridSpin(TExtStringGrid& grid, QWidget* parent) : TEsgSpinEdit(parent), grid_(grid) {
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
  // The grid's handler is looked up at each beep, not copied here, so one that is assigned or
  // replaced later still takes effect.
  BeepSound = [this] {
    if (grid_.BeepSound) grid_.BeepSound();
  };
  OnError = [this](const std::string& message) { grid_.ReportError(message); };
}

// The value is stepped before the event is fired, so the handler receives the new value. DownClick
// keeps the same order.
void TGridSpin::UpClick() {
  TEsgSpinEdit::UpClick();
  FireSpinClick(true);
}

void TGridSpin::DownClick() {
  TEsgSpinEdit::DownClick();
  FireSpinClick(false);
}

// Each spin type has its own grid event, because the value is passed in that type's form. The
// column handed over is the real one from RealCol, not the displayed one.
void TGridSpin::FireSpinClick(bool up) {
  TExtStringGrid& g = grid_;
  const int col = g.RealCol();
  switch (SpinType()) {
    case sptNormal:
      if (g.OnSpinClick) g.OnSpinClick(col, g.Row, Value(), up);
      break;
    case sptFloat:
      if (g.OnFloatSpinClick) g.OnFloatSpinClick(col, g.Row, FloatValue(), up);
      break;
    case sptDate:
      if (g.OnDateSpinClick) g.OnDateSpinClick(col, g.Row, DateValue(), up);
      break;
    case sptTime:
      if (g.OnTimeSpinClick) g.OnTimeSpinClick(col, g.Row, TimeValue(), up);
      break;
  }
}

// Handles two groups of keys: the paging keys change the value and stay in the editor, while Tab,
// Enter and Esc leave it. A false result passes any other key on to the spin edit itself.
bool TGridSpin::EditorKey(int key, TShiftState shift) {
  if (key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END) {
    if (SpinType() == sptNormal) {
      const std::int64_t v = Value();
      // A step that would pass the limit is not taken at all, rather than cut to the limit: with
      // MaxValue 100, Increment 30 and a value of 90, Page Up leaves 90. Home jumps to the maximum
      // and End to the minimum, and the float branch follows the same rules.
      if (key == VK_PRIOR && v + Increment <= MaxValue) SetValue(v + Increment);
      if (key == VK_NEXT && v - Increment >= MinValue) SetValue(v - Increment);
      if (key == VK_END) SetValue(MinValue);
      if (key == VK_HOME) SetValue(MaxValue);
    } else if (SpinType() == sptFloat) {
      const double v = FloatValue();
      if (key == VK_PRIOR && v + IncrementFloat <= MaxFloatValue) SetFloatValue(v + IncrementFloat);
      if (key == VK_NEXT && v - IncrementFloat >= MinFloatValue) SetFloatValue(v - IncrementFloat);
      if (key == VK_END) SetFloatValue(MinFloatValue);
      if (key == VK_HOME) SetFloatValue(MaxFloatValue);
    }
    // Page Up and Home count as "up" for the handler. The event is fired even when the limit kept
    // the value where it was.
    FireSpinClick(key == VK_PRIOR || key == VK_HOME);
    return true;
  }
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
  // Fill sets UntouchedText when a date cell could not be read and the current date is shown in
  // its stead. While the text still equals it, the user has entered nothing, so Tab or Enter must
  // not write that date into the cell.
  const bool untouched = UntouchedText && text() == *UntouchedText;
  if (key != VK_ESCAPE && !untouched && !WriteAndValidate(grid_, *this, true)) return true;
  if (key == VK_ESCAPE) setText(QString::fromStdString(grid_.GetCurrentCellText()));
  LeaveByKey(grid_, key, shift);
  return true;
}

// ---- Date and time picker

// Two rings in the window colour over the picker's outer edge, above its children,
// so that no 3-D border shows inside the cell.
namespace {
class DatePickerBorder : public QWidget {
 public:
  explicit DatePickerBorder(QWidget* picker) : QWidget(picker) {
    // Without this the overlay, which covers the whole picker, would take the clicks meant for the
    // text and the arrow below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter p(this);
    WinPainter wp(p, palette());
    const QColor window = wp.Color(clWindow);
    wp.FrameRect({0, 0, width(), height()}, window);
    // The second ring lies one pixel further in on each side: in a picker of 80 x 20 its edges are
    // 1, 1, 79 and 19.
    wp.FrameRect({1, 1, width() - 1, height() - 1}, window);
  }
};
}  // namespace

TGridDatePicker::TGridDatePicker(TExtStringGrid& grid, QWidget* parent)
    : QDateTimeEdit(parent), grid_(grid), border_(new DatePickerBorder(this)) {
  setFrame(false);
  // This has to precede the calendarWidget call below, since Qt returns a calendar only while the
  // popup is switched on.
  setCalendarPopup(true);
  // The calendar's own window tells when it opens and closes.
  if (QCalendarWidget* calendar = calendarWidget()) {
    calendar->setObjectName(QStringLiteral("DateCalendar"));
    NameCalendarInUiLanguage();
    if (QWidget* popup = calendar->window()) popup->installEventFilter(this);
  }
  // Only changes made outside loading count as the user's. WriteBack relies on this flag to tell a
  // chosen value from one that was merely displayed.
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!loading_) changed_ = true;
  });
}

// The border is no part of a layout, so it is fitted to the picker by hand and raised again above
// the picker's other children.
void TGridDatePicker::resizeEvent(QResizeEvent* event) {
  QDateTimeEdit::resizeEvent(event);
  border_->setGeometry(rect());
  border_->raise();
}

void TGridDatePicker::NameCalendarInUiLanguage() {
  // Only the calendar's locale: the picker's own text keeps the program's format.
  if (QCalendarWidget* calendar = calendarWidget())
    calendar->setLocale(QLocale(UiLanguage() == kLanguageEnglish ? QLocale::English : QLocale::Russian));
}

void TGridDatePicker::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) NameCalendarInUiLanguage();
  QDateTimeEdit::changeEvent(event);
}

// Watches the calendar's popup window and keeps Dropped in step with it. DropDown uses the flag to
// avoid a second opening, and EditorKey uses it to leave keys to the open calendar.
bool TGridDatePicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    Dropped = true;
    NameCalendarInUiLanguage();  // a language read after the picker was made
  }
  if (event->type() == QEvent::Hide) Dropped = false;
  return QDateTimeEdit::eventFilter(watched, event);
}

// Does nothing for a picker without a calendar, which is how Load sets up the time and up-down
// types, or when the calendar is already open.
void TGridDatePicker::DropDown() {
  if (!calendarPopup() || Dropped) return;
  // The picker opens its calendar on a press of its arrow, at the right end.
  const QPoint arrow(width() - 4, height() / 2);
  // The press is handed directly to the picker's own handler. In a picker 100 wide and 20 high it
  // lands at x 96, y 10, on the arrow.
  QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  mousePressEvent(&press);
}

void TGridDatePicker::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F4) {
    DropDown();
    event->accept();
    return;
  }
  QDateTimeEdit::keyPressEvent(event);
}

// loading_ is raised around the assignment so that the change signal does not mark the value as
// the user's.
void TGridDatePicker::SetValue(TDateTime value) {
  loading_ = true;
  setDateTime(ToQDateTime(value));
  loading_ = false;
}

// Prepares the picker for one cell: first the mode and format, then the value, last the clean
// changed_ flag. The type is remembered because Esc loads the cell again through EditorKey.
void TGridDatePicker::Load(TEditorType type, const std::string& cellText) {
  type_ = type;
  const GridLocale& locale = grid_.Locale;
  // Switching the format may itself alter the date-time and signal it, so this too runs under
  // loading_.
  loading_ = true;
  setCalendarPopup(type == edDateEdit);
  if (type == edTimeEdit) {
    const QString sep(QLatin1Char(locale.TimeSeparator));
    setDisplayFormat(QStringLiteral("HH") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss"));
  } else {
    setDisplayFormat(QtDateFormat(locale));
  }
  loading_ = false;
  TDateTime value = 0;
  bool read = false;
  if (type == edTimeEdit) {
    read = ParseSpinTime(cellText, value, locale.TimeSeparator);
  } else {
    read = ParseLocaleDate(cellText, value, locale);
  }
  // Text that cannot be read as a date or time shows the present moment. It reaches the cell only
  // if the user then changes it, since changed_ is cleared below.
  if (!read) value = NowDateTime();
  if (type == edTimeEdit) value += std::floor(NowDateTime());
  SetValue(value);
  changed_ = false;
}

TDateTime TGridDatePicker::Value() const { return FromQDateTime(dateTime()); }

// Keys outside this list, such as the arrows, stay with the picker, which steps its date parts
// with them. No validation happens here: a changed value reaches the cell through WriteBack.
bool TGridDatePicker::EditorKey(int key, TShiftState shift) {
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_PRIOR && key != VK_NEXT && key != VK_END) {
    return false;
  }
  if (key == VK_ESCAPE) {
    // Loading afresh puts the cell's value back and clears changed_, so WriteBack has nothing to
    // store after Esc.
    Load(type_, grid_.GetCurrentCellText());
  }
  if (Dropped && key != VK_TAB) return false;  // the open calendar has the key
  LeaveByKey(grid_, key, shift);
  return true;
}

// ---- Edit with button

TGridEditBtn::TGridEditBtn(TExtStringGrid& grid, QWidget* parent) : TEsgEditBtn(parent), grid_(grid) {
  OnClickBtn = [this] { ButtonClick(); };
}

// The handler gets the text as it stands in the editor, and its answer goes back into the editor,
// not yet into the cell. The whole text is selected so that the next typed character replaces it.
void TGridEditBtn::ButtonClick() {
  const std::string result = grid_.EllipsClick(text().toStdString());
  setText(QString::fromStdString(result));
  setSelection(0, static_cast<int>(text().size()));
  update();
}

void TGridEditBtn::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Only a single printable character without Ctrl or Alt is filtered. Shortcuts and editing keys
  // such as Backspace go through to the base class.
  const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (plain && typed.size() == 1 && typed.at(0).isPrint()) {
    const TEditorType type = grid_.EditorType;
    if (type == edNumericEditBtn || type == edFloatEditBtn) {
      const std::u16string all = text().toStdU16String();
      const std::u16string selected = selectedText().toStdU16String();
      // With a selection, the typed character replaces it and lands at its start, so that position
      // counts and not the caret's. For "123" with "12" selected the character would come first,
      // although the caret may stand behind the 2.
      const bool atStart = (hasSelectedText() ? selectionStart() : cursorPosition()) == 0;
      const TTypedVerdict verdict =
          FilterNumericChar(type == edNumericEditBtn ? TNumericFilter::Integer : TNumericFilter::Float,
                            typed.at(0).unicode(), {all, selected, atStart}, grid_.Locale);
      // A character that is not accepted never reaches the text; the verdict decides only whether
      // the refusal is also heard.
      if (verdict != TTypedVerdict::Accept) {
        if (verdict == TTypedVerdict::Beep && grid_.BeepSound) grid_.BeepSound();
        return;
      }
    } else if (type != edEditBtn) {
      return;
    }
  }
  TEsgEditBtn::keyPressEvent(event);
}

// With Ctrl held, no key leaves the editor; the combination stays with the text field.
bool TGridEditBtn::EditorKey(int key, TShiftState shift) {
  return (shift & ssCtrl) == 0 && ButtonEditKey(grid_, *this, key, shift, true);
}

// ---- Unit edit

TGridUnitEditBtn::TGridUnitEditBtn(TExtStringGrid& grid, QWidget* parent) : TEsgUnitEditBtn(parent), grid_(grid) {}

// After a refusal the caret is not moved explicitly, which is what the last argument says.
// WriteBack later appends the unit to the number.
bool TGridUnitEditBtn::EditorKey(int key, TShiftState shift) {
  // The number part alone is validated; the unit joins it when the edit ends.
  return ButtonEditKey(grid_, *this, key, shift, false);
}

// ---- Push button

TGridButton::TGridButton(TExtStringGrid& grid, QWidget* parent) : QPushButton(parent), grid_(grid) {
  connect(this, &QPushButton::clicked, this, [this] { Ellipsis(); });
}

void TGridButton::Ellipsis() {
  // The button's caption doubles as the cell's text: it goes to the handler, and the answer
  // becomes the new caption.
  grid_.RunGuarded([this] { setText(QString::fromStdString(grid_.EllipsClick(text().toStdString()))); });
}

// Closes the button without writing anything. Both state flags are cleared before the focus moves,
// so code run by the focus change finds the grid with no cell in edit.
void TGridButton::GiveBack() {
  grid_.HideControl(this);
  grid_.EditorShown = false;
  grid_.CellEditing = false;
  grid_.setFocus(Qt::OtherFocusReason);
}

// Esc first closes the button, then restores the cell, and only then passes the key to the grid,
// which thus handles it with the old content in place. Arrow presses are consumed here, as
// QPushButton would otherwise use them to move the focus.
bool TGridButton::EditorKey(int key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    GiveBack();
    grid_.RestoreEditedCell();
    grid_.HandleKeyStroke(VK_ESCAPE, shift);
    grid_.EditDropped();
    return true;
  }
  // Arrows act on their release, Space clicks as the platform button does.
  return key >= VK_LEFT && key <= VK_DOWN;
}

void TGridButton::keyReleaseEvent(QKeyEvent* event) {
  const int key = VirtualKey(event);
  // The virtual key codes for Left, Up, Right and Down are consecutive, so one range test covers
  // the four arrows.
  if (key >= VK_LEFT && key <= VK_DOWN) {
    // The button must be closed before the grid gets the arrow, so that the stroke moves the
    // current cell and does not meet an open editor.
    GiveBack();
    grid_.HandleKeyStroke(key, ShiftOf(event->modifiers()));
    return;
  }
  QPushButton::keyReleaseEvent(event);
}

// ---- Check box

TGridCheckBox::TGridCheckBox(TExtStringGrid& grid, QWidget* parent) : QCheckBox(parent), grid_(grid) {}

// Enter, Up and Down have an effect after closing: Enter advances if the grid's navigation asks
// for it, and Up and Down are replayed to the grid. The other leaving keys only close the box and
// return the focus.
bool TGridCheckBox::EditorKey(int key, TShiftState shift) {
  const bool leaving = key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
                       key == VK_END || (key >= VK_LEFT && key <= VK_DOWN);
  if (!leaving) return false;
  TExtStringGrid& g = grid_;
  if (key == VK_ESCAPE) setText(QString::fromStdString(g.GetCurrentCellText()));
  g.HideSpecialEditor();
  g.setFocus(Qt::OtherFocusReason);
  if (key == VK_RETURN && g.Navigation.AdvanceOnEnter) g.AdvanceOnEnter(g.Col, g.Row, true, false, false);
  if (key == VK_UP || key == VK_DOWN) g.HandleKeyStroke(key, shift);
  return true;
}

// ---- Unicode edit

TEsgUniEdit::TEsgUniEdit(QWidget* parent) : QLineEdit(parent) {}

void TEsgUniEdit::SetWideText(std::u16string_view text) {
  // The length is passed along because a string view need not end in a zero character.
  setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void TEsgUniEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  if (!OnKeyPress || typed.isEmpty() || !typed.at(0).isPrint()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // The handler knows single bytes: a wider character reaches it as 255.
  const char32_t ch = typed.toUcs4().value(0);
  unsigned char key = ch > 255 ? 255 : static_cast<unsigned char>(ch);
  const unsigned char given = key;
  OnKeyPress(key);
  // The handler takes the key by reference, so its answer comes back in the same variable: 0
  // swallows the character, and another value is inserted in place of the typed one.
  if (key == 0) return;
  // An unchanged key replays the original event and not the byte, which keeps wide characters
  // whole: "Ж" (1046) reaches the handler as 255, and if that stays 255, "Ж" is typed and not
  // character 255.
  if (key == given) {
    QLineEdit::keyPressEvent(event);
  } else {
    insert(QString(QChar(key)));
  }
}

TGridUniEdit::TGridUniEdit(TExtStringGrid& grid, QWidget* parent) : TEsgUniEdit(parent), grid_(grid) {}

// The wide-text counterpart of WriteAndValidate and LeaveByKey in one: the text is stored,
// validated and read back, and a refusal consumes the key and keeps the editor open.
bool TGridUniEdit::EditorKey(int key, TShiftState shift) {
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_UP && key != VK_DOWN) return false;
  TExtStringGrid& g = grid_;
  if (key != VK_ESCAPE) {
    const std::u16string typed = WideText();
    const int real = g.RealCol();
    g.SetWideCell(real, g.Row, typed);
    const bool valid = g.ValidateCellWide(typed);
    if (!isVisible()) return true;
    // The column is asked for anew, because a refusal in ValidateCellWide may have moved the
    // current cell back to the one being edited.
    SetWideText(g.GetWideCell(g.RealCol(), g.Row));
    if (!valid) {
      setCursorPosition(static_cast<int>(text().size()));
      update();
      return true;
    }
  } else {
    SetWideText(g.GetWideCell(g.RealCol(), g.Row));
  }
  LeaveByKey(g, key, shift);
  return true;
}

// ---- Unicode combo

TGridUniCombo::TGridUniCombo(TExtStringGrid& grid, QWidget* parent) : TESGUniComboBox(parent), grid_(grid) {
  // A new selection in the list is reported at once, with the item's text.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    // A hidden combo is merely being prepared, and an index below 0 means that nothing is
    // selected; neither is a choice to report.
    if (!isVisible() || index < 0) return;
    grid_.RunGuarded([&] {
      if (grid_.OnComboChange) grid_.OnComboChange(grid_.RealCol(), grid_.Row, index, itemText(index).toStdString());
    });
  });
}

// Alt+Down is treated as a plain Down when it leaves the cell: the shift state is dropped before
// the key is passed on.
bool TGridUniCombo::EditorKey(int key, TShiftState shift) {
  const bool altDown = key == VK_DOWN && (shift & ssAlt) != 0;
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_UP && key != VK_DOWN) return false;
  if (view()->isVisible() && key != VK_TAB) return false;  // the open list has the key
  if (key == VK_ESCAPE) {
    // Putting the old text back may change the selected index, which must not be reported through
    // OnComboChange as a choice of the user.
    const QSignalBlocker quiet(this);
    SetWideText(grid_.GetWideCell(grid_.RealCol(), grid_.Row));
  }
  LeaveByKey(grid_, key, altDown ? 0 : shift);
  return true;
}

// ---- The set

TGridSpecialEditors::TGridSpecialEditors(TExtStringGrid& grid)
    : QObject(&grid),
      grid_(grid),
      spin_(new TGridSpin(grid, grid.viewport())),
      date_(new TGridDatePicker(grid, grid.viewport())),
      editBtn_(new TGridEditBtn(grid, grid.viewport())),
      unit_(new TGridUnitEditBtn(grid, grid.viewport())),
      button_(new TGridButton(grid, grid.viewport())),
      check_(new TGridCheckBox(grid, grid.viewport())),
      uni_(new TGridUniEdit(grid, grid.viewport())),
      uniCombo_(new TGridUniCombo(grid, grid.viewport())) {
  // Each editor is made once and reused for all cells. They start hidden and disabled until Show
  // needs them, and all send their events through this object's eventFilter.
  const std::pair<QWidget*, const char*> named[] = {
      {spin_, "SpinEditor"},     {date_, "DateEditor"},     {editBtn_, "EditBtnEditor"}, {unit_, "UnitEditor"},
      {button_, "ButtonEditor"}, {check_, "CheckEditor"}, {uni_, "UniEditor"}, {uniCombo_, "UniComboEditor"},
  };
  for (const auto& [w, name] : named) {
    w->setObjectName(QLatin1String(name));
    w->hide();
    w->setEnabled(false);
    w->installEventFilter(this);
  }
  // Editors without a border; both button editors show "...".
  spin_->setFrame(false);
  uni_->setFrame(false);
  editBtn_->setFrame(false);
  unit_->setFrame(false);
  editBtn_->SetButtonCaption(QStringLiteral("..."));
  unit_->SetButtonCaption(QStringLiteral("..."));
}

// Nothing is deleted here: the editors are children of the grid's viewport, and Qt destroys them
// with it.
TGridSpecialEditors::~TGridSpecialEditors() = default;

// This names the types that are excluded, while Editor names those that have a widget. A new
// editor type has to be considered in both.
bool TGridSpecialEditors::Edits(TEditorType type) { return type != edComboEdit && type != edComboList && type != edDataCheckBox && type != edCustom && type != edRichEdit; }

// Related types share one widget, and Fill switches it to the wanted mode. Show and WriteBack both
// stop on the null result for other types.
QWidget* TGridSpecialEditors::Editor(TEditorType type) const {
  switch (type) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: return spin_;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: return date_;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: return editBtn_;
    case edUnitEditBtn: return unit_;
    case edButton: return button_;
    case edCheckBox: return check_;
    case edUniEdit: return uni_;
    case edUniComboEdit:
    case edUniComboList: return uniCombo_;
    default: return nullptr;
  }
}

bool TGridSpecialEditors::AnyVisible() const {
  for (QWidget* w : {static_cast<QWidget*>(spin_), static_cast<QWidget*>(date_), static_cast<QWidget*>(editBtn_),
                     static_cast<QWidget*>(unit_), static_cast<QWidget*>(button_), static_cast<QWidget*>(check_),
                     static_cast<QWidget*>(uni_), static_cast<QWidget*>(uniCombo_)}) {
    if (w->isVisible()) return true;
  }
  return false;
}

void TGridSpecialEditors::Fill(TEditorType type, int col, int row) {
  TExtStringGrid& g = grid_;
  // Cleared for every type, so that a mark left by an earlier date cell cannot suppress the
  // writing of a later one.
  spin_->UntouchedText.reset();
  spin_->SetIsWinXP(g.IsWinXP);
  const int real = g.DisplayToRealColumn(col);
  const std::string text = g.GetEditText(col, row);
  const std::string raw = g.GetRawCell(real, row);
  switch (type) {
    case edSpinEdit:
      spin_->Locale = g.Locale;
      spin_->SetSpinType(sptNormal);
      spin_->setText(QString::fromStdString(text));
      // Reading the value and setting it again makes the spin show the number it understood, not
      // the raw text of the cell.
      spin_->SetValue(spin_->Value());
      break;
    case edFloatSpinEdit: {
      spin_->Locale = g.Locale;
      spin_->SetSpinType(sptFloat);
      double v = 0;
      // The cleaned text is parsed with a point as decimal sign, whatever the locale uses. Text
      // that gives no number opens the editor at the minimum.
      const std::string clean = CleanNumberText(text, g.Locale);
      spin_->SetFloatValue(ParseSpinFloat(clean, v, '.') ? v : spin_->MinFloatValue);
      break;
    }
    case edTimeSpinEdit:
      spin_->Locale = g.Locale;
      spin_->SetSpinType(sptTime);
      spin_->setText(QString::fromStdString(text));
      break;
    case edDateSpinEdit: {
      spin_->Locale = g.Locale;
      spin_->SetSpinType(sptDate);
      TDateTime d = 0;
      // The date is read from the stored cell content, not from the edit text. An empty or
      // unreadable cell shows the present date, and the mark below records the text just as the
      // spin formatted it, for later comparison.
      const bool read = !raw.empty() && ParseLocaleDate(raw, d, g.Locale);
      spin_->SetDateValue(read ? d : NowDateTime());
      if (!read) spin_->UntouchedText = spin_->text();
      break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: date_->Load(type, text); break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      // A limit of 0 or less means that the grid sets none, so the field gets Qt's usual maximum
      // of 32767.
      editBtn_->setMaxLength(g.MaxEditLength > 0 ? g.MaxEditLength : 32767);
      editBtn_->SetIsWinXP(g.IsWinXP);
      editBtn_->setText(QString::fromStdString(text));
      break;
    case edUnitEditBtn: {
      const NumberAndUnit parts = SplitNumberUnit(text);
      unit_->setText(QString::fromStdString(parts.Number));
      unit_->SetUnitID(QString::fromStdString(parts.Unit));
      break;
    }
    case edButton: button_->setText(QString::fromStdString(text)); break;
    case edCheckBox:
      check_->setText(QString::fromStdString(text));
      check_->setChecked(false);
      break;
    case edUniEdit:
      uni_->setFont(g.GridFont());
      uni_->SetWideText(g.GetWideCell(real, row));
      break;
    case edUniComboEdit:
    case edUniComboList: {
      // The items are the grid's combo items, copied afresh.
      const QSignalBlocker quiet(uniCombo_);
      uniCombo_->clear();
      TGridCombo& items = *g.ComboEditor();
      for (int i = 0; i < items.count(); ++i) uniCombo_->addItem(items.itemText(i));
      uniCombo_->SetStyle(type == edUniComboList ? csDropDownList : csDropDown);
      // Only the editable style has a line edit, and it receives the keys in place of the combo,
      // so it needs the filter as well. Installing the same filter again on later fills does not
      // make it run twice.
      if (QLineEdit* edit = uniCombo_->lineEdit()) edit->installEventFilter(this);
      uniCombo_->setFont(g.GridFont());
      uniCombo_->IsWinXP = g.IsWinXP;
      // Flat and etched with the soft looks, as the plain combo editor.
      const bool flat = g.Look == glSoft || g.Look == glQBX || g.Look == glXP;
      uniCombo_->SetFlat(flat);
      uniCombo_->SetEtched(flat);
      const std::u16string wide = g.GetWideCell(real, row);
      if (type == edUniComboList && uniCombo_->count() > 0) {
        // The match covers the whole item and ignores case. Without a match the grid's default
        // index is forced into the list: with 3 items, 7 becomes 2 and -1 becomes 0. The count
        // test above is needed because an empty list would leave the clamp no valid range.
        const int i = uniCombo_->findText(QString::fromStdU16String(wide), Qt::MatchFixedString);
        uniCombo_->setCurrentIndex(i >= 0 ? i : std::clamp(g.DefaultComboIndex, 0, uniCombo_->count() - 1));
      } else {
        uniCombo_->SetWideText(wide);
      }
      break;
    }
    default: break;
  }
}

// Places, fills, colours and opens the editor for a cell, in that order. Filling comes before
// showing, so the content of the previous cell never appears and the Unicode combo, still hidden,
// reports no selection.
void TGridSpecialEditors::Show(TEditorType type, int col, int row) {
  QWidget* editor = Editor(type);
  if (!editor) return;
  TExtStringGrid& g = grid_;
  const TRect r = g.CellRectEx(col, row);
  const int w = std::max(r.Width() - 1, 0);
  const int h = std::max(r.Height() - 1, 0);
  // The cell's rectangle is in the grid's client coordinates, but the editors are children of the
  // viewport, so the viewport's own offset is taken off.
  const QPoint at = QPoint(r.Left, r.Top) + g.ClientOrigin() - g.viewport()->geometry().topLeft();
  QRect place(at.x(), at.y(), w, h);
  // The button reaches one pixel beyond the area on each side: 50 x 20 becomes 52 x 22.
  if (type == edButton) place.adjust(-1, -1, 1, 1);
  if (type == edUniEdit) {
    const int mx = g.TextMargin.X;
    const int my = g.TextMargin.Y;
    // The field is set in by the text margin plus 2 pixels. With a margin of 2 and a width of 60
    // it starts 4 pixels in and is 60 - 4 - 2 = 54 wide.
    place = QRect(at.x() + mx + 2, at.y() + my + 2, w - 2 * mx - 2, h - 2 * my - 2);
  }
  // In a tall row the date picker keeps its natural height instead of being stretched; in a lower
  // one it fits the cell.
  if ((type == edDateEdit || type == edDateEditUpDown) && h >= date_->sizeHint().height()) {
    place.setHeight(date_->sizeHint().height());
  }
  Fill(type, col, row);
  editor->setGeometry(place);
  if (type != edButton && type != edCheckBox) {
    QPalette p = editor->palette();
    p.setColor(QPalette::Base, ToQColor(g.GetCellDrawColors(col, row, gdFocused, false).Brush.Color, g.palette()));
    editor->setPalette(p);
  }
  // Enabling and showing must precede setFocus, since Qt gives the keyboard focus to no disabled
  // widget.
  editor->setEnabled(true);
  editor->show();
  editor->raise();
  editor->setFocus(Qt::OtherFocusReason);
  if (type == edDateEdit && g.MouseActions.DirectDateDrop) {
    // The F4 key is sent as an ordinary event, so the calendar opens by the same path as when the
    // user presses it.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(date_, &f4);
  }
  const bool takesFirstKey =
      editor == spin_ || editor == editBtn_ || editor == unit_ || editor == uni_ || editor == uniCombo_;
  if (editor == uniCombo_ && uniCombo_->lineEdit()) uniCombo_->lineEdit()->selectAll();
  if (g.PendingChar != 0 && takesFirstKey) {
    // The key that started the edit is the editor's first.
    const QString typed = QString::fromUcs4(&g.PendingChar, 1);
    // The old text is removed so that the first character replaces it, as in a spreadsheet: typing
    // 7 on a cell with 123 leaves 7. The combo is no QLineEdit, which is why its text was selected
    // above instead.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(QString());
    // Sent as a key press and not set as text, so the editor's own filter still judges it, for
    // instance the numeric check in TGridEditBtn. The unknown key code keeps it from being taken
    // for a leaving key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(editor, &press);
  }
}

// Stores the editor's content in its cell and then hides the editor. The hiding takes place even
// if nothing may be stored.
void TGridSpecialEditors::WriteBack(TEditorType type, int realCol, int row) {
  QWidget* editor = Editor(type);
  if (!editor) return;
  TExtStringGrid& g = grid_;
  // The grid may have lost rows or columns since the edit began, so the target is checked against
  // its present size.
  const bool inGrid = realCol >= 0 && realCol < g.StoredColCount() && row >= 0 && row < g.RowCount();
  if (g.EditorShown && editor->isVisible() && inGrid) {
    switch (type) {
      case edSpinEdit:
      case edTimeSpinEdit: g.SetEditedCellText(realCol, row, spin_->text().toStdString()); break;
      case edFloatSpinEdit: g.SetFloat(realCol, row, spin_->FloatValue()); break;
      case edDateSpinEdit:
        // When UntouchedText is not set, the comparison with the text is always unequal and the
        // date is stored. Only the present date shown for an unreadable cell, left as it was, is
        // held back.
        if (spin_->text() != spin_->UntouchedText) g.SetDate(realCol, row, spin_->DateValue());
        break;
      case edDateEdit:
      case edDateEditUpDown:
        // Passing through a cell stores nothing: only a value the user chose.
        if (date_->Changed()) g.SetEditedCellText(realCol, row, FormatDate(g.Locale, date_->Value()));
        break;
      case edTimeEdit:
        if (date_->Changed()) g.SetEditedCellText(realCol, row, FormatLongTime(date_->Value(), g.Locale.TimeSeparator));
        break;
      case edEditBtn:
      case edNumericEditBtn:
      case edFloatEditBtn: g.SetEditedCellText(realCol, row, editBtn_->text().toStdString()); break;
      case edUnitEditBtn:
        // Number and unit are joined with nothing between them: "12" and "kg" are stored as
        // "12kg".
        g.SetEditedCellText(realCol, row, (unit_->text() + unit_->UnitID()).toStdString());
        break;
      case edUniEdit: g.SetWideCell(realCol, row, uni_->WideText()); break;
      case edUniComboEdit:
      case edUniComboList: g.SetWideCell(realCol, row, uniCombo_->WideText()); break;
      default: break;  // the button and the check box write nothing
    }
  }
  g.HideControl(editor);
}

bool TGridSpecialEditors::eventFilter(QObject* watched, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(watched);
  if (!editor) return false;
  // The Unicode combo's edit field speaks for the combo.
  if (uniCombo_ && editor == uniCombo_->lineEdit()) editor = uniCombo_;
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* keys = dynamic_cast<TGridEditorKeys*>(editor);
    const int vk = VirtualKey(key);
    if (event->type() == QEvent::ShortcutOverride) return false;
    if (keys && vk != 0) {
      bool used = false;
      // The editor decides on the key first. If it reports the key as used, the event ends here
      // and the widget never sees it.
      grid_.RunGuarded([&] { used = keys->EditorKey(vk, ShiftOf(key->modifiers())); });
      if (used) return true;
    }
    // Enter is never typed into an editor.
    if (vk == VK_RETURN) return editor != button_;
  }
  if (event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    QWidget* now = QApplication::focusWidget();
    // Focus that moves to a part of the same editor, such as its edit field, does not end the
    // edit, nor does the focus loss of an editor that is already hidden.
    if (!editor->isVisible() || WithinWidget(now, editor)) return false;
    if (KeyboardLeftEdit(focus->reason(), now, &grid_)) grid_.EditorFocusLost();
  }
  return false;
}

}  // namespace tarv::grid

namespace tarv::grid {

// Checks a wide text for the cell in edit and returns whether it was accepted. With no edit
// active, or when called again from within a validation, it returns true and touches nothing.
bool TExtStringGrid::ValidateCellWide(std::u16string_view value) {
  if (!EditActive || Validating) return true;
  EditActive = false;
  bool valid = true;
  // The flag keeps a handler that itself triggers validation from entering here a second time.
  Validating = true;
  // EditCell counts displayed columns, while the cell store and the handlers use real ones, so the
  // column is translated once here.
  const int c = DisplayToRealColumn(EditCell.X);
  const int r = EditCell.Y;
  const bool inGrid = c >= 0 && c < StoredColCount() && r >= 0 && r < RowCount();
  // The refused edit opens again on its cell.
  const auto reopen = [&] {
    // The handler or the leaving key may have moved the current cell, so it is set back before the
    // editor is shown. The two flags are restored first, so ShowInplaceEdit already finds an
    // active edit.
    if (Col != EditCell.X || Row != EditCell.Y) ForceCurrentCell(EditCell.X, EditCell.Y);
    Validating = false;
    EditActive = true;
    ShowInplaceEdit();
  };
  // Text equal to the one the edit began with skips the handler and counts as valid.
  if (value != WideFromMarkedText(EditStartText)) {
    try {
      CellChanged(c);
      // The handler works on a copy that it may rewrite. If it accepts and turns "12" into "12.0",
      // then "12.0" is stored.
      std::u16string v(value);
      if (OnCellValidateWide) OnCellValidateWide(c, r, v, valid);
      if (valid) {
        if (inGrid) SetWideCell(c, r, v);
      } else {
        HideInplaceEditor();
        if (inGrid) {
          // A refusal with a rewritten text puts the handler's proposal into the cell; a refusal
          // without one brings the starting text back. If "5" was changed to "abc", the cell shows
          // "5" again unless the handler offered something else.
          if (v != value) {
            SetWideCell(c, r, v);
          } else {
            SetCell(c, r, EditStartText);
          }
        }
        reopen();
      }
    } catch (const std::exception& e) {
      // A failing handler refuses the value: the old text comes back, once told.
      valid = false;
      if (inGrid) SetCell(c, r, EditStartText);
      ReportError(e.what());
      reopen();
    }
    // The cell's present content becomes the new starting text. After a refusal, the next attempt
    // is therefore compared with the restored or proposed text, and leaving that unchanged passes
    // without asking the handler again.
    if (inGrid) EditStartText = GetRawCell(c, r);
  }
  Validating = false;
  // Reached for accepted, unchanged and refused values alike, with Validating already switched
  // off.
  BeginCellEdit(Col, Row);
  return valid;
}

}  // namespace tarv::grid
