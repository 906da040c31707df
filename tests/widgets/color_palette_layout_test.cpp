#include "widgets/color_palette_layout.h"

#include <gtest/gtest.h>

#include "widgets/color_array.h"

namespace tarv {
namespace {

TEST(PaletteLayout, ClientAndOtherButton) {
  EXPECT_EQ(kPaletteClientWidth, 72);
  EXPECT_EQ(kPaletteClientHeight, 121);
  EXPECT_EQ(kOtherButtonWidth, 50);
}

TEST(PaletteLayout, CellSquares) {
  EXPECT_EQ(PaletteCellRect({1, 1}), (TRect{0, 0, 18, 18}));
  EXPECT_EQ(PaletteCellRect({3, 2}), (TRect{36, 18, 54, 36}));
  EXPECT_EQ(PaletteCellRect({4, 5}), (TRect{54, 72, 72, 90}));
  // The Other swatch beside the Other button, whatever its x.
  EXPECT_EQ(PaletteCellRect({4, 0}), (TRect{53, 99, 71, 117}));
  EXPECT_EQ(PaletteCellRect({1, 0}), (TRect{53, 99, 71, 117}));
  EXPECT_TRUE(PaletteCellRect(kNoPaletteCell).IsEmpty());
}

TEST(PaletteLayout, CellUnderAPoint) {
  struct Case {
    int cx, cy;
    TPaletteCell cell;
  };
  const Case cases[] = {
      {40, 20, {3, 2}},  {0, 0, {1, 1}},    {17, 17, {1, 1}},  {18, 17, {2, 1}},  {71, 89, {4, 5}},
      {60, 100, {4, 0}}, {53, 96, {3, 0}},  {71, 113, {4, 0}}, {52, 100, kNoPaletteCell},
      {60, 95, kNoPaletteCell}, {60, 114, kNoPaletteCell}, {72, 100, kNoPaletteCell},
      {72, 10, kNoPaletteCell}, {10, 90, kNoPaletteCell},  {10, 110, kNoPaletteCell},
      // Points left of or above the client are no cell.
      {-1, 5, kNoPaletteCell},  {5, -1, kNoPaletteCell},   {-17, -17, kNoPaletteCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cx << "," << c.cy);
    const TPaletteCell got = PaletteCellAt(c.cx, c.cy);
    EXPECT_EQ(got.x, c.cell.x);
    EXPECT_EQ(got.y, c.cell.y);
  }
}

TEST(PaletteLayout, ArrowKeysWrap) {
  using K = TPaletteKey;
  struct Case {
    TPaletteCell from;
    K key;
    TPaletteCell to;
  };
  const Case cases[] = {
      {{2, 5}, K::Down, {2, 0}},  // row 5 to the Other swatch
      {{2, 0}, K::Down, {2, 1}},  // and on to row 1
      {{3, 1}, K::Up, {3, 0}},    {{3, 0}, K::Up, {3, 5}},   {{3, 3}, K::Up, {3, 2}},
      {{4, 0}, K::Left, {4, 0}},  {{4, 0}, K::Right, {4, 0}},  // nothing on the Other swatch
      {{4, 3}, K::Right, {1, 3}}, {{1, 3}, K::Left, {4, 3}},  {{2, 3}, K::Right, {3, 3}},
      {kNoPaletteCell, K::Left, {1, 1}}, {kNoPaletteCell, K::Down, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " key " << static_cast<int>(c.key));
    EXPECT_EQ(PaletteKeyMove(c.from, c.key), c.to);
  }
}

TEST(PaletteLayout, PlacedInTheWorkArea) {
  const TRect work{0, 0, 800, 600};
  struct Case {
    TRect button;
    TRect bounds;
  };
  const Case cases[] = {
      {{100, 100, 145, 122}, {100, 122, 178, 249}},   // below the bottom-left corner
      {{100, 470, 145, 492}, {100, 349, 178, 476}},   // near the bottom: the top - 121
      {{100, 451, 145, 473}, {100, 473, 178, 600}},   // ending on the bottom edge still fits
      {{-20, 100, 25, 122}, {0, 122, 78, 249}},       // kept right of the left edge
      {{760, 100, 805, 122}, {722, 122, 800, 249}},   // the right edge - 78
      {{760, 560, 805, 582}, {722, 439, 800, 566}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button.Left << "," << c.button.Top);
    EXPECT_EQ(PaletteBounds(c.button, work, 3), c.bounds);
  }
}

TEST(PaletteLayout, HintText) {
  EXPECT_EQ(ColorHintText(255, 0, 0), "RGB = 255 000 000");
  EXPECT_EQ(ColorHintText(7, 80, 191), "RGB = 007 080 191");
}

TEST(PaletteLayout, DialogCustomColourLetters) {
  TColorArrayClass custom(8, 2);
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 2; ++y) custom.SetColor(x, y, 10 * x + y);
  }
  const TCustomColors letters = DialogCustomColors(custom);
  // Letter n is cell (x, y) with n = x + 8 (y - 1): A (1, 1), H (8, 1), I (1, 2), P (8, 2).
  EXPECT_EQ(letters[0], 11);
  EXPECT_EQ(letters[1], 21);
  EXPECT_EQ(letters[7], 81);
  EXPECT_EQ(letters[8], 12);
  EXPECT_EQ(letters[15], 82);

  TCustomColors back = letters;
  back[9] = clRed;  // J
  ReadDialogCustomColors(back, custom);
  EXPECT_EQ(custom.Color(2, 2), clRed);
  EXPECT_EQ(custom.Color(1, 2), 12);

  // A smaller grid shows white for its missing cells and takes back only its own.
  TColorArrayClass small(2, 1);
  small.SetColor(2, 1, clBlue);
  const TCustomColors s = DialogCustomColors(small);
  EXPECT_EQ(s[1], clBlue);
  EXPECT_EQ(s[2], clWhite);
  EXPECT_EQ(s[8], clWhite);
  TCustomColors all;
  all.fill(clLime);
  ReadDialogCustomColors(all, small);
  EXPECT_EQ(small.StoredColors(), (std::vector<TColor>{clLime, clLime}));
}

}  // namespace
}  // namespace tarv
