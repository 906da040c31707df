/*
 * Draws with a WinPainter on small images and checks the result pixel by pixel. Draw makes the
 * image and the painter and runs a lambda on them; the image then goes to Ink, which gives the
 * coordinates of changed pixels, or to Picture, whose rows of letters are read through a colour
 * legend. Calls that shrink or measure a rectangle change the caller's TRect, so a test that
 * checks one keeps it outside the lambda. Text is checked against the metrics of the same fixed
 * font, or against a second drawing that must come out equal.
 */
#include "platform/qt/win_painter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::Canvas;
using testing::FixedFont;
using testing::FixedPalette;
using testing::InkBox;
using testing::Picture;
using Rows = std::vector<std::string>;

const QColor kBack(40, 140, 40);  // no palette colour
const QColor kOne(200, 0, 0);
const QColor kTwo(0, 0, 200);
const std::map<char, QColor> kTwoColours{{'.', kBack}, {'1', kOne}, {'2', kTwo}};

// Draws on an image of w x h filled with kBack, with a WinPainter of the fixed palette.
QImage Draw(int w, int h, const std::function<void(WinPainter&)>& draw) {
  QImage img = Canvas(w, h, kBack);
  QPainter p(&img);
  WinPainter wp(p, FixedPalette());
  draw(wp);
  return img;
}

// Collects as (x, y) pairs the pixels that differ from kBack. Being a set, it does not show the
// order of drawing or whether a pixel was painted twice, and anything painted in kBack itself goes
// unseen.
std::set<std::pair<int, int>> Ink(const QImage& img) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixelColor(x, y) != kBack) out.insert({x, y});
    }
  }
  return out;
}

// The colours of 3-D edges: highlight, light, shadow, dark shadow, face.
std::map<char, QColor> RingLegend() {
  const QPalette pal = FixedPalette();
  return {{'.', kBack},
          {'L', pal.color(QPalette::Light)},
          {'M', pal.color(QPalette::Midlight)},
          {'D', pal.color(QPalette::Dark)},
          {'S', pal.color(QPalette::Shadow)},
          {'F', pal.color(QPalette::Button)}};
}

TEST(WinPainterLines, LeaveOutTheirEndPoint) {
  using P = std::set<std::pair<int, int>>;
  struct Case {
    QPoint from, to;
    P pixels;
  };
  // The longer axis moves one pixel a step and the other is rounded. From (0, 0) to (4, 2), x = 1
  // gives 0.5 and so row 1, x = 2 gives row 1, x = 3 gives 1.5 and so row 2. The reversed lines
  // show that the pixel left out is the one at the end, not the one on the right or at the bottom;
  // a line to its own start draws nothing.
  const Case cases[] = {
      {{1, 2}, {5, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {{5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
      {{3, 0}, {3, 3}, {{3, 0}, {3, 1}, {3, 2}}},
      {{3, 3}, {3, 0}, {{3, 3}, {3, 2}, {3, 1}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}}},
      {{2, 2}, {2, 2}, {}},
      {{0, 1}, {1, 1}, {{0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::make_pair(c.from.x(), c.from.y())) + " to " +
                 ::testing::PrintToString(std::make_pair(c.to.x(), c.to.y())));
    const QImage img = Draw(7, 6, [&](WinPainter& wp) {
      wp.MoveTo(c.from.x(), c.from.y());
      wp.LineTo(c.to.x(), c.to.y(), kOne);
    });
    EXPECT_EQ(Ink(img), c.pixels);
  }
}

TEST(WinPainterLines, ContinueFromTheEndPoint) {
  // A closed outline drawn as four lines covers every corner exactly once.
  const QImage img = Draw(5, 4, [](WinPainter& wp) {
    wp.MoveTo(0, 0);
    // Covers columns 0 to 2 and leaves the position at (3, 0), which the next line then paints as
    // its first pixel. The last line stops short of (0, 0), painted already by this one.
    wp.LineTo(3, 0, kOne);
    wp.LineTo(3, 2, kOne);
    wp.LineTo(0, 2, kOne);
    wp.LineTo(0, 0, kOne);
  });
  EXPECT_EQ(Picture(img, kTwoColours), (Rows{"1111.", "1..1.", "1111.", "....."}));
}

TEST(WinPainterLines, FarEndsDrawOnlyWhatTheDeviceShows) {
  // A long sloped line crossing the image: the same pixels as its short piece.
  const QImage far = Draw(7, 6, [](WinPainter& wp) {
    // Both lines pass through the origin with a slope of one half. This one spans 4,000,000,000
    // columns, more than a 32-bit int holds, so the difference of its ends cannot be taken in int.
    wp.MoveTo(-2000000000, -1000000000);
    wp.LineTo(2000000000, 1000000000, kOne);
  });
  const QImage near = Draw(7, 6, [](WinPainter& wp) {
    wp.MoveTo(-20, -10);
    wp.LineTo(20, 10, kOne);
  });
  EXPECT_EQ(far, near);
  EXPECT_EQ(Ink(far), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}));
  const QImage flat = Draw(7, 6, [](WinPainter& wp) {
    // The widest span an int can name, for a line and for a filled rectangle. Bottom is 4 and left
    // out, so the fill shows in row 3 alone.
    wp.MoveTo(std::numeric_limits<int>::min(), 1);
    wp.LineTo(std::numeric_limits<int>::max(), 1, kOne);
    wp.FillRect({std::numeric_limits<int>::min(), 3, std::numeric_limits<int>::max(), 4}, kTwo);
  });
  EXPECT_EQ(Picture(flat, kTwoColours), (Rows{".......", "1111111", ".......", "2222222", ".......", "......."}));
}

TEST(WinPainterLines, FollowThePainterTransform) {
  const QImage moved = Draw(7, 6, [](WinPainter& wp) {
    // The translation is added to each pixel: (1, 1) of the line shows at (3, 2). The end (4, 2)
    // would land on (6, 3), inside the image, and is still left out.
    wp.painter().translate(2, 1);
    wp.MoveTo(0, 0);
    wp.LineTo(4, 2, kOne);
  });
  EXPECT_EQ(Ink(moved), (std::set<std::pair<int, int>>{{2, 1}, {3, 2}, {4, 2}, {5, 3}}));
}

TEST(WinPainterRects, FillAndFrameLeaveOutRightAndBottom) {
  struct Case {
    TRect r;
    bool frame;
    Rows picture;
  };
  // A TRect lists left, top, right and bottom: {1, 1, 4, 3} covers columns 1 to 3 of rows 1 and 2.
  // A frame one pixel wide falls together into a single column, and of {-2, -2, 2, 1} only columns
  // 0 and 1 of row 0 lie on the image.
  const Case cases[] = {
      {{1, 1, 4, 3}, false, {".....", ".111.", ".111.", "....."}},
      {{0, 0, 5, 4}, true, {"11111", "1...1", "1...1", "11111"}},
      {{1, 0, 2, 4}, true, {".1...", ".1...", ".1...", ".1..."}},
      {{2, 2, 2, 4}, false, {".....", ".....", ".....", "....."}},  // empty
      {{3, 1, 1, 3}, true, {".....", ".....", ".....", "....."}},   // inverted
      {{-2, -2, 2, 1}, false, {"11...", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    const QImage img = Draw(5, 4, [&](WinPainter& wp) {
      if (c.frame) {
        wp.FrameRect(c.r, kOne);
      } else {
        wp.FillRect(c.r, kOne);
      }
    });
    EXPECT_EQ(Picture(img, kTwoColours), c.picture);
  }
}

TEST(WinPainterBevel, TwoRingsOnAllEdges) {
  TRect r{0, 0, 10, 10};
  // Each ring is one pixel thick, the first colour on the left and top and the second on the right
  // and bottom, and the next ring lies one pixel further in. Width 2 thus takes 2 from each side
  // of r, 10 by 10 becoming 6 by 6.
  const QImage img = Draw(10, 10, [&](WinPainter& wp) { wp.DrawBevelRings(r, kOne, kTwo, 2, BF_RECT); });
  EXPECT_EQ(r, (TRect{2, 2, 8, 8}));
  EXPECT_EQ(Picture(img, kTwoColours), (Rows{
                                           "1111111112",
                                           "1111111122",
                                           "11......22",
                                           "11......22",
                                           "11......22",
                                           "11......22",
                                           "11......22",
                                           "11......22",
                                           "1222222222",
                                           "2222222222",
                                       }));
  EXPECT_EQ(img.pixelColor(0, 9), kTwo);  // bottom-left
  EXPECT_EQ(img.pixelColor(9, 0), kTwo);  // top-right
  EXPECT_EQ(img.pixelColor(0, 0), kOne);
}

TEST(WinPainterBevel, NoEdgesDrawNothingButStillShrink) {
  TRect r{0, 0, 10, 10};
  const QImage img = Draw(10, 10, [&](WinPainter& wp) { wp.DrawBevelRings(r, kOne, kTwo, 2, 0); });
  // The edge flags choose only what is painted. The rectangle loses the width on all four sides
  // regardless, so whatever is drawn inside it later keeps its place.
  EXPECT_EQ(r, (TRect{2, 2, 8, 8}));
  EXPECT_TRUE(Ink(img).empty());
}

TEST(WinPainterBevel, ChosenEdgesOnly) {
  struct Case {
    unsigned edges;
    Rows picture;
  };
  // Drawn alone, each edge shows which corners it takes: the top has the left corner but not the
  // right, the left starts one row down and reaches the bottom, the right stops above the last
  // row, and the bottom takes its whole row. With all four, the bottom-left pixel belongs to both
  // left and bottom and ends in the second colour, so the bottom must be painted after the left.
  const Case cases[] = {
      {BF_LEFT, {"....", "1...", "1...", "1..."}},
      {BF_TOP, {"111.", "....", "....", "...."}},
      {BF_RIGHT, {"...2", "...2", "...2", "...."}},
      {BF_BOTTOM, {"....", "....", "....", "2222"}},
      {BF_LEFT | BF_TOP, {"111.", "1...", "1...", "1..."}},
      {BF_RIGHT | BF_BOTTOM, {"...2", "...2", "...2", "2222"}},
      {BF_LEFT | BF_RIGHT, {"...2", "1..2", "1..2", "1..."}},
      {BF_RECT, {"1112", "1..2", "1..2", "2222"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edges);
    TRect r{0, 0, 4, 4};
    const QImage img = Draw(4, 4, [&](WinPainter& wp) { wp.DrawBevelRings(r, kOne, kTwo, 1, c.edges); });
    EXPECT_EQ(Picture(img, kTwoColours), c.picture);
    EXPECT_EQ(r, (TRect{1, 1, 3, 3}));
  }
}

TEST(WinPainterBevel, WidthBeyondTheRectangleStopsAtItsSides) {
  TRect r{0, 0, 4, 3};
  const QImage wide = Draw(6, 5, [&](WinPainter& wp) {
    wp.DrawBevelRings(r, kOne, kTwo, std::numeric_limits<int>::max(), BF_RECT);
  });
  // The shrink is exact even here: 4 - 2147483647 = -2147483643 still fits an int. The rectangle
  // comes out inverted, not clamped to an empty one.
  EXPECT_EQ(r, (TRect{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                      4 - std::numeric_limits<int>::max(), 3 - std::numeric_limits<int>::max()}));
  TRect s{0, 0, 4, 3};
  // Width 4 is the longer side of the rectangle, and the equal images show that rings past it add
  // nothing. The fourth ring is {3, 3, 1, 0}: its top lies in row 3, below the rectangle, its left
  // in column 3 and its right in column 0, so the first colour ends up on the right and the second
  // on the left.
  const QImage four = Draw(6, 5, [&](WinPainter& wp) { wp.DrawBevelRings(s, kOne, kTwo, 4, BF_RECT); });
  EXPECT_EQ(wide, four);
  // Rings past the middle turn inside out, as line drawing makes them.
  EXPECT_EQ(Picture(four, kTwoColours), (Rows{"2111..", "2211..", "2211..", "2111..", "......"}));
}

TEST(WinPainterBevel, Frame3DIsRingsOnAllEdges) {
  TRect a{1, 1, 8, 7};
  // Each call shrinks the rectangle it is given, so the two drawings need a copy each to start
  // from the same place.
  TRect b = a;
  const QImage framed = Draw(9, 8, [&](WinPainter& wp) { wp.Frame3D(a, kOne, kTwo, 2); });
  const QImage rings = Draw(9, 8, [&](WinPainter& wp) { wp.DrawBevelRings(b, kOne, kTwo, 2, BF_RECT); });
  EXPECT_EQ(framed, rings);
  EXPECT_EQ(a, (TRect{3, 3, 6, 5}));
  TRect zero{1, 1, 8, 7};
  // With width 0 there is no ring to draw and nothing to take off the sides.
  const QImage none = Draw(9, 8, [&](WinPainter& wp) { wp.Frame3D(zero, kOne, kTwo, 0); });
  EXPECT_TRUE(Ink(none).empty());
  EXPECT_EQ(zero, (TRect{1, 1, 8, 7}));
}

// DrawEdge with the fixed palette: L light (button highlight), M midlight (3-D light),
// D dark (button shadow), S shadow (3-D dark shadow), F button face.
TEST(WinPainterEdge, RingsOfTheEdgeStyles) {
  const std::map<char, QColor> legend = RingLegend();
  struct Case {
    unsigned edge, flags;
    Rows picture;
    // The rectangle after the call. Without BF_ADJUST it stays as it was; with it, only the sides
    // that were drawn move in, one pixel for each ring. A sunken bottom edge alone has two rings,
    // so Bottom goes from 5 to 3 and the other sides stay.
    TRect after;
  };
  // The outer ring is painted first and the inner one inside it. BF_SOFT exchanges the two colours
  // of the top and left: M outside and L inside for a raised edge become L and M. The centre stays
  // background unless BF_MIDDLE fills it with the face. With only left and top chosen, both run on
  // to the far corners. The two inner styles given together yield no ring at all, so even
  // BF_ADJUST moves nothing.
  const Case cases[] = {
      {EDGE_RAISED, BF_RECT, {"MMMMS", "MLLDS", "ML.DS", "MDDDS", "SSSSS"}, {0, 0, 5, 5}},
      {EDGE_RAISED, BF_RECT | BF_MIDDLE, {"MMMMS", "MLLDS", "MLFDS", "MDDDS", "SSSSS"}, {0, 0, 5, 5}},
      {EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT, {"LLLLS", "LMMDS", "LMFDS", "LDDDS", "SSSSS"}, {0, 0, 5, 5}},
      {EDGE_SUNKEN, BF_RECT, {"DDDDL", "DSSML", "DS.ML", "DMMML", "LLLLL"}, {0, 0, 5, 5}},
      {EDGE_SUNKEN, BF_RECT | BF_SOFT, {"SSSSL", "SDDML", "SD.ML", "SMMML", "LLLLL"}, {0, 0, 5, 5}},
      {BDR_RAISEDINNER, BF_RECT, {"LLLLD", "L...D", "L...D", "L...D", "DDDDD"}, {0, 0, 5, 5}},
      {BDR_SUNKENOUTER, BF_RECT, {"DDDDL", "D...L", "D...L", "D...L", "LLLLL"}, {0, 0, 5, 5}},
      {EDGE_ETCHED, BF_RECT, {"DDDDL", "DLLDL", "DL.DL", "DDDDL", "LLLLL"}, {0, 0, 5, 5}},
      {EDGE_SUNKEN, BF_LEFT | BF_TOP, {"DDDDD", "DSSSS", "DS...", "DS...", "DS..."}, {0, 0, 5, 5}},
      {EDGE_SUNKEN, BF_BOTTOM | BF_ADJUST, {".....", ".....", ".....", "MMMMM", "LLLLL"}, {0, 0, 5, 3}},
      {EDGE_RAISED, BF_RECT | BF_ADJUST, {"MMMMS", "MLLDS", "ML.DS", "MDDDS", "SSSSS"}, {2, 2, 3, 3}},
      {BDR_RAISEDINNER | BDR_SUNKENINNER, BF_RECT | BF_ADJUST, {".....", ".....", ".....", ".....", "....."}, {0, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.edge) + " " + ::testing::PrintToString(c.flags));
    TRect r{0, 0, 5, 5};
    const QImage img = Draw(5, 5, [&](WinPainter& wp) { wp.DrawEdge(r, c.edge, c.flags); });
    EXPECT_EQ(Picture(img, legend), c.picture);
    EXPECT_EQ(r, c.after);
  }
}

// Runs DrawText under the fixed font. Text works on the caller's rectangle and can hand back the
// returned height; Calc works on its own copy and returns the measured rectangle, so its callers
// can pass a literal.
class WinPainterText : public ::testing::Test {
 protected:
  // Draws or measures `text` into r on a w x h image with the fixed font.
  QImage Text(const QString& text, TRect& r, unsigned flags, int w = 120, int h = 60, int* result = nullptr) {
    return Draw(w, h, [&](WinPainter& wp) {
      wp.painter().setFont(FixedFont());
      int res = wp.DrawText(text, r, flags, Qt::black);
      if (result) *result = res;
    });
  }
  TRect Calc(const QString& text, unsigned flags, TRect r = {5, 7, 105, 50}) {
    Text(text, r, flags | DT_CALCRECT);
    return r;
  }
  // Metrics of the very font that Text sets, so the expected sizes are worked out from the font
  // and not written down as pixel counts.
  QFontMetrics fm_{FixedFont()};
};

TEST_F(WinPainterText, CalcRectBoundsTheText) {
  const int h = fm_.height();
  struct Case {
    QString text;
    unsigned flags;
    int width;
    int lines;
  };
  // A single & is dropped and marks the next character, while && stands for one &. The pair \r\n
  // is one break and a lone \r or \n is one as well, so "ab\r\ncdef\nx\ry" makes four lines. A
  // break at the end opens one more, empty line: "a\n" counts two. DT_SINGLELINE measures the
  // break characters as part of the text. A tab moves on to the next multiple of 8 average
  // characters, so the "a" before it adds no width.
  const Case cases[] = {
      {"Left margin", 0, fm_.horizontalAdvance("Left margin"), 1},
      {"&File", 0, fm_.horizontalAdvance("File"), 1},
      {"&File", DT_NOPREFIX, fm_.horizontalAdvance("&File"), 1},
      {"A&&B", 0, fm_.horizontalAdvance("A&B"), 1},
      {"&", 0, 0, 0},  // a lone prefix: nothing, no line
      {"", 0, 0, 0},
      {"ab\r\ncdef\nx\ry", 0, fm_.horizontalAdvance("cdef"), 4},
      {"ab\r\ncdef", DT_SINGLELINE, fm_.horizontalAdvance("ab\r\ncdef"), 1},
      {"a\n", 0, fm_.horizontalAdvance("a"), 2},
      {"\n", 0, 0, 2},
      {"a\tb", DT_EXPANDTABS, 8 * fm_.averageCharWidth() + fm_.horizontalAdvance("b"), 1},
      {"\t\tb", DT_EXPANDTABS, 16 * fm_.averageCharWidth() + fm_.horizontalAdvance("b"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    TRect r{5, 7, 105, 50};
    int result = -1;
    Text(c.text, r, c.flags | DT_CALCRECT, 120, 60, &result);
    // The top-left corner is kept, and right and bottom are set from the text even where the
    // rectangle was larger. The returned height equals that of the new rectangle.
    EXPECT_EQ(r, (TRect{5, 7, 5 + c.width, 7 + c.lines * h}));
    EXPECT_EQ(result, c.lines * h);
  }
}

TEST_F(WinPainterText, WordBreakFillsLinesGreedily) {
  const int h = fm_.height();
  const int two = fm_.horizontalAdvance("aaa aaa");
  // Exactly two words fit: the third goes to the next line.
  EXPECT_EQ(Calc("aaa aaa aaa", DT_WORDBREAK, {0, 0, two, 100}), (TRect{0, 0, two, 2 * h}));
  // One pixel less and the second word no longer fits, so each word has a line of its own. The
  // right side comes from the widest line, not from the width that was offered.
  EXPECT_EQ(Calc("aaa aaa aaa", DT_WORDBREAK, {0, 0, two - 1, 100}),
            (TRect{0, 0, fm_.horizontalAdvance("aaa"), 3 * h}));
  // All three blanks at the break vanish: neither line is wider than the bare word.
  EXPECT_EQ(Calc("aaa   aaa", DT_WORDBREAK, {0, 0, two - 1, 100}),
            (TRect{0, 0, fm_.horizontalAdvance("aaa"), 2 * h}));
  // Breaks drop the blanks; a word wider than the rectangle stands alone and widens it.
  const int wide = fm_.horizontalAdvance("verylongword");
  EXPECT_EQ(Calc("a verylongword b", DT_WORDBREAK, {0, 0, 20, 100}), (TRect{0, 0, wide, 3 * h}));
  // Line breaks still break; without DT_WORDBREAK nothing wraps.
  EXPECT_EQ(Calc("aaa\naaa aaa", DT_WORDBREAK, {0, 0, two, 100}), (TRect{0, 0, two, 2 * h}));
  EXPECT_EQ(Calc("aaa bbb ccc", 0, {0, 0, 10, 100}),
            (TRect{0, 0, fm_.horizontalAdvance("aaa bbb ccc"), h}));
  // DT_SINGLELINE wins over DT_WORDBREAK: the text stays on one line and widens the rectangle far
  // past the 10 pixels given.
  EXPECT_EQ(Calc("aaa bbb ccc", DT_WORDBREAK | DT_SINGLELINE, {0, 0, 10, 100}),
            (TRect{0, 0, fm_.horizontalAdvance("aaa bbb ccc"), h}));
}

// Alignment is checked against the same text drawn left and top aligned in a moved
// rectangle: the pictures must be equal pixel for pixel.
TEST_F(WinPainterText, AlignsLinesInTheRectangle) {
  const QString s = "Style";
  const int w = fm_.horizontalAdvance(s);
  const int h = fm_.height();
  struct Case {
    unsigned flags;
    TRect moved;  // where a left/top-aligned drawing must land
  };
  // The moved corners follow from this box: the centred left is (10 + 110 - w) / 2 and the centred
  // top is (5 + 45 - h) / 2. Right and bottom stay as they are, so both drawings are clipped alike
  // on those sides.
  const TRect box{10, 5, 110, 45};
  const Case cases[] = {
      {DT_RIGHT, {110 - w, 5, 110, 45}},
      {DT_CENTER, {(120 - w) / 2, 5, 110, 45}},
      {DT_SINGLELINE | DT_VCENTER, {10, (50 - h) / 2, 110, 45}},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {110 - w, 45 - h, 110, 45}},
      {DT_VCENTER, {10, 5, 110, 45}},  // only a single line is placed vertically
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TRect a = box;
    TRect b = c.moved;
    const QImage aligned = Text(s, a, c.flags);
    const QImage plain = Text(s, b, 0);
    // Two blank images would be equal too, so the reference must show some ink first.
    EXPECT_FALSE(InkBox(plain, kBack).isEmpty());
    EXPECT_EQ(aligned, plain);
  }
  TRect r = box;
  int result = 0;
  Text(s, r, DT_SINGLELINE | DT_VCENTER, 120, 60, &result);
  // The result runs from the top of the rectangle to the bottom of the text, not just over the
  // text's height. With h = 14 the text would start at (50 - 14) / 2 = 18 and end at 32, and 32 -
  // 5 = 27 is returned.
  EXPECT_EQ(result, (50 - h) / 2 + h - 5);
}

TEST_F(WinPainterText, PrefixUnderlinesItsCharacter) {
  TRect a{2, 2, 100, 40};
  TRect b = a;
  const QImage with = Text("&Wx", a, 0);
  const QImage without = Text("Wx", b, 0);
  // The rectangle starts at row 2, so the baseline is at 2 + ascent and the underline one row
  // below it.
  const int underline = 2 + fm_.ascent() + 1;
  int changed = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      // Apart from the underline the two drawings must agree, so the prefix itself neither shows
      // nor shifts the text. Each differing pixel has to lie in the underline's row and under the
      // W, not under the x.
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      ++changed;
      EXPECT_EQ(y, underline) << x;
      EXPECT_GE(x, 2);
      EXPECT_LT(x, 2 + fm_.horizontalAdvance("W"));
    }
  }
  // Without this, a missing underline would pass, since the checks in the loop would never run.
  EXPECT_GT(changed, 0);
  TRect c = a;
  TRect d = a;
  EXPECT_EQ(Text("&Wx", c, DT_NOPREFIX), Text("&Wx", d, DT_NOPREFIX | DT_SINGLELINE));
}

TEST_F(WinPainterText, StaysInsideItsRectangle) {
  TRect r{10, 10, 30, 16};
  const QImage img = Text("Wide text that does not fit", r, 0);
  const QRect ink = InkBox(img, kBack);
  ASSERT_FALSE(ink.isEmpty());
  // QRect takes a width and a height, so this is the same area as r: 20 by 6 pixels. The text is
  // both too long and too high for it and has to be cut on both axes.
  EXPECT_TRUE(QRect(10, 10, 20, 6).contains(ink));
  TRect empty{10, 10, 10, 30};
  EXPECT_TRUE(InkBox(Text("W", empty, 0), kBack).isEmpty());
}

TEST_F(WinPainterText, FarRectanglesNeitherOverflowNorDraw) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Left + Right is 4,294,967,289 here, beyond an int, so the centre cannot be found by adding the
  // two as ints.
  TRect far{kMax - 5, kMax - 5, kMax, kMax};
  EXPECT_TRUE(InkBox(Text("Text", far, DT_CENTER | DT_SINGLELINE | DT_VCENTER), kBack).isEmpty());
  TRect calc{kMax - 5, 0, kMax, 10};
  Text("Text", calc, DT_CALCRECT);
  // The text is wider than the 5 pixels left before the largest int, so the measured right side
  // stops there instead of wrapping round to a negative value.
  EXPECT_EQ(calc.Right, kMax);
  TRect huge{kMin, kMin, kMax, kMax};
  Text("Text", huge, DT_CENTER | DT_WORDBREAK);  // no overflow in the centring
  TRect edge{kMin, kMin, kMax, kMax};
  Draw(4, 4, [&](WinPainter& wp) { wp.DrawEdge(edge, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST); });
  // Filling the middle of a rectangle as wide as the int range must not disturb the adjustment:
  // each side still moves in by exactly the two rings.
  EXPECT_EQ(edge, (TRect{kMin + 2, kMin + 2, kMax - 2, kMax - 2}));
}

TEST_F(WinPainterText, TabsStopEveryEightAverageCharacters) {
  TRect a{0, 0, 120, 30};
  // The reference starts where the first tab stop lies, with the same right and bottom, so a plain
  // "W" in it must match the tabbed one pixel for pixel.
  TRect b{8 * fm_.averageCharWidth(), 0, 120, 30};
  EXPECT_EQ(Text("\tW", a, DT_EXPANDTABS), Text("W", b, 0));
}

TEST(WinPainterFrameControl, PushButtonLooks) {
  const std::map<char, QColor> legend = RingLegend();
  // The same rings as EDGE_RAISED with BF_SOFT and BF_MIDDLE; the pushed look is EDGE_SUNKEN with
  // these two flags.
  const Rows raised{"LLLLS", "LMMDS", "LMFDS", "LDDDS", "SSSSS"};
  const Rows pushed{"SSSSL", "SDDML", "SDFML", "SMMML", "LLLLL"};
  // A flat button has one dark ring around the face and looks the same pushed or not, so DFCS_FLAT
  // decides over DFCS_PUSHED.
  const Rows flat{"DDDDD", "DFFFD", "DFFFD", "DFFFD", "DDDDD"};
  struct Case {
    unsigned state;
    Rows picture;
    TRect after;
  };
  const Case cases[] = {
      {DFCS_BUTTONPUSH, raised, {0, 0, 5, 5}},
      {DFCS_BUTTONPUSH | DFCS_INACTIVE, raised, {0, 0, 5, 5}},
      {DFCS_BUTTONPUSH | DFCS_PUSHED, pushed, {0, 0, 5, 5}},
      {DFCS_BUTTONPUSH | DFCS_FLAT, flat, {0, 0, 5, 5}},
      {DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_FLAT, flat, {0, 0, 5, 5}},
      {DFCS_BUTTONPUSH | DFCS_ADJUSTRECT, raised, {2, 2, 3, 3}},
      {DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT, pushed, {2, 2, 3, 3}},
  };
  // DFCS_INACTIVE leaves the frame unchanged. Only DFCS_ADJUSTRECT alters r, by the two rings on
  // each side, which leaves one pixel of the 5 by 5 button.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TRect r{0, 0, 5, 5};
    bool drawn = false;
    const QImage img = Draw(5, 5, [&](WinPainter& wp) { drawn = wp.DrawFrameControl(r, DFC_BUTTON, c.state); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(Picture(img, legend), c.picture);
    EXPECT_EQ(r, c.after);
  }
}

TEST(WinPainterFrameControl, ComboArrowIsAButtonWithATriangle) {
  std::map<char, QColor> legend = RingLegend();
  legend['A'] = FixedPalette().color(QPalette::ButtonText);
  struct Case {
    unsigned state;
    Rows picture;
  };
  // On 9 by 9 pixels the triangle is three pixels wide over one, from column 3 of row 3. Pushed,
  // it moves one pixel right and down, to column 4 of row 4, while the flat frame stays the same.
  const Case cases[] = {
      {DFCS_SCROLLCOMBOBOX | DFCS_FLAT,
       {"DDDDDDDDD", "DFFFFFFFD", "DFFFFFFFD", "DFFAAAFFD", "DFFFAFFFD", "DFFFFFFFD", "DFFFFFFFD",
        "DFFFFFFFD", "DDDDDDDDD"}},
      {DFCS_SCROLLCOMBOBOX | DFCS_FLAT | DFCS_PUSHED,
       {"DDDDDDDDD", "DFFFFFFFD", "DFFFFFFFD", "DFFFFFFFD", "DFFFAAAFD", "DFFFFAFFD", "DFFFFFFFD",
        "DFFFFFFFD", "DDDDDDDDD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TRect r{0, 0, 9, 9};
    const QImage img = Draw(9, 9, [&](WinPainter& wp) { EXPECT_TRUE(wp.DrawFrameControl(r, DFC_SCROLL, c.state)); });
    EXPECT_EQ(Picture(img, legend), c.picture);
  }
  // Greyed: the shadow triangle over its highlight one pixel down and right.
  TRect r{0, 0, 9, 9};
  const QImage grey = Draw(9, 9, [&](WinPainter& wp) {
    wp.DrawFrameControl(r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT | DFCS_INACTIVE);
  });
  EXPECT_EQ(grey.pixelColor(3, 3), FixedPalette().color(QPalette::Dark));
  // The highlight triangle fills columns 4 to 6 of row 4, and the shadow's tip then covers column
  // 4. Column 6 is still free, so the light colour must show there.
  EXPECT_EQ(grey.pixelColor(6, 4), FixedPalette().color(QPalette::Light));
  // A 16-pixel button gets the usual arrow of 7 by 4.
  TRect big{0, 0, 16, 16};
  const QImage arrow = Draw(16, 16, [&](WinPainter& wp) { wp.DrawFrameControl(big, DFC_SCROLL, DFCS_SCROLLCOMBOBOX); });
  // The button fills the whole image, so its ink box would say nothing about the arrow. Only the
  // pixels in the arrow's colour are copied, onto white, and measured.
  QImage ink(16, 16, QImage::Format_RGB32);
  ink.fill(Qt::white);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (arrow.pixelColor(x, y) == FixedPalette().color(QPalette::ButtonText)) ink.setPixelColor(x, y, Qt::black);
    }
  }
  EXPECT_EQ(InkBox(ink), QRect(4, 6, 7, 4));
}

TEST(WinPainterFrameControl, KindsNotBuiltDrawNothing) {
  const std::pair<unsigned, unsigned> kinds[] = {{DFC_BUTTON, 0x0}, {DFC_BUTTON, 0x4}, {1, DFCS_BUTTONPUSH}, {3, 0}};
  for (const auto& kind : kinds) {
    const unsigned type = kind.first, state = kind.second;
    TRect r{0, 0, 5, 5};
    // Starts as true, so the false expected below can only come from the call. A kind that is
    // refused must also leave r alone, although DFCS_ADJUSTRECT is passed with each.
    bool drawn = true;
    const QImage img = Draw(5, 5, [&](WinPainter& wp) { drawn = wp.DrawFrameControl(r, type, state | DFCS_ADJUSTRECT); });
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(Ink(img).empty());
    EXPECT_EQ(r, (TRect{0, 0, 5, 5}));
  }
}

TEST(WinPainterEdge, FlatRingsTakeOneColourEach) {
  const std::map<char, QColor> legend = RingLegend();
  for (unsigned edge : {EDGE_RAISED, EDGE_SUNKEN}) {
    TRect r{0, 0, 4, 4};
    // BF_FLAT removes the difference between raised and sunken: the outer ring is dark all round
    // and the inner one has the face colour. In a 4 by 4 square the two rings meet, so no centre
    // is left.
    const QImage img = Draw(4, 4, [&](WinPainter& wp) { wp.DrawEdge(r, edge, BF_RECT | BF_FLAT); });
    EXPECT_EQ(Picture(img, legend), (Rows{"DDDD", "DFFD", "DFFD", "DDDD"}));
  }
  TRect r{0, 0, 4, 4};
  const QImage outerOnly = Draw(4, 4, [&](WinPainter& wp) { wp.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT); });
  // With an outer style alone there is no inner ring, and the inside keeps the background.
  EXPECT_EQ(Picture(outerOnly, legend), (Rows{"DDDD", "D..D", "D..D", "DDDD"}));
}

TEST(WinPainterEdge, MonoRingsTakeTheWindowColoursAndWinOverFlat) {
  // Window frame (Shadow) outside, window (Base, white as Light) inside.
  const std::map<char, QColor> legend = RingLegend();
  for (unsigned flags : {BF_RECT | BF_MONO, BF_RECT | BF_MONO | BF_FLAT}) {
    for (unsigned edge : {EDGE_RAISED, EDGE_SUNKEN}) {
      TRect r{0, 0, 4, 4};
      const QImage img = Draw(4, 4, [&](WinPainter& wp) { wp.DrawEdge(r, edge, flags | BF_ADJUST); });
      EXPECT_EQ(Picture(img, legend), (Rows{"SSSS", "SLLS", "SLLS", "SSSS"}));
      // Two rings take 2 from each side of a 4 by 4 square, which leaves an empty rectangle at (2,
      // 2).
      EXPECT_EQ(r, (TRect{2, 2, 2, 2}));
    }
  }
}

TEST(WinPainterFocusRect, EverySecondBorderPixelInvertedAndBackAgain) {
  // The expected colour is each channel taken from 255: (40, 140, 40) turns into (215, 115, 215).
  const QColor inverted(255 - kBack.red(), 255 - kBack.green(), 255 - kBack.blue());
  const std::map<char, QColor> legend{{'.', kBack}, {'X', inverted}};
  const QImage once = Draw(8, 5, [](WinPainter& wp) { wp.DrawFocusRect({1, 1, 7, 5}); });
  // The dots fall on border pixels whose x + y is even, (1, 1), (3, 1) and (5, 1) at the top, then
  // (6, 2) on the right, (1, 3) on the left and (2, 4) at the bottom. Right and bottom are left
  // out, so the border ends at column 6 and row 4.
  EXPECT_EQ(Picture(once, legend), (Rows{"........", ".X.X.X..", "......X.", ".X......", "..X.X.X."}));
  const QImage twice = Draw(8, 5, [](WinPainter& wp) {
    wp.DrawFocusRect({1, 1, 7, 5});
    wp.DrawFocusRect({1, 1, 7, 5});
  });
  EXPECT_TRUE(Ink(twice).empty());
  // In a rectangle one row high the top and bottom borders are the same pixels. They must be
  // inverted once only, as a second pass would restore the background.
  const QImage line = Draw(5, 1, [](WinPainter& wp) { wp.DrawFocusRect({0, 0, 5, 1}); });
  EXPECT_EQ(Picture(line, legend), (Rows{"X.X.X"}));
  const QImage none = Draw(5, 5, [](WinPainter& wp) { wp.DrawFocusRect({3, 3, 3, 5}); });
  EXPECT_TRUE(Ink(none).empty());
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

TEST(WinPainterFrameControl, CaptionCloseButtonIsAPushButtonWithACross) {
  std::map<char, QColor> legend = RingLegend();
  legend['X'] = FixedPalette().color(QPalette::ButtonText);
  struct Case {
    unsigned state;
    Rows picture;
  };
  // The cross is 6 pixels wide and 5 high, with strokes two pixels wide: columns 3 to 8 of rows 3
  // to 7, and columns 4 to 9 of rows 4 to 8 when pushed. The frame around it is that of the push
  // button.
  const Case cases[] = {
      {DFCS_CAPTIONCLOSE,
       {"LLLLLLLLLLLS", "LMMMMMMMMMDS", "LMFFFFFFFFDS", "LMFXXFFXXFDS", "LMFFXXXXFFDS", "LMFFFXXFFFDS",
        "LMFFXXXXFFDS", "LMFXXFFXXFDS", "LMFFFFFFFFDS", "LMFFFFFFFFDS", "LDDDDDDDDDDS", "SSSSSSSSSSSS"}},
      // Pushed: the sunken face, the cross a pixel down and to the right.
      {DFCS_CAPTIONCLOSE | DFCS_PUSHED,
       {"SSSSSSSSSSSL", "SDDDDDDDDDML", "SDFFFFFFFFML", "SDFFFFFFFFML", "SDFFXXFFXXML", "SDFFFXXXXFML",
        "SDFFFFXXFFML", "SDFFFXXXXFML", "SDFFXXFFXXML", "SDFFFFFFFFML", "SMMMMMMMMMML", "LLLLLLLLLLLL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    TRect r{0, 0, 12, 12};
    bool drawn = false;
    const QImage img = Draw(12, 12, [&](WinPainter& wp) { drawn = wp.DrawFrameControl(r, DFC_CAPTION, c.state); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(Picture(img, legend), c.picture);
  }
  // Too small for a cross: the face alone.
  TRect small{0, 0, 5, 5};
  const QImage face = Draw(5, 5, [&](WinPainter& wp) { wp.DrawFrameControl(small, DFC_CAPTION, DFCS_CAPTIONCLOSE); });
  EXPECT_EQ(Picture(face, legend), (Rows{"LLLLS", "LMMDS", "LMFDS", "LDDDS", "SSSSS"}));
}

TEST(WinPainterCaption, GradientAndPlainBarsInTheStatesColours) {
  const QPalette pal = FixedPalette();
  const QColor active = pal.color(QPalette::Highlight);
  const QColor inactive = pal.color(QPalette::Mid);
  const QColor activeEnd = pal.color(QPalette::Link);
  const QColor inactiveEnd = pal.color(QPalette::Window);
  struct Case {
    unsigned flags;
    QColor first;
    QColor last;
  };
  // DC_ACTIVE picks the pair of colours, and DC_GRADIENT lets the bar run from the first to the
  // second. Without the gradient the last column has the same colour as the first.
  const Case cases[] = {
      {DC_SMALLCAP | DC_ACTIVE | DC_GRADIENT, active, activeEnd},
      {DC_SMALLCAP | DC_GRADIENT, inactive, inactiveEnd},
      {DC_SMALLCAP | DC_ACTIVE, active, active},
      {DC_SMALLCAP, inactive, inactive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const QImage img = Draw(70, 20, [&](WinPainter& wp) { wp.DrawCaption({5, 3, 65, 18}, "", c.flags); });
    // The rectangle {5, 3, 65, 18} leaves out its right and bottom, so the bar is 60 by 15 and its
    // last column is 64.
    EXPECT_EQ(InkBox(img, kBack), QRect(5, 3, 60, 15));
    EXPECT_EQ(img.pixelColor(5, 3), c.first);
    EXPECT_EQ(img.pixelColor(5, 17), c.first);
    EXPECT_EQ(img.pixelColor(64, 10), c.last);
    // Each column one colour, each channel running monotonically from end to end.
    for (int x = 5; x < 65; ++x) {
      EXPECT_EQ(img.pixelColor(x, 3), img.pixelColor(x, 17)) << x;
      if (x == 5) continue;
      // The step between neighbouring columns is multiplied by the whole change from end to end.
      // If red falls by 100 over the bar, a step of -2 gives 200 and passes, while a step of +1
      // gives -100 and fails.
      const QColor a = img.pixelColor(x - 1, 3);
      const QColor b = img.pixelColor(x, 3);
      EXPECT_GE((b.red() - a.red()) * (c.last.red() - c.first.red()), 0) << x;
      EXPECT_GE((b.blue() - a.blue()) * (c.last.blue() - c.first.blue()), 0) << x;
    }
  }
}

TEST(WinPainterCaption, TextInTheCaptionTextColourOfTheState) {
  const QPalette pal = FixedPalette();
  struct Case {
    unsigned flags;
    QColor text;
  };
  const Case cases[] = {{DC_TEXT | DC_ACTIVE, pal.color(QPalette::HighlightedText)},
                        {DC_TEXT, pal.color(QPalette::Midlight)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    QImage img = Canvas(80, 20, kBack);
    {
      // The inner scope destroys the painter, and so ends the painting, before the image is read
      // below.
      QPainter p(&img);
      p.setFont(FixedFont());
      WinPainter wp(p, pal);
      // The text is meant to be longer than the 40-pixel bar, so that the clipping is put to the
      // test.
      wp.DrawCaption({5, 3, 45, 18}, "WWWWWWWWWWWW", c.flags);
    }
    QImage textOnly(img.size(), QImage::Format_RGB32);
    textOnly.fill(kBack);
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        // Keeps only pixels of exactly the text's colour, so the bar itself does not count as ink.
        if (img.pixelColor(x, y) == c.text) textOnly.setPixelColor(x, y, c.text);
      }
    }
    const QRect ink = InkBox(textOnly, kBack);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 7);  // 2 pixels in
    EXPECT_TRUE(QRect(5, 3, 40, 15).contains(ink)) << ink.x() << "," << ink.width();  // clipped to the bar
  }
  // Without DC_TEXT the bar alone.
  const QImage bare =
      Draw(80, 20, [](WinPainter& wp) { wp.DrawCaption({5, 3, 45, 18}, "WWWW", DC_ACTIVE); });
  // Row 10 lies within the bar's rows 3 to 17. All 40 of its columns have the bar's colour, so the
  // text that was passed left no pixel there.
  EXPECT_EQ(Picture(bare, {{'.', kBack}, {'C', FixedPalette().color(QPalette::Highlight)}})[10],
            std::string(5, '.') + std::string(40, 'C') + std::string(35, '.'));
  // An empty bar draws nothing.
  EXPECT_TRUE(Ink(Draw(10, 10, [](WinPainter& wp) { wp.DrawCaption({5, 5, 5, 9}, "W", DC_TEXT | DC_ACTIVE); })).empty());
}

}  // namespace
}  // namespace tarv
