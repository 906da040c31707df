/*
 * Draws and measures text with HTML-like tags on a recording canvas and compares the log with
 * positions worked out by hand. The fixture gives each test a 200 x 100 frame, an 8 point font and
 * metrics that follow from text length, pixel height and boldness, so coordinates are exact. Tests
 * look up runs by their text or operations by their kind. Where one test draws several strings,
 * the log is cleared in between so that old runs aren't found again.
 */
#include "chart/core/rich_text.h"

#include <gtest/gtest.h>

#include "chart/core/recording_canvas.h"
#include "platform/int_text.h"

namespace tarv::chart {
namespace {

// Text whose extent follows the font: characters half the pixel height wide (one
// more when bold), lines the pixel height plus 2.
class SizedMetrics : public TextMetrics {
 public:
  TExtent Extent(std::string_view text, const FontState& font) const override {
    const int px = std::abs(font.height);
    const int w = px / 2 + ((font.style & fsBold) ? 1 : 0);
    return {static_cast<int>(text.size()) * w, px + 2};
  }
};

// A flat 200 x 100 pass in the default font (8 points: 11 pixels, characters 5
// wide, lines 13 high).
class RichText : public ::testing::Test {
 protected:
  RichText() : canvas(std::make_unique<SizedMetrics>()) {
    canvas.PrepareFrame(nullptr, false, {0, 0, 200, 100});
    canvas.RestoreDefaults();
    canvas.SetFont(Font(8));
  }
  static FontState Font(int size) {
    FontState f;
    f.name = "Arial";
    f.height = -MulDiv(size, 96, 72);
    return f;
  }
  std::vector<DrawOp> Texts() const { return canvas.OfKind(DrawKind::Text); }
  // Returns the first text operation with exactly this text, so a run looked up here needs a text
  // of its own within the log. If none matches, the test fails but goes on, and callers can still
  // read points[0].
  const DrawOp& Run(const std::string& text) const {
    for (const DrawOp& op : canvas.Log()) {
      if (op.kind == DrawKind::Text && op.text == text) return op;
    }
    ADD_FAILURE() << "no run " << text;
    static DrawOp none;
    none.points = {{-1, -1}};
    return none;
  }
  int Size(const DrawOp& op) const { return MulDiv(std::abs(op.font.height), 72, 96); }
  ~RichText() override { EXPECT_EQ(canvas.Font(), Font(8)) << "the canvas font comes back"; }
  RecordingCanvas canvas;
};

TEST_F(RichText, PlainTextIsOneRun) {
  const TPoint extent = DrawHtmlText(canvas, 10, 20, "abc");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].points[0], (TPoint{10, 20}));
  EXPECT_EQ(Texts()[0].text, "abc");
  EXPECT_EQ(extent, (TPoint{10 + 15, 13}));
}

TEST_F(RichText, LineBreaksStartAtTheOriginOneLineLower) {
  struct Case {
    std::string text;
    TPoint b;
  } cases[] = {{"a<BR>b", {10, 33}},    {"a<p>b", {10, 33}},      {"a\r\n<I>b", {10, 33}},
               {"a<I>\r\nb", {10, 33}}, {"a<BR><BR>b", {10, 46}}, {"a<HR>b", {10, 33}}};
  // Each break adds one 13 pixel line: 20 + 13 = 33, and two give 46. A CR LF pair counts as one
  // break. The log is cleared at the top of the loop, so afterwards it still holds the HR case for
  // the rule checks.
  for (const Case& c : cases) {
    canvas.ClearLog();
    const TPoint extent = DrawHtmlText(canvas, 10, 20, c.text);
    EXPECT_EQ(Run("b").points[0], c.b) << c.text;
    EXPECT_EQ(extent.y, 13) << c.text;  // the tallest line, not the height of all
  }
  // The rule: 100 grey pixels at the origin.
  const auto rule = canvas.OfKind(DrawKind::Line);
  ASSERT_EQ(rule.size(), 1u);
  EXPECT_EQ(rule[0].points, (std::vector<TPoint>{{10, 20}, {110, 20}}));
  EXPECT_EQ(rule[0].pen.color, 0x808080);
  EXPECT_EQ(rule[0].pen.style, psSolid);
}

TEST_F(RichText, StylesAndTheirClosingTags) {
  DrawHtmlText(canvas, 0, 0, "<B>a</>b<i><U>c</U>d</I><STRIKE>e</><STRONG>f</STRONG>g");
  EXPECT_EQ(Run("a").font.style, fsBold);
  EXPECT_EQ(Run("b").font.style, 0);
  EXPECT_EQ(Run("c").font.style, fsItalic | fsUnderline);
  EXPECT_EQ(Run("d").font.style, fsItalic);
  EXPECT_EQ(Run("e").font.style, fsStrikeOut);
  EXPECT_EQ(Run("f").font.style, fsBold);
  EXPECT_EQ(Run("g").font.style, 0);
}

TEST_F(RichText, FontTags) {
  // A signed SIZE is relative to the current font, 8 + 4 = 12 and 8 - 2 = 6, while an unsigned one
  // is absolute. Unquoted values may hold spaces: the family name runs on until the weight field.
  DrawHtmlText(canvas, 0, 0,
               "<FONT SIZE=+4>a</FONT>b<FONT NAME=\"Courier New\" COLOR=#FF0000>c</FONT>"
               "<font size=20 family=Times New Roman weight=BOLD, ITALIC color=blue>d</font>"
               "<FONT SIZE=-2>e</>f");
  EXPECT_EQ(Size(Run("a")), 12);
  EXPECT_EQ(Size(Run("b")), 8);
  EXPECT_EQ(Run("c").font.name, "Courier New");
  EXPECT_EQ(Run("c").font.color, 0x0000FF);
  EXPECT_EQ(Run("d").font.name, "Times New Roman");
  EXPECT_EQ(Size(Run("d")), 20);
  EXPECT_EQ(Run("d").font.style, fsBold | fsItalic);
  EXPECT_EQ(Run("d").font.color, 0xFF0000);
  EXPECT_EQ(Size(Run("e")), 6);
  EXPECT_EQ(Size(Run("f")), 8);  // "</>" after a tag that saved the font pops it
  EXPECT_EQ(Run("f").font.name, "Arial");
}

TEST_F(RichText, SizeTagsAndHeadings) {
  DrawHtmlText(canvas, 0, 0, "<BIG>a</>b<SMALL>c</>d<H1>e</>f<H6>g</>h<PRE>i</PRE>j<h3>k</>");
  const struct {
    const char* run;
    int size;
  } expected[] = {{"a", 10}, {"b", 8}, {"c", 6}, {"d", 8}, {"e", 48}, {"f", 8},
                  {"g", 8},  {"h", 8}, {"i", 8}, {"j", 8}, {"k", 24}};
  for (const auto& e : expected) EXPECT_EQ(Size(Run(e.run)), e.size) << e.run;
  EXPECT_EQ(Run("i").font.name, "COURIER NEW");
  EXPECT_EQ(Run("j").font.name, "Arial");
}

TEST_F(RichText, ABoldItalicFontSavedByBigComesBack) {
  DrawHtmlText(canvas, 0, 0, "<B><I><BIG>x</>y");
  EXPECT_EQ(Size(Run("x")), 10);
  EXPECT_EQ(Run("y").font.style, fsBold | fsItalic);
  EXPECT_EQ(Size(Run("y")), 8);
}

TEST_F(RichText, CentreAndEntitiesAndUnknownTags) {
  DrawHtmlText(canvas, 10, 0, "<CENTER>abcd</CENTER>x");
  EXPECT_EQ(Run("abcd").points[0].x, 100 - 10);  // the canvas bounds, not X
  EXPECT_EQ(Run("x").points[0].x, 110);
  canvas.ClearLog();
  // An unknown tag is drawn as text in a run of its own. Entities are decoded once and never read
  // as tags, so a decoded bracket can't open one.
  DrawHtmlText(canvas, 0, 0, "<XYZ>&lt;B&gt; &amp;lt; &quot;q&quot;");
  EXPECT_EQ(Texts()[0].text, "<XYZ>");
  EXPECT_EQ(Texts()[1].text, "<B> &lt; \"q\"");
}

// Runs of a smaller font sit at the foot of the line; the line keeps its top.
TEST_F(RichText, SmallerRunsAndSubscripts) {
  DrawHtmlText(canvas, 0, 20, "x<SMALL>a</>b");
  const int normal = 13, small = MulDiv(6, 96, 72) + 2;  // 10
  EXPECT_EQ(Run("a").points[0].y, 20 + normal - small - 1);
  EXPECT_EQ(Run("b").points[0].y, 20);
  // <SUB> goes down by the small line, </SUB> up by the normal one.
  canvas.ClearLog();
  DrawHtmlText(canvas, 0, 20, "<SUB>2</SUB>x<SUPER>3</SUPER>y");
  const int sub = MulDiv(4, 96, 72) + 2;  // 4 points: 5 + 2 = 7
  EXPECT_EQ(Run("x").points[0].y, 20 + sub - normal);
  // SUPER raises the line by 7 / 2 = 3, from 14 to 11, and its run sits at the foot: 11 + 13 - 7 -
  // 1 = 16. The closing tag lowers the line by 13 / 2 = 6, so y lands at 17, not back at 14.
  EXPECT_EQ(Run("3").points[0].y, 20 + sub - normal - sub / 2 + normal - 7 - 1);
  EXPECT_EQ(Run("y").points[0].y, 20 + sub - normal - sub / 2 + normal / 2);
}

TEST_F(RichText, MeasuringDrawsNothing) {
  // The width is that of the widest line: four bold characters, 24, against 10 for ab. Neither the
  // picture nor the 100 pixel rule widens it.
  const TPoint extent = MeasureHtmlText(canvas, "ab<BR><B>abcd</B><IMG SRC=x.bmp><HR>");
  EXPECT_TRUE(canvas.Log().empty());
  EXPECT_EQ(extent, (TPoint{4 * 6, 13}));
}

TEST_F(RichText, ErrorsStopTheWalkWithTheirMessages) {
  struct Case {
    std::string text;
    std::string message;
    // True where a number fails to convert and EConvertError is due, false where the markup is
    // wrong and HtmlParserException is due.
    bool conversion;
  } cases[] = {
      {"a<b", "Missing > at b", false},
      {"a<FONT FACE=Arial>b", "Unknown field in FONT: FACE", false},
      {"a<FONT WEIGHT=Bold, heavy>b", "Unknown field in FONT WEIGHT=Bold, heavy", false},
      {"a<FONT SIZE=big>b", "'big' is not a valid integer value", true},
      {"a<FONT SIZE=+2.5>b", "'+2.5' is not a valid integer value", true},
      {"a<FONT COLOR=purple>b", "'purple' is not a valid integer value", true},
      {"a<IMG SRC=p.bmp WIDTH=ten>b", "'ten' is not a valid integer value", true},
      {"a<IMG SRC=p.bmp HEIGHT=1x>b", "'1x' is not a valid integer value", true},
  };
  for (const Case& c : cases) {
    canvas.ClearLog();
    try {
      DrawHtmlText(canvas, 0, 0, c.text);
      ADD_FAILURE() << c.text << " did not raise";
    } catch (const HtmlParserException& e) {
      EXPECT_FALSE(c.conversion) << c.text;
      EXPECT_EQ(e.what(), c.message);
    } catch (const EConvertError& e) {
      EXPECT_TRUE(c.conversion) << c.text;
      EXPECT_EQ(e.what(), c.message);
    }
    // The walk draws as it goes, so the run before the failing tag is already logged when the
    // exception arrives, and b is never reached.
    ASSERT_EQ(Texts().size(), 1u) << c.text;  // what came before stays
    EXPECT_EQ(Texts()[0].text, "a");
    EXPECT_EQ(canvas.Font(), Font(8)) << c.text;
  }
}

TEST_F(RichText, DrawingCallersDrawTheRestPlainly) {
  // Here the exception doesn't reach the caller. The bold run is kept, and everything from the
  // failing tag on becomes one literal run at 10 + 6 = 16.
  canvas.TextOutHtml(10, 20, "<B>a</B><FONT FACE=Arial>b", true);
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[1].text, "<FONT FACE=Arial>b");
  EXPECT_EQ(Texts()[1].points[0], (TPoint{16, 20}));  // after the bold "a"
  EXPECT_EQ(Texts()[1].font, Font(8));
  canvas.ClearLog();
  canvas.TextOutHtml(0, 0, "x<y", true);
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[1].text, "<y");
  // ab takes 10 pixels and the 15 characters from the failing tag on take 75, so the right edge is
  // 85.
  EXPECT_EQ(RenderHtmlTextOrPlain(canvas, 0, 0, "ab<FONT SIZE=q>cd", false),
            (TPoint{10 + 5 * 15, 13}));
  canvas.ClearLog();
  canvas.TextOutHtml(0, 0, "<B>plain</B>", false);
  EXPECT_EQ(Texts().at(0).text, "<B>plain</B>");
}

// What one text leaves open does not reach the next one.
TEST_F(RichText, SavedStatesLiveForOneCall) {
  // Leaves FONT, B and BIG open. The next text has closing tags only, which would bring back these
  // fonts if saved states were shared between calls.
  DrawHtmlText(canvas, 0, 0, "<FONT SIZE=20>a<B>b<BIG>c");
  canvas.ClearLog();
  DrawHtmlText(canvas, 0, 0, "b</FONT>c</>d</SUB>e");
  for (const char* run : {"b", "c", "d", "e"}) EXPECT_EQ(Run(run).font, Font(8)) << run;
  for (const char* run : {"b", "c", "d"}) EXPECT_EQ(Run(run).points[0].y, 0) << run;
}

TEST_F(RichText, AMissingPictureDrawsItsBoxInPlace) {
  struct Case {
    std::string tag;
    TRect box;
  } cases[] = {{"<IMG SRC=pic.bmp>", {10, 20, 50, 60}},
               {"<IMG SRC=\"pic.bmp\" WIDTH=20 HEIGHT=10>", {10, 20, 30, 30}},
               {"<img width=8 src= pic.bmp >", {10, 20, 18, 60}}};
  // The box is 40 x 40 unless WIDTH or HEIGHT says otherwise, each on its own: a width of 8 alone
  // gives 8 x 40.
  for (const Case& c : cases) {
    canvas.ClearLog();
    DrawHtmlText(canvas, 10, 20, c.tag + "z");
    const auto boxes = canvas.OfKind(DrawKind::Rectangle);
    ASSERT_EQ(boxes.size(), 1u) << c.tag;
    EXPECT_EQ(boxes[0].rect, c.box);
    EXPECT_EQ(boxes[0].pen.color, 0x0000FF);
    EXPECT_EQ(boxes[0].brush.color, clWhite);
    EXPECT_EQ(boxes[0].brush.style, bsSolid);
    const auto cross = canvas.OfKind(DrawKind::Line);
    ASSERT_EQ(cross.size(), 2u);
    const TRect& b = c.box;
    // Right and Bottom lie one pixel outside the box, so the diagonals end one pixel before them.
    EXPECT_EQ(cross[0].points, (std::vector<TPoint>{{b.Left, b.Top}, {b.Right - 1, b.Bottom - 1}}));
    EXPECT_EQ(cross[1].points, (std::vector<TPoint>{{b.Left, b.Bottom - 1}, {b.Right - 1, b.Top}}));
    EXPECT_EQ(Run("z").points[0], (TPoint{10, 20})) << c.tag;
  }
  canvas.ClearLog();
  DrawHtmlText(canvas, 0, 0, "<IMG WIDTH=5>z");  // no file: nothing
  EXPECT_TRUE(canvas.OfKind(DrawKind::Rectangle).empty());
}

// A decoder that accepts one byte string and yields a 6 x 4 picture. It throws on others, so a
// test can have a file that loads but can't be decoded.
class FixedGraphic : public TGraphic {
 public:
  void LoadFromStream(std::string_view bytes) override {
    if (bytes != "pixels") throw std::runtime_error("bad picture");
    picture_ = TPicture(Bitmap32(6, 4));
  }
  const TPicture& Picture() const override { return picture_; }

 private:
  TPicture picture_;
};

TEST_F(RichText, PicturesComeThroughTheHooks) {
  std::string asked;
  // The extension arrives with its dot and in upper case. A null result means no decoder, which
  // leads to the missing-picture box.
  SetGraphicForExtensionHook([&](const std::string& extension) -> std::unique_ptr<TGraphic> {
    asked = extension;
    if (extension != ".PNG") return nullptr;
    return std::make_unique<FixedGraphic>();
  });
  SetPictureLoaderHook([](const std::string& file, std::string& stream) {
    if (file == "none.png") return 1;
    stream = file == "bad.png" ? "junk" : "pixels";
    return 0;
  });
  struct Case {
    std::string tag;
    DrawKind kind;  // Rectangle: the missing-picture box
    TRect rect;
    // After a drawn picture the text starts at its right and lower edges, 10 + 6 = 16 and 20 + 4 =
    // 24. After a box it stays at the origin.
    TPoint next;
  } cases[] = {
      {"<IMG SRC=\"dir.v2/pic.png\">", DrawKind::Graphic, {10, 20, 16, 24}, {16, 24}},
      {"<IMG SRC=pic.png WIDTH=12>", DrawKind::StretchGraphic, {10, 20, 22, 24}, {22, 24}},
      {"<IMG SRC=pic.bmp>", DrawKind::Rectangle, {10, 20, 50, 60}, {10, 20}},
      {"<IMG SRC=none.png>", DrawKind::Rectangle, {10, 20, 50, 60}, {10, 20}},
      {"<IMG SRC=bad.png>", DrawKind::Rectangle, {10, 20, 50, 60}, {10, 20}},
  };
  for (const Case& c : cases) {
    canvas.ClearLog();
    const TPoint extent = DrawHtmlText(canvas, 10, 20, c.tag + "z");
    const auto drawn = canvas.OfKind(c.kind);
    ASSERT_EQ(drawn.size(), 1u) << c.tag;
    EXPECT_EQ(drawn[0].rect, c.rect) << c.tag;
    EXPECT_EQ(Run("z").points[0], c.next) << c.tag;
    EXPECT_EQ(extent.x, c.next.x + 5) << c.tag;  // the picture adds nothing itself
  }
  EXPECT_EQ(asked, ".PNG");
  // The hooks are set outside the fixture and the first one refers to the local variable asked, so
  // both are cleared before it goes away.
  SetGraphicForExtensionHook(nullptr);
  SetPictureLoaderHook(nullptr);
}

TEST(HtmlColorValue, NamesHexAndNumbers) {
  struct Case {
    const char* text;
    TColor color;
  } cases[] = {{"black", 0x000000},  {" Red ", 0x0000FF},   {"BLUE", 0xFF0000},
               {"yellow", 0x00FFFF}, {"White", 0xFFFFFF},   {"green", 0x008000},
               {"lime", 0x00FF00},   {"#FF8000", 0x0080FF}, {"#00ff01", 0x01FF00},
               {"255", 255},         {"$FF00", 0xFF00},     {"-16777201", clBtnFace}};
  // Values with # are RRGGBB and get their bytes swapped, while decimal and $ values are taken as
  // they are. Names ignore case and surrounding spaces.
  for (const Case& c : cases) EXPECT_EQ(HtmlColorValue(c.text), c.color) << c.text;
  for (const char* bad : {"#FFF", "#GG0000", "orange", ""}) {
    EXPECT_THROW(HtmlColorValue(bad), EConvertError) << bad;
  }
}

}  // namespace
}  // namespace tarv::chart
