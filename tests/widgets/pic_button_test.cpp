/*
 * Checks a picture button in four layers: the edges of its face, the images of its glyph, the
 * placing of glyph and caption, and the live widget. The face tests swap the canvas for a recorder
 * and compare its log of drawing calls with tables, so no pixels are involved. The glyph tests
 * build small strips of known colours, ask for a state's image and read single pixels back. The
 * widget tests send events to a real button and compare its rendering with frames drawn step by
 * step. Their fixture replaces process-wide hooks and puts them back, so its tear-down order
 * matters.
 */
#include "widgets/pic_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"
#include "widgets/sound_list.h"
#include "widgets/toolbar_button_machine.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

using Log = std::vector<std::string>;

std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// Logs the face's calls: "SO 300F @0,0,20,10", "light @2,2,18,8", "line -1,9>20,9", "px 0,0".
// Edges with BF_ADJUST shrink the rectangle by their rings on the sides drawn.
class FaceRecorder final : public TFaceCanvas {
 public:
  Log log;
  void FillRect(const TRect& r, TColor) override { log.push_back("fill @" + RectText(r)); }
  void DrawEdge(TRect& r, unsigned edge, unsigned flags) override {
    // Edge values outside this table, such as other combinations of an outer and an inner ring,
    // are logged as "?" and so fail the comparison with any expected log.
    static const std::pair<unsigned, const char*> names[] = {
        {BDR_RAISEDOUTER, "RO"}, {BDR_SUNKENOUTER, "SO"}, {BDR_RAISEDINNER, "RI"},
        {BDR_SUNKENINNER, "SI"}, {EDGE_SUNKEN, "SUNKEN"}};
    std::string name = "?";
    for (const auto& [value, text] : names) {
      if (value == edge) name = text;
    }
    char flagText[8];
    std::snprintf(flagText, sizeof flagText, "%X", flags);
    // The rectangle is logged before it shrinks, so a log line shows where the edge was drawn and
    // the next line shows what the edge left over.
    log.push_back(name + " " + flagText + " @" + RectText(r));
    if (!(flags & BF_ADJUST)) return;
    // Bits 0 and 1 of an edge are its outer ring, bits 2 and 3 its inner one, and each group
    // counts once. BDR_RAISEDOUTER (1) takes one ring, EDGE_SUNKEN (2 | 8 = 10) takes two. Without
    // this the later rectangles in the logs would not move inwards as they do with the real
    // painter.
    const int rings = ((edge & 3) != 0) + ((edge & 12) != 0);
    if (flags & BF_LEFT) r.Left += rings;
    if (flags & BF_TOP) r.Top += rings;
    if (flags & BF_RIGHT) r.Right -= rings;
    if (flags & BF_BOTTOM) r.Bottom -= rings;
  }
  void Frame3D(TRect& r, TColor topLeft, TColor bottomRight) override {
    // Both colours must match for a name: light at the top left with shadow at the bottom right,
    // or the reverse. Any other pair is logged as "frame?".
    const bool light = topLeft == kLightFrameColor && bottomRight == clBtnShadow;
    const bool dark = topLeft == clBtnShadow && bottomRight == kLightFrameColor;
    log.push_back(std::string(light ? "light" : dark ? "dark" : "frame?") + " @" + RectText(r));
    // A one-pixel frame takes one pixel from each side, whatever its colours: 1,1,19,9 becomes
    // 2,2,18,8.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  void Line(int x0, int y0, int x1, int y1, TColor color) override {
    // The colour gets into the log only when it is not the button shadow, so the expected texts
    // stay short and a wrong colour still breaks them.
    log.push_back("line " + std::to_string(x0) + "," + std::to_string(y0) + ">" + std::to_string(x1) + "," +
                  std::to_string(y1) + (color == clBtnShadow ? "" : " ?colour"));
  }
  void SetPixel(int x, int y, TColor) override {
    log.push_back("px " + std::to_string(x) + "," + std::to_string(y));
  }
};

// Draws one face into a new recorder, so logs of different states do not mix. The rectangle is 20
// by 10, which makes its last column 19 and its last row 9.
Log Face(TabcButtonStyle style, TButtonFaceState s) {
  FaceRecorder rec;
  DrawButtonFace(rec, TRect{0, 0, 20, 10}, style, clBtnFace, s);
  return rec.log;
}

// Turns the fill off so that the log holds the edges alone. The remaining fields keep their
// defaults, among them the clipped corners that give the Win31 look its four "px" entries.
TButtonFaceState Plain(bool pressed, bool hot) {
  TButtonFaceState s;
  s.fill = false;
  s.pressed = pressed;
  s.hot = hot;
  return s;
}

TEST(PicButtonFace, EveryStyleDrawsItsEdgesPressedHotAndNormal) {
  // R is the whole face and R1 to R3 are the same face after one to three rings have been taken
  // off every side.
  const std::string R = "@0,0,20,10", R1 = "@1,1,19,9", R2 = "@2,2,18,8", R3 = "@3,3,17,7";
  // The flags are hexadecimal sums: F is all four sides, 1000 soft, 2000 adjust, 4000 flat and
  // 8000 mono. E00F is therefore a flat mono frame that shrinks the rectangle, 300C a soft edge at
  // right and bottom, and 3003 a soft edge at left and top.
  const Log win31 = {"RO E00F " + R, "px 0,0", "px 19,0", "px 0,9", "px 19,9"};
  // Takes the first log by value, so the shared win31 prefix stays as it is for the next use.
  auto with = [](Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    TabcButtonStyle style;
    Log pressed, hot, normal;
  };
  // The framed looks draw their raised edge at R1, straight inside the sunken one; the recessed
  // looks leave a gap of one pixel and start at R2. When pressed, both draw the second sunken edge
  // at R1, so the gap closes. The thick highlight look gives its bottom row to a line when hot:
  // the line runs at y 9, and the raised edge gets 0,0,20,9 instead of 0,0,20,10.
  const Case cases[] = {
      {absAutoDetect, {"SUNKEN 300F " + R}, {"RO 300F " + R, "RI 300C " + R1}, {"RO 300F " + R, "RI 300C " + R1}},
      {absNew, {"SUNKEN 300F " + R}, {"RO 300F " + R, "RI 300C " + R1}, {"RO 300F " + R, "RI 300C " + R1}},
      {absWin31, with(win31, {"SI 3003 " + R1}), with(win31, {"RI 200F " + R1, "RI 200F " + R2}),
       with(win31, {"RI 200F " + R1, "RI 200F " + R2})},
      {absThin, {"SO 200F " + R}, {"RI 200F " + R}, {"RI 200F " + R}},
      {absThinBlack, {"SO 300F " + R}, {"RO 300F " + R}, {"RO 300F " + R}},
      {absThinGray, {"dark " + R}, {"light " + R}, {"light " + R}},
      {absThinHighlight, {"SO 300F " + R}, {"RO 300F " + R}, {"RI 200F " + R}},
      {absMidHighlight, {"SO 300F " + R, "dark " + R1}, {"RO 300F " + R, "light " + R1}, {"RI 200F " + R}},
      {absThickHighlight,
       {"SO 300F " + R, "dark " + R1},
       {"line -1,9>20,9", "RO 300F @0,0,20,9", "light @1,1,19,8"},
       {"RI 200F " + R, "line 0,8>19,8"}},
      {absFramed, {"SO 200F " + R, "SO 200F " + R1}, {"SO 200F " + R, "RI 200F " + R1},
       {"SO 200F " + R, "RI 200F " + R1}},
      {absRecessed, {"SO 200F " + R, "SO 200F " + R1}, {"SO 200F " + R, "RI 200F " + R2},
       {"SO 200F " + R, "RI 200F " + R2}},
      {absFramedBlack, {"SO 300F " + R, "SO 300F " + R1}, {"SO 300F " + R, "RO 300F " + R1},
       {"SO 300F " + R, "RO 300F " + R1}},
      {absRecessedBlack, {"SO 300F " + R, "SO 300F " + R1}, {"SO 300F " + R, "RO 300F " + R2},
       {"SO 300F " + R, "RO 300F " + R2}},
      {absFramedRaised, {"SO 200F " + R, "SO 200F " + R1}, {"SO 300F " + R, "RO 300F " + R1, "light " + R2},
       {"SO 300F " + R, "RO 300F " + R1, "light " + R2}},
      {absRecessedRaised, {"SO 200F " + R, "SO 200F " + R1}, {"SO 300F " + R, "RO 300F " + R2, "light " + R3},
       {"SO 300F " + R, "RO 300F " + R2, "light " + R3}},
      {absFramedHighlight, {"SO 200F " + R, "SO 200F " + R1}, {"SO 200F " + R, "RI 200F " + R1, "light " + R2},
       {"SO 200F " + R, "RI 200F " + R1}},
      {absRecessedHighlight, {"SO 200F " + R, "SO 200F " + R1}, {"SO 200F " + R, "RI 200F " + R2, "light " + R3},
       {"SO 200F " + R, "RI 200F " + R2}},
      {absFramedBlackHighlight, {"SO 300F " + R, "SO 300F " + R1},
       {"SO 300F " + R, "RO 300F " + R1, "light " + R2}, {"SO 300F " + R, "RO 300F " + R1}},
      {absRecessedBlackHighlight, {"SO 300F " + R, "SO 300F " + R1},
       {"SO 300F " + R, "RO 300F " + R2, "light " + R3}, {"SO 300F " + R, "RO 300F " + R2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style);
    // Four states are drawn against three expected logs, because pressed with and without the
    // mouse must look the same.
    EXPECT_EQ(Face(c.style, Plain(true, false)), c.pressed);
    EXPECT_EQ(Face(c.style, Plain(true, true)), c.pressed) << "pressed comes before hot";
    EXPECT_EQ(Face(c.style, Plain(false, true)), c.hot);
    EXPECT_EQ(Face(c.style, Plain(false, false)), c.normal);
  }
}

TEST(PicButtonFace, EmphasisAddsTheMonoFrameOfTheNewAndWin31Looks) {
  TButtonFaceState s = Plain(false, false);
  // The extra frame takes one ring of its own, so the usual edges follow one pixel further in: the
  // first edge of absNew moves from 0,0,20,10 to 1,1,19,9.
  s.emphasised = true;
  EXPECT_EQ(Face(absNew, s), (Log{"RO A00F @0,0,20,10", "RO 300F @1,1,19,9", "RI 300C @2,2,18,8"}));
  // The corner pixels are restored once, after the outermost frame, and not again after the second
  // frame at 1,1,19,9.
  EXPECT_EQ(Face(absWin31, s), (Log{"RO E00F @0,0,20,10", "px 0,0", "px 19,0", "px 0,9", "px 19,9",
                                    "RO E00F @1,1,19,9", "RI 200F @2,2,18,8", "RI 200F @3,3,17,7"}));
  // Pressed and emphasised together give absNew a flat single edge inside the mono frame, not the
  // sunken double edge it has when pressed alone.
  s.pressed = true;
  EXPECT_EQ(Face(absNew, s), (Log{"RO A00F @0,0,20,10", "RO 600F @1,1,19,9"}));
  // Corners stay when the caller does not clip them.
  s = Plain(false, false);
  s.clippedCorners = false;
  EXPECT_EQ(Face(absWin31, s), (Log{"RO E00F @0,0,20,10", "RI 200F @1,1,19,9", "RI 200F @2,2,18,8"}));
  // Emphasis changes nothing in the other looks.
  s = Plain(false, false);
  s.emphasised = true;
  EXPECT_EQ(Face(absThinBlack, s), (Log{"RO 300F @0,0,20,10"}));
}

TEST(PicButtonFace, APopupShowsItsFrameOnlyWhenHotPressedOrEmphasised) {
  struct Case {
    bool hot, pressed, emphasised, framed;
  };
  // Each of the three flags is set on its own, so every one of them must be enough to bring the
  // frame out.
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, false, true}, {false, false, true, true}};
  for (const Case& c : cases) {
    // This state does not come from Plain(), so the fill stays on and shows up as the first log
    // entry.
    TButtonFaceState s;
    s.popup = true;
    s.hot = c.hot;
    s.pressed = c.pressed;
    s.emphasised = c.emphasised;
    const Log log = Face(absRecessedBlackHighlight, s);
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // drawn.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "fill @0,0,20,10") << "the face is filled in any case";
    // The fill is one entry; anything beyond it is part of the frame.
    EXPECT_EQ(log.size() > 1, c.framed) << c.hot << c.pressed << c.emphasised;
  }
}

// ---- glyph

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kBlue = qRgb(0, 0, 255);
// The three channels differ, so an image with red and blue swapped would not pass for the face
// colour. kFaceRgb is the same colour in Qt's form, for comparing pixels.
const TColor kFace = RGBColor(0x11, 0x22, 0x33);
const QRgb kFaceRgb = qRgb(0x11, 0x22, 0x33);

// System colours that differ from the picture's own white and grey.
QPalette GlyphPalette() {
  QPalette p = testing::FixedPalette();
  // QPalette keeps its colours per group, so a change to one group would leave the others with the
  // fixture's values.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Light, QColor(0xF0, 0xE8, 0xE0));
    p.setColor(g, QPalette::Dark, QColor(0x60, 0x58, 0x50));
  }
  return p;
}

TPicture BitmapPicture(const QImage& img) {
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmap>(img));
  return picture;
}

// n cells of 8 x 8: cell i filled with fills[i]; magenta (the transparent colour)
// at the bottom-left of every cell.
QImage Strip(const std::vector<QRgb>& fills) {
  // RGB32 carries no transparency, so what counts as transparent has to come from a colour. Two
  // fills give an image of 16 x 8 with magenta at (0, 7) and (8, 7), and each cell keeps 63 pixels
  // of its fill.
  QImage img(8 * static_cast<int>(fills.size()), 8, QImage::Format_RGB32);
  for (std::size_t i = 0; i < fills.size(); ++i) {
    const int x0 = 8 * static_cast<int>(i);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) img.setPixel(x0 + x, y, fills[i]);
    }
    // The transparent colour is read from the bottom-left pixel of the picture. Without this
    // marker the fill itself would become transparent and the cells would vanish into the face.
    img.setPixel(x0, 7, kMagenta);
  }
  return img;
}

// Holds a glyph whose face colour is set before any image is made, since transparent pixels are
// replaced by that colour.
class PicGlyph : public ::testing::Test {
 protected:
  PicGlyph() { glyph_.SetFaceColor(kFace); }
  // Has the glyph make the state's image, then reads it from the list by the slot it was given. A
  // null image means there was no slot or no list. The conversion to RGB32 makes pixels compare
  // equal to qRgb() values, whose alpha is 255.
  QImage Image(TabcTBButtonState state) {
    const std::optional<int> slot = glyph_.CreateStateImage(state, palette_);
    if (!slot || !glyph_.List()) return {};
    return glyph_.List()->Image(*slot).convertToFormat(QImage::Format_RGB32);
  }
  QPalette palette_ = GlyphPalette();
  TabcButtonGlyph glyph_;
};

TEST_F(PicGlyph, NumGlyphsIsDetectedFromTheStripAndKeptInRange) {
  struct Case {
    int w, h, cells;
  };
  // A strip counts as several cells when its width is a whole multiple of its height and gives no
  // more than five: 40 / 8 = 5 is taken, 48 / 8 = 6 is not. 20 / 8 is not whole and 5 x 10 is
  // narrower than high, so both count as one cell.
  const Case cases[] = {{16, 8, 2}, {40, 8, 5}, {48, 8, 1}, {20, 8, 1}, {8, 8, 1}, {5, 10, 1}};
  for (const Case& c : cases) {
    QImage img(c.w, c.h, QImage::Format_RGB32);
    img.fill(kRed);
    glyph_.SetPicture(BitmapPicture(img));
    EXPECT_EQ(glyph_.NumGlyphs(), c.cells) << c.w << "x" << c.h;
  }
  glyph_.SetNumGlyphs(0);
  EXPECT_EQ(glyph_.NumGlyphs(), 1);
  glyph_.SetNumGlyphs(3);
  EXPECT_EQ(glyph_.NumGlyphs(), 3);
  // The count was 3 before this call, so the 1 that follows shows that 6 is neither ignored nor
  // cut down to 5.
  glyph_.SetNumGlyphs(6);
  EXPECT_EQ(glyph_.NumGlyphs(), 1);
}

TEST_F(PicGlyph, WithTwoCellsPressedShowsTheHotImageAndDisabledTheSecondCellRecoloured) {
  QImage strip = Strip({kRed, kBlue});
  // Cell 1 begins at x 8, so columns 9, 10 and 11 of the strip are columns 1, 2 and 3 of the
  // disabled image read below.
  strip.setPixel(9, 1, qRgb(255, 255, 255));
  strip.setPixel(10, 1, qRgb(0x80, 0x80, 0x80));
  strip.setPixel(11, 1, kMagenta);
  glyph_.SetPicture(BitmapPicture(strip));
  ASSERT_EQ(glyph_.NumGlyphs(), 2);
  EXPECT_EQ(glyph_.TransparentColor(), RGBColor(255, 0, 255));

  // The hot image is made first so that its slot exists when the pressed state is compared with
  // it. Otherwise the result would hang on which argument of the comparison is evaluated first.
  const QImage hot = Image(tbsHot);
  ASSERT_FALSE(hot.isNull());
  EXPECT_EQ(glyph_.CreateStateImage(tbsPressed, palette_), glyph_.Index(tbsHot));
  EXPECT_EQ(glyph_.Index(tbsPressed), -1) << "no image of its own";
  EXPECT_EQ(hot.pixel(1, 1), kRed) << "cell 0";
  EXPECT_EQ(hot.pixel(0, 7), kFaceRgb) << "transparent to face";

  const QImage disabled = Image(tbsDisabled);
  ASSERT_FALSE(disabled.isNull());
  EXPECT_EQ(disabled.pixel(0, 0), kBlue) << "cell 1";
  EXPECT_EQ(disabled.pixel(1, 1), qRgb(0xF0, 0xE8, 0xE0)) << "white to highlight";
  EXPECT_EQ(disabled.pixel(2, 1), qRgb(0x60, 0x58, 0x50)) << "grey to shadow";
  EXPECT_EQ(disabled.pixel(3, 1), kFaceRgb) << "transparent to face";
  EXPECT_EQ(disabled.pixel(0, 7), kFaceRgb);
}

TEST_F(PicGlyph, ThreeCellsGivePressedItsOwnCell) {
  // Cell 0 serves the normal and hot states, cell 1 the disabled one and cell 2 the pressed one.
  glyph_.SetPicture(BitmapPicture(Strip({kRed, kBlue, qRgb(0, 200, 0)})));
  ASSERT_EQ(glyph_.NumGlyphs(), 3);
  EXPECT_EQ(Image(tbsPressed).pixel(1, 1), qRgb(0, 200, 0));
  EXPECT_EQ(Image(tbsHot).pixel(1, 1), kRed) << "no hot cell: cell 0";
  EXPECT_NE(glyph_.Index(tbsPressed), glyph_.Index(tbsHot));
}

TEST_F(PicGlyph, OneCellIsEmbossedWhenDisabled) {
  QImage cell(8, 8, QImage::Format_RGB32);
  // The magenta ground includes the bottom-left pixel and so becomes the transparent colour. That
  // leaves black, white and silver as the three candidates for ink.
  cell.fill(kMagenta);
  cell.setPixel(2, 2, qRgb(0, 0, 0));
  cell.setPixel(5, 2, qRgb(255, 255, 255));
  cell.setPixel(5, 5, qRgb(0xC0, 0xC0, 0xC0));
  glyph_.SetPicture(BitmapPicture(cell));
  const QImage img = Image(tbsDisabled);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.pixel(2, 2), qRgb(0x60, 0x58, 0x50)) << "ink in shadow";
  EXPECT_EQ(img.pixel(3, 3), qRgb(0xF0, 0xE8, 0xE0)) << "its highlight one pixel right and down";
  // (6, 3) lies one right and one down from the white pixel at (5, 2). It would carry a highlight
  // if white were taken for ink.
  for (QPoint p : {QPoint(5, 2), QPoint(5, 5), QPoint(0, 0), QPoint(6, 3)}) {
    EXPECT_EQ(img.pixel(p), kFaceRgb) << p.x() << "," << p.y() << ": white, silver and transparent are no ink";
  }
}

TEST_F(PicGlyph, HighlightsOfTheUpImage) {
  // Blend25 moves each channel a quarter of the way towards the face, halves up.
  EXPECT_EQ(Blend25(kRed, kFaceRgb), qRgb(196, 9, 13));
  // One channel for each way of rounding: 10 towards 12 is 10.5 and becomes 11, 10 towards 13 is
  // 10.75 and becomes 11, 10 towards 11 is 10.25 and becomes 10. In the same way 255 towards 17 is
  // 195.5 and gives the 196 above.
  EXPECT_EQ(Blend25(qRgb(10, 10, 10), qRgb(12, 13, 11)), qRgb(11, 11, 10));
  struct Case {
    TabcGlyphHighlight highlight;
    QRgb red;  // the up image's pixel where the picture is red
  };
  const Case cases[] = {
      {aghNormal, kRed},
      {aghFade, qRgb(196, 9, 13)},
      {aghDarken, qRgb(0x11, 0x00, 0x00)},  // AND with the face
  };
  glyph_.SetPicture(BitmapPicture(Strip({kRed})));
  for (const Case& c : cases) {
    glyph_.SetHighlight(c.highlight);
    // From the second round on, the previous round has left an up image behind, so -1 shows that
    // changing the highlight threw it away. Image() then builds a new one.
    EXPECT_EQ(glyph_.Index(tbsUp), -1) << "images dropped";
    const QImage up = Image(tbsUp);
    ASSERT_FALSE(up.isNull());
    EXPECT_EQ(up.pixel(1, 1), c.red) << c.highlight;
  }
  glyph_.SetHighlight(aghGray);
  // Equal channels are enough for grey; how the three channels are weighted is left open.
  const QColor grey = QColor::fromRgb(Image(tbsUp).pixel(1, 1));
  EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue()) << std::hex << grey.rgb();
  EXPECT_EQ(Image(tbsHot).pixel(1, 1), kRed) << "hot is in colour";
}

TEST_F(PicGlyph, ANewPictureResetsAnExplicitTransparentColor) {
  glyph_.SetPicture(BitmapPicture(Strip({kRed})));
  glyph_.SetTransparentColor(RGBColor(1, 2, 3));
  EXPECT_TRUE(glyph_.TransparentColorExplicit());
  EXPECT_EQ(glyph_.TransparentColor(), RGBColor(1, 2, 3));

  QImage other(4, 4, QImage::Format_RGB32);
  other.fill(kBlue);
  // (0, 3) is the bottom-left pixel of a 4 x 4 image. Its colour occurs nowhere else in the image,
  // so it can come from there alone.
  other.setPixel(0, 3, qRgb(9, 8, 7));
  glyph_.SetPicture(BitmapPicture(other));
  EXPECT_FALSE(glyph_.TransparentColorExplicit());
  EXPECT_EQ(glyph_.TransparentColor(), RGBColor(9, 8, 7));

  // Other kinds start from fuchsia.
  glyph_.SetTransparentColor(RGBColor(1, 2, 3));
  QPicture drawing;
  {
    // The inner block ends the painter before the drawing is copied, because a QPicture is
    // complete only once its painter has finished.
    QPainter p(&drawing);
    p.fillRect(QRect(0, 0, 6, 6), Qt::blue);
  }
  TPicture meta;
  meta.SetGraphic(std::make_unique<TMetafile>(drawing));
  glyph_.SetPicture(meta);
  EXPECT_FALSE(glyph_.TransparentColorExplicit());
  EXPECT_EQ(glyph_.TransparentColor(), clFuchsia);
}

TEST_F(PicGlyph, AnExplicitTransparentColourIsWhatTheFaceReplaces) {
  QImage img = Strip({kRed});
  img.setPixel(3, 3, kBlue);
  glyph_.SetPicture(BitmapPicture(img));
  // The colour has to be set after the picture, since a new picture resets it.
  glyph_.SetTransparentColor(RGBColor(0, 0, 255));
  const QImage hot = Image(tbsHot);
  EXPECT_EQ(hot.pixel(3, 3), kFaceRgb);
  EXPECT_EQ(hot.pixel(0, 7), kMagenta) << "magenta is plain colour now";
}

TEST(PicGlyphLayout, CentreAndTiledLayoutsPlacePictureAndCaptionOnTheirOwn) {
  // A fixed-width fake: 6 pixels a character, 10 high.
  const TTextMeasure measure = [](const QString& s, TRect& r, unsigned) {
    // The fake sets the far edges from the near ones and leaves Left and Top alone, so the layout
    // code has to place the box itself. The flags are ignored.
    r.Right = r.Left + 6 * static_cast<int>(s.size());
    r.Bottom = r.Top + 10;
  };
  // The area is 73 wide and 27 high. Both are odd, so centring an even size leaves half a pixel
  // and the rounding becomes visible.
  const TRect area{1, 1, 74, 28};
  struct Case {
    TabcButtonLayout layout;
    QString caption;
    QPoint glyph;
    TRect text;
  };
  // Halves go up. The 16-pixel glyph sits at 1 + 57 / 2 = 29.5, so 30, and at 1 + 11 / 2 = 6.5, so
  // 7. "Apply" is 5 * 6 = 30 wide and starts at 1 + 43 / 2 = 22.5, so 23. Tiling starts at the
  // area's own corner. An empty caption gets an empty box in the middle, not one 10 pixels high.
  const Case cases[] = {
      {ablGlyphCenter, "Apply", QPoint(30, 7), TRect{23, 10, 53, 20}},
      {ablGlyphTiled, "Apply", QPoint(1, 1), TRect{23, 10, 53, 20}},
      {ablGlyphCenter, "", QPoint(30, 7), TRect{38, 15, 38, 15}},
  };
  for (const Case& c : cases) {
    const TPicGlyphLayout l = CalcPicGlyphLayout(area, QSize(16, 16), c.caption, c.layout, -1, 4, false, measure);
    EXPECT_EQ(l.glyphPos, c.glyph) << c.layout;
    EXPECT_EQ(RectText(l.textBounds), RectText(c.text)) << c.layout;
  }
  // Right-to-left reading swaps the two sides.
  const TPicGlyphLayout ltr = CalcPicGlyphLayout(area, QSize(16, 16), "Apply", ablGlyphLeft, -1, 4, false, measure);
  // Same arguments as the call before except for the reading direction. The picture must end up
  // where ablGlyphRight puts it when reading left to right.
  const TPicGlyphLayout rtl = CalcPicGlyphLayout(area, QSize(16, 16), "Apply", ablGlyphLeft, -1, 4, true, measure);
  const TPicGlyphLayout right =
      CalcPicGlyphLayout(area, QSize(16, 16), "Apply", ablGlyphRight, -1, 4, false, measure);
  EXPECT_LT(ltr.glyphPos.x(), ltr.textBounds.Left);
  EXPECT_GT(rtl.glyphPos.x(), rtl.textBounds.Left);
  EXPECT_EQ(rtl.glyphPos, right.glyphPos);
}

// ---- button

class TestWaveList final : public TabcCustomWaveList {
 public:
  // Notes the indexes in the order they were played, in place of making a sound.
  Log played;
  void PlayIndex(int index) override { played.push_back("play " + std::to_string(index)); }
};

// Puts a button on a form with fixed palette and font, so that renderings do not depend on the
// desktop's settings. While it lives, the application-active query and the error reporter point
// into this object.
class PicButton : public ::testing::Test {
 protected:
  PicButton() : saved_services_(ToolbarButtonServices()) {
    // The lambda reads app_active_ at each call, so a test can switch the application's state at
    // any time by setting the field.
    ToolbarButtonServices().appActive = [this] { return app_active_; };
    saved_reporter_ = SetErrorReporter([this](QWidget*, const std::string& m) { errors_.push_back(m); });
    form_ = std::make_unique<QWidget>();
    form_->setPalette(testing::FixedPalette());
    form_->setFont(testing::FixedFont());
    form_->resize(200, 100);
    button_ = new TabcPicBtn(form_.get());
    button_->setObjectName("Button1");
    button_->setGeometry(10, 10, 75, 29);
  }
  ~PicButton() override {
    // The form goes first, and the button with it, while the hooks still lead to living members.
    // Only then are the saved ones put back, because the lambdas hold this object's address and
    // must not outlast it.
    form_.reset();
    SetErrorReporter(saved_reporter_);
    ToolbarButtonServices() = saved_services_;
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
  }
  // Sends the event straight to the button, so the handler has run when the call returns and the
  // real pointer does not move. Local (5, 5) is (15, 15) on the form, as the button sits at (10,
  // 10).
  void Enter() {
    QEnterEvent e(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(button_, &e);
  }
  void Leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(button_, &e);
  }
  QImage Shot() { return testing::RenderWidget(*button_, Qt::white); }

  TToolbarButtonServices saved_services_;
  TErrorReporter saved_reporter_;
  Log errors_;
  bool app_active_ = true;
  std::unique_ptr<QWidget> form_;
  // Owned by form_ as its parent, so it must not be deleted here or used after the form is gone.
  TabcPicBtn* button_;
};

TEST_F(PicButton, StartsWithTheDeclaredDefaults) {
  EXPECT_EQ(button_->Color(), clBtnFace);
  EXPECT_FALSE(button_->DisabledShadow());
  EXPECT_EQ(button_->ImageIndex(), -1);
  EXPECT_EQ(button_->Layout(), ablGlyphLeft);
  EXPECT_EQ(button_->Margin(), -1);
  EXPECT_EQ(button_->NumGlyphs(), 1);
  EXPECT_EQ(button_->PictureHighlight(), aghNormal);
  EXPECT_FALSE(button_->Popup());
  EXPECT_EQ(button_->SoundDown(), -1);
  EXPECT_EQ(button_->SoundOver(), -1);
  EXPECT_EQ(button_->Spacing(), 4);
  EXPECT_EQ(button_->Style(), absAutoDetect);
  EXPECT_EQ(button_->TextStyle(), tsNormal);
  EXPECT_EQ(button_->TransparentColor(), clFuchsia);
  button_->SetMargin(-5);
  EXPECT_EQ(button_->Margin(), -1) << "below -1 ignored";
  // The button cuts a count that is too high down to five, while the glyph's own setter turned 6
  // into 1.
  button_->SetNumGlyphs(9);
  EXPECT_EQ(button_->NumGlyphs(), 5);
}

// The frame of the text-only "Apply" button, as the face draws it on its own.
QImage ReferenceFrame(const QPalette& palette, const std::vector<std::function<void(WinPainter&, TRect&)>>& steps) {
  QImage img = testing::Canvas(75, 29);
  QPainter p(&img);
  WinPainter wp(p, palette);
  // Every step gets this same rectangle by reference and shrinks it for the next, so the order of
  // the steps is the order of the rings from outside in. With no steps the result is the bare
  // face.
  TRect r{0, 0, 75, 29};
  wp.FillRect(r, wp.Color(clBtnFace));
  for (const auto& step : steps) step(wp, r);
  return img;
}

// Pixels of the outer `rings` rings that differ.
int RingDifferences(const QImage& a, const QImage& b, int rings) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // With a width of 75 and four rings, columns 0 to 3 and 71 to 74 count. Both images must
      // have the same size, as the loops run over the first one and read the second at the same
      // place.
      const bool ring = x < rings || y < rings || x >= a.width() - rings || y >= a.height() - rings;
      if (ring && a.pixel(x, y) != b.pixel(x, y)) ++n;
    }
  }
  return n;
}

// The box of the caption's black pixels inside the frame.
QRect CaptionBox(const QImage& img) {
  // Starts as a null rectangle, which uniting replaces by the first black pixel's own square. An
  // image without black text returns it unchanged, and it then counts as empty.
  QRect box;
  // The four outer rings are skipped, since black lines of the frame would otherwise stretch the
  // box.
  for (int y = 4; y < img.height() - 4; ++y) {
    for (int x = 4; x < img.width() - 4; ++x) {
      if (img.pixel(x, y) == qRgb(0, 0, 0)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST_F(PicButton, ATextOnlyRecessedBlackHighlightButtonInItsThreeLooks) {
  button_->SetCaption("Apply");
  button_->SetStyle(absRecessedBlackHighlight);
  const QPalette palette = button_->palette();
  // Makes a step for one edge. The edge is captured by value because the step is run later, after
  // this call has returned. The flags add up to the 300F seen in the recorded logs.
  auto edge = [](unsigned e) {
    return [e](WinPainter& wp, TRect& r) { wp.DrawEdge(r, e, BF_RECT | BF_ADJUST | BF_SOFT); };
  };
  auto inset = [](WinPainter&, TRect& r) { r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}; };
  auto light = [](WinPainter& wp, TRect& r) {
    wp.Frame3D(r, QColor(0xDE, 0xDE, 0xDE), wp.Color(clBtnShadow), 1);
  };

  // Ring 0 is the sunken edge, ring 1 the gap, ring 2 the raised edge and ring 3 the light frame
  // of the hot look. That is why four rings are compared and (3, 3) tells normal from hot.
  const QImage normal = Shot();
  testing::SaveScreenshot(normal, "pic_button_normal");
  EXPECT_EQ(RingDifferences(normal, ReferenceFrame(palette, {edge(BDR_SUNKENOUTER), inset, edge(BDR_RAISEDOUTER)}),
                            4),
            0);
  EXPECT_EQ(normal.pixel(3, 3), palette.color(QPalette::Button).rgb()) << "no light frame";

  Enter();
  ASSERT_TRUE(button_->MouseInControl());
  const QImage hot = Shot();
  testing::SaveScreenshot(hot, "pic_button_hot");
  EXPECT_EQ(
      RingDifferences(hot, ReferenceFrame(palette, {edge(BDR_SUNKENOUTER), inset, edge(BDR_RAISEDOUTER), light}), 4),
      0);
  EXPECT_EQ(hot.pixel(3, 3), qRgb(0xDE, 0xDE, 0xDE));
  // The far corner of ring 3 is at 75 - 4 = 71 and 29 - 4 = 25.
  EXPECT_EQ(hot.pixel(71, 25), palette.color(QPalette::Dark).rgb()) << "shadow bottom-right";
  Leave();

  button_->setDown(true);
  const QImage pressed = Shot();
  testing::SaveScreenshot(pressed, "pic_button_pressed");
  // The pressed look has two edges and no gap, so two rings are compared.
  EXPECT_EQ(RingDifferences(pressed, ReferenceFrame(palette, {edge(BDR_SUNKENOUTER), edge(BDR_SUNKENOUTER)}), 2), 0);
  const QRect up = CaptionBox(normal);
  ASSERT_FALSE(up.isEmpty());
  EXPECT_EQ(CaptionBox(pressed), up.translated(1, 1)) << "caption one pixel right and down";
}

TEST_F(PicButton, APopupButtonShowsNoFrameUntilHotPressedOrDefault) {
  button_->SetCaption("Apply");
  button_->SetStyle(absRecessedBlackHighlight);
  button_->SetPopup(true);
  const QRgb face = button_->palette().color(QPalette::Button).rgb();
  // Compares with a face that has no steps at all, so a single differing pixel in the three outer
  // rings counts as a frame.
  auto framed = [&] { return RingDifferences(Shot(), ReferenceFrame(button_->palette(), {}), 3) != 0; };
  EXPECT_FALSE(framed());
  EXPECT_EQ(Shot().pixel(0, 0), face);
  Enter();
  EXPECT_TRUE(framed());
  Leave();
  EXPECT_FALSE(framed());
  button_->setDown(true);
  EXPECT_TRUE(framed());
  // Released before the button becomes the default one, so the last check rests on that alone.
  button_->setDown(false);
  button_->SetDefault(true);
  EXPECT_TRUE(button_->IsDefault());
  EXPECT_TRUE(framed());
}

int Count(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) {
    // Each comparison adds 0 or 1. The match is exact, so blended pixels are not counted.
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
  }
  return n;
}

TEST_F(PicButton, AGreyPictureTurnsToColourAtOnceWhenTheMouseEnters) {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(kRed);
  img.setPixel(0, 15, kMagenta);
  button_->SetPicture(BitmapPicture(img));
  button_->SetPictureHighlight(aghGray);
  EXPECT_TRUE(button_->LooksDependOnHot());
  button_->setFocusPolicy(Qt::NoFocus);  // a focused button shows its hot image
  // Qt sends no paint events of its own to a hidden widget, so the form must be on screen before
  // repaints can be counted.
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  // The pointer an earlier test left where the button now shows is not the user's.
  Leave();
  EXPECT_EQ(Count(Shot(), kRed), 0) << "grey while not hot";

  testing::PaintCounter counter;
  button_->installEventFilter(&counter);
  Enter();
  // Read before the next Shot(), since rendering the button paints it as well and would blur the
  // count.
  EXPECT_GE(counter.paints, 1) << "repainted before any event is processed";
  // The picture has 256 pixels and one of them is the magenta marker, which leaves 255 red ones.
  EXPECT_EQ(Count(Shot(), kRed), 16 * 16 - 1);
  counter.paints = 0;
  Leave();
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(Count(Shot(), kRed), 0);

  // Normal pictures do not care for the mouse: no repaint.
  button_->SetPictureHighlight(aghNormal);
  EXPECT_FALSE(button_->LooksDependOnHot());
  // Lets the repaint caused by the new highlight happen now, so that it is not put down to the
  // mouse.
  QCoreApplication::processEvents();
  counter.paints = 0;
  Enter();
  EXPECT_EQ(counter.paints, 0);
  button_->removeEventFilter(&counter);
}

TEST_F(PicButton, TheMouseCountsOnlyForAnActiveApplicationAndAnEnabledButton) {
  int enters = 0;
  button_->SetOnMouseEnter([&](QObject* sender) {
    EXPECT_EQ(sender, button_);
    ++enters;
  });
  // Being ignored must leave no trace: the same Enter() has to work later, once the application is
  // active and the button enabled.
  app_active_ = false;
  Enter();
  EXPECT_FALSE(button_->MouseInControl());
  app_active_ = true;
  button_->setEnabled(false);
  Enter();
  EXPECT_FALSE(button_->MouseInControl());
  button_->setEnabled(true);
  Enter();
  Enter();  // once only
  EXPECT_TRUE(button_->MouseInControl());
  // One call in four entries: two were refused and the last repeats a state the button was already
  // in.
  EXPECT_EQ(enters, 1);
  int leaves = 0;
  button_->SetOnMouseLeave([&](QObject*) { ++leaves; });
  Leave();
  EXPECT_FALSE(button_->MouseInControl());
  EXPECT_EQ(leaves, 1);
}

TEST_F(PicButton, SoundsPlayWhenTheMouseEntersAndOnALeftPress) {
  TestWaveList sounds;
  button_->SetSoundList(&sounds);
  // A list is set, but both sound indexes are still -1, so nothing may be played.
  Enter();  // no sound chosen
  Leave();
  button_->SetSoundOver(2);
  button_->SetSoundDown(1);
  Enter();
  QTest::mousePress(button_, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseRelease(button_, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(5, 5));
  // The exact log also shows that the right button, the releases and the first entry without a
  // sound stayed silent.
  EXPECT_EQ(sounds.played, (Log{"play 2", "play 1"}));

  // A list that goes is no longer played.
  auto* gone = new TestWaveList;
  button_->SetSoundList(gone);
  delete gone;
  // Deleting the list clears the button's pointer to it. The press that follows still has sound 1
  // chosen and must cope with having no list.
  EXPECT_EQ(button_->SoundList(), nullptr);
  QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(PicButton, ANewPictureResetsTheButtonsTransparentColour) {
  button_->SetTransparentColor(RGBColor(1, 2, 3));
  EXPECT_EQ(button_->TransparentColor(), RGBColor(1, 2, 3));
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(kBlue);
  // (0, 7) is the bottom-left pixel, from which the new transparent colour is taken.
  img.setPixel(0, 7, qRgb(0, 255, 0));
  button_->SetPicture(BitmapPicture(img));
  EXPECT_EQ(button_->TransparentColor(), RGBColor(0, 255, 0));
  EXPECT_FALSE(button_->GlyphObject().TransparentColorExplicit());
}

TEST_F(PicButton, TwoCellsShowTheHotImagePressedAndTheSecondCellDisabled) {
  QImage strip = Strip({kRed, kBlue});
  button_->SetPicture(BitmapPicture(strip));
  ASSERT_EQ(button_->NumGlyphs(), 2);
  button_->setDown(true);
  const QImage pressed = Shot();
  // A cell has 64 pixels, less the magenta one in its corner. Finding 63 also shows that the
  // picture is drawn unscaled and not covered.
  EXPECT_EQ(Count(pressed, kRed), 63);
  EXPECT_EQ(Count(pressed, kBlue), 0);
  button_->setDown(false);
  button_->setEnabled(false);
  EXPECT_EQ(button_->FaceState(), tbsDisabled);
  const QImage disabled = Shot();
  EXPECT_EQ(Count(disabled, kBlue), 63);
  EXPECT_EQ(Count(disabled, kRed), 0);
}

}  // namespace
}  // namespace tarv
