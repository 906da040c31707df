/*
 * Checks the editor that gives a series its function, its source series and its period. The
 * fixture builds a chart of three line series and embeds the editor in a host widget; the tests
 * then drive the controls as a user would and read the results back from the series. Choosing a
 * function acts on the series at once, while sources and period wait for Apply, so most tests
 * choose first, then click Apply, then look at the series. Refusals and questions go to a scripted
 * prompt, whose answers must be set before the call that asks.
 */
#include "chart_editors/function_editor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "chart/chart.h"
#include "chart/chart_functions.h"
#include "chart/chart_line_series.h"
#include "chart/chart_stat_functions.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/series_list_box.h"
#include "editor_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// Sum is the series usually edited and starts empty; Rho holds 1, 2, 3 and Eta 10, 20, 30. The
// host is declared after the chart, so it is destroyed first, and its child widgets with it, while
// the chart and its series still exist.
class FunctionEditor : public editor_test::EditorScripts {
 protected:
  FunctionEditor() {
    StartChartEngine();
    InstallChartEditors();
    // The engine keeps a bare pointer to the fixture's prompt, so the destructor takes it back
    // before the base class destroys the prompt.
    SetEngineErrorPrompt(&prompt);
    chart.resize(300, 200);
    for (const char* title : {"Sum", "Rho", "Eta"}) {
      auto* s = chart.AddSeriesOfClass<TLineSeries>();
      s->SetTitle(title);
      series.push_back(s);
    }
    for (double y : {1, 2, 3}) {
      series[1]->AddValue(y);
      series[2]->AddValue(y * 10);
    }
    host.resize(420, 280);
  }
  ~FunctionEditor() override { SetEngineErrorPrompt(nullptr); }
  TVuzFuncEditor& Open(TChartSeries* edited) {
    // A plain pointer for the tests to use: nothing in the fixture deletes the editor.
    editor = EmbedFunctionEditor(host, edited);
    // A Qt widget reports itself visible only when its parents are shown too, so the checks with
    // isVisible depend on this.
    host.show();
    return *editor;
  }
  void Choose(const char* text) {
    QComboBox& box = *editor->CBSources();
    const int i = box.findText(QString::fromUtf8(text));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(i, 0) << text;
    // Setting the index from code does not emit activated, which a user's choice does, so the
    // signal is sent by hand.
    box.setCurrentIndex(i);
    emit box.activated(i);
  }
  bool TabShown(const char* name) {
    QTabWidget& tabs = *editor->PageControl();
    // Asks for the tab rather than the page widget, because the page of a tab that isn't current
    // is hidden even when its tab is shown.
    return tabs.isTabVisible(tabs.indexOf(&Control<QWidget>(*editor, name)));
  }
  // Moves the available series of that title to the chosen ones.
  void ChooseSource(const char* title) {
    QListWidget& from = *editor->SourceChooser()->FromList();
    const auto found = from.findItems(QString::fromUtf8(title), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title;
    // Clears what was selected before, so that the button moves the one series asked for and no
    // other.
    from.clearSelection();
    found.front()->setSelected(true);
    from.setCurrentItem(found.front());
    Control<QPushButton>(*editor->SourceChooser(), "BRightOne").click();
  }
  std::vector<std::string> Items(const QComboBox& box) {
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
  }

  TCustomChart chart;
  std::vector<TLineSeries*> series;
  QWidget host;
  TVuzFuncEditor* editor = nullptr;
};

TEST_F(FunctionEditor, ListsCopyAndEveryFunctionSorted) {
  Open(series[0]);
  const std::vector<std::string> items = Items(*editor->CBSources());
  // The order ignores case: "Add" stands before "ADX", which plain byte order would turn round.
  // "Copy" is sorted in among the functions, not put first.
  const std::vector<std::string> expected = {
      "Add", "ADX", "Average", "Bollinger bands", "Copy", "Cross Points", "Divide",
      "Exp.Moving Average", "Exponential Average", "High", "Low", "MACD", "Median",
      "Mode", "Momentum", "Momentum Division", "Moving Average", "Multiply", "Performance",
      "Perimeter", "R.S.I.", "Root Mean Square", "Standard Deviation", "Stochastic",
      "Subtract", "Variance", "y = f(x)"};
  EXPECT_EQ(items, expected);
}

TEST_F(FunctionEditor, ASeriesWithoutFunctionOrSourceOpensOnCopyWithApplyEnabled) {
  Open(series[0]);
  EXPECT_EQ(editor->CBSources()->currentText(), "Copy");
  EXPECT_TRUE(editor->BApply()->isEnabled());
  EXPECT_TRUE(editor->SourceChooser()->isVisible());
  EXPECT_FALSE(TabShown("TabOptions"));
  // Applying without a chosen source leaves the series without one.
  editor->BApply()->click();
  EXPECT_EQ(series[0]->DataSource(), nullptr);
  EXPECT_FALSE(editor->BApply()->isEnabled());
}

TEST_F(FunctionEditor, FunctionsChooseTheirPanels) {
  Open(series[0]);
  Choose("y = f(x)");
  EXPECT_FALSE(TabShown("TabSource"));
  EXPECT_TRUE(TabShown("TabOptions"));
  EXPECT_EQ(editor->PageControl()->currentWidget()->objectName(), "TabOptions");
  // The function is already on the series although Apply has not been clicked.
  ASSERT_NE(series[0]->SeriesFunction(), nullptr);
  EXPECT_EQ(FunctionClassOf(*series[0]->SeriesFunction()), &CustomFunctionClass());

  Choose("Moving Average");
  EXPECT_TRUE(TabShown("TabSource"));
  // isHidden tells whether the control itself was hidden, whichever tab is current; isVisible
  // would also depend on the page around it.
  EXPECT_FALSE(Control<QWidget>(*editor, "PanSingle").isHidden());
  EXPECT_TRUE(editor->SourceChooser()->isHidden());
  EXPECT_FALSE(Control<QComboBox>(*editor, "CBValues").isHidden());
  // The edited series is left out: Sum can't be its own source.
  EXPECT_EQ(Items(Control<QComboBox>(*editor, "CBSingle")), (std::vector<std::string>{"Rho", "Eta"}));

  Choose("Add");
  EXPECT_TRUE(Control<QWidget>(*editor, "PanSingle").isHidden());
  EXPECT_FALSE(editor->SourceChooser()->isHidden());
  EXPECT_EQ(FunctionClassOf(*series[0]->SeriesFunction()), &AddFunctionClass());
}

TEST_F(FunctionEditor, ASingleSourceFunctionOpensOnItsSourceAndValues) {
  // Function and source are set before Open, because the test is about what the editor reads from
  // the series when it opens.
  AttachNewFunction(*series[0], MovingAverageFunctionClass());
  series[0]->SetDataSource(series[2]);
  Open(series[0]);
  EXPECT_EQ(editor->CBSources()->currentText(), "Moving Average");
  EXPECT_EQ(Control<QComboBox>(*editor, "CBSingle").currentText(), "Eta");
  EXPECT_EQ(Control<QComboBox>(*editor, "CBValues").currentText(), "Y");
  // None, then Apply: the series loses its source.
  Control<QPushButton>(*editor, "BNone").click();
  EXPECT_TRUE(editor->BApply()->isEnabled());
  editor->BApply()->click();
  EXPECT_EQ(series[0]->DataSource(), nullptr);
}

TEST_F(FunctionEditor, ApplyingTwoSourcesAddsThem) {
  Open(series[0]);
  Choose("Add");
  ChooseSource("Rho");
  ChooseSource("Eta");
  ASSERT_TRUE(editor->BApply()->isEnabled());
  editor->BApply()->click();
  ASSERT_EQ(series[0]->DataSources().size(), 2u);
  ASSERT_EQ(series[0]->PointCount(), 3);
  // The points are added index by index: 1 + 10, 2 + 20, and 3 + 30 = 33 for the last.
  EXPECT_EQ(series[0]->YValue(2), 33);
}

TEST_F(FunctionEditor, ACircularChainIsRefusedAndTheSourcesKept) {
  series[1]->SetDataSource(series[2]);
  series[2]->ClearValues();
  Open(series[2]);
  // Rho takes its points from Eta: making Rho a source of Eta is a circle.
  ChooseSource("Rho");
  editor->BApply()->click();
  // The refusal reaches the user as a message. Nothing has been changed by then: Eta is still
  // without a source, Rho keeps Eta, and Apply stays enabled for another try.
  EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"Circular Series dependences are not allowed"}));
  EXPECT_TRUE(series[2]->DataSources().empty());
  EXPECT_EQ(series[1]->DataSource(), series[2]);
  EXPECT_TRUE(editor->BApply()->isEnabled());
}

TEST_F(FunctionEditor, LeavingWithUnappliedChangesAsks) {
  Open(series[0]);
  ASSERT_TRUE(editor->BApply()->isEnabled());
  // Cancel keeps the form open and the changes pending, so the next query asks again. No lets the
  // form close and drops the changes, which is why the third query has nothing to ask and the
  // count stays at 2.
  prompt.AnswerChoice(Prompt::Answer::Cancel);
  EXPECT_FALSE(editor->FormCloseQuery());
  prompt.AnswerChoice(Prompt::Answer::No);
  EXPECT_TRUE(editor->FormCloseQuery());
  EXPECT_FALSE(editor->BApply()->isEnabled());
  ASSERT_EQ(prompt.asked().size(), 2u);
  EXPECT_EQ(prompt.asked()[0].text, "Apply Changes ?");
  // Nothing to apply: no question.
  EXPECT_TRUE(editor->FormCloseQuery());
  EXPECT_EQ(prompt.asked().size(), 2u);
}

TEST_F(FunctionEditor, PeriodPageShowsAndAppliesThePeriod) {
  TVuzFunction* f = AttachNewFunction(*series[0], HighFunctionClass());
  series[0]->SetDataSource(series[1]);
  // A fractional period tells the two styles apart: as a number of points it is shown rounded to
  // 3, as a range it is shown as 2.6.
  f->SetPeriod(2.6);
  Open(series[0]);
  auto* page = editor->OptionsEditor();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(std::string(page->ClassName()), "TVuzFunctionEditor");
  editor->PageControl()->setCurrentWidget(&Control<QWidget>(*editor, "TabOptions"));
  auto& style = Control<QComboBox>(*page, "CBStyle");
  auto& num = Control<QLineEdit>(*page, "ENum");
  EXPECT_EQ(style.currentText(), "Every number of points");
  EXPECT_EQ(num.text(), "3");
  // Filling the page counts as a change.
  EXPECT_TRUE(editor->BApply()->isEnabled());

  // Index 2 is the range style, after all points (0) and a number of points (1).
  style.setCurrentIndex(2);
  emit style.activated(2);
  EXPECT_EQ(num.text(), "2.6");
  EXPECT_TRUE(Control<QPushButton>(*page, "BChange").isEnabled());

  // Text that is no number is applied as a period of 0 without an error, and the chosen style is
  // still written.
  num.setText("abc");
  editor->BApply()->click();
  EXPECT_EQ(f->Period(), 0);
  EXPECT_EQ(f->PeriodStyle(), psRange);
}

TEST_F(FunctionEditor, OtherSeriesComingAndGoingRefreshTheCandidates) {
  Open(series[0]);
  QListWidget& from = *editor->SourceChooser()->FromList();
  EXPECT_EQ(from.count(), 2);
  auto* added = chart.AddSeriesOfClass<TLineSeries>();
  added->SetTitle("Phase");
  EXPECT_EQ(from.count(), 3);
  // Deleting the series directly must take it out of the open editor's list too. The fixture's
  // series[2] dangles from here on and must not be read again.
  delete series[2];
  EXPECT_EQ(from.count(), 2);
  // Rho moves to row 0 and the new series follows, so the list keeps the order of the chart.
  EXPECT_EQ(from.item(1)->text(), "Phase");
}

TEST_F(FunctionEditor, ShowsItsTextsInRussian) {
  // Set before Open, so the editor is built and filled with the Russian texts.
  editor_test::RussianChartScope russian;
  AttachNewFunction(*series[0], HighFunctionClass());
  Open(series[0]);
  EXPECT_EQ(Control<QLabel>(*editor, "LLabel").text(), "Функции:");
  EXPECT_EQ(editor->BApply()->text(), "Применить");
  QTabWidget& tabs = *editor->PageControl();
  EXPECT_EQ(tabs.tabText(tabs.indexOf(&Control<QWidget>(*editor, "TabSource"))), "Исходные графики");
  ASSERT_NE(editor->OptionsEditor(), nullptr);
  auto& style = Control<QComboBox>(*editor->OptionsEditor(), "CBStyle");
  EXPECT_EQ(Items(style), (std::vector<std::string>{"Все точки", "Каждые N точек", "Каждый диапазон"}));
  // In English "Add" comes first; under its Russian name it no longer does, and "ADX" leads.
  EXPECT_EQ(Items(*editor->CBSources()).front(), "ADX");
  EXPECT_NE(editor->CBSources()->findText("Копировать"), -1);
}

}  // namespace
}  // namespace tarv::chart
