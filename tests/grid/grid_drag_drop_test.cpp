#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <string>
#include <vector>

#include "grid/drop_markers.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_drag_drop.h"
#include "platform/prompt.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

std::string CellName(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }

// Two shown grids side by side, 5 columns and 6 rows each, every cell holding its
// coordinates: `g` drags, `t` takes drops.
class DragDrop : public ::testing::Test {
 protected:
  DragDrop() {
    auto* layout = new QHBoxLayout(&window);
    for (TExtStringGrid** grid : {&g, &t}) {
      *grid = new TExtStringGrid(&window);
      (*grid)->setFont(testing::FixedFont());
      (*grid)->SetRowCount(6);
      for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < (*grid)->StoredColCount(); ++c) (*grid)->SetCell(c, r, CellName(c, r));
      }
      (*grid)->SetPrompt(&prompt);
      layout->addWidget(*grid);
    }
    g->setObjectName("Source");
    t->setObjectName("Target");
    t->Options |= goEditing;
    t->SetOleDropTarget(true);
    g->DragDropSettings.OleDropSource = true;
    window.resize(900, 320);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
  }

  static QPoint Mid(TExtStringGrid* grid, int col, int row) {
    const TRect r = grid->CellRectEx(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // The widget of a grid under a client point (cells or a header) and the point on it.
  static std::pair<QWidget*, QPoint> Under(TExtStringGrid* grid, const QPoint& client) {
    const QPoint on = client + grid->ClientOrigin();
    QWidget* w = grid->childAt(on);
    if (!w) w = grid;
    return {w, w->mapFrom(grid, on)};
  }
  // Plays a drag of `data` over `client` of `grid` and, unless `drop` is off, drops
  // it there; the action taken or Qt::IgnoreAction when refused.
  static Qt::DropAction SendDrag(TExtStringGrid* grid, const QMimeData* data, const QPoint& client,
                                 Qt::KeyboardModifiers mods = Qt::NoModifier, bool drop = true) {
    const auto [w, at] = Under(grid, client);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &move);
    if (!move.isAccepted() || !drop) {
      QDragLeaveEvent leave;
      if (drop) QApplication::sendEvent(w, &leave);
      return Qt::IgnoreAction;
    }
    QDropEvent dropped(QPointF(at), actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
  }
  // A drag executor that drops on `client` of `grid` (no drop: Escape).
  TDragExecutor DropOn(TExtStringGrid* grid, QPoint client, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [this, grid, client, mods](QDrag& drag, Qt::DropActions) {
      dragged = drag.mimeData()->formats();
      hotSpot = drag.hotSpot();
      pixmapSize = drag.pixmap().size();
      events.push_back("exec");
      return SendDrag(grid, drag.mimeData(), client, mods);
    };
  }
  TDragExecutor Escape() {
    return [this](QDrag&, Qt::DropActions) {
      events.push_back("exec");
      return Qt::IgnoreAction;
    };
  }

  void Press(TExtStringGrid* grid, const QPoint& client) {
    const auto [w, at] = Under(grid, client);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
    pressed = {w, at};
  }
  // A movement with the button held, `dx` pixels right of the press.
  void MoveHeld(int dx) {
    const QPoint at = pressed.second + QPoint(dx, 0);
    QMouseEvent move(QEvent::MouseMove, at, pressed.first->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pressed.first, &move);
  }
  void ReleaseAtPress() { QTest::mouseRelease(pressed.first, Qt::LeftButton, Qt::NoModifier, pressed.second); }
  // Press on (col, row) of g and move 10 pixels: the drag runs.
  void DragFrom(int col, int row) {
    Press(g, Mid(g, col, row));
    MoveHeld(10);
    ReleaseAtPress();
  }
  void RecordEvents() {
    g->OnOleDrag = [this](int r, int c, std::string& data, bool& allow) {
      events.push_back("drag " + std::to_string(c) + "," + std::to_string(r) + " " + data);
      allow = allowDrag;
    };
    g->OnOleDragStart = [this](int, int) { events.push_back("start"); };
    g->OnOleDragStop = [this](int effect) { events.push_back("stop " + std::to_string(effect)); };
  }
  QPoint MarkerAt(TExtStringGrid* grid, int x, int y) const {
    return grid->mapTo(grid->window(), QPoint(x, y) + grid->ClientOrigin());
  }

  QWidget window;
  TExtStringGrid* g = nullptr;
  TExtStringGrid* t = nullptr;
  ScriptedPrompt prompt;
  std::vector<std::string> events;
  bool allowDrag = true;
  QStringList dragged;
  QPoint hotSpot;
  QSize pixmapSize;
  std::pair<QWidget*, QPoint> pressed;
};

// ---- The data and the target's classification

class RecordingTarget : public TESGDropTarget {
 public:
  std::vector<std::string> calls;

 protected:
  void TextDropped(const QPoint&, const std::string& text) override { calls.push_back("text " + text); }
  void ColumnDropped(const QPoint&, int column) override { calls.push_back("column " + std::to_string(column)); }
  void RichTextDropped(const QPoint&, const std::string& text) override { calls.push_back("rich " + text); }
  void FilesDropped(const QPoint&, const std::vector<std::string>& names) override {
    calls.push_back("files " + std::to_string(names.size()));
  }
};

TEST(DragData, FormatsOfTextAndColumnDrags) {
  const TSourceDataObject text("a\tb", "", -1);
  const TSourceDataObject column("", "", 3);
  EXPECT_EQ(text.formats(), (QStringList{"text/plain", "text/rtf"}));
  EXPECT_EQ(column.formats(), (QStringList{"text/plain", "text/rtf", kGridColumnMime}));
  EXPECT_EQ(text.EnumFormatEtc(true)->Entries().size(), 3u);
  EXPECT_EQ(column.EnumFormatEtc(true)->Entries().size(), 4u);
  EXPECT_EQ(text.EnumFormatEtc(false), nullptr);
  // Each refuses what it does not hold.
  EXPECT_EQ(text.text(), "a\tb");
  EXPECT_TRUE(text.data(kGridColumnMime).isEmpty());
  EXPECT_TRUE(text.data("text/rtf").isEmpty());  // no rich text without the flag
  EXPECT_TRUE(column.text().isEmpty());
  EXPECT_EQ(column.data(kGridColumnMime), QByteArray("\x03\0\0\0", 4));
  EXPECT_EQ(TEnumFormats(&column).GridColumn(), 3);
  EXPECT_EQ(TEnumFormats(&text).GridColumn(), -1);
  EXPECT_THROW(TEnumFormats(nullptr), std::logic_error);
}

TEST(DragData, ColumnBeatsTextAndFilesFollowText) {
  RecordingTarget target;
  const TSourceDataObject column("", "", 2);
  // Text is listed with every drag: a text target takes a column drag.
  EXPECT_EQ(target.DragEnter(&column, false, {}), ole::DROPEFFECT_MOVE);
  EXPECT_EQ(target.Drop(&column, false, {}), ole::DROPEFFECT_MOVE);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"column 2"}));

  QTemporaryDir dir;
  QMimeData both;
  both.setText("x");
  both.setUrls({QUrl::fromLocalFile(dir.filePath("a.csv"))});
  target.calls.clear();
  EXPECT_EQ(target.DragEnter(&both, true, {}), ole::DROPEFFECT_COPY);
  EXPECT_EQ(target.DragOver(true, {}), ole::DROPEFFECT_COPY);
  target.Drop(&both, true, {});
  EXPECT_EQ(target.calls, (std::vector<std::string>{"text x", "files 1"}));

  // Files only, to a target that takes no files.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(dir.filePath("a.csv"))});
  target.AcceptFiles = false;
  target.calls.clear();
  EXPECT_EQ(target.DragEnter(&files, false, {}), ole::DROPEFFECT_NONE);
  EXPECT_EQ(target.DragOver(false, {}), ole::DROPEFFECT_NONE);
  EXPECT_EQ(target.Drop(&files, false, {}), ole::DROPEFFECT_NONE);
  EXPECT_TRUE(target.calls.empty());
}

TEST(DragData, SourceAnswersEscapeAndDropNowhereWithCancel) {
  QObject owner;
  struct Case {
    Qt::DropAction action;
    std::int32_t result;
    int effect;
  };
  for (const Case& c : {Case{Qt::IgnoreAction, ole::DRAGDROP_S_CANCEL, ole::DROPEFFECT_NONE},
                        Case{Qt::CopyAction, ole::DRAGDROP_S_DROP, ole::DROPEFFECT_COPY},
                        Case{Qt::MoveAction, ole::DRAGDROP_S_DROP, ole::DROPEFFECT_MOVE}}) {
    Qt::DropActions offered;
    TESGDropSource source(&owner, [&](QDrag&, Qt::DropActions allowed) {
      offered = allowed;
      return c.action;
    });
    int effect = -1;
    EXPECT_EQ(source.DragText("x", "", effect, ole::DROPEFFECT_COPY | ole::DROPEFFECT_MOVE), c.result);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(source.CancelledOrNone, c.effect == ole::DROPEFFECT_NONE);
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction);
  }
  TESGDropSource source(&owner, nullptr);
  EXPECT_EQ(source.QueryContinueDrag(true, true), ole::DRAGDROP_S_CANCEL);
  EXPECT_EQ(source.QueryContinueDrag(false, false), ole::DRAGDROP_S_DROP);
  EXPECT_EQ(source.QueryContinueDrag(false, true), ole::S_OK);
  EXPECT_EQ(source.GiveFeedback(ole::DROPEFFECT_NONE), ole::DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_TRUE(source.CancelledOrNone);
}

TEST_F(DragDrop, CtrlCopiesOtherwiseMoves) {
  const TSourceDataObject data("x", "", -1);
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 2, 2), Qt::ControlModifier), Qt::CopyAction);
  EXPECT_EQ(t->GetCell(2, 2), "x");
  const TSourceDataObject other("y", "", -1);
  EXPECT_EQ(SendDrag(t, &other, Mid(t, 3, 3)), Qt::MoveAction);
  EXPECT_EQ(t->GetCell(3, 3), "y");
  EXPECT_EQ(t->Selection, (TGridRect{3, 3, 3, 3}));
}

TEST_F(DragDrop, ColumnDragLandsInOnOleDropCol) {
  std::vector<int> dropped;
  t->OnOleDropCol = [&](int row, int col, int number) { dropped = {row, col, number}; };
  ASSERT_FALSE(t->DropTarget()->AcceptColumns);
  const TSourceDataObject column("", "", 3);
  EXPECT_EQ(SendDrag(t, &column, Mid(t, 2, 0)), Qt::MoveAction);
  EXPECT_EQ(dropped, (std::vector<int>{0, 2, 3}));
  // Over a normal cell a column drag is refused.
  dropped.clear();
  EXPECT_EQ(SendDrag(t, &column, Mid(t, 2, 2)), Qt::IgnoreAction);
  EXPECT_TRUE(dropped.empty());
}

TEST_F(DragDrop, TargetRegistersAndRevokes) {
  EXPECT_TRUE(t->DropTargetRegistered());
  EXPECT_TRUE(t->viewport()->acceptDrops());
  t->SetOleDropTarget(false);
  EXPECT_FALSE(t->DropTargetRegistered());
  EXPECT_FALSE(t->viewport()->acceptDrops());
  const TSourceDataObject data("x", "", -1);
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 2, 2)), Qt::IgnoreAction);
  EXPECT_EQ(t->GetCell(2, 2), "2,2");
  // The accept flags come from the settings.
  t->DragDropSettings.OleAcceptText = false;
  t->SetOleDropTarget(true);
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 2, 2)), Qt::IgnoreAction);
}

// ---- The drag's start from a press on the selection

TEST_F(DragDrop, FourPixelsStartTheDragThreeDoNot) {
  RecordEvents();
  std::vector<int> clicked;
  g->OnClickCell = [&](int r, int c) { clicked = {r, c}; };
  g->DragExecutor = Escape();
  g->SelectCells({1, 1, 2, 2});
  Press(g, Mid(g, 1, 1));
  EXPECT_TRUE(g->DragPending);
  EXPECT_EQ(clicked, (std::vector<int>{1, 1}));
  EXPECT_EQ(g->Selection, (TGridRect{1, 1, 2, 2}));  // kept for the drag
  MoveHeld(3);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(g->DragPending);
  allowDrag = false;
  MoveHeld(4);
  EXPECT_EQ(events, (std::vector<std::string>{"drag 1,1 1,1"}));
  EXPECT_FALSE(g->DragPending);
  ReleaseAtPress();

  // Allowed: OnOleDrag, OnOleDragStart, the drag itself; Escape stops nothing.
  events.clear();
  allowDrag = true;
  g->SelectCells({1, 1, 2, 2});
  DragFrom(1, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"drag 1,1 1,1", "start", "exec"}));
}

TEST_F(DragDrop, ReleaseWithoutDragCollapsesTheSelection) {
  g->SelectCells({1, 1, 3, 3});
  Press(g, Mid(g, 2, 2));
  ASSERT_TRUE(g->DragPending);
  ReleaseAtPress();
  EXPECT_FALSE(g->DragPending);
  EXPECT_EQ(g->Selection, (TGridRect{2, 2, 2, 2}));
  // With row selection the whole row.
  g->Options |= goRowSelect;
  g->SelectCells({1, 1, 4, 3});
  Press(g, Mid(g, 2, 2));
  ReleaseAtPress();
  EXPECT_EQ(g->Selection, (TGridRect{1, 2, 4, 2}));
}

TEST_F(DragDrop, NoDragPendingOutsideTheSelectionOrWhileEditing) {
  g->SelectCells({1, 1, 1, 1});
  Press(g, Mid(g, 3, 3));
  EXPECT_FALSE(g->DragPending);
  ReleaseAtPress();
  EXPECT_EQ(g->Selection, (TGridRect{3, 3, 3, 3}));
  g->Options |= goEditing;
  Press(g, Mid(g, 3, 3));
  EXPECT_FALSE(g->DragPending);
  ReleaseAtPress();
  g->Options &= ~goEditing;
  g->DragDropSettings.OleDropSource = false;
  Press(g, Mid(g, 3, 3));
  EXPECT_FALSE(g->DragPending);
  ReleaseAtPress();
}

// ---- What a move leaves in the source

TEST_F(DragDrop, MoveRemovesClearsOrKeepsTheDraggedRows) {
  struct Case {
    const char* name;
    bool removeRows, copyAlways, escape;
    int rowCount;
    std::string row2;  // cell (1, 2) after the drag
    bool stopped;
  };
  const Case cases[] = {
      {"remove rows", true, false, false, 4, "1,4", true},
      {"clear cells", false, false, false, 6, "", true},
      {"copy always", false, true, false, 6, "1,2", true},
      {"escape", true, false, true, 6, "1,2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->SetRowCount(6);
    for (int r = 1; r < 6; ++r) {
      for (int col = 0; col < 5; ++col) g->SetCell(col, r, CellName(col, r));
    }
    t->SetCell(1, 1, "1,1");
    events.clear();
    RecordEvents();
    g->Options |= goRowSelect;
    g->DragDropSettings.OleRemoveRows = c.removeRows;
    g->DragDropSettings.OleCopyAlways = c.copyAlways;
    g->DragExecutor = c.escape ? Escape() : DropOn(t, Mid(t, 1, 1));
    g->SelectCells({1, 2, 4, 3});
    DragFrom(2, 2);
    EXPECT_EQ(g->RowCount(), c.rowCount);
    EXPECT_EQ(g->GetCell(1, 2), c.row2);
    EXPECT_EQ(g->GetCell(0, 2), c.removeRows && !c.escape ? "0,4" : "0,2");  // beside the selection
    EXPECT_EQ(std::find(events.begin(), events.end(), "stop 2") != events.end(), c.stopped);
    EXPECT_EQ(t->GetCell(1, 1), c.escape ? "1,1" : "1,2");
  }
}

TEST_F(DragDrop, MoveWithinOneGridKeepsWhatTheDropWrote) {
  // Cells (1..2, 1..2) dragged one cell down and right: the overlap holds the drop.
  g->SetOleDropTarget(true);
  g->MouseActions.RangeSelectAndEdit = true;  // drops write, presses do not edit
  g->SelectCells({1, 1, 2, 2});
  g->DragExecutor = DropOn(g, Mid(g, 2, 2));
  DragFrom(1, 1);
  EXPECT_EQ(g->GetCell(1, 1), "");
  EXPECT_EQ(g->GetCell(2, 1), "");
  EXPECT_EQ(g->GetCell(1, 2), "");
  EXPECT_EQ(g->GetCell(2, 2), "1,1");
  EXPECT_EQ(g->GetCell(3, 2), "2,1");
  EXPECT_EQ(g->GetCell(2, 3), "1,2");
  EXPECT_EQ(g->GetCell(3, 3), "2,2");
}

TEST_F(DragDrop, RowMoveWithinOneGridRemovesOnlyRowsTheDropDidNotWrite) {
  g->Options |= goRowSelect;
  g->MouseActions.RangeSelectAndEdit = true;
  g->DragDropSettings.OleRemoveRows = true;
  g->SetOleDropTarget(true);
  g->SelectCells({1, 2, 4, 3});
  // Rows 2 and 3 dropped on row 3: row 3 and 4 now hold them, row 2 goes.
  g->DragExecutor = DropOn(g, Mid(g, 2, 3));
  DragFrom(2, 2);
  ASSERT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->GetCell(1, 1), "1,1");
  EXPECT_EQ(g->GetCell(1, 2), "1,2");
  EXPECT_EQ(g->GetCell(1, 3), "1,3");
  EXPECT_EQ(g->GetCell(1, 4), "1,5");
}

TEST_F(DragDrop, RefusedDropLeavesTheSourceOfAMove) {
  bool refused = false;
  t->OnOleDrop = [&](int, int, const std::string&, bool& allow) {
    allow = false;
    refused = true;
  };
  RecordEvents();
  g->SelectCells({1, 1, 1, 1});
  g->DragExecutor = DropOn(t, Mid(t, 1, 1));
  DragFrom(1, 1);
  EXPECT_TRUE(refused);
  EXPECT_EQ(g->GetCell(1, 1), "1,1");
  EXPECT_EQ(t->GetCell(1, 1), "1,1");
  EXPECT_EQ(events.back(), "exec");  // cancelled: no OnOleDragStop
}

TEST_F(DragDrop, RichTextDropWritesOnlyAWritableCell) {
  const bool flag = RichTextDragFlag();
  t->SetOleDropRTF(true);
  EXPECT_TRUE(RichTextDragFlag());
  const TSourceDataObject data("plain", "{\\rtf1 rich}", -1);
  t->GetCellProperties(2, 2).ReadOnly = true;
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 2, 2)), Qt::IgnoreAction);
  EXPECT_EQ(t->GetCell(2, 2), "2,2");
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 3, 2)), Qt::MoveAction);
  EXPECT_EQ(t->GetCell(3, 2), "{\\rtf1 rich}");
  t->Options &= ~goEditing;
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 3, 3)), Qt::IgnoreAction);
  EXPECT_EQ(t->GetCell(3, 3), "3,3");
  t->SetOleDropRTF(flag);
}

// ---- Drops of text: refusals, insertion, markers

TEST_F(DragDrop, HeaderRowRefusesTextUnlessItIsTheOnlyRow) {
  const TSourceDataObject data("x", "", -1);
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 2, 0)), Qt::IgnoreAction);
  EXPECT_EQ(t->GetCell(2, 0), "2,0");
  EXPECT_FALSE(t->DropArrow(2).isVisible());
  t->SetRowCount(1);
  t->FixedRowAlways = true;
  QApplication::processEvents();
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 2, 0)), Qt::MoveAction);
  ASSERT_EQ(t->RowCount(), 2);
  EXPECT_EQ(t->GetCell(2, 1), "x");
  EXPECT_EQ(t->GetCell(2, 0), "2,0");
}

TEST_F(DragDrop, InsertRowsMakesRoomAndSelectsTheDroppedRows) {
  t->DragDropSettings.OleInsertRows = true;
  TGridRect reported{};
  t->OnOleDropped = [&](const TGridRect& r) { reported = r; };
  const TSourceDataObject data("a\tb\r\nc\td", "", -1);
  EXPECT_EQ(SendDrag(t, &data, Mid(t, 1, 2)), Qt::MoveAction);
  ASSERT_EQ(t->RowCount(), 8);
  EXPECT_EQ(t->GetCell(1, 2), "a");
  EXPECT_EQ(t->GetCell(2, 3), "d");
  EXPECT_EQ(t->GetCell(1, 4), "1,2");
  EXPECT_EQ(t->Selection, (TGridRect{1, 2, 2, 3}));
  EXPECT_EQ(reported, (TGridRect{1, 2, 2, 3}));
}

TEST_F(DragDrop, MarkersOfTextAndColumnDrags) {
  const TSourceDataObject text("x", "", -1);
  SendDrag(t, &text, Mid(t, 3, 2), Qt::NoModifier, false);
  TRect r = t->CellRectEx(3, 2);
  EXPECT_TRUE(t->DropArrow(2).isVisible());
  EXPECT_EQ(t->DropArrow(2).pos(), MarkerAt(t, r.Left - 10, r.Top));
  t->DragDropSettings.OleEntireRows = true;
  SendDrag(t, &text, Mid(t, 3, 2), Qt::NoModifier, false);
  r = t->CellRectEx(t->FixedCols(), 2);
  EXPECT_EQ(t->DropArrow(2).pos(), MarkerAt(t, r.Left - 10, r.Top));
  // Refused: hidden.
  SendDrag(t, &text, Mid(t, 3, 0), Qt::NoModifier, false);
  EXPECT_FALSE(t->DropArrow(2).isVisible());

  const TSourceDataObject column("", "", 1);
  SendDrag(t, &column, Mid(t, 2, 0), Qt::NoModifier, false);
  r = t->CellRectEx(2, 0);
  EXPECT_TRUE(t->DropArrow(1).isVisible());
  EXPECT_TRUE(t->DropArrow(0).isVisible());
  EXPECT_EQ(t->DropArrow(1).pos(), MarkerAt(t, r.Left, r.Top - 8));
  EXPECT_EQ(t->DropArrow(0).pos(), MarkerAt(t, r.Left, r.Bottom));
  // Leaving hides them.
  const auto [w, at] = Under(t, Mid(t, 2, 0));
  QDragLeaveEvent leave;
  QApplication::sendEvent(w, &leave);
  EXPECT_FALSE(t->DropArrow(0).isVisible());
  EXPECT_FALSE(t->DropArrow(1).isVisible());
}

TEST_F(DragDrop, ColumnDragFromTheHeader) {
  RecordEvents();
  g->EnhRowColMove = false;
  g->DragDropSettings.OleColumnDragDrop = true;
  std::vector<int> dropped;
  t->OnOleDropCol = [&](int row, int col, int number) { dropped = {row, col, number}; };
  g->DragExecutor = DropOn(t, Mid(t, 3, 0));
  DragFrom(2, 0);
  EXPECT_EQ(dropped, (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(dragged, (QStringList{"text/plain", "text/rtf", kGridColumnMime}));
  // The caption button is the picture, its bottom-left at the cursor.
  EXPECT_EQ(pixmapSize.width(), g->ColWidths(2));
  EXPECT_EQ(hotSpot, QPoint(0, g->RowHeights(0)));
  EXPECT_EQ(events, (std::vector<std::string>{"drag 2,0 2,0", "start", "exec", "stop 2"}));
  EXPECT_EQ(g->GetCell(2, 0), "2,0");  // a column drag clears nothing
  EXPECT_FALSE(g->ColumnDragButton().isVisible());
}

// ---- Files

TEST_F(DragDrop, DroppedFiles) {
  QTemporaryDir dir;
  const QString csv = dir.filePath("one.csv");
  {
    std::ofstream out(csv.toStdString(), std::ios::binary);
    out << "p;q\r\nr;s\r\n";
  }
  std::vector<std::string> asked;
  t->OnOleDrop = [&](int row, int col, const std::string& data, bool&) {
    asked.push_back(std::to_string(row) + "," + std::to_string(col) + " " + data);
  };
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(csv), QUrl::fromLocalFile(dir.filePath("b.csv"))});
  SendDrag(t, &two, Mid(t, 1, 1));
  EXPECT_EQ(t->GetCell(1, 1), "1,1");
  EXPECT_TRUE(asked.empty());

  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(csv)});
  SendDrag(t, &one, Mid(t, 1, 1));
  EXPECT_EQ(asked, (std::vector<std::string>{"-1,-1 " + csv.toStdString()}));
  EXPECT_EQ(t->GetCell(1, 0), "q");
  EXPECT_EQ(t->GetCell(0, 1), "r");
  EXPECT_TRUE(prompt.Messages().empty());

  // Both extensions: read as text, then as a workbook, which is not available.
  const QString both = dir.filePath("book.CSV.xls");
  QFile::copy(csv, both);
  t->ClearAll();
  asked.clear();
  QMimeData mixed;
  mixed.setUrls({QUrl::fromLocalFile(both)});
  SendDrag(t, &mixed, Mid(t, 1, 1));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(t->GetCell(0, 0), "p");
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0], "Excel OLE server not found");
}

TEST_F(DragDrop, ThreeDisjunctRowsDragAsThreeLines) {
  g->MouseActions.DisjunctRowSelect = true;
  g->Options |= goRowSelect;
  for (int r : {1, 3, 4}) g->SetRowSelect(r, true);
  g->SelectCells({1, 3, 4, 3});
  std::string text;
  g->SelectionDragText(text);
  EXPECT_EQ(text, "1,1\t2,1\t3,1\t4,1\r\n1,3\t2,3\t3,3\t4,3\r\n1,4\t2,4\t3,4\t4,4");
}

}  // namespace
}  // namespace tarv::grid
