/*
 * Checks the gradient editor's rules and the gallery's grid arithmetic. The gradient tests set up
 * a TVuzGradient, apply a numbered theme or ask which controls are enabled, and read the result
 * back from the object or the returned struct. The gallery tests need no object: cell size, cell
 * rectangle, row count and key movement are computed from plain numbers. The cell size found first
 * is passed on to the rectangle function.
 */
#include <gtest/gtest.h>

#include "chart_editors/core/gallery_geometry.h"
#include "chart_editors/core/gradient_rules.h"

namespace tarv::chart {
namespace {

TEST(GradientThemes, HotSwitchesTheMiddleOffAndKeepsVisibleAndTheRadialOffsets) {
  TVuzGradient g;
  g.SetVisible(true);
  // The values set here differ from what the theme brings, so the checks below can tell a replaced
  // setting from a kept one, such as a balance of 70 that becomes 50.
  g.SetMidColor(0x123456);
  g.SetRadialX(30);
  g.SetRadialY(-40);
  g.SetBalance(70);
  g.SetDirection(gdRadial);
  ApplyGradientTheme(g, 2);
  EXPECT_EQ(GradientThemes()[2].name, "Hot");
  EXPECT_FALSE(g.HasMiddle());
  EXPECT_EQ(g.GetMidColor(), clNone);
  EXPECT_EQ(g.StartColor(), 0x0000FFu);
  EXPECT_EQ(g.EndColor(), 0x00FFFFu);
  EXPECT_EQ(g.Direction(), gdTopBottom);
  EXPECT_EQ(g.Balance(), 50);
  EXPECT_TRUE(g.Visible());
  EXPECT_EQ(g.RadialX(), 30);
  EXPECT_EQ(g.RadialY(), -40);
}

TEST(GradientThemes, FarmAndSpaceTakeTheirDirectionBalanceAndMiddle) {
  struct Case {
    int number;
    std::string_view name;
    TColor start, middle, end;
    TGradientDirection direction;
    int balance;
  };
  for (const Case& c : {Case{4, "Farm", 0x006AD5, 0xFFFFFF, 0x0062C4, gdBottomTop, 4},
                        Case{7, "Space", 0xA50320, 0x800040, 0xFFFFFF, gdFromTopLeft, 50},
                        Case{16, "Clear day", 0xFFF3EA, 0xE0E6E9, 0xCEDBFF, gdTopBottom, 50}}) {
    TVuzGradient g;
    ApplyGradientTheme(g, c.number);
    EXPECT_EQ(GradientThemes()[static_cast<std::size_t>(c.number)].name, c.name);
    EXPECT_EQ(g.StartColor(), c.start) << c.name;
    EXPECT_TRUE(g.HasMiddle()) << c.name;
    EXPECT_EQ(g.GetMidColor(), c.middle) << c.name;
    EXPECT_EQ(g.EndColor(), c.end) << c.name;
    EXPECT_EQ(g.Direction(), c.direction) << c.name;
    EXPECT_EQ(g.Balance(), c.balance) << c.name;
  }
  TVuzGradient g;
  int notified = 0;
  g.SetOnChange([&](TPersistent&) { ++notified; });
  // Theme 16 is applied above, so 17 and -1 try the numbers outside the list. Both leave the
  // gradient untouched, and no change is notified.
  ApplyGradientTheme(g, 17);
  ApplyGradientTheme(g, -1);
  EXPECT_EQ(notified, 0);
}

TEST(GradientStates, VisibilityNoEndAndDirectionDecideTheControls) {
  struct Case {
    bool visible, noEnd;
    TGradientDirection direction;
    bool on, middle, radial;
  };
  // The controls are on when the gradient is visible or noEnd is set. The middle colour is off for
  // the radial, centre and corner directions, but the last row shows that noEnd keeps it on even
  // for radial. The radial controls need the radial direction.
  const Case cases[] = {
      {true, false, gdTopBottom, true, true, false},
      {true, false, gdRadial, true, false, true},
      {true, false, gdFromCenter, true, false, false},
      {true, false, gdFromTopLeft, true, false, false},
      {true, false, gdFromBottomLeft, true, false, false},
      {true, false, gdDiagonalDown, true, true, false},
      {false, false, gdTopBottom, false, false, false},
      {false, true, gdTopBottom, true, true, false},
      {false, true, gdRadial, true, true, true},
  };
  for (const Case& c : cases) {
    TVuzGradient g;
    g.SetVisible(c.visible);
    g.SetDirection(c.direction);
    const GradientControlStates s = GradientStatesFor(g, c.noEnd);
    EXPECT_EQ(s.on, c.on) << int(c.direction) << c.visible << c.noEnd;
    EXPECT_EQ(s.middle, c.middle) << int(c.direction) << c.visible << c.noEnd;
    EXPECT_EQ(s.radial, c.radial) << int(c.direction) << c.visible << c.noEnd;
  }
  EXPECT_EQ(GradientDirectionName(0), "Top Bottom");
  EXPECT_EQ(GradientDirectionName(9), "Diagonal Down");
  // A number past the last direction gives an empty name.
  EXPECT_EQ(GradientDirectionName(10), "");
}

TEST(GalleryGeometry, CellsOfA402By302PanelWithAFrameOfTwo) {
  // The frame is taken off once before dividing: (402 - 2) / 4 = 100 and (302 - 2) / 3 = 100.
  const GalleryCellSize cell = GalleryCellSizeOf(402, 302, 2, 4, 3);
  EXPECT_EQ(cell.width, 100);
  EXPECT_EQ(cell.height, 100);
  // Cell 5 of a grid with 4 columns is in column 1 of row 1, so it starts at 2 + 100 = 102. Right
  // and Bottom are the last pixel inside the cell, 102 + 100 - 1 = 201.
  const TRect five = GalleryCellRect(5, 4, cell, 2, 402, 302);
  EXPECT_EQ(five.Left, 102);
  EXPECT_EQ(five.Top, 102);
  EXPECT_EQ(five.Right, 201);
  EXPECT_EQ(five.Bottom, 201);
  const TRect first = GalleryCellRect(0, 4, cell, 2, 402, 302);
  EXPECT_EQ(first.Left, 2);
  EXPECT_EQ(first.Right, 101);
  // Without columns or rows the size is 0 instead of a division by zero.
  EXPECT_EQ(GalleryCellSizeOf(402, 302, 2, 0, 3).width, 0);
  EXPECT_EQ(GalleryCellSizeOf(402, 302, 2, 4, 0).height, 0);
  // A cell never reaches beyond the panel less its frame.
  const TRect wide = GalleryCellRect(0, 1, {500, 500}, 2, 402, 302);
  // The cell asks for 500 by 500 but is cut to the 400 by 300 left inside the panel.
  EXPECT_EQ(wide.Right, 2 + 400 - 1);
  EXPECT_EQ(wide.Bottom, 2 + 300 - 1);
}

TEST(GalleryGeometry, RowsOfAPageGrowOnlyWhenTheGridIsShort) {
  // The arguments are items, rows and columns. Nine items fit into 3 * 4 = 12 cells, 13 need a
  // fourth row, and 5 still keep all three rows.
  EXPECT_EQ(GalleryRowsFor(9, 3, 4), 3);
  EXPECT_EQ(GalleryRowsFor(13, 3, 4), 4);
  EXPECT_EQ(GalleryRowsFor(5, 3, 4), 3);
}

TEST(GalleryGeometry, KeysStopAtTheEdgesAndBesideTheLastCell) {
  struct Case {
    int selected;
    GalleryKey key;
    int count;
    int expected;
  };
  // An answer of -1 means that the key leads nowhere. Left and Right move by 1, Up and Down by the
  // 4 columns, so Down from 5 gives 9. With 10 items, Right from 9 would reach cell 10, which does
  // not exist.
  const Case cases[] = {
      {5, GalleryKey::Right, 12, 6},  {5, GalleryKey::Left, 12, 4},
      {5, GalleryKey::Up, 12, 1},     {5, GalleryKey::Down, 12, 9},
      {3, GalleryKey::Right, 12, -1},  // last column: no wrap to the next row
      {9, GalleryKey::Down, 12, -1},   // last row
      {4, GalleryKey::Left, 12, -1},   {2, GalleryKey::Up, 12, -1},
      {9, GalleryKey::Right, 10, -1},  // beside the last cell
      {-1, GalleryKey::Right, 12, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GalleryCellAfterKey(c.selected, c.key, 4, 3, c.count), c.expected)
        << c.selected << " " << int(c.key);
  }
}

}  // namespace
}  // namespace tarv::chart
