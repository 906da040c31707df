#include "widgets/alt_menu_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <memory>

namespace tarv {
namespace {

// A window with a File menu and a list box that has the keyboard; `plain` gives it
// the toolkit's own menu bar.
struct MenuWindow {
  explicit MenuWindow(bool plain) {
    QMenuBar* bar = plain ? new QMenuBar(&window) : new AltMenuBar(&window);
    window.setMenuBar(bar);
    file = bar->addMenu("File");
    file->addAction("Open");
    list = new QComboBox(&window);
    list->addItems({"2", "5", "10"});
    window.setCentralWidget(list);
    window.show();
    QApplication::setActiveWindow(&window);
    list->setFocus();
    QApplication::processEvents();
  }
  QMenuBar* Bar() { return window.menuBar(); }
  QMainWindow window;
  QMenu* file = nullptr;
  QComboBox* list = nullptr;
};

// Alt+Down as the user presses it, and the late copy of the Alt press that a
// screen reader's bridge delivers after the Down press.
void AltDownWithLateAltCopy(QWidget* target) {
  QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyPress(target, Qt::Key_Down, Qt::AltModifier);
  QKeyEvent late(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(target, &late);
  QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
  QTest::keyRelease(target, Qt::Key_Down, Qt::NoModifier);
  QApplication::processEvents();
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST(AltMenuBar, AltReleasedAfterAnotherKeyLeavesTheBarAlone) {
  if (!QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation)) GTEST_SKIP() << "no Alt navigation";
  MenuWindow plain(true);
  AltDownWithLateAltCopy(plain.list);
  // The toolkit's own bar takes the keyboard: the fault mended here.
  EXPECT_NE(plain.Bar()->activeAction(), nullptr);
  plain.window.close();

  MenuWindow mine(false);
  AltDownWithLateAltCopy(mine.list);
  EXPECT_EQ(mine.Bar()->activeAction(), nullptr);
  EXPECT_FALSE(mine.file->isVisible());
}

TEST(AltMenuBar, AltAloneTakesTheKeyboardToTheBar) {
  if (!QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation)) GTEST_SKIP() << "no Alt navigation";
  MenuWindow mine(false);
  QTest::keyPress(mine.list, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(mine.list, Qt::Key_Alt, Qt::NoModifier);
  QApplication::processEvents();
  EXPECT_EQ(mine.Bar()->activeAction(), mine.file->menuAction());
  // Alt+Down without a late copy: the bar stays as it was.
  MenuWindow again(false);
  QTest::keyPress(again.list, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyPress(again.list, Qt::Key_Down, Qt::AltModifier);
  QTest::keyRelease(again.list, Qt::Key_Alt, Qt::NoModifier);
  QApplication::processEvents();
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  EXPECT_EQ(again.Bar()->activeAction(), nullptr);
}

}  // namespace
}  // namespace tarv
