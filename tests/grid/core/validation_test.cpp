/*
 * Checks how an edited cell's text is validated before the current cell may move on. The Edit
 * helper brings a store into the state of a running edit; the tests then call ValidateCell
 * directly, or ApproveCellSelection, which validates the cell being left. An accepted value ends
 * the edit, and a changed one is stored and recorded in the undo history. A refusal puts back the
 * old text or stores the handler's correction, then reopens the editor on the edited cell. The
 * checker, the handler, the prompt and the history are attached to the store from outside.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "grid/core/cell_checker.h"
#include "grid/core/cell_store.h"
#include "grid/core/text_routines.h"
#include "platform/prompt.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::Fill;
using fixtures::Name;

// A store whose editor hooks record what validation asks of the widget.
class EditingStore : public CellStore {
 public:
  std::vector<std::string> calls;
  void HideInplaceEditor() override { calls.push_back("hide"); }
  // The current cell is noted at the moment of the call, so an entry "show 2,3" proves that Col
  // and Row were put back before the editor reopened.
  void ShowInplaceEdit() override {
    calls.push_back("show " + std::to_string(Col) + "," + std::to_string(Row));
    EditorType = edNormal;
  }
};

// An edit of cell (col, row) in progress, its text typed into the cell.
void Edit(EditingStore& s, int col, int row, const std::string& typed) {
  // The order matters: EditOrigText has to be read before SetCell overwrites the cell, or a
  // refusal would bring back the typed text. Here col is a displayed column, while cells are read
  // and written by real column, hence the conversions.
  s.ForceCurrentCell(col, row);
  s.BeginCellEdit(col, row);
  s.EditOrigText = s.GetCell(s.DisplayToRealColumn(col), row);
  s.EditActive = true;
  s.SetCell(s.DisplayToRealColumn(col), row, typed);
}

class Validation : public ::testing::Test {
 protected:
  Validation() {
    Fill(s, 5, 6);
    s.SetUndoRedo(&history);
    s.SetPrompt(&prompt);
    // The value is logged before the test's own handler runs, so seen shows what the handler
    // received, not what it made of it. With no handler set, the value is accepted, as valid
    // arrives true.
    s.OnCellValidate = [this](int c, int r, std::string& v, bool& valid) {
      seen.push_back(Name(c, r) + "=" + v);
      if (handler) handler(c, r, v, valid);
    };
  }

  EditingStore s;
  TExtGridUndoRedo history;
  ScriptedPrompt prompt;
  std::vector<std::string> seen;
  std::function<void(int, int, std::string&, bool&)> handler;
};

// The cell being left is validated the wide way when its text is in the wide-text
// form, the plain way otherwise; a refusal keeps the current cell.
TEST_F(Validation, LeavingAWideCellTakesTheWideValidation) {
  std::vector<std::u16string> wide;
  bool accept = false;
  // With a wide text the hook takes the place of OnCellValidate, which is why seen stays empty. It
  // receives the text itself, without the marking that WideToMarkedText added for storage.
  s.ValidateWideHook = [&](std::u16string_view v) {
    wide.emplace_back(v);
    return accept;
  };
  Edit(s, 2, 3, WideToMarkedText(u"Жук"));
  EXPECT_FALSE(s.ApproveCellSelection(2, 4));
  EXPECT_EQ(wide, (std::vector<std::u16string>{u"Жук"}));
  EXPECT_TRUE(seen.empty());
  accept = true;
  EXPECT_TRUE(s.ApproveCellSelection(2, 4));
  EXPECT_EQ(wide.size(), 2u);
  EXPECT_TRUE(seen.empty());

  s.EditActive = false;
  Edit(s, 2, 3, "plain");
  EXPECT_TRUE(s.ApproveCellSelection(2, 4));
  EXPECT_EQ(wide.size(), 2u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("=plain"), std::string::npos);
}

TEST_F(Validation, AnUnchangedCellFiresNothingAndIsAccepted) {
  Edit(s, 2, 3, Name(2, 3));
  EXPECT_TRUE(s.ValidateCell(s.GetCurrentCellText()));
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(history.Items().empty());
  // The edit ends even though nothing was validated, so accepting an unchanged cell must still
  // clear EditActive.
  EXPECT_FALSE(s.EditActive);
  EXPECT_TRUE(s.calls.empty());
}

TEST_F(Validation, AnAcceptedValueIsStoredAndRecorded) {
  Edit(s, 2, 3, "typed");
  EXPECT_TRUE(s.ValidateCell("typed"));
  EXPECT_EQ(seen, (std::vector<std::string>{"2,3=typed"}));
  EXPECT_EQ(s.GetCell(2, 3), "typed");
  ASSERT_EQ(history.Items().size(), 1u);
  // The undo entry pairs the stored value with the text from before the edit, not with the typed
  // text that already stood in the cell.
  EXPECT_EQ(history.Items()[0].Value, "typed");
  EXPECT_EQ(history.Items()[0].OrigValue, Name(2, 3));
  EXPECT_FALSE(s.EditActive);
  EXPECT_EQ(s.EditStartText, "typed");  // the next validation compares with it
  EXPECT_TRUE(s.calls.empty());
  // Leaving again without a change fires nothing more.
  s.EditActive = true;
  EXPECT_TRUE(s.ValidateCell("typed"));
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Validation, RefusalsRestoreOrCorrectAndReopenOnTheEditedCell) {
  struct Case {
    const char* name;
    const char* handlerValue;  // nullptr: the handler leaves the value alone
    const char* cellAfter;
    std::size_t recorded;
  };
  // Both rows are refused. In the first the handler leaves "bad" alone, so the old text "2,3"
  // returns and nothing is recorded. In the second it changes the value to "fixed", which is
  // stored and recorded although ValidateCell still returns false.
  const Case cases[] = {
      {"unchanged value", nullptr, "2,3", 0},
      {"corrected value", "fixed", "fixed", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store and history for each case let the calls and the recorded entries be compared
    // from zero.
    EditingStore st;
    Fill(st, 5, 6);
    TExtGridUndoRedo h;
    st.SetUndoRedo(&h);
    st.OnCellValidate = [&](int, int, std::string& v, bool& valid) {
      if (c.handlerValue) v = c.handlerValue;
      valid = false;
    };
    Edit(st, 2, 3, "bad");
    st.ForceCurrentCell(4, 5);  // the current cell went on; the edit comes back
    EXPECT_FALSE(st.ValidateCell("bad"));
    EXPECT_EQ(st.GetCell(2, 3), c.cellAfter);
    EXPECT_EQ(st.Col, 2);
    EXPECT_EQ(st.Row, 3);
    EXPECT_EQ(st.Selection, (TGridRect{2, 3, 2, 3}));
    EXPECT_TRUE(st.EditActive);
    EXPECT_FALSE(st.Validating);
    EXPECT_EQ(st.calls, (std::vector<std::string>{"hide", "show 2,3"}));
    EXPECT_EQ(h.Items().size(), c.recorded);  // only stored values are recorded
    // The reopened edit validates again.
    st.SetCell(2, 3, "good");
    st.OnCellValidate = nullptr;
    EXPECT_TRUE(st.ValidateCell("good"));
    EXPECT_EQ(st.GetCell(2, 3), "good");
  }
}

TEST_F(Validation, TheCheckerCorrectsBeforeAndMarksAfterTheHandler) {
  struct UpperChecker : TExtStringGridCheck {
    std::string Correct(int, int, std::string v) override {
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which bytes outside ASCII have where char is signed.
      for (char& ch : v) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return v;
    }
    std::string MarkError(int, int, std::string v) override { return "!" + v; }
  };
  UpperChecker checker;
  s.SetCellChecker(&checker);
  struct Case {
    bool correct;
    bool mark;
    const char* handlerSees;
    const char* stored;
  };
  // With both switches on, "abc" becomes "ABC" before the handler sees it, and the "!" is added
  // afterwards, so the handler does not see the mark.
  const Case cases[] = {
      {false, false, "abc", "abc"},
      {true, false, "ABC", "ABC"},
      {true, true, "ABC", "!ABC"},
      {false, true, "abc", "!abc"},
  };
  for (const Case& c : cases) {
    checker.AutoCorrect = c.correct;
    checker.AutoMarkError = c.mark;
    seen.clear();
    Edit(s, 1, 1, "abc");
    EXPECT_TRUE(s.ValidateCell("abc"));
    EXPECT_EQ(seen, (std::vector<std::string>{std::string("1,1=") + c.handlerSees}));
    EXPECT_EQ(s.GetCell(1, 1), c.stored);
    // Without this reset the next case could type "abc" into a cell that already holds "abc". That
    // counts as unchanged, so the handler would not run and seen would stay empty.
    s.SetCell(1, 1, Name(1, 1));
  }
  {
    // A checker may serve two stores at once. It is a local object here, so a store that goes must
    // leave it alone.
    EditingStore other;
    other.SetCellChecker(&checker);
    EXPECT_EQ(other.CellChecker(), &checker);
  }
  // A checker that goes is forgotten by its grid.
  auto* temporary = new TExtStringGridCheck;
  s.SetCellChecker(temporary);
  delete temporary;
  EXPECT_EQ(s.CellChecker(), nullptr);
  Edit(s, 1, 1, "x");
  EXPECT_TRUE(s.ValidateCell("x"));
}

TEST_F(Validation, AThrowingHandlerRefusesReportsOnceAndTheNextEditValidates) {
  int calls = 0;
  handler = [&](int, int, std::string&, bool&) {
    ++calls;
    if (calls == 1) throw std::runtime_error("handler failed");
  };
  Edit(s, 3, 2, "boom");
  EXPECT_FALSE(s.ValidateCell("boom"));
  EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"handler failed"}));
  EXPECT_EQ(s.GetCell(3, 2), Name(3, 2));
  // The flag has to be cleared after an exception too. While it is set, ValidateCell returns true
  // without asking the handler, so the next edit would be accepted unchecked.
  EXPECT_FALSE(s.Validating);
  EXPECT_TRUE(s.EditActive);
  EXPECT_TRUE(history.Items().empty());
  EXPECT_EQ(s.calls, (std::vector<std::string>{"hide", "show 3,2"}));
  // The same edit again is checked, not waved through.
  s.SetCell(3, 2, "again");
  EXPECT_TRUE(s.ValidateCell("again"));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s.GetCell(3, 2), "again");
  EXPECT_EQ(prompt.Messages().size(), 1u);

  // A checker's failure is a refusal too.
  struct Failing : TExtStringGridCheck {
    std::string Correct(int, int, std::string) override { throw std::runtime_error("checker failed"); }
  } failing;
  failing.AutoCorrect = true;
  s.SetCellChecker(&failing);
  Edit(s, 3, 2, "next");
  EXPECT_FALSE(s.ValidateCell("next"));
  EXPECT_EQ(s.GetCell(3, 2), "again");
  EXPECT_EQ(prompt.Messages().back(), "checker failed");
  s.SetCellChecker(nullptr);
}

TEST_F(Validation, AHandlerThatRewritesTheCellKeepsItsText) {
  // As the cable grid does: "-3" typed into Z stores 0 and the grid is refilled.
  struct Case {
    const char* name;
    std::function<void(CellStore&)> write;
    const char* cellAfter;
  };
  // Validation must notice that the handler wrote to the edited cell and then not store the typed
  // "-3" over it. The refill removes row 2 and brings it back before writing, so the write must be
  // noticed across a change of row count as well. A write to another cell does not count, and "-3"
  // is stored.
  const Case cases[] = {
      {"the cell", [](CellStore& st) { st.SetCell(3, 2, "0"); }, "0"},
      {"the whole row", [](CellStore& st) { for (int c = 0; c < 5; ++c) st.SetCell(c, 2, "0"); }, "0"},
      {"a refill", [](CellStore& st) {
         st.SetRowCount(1);
         st.SetRowCount(6);
         st.SetCell(3, 2, "0");
       }, "0"},
      {"another cell only", [](CellStore& st) { st.SetCell(1, 1, "other"); }, "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.SetCell(3, 2, Name(3, 2));
    handler = [&](int, int, std::string&, bool&) { c.write(s); };
    Edit(s, 3, 2, "-3");
    EXPECT_TRUE(s.ValidateCell("-3"));
    EXPECT_EQ(s.GetCell(3, 2), c.cellAfter);
    // The history takes the text the cell ends up with, so it records "0" where the handler's own
    // write won.
    EXPECT_EQ(history.Items().back().Value, c.cellAfter);
  }
  // A handler that removes the edited row leaves nothing to write.
  handler = [&](int, int, std::string&, bool& valid) {
    // Only rows 0 and 1 remain, while the edit was in row 4. Restoring the old text after the
    // refusal must not bring the row back, so the count stays 2.
    s.SetRowCount(2);
    valid = false;
  };
  Edit(s, 3, 4, "gone");
  EXPECT_FALSE(s.ValidateCell("gone"));
  EXPECT_EQ(s.RowCount(), 2);
}

TEST_F(Validation, HiddenColumnsValidateAndStoreTheRealColumn) {
  s.HideColumn(1);
  Edit(s, 2, 4, "real");  // displayed column 2 is real column 3
  EXPECT_TRUE(s.ValidateCell("real"));
  EXPECT_EQ(seen, (std::vector<std::string>{"3,4=real"}));
  EXPECT_EQ(s.GetCell(3, 4), "real");
  // Real column 2 keeps its text; using the displayed number as a cell index would have
  // overwritten it.
  EXPECT_EQ(s.GetCell(2, 4), Name(2, 4));
}

TEST_F(Validation, TheMoveWaitsForTheValidationOfTheCellBeingLeft) {
  s.Options |= goEditing;
  handler = [](int, int, std::string& v, bool& valid) { valid = v != "no"; };
  struct Case {
    const char* typed;
    bool moves;
  };
  for (const Case c : {Case{"no", false}, Case{"yes", true}}) {
    Edit(s, 1, 1, c.typed);
    EXPECT_EQ(s.ApproveCellSelection(2, 2), c.moves) << c.typed;
    EXPECT_EQ(s.GetCell(1, 1), c.moves ? "yes" : Name(1, 1));
    // A refused edit stays active, so the current cell and the flag are put back by hand before
    // the next case.
    s.ForceCurrentCell(1, 1);
    s.EditActive = false;
  }
  // Nested requests do nothing.
  Edit(s, 1, 1, "no");
  // While Validating is set, a request is answered with true at once: even "no", which this
  // handler refuses, passes. A handler that causes another validation therefore does not start a
  // second round.
  s.Validating = true;
  EXPECT_TRUE(s.ValidateCell("no"));
  s.Validating = false;
}

TEST_F(Validation, EditableCellsFollowEditingMergesAndTheEvents) {
  s.Options &= ~goEditing;
  EXPECT_FALSE(s.IsEditableCell(2, 2));
  // This mouse option makes cells editable on its own, without goEditing.
  s.MouseActions.RangeSelectAndEdit = true;
  EXPECT_TRUE(s.IsEditableCell(2, 2));
  s.MouseActions.RangeSelectAndEdit = false;
  s.Options |= goEditing;
  EXPECT_TRUE(s.IsEditableCell(2, 2));
  EXPECT_FALSE(s.IsEditableCell(0, 2));  // fixed
  // The merge covers columns 2 to 3 and rows 2 to 3. Its base cell alone can be edited; (3, 3) is
  // covered by it.
  s.MergeCells(2, 2, 2, 2);
  EXPECT_TRUE(s.IsEditableCell(2, 2));
  EXPECT_FALSE(s.IsEditableCell(3, 3));
  s.OnCanEditCell = [](TCanEditCellArgs& a) { a.CanEdit = a.ACol != 4; };
  EXPECT_FALSE(s.IsEditableCell(4, 1));
  EXPECT_TRUE(s.IsEditableCell(1, 1));
}

TEST_F(Validation, RestoredAndEditedTextsLandInTheirCells) {
  // With real column 1 hidden, displayed column 2 is real column 3, so RestoreEditedCell has to
  // convert the current column before it writes.
  s.HideColumn(1);
  s.ForceCurrentCell(2, 3);
  s.EditOrigText = "before";
  s.SetCell(3, 3, "typed");
  s.RestoreEditedCell();
  EXPECT_EQ(s.GetCell(3, 3), "before");
  // SetEditedCellText takes a real column: 4 lands in real column 4, although that one is
  // displayed as column 3.
  s.SetEditedCellText(4, 1, "four");
  EXPECT_EQ(s.GetCell(4, 1), "four");
}

}  // namespace
}  // namespace tarv::grid
