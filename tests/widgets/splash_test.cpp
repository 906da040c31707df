/*
 * Checks a splash component from the choice of its picture to the closing of its form. ShowSplash
 * picks a graphic, has the form factory create a form, centres it and starts its close timer;
 * time, a click or HideSplash then ends the showing. The fixture replaces the clock and other
 * services, so the splash's time moves only when a test advances it, and one log records
 * animations, events and errors in order. The functions for bounds, picture choice and the
 * command-line switch are checked without the fixture.
 */
#include "widgets/splash.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "platform/dib_codec.h"
#include "platform/file_io.h"
#include "support/qt_fixtures.h"
#include "widgets/edge_panel.h"
#include "widgets/fake_clock.h"
#include "widgets/splash_form.h"
#include "widgets/toolkit_errors.h"

namespace tarv {

// A program's own splash form in place of the library's.
class TMySplash : public TabcsfSplash {
  Q_OBJECT
 public:
  // Q_INVOKABLE lets the constructor be called through the meta-object, which is all that the form
  // factory is given in the replacement test.
  Q_INVOKABLE explicit TMySplash(QObject* owner = nullptr) : TabcsfSplash(owner) {}
};

namespace {

TPicture Bitmap(int w, int h, QColor color = Qt::blue) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmap>(img));
  return picture;
}

// The bevel counts on both sides: 200 + 2 * 5 = 210 wide, so x is (800 - 210) / 2 = 295. For a
// width of 203 the half is dropped, 298.5 giving 298. A graphic larger than the screen starts at a
// negative position and spills over equally on both sides.
TEST(SplashPlain, TheWindowIsTheGraphicWithItsBevelCentredOnTheScreen) {
  const QSize screen(800, 600);
  EXPECT_EQ(SplashBounds({200, 100}, 5, screen), QRect(295, 245, 210, 110));
  EXPECT_EQ(SplashBounds({200, 100}, 0, screen), QRect(300, 250, 200, 100));
  EXPECT_EQ(SplashBounds({201, 101}, 1, screen), QRect(298, 248, 203, 103));
  EXPECT_EQ(SplashBounds({1000, 700}, 0, screen), QRect(-100, -50, 1000, 700));
}

TEST(SplashPlain, PictureChoiceFavoursVgaOnlyOnPaletteDisplays) {
  const TPicture picture = Bitmap(2, 2);
  const TPicture vga = Bitmap(3, 3);
  const TPicture none;
  struct Case {
    bool palette;
    const TPicture* picture;
    const TPicture* vga;
    const TPicture* chosen;
  };
  const Case cases[] = {
      {true, &picture, &vga, &vga},   {true, &picture, &none, &picture}, {false, &picture, &vga, &picture},
      {false, &none, &vga, &vga},     {true, &none, &vga, &vga},
  };
  // The function returns a reference to one of its arguments, so the addresses tell which picture
  // was chosen. On a palette display the VGA picture wins when it has a graphic; elsewhere it only
  // fills in for an empty picture.
  for (const Case& c : cases) EXPECT_EQ(&ChooseSplashPicture(c.palette, *c.picture, *c.vga), c.chosen);
}

// The switch has to be a whole parameter with just one leading sign, and it may stand behind other
// parameters.
TEST(SplashPlain, TheSwitchIsNsWithDashOrSlashInAnyCase) {
  const std::pair<QStringList, bool> cases[] = {
      {{"/NS"}, true},  {{"-ns"}, true},    {{"file.vuz", "-Ns"}, true}, {{"/nS"}, true},
      {{"ns"}, false},  {{"-nsx"}, false},  {{"--ns"}, false},          {{}, false},
  };
  for (const auto& [params, on] : cases) EXPECT_EQ(NoSplashSwitch(params), on) << params.join(' ').toStdString();
}

// Replaces clock, parameters, local bitmap path, screen size, palette query, animation and error
// reporter before the splash is made, so the splash meets only the replacements. The lambdas read
// the members when called, so a test can change params_ between two showings.
class Splash : public ::testing::Test {
 protected:
  Splash() : saved_services_(SplashServices()), saved_animate_(AnimateWindowService()) {
    SplashServices() = {clock_.Factory(), [this] { return params_; },
                        [this] { return dir_.filePath("tarvprotocol.bmp"); }, [] { return QSize(800, 600); },
                        [this] { return palette_display_; }};
    AnimateWindowService() = [this](QWidget*, int ms, unsigned flags) {
      log_.push_back("animate " + std::to_string(ms) + " " + std::to_string(flags));
      return true;
    };
    saved_reporter_ = SetErrorReporter([this](QWidget*, const std::string& m) { log_.push_back("error " + m); });
    splash_ = std::make_unique<TabcSplash>();
    splash_->SetOnShow([this](QObject*) { log_.push_back("OnShow"); });
    splash_->SetOnHide([this](QObject*) { log_.push_back("OnHide"); });
  }
  ~Splash() override {
    // Destroying the splash can still call the services and write to the log, so it goes first.
    // Forms waiting for their deferred deletion follow, and only then do the saved services
    // return.
    splash_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetErrorReporter(saved_reporter_);
    AnimateWindowService() = saved_animate_;
    SplashServices() = saved_services_;
  }
  // Closing a form only schedules its deletion. processEvents does not carry out such a request
  // when it was made outside an event loop, so these events are sent explicitly.
  void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  testing::FakeClock clock_;
  QTemporaryDir dir_;
  QStringList params_;
  bool palette_display_ = false;
  TSplashServices saved_services_;
  TAnimateWindow saved_animate_;
  TErrorReporter saved_reporter_;
  std::vector<std::string> log_;
  std::unique_ptr<TabcSplash> splash_;
};

TEST_F(Splash, StartsWithTheDeclaredDefaults) {
  EXPECT_TRUE(splash_->AllowLocalBmp());
  EXPECT_TRUE(splash_->AutoShow());
  EXPECT_FALSE(splash_->AutoShowOnDestroy());
  EXPECT_EQ(splash_->BevelWidth(), 5);
  EXPECT_EQ(splash_->Duration(), 5000);
  EXPECT_TRUE(splash_->HideOnClick());
  EXPECT_FALSE(splash_->ShapeForm());
  EXPECT_EQ(splash_->ShapeTolerance(), 1052688);
  EXPECT_FALSE(splash_->ShowModal());
  EXPECT_TRUE(splash_->StayOnTop());
  EXPECT_EQ(splash_->AnimateShow().Effect(), aweNone);
  EXPECT_EQ(splash_->AnimateHide().Duration(), 200);
  EXPECT_EQ(splash_->Form(), nullptr);
}

TEST_F(Splash, ShowsTheFramedPictureCentredUntilItsTimeIsUp) {
  splash_->SetPicture(Bitmap(200, 100));
  splash_->ShowSplash();
  TabcsfSplash* form = splash_->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->geometry(), QRect(295, 245, 210, 110));
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form->pnlSplash->isVisible());
  EXPECT_FALSE(form->abcShapeForm1->isVisible());
  EXPECT_EQ(form->pnlSplash->BevelWidth(), 5);
  EXPECT_EQ(form->imgSplash->geometry(), QRect(5, 5, 200, 100));
  EXPECT_EQ(form->imgSplash->Picture().Width(), 200);
  EXPECT_EQ(form->tmrClose().Interval(), 5000);
  EXPECT_TRUE(form->tmrClose().Enabled());  // from the showing on, active or not
  EXPECT_EQ(log_, (std::vector<std::string>{"OnShow"}));
  testing::SaveScreenshot(form->grab().toImage(), "splash");

  splash_->ShowSplash();  // already showing: nothing
  EXPECT_EQ(splash_->Form(), form);

  clock_.Advance(4999);
  EXPECT_TRUE(form->isVisible());
  clock_.Advance(1);
  // The splash lets go of the form as soon as it closes, though the object itself lives on until
  // Flush. The pointer form must not be used after that.
  EXPECT_EQ(splash_->Form(), nullptr);
  // The single OnShow also proves that the second ShowSplash did nothing.
  EXPECT_EQ(log_, (std::vector<std::string>{"OnShow", "OnHide"}));
  Flush();
  EXPECT_TRUE(splash_->findChildren<TabcsfSplash*>().isEmpty());
}

TEST_F(Splash, BevelWidthZeroShowsThePictureWithoutFrame) {
  splash_->SetPicture(Bitmap(200, 100));
  splash_->SetBevelWidth(0);
  splash_->SetStayOnTop(false);
  splash_->ShowSplash();
  TabcsfSplash* form = splash_->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->geometry(), QRect(300, 250, 200, 100));
  EXPECT_EQ(form->pnlSplash->BevelOuter(), bvNone);
  EXPECT_EQ(form->imgSplash->geometry(), QRect(0, 0, 200, 100));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  const QImage shot = form->grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(Splash, WithoutAnyPictureNothingShows) {
  splash_->SetPicture(Bitmap(0, 0));  // an empty graphic is no picture either
  try {
    splash_->ShowSplash();
    FAIL() << "shown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Picture required");
  }
  EXPECT_EQ(splash_->Form(), nullptr);
  // This display has no palette, yet the VGA picture is used, since the main one is empty.
  splash_->SetPictureVGA(Bitmap(30, 20));
  splash_->ShowSplash();
  ASSERT_NE(splash_->Form(), nullptr);
  EXPECT_EQ(splash_->Form()->imgSplash->Picture().Width(), 30);
}

TEST_F(Splash, WithoutDurationANonModalSplashStaysUntilHiddenOrClicked) {
  splash_->SetPicture(Bitmap(40, 30));
  splash_->SetDuration(0);
  splash_->ShowSplash();
  TabcsfSplash* form = splash_->Form();
  ASSERT_NE(form, nullptr);
  // Duration 0 leaves the close timer off, so even 100 seconds on the clock change nothing.
  EXPECT_FALSE(form->tmrClose().Enabled());
  clock_.Advance(100000);
  EXPECT_EQ(splash_->Form(), form);
  splash_->HideSplash();
  EXPECT_EQ(splash_->Form(), nullptr);

  // A press closes it, unless closing by click is off.
  splash_->ShowSplash();
  QTest::mousePress(splash_->Form()->imgSplash, Qt::RightButton, {}, QPoint(3, 3));
  ASSERT_NE(splash_->Form(), nullptr);
  QTest::mousePress(splash_->Form()->imgSplash, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(splash_->Form(), nullptr);
  Flush();
  splash_->SetHideOnClick(false);
  splash_->ShowSplash();
  // Pressed once on the form and once on the picture, since neither may close the splash now.
  QTest::mousePress(splash_->Form(), Qt::LeftButton, {}, QPoint(1, 1));
  QTest::mousePress(splash_->Form()->imgSplash, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_NE(splash_->Form(), nullptr);
}

TEST_F(Splash, AModalSplashWithoutDurationClosesAfterFiveSeconds) {
  splash_->SetPicture(Bitmap(40, 30));
  splash_->SetDuration(0);
  splash_->SetShowModal(true);
  bool checked = false;
  // ShowSplash blocks until the splash closes, and the fake clock moves only by hand. The handler
  // therefore queues a call that runs inside the modal loop and advances the clock; without it the
  // loop would not end.
  splash_->SetOnShow([&](QObject*) {
    // Inside the modal loop: time goes on from here.
    QTimer::singleShot(0, [&] {
      TabcsfSplash* form = splash_->Form();
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
      EXPECT_EQ(form->tmrClose().Interval(), 5000);
      clock_.Advance(4999);
      EXPECT_TRUE(form->isVisible());
      // Set before the last millisecond, which closes the splash and ends the loop. A failed
      // ASSERT_NE leaves only this lambda, and checked then stays false.
      checked = true;
      clock_.Advance(1);
    });
  });
  splash_->ShowSplash();  // returns when the splash is gone
  EXPECT_TRUE(checked);
  EXPECT_EQ(splash_->Form(), nullptr);
  // The handler set above replaced the fixture's, so OnShow is not logged.
  EXPECT_EQ(log_, (std::vector<std::string>{"OnHide"}));
}

TEST_F(Splash, AShapedSplashTakesThePicturesOutline) {
  QImage img(60, 40, QImage::Format_RGB32);
  img.fill(QColor(0, 128, 0));
  QPainter(&img).fillRect(QRect(10, 5, 20, 10), Qt::red);
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmap>(img));
  splash_->SetPicture(picture);
  splash_->SetShapeForm(true);
  splash_->SetShapeTolerance(clGreen);
  splash_->SetBevelWidth(1);
  splash_->ShowSplash();
  TabcsfSplash* form = splash_->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->abcShapeForm1->isVisible());
  EXPECT_FALSE(form->pnlSplash->isVisible());
  EXPECT_EQ(form->abcShapeForm1->Tolerance(), clGreen);
  // Red (255, 0, 0) stays because clGreen allows no deviation in the red channel. The bevel does
  // not move the mask, though the window grows by it to 62 x 42 and so starts at x (800 - 62) / 2
  // = 369.
  EXPECT_TRUE(form->mask().xored(QRegion(10, 5, 20, 10)).isEmpty());
  EXPECT_EQ(form->geometry(), QRect(369, 279, 62, 42));
  // A press on the picture closes it.
  QTest::mousePress(form->abcShapeForm1, Qt::LeftButton, {}, QPoint(12, 7));
  EXPECT_EQ(splash_->Form(), nullptr);
}

TEST_F(Splash, AReplacementFormIsWhatTheNextSplashShows) {
  FormFactory().RegisterFormReplacement(TabcsfSplash::staticMetaObject, TMySplash::staticMetaObject);
  splash_->SetPicture(Bitmap(20, 20));
  splash_->ShowSplash();
  EXPECT_NE(qobject_cast<TMySplash*>(splash_->Form()), nullptr);
  splash_->HideSplash();
  // Registering the base form again ends the replacement, so the next showing creates the
  // library's form.
  FormFactory().RegisterFormClass(TabcsfSplash::staticMetaObject);
  splash_->ShowSplash();
  EXPECT_EQ(qobject_cast<TMySplash*>(splash_->Form()), nullptr);

  // With no splash form registered there is nothing to show, and nothing fails.
  splash_->HideSplash();
  FormFactory().UnregisterFormClass(TabcsfSplash::staticMetaObject);
  splash_->ShowSplash();
  EXPECT_EQ(splash_->Form(), nullptr);
  // The factory is shared by the tests of this program, so the registration is put back for those
  // that follow.
  FormFactory().RegisterFormClass(TabcsfSplash::staticMetaObject);
}

TEST_F(Splash, ABitmapBesideTheProgramTakesThePlaceOfThePictures) {
  splash_->SetPicture(Bitmap(20, 20));
  QImage local(70, 50, QImage::Format_RGB32);
  local.fill(Qt::yellow);
  const QString path = dir_.filePath("tarvprotocol.bmp");
  ASSERT_TRUE(WriteFileAtomic(path.toStdString(), WriteBmp(DibFromImage(local))).ok());
  splash_->ShowSplash();
  ASSERT_NE(splash_->Form(), nullptr);
  EXPECT_EQ(splash_->Form()->imgSplash->Picture().Width(), 70);
  splash_->HideSplash();

  splash_->SetAllowLocalBmp(false);
  splash_->ShowSplash();
  EXPECT_EQ(splash_->Form()->imgSplash->Picture().Width(), 20);
  splash_->HideSplash();

  // A local file that cannot be read fails the showing and leaves no splash behind.
  ASSERT_TRUE(WriteFileAtomic(path.toStdString(), "BM garbage").ok());
  splash_->SetAllowLocalBmp(true);
  // The file starts like a bitmap but holds none. The error passes to the caller and no form stays
  // behind, so a later showing works once the local file is ignored.
  EXPECT_THROW(splash_->ShowSplash(), EInvalidGraphic);
  EXPECT_EQ(splash_->Form(), nullptr);
  splash_->SetAllowLocalBmp(false);
  splash_->ShowSplash();
  EXPECT_NE(splash_->Form(), nullptr);
}

// The splash comes up by itself only when AutoShow is on, the component is loading and the
// parameters lack the switch. Each step before the last one leaves one of these conditions unmet.
TEST_F(Splash, AutoShowActsWhileLoadingUnlessSwitchedOff) {
  splash_->SetPicture(Bitmap(20, 20));
  splash_->SetAutoShow(true);  // not loading
  EXPECT_EQ(splash_->Form(), nullptr);
  params_ = {"survey.prj", "/NS"};
  splash_->BeginLoading();
  splash_->SetAutoShow(true);
  EXPECT_EQ(splash_->Form(), nullptr);
  params_.clear();
  splash_->SetAutoShow(false);
  EXPECT_EQ(splash_->Form(), nullptr);
  splash_->SetAutoShow(true);
  splash_->EndLoading();
  // Read after EndLoading, so it holds whether the setter or the end of loading starts the
  // showing.
  EXPECT_NE(splash_->Form(), nullptr);
}

TEST_F(Splash, ShowingOnDestroyWaitsUntilTheSplashIsGone) {
  splash_->SetPicture(Bitmap(20, 20));
  splash_->SetAutoShowOnDestroy(true);
  splash_->SetDuration(300);
  splash_->SetOnShow([this](QObject*) {
    log_.push_back("OnShow");
    QTimer::singleShot(0, [this] { clock_.Advance(300); });
  });
  // The destructor blocks in the showing until the clock has moved on by 300, which the queued
  // call brings about. Both events are therefore in the log when reset returns.
  splash_.reset();
  EXPECT_EQ(log_, (std::vector<std::string>{"OnShow", "OnHide"}));

  // Switched off by the command line, or without a duration: no showing.
  for (const auto& [params, duration] : {std::pair<QStringList, int>{{"-ns"}, 300}, {{}, 0}}) {
    log_.clear();
    params_ = params;
    auto splash = std::make_unique<TabcSplash>();
    splash->SetPicture(Bitmap(20, 20));
    splash->SetAutoShowOnDestroy(true);
    splash->SetDuration(static_cast<std::uint16_t>(duration));
    splash->SetOnShow([this](QObject*) { log_.push_back("OnShow"); });
    splash.reset();
    EXPECT_TRUE(log_.empty());
  }

  // Without a picture the error is shown: it cannot leave a destructor.
  log_.clear();
  params_.clear();
  auto bare = std::make_unique<TabcSplash>();
  bare->SetAutoShowOnDestroy(true);
  bare.reset();
  EXPECT_EQ(log_, (std::vector<std::string>{"error Picture required"}));
}

TEST_F(Splash, AnimationsRunWhenTheSplashShowsAndHides) {
  splash_->SetPicture(Bitmap(20, 20));
  splash_->AnimateShow().SetEffect(aweBlend);
  splash_->AnimateHide().SetEffect(aweBlend);
  splash_->AnimateHide().SetDuration(50);
  splash_->ShowSplash();
  TabcsfSplash* form = splash_->Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowOpacity(), 1.0);
  splash_->HideSplash();
  // Each animation runs before its event. Showing uses a duration of 200 that was never set here,
  // and the flags of hiding are those of showing plus 65536.
  EXPECT_EQ(log_, (std::vector<std::string>{"animate 200 524288", "OnShow", "animate 50 589824", "OnHide"}));
}

// The two settings exclude each other and the last one set wins: slide, centre or roll switches
// ShapeForm off, while SetShapeForm(true) turns such effects into aweBlend.
TEST_F(Splash, AShapedSplashTakesOnlyBlends) {
  splash_->SetShapeForm(true);
  splash_->AnimateShow().SetEffect(aweSlide);
  EXPECT_FALSE(splash_->ShapeForm());
  EXPECT_EQ(splash_->AnimateShow().Horz(), awdPositive);
  splash_->AnimateHide().SetEffect(aweCenter);
  splash_->SetShapeForm(true);
  EXPECT_TRUE(splash_->ShapeForm());
  EXPECT_EQ(splash_->AnimateShow().Effect(), aweBlend);
  EXPECT_EQ(splash_->AnimateHide().Effect(), aweBlend);
  splash_->AnimateHide().SetEffect(aweRoll);
  EXPECT_FALSE(splash_->ShapeForm());
}

TEST_F(Splash, AssignCopiesEverySetting) {
  TabcSplash other;
  other.SetBevelWidth(2);
  other.SetDuration(10);
  other.SetHideOnClick(false);
  other.SetPicture(Bitmap(5, 6));
  other.SetPictureVGA(Bitmap(7, 8));
  other.SetShapeForm(true);
  other.SetShapeTolerance(clGreen);
  other.SetShowModal(true);
  other.SetStayOnTop(false);
  other.SetAutoShow(false);
  // ShapeForm was true until here, so the copy must show false together with aweCenter, as the
  // source has them.
  other.AnimateHide().SetEffect(aweCenter);  // takes ShapeForm back
  other.SetAutoShowOnDestroy(true);
  splash_->Assign(other);
  EXPECT_EQ(splash_->BevelWidth(), 2);
  EXPECT_EQ(splash_->Duration(), 10);
  EXPECT_FALSE(splash_->HideOnClick());
  EXPECT_EQ(splash_->Picture().Width(), 5);
  EXPECT_EQ(splash_->PictureVGA().Height(), 8);
  EXPECT_FALSE(splash_->ShapeForm());
  EXPECT_EQ(splash_->ShapeTolerance(), clGreen);
  EXPECT_TRUE(splash_->ShowModal());
  EXPECT_FALSE(splash_->StayOnTop());
  EXPECT_FALSE(splash_->AutoShow());
  EXPECT_EQ(splash_->AnimateHide().Effect(), aweCenter);
  EXPECT_TRUE(splash_->AutoShowOnDestroy());
  // Otherwise both destructors would show their splash and wait for a fake clock that nothing
  // advances.
  other.SetAutoShowOnDestroy(false);
  splash_->SetAutoShowOnDestroy(false);
}

}  // namespace
}  // namespace tarv

#include "splash_test.moc"
