/*
 * Checks how a string grid copies, cuts, pastes and fills cells through the application clipboard.
 * Most tests set the Navigation flags for the formats they need, select cells, send a key to the
 * fixture's grid, then read the clipboard or the cells back. Paste tests may first place their
 * own, sometimes damaged, data there, and transfer tests paste into a second grid. The clipboard
 * is shared by the whole process, so each test has to fill it before relying on its content.
 * Expected values such as "2,1" are a cell's initial text, column first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "grid/core/cell_records.h"
#include "grid/html_pictures.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

// The grid offers its cell records under this name, and tests that inject records must use the
// same one for the paste to find them.
constexpr char kCells[] = "application/x-extstringgrid-cells";

class Clipboard : public fixtures::Editing {
 protected:
  Clipboard() { g->Navigation.AllowClipboardShortCuts = true; }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(g, key, mods); }
  // Fetched anew on each call because a copy replaces the clipboard's data object, so a pointer
  // kept from before it could dangle.
  static const QMimeData* Data() { return QApplication::clipboard()->mimeData(); }
  static void PutText(const QString& text) { QApplication::clipboard()->setText(text); }
};

TEST_F(Clipboard, CtrlCCopiesTabTextAndTheFormatsAsked) {
  // Rectangles are left, top, right, bottom. Two rows give a line end after each row, the last
  // included, whereas the single-cell copy below has none.
  g->SelectCells({1, 1, 2, 2});
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Data()->text().toStdString(), "1,1\t2,1\r\n1,2\t2,2\r\n");
  EXPECT_FALSE(Data()->hasFormat(kCells));
  EXPECT_TRUE(g->ClipboardIsCopy);
  EXPECT_EQ(g->CopyOrigin, (TGridCoord{1, 1}));

  // Both extra formats are opt-in: the copy above, made without the flags, offered no cell
  // records.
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
  // The read-only cell still contributes its text to the clipboard; only the clearing passes it
  // over.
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
  // Five rows are selected for two pasted lines, so the smart clipboard continues the series: 1
  // and 3 differ by 2, giving 5, 7 and 9.
  g->SelectCells({2, 1, 2, 5});
  Key(Qt::Key_V, Qt::ControlModifier);
  std::vector<std::string> column;
  for (int r = 1; r <= 5; ++r) column.push_back(Cell(2, r));
  EXPECT_EQ(column, (std::vector<std::string>{"1", "3", "5", "7", "9"}));
  // A quoted LF inside a field is a line break of the cell.
  g->SelectCells({3, 1, 3, 1});
  // The quotes keep the LF from ending the row, while the tab after them still separates fields,
  // so "c" lands one column right, outside the one-cell selection.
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
  // The explicit length of 17 keeps the NUL and the four bytes after it, which a plain C string
  // would lose. The pasted cell must end before that NUL.
  data->setData("text/rtf", QByteArray("{\\rtf1 \\'c6}\0junk", 17));
  // The clipboard takes ownership of the data object, so the test must not delete it.
  QApplication::clipboard()->setMimeData(data);
  // The selection is larger than one cell and smart fill is on, yet neither may spread the rich
  // text, nor may the tabbed plain text be used instead.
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
  // Pasting at (2, 4) maps source cell (1, 1) to (2, 4) and (2, 1) to (3, 4), so the second one
  // meets this read-only cell.
  other.GetCellProperties(3, 4).ReadOnly = true;
  other.SetCell(3, 4, "ro");
  // The result is 2 although only one cell changes: the read-only cell is counted too.
  EXPECT_EQ(other.ClipboardPasteAt(2, 4), 2);
  EXPECT_EQ(other.GetCell(2, 4), "1,1");
  EXPECT_EQ(other.GetRawCellProperties(2, 4)->BrushColor(), clRed);
  EXPECT_EQ(other.GetCell(3, 4), "ro");
}

TEST_F(Clipboard, BadCellStreamIsReportedAndChangesNothing) {
  g->Navigation.AllowFmtClipboard = true;
  auto* data = new QMimeData;
  // The length is given because the bytes contain a NUL, and it ends the stream inside the name
  // ColCount. The literal is split since the C would otherwise be read as another digit of the hex
  // escape.
  data->setData(kCells, QByteArray("TPF0\x0bTGridPropIO\x00\x08" "ColCount\x02", 25));
  // Valid text lies beside the broken records; the unchanged cell shows that the paste does not
  // fall back to it.
  data->setText("text");
  QApplication::clipboard()->setMimeData(data);
  g->SelectCells({1, 1, 1, 1});
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 1), "1,1");
  // Must be an ASSERT, since the next line indexes the first message.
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
  // Has to run while the seed cells are still selected: this selection becomes the "from"
  // rectangle, and the one in force at the finish becomes "to".
  g->StartSelectionResize();
  EXPECT_TRUE(g->ResizingSelection);
  // Growing the selection from two rows to five leaves three cells to fill, continuing 1, 3 in
  // steps of 2.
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
  // The read ends by an exception, and even then no override cursor may stay behind, as it would
  // affect the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Cell(1, 1), "1,1");
  EXPECT_THROW(g->ReadExcelSheet("book.xls", "Sheet1"), EExtGridError);
}

// A bitmap, a file picture and a bit-button glyph copied in one grid paste into
// another with their pictures.
TEST_F(Clipboard, PicturesTravelBetweenGrids) {
  // Removes its files when destroyed, so it is declared at the top to keep the picture file on
  // disk through the paste and the checks.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("dot.png");
  QImage dot(5, 7, QImage::Format_ARGB32);
  dot.fill(Qt::blue);
  ASSERT_TRUE(dot.save(file, "PNG"));
  // The 4 by 3 size differs from the 5 by 7 file picture, and neither is square, so mixed-up
  // pictures or swapped dimensions show.
  QImage bitmap(4, 3, QImage::Format_ARGB32);
  bitmap.fill(Qt::red);
  // One green corner in a red image reveals a flipped or shifted picture, which a single colour
  // would hide.
  bitmap.setPixel(0, 0, qRgb(0, 255, 0));

  g->Navigation.AllowFmtClipboard = true;
  TCellGraphic& b = g->CreateCellGraphic(1, 1);
  b.CellType = ctBitmap;
  b.CellCreated = true;
  b.CellBitmap = std::make_shared<QImage>(bitmap);
  TCellGraphic& f = g->CreateCellGraphic(2, 1);
  f.CellType = ctFilePicture;
  f.CellCreated = true;
  auto picture = std::make_shared<TFilePicture>();
  picture->SetFilename(file.toStdString());
  f.CellBitmap = picture;
  TCellGraphic& button = g->CreateCellGraphic(3, 1);
  button.CellType = ctBitButton;
  button.CellCreated = true;
  button.CellBitmap = std::make_shared<QImage>(dot);
  g->SelectCells({1, 1, 3, 1});
  Key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(Data()->hasFormat(kCells));

  TExtStringGrid other;
  other.Options |= goEditing;
  other.Navigation.AllowFmtClipboard = true;
  other.SetRowCount(6);
  EXPECT_EQ(other.ClipboardPasteAt(1, 3), 3);
  const TCellGraphic* gb = other.GetCellGraphic(1, 3);
  ASSERT_NE(gb, nullptr);
  // CellBitmap does not carry its own type, so the kind is asserted before the pointer is cast to
  // QImage.
  ASSERT_EQ(gb->CellType, ctBitmap);
  ASSERT_NE(gb->CellBitmap, nullptr);
  const QImage& pasted = *static_cast<const QImage*>(gb->CellBitmap.get());
  EXPECT_EQ(pasted.size(), QSize(4, 3));
  EXPECT_EQ(pasted.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(pasted.pixel(3, 2), qRgb(255, 0, 0));
  const TCellGraphic* gf = other.GetCellGraphic(2, 3);
  ASSERT_NE(gf, nullptr);
  ASSERT_EQ(gf->CellType, ctFilePicture);
  ASSERT_NE(gf->CellBitmap, nullptr);
  const auto* fp = static_cast<const TFilePicture*>(gf->CellBitmap.get());
  // The file picture keeps its path as well as its size.
  EXPECT_EQ(fp->Filename(), file.toStdString());
  EXPECT_EQ(fp->Width(), 5);
  EXPECT_EQ(fp->Height(), 7);
  const TCellGraphic* gbtn = other.GetCellGraphic(3, 3);
  ASSERT_NE(gbtn, nullptr);
  ASSERT_NE(gbtn->CellBitmap, nullptr);
  EXPECT_EQ(static_cast<const QImage*>(gbtn->CellBitmap.get())->size(), QSize(5, 7));
}

// Writes bytes that are no PNG as a bitmap's picture.
class JunkPictureCodec : public TCellPictureCodec {
 public:
  // Ignores the picture pointer, so a caller may pass an object of any type.
  std::string Encode(TCellType, const void*) const override { return "no png"; }
  std::shared_ptr<void> Decode(TCellType, std::string_view) const override { return nullptr; }
};

TEST_F(Clipboard, PictureThatIsNoPngIsReportedAndChangesNothing) {
  g->Navigation.AllowFmtClipboard = true;
  CellStore source;
  source.SetColCount(3);
  source.SetRowCount(3);
  // The record itself is well formed and brings new text; only its picture is bad. That the target
  // keeps "1,1" shows the paste is refused as a whole, not just the picture.
  source.SetCell(1, 1, "new");
  TCellGraphic& b = source.CreateCellGraphic(1, 1);
  b.CellType = ctBitmap;
  b.CellCreated = true;
  // An int is enough here because JunkPictureCodec never looks at what the pointer refers to.
  b.CellBitmap = std::make_shared<int>(0);
  const JunkPictureCodec junk;
  // The junk codec serves only for writing; the fixture's grid is not given it and reads the bytes
  // with its own decoding.
  const std::string bytes = WriteCellRecords(source, {1, 1, 1, 1}, 1, &junk);
  auto* data = new QMimeData;
  data->setData(kCells, QByteArray::fromStdString(bytes));
  QApplication::clipboard()->setMimeData(data);
  g->SelectCells({1, 1, 1, 1});
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(1, 1), "1,1");
  EXPECT_EQ(g->GetCellGraphic(1, 1), nullptr);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_NE(prompt.Messages()[0].find("Invalid cell stream"), std::string::npos);
}

TEST_F(Clipboard, CellRecordCopyReportsItsRows) {
  g->Navigation.AllowFmtClipboard = true;
  std::vector<int> heard;
  g->OnFileProgress = [&](int p) { heard.push_back(p); };
  g->SelectCells({1, 1, 2, 5});
  Key(Qt::Key_C, Qt::ControlModifier);
  // Five rows make four steps between the first and the last, hence 25 percent each, starting at
  // 0.
  EXPECT_EQ(heard, (std::vector<int>{0, 25, 50, 75, 100}));
  // Without the cell format nothing is written, nothing reported.
  heard.clear();
  g->Navigation.AllowFmtClipboard = false;
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(heard.empty());
}

TEST_F(Clipboard, RichTextAndCellRecordsAddToWhatTheClipboardHolds) {
  // Unlike a Ctrl+C copy, the two put methods called below add a format and must leave this text
  // in place.
  PutText("keep");
  g->ClipboardPutRichText(1, 1);  // no rich text there
  EXPECT_FALSE(Data()->hasFormat("text/rtf"));
  g->SetCell(1, 1, "{\\rtf1 x}");
  g->ClipboardPutRichText(1, 1);
  g->ClipboardPutCellRecords({1, 1, 1, 1});
  EXPECT_EQ(Data()->text(), "keep");
  EXPECT_EQ(Data()->data("text/rtf").toStdString(), "{\\rtf1 x}");
  ASSERT_TRUE(Data()->hasFormat(kCells));
  // The at() call throws when no cell was decoded, so an empty result fails the test instead of
  // reading past the end.
  EXPECT_EQ(DecodeCellRecords(Data()->data(kCells).toStdString()).Cells.at(0).Cell, "{\\rtf1 x}");
}

// Records the pasted cells it is asked to write.
class PasteRecordingGrid : public TExtStringGrid {
 public:
  void SetPastedCell(int col, int row, const std::string& text) override {
    // Noted before the base method runs, so the list holds the coordinates exactly as the paste
    // passed them, in displayed columns.
    written.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text);
    TExtStringGrid::SetPastedCell(col, row, text);
  }
  std::vector<std::string> written;
};

TEST_F(Clipboard, TabTextPastesThroughSetPastedCellAtTheDisplayedColumn) {
  PasteRecordingGrid grid;
  grid.Options |= goEditing;
  grid.SetColCount(5);
  grid.SetRowCount(4);
  grid.HideColumn(1);
  // The second line has one field, so three cells are written and the cell beside "c" is not
  // touched.
  EXPECT_EQ(grid.PasteTabText(1, 1, "a\tb\r\nc"), 3);
  EXPECT_EQ(grid.written, (std::vector<std::string>{"1,1=a", "2,1=b", "1,2=c"}));
  // Displayed column 1 is real column 2 while column 1 is hidden.
  EXPECT_EQ(grid.GetCell(2, 1), "a");
  // GetCell takes real columns, so displayed column 2 is read here as 3.
  EXPECT_EQ(grid.GetCell(3, 1), "b");
  EXPECT_EQ(grid.GetCell(2, 2), "c");
}

}  // namespace
}  // namespace tarv::grid
