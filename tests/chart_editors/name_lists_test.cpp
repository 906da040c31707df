// Lists of names in the chart editors (the gradient themes, the cursors, the
// series' titles) show the names in both languages. The caption lookup goes by
// the bare English text, so it would take some of them for words: the theme
// "Space" for the separator "Space" ("Пробел").
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "chart/chart.h"
#include "chart/chart_series.h"
#include "chart_editors/core/gradient_rules.h"
#include "chart_editors/general_editors.h"
#include "chart_editors/gradient_editor.h"
#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

QStringList NameListItems(const QListWidget& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
  items.sort();
  return items;
}

QStringList NameListItems(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

// The names of a list that the Russian caption list holds as words.
QStringList TakenForWords(const QStringList& names) {
  QStringList taken;
  for (const QString& name : names) {
    std::string text = name.toStdString(), used;
    if (TranslateChartCaption(text, used)) taken << name;
  }
  return taken;
}

class NameLists : public editor_test::EditorScripts {};

TEST_F(NameLists, GradientThemesKeepTheirNamesAloneAndEmbeddedInAPage) {
  QStringList themes;
  for (const GradientTheme& t : GradientThemes()) themes << QString::fromUtf8(t.name.data(), int(t.name.size()));
  themes.sort();
  editor_test::RussianChartScope russian;
  // The fault this guards against is there to meet: some theme is a word of the list.
  EXPECT_TRUE(TakenForWords(themes).contains("Space")) << TakenForWords(themes).join("|").toStdString();

  TVuzGradient gradient;
  std::unique_ptr<TVuzGradientEditor> editor(CreateGradientEditor(nullptr, &gradient, false, false));
  editor->show();
  EXPECT_EQ(NameListItems(Control<QListWidget>(*editor, "Gallery")), themes);

  // Embedded, the page the editor sits in is translated as a whole.
  QWidget page;
  auto* embedded = TVuzGradientEditor::CreateEmbedded(&page, &gradient);
  embedded->setWindowFlags(Qt::Widget);  // a part of the page, as the editors embed it
  (new QVBoxLayout(&page))->addWidget(embedded);
  page.show();
  TranslateChartDialog(&page);
  EXPECT_EQ(NameListItems(Control<QListWidget>(page, "Gallery")), themes);
  // The words around the list are translated still.
  const auto& tabs = Control<QTabWidget>(page, "PageControl1");
  const QString tab = tabs.tabText(0);
  EXPECT_TRUE(std::any_of(tab.begin(), tab.end(), [](QChar c) { return c.unicode() >= 0x400; })) << tab.toStdString();
}

TEST_F(NameLists, CursorNamesStayWhenTheGeneralPageIsTranslatedAgain) {
  TChart chart;
  QStringList english;
  {
    TFormVuzGeneral form(nullptr, &chart);
    form.show();
    english = NameListItems(Control<QComboBox>(form, "CBCursor"));
  }
  ASSERT_FALSE(english.isEmpty());
  editor_test::RussianChartScope russian;
  QWidget page;
  auto* form = new TFormVuzGeneral(&page, &chart);
  form->setWindowFlags(Qt::Widget);  // a part of the page, as the chart editor embeds it
  page.show();
  form->show();
  TranslateChartDialog(&page);  // a pass over the page the form is embedded in
  EXPECT_EQ(NameListItems(Control<QComboBox>(page, "CBCursor")), english);
}

// The mark holds for any control and any pass; an unmarked list of the same
// words is translated.
TEST_F(NameLists, AMarkedControlKeepsItsTextsInEveryPass) {
  editor_test::RussianChartScope russian;
  const QStringList words = {"Space", "Options", "Default", "Visible"};
  ASSERT_EQ(TakenForWords(words), words);
  QWidget page;
  auto* names = new QComboBox(&page);
  names->addItems(words);
  KeepTextsUntranslated(names);
  auto* captions = new QComboBox(&page);
  captions->addItems(words);
  TranslateChartDialog(&page);
  TranslateChartDialog(names);
  EXPECT_EQ(NameListItems(*names), words);
  for (const QString& item : NameListItems(*captions)) EXPECT_FALSE(words.contains(item)) << item.toStdString();
}

}  // namespace
}  // namespace tarv::chart
