/*
 * Checks the controls that show and choose a colour, and a combo box with a flat frame. A colour
 * button takes its colour from a handler, a bound property or its own field; a click opens the
 * colour dialog, stores a different answer and then reports the click. The dialog is replaced by a
 * script whose answers are used up in order, so no window opens and each request can be read
 * afterwards. Looks are checked by rendering a widget with a fixed palette and comparing pixels.
 */
#include "chart/chart_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QStyledItemDelegate>

#include "chart/core/chart_colors.h"
#include "chart/core/chart_look.h"
#include "platform/color_chooser.h"
#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using testing::RenderWidget;

// The colour dialog answered by a script for one test.
struct ScriptedDialog : ScriptedColorChooser {
  // The chooser is one setting for the whole program, so the script installs itself here and takes
  // itself out on destruction. Otherwise the program would keep a pointer to a dead object.
  ScriptedDialog() { SetChartColorChooser(this); }
  ~ScriptedDialog() override { SetChartColorChooser(nullptr); }
};

TEST(ChooseColorDialog, CustomColoursLastTheRunAndTheFirstIsFixed) {
  ScriptedDialog dialog;
  // The pairs are a custom colour slot and the colour the user puts there. Slot 0 is given green
  // to show that the change does not last.
  dialog.AnswerColor(clRed, {{0, clGreen}, {1, RGBColor(1, 2, 3)}})
      .AnswerCancel()
      .AnswerColor(clBlue, {{2, clNavy}})
      .AnswerColor(clBlue);
  EXPECT_EQ(ChooseColorDialog(nullptr, clBlue), clRed);
  EXPECT_EQ(ChooseColorDialog(nullptr, clYellow), clYellow);  // cancelled
  EXPECT_EQ(ChooseColorDialog(nullptr, clWindow), clBlue);
  // The result does not matter here; this fourth run shows which custom colours the third one left
  // behind.
  ChooseColorDialog(nullptr, clWindow);
  const auto& asked = dialog.asked();
  ASSERT_EQ(asked.size(), 4u);
  for (const auto& a : asked) EXPECT_EQ(a.customColors[0], 0xC0C0C1);
  // Custom colours outlive a single dialog, so this holds while no earlier test of the same run
  // has filled slot 1.
  EXPECT_EQ(asked[0].customColors[1], clWhite);  // nothing remembered yet
  EXPECT_EQ(asked[1].customColors[1], RGBColor(1, 2, 3));
  EXPECT_EQ(asked[2].customColors[2], clWhite);  // the cancelled run left none
  EXPECT_EQ(asked[3].customColors[2], clNavy);
  EXPECT_EQ(asked[3].customColors[1], RGBColor(1, 2, 3));
  EXPECT_EQ(asked[0].color, clBlue);
  EXPECT_EQ(asked[2].color, clWindow);
  EXPECT_EQ(dialog.unexpected(), 0);
}

TEST(PickColor, TrueOnlyForADifferentColour) {
  ScriptedDialog dialog;
  dialog.AnswerColor(clRed).AnswerColor(clLime).AnswerCancel();
  TColor c = clRed;
  // The first answer equals the current red, so nothing counts as picked. Lime differs and is
  // stored, and the cancelled third run leaves it alone.
  EXPECT_FALSE(PickColor(nullptr, c));
  EXPECT_TRUE(PickColor(nullptr, c));
  EXPECT_EQ(c, clLime);
  EXPECT_FALSE(PickColor(nullptr, c));
  EXPECT_EQ(c, clLime);
}

TEST(TVuzButton, SymbolAreaAndBinding) {
  TVuzButton button;
  EXPECT_EQ(button.size(), QSize(75, 25));
  // The area is 13 wide and ends 6 before the right edge: 75 - 6 = 69 and 69 - 13 = 56. At a width
  // of 100 it moves to 81 and 94, and its height grows with the button from 12 to 20.
  EXPECT_EQ(button.GetSymbolArea(), (TRect{56, 7, 69, 19}));
  button.resize(100, 40);
  EXPECT_EQ(button.GetSymbolArea(), (TRect{81, 10, 94, 30}));
  TChartPen pen;
  // The property name is matched without regard to case. A name the object lacks still sets the
  // instance but leaves no bound property.
  button.BindProperty(&pen, "color");
  EXPECT_EQ(button.Instance(), &pen);
  ASSERT_TRUE(button.BoundProperty());
  button.BindProperty(&pen, "Colour");
  EXPECT_FALSE(button.BoundProperty());
  button.BindProperty(nullptr, "Color");  // nothing happens
  EXPECT_EQ(button.Instance(), &pen);
}

// Holds a colour button with a fixed palette, a scripted dialog that is installed for the whole
// test, and a count of the reported clicks.
class ColorButton : public ::testing::Test {
 protected:
  ColorButton() {
    button.setPalette(testing::FixedPalette());
    button.OnClick = [this] { ++clicks; };
  }
  QImage Render() { return RenderWidget(button, Qt::magenta); }
  // The middle of the symbol area lies away from its outline, so the colour read is that of the
  // sample itself.
  QColor SampleCentre(const QImage& img) const {
    const TRect a = button.GetSymbolArea();
    return img.pixelColor((a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2);
  }
  TButtonColor button;
  ScriptedDialog dialog;
  int clicks = 0;
};

TEST_F(ColorButton, SampleShowsTheColourAndNothingForNone) {
  button.SetSymbolColor(clRed);
  QImage img = Render();
  testing::SaveScreenshot(img, "chart_button_color");
  EXPECT_EQ(SampleCentre(img), QColor(255, 0, 0));
  const TRect a = button.GetSymbolArea();
  EXPECT_EQ(img.pixelColor(a.Left, a.Top), QColor(Qt::black));  // the outline
  button.setEnabled(false);
  img = Render();
  // One pixel inside the corner is the fill, which a disabled button keeps while its outline goes.
  EXPECT_EQ(img.pixelColor(a.Left + 1, a.Top + 1), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(a.Left, a.Top), QColor(Qt::black));  // no outline while disabled
  button.setEnabled(true);
  button.SetSymbolColor(clNone);
  TVuzButton plain;
  plain.setPalette(testing::FixedPalette());
  // With clNone no trace of a sample may remain, so the whole image must equal that of a plain
  // button with the same palette.
  EXPECT_EQ(Render(), RenderWidget(plain, Qt::magenta));
}

TEST_F(ColorButton, ClickStoresADifferentColourAndOnlyThenClicks) {
  TChartPen pen;
  button.BindProperty(&pen, "Color");
  dialog.AnswerColor(clBlue).AnswerColor(clBlue).AnswerCancel();
  // The pen starts black, so blue is a change: it is stored in the pen and OnClick runs once.
  button.click();
  EXPECT_EQ(pen.Color(), clBlue);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(SampleCentre(Render()), QColor(0, 0, 255));
  button.click();  // the same colour again
  EXPECT_EQ(clicks, 1);
  button.click();  // cancelled
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pen.Color(), clBlue);
  // The dialog opened on the pen's colour each time.
  ASSERT_EQ(dialog.asked().size(), 3u);
  EXPECT_EQ(dialog.asked()[0].color, clBlack);
  EXPECT_EQ(dialog.asked()[1].color, clBlue);
  EXPECT_EQ(dialog.asked()[2].color, clBlue);
}

TEST_F(ColorButton, WhereTheColourComesFrom) {
  EXPECT_EQ(button.GetSymbolColor(), clBlack);  // its own
  TVuzShadow shadow;
  shadow.SetColor(clBtnFace);
  button.BindProperty(&shadow, "Color");
  // clBtnFace is a system colour; the button returns the RGB value it stands for, while the shadow
  // keeps what it was given.
  EXPECT_EQ(button.GetSymbolColor(), ColorToRGB(clBtnFace));  // resolved
  button.SetSymbolColor(clTeal);
  // With a property bound, setting the colour writes to the bound object and leaves the button's
  // own colour black.
  EXPECT_EQ(shadow.Color(), clTeal);
  EXPECT_EQ(button.OwnColor(), clBlack);
  button.OnGetColor = [] { return clNavy; };
  EXPECT_EQ(button.GetSymbolColor(), clNavy);
  TCustomVuzGradient gradient;
  // The handler goes before a bound property, so it has to be removed for the gradient's colour to
  // show.
  button.OnGetColor = nullptr;
  button.BindProperty(&gradient, "EndColor");
  EXPECT_EQ(button.GetSymbolColor(), gradient.EndColor());
}

// The caption's ink, wherever the face is wide enough for any of it, stays
// kCaptionGap clear of the sample: at every caption length, in both languages,
// on the designed face and on wider ones.
TEST_F(ColorButton, CaptionKeepsAGapBeforeTheSample) {
  button.SetSymbolColor(clNone);  // the sample's place shows the face
  const QStringList words = {"&Color...", QString::fromUtf8("&Цвет..."), "Back&ground...",
                             QString::fromUtf8("Цвет &фона..."), QString::fromUtf8("Цвет текста легенды...")};
  int checked = 0;
  for (const QString& word : words) {
    for (int length = 1; length <= word.size(); ++length) {
      // Each caption is cut to every length from one character up, which moves the end of the text
      // across the face in small steps.
      const QString caption = word.left(length);
      button.setText(caption);
      // WidthForCaption depends on the text, so it is asked after setText and anew for each
      // caption.
      for (int width : {75, 85, 120, button.WidthForCaption()}) {
        button.resize(width, 25);
        const QImage img = Render();
        const TRect a = button.GetSymbolArea();
        const int right = a.Left - TVuzButton::kCaptionGap;
        const QRect text = button.CaptionRect();
        // The sum gives the first column after the text; QRect::right() would be one less.
        EXPECT_LE(text.left() + text.width(), right) << caption.toStdString() << " " << width;
        // Every pixel between the caption's end and the face's right border is the
        // face's colour of its row (the face is shaded top to bottom only).
        for (int y = a.Top; y < a.Bottom; ++y) {
          // The column just right of the sample area holds no ink, so it gives the plain face
          // colour of this row.
          const QColor face = img.pixelColor(a.Right, y);
          for (int x = right; x < a.Right; ++x)
            ASSERT_EQ(img.pixelColor(x, y), face)
                << "ink at " << x << "," << y << " of \"" << caption.toStdString() << "\" " << width << " wide";
        }
        // The caption shows left of the gap whenever the face has room for it.
        if (text.left() >= 2 && length > 1) {
          // A single character is left out because the first one may be the "&" that marks the
          // shortcut, which draws nothing itself.
          bool ink = false;
          for (int y = a.Top; y < a.Bottom && !ink; ++y)
            for (int x = text.left(); x < right && !ink; ++x) ink = img.pixelColor(x, y) != img.pixelColor(a.Right, y);
          EXPECT_TRUE(ink) << caption.toStdString() << " " << width;
        }
        ++checked;
      }
    }
  }
  // Guards against loops that check nothing: the five captions have 66 prefixes, which at four
  // widths makes 264 rounds.
  EXPECT_GT(checked, 100);
}

TEST(TComboFlat, ConstructionAndDropDownWidth) {
  TComboFlat combo;
  EXPECT_EQ(combo.height(), 21);
  EXPECT_EQ(combo.ItemHeight(), 13);
  EXPECT_FALSE(combo.isEditable());
  // Read before items are added, since a QComboBox selects the first item put into an empty list.
  EXPECT_EQ(combo.currentIndex(), -1);
  combo.addItems({"one", "two"});
  QStyleOptionViewItem option;
  // The delegate's size hint sets the height of a row in the list, so it has to follow ItemHeight.
  EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(), 13);
  combo.SetItemHeight(17);
  EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(), 17);
  combo.resize(120, 21);
  EXPECT_EQ(combo.DropDownWidth(), 120);
  combo.SetDropDownWidth(200);
  EXPECT_EQ(combo.DropDownWidth(), 200);
  combo.SetDropDownWidth(50);
  // The list is not narrower than the combo itself: with a width of 120 a request for 200 stands,
  // while 50 gives 120.
  EXPECT_EQ(combo.DropDownWidth(), 120);
}

TEST(TComboFlat, FlatFrameOnlyWhileTheMouseIsAway) {
  TComboFlat combo;
  combo.setPalette(testing::FixedPalette());
  combo.resize(100, 21);
  // Both system colours are resolved with the palette the combo uses, so the pixels can be
  // compared exactly.
  const QColor face = ToQColor(clBtnFace, testing::FixedPalette());
  const QColor window = ToQColor(clWindow, testing::FixedPalette());
  QImage flat = RenderWidget(combo, Qt::magenta);
  testing::SaveScreenshot(flat, "chart_combo_flat");
  // Two rings of the button face, then the button area (18 + 2 pixels wide, one
  // pixel in from top and bottom) framed in the window colour, with a line at
  // Right - 2.
  for (QPoint p : {QPoint(0, 0), QPoint(99, 20), QPoint(1, 1), QPoint(1, 19), QPoint(50, 19)}) {
    EXPECT_EQ(flat.pixelColor(p), face) << p.x() << "," << p.y();
  }
  // The button area of 18 + 2 pixels begins at 100 - 20 = 80 and reaches column 99; column 98 is
  // the line at Right - 2.
  for (QPoint p : {QPoint(80, 10), QPoint(90, 1), QPoint(90, 19), QPoint(98, 10), QPoint(99, 10)}) {
    EXPECT_EQ(flat.pixelColor(p), window) << p.x() << "," << p.y();
  }
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // sendEvent delivers at once, so the test needs neither a real mouse nor an event loop.
  QApplication::sendEvent(&combo, &enter);
  EXPECT_TRUE(combo.MouseInside());
  EXPECT_NE(RenderWidget(combo, Qt::magenta), flat);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&combo, &leave);
  EXPECT_FALSE(combo.MouseInside());
  // After the mouse has left, the image must equal the first one pixel for pixel.
  EXPECT_EQ(RenderWidget(combo, Qt::magenta), flat);
}

}  // namespace
}  // namespace tarv::chart
