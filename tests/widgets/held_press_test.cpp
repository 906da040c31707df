#include "widgets/held_press.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace tarv {
namespace {

// A window with a tool bar's button, a push button and a check box on a page of
// tabs, the watch installed; each press below is followed by something that takes
// its release away instead of the release.
class HeldPress : public ::testing::Test {
 protected:
  HeldPress() : watch_(EndPressesLeftWithoutRelease(*qApp)) {
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 200);
    auto* layout = new QVBoxLayout(window_.get());
    auto* bar = new QToolBar(window_.get());
    tool_ = new QToolButton(bar);
    tool_->setText(QStringLiteral("Save"));
    bar->addWidget(tool_);
    layout->addWidget(bar);
    tabs_ = new QTabWidget(window_.get());
    auto* page = new QWidget(tabs_);
    auto* pageLayout = new QVBoxLayout(page);
    push_ = new QPushButton(QStringLiteral("Open"), page);
    check_ = new QCheckBox(QStringLiteral("Tick"), page);
    pageLayout->addWidget(push_);
    pageLayout->addWidget(check_);
    tabs_->addTab(page, QStringLiteral("One"));
    tabs_->addTab(new QWidget(tabs_), QStringLiteral("Two"));
    layout->addWidget(tabs_);
    for (QAbstractButton* b : Buttons())
      QObject::connect(b, &QAbstractButton::clicked, [this, b] { clicks_.push_back(b->text().toStdString()); });
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  ~HeldPress() override {
    window_.reset();
    delete watch_;
  }

  std::vector<QAbstractButton*> Buttons() const { return {tool_, push_, check_}; }
  // A point every kind of button takes a press at (a check box only on its box and
  // text).
  static QPoint Middle(QWidget* w) { return QPoint(std::min(8, w->width() / 2), w->height() / 2); }

  QObject* watch_;
  std::unique_ptr<QWidget> window_;
  QToolButton* tool_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QPushButton* push_ = nullptr;
  QCheckBox* check_ = nullptr;
  std::vector<std::string> clicks_;
};

struct Taker {
  const char* name;
  // Takes the release of a press held on `button` in `window`: the release the
  // button never gets.
  std::function<void(QWidget& window, QTabWidget& tabs, QAbstractButton& button)> take;
};

const Taker kTakers[] = {
    {"a modal window opened before the release, which the window under it then lost",
     [](QWidget& window, QTabWidget&, QAbstractButton& b) {
       QDialog box(&window);
       box.setModal(true);
       box.show();
       // The window system gives the release to the window pressed; blocked, it
       // drops it.
       QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, b.mapTo(&window, QPoint(2, 2)));
       box.hide();
     }},
    {"the window deactivated, another one activated",
     [](QWidget&, QTabWidget&, QAbstractButton&) {
       QWidget other;
       other.resize(100, 100);
       other.show();
       other.activateWindow();
       EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
     }},
    {"the window hidden and shown again",
     [](QWidget& window, QTabWidget&, QAbstractButton&) {
       window.hide();
       window.show();
     }},
    {"the button's page left for another",
     [](QWidget&, QTabWidget& tabs, QAbstractButton& b) {
       if (tabs.isAncestorOf(&b)) {
         tabs.setCurrentIndex(1);
         tabs.setCurrentIndex(0);
       } else {
         b.hide();
         b.show();
       }
     }},
    {"a popup menu that took the mouse",
     [](QWidget& window, QTabWidget&, QAbstractButton&) {
       QMenu menu(&window);
       menu.addAction(QStringLiteral("Item"));
       menu.popup(window.mapToGlobal(QPoint(150, 150)));
       QTest::mouseRelease(&menu, Qt::LeftButton, {}, QPoint(-5, -5));
       menu.hide();
     }},
};

TEST_F(HeldPress, APressWhoseReleaseIsTakenEndsWithoutAClickAndTheNextClickRuns) {
  for (const Taker& taker : kTakers) {
    for (QAbstractButton* b : Buttons()) {
      SCOPED_TRACE(std::string(taker.name) + ", " + b->text().toStdString());
      window_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
      clicks_.clear();
      const bool checked = b->isChecked();
      QTest::mousePress(b, Qt::LeftButton, {}, Middle(b));
      ASSERT_TRUE(b->isDown()) << "the press landed";
      taker.take(*window_, *tabs_, *b);
      QCoreApplication::processEvents();
      EXPECT_FALSE(b->isDown()) << "drawn up again";
      EXPECT_TRUE(clicks_.empty()) << "no click without a release";
      EXPECT_EQ(b->isChecked(), checked);
      // The next click is a click.
      QTest::mouseClick(b, Qt::LeftButton, {}, Middle(b));
      EXPECT_EQ(clicks_, std::vector<std::string>{b->text().toStdString()});
      EXPECT_FALSE(b->isDown());
      if (b->isCheckable()) b->setChecked(false);
    }
  }
}

TEST_F(HeldPress, APressAfterAPressWhoseReleaseWasLostIsAPress) {
  // A second press while the button is held (the first one's release lost below the
  // window) and its release are one click.
  QTest::mousePress(push_, Qt::LeftButton, {}, Middle(push_));
  QTest::mousePress(push_, Qt::LeftButton, {}, Middle(push_));
  QTest::mouseRelease(push_, Qt::LeftButton, {}, Middle(push_));
  EXPECT_EQ(clicks_, std::vector<std::string>{"Open"});
  EXPECT_FALSE(push_->isDown());
}

TEST_F(HeldPress, AToolButtonsOwnMenuKeepsItDownWhileItShows) {
  // The button's menu is the button's: it is drawn down while the menu is open.
  auto* menu = new QMenu(window_.get());
  menu->addAction(QStringLiteral("Item"));
  tool_->setMenu(menu);
  tool_->setPopupMode(QToolButton::InstantPopup);
  bool downWhileShown = false;
  QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
    QMetaObject::invokeMethod(
        menu,
        [&] {
          downWhileShown = tool_->isDown();
          menu->close();
        },
        Qt::QueuedConnection);
  });
  QTest::mousePress(tool_, Qt::LeftButton, {}, Middle(tool_));
  EXPECT_TRUE(downWhileShown);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tool_->isDown());
}

}  // namespace
}  // namespace tarv
