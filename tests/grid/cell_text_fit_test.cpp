// A cell text that does not fit its cell: a number without blanks is cut at its
// end with "..." (never on both sides of its centre), and the hint shows it whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <string>

#include "grid/ext_string_grid.h"
#include "platform/qt/win_painter.h"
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

namespace tarv::grid {
namespace {

// Over texts, cell widths and heights, wrapped or not: a text shows whole when it
// fits; else what shows fits the cell, ends in "…" and begins the text.
TEST(FitCellTextRule, ACutTextFitsItsCellEndsInAnEllipsisAndBeginsTheText) {
  const QFont font(QStringLiteral("Liberation Sans"), 9);
  const QFontMetrics fm(font);
  const QString texts[] = {QStringLiteral("Long comment: the electrode stands in a puddle by the road"),
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("1010492.88"),
                           QStringLiteral("short"), QStringLiteral("well-known dash-joined words here")};
  for (const QString& text : texts) {
    for (int width = 16; width <= 400; width += 24) {
      for (int height : {17, 34, 60}) {
        for (bool wrap : {false, true}) {
          SCOPED_TRACE(text.toStdString() + " " + std::to_string(width) + "x" + std::to_string(height) +
                       (wrap ? " wrapped" : ""));
          unsigned flags = wrap ? DT_WORDBREAK : DT_SINGLELINE;
          const TRect room{0, 0, width, height};
          const QString shown = FitCellText(text, font, room, flags);
          const QStringList lines = shown.split(QLatin1Char('\n'));
          const bool whole = shown == text;
          if (!wrap || !(flags & DT_WORDBREAK)) {
            EXPECT_EQ(lines.size(), 1);
            if (fm.horizontalAdvance(text) <= width) EXPECT_TRUE(whole);
          }
          if (whole) continue;
          EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
          EXPECT_LE(lines.size() * fm.height(), std::max(height, fm.height()));
          for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
          // Lines break between words or, for a word too long, within it.
          QString begun = shown;
          begun.chop(1);
          begun.remove(QRegularExpression(QStringLiteral("\\s")));
          QString plain = text;
          plain.remove(QRegularExpression(QStringLiteral("\\s")));
          EXPECT_TRUE(plain.startsWith(begun)) << begun.toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarv::grid
