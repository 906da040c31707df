// The full chart editor's main pages and the series list's buttons: caption and
// tabs, the buttons' enabled states, deleting under the series editor, the Data
// page's switches and pop-up, and the Export and Print pages made once.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "chart/chart_functions.h"
#include "chart/chart_line_series.h"
#include "chart/series_types.h"
#include "chart/core/series_registry.h"
#include "chart_editors/chart_edit_form.h"
#include "chart_editors/chart_editors.h"
#include "chart_editors/chart_grid.h"
#include "chart_editors/export_dialog.h"
#include "chart_editors/print_preview.h"
#include "chart_editors/series_editor.h"
#include "chart_editors/series_list_box.h"
#include "editor_fixtures.h"
#include "form_test_helpers.h"
#include "printer_fakes.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::ClearEditorKey;

using editor_test::Control;

// A line series that carries 3-D grid data.
class TGridDataLine : public TLineSeries {
 public:
  using TLineSeries::TLineSeries;
  // Enough to make the Data page offer its 3-D switch when this series is the chart's first.
  bool HasGrid3DData() const override { return true; }
};

// A chart with three series of different classes, at indexes 0, 1 and 2, and the scripted dialogs
// that answer the editor's prompts. Forms are locals of the tests, so they are destroyed before
// the chart they edit, which is a member here.
class ChartEditPages : public editor_test::EditorScripts {
 protected:
  ChartEditPages() {
    StartChartEngine();
    InstallChartEditors();
    // The form keeps its size in stored settings; clearing them here and again in the destructor
    // stops one test's size from reaching the next.
    ClearEditorKey();
    // A fixed screen keeps the form's placement and size independent of the machine that runs the
    // tests. The destructor takes it away again, as the source outlives the fixture.
    SetEditorScreenSource([] { return EditorScreen{96, QRect(0, 0, 1280, 1000)}; });
    chart.setObjectName(QStringLiteral("Chart1"));
    chart.resize(400, 300);
    a = chart.AddSeriesOfClass<TLineSeries>();
    a->SetTitle("A");
    b = chart.AddSeriesOfClass<TPointSeries>();
    b->SetTitle("B");
    c = chart.AddSeriesOfClass<TBarSeries>();
    c->SetTitle("C");
  }
  ~ChartEditPages() override {
    SetEditorScreenSource({});
    ClearEditorKey();
  }
  // The editor on the chart, shown.
  std::unique_ptr<TChartEditForm> Open() {
    auto form = std::make_unique<TChartEditForm>();
    form->SetChart(&chart);
    form->show();
    return form;
  }
  static void ShowPage(TChartEditForm& form, const char* sheet) {
    // Changing the current page runs the form's own page-change handling, which may bind the new
    // page's controls or refuse the change, so callers that depend on the page check where they
    // ended up.
    form.MainPage().setCurrentWidget(&Control<QWidget>(form.MainPage(), sheet));
  }
  static bool Enabled(const TChartEditForm& form, const char* button) {
    return Control<QWidget>(form, button).isEnabled();
  }
  static QStringList ShownTabs(const QTabWidget& pages) {
    QStringList texts;
    for (int i = 0; i < pages.count(); ++i) {
      // count() includes hidden tabs, so those have to be skipped to get what the user sees.
      if (pages.isTabVisible(i)) texts << pages.tabText(i);
    }
    return texts;
  }
  // A click on the row's title, as the user selects a series.
  static void ClickRow(TChartListBox& list, int row) {
    const QRect r = list.visualRect(list.model()->index(row, 0));
    // The row supplies just the vertical centre; x is fixed at 100 so that the click falls on the
    // title and not on the row's icon.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(100, r.center().y()));
  }

  TChart chart;
  // These point to the series the chart made. After a test deletes a series or changes its class,
  // it has to fetch the series from the chart or the list again instead of using these.
  TLineSeries* a;
  TPointSeries* b;
  TBarSeries* c;
};

// ---- Caption and tabs.

TEST_F(ChartEditPages, CaptionNamesTheChartAndToolsTabNeedsToolClasses) {
  {
    // This form is closed at the end of its block, before the tool classes are unregistered; a
    // second form then shows the tabs without them.
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Editing Chart1");
    EXPECT_EQ(ShownTabs(form->MainPage()), (QStringList{"Chart", "Series", "Data", "Tools", "Export", "Print"}));
    EXPECT_EQ(form->LBSeries().SelectedSeries(), a);
    for (const char* move : {"BMoveUP", "BMoveDown"}) {
      EXPECT_FALSE(Control<QToolButton>(*form, move).icon().isNull()) << move;
    }
  }
  // The registry is shared by the whole test program, so its entries are copied first and
  // registered again at the end. Without the non-empty check, unregistering nothing would make the
  // comparison pointless.
  std::vector<const TChartClassInfo*> tools;
  for (int i = 0; i < ToolTypes().Count(); ++i) tools.push_back(ToolTypes().ItemAt(i));
  ASSERT_FALSE(tools.empty());
  UnregisterToolTypes(tools);
  {
    auto form = Open();
    EXPECT_EQ(ShownTabs(form->MainPage()), (QStringList{"Chart", "Series", "Data", "Export", "Print"}));
  }
  RegisterToolTypes(tools);
}

// ---- The series list's buttons.

TEST_F(ChartEditPages, StyleFlagsAndSelectionEnableTheListButtons) {
  auto form = Open();
  TChartListBox& list = form->LBSeries();
  // The expected states give the meaning of each bit: 1 blocks deleting and cloning, 2 blocks
  // changing the type, 4 blocks deleting and 8 blocks cloning. Renaming and adding are not
  // affected by them.
  struct Case {
    std::uint8_t flags;
    bool remove, change, clone;
  } cases[] = {{0, true, true, true}, {1, false, true, false}, {2, true, false, true},
               {4, false, true, true}, {8, true, true, false}};
  for (const Case& k : cases) {
    b->SeriesStyleFlags = k.flags;
    // The flags are written straight to the field, so the selection is moved away and back to make
    // the form work out the button states again.
    ClickRow(list, 0);
    ClickRow(list, 1);
    ASSERT_EQ(list.SelectedSeries(), b);
    EXPECT_EQ(Enabled(*form, "BDeleteSeries"), k.remove) << int(k.flags);
    EXPECT_EQ(Enabled(*form, "BChangeTypeSeries"), k.change) << int(k.flags);
    EXPECT_EQ(Enabled(*form, "BCloneSeries"), k.clone) << int(k.flags);
    EXPECT_TRUE(Enabled(*form, "BRenameSeries")) << int(k.flags);
    EXPECT_TRUE(Enabled(*form, "BAddSeries")) << int(k.flags);
  }
  // A refused type change also stops the icon's double click from changing it.
  EXPECT_FALSE(list.EnableChangeType);

  // With the flags cleared, the move buttons depend on position alone: of three rows, the first
  // cannot go up, the last cannot go down and the middle one can do both.
  b->SeriesStyleFlags = 0;
  struct Place {
    int row;
    bool up, down;
  } places[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const Place& p : places) {
    ClickRow(list, p.row);
    EXPECT_EQ(Enabled(*form, "BMoveUP"), p.up) << p.row;
    EXPECT_EQ(Enabled(*form, "BMoveDown"), p.down) << p.row;
  }

  list.SetMultiSelect(true);
  ClickRow(list, 0);
  // Control adds the third row to the first, giving two selected series. Commands that need a
  // single series are then disabled, while adding and deleting remain.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(100, list.visualRect(list.model()->index(2, 0)).center().y()));
  ASSERT_EQ(list.SelectedSeriesList().size(), 2u);
  for (const char* name : {"BRenameSeries", "BCloneSeries", "BMoveUP", "BMoveDown"}) {
    EXPECT_FALSE(Enabled(*form, name)) << name;
  }
  for (const char* name : {"BAddSeries", "BDeleteSeries"}) EXPECT_TRUE(Enabled(*form, name)) << name;
}

TEST_F(ChartEditPages, WithoutSeriesOnlyAddIsEnabled) {
  // Declared before the form so that the form is destroyed first. The fixture's own chart will not
  // do here, as it already has three series.
  TChart empty;
  TChartEditForm form;
  form.SetChart(&empty);
  form.show();
  EXPECT_TRUE(Enabled(form, "BAddSeries"));
  for (const char* name : {"BDeleteSeries", "BRenameSeries", "BCloneSeries", "BChangeTypeSeries", "BMoveUP",
                           "BMoveDown"}) {
    EXPECT_FALSE(Enabled(form, name)) << name;
  }
}

TEST_F(ChartEditPages, DeletingASeriesMovesTheSeriesEditorToTheSelectedOne) {
  auto form = Open();
  TChartListBox& list = form->LBSeries();
  list.SelectSeries(b);
  // Opens the series editor on the selected series, which has to exist before the deletion can
  // show that it moves on.
  form->LBSeriesEditSeries();
  ASSERT_NE(form->SeriesEditor(), nullptr);
  ASSERT_EQ(form->SeriesEditor()->EditedSeries(), b);
  // Opening the series editor left the main page on another tab, so the test goes back to the list
  // and selects the same series again before deleting.
  ShowPage(*form, "TabChart");
  list.SelectSeries(b);
  // Deleting asks for confirmation, so the answer is queued before the click.
  prompt.AnswerYes();
  Control<QPushButton>(*form, "BDeleteSeries").click();
  ASSERT_EQ(chart.SeriesCount(), 2);
  // Which neighbour gets selected is left open; what counts is that the list, the series editor
  // and the form agree on it, and that the editor's combo box drops from three entries to two.
  TChartSeries* selected = list.SelectedSeries();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(form->SeriesEditor()->EditedSeries(), selected);
  EXPECT_EQ(form->CurrentSeries(), selected);
  EXPECT_EQ(Control<QComboBox>(*form->SeriesEditor(), "CBSeries").count(), 2);
}

TEST_F(ChartEditPages, TitleCloneAndChangeActOnTheSelectedSeries) {
  auto form = Open();
  TChartListBox& list = form->LBSeries();
  ClickRow(list, 1);
  // The rename button asks for the new title through an input prompt, so the text has to be
  // waiting before the click.
  prompt.AnswerInput("Resistivity");
  Control<QPushButton>(*form, "BRenameSeries").click();
  EXPECT_EQ(b->Title(), "Resistivity");

  ClickRow(list, 1);
  Control<QPushButton>(*form, "BCloneSeries").click();
  ASSERT_EQ(chart.SeriesCount(), 4);
  // The copy goes to the end of the chart, index 3 after the original three, and has the class of
  // the selected series.
  EXPECT_STREQ(dynamic_cast<TChartSeries*>(chart.Series(3))->ClassName(), "TPointSeries");

  // A type change: the series editor follows the series of the new class.
  ClickRow(list, 0);
  form->LBSeriesEditSeries();
  ShowPage(*form, "TabChart");
  // Stands in for the dialog that lets the user choose a type. The series is passed by reference
  // so that the caller ends up with the replacement object.
  ChangeSeriesTypeHook() = [](QWidget*, TChartSeries*& series) {
    SwitchSeriesClass(series, *FindSeriesClass("TBarSeries"));
  };
  ClickRow(list, 0);
  Control<QPushButton>(*form, "BChangeTypeSeries").click();
  // The hook is global, so it is cleared right after the click and before an assertion could end
  // the test early.
  ChangeSeriesTypeHook() = nullptr;
  ASSERT_STREQ(dynamic_cast<TChartSeries*>(chart.Series(0))->ClassName(), "TBarSeries");
  // Compared with what the chart now holds at index 0, since the type change put a different
  // object in the place of the original series.
  EXPECT_EQ(list.SelectedSeries(), dynamic_cast<TChartSeries*>(chart.Series(0)));
  EXPECT_EQ(form->SeriesEditor()->EditedSeries(), dynamic_cast<TChartSeries*>(chart.Series(0)));
}

TEST_F(ChartEditPages, AnAddedSeriesWithAFunctionOpensOnItsDataSource) {
  auto form = Open();
  // Stands in for the series gallery: it adds a line series to the given chart, attaches a
  // function and returns the series as the user's choice.
  NewSeriesGalleryHook() = [](QWidget*, TCustomChart* into, TChartSeries*) -> TChartSeries* {
    TChartSeries* made = into->AddSeriesOfClass<TLineSeries>();
    made->SetFunction(new TAddVuzFunction(made));
    return made;
  };
  Control<QPushButton>(*form, "BAddSeries").click();
  NewSeriesGalleryHook() = nullptr;
  ASSERT_EQ(chart.SeriesCount(), 4);
  TChartSeries* added = dynamic_cast<TChartSeries*>(chart.Series(3));
  EXPECT_EQ(form->CurrentSeries(), added);
  // A series with a function takes its values from elsewhere, so the form goes straight to the
  // series page and opens the data source tab there.
  EXPECT_EQ(form->MainPage().currentWidget()->objectName(), "TabSeries");
  ASSERT_NE(form->SeriesEditor(), nullptr);
  EXPECT_EQ(form->SeriesEditor()->EditedSeries(), added);
  EXPECT_EQ(form->SeriesEditor()->PageSeries().currentWidget()->objectName(), "TabDataSource");
}

TEST_F(ChartEditPages, MoveButtonsReorderTheChartsSeries) {
  auto form = Open();
  TChartListBox& list = form->LBSeries();
  ClickRow(list, 0);
  Control<QToolButton>(*form, "BMoveDown").click();
  // The chart's list holds base class pointers, hence the cast. The selection has to stay with the
  // moved series, not with the row, or the Up click below would move another series.
  EXPECT_EQ(chart.SeriesList()[1], static_cast<PanelSeries*>(a));
  EXPECT_EQ(list.SelectedSeries(), a);
  EXPECT_TRUE(Enabled(*form, "BMoveUP"));
  Control<QToolButton>(*form, "BMoveUP").click();
  EXPECT_EQ(chart.SeriesList()[0], static_cast<PanelSeries*>(a));
  EXPECT_FALSE(Enabled(*form, "BMoveUP"));
}

// ---- Main pages.

TEST_F(ChartEditPages, SeriesEditorWithUnappliedChangesKeepsTheSeriesPage) {
  auto form = Open();
  form->LBSeriesEditSeries();
  TFormVuzSeries& editor = *form->SeriesEditor();
  QTabWidget& pages = editor.PageSeries();
  pages.setCurrentWidget(&Control<QWidget>(pages, "TabDataSource"));
  // Choosing another data source style without applying it leaves a pending change; the enabled
  // Apply button confirms this before the page change is tried.
  editor_test::ChooseItem(editor, "CBDataSourcestyle", static_cast<int>(DataSourceStyle::Function));
  ASSERT_TRUE(Control<QPushButton>(editor, "BApply").isEnabled());
  // Cancel refuses the page change, so the form stays on the series page and the grid gets no
  // chart, as it is bound when the Data page is really entered.
  prompt.AnswerChoice(Prompt::Answer::Cancel);
  ShowPage(*form, "TabData");
  EXPECT_EQ(form->MainPage().currentWidget()->objectName(), "TabSeries");
  EXPECT_EQ(form->ChartGrid1().Chart(), nullptr) << "the Data page was not bound";
  // No drops the pending change and lets the page change through. Each of the two attempts asked
  // once, which gives two prompts in total.
  prompt.AnswerChoice(Prompt::Answer::No);
  ShowPage(*form, "TabData");
  EXPECT_EQ(form->MainPage().currentWidget()->objectName(), "TabData");
  EXPECT_EQ(form->ChartGrid1().Chart(), &chart);
  EXPECT_EQ(prompt.asked().size(), 2u);
}

// ---- Data page.

TEST_F(ChartEditPages, DataPageSwitchesFollowTheFirstSeries) {
  // X values that equal the point index, 0, 1, 2, leave the X switch up; 5, 7, 9 carry information
  // of their own and press it down.
  struct Case {
    const char* what;
    std::vector<double> x;
    bool xDown;
  } cases[] = {{"index X", {0, 1, 2}, false}, {"own X", {5, 7, 9}, true}};
  for (const Case& k : cases) {
    // The series is reused from case to case, so the old points go first; a new form then sets its
    // switches from the new ones.
    a->ClearValues();
    for (size_t i = 0; i < k.x.size(); ++i) a->AddXYValue(k.x[i], 10.0 * i);
    auto form = Open();
    ShowPage(*form, "TabData");
    EXPECT_EQ(form->ChartGrid1().Chart(), &chart) << k.what;
    EXPECT_EQ(Control<QToolButton>(*form, "SBGridX").isChecked(), k.xDown) << k.what;
    EXPECT_FALSE(Control<QToolButton>(*form, "SBGridCol").isChecked()) << k.what;
    EXPECT_FALSE(Control<QToolButton>(*form, "SBGrid3D").isEnabled()) << k.what;
  }
  // Up: the grid leaves the X values out whatever they are.
  auto form = Open();
  ShowPage(*form, "TabData");
  // The series still holds 5, 7, 9 from the last case, so the switch starts pressed and this click
  // releases it.
  Control<QToolButton>(*form, "SBGridX").click();
  EXPECT_EQ(form->ChartGrid1().ShowXValues(), cgsNo);
  Control<QToolButton>(*form, "SBGridCol").click();
  EXPECT_TRUE(form->ChartGrid1().ShowColors());
}

// The controls shown on `page` (a page of a tab control, or the form) that
// reach past its edges; a page nested in another is measured by itself.
QStringList OutsideTheirPage(QWidget& form) {
  QApplication::processEvents();  // the layouts a page change asked for
  QStringList outside;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    // isVisibleTo also works for a form that is not on screen, and it leaves out controls on tabs
    // that are not current. Names starting with qt_ belong to Qt's own inner widgets.
    if (!w->isVisibleTo(&form) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    QWidget* page = &form;
    bool part = false;
    // Walks up from the control to the form, gathering two things: whether it is a part of a combo
    // box, spin box, item view or tab bar, and which tab page encloses it most closely.
    for (QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget()) {
      if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
          qobject_cast<QTabBar*>(p)) {
        part = true;
      }
      // A QTabWidget keeps its pages in a QStackedWidget, so a tab page is a widget with those two
      // above it. The test on page keeps the first match, the innermost page; with no match the
      // form itself is the limit.
      if (page == &form && p->parentWidget() && qobject_cast<QStackedWidget*>(p->parentWidget()) &&
          qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget())) {
        page = p;
      }
    }
    if (part) continue;
    // Brings the control into the page's coordinates. For example, one at x 380 with width 50
    // covers pixels 380 to 429 and is reported on a page 414 wide.
    const QRect place(w->mapTo(page, QPoint(0, 0)), w->size());
    if (!page->rect().contains(place)) {
      outside << QStringLiteral("%1 in %2: %3,%4 %5x%6 of %7x%8")
                     .arg(w->objectName(), page->objectName())
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height())
                     .arg(page->width())
                     .arg(page->height());
    }
  }
  return outside;
}

TEST_F(ChartEditPages, EveryPageShowsWholeAtTheDefaultSizeInBothLanguages) {
  for (bool russian : {false, true}) {
    // Declared before the form, so the Russian texts stay in force until the form is destroyed.
    std::unique_ptr<editor_test::RussianChartScope> language;
    if (russian) language = std::make_unique<editor_test::RussianChartScope>();
    ClearEditorKey();  // the default size, not the one the English form left
    auto form = Open();
    TranslateChartDialog(form.get());
    EXPECT_EQ(form->width(), russian ? 484 : 414);
    // The chart page comes last so that it stays current while the loop below steps through the
    // inner tabs.
    for (const char* sheet : {"TabSeries", "TabData", "TabTools", "TabExport", "TabPrint", "TabChart"}) {
      ShowPage(*form, sheet);
      EXPECT_EQ(OutsideTheirPage(*form).join("; ").toStdString(), "") << sheet << (russian ? " ru" : " en");
    }
    for (int i = 0; i < form->SubPage().count(); ++i) {
      form->SubPage().setCurrentIndex(i);
      EXPECT_EQ(OutsideTheirPage(*form).join("; ").toStdString(), "")
          << form->SubPage().currentWidget()->objectName().toStdString() << (russian ? " ru" : " en");
    }
  }
}

TEST_F(ChartEditPages, ThreeDSwitchNeedsThreeDValuesAndAltRightPressTogglesIt) {
  a->AddXYValue(0, 1);
  for (bool has3D : {false, true}) {
    if (has3D) {
      // A first series that carries 3-D grid data.
      auto* grid3d = chart.AddSeriesOfClass<TGridDataLine>();
      grid3d->AddXYValue(0, 1);
      chart.ExchangeSeries(a, grid3d);
    }
    auto form = Open();
    ShowPage(*form, "TabData");
    TChartGrid& grid = form->ChartGrid1();
    EXPECT_EQ(Control<QToolButton>(*form, "SBGrid3D").isEnabled(), has3D);
    // The same press is made in both passes: without 3-D data it has to leave the matrix mode off,
    // with it the mode turns on.
    QTest::mousePress(grid.viewport(), Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
    EXPECT_EQ(grid.MatrixMode(), has3D);
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(grid.MatrixMode(), has3D) << "no Alt: no change";
    // A right click may have opened a pop-up menu, which must not stay open into the next pass.
    for (QMenu* menu : form->findChildren<QMenu*>()) menu->hide();
  }
}

TEST_F(ChartEditPages, PopupDataOffersColourItemsByThePointsColour) {
  // Three points for three cases: one with a colour of its own, one with the default colour and
  // one null point.
  a->AddXYValue(0, 1, "", 0x0000FF);
  a->AddXYValue(1, 2);
  a->AddNoValueXY(2, 0);
  auto form = Open();
  ShowPage(*form, "TabData");
  TChartGrid& grid = form->ChartGrid1();
  // Nothing was clicked for this: a point with its own colour is enough to bring up the colour
  // column when the page is bound.
  ASSERT_TRUE(grid.ShowColors());
  EXPECT_TRUE(Control<QToolButton>(*form, "SBGridCol").isChecked());
  QMenu& popup = Control<QMenu>(*form, "PopupData");
  ASSERT_EQ(&popup, &form->PopupData());
  auto shown = [&](const char* item) { return Control<QAction>(popup, item).isVisible(); };
  // Data starts below the header rows, so point p is in grid row top + p.
  const int top = grid.Layout().HeaderRows();
  const int colors = grid.Layout().ColorsColumn();
  // The colour items belong to the colour column and are hidden on a value cell. Resetting the
  // colour is offered unless the point already has the default one, and making a point null unless
  // it already is null.
  struct Case {
    const char* what;
    int column, point;
    bool edit, defaultColor, makeNull;
  } cases[] = {
      {"own colour", colors, 0, true, true, true},
      {"default colour", colors, 1, true, false, true},
      {"null point", colors, 2, true, true, false},
      {"value cell", colors + 2, 0, false, false, false},
  };
  for (const Case& k : cases) {
    grid.SetCurrentCell(k.column, top + k.point);
    // Calls the handler that prepares the menu directly, so item visibility can be checked without
    // opening the menu.
    form->PopupDataPopup();
    EXPECT_EQ(shown("EditColor1"), k.edit) << k.what;
    EXPECT_EQ(shown("N1"), k.edit) << k.what;
    EXPECT_EQ(shown("DefaultColor1"), k.defaultColor) << k.what;
    EXPECT_EQ(shown("Makenullpoint1"), k.makeNull) << k.what;
    for (const char* always : {"Insertrow1", "Deleterow1", "extfont1"}) EXPECT_TRUE(shown(always)) << k.what;
  }
  grid.SetCurrentCell(colors, top);
  // The items act on the grid's current cell, set to the first point just above: it becomes null,
  // then gets the default colour back, and an inserted row raises the count from three to four.
  Control<QAction>(popup, "Makenullpoint1").trigger();
  EXPECT_TRUE(a->IsNoValue(0));
  Control<QAction>(popup, "DefaultColor1").trigger();
  EXPECT_EQ(a->StoredPointColor(0), clDefault);
  Control<QAction>(popup, "Insertrow1").trigger();
  EXPECT_EQ(a->PointCount(), 4);

  // A request on the grid shows it.
  emit grid.customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(popup.isVisible());
  popup.hide();
}

TEST_F(ChartEditPages, TextFontSetsTheRowHeightFromTheFont) {
  auto form = Open();
  ShowPage(*form, "TabData");
  TChartGrid& grid = form->ChartGrid1();
  // The scripted font dialog changes the font it is given, as a user choosing size 20 would.
  fonts.AnswerFont([](TFont& f) { f.SetSize(20); });
  Control<QAction>(form->PopupData(), "extfont1").trigger();
  EXPECT_EQ(grid.font().pointSize(), 20);
  // The row height is the font's height plus 2 pixels, so rows grow with the text.
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), QFontMetrics(grid.font()).height() + 2);
  EXPECT_GT(grid.verticalHeader()->defaultSectionSize(), 16);
  // Cancel leaves it.
  const int height = grid.verticalHeader()->defaultSectionSize();
  // A cancelled font dialog has to leave the height saved above unchanged.
  fonts.AnswerCancel();
  Control<QAction>(form->PopupData(), "extfont1").trigger();
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), height);
}

// ---- Export and Print.

TEST_F(ChartEditPages, ExportPageHidesCloseAndClearsTheSizeAtEachVisit) {
  auto form = Open();
  ShowPage(*form, "TabExport");
  TVuzExportForm* page = form->ExportForm();
  ASSERT_NE(page, nullptr);
  // The export form is placed inside the tab as a child, where a Close button makes no sense;
  // hence it is hidden.
  EXPECT_EQ(page->parentWidget(), &Control<QWidget>(form->MainPage(), "TabExport"));
  EXPECT_FALSE(Control<QWidget>(*page, "BClose").isVisibleTo(form.get()));
  EXPECT_EQ(page->ExportPanel, &chart);
  auto& size = Control<QLabel>(*page, "LabelSize");
  EXPECT_EQ(size.text(), "?");
  // Written by hand in place of a computed size, so that the reset on the next visit can be seen;
  // without it the label would read "?" anyway.
  size.setText(QStringLiteral("123 bytes"));
  ShowPage(*form, "TabData");
  ShowPage(*form, "TabExport");
  EXPECT_EQ(form->ExportForm(), page);
  EXPECT_EQ(size.text(), "?");
  // Pages are made at the first visit and reused, so coming back must not add a second form.
  EXPECT_EQ(form->findChildren<TVuzExportForm*>().size(), 1u);
}

TEST_F(ChartEditPages, PrintPageShowsThePreviewWithoutMarginsOrClose) {
  // Printer and scope are declared before the form, so the fake printer stays in place for as long
  // as the preview may use it.
  editor_test::FakePrinter printer = editor_test::FakePrinter::A4();
  editor_test::PrinterScope scope{printer};
  auto form = Open();
  ShowPage(*form, "TabPrint");
  TChartPreview* preview = form->EmbeddedPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->PreviewPanel().Panel(), &chart);
  for (const char* hidden : {"GBMargins", "PanelMargins", "PanelClose"}) {
    EXPECT_FALSE(Control<QWidget>(*preview, hidden).isVisibleTo(form.get())) << hidden;
  }
  EXPECT_TRUE(preview->PreviewPanel().isVisibleTo(form.get()));
  // A null override cursor means that no wait cursor was left behind after the preview was built.
  EXPECT_FALSE(QGuiApplication::overrideCursor());
  ShowPage(*form, "TabChart");
  ShowPage(*form, "TabPrint");
  EXPECT_EQ(form->EmbeddedPreview(), preview);
  EXPECT_EQ(form->findChildren<TChartPreview*>().size(), 1u);
}

// ---- Pictures of every main page in both chart languages.

TEST_F(ChartEditPages, ScreenshotsOfTheMainPages) {
  editor_test::FakePrinter printer = editor_test::FakePrinter::A4();
  editor_test::PrinterScope scope{printer};
  // Two points give the chart and the grid something to show in the pictures.
  a->AddXYValue(0, 3);
  a->AddXYValue(1, 5);
  for (bool russian : {false, true}) {
    std::unique_ptr<editor_test::RussianChartScope> language;
    if (russian) language = std::make_unique<editor_test::RussianChartScope>();
    auto form = Open();
    TranslateChartDialog(form.get());
    if (russian) {
      EXPECT_TRUE(Control<QPushButton>(*form, "BAddSeries").text().startsWith(QStringLiteral("Добавить")));
      EXPECT_EQ(form->MainPage().tabText(2), QStringLiteral("Данные"));
      // The ampersand marks the shortcut letter and may stand anywhere in the text, so it is
      // removed before comparing.
      EXPECT_EQ(Control<QAction>(form->PopupData(), "extfont1").text().remove(u'&'),
                QStringLiteral("Шрифт текста..."));
      EXPECT_EQ(Control<QToolButton>(*form, "SBGridX").toolTip(), QStringLiteral("Показать значения X"));
    }
    for (const char* sheet : {"TabChart", "TabSeries", "TabData", "TabTools", "TabExport", "TabPrint"}) {
      ShowPage(*form, sheet);
      EXPECT_EQ(form->MainPage().currentWidget()->objectName(), sheet);
      // The file name comes from the sheet name without its first three letters, in lower case,
      // plus the language: TabChart in English becomes chart_edit_form_chart_en.
      testing::SaveScreenshot(form->grab().toImage(), QStringLiteral("chart_edit_form_%1_%2")
                                                          .arg(QString::fromLatin1(sheet).mid(3).toLower(),
                                                               russian ? "ru" : "en"));
    }
  }
}

}  // namespace
}  // namespace tarv::chart
