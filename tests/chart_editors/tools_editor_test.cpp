#include "chart_editors/tools_editor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "chart/chart_explore_tools.h"
#include "chart/chart_value_tools.h"
#include "chart/legend_scroll_bar.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/scrollbar_editor.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

class ToolsEditor : public editor_test::EditorScripts {
 protected:
  ToolsEditor() {
    StartChartEngine();
    InstallChartEditors();
    chart.resize(400, 300);
  }
  template <class Tool>
  Tool* AddTool() {
    auto* tool = new Tool(&chart);
    tool->SetParentChart(&chart);
    return tool;
  }
  static void ChooseInGallery(QDialog& dialog, int tab, const QString& description) {
    Control<QTabBar>(dialog, "TabControl1").setCurrentIndex(tab);
    auto& list = Control<QListWidget>(dialog, "LBTool");
    const auto found = list.findItems(description, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << description.toStdString();
    list.setCurrentItem(found[0]);
    emit list.itemClicked(found[0]);
    Control<QPushButton>(dialog, "BOk").click();
  }
  TChart chart;
};

TEST_F(ToolsEditor, WithoutToolsNothingToSwitchOrDelete) {
  TFormRivEroro form(nullptr, &chart);
  form.show();
  EXPECT_EQ(Control<QListWidget>(form, "LBTools").count(), 0);
  EXPECT_FALSE(Control<QCheckBox>(form, "CBActive").isEnabled());
  EXPECT_FALSE(Control<QPushButton>(form, "BDelete").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveUp").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveDown").isEnabled());
}

TEST_F(ToolsEditor, AddedToolsGetTheFirstFreeNames) {
  TFormRivEroro form(nullptr, &chart);
  form.show();
  std::vector<TVuzCustomTool*> added;
  form.OnToolAdded = [&](TVuzCustomTool* tool) { added.push_back(tool); };
  dialogs.Then([](QDialog& d) { ChooseInGallery(d, 0, "Cursor"); })
      .Then([](QDialog& d) { ChooseInGallery(d, 1, "Color Line"); });
  Control<QPushButton>(form, "BAdd").click();
  Control<QPushButton>(form, "BAdd").click();
  ASSERT_EQ(chart.Tools().Count(), 2);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(chart.Tools().GetTool(0)->objectName(), "ChartTool1");
  EXPECT_EQ(chart.Tools().GetTool(1)->objectName(), "ChartTool2");
  EXPECT_NE(dynamic_cast<TCursorTool*>(added[0]), nullptr);
  EXPECT_NE(dynamic_cast<TColorLineTool*>(added[1]), nullptr);
  auto& list = Control<QListWidget>(form, "LBTools");
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_TRUE(Control<QPushButton>(form, "BDelete").isEnabled());
  // A cancelled gallery adds nothing.
  dialogs.Then([](QDialog& d) { d.reject(); });
  Control<QPushButton>(form, "BAdd").click();
  EXPECT_EQ(chart.Tools().Count(), 2);
}

TEST_F(ToolsEditor, DeletingSelectsAsTheListRuleSays) {
  struct Case {
    int deleted;
    int selected;  // of the two remaining
  } cases[] = {{0, 1}, {1, 1}, {2, 1}};
  for (const Case& c : cases) {
    TChart own;
    std::vector<TVuzCustomTool*> tools;
    for (int i = 0; i < 3; ++i) {
      tools.push_back(new TCursorTool(&own));
      tools.back()->SetParentChart(&own);
    }
    TFormRivEroro form(nullptr, &own);
    form.show();
    TVuzCustomTool* announced = nullptr;
    form.OnToolDeleted = [&](TVuzCustomTool* tool) { announced = tool; };
    auto& list = Control<QListWidget>(form, "LBTools");
    list.setCurrentRow(c.deleted);
    prompt.AnswerYes();
    Control<QPushButton>(form, "BDelete").click();
    EXPECT_EQ(announced, tools[static_cast<size_t>(c.deleted)]);
    EXPECT_EQ(own.Tools().Count(), 2);
    EXPECT_EQ(list.currentRow(), c.selected) << "deleting " << c.deleted;
  }
  // No keeps the tool.
  TFormRivEroro form(nullptr, &chart);
  AddTool<TCursorTool>();
  form.show();
  prompt.AnswerNo();
  Control<QPushButton>(form, "BDelete").click();
  EXPECT_EQ(chart.Tools().Count(), 1);
}

TEST_F(ToolsEditor, OnlyTheScrollBarShowsAnEditor) {
  AddTool<TCursorTool>();
  auto* bar = AddTool<TLegendScrollBar>();
  TFormRivEroro form(nullptr, &chart);
  form.show();
  EXPECT_EQ(form.ToolEditor(), nullptr);  // the cursor, selected first
  auto& list = Control<QListWidget>(form, "LBTools");
  list.setCurrentRow(1);
  emit list.itemClicked(list.item(1));
  ASSERT_NE(form.ToolEditor(), nullptr);
  auto* editor = dynamic_cast<TScrollbarEditor*>(form.ToolEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Bar(), bar);
  auto& active = Control<QCheckBox>(form, "CBActive");
  EXPECT_TRUE(active.isChecked());
  active.click();
  EXPECT_FALSE(bar->Active());
  list.setCurrentRow(0);
  emit list.itemClicked(list.item(0));
  EXPECT_EQ(form.ToolEditor(), nullptr);
}

TEST_F(ToolsEditor, GalleryAddStaysOffUntilAChoiceAndTabsSortByKind) {
  TRivEroroGallery gallery;
  gallery.show();
  auto& tabs = Control<QTabBar>(gallery, "TabControl1");
  auto& list = Control<QListWidget>(gallery, "LBTool");
  auto& add = Control<QPushButton>(gallery, "BOk");
  ASSERT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.tabText(0), "Series");
  EXPECT_EQ(tabs.tabText(2), "Other");
  EXPECT_FALSE(add.isEnabled());
  QStringList all;
  const QStringList expected[3] = {
      {"Clip Series", "Cursor", "Drag Marks", "Draw Line", "Image", "Mark Tips", "Nearest Point",
       "Series Animation"},
      {"Axis Arrows", "Axis Scroll", "Color Band", "Color Line", "Grid Band"},
      {"Annotation", "Legend Scrollbar", "Rectangle", "Rotate"}};
  for (int tab = 0; tab < 3; ++tab) {
    tabs.setCurrentIndex(tab);
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
    EXPECT_EQ(texts, expected[tab]) << tab;
    all << texts;
  }
  EXPECT_EQ(all.size(), 17);
  list.setCurrentRow(0);
  emit list.itemClicked(list.item(0));
  EXPECT_TRUE(add.isEnabled());
  ASSERT_NE(gallery.SelectedToolClass(), nullptr);
  tabs.setCurrentIndex(0);
  EXPECT_FALSE(add.isEnabled());
  EXPECT_EQ(gallery.SelectedToolClass(), nullptr);
}

TEST_F(ToolsEditor, MovingSkipsToolsHiddenFromTheList) {
  auto* hidden = AddTool<TCursorTool>();
  hidden->SetShowInEditor(false);
  auto* first = AddTool<TColorLineTool>();
  auto* second = AddTool<TLegendScrollBar>();
  TFormRivEroro form(nullptr, &chart);
  form.show();
  auto& list = Control<QListWidget>(form, "LBTools");
  ASSERT_EQ(list.count(), 2);  // the hidden tool stays in the chart only
  EXPECT_EQ(chart.Tools().Count(), 3);
  EXPECT_TRUE(Control<QToolButton>(form, "BMoveDown").isEnabled());
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveUp").isEnabled());
  Control<QToolButton>(form, "BMoveDown").click();
  EXPECT_EQ(chart.Tools().GetTool(0), hidden);
  EXPECT_EQ(chart.Tools().GetTool(1), second);
  EXPECT_EQ(chart.Tools().GetTool(2), first);
  EXPECT_EQ(list.item(0)->text(), "Legend Scrollbar");
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_FALSE(Control<QToolButton>(form, "BMoveDown").isEnabled());
  EXPECT_TRUE(Control<QToolButton>(form, "BMoveUp").isEnabled());
}

TEST_F(ToolsEditor, InBothLanguages) {
  AddTool<TCursorTool>();
  AddTool<TLegendScrollBar>();
  TFormRivEroro form(nullptr, &chart);
  TRivEroroGallery gallery;
  form.show();
  gallery.show();
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_tools_page");
  tarv::testing::SaveScreenshot(gallery.grab().toImage(), "chart_editors_tools_gallery");
  editor_test::RussianChartScope russianTexts;
  form.hide();
  form.show();
  gallery.hide();
  gallery.show();
  EXPECT_EQ(Control<QTabBar>(gallery, "TabControl1").tabText(0), QStringLiteral("Графики"));
  EXPECT_EQ(Control<QListWidget>(form, "LBTools").item(0)->text(), QStringLiteral("Курсор"));
  tarv::testing::SaveScreenshot(form.grab().toImage(), "chart_editors_tools_page_russian");
  tarv::testing::SaveScreenshot(gallery.grab().toImage(), "chart_editors_tools_gallery_russian");
}

}  // namespace
}  // namespace tarv::chart
