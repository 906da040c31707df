// Tab rows longer than their bars: the tabs give up padding, then type, so that every
// tab shows; a row that fits keeps the style's own look.
#include "platform/qt/tab_rows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace tarv {
namespace {

TEST(TabPaddingForRoom, TheStylesOwnWhenTheRowFitsElseLessDownToTheFloor) {
  const struct {
    const char* name;
    int row, tabs, own, room, floor, expected;
  } cases[] = {
      {"fits", 300, 5, 24, 300, 8, 24},
      {"10 px over, 5 tabs: 2 px less each", 310, 5, 24, 300, 8, 22},
      {"11 px over: rounded up to 3 px each", 311, 5, 24, 300, 8, 21},
      {"far over: the floor", 500, 5, 24, 300, 8, 8},
      {"no tabs", 500, 0, 24, 300, 8, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TabPaddingForRoom(c.row, c.tabs, c.own, c.room, c.floor), c.expected);
  }
}

// Every tab of the row lies within the bar's shown row: no scroll arrows, no tab
// past the bar's end.
void ExpectWholeRow(const QTabBar& bar, const std::string& what) {
  for (const QWidget* arrow : bar.findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_FALSE(arrow->isVisible()) << what << ": scroll arrows shown";
  for (int i = 0; i < bar.count(); ++i)
    EXPECT_TRUE(bar.rect().contains(bar.tabRect(i))) << what << ": tab " << i << " \""
                                                     << bar.tabText(i).toStdString() << "\" cut";
}

// Rows of Russian and English captions, of 2 to 8 tabs, in tab widgets from roomy to
// a quarter narrower than the row: each shows whole; a row that fits is untouched;
// a tab widget narrowed later, or given one more tab later, fits again.
TEST(FitTabRows, EveryTabShowsWithinItsTabWidget) {
  const std::vector<QString> captions = {
      QString::fromUtf8("Стиль"),    QString::fromUtf8("Положение"), QString::fromUtf8("Символы"),
      QString::fromUtf8("Заголовок"), QStringLiteral("Format"),       QStringLiteral("Arrows"),
      QString::fromUtf8("Градиент"), QStringLiteral("Shadow")};
  for (int tabs = 2; tabs <= int(captions.size()); ++tabs) {
    QWidget window;
    auto* pages = new QTabWidget(&window);
    for (int i = 0; i < tabs; ++i) pages->addTab(new QWidget, captions[i]);
    const int row = pages->tabBar()->sizeHint().width();
    for (int percent : {120, 100, 90, 80, 75}) {
      const std::string what = std::to_string(tabs) + " tabs at " + std::to_string(percent) + "% of the row";
      pages->setGeometry(0, 0, row * percent / 100 + 4, 120);
      window.resize(pages->size());
      window.show();
      FitTabRows(window);
      for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
      ExpectWholeRow(*pages->tabBar(), what);
      if (percent >= 100) {
        EXPECT_EQ(pages->tabBar()->style(), QApplication::style()) << what << ": the style's own padding";
        EXPECT_FALSE(pages->tabBar()->testAttribute(Qt::WA_SetFont)) << what << ": the window's own type";
      }
    }
    // A tab more where the row had just room.
    pages->setGeometry(0, 0, row + 4, 120);
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
    pages->addTab(new QWidget, QString::fromUtf8("Текст"));
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
    ExpectWholeRow(*pages->tabBar(), std::to_string(tabs + 1) + " tabs after one more");
  }
}

}  // namespace
}  // namespace tarv
