/*
 * Checks how a button's glyph strip becomes one masked image per state, how those images share
 * cached lists, and where glyph, caption and arrow land on the button face. A glyph takes a list
 * of the right size from the cache, builds the state's image in a free slot and hands back the row
 * and slot to read it by. Changing the glyph, its style or its image list drops what was built,
 * and the next request builds it again. Small pictures written as rows of letters serve as input
 * and as expected output, so a failure shows the pixels. The layout tests need no painting: they
 * pass in their own text measuring.
 */
#include "widgets/button_glyph.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"
#include "widgets/glyph_list.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

using testing::FromRows;
using testing::MaskRows;
using testing::Picture;
using Rows = std::vector<std::string>;

// Face, highlight and shadow distinct from every glyph colour.
QPalette GlyphPalette() {
  // The three colours are set in all three groups, so it makes no difference which group a
  // disabled image takes them from.
  QPalette p = testing::FixedPalette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Button, QColor(0x11, 0x22, 0x33));
    p.setColor(g, QPalette::Light, QColor(0xEE, 0xEE, 0x01));
    p.setColor(g, QPalette::Dark, QColor(0x22, 0x44, 0x66));
  }
  return p;
}

// One letter per colour, used both to build pictures from rows and to read them back.
const std::map<char, QColor> kIn{{'m', QColor(255, 0, 255)}, {'k', QColor(0, 0, 0)},   {'w', QColor(255, 255, 255)},
                                 {'s', QColor(192, 192, 192)}, {'g', QColor(128, 128, 128)}, {'r', QColor(255, 0, 0)},
                                 {'b', QColor(0, 0, 255)}};

// Adds the palette's face, highlight and shadow, so an 'H' or 'S' in a result can only come from
// recolouring, never from the source glyph.
std::map<char, QColor> OutLegend() {
  std::map<char, QColor> legend = kIn;
  legend['F'] = QColor(0x11, 0x22, 0x33);
  legend['H'] = QColor(0xEE, 0xEE, 0x01);
  legend['S'] = QColor(0x22, 0x44, 0x66);
  return legend;
}

// `cache` is declared before `glyph` because the glyph is built on it, and is destroyed after it,
// so the glyph can still give back its slots.
class Glyph : public ::testing::Test {
 protected:
  // The state image, '.' where it is transparent.
  Rows ImageRows(TabcTBButtonState state) {
    // Merges image and mask into one picture, since a masked pixel still has some colour in the
    // image. When there is nothing to show the result is empty rows, not an error.
    const auto img = glyph.CreateStateImage(state, palette);
    if (!img) return {};
    Rows rows = Picture(glyph.List(img->row)->Image(img->slot), OutLegend());
    const Rows mask = MaskRows(glyph.List(img->row)->Mask(img->slot));
    for (std::size_t y = 0; y < rows.size(); ++y) {
      for (std::size_t x = 0; x < rows[y].size(); ++x) {
        if (mask[y][x] == '#') rows[y][x] = '.';
      }
    }
    return rows;
  }
  // The raw mask: '#' is transparent, '.' is drawn.
  Rows MaskOf(TabcTBButtonState state) {
    const auto img = glyph.CreateStateImage(state, palette);
    if (!img) return {};
    return MaskRows(glyph.List(img->row)->Mask(img->slot));
  }

  QPalette palette = GlyphPalette();
  TGlyphCacheHolder cache;
  TabcTBButtonGlyph glyph{cache};
};

TEST_F(Glyph, NumGlyphsFollowsTheShapeOfTheStrip) {
  // The width has to be a whole multiple of the height, and five cells are the most accepted here:
  // 80 x 16 gives 5, while 96 x 16 (six) and 40 x 16 (two and a half) count as one picture.
  const struct {
    int w, h, n;
  } cases[] = {{32, 16, 2}, {96, 16, 1}, {40, 16, 1}, {16, 16, 1}, {80, 16, 5}, {48, 16, 3}, {16, 32, 1}};
  for (const auto& c : cases) {
    QImage img(c.w, c.h, QImage::Format_RGB32);
    img.fill(Qt::white);
    glyph.SetGlyph(img);
    EXPECT_EQ(glyph.NumGlyphs(), c.n) << c.w << " x " << c.h;
  }
  glyph.SetGlyph(QImage());
  EXPECT_EQ(glyph.NumGlyphs(), 1);
}

TEST_F(Glyph, TransparentColourIsTheBottomLeftPixelMarkedPaletteRelative) {
  glyph.SetGlyph(FromRows({"kk", "rk"}, kIn));
  // The high byte carries the mark and the low three the colour, so comparing the result with
  // plain clRed would fail.
  EXPECT_EQ(glyph.TransparentColor(), clRed | 0x02000000);
}

TEST_F(Glyph, GeneratedDisabledImageEmbossesEverythingButBackgroundWhiteAndSilver) {
  glyph.SetGlyph(FromRows({"mmmmm", "mkkkm", "mkwrm", "mkksm", "mmmmm"}, kIn));
  // Each embossed pixel is drawn in shadow, over a highlight copy one pixel right and down; hence
  // 6 x 6 from 5 x 5. In row 2 the black at x 1 and the red at x 3 give S. The white at x 2 gives
  // none, so the highlight of the black pixel up and left of it shows there.
  EXPECT_EQ(ImageRows(tbsDisabled), (Rows{"......", ".SSS..", ".SHSH.", ".SS.H.", "..HH..", "......"}));
  EXPECT_EQ(MaskOf(tbsDisabled), (Rows{"######", "#...##", "#....#", "#..#.#", "##..##", "######"}));
}

TEST_F(Glyph, OldDisabledStyleEmbossesOnlyBlack) {
  glyph.SetGlyph(FromRows({"mmmmm", "mkkkm", "mkwrm", "mkkkm", "mmmmm"}, kIn));
  glyph.SetOldDisabledStyle(true);
  // Red no longer counts: at row 2, x 3, where the newer style gives S, the highlight of the black
  // pixel above and to the left shows through.
  EXPECT_EQ(ImageRows(tbsDisabled), (Rows{"......", ".SSS..", ".SHHH.", ".SSS..", "..HHH.", "......"}));
}

TEST_F(Glyph, SixteenPixelOutlineOnMagentaEmbossesTheWholeFigure) {
  // A black ring with a white, a silver and a blue pixel inside it.
  QImage g(16, 16, QImage::Format_RGB888);
  g.fill(QColor(255, 0, 255));
  // Draws all four sides at once: rows 3 and 12 through (i, j), columns 3 and 12 through (j, i).
  for (int i = 3; i <= 12; ++i) {
    for (int j : {3, 12}) {
      g.setPixelColor(i, j, Qt::black);
      g.setPixelColor(j, i, Qt::black);
    }
  }
  g.setPixelColor(6, 6, Qt::white);
  g.setPixelColor(7, 7, QColor(192, 192, 192));
  g.setPixelColor(8, 8, Qt::blue);
  glyph.SetGlyph(g);
  for (bool old : {false, true}) {
    // The same glyph is used in both passes, so the setter has to drop the image already built, or
    // the second pass would read the first one's result.
    glyph.SetOldDisabledStyle(old);
    const Rows out = ImageRows(tbsDisabled);
    ASSERT_EQ(out.size(), 17u);
    ASSERT_EQ(out[0].size(), 17u);
    EXPECT_EQ(out[3][3], 'S');
    // Index 13 is outside the ring, which ends at 12; only the highlight copy reaches it.
    EXPECT_EQ(out[13][13], 'H');  // the copy one pixel right and down
    EXPECT_EQ(out[4][4], 'H');
    EXPECT_EQ(out[6][6], '.');  // white is never embossed
    EXPECT_EQ(out[7][7], '.');  // nor silver
    EXPECT_EQ(out[8][8], old ? '.' : 'S') << old;
    EXPECT_EQ(out[9][9], old ? '.' : 'H') << old;
    EXPECT_EQ(out[0][0], '.');
  }
}

TEST_F(Glyph, SecondCellIsTheDisabledImageWithWhiteAndGreyRecoloured) {
  glyph.SetGlyph(FromRows({"kkkkmwgk", "kmmkmwgk", "kmmkrmmm", "mmmmmmmm"}, kIn));
  ASSERT_EQ(glyph.NumGlyphs(), 2);
  // The second cell is "mwgk", "mwgk", "rmmm", "mmmm". White becomes highlight, grey becomes
  // shadow, black and red stay. The image is still 5 x 5, with its extra row and column
  // transparent, so disabled images have one size however they are made.
  EXPECT_EQ(ImageRows(tbsDisabled), (Rows{".HSk.", ".HSk.", "r....", ".....", "....."}));
  EXPECT_EQ(MaskOf(tbsDisabled), (Rows{"#...#", "#...#", ".####", "#####", "#####"}));
  // Pressed, Down and Hot show the Up image.
  const auto up = glyph.CreateStateImage(tbsUp, palette);
  for (TabcTBButtonState s : {tbsPressed, tbsDown, tbsHot}) {
    const auto other = glyph.CreateStateImage(s, palette);
    ASSERT_TRUE(other);
    // Same row and slot, not merely equal pixels: the states without a cell of their own take no
    // further slot.
    EXPECT_EQ(other->row, up->row);
    EXPECT_EQ(other->slot, up->slot);
  }
  EXPECT_EQ(ImageRows(tbsUp), (Rows{"kkkk", "k..k", "k..k", "...."}));
  EXPECT_EQ(MaskOf(tbsUp), (Rows{"....", ".##.", ".##.", "####"}));
}

TEST_F(Glyph, NormalImagesKeyOnTheirOwnCellsBottomLeftPixel) {
  // Five cells; the Down cell has a red bottom-left pixel.
  glyph.SetGlyph(FromRows({"kmkmkmkrkm", "mmmmmmrrmm"}, kIn));
  ASSERT_EQ(glyph.NumGlyphs(), 5);
  // The Down cell is "kr" over "rr". Keyed on the first cell's magenta it would have no
  // transparent pixel at all; its own red leaves just the black one.
  EXPECT_EQ(MaskOf(tbsDown), (Rows{".#", "##"}));
  EXPECT_EQ(MaskOf(tbsUp), (Rows{".#", "##"}));
  EXPECT_EQ(ImageRows(tbsHot), (Rows{"k.", ".."}));
}

TEST_F(Glyph, ExplicitMaskDecidesTransparency) {
  glyph.SetGlyph(FromRows({"rbrb", "brbr", "rrbb", "bbrr"}, kIn));
  // White in the mask is transparent and black is drawn. The glyph's bottom-left blue would
  // otherwise be the transparent colour, yet blue pixels stay visible below.
  glyph.SetMask(FromRows({"wkkw", "kkkk", "kkkk", "wkkw"}, kIn));
  EXPECT_EQ(MaskOf(tbsUp), (Rows{"#..#", "....", "....", "#..#"}));
  EXPECT_EQ(ImageRows(tbsUp), (Rows{".br.", "brbr", "rrbb", ".br."}));
  // Disabled: everything not white or silver and not masked is embossed.
  EXPECT_EQ(MaskOf(tbsDisabled), (Rows{"#..##", "....#", ".....", "#....", "##..#"}));
}

TEST_F(Glyph, TwoGlyphsOfOneSizeShareTwoLists) {
  QImage g = FromRows(Rows(16, "kkkkkkkkkkkkkkkm"), kIn);
  {
    // The inner block ends this glyph's life while `glyph` keeps its images, which leaves one used
    // slot per list.
    TabcTBButtonGlyph second(cache);
    glyph.SetGlyph(g);
    second.SetGlyph(g);
    for (TabcTBButtonGlyph* b : {&glyph, &second}) {
      ASSERT_TRUE(b->CreateStateImage(tbsUp, palette));
      ASSERT_TRUE(b->CreateStateImage(tbsDisabled, palette));
    }
    const auto& lists = cache.Cache()->Lists();
    ASSERT_EQ(lists.size(), 2u);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& l : lists) {
      sizes.push_back({l->Width(), l->Height()});
      EXPECT_EQ(l->UsedCount(), 2);
    }
    // Sorted because the order of the lists in the cache is not part of what is tested.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{16, 16}, {17, 17}}));
  }
  // The second glyph gave its slots back; a changed glyph gives back the rest.
  EXPECT_EQ(cache.Cache()->Lists().front()->UsedCount(), 1);
  // Clearing the glyph frees its last slots, and a list with no used slot leaves the cache.
  glyph.SetGlyph(QImage());
  EXPECT_TRUE(cache.Cache()->Empty());
}

// The holder has a cache while a glyph lives. Destroying the glyph frees its slot, then the
// emptied list, then the cache itself.
TEST(GlyphCache, FreedWhenTheLastGlyphGoesAndNoListIsLeft) {
  TGlyphCacheHolder cache;
  {
    TabcTBButtonGlyph a(cache);
    EXPECT_NE(cache.Cache(), nullptr);
    a.SetGlyph(FromRows({"kkkk", "kkkk", "kkkk", "mkkk"}, kIn));
    ASSERT_TRUE(a.CreateStateImage(tbsUp, GlyphPalette()));
  }
  EXPECT_EQ(cache.Cache(), nullptr);
}

TEST(GlyphList, SlotsAreRecycledLowestFirst) {
  TabcGlyphList list(2, 2);
  const QImage img = FromRows({"kk", "kk"}, kIn);
  const int a = list.AddImage(img, QImage());
  const int b = list.AddImage(img, QImage());
  const int c = list.AddImage(img, QImage());
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
  list.ReleaseIndex(1);
  list.ReleaseIndex(0);
  list.ReleaseIndex(0);  // a free slot stays free
  // Just slot 2 is still in use. Had the repeated release of slot 0 been counted, this would be 0.
  EXPECT_EQ(list.UsedCount(), 1);
  EXPECT_EQ(list.Count(), 3);  // the images stay for reuse
  EXPECT_EQ(list.AllocateIndex(), 0);
  EXPECT_EQ(list.AllocateIndex(), 1);
  // Slot 2 is taken, so after 0 and 1 the list has to grow.
  EXPECT_EQ(list.AllocateIndex(), 3);
}

TEST(GlyphList, SmallImagesAreRefusedWithoutUsingASlot) {
  TabcGlyphList list(4, 4);
  int notified = 0;
  QObject::connect(&list, &TImageList::Changed, [&] { ++notified; });
  // Three wide and four high: one dimension too small is enough for a refusal.
  const QImage small = FromRows({"kkk", "kkk", "kkk", "kkk"}, kIn);
  try {
    list.AddMaskedImage(small, clDefault, GlyphPalette());
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Invalid image size");
  }
  // The failed call must leave no slot marked as used, or each refusal would lose one for good;
  // the next allocation still gets 0.
  EXPECT_EQ(list.UsedCount(), 0);
  EXPECT_FALSE(list.Used(0));
  EXPECT_EQ(list.AllocateIndex(), 0);
  // A larger image is taken from its top-left corner, its own bottom-left colour clear.
  const int slot = list.AddMaskedImage(FromRows({"kkkkk", "kbbbk", "kbbbk", "rkkkk", "rrrrr"}, kIn), clDefault,
                                       GlyphPalette());
  // The 4 x 4 corner has a single red pixel, at the start of its last row. The all-red fifth row
  // and the fifth column are cut off.
  EXPECT_EQ(MaskRows(list.Mask(slot)), (Rows{"....", "....", "....", "#..."}));
  EXPECT_GT(notified, 0);
}

TEST(GlyphCache, ListsAreReturnedOnlyWhenEmpty) {
  TabcGlyphCache cache;
  TabcGlyphList* a = cache.GetList(16, 16);
  EXPECT_EQ(cache.GetList(16, 16), a);
  TabcGlyphList* b = cache.GetList(17, 17);
  EXPECT_NE(a, b);
  a->AddImage(QImage(16, 16, QImage::Format_RGB32), QImage());
  cache.ReturnList(a);
  // `b` never held an image, so this frees it and the pointer must not be used again. `a` has a
  // used slot and survives its return.
  cache.ReturnList(b);
  ASSERT_EQ(cache.Lists().size(), 1u);
  EXPECT_EQ(cache.Lists()[0].get(), a);
  cache.ReturnList(nullptr);
  EXPECT_FALSE(cache.Empty());
}

TEST_F(Glyph, ImageListImagesReplaceTheGlyph) {
  TImageList images(4, 2);
  // An 8 x 2 strip added to a 4 x 2 list is split into images 0 and 1, its mask likewise.
  images.Add(FromRows({"rrrrbbbb", "rrrbbbbm"}, kIn), FromRows({"kkkkwkkk", "kkkwkkkk"}, kIn));
  glyph.SetGlyph(FromRows({"kkkkkkkk", "kkkkkkkk", "kkkkkkkk", "kkkkkkkk"}, kIn));
  glyph.SetImages(&images);
  EXPECT_EQ(glyph.NumGlyphs(), 1);
  EXPECT_EQ(glyph.GlyphSize(), QSize(4, 2));
  EXPECT_FALSE(glyph.CreateStateImage(tbsUp, palette));  // ImageIndex -1: nothing to show
  glyph.SetImageIndex(1);
  // The magenta pixel stays: for list images the supplied mask decides, not the bottom-left
  // colour.
  EXPECT_EQ(ImageRows(tbsUp), (Rows{".bbb", "bbbm"}));
  EXPECT_EQ(MaskOf(tbsUp), (Rows{"#...", "...."}));
  glyph.SetImageIndex(0);
  EXPECT_EQ(glyph.Index(1, tbsUp), -1);  // dropped, built again on the next paint
  EXPECT_EQ(ImageRows(tbsUp), (Rows{"rrrr", "rrr."}));
  EXPECT_EQ(MaskOf(tbsUp), (Rows{"....", "...#"}));
  // One past the last image gives no image, the same as index -1.
  glyph.SetImageIndex(2);
  EXPECT_FALSE(glyph.CreateStateImage(tbsUp, palette));
}

TEST_F(Glyph, ImageListChangesAndDestructionReachTheGlyph) {
  int changes = 0;
  glyph.SetOnChange([&] { ++changes; });
  // Held by pointer so that the list can be destroyed while the glyph still refers to it.
  auto images = std::make_unique<TImageList>(2, 2);
  images->Add(FromRows({"rr", "rr"}, kIn), QImage());
  glyph.SetImages(images.get());
  glyph.SetImageIndex(0);
  ASSERT_TRUE(glyph.CreateStateImage(tbsUp, palette));
  // Read after the setters and the first build, so that the increase can only come from the Add
  // below.
  const int before = changes;
  images->Add(FromRows({"bb", "bb"}, kIn), QImage());
  EXPECT_GT(changes, before);
  EXPECT_EQ(glyph.Index(1, tbsUp), -1);
  images.reset();
  EXPECT_EQ(glyph.Images(), nullptr);
}

// Lists one size too large: every image built is too small for them.
class OversizedCache : public TabcGlyphCache {
 protected:
  // The cache makes its lists through this hook. A 2 x 2 glyph gets a 5 x 5 list, and
  // AddMaskedImage refuses the image as too small.
  std::unique_ptr<TabcGlyphList> NewList(int width, int height) override {
    return std::make_unique<TabcGlyphList>(width + 3, height + 3);
  }
};

TEST(GlyphErrors, AnImageThatCannotBeBuiltIsNotDrawnAndLeavesThePainter) {
  TGlyphCacheHolder cache([] { return std::make_unique<OversizedCache>(); });
  TabcTBButtonGlyph glyph(cache);
  glyph.SetGlyph(FromRows({"kk", "kr"}, kIn));
  EXPECT_THROW(glyph.CreateStateImage(tbsUp, GlyphPalette()), EInvalidOperation);
  QImage canvas = testing::Canvas(6, 6);
  {
    QPainter p(&canvas);
    // CreateStateImage lets the error out but DrawGlyph keeps it in, so a paint with a broken
    // glyph draws nothing instead of throwing.
    EXPECT_NO_THROW(glyph.DrawGlyph(p, QPoint(1, 1), tbsUp, GlyphPalette()));
  }
  EXPECT_TRUE(testing::InkBox(canvas).isEmpty());
  for (const auto& list : cache.Cache()->Lists()) EXPECT_EQ(list->UsedCount(), 0);
}

TEST_F(Glyph, DrawingPutsOnlyTheOpaquePixelsOnTheCanvas) {
  glyph.SetGlyph(FromRows({"mkm", "kbk", "mkm"}, kIn));
  QImage canvas = testing::Canvas(5, 5, QColor(0, 255, 0));
  {
    QPainter p(&canvas);
    glyph.DrawGlyph(p, QPoint(1, 1), tbsUp, palette);
  }
  std::map<char, QColor> legend = kIn;
  legend['G'] = QColor(0, 255, 0);
  // The four magenta corners let the green canvas through; the glyph's top-left pixel is at (1,
  // 1).
  EXPECT_EQ(Picture(canvas, legend), (Rows{"GGGGG", "GGkGG", "GkbkG", "GGkGG", "GGGGG"}));
}

// ---- layout of the face

// Every character 6 pixels wide, lines 10 high.
void FixedMeasure(const QString& text, TRect& r, unsigned) {
  // Grows from the caller's Left and Top, which stay as they are. "Abc" measures 18 x 10, the size
  // behind the caption cases below.
  r.Right = r.Left + 6 * static_cast<int>(text.size());
  r.Bottom = r.Top + 10;
}

TEST(GlyphLayout, PositionsByLayoutMarginAndSpacing) {
  struct Case {
    const char* what;
    TGlyphLayoutInput in;
    QPoint glyph;
    TRect text;
  };
  auto input = [](TRect face, QSize glyph, QString caption, TButtonLayout layout, int margin, int spacing) {
    TGlyphLayoutInput in;
    in.face = face;
    in.glyph = glyph;
    in.caption = caption;
    in.layout = layout;
    in.margin = margin;
    in.spacing = spacing;
    return in;
  };
  const TRect face{1, 1, 21, 22};  // a flat 22 x 23 button
  TGlyphLayoutInput pressed = input(face, {16, 16}, "", blGlyphLeft, -1, 4);
  pressed.offset = {1, 1};
  TGlyphLayoutInput noGlyphTop = input({0, 0, 100, 30}, {0, 0}, "Abc", blGlyphTop, -1, 4);
  TGlyphLayoutInput noGlyphLeft = input({0, 0, 100, 30}, {0, 0}, "Abc", blGlyphLeft, -1, 4);
  TGlyphLayoutInput hidden = input(face, {16, 16}, "Abc", blGlyphLeft, -1, 4);
  hidden.drawGlyph = false;
  // Left, centred: 16 + 4 + 18 = 38, half of 100 - 38 is 31, and the text starts at 31 + 16 + 4 =
  // 51. With margin and spacing both -1 the free 66 pixels are split in three: glyph at 22, text
  // at 60. With margin 2 alone fixed, the text is centred in the 82 pixels right of the glyph: 18
  // + 32 = 50. A glyph that is not drawn counts as size 0.
  const Case cases[] = {
      {"glyph only", input(face, {16, 16}, "", blGlyphLeft, -1, 4), {3, 4}, {}},
      {"glyph only, pressed", pressed, {4, 5}, {}},
      {"left, centred", input({0, 0, 100, 30}, {16, 16}, "Abc", blGlyphLeft, -1, 4), {31, 7}, {51, 10, 69, 20}},
      {"right, centred", input({0, 0, 100, 30}, {16, 16}, "Abc", blGlyphRight, -1, 4), {53, 7}, {31, 10, 49, 20}},
      {"left, margin 2", input({0, 0, 100, 30}, {16, 16}, "Abc", blGlyphLeft, 2, 4), {2, 7}, {22, 10, 40, 20}},
      {"left, spread", input({0, 0, 100, 30}, {16, 16}, "Abc", blGlyphLeft, -1, -1), {22, 7}, {60, 10, 78, 20}},
      {"left, margin 2, spread", input({0, 0, 100, 30}, {16, 16}, "Abc", blGlyphLeft, 2, -1), {2, 7}, {50, 10, 68, 20}},
      {"top", input({0, 0, 40, 50}, {16, 16}, "Abc", blGlyphTop, -1, 4), {12, 10}, {11, 30, 29, 40}},
      {"bottom", input({0, 0, 40, 50}, {16, 16}, "Abc", blGlyphBottom, -1, 4), {12, 24}, {11, 10, 29, 20}},
      {"top without glyph", noGlyphTop, {41, 15}, {41, 10, 59, 20}},
      {"left without glyph", noGlyphLeft, {41, 15}, {41, 10, 59, 20}},
      {"glyph not drawn", hidden, {2, 12}, {2, 7, 20, 17}},
  };
  for (const Case& c : cases) {
    const TGlyphLayout l = CalcGlyphLayout(c.in, FixedMeasure);
    EXPECT_EQ(l.glyphPos, c.glyph) << c.what;
    // A case without a caption has no meaningful text rectangle; its table entry is just empty.
    if (!c.in.caption.isEmpty()) {
      EXPECT_EQ(l.textBounds, c.text) << c.what;
    }
  }
}

TEST(GlyphLayout, ArrowFollowsTheCaptionAndCentresOnTheGlyph) {
  TGlyphLayoutInput in;
  in.face = {0, 0, 60, 22};
  in.glyph = {16, 16};
  in.caption = "Ab";
  in.showArrow = true;
  in.arrowWidth = 9;
  const TGlyphLayout l = CalcGlyphLayout(in, FixedMeasure);
  // T = 16 + 4 + 12 + 9 = 41, margin (60 - 41 + 1) / 2 = 10.
  EXPECT_EQ(l.glyphPos, QPoint(10, 3));
  EXPECT_EQ(l.textBounds, (TRect{30, 6, 42, 16}));
  // The caption ends at 42 and the arrow starts one pixel further. Vertically its 3 rows are
  // centred on the glyph's 16: 3 + 6 = 9.
  EXPECT_EQ(l.arrowPos, QPoint(43, 3 + (16 - 3) / 2));
}

TEST(GlyphLayout, WordWrapNarrowsTheMeasuringRectangle) {
  TRect seen;
  auto measure = [&](const QString&, TRect& r, unsigned format) {
    seen = r;
    EXPECT_EQ(format, DT_CALCRECT | DT_WORDBREAK);
    r.Bottom = r.Top + 20;
  };
  TGlyphLayoutInput in;
  in.face = {0, 0, 100, 40};
  in.glyph = {16, 16};
  in.caption = "Two words";
  in.wordWrap = true;
  in.margin = 3;
  CalcGlyphLayout(in, measure);
  // 100 less glyph and spacing (20) and the margin on both sides (6) leaves 74 for the text.
  EXPECT_EQ(seen.Right, 100 - (16 + 4) - 2 * 3);
  in.layout = blGlyphTop;
  CalcGlyphLayout(in, measure);
  // With the glyph above the caption, neither its width nor the margin of 3 narrows the text: 92
  // remain.
  EXPECT_EQ(seen.Right, 100 - 2 * 4);
}

TEST(GlyphFace, DropArrowIsFiveThreeOne) {
  for (bool disabled : {false, true}) {
    QImage img = testing::Canvas(9, 6, QColor(0, 255, 0));
    {
      QPainter p(&img);
      WinPainter wp(p, GlyphPalette());
      TabcTBButtonGlyph::DrawDropArrow(wp, 0, 1, 9, disabled ? tbsDisabled : tbsUp, Qt::black);
    }
    std::map<char, QColor> legend = OutLegend();
    legend['G'] = QColor(0, 255, 0);
    // Disabled, the arrow is embossed like a glyph: a highlight copy one pixel right and down,
    // with the shadow arrow over it, which adds a fourth row.
    const Rows expected = disabled ? Rows{"GGGGGGGGG", "GGSSSSSGG", "GGGSSSHHG", "GGGGSHHGG", "GGGGGHGGG", "GGGGGGGGG"}
                                   : Rows{"GGGGGGGGG", "GGkkkkkGG", "GGGkkkGGG", "GGGGkGGGG", "GGGGGGGGG", "GGGGGGGGG"};
    EXPECT_EQ(Picture(img, legend), expected) << disabled;
  }
}

}  // namespace
}  // namespace tarv
