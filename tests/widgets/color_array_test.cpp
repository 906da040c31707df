/*
 * Checks a grid of colours whose cells are addressed from (1, 1), and the two orders in which it
 * can be walked. ColorAt counts along the rows, while StoredColors and ReadStoredColors run down
 * the columns, and the custom colour text is built on that second order. Most tests start from
 * Numbered, whose values spell out their own coordinates, so a swapped axis shows up as a wrong
 * digit. The rest covers bounds errors, resizing, comparison, the default grids and how malformed
 * text is read.
 */
#include "widgets/color_array.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace tarv {
namespace {

// A 4 x 5 grid whose cell (x, y) holds 10 x + y.
TColorArrayClass Numbered(int xs = 4, int ys = 5) {
  TColorArrayClass g(xs, ys);
  for (int x = 1; x <= xs; ++x) {
    for (int y = 1; y <= ys; ++y) g.SetColor(x, y, 10 * x + y);
  }
  return g;
}

TEST(ColorArray, CellsLieRowByRow) {
  const TColorArrayClass g = Numbered();
  EXPECT_EQ(g.XSize(), 4);
  EXPECT_EQ(g.YSize(), 5);
  EXPECT_EQ(g.Count(), 20);
  // Linear index: (y - 1) * XSize + x.
  EXPECT_EQ(g.ColorAt(1), 11);
  EXPECT_EQ(g.ColorAt(2), 21);
  EXPECT_EQ(g.ColorAt(4), 41);
  EXPECT_EQ(g.ColorAt(5), 12);
  EXPECT_EQ(g.ColorAt(20), 45);
}

TEST(ColorArray, AccessOutsideRaises) {
  TColorArrayClass g = Numbered();
  // Each call steps outside the 4 x 5 grid by one column, row or linear index, or uses an empty
  // grid. The lambdas hold g by reference, so a write that slipped through would show in the
  // comparison after the loop.
  const std::function<void()> bad[] = {
      [&] { g.Color(5, 1); },      [&] { g.Color(0, 1); },    [&] { g.Color(1, 6); },
      [&] { g.Color(1, 0); },      [&] { g.Color(-1, -1); },  [&] { g.SetColor(5, 1, 0); },
      [&] { g.SetColor(1, 6, 0); }, [&] { g.ColorAt(0); },    [&] { g.ColorAt(21); },
      [&] { TColorArrayClass().Color(1, 1); },
  };
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE(i);
    // A plain try block is used because the message is checked as well as the type; SCOPED_TRACE
    // names the failing entry by its index.
    try {
      bad[i]();
      ADD_FAILURE() << "no error";
    } catch (const EColorArrayIndexError& e) {
      EXPECT_EQ(std::string(e.what()), "Array index out of bounds");
    }
  }
  const TColorArrayClass untouched = Numbered();
  EXPECT_TRUE(g.IsEqual(&untouched));  // the failed writes changed nothing
}

TEST(ColorArray, ANewSizeDiscardsTheCells) {
  TColorArrayClass g = Numbered();
  g.SetXSize(4);  // the same size keeps them
  EXPECT_EQ(g.Color(4, 5), 45);
  // Going from 4 to 3 columns drops all values instead of keeping those that still fit: 3 x 5 = 15
  // cells, all black.
  g.SetXSize(3);
  EXPECT_EQ(g.Count(), 15);
  for (int i = 1; i <= g.Count(); ++i) EXPECT_EQ(g.ColorAt(i), clBlack);
  g.SetColor(3, 5, 7);
  g.SetYSize(2);
  EXPECT_EQ(g.Count(), 6);
  EXPECT_EQ(g.Color(3, 2), clBlack);
  g.SetYSize(0);
  EXPECT_EQ(g.Count(), 0);
  // A refused size must leave the grid as it was, which the XSize check at the end confirms with
  // the earlier 3.
  EXPECT_THROW(g.SetXSize(-1), EColorArrayIndexError);
  EXPECT_THROW(TColorArrayClass(-2, 3), EColorArrayIndexError);
  // Both sizes are valid alone, but their product does not fit in an int, so the cell count has to
  // be checked before it is used.
  EXPECT_THROW(TColorArrayClass(std::numeric_limits<int>::max(), 2), EColorArrayIndexError);
  EXPECT_EQ(g.XSize(), 3);
}

TEST(ColorArray, CopyAndCompare) {
  const TColorArrayClass a = Numbered();
  TColorArrayClass b(1, 1);
  b.Assign(a);
  EXPECT_TRUE(b.IsEqual(&a));
  EXPECT_EQ(b.Color(3, 4), 34);
  // Assigning a grid to itself must not clear the cells before they are copied.
  b.Assign(b);
  EXPECT_TRUE(b.IsEqual(&a));
  EXPECT_FALSE(a.IsEqual(nullptr));

  // The copy owns its cells: if it shared them with a, the write to (2, 2) would change both and
  // the grids would still compare equal.
  TColorArrayClass cell = a;
  cell.SetColor(2, 2, 0);
  EXPECT_FALSE(cell.IsEqual(&a));
  // The same cells in another shape are another grid.
  TColorArrayClass shape(5, 4);
  // Turns a linear index into a cell of a grid 5 wide: i = 6 gives x = 5 % 5 + 1 = 1 and y = 5 / 5
  // + 1 = 2. Both grids then agree at every linear index and differ in shape alone.
  for (int i = 1; i <= 20; ++i) shape.SetColor((i - 1) % 5 + 1, (i - 1) / 5 + 1, a.ColorAt(i));
  EXPECT_FALSE(shape.IsEqual(&a));
}

TEST(ColorArray, StoredColorsRunDownEachColumn) {
  const TColorArrayClass g = Numbered();
  const std::vector<TColor> stored = g.StoredColors();
  ASSERT_EQ(stored.size(), 20u);
  // Column 1 supplies five values, 11 to 15, before column 2 begins with 21.
  EXPECT_EQ((std::vector<TColor>(stored.begin(), stored.begin() + 7)),
            (std::vector<TColor>{11, 12, 13, 14, 15, 21, 22}));

  TColorArrayClass read(4, 5);
  std::vector<TColor> list;
  for (int i = 1; i <= 20; ++i) list.push_back(100 + i);
  read.ReadStoredColors(list);
  EXPECT_EQ(read.Color(2, 1), 106);  // the sixth number
  EXPECT_EQ(read.Color(1, 5), 105);
  EXPECT_EQ(read.Color(4, 5), 120);

  TColorArrayClass round(4, 5);
  round.ReadStoredColors(g.StoredColors());
  EXPECT_TRUE(round.IsEqual(&g));

  // A short list stops early; a long one stops at the grid's end.
  TColorArrayClass partial = Numbered();
  // Seven numbers fill the five cells of column 1 and two of column 2, so (2, 2) becomes 7 and (2,
  // 3) keeps its 23.
  partial.ReadStoredColors({1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(partial.Color(2, 2), 7);
  EXPECT_EQ(partial.Color(2, 3), 23);
  // The twenty added nines lie past the last cell; (4, 5) must still hold the twentieth number,
  // 120.
  list.resize(40, 9);
  TColorArrayClass full(4, 5);
  full.ReadStoredColors(list);
  EXPECT_EQ(full.Color(4, 5), 120);
}

TEST(ColorArray, Defaults) {
  const TColorArrayClass p = DefaultPaletteColors();
  ASSERT_EQ(p.XSize(), 4);
  ASSERT_EQ(p.YSize(), 5);
  EXPECT_EQ(p.Color(1, 1), RGBColor(255, 255, 255));
  EXPECT_EQ(p.Color(2, 1), RGBColor(0, 0, 0));
  EXPECT_EQ(p.Color(3, 1), RGBColor(191, 191, 191));
  EXPECT_EQ(p.Color(1, 2), RGBColor(255, 0, 0));
  EXPECT_EQ(p.Color(4, 2), RGBColor(127, 127, 0));
  EXPECT_EQ(p.Color(3, 3), RGBColor(0, 255, 255));
  EXPECT_EQ(p.Color(4, 4), RGBColor(127, 0, 127));
  EXPECT_EQ(p.Color(1, 5), RGBColor(191, 215, 191));
  EXPECT_EQ(p.Color(2, 5), RGBColor(159, 191, 239));
  EXPECT_EQ(p.Color(3, 5), RGBColor(255, 247, 239));
  EXPECT_EQ(p.Color(4, 5), RGBColor(159, 159, 159));
  const TColorArrayClass c = DefaultCustomColors();
  EXPECT_EQ(c.XSize(), 8);
  EXPECT_EQ(c.YSize(), 2);
  EXPECT_EQ(c.StoredColors(), std::vector<TColor>(16, 16777215));
}

TEST(CustomColorsText, SixteenHexNumbersDownEachColumn) {
  TColorArrayClass c(8, 2);
  for (int x = 1; x <= 8; ++x) {
    c.SetColor(x, 1, x);
    c.SetColor(x, 2, 0x100 * x);
  }
  // A system colour has its high byte set and must survive the round trip with all eight hex
  // digits, here $FF00000F.
  c.SetColor(8, 2, clBtnFace);
  EXPECT_EQ(CustomColorsText(c),
            "$00000001,$00000100,$00000002,$00000200,$00000003,$00000300,$00000004,$00000400,"
            "$00000005,$00000500,$00000006,$00000600,$00000007,$00000700,$00000008,$FF00000F");
  TColorArrayClass back(8, 2);
  ReadCustomColorsText(CustomColorsText(c), back);
  EXPECT_TRUE(back.IsEqual(&c));
  EXPECT_EQ(CustomColorsText(DefaultCustomColors()).substr(0, 20), "$00FFFFFF,$00FFFFFF,");
}

TEST(CustomColorsText, EachNumberIsReadOnItsOwn) {
  struct Case {
    std::string text;
    std::vector<TColor> first;  // the first cells in stored order
  };
  const std::string rest = ",$00000002,$00000003";
  const Case cases[] = {
      // A first number of another length spoils none of the others.
      {"$FF" + rest, {0x0000FF, 2, 3}},
      {"$00FF00FF" + rest, {0xFF00FF, 2, 3}},
      {" $0A , $0b ,$C", {0x0A, 0x0B, 0x0C}},
      {"$FF000010,255,$", {clBtnShadow, clWhite, clWhite}},
      {"$123456789,$G1,", {clWhite, clWhite, clWhite}},
      {"$1,$2", {1, 2, clWhite}},
      {"", {clWhite, clWhite, clWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TColorArrayClass grid(8, 2);
    ReadCustomColorsText(c.text, grid);
    const std::vector<TColor> stored = grid.StoredColors();
    EXPECT_EQ(std::vector<TColor>(stored.begin(), stored.begin() + 3), c.first);
    // No case lists more than three numbers, so the sixteenth cell shows the filler. New cells are
    // black, hence white proves that the reader wrote it.
    EXPECT_EQ(stored.back(), clWhite);  // numbers missing from the list
  }
  // Reading stops after 16 numbers and at the grid's end.
  std::string many;
  // The decimal counter is written after a $ and so read as hex: the sixteenth entry is "$16",
  // which gives 0x16, or 22.
  for (int i = 1; i <= 20; ++i) many += (i > 1 ? "," : "") + std::string("$") + std::to_string(i);
  TColorArrayClass big(5, 4);
  ReadCustomColorsText(many, big);
  EXPECT_EQ(big.StoredColors()[15], 0x16);
  EXPECT_EQ(big.StoredColors()[16], clBlack);
  TColorArrayClass small(2, 2);
  ReadCustomColorsText(many, small);
  EXPECT_EQ(small.StoredColors(), (std::vector<TColor>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tarv
