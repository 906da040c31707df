// Tab and Shift+Tab in an open cell editor, as a spreadsheet user presses them: the
// edit is stored and the next (previous) cell becomes current, in every grid of the
// main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "grid/ext_string_grid.h"
#include "model/protocol_table.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "survey_window.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;
using grid::TExtStringGrid;

class CellEditorKeys : public testing::ShownMainWindowTest {
 protected:
  void SetUp() override {
    ShowWindow(1200, 800);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(::testing::TestDataDir() / "files" / "survey.qkp", bytes).ok());
    OpenProject(bytes);
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    QApplication::processEvents();
  }
  static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    QApplication::processEvents();
  }
  static void Type(const char* text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
  }
};

// The steps: "8" typed into M of the protocol grid, Tab: the row holds
// electrode 8 and N is current, the editor closed; "7" typed into N, Shift+Tab: N
// holds 7 and M is current again.
TEST_F(CellEditorKeys, TabAndShiftTabStoreTheEditInTheProtocolGrid) {
  auto* g = form->findChild<TExtStringGrid*>("ExtStringGrid1");
  ASSERT_NE(g, nullptr);
  const int row = 3;
  ASSERT_NE(g->GetCell(pcol::M, row), "8");
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Middle(*g, pcol::M, row));
  QApplication::processEvents();
  if (!g->EditorVisible()) Press(Qt::Key_F2);
  ASSERT_TRUE(g->EditorVisible());
  // What the click put in the editor goes; the typed digit alone stays.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  Type("8");
  // The row is measured: the program asks before it changes an electrode.
  prompt->AnswerYes().AnswerYes();
  Press(Qt::Key_Tab);
  EXPECT_FALSE(g->EditorVisible()) << "Tab leaves the editor";
  EXPECT_EQ(g->GetCell(pcol::M, row), "8") << "Tab stores the edit";
  EXPECT_EQ(g->RealCol(), pcol::N) << "Tab moves to the next cell";
  EXPECT_EQ(g->Row, row);
  EXPECT_TRUE(g->hasFocus());

  Type("7");  // the first key opens the editor with it
  ASSERT_TRUE(g->EditorVisible());
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(g->EditorVisible());
  EXPECT_EQ(g->GetCell(pcol::N, row), "7") << "Shift+Tab stores the edit";
  EXPECT_EQ(g->RealCol(), pcol::M) << "Shift+Tab moves to the previous cell";
  EXPECT_EQ(g->Row, row);
  EXPECT_EQ(g->GetCell(pcol::M, row), "8");
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

// Every grid of every page: an editor opened (F2) on an editable cell, Tab closes
// it, keeps the cell's text and makes another cell current; Shift+Tab from there
// comes back to the first cell.
TEST_F(CellEditorKeys, TabAndShiftTabMoveBetweenCellsInEveryGrid) {
  int tried = 0;
  QTabWidget* pages = form->mainPages();
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    for (TExtStringGrid* g : pages->widget(page)->findChildren<TExtStringGrid*>()) {
      if (!g->isVisible() || g->RowCount() <= g->FixedRows()) continue;
      // The first editable cell with another editable cell after it in its row.
      int col = -1, row = g->FixedRows();
      std::vector<int> editable;
      for (int c = g->FixedCols(); c < g->ColCount(); ++c) {
        if (g->IsEditableCell(g->DisplayToRealColumn(c), row)) editable.push_back(c);
      }
      if (editable.size() < 2) continue;
      for (std::size_t i = 0; i + 1 < editable.size(); ++i) {
        col = editable[i];
        const std::string where = g->objectName().toStdString() + " column " + std::to_string(col);
        ASSERT_TRUE(g->MoveCurrentCell(col, row)) << where;
        g->setFocus();
        QApplication::processEvents();
        Press(Qt::Key_F2);
        if (!g->EditorVisible()) continue;  // a check box or a cell shown as a button
        ++tried;
        const int real = g->DisplayToRealColumn(col);
        const std::string text = g->GetCell(real, row);
        Press(Qt::Key_Tab);
        EXPECT_FALSE(g->EditorVisible()) << where;
        EXPECT_EQ(g->GetCell(real, row), text) << where;
        EXPECT_NE(g->Col, col) << where << ": Tab moves on";
        EXPECT_EQ(g->Row, row) << where;
        if (g->Col == col) continue;
        Press(Qt::Key_F2);
        if (!g->EditorVisible()) continue;  // no editor where Tab landed
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(g->EditorVisible()) << where;
        EXPECT_EQ(g->Col, col) << where << ": Shift+Tab comes back";
        EXPECT_EQ(g->Row, row) << where;
      }
    }
  }
  EXPECT_GE(tried, 4) << "cells whose editor opened";
  for (const auto& a : prompt->unexpected()) ADD_FAILURE() << "asked: " << a;
}

}  // namespace
}  // namespace tarv
