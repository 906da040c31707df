/*
 * Drives real toolbar buttons with synthetic mouse and key events and checks what they draw, which
 * handlers they call and in what order. The fixture swaps global services for a fake clock, a
 * scripted cursor and a lookup on its own form, and its handlers append "name event" lines to a
 * shared log that tests clear between steps. Pixel tests render a button over green and compare
 * colours from a fixed palette. Further tests cover menus, groups, actions, lost releases and the
 * global hook registry, which has to be empty of button subscriptions when its test starts.
 */
#include "widgets/toolbar_button.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/qt/win_painter.h"
#include "support/qt_fixtures.h"
#include "widgets/action.h"
#include "widgets/fake_clock.h"
#include "widgets/hook_service.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

using Log = std::vector<std::string>;
using Rows = std::vector<std::string>;

const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

// A glyph of one colour whose bottom-left pixel is the transparent magenta.
QImage SolidGlyph(int w, int h, QColor color = kRed) {
  QImage g(w, h, QImage::Format_RGB32);
  g.fill(color);
  // Only one corner pixel is lost: for 16 x 16 the bottom row and the left column still hold 15
  // coloured pixels each, so the bounding box of the colour stays 16 x 16.
  g.setPixelColor(0, h - 1, kMagenta);
  return g;
}

// Buttons on a form, with a fake clock, a scripted cursor and the control under a
// point found on the form.
class ToolbarButton : public ::testing::Test {
 protected:
  // The globals are copied in the initialiser list, before the body overwrites them. The
  // replacements capture this, so they must not outlive the fixture.
  ToolbarButton() : saved_services_(ToolbarButtonServices()), saved_at_(ControlAtQuery()) {
    ToolbarButtonServices() = {clock_.Factory(), [this] { return cursor_; }, [] { return true; }};
    ControlAtQuery() = [this](QPoint global) -> QWidget* {
      // Resetting a unique_ptr clears it before the widget is deleted, so a lookup made while the
      // form is being torn down finds nothing instead of a half-destroyed form.
      if (!form_) return nullptr;
      QWidget* w = form_->childAt(form_->mapFromGlobal(global));
      return w ? w : nullptr;
    };
    saved_reporter_ = SetErrorReporter([this](QWidget*, const std::string& m) { errors_.push_back(m); });
    form_ = std::make_unique<QWidget>();
    form_->setPalette(testing::FixedPalette());
    form_->setFont(testing::FixedFont());
    form_->resize(200, 100);
  }
  ~ToolbarButton() override {
    // The form goes first, so its buttons are destroyed while the fake services and the error
    // reporter are still in place. Restoring the globals earlier would let a button start with one
    // set of services and end with another.
    form_.reset();
    SetErrorReporter(saved_reporter_);
    ControlAtQuery() = saved_at_;
    ToolbarButtonServices() = saved_services_;
  }

  // The form owns the button through its parent link; tests must not delete it. Handlers take the
  // name from the sender, so the log also shows which button the event named as its source.
  TabcToolbarButton* NewButton(const char* name, QPoint at) {
    auto* b = new TabcToolbarButton(form_.get());
    b->setObjectName(name);
    b->move(at);
    b->SetOnMouseEnter([this](QObject* s) { log_.push_back(s->objectName().toStdString() + " OnMouseEnter"); });
    b->SetOnMouseLeave([this](QObject* s) { log_.push_back(s->objectName().toStdString() + " OnMouseLeave"); });
    b->SetOnMouseDown([this](QObject* s, TabcTBMouseButton, Qt::KeyboardModifiers, int, int) {
      log_.push_back(s->objectName().toStdString() + " OnMouseDown");
    });
    b->SetOnMouseUp([this](QObject* s, TabcTBMouseButton, Qt::KeyboardModifiers, int, int) {
      log_.push_back(s->objectName().toStdString() + " OnMouseUp");
    });
    b->SetOnClick([this](QObject* s) { log_.push_back(s->objectName().toStdString() + " OnClick"); });
    return b;
  }
  TabcToolbarButton* Find(const char* name) { return form_->findChild<TabcToolbarButton*>(name); }

  void Move(QWidget* w, QPoint p) {
    // The scripted cursor is set before the event is sent, in global coordinates, so a button that
    // asks for the cursor while it handles the move gets the same point as the event.
    cursor_ = w->mapToGlobal(p);
    QTest::mouseMove(w, p);
  }
  void Click(QWidget* w, QPoint p) {
    Move(w, p);
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
  }
  // Green is the backdrop, so pixels the widget leaves unpainted stay green; the frame test reads
  // them as 'g'.
  QImage Render(QWidget* w) { return testing::RenderWidget(*w, QColor(0, 255, 0)); }

  TToolbarButtonServices saved_services_;
  TControlAtQuery saved_at_;
  TErrorReporter saved_reporter_;
  testing::FakeClock clock_;
  QPoint cursor_{-1000, -1000};
  std::unique_ptr<QWidget> form_;
  Log log_;
  std::vector<std::string> errors_;
};

// NewButton sets only the name, position and handlers, so the size and the values checked here
// come from the button's own construction.
TEST_F(ToolbarButton, StartsWithTheDeclaredDefaults) {
  TabcToolbarButton* b = NewButton("SpeedButton1", {0, 0});
  EXPECT_EQ(b->size(), QSize(22, 23));
  EXPECT_TRUE(b->Flat());
  EXPECT_TRUE(b->Opaque());
  EXPECT_EQ(b->DropdownArrowWidth(), 9);
  EXPECT_TRUE(b->DropdownArrow());
  EXPECT_EQ(b->Spacing(), 4);
  EXPECT_EQ(b->Margin(), -1);
  EXPECT_EQ(b->NumGlyphs(), 1);
  EXPECT_EQ(b->ImageIndex(), -1);
  EXPECT_EQ(b->Color(), clBtnFace);
  EXPECT_EQ(b->Layout(), blGlyphLeft);
  EXPECT_EQ(b->RepeatDelay(), 400);
  EXPECT_EQ(b->RepeatInterval(), 100);
  EXPECT_TRUE(b->HighlightWhenDown());
  EXPECT_EQ(b->State(), tbsUp);
}

// OnMouseLeave is expected before OnClick even though the cursor has not moved off the button.
// Handlers that rely on hover state see it ended by the time the click arrives.
TEST_F(ToolbarButton, ClickFiresEnterDownUpLeaveClick) {
  TabcToolbarButton* b = NewButton("SpeedButton8", {10, 10});
  form_->show();
  Click(b, {5, 5});
  EXPECT_EQ(log_, (Log{"SpeedButton8 OnMouseEnter", "SpeedButton8 OnMouseDown", "SpeedButton8 OnMouseUp",
                       "SpeedButton8 OnMouseLeave", "SpeedButton8 OnClick"}));
}

// A 22 x 23 button leaves 6 spare columns and 7 spare rows around a 16 x 16 glyph: 3 on each side,
// and 4 above with 3 below. Pressing shifts the glyph by one pixel both ways, from (3, 4) to (4,
// 5).
TEST_F(ToolbarButton, FlatGlyphSitsAtThreeFourAndMovesWhenPressed) {
  TabcToolbarButton* b = NewButton("SpeedButton2", {10, 10});
  b->SetGlyph(SolidGlyph(16, 16));
  form_->show();
  auto redBox = [this, b] {
    const QImage img = Render(b);
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (img.pixelColor(x, y) == kRed) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  };
  EXPECT_EQ(redBox(), QRect(3, 4, 16, 16));
  Move(b, {5, 5});
  QTest::mousePress(b, Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(b->State(), tbsPressed);
  EXPECT_EQ(redBox(), QRect(4, 5, 16, 16));
  testing::SaveScreenshot(Render(b), "toolbar_button_pressed");
  QTest::mouseRelease(b, Qt::LeftButton, {}, {5, 5});
}

// At 6 x 6 pixels the whole button fits in six short strings, one letter per pixel. The steps
// build on each other: the button stays hot after the move, and opacity, flatness and group carry
// over into the later pictures.
TEST_F(ToolbarButton, FramesFollowFlatHotPressedAndDown) {
  TabcToolbarButton* b = NewButton("SpeedButton3", {10, 10});
  b->resize(6, 6);
  const QPalette pal = testing::FixedPalette();
  const std::map<char, QColor> legend{{'L', pal.color(QPalette::Light)},  {'D', pal.color(QPalette::Dark)},
                                      {'F', pal.color(QPalette::Button)}, {'M', pal.color(QPalette::Midlight)},
                                      {'S', pal.color(QPalette::Shadow)}, {'g', QColor(0, 255, 0)}};
  // Flat and opaque, not hot: the face only.
  EXPECT_EQ(testing::Picture(Render(b), legend), (Rows{"FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF"}));
  // Flat, transparent: nothing at all over the parent.
  b->SetOpaque(false);
  EXPECT_EQ(testing::Picture(Render(b), legend), (Rows{"gggggg", "gggggg", "gggggg", "gggggg", "gggggg", "gggggg"}));
  // Hot: the thin raised border.
  form_->show();
  Move(b, {2, 2});
  EXPECT_EQ(testing::Picture(Render(b), legend), (Rows{"LLLLLD", "LggggD", "LggggD", "LggggD", "LggggD", "DDDDDD"}));
  // Raised: the soft button edge.
  b->SetOpaque(true);
  b->SetFlat(false);
  // Two one-pixel rings take 4 of the 6 pixels each way, which leaves a 2 x 2 face in the middle.
  EXPECT_EQ(testing::Picture(Render(b), legend), (Rows{"LLLLLS", "LMMMDS", "LMFFDS", "LMFFDS", "LDDDDS", "SSSSSS"}));
  // Down in a group: sunken with the checker pattern.
  b->SetGroupIndex(1);
  b->SetDown(true);
  // The rings are the raised ones with light and dark sides exchanged. The middle follows the
  // pattern's parity: pixel (2, 2) has an even sum and is light, while (3, 2) is odd and shows the
  // face.
  EXPECT_EQ(testing::Picture(Render(b), legend), (Rows{"SSSSSL", "SDDDML", "SDLFML", "SDFLML", "SMMMML", "LLLLLL"}));
}

TEST_F(ToolbarButton, DownPatternChecksFaceAndHighlight) {
  const QPalette pal = testing::FixedPalette();
  const QImage& p = TabcToolbarButton::DownPattern(pal);
  ASSERT_EQ(p.size(), QSize(8, 8));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(p.pixelColor(x, y), pal.color((x + y) % 2 == 0 ? QPalette::Light : QPalette::Button));
    }
  }
  QPalette other = pal;
  other.setColor(QPalette::Button, QColor(1, 2, 3));
  // A second palette must give its own pattern, so an image kept from the first call may not be
  // returned for it. Pixel (1, 0) has an odd sum and therefore takes the button colour. The first
  // reference is no longer read at this point.
  EXPECT_EQ(TabcToolbarButton::DownPattern(other).pixelColor(1, 0), QColor(1, 2, 3));
}

// The combo adds the arrow width plus 2: 22 + 9 + 2 = 33. An arrow width of 3 is raised to 7, and
// the open combo follows at once: 22 + 7 + 2 = 31. Turning the combo off gives back exactly what
// was added.
TEST_F(ToolbarButton, DropdownComboWidensAndArrowWidthHasAMinimum) {
  TabcToolbarButton* b = NewButton("SpeedButton4", {0, 0});
  b->SetDropdownCombo(true);
  EXPECT_EQ(b->width(), 33);
  b->SetDropdownArrowWidth(3);
  EXPECT_EQ(b->DropdownArrowWidth(), 7);
  EXPECT_EQ(b->width(), 31);
  b->SetDropdownCombo(false);
  EXPECT_EQ(b->width(), 22);
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), -1);
  b->SetMargin(3);
  EXPECT_EQ(b->Margin(), 3);
  b->SetMargin(-1);
  EXPECT_EQ(b->Margin(), -1);
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 1);
  b->SetNumGlyphs(9);
  EXPECT_EQ(b->NumGlyphs(), 5);
}

TEST_F(ToolbarButton, PressOnTheArrowPartOpensTheMenuWithoutClick) {
  TabcToolbarButton* b = NewButton("SpeedButton5", {10, 10});
  QMenu menu(form_.get());
  menu.addAction("Item");
  int shown = 0;
  bool noReplay = false;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++shown;
    // Read while the menu is about to show, because the attribute has to be set before the menu
    // opens to have an effect on the mouse press that closes it.
    noReplay = menu.testAttribute(Qt::WA_NoMouseReplay);
    // The close is queued and runs from the event loop once the menu is open, so a press that
    // waits for the menu to end does not block the test.
    QTimer::singleShot(0, &menu, &QMenu::close);
  });
  b->SetDropdownMenu(&menu);
  b->SetDropdownCombo(true);
  form_->show();
  // With the combo on the button is 33 wide, so this press lands at x = 30, inside the arrow part;
  // the later click at x = 4 hits the main part and must not open the menu again.
  Click(b, {b->width() - 3, 5});
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(noReplay);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton5 OnClick"), 0);
  Click(b, {4, 5});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton5 OnClick"), 1);
  EXPECT_EQ(b->State(), tbsUp);
}

TEST_F(ToolbarButton, DestroyedMenuLeavesTheButtonWithoutDropdown) {
  TabcToolbarButton* b = NewButton("SpeedButton6", {0, 0});
  // The menu has no parent, so the test can delete it while the button still refers to it. The
  // button's pointer and the state machine's own dropdown flag both have to be cleared.
  auto* menu = new QMenu;
  b->SetDropdownMenu(menu);
  EXPECT_TRUE(b->Machine().HasDropdown());
  delete menu;
  EXPECT_EQ(b->DropdownMenu(), nullptr);
  EXPECT_FALSE(b->Machine().HasDropdown());
}

// Two buttons share group index 3. Clicking the one that is down leaves it down but still fires
// OnClick; setting the other down from code releases the first without calling any logged handler.
TEST_F(ToolbarButton, GroupOfThreeWithoutAllowAllUp) {
  TabcToolbarButton* a = NewButton("SpeedButton10", {0, 0});
  TabcToolbarButton* b = NewButton("SpeedButton11", {30, 0});
  a->SetGroupIndex(3);
  b->SetGroupIndex(3);
  form_->show();
  a->SetDown(true);
  log_.clear();
  Click(a, {5, 5});
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton10 OnClick"), 1);
  log_.clear();
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(a->State(), tbsUp);
  EXPECT_TRUE(log_.empty());
}

// Keys go to the form, not to the button, so the button must pick them up from its window.
// Glyph-only mode turns the accelerator off along with the caption that shows it.
TEST_F(ToolbarButton, KeysOfTheWindowClickDefaultCancelAndAccelerator) {
  struct Case {
    const char* what;
    bool isDefault;
    bool isCancel;
    TabcTBButtonDisplayMode mode;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool clicks;
  };
  const Case cases[] = {
      {"Enter on the default button", true, false, admBoth, Qt::Key_Return, Qt::NoModifier, true},
      {"Enter on another button", false, false, admBoth, Qt::Key_Return, Qt::NoModifier, false},
      {"Ctrl+Enter", true, false, admBoth, Qt::Key_Return, Qt::ControlModifier, false},
      {"Esc on the cancel button", false, true, admBoth, Qt::Key_Escape, Qt::NoModifier, true},
      {"Alt + accelerator", false, false, admBoth, Qt::Key_R, Qt::AltModifier, true},
      {"accelerator without Alt", false, false, admBoth, Qt::Key_R, Qt::NoModifier, false},
      {"Alt + accelerator, glyph only", false, false, admGlyphOnly, Qt::Key_R, Qt::AltModifier, false},
      {"Alt + other letter", false, false, admBoth, Qt::Key_S, Qt::AltModifier, false},
  };
  TabcToolbarButton* b = NewButton("SpeedButton12", {0, 0});
  b->SetCaption("&Run");
  form_->show();
  for (const Case& c : cases) {
    // One button serves all the cases: the log is cleared and every flag is written again each
    // time, so nothing carries over from the case before.
    log_.clear();
    b->SetDefault(c.isDefault);
    b->SetCancel(c.isCancel);
    b->SetDisplayMode(c.mode);
    QTest::keyClick(form_.get(), c.key, c.mods);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton12 OnClick"), c.clicks ? 1 : 0) << c.what;
  }
  b->setEnabled(false);
  b->SetDefault(true);
  log_.clear();
  QTest::keyClick(form_.get(), Qt::Key_Return);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ToolbarButton, ModalResultEndsTheDialog) {
  QDialog dialog;
  auto* b = new TabcToolbarButton(&dialog);
  // The value is 6, as Accepted is 1, so it cannot be confused with the results of an ordinary
  // accept or reject.
  b->SetModalResult(QDialog::Accepted + 5);
  dialog.show();
  b->PerformClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted + 5);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ToolbarButton, HandlerErrorsEndAtTheEventAndTheButtonRecovers) {
  TabcToolbarButton* b = NewButton("SpeedButton13", {0, 0});
  // Replaces the logging handler. Qt does not support exceptions passing through its event
  // delivery, so the error has to stop at the button and go to the reporter, and the clicking flag
  // has to be cleared although the handler never returned normally.
  b->SetOnClick([](QObject*) { throw std::runtime_error("File not found - x.prt"); });
  form_->show();
  Click(b, {5, 5});
  EXPECT_EQ(errors_, (std::vector<std::string>{"File not found - x.prt"}));
  EXPECT_EQ(b->State(), tbsUp);
  EXPECT_FALSE(b->Machine().Clicking());
}

// Each way a press is left without its release; the button gets none of them.
struct ReleaseTaker {
  const char* name;
  // Called with the button pressed. It must leave both widgets alive and shown, since the test
  // clicks the same button afterwards.
  std::function<void(QWidget& form, TabcToolbarButton& b)> take;
};

const ReleaseTaker kReleaseTakers[] = {
    {"a modal window opened before the release, which the form under it lost",
     [](QWidget& form, TabcToolbarButton& b) {
       QDialog box(&form);
       box.setModal(true);
       box.show();
       // Sent to the form's window instead of directly to the button, so Qt routes it and the
       // modal box can hold it back. With the button at (10, 10), its point (5, 5) becomes (15,
       // 15) on the form.
       QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, b.mapTo(&form, QPoint(5, 5)));
       box.hide();
     }},
    {"the form deactivated, another window activated",
     [](QWidget&, TabcToolbarButton&) {
       QWidget other;
       other.resize(50, 50);
       other.show();
       other.activateWindow();
       // Waiting makes sure the activation has really changed hands before the test looks at the
       // button.
       EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
     }},
    {"the form hidden and shown again",
     [](QWidget& form, TabcToolbarButton&) {
       form.hide();
       form.show();
     }},
    {"the button hidden and shown again",
     [](QWidget&, TabcToolbarButton& b) {
       b.hide();
       b.show();
     }},
};

// Runs 8 rounds, each of the four takers with and without repeating, on a fresh form so that no
// press or hover state leaks from one round to the next.
TEST_F(ToolbarButton, APressWhoseReleaseIsTakenEndsWithoutAClickAndTheNextClickRuns) {
  for (const bool repeating : {false, true}) {
    for (const ReleaseTaker& taker : kReleaseTakers) {
      SCOPED_TRACE(std::string(taker.name) + (repeating ? ", repeating" : ""));
      form_ = std::make_unique<QWidget>();
      form_->resize(200, 100);
      TabcToolbarButton* b = NewButton("SpeedButton2", {10, 10});
      b->SetRepeating(repeating);
      form_->show();
      form_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
      Move(b, {5, 5});
      QTest::mousePress(b, Qt::LeftButton, {}, {5, 5});
      // Without this check a press that never arrived would let the expectations below pass for
      // the wrong reason.
      ASSERT_EQ(b->State(), tbsPressed) << "the press landed";
      log_.clear();
      taker.take(*form_, *b);
      EXPECT_FALSE(b->Machine().Dragging());
      EXPECT_NE(b->State(), tbsPressed) << "drawn up again";
      EXPECT_FALSE(b->Machine().RepeatTimerExists()) << "no click repeats";
      // Goes well past the default repeat delay of 400, with room for six more intervals of 100,
      // so a repeat timer left running would show up as clicks in the log.
      clock_.Advance(1000);
      EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton2 OnClick"), 0);
      log_.clear();
      // The clock stands still during this click, so a repeating button also gives exactly one
      // OnClick.
      Click(b, {5, 5});
      EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton2 OnClick"), 1) << "the next click runs";
    }
  }
}

TEST_F(ToolbarButton, ActionLinkFollowsCheckedImageIndexAndExecutes) {
  TabcToolbarButton* b = NewButton("SpeedButton14", {0, 0});
  b->SetGroupIndex(4);
  b->SetAllowAllUp(true);
  TAction action;
  action.SetChecked(true);
  action.SetImageIndex(2);
  int executed = 0;
  action.OnExecute = [&](QObject* sender) {
    // The action reports the button as the sender, not itself.
    EXPECT_EQ(sender, b);
    ++executed;
  };
  b->SetAction(&action);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->ImageIndex(), 2);
  action.SetChecked(false);
  EXPECT_FALSE(b->Down());
  action.SetImageIndex(3);
  EXPECT_EQ(b->ImageIndex(), 3);
  b->SetImageIndex(7);  // no longer equal: the action's changes stop reaching it
  action.SetImageIndex(4);
  EXPECT_EQ(b->ImageIndex(), 7);
  b->PerformClick();
  EXPECT_EQ(executed, 1);
  // The button still has its logging OnClick handler, but with the action linked the click runs
  // OnExecute in its place.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "SpeedButton14 OnClick"), 0);
  TAction other;
  b->AssignTo(other);
  EXPECT_EQ(other.Checked(), b->Down());
}

TEST_F(ToolbarButton, ImageIndexShowsTheNewImageOnlyWithImages) {
  TabcToolbarButton* b = NewButton("SpeedButton15", {0, 0});
  // Without an image list the index is simply stored, so it can be set before the images.
  b->SetImageIndex(1);
  EXPECT_EQ(b->ImageIndex(), 1);
  TImageList images(16, 16);
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(Qt::blue);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) strip.setPixelColor(x, y, kRed);
  }
  // A strip 32 wide is cut into 16-pixel images: index 0 is the red half, index 1 the blue. Pixel
  // (10, 10) lies well inside the centred image.
  images.Add(strip, QImage());
  b->SetImages(&images);
  b->SetImageIndex(0);
  EXPECT_EQ(Render(b).pixelColor(10, 10), kRed);
  b->SetImageIndex(1);
  EXPECT_EQ(Render(b).pixelColor(10, 10), QColor(Qt::blue));
}

// The glyph is black so that any part drawn in its original colour is caught by the scan. Shadow
// pixels of glyph and caption are counted together and must exceed 128, half the glyph's 256
// pixels.
TEST_F(ToolbarButton, DisabledButtonShowsItsGeneratedImageAndEmbossedCaption) {
  TabcToolbarButton* b = NewButton("SpeedButton16", {0, 0});
  b->resize(60, 23);
  QImage g = SolidGlyph(16, 16, Qt::black);
  b->SetGlyph(g);
  b->SetCaption("Go");
  b->setEnabled(false);
  EXPECT_EQ(b->State(), tbsDisabled);
  const QImage img = Render(b);
  testing::SaveScreenshot(img, "toolbar_button_disabled");
  const QPalette pal = testing::FixedPalette();
  int shadow = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) shadow += img.pixelColor(x, y) == pal.color(QPalette::Dark);
    for (int x = 0; x < img.width(); ++x) EXPECT_NE(img.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
  }
  EXPECT_GT(shadow, 16 * 16 / 2);
}

// ---- hooks through the widgets

void ToolWindowHook(THookKind, QWidget*, const THookMessage&) {}

// The registry counts references by the address of the hook procedure. These buttons have no
// parent, so resetting each pointer ends its subscription at a known moment.
TEST_F(ToolbarButton, ButtonsShareOneHookRecordAndTheirSlots) {
  THookRegistry& hooks = ApplicationHooks();
  const HookSubscriberProc proc = &TabcTBButtonMachine::HotTrackHookProc;
  ASSERT_EQ(hooks.ReferenceCount(proc), 0);
  auto a = std::make_unique<TabcToolbarButton>();
  auto b = std::make_unique<TabcToolbarButton>();
  EXPECT_EQ(hooks.ReferenceCount(proc), 2);
  EXPECT_TRUE(hooks.SlotInstalled(0));
  EXPECT_TRUE(hooks.SlotInstalled(2));
  EXPECT_FALSE(hooks.SlotInstalled(1));
  EXPECT_EQ(hooks.SlotCount(0), 2);
  AddHookSubscriber(&ToolWindowHook, HookKinds(hkActivateApp, hkWindowPosChanged, hkWindowDestroying));
  b.reset();
  EXPECT_EQ(hooks.ReferenceCount(proc), 1);
  EXPECT_EQ(hooks.SlotCount(0), 2);  // one per record: the tool window's and the button's
  a.reset();
  EXPECT_EQ(hooks.ReferenceCount(proc), 0);
  // Slot 2 was needed by the buttons alone and goes with the last one, while slot 0 stays for the
  // tool window's subscription.
  EXPECT_FALSE(hooks.SlotInstalled(2));
  EXPECT_TRUE(hooks.SlotInstalled(0));
  // The registry is global, so the test has to take its own subscription out again or later tests
  // would find a slot installed.
  RemoveHookSubscriber(&ToolWindowHook);
  EXPECT_FALSE(hooks.AnySlotInstalled());
}

// Checks no pixels; it saves a picture of five button styles for a person to look at, and fails
// only if building or drawing them does.
TEST_F(ToolbarButton, Gallery) {
  form_->resize(260, 70);
  form_->setAutoFillBackground(true);
  const char* captions[] = {"", "", "Start", "&Stop", ""};
  for (int i = 0; i < 5; ++i) {
    TabcToolbarButton* b = NewButton(QString("SpeedButton%1").arg(20 + i).toLatin1().constData(), {4 + 50 * i, 4});
    if (i >= 2) b->resize(46, 30);
    b->SetGlyph(SolidGlyph(16, 16, QColor(0, 0, 128)));
    b->SetCaption(captions[i]);
    if (i == 1) b->SetFlat(false);
    if (i == 3) b->setEnabled(false);
    if (i == 4) {
      b->SetGroupIndex(1);
      b->SetDown(true);
      b->SetDropdownAlways(true);
      b->SetDropdownCombo(true);
    }
  }
  form_->show();
  testing::SaveScreenshot(form_->grab().toImage(), "toolbar_buttons");
  SUCCEED();
}

}  // namespace
}  // namespace tarv
