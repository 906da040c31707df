// The editors' small controls drawn: least heights, speed-button frames by state,
// glyph and caption offsets, flat and transparent spin arrows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "grid/core/editor_control_rules.h"
#include "grid/esg_edit_btn.h"
#include "grid/esg_spin_edit.h"
#include "grid/ext_string_grid.h"
#include "grid/grid_special_editors.h"
#include "grid/uni_flat_combo.h"
#include "shown_grid.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

// Renders start from this colour, so a pixel that still has it was painted by nothing. The other
// constants are the colours the controls are expected to draw with under testing::FixedPalette().
const QColor kUnpainted(0xFF, 0x00, 0xFF);
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x40, 0x40, 0x40);
const QColor kInk(0x10, 0x10, 0x10);

// rgb() drops the alpha and reports the colour as opaque, so both sides of a comparison must go
// through rgb().
QRgb At(const QImage& img, int x, int y) { return img.pixelColor(x, y).rgb(); }

// The box of the pixels in `color`.
QRect BoxOf(const QImage& img, QColor color) {
  // A default QRect is null, and uniting it with a rectangle gives that rectangle. An image
  // without the colour therefore returns an empty box, which callers test with isEmpty().
  QRect box;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (img.pixelColor(x, y).rgb() == color.rgb()) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// Sends the enter or leave event straight to the widget, so the hot state depends neither on the
// real cursor nor on the event loop. The state lasts until the opposite event, so a test that
// needs a certain state has to set it itself.
void Hover(QWidget& w, bool in) {
  if (in) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), w.mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(&w, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
  }
}

// The least heights depend on the application font as well as on the control's own font, so this
// one is measured apart from the fixed font.
int SystemTextHeight() { return QFontMetrics(QApplication::font()).height(); }

TEST(EditorControlHeights, AResizeBelowTheLeastHeightTakesIt) {
  TEsgSpinEdit spin;
  TEsgEditBtn edit;
  spin.setFont(testing::FixedFont());
  edit.setFont(testing::FixedFont());
  spin.show();
  edit.show();
  const int t = QFontMetrics(testing::FixedFont()).height();
  EXPECT_EQ(spin.MinHeight(), SpinEditMinHeight(t, SystemTextHeight(), true));
  EXPECT_EQ(edit.MinHeight(), EditBtnMinHeight(t, SystemTextHeight()));
  // The casts give both list elements one type; without them the braced list has no common type to
  // loop over.
  for (QWidget* w : {static_cast<QWidget*>(&spin), static_cast<QWidget*>(&edit)}) {
    w->resize(90, 4);
    // The height is read after pending events have run, so a correction made during event handling
    // counts too.
    QApplication::processEvents();
    EXPECT_EQ(w->height(), w == &spin ? spin.MinHeight() : edit.MinHeight()) << w->metaObject()->className();
    // The least size applies to the height alone; the requested width must survive the correction.
    EXPECT_EQ(w->width(), 90);
    w->resize(90, 40);
    QApplication::processEvents();
    EXPECT_EQ(w->height(), 40) << "a taller size stays";
  }
  const int framed = spin.MinHeight();
  spin.setFrame(false);
  // Read without another resize: MinHeight() must answer for the current frame setting, not for
  // the one the control was last sized with.
  EXPECT_EQ(spin.MinHeight(), framed - 4) << "no border, no border heights";
  // The buttons follow the height the control took.
  spin.resize(90, 4);
  QApplication::processEvents();
  EXPECT_EQ(spin.Button()->height(), spin.height());
}

// The edit button part alone, drawn with the fixed palette.
class EditButtonLook : public ::testing::Test {
 protected:
  EditButtonLook() : part(nullptr) {
    part.setPalette(testing::FixedPalette());
    part.setFont(testing::FixedFont());
    // At 18 x 18 the sampled points are the first pixel (0, 0), the last pixel (17, 17) and the
    // middle (9, 9).
    part.resize(18, 18);
    part.show();
    QApplication::processEvents();
  }
  TExtSpeedButton& Button() { return *part.Button(); }
  QImage Render() { return testing::RenderWidget(Button(), kUnpainted); }
  TEsgEditButton part;
};

TEST_F(EditButtonLook, FramesFollowFlatAndDown) {
  struct Case {
    const char* what;
    bool flat, down;
    QColor topLeft, bottomRight, inside;
  };
  // Pressing swaps the light and dark corners. Flat frames use the softer shadow colour where push
  // frames use the dark shadow.
  const Case cases[] = {
      {"push frame", false, false, kHighlight, kDarkShadow, kFace},
      {"pushed frame", false, true, kDarkShadow, kHighlight, kFace},
      {"flat: raised inner edge", true, false, kHighlight, kShadow, kFace},
      {"flat down: sunken outer edge", true, true, kShadow, kHighlight, kFace},
  };
  for (const Case& c : cases) {
    part.SetFlat(c.flat);
    // setDown() sets the pressed look without a mouse press, so no pressed or clicked signal is
    // emitted while drawing is tested.
    Button().setDown(c.down);
    const QImage img = Render();
    EXPECT_EQ(At(img, 0, 0), c.topLeft.rgb()) << c.what;
    EXPECT_EQ(At(img, 17, 17), c.bottomRight.rgb()) << c.what;
    EXPECT_EQ(At(img, 9, 9), c.inside.rgb()) << c.what;
    if (c.flat) {
      EXPECT_EQ(At(img, 1, 1), kFace.rgb()) << c.what << ": one ring only";
    }
  }
}

TEST_F(EditButtonLook, TheGlyphCentresAndTheCaptionStartsAtTwoBothMovingWhenDown) {
  QPixmap glyph(4, 4);
  glyph.fill(Qt::red);
  Button().SetGlyph(glyph);
  QImage img = Render();
  // A 4 x 4 glyph in an 18 x 18 button starts at (18 - 4) / 2 = 7 both ways; pressed, it starts at
  // 8.
  EXPECT_EQ(BoxOf(img, Qt::red), QRect(7, 7, 4, 4));
  Button().setDown(true);
  img = Render();
  EXPECT_EQ(BoxOf(img, Qt::red), QRect(8, 8, 4, 4));

  Button().SetGlyph(QPixmap());
  Button().setText("W");
  // The button is still down from the glyph check and must be released before the resting position
  // is measured.
  Button().setDown(false);
  const QRect up = BoxOf(Render(), kInk);
  ASSERT_FALSE(up.isEmpty());
  // These are lower limits, not exact positions, because a letter may have blank space in its cell
  // before its first inked pixel.
  EXPECT_GE(up.left(), 2);
  EXPECT_GE(up.top(), 2);
  Button().setDown(true);
  EXPECT_EQ(BoxOf(Render(), kInk), up.translated(1, 1));
}

// The spin arrows, a vertical pair of 15 x 24.
class SpinArrowLook : public ::testing::Test {
 protected:
  SpinArrowLook() {
    spin.setPalette(testing::FixedPalette());
    spin.resize(80, 30);
    spin.show();
    // The pair gets its size directly, apart from the 80 x 30 of the spin, so that the pixel
    // positions in the tests are known.
    pair().resize(15, 24);
    QApplication::processEvents();
  }
  TEsgSpinButton& pair() { return *spin.Button(); }
  TExtTimerSpeedButton& up() { return *pair().UpButton(); }
  TEsgSpinEdit spin;
};

TEST_F(SpinArrowLook, FlatAndTransparentArrowsFrameOnlyWhenHotOrDown) {
  struct Case {
    const char* what;
    bool flat, transparent, hot, down;
    QColor topLeft, bottomRight;
  };
  // In the transparent rows kUnpainted stands where the flat rows have the face, which tells a
  // button that fills its background from one that leaves it alone.
  const Case cases[] = {
      {"push frame", false, false, false, false, kHighlight, kDarkShadow},
      {"pushed", false, false, false, true, kDarkShadow, kHighlight},
      {"flat idle: face, no frame", true, false, false, false, kFace, kFace},
      {"flat hot: raised inner edge", true, false, true, false, kHighlight, kShadow},
      {"flat down: sunken outer edge", true, false, true, true, kShadow, kHighlight},
      {"transparent idle: nothing painted", true, true, false, false, kUnpainted, kUnpainted},
      {"transparent hot: the edge alone", true, true, true, false, kHighlight, kShadow},
  };
  for (const Case& c : cases) {
    // Every row sets all four states again, so nothing carries over from the row before. The
    // setters are called on the spin and must reach both arrows: the lower one is checked by its
    // fields, the upper one by its pixels.
    spin.SetSpinFlat(c.flat);
    spin.SetSpinTransparent(c.transparent);
    EXPECT_EQ(pair().DownButton()->Flat, c.flat) << "both buttons";
    EXPECT_EQ(pair().DownButton()->Transparent, c.transparent) << "both buttons";
    Hover(up(), c.hot);
    up().setDown(c.down);
    const QImage img = testing::RenderWidget(up(), kUnpainted);
    EXPECT_EQ(At(img, 0, 0), c.topLeft.rgb()) << c.what;
    EXPECT_EQ(At(img, img.width() - 1, img.height() - 1), c.bottomRight.rgb()) << c.what;
    // The glyph is there in every state, one pixel further while down.
    const QRect glyph = testing::InkBox(img, c.transparent ? kUnpainted : kFace) & QRect(2, 2, 11, 8);
    EXPECT_FALSE(glyph.isEmpty()) << c.what;
  }
}

TEST_F(SpinArrowLook, TheUpGlyphMovesOnePixelWhileDown) {
  spin.SetSpinFlat(true);
  spin.SetSpinTransparent(true);
  const QImage idle = testing::RenderWidget(up(), kUnpainted);
  up().setDown(true);
  const QImage down = testing::RenderWidget(up(), kUnpainted);
  // Inside the edges, the glyph's pixels alone differ from the unpainted colour.
  const QRect inner(1, 1, idle.width() - 2, idle.height() - 2);
  // Cutting off the outer pixel ring removes the edge drawn while down, which would otherwise
  // widen the second box. Both images are cut alike, so the offset between the boxes is still the
  // glyph's own movement.
  const QRect a = testing::InkBox(idle.copy(inner), kUnpainted);
  const QRect b = testing::InkBox(down.copy(inner), kUnpainted);
  ASSERT_FALSE(a.isEmpty());
  EXPECT_EQ(b, a.translated(1, 1));
}

TEST_F(SpinArrowLook, SidewaysArrowsAreScrollArrowFramesPointingTheirWay) {
  spin.SetDirection(spHorizontal);
  pair().resize(20, 16);
  QApplication::processEvents();
  TExtTimerSpeedButton& left = *pair().DownButton();
  TExtTimerSpeedButton& right = *pair().UpButton();
  ASSERT_EQ(left.ButtonDirection, TExtTimerSpeedButton::bdLeft);
  const QImage l = testing::RenderWidget(left, kUnpainted);
  EXPECT_EQ(At(l, 0, 0), kHighlight.rgb());
  const QRect arrow = BoxOf(l, kInk);
  // With fewer than two columns the tip and the base would be the same column and the counts below
  // would prove nothing.
  ASSERT_GE(arrow.width(), 2);
  // The tip is one pixel at the pointing side; the base is the arrow's full height.
  const auto column = [](const QImage& img, int x, const QRect& box) {
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) n += img.pixelColor(x, y) == kInk ? 1 : 0;
    return n;
  };
  // The left arrow has its tip in its leftmost column; the right arrow is checked at its rightmost
  // column instead.
  EXPECT_EQ(column(l, arrow.left(), arrow), 1);
  EXPECT_EQ(column(l, arrow.right(), arrow), arrow.height());
  const QImage r = testing::RenderWidget(right, kUnpainted);
  const QRect rightArrow = BoxOf(r, kInk);
  EXPECT_EQ(column(r, rightArrow.right(), rightArrow), 1);

  left.setDown(true);
  const QImage pushed = testing::RenderWidget(left, kUnpainted);
  EXPECT_EQ(At(pushed, 0, 0), kDarkShadow.rgb());
  EXPECT_EQ(BoxOf(pushed, kInk), arrow.translated(1, 1));
  // Released first, so that the flat frame is sampled in the resting state.
  left.setDown(false);
  spin.SetSpinFlat(true);
  const QImage flat = testing::RenderWidget(left, kUnpainted);
  EXPECT_EQ(At(flat, 0, 0), kShadow.rgb()) << "the flat frame is one colour";
  EXPECT_EQ(At(flat, flat.width() - 1, flat.height() - 1), kShadow.rgb());
}


TEST(DatePickerLook, TwoRingsInTheWindowColourCoverTheBorder) {
  TExtStringGrid g;
  g.resize(300, 200);
  g.show();
  TGridDatePicker& picker = *g.SpecialEditors().DatePicker();
  QPalette palette = testing::FixedPalette();
  // This colour differs from the shared constants, so a match in the rings can't come from a frame
  // or face colour.
  const QColor window(0xF0, 0xFF, 0xE0);
  palette.setColor(QPalette::Base, window);
  picker.setPalette(palette);
  picker.setFrame(true);  // a border the rings must hide
  picker.setEnabled(true);
  picker.setGeometry(10, 10, 120, 24);
  picker.show();
  QApplication::processEvents();
  // With its children: the rings lie over the picker's edit field too.
  QImage img = testing::Canvas(picker.width(), picker.height(), kUnpainted);
  // DrawChildren alone leaves out the window background that render() would fill by default, so a
  // pixel that no drawing covers stays kUnpainted and counts as a miss.
  picker.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  int off = 0;
  int third = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // The distance to the nearest side numbers the rings from 0. In a 120 x 24 picker, (5, 1)
      // gives min(5, 1, 114, 22) = 1 and belongs to the second ring, while (60, 2) gives 2 and
      // lies inside both.
      const int ring = std::min({x, y, img.width() - 1 - x, img.height() - 1 - y});
      if (ring < 2) off += At(img, x, y) == window.rgb() ? 0 : 1;
      if (ring == 2) third += At(img, x, y) == window.rgb() ? 0 : 1;
    }
  }
  EXPECT_EQ(off, 0) << "the two outer rings are the window colour";
  EXPECT_GT(third, 0) << "inside them the picker's own drawing shows";
}


// A flat Unicode combo of 100 x 22 with a button area of 20: its button border is
// the rectangle (80, 2, 98, 20).
class UniComboLook : public ::testing::Test {
 protected:
  UniComboLook() {
    combo.setPalette(testing::FixedPalette());
    // The button area begins at 100 - 20 = 80, which is the left side of the border the tests
    // sample.
    combo.SetButtonWidth(20);
    combo.resize(100, 22);
    combo.show();
    QApplication::processEvents();
  }
  QImage Render() { return testing::RenderWidget(combo, kUnpainted); }
  TESGUniComboBox combo;
};

TEST_F(UniComboLook, TheButtonBorderIsAnEdgeWhileActiveAndAPlainFaceWhileIdle) {
  const QColor light(0xE0, 0xE0, 0xE0);
  struct Case {
    const char* what;
    bool active, etched, dropped, themed;
    QColor topLeft, bottomRight;
  };
  const Case cases[] = {
      {"raised", true, false, false, false, light, kDarkShadow},
      {"etched", true, true, false, false, kShadow, kHighlight},
      {"flat while the list is down", true, false, true, false, kShadow, kShadow},
      {"themed too", true, false, false, true, light, kDarkShadow},
  };
  for (const Case& c : cases) {
    combo.SetEtched(c.etched);
    combo.IsWinXP = c.themed;
    Hover(combo, c.active);
    if (c.dropped) combo.SetDroppedDown(true);
    const QImage img = Render();
    // The list is closed before the checks, so the next row starts with it up again whatever the
    // checks report.
    if (c.dropped) combo.SetDroppedDown(false);
    EXPECT_EQ(At(img, 80, 2), c.topLeft.rgb()) << c.what;
    // The right and bottom of the border rectangle are exclusive, so (98, 20) makes (97, 19) its
    // last pixel.
    EXPECT_EQ(At(img, 97, 19), c.bottomRight.rgb()) << c.what;
    if (!c.themed) {
      // The copy covers x 82 to 95 and y 4 to 17, which lies within the border, so edge pixels
      // can't pass for the arrow.
      EXPECT_FALSE(BoxOf(img.copy(82, 4, 14, 14), kInk).isEmpty()) << c.what << ": the arrow shows";
    }
  }
  for (bool themed : {false, true}) {
    combo.IsWinXP = themed;
    Hover(combo, false);
    combo.clearFocus();
    // Focus may sit on another widget, such as an inner edit field, which clearFocus() on the
    // combo doesn't reach. The assertion then confirms that the combo really is idle before it is
    // drawn.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    ASSERT_FALSE(combo.IsActive());
    // The rectangle's right and bottom are exclusive, so the copy takes 97 - 80 = 17 by 19 - 3 =
    // 16 pixels.
    const QImage idle = Render();
    // (80, 3, 97, 19) filled with the face hides the arrow.
    EXPECT_EQ(testing::InkBox(idle.copy(80, 3, 17, 16), kFace), QRect()) << themed;
  }
}

TEST(UniCombo, ItemsAreCopiedAsWideStringsAndTheTextIsWide) {
  TESGUniComboBox combo;
  TWideStrings items;
  items.Add(QStringLiteral("Äpfel"));
  items.Add(QStringLiteral("Жук"));
  combo.SetItems(items);
  items.Add(QStringLiteral("later"));
  EXPECT_EQ(combo.count(), 2) << "a copy, not the list itself";
  // The lower-case word finds the capitalised item at index 1, so case folding must work beyond
  // ASCII.
  EXPECT_EQ(combo.Items().IndexOf(QStringLiteral("жук")), 1);
  // This text matches no item, so it has to be kept as typed text; after the style change below,
  // the text picks an item instead.
  combo.SetWideText(u"Ω€");
  EXPECT_EQ(combo.WideText(), u"Ω€");
  combo.SetStyle(csDropDownList);
  combo.SetWideText(u"äPFEL");
  EXPECT_EQ(combo.currentIndex(), 0) << "the item of that text, case ignored";
}


class ThemedEditors : public fixtures::Editing {
 protected:
  QWidget* OpenAs(TEditorType type) {
    // The type is captured by value because the callback is kept after OpenAs() returns. It must
    // be in place before Open(), and it answers the same type for every cell.
    editorType = [type](int, int, TEditorType& t) { t = type; };
    Open(1, 1);
    return g->SpecialEditors().Editor(type);
  }
  // Clicking another cell leaves (1, 1), so the next OpenAs() opens its editor anew under the
  // current settings.
  void Close() { ClickCell(2, 2); }
};

TEST_F(ThemedEditors, TheGridPassesItsThemeToTheSpinAndItsThemeAndLookToTheUnicodeCombo) {
  for (bool themed : {false, true}) {
    for (TGridLook look : {glStandard, glClassic, glSoft, glXP}) {
      g->IsWinXP = themed;
      g->Look = look;
      // The expected flatness comes from the look alone, so the eight combinations also show that
      // the theme flag doesn't change it.
      const bool flat = look == glSoft || look == glXP;
      // The cast is unchecked, so the class named here must be the one the grid uses for the
      // requested editor type.
      auto* spin = static_cast<TGridSpin*>(OpenAs(edSpinEdit));
      ASSERT_TRUE(spin->isVisible());
      EXPECT_EQ(spin->Button()->UpButton()->IsWinXP, themed);
      EXPECT_EQ(spin->Button()->DownButton()->IsWinXP, themed);
      Close();
      auto* combo = static_cast<TGridUniCombo*>(OpenAs(edUniComboList));
      ASSERT_TRUE(combo->isVisible());
      EXPECT_EQ(combo->IsWinXP, themed);
      EXPECT_EQ(combo->Flat(), flat) << look;
      EXPECT_EQ(combo->Etched(), flat) << look;
      Close();
    }
  }
}

}  // namespace
}  // namespace tarv::grid
