/*
 * Checks how a caption label lays out and paints its text, frame and background, mostly by
 * rendering it into an image and reading the pixels. The fixture gives the label a fixed font and
 * palette, so positions and colours can be stated as exact numbers. Where text placement is
 * tested, a second label copied from the first is top-aligned with a margin worked out by hand,
 * and both pictures must be equal. The accelerator test differs: it needs a real, active window,
 * since keyboard focus is what it reads.
 */
#include "widgets/super_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedFont;
using testing::FixedPalette;
using testing::InkBox;
using testing::Picture;
using Rows = std::vector<std::string>;

// Handed to RenderWidget for each picture; a pixel still in this colour is one the label did not
// paint, which is how the transparent case is recognised.
const QColor kUnpainted(255, 0, 255);

// A label as the settings dialogs carry them: 160 x 33, framed, etched, centred.
void MakeDialogLabel(TabcSuperLabel& label) {
  label.resize(160, 33);
  label.SetBorderStyle(bsSingle);
  label.SetCtl3D(true);
  label.SetTopMargin(2);
  label.SetVerticalAlignment(vaCenter);
}

class SuperLabel : public ::testing::Test {
 protected:
  SuperLabel() {
    label_.setPalette(FixedPalette());
    label_.setFont(FixedFont());
    label_.SetColor(clInfoBk);  // a background no frame or text colour has
  }
  QImage Render(TabcSuperLabel& label) { return testing::RenderWidget(label, kUnpainted); }
  QImage Render() { return Render(label_); }
  // A second label with the same look, for pictures that must come out equal.
  void Copy(TabcSuperLabel& other) {
    // Top margin, vertical alignment, border colour and ShowAccelChar are not copied; callers rely
    // on that to place or spell the same text in another way. The caption is copied, so a
    // different one must be set after this call.
    other.setPalette(FixedPalette());
    other.setFont(FixedFont());
    other.SetColor(label_.Color());
    other.resize(label_.size());
    other.SetBorderStyle(label_.BorderStyle());
    other.SetCtl3D(label_.Ctl3D());
    other.SetWordWrap(label_.WordWrap());
    other.SetLeftMargin(label_.LeftMargin());
    other.SetRightMargin(label_.RightMargin());
    other.SetBottomMargin(label_.BottomMargin());
    other.SetCaption(label_.Caption());
  }
  // The palette's value for clInfoBk, the colour set in the constructor. The two must change
  // together, or the ink searches would take the background for text.
  QColor Background() const { return FixedPalette().color(QPalette::ToolTipBase); }

  TabcSuperLabel label_;
  QFontMetrics fm_{FixedFont()};
};

TEST_F(SuperLabel, StartsSmallAndPlain) {
  TabcSuperLabel label;
  EXPECT_EQ(label.size(), QSize(100, 25));
  EXPECT_EQ(label.TopMargin(), 2);
  EXPECT_EQ(label.LeftMargin(), 0);
  EXPECT_EQ(label.VerticalAlignment(), vaTop);
  EXPECT_EQ(label.BorderStyle(), bsNone);
  EXPECT_TRUE(label.Ctl3D());
  EXPECT_EQ(label.BorderColor(), clWindowFrame);
  EXPECT_FALSE(label.WordWrap());
  EXPECT_TRUE(label.ShowAccelChar());
  EXPECT_TRUE(label.ParentColor());
  EXPECT_EQ(label.Color(), clWindow);
}

TEST_F(SuperLabel, TextBandLiesInsideBorderAndMargins) {
  struct Case {
    TBorderStyle border;
    bool ctl3d;
    int top, left, right, bottom;
    TRect band;
  };
  // Each edge is the frame (2 etched, 1 plain, 0 none) plus its margin. In the fourth case left is
  // 2 + 5 = 7, top 2 + 0 = 2, right 160 - 2 - 7 = 151, bottom 33 - 2 - 3 = 28. Where margins
  // cross, right and bottom are raised to left and top: in the last case right would be 60 and
  // becomes 100, an empty band rather than a negative one.
  const Case cases[] = {
      {bsSingle, true, 2, 0, 0, 0, {2, 4, 158, 31}},
      {bsSingle, false, 2, 0, 0, 0, {1, 3, 159, 32}},
      {bsNone, true, 2, 0, 0, 0, {0, 2, 160, 33}},
      {bsSingle, true, 0, 5, 7, 3, {7, 2, 151, 28}},
      {bsSingle, true, 40, 200, 0, 0, {202, 42, 202, 42}},  // margins beyond the label
      {bsNone, false, 0, 100, 100, 0, {100, 0, 100, 33}},
  };
  label_.resize(160, 33);
  for (const Case& c : cases) {
    label_.SetBorderStyle(c.border);
    label_.SetCtl3D(c.ctl3d);
    label_.SetTopMargin(c.top);
    label_.SetLeftMargin(c.left);
    label_.SetRightMargin(c.right);
    label_.SetBottomMargin(c.bottom);
    EXPECT_EQ(label_.TextBand(), c.band);
  }
}

TEST_F(SuperLabel, CentredLineOfThirteenPixelsStartsAtEleven) {
  // The numbers below need this line height: the band is 27 high, (27 - 13) / 2 leaves 7 pixels
  // above the line, and 4 + 7 = 11.
  ASSERT_EQ(fm_.height(), 13);
  MakeDialogLabel(label_);
  label_.SetCaption("  Left margin");
  EXPECT_EQ(label_.TextBand(), (TRect{2, 4, 158, 31}));
  const QImage centred = Render();
  testing::SaveScreenshot(centred, "super_label_dialog");

  // The same line placed at the top of a band that starts at y = 11.
  TabcSuperLabel top;
  Copy(top);
  // Frame 2 + margin 9 = 11, the same start reached without centring.
  top.SetTopMargin(9);
  EXPECT_EQ(Render(top), centred);
  const QRect ink = InkBox(centred.copy(2, 4, 156, 27), Background());
  EXPECT_GE(ink.top() + 4, 11);
  EXPECT_LT(ink.bottom() + 4, 24);
}

TEST_F(SuperLabel, TextIsClippedToTheBand) {
  MakeDialogLabel(label_);
  label_.SetVerticalAlignment(vaTop);
  label_.SetCaption(QString(40, u'\u2588') + "\n\u2588\n\u2588\n\u2588");  // full blocks
  const QImage img = Render();
  // Inside the frame, text pixels only within x 2..157 and y 4..30.
  for (int y = 2; y < 31; ++y) {
    for (int x = 2; x < 158; ++x) {
      if (img.pixelColor(x, y) == Background()) continue;
      // The loops already keep x and the lower edge within the band, so this can only fail for y 2
      // and 3, the rows of the top margin.
      EXPECT_TRUE(x >= 2 && x < 158 && y >= 4 && y < 31) << x << "," << y;
    }
  }
  const QRect ink = InkBox(img.copy(2, 2, 156, 29), Background());
  EXPECT_EQ(ink.right() + 2, 157);  // runs to the band's edge
  EXPECT_EQ(ink.bottom() + 2, 30);
}

TEST_F(SuperLabel, OversizedMarginsDrawNoText) {
  MakeDialogLabel(label_);
  label_.SetCaption("");
  const QImage empty = Render();
  label_.SetCaption("  Style");
  // The first two leave a band without width or height. The third leaves one 6 pixels wide, from
  // 152 to 158, where only the caption's leading blanks fall.
  const std::pair<int, int> margins[] = {{200, 0}, {0, 40}, {150, 0}};
  for (auto [left, top] : margins) {
    label_.SetLeftMargin(left);
    label_.SetTopMargin(top);
    EXPECT_EQ(Render(), empty) << left << " " << top;
  }
  label_.SetVerticalAlignment(vaBottom);
  EXPECT_EQ(Render(), empty);
}

TEST_F(SuperLabel, BottomAlignedWrappedCaptionSitsAtTheBottom) {
  const int h = fm_.height();
  // Just one word fits: the 4 extra pixels are the frame's two sides, so the caption must break
  // into two lines.
  label_.resize(fm_.horizontalAdvance("wrapped") + 4, 60);
  label_.SetBorderStyle(bsSingle);
  label_.SetWordWrap(true);
  label_.SetVerticalAlignment(vaBottom);
  label_.SetCaption("wrapped caption");
  const TRect band = label_.TextBand();
  const QImage bottom = Render();
  testing::SaveScreenshot(bottom, "super_label_bottom_wrapped");

  TabcSuperLabel top;
  Copy(top);
  // Moves the top-aligned text down by the space left over. With 13-pixel lines the band is 54
  // high, so the margin is 2 + 54 - 26 = 30 and the text runs from y = 32 to 58, the band's
  // bottom.
  top.SetTopMargin(label_.TopMargin() + band.Height() - 2 * h);
  EXPECT_EQ(Render(top), bottom);
  const QRect ink = InkBox(bottom.copy(band.Left, band.Top, band.Width(), band.Height()), Background());
  EXPECT_GT(ink.bottom() + band.Top, band.Bottom - h);  // the second line ends in the last line's place
  EXPECT_GE(ink.top() + band.Top, band.Bottom - 2 * h);

  // Centred: half the space above.
  label_.SetVerticalAlignment(vaCenter);
  top.SetTopMargin(label_.TopMargin() + (band.Height() - 2 * h) / 2);
  EXPECT_EQ(Render(top), Render());
}

TEST_F(SuperLabel, EmptyCaptionIsMeasuredAsOneBlank) {
  MakeDialogLabel(label_);
  // A lone '&' is an accelerator mark with no letter after it, so it leaves no ink either; InkBox
  // then returns a null rectangle.
  for (const char* caption : {"", "&"}) {
    label_.SetCaption(caption);
    label_.SetVerticalAlignment(vaCenter);
    const QImage centred = Render();
    label_.SetVerticalAlignment(vaTop);
    EXPECT_EQ(centred, Render()) << caption;
    EXPECT_EQ(InkBox(centred.copy(2, 2, 156, 29), Background()), QRect());
  }
}

TEST_F(SuperLabel, BordersPlainAndEtched) {
  const QPalette pal = FixedPalette();
  const std::map<char, QColor> legend{{'B', Background()},
                                      {'L', pal.color(QPalette::Light)},
                                      {'D', pal.color(QPalette::Dark)},
                                      {'S', pal.color(QPalette::Shadow)},
                                      {'m', kUnpainted}};
  label_.resize(6, 5);
  label_.SetBorderStyle(bsSingle);
  // The etched frame is two 5 x 4 rectangles, the light one shifted by (1, 1) and the dark one
  // drawn over it. The top right and bottom left corners belong to neither and keep the
  // background.
  EXPECT_EQ(Picture(Render(), legend), (Rows{"DDDDDB", "DLLLDL", "DLBBDL", "DDDDDL", "BLLLLL"}));
  label_.SetCtl3D(false);
  EXPECT_EQ(Picture(Render(), legend), (Rows{"SSSSSS", "SBBBBS", "SBBBBS", "SBBBBS", "SSSSSS"}));
  label_.SetBorderColor(clBtnShadow);
  EXPECT_EQ(Picture(Render(), legend), (Rows{"DDDDDD", "DBBBBD", "DBBBBD", "DBBBBD", "DDDDDD"}));
  label_.SetBorderStyle(bsNone);
  EXPECT_EQ(Picture(Render(), legend), (Rows{"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}));
  label_.SetTransparent(true);
  EXPECT_EQ(Picture(Render(), legend), (Rows{"mmmmmm", "mmmmmm", "mmmmmm", "mmmmmm", "mmmmmm"}));
}

TEST_F(SuperLabel, ColourFollowsTheParentUntilSet) {
  QWidget parent;
  QPalette pal = FixedPalette();
  pal.setColor(QPalette::Window, QColor(10, 200, 30));
  parent.setPalette(pal);
  TabcSuperLabel label(&parent);
  label.resize(4, 3);
  EXPECT_EQ(Render(label).pixelColor(1, 1), QColor(10, 200, 30));
  // Setting a colour ends the following, even clWindow, which a new label without a parent already
  // reports.
  label.SetColor(clWindow);
  EXPECT_FALSE(label.ParentColor());
  EXPECT_EQ(Render(label).pixelColor(1, 1), pal.color(QPalette::Base));
}

TEST_F(SuperLabel, DisabledTextIsGrey) {
  label_.resize(60, 20);
  label_.SetCaption("WWW");
  label_.setEnabled(false);
  const QImage img = Render();
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
  }
  // Exactly two colours: smoothed glyph edges or a light copy beneath the text would add a third.
  EXPECT_EQ(colours, (std::set<QRgb>{Background().rgb(), FixedPalette().color(QPalette::Disabled, QPalette::Text).rgb()}));
}

TEST_F(SuperLabel, AccelCharCanBeSwitchedOff) {
  label_.resize(80, 20);
  label_.SetShowAccelChar(false);
  label_.SetCaption("&File");
  TabcSuperLabel shown;
  Copy(shown);
  // This label still has accelerators on, where a doubled '&' draws one plain '&'.
  shown.SetCaption("&&File");
  EXPECT_EQ(Render(shown), Render());
}

TEST_F(SuperLabel, CaptionIsCutAt255Characters) {
  label_.resize(60, 30);
  label_.SetVerticalAlignment(vaBottom);
  label_.SetCaption(QString(254, u'\n') + "W");  // the W is the 255th character
  EXPECT_FALSE(InkBox(Render(), Background()).isEmpty());
  // Now the W is the 256th character and is cut, so the bottom line, the one in view, is empty.
  label_.SetCaption(QString(255, u'\n') + "W");
  EXPECT_TRUE(InkBox(Render(), Background()).isEmpty());
}

TEST_F(SuperLabel, AcceleratorFocusesTheFocusControl) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new TabcSuperLabel;
  auto* other = new QLineEdit;
  auto* edit = new QLineEdit;
  edit->setObjectName("Edit1");
  layout->addWidget(other);
  layout->addWidget(label);
  layout->addWidget(edit);
  label->SetCaption("  &Left margin");
  label->SetFocusControl(edit);
  window.show();
  window.activateWindow();
  // Without an active window focusWidget() would be null and the key could not be seen to move the
  // focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), window.findChild<QLineEdit*>("Edit1"));

  other->setFocus();
  // With the mark switched off Alt+L must no longer be a shortcut, so the focus stays where it was
  // put.
  label->SetShowAccelChar(false);
  QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), other);
}

}  // namespace
}  // namespace tarv
