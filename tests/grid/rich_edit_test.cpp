// The rich-text editor of edRichEdit cells: filled from the cell's RTF, written back
// when the edit ends (a click on another cell, the keyboard gone to another control),
// its row growing with the text, the arrows leaving a one-line grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <string>
#include <vector>

#include "grid/core/rich_text.h"
#include "grid/ext_string_grid.h"
#include "grid/rich_edit.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

// Gives each cell a rich-text editor and fills cell (2, 2) with a bold and a plain run. Type and
// TwoMoreLines send keys straight to the editor, so a test must first assert that it is open.
class RichEditing : public fixtures::Editing {
 protected:
  RichEditing() {
    editorType = [](int, int, TEditorType& t) { t = edRichEdit; };
    TRichRun bold;
    bold.Text = "bold";
    bold.Bold = true;
    TRichRun plain;
    plain.Text = " plain";
    g->SetCell(2, 2, WriteRtf({bold, plain}));
  }
  TExtRichEdit* Editor() const { return g->RichInplaceEditor(); }
  // The editor may not exist before the first edit, hence the null check ahead of isVisible.
  bool EditorOpen() const { return Editor() && Editor()->isVisible(); }
  void Type(const QString& keys) { QTest::keyClicks(Editor(), keys); }
  // The edit ends by a click on another cell.
  void ClickElsewhere() {
    const TRect r = g->CellRectEx(1, 4);
    // The cell rectangle is in client coordinates. Adding ClientOrigin gives grid coordinates, and
    // subtracting the viewport's corner gives the viewport coordinates that mouseClick expects.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
                          g->viewport()->geometry().topLeft());
    QApplication::processEvents();
  }
  void TwoMoreLines() {
    for (const char* line : {"second", "third"}) {
      QTest::keyClick(Editor(), Qt::Key_Return);
      Type(line);
    }
  }
};

TEST_F(RichEditing, TheEditorShowsTheCellsRunsAndWritesThemBack) {
  Open(2, 2);
  ASSERT_TRUE(EditorOpen());
  EXPECT_TRUE(Editor()->hasFocus());
  EXPECT_EQ(Editor()->toPlainText(), "bold plain");
  QTextCursor first(Editor()->document());
  // charFormat describes the character before the cursor, so the cursor first steps over the "b".
  first.movePosition(QTextCursor::NextCharacter);
  EXPECT_TRUE(first.charFormat().font().bold());
  const TRect r = g->CellRectEx(2, 2);
  EXPECT_EQ(Editor()->mapTo(g, QPoint(0, 0)), QPoint(r.Left, r.Top) + g->ClientOrigin());

  Type("!");
  ClickElsewhere();
  EXPECT_FALSE(EditorOpen());
  const TRichText back = ReadRtf(Cell(2, 2));
  EXPECT_EQ(back.PlainText, "bold plain!");
  ASSERT_FALSE(back.Runs.empty());
  EXPECT_TRUE(back.Runs[0].Bold);
  EXPECT_EQ(back.Runs[0].Text, "bold");

  // The keyboard gone to another control ends the edit as a click does.
  Open(2, 2);
  ASSERT_TRUE(EditorOpen());
  QTextCursor end(Editor()->document());
  // The caret is set to the end explicitly, so that "?" lands after the "!" of the first edit.
  end.movePosition(QTextCursor::End);
  Editor()->setTextCursor(end);
  Type("?");
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(EditorOpen()) << "the keyboard elsewhere ends the edit";
  EXPECT_EQ(ReadRtf(Cell(2, 2)).PlainText, "bold plain!?");
}

TEST_F(RichEditing, ThePlainTextOfAnUnformattedCellIsEdited) {
  Open(3, 1);
  ASSERT_TRUE(EditorOpen());
  EXPECT_EQ(Editor()->toPlainText(), "3,1");
  Type("x");
  ClickElsewhere();
  EXPECT_EQ(ReadRtf(Cell(3, 1)).PlainText, "3,1x");
}

TEST_F(RichEditing, TheRowGrowsWithTheTextWhileSizeWhileTypingHeight) {
  std::vector<int> sized;
  g->OnEndRowSize = [&](int row) { sized.push_back(row); };
  const int before = g->RowHeights(2);
  // The order matters: sized must still be empty in the first pass, and before is the height that
  // no pass has changed yet.
  for (bool grows : {false, true}) {
    SCOPED_TRACE(grows);
    g->SizeWhileTyping.Height = grows;
    Open(2, 2);
    ASSERT_TRUE(EditorOpen());
    TwoMoreLines();
    const int h = Editor()->RequestedHeight;
    EXPECT_GT(h, before);
    if (grows) {
      // The row is one pixel taller than the editor: a requested height of 60 would give a row of
      // 65 and an editor of 64.
      EXPECT_EQ(g->RowHeights(2), h + 5);
      EXPECT_EQ(Editor()->height(), h + 4);
      ASSERT_FALSE(sized.empty());
      EXPECT_EQ(sized.back(), 2);
    } else {
      EXPECT_EQ(g->RowHeights(2), before);
      EXPECT_TRUE(sized.empty());
    }
    // Closes the editor so that the next pass opens it under the new setting.
    g->HideSpecialEditor();
  }
}

TEST_F(RichEditing, ALockedEditorSizesNothing) {
  g->SizeWhileTyping.Height = true;
  const int before = g->RowHeights(2);
  Open(2, 2);
  ASSERT_TRUE(EditorOpen());
  // Height sizing is on, so only the lock keeps the row from growing with the two new lines.
  Editor()->Lock();
  TwoMoreLines();
  EXPECT_EQ(g->RowHeights(2), before);
  Editor()->Unlock();
}

TEST_F(RichEditing, UpAndDownLeaveForTheNextRowInAOneLineGrid) {
  // Both settings must be off for the grid to count as one-line; turning word wrap back on below
  // is enough to keep Down inside the editor.
  g->WordWrap = false;
  g->Multilinecells = false;
  Open(2, 2);
  ASSERT_TRUE(EditorOpen());
  Type("!");
  QTest::keyClick(Editor(), Qt::Key_Down);
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(g->Row, 3);
  EXPECT_EQ(ReadRtf(Cell(2, 2)).PlainText, "bold plain!");

  // With word wrap the arrows move between the editor's lines.
  g->WordWrap = true;
  // The first Down moved the grid to row 3, so the cell is opened again to start from row 2.
  Open(2, 2);
  QTest::keyClick(Editor(), Qt::Key_Down);
  EXPECT_TRUE(EditorOpen());
  EXPECT_EQ(g->Row, 2);
}

}  // namespace
}  // namespace tarv::grid
