#include "grid/core/html_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "grid/core/gif_frames.h"
#include "html_fixtures.h"

namespace tarv::grid {
namespace {

using fixtures::HtmlCall;
using fixtures::RecordingCanvas;

// A single ampersand is a prefix that vanishes and underlines the next character, and a doubled
// one shows as one ampersand. UnderlineAt is an index into the shown text: "A&B" shows "AB" with
// the underline at 1, the B, and -1 stands for no underline.
TEST(HtmlRender, EntitiesAndPrefixes) {
  struct Case {
    const char* text;
    const char* shown;
    int underlineAt;  // in the single run drawn
  };
  const Case cases[] = {
      {"&amp;", "&", -1},
      {"&AMP;", "&", -1},
      {"A&B", "AB", 1},
      {"x&lt;y", "x<y", -1},
      {"x&LT;y", "xLT;y", 1},  // capitals alone stay an escape: "&L" underlines L
      {"a&&b", "a&b", -1},
      {"a&nbsp;b", "a b", -1},
      {"&quot;q&quot;", "\"q\"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = c.text;
    call.wrapWords = false;
    call.Run(canvas);
    ASSERT_EQ(canvas.runs.size(), 1u);
    EXPECT_EQ(canvas.runs[0].Text, c.shown);
    EXPECT_EQ(canvas.runs[0].UnderlineAt, c.underlineAt);
  }
}

// The widths are 7 times the characters of the widest line. In a cell 51 wide, "aaa bbb" takes 49
// pixels from x 1 to 50 and fits, while " ccc" would not, so the text becomes two lines of 13. "a
// verylongword" has 14 characters and stays one line of 98, even though the cell is 30 wide.
TEST(HtmlRender, SizesOfWrappedText) {
  struct Case {
    const char* text;
    int right;
    int bottom;
    bool measureOnly;
    int xSize;
    int ySize;
  };
  const Case cases[] = {
      {"", 100, 100, false, 0, 13},                  // empty: one "gh" line
      {"<B>bold</B>plain", 30, 100, false, 63, 13},  // no break between bold and plain
      {"a verylongword", 30, 100, false, 98, 13},    // a word wider than the cell stays
      {"ab cd ", 100, 100, false, 35, 13},           // trailing blank not counted
      {"aaa bbb ccc", 51, 100, false, 49, 26},       // a break between words
      {"a<BR>b<BR>c", 100, 13, true, 7, 39},         // measured past the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = c.text;
    call.rect = {0, 0, c.right, c.bottom};
    call.measureOnly = c.measureOnly;
    call.Run(canvas);
    EXPECT_EQ(call.xSize, c.xSize);
    EXPECT_EQ(call.ySize, c.ySize);
    // Measuring must leave the canvas empty, also in the row whose three lines, 39 high, go past a
    // bottom of 13.
    if (c.measureOnly) {
      EXPECT_TRUE(canvas.runs.empty());
    }
  }
}

// The second line would end at 26, below the bottom of 20, so it is not drawn. The height then
// covers the drawn line alone, 13, where a measuring call on the same text gives 39.
TEST(HtmlRender, DrawingStopsAtTheBottomOfTheRectangle) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "a<BR>b<BR>c";
  call.rect = {0, 0, 100, 20};
  call.Run(canvas);
  EXPECT_EQ(canvas.Shown(), "a");
  EXPECT_EQ(call.ySize, 13);
}

// Without wrapping, "aaaa" runs from x 1 to 29 and "bbbbb" would end at 64, past the right edge of
// 50. That run keeps its whole text but gets the ellipsis flag and a clipped rectangle. Whatever
// follows the overflow is dropped, including text after a later <BR>.
TEST(HtmlRender, UnwrappedTextEndsAtItsFirstOverflow) {
  {
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = "<B>aaaa</B>bbbbb<BR>cc";
    call.rect = {0, 0, 50, 100};
    call.wrapWords = false;
    call.Run(canvas);
    ASSERT_EQ(canvas.runs.size(), 2u);
    EXPECT_EQ(canvas.Shown(), "aaaabbbbb");
    EXPECT_TRUE(canvas.runs[1].Ellipsis);
    EXPECT_EQ(canvas.runs[1].Rect.Right, 50);  // cut at the cell's right
    EXPECT_EQ(call.ySize, 13);
  }
  {
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = "cc<BR><B>aaaa</B>bbbbb<BR>dd";
    call.rect = {0, 0, 50, 100};
    call.wrapWords = false;
    call.Run(canvas);
    ASSERT_EQ(canvas.runs.size(), 3u);
    EXPECT_EQ(canvas.runs[0].Text, "cc");
    EXPECT_EQ(canvas.runs[1].Rect.Top, 13);  // the break before the overflow still counts
    EXPECT_EQ(canvas.Shown(), "ccaaaabbbbb");
  }
}

// Sizes 1 and 3 are mapped to 8 and 12, while 9 is used as it stands. Numbers outside the range
// are held between 1 and 200, even those too large for an int.
TEST(HtmlRender, FontTag) {
  struct Case {
    const char* text;
    int size;
    TColor color;
  };
  const Case cases[] = {
      {"<FONT SIZE=\"3\">x</FONT>", 12, clBlack},
      {"<FONT SIZE=\"1\">x</FONT>", 8, clBlack},
      {"<FONT SIZE=\"9\">x</FONT>", 9, clBlack},
      {"<FONT SIZE=\"100000000000\">x</FONT>", 200, clBlack},
      {"<FONT SIZE=\"-7\">x</FONT>", 1, clBlack},
      {"<FONT SIZE=\"huge\">x</FONT>", 10, clBlack},  // not a number: ignored
      {"<FONT COLOR=\"red\">x</FONT>", 10, clBlack},
      {"<FONT COLOR=\"clred\">x</FONT>", 10, RGBColor(255, 0, 0)},
      {"<font color=\"#FF0000\">x</font>", 10, RGBColor(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    // A known start value shows which tags had no effect: a run that still has size 10 was not
    // changed by its SIZE attribute.
    canvas.Font.Size = 10;
    canvas.Font.Color = clBlack;
    HtmlCall call;
    call.text = c.text;
    call.Run(canvas);
    ASSERT_EQ(canvas.runs.size(), 1u);
    EXPECT_EQ(canvas.runs[0].Font.Size, c.size);
    EXPECT_EQ(canvas.runs[0].Font.Color, c.color);
    EXPECT_EQ(canvas.Font.Size, 10);  // the canvas font comes back
  }
}

// The face name arrives in upper case, so "Arial" is compared as "ARIAL". The closing tag brings
// back both the earlier font, which is Tahoma here as the test sets none, and the empty background
// clNone.
TEST(HtmlRender, FontFaceAndBackground) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "<FONT FACE=\"Arial\" BGCOLOR=\"#00FF00\">x</FONT>y";
  call.Run(canvas);
  ASSERT_EQ(canvas.runs.size(), 2u);
  EXPECT_EQ(canvas.runs[0].Font.Name, "ARIAL");
  EXPECT_EQ(canvas.runs[0].Background, RGBColor(0, 255, 0));
  EXPECT_EQ(canvas.runs[1].Font.Name, "Tahoma");
  EXPECT_EQ(canvas.runs[1].Background, clNone);
}

// Two characters are 14 wide, so right alignment in a cell of 100 puts them at 86. The text "cd"
// comes after </P> and still starts at 86, one line lower: closing the paragraph breaks the line
// but keeps the alignment until another <P> sets it.
TEST(HtmlRender, ParagraphAlignmentOutlivesTheParagraph) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "<P ALIGN=\"right\">ab</P>cd<BR><P align=\"center\">ef";
  call.rect = {0, 0, 100, 100};
  call.Run(canvas);
  ASSERT_EQ(canvas.runs.size(), 3u);
  EXPECT_EQ(canvas.runs[0].Rect.Left, 86);
  EXPECT_EQ(canvas.runs[1].Rect.Left, 86);
  EXPECT_EQ(canvas.runs[1].Rect.Top, 13);
  // With the left pixel taken off, 99 remain; (99 - 14) / 2 is 42 in whole numbers, so the text
  // starts at 43.
  EXPECT_EQ(canvas.runs[2].Rect.Left, 1 + (99 - 14) / 2);
}

// Every list level indents by 12 pixels. Text of level 1 starts at 1 + 12 = 13, which is also
// where the bullet of level 2 stands, and the text of level 2 starts at 25.
TEST(HtmlRender, ListsAndBullets) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "<UL><LI>a<LI>b<UL><LI>c</UL></UL>";
  call.Run(canvas);
  // bullet, a, bullet, b, bullet of level 2, c
  ASSERT_EQ(canvas.runs.size(), 6u);
  EXPECT_EQ(canvas.runs[0].Text, "\u2022");
  EXPECT_EQ(canvas.runs[1].Text, "a");
  EXPECT_EQ(canvas.runs[1].Rect.Left, 13);
  EXPECT_NE(canvas.runs[3].Rect.Top, canvas.runs[1].Rect.Top);  // two items split without <BR>
  EXPECT_EQ(canvas.runs[4].Text, "o");
  EXPECT_EQ(canvas.runs[4].Rect.Left, 13);
  EXPECT_EQ(canvas.runs[5].Rect.Left, 25);
}

// The last run is the one compared because it shows which styles are still on after the tags
// before it. Closing <S> must leave bold and italic alone, and an anchor that is never closed
// stays underlined to the end.
TEST(HtmlRender, StyleTags) {
  struct Case {
    const char* text;
    TFontStyles style;  // of the last run
  };
  const Case cases[] = {
      {"<U>a</UL>b", 0},  // closing a list that is not open clears underline
      {"<B><I><S>a</S>b", fsBold | fsItalic},
      {"<A href=\"x\">a</A>b", 0},
      {"<A href=\"x\">a", fsUnderline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = c.text;
    call.Run(canvas);
    ASSERT_FALSE(canvas.runs.empty());
    EXPECT_EQ(canvas.runs.back().Font.Style, c.style);
  }
}

// Hidden blinking text is still drawn, in the brush colour the canvas had on entry, so there are
// two runs in both phases. The text after </BLINK> must return to the font colour, and the brush
// must come back unchanged.
TEST(HtmlRender, BlinkTakesTheEntryBrushWhenHidden) {
  for (bool visible : {true, false}) {
    RecordingCanvas canvas;
    canvas.BrushColor = clYellow;
    canvas.Font.Color = clBlack;
    HtmlCall call;
    call.text = "<BLINK>x</BLINK>y";
    call.blinkVisible = visible;
    call.Run(canvas);
    ASSERT_EQ(canvas.runs.size(), 2u);
    EXPECT_EQ(canvas.runs[0].Font.Color, visible ? clBlack : clYellow);
    EXPECT_EQ(canvas.runs[1].Font.Color, clBlack);
    EXPECT_EQ(canvas.BrushColor, clYellow);
  }
}

// The hidden word produces no run, which leaves three: the shadow of "s", "s" itself and "ab". The
// shadow has to come first so that the real text is painted over it.
TEST(HtmlRender, HiddenShadowAndErrorUnderline) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "<Z>secret</Z><SHAD>s</SHAD><E>ab</E>";
  call.Run(canvas);
  ASSERT_EQ(canvas.runs.size(), 3u);
  EXPECT_EQ(canvas.runs[0].Text, "s");  // shadow copy first, grey and shifted
  EXPECT_EQ(canvas.runs[0].Font.Color, clGray);
  EXPECT_EQ(canvas.runs[0].Rect.Left, canvas.runs[1].Rect.Left + 1);
  EXPECT_EQ(canvas.runs[1].Rect.Left, 1);  // hidden text takes no room
  // The wave under "ab" (x 8 to 22): from x 8 (a multiple of 4) at B + 1.
  ASSERT_FALSE(canvas.lines.empty());
  EXPECT_EQ(canvas.lines.front(), (TRect{8, 14, 10, 12}));
  // Each stroke of the wave is 2 pixels wide, and 14 pixels of text from x 8 to 22 need 7 of them.
  EXPECT_EQ(canvas.lines.size(), 7u);
}

// The left edge of an anchor belongs to it, so x 22 hits the link although "go " ends there. The
// address keeps its upper and lower case. On a miss, beside or below the link, hitAnchor is not
// written at all.
TEST(HtmlRender, HitTestOnAnchors) {
  struct Case {
    int hitX;
    int hitY;
    bool result;
    const char* anchor;
  };
  // "go " is x 1..22, the anchor "link" 22..50 on the line 0..13.
  const Case cases[] = {
      {30, 5, true, "http://Site"},
      {22, 5, true, "http://Site"},
      {60, 5, false, "untouched"},
      {10, 5, false, "untouched"},
      {30, 40, false, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hitX);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = "go <A href=\"http://Site\">link</A> on";
    call.hitX = c.hitX;
    call.hitY = c.hitY;
    call.hitTestOnly = true;
    call.Run(canvas);
    EXPECT_EQ(call.result, c.result);
    EXPECT_EQ(call.hitAnchor, c.anchor);
    EXPECT_TRUE(canvas.runs.empty());  // hit testing draws nothing
  }
}

// The control starts after "ab" at 1 + 14 = 15 and ends at 15 + 50 = 65. A hit is reported as the
// anchor "ctrl" with the control's data beside it: the type in upper case, the ID as written and
// the value with its entities decoded.
TEST(HtmlRender, HitTestOnControls) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "ab<CONTROL TYPE=\"edit\" ID=\"Name\" VALUE=\"v&lt;1\" WIDTH=\"50\">";
  call.hitX = 30;
  call.hitY = 5;
  call.hitTestOnly = true;
  call.Run(canvas);
  EXPECT_TRUE(call.result);
  EXPECT_EQ(call.hitAnchor, "ctrl");
  EXPECT_EQ(call.controlRect, (TRect{15, 0, 65, 19}));  // "gh" + 6 high
  EXPECT_EQ(call.controlID, "Name");
  EXPECT_EQ(call.controlValue, "v<1");
  EXPECT_EQ(call.controlType, "EDIT");

  // The copy takes over the results of the hit above, so the checks below prove that a miss clears
  // the control's rectangle, ID and type. At x 90 the point lies right of the control's edge at
  // 65. Only hitAnchor has to be set again by hand, since a miss does not touch it.
  HtmlCall beside = call;
  beside.hitX = 90;
  beside.hitAnchor = "untouched";
  beside.Run(canvas);
  EXPECT_FALSE(beside.result);
  EXPECT_EQ(beside.hitAnchor, "untouched");
  EXPECT_EQ(beside.controlRect, (TRect{}));
  EXPECT_EQ(beside.controlID, "");
  EXPECT_EQ(beside.controlType, "");
}

// For check boxes and radio buttons the state depends on VALUE, compared without regard to case:
// both "true" and "TRUE" give 5, while "no" gives 1.
TEST(HtmlRender, ControlsDrawThemedParts) {
  struct Case {
    const char* text;
    const char* cls;
    int part;
    int state;
  };
  const Case cases[] = {
      {"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"true\">", "button", 3, 5},
      {"<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"no\">", "button", 3, 1},
      {"<CONTROL TYPE=\"RADIO\" ID=\"r\" VALUE=\"TRUE\">", "button", 2, 5},
      {"<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"40\">", "button", 1, 1},
      {"<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"a\" WIDTH=\"60\">", "combobox", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = c.text;
    // Keeps the hit point off the control, so that the expected states do not depend on where it
    // happens to be.
    call.hitX = -100;
    call.Run(canvas);
    ASSERT_EQ(canvas.parts.size(), 1u);
    EXPECT_EQ(canvas.parts[0].Class, c.cls);
    EXPECT_EQ(canvas.parts[0].Part, c.part);
    EXPECT_EQ(canvas.parts[0].State, c.state);
  }
}

// "abcdef" ends at x 43, and a control 60 wide would reach 103 in a cell of 80. It moves down and
// starts at x 1 again, and the height is the text line of 13 plus the control line of 19. An EDIT
// is recorded as a frame and not as a themed part.
TEST(HtmlRender, ControlThatDoesNotFitStartsTheNextLine) {
  RecordingCanvas canvas;
  HtmlCall call;
  call.text = "abcdef<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"v\" WIDTH=\"60\">";
  call.rect = {0, 0, 80, 100};
  call.Run(canvas);
  ASSERT_EQ(canvas.frames.size(), 1u);
  EXPECT_EQ(canvas.frames[0].Left, 1);
  EXPECT_EQ(call.ySize, 13 + 19);
}

// Valid indexes are 0 and 1, so IDX:2 in the test below is the first one beyond the list.
class ListOfTwo : public THtmlImageList {
 public:
  int Count() const override { return 2; }
  TGridSize ImageSize() const override { return {16, 16}; }
};

// The width is the image plus 7 for the "a". At 192 pixels per inch a 16-pixel image doubles to
// 32, which gives 39. A skipped image takes no room, so the row is as wide as its text and one
// line of 13 high. The 32 of the LSYS row comes from SystemIconSize in RecordingCanvas.
TEST(HtmlRender, ImagesFromTheListAndSystemIcons) {
  ListOfTwo list;
  struct Case {
    const char* text;
    int ppi;
    int xSize;
    int ySize;
    int listImages;
  };
  const Case cases[] = {
      {"<IMG SRC=\"IDX:1\">a", 96, 23, 16, 1},
      {"<IMG SRC=\"idx:1\">a", 192, 39, 32, 1},   // scaled by the device's DPI
      {"<IMG SRC=\"IDX:2\">a", 96, 7, 13, 0},     // beyond the list: skipped
      {"<IMG SRC=\"LSYS:/tmp\">", 96, 32, 32, 0},
      {"<IMG SRC=\"SSYS:3\">", 96, 0, 13, 0},     // a system list index: not here
      {"<IMG SRC=\"nothing\">", 96, 0, 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    canvas.PixelsPerInch = c.ppi;
    HtmlCall call;
    call.text = c.text;
    call.images = &list;
    call.Run(canvas);
    EXPECT_EQ(call.xSize, c.xSize);
    EXPECT_EQ(call.ySize, c.ySize);
    EXPECT_EQ(canvas.listImages, c.listImages);
  }
}

// A picture of one frame, 40 by 20, whatever source it loads. A source that contains "BAD" makes
// it fail.
class StubPicture : public THtmlPictureBase {
 public:
  bool empty = false;
  std::string loaded;
  bool Empty() const override { return empty; }
  int FrameCount() override { return 1; }
  int ScreenWidth() const override { return 40; }
  int ScreenHeight() const override { return 20; }
  int FrameLeft() const override { return 0; }
  int FrameTop() const override { return 0; }
  void SetAsynchronous(bool) override {}
  void LoadFromSource(std::string_view s) override {
    // The source is noted before the failure, so StubCache finds a failed picture again under the
    // same source, with Empty() returning true.
    loaded = s;
    if (s.find("BAD") != std::string_view::npos) {
      empty = true;
      throw std::runtime_error("Could not load image");
    }
  }
};

// The cache owns its pictures. Each sits behind a unique_ptr, so the pointers handed out stay
// valid when the vector grows.
class StubCache : public THtmlPictureCacheBase {
 public:
  std::vector<std::unique_ptr<StubPicture>> pictures;
  THtmlPictureBase* FindPicture(std::string_view id) override {
    for (auto& p : pictures) {
      // A picture is found by the exact string it was loaded from, so lookup and load must use the
      // same spelling of a source.
      if (p->loaded == id) return p.get();
    }
    return nullptr;
  }
  THtmlPictureBase* AddPicture() override {
    pictures.push_back(std::make_unique<StubPicture>());
    return pictures.back().get();
  }
};

class StubContainer : public THtmlPictureContainerBase {
 public:
  StubPicture logo;
  // The name is expected in upper case: "logo" in a tag is asked for as "LOGO".
  THtmlPictureBase* FindPicture(std::string_view name) override { return name == "LOGO" ? &logo : nullptr; }
};

TEST(HtmlRender, PicturesOfContainerAndCache) {
  StubCache cache;
  StubContainer container;
  struct Case {
    const char* text;
    int xSize;
    bool stretched;
  };
  const Case cases[] = {
      {"<IMG src=\"logo\">", 40, false},
      {"<IMG SRC=\"logo\" WIDTH=\"10\" HEIGHT=\"5\">", 10, true},
      {"<IMG SRC=\"file://x.png\">", 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = c.text;
    call.cache = &cache;
    call.container = &container;
    call.Run(canvas);
    EXPECT_EQ(call.xSize, c.xSize);
    ASSERT_EQ(canvas.pictures.size(), 1u);
    EXPECT_EQ(canvas.pictures[0].second, c.stretched);
  }
  // The cache loads a source once and finds it again afterwards.
  ASSERT_EQ(cache.pictures.size(), 1u);
  EXPECT_EQ(cache.pictures[0]->loaded, "file://x.png");  // the path keeps its case
  // The canvas and the call are new but the cache is the same, so a count that stays at 1 shows
  // that the picture was found and not loaded again.
  RecordingCanvas again;
  HtmlCall call;
  call.text = "<IMG SRC=\"file://x.png\">";
  call.cache = &cache;
  call.Run(again);
  EXPECT_EQ(cache.pictures.size(), 1u);

  // A picture that fails to load is skipped; the text around it still shows.
  RecordingCanvas failing;
  HtmlCall bad;
  bad.text = "a<IMG SRC=\"res://BAD\">b";
  bad.cache = &cache;
  bad.Run(failing);
  EXPECT_EQ(failing.Shown(), "ab");
  EXPECT_TRUE(failing.pictures.empty());
}

// The strings combine numbers at or beyond the int range with tags that break off in the middle.
// Signed overflow is undefined in C++, so sums of widths, indents and positions have to saturate.
TEST(HtmlRender, HugeNumbersSaturateAndNeverThrow) {
  const char* texts[] = {
      "<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"99999999999999999999\">x<CONTROL TYPE=\"EDIT\" ID=\"f\" "
      "WIDTH=\"2147483647\">",
      "<IND x=\"2147483647\">a<IND x=\"99999999999\">b",
      "<P INDENT=\"2147483647\">a",
      "<R a=\"99999999999\">a</R>",
      "<IMG SRC=\"logo\" WIDTH=\"2147483647\" HEIGHT=\"2147483647\"><IMG SRC=\"logo\" WIDTH=\"2147483647\" HEIGHT=\"9\">",
      "<UL><UL><UL><LI>a<",
      "<",
      "<A",
      "</",
  };
  StubContainer container;
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    RecordingCanvas canvas;
    HtmlCall call;
    call.text = t;
    call.container = &container;
    // The cell is 647 pixels wide and ends at the largest int, so even a modest sum overflows:
    // 2147483000 + 1000 no longer fits.
    call.rect = {2147483000, 2147483000, 2147483647, 2147483647};
    call.hitX = 2147483647;
    call.hitY = 2147483647;
    EXPECT_NO_THROW(call.Run(canvas));
    EXPECT_GE(call.xSize, 0);
    // Even text with nothing to show counts as one line of 13.
    EXPECT_GE(call.ySize, 13);
    // Measuring does not stop at the bottom of the cell, so this pass gets to tags that drawing
    // may have left out.
    call.measureOnly = true;
    EXPECT_NO_THROW(call.Run(canvas));
  }
}

// A GIF made of a header and frames (graphic control extension, image descriptor
// with the given left/top, one data block) and a trailer.
std::string SyntheticGif(int frames) {
  std::string g = "GIF89a";
  // The length is given because the bytes contain zeros, which would otherwise end the literal
  // early. With the 6-byte signature the header is 13 bytes long.
  g += std::string("\x0A\x00\x08\x00\x00\x00\x00", 7);  // screen 10 x 8
  for (int k = 1; k <= frames; ++k) {
    g += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
    g += '\x2C';
    // Left is k and top is 2k, so the position tells which frame was read: frame 2 sits at 2, 4.
    // Both are written as a single low byte, which limits this helper to 127 frames.
    g += static_cast<char>(k);  // left
    g += '\0';
    g += static_cast<char>(2 * k);  // top
    g += '\0';
    g += std::string("\x01\x00\x01\x00\x00", 5);
    g += std::string("\x02\x02\x44\x01\x00", 5);
  }
  g += '\x3B';
  return g;
}

// A GIF without frames counts 0 and data that is not a GIF counts -1. Frame numbers start at 1.
// Slicing keeps the header and cuts out the frames before the wanted one, which then comes first,
// while the later frames and the trailer stay.
TEST(GifFrames, CountAndSlice) {
  const std::string gif = SyntheticGif(3);
  EXPECT_EQ(GifFrameCount(gif), 3);
  EXPECT_EQ(GifFrameCount("GIF89a"), 0);
  EXPECT_EQ(GifFrameCount("\x89PNG\r\n"), -1);

  TGifFrameInfo info;
  const std::string second = SliceGifFrame(gif, 2, info);
  // Control extension, image descriptor and data block make 23 bytes. Three frames give a GIF of
  // 13 + 69 + 1 = 83 bytes, and dropping the first leaves 60.
  const std::size_t frameSize = 8 + 10 + 5;
  EXPECT_EQ(second.size(), gif.size() - frameSize);
  EXPECT_EQ(second.substr(0, 13), gif.substr(0, 13));  // header kept
  EXPECT_EQ(second.substr(13), gif.substr(13 + frameSize));  // frames 2, 3 and trailer
  EXPECT_EQ(info.ScreenWidth, 10);
  EXPECT_EQ(info.ScreenHeight, 8);
  EXPECT_EQ(info.Left, 2);
  EXPECT_EQ(info.Top, 4);
  EXPECT_EQ(info.Width, 1);
  EXPECT_EQ(info.Height, 1);

  // Nothing precedes frame 1, so the slice equals the input. The same info object is used again
  // and must be overwritten: its left goes from 2 to 1.
  EXPECT_EQ(SliceGifFrame(gif, 1, info), gif);
  EXPECT_EQ(info.Left, 1);
}

TEST(GifFrames, TruncatedDataReadsNothingPastTheEnd) {
  // Each prefix is copied to its own exact-size buffer so that the sanitizer sees
  // any read past it.
  const std::string gif = SyntheticGif(2);
  // Runs from no bytes at all up to the whole GIF of 60 bytes, so the data is cut once at every
  // position.
  for (std::size_t n = 0; n <= gif.size(); ++n) {
    SCOPED_TRACE(n);
    // An empty prefix still gets one byte allocated, while the view below has length 0.
    const std::unique_ptr<char[]> exact(new char[n == 0 ? 1 : n]);
    std::copy(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(n), exact.get());
    const std::string_view cut(exact.get(), n);
    const int count = GifFrameCount(cut);
    TGifFrameInfo info;
    const std::string sliced = SliceGifFrame(cut, 2, info);
    EXPECT_LE(sliced.size(), n);
    // Frame 1 counts from 13 + 8 + 10 = 31 bytes on, and frame 2 needs the 23 bytes of frame 1 as
    // well, so it counts from 54. Image data that is cut off does not matter to the count. Shorter
    // prefixes than 5 bytes have no count checked here.
    if (n >= 5) {
      // A frame counts only with its whole image descriptor.
      EXPECT_EQ(count, n >= 13 + 23 + 18 ? 2 : n >= 13 + 18 ? 1 : 0);
    }
  }
  TGifFrameInfo info;
  SliceGifFrame(std::string_view("GIF89", 5), 1, info);
  EXPECT_EQ(info.ScreenWidth, 0);  // offsets 6 to 9 lie past a 5-byte GIF
}

}  // namespace
}  // namespace tarv::grid
