/*
 * Drives a chart's series list with real mouse and key events, then checks both the rows shown and
 * the series changed in the chart. The main fixture attaches the list to a chart of four titled
 * line series and records its callbacks, so a test can compare row texts, chart order and
 * notifications after an action. Answers to questions, text input and colour choices are queued
 * before the action that asks for them. A smaller fixture at the end covers the form that moves
 * items between two lists and keeps its buttons in step.
 */
#include "chart_editors/series_list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "chart/chart.h"
#include "chart_editors/series_gallery.h"
#include "chart/chart_line_series.h"
#include "chart/core/series_groups.h"
#include "chart_editors/chart_editors.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// The chart is declared before the list, so the list is destroyed first, while the chart it points
// to still exists. Keep that order when adding members.
class SeriesListBox : public editor_test::EditorScripts {
 protected:
  SeriesListBox() {
    StartChartEngine();
    InstallChartEditors();
    chart.resize(300, 200);
    for (const char* title : {"Depth", "Rho", "Eta", "Phase"}) {
      auto* s = chart.AddSeriesOfClass<TLineSeries>();
      s->SetTitle(title);
      series.push_back(s);
    }
    list.resize(300, 200);
    list.SetChart(&chart);
    // The callbacks are set after SetChart, so whatever the first fill announces is not recorded
    // and the vectors start empty in each test.
    list.OnChangeActive = [this](TChartListBox&, TChartSeries* s) { activeChanged.push_back(s); };
    list.OnChangeOrder = [this](TChartListBox&, TChartSeries* a, TChartSeries* b) {
      orders.push_back({a, b});
    };
    list.OnRemovedSeries = [this](TChartListBox&, TChartSeries* s) { removed.push_back(s); };
    list.show();
  }
  // Gives a viewport point 5 pixels inside the column, at half the row's height. The model is
  // asked for its column 0 only; the list columns are pixel ranges taken from Columns(), so a
  // section starting at x = 40 gives x = 45.
  QPoint At(int row, ListColumn column) const {
    const QRect r = list.visualRect(list.model()->index(row, 0));
    return {list.Columns().SectionLeft(column) + 5, r.center().y()};
  }
  // Sends the event straight to the viewport and returns after it is handled, so results can be
  // checked on the next line. In Qt a move has no causing button, hence NoButton, while the
  // buttons held down travel in the last argument.
  void Send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, list.viewport()->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) texts.push_back(list.ItemText(i).toStdString());
    return texts;
  }
  // Reads the order from the chart itself, not from the rows, so a test can tell a real reordering
  // from one that only changed the display.
  std::vector<TChartSeries*> ChartOrder() const {
    std::vector<TChartSeries*> order;
    for (PanelSeries* s : chart.SeriesList()) order.push_back(dynamic_cast<TChartSeries*>(s));
    return order;
  }
  // Selects the rows one by one without dropping the earlier ones, then makes the first listed row
  // current. NoUpdate keeps that last step from altering the selection: {0, 1, 3} stays selected
  // as a whole with row 0 current. The list of rows must not be empty, since its first element is
  // read.
  void SelectRows(std::initializer_list<int> rows) {
    list.clearSelection();
    for (int row : rows) {
      list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::Select);
    }
    list.selectionModel()->setCurrentIndex(list.model()->index(*rows.begin(), 0),
                                           QItemSelectionModel::NoUpdate);
  }

  TChart chart;
  std::vector<TLineSeries*> series;
  TChartListBox list;
  std::vector<TChartSeries*> activeChanged;
  // The first of each pair is the series that was moved, the second the one it changed places
  // with.
  std::vector<std::pair<TChartSeries*, TChartSeries*>> orders;
  std::vector<TChartSeries*> removed;
};

TEST_F(SeriesListBox, ListsTheChartsSeriesByTitleAndFollowsThemThroughTheMap) {
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Depth", "Rho", "Eta", "Phase"}));
  EXPECT_EQ(list.SelectedSeries(), series[0]);
  // An index just outside either end gives null, so -1 and the row count can be passed.
  EXPECT_EQ(list.SeriesAt(-1), nullptr);
  EXPECT_EQ(list.SeriesAt(4), nullptr);
  EXPECT_EQ(list.visualRect(list.model()->index(1, 0)).height(), ListRowHeight);

  series[2]->SetTitle("Chargeability");
  EXPECT_EQ(list.ItemText(2), "Chargeability");

  // The series is deleted directly, behind the list's back. The row must go and the removal be
  // announced once.
  delete series[1];
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Depth", "Chargeability", "Phase"}));
  ASSERT_EQ(removed.size(), 1u);
  // The series is gone by now; its old pointer is only compared, not followed.
  EXPECT_EQ(removed[0], series[1]);
  // The last series moved up from row 3 to row 2 when row 1 went.
  EXPECT_EQ(list.RowOf(series[3]), 2);

  auto* added = chart.AddSeriesOfClass<TLineSeries>();
  added->SetTitle("New");
  EXPECT_EQ(list.ItemText(3), "New");

  // Without a chart the list is empty and stops listening. The series taken out next is freed by
  // the test, and the count of removals stays at the one from before.
  list.SetChart(nullptr);
  EXPECT_EQ(list.Count(), 0);
  chart.RemoveSeries(added);  // no longer heard
  delete added;
  EXPECT_EQ(removed.size(), 1u);
}

TEST_F(SeriesListBox, AGroupOrComponentNamesRefillTheList) {
  TSeriesGroup group("Pair");
  // Added in reverse of the chart order on purpose: the rows must follow the group's order, Phase
  // before Rho.
  group.Add(series[3]);
  group.Add(series[1]);
  list.SetSeriesGroup(&group);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Phase", "Rho"}));
  // With no group the list goes back to the chart's own series, so row 0 is series[0] again.
  list.SetSeriesGroup(nullptr);
  series[0]->setObjectName("Series1");
  list.SetShowNames(true);
  EXPECT_EQ(list.ItemText(0), "Series1");
}

TEST_F(SeriesListBox, ACheckClickTogglesInCheckStyleAndPicksOneInRadioStyle) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, At(1, ListColumn::Check));
  EXPECT_FALSE(series[1]->Active());
  EXPECT_TRUE(series[0]->Active());
  EXPECT_EQ(activeChanged, (std::vector<TChartSeries*>{series[1]}));

  // Changing the style is enough to switch series off, before any click: series[0] stays and
  // series[2] goes inactive.
  list.SetCheckStyle(cbsRadio);
  // Only the first active series stays active.
  EXPECT_TRUE(series[0]->Active());
  EXPECT_FALSE(series[2]->Active());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, At(2, ListColumn::Check));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(series[i]->Active(), i == 2) << i;
  // Clicking the series already picked leaves it active; radio style cannot be clicked down to
  // none.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, At(2, ListColumn::Check));
  EXPECT_TRUE(series[2]->Active());
  // Three clicks give three records in all. The series switched off by the style change or by
  // picking another one add none of their own.
  EXPECT_EQ(activeChanged.size(), 3u);
}

TEST_F(SeriesListBox, DroppingTheThirdRowOnTheFirstExchangesOnlyThoseTwo) {
  const QPoint from = At(2, ListColumn::Title);
  const QPoint to = At(0, ListColumn::Title);
  Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  // The first move must pass Qt's drag threshold or the press counts as a plain click. A start
  // distance of 10 gives a move of 12 pixels upwards.
  Send(QEvent::MouseMove, from + QPoint(0, -QApplication::startDragDistance() - 2), Qt::LeftButton);
  Send(QEvent::MouseMove, to, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, to, Qt::NoButton);

  // An exchange, not an insertion: moving Eta in before Depth would have given Eta, Depth, Rho,
  // Phase.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Eta", "Rho", "Depth", "Phase"}));
  EXPECT_EQ(ChartOrder(), (std::vector<TChartSeries*>{series[2], series[1], series[0], series[3]}));
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].first, series[2]);
  EXPECT_EQ(orders[0].second, series[0]);
  EXPECT_EQ(list.CurrentIndex(), 0);

  // A click without a drag moves nothing; MoveUp on the first row does nothing.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, At(3, ListColumn::Title));
  // The dragged series now stands in row 0, so MoveUp has nowhere to go and the callback count
  // stays at one.
  list.SelectSeries(series[2]);
  list.MoveUp();
  EXPECT_EQ(orders.size(), 1u);
  // Rows 0 and 1 change places, Eta and Rho becoming Rho and Eta, and the selection goes with the
  // series instead of staying on the row.
  list.MoveDown();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Rho", "Eta", "Depth", "Phase"}));
  EXPECT_EQ(list.SelectedSeries(), series[2]);
}

TEST_F(SeriesListBox, DeletingSeveralAsksOnceNamingTheSelectionAndNoKeepsThem) {
  struct Case {
    bool russian;
    const char* question;
  };
  for (const Case& c : {Case{false, "Delete (Selected Series) ?"},
                        Case{true, "Удалить (Выбранные графики) ?"}}) {
    // The optional lets the Russian texts apply in the second pass only, and they end with that
    // pass.
    std::optional<editor_test::RussianChartScope> russian;
    if (c.russian) russian.emplace();
    SelectRows({0, 1, 3});
    // The answer has to be waiting before the key is pressed, because the question is asked while
    // the key is being handled.
    prompt.AnswerNo();
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(prompt.asked().back().text, c.question);
    EXPECT_EQ(list.Count(), 4);
  }
  // Two passes with three rows selected make two questions, so the whole selection is asked about
  // once.
  EXPECT_EQ(prompt.asked().size(), 2u);

  SelectRows({0, 1, 3});
  prompt.AnswerYes();
  EXPECT_TRUE(list.DeleteSeries());
  // Rows 0, 1 and 3 go together. Removing them by fixed row numbers in rising order would hit the
  // wrong series, as the rows shift after each removal.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Eta"}));
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(removed.size(), 3u);
  EXPECT_EQ(list.CurrentIndex(), 0);

  // One series is named by its title; without AskDelete nothing is asked.
  prompt.AnswerNo();
  EXPECT_FALSE(list.DeleteSeries());
  EXPECT_EQ(prompt.asked().back().text, "Delete Eta ?");
  list.AskDelete = false;
  EXPECT_TRUE(list.DeleteSeries());
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(SeriesListBox, RenamingToTheOwnComponentNameClearsTheTitle) {
  series[1]->setObjectName("Series2");
  list.SelectSeries(series[1]);
  // Typing the component name stores an empty title, and the row then shows the component name in
  // its place.
  prompt.AnswerInput("Series2");
  EXPECT_TRUE(list.RenameSeries());
  EXPECT_EQ(series[1]->Title(), "");
  EXPECT_EQ(list.ItemText(1), "Series2");
  prompt.AnswerInput("Resistivity");
  EXPECT_TRUE(list.RenameSeries());
  EXPECT_EQ(series[1]->Title(), "Resistivity");
  EXPECT_EQ(list.ItemText(1), "Resistivity");
  // A cancelled input returns false and leaves the title from the step before.
  prompt.AnswerCancel();
  EXPECT_FALSE(list.RenameSeries());
  EXPECT_EQ(series[1]->Title(), "Resistivity");
}

TEST_F(SeriesListBox, DoubleClickOnTheColourSetsItAndEndsColourEachPoint) {
  // Set so that the test can see it end: one chosen colour for the series replaces a colour for
  // each point.
  series[1]->SetColorEachPoint(true);
  list.SelectSeries(series[1]);
  colors.AnswerColor(0x00FF00);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, At(1, ListColumn::Color));
  EXPECT_EQ(series[1]->SeriesColor(), 0x00FF00);
  EXPECT_FALSE(series[1]->ColorEachPoint());

  // Starts at -1 so that a callback that never came cannot be taken for one on row 0.
  int titleClicks = -1;
  list.OnDblClickSeries = [&](TChartListBox&, int index) { titleClicks = index; };
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, At(1, ListColumn::Title));
  EXPECT_EQ(titleClicks, 1);
}

TEST_F(SeriesListBox, F2EditsTheTitleInPlaceEnterStoresEscapeKeeps) {
  list.SelectSeries(series[2]);
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_F2);
  QLineEdit* editor = list.TitleEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "Eta");
  EXPECT_EQ(editor->x(), list.Columns().SectionLeft(ListColumn::Title) - 2);
  EXPECT_EQ(editor->width(), 216);
  // Selects the old text so that the typed letters replace it; otherwise they could be added to
  // "Eta".
  editor->selectAll();
  QTest::keyClicks(editor, "IP");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(series[2]->Title(), "IP");
  EXPECT_EQ(list.ItemText(2), "IP");

  // The same editor pointer is used for the second round, so the list must show its one editor
  // again and not make another.
  QTest::keyClick(&list, Qt::Key_F2);
  QTest::keyClicks(editor, "xx");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(series[2]->Title(), "IP");
}

TEST_F(SeriesListBox, InsertAndTypeChangesDoNothingWithoutTheGallery) {
  // With the gallery gone, neither the Insert key nor a double click on the icon may change the
  // chart: the count stays at 4 and the class of series[0] stays the same.
  RemoveSeriesGalleries();
  QTest::keyClick(&list, Qt::Key_Insert);
  EXPECT_EQ(chart.SeriesCount(), 4);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, At(0, ListColumn::Icon));
  EXPECT_STREQ(series[0]->ClassName(), "TLineSeries");
}

TEST_F(SeriesListBox, InsertThroughTheGalleryHookSelectsTheNewSeriesAlone) {
  TChartSeries* made = nullptr;
  // The hook is shared by the whole program and this lambda refers to locals of the test. The
  // series passed as near is series[1], since SelectRows makes the first row it is given current.
  NewSeriesGalleryHook() = [&](QWidget*, TCustomChart* into, TChartSeries* near) {
    EXPECT_EQ(into, &chart);
    EXPECT_EQ(near, series[1]);
    made = into->AddSeriesOfClass<TPointSeries>();
    return made;
  };
  SelectRows({1, 2});
  int refreshes = 0;
  list.OnRefresh = [&] { ++refreshes; };
  QTest::keyClick(&list, Qt::Key_Insert);
  // Cleared before the ASSERT below, which may leave the test early, so that no reference to its
  // locals stays behind.
  NewSeriesGalleryHook() = nullptr;
  ASSERT_NE(made, nullptr);
  // The two rows selected before are dropped; only the new series is selected.
  EXPECT_EQ(list.SelectedSeriesList(), (std::vector<TChartSeries*>{made}));
  EXPECT_GE(refreshes, 1);
}

TEST_F(SeriesListBox, RowsPaintIconCheckColourAndTitleInTheirColumns) {
  // The low byte of a colour number is red, so 0x0000FF paints the red looked for below.
  series[0]->SetSeriesColor(0x0000FF);
  list.clearFocus();
  const QImage all = list.viewport()->grab().toImage();
  testing::SaveScreenshot(all, "series_list_box");
  const int colourX = list.Columns().SectionLeft(ListColumn::Color);
  // Taken after the full picture and after colourX was read, because hiding the three columns
  // moves the title to the left edge.
  const QImage titleOnly = [&] {
    list.SetShowSeriesIcon(false);
    list.SetShowActiveCheck(false);
    list.SetShowSeriesColor(false);
    return list.viewport()->grab().toImage();
  }();
  // The colour symbol of the first row is red in its column.
  bool red = false;
  for (int x = colourX; x < colourX + 24; ++x) {
    for (int y = 4; y < 20; ++y) {
      const QColor c = all.pixelColor(x, y);
      red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
    }
  }
  EXPECT_TRUE(red);
  // The line series' own icon: its blue curve in the icon column.
  bool blue = false;
  for (int x = 0; x < 24; ++x) {
    for (int y = 0; y < 24; ++y) blue = blue || all.pixelColor(x, y) == QColor(0, 0, 192);
  }
  EXPECT_TRUE(blue);
  EXPECT_EQ(list.Columns().SectionLeft(ListColumn::Title), 0);
  // With the title alone nothing is drawn left of its text.
  EXPECT_NE(titleOnly, all);
}

class SelectListForm : public editor_test::EditorScripts {
 protected:
  SelectListForm() {
    for (const char* name : {"A", "B", "C", "D"}) {
      auto* item = new QListWidgetItem(name, form.FromList());
      // Each item carries its name in lower case, "b" for "B", so a test can see whether the data
      // moved along with the text.
      item->setData(Qt::UserRole, QString(name).toLower());
    }
    // Connected after the items are in, so filling the list is not counted.
    form.OnListsChanged = [this] { ++changes; };
    form.show();
  }
  QStringList Texts(QListWidget* list) const {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  bool Enabled(const char* name) const { return Control<QWidget>(form, name).isEnabled(); }
  TSelectListForm form;
  int changes = 0;
};

TEST_F(SelectListForm, MovesItemsWithTheirObjectsAndKeepsButtonsInStep) {
  EXPECT_TRUE(Enabled("BRightOne"));
  EXPECT_FALSE(Enabled("BLeftAll"));
  EXPECT_FALSE(Enabled("BMoveUP"));
  // Selected bottom first, yet they arrive as B, D: items move in list order, not in the order of
  // selection.
  form.FromList()->item(3)->setSelected(true);
  form.FromList()->item(1)->setSelected(true);
  QTest::mouseClick(&Control<QPushButton>(form, "BRightOne"), Qt::LeftButton);
  EXPECT_EQ(Texts(form.ToList()), (QStringList{"B", "D"}));
  EXPECT_EQ(form.ToList()->item(1)->data(Qt::UserRole).toString(), "d");
  // Two items moved by one press count as one change.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(Enabled("BLeftOne"));

  // Row 1 is the last of two, so it can go up but not down; after the move it is row 0 and the
  // buttons swap.
  form.ToList()->setCurrentRow(1);
  EXPECT_TRUE(Enabled("BMoveUP"));
  EXPECT_FALSE(Enabled("BMoveDown"));
  Control<QToolButton>(form, "BMoveUP").click();
  EXPECT_EQ(Texts(form.ToList()), (QStringList{"D", "B"}));
  EXPECT_EQ(form.ToList()->currentRow(), 0);
  EXPECT_FALSE(Enabled("BMoveUP"));
  EXPECT_TRUE(Enabled("BMoveDown"));

  Control<QPushButton>(form, "BRightAll").click();
  // Moved items go to the end: A and C follow the D, B already there.
  EXPECT_EQ(Texts(form.ToList()), (QStringList{"D", "B", "A", "C"}));
  EXPECT_FALSE(Enabled("BRightOne"));
  EXPECT_FALSE(Enabled("BRightAll"));
  Control<QPushButton>(form, "BLeftAll").click();
  EXPECT_EQ(Texts(form.FromList()), (QStringList{"D", "B", "A", "C"}));
  EXPECT_EQ(form.ToList()->count(), 0);
  EXPECT_FALSE(Enabled("BLeftOne"));
  // One change for each button that did something: BRightOne, BMoveUP, BRightAll and BLeftAll.
  EXPECT_EQ(changes, 4);
}

TEST_F(SelectListForm, LabelsAreRussianWithTheRussianTexts) {
  editor_test::RussianChartScope russian;
  // A new form is built inside the Russian scope, because the fixture's own form was made before
  // it began.
  TSelectListForm shown;
  shown.show();
  for (QLabel* label : shown.findChildren<QLabel*>()) {
    // Three small Latin letters in a row betray an English word left untranslated; capitals and
    // shorter runs pass.
    EXPECT_FALSE(label->text().contains(QRegularExpression("[a-z]{3}"))) << label->text().toStdString();
  }
}

}  // namespace
}  // namespace tarv::chart
