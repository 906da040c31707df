// The chart editor's sub-pages, its Tools page and its tree mode: each page's
// editor made once on first visit and editing the right object, the tree's nodes
// and what each node shows, the tools' nodes following the tools, everything
// moved by the tree going home again, and the graphic editor with the tree.
#include "chart_editors/series_list_box.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_explore_tools.h"
#include "chart/chart_line_series.h"
#include "chart/chart_value_tools.h"
#include "chart/editor_options.h"
#include "chart_editors/axis_editor.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/general_editors.h"
#include "chart_editors/legend_editor.h"
#include "chart_editors/page_editors.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/tools_editor.h"
#include "form_test_helpers.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;
using editor_test::TabTexts;

// Returned by value, so callers get their own short-lived QSettings on the per-user native store.
// The helpers below use it to read or clear the "Editor" group that the editor options are written
// to.
QSettings TreeEditorKey() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane Software"),
                   QStringLiteral("Halvero Pro"));
}

// The editor option "TreeMode" on for the scope (the program never writes it).
class TreeModeScope {
 public:
  // The option has to be set before a form is opened. Tests declare the scope ahead of the form,
  // so the form is also destroyed while the option is still on.
  TreeModeScope() { WriteEditorOptionBool("TreeMode", true); }
  // Removes this one key and leaves the rest of the "Editor" group, so stored widths are not lost
  // with it.
  ~TreeModeScope() { TreeEditorKey().remove(QStringLiteral("Editor/TreeMode")); }
  TreeModeScope(const TreeModeScope&) = delete;
  TreeModeScope& operator=(const TreeModeScope&) = delete;
};

// An absent key gives -1, which lets a test tell "was not written" from a stored width.
int StoredInt(const char* name) {
  return TreeEditorKey().value(QStringLiteral("Editor/") + QLatin1String(name), -1).toInt();
}

// The node at the path of captions from a root.
QTreeWidgetItem* NodeAt(QTreeWidget& tree, const QStringList& path) {
  // Null stands for the invisible root, whose children QTreeWidget exposes through topLevelItem()
  // instead of child().
  QTreeWidgetItem* node = nullptr;
  for (const QString& caption : path) {
    QTreeWidgetItem* next = nullptr;
    const int count = node ? node->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count && !next; ++i) {
      QTreeWidgetItem* child = node ? node->child(i) : tree.topLevelItem(i);
      if (child->text(0) == caption) next = child;
    }
    // Throwing fails the test with the whole path in the message, where a null result would crash
    // at the caller's first use of it.
    if (!next) throw std::runtime_error("no node " + path.join('/').toStdString());
    node = next;
  }
  return node;
}

// Without a node it lists the top-level captions, otherwise those of the node's direct children,
// in tree order. Comparing the list therefore checks order and count as well as text.
QStringList Captions(QTreeWidget& tree, QTreeWidgetItem* node = nullptr) {
  QStringList texts;
  const int count = node ? node->childCount() : tree.topLevelItemCount();
  for (int i = 0; i < count; ++i) texts << (node ? node->child(i) : tree.topLevelItem(i))->text(0);
  return texts;
}

// The widgets TreePagePanel shows.
QStringList PanelContents(const TChartEditForm& form) {
  QStringList names;
  auto& panel = Control<QWidget>(form, "TreePagePanel");
  // Direct children only: the widgets placed in the panel count, not the controls nested inside
  // them.
  for (QWidget* w : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // isHidden() reports the widget's own hidden state, so the answer does not depend on whether
    // the form or another ancestor is showing.
    if (!w->isHidden()) names << w->objectName();
  }
  return names;
}

// Gives every test a chart with a line series and a bar series, and an empty "Editor" settings
// group before and after, so that stored options do not carry over from one test to the next.
class ChartEditTree : public editor_test::EditorScripts {
 protected:
  ChartEditTree() {
    StartChartEngine();
    InstallChartEditors();
    // Clears the whole group, not just the tree option. The tests that expect default widths, or
    // -1 for an unwritten one, depend on starting with nothing stored.
    TreeEditorKey().remove(QStringLiteral("Editor"));
    // A fixed screen description, in place of the real one, for the tests that compare exact form
    // widths.
    SetEditorScreenSource([] { return EditorScreen{96, QRect(0, 0, 1600, 1000)}; });
    chart.setObjectName(QStringLiteral("Chart1"));
    chart.resize(400, 300);
    // Order matters: the line series becomes item 0 of the series list and the bar series item 1,
    // and tests address them through ItemText(0) and ItemText(1).
    line = chart.AddSeriesOfClass<TLineSeries>();
    line->SetTitle("Line A");
    bar = chart.AddSeriesOfClass<TBarSeries>();
    bar->SetTitle("Bar B");
  }
  ~ChartEditTree() override {
    // An empty source takes back the one set in the constructor, since the setting is global and
    // would outlive the fixture.
    SetEditorScreenSource({});
    TreeEditorKey().remove(QStringLiteral("Editor"));
  }
  // The editor on the chart, translated before it shows as the program does.
  std::unique_ptr<TChartEditForm> Open() {
    // The form works on the fixture's chart, and a form held in a test's local variable is gone
    // before that chart is destroyed.
    auto form = std::make_unique<TChartEditForm>();
    form->SetChart(&chart);
    TranslateChartDialog(form.get());
    form->show();
    return form;
  }
  TCursorTool* AddCursorTool() {
    // Each call makes a further tool, so a test can call this twice to have two tools on the
    // chart.
    auto* tool = new TCursorTool(&chart);
    tool->SetParentChart(&chart);
    return tool;
  }
  // Drives the tree through its current item, as a user's choice would. Qt signals a change only
  // if the item was not current already, so selecting the same node twice in a row does nothing
  // the second time.
  static void Select(TChartEditForm& form, const QStringList& path) {
    auto& tree = Control<QTreeWidget>(form, "Tree");
    // The node is looked up afresh at each call, because nodes can be replaced when tools or
    // series change.
    tree.setCurrentItem(NodeAt(tree, path));
  }

  TChart chart;
  // Plain pointers to series made by the chart; the fixture does not delete them.
  TLineSeries* line;
  TBarSeries* bar;
};

// ---- Sub-pages outside tree mode.

TEST_F(ChartEditTree, SubPagesMakeTheirEditorOnceOnTheRightObject) {
  auto form = Open();
  QTabWidget& sub = form->SubPage();
  EXPECT_EQ(TabTexts(sub), (QStringList{"Series", "General", "Axis", "Titles", "Legend", "Panel", "Paging", "Walls",
                                         "3D"}));
  // One row per sub-page: the sheet's object name, the class its editor must report, and a check
  // that the editor is bound to the right part of the chart. The casts in the checks rely on the
  // class named in the same row.
  struct Case {
    const char* sheet;
    const char* editorClass;
    std::function<bool(TChartEditorForm&)> editsTheRightObject;
  } cases[] = {
      {"TabGeneral", "TFormVuzGeneral",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzGeneral&>(e).GeneralChart() == &chart; }},
      {"TabAxis", "TFormVuzAxis",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzAxis&>(e).EditedAxis() == &chart.LeftAxis(); }},
      {"TabTitle", "TFormVuzTitle",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzTitle&>(e).EditedTitle() == &chart.Title(); }},
      {"TabLegend", "TFormVuzLegend",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzLegend&>(e).EditedLegend() == &chart.Legend(); }},
      {"TabPanel", "TFormVuzPanel",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzPanel&>(e).EditedPanel() == &chart; }},
      {"TabPaging", "TFormVuzPage",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzPage&>(e).Navigator().Chart() == &chart; }},
      {"TabWalls", "TFormVuzWall",
       [&](TChartEditorForm& e) { return static_cast<TFormVuzWall&>(e).EditedWall() == &chart.LeftWall(); }},
      {"Tab3D", "TFormVuz3D", [&](TChartEditorForm& e) { return static_cast<TFormVuz3D&>(e).ViewChart() == &chart; }},
  };
  for (const Case& c : cases) {
    // Checked for every sheet before any is visited, so an editor made together with the form
    // would be caught here.
    EXPECT_EQ(form->SubPageEditor(c.sheet), nullptr) << c.sheet << " before its first visit";
  }
  std::map<std::string, TChartEditorForm*> made;
  for (const Case& c : cases) {
    auto& sheet = Control<QWidget>(*form, c.sheet);
    // Making the sheet current is the visit that creates its editor, which is why the next line
    // can already fetch it.
    sub.setCurrentWidget(&sheet);
    TChartEditorForm* editor = form->SubPageEditor(c.sheet);
    ASSERT_NE(editor, nullptr) << c.sheet;
    EXPECT_STREQ(editor->ClassName(), c.editorClass);
    EXPECT_TRUE(c.editsTheRightObject(*editor)) << c.sheet;
    EXPECT_TRUE(editor->isVisible()) << c.sheet;
    // An editor of a fixed size keeps it.
    if (editor->minimumSize() != editor->maximumSize()) {
      // Geometry is measured in the parent sheet's coordinates, so it can be compared with the
      // sheet's contentsRect() directly.
      EXPECT_EQ(editor->geometry(), sheet.contentsRect()) << c.sheet << " fills its page";
    }
    // With the window flag set, a widget opens as a window of its own even if it has a parent,
    // instead of sitting inside the sheet.
    EXPECT_FALSE(editor->windowFlags() & Qt::Window) << c.sheet;
    made[c.sheet] = editor;
  }
  // Back to each page: the same editor, no second one.
  for (const Case& c : cases) {
    // Tab 0 belongs to no row of the table, so passing through it makes the next line a real tab
    // change and thus a second visit.
    sub.setCurrentIndex(0);
    sub.setCurrentWidget(&Control<QWidget>(*form, c.sheet));
    EXPECT_EQ(form->SubPageEditor(c.sheet), made[c.sheet]) << c.sheet;
    // Looks at the sheet's real children: a second editor would show up here even if
    // SubPageEditor() still returned the first.
    EXPECT_EQ(Control<QWidget>(*form, c.sheet)
                  .findChildren<TChartEditorForm*>(QString(), Qt::FindDirectChildrenOnly)
                  .size(),
              1)
        << c.sheet;
  }
}

// The 3D view is switched while another tab is in front, so the enabling seen afterwards has to
// come from the return to the page. It is checked in both directions, on to off and off to on.
TEST_F(ChartEditTree, ThreeDPageRefreshesItsEnablingAtEachVisit) {
  auto form = Open();
  QTabWidget& sub = form->SubPage();
  auto& tab3d = Control<QWidget>(*form, "Tab3D");
  sub.setCurrentWidget(&tab3d);
  EXPECT_TRUE(Control<QWidget>(tab3d, "CBOrthogonal").isEnabled());
  sub.setCurrentIndex(1);
  chart.SetView3D(false);
  sub.setCurrentWidget(&tab3d);
  EXPECT_FALSE(Control<QWidget>(tab3d, "CBOrthogonal").isEnabled());
  sub.setCurrentIndex(1);
  chart.SetView3D(true);
  sub.setCurrentWidget(&tab3d);
  EXPECT_TRUE(Control<QWidget>(tab3d, "CBOrthogonal").isEnabled());
}

TEST_F(ChartEditTree, AxisPageRefreshesTheSeriesEditorsAxisChoices) {
  auto form = Open();
  form->LBSeries().SelectSeries(line);
  form->LBSeriesEditSeries();
  TFormVuzSeries* series = form->SeriesEditor();
  ASSERT_NE(series, nullptr);
  // The reference is kept across the whole test: the series editor stays alive while the axis page
  // is used, and its list must change in place.
  auto& horizChoices = Control<QComboBox>(*series, "CBHorizAxis");
  EXPECT_EQ(horizChoices.count(), 3);
  form->MainPage().setCurrentIndex(0);
  form->SubPage().setCurrentWidget(&Control<QWidget>(*form, "TabAxis"));
  TChartEditorForm* axis = form->SubPageEditor("TabAxis");
  ASSERT_NE(axis, nullptr);
  Control<QPushButton>(*axis, "BAdd").click();
  // Six standard axes and the new custom one make seven, so the new axis has index 6.
  ASSERT_EQ(chart.AxisCount(), 7);
  // The added axis is the one being edited, so this click turns Axis(6) horizontal. That makes it
  // a fourth choice for a series' horizontal axis, after the three counted above.
  Control<QAbstractButton>(*axis, "CBHorizAxis").click();
  ASSERT_TRUE(chart.Axis(6)->Horizontal());
  EXPECT_EQ(horizChoices.count(), 4);
}

TEST_F(ChartEditTree, RussianPagesAreTranslatedButTheCursorListAndTheTitleText) {
  editor_test::RussianChartScope russian;
  // The user's own text is deliberately the same word as one of the editor's captions, so a
  // translation that also ran over the memo's contents would alter it.
  chart.Title().SetText({"Title"});
  auto form = Open();
  QTabWidget& sub = form->SubPage();
  // Open() translates the form before this page's editor exists, so the translated captions below
  // must come from the page being translated when it is made.
  sub.setCurrentWidget(&Control<QWidget>(*form, "TabTitle"));
  TChartEditorForm* title = form->SubPageEditor("TabTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(Control<QPlainTextEdit>(*title, "MText").toPlainText(), "Title");
  EXPECT_NE(TabTexts(Control<QTabWidget>(*title, "PageControlTitle")).value(0), "Style");
  sub.setCurrentWidget(&Control<QWidget>(*form, "TabGeneral"));
  TChartEditorForm* general = form->SubPageEditor("TabGeneral");
  ASSERT_NE(general, nullptr);
  auto& cursors = Control<QComboBox>(*general, "CBCursor");
  ASSERT_GT(cursors.count(), 0);
  EXPECT_EQ(cursors.itemText(0), "Default");
  sub.setCurrentWidget(&Control<QWidget>(*form, "TabAxis"));
  auto& axes = Control<QListWidget>(*form->SubPageEditor("TabAxis"), "LBAxes");
  // The pair of checks belongs together: the entry is the engine's text for the axis, and that
  // text is not the English one, which shows that the Russian texts are in force.
  EXPECT_EQ(axes.item(0)->text().toStdString(), Text(EngineText::LeftAxis));
  EXPECT_NE(axes.item(0)->text(), "Left Axis");
}

// ---- Tools page.

TEST_F(ChartEditTree, ToolsPageIsMadeOnceBoundToTheChartAndRefreshedLater) {
  TCursorTool* first = AddCursorTool();
  auto form = Open();
  // Opening the form does not make the tools editor; the first ShowToolsPage() does.
  EXPECT_EQ(form->ToolsEditor(), nullptr);
  form->ShowToolsPage();
  TFormRivEroro* tools = form->ToolsEditor();
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->parentWidget(), &Control<QWidget>(*form, "TabTools"));
  EXPECT_EQ(tools->SelectedTool(), first);
  auto& list = Control<QListWidget>(*tools, "LBTools");
  EXPECT_EQ(list.count(), 1);
  // Added straight to the chart, not through the page, so the page learns of it from outside its
  // own buttons.
  AddCursorTool();
  form->ShowToolsPage();
  EXPECT_EQ(form->ToolsEditor(), tools);
  EXPECT_EQ(list.count(), 2);
  // This search goes through all levels below the sheet, so a second editor nested deeper would be
  // counted too.
  EXPECT_EQ(Control<QWidget>(*form, "TabTools").findChildren<TFormRivEroro*>().size(), 1);
}

// ---- Tree mode.

TEST_F(ChartEditTree, TreeListsPagesSeriesAxesTitlesAndTools) {
  TreeModeScope treeMode;
  chart.CustomAxes().Add();
  TCursorTool* cursor = AddCursorTool();
  // A tool with ShowInEditor off stays on the chart but must get no node, which is why "Tools" is
  // expected to have a single child below.
  AddCursorTool()->SetShowInEditor(false);
  auto form = Open();
  auto& tree = Control<QTreeWidget>(*form, "Tree");
  EXPECT_TRUE(tree.isVisible());
  EXPECT_TRUE(Control<QSplitter>(*form, "TreeSplitter").isVisible());
  EXPECT_FALSE(form->MainPage().isVisible());
  EXPECT_EQ(Captions(tree), (QStringList{"Series", "Chart", "Data", "Tools", "Export", "Print"}));
  EXPECT_EQ(Captions(tree, NodeAt(tree, {"Series"})), (QStringList{form->LBSeries().ItemText(0),
                                                                    form->LBSeries().ItemText(1)}));
  EXPECT_TRUE(NodeAt(tree, {"Series"})->isExpanded());
  EXPECT_TRUE(NodeAt(tree, {"Chart"})->isExpanded());
  // The sub-page "Series" is missing here on purpose: the series list has its own top-level node.
  EXPECT_EQ(Captions(tree, NodeAt(tree, {"Chart"})),
            (QStringList{"General", "Axis", "Titles", "Legend", "Panel", "Paging", "Walls", "3D"}));
  EXPECT_EQ(Captions(tree, NodeAt(tree, {"Chart", "Axis"})),
            (QStringList{"Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Right", "Depth Top",
                         "Custom 0"}));
  EXPECT_EQ(Captions(tree, NodeAt(tree, {"Chart", "Titles"})),
            (QStringList{"Title", "SubTitle", "Footer", "SubFoot"}));
  EXPECT_EQ(Captions(tree, NodeAt(tree, {"Tools"})), QStringList{QString::fromStdString(ToolDescription(*cursor))});
  // The "Series" node is selected and shows the series list.
  EXPECT_EQ(tree.currentItem(), NodeAt(tree, {"Series"}));
  EXPECT_EQ(PanelContents(*form), QStringList{"TabSeriesList"});
  // Labels are never edited.
  EXPECT_EQ(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(NodeAt(tree, {"Chart", "Axis"})->flags() & Qt::ItemIsEditable);
}

TEST_F(ChartEditTree, ElevenSeriesLeaveTheSeriesNodeCollapsed) {
  TreeModeScope treeMode;
  // The fixture's two series and these eight make ten, the largest count that still opens
  // expanded. The one added after the inner block makes eleven and tips the node to collapsed.
  for (int i = 0; i < 8; ++i) chart.AddSeriesOfClass<TLineSeries>();
  {
    auto form = Open();
    EXPECT_TRUE(NodeAt(Control<QTreeWidget>(*form, "Tree"), {"Series"})->isExpanded()) << "10 series";
  }
  chart.AddSeriesOfClass<TLineSeries>();
  auto form = Open();
  auto& tree = Control<QTreeWidget>(*form, "Tree");
  EXPECT_FALSE(NodeAt(tree, {"Series"})->isExpanded());
  EXPECT_EQ(NodeAt(tree, {"Series"})->childCount(), 11);
}

TEST_F(ChartEditTree, TreeWidensTheFormAndMovesHelpLeft) {
  TreeModeScope treeMode;
  SetEditorHelpHandler([](QWidget*, int) {});  // the help button is shown only with a help system
  // The stored width is that of the page area alone; the tree and the splitter handle come on top,
  // giving 500 + 126 + the handle.
  WriteEditorOptionInt("Width", 500);
  auto form = Open();
  auto& splitter = Control<QSplitter>(*form, "TreeSplitter");
  EXPECT_EQ(form->PageAreaWidth(), 500);
  EXPECT_EQ(form->width(), 500 + 126 + splitter.handleWidth());
  EXPECT_EQ(Control<QTreeWidget>(*form, "Tree").width(), 126);
  EXPECT_EQ(Control<QWidget>(*form, "ButtonHelp").x(), 16);
  // Extra width goes to the pages: 40 more on the form takes the page area from 500 to 540.
  form->resize(form->width() + 40, form->height());
  EXPECT_EQ(form->PageAreaWidth(), 540);
  // The handler is global, so it is taken back for the tests that expect no help system.
  SetEditorHelpHandler({});
}

// "&Help..." asks the application's help system for the editor's context; with no
// help system the button is not shown.
TEST_F(ChartEditTree, HelpButtonAsksTheHelpSystemAndHidesWithoutOne) {
  {
    auto form = Open();
    EXPECT_FALSE(Control<QWidget>(*form, "ButtonHelp").isVisibleTo(form.get()));
  }
  std::vector<int> asked;
  SetEditorHelpHandler([&](QWidget*, int context) { asked.push_back(context); });
  {
    auto form = Open();
    auto& help = Control<QPushButton>(*form, "ButtonHelp");
    EXPECT_TRUE(help.isVisibleTo(form.get()));
    help.click();
  }
  SetEditorHelpHandler({});
  // Comparing the whole list checks both the context number and that one click asked exactly once.
  EXPECT_EQ(asked, std::vector<int>{726});
}

TEST_F(ChartEditTree, EachNodeShowsItsOwnPage) {
  TreeModeScope treeMode;
  chart.CustomAxes().Add();
  AddCursorTool();
  auto* second = new TColorLineTool(&chart);
  second->SetParentChart(&chart);
  auto form = Open();
  // The rows run in order on one form, so each starts from what the previous one left in the
  // panel. Later rows for the same page can use its editor without a null check because an earlier
  // row made it.
  struct Case {
    QStringList path;
    QStringList shown;
    std::function<void()> check;
  } cases[] = {
      {{"Chart", "General"}, {"TabGeneral"},
       [&] { EXPECT_NE(dynamic_cast<TFormVuzGeneral*>(form->SubPageEditor("TabGeneral")), nullptr); }},
      {{"Chart", "Axis", "Custom 0"}, {"PageAxis"},
       [&] {
         auto* axis = dynamic_cast<TFormVuzAxis*>(form->SubPageEditor("TabAxis"));
         // Inside a lambda a failed ASSERT leaves just the lambda; the loop then goes on to the
         // next row.
         ASSERT_NE(axis, nullptr);
         // The first custom axis follows the six standard ones, hence index 6.
         EXPECT_EQ(axis->EditedAxis(), chart.Axis(6));
         EXPECT_EQ(Control<QListWidget>(*axis, "LBAxes").currentItem()->text(), "Custom 0");
       }},
      {{"Chart", "Axis", "Top Axis"}, {"PageAxis"},
       [&] {
         auto* axis = dynamic_cast<TFormVuzAxis*>(form->SubPageEditor("TabAxis"));
         EXPECT_EQ(axis->EditedAxis(), &chart.TopAxis());
         EXPECT_EQ(Control<QListWidget>(*axis, "LBAxes").currentItem()->text(), "Top Axis");
       }},
      {{"Chart", "Titles", "SubFoot"}, {"PageControlTitle"},
       [&] {
         auto* title = dynamic_cast<TFormVuzTitle*>(form->SubPageEditor("TabTitle"));
         ASSERT_NE(title, nullptr);
         EXPECT_EQ(title->EditedTitle(), &chart.SubFoot());
         EXPECT_EQ(Control<QComboBox>(*title, "CBTitles").currentText(), "SubFoot");
       }},
      {{"Chart", "Titles", "SubTitle"}, {"PageControlTitle"},
       [&] {
         auto* title = dynamic_cast<TFormVuzTitle*>(form->SubPageEditor("TabTitle"));
         EXPECT_EQ(title->EditedTitle(), &chart.SubTitle());
       }},
      {{"Tools", QString::fromStdString(ToolDescription(*second))}, {"PanelToolEditor"},
       [&] {
         ASSERT_NE(form->ToolsEditor(), nullptr);
         EXPECT_EQ(form->ToolsEditor()->SelectedTool(), second);
       }},
      {{"Tools"}, {"TabTools"}, [&] { EXPECT_TRUE(form->ToolsEditor()->isVisible()); }},
      {{"Chart"}, {"SubPage"},
       [&] {
         QTabWidget& sub = form->SubPage();
         // The "Series" tab is hidden here, not removed: the count below is still 9, and the row
         // for the bar series checks that the tab is shown again once "Chart" is left.
         EXPECT_FALSE(sub.isTabVisible(0));
         for (int i = 1; i < sub.count(); ++i) EXPECT_TRUE(sub.isTabVisible(i)) << i;
         EXPECT_EQ(sub.count(), 9);
       }},
      {{"Series", form->LBSeries().ItemText(1)}, {"TabSeries"},
       [&] {
         ASSERT_NE(form->SeriesEditor(), nullptr);
         EXPECT_EQ(form->SeriesEditor()->EditedSeries(), bar);
         EXPECT_EQ(form->LBSeries().SelectedSeries(), bar);
         EXPECT_TRUE(form->SubPage().isTabVisible(0));
       }},
      {{"Data"}, {"TabData"}, [] {}},
      {{"Series"}, {"TabSeriesList"}, [&] { EXPECT_TRUE(form->LBSeries().isVisible()); }},
  };
  for (const Case& c : cases) {
    Select(*form, c.path);
    // Compares the full contents of the panel, so a widget that the previous node left behind
    // fails the row as surely as a missing one.
    EXPECT_EQ(PanelContents(*form), c.shown) << c.path.join('/').toStdString();
    c.check();
  }
}

TEST_F(ChartEditTree, ChoosingASubPageTabSelectsItsNode) {
  TreeModeScope treeMode;
  auto form = Open();
  auto& tree = Control<QTreeWidget>(*form, "Tree");
  Select(*form, {"Chart"});
  ASSERT_EQ(PanelContents(*form), QStringList{"SubPage"});
  // The tab is chosen while the tab widget itself sits in the tree panel, so the form has to send
  // it home and show the chosen sheet instead.
  form->SubPage().setCurrentWidget(&Control<QWidget>(*form, "TabLegend"));
  EXPECT_EQ(tree.currentItem(), NodeAt(tree, {"Chart", "Legend"}));
  EXPECT_EQ(PanelContents(*form), QStringList{"TabLegend"});
  EXPECT_NE(form->SubPageEditor("TabLegend"), nullptr);
  // The sub-pages are home again, the series list tab shown.
  EXPECT_EQ(form->SubPage().parentWidget(), &Control<QWidget>(*form, "TabChart"));
  EXPECT_TRUE(form->SubPage().isTabVisible(0));
  // One fewer than the usual nine, because the Legend sheet is in the panel at this moment.
  EXPECT_EQ(form->SubPage().count(), 8);
}

TEST_F(ChartEditTree, ToolsAddedAndRemovedAddAndRemoveTheirNodes) {
  TreeModeScope treeMode;
  auto form = Open();
  auto& tree = Control<QTreeWidget>(*form, "Tree");
  Select(*form, {"Tools"});
  TFormRivEroro* tools = form->ToolsEditor();
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(NodeAt(tree, {"Tools"})->childCount(), 0);
  // The script is set up before the click on BAdd, since that click opens the dialog and does not
  // return until the dialog is closed.
  dialogs.Then([](QDialog& d) {
    auto& list = Control<QListWidget>(d, "LBTool");
    const auto found = list.findItems(QStringLiteral("Cursor"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list.setCurrentItem(found[0]);
    // setCurrentItem() does not emit itemClicked, so the click is signalled by hand.
    emit list.itemClicked(found[0]);
    Control<QPushButton>(d, "BOk").click();
  });
  Control<QPushButton>(*tools, "BAdd").click();
  ASSERT_EQ(chart.Tools().Count(), 1);
  EXPECT_EQ(Captions(tree, NodeAt(tree, {"Tools"})), QStringList{"Cursor"});
  // The answer has to be ready before BDelete is clicked, because the question is asked during the
  // click.
  prompt.AnswerYes();
  Control<QPushButton>(*tools, "BDelete").click();
  EXPECT_EQ(chart.Tools().Count(), 0);
  EXPECT_EQ(NodeAt(tree, {"Tools"})->childCount(), 0);
  EXPECT_EQ(PanelContents(*form), QStringList{"TabTools"});
}

TEST_F(ChartEditTree, SeriesNodesFollowTheListAndItsTitles) {
  TreeModeScope treeMode;
  auto form = Open();
  auto& tree = Control<QTreeWidget>(*form, "Tree");
  Select(*form, {"Series", form->LBSeries().ItemText(0)});
  chart.AddSeriesOfClass<TLineSeries>()->SetTitle("Third");
  // The series was added behind the editor's back. The list is refilled first and the nodes after
  // it, since node captions are expected to match the list's ItemText().
  form->LBSeries().Refill();
  form->RefreshSeriesNodes();
  EXPECT_EQ(NodeAt(tree, {"Series"})->childCount(), 3);
  // The series shown keeps its node.
  EXPECT_EQ(tree.currentItem(), NodeAt(tree, {"Series", form->LBSeries().ItemText(0)}));
  EXPECT_EQ(PanelContents(*form), QStringList{"TabSeries"});
  line->SetTitle("Renamed");
  form->LBSeries().Refill();
  form->RetitleSeriesNode(line);
  EXPECT_EQ(NodeAt(tree, {"Series"})->child(0)->text(0), form->LBSeries().ItemText(0));
  // A list command wants the series page home.
  form->ReturnSeriesSheet();
  // Index 1 is the sheet's usual place, right after "Chart"; until ReturnSeriesSheet() it was in
  // the tree panel.
  EXPECT_EQ(form->MainPage().indexOf(&Control<QWidget>(*form, "TabSeries")), 1);
}

TEST_F(ChartEditTree, ClosingPutsEverythingHomeAndStoresTheWidths) {
  TreeModeScope treeMode;
  WriteEditorOptionInt("Width", 500);
  // Below the minimum of 10, so the tree opens at 10 and the form at 500 + 10 + the handle. The
  // same 10, not the 5, is what is stored at the end.
  WriteEditorOptionInt("TreeWidth", 5);
  chart.CustomAxes().Add();
  AddCursorTool();
  auto form = Open();
  auto& splitter = Control<QSplitter>(*form, "TreeSplitter");
  EXPECT_EQ(form->width(), 500 + 10 + splitter.handleWidth()) << "a stored tree width below 10 opens at 10";
  const QStringList mainTabs{"Chart", "Series", "Data", "Tools", "Export", "Print"};
  const QStringList subTabs{"Series", "General", "Axis", "Titles", "Legend", "Panel", "Paging", "Walls", "3D"};
  EXPECT_EQ(TabTexts(form->MainPage()), mainTabs);
  QWidget* pageAxis = nullptr;
  QWidget* toolPanel = nullptr;
  // The path visits nodes that borrow different things: a part of the axis editor, the whole
  // sub-page widget, the tool panel, a part of the title editor and finally a main sheet.
  for (const QStringList& path : {QStringList{"Chart", "Axis", "Custom 0"}, QStringList{"Chart"},
                                  QStringList{"Tools", "Cursor"}, QStringList{"Chart", "Titles", "Footer"},
                                  QStringList{"Export"}}) {
    Select(*form, path);
    // PageAxis exists once the axis editor has been made, which the first step does. The pointer
    // is kept to follow that same widget home later.
    if (!pageAxis) pageAxis = &Control<QWidget>(*form, "PageAxis");
  }
  toolPanel = &Control<QWidget>(*form, "PanelToolEditor");
  ASSERT_EQ(PanelContents(*form), QStringList{"TabExport"});
  // The last node shows a sheet while the earlier ones' controls went home.
  EXPECT_EQ(pageAxis->parentWidget(), form->SubPageEditor("TabAxis"));
  EXPECT_EQ(toolPanel->parentWidget(), form->ToolsEditor());
  // Puts a borrowed part of an editor back in the panel, so that TreeCleanUp() has something to
  // return other than a sheet.
  Select(*form, {"Chart", "Titles", "Footer"});
  QWidget* titlePages = &Control<QWidget>(*form, "PageControlTitle");
  EXPECT_EQ(PanelContents(*form), QStringList{"PageControlTitle"});

  form->TreeCleanUp();
  EXPECT_EQ(TabTexts(form->MainPage()), mainTabs);
  EXPECT_EQ(TabTexts(form->SubPage()), subTabs);
  for (const char* sheet : {"TabChart", "TabSeries", "TabData", "TabTools", "TabExport", "TabPrint"}) {
    // indexOf() gives -1 for a widget that is not a page, so this shows that each sheet is back in
    // the main tabs.
    EXPECT_GE(form->MainPage().indexOf(&Control<QWidget>(*form, sheet)), 0) << sheet;
  }
  EXPECT_EQ(form->SubPage().parentWidget(), &Control<QWidget>(*form, "TabChart"));
  EXPECT_EQ(titlePages->parentWidget(), form->SubPageEditor("TabTitle"));
  EXPECT_TRUE(PanelContents(*form).isEmpty());
  // The form gives back the width of the tree and the handle, returning to the stored 500.
  EXPECT_EQ(form->width(), 500);
  EXPECT_EQ(form->PageAreaWidth(), 500);
  // Destroying the form writes the widths, so they are read after this line.
  form.reset();
  EXPECT_EQ(StoredInt("Width"), 500);
  EXPECT_EQ(StoredInt("TreeWidth"), 10);
}

TEST_F(ChartEditTree, DestroyingTheFormInTreeModeStoresTheWidthWithoutTheTree) {
  TreeModeScope treeMode;
  WriteEditorOptionInt("Width", 520);
  {
    auto form = Open();
    // Leaves the axis page in the panel, so the form is destroyed with a borrowed widget still out
    // and without TreeCleanUp() being called by the test.
    Select(*form, {"Chart", "Axis", "Left Axis"});
    EXPECT_GT(form->width(), 520);
  }
  EXPECT_EQ(StoredInt("Width"), 520);
  EXPECT_EQ(StoredInt("TreeWidth"), 126);
}

TEST_F(ChartEditTree, GraphicEditorShowsTheTreeLeftOfTheSeriesEditor) {
  TreeModeScope treeMode;
  // ShowGraphicEditor() runs the dialog and returns when it closes, so the checks are scripted
  // beforehand and end by clicking BClose.
  dialogs.Then([this](QDialog& d) {
    auto* form = dynamic_cast<TChartEditForm*>(&d);
    ASSERT_NE(form, nullptr);
    auto& tree = Control<QTreeWidget>(*form, "Tree");
    auto& splitter = Control<QSplitter>(*form, "TreeSplitter");
    TFormVuzSeries* editor = form->SeriesEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(tree.isVisible());
    EXPECT_TRUE(editor->isVisible());
    // The two widgets have different parents, so both positions are mapped to the form before they
    // are compared.
    EXPECT_LT(tree.mapTo(form, QPoint()).x(), editor->mapTo(form, QPoint()).x());
    EXPECT_EQ(form->width(), form->PageAreaWidth() + 126 + splitter.handleWidth());
    EXPECT_EQ(form->PageAreaWidth(), 414) << "shown twice, widened once";
    EXPECT_EQ(editor->EditedSeries(), bar);
    // Another series through its node.
    tree.setCurrentItem(NodeAt(tree, {"Series", form->LBSeries().ItemText(0)}));
    EXPECT_EQ(editor->EditedSeries(), line);
    tarv::testing::SaveScreenshot(form->grab().toImage(), "chart_editors_graphic_editor_tree");
    Control<QPushButton>(d, "BClose").click();
  });
  ShowGraphicEditor(*bar);
  EXPECT_EQ(StoredInt("Width"), -1) << "the default width is not written";
  EXPECT_EQ(StoredInt("TreeWidth"), 126);
}

// ---- Pictures for review.

TEST_F(ChartEditTree, ScreenshotsOfTheSubPagesAndTheTreeInBothLanguages) {
  for (bool russian : {false, true}) {
    // Held by pointer because the scope is wanted in one of the two passes. It is declared outside
    // the forms, so the language stays set until they are destroyed.
    std::unique_ptr<editor_test::RussianChartScope> scope;
    if (russian) scope = std::make_unique<editor_test::RussianChartScope>();
    const QString language = russian ? "russian" : "english";
    {
      auto form = Open();
      for (int i = 0; i < form->SubPage().count(); ++i) {
        form->SubPage().setCurrentIndex(i);
        const QString sheet = form->SubPage().currentWidget()->objectName();
        tarv::testing::SaveScreenshot(form->grab().toImage(), "chart_editors_subpage_" + sheet + "_" + language);
      }
      // Compares two truths: the caption is the English word exactly when the pass is not Russian.
      EXPECT_EQ(form->SubPage().tabText(2) == "Axis", !russian);
    }
    // Comes after the first block, so the sub-page pictures are taken from a form opened without
    // the tree.
    TreeModeScope treeMode;
    // The chart is shared by both passes, so the Russian pass has two tools where the English one
    // has one.
    AddCursorTool();
    auto form = Open();
    auto& tree = Control<QTreeWidget>(*form, "Tree");
    tree.expandAll();
    // Goes by position because captions change with the language: top-level item 1 is the chart,
    // its child 1 the axes, and child 0 of that the left axis.
    QTreeWidgetItem* leftAxis = tree.topLevelItem(1)->child(1)->child(0);
    EXPECT_EQ(leftAxis->text(0), QString::fromStdString(Text(EngineText::LeftAxis)));
    EXPECT_EQ(leftAxis->text(0) == "Left Axis", !russian);
    tree.setCurrentItem(leftAxis);
    EXPECT_EQ(PanelContents(*form), QStringList{"PageAxis"});
    tarv::testing::SaveScreenshot(form->grab().toImage(), "chart_editors_tree_mode_" + language);
  }
}

}  // namespace
}  // namespace tarv::chart
