/*
 * Checks the gallery panel: how it lays out its cells, how mouse and keys select and choose one,
 * how a cell is painted, and how the smooth setting is stored. The fixture makes a panel of twelve
 * cells, four to a row, and counts two callbacks, one for a changed selection and one for a
 * choice. The smooth setting is read when a panel is created and written when it is destroyed, so
 * the stored options are cleared on both sides of each test.
 */
#include "chart_editors/gallery_panel.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSettings>
#include <QTest>

#include "chart/editor_options.h"
#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

void ClearEditorOptions() {
  // The temporary QSettings writes its changes out when it is destroyed, so the options are gone
  // once this returns.
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro").clear();
}

bool SmoothGalleryStored() {
  // Asks whether the key exists at all, since reading it with a default could not tell a stored
  // false from nothing stored.
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro")
      .contains("Editor/SmoothGallery");
}

class GalleryPanel : public ::testing::Test {
 protected:
  GalleryPanel() {
    // Must come before the panel is created, because the panel takes its smooth setting from the
    // stored options then.
    ClearEditorOptions();
    panel = std::make_unique<TChartGalleryPanel>();
    panel->SetBorderWidth(1);  // with the bevel of 1: a frame of 2
    panel->resize(402, 302);
    // The cells enter the panel's Charts() in the order of creation, which is the numbering
    // Cell(i) uses.
    for (int i = 0; i < 12; ++i) new TGalleryChart(panel.get());
    panel->OnChangeChart = [this](TChartGalleryPanel&) { ++changes; };
    panel->OnSelectedChart = [this](TChartGalleryPanel&) { ++chosen; };
  }
  ~GalleryPanel() override {
    // The panel goes first: its destructor may store the smooth setting, and clearing before that
    // would leave it behind for the next test.
    panel.reset();
    ClearEditorOptions();
  }
  TGalleryChart& Cell(int i) { return *panel->Charts()[static_cast<std::size_t>(i)]; }
  int SelectedIndex() const { return panel->IndexOf(panel->SelectedChart()); }

  std::unique_ptr<TChartGalleryPanel> panel;
  int changes = 0;
  int chosen = 0;
};

TEST_F(GalleryPanel, TwelveCellsOf402By302AreAHundredSquareInsideTheFrame) {
  EXPECT_EQ(panel->CellSize().width, 100);
  EXPECT_EQ(panel->CellSize().height, 100);
  // Cell 5 is in column 1 of row 1, so it starts at 2 + 100 = 102. A QRect from two points
  // includes both, so 102 to 201 is 100 wide.
  EXPECT_EQ(Cell(5).geometry(), QRect(QPoint(102, 102), QPoint(201, 201)));
  EXPECT_EQ(Cell(0).geometry(), QRect(2, 2, 100, 100));
  EXPECT_EQ(Cell(11).geometry(), QRect(302, 202, 100, 100));
  panel->SetNumCols(6);  // every cell is placed again
  // Six columns leave 66 pixels each, and cell 5 is now the last of row 0. Cell 6 opens row 1 at
  // 102, since the rows are still 100 high.
  EXPECT_EQ(Cell(5).geometry().left(), 2 + 5 * 66);
  EXPECT_EQ(Cell(6).geometry().top(), 2 + 100);
}

TEST_F(GalleryPanel, AClickSelectsWithTheSelectionLookAndADoubleClickChooses) {
  panel->show();
  // With nothing selected yet, this selects the first enabled cell and reports it as a change.
  panel->FocusSelected();
  EXPECT_EQ(SelectedIndex(), 0);
  EXPECT_EQ(changes, 1);
  QTest::mouseClick(&Cell(6), Qt::LeftButton);
  EXPECT_EQ(SelectedIndex(), 6);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(Cell(6).ShowsSelection());
  EXPECT_EQ(Cell(6).Gradient().Direction(), gdFromTopLeft);
  EXPECT_EQ(Cell(6).Gradient().StartColor(), clSilver);
  EXPECT_EQ(Cell(6).Title().Font().Style(), fsBold);
  EXPECT_EQ(Cell(6).Title().Font().Size(), 9);
  EXPECT_EQ(Cell(6).BevelOuter(), bvRaised);
  EXPECT_EQ(Cell(6).View3DOptions().Rotation(), 345);
  // The cell before has the normal look again.
  EXPECT_FALSE(Cell(0).ShowsSelection());
  EXPECT_EQ(Cell(0).BevelOuter(), bvNone);
  EXPECT_EQ(Cell(0).Title().Font().Color(), clNavy);
  EXPECT_EQ(Cell(0).View3DOptions().Rotation(), 335);
  EXPECT_EQ(chosen, 0);
  QTest::mouseDClick(&Cell(7), Qt::LeftButton);
  EXPECT_EQ(SelectedIndex(), 7);
  EXPECT_EQ(chosen, 1);
  // Return chooses the cell already selected, so the choice is counted again without a click.
  QTest::keyClick(panel.get(), Qt::Key_Return);
  EXPECT_EQ(chosen, 2);
}

TEST_F(GalleryPanel, ArrowKeysMoveWithoutWrappingAndSkipNothingButDisabledCells) {
  // In a grid of four columns, 5 is row 1, column 1, so Up gives 5 - 4 = 1 and Down 5 + 4 = 9. At
  // an edge the selection stays put: Right from 3 does not run on to 4.
  const struct {
    int from;
    Qt::Key key;
    int to;
  } cases[] = {
      {5, Qt::Key_Right, 6}, {5, Qt::Key_Left, 4}, {5, Qt::Key_Up, 1}, {5, Qt::Key_Down, 9},
      {3, Qt::Key_Right, 3},   // last column
      {7, Qt::Key_Right, 7},
      {10, Qt::Key_Down, 10},  // last row
      {0, Qt::Key_Left, 0},    {1, Qt::Key_Up, 1},
  };
  for (const auto& c : cases) {
    panel->SelectChart(&Cell(c.from));
    QTest::keyClick(panel.get(), c.key);
    EXPECT_EQ(SelectedIndex(), c.to) << c.from << " " << c.key;
  }
  // A disabled cell is not reached; a key on a cell goes to the panel.
  Cell(6).SetCellDisabled(true);
  panel->SelectChart(&Cell(5));
  QTest::keyClick(&Cell(5), Qt::Key_Right);
  // The selection stays on 5; it does not jump over the disabled cell to 7.
  EXPECT_EQ(SelectedIndex(), 5);
  // Beside the last cell of a shorter grid there is nothing.
  delete &Cell(11);
  panel->SelectChart(&Cell(10));
  QTest::keyClick(panel.get(), Qt::Key_Right);
  EXPECT_EQ(SelectedIndex(), 10);
}

TEST_F(GalleryPanel, WithNoEnabledCellNothingIsSelectedAndNoChangeIsTold) {
  for (TGalleryChart* cell : panel->Charts()) cell->SetCellDisabled(true);
  panel->FocusSelected();
  EXPECT_EQ(panel->SelectedChart(), nullptr);
  EXPECT_EQ(changes, 0);
  // A click on a disabled cell selects nothing. Once cell 2 is enabled it is the first one
  // FocusSelected can take, and that is the first change reported.
  QTest::mouseClick(&Cell(2), Qt::LeftButton);
  EXPECT_EQ(panel->SelectedChart(), nullptr);
  Cell(2).SetCellDisabled(false);
  panel->FocusSelected();
  EXPECT_EQ(SelectedIndex(), 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(GalleryPanel, HoveringPaintsOnlyTheHotFrameOverTheCopiedCell) {
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  TGalleryChart& cell = Cell(5);
  // Grabbed before the pointer enters, as the picture to compare with once it has left.
  const QImage before = cell.grab().toImage();
  const int passes = cell.DrawingPasses();
  ASSERT_GT(passes, 0);
  QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
  QCoreApplication::sendEvent(&cell, &enter);
  EXPECT_TRUE(cell.Hot());
  const QImage hot = cell.grab().toImage();
  // The cell was repainted but the chart not drawn again: the frame goes over a kept picture.
  // White at the top left and grey at the bottom right make the raised edge, and the centre is
  // unchanged.
  EXPECT_EQ(cell.DrawingPasses(), passes);
  EXPECT_EQ(hot.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(hot.pixelColor(99, 99), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(hot.pixelColor(50, 50), before.pixelColor(50, 50));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&cell, &leave);
  EXPECT_FALSE(cell.Hot());
  // Leaving restores the cell pixel for pixel, still without a new drawing pass.
  EXPECT_EQ(cell.grab().toImage(), before);
  EXPECT_EQ(cell.DrawingPasses(), passes);
  // A disabled cell gets no frame.
  Cell(4).SetCellDisabled(true);
  QCoreApplication::sendEvent(&Cell(4), &enter);
  EXPECT_FALSE(Cell(4).Hot());
}

TEST_F(GalleryPanel, SmoothCellsAreDrawnOnceAtFourTimesTheirSizeUntilTheyChange) {
  panel->SetSmooth(true);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  TGalleryChart& cell = Cell(0);
  const int passes = cell.DrawingPasses();
  ASSERT_EQ(passes, 1);  // shown: one pass at 400 x 400
  const QImage smooth = cell.grab().toImage();
  EXPECT_EQ(smooth.size(), QSize(100, 100));
  EXPECT_EQ(cell.DrawingPasses(), passes);  // the reduced picture is kept
  // A changed title makes the kept picture stale, so the next grab costs exactly one more pass.
  cell.Title().SetText({"changed"});
  (void)cell.grab();
  EXPECT_EQ(cell.DrawingPasses(), passes + 1);
  EXPECT_TRUE(cell.Title().Visible());  // the title hidden for the pass is back
  EXPECT_EQ(cell.GetMargin(1), 4);
}

TEST(GallerySmoothOption, WrittenAtDestructionOnlyWhenSmoothChanged) {
  ClearEditorOptions();
  { TChartGalleryPanel unchanged; }
  EXPECT_FALSE(SmoothGalleryStored());
  {
    TChartGalleryPanel panel;
    EXPECT_FALSE(panel.Smooth());
    panel.SetSmooth(true);
    // The setter changes the panel alone; the stored option follows when the panel is destroyed at
    // the end of the block.
    EXPECT_FALSE(SmoothGalleryStored());  // not before destruction
  }
  EXPECT_TRUE(SmoothGalleryStored());
  // The default passed is false, so true can only come from the stored option. The last check
  // passes true for the same reason.
  EXPECT_TRUE(ReadEditorOptionBool("SmoothGallery", false));
  {
    TChartGalleryPanel panel;
    EXPECT_TRUE(panel.Smooth());
    panel.SetSmooth(false);
    // What counts is the value at destruction against the one at creation, not whether the setter
    // was called in between.
    panel.SetSmooth(true);  // the same as at creation: nothing written
  }
  EXPECT_TRUE(ReadEditorOptionBool("SmoothGallery", false));
  {
    TChartGalleryPanel panel;
    panel.SetSmooth(false);
  }
  EXPECT_FALSE(ReadEditorOptionBool("SmoothGallery", true));
  ClearEditorOptions();
}

}  // namespace
}  // namespace tarv::chart
