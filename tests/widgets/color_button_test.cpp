/*
 * Drives a colour button and its drop-down palette through simulated mouse, keyboard and window
 * events, then checks state, notifications and painted pixels. ColorButtonTest puts one button and
 * a label on a visible form; Open clicks the button and hands back the palette, which the tests
 * operate in client coordinates. A choice made there flows back into the button's Color,
 * PaletteIndex and, for the Other swatch or the dialog, OtherColor. CustomColorsRegistry covers
 * the stored custom colours, which are read by Loaded and written when the button is destroyed.
 * Closed palettes are deleted later, so tests that look for leftovers call Settle first.
 */
#include "widgets/color_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "platform/color_chooser.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/user_settings.h"
#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

using testing::FixedPalette;

constexpr TColor kYellow = RGBColor(255, 255, 0);
constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kLastCell = RGBColor(159, 159, 159);
constexpr TColor kOffPalette = 0x123456;

// Expected colours go through the same fixed palette as the form, so system colours such as
// clWindowFrame can be compared with painted pixels.
QColor Q(TColor c) { return ToQColor(c, FixedPalette()); }

// A settings form with one colour button, as the section setup carries them.
class ColorButtonTest : public ::testing::Test {
 protected:
  // The object names matter, since Button and Label look the widgets up by them. The form is
  // activated and exposed first because the palette reacts to activation changes.
  ColorButtonTest() {
    form_.setObjectName("Form1");
    form_.setPalette(FixedPalette());
    form_.setGeometry(100, 100, 300, 200);
    auto* button = new TcbColorButton(&form_);
    button->setObjectName("cbColorButton1");
    button->move(20, 30);
    auto* label = new QLabel("Isolines", &form_);
    label->setObjectName("Label1");
    label->setGeometry(100, 30, 80, 20);
    QCursor::setPos(0, 0);  // nowhere near the palette
    form_.show();
    form_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form_));
  }
  // Runs before form_ is destroyed, so pending deletions are handled while the form and its
  // children still exist.
  ~ColorButtonTest() override { Settle(); }

  TcbColorButton* Button() { return form_.findChild<TcbColorButton*>("cbColorButton1"); }
  QLabel* Label() { return form_.findChild<QLabel*>("Label1"); }
  // With CycleColors off, a click on the swatch part opens the palette too. A failed opening is
  // recorded here but does not stop the test, so callers that go on to use the pointer assert it
  // themselves.
  TCBColorButtonPalette* Open() {
    QTest::mouseClick(Button(), Qt::LeftButton, {}, QPoint(10, 10));
    TCBColorButtonPalette* p = Button()->DroppedPalette();
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Deferred deletions (closed palettes) run.
  static void Settle() {
    // processEvents does not deliver deferred deletions, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // Converts from client coordinates, where cell (1, 1) starts at (0, 0), to widget coordinates,
  // which include the palette's frame.
  static QPoint Client(TCBColorButtonPalette* p, int cx, int cy) { return p->ClientOrigin() + QPoint(cx, cy); }
  // Sends the move straight to the widget and leaves the real cursor where it is.
  static void Hover(QWidget* w, QPoint pos) {
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static QImage Render(QWidget& w) { return testing::RenderWidget(w, QColor(1, 2, 3)); }

  QWidget form_;
};

TEST_F(ColorButtonTest, MadeSmallWithTheDefaults) {
  TcbColorButton& b = *Button();
  EXPECT_EQ(b.size(), QSize(45, 22));
  EXPECT_TRUE(b.text().isEmpty());
  EXPECT_EQ(b.Color(), clBlack);
  // Index 0 means that the colour comes from no palette cell. Black is also cell 2, but the
  // initial index is not looked up; SetColor does that.
  EXPECT_EQ(b.PaletteIndex(), 0);
  EXPECT_EQ(b.OtherColor(), clBtnFace);
  EXPECT_EQ(b.OtherBtnCaption(), "&Other");
  EXPECT_FALSE(b.CycleColors());
  EXPECT_TRUE(b.ShowColorHints());
  EXPECT_FALSE(b.Flat());
  EXPECT_EQ(b.Style(), bsAutoDetect);
  EXPECT_TRUE(b.CustomColorsKey().isEmpty());
  const TColorArrayClass palette = DefaultPaletteColors();
  const TColorArrayClass custom = DefaultCustomColors();
  EXPECT_TRUE(b.PaletteColors().IsEqual(&palette));
  EXPECT_TRUE(b.CustomColors().IsEqual(&custom));
  EXPECT_FALSE(b.DroppedDown());
}

TEST_F(ColorButtonTest, SetColorFindsItsPaletteCell) {
  TcbColorButton& b = *Button();
  int changes = 0;
  QObject* sender = nullptr;
  b.SetOnColorChange([&](QObject* s) {
    ++changes;
    sender = s;
  });
  struct Case {
    TColor color;
    int index;
    int changes;
  };
  // The last column is the running total of notifications, not the number per step. The index
  // counts along the rows: red lies at (1, 2), so it is 1 + 4 * (2 - 1) = 5.
  const Case cases[] = {
      {kRed, 5, 1},        {kRed, 5, 1},  // an equal value changes nothing
      {clWhite, 1, 2},     {kLastCell, 20, 3},
      {kOffPalette, 0, 4}, {clBtnFace, 0, 5},  // a system colour is no palette value
      {clBlack, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    b.SetColor(c.color);
    EXPECT_EQ(b.Color(), c.color);
    EXPECT_EQ(b.PaletteIndex(), c.index);
    EXPECT_EQ(changes, c.changes);
  }
  EXPECT_EQ(sender, &b);
}

TEST_F(ColorButtonTest, SetPaletteIndexTakesTheCellOrTheOtherColour) {
  TcbColorButton& b = *Button();
  int changes = 0;
  b.SetOnColorChange([&](QObject*) { ++changes; });
  // Setting the Other colour does not notify: the first case below still expects a total of 1.
  b.SetOtherColor(kOffPalette);
  struct Case {
    int index;
    TColor color;
    int now;
    int changes;
  };
  // Valid indexes run from 0 to 20. Here -1 and 21 are ignored and leave colour, index and count
  // alone, while 0 selects the Other colour.
  const Case cases[] = {
      {3, RGBColor(191, 191, 191), 3, 1}, {3, RGBColor(191, 191, 191), 3, 1},  // equal: ignored
      {-1, RGBColor(191, 191, 191), 3, 1}, {21, RGBColor(191, 191, 191), 3, 1},
      {20, kLastCell, 20, 2},             {0, kOffPalette, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    b.SetPaletteIndex(c.index);
    EXPECT_EQ(b.Color(), c.color);
    EXPECT_EQ(b.PaletteIndex(), c.now);
    EXPECT_EQ(changes, c.changes);
  }
}

TEST_F(ColorButtonTest, CycleColorsStepsOnTheSwatchPartOnly) {
  TcbColorButton& b = *Button();
  b.SetCycleColors(true);
  b.SetOtherColor(kOffPalette);
  b.SetColor(kLastCell);
  // x <= Width - 13 is the swatch part.
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(b.width() - 13, 10));
  // From the last cell, 20, the step leads to index 0, the Other colour, and the next one to cell
  // 1. The button is 45 wide, so x = 32 still belongs to the swatch part and x = 33 to the arrow.
  EXPECT_EQ(b.Color(), kOffPalette);
  EXPECT_EQ(b.PaletteIndex(), 0);
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(b.Color(), clWhite);
  EXPECT_EQ(b.PaletteIndex(), 1);
  // The arrow part drops the palette down.
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(b.width() - 12, 10));
  ASSERT_NE(b.DroppedPalette(), nullptr);
  EXPECT_EQ(b.Color(), clWhite);
}

TEST_F(ColorButtonTest, DropsDownBelowItselfWithTheColoursAndCaption) {
  TcbColorButton& b = *Button();
  b.SetColor(kRed);
  b.SetOtherBtnCaption("&More");
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(b.DroppedDown());
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(p->isWindow());
  // Four columns of 18 pixels make the width of 72. Five rows take 90 of the height, and the
  // separator and the Other row take the rest; the frame adds 6 pixels each way.
  EXPECT_EQ(p->ClientRect().size(), QSize(72, 121));
  EXPECT_EQ(p->size(), QSize(78, 127));
  EXPECT_EQ(p->pos(), b.mapToGlobal(QPoint(0, b.height())));
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{1, 2}));
  EXPECT_EQ(p->OtherColor(), clBtnFace);
  const auto* other = p->findChild<QPushButton*>("OtherBtn");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text(), "&More");
  EXPECT_EQ(other->geometry(), QRect(p->ClientOrigin() + QPoint(1, 98), QSize(50, 21)));
  // The button must not take the keyboard focus, because the palette itself handles the arrow
  // keys, Enter and Escape.
  EXPECT_EQ(other->focusPolicy(), Qt::NoFocus);
}

TEST_F(ColorButtonTest, AColourOffThePaletteShowsInTheOtherSwatch) {
  TcbColorButton& b = *Button();
  b.SetColor(kOffPalette);
  EXPECT_EQ(b.PaletteIndex(), 0);
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  // The palette gets the button's own colour here instead of its OtherColor, which is still
  // clBtnFace. No cell is marked as current.
  EXPECT_EQ(p->OtherColor(), kOffPalette);
  EXPECT_TRUE(p->CurrentCell().IsNone());
  const QImage img = Render(*p);
  testing::SaveScreenshot(img, "color_palette_other");
  const QPoint swatch = Client(p, 62, 108);
  EXPECT_EQ(img.pixelColor(swatch), Q(kOffPalette));
}

TEST_F(ColorButtonTest, APressWhileOpenClosesAndOpensNothing) {
  TcbColorButton& b = *Button();
  ASSERT_NE(Open(), nullptr);
  // One click holds a press and a release. The press closes the palette, and the rest of the same
  // click must not open it again.
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_FALSE(b.DroppedDown());
  Settle();
  // Palettes are children of the button, so one that was closed but never deleted would be found
  // here.
  EXPECT_TRUE(b.findChildren<TCBColorButtonPalette*>().isEmpty());
  // The next click opens it again.
  EXPECT_NE(Open(), nullptr);
}

TEST_F(ColorButtonTest, ADoubleClickIsASecondPress) {
  TcbColorButton& b = *Button();
  QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_FALSE(b.DroppedDown());
  EXPECT_NE(Open(), nullptr);
}

TEST_F(ColorButtonTest, ASmallerPaletteGridLeavesTheOtherCellsEmpty) {
  TcbColorButton& b = *Button();
  TColorArrayClass two(2, 1);
  two.SetColor(1, 1, kRed);
  two.SetColor(2, 1, kYellow);
  b.SetPaletteColors(two);
  b.SetColor(kYellow);
  EXPECT_EQ(b.PaletteIndex(), 2);
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{2, 1}));
  const QImage img = Render(*p);
  EXPECT_EQ(img.pixelColor(Client(p, 9, 9)), Q(kRed));
  // Client point (63, 81) falls in column 63 / 18 + 1 = 4 and row 81 / 18 + 1 = 5. The 2 x 1 grid
  // has no such cell, so the plain button face shows.
  EXPECT_EQ(img.pixelColor(Client(p, 63, 81)), FixedPalette().color(QPalette::Button));
  // A click on a cell the grid does not have chooses nothing.
  QTest::mouseClick(p, Qt::LeftButton, {}, Client(p, 63, 81));
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_EQ(b.Color(), kYellow);
}

TEST_F(ColorButtonTest, APressElsewhereClosesAndTheButtonStillOpens) {
  TcbColorButton& b = *Button();
  ASSERT_NE(Open(), nullptr);
  // Unlike a press on the button itself, this one must not cause the next click on the button to
  // be swallowed.
  QTest::mouseClick(Label(), Qt::LeftButton);
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_NE(Open(), nullptr);
}

TEST_F(ColorButtonTest, AClickOnACellChoosesIt) {
  TcbColorButton& b = *Button();
  int changes = 0;
  b.SetOnColorChange([&](QObject*) { ++changes; });
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  // 40 / 18 + 1 = 3 and 20 / 18 + 1 = 2 give cell (3, 2), whose linear index is 4 + 3 = 7.
  // Hovering moves the current cell without changing the button's colour.
  Hover(p, Client(p, 40, 20));
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{3, 2}));
  QTest::mouseClick(p, Qt::LeftButton, {}, Client(p, 40, 20));
  EXPECT_EQ(b.Color(), kYellow);
  EXPECT_EQ(b.PaletteIndex(), 7);
  EXPECT_EQ(b.OtherColor(), clBtnFace);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  // The Other swatch chooses the Other colour and keeps it.
  b.SetOtherColor(kOffPalette);
  p = Open();
  QTest::mouseClick(p, Qt::LeftButton, {}, Client(p, 60, 100));
  EXPECT_EQ(b.Color(), kOffPalette);
  EXPECT_EQ(b.PaletteIndex(), 0);
  // A click on no cell closes without a choice.
  p = Open();
  // This point lies within the Other button's area, but the event is sent to the palette itself,
  // which finds no cell there.
  QTest::mouseClick(p, Qt::LeftButton, {}, Client(p, 10, 110));
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_EQ(b.Color(), kOffPalette);
}

TEST_F(ColorButtonTest, ArrowKeysMoveAndEnterChooses) {
  TcbColorButton& b = *Button();
  b.SetColor(kOffPalette);
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->CurrentCell().IsNone());
  QTest::keyClick(p, Qt::Key_Left);  // from no cell any key gives (1, 1)
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{1, 1}));
  // Four steps reach row 5 and the fifth goes on to the Other swatch, which is addressed as (1,
  // 0). Left has no effect there.
  for (int i = 0; i < 5; ++i) QTest::keyClick(p, Qt::Key_Down);
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{1, 0}));
  QTest::keyClick(p, Qt::Key_Left);
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{1, 0}));
  // Down from the Other swatch wraps to (1, 1). Left and Right then wrap within the row, to (4, 1)
  // and back.
  QTest::keyClick(p, Qt::Key_Down);
  QTest::keyClick(p, Qt::Key_Left);
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{4, 1}));
  QTest::keyClick(p, Qt::Key_Right);
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{1, 1}));
  QTest::keyClick(p, Qt::Key_Up);
  EXPECT_EQ(p->CurrentCell(), (TPaletteCell{1, 0}));
  QTest::keyClick(p, Qt::Key_Return);
  // The Other swatch showed the button's colour; choosing it keeps it as Other.
  EXPECT_EQ(b.Color(), kOffPalette);
  EXPECT_EQ(b.OtherColor(), kOffPalette);
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  // Closed by the keyboard: the next click is not swallowed.
  EXPECT_NE(Open(), nullptr);
}

TEST_F(ColorButtonTest, EscapeClosesWithoutAChoice) {
  TcbColorButton& b = *Button();
  b.SetColor(kRed);
  int changes = 0;
  b.SetOnColorChange([&](QObject*) { ++changes; });
  TCBColorButtonPalette* p = Open();
  // Moves the current cell off the red one, so Escape has a pending move to discard.
  QTest::keyClick(p, Qt::Key_Down);
  QTest::keyClick(p, Qt::Key_Escape);
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_EQ(b.Color(), kRed);
  EXPECT_EQ(changes, 0);
}

TEST_F(ColorButtonTest, OtherOpensTheColourDialogWithTheCustomColours) {
  TcbColorButton& b = *Button();
  ScriptedColorChooser chooser;
  b.SetColorChooser(&chooser);
  TColorArrayClass custom(8, 2);
  for (int x = 1; x <= 8; ++x) {
    for (int y = 1; y <= 2; ++y) custom.SetColor(x, y, 10 * x + y);
  }
  b.SetCustomColors(custom);
  b.SetOtherColor(kOffPalette);
  // The scripted answers are used in order: first a cancel, then a colour together with a new
  // value for custom slot 9. Slots count from 0, so slot 9 is letter 10, which is cell (2, 2).
  chooser.AnswerCancel().AnswerColor(RGBColor(1, 2, 3), {{9, kRed}});

  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  auto* other = p->findChild<QPushButton*>("OtherBtn");
  QTest::mouseClick(other, Qt::LeftButton);
  // Cancelled: the palette stays.
  EXPECT_EQ(b.DroppedPalette(), p);
  // The dialog flag has to be cleared after a cancel as well, since the palette refuses to close
  // while its dialog is open.
  EXPECT_FALSE(p->InDialog());
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_EQ(b.DroppedPalette(), nullptr);

  ASSERT_EQ(chooser.asked().size(), 2u);
  EXPECT_EQ(chooser.asked()[0].color, kOffPalette);
  // Letter n of the dialog is custom cell (x, y), n = x + 8 (y - 1).
  const TCustomColors& given = chooser.asked()[0].customColors;
  EXPECT_EQ(given[0], 11);
  EXPECT_EQ(given[7], 81);
  EXPECT_EQ(given[8], 12);
  // An accepted dialog colour becomes both the button's colour and its Other colour. The custom
  // colours come back too: the edited slot changes and (1, 2) keeps its 12.
  EXPECT_EQ(b.Color(), RGBColor(1, 2, 3));
  EXPECT_EQ(b.OtherColor(), RGBColor(1, 2, 3));
  EXPECT_EQ(b.CustomColors().Color(2, 2), kRed);
  EXPECT_EQ(b.CustomColors().Color(1, 2), 12);
}

TEST_F(ColorButtonTest, ClosesWhenDeactivatedButNotWhileItsDialogIsOpen) {
  TcbColorButton& b = *Button();
  QWidget otherWindow;
  otherWindow.resize(50, 50);
  otherWindow.show();

  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  // The palette has to be active first; otherwise activating the other window would not deactivate
  // it and nothing would be tested.
  ASSERT_TRUE(QTest::qWaitForWindowActive(p));
  otherWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
  EXPECT_EQ(b.DroppedPalette(), nullptr);

  p = Open();
  ASSERT_NE(p, nullptr);
  // The signal is emitted by hand to stand for the whole application losing the focus, without
  // depending on the window system.
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_EQ(b.DroppedPalette(), nullptr);

  ScriptedColorChooser chooser;
  b.SetColorChooser(&chooser);
  chooser.AnswerCancel();
  chooser.SetWhileOpen([&] {
    // Another window, a press outside and the application's deactivation.
    otherWindow.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
    QTest::mouseClick(Label(), Qt::LeftButton);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // p is captured by reference and is assigned again before the dialog opens, so this closes the
    // new palette. Even a direct close must be refused at this moment.
    p->close();
  });
  p = Open();
  ASSERT_NE(p, nullptr);
  QTest::mouseClick(p->findChild<QPushButton*>("OtherBtn"), Qt::LeftButton);
  // None of the four attempts closed the palette, and the cancelled dialog made no choice, so it
  // is still open and visible.
  EXPECT_EQ(b.DroppedPalette(), p);
  EXPECT_TRUE(p->isVisible());
}

TEST_F(ColorButtonTest, CellHintsShowTheRgbBelowTheCell) {
  TcbColorButton& b = *Button();
  std::vector<std::tuple<TColor, int, int>> asked;
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  auto hint = [&](int cx, int cy) {
    // A hidden tip lingers for a moment; it goes at once here.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // The tip's class is private to Qt, so it is recognised by its class name.
      if (w->inherits("QTipLabel")) w->hide();
    }
    // Asking for the tip directly avoids waiting for the hover delay. The event carries both the
    // local and the global position.
    QHelpEvent e(QEvent::ToolTip, Client(p, cx, cy), p->mapToGlobal(Client(p, cx, cy)));
    QApplication::sendEvent(p, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(hint(9, 27), "RGB = 255 000 000");  // the red cell (1, 2)
  QWidget* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  }
  // Row 2 ends at 2 * 18 = 36 in client coordinates, which makes the tip's top 44, at the left
  // edge of column 1.
  ASSERT_NE(tip, nullptr);
  // 8 pixels below the cell's bottom-left corner.
  EXPECT_EQ(tip->pos(), p->mapToGlobal(Client(p, 0, 36 + 8)));
  EXPECT_EQ(hint(60, 100), "RGB = 192 192 192");  // the Other swatch, clBtnFace resolved
  EXPECT_EQ(hint(10, 110), "");

  // The handler receives the button as sender, not the palette, along with the cell's colour and
  // coordinates. It returns its answer through text, and an empty text suppresses the tip.
  b.SetOnGetColorHintText([&](QObject* sender, TColor color, int x, int y, QString& text) {
    EXPECT_EQ(sender, &b);
    asked.emplace_back(color, x, y);
    if (x == 1) text = "Red";
    else text.clear();
  });
  QTest::keyClick(p, Qt::Key_Escape);
  p = Open();
  EXPECT_EQ(hint(9, 27), "Red");
  EXPECT_EQ(hint(40, 20), "");
  EXPECT_EQ(asked, (std::vector<std::tuple<TColor, int, int>>{{kRed, 1, 2}, {kYellow, 3, 2}}));

  QTest::keyClick(p, Qt::Key_Escape);
  b.SetShowColorHints(false);
  p = Open();
  EXPECT_EQ(hint(9, 27), "");
  // With hints switched off the handler is not even asked, so the count stays at 2.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ColorButtonTest, OpensAboveNearTheWorkAreasBottom) {
  TcbColorButton& b = *Button();
  const QRect work = b.screen()->availableGeometry();
  // The button's bottom 10 pixels above the work area's bottom, its right past the right edge.
  form_.move(work.right() - 40, work.bottom() - 200);
  // The form's top is 200 above the work area's bottom, so a button 22 high goes to y = 200 - 10 -
  // 22 = 168. Neither the 10 pixels left below it nor the space to its right can hold the palette.
  b.move(20, 200 - 10 - b.height() - (b.mapToGlobal(QPoint()).y() - form_.mapToGlobal(QPoint()).y() - b.y()));
  QCoreApplication::processEvents();
  const QPoint top = b.mapToGlobal(QPoint(0, 0));
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  // The upward shift is the client height of 121, not the window height of 127, so the palette's
  // last 6 rows lie over the button's top. Sideways the full width of 78 counts, which puts its
  // right edge on the work area's.
  EXPECT_EQ(p->y(), top.y() - 121);
  EXPECT_EQ(p->x(), work.left() + work.width() - 78);
}

TEST_F(ColorButtonTest, ButtonFaces) {
  TcbColorButton& b = *Button();
  b.SetColor(kRed);
  const QPalette pal = FixedPalette();
  QImage img = Render(b);
  testing::SaveScreenshot(img, "color_button");
  // Raised frame, swatch (6, 5)-(29, 17) framed in the window frame colour, separator
  // at x 32 and 33, arrow from x 34.
  EXPECT_EQ(img.pixelColor(0, 0), pal.color(QPalette::Light));
  EXPECT_EQ(img.pixelColor(44, 21), pal.color(QPalette::Shadow));
  EXPECT_EQ(img.pixelColor(6, 5), Q(clWindowFrame));
  EXPECT_EQ(img.pixelColor(28, 16), Q(clWindowFrame));
  EXPECT_EQ(img.pixelColor(7, 6), Q(kRed));
  EXPECT_EQ(img.pixelColor(27, 15), Q(kRed));
  EXPECT_EQ(img.pixelColor(29, 10), pal.color(QPalette::Button));
  EXPECT_EQ(img.pixelColor(32, 8), pal.color(QPalette::Dark));
  EXPECT_EQ(img.pixelColor(33, 8), pal.color(QPalette::Light));
  // The arrow's top row covers x 34 to 40, and it narrows to its tip at (37, 12).
  EXPECT_EQ(img.pixelColor(34, 9), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(40, 9), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(34, 10), pal.color(QPalette::Button));  // the arrow's background is transparent
  EXPECT_EQ(img.pixelColor(37, 12), QColor(0, 0, 0));

  // Dropped down: window frame ring, shadow ring, content one pixel right and down.
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  img = Render(b);
  testing::SaveScreenshot(img, "color_button_dropped");
  EXPECT_EQ(img.pixelColor(0, 0), Q(clWindowFrame));
  EXPECT_EQ(img.pixelColor(1, 1), pal.color(QPalette::Dark));
  // The swatch corner was at (6, 5) with the button up; the pressed look moves it to (7, 6).
  EXPECT_EQ(img.pixelColor(7, 6), Q(clWindowFrame));
  EXPECT_EQ(img.pixelColor(8, 7), Q(kRed));
  QTest::keyClick(p, Qt::Key_Escape);

  // Disabled: no colour, dark diagonals where (x + y) mod 4 is 3.
  b.setEnabled(false);
  img = Render(b);
  testing::SaveScreenshot(img, "color_button_disabled");
  EXPECT_EQ(img.pixelColor(6, 5), Q(clWindowFrame));
  for (int x = 7; x < 28; ++x) {
    for (int y = 6; y < 16; ++y) {
      // For example, (7, 8) sums to 15, which leaves 3 and is dark, while (7, 6) sums to 13,
      // leaves 1 and shows the button face.
      EXPECT_EQ(img.pixelColor(x, y), (x + y) % 4 == 3 ? QColor(0, 0, 0) : pal.color(QPalette::Button))
          << x << "," << y;
    }
  }
  EXPECT_EQ(img.pixelColor(34, 8), QColor(128, 128, 128));
  EXPECT_EQ(img.pixelColor(39, 10), QColor(255, 255, 255));
  b.setEnabled(true);

  // Flat, mouse elsewhere: no frame at all.
  b.SetFlat(true);
  img = Render(b);
  testing::SaveScreenshot(img, "color_button_flat");
  // A flat button has its frame when the mouse is over it, and the fixture parked the cursor at
  // (0, 0), so both corners show the plain face.
  EXPECT_EQ(img.pixelColor(0, 0), pal.color(QPalette::Button));
  EXPECT_EQ(img.pixelColor(44, 21), pal.color(QPalette::Button));
  EXPECT_EQ(img.pixelColor(7, 6), Q(kRed));
}

TEST_F(ColorButtonTest, PaletteCells) {
  TcbColorButton& b = *Button();
  b.SetColor(kYellow);
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  const QImage img = Render(*p);
  testing::SaveScreenshot(img, "color_palette");
  const QPalette pal = FixedPalette();
  const QPoint o = p->ClientOrigin();
  auto at = [&](int cx, int cy) { return img.pixelColor(o + QPoint(cx, cy)); };
  // Cell (1, 1): face ring, sunken ring, dark sunken ring, 12 x 12 of white.
  EXPECT_EQ(at(0, 0), pal.color(QPalette::Button));
  // The 18-pixel cell loses three rings on every side, which leaves x and y 3 to 14 for the
  // colour. The checks take the top-left and bottom-right of a ring because its two halves differ
  // in colour.
  EXPECT_EQ(at(1, 1), pal.color(QPalette::Dark));
  EXPECT_EQ(at(16, 16), pal.color(QPalette::Light));
  EXPECT_EQ(at(2, 2), pal.color(QPalette::Shadow));
  EXPECT_EQ(at(15, 15), pal.color(QPalette::Midlight));
  EXPECT_EQ(at(3, 3), Q(clWhite));
  EXPECT_EQ(at(14, 14), Q(clWhite));
  // The selected yellow cell (3, 2): shadow, highlight, shadow rings.
  EXPECT_EQ(at(36, 18), pal.color(QPalette::Shadow));
  // Cell (3, 2) starts at (2 * 18, 1 * 18) = (36, 18), so its second ring runs from (37, 19) to
  // (52, 34).
  EXPECT_EQ(at(37, 19), pal.color(QPalette::Light));
  EXPECT_EQ(at(52, 34), pal.color(QPalette::Light));
  EXPECT_EQ(at(38, 20), pal.color(QPalette::Shadow));
  EXPECT_EQ(at(39, 21), Q(kYellow));
  // Separator.
  EXPECT_EQ(at(2, 93), pal.color(QPalette::Dark));
  EXPECT_EQ(at(69, 93), pal.color(QPalette::Dark));
  EXPECT_EQ(at(70, 93), pal.color(QPalette::Button));
  EXPECT_EQ(at(2, 94), pal.color(QPalette::Light));
  // The dialog frame around the client.
  EXPECT_EQ(img.pixelColor(0, 0), pal.color(QPalette::Midlight));
  EXPECT_EQ(img.pixelColor(77, 126), pal.color(QPalette::Shadow));
}

TEST_F(ColorButtonTest, ChoosingClosesAlsoWhenTheChangeHandlerFails) {
  TcbColorButton& b = *Button();
  b.SetOnColorChange([](QObject*) { throw std::runtime_error("handler failed"); });
  TCBColorButtonPalette* p = Open();
  ASSERT_NE(p, nullptr);
  QTest::keyClick(p, Qt::Key_Down);
  // The exception must reach the caller, and the palette must be closed all the same; otherwise
  // the button would remain in its dropped-down state.
  EXPECT_THROW(QTest::keyClick(p, Qt::Key_Return), std::runtime_error);
  EXPECT_EQ(b.DroppedPalette(), nullptr);
  EXPECT_FALSE(b.DroppedDown());
}

TEST_F(ColorButtonTest, DestroyedWhileDroppedDown) {
  ASSERT_NE(Open(), nullptr);
  // The palette has to go along with its button. Settle then runs whatever events are still
  // queued, which must not reach the deleted button.
  delete Button();
  Settle();
  EXPECT_EQ(Button(), nullptr);
}

// Each run keeps its settings in a folder of its own: test programs running in
// parallel would otherwise share one settings store.
class CustomColorsRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // setPath affects settings objects created afterwards, so it has to come before the first
    // OpenUserSettings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    OpenUserSettings()->clear();
  }
  void TearDown() override { OpenUserSettings()->clear(); }
  QTemporaryDir dir_;
};

TEST_F(CustomColorsRegistry, ReadAtTheEndOfLoadingAndWrittenAtDestruction) {
  const QString text =
      "$FF,$00000002,$00000003,$00000004,$00000005,$00000006,$00000007,$00000008,"
      "$00000009,$0000000A,$0000000B,$0000000C,$0000000D,$0000000E,$0000000F,$00000010";
  // The value lies under the custom colours key, then Colors, then the parent's and the button's
  // names joined by a dot. The backslash in the button's key corresponds to a slash here.
  OpenUserSettings()->setValue("Software/Tarv Test/Colors/SetupForm.cbColorButton2", text);
  {
    QWidget form;
    form.setObjectName("SetupForm");
    auto* b = new TcbColorButton(&form);
    b->setObjectName("cbColorButton2");
    b->SetCustomColorsKey("Software\\Tarv Test");
    EXPECT_EQ(b->CustomColorsValueName(), "SetupForm.cbColorButton2");
    b->Loaded();
    EXPECT_EQ(b->CustomColors().Color(1, 1), 0x0000FF);
    // The text runs down the columns, so the second number belongs to (1, 2) and the third to (2,
    // 1).
    EXPECT_EQ(b->CustomColors().Color(1, 2), 2);
    EXPECT_EQ(b->CustomColors().Color(2, 1), 3);
    EXPECT_EQ(b->CustomColors().Color(8, 2), 16);
    TColorArrayClass changed = b->CustomColors();
    changed.SetColor(8, 2, clBtnFace);
    b->SetCustomColors(changed);
  }
  // Leaving the block destroyed the form and its button, which wrote the colours. The short "$FF"
  // comes back with eight digits, and the last entry is the changed cell.
  EXPECT_EQ(OpenUserSettings()->value("Software/Tarv Test/Colors/SetupForm.cbColorButton2").toString(),
            "$000000FF,$00000002,$00000003,$00000004,$00000005,$00000006,$00000007,$00000008,"
            "$00000009,$0000000A,$0000000B,$0000000C,$0000000D,$0000000E,$0000000F,$FF00000F");
}

TEST_F(CustomColorsRegistry, NothingWithoutAKeyAndTheNameAloneWithoutAParent) {
  {
    TcbColorButton b;
    b.setObjectName("Lonely");
    EXPECT_EQ(b.CustomColorsValueName(), "Lonely");
    b.Loaded();
  }
  // Checked after the button is gone, since its destructor is the place where a write would
  // happen.
  EXPECT_TRUE(OpenUserSettings()->allKeys().isEmpty());
  {
    TcbColorButton b;
    b.setObjectName("Lonely");
    b.SetCustomColorsKey("K");
    b.Loaded();  // nothing stored yet: the defaults stay
    const TColorArrayClass white = DefaultCustomColors();
    EXPECT_TRUE(b.CustomColors().IsEqual(&white));
  }
  // The destructor stores the colours even though nothing was changed, so the defaults now appear
  // under the button's bare name.
  EXPECT_EQ(OpenUserSettings()->value("K/Colors/Lonely").toString().left(20), "$00FFFFFF,$00FFFFFF,");
}

}  // namespace
}  // namespace tarv
