/*
 * Tests the size, state and position rules of the editor controls as plain calculations, with no
 * window or drawing involved. Table cases feed font heights, button states and client sizes into
 * the functions and compare the resulting heights, frame choices and rectangles. Rectangles are
 * written as left, top, right, bottom.
 */
#include "grid/core/editor_control_rules.h"

#include <gtest/gtest.h>

namespace tarv::grid {
namespace {

TEST(EditorControlRules, MinimumHeightsFollowTheFontAndTheBorder) {
  struct Case {
    int font, system;
    bool border;
    int spin, editBtn;
  };
  // The spin edit needs the font height, a quarter of the smaller of the two heights, and 2 more;
  // a border adds 4. With 13 and 16 that is 13 + 13 / 4 + 2 = 18 in whole numbers, or 22 with the
  // border. The edit button height takes no border argument and stays at 16 in both cases.
  const Case cases[] = {
      {13, 16, false, 13 + 3 + 2, 13 + 3},  // the control's font is the smaller
      {20, 16, false, 20 + 4 + 2, 20 + 4},  // the system font is the smaller
      {13, 16, true, 13 + 3 + 2 + 4, 13 + 3},
      {3, 16, false, 3 + 0 + 2, 3},  // a quarter of a tiny font is nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpinEditMinHeight(c.font, c.system, c.border), c.spin) << c.font << " " << c.border;
    EXPECT_EQ(EditBtnMinHeight(c.font, c.system), c.editBtn) << c.font;
  }
}

TEST(EditorControlRules, SpeedButtonsChooseTheirFrameByState) {
  struct Case {
    const char* what;
    bool themed, flat, transparent, down, hot;
    bool platform;  // the spin arrows' platform button rather than the edit button
    TSpeedFrame frame;
    int themeState;
    bool sunken, fill, pushed;
  };
  using F = TSpeedFrame;
  const Case cases[] = {
      {"themed idle", true, false, false, false, false, false, F::Theme, 1, false, false, false},
      {"themed hot", true, true, false, false, true, false, F::Theme, 2, false, false, false},
      {"themed down beats hot", true, false, false, true, true, false, F::Theme, 3, false, false, false},
      {"flat idle raised", false, true, false, false, false, false, F::Edge, 1, false, true, false},
      {"flat down sunken", false, true, false, true, false, false, F::Edge, 1, true, true, false},
      {"push frame", false, false, false, false, true, false, F::PushFrame, 1, false, true, false},
      {"push frame down", false, false, false, true, false, false, F::PushFrame, 1, false, true, true},
      {"arrow raised", false, false, false, false, false, true, F::PushFrame, 1, false, true, false},
      {"arrow pushed", false, false, false, true, false, true, F::PushFrame, 1, false, true, true},
      {"flat arrow idle has no frame", false, true, false, false, false, true, F::None, 1, false, true, false},
      {"flat arrow hot", false, true, false, false, true, true, F::Edge, 1, false, true, false},
      {"flat arrow down", false, true, false, true, true, true, F::Edge, 1, true, true, false},
      {"transparent flat arrow fills nothing", false, true, true, false, false, true, F::None, 1, false, false,
       false},
      {"transparent flat arrow down", false, true, true, true, false, true, F::Edge, 1, true, false, false},
      {"transparent alone is not flat", false, false, true, false, false, true, F::PushFrame, 1, false, true,
       false},
  };
  for (const Case& c : cases) {
    // The two functions look at different states: the platform one ignores the themed column of
    // the table, the other one the transparent column. A value set in a column that the chosen
    // function does not receive has no effect on the case.
    const TSpeedButtonLook look = c.platform ? PlatformSpeedButtonLook(c.flat, c.transparent, c.down, c.hot)
                                             : ExtSpeedButtonLook(c.themed, c.flat, c.down, c.hot);
    EXPECT_EQ(look.Frame, c.frame) << c.what;
    // ThemeState is compared for themed frames and Sunken for edge frames alone; in the other rows
    // of the table these columns are mere fillers and promise nothing about the result.
    if (c.frame == F::Theme) {
      EXPECT_EQ(look.ThemeState, c.themeState) << c.what;
    }
    if (c.frame == F::Edge) {
      EXPECT_EQ(look.Sunken, c.sunken) << c.what;
    }
    EXPECT_EQ(look.FillFace, c.fill) << c.what;
    EXPECT_EQ(look.Pushed, c.pushed) << c.what;
  }
}

TEST(EditorControlRules, GlyphsCentreWhereSmallerAndMoveWhenDown) {
  struct Case {
    TRect client;
    int gw, gh;
    bool down;
    TRect place;
  };
  // Each axis is centred by itself: (15 - 7) / 2 = 4 across and (12 - 4) / 2 = 4 down, plus one
  // pixel both ways while pressed. A glyph that is too wide keeps its full width and runs past the
  // client area. In the last case the area starts at 11, so the top is 11 + (13 - 4) / 2 = 15.
  const Case cases[] = {
      {{0, 0, 15, 12}, 7, 4, false, {4, 4, 11, 8}},
      {{0, 0, 15, 12}, 7, 4, true, {5, 5, 12, 9}},
      {{0, 0, 15, 12}, 20, 4, false, {0, 4, 20, 8}},   // too wide: at the left
      {{0, 0, 15, 12}, 7, 12, false, {4, 0, 11, 12}},  // as high: at the top
      {{0, 11, 15, 24}, 7, 4, false, {4, 15, 11, 19}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedGlyphPlace(c.client, c.gw, c.gh, c.down), c.place) << c.gw << "x" << c.gh << " " << c.down;
  }
  EXPECT_EQ(SpeedCaptionOrigin(false), (TPointXY{2, 2}));
  // The caption shifts by the same one pixel as the glyph, so both move together when pressed.
  EXPECT_EQ(SpeedCaptionOrigin(true), (TPointXY{3, 3}));
  EXPECT_EQ(SpinThemePart(TArrowDirection::Up), 1);
  EXPECT_EQ(SpinThemePart(TArrowDirection::Down), 2);
  EXPECT_EQ(SpinThemePart(TArrowDirection::Right), 3);
  EXPECT_EQ(SpinThemePart(TArrowDirection::Left), 4);
}

TEST(EditorControlRules, TheUnicodeComboButtonSitsOnePixelInAndIsFilledWhileIdle) {
  // A control of 100 x 22 with a button area of 20.
  EXPECT_EQ(UniComboButtonRect(100, 22, 20), (TRect{81, 1, 99, 21}));
  struct Case {
    bool active, dropped;
    bool edge, flat;
    TRect rect;
  };
  const Case cases[] = {
      {true, false, true, false, {80, 2, 98, 20}},
      {true, true, true, true, {80, 2, 98, 20}},
      {false, false, false, false, {80, 3, 97, 19}},
      {false, true, false, false, {80, 3, 97, 19}},
  };
  for (const Case& c : cases) {
    // The left side stays at 100 - 20 = 80 throughout. An active control leaves 2 pixels at the
    // other sides, giving 98 and 20; an idle one leaves 3, giving 97 and 19. Being dropped
    // flattens the edge of an active control and changes nothing on an idle one.
    const TUniComboButtonBorder b = UniComboButtonBorder(100, 22, 20, c.active, c.dropped);
    EXPECT_EQ(b.DrawEdge, c.edge) << c.active << c.dropped;
    EXPECT_EQ(b.FlatEdge, c.flat) << c.active << c.dropped;
    EXPECT_EQ(b.Rect, c.rect) << c.active << c.dropped;
  }
}

}  // namespace
}  // namespace tarv::grid
