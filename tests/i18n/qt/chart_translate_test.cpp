// The chart dialogs' translation hook on Qt widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "chart/chart_resources.h"
#include "chart/core/chart_texts.h"
#include "i18n/chart/chart_translation.h"
#include "i18n/chart/russian_chart_texts.h"
#include "i18n/qt/chart_translate.h"
#include "platform/qt/radio_group.h"
#include "support/qt_fixtures.h"

namespace tarv {
namespace {

// A chart dialog as the chart editors build them.
struct Dialog {
  // The widgets are children of the dialog, directly or through a page, so they go when it does
  // and the plain pointers below need no deletes. Several texts differ from a caption by blanks, a
  // colon or a hot key mark, so that their lookup is tested too.
  Dialog() {
    dialog.setObjectName("TestDialog");
    dialog.setWindowTitle("Gradient Editor...");
    dialog.setToolTip("Colors");
    auto* layout = new QVBoxLayout(&dialog);
    // Three buttons with the same caption compete for the letters of one short word, which tests
    // how hot keys are shared out.
    for (int i = 0; i < 3; ++i) {
      ok[i] = new QPushButton("&OK", &dialog);
      layout->addWidget(ok[i]);
    }
    cancel = new QPushButton("&Cancel", &dialog);
    cancel->setToolTip("Cancel");
    layout->addWidget(cancel);
    visible = new QLabel("Visible:", &dialog);
    layout->addWidget(visible);
    colors = new QLabel(" Colors ", &dialog);
    layout->addWidget(colors);
    unknown = new QLabel(" Not a chart caption ", &dialog);
    layout->addWidget(unknown);
    number = new QLineEdit("0", &dialog);
    layout->addWidget(number);
    combo = new QComboBox(&dialog);
    combo->addItems({"Solid", "Clear", "Something else"});
    combo->setCurrentIndex(1);
    layout->addWidget(combo);
    edited = new QComboBox(&dialog);
    edited->setEditable(true);
    edited->addItems({"Left", "Right"});
    // "Top" is a caption that has a translation, so its staying in English shows that typed text
    // is left alone, not merely unknown.
    edited->setEditText("Top");
    layout->addWidget(edited);
    sorted = new QListWidget(&dialog);
    sorted->addItems({"Left", "Right", "Top"});
    // Translation changes the order here: "Сверху" sorts before "Слева", although "Top" stood
    // after "Left". The selected item therefore moves to another row while its text is being
    // changed.
    sorted->setSortingEnabled(true);
    sorted->setCurrentRow(2);  // "Top"
    layout->addWidget(sorted);
    group = new TRadioGroup("Style", &dialog);
    group->AddItem("Solid");
    group->AddItem("Dash");
    group->Items()[1]->setToolTip("Dot");
    layout->addWidget(group);
    pages = new QTabWidget(&dialog);
    // Created without a parent; addTab hands the page, and the check box on it, to the tab widget.
    auto* page = new QWidget;
    inner = new QCheckBox("Visible", page);
    pages->addTab(page, "Legend");
    pages->addTab(new QWidget, "Panel");
    layout->addWidget(pages);
    tabs = new QTabBar(&dialog);
    tabs->addTab("Series");
    tabs->addTab("Data");
    layout->addWidget(tabs);
    box = new QGroupBox("Border", &dialog);
    layout->addWidget(box);
    menu = new QMenu("Options", &dialog);
    action = menu->addAction("Copy");
    action->setToolTip("Save");
    // "Delete" has a translation as well, so the button keeps its text just because it is passed
    // as a control to skip.
    skipped = new QPushButton("Delete", &dialog);
    skipped->setToolTip("Delete");
    layout->addWidget(skipped);
  }

  QDialog dialog;
  QPushButton* ok[3];
  QPushButton* cancel;
  QLabel* visible;
  QLabel* colors;
  QLabel* unknown;
  QLineEdit* number;
  QComboBox* combo;
  QComboBox* edited;
  QListWidget* sorted;
  TRadioGroup* group;
  QTabWidget* pages;
  QCheckBox* inner;
  QTabBar* tabs;
  QGroupBox* box;
  QMenu* menu;
  QAction* action;
  QPushButton* skipped;
};

class ChartTranslate : public ::testing::Test {
 protected:
  // The list, the hook and the engine and gallery texts outlive a test. The list is removed first,
  // so that the two assignments run without it and the next test does not start with Russian
  // texts.
  void TearDown() override {
    SetChartTranslationList(nullptr);
    chart::SetChartTranslateHook(nullptr);
    chart::AssignEngineTexts();
    chart::AssignGalleryTexts();
  }
};

TEST_F(ChartTranslate, WithoutAListADialogKeepsItsTexts) {
  // Without a list nothing is touched, including the hot key marks and the blanks around a
  // caption, which a translation would alter.
  Dialog d;
  TranslateChartControl(&d.dialog, {});
  EXPECT_EQ(d.dialog.windowTitle(), "Gradient Editor...");
  EXPECT_EQ(d.ok[0]->text(), "&OK");
  EXPECT_EQ(d.cancel->text(), "&Cancel");
  EXPECT_EQ(d.colors->text(), " Colors ");
  EXPECT_EQ(d.combo->itemText(0), "Solid");
}

TEST_F(ChartTranslate, ADialogInRussian) {
  UseRussianChartTexts();
  Dialog d;
  d.dialog.show();
  TranslateChartControl(&d.dialog, {d.skipped});
  EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("Редактор градиента..."));
  EXPECT_EQ(d.dialog.toolTip(), "Colors");  // the dialog's own hint stays
  // Hot keys are given out in the order of the controls: the first button takes O, the second
  // takes k, and the third finds both letters used and goes without.
  EXPECT_EQ(d.ok[0]->text(), "&Ok");
  EXPECT_EQ(d.ok[1]->text(), "O&k");
  EXPECT_EQ(d.ok[2]->text(), "Ok");
  // The "&" is ignored in the lookup: "&Cancel" and the plain hint "Cancel" find the same text. A
  // translation without a mark does not get one here.
  EXPECT_EQ(d.cancel->text(), QStringLiteral("Отмена"));
  EXPECT_EQ(d.cancel->toolTip(), QStringLiteral("Отмена"));
  // The colon is kept around the translated word: "Visible:" becomes "Показ:", while the check box
  // "Visible" becomes "Показ".
  EXPECT_EQ(d.visible->text(), QStringLiteral("Показ:"));
  EXPECT_EQ(d.visible->size(), d.visible->sizeHint());  // the label's size follows its text
  // The blanks around a known caption are dropped with the old text; an unknown caption, like the
  // next one, keeps its own.
  EXPECT_EQ(d.colors->text(), QStringLiteral("Цвета"));
  EXPECT_EQ(d.unknown->text(), " Not a chart caption ");
  EXPECT_EQ(d.number->text(), "0");
  // Items change in place; the same item stays selected.
  EXPECT_EQ(d.combo->itemText(0), QStringLiteral("Сплошная"));
  EXPECT_EQ(d.combo->itemText(1), QStringLiteral("Прозрачная"));
  EXPECT_EQ(d.combo->itemText(2), "Something else");
  EXPECT_EQ(d.combo->currentIndex(), 1);
  // The combo's own text is no item and stays.
  EXPECT_EQ(d.edited->itemText(0), QStringLiteral("Слева"));
  EXPECT_EQ(d.edited->currentText(), "Top");
  // A sorted list keeps its selected item, translated.
  ASSERT_NE(d.sorted->currentItem(), nullptr);
  EXPECT_EQ(d.sorted->currentItem()->text(), QStringLiteral("Сверху"));
  EXPECT_EQ(d.sorted->count(), 3);
  // A radio group: its title, then its buttons; the buttons' hints are no hints of it.
  EXPECT_EQ(d.group->title(), QStringLiteral("Стиль"));
  EXPECT_EQ(d.group->Items()[0]->text(), QStringLiteral("Сплошная"));
  EXPECT_EQ(d.group->Items()[1]->text(), QStringLiteral("Штрих"));
  EXPECT_EQ(d.group->Items()[1]->toolTip(), "Dot");
  // Pages, their controls, tabs, group boxes, menus and their items.
  EXPECT_EQ(d.pages->tabText(0), QStringLiteral("Легенда"));
  EXPECT_EQ(d.pages->tabText(1), QStringLiteral("Панель"));
  EXPECT_EQ(d.inner->text(), QStringLiteral("Показ"));
  EXPECT_EQ(d.tabs->tabText(0), QStringLiteral("Графики"));
  EXPECT_EQ(d.tabs->tabText(1), QStringLiteral("Данные"));
  EXPECT_EQ(d.box->title(), QStringLiteral("Рамка"));
  EXPECT_EQ(d.menu->title(), QStringLiteral("Параметры"));
  EXPECT_EQ(d.action->text(), QStringLiteral("Копировать"));
  EXPECT_EQ(d.action->toolTip(), "Save");  // a menu item's hint is not translated
  // A control the dialog keeps as it is.
  EXPECT_EQ(d.skipped->text(), "Delete");
  EXPECT_EQ(d.skipped->toolTip(), "Delete");
  testing::SaveScreenshot(d.dialog.grab().toImage(), "i18n_chart_dialog_russian");
}

// A skipped control keeps the texts that are its own (a radio group's buttons, a
// page control's tabs, a menu's title); the controls it holds are the dialog's and
// are translated.
TEST_F(ChartTranslate, ASkippedControlKeepsItsOwnPartsOnly) {
  UseRussianChartTexts();
  QDialog dialog;
  auto* group = new TRadioGroup("Style", &dialog);
  group->AddItem("Solid");
  group->AddItem("Dash");
  auto* pages = new QTabWidget(&dialog);
  auto* page = new QWidget;
  auto* inner = new QCheckBox("Visible", page);
  pages->addTab(page, "Legend");
  auto* box = new QGroupBox("Border", &dialog);
  auto* boxed = new QLabel("Colors", box);
  auto* menu = new QMenu("Options", &dialog);
  QAction* item = menu->addAction("Copy");
  // The four containers are skipped by name, but the check box, the label and the menu item inside
  // them are not in the list. The walk therefore has to go on into a skipped control instead of
  // stopping there.
  TranslateChartControl(&dialog, {group, pages, box, menu});

  // Some texts are reachable in two ways. The tabs live in a QTabBar that is a child widget of the
  // page control, and a menu's title is also the text of its menuAction. Both ways are checked,
  // because a part met as an object of its own still belongs to the skipped control.
  const struct {
    QString actual;
    QString expected;
  } cases[] = {
      {group->title(), "Style"},
      {group->Items()[0]->text(), "Solid"},
      {group->Items()[1]->text(), "Dash"},
      {pages->tabText(0), "Legend"},
      {pages->tabBar()->tabText(0), "Legend"},
      {box->title(), "Border"},
      {menu->title(), "Options"},
      {menu->menuAction()->text(), "Options"},
      {inner->text(), QStringLiteral("Показ")},
      {boxed->text(), QStringLiteral("Цвета")},
      {item->text(), QStringLiteral("Копировать")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual.toStdString(), c.expected.toStdString());
}

TEST_F(ChartTranslate, TheEngineTranslatesADialogBuiltAfterwards) {
  // The engine reaches the translation through this hook. The hook and the list are independent:
  // with the hook set but no list, the dialog stays as it was built.
  chart::SetChartTranslateHook(&TranslateChartControl);
  {
    Dialog d;
    chart::TranslateChartDialog(&d.dialog);
    EXPECT_EQ(d.ok[0]->text(), "&OK");  // no list yet
  }
  UseRussianChartTexts();
  Dialog d;
  chart::TranslateChartDialog(&d.dialog);
  EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("Редактор градиента..."));
  EXPECT_EQ(d.ok[0]->text(), "&Ok");
  // TranslateChartDialog is given nothing to skip, so this button is translated here; below, the
  // same button is passed to the hook and keeps "Delete".
  EXPECT_EQ(d.skipped->text(), QStringLiteral("Удалить"));
  Dialog again;
  chart::CallChartTranslateHook(&again.dialog, {again.skipped});
  EXPECT_EQ(again.ok[0]->text(), "&Ok");  // hot keys start afresh
  EXPECT_EQ(again.skipped->text(), "Delete");
}

}  // namespace
}  // namespace tarv
