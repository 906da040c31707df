// A cell text that does not fit its cell: a number without blanks is cut at its
// end with "..." (never on both sides of its centre), and the hint shows it whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>

#include "grid/ext_string_grid.h"
#include "painted_grid.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

class CellTextFit : public fixtures::PaintedGrid {
 protected:
  CellTextFit() : PaintedGrid(360, 220, "cell_text_fit_") {
    g.WordWrap = true;
    g.OnGetAlignment = [](TGetAlignmentArgs& a) {
      a.HAlign = taCenter;
      a.VAlign = vtaCenter;
    };
    ParkCurrentCell();
  }
  // The ink of the cell's text, relative to the cell, its grid lines left out.
  QRect Ink(const QImage& img, int col, int row) {
    // The grid lines left out.
    const QRect area = Area(col, row).adjusted(1, 1, -2, -2);
    return testing::InkBox(img.copy(area));
  }
};

TEST_F(CellTextFit, ANumberTooWideForItsCellEndsInAnEllipsisAndShowsWholeInTheHint) {
  const std::string wide = "1010492.88";
  g.SetColWidths(1, 40);
  g.SetColWidths(2, 200);
  g.SetCell(1, 1, wide);
  g.SetCell(2, 1, wide);
  const QImage img = Shot("narrow_and_wide");
  const int cell = Area(1, 1).width() - 3;
  const QRect cut = Ink(img, 1, 1);
  ASSERT_FALSE(cut.isEmpty());
  // Cut at its end only: the text starts at the cell's left margin and its "..."
  // ends before the right edge (a centred text cut on both sides fills the cell).
  EXPECT_LE(cut.left(), 4);
  EXPECT_LT(cut.right(), cell - 1);
  // The wide column shows it whole and centred.
  const QRect whole = Ink(img, 2, 1);
  EXPECT_GT(whole.width(), cut.width());
  EXPECT_NEAR(whole.center().x(), (Area(2, 1).width() - 2) / 2, 3);

  // The hint shows the cut text whole; a text that fits needs none.
  g.HintShowLargeText = true;
  std::string text;
  QPoint place;
  const QRect narrow = Area(1, 1);
  ASSERT_TRUE(g.HintInfoAt(narrow.center() - g.ClientOrigin(), text, place));
  EXPECT_EQ(text, wide);
}

}  // namespace
}  // namespace tarv::grid
