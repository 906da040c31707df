/*
 * Drives a grid through synthetic key, mouse, wheel and scroll input and checks what its cell
 * editors store, refuse and report. A typical test installs handlers on the grid, opens an editor
 * with the fixture's Open, types into EditControl, then ends the edit with a key and compares
 * Cell, Row and the recorded calls. Down, Up, Return or a loss of focus ends an edit by storing
 * its value, while Esc drops it. The combo tests extend the same fixture with three known items
 * and a log of change reports. The tests at the end need no grid and check drop-down sizing and
 * the flat combo alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/ext_string_grid.h"
#include "grid/flat_combo.h"
#include "grid/grid_combo.h"
#include "grid/inplace_edit.h"
#include "platform/prompt.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

using fixtures::Editing;
using fixtures::Name;

// ---- Validation as the user meets it

TEST_F(Editing, LeavingAnUnchangedCellFiresNoValidation) {
  int validations = 0;
  g->OnCellValidate = [&](int, int, std::string&, bool&) { ++validations; };
  Open(2, 2);
  ASSERT_TRUE(TextEditorOpen());
  // Down ends the edit and moves on. Nothing was typed, so the move from row 2 to 3 has to happen
  // without a call to the handler.
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(validations, 0);
  EXPECT_EQ(g->Row, 3);
  EXPECT_EQ(Cell(2, 2), "2,2");
}

TEST_F(Editing, RefusalsKeepTheEditorOnTheCell) {
  // Both cases type the same "x" and refuse it. They differ in whether the handler also writes a
  // replacement into the value.
  struct Case {
    const char* name;
    std::string corrected;  // empty: the value stays as typed
    std::string cell;       // what the cell and the reopened editor hold
  };
  const Case cases[] = {
      {"refused as typed", "", "2,2"},
      {"refused with a corrected value", "fixed", "fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave its corrected text in the cell, as the second leaves "fixed", so the start
    // text is put back for each pass.
    g->SetCell(2, 2, "2,2");
    std::vector<std::string> seen;
    g->OnCellValidate = [&](int col, int row, std::string& v, bool& valid) {
      // The value is logged before it is corrected, so the log holds what the user typed.
      seen.push_back(Name(col, row) + "=" + v);
      if (!c.corrected.empty()) v = c.corrected;
      valid = false;
    };
    Open(2, 2);
    QTest::keyClicks(EditControl(), "x");
    QTest::keyClick(EditControl(), Qt::Key_Down);
    // The single entry shows two things: one key press asks the handler once, and the typed "x"
    // had replaced the entry text "2,2" instead of being added to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"2,2=x"}));
    EXPECT_EQ(g->Col, 2);
    EXPECT_EQ(g->Row, 2);
    EXPECT_EQ(Cell(2, 2), c.cell);
    // The refusal reopens the editor on the same cell. It shows the cell's text, so the refused
    // "x" is gone from both.
    ASSERT_TRUE(TextEditorOpen());
    EXPECT_EQ(EditText().toStdString(), c.cell);
    // The handler refers to seen, which dies at the end of the pass, and it would refuse further
    // values, so it is removed before Esc ends the edit.
    g->OnCellValidate = nullptr;
    QTest::keyClick(EditControl(), Qt::Key_Escape);
  }
}

// One edit session goes through three attempts: an exception, a plain refusal and an accepted
// value. The call counter tells them apart.
TEST_F(Editing, AThrowingHandlerRefusesReportsAndTheNextEditValidatesAgain) {
  int calls = 0;
  g->OnCellValidate = [&](int, int, std::string& v, bool& valid) {
    ++calls;
    // The throw leaves valid untouched, so the refusal checked below comes from the exception
    // itself and not from the flag.
    if (calls == 1) throw std::runtime_error("handler failed");
    valid = v != "bad";
  };
  Open(2, 2);
  QTest::keyClicks(EditControl(), "x");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"handler failed"}));
  EXPECT_EQ(g->Row, 2);
  EXPECT_EQ(Cell(2, 2), "2,2");
  // The flag has to be down again although the handler left by an exception. The two attempts
  // below depend on validation running anew.
  EXPECT_FALSE(g->Validating);
  ASSERT_TRUE(TextEditorOpen());
  // Validation runs again: "bad" is still refused, anything else passes.
  g->InplaceEditor()->SelectAll();
  // The selection made just before lets the typed text replace what the reopened editor shows.
  QTest::keyClicks(EditControl(), "bad");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(g->Row, 2);
  g->InplaceEditor()->SelectAll();
  QTest::keyClicks(EditControl(), "good");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(g->Row, 3);
  EXPECT_EQ(Cell(2, 2), "good");
  // The count is still one: the plain refusal of "bad" put up no message, unlike the exception.
  EXPECT_EQ(prompt.Messages().size(), 1u);
}

TEST_F(Editing, AHandlerThatRewritesTheCellKeepsItsText) {
  // Negative depths are stored as 0; the typed text must not come back.
  g->OnCellValidate = [&](int col, int row, std::string& v, bool&) {
    // The handler writes to the grid directly and leaves v at "-3", so cell and value disagree
    // when it returns.
    if (!v.empty() && v[0] == '-') g->SetCell(col, row, "0");
  };
  Open(3, 2);
  g->InplaceEditor()->SelectAll();
  QTest::keyClicks(EditControl(), "-3");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(Cell(3, 2), "0");
  // The valid flag was not touched, so the edit counts as accepted and Down moves from row 2 to 3.
  EXPECT_EQ(g->Row, 3);
}

TEST_F(Editing, ACheckerThatUpperCasesFeedsTheHandler) {
  // Correct gets its own copy of the value and hands back the replacement, so it can change the
  // text in place.
  struct Upper : TExtStringGridCheck {
    std::string Correct(int, int, std::string v) override {
      // The cast to unsigned char is needed because std::toupper is undefined for negative values,
      // which a signed char holds for bytes above 127.
      for (char& ch : v) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return v;
    }
  } checker;
  checker.AutoCorrect = true;
  g->SetCellChecker(&checker);
  std::string seen;
  g->OnCellValidate = [&](int, int, std::string& v, bool&) { seen = v; };
  Open(2, 2);
  g->InplaceEditor()->SelectAll();
  QTest::keyClicks(EditControl(), "abc");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  // The handler sees "ABC" and not "abc", which fixes the order: the checker corrects first, then
  // the handler validates.
  EXPECT_EQ(seen, "ABC");
  EXPECT_EQ(Cell(2, 2), "ABC");
  // The checker is a local object while the grid belongs to the fixture and outlives it, so the
  // grid must let go of the pointer here.
  g->SetCellChecker(nullptr);
}

// ---- Which editor, and where its value lands

TEST_F(Editing, ACheckBoxCellNeverShowsATextEditor) {
  g->AddCellCheckBox(2, 2, false, false);
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  // Three ways to open an editor are tried in turn: the direct call, a typed digit and F2. None
  // may open one over a check box.
  g->ShowInplaceEdit();
  QTest::keyClick(g, Qt::Key_7);
  QTest::keyClick(g, Qt::Key_F2);
  EXPECT_FALSE(TextEditorOpen());
  EXPECT_FALSE(g->CellEditing);
}

TEST_F(Editing, EscRestoresTheEntryText) {
  Open(2, 2);
  g->InplaceEditor()->SelectAll();
  QTest::keyClicks(EditControl(), "changed");
  QTest::keyClick(EditControl(), Qt::Key_Escape);
  EXPECT_EQ(Cell(2, 2), "2,2");
  EXPECT_FALSE(TextEditorOpen());
  // Focus has to come back to the grid, or the next key press would not reach it.
  EXPECT_TRUE(g->hasFocus());
}

TEST_F(Editing, TypingStartsAnEditHoldingTheKey) {
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  // The key goes to the grid, as no editor exists yet. It must both open the editor and end up in
  // it, replacing "2,2" instead of extending it.
  QTest::keyClicks(g, "7");
  ASSERT_TRUE(TextEditorOpen());
  EXPECT_EQ(EditText(), "7");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(Cell(2, 2), "7");
}

// Every way a user tries to edit a cell that refuses edits reaches OnEditRefused
// once, with the cell's real row and column: its handler can say why. A cell that
// takes the edit, and a move that tries no edit, fire nothing.
TEST_F(Editing, ATriedEditOfARefusingCellIsReported) {
  // Combining with the incoming CanEdit keeps a refusal that was already made. The handler adds
  // column 2 to the refusals and allows nothing extra.
  g->OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = a.CanEdit && a.ACol != 2; };
  std::vector<std::string> refused;
  // OnEditRefused passes the row first, while Name takes the column first, hence the swapped
  // arguments.
  g->OnEditRefused = [&](int row, int col) { refused.push_back(Name(col, row)); };
  // Mouse events sent to the viewport take viewport coordinates. The cell's centre is therefore
  // shifted by the client origin and then back by the viewport's own position in the grid.
  auto middle = [this](int col, int row) {
    const TRect r = g->CellRectEx(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
           g->viewport()->geometry().topLeft();
  };
  struct Case {
    const char* what;
    int col;
    std::function<void()> tryEdit;
    bool reported;
  };
  const Case cases[] = {
      {"typed", 2, [this] { QTest::keyClicks(g, "7"); }, true},
      {"F2", 2, [this] { QTest::keyClick(g, Qt::Key_F2); }, true},
      {"Enter", 2, [this] { QTest::keyClick(g, Qt::Key_Return); }, true},
      {"double click", 2, [&] { QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, middle(2, 3)); }, true},
      {"arrow", 2, [this] { QTest::keyClick(g, Qt::Key_Up); }, false},
      {"typed into a cell that takes it", 3, [this] { QTest::keyClicks(g, "7"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    refused.clear();
    // A case whose cell takes the edit leaves an editor open. Closing it first keeps the cases
    // independent of their order.
    if (TextEditorOpen()) QTest::keyClick(EditControl(), Qt::Key_Escape);
    // Starting again from row 3 matters because the arrow case moves the current cell up to row 2.
    ASSERT_TRUE(g->MoveCurrentCell(c.col, 3));
    g->setFocus();
    c.tryEdit();
    QApplication::processEvents();
    // Comparing whole lists catches a missing report, a double one and one with the wrong cell
    // alike.
    EXPECT_EQ(refused, c.reported ? std::vector<std::string>{Name(c.col, 3)} : std::vector<std::string>{});
    EXPECT_EQ(Cell(2, 3), "2,3");
    if (c.reported) EXPECT_FALSE(TextEditorOpen());
  }
}

TEST_F(Editing, WithAHiddenColumnTheValueLandsInItsRealColumn) {
  g->HideColumn(2);
  // With real column 2 hidden, the column shown at position 2 is real column 3. Open below works
  // with the shown position, the handler and Cell with the real one.
  ASSERT_EQ(g->DisplayToRealColumn(2), 3);
  std::string validated;
  g->OnCellValidate = [&](int col, int row, std::string& v, bool&) { validated = Name(col, row) + "=" + v; };
  Open(2, 2);
  g->InplaceEditor()->SelectAll();
  QTest::keyClicks(EditControl(), "q");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(validated, "3,2=q");
  EXPECT_EQ(Cell(3, 2), "q");
  EXPECT_EQ(Cell(2, 2), "2,2");  // the hidden column keeps its text
}

// ---- The text editor's character rules

TEST_F(Editing, TypedCharactersFollowTheEditorType) {
  // Each case sets up a text and a selection, types one character and gives the text that must
  // result. A selLength of 0 is a plain caret, and a limit of 0 sets no limit: "5" may still grow
  // to "-5".
  struct Case {
    const char* name;
    TEditorType type;
    const char* text;
    int selStart, selLength;
    QChar ch;
    bool keypad;
    char decimal;
    bool excel;
    short limit;
    const char* expected;
    // The two numeric types beep when they refuse a character. The float type and the length limit
    // refuse silently.
    int beeps;
  };
  const Case cases[] = {
      {"minus into a negative number", edNumeric, "-5", 0, 0, '-', false, '.', false, 0, "-5", 1},
      {"minus at the start", edNumeric, "5", 0, 0, '-', false, '.', false, 0, "-5", 0},
      {"minus after the start", edNumeric, "5", 1, 0, '-', false, '.', false, 0, "5", 1},
      {"letter into a number", edNumeric, "5", 1, 0, 'a', false, '.', false, 0, "5", 1},
      {"minus into a positive number", edPositiveNumeric, "5", 0, 0, '-', false, '.', false, 0, "5", 1},
      {"length limit reached", edNormal, "abc", 3, 0, 'd', false, '.', false, 3, "abc", 0},
      {"length limit, a selection replaced", edNormal, "abc", 1, 1, 'd', false, '.', false, 3, "adc", 0},
      {"second decimal comma", edFloat, "1,5", 3, 0, ',', false, ',', false, 0, "1,5", 0},
      {"decimal comma over a selected one", edFloat, "1,5", 1, 1, ',', false, ',', false, 0, "1,5", 0},
      {"first decimal comma", edFloat, "15", 1, 0, ',', false, ',', false, 0, "1,5", 0},
      {"point with a comma decimal", edFloat, "15", 1, 0, '.', false, ',', false, 0, "1.5", 0},
      {"keypad point becomes the comma", edFloat, "15", 1, 0, '.', true, ',', true, 0, "1,5", 0},
      {"keypad point without the Excel style", edFloat, "15", 1, 0, '.', true, ',', false, 0, "1.5", 0},
      {"letter into a float", edFloat, "15", 1, 0, 'x', false, '.', false, 0, "15", 0},
      {"upper case", edUpperCase, "ab", 2, 0, 'c', false, '.', false, 0, "abC", 0},
      {"lower case", edLowerCase, "AB", 2, 0, 'C', false, '.', false, 0, "ABc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->Locale.DecimalSeparator = c.decimal;
    g->ExcelStyleDecimalSeparator = c.excel;
    // The type has to be set before Open, since the editor takes it on when it opens.
    editorType = [&](int, int, TEditorType& t) { t = c.type; };
    g->SetCell(2, 2, c.text);
    Open(2, 2);
    ASSERT_TRUE(TextEditorOpen());
    TExtInplaceEdit& e = *g->InplaceEditor();
    EXPECT_EQ(e.EditType(), c.type);
    e.LengthLimit = c.limit;
    // The selection counts for the limit: in "abc" with limit 3, "d" over the selected "b" gives
    // "adc", still three characters, whereas "d" at the end would make four and is dropped.
    e.SetSelection(c.selStart, c.selLength);
    // The count is cleared after the editor is set up, so it holds just the beeps of the one
    // character below.
    beeps = 0;
    // The character is passed in directly because the keypad flag decides the outcome: with a
    // comma as decimal sign and the Excel style on, a keypad point turns "15" into "1,5"; the main
    // key's point gives "1.5".
    e.TypeChar(c.ch, c.keypad);
    EXPECT_EQ(e.Text().toStdString(), c.expected);
    EXPECT_EQ(beeps, c.beeps);
    QTest::keyClick(EditControl(), Qt::Key_Escape);
  }
}

TEST_F(Editing, PastesAreCheckedAsAWhole) {
  // A paste is judged by the text it would produce. "12a" into a number is dropped entirely, not
  // cut to "12", and ".5" after "1." would give "1..5", so "1." stays.
  struct Case {
    TEditorType type;
    const char* text;
    const char* clip;
    const char* expected;
  };
  const Case cases[] = {
      {edNumeric, "5", "12a", "5"},
      {edNumeric, "5", "12", "512"},
      {edFloat, "1", ".5", "1.5"},
      {edFloat, "1.", ".5", "1."},
      {edUpperCase, "a", "bc", "ABC"},  // the whole result upper-cased
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    editorType = [&](int, int, TEditorType& t) { t = c.type; };
    g->SetCell(2, 2, c.text);
    Open(2, 2);
    // Moving the caret to the end makes the paste append: "5" and "12" give "512".
    g->InplaceEditor()->CaretToEnd();
    g->InplaceEditor()->PasteText(c.clip);
    EXPECT_EQ(EditText().toStdString(), c.expected);
    QTest::keyClick(EditControl(), Qt::Key_Escape);
  }
}

TEST_F(Editing, LookupCompletesUntilBackspace) {
  g->Lookup = true;
  g->LookupItems = {"Apple", "Apricot"};
  g->SetCell(2, 2, "");
  Open(2, 2);
  // "Ap" fits both items and the first in the list wins. The added "ple" is selected, so the next
  // typed character overwrites it.
  QTest::keyClicks(EditControl(), "Ap");
  EXPECT_EQ(EditText(), "Apple");
  EXPECT_EQ(g->InplaceEditor()->SelText(), "ple");
  // Backspace removes the selected "ple" and must not complete again, or the user could never get
  // back to "Ap".
  QTest::keyClick(EditControl(), Qt::Key_Backspace);
  EXPECT_EQ(EditText(), "Ap");
  // Typing resumes the completion: "Ap" becomes "Apr", which now fits Apricot alone.
  QTest::keyClick(EditControl(), Qt::Key_R);
  EXPECT_EQ(EditText(), "Apricot");
  EXPECT_EQ(g->InplaceEditor()->SelText(), "icot");
}

TEST_F(Editing, ThePasswordTypeEditsInAOneLineWindow) {
  editorType = [](int, int, TEditorType& t) { t = edPassword; };
  Open(2, 2);
  ASSERT_TRUE(TextEditorOpen());
  EXPECT_TRUE(g->InplaceEditor()->IsPasswordWindow());
  // The password window is a QLineEdit, whose echo mode hides the characters.
  EXPECT_EQ(qobject_cast<QLineEdit*>(EditControl())->echoMode(), QLineEdit::Password);
  // Without a type override the next cell gets the ordinary editor. This checks that the password
  // window does not carry over to it.
  editorType = nullptr;
  QTest::keyClick(EditControl(), Qt::Key_Escape);
  Open(3, 2);
  EXPECT_FALSE(g->InplaceEditor()->IsPasswordWindow());
}

// ---- The combo editor

class ComboEditing : public Editing {
 protected:
  // The list is cleared first so that the indices are known: Alpha is 0, Beta 1 and Gamma 2. The
  // tests below rely on them.
  ComboEditing() {
    g->ClearComboItems();
    for (const char* item : {"Alpha", "Beta", "Gamma"}) g->AddComboItem(item);
    // A report is logged as cell, index and text, for example "2,2:1:Beta".
    g->OnComboChange = [this](int c, int r, int i, const std::string& s) {
      changes.push_back(Name(c, r) + ":" + std::to_string(i) + ":" + s);
    };
  }
  void OpenCombo(TEditorType type, int col, int row) {
    editorType = [type](int, int, TEditorType& t) { t = type; };
    Open(col, row);
  }
  TGridCombo& Combo() { return *g->ComboEditor(); }
  // An editable combo takes its keys in its line edit. A pure list has none, so there the combo
  // itself gets them. The cast gives both branches one pointer type.
  QWidget* ComboKeys() { return Combo().lineEdit() ? static_cast<QWidget*>(Combo().lineEdit()) : &Combo(); }

  std::vector<std::string> changes;
};

TEST_F(ComboEditing, ShowsOverTheCellWithTheCellsText) {
  OpenCombo(edComboEdit, 2, 2);
  EXPECT_TRUE(Combo().isVisible());
  EXPECT_FALSE(TextEditorOpen());
  EXPECT_EQ(Combo().Text(), "2,2");
  EXPECT_TRUE(changes.empty());  // set up by the grid, not chosen by the user
}

TEST_F(ComboEditing, LookupCompletesAnItem) {
  // The lower-case "b" fits "Beta" when case is ignored and fits nothing when it counts, so one
  // input covers both settings.
  for (bool caseSensitive : {false, true}) {
    SCOPED_TRACE(caseSensitive);
    g->Lookup = true;
    g->LookupCaseSensitive = caseSensitive;
    g->SetCell(2, 2, "");
    OpenCombo(edComboEdit, 2, 2);
    Combo().lineEdit()->clear();
    QTest::keyClicks(Combo().lineEdit(), "b");
    if (caseSensitive) {
      EXPECT_EQ(Combo().Text(), "b");
    } else {
      // The completion keeps the letter as typed and adds the rest of the item, "b" and "eta",
      // while the index still points at Beta.
      EXPECT_EQ(Combo().Text(), "beta");
      EXPECT_EQ(Combo().lineEdit()->selectedText(), "eta");
      EXPECT_EQ(Combo().ItemIndex(), 1);
    }
    QTest::keyClick(ComboKeys(), Qt::Key_Escape);
  }
}

TEST_F(ComboEditing, AListCellWithAnUnlistedTextOpensOnTheFirstItem) {
  OpenCombo(edComboList, 2, 2);
  EXPECT_EQ(Combo().Style(), csDropDownList);
  // "2,2" is not among the items, so the list falls back to index 0.
  EXPECT_EQ(Combo().ItemIndex(), 0);
  QTest::keyClick(ComboKeys(), Qt::Key_Escape);
  g->SetCell(2, 3, "gamma");
  OpenCombo(edComboList, 2, 3);
  // "gamma" finds Gamma at index 2, so the cell's text is matched to the items without regard to
  // case.
  EXPECT_EQ(Combo().ItemIndex(), 2);
}

// The first list editor of a grid drops the edit field its combo was made with. The
// field goes at once: left to the event loop, it held the focus the list was given
// and, deleted, took it away, which stored the list's item before the edit ended.
TEST_F(ComboEditing, TheFirstListEditorKeepsItsEditWhenTheEventLoopRunsItsDeletes) {
  for (TEditorType type : {edComboList, edUniComboList}) {
    SCOPED_TRACE(type);
    // Each type works on its own row, so the second pass does not start from a cell the first one
    // edited.
    const int row = type == edComboList ? 2 : 3;
    g->SetCell(2, row, "Gamma");
    OpenCombo(type, 2, row);
    // The widget holding the focus is asked for, not the combo, because the test is about where
    // the keyboard really goes.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "b");  // the list's search picks Beta
    // Called outside a running event loop, processEvents leaves deferred deletes waiting, so they
    // are sent explicitly. This is the moment when a leftover edit field would be destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(g->GetWideCell(2, row), u"Gamma") << "nothing stored before the edit ends";
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget()->isVisible()) << "the open list keeps the keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(g->GetWideCell(2, row), u"Gamma");
  }
}

TEST_F(ComboEditing, EscRestoresTextAndItem) {
  g->SetCell(2, 2, "Beta");
  OpenCombo(edComboList, 2, 2);
  ASSERT_EQ(Combo().ItemIndex(), 1);
  Combo().setCurrentIndex(2);
  // Moving the list to Gamma changes the editor alone. The cell keeps "Beta" while the edit is
  // open, and Esc then has nothing to undo in it.
  EXPECT_EQ(Cell(2, 2), "Beta");
  QTest::keyClick(ComboKeys(), Qt::Key_Escape);
  EXPECT_EQ(Cell(2, 2), "Beta");
  EXPECT_FALSE(Combo().isVisible());
}

TEST_F(ComboEditing, TheWheelStepsThroughTheItemsAndReportsEachStep) {
  g->SetCell(2, 2, "Alpha");
  OpenCombo(edComboList, 2, 2);
  const QPointF at(5, 5);
  // Builds a wheel event by hand. The delta goes in as the angle, where 120 is one notch and
  // negative values turn towards the user.
  const auto wheel = [&](int delta) {
    QWheelEvent e(at, Combo().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Combo(), &e);
  };
  wheel(120);  // away from the user on the first item: it stays
  EXPECT_EQ(Combo().ItemIndex(), 0);
  // The handler is told of the step even though the index stayed at 0.
  EXPECT_EQ(changes, (std::vector<std::string>{"2,2:0:Alpha"}));
  wheel(-60);  // half a notch does nothing yet
  EXPECT_EQ(changes.size(), 1u);
  // The two halves add up to a full notch of -120, which moves the list from Alpha to Beta.
  wheel(-60);
  EXPECT_EQ(Combo().ItemIndex(), 1);
  EXPECT_EQ(changes.back(), "2,2:1:Beta");
}

TEST_F(ComboEditing, LookupHistoryAddsANewTextOnce) {
  g->LookupHistory = true;
  // Setting the focus on another widget ends the edit, and the text joins the items at that point.
  const auto typeAndLeave = [&](const char* text) {
    OpenCombo(edComboEdit, 2, 2);
    Combo().lineEdit()->setText(text);
    other->setFocus();
    QApplication::processEvents();
  };
  typeAndLeave("Delta");
  typeAndLeave("Delta");
  typeAndLeave("");
  // Three items and one "Delta" make four: neither the repeated text nor the empty one is added.
  // It is an ASSERT because the next line reads index 3.
  ASSERT_EQ(Combo().count(), 4);
  EXPECT_EQ(Combo().itemText(3), "Delta");
}

TEST_F(ComboEditing, UpInAClosedDropDownValidatesAndMovesUp) {
  std::vector<std::string> validated;
  g->OnCellValidate = [&](int c, int r, std::string& v, bool&) { validated.push_back(Name(c, r) + "=" + v); };
  OpenCombo(edComboEdit, 2, 3);
  Combo().lineEdit()->setText("new");
  // With the list closed, Up belongs to the grid: it ends the edit as Down does in a text editor
  // and goes from row 3 to 2, not to the previous item.
  QTest::keyClick(Combo().lineEdit(), Qt::Key_Up);
  EXPECT_EQ(validated, (std::vector<std::string>{"2,3=new"}));
  EXPECT_EQ(Cell(2, 3), "new");
  EXPECT_EQ(g->Row, 2);
  EXPECT_EQ(g->Col, 2);
}

// A scroll ends no edit: the combo editor moves with its cell, writes nothing, and
// the edit's own ending stores what it holds.
TEST_F(ComboEditing, ScrollingKeepsTheComboEditOnItsCellAndWritesNothing) {
  g->SetRowCount(60);
  OpenCombo(edComboEdit, 2, 2);
  Combo().lineEdit()->setText("kept");
  const QPoint before = Combo().pos();
  // One step of the scroll bar moves the view by one row, so the editor should sit higher by that
  // row's height.
  g->verticalScrollBar()->setValue(g->verticalScrollBar()->value() + 1);
  QApplication::processEvents();
  EXPECT_TRUE(Combo().isVisible());
  // The new text lives in the editor alone until Return ends the edit below.
  EXPECT_EQ(Cell(2, 2), "2,2");
  EXPECT_EQ(Combo().pos().y(), before.y() - g->RowHeights(2)) << "on its cell, one row up";
  QTest::keyClick(Combo().lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(Combo().isVisible());
  EXPECT_EQ(Cell(2, 2), "kept");
}

// A click on a cell the view shows only in part brings it into view a moment after
// the press (the view waits out a double click). A key, or a second click on the
// now current cell, that follows at once opens the editor before that: the edit
// stays open on its cell, stores nothing, and Esc leaves the cell as it was.
TEST_F(ComboEditing, AKeyRightAfterAClickOnAPartlyShownCellStoresNothing) {
  struct Case {
    const char* name;
    TEditorType type;
    bool lastColumn;  // the partly shown column at the right, else the partly shown row at the bottom
    int clicks;       // 2: the cell, current after the first, is clicked again
    Qt::Key key;
    const char* shown;  // what the editor shows after the key
  };
  const Case cases[] = {
      {"list, column", edComboList, true, 1, Qt::Key_B, "Beta"},
      {"list, row", edComboList, false, 1, Qt::Key_G, "Gamma"},
      {"list, column, clicked twice", edComboList, true, 2, Qt::Key_B, "Beta"},
      {"text, column", edNormal, true, 1, Qt::Key_X, "x"},
      {"text, row", edNormal, false, 1, Qt::Key_X, "x"},
      {"text, row, clicked twice", edNormal, false, 2, Qt::Key_X, "x"},
  };
  // The viewport's edges cut a column and a row about in their middles.
  window.resize(640, 330);
  g->SetColCount(12);
  g->SetRowCount(40);
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < 12; ++c) g->SetCell(c, r, Name(c, r));
  }
  std::vector<std::string> validated;
  g->OnCellValidate = [&](int c, int r, std::string& v, bool&) { validated.push_back(Name(c, r) + "=" + v); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editorType = [&c](int, int, TEditorType& t) { t = c.type; };
    // The previous case brought its cell into view by scrolling, so the view goes back to its
    // origin before the next search.
    g->horizontalScrollBar()->setValue(0);
    g->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(g->MoveCurrentCell(1, 1));
    QApplication::processEvents();
    // The cell the viewport's right or bottom edge cuts.
    const QRect view = g->viewport()->rect();
    // One of the two stays fixed: the column search runs along row 3, the row search down column
    // 2. The loop fills in the other.
    int col = 2, row = 3;
    QRect cell;
    for (int i = 1; i < (c.lastColumn ? 12 : 40); ++i) {
      cell = g->visualRect(g->model()->index(c.lastColumn ? row : i, c.lastColumn ? i : col));
      // The cell has to start more than 4 pixels before the edge and reach past it. With the right
      // edge at 599, a cell from 580 to 643 fits; one starting at 595 does not, since too little
      // of it shows to be clicked.
      if (c.lastColumn ? cell.left() < view.right() - 4 && cell.right() > view.right()
                       : cell.top() < view.bottom() - 4 && cell.bottom() > view.bottom()) {
        (c.lastColumn ? col : row) = i;
        break;
      }
      // Clearing the rectangle makes a search without a hit end with an invalid one, which the
      // ASSERT after the loop catches.
      cell = QRect();
    }
    ASSERT_TRUE(cell.isValid()) << "no partly shown cell";
    const std::string before = Cell(col, row);
    validated.clear();

    for (int click = 0; click < c.clicks; ++click) {
      // The click aims at the centre of the visible part. The centre of the whole cell may lie
      // outside the viewport.
      QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cell.intersected(view).center());
      ASSERT_EQ(g->Col, col);
      ASSERT_EQ(g->Row, row);
    }
    QTest::keyClick(QApplication::focusWidget(), c.key);
    QTest::qWait(QApplication::doubleClickInterval() + 300);  // the view's delayed scroll has run

    // The message is built just when the check fails, that is, when the list has an entry, so
    // front() never meets an empty one.
    EXPECT_TRUE(validated.empty()) << validated.front();
    EXPECT_EQ(Cell(col, row), before);
    QWidget* editor = c.type == edComboList ? static_cast<QWidget*>(&Combo()) : EditControl();
    // An ended edit is recorded as a failure and the loop goes on, so the other cases still run.
    if (!editor->isVisible()) {
      ADD_FAILURE() << "the edit ended";
      continue;
    }
    EXPECT_EQ(c.type == edComboList ? Combo().Text() : EditText().toStdString(), c.shown);
    // The editor covers its cell, which is whole in view.
    const QRect now = g->visualRect(g->model()->index(row, col));
    EXPECT_TRUE(view.contains(now)) << "the cell in view";
    // The editor's corner is mapped to the viewport so that it can be compared with visualRect,
    // which uses those coordinates.
    const QRect placed(editor->mapTo(g->viewport(), QPoint(0, 0)), editor->size());
    // The horizontal and vertical offsets of the two centres may add up to 2 pixels, which leaves
    // room for borders and rounding.
    EXPECT_LE((placed.center() - now.center()).manhattanLength(), 2);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(validated.empty());
    EXPECT_EQ(Cell(col, row), before);
  }
}

TEST_F(Editing, ADataCheckBoxTypeOpensNoTextEditor) {
  editorType = [](int, int, TEditorType& t) { t = edDataCheckBox; };
  ASSERT_TRUE(g->MoveCurrentCell(2, 2));
  // The typed key must neither open an editor nor replace the cell's text.
  QTest::keyClicks(g, "x");
  EXPECT_FALSE(TextEditorOpen());
  EXPECT_EQ(Cell(2, 2), "2,2");
}

TEST_F(ComboEditing, HandlersRewritingTheGridKeepTheEditorOpen) {
  // A model reset makes a view lose its current index, so the handlers' many SetCell calls must
  // not cause one.
  QSignalSpy resets(g->model(), &QAbstractItemModel::modelReset);
  g->OnComboChange = [&](int, int r, int i, const std::string& s) {
    changes.push_back(std::to_string(i) + ":" + s);
    for (int row = 1; row < g->RowCount(); ++row) {
      // The edited row is skipped. The other rows get the chosen text in column 4, away from the
      // cell under the editor.
      if (row != r) g->SetCell(4, row, s);
    }
  };
  g->SetCell(2, 2, "Alpha");
  OpenCombo(edComboList, 2, 2);
  QTest::keyClick(&Combo(), Qt::Key_Down);  // the list's next item, chosen by the user
  EXPECT_EQ(changes, std::vector<std::string>{"1:Beta"});
  EXPECT_EQ(Cell(4, 5), "Beta");
  EXPECT_TRUE(Combo().isVisible());
  EXPECT_EQ(resets.count(), 0);
  QTest::keyClick(ComboKeys(), Qt::Key_Escape);

  // The same for a validation handler that rewrites every cell.
  g->OnCellValidate = [&](int, int, std::string& v, bool&) {
    // The writes go to column 1, so the edited cell (3, 3) gets its text from the edit's own
    // ending.
    for (int row = 1; row < g->RowCount(); ++row) g->SetCell(1, row, v);
  };
  editorType = nullptr;
  Open(3, 3);
  g->InplaceEditor()->SelectAll();
  QTest::keyClicks(EditControl(), "all");
  QTest::keyClick(EditControl(), Qt::Key_Down);
  EXPECT_EQ(Cell(3, 3), "all");
  EXPECT_EQ(Cell(1, 5), "all");
  EXPECT_EQ(g->Row, 4);
  EXPECT_EQ(resets.count(), 0);
}

TEST(GridCombo, DropDownWidthFollowsTheWidestItem) {
  struct Case {
    int count, dropDownCount, width, widest, expected;
  };
  const Case cases[] = {
      {10, 8, 60, 70, 95},   // a scroll bar beside the list
      {10, 10, 60, 70, 78},  // no scroll bar
      {3, 8, 100, 70, 100},  // never narrower than the editor
      {3, 8, 74, 70, 78},    // within 5 pixels of the edge it widens too
  };
  for (const Case& c : cases) {
    // One wide item among narrow ones of 20 shows that the widest decides. The modulo keeps its
    // index in range: with 3 items it lands on 0.
    std::vector<int> widths(static_cast<std::size_t>(c.count), 20);
    widths[3 % c.count] = c.widest;
    // The expected numbers follow from the widest item plus 8, so 70 gives 78. Ten items in a list
    // showing eight need a scroll bar, which adds 17 and gives 95. An editor of 74 widens because
    // 70 and 5 exceed it, while one of 100 stays.
    EXPECT_EQ(SizeDropDownWidth(c.width, c.dropDownCount, widths), c.expected)
        << c.count << " " << c.dropDownCount << " " << c.width;
  }
}

TEST(FlatCombo, ButtonWidthTakesOnly14To32) {
  TESGComboBox combo;
  const int start = combo.ButtonWidth();
  struct Case {
    int value, expected;
  };
  // The order matters: a refused value leaves the width as it was, so 13 keeps the starting width
  // and 33 keeps the 14 set just before it.
  const Case cases[] = {{13, start}, {14, 14}, {33, 14}, {32, 32}};
  for (const Case& c : cases) {
    combo.SetButtonWidth(c.value);
    EXPECT_EQ(combo.ButtonWidth(), c.expected) << c.value;
  }
}

TEST(FlatCombo, ADisabledFlatComboShowsItsParentsColour) {
  QWidget parent;
  QPalette p = parent.palette();
  p.setColor(parent.backgroundRole(), QColor(1, 2, 3));
  parent.setPalette(p);
  // The parent owns the combo and deletes it when it goes out of scope.
  auto* combo = new TESGComboBox(&parent);
  combo->SetFlat(true);
  combo->SetColor(clYellow);
  EXPECT_EQ(combo->BrushColor(), QColor(255, 255, 0));
  combo->setEnabled(false);
  // Being disabled changes the brush only while it lasts. The combo's own colour stays stored, so
  // enabling it brings yellow back and ParentColor stays false.
  EXPECT_EQ(combo->BrushColor(), QColor(1, 2, 3));
  combo->setEnabled(true);
  EXPECT_EQ(combo->BrushColor(), QColor(255, 255, 0));
  EXPECT_EQ(combo->Color(), clYellow);
  EXPECT_FALSE(combo->ParentColor());
}

}  // namespace
}  // namespace tarv::grid
