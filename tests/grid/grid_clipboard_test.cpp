#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <string>
#include <vector>

#include "grid/core/cell_records.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

constexpr char kCells[] = "application/x-extstringgrid-cells";

class Clipboard : public fixtures::Editing {
 protected:
  Clipboard() { g->Navigation.AllowClipboardShortCuts = true; }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(g, key, mods); }
  static const QMimeData* Data() { return QApplication::clipboard()->mimeData(); }
  static void PutText(const QString& text) { QApplication::clipboard()->setText(text); }
};

TEST_F(Clipboard, CtrlCCopiesTabTextAndTheFormatsAsked) {
  g->SelectCells({1, 1, 2, 2});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Data()->text().toStdString(), "1,1\t2,1\r\n1,2\t2,2\r\n");
  EXPECT_FALSE(Data()->hasFormat(kCells));
  EXPECT_TRUE(g->ClipboardIsCopy);
  EXPECT_EQ(g->CopyOrigin, (TGridCoord{1, 1}));

  g->Navigation.AllowFmtClipboard = true;
  g->Navigation.AllowRTFClipboard = true;
  g->SelectCells({1, 1, 1, 1});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Data()->text().toStdString(), "1,1");
  EXPECT_TRUE(Data()->hasFormat(kCells));
  EXPECT_FALSE(Data()->hasFormat("text/rtf"));  // the top-left cell holds no rich text
  g->SetCell(1, 1, "{\\rtf1 rich}");
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Data()->data("text/rtf").toStdString(), "{\\rtf1 rich}");
}

TEST_F(Clipboard, CutClearsTheWritableCellsOnly) {
  g->GetCellProperties(2, 1).ReadOnly = true;
  g->SelectCells({1, 1, 2, 1});
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Data()->text().toStdString(), "1,1\t2,1");
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(Cell(2, 1), "2,1");
  EXPECT_FALSE(g->ClipboardIsCopy);
}

TEST_F(Clipboard, PastedLfTextFillsTheSelection) {
  g->Navigation.AllowSmartClipboard = true;
  PutText("1\n3\n");
  g->SelectCells({2, 1, 2, 5});
  Key(Qt::Key_V, Qt::ControlModifier);
  std::vector<std::string> column;
  for (int r = 1; r <= 5; ++r) column.push_back(Cell(2, r));
  EXPECT_EQ(column, (std::vector<std::string>{"1", "3", "5", "7", "9"}));
  // A quoted LF inside a field is a line break of the cell.
  g->SelectCells({3, 1, 3, 1});
  PutText("\"a\nb\"\tc");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(3, 1), "a\r\nb");
  EXPECT_EQ(Cell(4, 1), "c");
}

TEST_F(Clipboard, RichTextPastesWholeIntoOneCellWithoutFill) {
  g->Navigation.AllowRTFClipboard = true;
  g->Navigation.AllowSmartClipboard = true;
  auto* data = new QMimeData;
  data->setText("x\ty");
  data->setData("text/rtf", QByteArray("{\\rtf1 \\'c6}\0junk", 17));
  QApplication::clipboard()->setMimeData(data);
  g->SelectCells({1, 1, 2, 3});
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 1), "{\\rtf1 \\'c6}");
  EXPECT_EQ(Cell(2, 1), "2,1");
  EXPECT_EQ(Cell(1, 2), "1,2");
}

TEST_F(Clipboard, CellFormatTravelsBetweenGridsAndRespectsReadOnly) {
  g->Navigation.AllowFmtClipboard = true;
  g->GetCellProperties(1, 1).SetBrushColor(clRed);
  g->SelectCells({1, 1, 2, 1});
  Key(Qt::Key_C, Qt::ControlModifier);

  TExtStringGrid other;
  other.Options |= goEditing;
  other.Navigation.AllowFmtClipboard = true;
  other.SetRowCount(6);
  other.GetCellProperties(3, 4).ReadOnly = true;
  other.SetCell(3, 4, "ro");
  EXPECT_EQ(other.ClipboardPasteAt(2, 4), 2);
  EXPECT_EQ(other.GetCell(2, 4), "1,1");
  EXPECT_EQ(other.GetRawCellProperties(2, 4)->BrushColor(), clRed);
  EXPECT_EQ(other.GetCell(3, 4), "ro");
}

TEST_F(Clipboard, BadCellStreamIsReportedAndChangesNothing) {
  g->Navigation.AllowFmtClipboard = true;
  auto* data = new QMimeData;
  data->setData(kCells, QByteArray("TPF0\x0bTGridPropIO\x00\x08" "ColCount\x02", 25));
  data->setText("text");
  QApplication::clipboard()->setMimeData(data);
  g->SelectCells({1, 1, 1, 1});
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 1), "1,1");
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_NE(prompt.Messages()[0].find("Invalid cell stream"), std::string::npos);
}

TEST_F(Clipboard, SelectionResizerFillsTheDraggedSelection) {
  g->Navigation.AllowSmartClipboard = true;
  g->SetCell(1, 1, "1");
  g->SetCell(1, 2, "3");
  g->SelectCells({1, 1, 1, 2});
  std::vector<TGridRect> seen;
  g->OnSelectionResize = [&](const TGridRect& from, const TGridRect& to) {
    seen = {from, to};
  };
  g->StartSelectionResize();
  EXPECT_TRUE(g->ResizingSelection);
  g->SelectCells({1, 1, 1, 5});
  EXPECT_TRUE(g->FinishSelectionResize());
  std::vector<std::string> column;
  for (int r = 1; r <= 5; ++r) column.push_back(Cell(1, r));
  EXPECT_EQ(column, (std::vector<std::string>{"1", "3", "5", "7", "9"}));
  EXPECT_EQ(seen, (std::vector<TGridRect>{{1, 1, 1, 2}, {1, 1, 1, 5}}));
  EXPECT_FALSE(g->ResizingSelection);
  EXPECT_FALSE(g->FillingSelection);
  EXPECT_FALSE(g->FinishSelectionResize());  // no drag, no fill
}

TEST_F(Clipboard, WorkbookReaderIsNotAvailable) {
  try {
    g->ReadExcelFile("book.xls");
    FAIL() << "no error";
  } catch (const EExtGridError& e) {
    EXPECT_STREQ(e.what(), "Excel OLE server not found");
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Cell(1, 1), "1,1");
  EXPECT_THROW(g->ReadExcelSheet("book.xls", "Sheet1"), EExtGridError);
}

}  // namespace
}  // namespace tarv::grid
