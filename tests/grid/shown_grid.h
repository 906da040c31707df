#pragma once
// A shown, focused grid in a window, for tests that drive it with keys and the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "grid/ext_string_grid.h"
#include "grid/inplace_edit.h"
#include "platform/prompt.h"
#include "support/qt_fixtures.h"

namespace tarv::grid::fixtures {

inline std::string Name(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

// A shown, focused editing grid of 5 columns and 6 rows; every cell holds its
// coordinates. The sibling line edit takes the focus away from the grid.
class Editing : public ::testing::Test {
 protected:
  Editing() {
    auto* layout = new QVBoxLayout(&window);
    g = new TExtStringGrid(&window);
    other = new QLineEdit(&window);
    other->setObjectName("Other");
    layout->addWidget(g);
    layout->addWidget(other);
    window.resize(640, 320);
    g->setFont(testing::FixedFont());
    g->SetRowCount(6);
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < g->StoredColCount(); ++c) g->SetCell(c, r, Name(c, r));
    }
    g->Options |= goEditing;
    g->SetPrompt(&prompt);
    g->BeepSound = [this] { ++beeps; };
    g->OnGetEditorType = [this](int c, int r, TEditorType& t) {
      if (editorType) editorType(c, r, t);
    };
    window.show();
    QApplication::setActiveWindow(&window);
    g->setFocus();
    QApplication::processEvents();
  }

  // Moves to (col, row) and opens its editor.
  void Open(int col, int row) {
    ASSERT_TRUE(g->MoveCurrentCell(col, row));
    g->ShowInplaceEdit();
    QApplication::processEvents();
  }
  // A left click in the middle of a cell (displayed column): ends an edit in
  // progress elsewhere as a user's click does.
  void ClickCell(int col, int row) {
    const TRect r = g->CellRectEx(col, row);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) + g->ClientOrigin() -
                          g->viewport()->geometry().topLeft());
    QApplication::processEvents();
  }
  bool TextEditorOpen() const { return g->InplaceEditor() && g->InplaceEditor()->isVisible(); }
  QWidget* EditControl() const { return g->InplaceEditor()->Control(); }
  QString EditText() const { return g->InplaceEditor()->Text(); }
  std::string Cell(int c, int r) const { return g->GetCell(c, r); }

  QWidget window;
  TExtStringGrid* g;
  QLineEdit* other;
  ScriptedPrompt prompt;
  int beeps = 0;
  std::function<void(int, int, TEditorType&)> editorType;
};


}  // namespace tarv::grid::fixtures
