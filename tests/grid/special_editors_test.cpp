/*
 * Drives the grid's special in-place editors, the same kinds of control on their own, and the wide
 * string list, using simulated keys and clicks. In the grid tests OpenAs stores the wanted editor
 * type, the fixture's OnGetEditorType handler passes it to the grid when the cell opens, and the
 * test then works on the control it gets from SpecialEditors(). An edit ends by Return, Escape, a
 * click elsewhere, loss of focus or a move to another cell, and the cell text is compared
 * afterwards to see whether it was written. The standalone tests build the control directly, and
 * the list tests check line splitting, batches and the objects tied to lines.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/core/text_routines.h"
#include "grid/esg_edit_btn.h"
#include "grid/esg_spin_edit.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_special_editors.h"
#include "grid/wide_strings.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

using fixtures::Editing;

// ---- The spin edit on its own

class SpinEditAlone : public ::testing::Test {
 protected:
  // Beeps are counted instead of sounded, so a test can tell a rejected key from one that merely
  // had no effect.
  SpinEditAlone() {
    spin.BeepSound = [this] { ++beeps; };
    spin.show();
  }
  // Types through the control's key handling, which setText would not do, so the filters for
  // digits and separators take part. The caret is the number of characters to its left.
  void TypeAt(int caret, const char* typed) {
    spin.setCursorPosition(caret);
    QTest::keyClicks(&spin, typed);
  }
  // The caret is set first because in a date or time it selects the part that the arrow key steps.
  void UpAt(int caret, Qt::Key key = Qt::Key_Up) {
    spin.setCursorPosition(caret);
    QTest::keyClick(&spin, key);
  }
  TEsgSpinEdit spin;
  int beeps = 0;
};

TEST_F(SpinEditAlone, IntegersStepWithinLimitsThatDiffer) {
  EXPECT_EQ(spin.text(), "0");
  UpAt(0);
  EXPECT_EQ(spin.text(), "1");
  // The test has set no limit yet, so the ceiling of 100 is the one the control starts with;
  // without it this step would give 101.
  spin.SetValue(100);
  UpAt(0);
  EXPECT_EQ(spin.text(), "100") << "MaxValue 100 holds";
  // Equal limits switch the range check off. If 0..0 were enforced, the two steps below would stay
  // at 0 instead of reaching 2.
  spin.MinValue = 0;
  spin.MaxValue = 0;
  spin.SetValue(0);
  UpAt(0);
  UpAt(0);
  EXPECT_EQ(spin.Value(), 2) << "equal limits are none";
}

TEST_F(SpinEditAlone, FloatsAcceptOnlyThePrecisionsDecimals) {
  // With explicit separators the comma is the decimal sign and the space the thousands sign,
  // whatever the control's locale held before.
  spin.Locale.DecimalSeparator = ',';
  spin.Locale.ThousandSeparator = ' ';
  spin.SetSpinType(sptFloat);
  spin.SetPrecision(2);
  spin.setText("1,25");
  // Caret 4 is behind the second decimal, so a 3 there would make three decimals at a precision of
  // 2: the key is refused with a beep. At caret 1 the same key extends the whole part and gives
  // 13,25.
  TypeAt(4, "3");
  EXPECT_EQ(spin.text(), "1,25");
  EXPECT_EQ(beeps, 1);
  TypeAt(1, "3");
  EXPECT_EQ(spin.text(), "13,25");
  spin.setText("12");
  // The space is turned into a comma without a beep. The comma typed next would be the second one,
  // so it is refused, and the count goes from 1 to 2.
  TypeAt(2, " ");
  EXPECT_EQ(spin.text(), "12,") << "the thousand separator types a decimal one";
  TypeAt(3, ",");
  EXPECT_EQ(spin.text(), "12,");
  EXPECT_EQ(beeps, 2) << "a second decimal separator beeps";
}

// In dd.mm.yyyy the day starts at caret 0, the month at 3 and the year at 6; in hh:mm:ss the
// seconds start at 6. Stepping the hour of 00:10:00 down wraps to 23 and leaves minutes and
// seconds alone.
TEST_F(SpinEditAlone, DatesAndTimesStepThePartAtTheCaret) {
  struct Case {
    TEsgSpinType type;
    const char* text;
    int caret;
    Qt::Key key;
    const char* expected;
  };
  const Case cases[] = {
      {sptDate, "15.03.2024", 0, Qt::Key_Up, "16.03.2024"}, {sptDate, "15.03.2024", 3, Qt::Key_Up, "15.04.2024"},
      {sptDate, "15.03.2024", 6, Qt::Key_Up, "15.03.2025"}, {sptTime, "23:59:30", 6, Qt::Key_Up, "23:59:31"},
      {sptTime, "00:10:00", 0, Qt::Key_Down, "23:10:00"},
  };
  for (const Case& c : cases) {
    // One control serves all cases, so the type is set before the text that has to be read in that
    // type.
    spin.SetSpinType(c.type);
    spin.setText(c.text);
    UpAt(c.caret, c.key);
    EXPECT_EQ(spin.text(), c.expected) << c.text << " caret " << c.caret;
    EXPECT_EQ(spin.cursorPosition(), c.caret) << "the caret stays in its part";
  }
}

TEST(SpinEditInAWindow, ReturnIsTabMovesTheFocusOn) {
  QWidget window;
  auto* spin = new TEsgSpinEdit(&window);
  // Created after the spin edit, so it follows it in Qt's default tab order and is where Return
  // has to lead.
  auto* next = new QLineEdit(&window);
  next->move(0, 40);
  window.show();
  // A widget reports hasFocus only while its window is active, so the window is activated before
  // the focus is set.
  QApplication::setActiveWindow(&window);
  spin->setFocus();
  spin->ReturnIsTab = true;
  QTest::keyClick(spin, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(next->hasFocus());
}

TEST_F(SpinEditAlone, AFailingButtonStepKeepsTheValueAndIsShown) {
  std::vector<std::string> shown;
  spin.OnError = [&](const std::string& m) { shown.push_back(m); };
  spin.SetSpinType(sptDate);
  spin.setText("29.02.2024");
  // Caret 7 lies in the year. A step up would give 29.02.2025, a day that does not exist, so the
  // step fails: the text stays and the message reaches OnError exactly once.
  spin.setCursorPosition(7);
  QTest::mouseClick(spin.Button()->UpButton(), Qt::LeftButton);
  EXPECT_EQ(spin.text(), "29.02.2024");
  ASSERT_EQ(shown.size(), 1u);
  // A button still held down would go on repeating, after 400 ms and then every 100 ms, and report
  // the same error each time.
  EXPECT_FALSE(spin.Button()->UpButton()->isDown()) << "the repeat stops";
  EXPECT_EQ(spin.Button()->UpButton()->autoRepeatDelay(), 400);
  EXPECT_EQ(spin.Button()->UpButton()->autoRepeatInterval(), 100);
}

TEST_F(SpinEditAlone, ArrowsUseTheirGlyphsUnlessThemed) {
  TEsgSpinButton& pair = *spin.Button();
  // Unthemed buttons draw an icon and no Qt arrow; SetIsWinXP(true) below switches both buttons to
  // Qt's own arrows.
  for (TExtTimerSpeedButton* b : {pair.UpButton(), pair.DownButton()}) {
    EXPECT_FALSE(b->icon().pixmap(7, 4).isNull());
    EXPECT_EQ(b->arrowType(), Qt::NoArrow);
  }
  spin.SetIsWinXP(true);
  EXPECT_EQ(pair.UpButton()->arrowType(), Qt::UpArrow);
  EXPECT_EQ(pair.DownButton()->arrowType(), Qt::DownArrow);
  // The halves overlap by one pixel.
  pair.resize(15, 20);
  // Half of the height 20 is 10, so the upper button covers rows 0 to 9. The lower one starts at
  // row 9 and is 11 high, ending at row 19; row 9 belongs to both.
  EXPECT_EQ(pair.UpButton()->geometry(), QRect(0, 0, 15, 10));
  EXPECT_EQ(pair.DownButton()->geometry(), QRect(0, 9, 15, 11));
}

// ---- The edit with button and the unit edit on their own

TEST(EditBtnAlone, StartsAtZeroAndF4ClicksEvenWhenTypingIsOff) {
  TEsgEditBtn edit;
  edit.show();
  EXPECT_EQ(edit.text(), "0");
  int clicks = 0;
  edit.OnClickBtn = [&] { ++clicks; };
  // EditorEnabled blocks changes by keyboard, both typed digits and Backspace, but neither F4 nor
  // the button.
  edit.EditorEnabled = false;
  // The caret stands behind the 0, so Backspace would have something to delete if it were let
  // through.
  edit.setCursorPosition(1);
  QTest::keyClicks(&edit, "12");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "0");
  QTest::keyClick(&edit, Qt::Key_F4);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(edit.ButtonPart()->Button(), Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  edit.SetButtonWidth(5);
  EXPECT_GE(edit.ButtonPart()->width(), 15);
  // This resize goes past SetButtonWidth, so the minimum width of 15 has to be held by the button
  // part itself and not just by the setter.
  edit.ButtonPart()->resize(3, 10);
  EXPECT_GE(edit.ButtonPart()->width(), 15);
}

TEST(EditBtnAlone, AUnitChosenFromTheMenuLeavesTheText) {
  TEsgUnitEditBtn edit;
  edit.Units = {"mm", "cm", "m"};
  edit.setText("12.5");
  edit.show();
  // F4 has to return while the menu is still open, or the lines below would never get to look at
  // it.
  QTest::keyClick(&edit, Qt::Key_F4);
  auto* menu = edit.findChild<QMenu*>("UnitMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 3);
  // The second action is "cm". Choosing it changes only UnitID; the number is not converted, so
  // 12.5 stays 12.5.
  menu->actions().at(1)->trigger();
  EXPECT_EQ(edit.UnitID(), "cm");
  EXPECT_EQ(edit.text(), "12.5");
  // trigger() runs the action without closing the popup, so the test closes it.
  menu->close();
}

// ---- The editors in the grid

class SpecialEditing : public Editing {
 protected:
  // The type applies to whichever cell the grid asks about and stays in force until the next call.
  // The ASSERT in Open returns only from Open, so a refused move marks the test as failed but does
  // not stop the caller.
  void OpenAs(TEditorType type, int col, int row) {
    editorType = [type](int, int, TEditorType& t) { t = type; };
    Open(col, row);
  }
  TGridSpecialEditors& Editors() { return g->SpecialEditors(); }
  QWidget* Shown(TEditorType type) { return Editors().Editor(type); }
};

// With increment 5 and limits 0 and 100, Page Up from 98 would give 103 and is refused, yet the
// event still fires with 98. Page Down gives 93, Home jumps to the upper limit and counts as up,
// End to the lower one and counts as down.
TEST_F(SpecialEditing, SpinPageKeysHomeAndEndFireTheSpinEvent) {
  std::vector<std::string> clicks;
  g->OnSpinClick = [&](int c, int r, int v, bool up) {
    clicks.push_back(fixtures::Name(c, r) + ":" + std::to_string(v) + (up ? "+" : "-"));
  };
  g->OnFloatSpinClick = [&](int, int, double, bool) { clicks.push_back("float"); };
  g->SetCell(2, 2, "98");
  // Set on the grid's spin editor before it opens; opening the cell must not reset it, or Page
  // Down would not land on 93.
  Editors().Spin()->Increment = 5;
  OpenAs(edSpinEdit, 2, 2);
  TGridSpin* spin = Editors().Spin();
  ASSERT_TRUE(spin->isVisible());
  const struct {
    Qt::Key key;
    const char* text;
  } steps[] = {{Qt::Key_PageUp, "98"}, {Qt::Key_PageDown, "93"}, {Qt::Key_Home, "100"}, {Qt::Key_End, "0"}};
  for (const auto& s : steps) {
    QTest::keyClick(spin, s.key);
    EXPECT_EQ(spin->text(), s.text);
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{"2,2:98+", "2,2:93-", "2,2:100+", "2,2:0-"}));
  clicks.clear();
  // From the 0 left by End, Up gives 5. The event list is compared only after Return, which also
  // shows that ending the edit fires no further event.
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->text(), "5");
  EXPECT_EQ(g->Row, 2) << "Up steps the value, not the row";
  EXPECT_TRUE(spin->isVisible());
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_FALSE(spin->isVisible());
  EXPECT_EQ(Cell(2, 2), "5");
  EXPECT_EQ(clicks, std::vector<std::string>{"2,2:5+"});
}

TEST_F(SpecialEditing, AFloatSpinFiresTheFloatEvent) {
  std::vector<double> floats;
  int ints = 0;
  g->OnSpinClick = [&](int, int, int, bool) { ++ints; };
  g->OnFloatSpinClick = [&](int, int, double v, bool up) {
    EXPECT_TRUE(up);
    floats.push_back(v);
  };
  // The spin starts from the number at the front of the cell text, 2.5, and one step of 0.5 gives
  // 3.0. These values are exact in binary, so comparing doubles for equality is sound here.
  g->SetCell(1, 1, "2.5 m");
  Editors().Spin()->IncrementFloat = 0.5;
  OpenAs(edFloatSpinEdit, 1, 1);
  QTest::keyClick(Editors().Spin(), Qt::Key_PageUp);
  EXPECT_EQ(floats, std::vector<double>{3.0});
  EXPECT_EQ(ints, 0);
}

TEST_F(SpecialEditing, TheCalendarTakesTheFirstEnterAndTheEditorTheNext) {
  g->MouseActions.DirectDateDrop = true;
  g->SetCell(1, 1, "15.03.2024");
  OpenAs(edDateEdit, 1, 1);
  auto* picker = Editors().DatePicker();
  ASSERT_TRUE(picker->isVisible());
  ASSERT_TRUE(picker->Dropped) << "DirectDateDrop opens the calendar";
  QCalendarWidget* calendar = picker->calendarWidget();
  // The keys go to the table view inside QCalendarWidget, found by Qt's internal object name.
  // Right moves from the 15th to the 16th and Return chooses it.
  QTest::keyClick(calendar->findChild<QWidget*>("qt_calendar_calendarview"), Qt::Key_Right);
  QTest::keyClick(calendar->findChild<QWidget*>("qt_calendar_calendarview"), Qt::Key_Return);
  // Lets the popup finish closing before the state of the picker is checked.
  QApplication::processEvents();
  EXPECT_FALSE(picker->Dropped);
  EXPECT_TRUE(picker->isVisible()) << "the first Enter only closes the calendar";
  QTest::keyClick(picker, Qt::Key_Return);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(Cell(1, 1), "16.03.2024") << "a chosen date is written";
}

// A date or time control always has some value to show, even for an empty or unreadable cell. That
// value must not reach the cell unless the user changes it, whether the edit ends by Return, as in
// cell 1,1, or by loss of focus, as in 1,2.
TEST_F(SpecialEditing, PassingThroughAnEmptyDateOrTimeCellLeavesItEmpty) {
  for (TEditorType type : {edDateEdit, edDateEditUpDown, edTimeEdit}) {
    g->SetCell(1, 1, "");
    g->SetCell(1, 2, "not a date");
    OpenAs(type, 1, 1);
    ASSERT_TRUE(Editors().DatePicker()->isVisible()) << type;
    QTest::keyClick(Editors().DatePicker(), Qt::Key_Return);
    OpenAs(type, 1, 2);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Cell(1, 1), "") << type;
    EXPECT_EQ(Cell(1, 2), "not a date") << type;
  }
  g->SetCell(1, 1, "");
  OpenAs(edDateSpinEdit, 1, 1);
  ASSERT_TRUE(Editors().Spin()->isVisible());
  EXPECT_FALSE(Editors().Spin()->text().isEmpty()) << "an empty date spins from today";
  QTest::keyClick(Editors().Spin(), Qt::Key_Return);
  EXPECT_EQ(Cell(1, 1), "");
  OpenAs(edDateSpinEdit, 1, 1);
  // Caret 0 selects the day, so Up counts as a change and Return now writes the text.
  Editors().Spin()->setCursorPosition(0);
  QTest::keyClick(Editors().Spin(), Qt::Key_Up);
  // The date depends on the day the test runs, so the expected text is read from the editor before
  // Return closes it.
  const std::string stepped = Editors().Spin()->text().toStdString();
  QTest::keyClick(Editors().Spin(), Qt::Key_Return);
  EXPECT_EQ(Cell(1, 1), stepped) << "a stepped date is written";

  g->SetCell(1, 1, "10:20:30");
  OpenAs(edTimeEdit, 1, 1);
  // A time set by code counts as a change too; it is written with two digits for each part, so 11,
  // 0, 5 becomes 11:00:05.
  Editors().DatePicker()->setTime(QTime(11, 0, 5));
  QTest::keyClick(Editors().DatePicker(), Qt::Key_Return);
  EXPECT_EQ(Cell(1, 1), "11:00:05");
}

TEST_F(SpecialEditing, ANumericEditWithButtonBeepsAtLettersAndTakesTheEllipsisValue) {
  // The handler answers the button click by putting the new value into S.
  g->OnEllipsClick = [](TEllipsClickArgs& a) { a.S = "42"; };
  OpenAs(edNumericEditBtn, 1, 1);
  TGridEditBtn* edit = Editors().EditBtn();
  edit->setText("7");
  edit->setCursorPosition(1);
  QTest::keyClicks(edit, "a");
  // The editor's beep arrives at the grid's BeepSound, which the fixture counts.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(edit->text(), "7");
  QTest::mouseClick(edit->ButtonPart()->Button(), Qt::LeftButton);
  EXPECT_EQ(edit->text(), "42");
  // The value from the handler is left selected, so further typing would replace it.
  EXPECT_EQ(edit->selectedText(), "42");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Cell(1, 1), "42");
}

TEST_F(SpecialEditing, AButtonHandsDownToTheGridAndACheckBoxEscKeepsTheText) {
  OpenAs(edButton, 1, 1);
  ASSERT_TRUE(Editors().Button()->hasFocus());
  // The button has no use for Down and passes it on: the grid moves from row 1 to row 2, which
  // closes the button without touching the text.
  QTest::keyClick(Editors().Button(), Qt::Key_Down);
  EXPECT_EQ(g->Row, 2);
  EXPECT_FALSE(Editors().Button()->isVisible());
  EXPECT_EQ(Cell(1, 1), "1,1");

  OpenAs(edCheckBox, 2, 2);
  TGridCheckBox* box = Editors().CheckBox();
  // The cell text becomes the caption, and "2,2" leaves the box unchecked. Space would change the
  // value, but Escape drops the change.
  EXPECT_EQ(box->text(), "2,2");
  EXPECT_FALSE(box->isChecked());
  QTest::keyClick(box, Qt::Key_Space);
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(Cell(2, 2), "2,2");
}

TEST_F(SpecialEditing, TheUnitEditorShowsTheLeadingNumberAndWritesBackNumberAndUnit) {
  struct Case {
    const char* cell;
    const char* number;
    const char* unit;
  };
  // Only the number in front is split off, so the 2 in m2 stays with the unit. The unit keeps its
  // leading space, which is why number and unit joined again give the exact cell text.
  const Case cases[] = {{"12.5 mm", "12.5", " mm"}, {"5 m2", "5", " m2"}};
  for (const Case& c : cases) {
    g->SetCell(1, 1, c.cell);
    OpenAs(edUnitEditBtn, 1, 1);
    TGridUnitEditBtn* unit = Editors().UnitEdit();
    EXPECT_EQ(unit->text(), c.number);
    EXPECT_EQ(unit->UnitID(), c.unit);
    ClickCell(3, 4);  // the edit ends unchanged
    EXPECT_FALSE(unit->isVisible());
    EXPECT_EQ(Cell(1, 1), c.cell) << "unchanged";
  }
}

TEST_F(SpecialEditing, TheUnicodeEditorWritesTheMarkedFormThroughTheWideValidation) {
  int narrow = 0;
  std::vector<std::u16string> wide;
  bool refuse = false;
  // A wide edit must go to the wide handler alone; this counter has to stay at 0 in both the
  // accepted and the refused case.
  g->OnCellValidate = [&](int, int, std::string&, bool&) { ++narrow; };
  g->OnCellValidateWide = [&](int, int, std::u16string& v, bool& valid) {
    wide.push_back(v);
    valid = !refuse;
  };
  OpenAs(edUniEdit, 1, 1);
  TGridUniEdit* uni = Editors().UniEdit();
  uni->SetWideText(u"Ж€");
  QTest::keyClick(uni, Qt::Key_Return);
  // The cell stores narrow text in the marked form made by WideToMarkedText, and GetWideCell turns
  // it back into the original characters.
  EXPECT_EQ(Cell(1, 1), WideToMarkedText(u"Ж€"));
  EXPECT_EQ(g->GetWideCell(1, 1), u"Ж€");
  EXPECT_EQ(wide, std::vector<std::u16string>{u"Ж€"});
  EXPECT_EQ(narrow, 0);

  refuse = true;
  OpenAs(edUniEdit, 2, 2);
  // The pointer from the first edit is still valid: the grid uses one Unicode editor for different
  // cells.
  uni->SetWideText(u"Ω");
  QTest::keyClick(uni, Qt::Key_Return);
  EXPECT_EQ(Cell(2, 2), "2,2") << "a refusal restores the text";
  EXPECT_TRUE(uni->isVisible()) << "and keeps the editor open";
  EXPECT_EQ(uni->text(), "2,2");
  EXPECT_EQ(narrow, 0);
}

TEST_F(SpecialEditing, LeavingAUnicodeEditedCellValidatesTheWideText) {
  int narrow = 0;
  std::vector<std::u16string> wide;
  bool refuse = true;
  g->OnCellValidate = [&](int, int, std::string&, bool&) { ++narrow; };
  g->OnCellValidateWide = [&](int, int, std::u16string& v, bool& valid) {
    wide.push_back(v);
    valid = !refuse;
  };
  OpenAs(edUniEdit, 1, 1);
  Editors().UniEdit()->SetWideText(u"Жук");
  // Leaving the cell validates without a Return. A refusal makes the move fail, keeps the row at 1
  // and calls the wide handler once, not once per attempt to close.
  EXPECT_FALSE(g->MoveCurrentCell(1, 2));
  EXPECT_EQ(g->Row, 1);
  EXPECT_EQ(wide, std::vector<std::u16string>{u"Жук"});
  EXPECT_EQ(narrow, 0);
  refuse = false;
  OpenAs(edUniEdit, 1, 1);
  Editors().UniEdit()->SetWideText(u"Жук");
  EXPECT_TRUE(g->MoveCurrentCell(1, 2));
  EXPECT_EQ(g->GetWideCell(1, 1), u"Жук");
  EXPECT_EQ(narrow, 0);
}

TEST(UniEditAlone, ASingleByteKeyHandlerSees255ForWideCharacters) {
  TEsgUniEdit edit;
  edit.show();
  std::vector<int> seen;
  edit.OnKeyPress = [&](unsigned char& k) { seen.push_back(k); };
  for (const char16_t ch : std::u16string(u"aЖ")) {
    // The character travels as the event's text with no real key code, so the Cyrillic letter
    // reaches the edit unchanged.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(&edit, &press);
  }
  // The handler's parameter holds one byte, so a wide character is announced as 255. As long as
  // the handler leaves it alone, the real character is inserted, not the placeholder.
  EXPECT_EQ(seen, (std::vector<int>{'a', 255}));
  EXPECT_EQ(edit.WideText(), u"aЖ");
}

TEST_F(SpecialEditing, EditorsArePlacedOnTheCell) {
  g->TextMargin = {3, 4};
  struct Case {
    TEditorType type;
    int dl, dt, dw, dh;  // against (left, top, w, h)
  };
  const int mx = 3;
  const int my = 4;
  // The offsets are added to the cell's rectangle. The button is one pixel larger on every side;
  // the Unicode edit is inset by margin plus 2, so margins 3 and 4 give left +5, top +6, width -8
  // and height -10.
  const Case cases[] = {
      {edSpinEdit, 0, 0, 0, 0},    {edEditBtn, 0, 0, 0, 0},   {edUnitEditBtn, 0, 0, 0, 0},
      {edButton, -1, -1, 2, 2},    {edCheckBox, 0, 0, 0, 0},  {edTimeEdit, 0, 0, 0, 0},
      {edUniEdit, mx + 2, my + 2, -2 * mx - 2, -2 * my - 2},
  };
  for (const Case& c : cases) {
    OpenAs(c.type, 2, 3);
    QWidget* editor = Shown(c.type);
    ASSERT_TRUE(editor->isVisible()) << c.type;
    const TRect r = g->CellRectEx(2, 3);
    // CellRectEx counts from the grid's client origin while geometry() counts from the viewport,
    // so the cell corner is shifted before comparing.
    const QPoint at = QPoint(r.Left, r.Top) + g->ClientOrigin() - g->viewport()->geometry().topLeft();
    const QRect expected(at.x() + c.dl, at.y() + c.dt, r.Width() - 1 + c.dw, r.Height() - 1 + c.dh);
    EXPECT_EQ(editor->geometry(), expected) << c.type;
    // Closes this editor by editing elsewhere, so the next case opens its own from a clean state.
    ClickCell(1, 1);
    EXPECT_FALSE(editor->isVisible()) << c.type;
  }
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST(WideStrings, LinesSplitAsTheListExpects) {
  struct Case {
    const char16_t* text;
    QStringList lines;
  };
  // CR LF counts as one break, and a lone CR, a lone LF, U+2028 and form feed each break as well.
  // A break at the end adds no empty line, but an empty line in the middle is kept.
  const Case cases[] = {
      {u"a\r\nb\rc", {"a", "b", "c"}},
      {u"a\r\n", {"a"}},
      {u"", {}},
      {u"a\n\nb", {"a", "", "b"}},
      {u"a\u2028b\fc", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    TWideStrings list;
    // An earlier line shows that SetTextStr replaces the content instead of appending.
    list.Add("old");
    list.SetTextStr(QString::fromUtf16(c.text));
    EXPECT_EQ(list.Strings(), c.lines) << QString::fromUtf16(c.text).toStdString();
  }
  TWideStrings list;
  list.SetTextStr("a\r\nb");
  // Each line is written with its own CR LF, the last one included, so the text comes back longer
  // than it went in while the lines stay the same.
  EXPECT_EQ(list.GetTextStr(), "a\r\nb\r\n");
}

TEST(WideStrings, SearchIgnoresCaseAndPutKeepsTheObject) {
  // The list's locale does the case folding. Ä matches ä, but an umlaut is not reduced to its base
  // letter, so "abc" is not found.
  TWideStrings list{QLocale(QLocale::German)};
  int tag = 0;
  list.Add("x");
  list.AddObject(QString::fromUtf16(u"ÄBC"), &tag);
  EXPECT_EQ(list.IndexOf(QString::fromUtf16(u"äbc")), 1);
  EXPECT_EQ(list.IndexOf("abc"), -1);
  list.Put(1, "y");
  EXPECT_EQ(list.Get(1), "y");
  EXPECT_EQ(list.GetObject(1), &tag);
  list.Move(1, 0);
  EXPECT_EQ(list.GetObject(0), &tag);
}

TEST(WideStrings, TheSingleByteViewIsWindows1251) {
  TWideStrings list;
  int a = 0;
  // The list of objects may be shorter than the list of lines; here just the first line gets one.
  list.AssignAnsi({"\xC6", "b", "c"}, {&a});
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0), QString::fromUtf16(u"Ж"));
  EXPECT_EQ(list.GetObject(0), &a);
  list.Add(QString::fromUtf16(u"€Ω"));
  // In Windows-1251 the euro sign is byte 0x88. Ω has no code there and becomes a question mark,
  // so this view can lose text.
  EXPECT_EQ(list.AnsiStrings().back(), "\x88?");
}

// Hears the outermost begin and end of each batch.
class BatchCountingStrings : public TWideStrings {
 public:
  std::vector<bool> states;

 protected:
  // Called with true when the first BeginUpdate opens a batch and with false when the matching
  // last EndUpdate closes it; nested pairs in between are not heard.
  void SetUpdateState(bool updating) override { states.push_back(updating); }
};

TEST(WideStrings, BatchesNestAndEachBulkChangeIsOneBatch) {
  BatchCountingStrings list;
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("a");
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 1);
  list.EndUpdate();
  list.EndUpdate();  // one end too many changes nothing
  EXPECT_EQ(list.states, (std::vector<bool>{true, false}));
  EXPECT_EQ(list.UpdateCount(), 0);

  int x = 0, y = 0;
  TWideStrings other;
  other.AddObject(QString::fromUtf16(u"Жук"), &x);
  other.AddObject("b", &y);
  list.states.clear();
  list.AddStrings(other);
  list.AddStrings({"\xC6", "c"}, {&y});
  list.Exchange(0, 1);
  list.SetTextStr("p\r\nq");
  // Four changes give four pairs: both forms of AddStrings, Exchange and SetTextStr each open and
  // close one batch of their own.
  EXPECT_EQ(list.states, (std::vector<bool>{true, false, true, false, true, false, true, false}));
  EXPECT_EQ(list.Strings(), (QStringList{"p", "q"}));
}

TEST(WideStrings, AddStringsAndExchangeCarryTheObjects) {
  int x = 0, y = 0;
  TWideStrings list;
  list.Add("first");
  TWideStrings other;
  other.AddObject(QString::fromUtf16(u"Жук"), &x);
  other.AddObject("b", &y);
  list.AddStrings(other);
  // The single object goes to the first of the two lines; "c" gets a null object.
  list.AddStrings({"\xC6", "c"}, {&y});
  EXPECT_EQ(list.Strings(), (QStringList{"first", QString::fromUtf16(u"Жук"), "b", QString::fromUtf16(u"Ж"), "c"}));
  EXPECT_EQ(list.GetObject(1), &x);
  EXPECT_EQ(list.GetObject(2), &y);
  EXPECT_EQ(list.GetObject(3), &y);
  EXPECT_EQ(list.GetObject(4), nullptr);
  list.Exchange(1, 4);
  EXPECT_EQ(list.Get(1), "c");
  EXPECT_EQ(list.Get(4), QString::fromUtf16(u"Жук"));
  EXPECT_EQ(list.GetObject(1), nullptr);
  EXPECT_EQ(list.GetObject(4), &x);
  // Adding a list to itself doubles it once.
  list.AddStrings(list);
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.GetObject(9), &x);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

class PressEditing : public fixtures::Editing {
 protected:
  // Maps a cell centre to viewport coordinates as ClickCell does, but sends no event, so a test
  // can choose press, release or double click itself.
  QPoint CellCentre(int col, int row) const {
    const TRect r = g->CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
           g->viewport()->geometry().topLeft();
  }
};

TEST_F(PressEditing, APressOnTheCurrentCellOrADoubleClickOpensItsEditor) {
  // Starts away from 2,2, so that the first click there is a move and only the second meets the
  // current cell.
  ASSERT_TRUE(g->MoveCurrentCell(1, 1));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
  EXPECT_EQ(g->Col, 2);
  EXPECT_FALSE(TextEditorOpen()) << "the first press only moves";
  QTest::mousePress(g->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
  QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
  EXPECT_TRUE(TextEditorOpen()) << "the second opens the editor";

  QTest::keyClick(EditControl(), Qt::Key_Escape);
  ASSERT_FALSE(TextEditorOpen());
  g->setFocus();
  // 3,3 is not the current cell, so the double click has to move there and open the editor in one
  // go.
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, CellCentre(3, 3));
  EXPECT_EQ(g->Col, 3);
  EXPECT_TRUE(TextEditorOpen()) << "a double click opens it without RangeSelectAndEdit";

  QTest::keyClick(EditControl(), Qt::Key_Escape);
  g->Options &= ~goEditing;
  g->setFocus();
  // 3,3 is already current, so this click would open the editor if goEditing were still set.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellCentre(3, 3));
  EXPECT_FALSE(TextEditorOpen()) << "not without goEditing";
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

TEST_F(SpecialEditing, TheUnicodeComboListsTheGridsItemsAndWritesTheWideText) {
  g->ClearComboItems();
  for (const char* item : {"Alpha", "Beta", "Gamma"}) g->AddComboItem(item);
  std::vector<std::string> changes;
  g->OnComboChange = [&](int, int, int i, const std::string& s) { changes.push_back(std::to_string(i) + s); };
  g->SetCell(1, 1, "Beta");
  OpenAs(edUniComboList, 1, 1);
  TGridUniCombo* combo = Editors().UniCombo();
  ASSERT_TRUE(combo->isVisible());
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 1) << "the cell's item";
  EXPECT_TRUE(changes.empty()) << "filling reports nothing";
  // Changing the index while the editor is open reports index and text, "2Gamma"; the cell itself
  // is written only when the edit ends, so Escape can still discard it.
  combo->setCurrentIndex(2);
  EXPECT_EQ(changes, std::vector<std::string>{"2Gamma"});
  QTest::keyClick(combo, Qt::Key_Escape);
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(g->GetWideCell(1, 1), u"Beta") << "Esc keeps the cell";

  g->SetWideCell(2, 2, u"Ж€");
  // The editable form uses the same combo object as the list form and can show text that is not
  // among the items.
  OpenAs(edUniComboEdit, 2, 2);
  EXPECT_EQ(combo->WideText(), u"Ж€");
  combo->SetWideText(u"Ω1");
  // In an editable combo box the keyboard focus sits in the inner line edit, so the key is sent
  // there. Down writes the text and moves on instead of stepping through the items.
  QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(g->Row, 3) << "Down leaves for the next row";
  EXPECT_EQ(Cell(2, 2), WideToMarkedText(u"Ω1"));
}

}  // namespace
}  // namespace tarv::grid
