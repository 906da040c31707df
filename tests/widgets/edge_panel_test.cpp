/*
 * Paints an edge panel into small images and compares them pixel by pixel, either with pictures
 * written as rows of letters or with a second rendering. The fixture sets one palette and font, so
 * every test starts from the same colours and text metrics, and images start out magenta, so a
 * pixel the panel leaves alone shows as such. The painting is reached by two paths: the widget's
 * own paint event, and the two const paint methods called directly on a painter.
 */
#include "widgets/edge_panel.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedFont;
using testing::FixedPalette;
using testing::Picture;
using Rows = std::vector<std::string>;

const QColor kUnpainted(255, 0, 255);

class EdgePanel : public ::testing::Test {
 protected:
  EdgePanel() {
    panel_.setPalette(FixedPalette());
    panel_.setFont(FixedFont());
  }
  // The panel's paint event into an image that shows unpainted pixels in magenta.
  QImage Render() { return testing::RenderWidget(panel_, kUnpainted); }
  // Runs one paint method through a member pointer, so the two can be compared on the same panel
  // without the paint event choosing between them. The painter is on an image and knows nothing of
  // the widget, hence the font and palette handed over by hand.
  QImage Paint(void (TabcCustomEdgePanel::*paint)(WinPainter&) const) {
    QImage img = testing::Canvas(panel_.width(), panel_.height(), kUnpainted);
    QPainter p(&img);
    p.setFont(panel_.font());
    WinPainter wp(p, panel_.palette());
    (panel_.*paint)(wp);
    return img;
  }
  // L button highlight, D button shadow, F button face, m unpainted.
  std::map<char, QColor> Legend() const {
    const QPalette pal = FixedPalette();
    return {{'L', pal.color(QPalette::Light)},
            {'D', pal.color(QPalette::Dark)},
            {'F', pal.color(QPalette::Button)},
            {'m', kUnpainted}};
  }

  TabcCustomEdgePanel panel_;
};

TEST_F(EdgePanel, StartsAsTheToolkitPanel) {
  EXPECT_EQ(panel_.size(), QSize(185, 41));
  EXPECT_EQ(panel_.BevelEdges(), kAllBevelEdges);
  EXPECT_FALSE(panel_.Transparent());
  EXPECT_EQ(panel_.BevelOuter(), bvRaised);
  EXPECT_EQ(panel_.BevelInner(), bvNone);
  EXPECT_EQ(panel_.BevelWidth(), 1);
  EXPECT_EQ(panel_.BorderWidth(), 0);
  EXPECT_EQ(panel_.Color(), clBtnFace);
  EXPECT_EQ(panel_.Alignment(), taCenter);
  EXPECT_TRUE(panel_.Caption().isEmpty());  // the caption does not follow the name
}

TEST_F(EdgePanel, RaisedOuterBevelIsHighlightLeftAndTopShadowRightAndBottom) {
  panel_.resize(6, 5);
  EXPECT_EQ(Picture(Render(), Legend()), (Rows{"LLLLLD", "LFFFFD", "LFFFFD", "LFFFFD", "DDDDDD"}));
}

TEST_F(EdgePanel, DrawsOnlyTheChosenEdges) {
  panel_.resize(6, 5);
  struct Case {
    TBevelEdges edges;
    TPanelBevel outer;
    Rows picture;
  };
  // The pictures also fix who owns the corners. On 6 by 5 pixels the top edge takes columns 0 to
  // 4, the right edge rows 0 to 3 and the bottom edge all six columns. The left edge starts at row
  // 1, so its row 0 is plain face when the top edge is off.
  const Case cases[] = {
      {beLeft | beRight | beBottom, bvRaised, {"FFFFFD", "LFFFFD", "LFFFFD", "LFFFFD", "DDDDDD"}},
      {beLeft | beTop | beRight, bvRaised, {"LLLLLD", "LFFFFD", "LFFFFD", "LFFFFD", "LFFFFF"}},
      {beTop | beBottom, bvLowered, {"DDDDDF", "FFFFFF", "FFFFFF", "FFFFFF", "LLLLLL"}},
      {beRight, bvSpace, {"FFFFFD", "FFFFFD", "FFFFFD", "FFFFFD", "FFFFFF"}},
      {0, bvRaised, {"FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edges);
    panel_.SetBevelEdges(c.edges);
    panel_.SetBevelOuter(c.outer);
    EXPECT_EQ(Picture(Render(), Legend()), c.picture);
  }
}

TEST_F(EdgePanel, WithAllEdgesBothPaintingsAgree) {
  struct Case {
    TPanelBevel outer, inner;
    int bevelWidth, borderWidth;
    QString caption;
    TAlignment alignment;
  };
  const Case cases[] = {
      {bvRaised, bvNone, 1, 0, "", taCenter},
      {bvLowered, bvRaised, 2, 3, "Panel", taLeftJustify},
      {bvNone, bvLowered, 1, 1, "Right\tside", taRightJustify},
      {bvSpace, bvSpace, 3, 0, "Middle", taCenter},
      {bvNone, bvNone, 1, 0, "Only text", taCenter},
  };
  panel_.resize(90, 31);
  // A colour other than the default clBtnFace, so a painting that filled with a fixed face colour
  // would differ from the others.
  panel_.SetColor(clInfoBk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    panel_.SetBevelOuter(c.outer);
    panel_.SetBevelInner(c.inner);
    panel_.SetBevelWidth(c.bevelWidth);
    panel_.SetBorderWidth(c.borderWidth);
    panel_.SetCaption(c.caption);
    panel_.SetAlignment(c.alignment);
    const QImage whole = Paint(&TabcCustomEdgePanel::PaintPanel);
    EXPECT_EQ(whole, Paint(&TabcCustomEdgePanel::PaintEdgeWise));
    EXPECT_EQ(whole, Render());
  }
}

TEST_F(EdgePanel, CaptionIsCentredOnTheLineOfAW) {
  panel_.SetCaption("Caption");
  const QImage shown = Render();
  panel_.SetCaption("");
  // The panel without a caption serves as background, so the two images can differ only in the
  // text.
  QImage expected = Render();
  {
    QPainter p(&expected);
    p.setFont(panel_.font());
    WinPainter wp(p, FixedPalette());
    const int h = QFontMetrics(FixedFont()).height();
    // The text area lies inside the one-pixel bevel of the 185 by 41 panel: 1 to 184 across, 1 to
    // 40 down. With a line height of 13 the text would run from (41 - 13) / 2 = 14 to 27.
    TRect r{1, (1 + 40 - h) / 2, 184, (1 + 40 - h) / 2 + h};
    wp.DrawText("Caption", r, DT_EXPANDTABS | DT_CENTER, FixedPalette().color(QPalette::WindowText));
  }
  EXPECT_EQ(shown, expected);
  testing::SaveScreenshot(shown, "edge_panel_caption");
}

TEST_F(EdgePanel, TransparentPanelDoesNotFill) {
  panel_.resize(6, 5);
  panel_.SetTransparent(true);
  // The attribute promises Qt that the widget paints all its pixels. A panel that does not fill
  // cannot keep that promise, so the attribute has to change with the transparency in both
  // directions.
  EXPECT_FALSE(panel_.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_EQ(Picture(Render(), Legend()), (Rows{"LLLLLD", "LmmmmD", "LmmmmD", "LmmmmD", "DDDDDD"}));
  panel_.SetBevelEdges(beBottom);
  EXPECT_EQ(Picture(Render(), Legend()), (Rows{"mmmmmm", "mmmmmm", "mmmmmm", "mmmmmm", "DDDDDD"}));
  panel_.SetTransparent(false);
  EXPECT_TRUE(panel_.testAttribute(Qt::WA_OpaquePaintEvent));
}

// The outer ring and the border each take one pixel on all four sides, even where no edge is
// drawn. On 8 by 7 pixels the inner ring therefore spans columns 2 to 5 and rows 2 to 4, and its
// top edge stops at column 4, as the outer one stops a pixel short.
TEST_F(EdgePanel, BorderAndInnerBevelFollowTheEdgeRings) {
  panel_.resize(8, 7);
  panel_.SetBevelEdges(beLeft | beTop);
  panel_.SetBevelOuter(bvLowered);
  panel_.SetBevelInner(bvRaised);
  panel_.SetBorderWidth(1);
  panel_.SetColor(clSilver);
  // Outer ring lowered on left and top, a border of the panel colour all round,
  // then the inner ring raised on left and top.
  EXPECT_EQ(Picture(Render(), Legend()), (Rows{
                                            "DDDDDDDF",
                                            "DFFFFFFF",
                                            "DFLLLFFF",
                                            "DFLFFFFF",
                                            "DFLFFFFF",
                                            "DFFFFFFF",
                                            "DFFFFFFF",
                                        }));
}

}  // namespace
}  // namespace tarv
