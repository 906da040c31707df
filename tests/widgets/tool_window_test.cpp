/*
 * Drives real tool window and dock widgets on a test form: loading, docking, event order,
 * visibility, closing, backgrounds, frame painting and mouse dragging. The windows ask a global
 * environment for the desktop's state, so a scope object swaps in fixed answers and puts the old
 * ones back afterwards. Application activation is simulated by setting the scope's flag and then
 * delivering a hook message. The second fixture also replaces the Ctrl query, the platform name
 * and the outline sink, so that simulated mouse and key events leave a readable log.
 */
#include "widgets/tool_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "support/qt_fixtures.h"
#include "widgets/action.h"
#include "widgets/dock.h"
#include "widgets/hook_service.h"
#include "widgets/toolbar_button.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

// Fixed desktop answers for the tool windows while a test runs.
class DesktopScope {
 public:
  // The whole environment is saved, so replacements a test makes later are undone as well. The
  // first lambda captures this object and must not outlive it, which the restoring destructor
  // ensures.
  DesktopScope() : saved_(ToolWindowEnvironment()) {
    ToolWindowEnvironment().appActive = [this] { return active; };
    ToolWindowEnvironment().appMinimized = [] { return false; };
    ToolWindowEnvironment().workAreas = [] { return TWorkAreas(std::vector<TMonitorInfo>{{{0, 0, 1024, 768}, {0, 0, 1024, 740}}}); };
  }
  ~DesktopScope() { ToolWindowEnvironment() = saved_; }
  bool active = true;

 private:
  TToolWindowEnvironment saved_;
};

// Callers set desktop_.active first, so that a window which asks the environment while handling
// the message gets the same answer as the message carries.
void ActivationChanged(bool active) {
  THookMessage msg;
  msg.active = active;
  ApplicationHooks().Deliver(hkActivateApp, nullptr, msg);
}

class ToolWindow : public ::testing::Test {
 protected:
  ToolWindow() {
    form_ = new QWidget;
    form_->setObjectName("Form1");
    form_->setPalette(testing::FixedPalette());
    form_->setGeometry(40, 30, 640, 480);
    form_->show();
  }
  // Deleting the form also deletes the windows and docks it owns, while desktop_ still holds the
  // fixed answers. Tests that delete the form themselves must set form_ to null, which makes this
  // a no-op.
  ~ToolWindow() override { delete form_; }

  // The form becomes the owner here but not yet the parent control: the window has no place until
  // SetParentControl or SetDockedTo is called. The name matters because error texts quote it.
  TabcToolWindow* NewToolWindow(const char* name) {
    auto* w = new TabcToolWindow(form_);
    w->setObjectName(name);
    w->setPalette(testing::FixedPalette());
    return w;
  }
  TabcDock* NewDock(const char* name, TabcDockPosition position) {
    auto* d = new TabcDock(form_);
    d->setObjectName(name);
    d->SetPosition(position);
    return d;
  }

  // Declared first so that the fixed environment exists before a test creates its windows.
  DesktopScope desktop_;
  QWidget* form_;
};

TEST_F(ToolWindow, TheMainWindowsDecayWindowLoadsAtItsFormsClientPoint) {
  auto* w = NewToolWindow("abcToolWindow1");
  w->BeginLoading();
  w->SetParentControl(form_);
  // While loading, the place is given in the form's client coordinates. After EndLoading the
  // window is top-level, so the same place must read as a screen point.
  w->SetBounds(256, 200, w->Width(), w->Height());
  w->SetCaption(QString::fromUtf8("Спад ВП"));
  w->SetClientAreaWidth(417);
  w->SetClientAreaHeight(289);
  w->setVisible(false);
  w->EndLoading();
  const QPoint client = form_->mapToGlobal(QPoint(256, 200));
  EXPECT_EQ(w->Left(), client.x());
  EXPECT_EQ(w->Top(), client.y());
  // The client sizes win over the size passed to SetBounds: 417 + 8 = 425 wide and 289 + 8 + 15 =
  // 312 high. The contents start below frame and caption, at 4 + 15 = 19.
  EXPECT_EQ(w->geometry(), QRect(client, QSize(425, 312)));
  EXPECT_EQ(w->ClientAreaWidth(), 417);
  EXPECT_EQ(w->ClientAreaHeight(), 289);
  EXPECT_EQ(w->contentsRect(), QRect(4, 19, 417, 289));
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), form_);
  EXPECT_TRUE(w->windowFlags() & Qt::Tool);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_FALSE(w->isVisible());

  // Loading with visibility off must leave the window able to show later, with both Qt's state and
  // the window's own flag turning true.
  w->setVisible(true);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->Visible());
  new QLabel("IP decay", w);
  testing::SaveScreenshot(w->grab().toImage(), "tool_window_floating");
}

TEST_F(ToolWindow, AStoredPlaceOutsideTheWorkAreaIsMovedIntoIt) {
  auto* w = NewToolWindow("abcToolWindow2");
  w->BeginLoading();
  w->SetParentControl(form_);
  w->SetBounds(900, 700, 100, 60);
  w->EndLoading();
  // The stored point lands beyond the right and bottom limits, so the window is pushed back by its
  // own size: 1024 - 100 = 924 and 740 - 60 = 680.
  EXPECT_EQ(w->Left(), 924);
  EXPECT_EQ(w->Top(), 680);
}

TEST_F(ToolWindow, ParentErrors) {
  auto* w = NewToolWindow("abcToolWindow3");
  try {
    // Floating needs a form to float over, and this window has had no parent so far. FAIL is
    // reached if the call does not throw.
    w->SetDockedTo(nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'abcToolWindow3' has no parent window");
  }
  auto* panel = new QWidget(form_);
  EXPECT_THROW(w->SetParentControl(panel), EInvalidOperation);
  // A rejected parent must not be half applied, so the window is still without one and can be
  // docked below.
  EXPECT_EQ(w->ParentControl(), nullptr);
  auto* dock = NewDock("abcDock1", adpTop);
  // Docks may sit neither in another dock nor inside a tool window, so the constructor itself
  // throws.
  EXPECT_THROW(TabcDock inner(dock), EInvalidOperation);
  w->SetParentControl(dock);
  EXPECT_THROW(TabcDock inside(w), EInvalidOperation);
}

TEST_F(ToolWindow, ADockChangesItsEdgeOnlyWhileEmpty) {
  auto* dock = NewDock("abcDock1", adpTop);
  dock->SetPosition(adpLeft);
  EXPECT_EQ(dock->Position(), adpLeft);
  dock->SetFixAlign(true);
  // With the alignment fixed, an empty dock keeps a thickness of 1 rather than 0 and spans the
  // form's full height of 480.
  EXPECT_EQ(dock->geometry(), QRect(0, 0, 1, 480));
  dock->SetPosition(adpTop);
  auto* w = NewToolWindow("abcToolWindow4");
  w->SetParentControl(dock);
  try {
    dock->SetPosition(adpLeft);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change position of a TabcDock if it already contains controls");
  }
  // The check comes before the change: the dock keeps its old edge after the exception.
  EXPECT_EQ(dock->Position(), adpTop);
}

TEST_F(ToolWindow, DocksAlignToTheirEdgesAndFitTheirRows) {
  auto* top = NewDock("abcDockTop", adpTop);
  auto* left = NewDock("abcDockLeft", adpLeft);
  top->SetBoundLines(1u << ablTop | 1u << ablBottom);
  auto* a = NewToolWindow("abcToolWindowA");
  a->SetClientAreaWidth(100);
  a->SetClientAreaHeight(20);
  a->SetParentControl(top);
  auto* b = NewToolWindow("abcToolWindowB");
  b->SetClientAreaWidth(60);
  b->SetClientAreaHeight(26);
  // A asks for position 0 and is 110 wide, so B cannot have position 10 and is pushed to 110.
  b->SetDockPos(10);
  b->SetParentControl(top);
  auto* c = NewToolWindow("abcToolWindowC");
  c->SetClientAreaWidth(40);
  c->SetClientAreaHeight(90);
  c->SetParentControl(left);
  // Row 0 of the top dock is 26 thick: a slot of 30, plus the two bound lines.
  EXPECT_EQ(top->geometry(), QRect(0, 0, 640, 32));

  // Widths are client plus 10 for handle and borders, 110 and 70. Both windows take the slot's
  // height of 30, although A's client asked for 20 alone, and start one pixel down, below the
  // bound line.
  EXPECT_EQ(a->geometry(), QRect(0, 1, 110, 30));
  EXPECT_EQ(b->geometry(), QRect(110, 1, 70, 30));
  // A left dock takes the height the top dock leaves; its row is the client width.
  EXPECT_EQ(left->geometry(), QRect(0, 32, 44, 448));
  EXPECT_EQ(c->geometry(), QRect(0, 0, 44, 100));
  // In a left dock the 6 pixel handle sits above the client, so the contents start at 2 + 6 = 8.
  EXPECT_EQ(c->contentsRect(), QRect(2, 8, 40, 90));
  form_->resize(500, 400);
  // Docks follow the form's resize without further calls: the left one gets 400 - 32 = 368.
  EXPECT_EQ(top->width(), 500);
  EXPECT_EQ(left->height(), 368);
  EXPECT_EQ(DockSideOf(c), adpLeft);
  testing::SaveScreenshot(form_->grab().toImage(), "docks_top_left");
}

TEST_F(ToolWindow, MovingBetweenDocksFiresTheEventsInOrder) {
  auto* a = NewDock("abcDockA", adpTop);
  auto* b = NewDock("abcDockB", adpBottom);
  auto* w = NewToolWindow("abcToolWindow5");
  w->SetParentControl(a);
  std::vector<std::string> log;
  // The handlers are set after the first docking, so the log holds the events of the move alone.
  w->SetOnDockChanging([&](QObject*) { log.push_back("OnDockChanging"); });
  w->SetOnDockChangingEx([&](QObject*, TabcDock* d) { log.push_back("OnDockChangingEx(" + d->objectName().toStdString() + ")"); });
  w->SetOnRecreating([&](QObject*) { log.push_back("OnRecreating"); });
  w->SetOnDockChangingHidden([&](QObject*, TabcDock* d) { log.push_back("OnDockChangingHidden(" + d->objectName().toStdString() + ")"); });
  w->SetOnRecreated([&](QObject*) { log.push_back("OnRecreated"); });
  w->SetOnDockChanged([&](QObject*) { log.push_back("OnDockChanged"); });
  // The counters already include the first docking, so the test compares differences. A second
  // arrangement would mean that a dock reacted to the resizing it had caused itself.
  const int arrangedA = a->Core().ArrangeCount();
  const int arrangedB = b->Core().ArrangeCount();
  w->SetDockedTo(b);
  EXPECT_EQ(log, (std::vector<std::string>{"OnDockChanging", "OnDockChangingEx(abcDockB)", "OnRecreating",
                                           "OnDockChangingHidden(abcDockB)", "OnRecreated", "OnDockChanged"}));
  // Each dock arranged once by the move (the resizes it caused add none).
  EXPECT_EQ(a->Core().ArrangeCount() - arrangedA, 1);
  EXPECT_EQ(b->Core().ArrangeCount() - arrangedB, 1);
  EXPECT_EQ(w->parentWidget(), b);
  EXPECT_EQ(a->height(), 0);
  // QRect's bottom is inclusive, so 479 is the last row of a form 480 high.
  EXPECT_EQ(b->geometry().bottom(), 479);
  EXPECT_TRUE(w->isVisible());
  log.clear();
  // Docking where the window already is must be a complete no-op, without even the "changing"
  // events.
  w->SetDockedTo(b);
  EXPECT_TRUE(log.empty());
}

TEST_F(ToolWindow, HidingADockedWindowTakesItOutOfItsDock) {
  auto* dock = NewDock("abcDock1", adpTop);
  auto* w = NewToolWindow("abcToolWindow6");
  w->SetParentControl(dock);
  std::vector<std::string> log;
  // Installed after docking, so the insertion is not logged and the first entry is the removal.
  dock->SetOnInsertRemoveBar([&](QObject*, bool inserting, TabcCustomToolWindow* bar) {
    log.push_back(std::string(inserting ? "insert " : "remove ") + bar->objectName().toStdString());
  });
  w->SetOnVisibleChanged([&](QObject*) { log.push_back("visible changed"); });
  w->hide();
  // The dock lets go of the window before the visibility event fires, so a handler for that event
  // sees the dock already rearranged.
  EXPECT_EQ(log, (std::vector<std::string>{"remove abcToolWindow6", "visible changed"}));
  EXPECT_EQ(dock->height(), 0);
  EXPECT_FALSE(w->Visible());
}

TEST_F(ToolWindow, ShownStateFollowsTheApplicationAndTheForm) {
  auto* w = NewToolWindow("abcToolWindow7");
  w->SetParentControl(form_);
  ASSERT_TRUE(w->isVisible());
  desktop_.active = false;
  ActivationChanged(false);
  // The window is hidden for the time being but keeps its own wish to be visible, which is how it
  // comes back when the application is active again.
  EXPECT_FALSE(w->isVisible());
  desktop_.active = true;
  ActivationChanged(true);
  EXPECT_TRUE(w->isVisible());

  w->SetHideWhenInactive(false);
  desktop_.active = false;
  ActivationChanged(false);
  EXPECT_TRUE(w->isVisible());
  // A window that stays up while the application is inactive shows that through its caption
  // instead.
  EXPECT_TRUE(w->Core().InactiveCaption());
  desktop_.active = true;
  ActivationChanged(true);

  form_->showMinimized();
  // Window state changes reach the tool window through the event loop, so the events must be
  // processed before its visibility is checked.
  QApplication::processEvents();
  EXPECT_FALSE(w->isVisible());
  form_->showNormal();
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  form_->hide();
  EXPECT_FALSE(w->isVisible());
  // isVisible is what is on screen, while Visible is what was asked for. They differ while the
  // form is hidden, and showing the form needs no call to the window.
  EXPECT_TRUE(w->Visible());
  form_->show();
  EXPECT_TRUE(w->isVisible());
}

TEST_F(ToolWindow, ACloseRequestHidesTheWindowAndLeavesTheFormOpen) {
  auto* w = NewToolWindow("abcToolWindow8");
  w->SetParentControl(form_);
  std::vector<std::string> log;
  // The query handler reads this by reference, so the test can change the answer between the two
  // attempts without a new handler.
  bool canClose = false;
  w->SetOnCloseQuery([&](QObject*, bool& ok) {
    log.push_back("OnCloseQuery");
    ok = canClose;
  });
  w->SetOnClose([&](QObject*) { log.push_back("OnClose"); });
  // A refused query makes close return false and leaves the window on screen, and OnClose does not
  // fire.
  EXPECT_FALSE(w->close());  // what Alt+F4 asks of the window
  EXPECT_TRUE(w->isVisible());
  canClose = true;
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->Visible());
  // Closing the tool window must not spread to the form that owns it.
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"OnCloseQuery", "OnCloseQuery", "OnClose"}));
}

TEST_F(ToolWindow, DoubleClickDocksIntoTheDefaultDockFirstInRowZero) {
  auto* dock = NewDock("abcDock1", adpTop);
  auto* other = NewToolWindow("abcToolWindowOther");
  other->SetParentControl(dock);
  auto* w = NewToolWindow("abcToolWindow9");
  w->SetParentControl(form_);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
  EXPECT_TRUE(w->Core().Floating());
  // 4 is the answer for a window that is in no dock. Without a default dock the double click has
  // no target and changes nothing.
  EXPECT_EQ(DockSideOf(w), 4);
  w->SetDefaultDock(dock);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
  EXPECT_EQ(w->DockedTo(), dock);
  // The window goes ahead of the one already in row 0, which moves right by the newcomer's width.
  EXPECT_EQ(w->DockRow(), 0);
  EXPECT_EQ(w->Left(), 0);
  EXPECT_EQ(other->Left(), w->Width());
  EXPECT_EQ(DockSideOf(w), adpTop);
  // Docked, a double click on the handle floats it again.
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
  EXPECT_TRUE(w->Core().Floating());
}

TEST_F(ToolWindow, ToolBarButtonsAskTheirWindowsDockSide) {
  auto* dock = NewDock("abcDock1", adpRight);
  auto* w = NewToolWindow("abcToolWindow10");
  auto* button = new TabcToolbarButton(w);
  w->SetParentControl(form_);
  ASSERT_TRUE(DockSideQuery());
  // A button finds its tool window through its parents, so the same button gives a new answer once
  // the window has docked. A widget outside such a window, here the form, gets 4.
  EXPECT_EQ(DockSideQuery()(button), 4);
  w->SetDockedTo(dock);
  EXPECT_EQ(DockSideQuery()(button), adpRight);
  EXPECT_EQ(DockSideQuery()(form_), 4);
}

TEST_F(ToolWindow, TheWindowOutlivesAFormThatDoesNotOwnIt) {
  auto* other = new QWidget;
  other->show();
  // No owner is passed, so the unique_ptr alone is responsible for freeing the window. Qt deletes
  // a parent's children with it, so the window must leave the form before that happens, or it
  // would be deleted twice.
  auto w = std::make_unique<TabcToolWindow>();
  w->SetParentControl(other);
  ASSERT_TRUE(w->Core().Floating());
  delete other;
  // The survivor has neither parent nor place on screen, but its core can still be asked.
  EXPECT_FALSE(w->Core().HasParent());
  EXPECT_FALSE(w->isVisible());
  // Its owner frees it, whatever its parent.
  QPointer<TabcToolWindow> owned = NewToolWindow("abcToolWindow11");
  auto* dock = NewDock("abcDock1", adpTop);
  owned->SetParentControl(dock);
  delete form_;
  // Keeps the fixture's destructor from deleting the form a second time.
  form_ = nullptr;
  EXPECT_TRUE(owned.isNull());
}

TEST_F(ToolWindow, DockBackgroundContinuesIntoTheDockedWindows) {
  QImage tile(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    // Colour depends on whether x + y is odd. The tile is 8 wide and high, an even number, so the
    // pattern carries on across tile borders and expected colours follow from form coordinates
    // alone.
    for (int x = 0; x < 8; ++x) tile.setPixelColor(x, y, (x + y) % 2 ? QColor(200, 0, 0) : QColor(0, 0, 200));
  }
  auto* dock = NewDock("abcDock1", adpTop);
  dock->SetBackground(tile);
  auto* w = NewToolWindow("abcToolWindow12");
  w->SetClientAreaWidth(30);
  w->SetClientAreaHeight(20);
  w->SetParentControl(dock);
  // The top dock begins at the form's origin, so pixels of this picture have the same coordinates
  // as in the form.
  const QImage img = form_->grab(dock->geometry()).toImage();
  // Client pixels of the window show the checkerboard aligned to the form's origin.
  const QPoint inClient = w->geometry().topLeft() + w->contentsRect().topLeft() + QPoint(3, 4);
  const QColor expected = (inClient.x() + inClient.y()) % 2 ? QColor(200, 0, 0) : QColor(0, 0, 200);
  EXPECT_EQ(img.pixelColor(inClient), expected);
  // The window is about 40 pixels wide, so x = 300 is on the bare dock. 300 + 5 is odd, which
  // means red.
  EXPECT_EQ(img.pixelColor(QPoint(300, 5)), (300 + 5) % 2 ? QColor(200, 0, 0) : QColor(0, 0, 200));
  // Transparent: the bottom-left pixel's colour (red at (0, 7)) shows the dock colour.
  dock->SetBackgroundTransparent(true);
  const QImage img2 = form_->grab(dock->geometry()).toImage();
  // 305 is odd and red, the transparent colour, so the palette's button colour shows; its
  // neighbour at 306 is blue and stays.
  EXPECT_EQ(img2.pixelColor(QPoint(300, 5)), testing::FixedPalette().color(QPalette::Button));
  EXPECT_EQ(img2.pixelColor(QPoint(301, 5)), QColor(0, 0, 200));
  // Just the pixels behind the transparent colour depend on the dock colour, so the red ones turn
  // white.
  dock->SetColor(clWhite);
  const QImage img3 = form_->grab(dock->geometry()).toImage();
  EXPECT_EQ(img3.pixelColor(QPoint(300, 5)), QColor(Qt::white));
  testing::SaveScreenshot(img2, "dock_background");
}

// ---- frame and dragging

class RecordingSink : public TDragOutlineSink {
 public:
  // The log belongs to the fixture and outlasts the sink, so entries can be read after the drag
  // has ended.
  explicit RecordingSink(std::vector<std::string>& log) : log_(log) {}
  // The entry ends with a slash and the thickness, and tests compare those last two characters: /4
  // for a floating outline and /1 for a docked one.
  void ShowOutline(const TRect& r, int thickness) override {
    log_.push_back("outline " + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) +
                   "x" + std::to_string(r.Height()) + " /" + std::to_string(thickness));
  }
  void HideOutline() override { log_.push_back("hide"); }
  void SetNoCursor(bool on) override { log_.push_back(on ? "no cursor" : "cursor"); }

 private:
  std::vector<std::string>& log_;
};

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  // Returning false passes the event on, so the widget still paints itself while being counted.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class ToolWindowFrameAndDrag : public ToolWindow {
 protected:
  ToolWindowFrameAndDrag() {
    // The lambdas read the fields at each call, so a test can change Ctrl or the platform midway.
    // The base fixture's scope restores these entries too.
    ToolWindowEnvironment().ctrlHeld = [this] { return ctrl; };
    ToolWindowEnvironment().platformName = [this] { return platform; };
    ToolWindowEnvironment().newOutlineSink = [this](TabcCustomToolWindow*) {
      return std::make_unique<RecordingSink>(outline);
    };
  }
  ~ToolWindowFrameAndDrag() override {
    // The windows go before the outline log they write to.
    delete form_;
    // The base destructor deletes form_ as well, so it has to find null here.
    form_ = nullptr;
  }
  TabcToolWindow* Floating(const char* name) {
    auto* w = NewToolWindow(name);
    w->setFont(testing::FixedFont());
    w->SetParentControl(form_);
    w->SetClientAreaWidth(120);
    w->SetClientAreaHeight(60);
    // The window ends up 120 + 8 = 128 wide and 60 + 8 + 15 = 83 high. Its bounds are set after
    // the client sizes because the call passes the resulting width and height.
    w->SetBounds(300, 300, w->Width(), w->Height());
    return w;
  }
  bool ctrl = false;
  QString platform = "offscreen";
  std::vector<std::string> outline;
};

TEST_F(ToolWindowFrameAndDrag, ThreeCaptionChangesRepaintOnce) {
  auto* w = Floating("abcToolWindow20");
  // Clears the paints caused by creating the window, so the counter starts from a settled state.
  QApplication::processEvents();
  PaintCounter counter(w);
  w->SetCaption("IP decay, record 1");
  w->SetCaption("IP decay, record 2");
  w->SetCaption("IP decay, record 3");
  QApplication::processEvents();
  // Each change alone would need a repaint, but the requests merge until the event loop runs.
  EXPECT_EQ(counter.paints, 1);
  // A hidden window asks for nothing.
  w->hide();
  counter.paints = 0;
  w->SetCaption("IP decay, record 4");
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
}

TEST_F(ToolWindowFrameAndDrag, TheCloseButtonClosesOnlyWhenReleasedOnIt) {
  auto* w = Floating("abcToolWindow21");
  std::vector<std::string> log;
  bool canClose = true;
  w->SetOnCloseQuery([&](QObject*, bool& ok) {
    log.push_back("OnCloseQuery");
    ok = canClose;
  });
  w->SetOnClose([&](QObject*) { log.push_back("OnClose"); });
  const TRect square = w->FloatingFrame().CloseButtonRect();
  // The caption spans x = 4 to 124, and the button is a 14 pixel square at its right end.
  EXPECT_EQ(square, (TRect{4 + 120 - 14, 4, 4 + 120, 18}));
  const QPoint on(square.Left + 5, square.Top + 5);
  const QPoint off(20, 10);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_TRUE(w->CloseButtonPressed());
  // Leaving the square lifts the button but the press is still tracked; the release outside then
  // closes nothing and does not even ask.
  QTest::mouseMove(w, off);
  EXPECT_FALSE(w->CloseButtonPressed());
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, off);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(log.empty());

  canClose = false;
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, on);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(log, (std::vector<std::string>{"OnCloseQuery"}));

  canClose = true;
  log.clear();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, on);
  // Going off and back presses the button again, so where the mouse is at the release decides, not
  // whether it strayed.
  QTest::mouseMove(w, off);
  QTest::mouseMove(w, on);
  EXPECT_TRUE(w->CloseButtonPressed());
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->CloseButtonPressed());
  EXPECT_EQ(log, (std::vector<std::string>{"OnCloseQuery", "OnClose"}));
}

TEST_F(ToolWindowFrameAndDrag, DraggingTheCaptionOntoADockDocksTheWindow) {
  auto* dock = NewDock("abcDock1", adpTop);
  auto* w = Floating("abcToolWindow22");
  std::vector<QPoint> ups;
  w->SetOnMouseUp([&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ups.emplace_back(x, y); });
  const QPoint grab(4, 10);  // on the caption, at its left end
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, grab);
  ASSERT_TRUE(w->Dragging());
  ASSERT_FALSE(outline.empty());
  // The outline appears at the press, before the mouse moves, at the window's own place and size.
  EXPECT_EQ(outline.front(), "outline 300,300 128x83 /4");
  // Over the dock at the form's client (50, 0).
  const QPoint target = w->mapFromGlobal(form_->mapToGlobal(QPoint(50, 0)));
  QTest::mouseMove(w, target);
  EXPECT_EQ(outline.back().substr(outline.back().size() - 2), "/1");
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, target);
  EXPECT_FALSE(w->Dragging());
  EXPECT_EQ(w->DockedTo(), dock);
  EXPECT_EQ(outline.back(), "hide");
  // The end of a drag reports a mouse-up at (-1, -1) instead of the real point, which lets a
  // handler tell it from a click.
  EXPECT_EQ(ups, (std::vector<QPoint>{QPoint(-1, -1)}));
  // The client height of 60 plus a 2 pixel border above and below.
  EXPECT_EQ(dock->height(), 64);
  testing::SaveScreenshot(form_->grab(QRect(0, 0, 200, 70)).toImage(), "tool_window_docked");
}

TEST_F(ToolWindowFrameAndDrag, EscapeASecondPressOrADoubleClickCancel) {
  NewDock("abcDock1", adpTop);
  auto* w = Floating("abcToolWindow23");
  const QRect before = w->geometry();
  std::vector<QPoint> ups;
  w->SetOnMouseUp([&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ups.emplace_back(x, y); });
  for (int way = 0; way < 3; ++way) {
    ups.clear();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QTest::mouseMove(w, QPoint(-200, -200));
    // A right press must not cancel; the assertion after it checks that the drag is still running
    // before one of the three ways ends it.
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(-200, -200));  // ignored
    ASSERT_TRUE(w->Dragging());
    if (way == 0) QTest::keyClick(w, Qt::Key_Escape);
    if (way == 1) QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(-200, -200));
    if (way == 2) QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(-200, -200));
    EXPECT_FALSE(w->Dragging()) << way;
    // The cancelled drag, too, ends with a mouse-up at (-1, -1).
    ASSERT_FALSE(ups.empty()) << way;
    // The simulated clicks may add ordinary mouse-ups, so the test fixes the first entry and
    // counts the special ones instead of comparing the whole list.
    EXPECT_EQ(ups.front(), QPoint(-1, -1)) << way;
    EXPECT_EQ(std::count(ups.begin(), ups.end(), QPoint(-1, -1)), 1) << way;
    // The button is still down after a cancel. Its release must not drop the window at the far
    // point.
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(-200, -200));
    EXPECT_EQ(w->geometry(), before) << way;
    EXPECT_TRUE(w->Core().Floating());
  }
}

TEST_F(ToolWindowFrameAndDrag, HidingTheWindowEndsWhatItTracksAndTakesTheOutlineAway) {
  auto* w = Floating("abcToolWindow32");
  const QRect before = w->geometry();
  enum Kind { kDrag, kResize, kClose };
  for (Kind kind : {kDrag, kResize, kClose}) {
    SCOPED_TRACE(kind);
    outline.clear();
    bool closed = false;
    w->SetOnClose([&](QObject*) { closed = true; });
    // The points hit the caption, the left frame and the close square, so one loop covers the
    // three kinds of tracking. With a width of 128 the last is x = 120, inside 110 to 124.
    const QPoint press = kind == kDrag ? QPoint(30, 10) : kind == kResize ? QPoint(1, 40) : QPoint(w->width() - 8, 8);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(w, press + QPoint(60, 40));
    // The application goes inactive mid-way and the window hides.
    desktop_.active = false;
    ActivationChanged(false);
    ASSERT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Dragging());
    EXPECT_FALSE(w->Resizing());
    EXPECT_FALSE(w->CloseButtonPressed());
    // Tracking the close button draws no outline. The log, cleared at the start of the round, may
    // then be empty, and back() on an empty vector is undefined.
    if (kind != kClose) {
      EXPECT_EQ(outline.back(), "hide");
    }
    desktop_.active = true;
    ActivationChanged(true);
    ASSERT_TRUE(w->isVisible());
    // Interrupting counts as a cancel: neither the move nor the resize made so far is applied, and
    // the close is dropped.
    EXPECT_EQ(w->geometry(), before);
    EXPECT_FALSE(closed);
    // The next press starts afresh.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_TRUE(w->Dragging());
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(w->geometry(), before);
  }
}

TEST_F(ToolWindowFrameAndDrag, CtrlKeepsTheWindowFloating) {
  NewDock("abcDock1", adpTop);
  auto* w = Floating("abcToolWindow24");
  // Held before the press, so the drag starts with docking switched off.
  ctrl = true;
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
  const QPoint target = w->mapFromGlobal(form_->mapToGlobal(QPoint(50, 0)));
  QTest::mouseMove(w, target);
  EXPECT_EQ(outline.back().substr(outline.back().size() - 2), "/4");
  // The mouse stays where it is. The field ctrl remains true throughout, so it is the key events
  // that switch the outline between docked and floating.
  QTest::keyRelease(w, Qt::Key_Control);
  EXPECT_EQ(outline.back().substr(outline.back().size() - 2), "/1");
  QTest::keyPress(w, Qt::Key_Control);
  EXPECT_EQ(outline.back().substr(outline.back().size() - 2), "/4");
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, target);
  EXPECT_TRUE(w->Core().Floating());
}

TEST_F(ToolWindowFrameAndDrag, ResizingFromTheLeftStopsAtTheMinimum) {
  auto* w = Floating("abcToolWindow25");
  const QRect before = w->geometry();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, 40));
  ASSERT_TRUE(w->Resizing());
  // The cursor goes far past the right edge, yet the client stops at 32 and the right edge stays,
  // because a left resize moves the left edge alone.
  QTest::mouseMove(w, QPoint(500, 40));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(500, 40));
  EXPECT_EQ(w->geometry().right(), before.right());
  EXPECT_EQ(w->ClientAreaWidth(), 32);
  // Escape keeps the bounds.
  const QRect now = w->geometry();
  // The press is on the last column, the right frame. Widening by about 80 would change the bounds
  // if Escape did not discard it.
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 1, 40));
  QTest::mouseMove(w, QPoint(w->width() + 80, 40));
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->Resizing());
  EXPECT_EQ(w->geometry(), now);
}

TEST_F(ToolWindowFrameAndDrag, OnWaylandTheWindowSystemMovesAndResizes) {
  platform = "wayland";
  std::vector<std::string> asked;
  // Returning true says that the window system has taken over, so the window must not start a
  // tracker of its own.
  ToolWindowEnvironment().systemMove = [&](QWindow*) {
    asked.push_back("move");
    return true;
  };
  ToolWindowEnvironment().systemResize = [&](QWindow*, Qt::Edges edges) {
    asked.push_back(edges == Qt::LeftEdge ? "resize left" : "resize");
    return true;
  };
  auto* w = Floating("abcToolWindow26");
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, 40));
  EXPECT_EQ(asked, (std::vector<std::string>{"move", "resize left"}));
  // No outline and no drag state: after handing over, the window would otherwise wait for mouse
  // events it may not get.
  EXPECT_TRUE(outline.empty());
  EXPECT_FALSE(w->Dragging());
}

TEST_F(ToolWindowFrameAndDrag, ADockedBorderPressReachesMouseDownWithoutDragging) {
  auto* dock = NewDock("abcDock1", adpTop);
  dock->SetAllowDrag(false);
  auto* w = NewToolWindow("abcToolWindow27");
  w->SetParentControl(dock);
  // A dock that forbids dragging leaves a plain 2 pixel border with no handle.
  EXPECT_EQ(w->contentsRect().topLeft(), QPoint(2, 2));
  int downs = 0;
  w->SetOnMouseDown([&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; });
  // The corner is frame, not client, but with nothing to drag the press is passed on as an
  // ordinary mouse-down.
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(w->Dragging());
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

TEST_F(ToolWindowFrameAndDrag, TheDockedCloseButtonHidesTheWindowAndEmptiesItsRow) {
  auto* dock = NewDock("abcDock1", adpTop);
  auto* w = NewToolWindow("abcToolWindow29");
  w->SetCloseButtonWhenDocked(true);
  w->SetDockedTo(dock);
  w->show();
  // Makes sure that the dock really has a row now, so that the height of 0 at the end means
  // something.
  ASSERT_GT(dock->height(), 0);
  std::vector<std::string> log;
  w->SetOnClose([&](QObject*) { log.push_back("OnClose"); });
  dock->SetOnInsertRemoveBar([&](QObject*, bool inserting, TabcCustomToolWindow*) {
    log.push_back(inserting ? "insert" : "remove");
  });
  const QPoint on(5, 5);  // in the 11 x 11 button at (3, 2)
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_TRUE(w->CloseButtonPressed());
  // The button lies within the handle area, so its press must be taken before a drag can start.
  EXPECT_FALSE(w->Dragging());
  QTest::mouseMove(w, QPoint(5, 16));  // below it, on the grip
  EXPECT_FALSE(w->CloseButtonPressed());
  QTest::mouseMove(w, on);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_FALSE(w->isVisible());
  // The window leaves its dock first and OnClose follows, so the handler finds the dock already
  // empty.
  EXPECT_EQ(log, (std::vector<std::string>{"remove", "OnClose"}));
  EXPECT_EQ(dock->height(), 0);
}

// The outline and cursor the X11 desktop shows (no recording sink).
TEST_F(ToolWindowFrameAndDrag, TheOutlineIsAHalftoneRingWindowAndTheNoCursorShowsWhereNothingGoes) {
  // With no factory set, the window draws its outline with a real top-level widget, which is what
  // this test examines.
  ToolWindowEnvironment().newOutlineSink = nullptr;
  auto outlineWindow = [] {
    QWidget* found = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets()) {
      // The outline is recognised by its flag: it lets input through, so it does not take mouse
      // events from the drag.
      if (t->isVisible() && t->windowFlags().testFlag(Qt::WindowTransparentForInput)) found = t;
    }
    return found;
  };
  auto* w = Floating("abcToolWindow30");
  const QPoint start = w->pos();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
  QTest::mouseMove(w, QPoint(130, 60));
  QWidget* ring = outlineWindow();
  // The cursor went from (30, 10) to (130, 60), so the ring is offset by (100, 50).
  ASSERT_NE(ring, nullptr);
  // The window's own size, moved with the cursor; a ring 4 pixels wide.
  EXPECT_EQ(ring->geometry(), QRect(start + QPoint(100, 50), w->size()));
  const QRegion mask = ring->mask();
  // The mask leaves the middle open. Columns 0 to 3 belong to the ring and column 4 does not, and
  // the same holds for rows.
  EXPECT_TRUE(mask.contains(QPoint(3, 40)));
  EXPECT_FALSE(mask.contains(QPoint(4, 40)));
  EXPECT_TRUE(mask.contains(QPoint(60, 0)));
  EXPECT_FALSE(mask.contains(QPoint(60, 4)));
  EXPECT_TRUE(mask.contains(QPoint(w->width() - 1, 40)));
  const QImage pattern = ring->grab(QRect(0, 0, 8, 8)).toImage();
  // Neighbouring pixels differ and diagonal ones match, which makes a checkerboard.
  EXPECT_NE(pattern.pixelColor(0, 0), pattern.pixelColor(1, 0));
  EXPECT_EQ(pattern.pixelColor(0, 0), pattern.pixelColor(1, 1));
  EXPECT_EQ(w->pos(), start);  // the window moves only at the release
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(130, 60));
  EXPECT_EQ(outlineWindow(), nullptr);
  EXPECT_EQ(w->pos(), start + QPoint(100, 50));

  // A window that cannot float, away from every dock: the "no" cursor, no outline,
  // and a release leaves it where it was.
  w->SetDockMode(admCannotFloat);
  const QPoint here = w->pos();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
  QTest::mouseMove(w, QPoint(130, 60));
  EXPECT_EQ(w->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(outlineWindow(), nullptr);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(130, 60));
  // The release must restore the cursor, or the window would keep showing the forbidden sign.
  EXPECT_NE(w->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(w->pos(), here);
  EXPECT_TRUE(w->Core().Floating());
}

TEST_F(ToolWindowFrameAndDrag, AnInactiveApplicationRepaintsTheCaptionInTheInactiveColours) {
  auto* w = Floating("abcToolWindow31");
  // Otherwise the window would hide when the application goes inactive and there would be no
  // caption to look at.
  w->SetHideWhenInactive(false);
  QApplication::processEvents();
  const QPalette pal = testing::FixedPalette();
  const TRect square = w->FloatingFrame().CloseButtonRect();
  struct Case {
    bool active;
    QColor caption;
    QColor ring;  // around the close square: the far end of the gradient
  };
  // Inactive comes first because the window starts out active, so both rounds are a real change
  // and must cause one repaint.
  const Case cases[] = {{false, pal.color(QPalette::Mid), pal.color(QPalette::Window)},
                        {true, pal.color(QPalette::Highlight), pal.color(QPalette::Link)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    PaintCounter counter(w);
    desktop_.active = c.active;
    ActivationChanged(c.active);
    QApplication::processEvents();
    // Checked before the picture is taken, since grab makes the widget paint again and would raise
    // the count.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(w->Core().InactiveCaption(), !c.active);
    const QImage img = w->grab().toImage();
    // The left end of the caption has the pure caption colour, while the edge of the close square
    // shows the far colour of the gradient.
    EXPECT_EQ(img.pixelColor(4, 5), c.caption);
    EXPECT_EQ(img.pixelColor(square.Left, square.Top + 5), c.ring);
  }
}

TEST_F(ToolWindowFrameAndDrag, FramePictures) {
  auto* w = Floating("abcToolWindow28");
  w->SetCaption("IP decay, record 12 of the long profile");
  QImage floating = w->grab().toImage();
  testing::SaveScreenshot(floating, "tool_window_frame_floating");
  const QPalette pal = testing::FixedPalette();
  // The raised edge: light grey outside top-left, dark shadow outside bottom-right.
  EXPECT_EQ(floating.pixelColor(0, 10), pal.color(QPalette::Midlight));
  EXPECT_EQ(floating.pixelColor(w->width() - 1, 10), pal.color(QPalette::Shadow));
  // The caption runs from the caption colour into its gradient colour.
  EXPECT_EQ(floating.pixelColor(4, 5), pal.color(QPalette::Highlight));
  EXPECT_EQ(floating.pixelColor(4, 18), pal.color(QPalette::Button));  // the row below it
  auto* dock = NewDock("abcDock1", adpTop);
  w->SetDragHandle(adhDouble);
  w->SetCloseButtonWhenDocked(true);
  w->SetDockedTo(dock);
  const QImage docked = w->grab().toImage();
  testing::SaveScreenshot(docked, "tool_window_frame_docked");
  // The 2 pixel border plus the 14 pixel handle that a close button brings, whatever the grip
  // style.
  EXPECT_EQ(w->contentsRect().left(), 16);
}

}  // namespace
}  // namespace tarv
