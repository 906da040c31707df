// The display on the real main window: the page "Графика", the view buttons, the
// parameter list and menu, the scheme and pseudosection builds into PseudoSection2d1
// and the marks of the protocol grid's current row, on the 48-electrode survey.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/app_services.h"
#include "app/cable_tab.h"
#include "app/protocol_tab.h"
#include "app/main_window.h"
#include "chart/chart_line_series.h"
#include "chart_editors/editor_kit.h"
#include "chart_editors/preview_panel.h"
#include "display/display_view.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "grid/ext_string_grid.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "support/survey_48.h"

namespace tarv {
namespace {

// Each test gets a new main window, shown on its survey page, with a scripted prompt answering its
// questions. The form is the only owner here: the prompt, the display and the section are plain
// pointers to objects that belong to the window, so they are good only while the form lives.
class DisplayBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<ScriptedPrompt>();
    // The raw pointer is taken before the move, because p is null once the form has the prompt.
    prompt = p.get();
    form = std::make_unique<TForm1>(false, std::move(p));
    form->resize(1200, 800);
    form->show();
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
    auto* services = dynamic_cast<AppServices*>(&form->services());
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use display
    // and section without checking them again.
    ASSERT_NE(services, nullptr);
    display = services->display();
    ASSERT_NE(display, nullptr);
    section = &display->Section();
  }

  // Puts the test survey into the window as if it had been opened. The assignment replaces the
  // whole model, display parameter included, so the window's own parameter is saved before it and
  // put back after. The profile list, protocol grid, IP-window list and array boxes are then
  // refreshed by hand from the new rows. Clearing the profile list first keeps it at one entry
  // when a test loads the survey again.
  void LoadSurvey48() {
    const int parameter = form->model().DisplayParameter;
    form->model() = testing::Survey48();
    form->model().DisplayParameter = parameter;
    auto* profiles = form->findChild<QComboBox*>("ComboBox8");
    profiles->clear();
    profiles->addItem("1");
    profiles->setCurrentIndex(0);
    form->protocolTab().FillProtocolGrid(1);
    display->FillIPWindowList();
    display->EnableArrayChecks();
  }

  void Click(const char* name) {
    auto* b = form->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Sets the list and then calls its handler directly, because setCurrentIndex does not emit the
  // signal Qt sends for a user's choice. This changes the parameter but not the picture: a view
  // button, or SpeedButton12, must be clicked afterwards to draw it.
  void ChooseParameter(int p) {
    auto* combo = form->findChild<QComboBox*>("ComboBox9");
    combo->setCurrentIndex(p);
    display->ComboBox9Change();
  }
  // The button of the view in force reads true here, the others false.
  bool Flat(const char* name) { return form->findChild<QToolButton*>(name)->property("Flat").toBool(); }
  // Only the first line of the title is compared; a title without lines gives an empty string,
  // since front() must not be called on an empty list.
  std::string Title() { return section->Title().Text().empty() ? "" : section->Title().Text().front(); }
  // Pending layout and paint events are handled first, so that the picture shows the state the
  // test has just set up.
  void Shot(const char* name) {
    QApplication::processEvents();
    testing::SaveScreenshot(form->grab().toImage(), name);
  }

  ScriptedPrompt* prompt = nullptr;
  std::unique_ptr<TForm1> form;
  DisplayBuilder* display = nullptr;
  TPseudoSection2d* section = nullptr;
};

TEST_F(DisplayBuilderTest, PageAndChartSitInTheMainWindow) {
  auto* page = form->findChild<QWidget*>("TabSheet11");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(form->findChild<QTabWidget*>("PageControl3")->indexOf(page), 1);
  for (const char* name : {"CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox12",
                           "CheckBox24", "CheckBox25", "CheckBox10", "CheckBox20"})
    EXPECT_NE(page->findChild<QCheckBox*>(name), nullptr) << name;
  EXPECT_NE(page->findChild<QComboBox*>("ComboBox9"), nullptr);
  EXPECT_NE(page->findChild<QComboBox*>("ComboBox11"), nullptr);
  EXPECT_TRUE(page->findChild<QRadioButton*>("RadioButton2")->isChecked());
  EXPECT_EQ(form->findChild<TPseudoSection2d*>("PseudoSection2d1"), section);
  // findChild returns the first match, so the count is what proves that no second chart has the
  // same name.
  EXPECT_EQ(form->findChildren<QWidget*>("PseudoSection2d1").size(), 1);
  EXPECT_NE(form->findChild<QMenu*>("N75"), nullptr);
}

// Scheme: 255 points in selection colours with hollow markers by receiver class.
TEST_F(DisplayBuilderTest, SchemeOfTheSurveyDrawsEveryRow) {
  LoadSurvey48();
  // Row 10 alone is selected; row 11 stays as it was, so the two neighbours must come out in
  // different colours, blue and red.
  form->model().Measurements[10][col::Selected] = 1;
  Click("SpeedButton22");
  EXPECT_TRUE(Flat("SpeedButton22"));
  EXPECT_FALSE(Flat("SpeedButton4"));
  chart::TPointSeries& g = *section->FGridSeries;
  ASSERT_EQ(g.PointCount(), testing::kSurvey48Rows);
  EXPECT_EQ(g.ValueColor(10), static_cast<TColor>(kViewBlue));
  EXPECT_EQ(g.ValueColor(11), static_cast<TColor>(kViewRed));
  // The whole survey is on the scheme, so the point number kept in the Node column equals the row
  // number.
  EXPECT_EQ(form->model().Measurements[200][col::Node], 200);
  EXPECT_FALSE(section->FImageTool->Active());
  EXPECT_EQ(Title(), Message(44));
  // The point-style callback: each point hollow, sized by its class, framed by its row.
  g.Pointer().Brush().SetStyle(chart::bsSolid);
  const int savedSize = g.Pointer().SavedHorizSize;
  // The brush has just been made solid, so the clear style found after this call can come only
  // from the callback.
  display->SchemePointStyle(g, 10);
  EXPECT_EQ(g.Pointer().Brush().Style(), chart::bsClear);
  // The row keeps an index into MnClasses, stored as a number like the other columns, hence the
  // cast. The class value is then rounded and capped at 4: 2.6 gives a marker size of 3, and 7.2
  // gives 4.
  const double klass = form->model().MnClasses[static_cast<std::size_t>(form->model().Measurements[10][col::MnClass])];
  EXPECT_EQ(g.Pointer().HorizSize(), std::min(4, static_cast<int>(std::lround(klass))));
  EXPECT_EQ(g.Pointer().SavedHorizSize, savedSize);  // the sizes come back after the point
  EXPECT_EQ(g.Pointer().Pen().Color(), static_cast<TColor>(kViewBlue));
  display->SchemePointStyle(g, 11);
  EXPECT_EQ(g.Pointer().Pen().Color(), static_cast<TColor>(kViewRed));
  Shot("display_scheme");
}

// A cable command that empties the protocol (its question answered Yes) leaves no
// point of the rows that went on the scheme: a new cable, an electrode added or
// deleted.
TEST_F(DisplayBuilderTest, ACableCommandThatEmptiesTheProtocolEmptiesTheScheme) {
  // A new cable replaces the survey: whether to save it first ("No") comes before.
  for (const auto& [button, replacesSurvey] :
       {std::pair{"SpeedButton18", true}, std::pair{"SpeedButton19", false}, std::pair{"SpeedButton20", false}}) {
    SCOPED_TRACE(button);
    // The survey is loaded again on every pass, because the pass before it has left the protocol
    // empty.
    LoadSurvey48();
    Click("SpeedButton22");
    chart::TPointSeries& g = *section->FGridSeries;
    ASSERT_EQ(g.PointCount(), testing::kSurvey48Rows);
    // The cable buttons are clicked with their own page in front; the end of the pass goes back to
    // the survey page, where the next one clicks SpeedButton22.
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet2"));
    // The answers are queued in the order the questions come, so the No about saving has to go in
    // before the Yes.
    if (replacesSurvey) prompt->AnswerChoice(Prompt::Answer::No);
    prompt->AnswerYes();  // the protocol goes
    Click(button);
    // gtest evaluates the streamed text only when the check fails, so front() is not reached while
    // the list is empty.
    EXPECT_TRUE(prompt->unexpected().empty()) << prompt->unexpected().front();
    ASSERT_TRUE(form->model().Measurements.empty());
    EXPECT_EQ(g.PointCount(), 0) << "points of rows that went";
    EXPECT_EQ(section->FMarkerSeries->PointCount(), 0) << "marks of rows that went";
    form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  }
}

// With the active profile only, point k is no longer row k: each point's frame
// follows its own row; the merge dialog's spacing group draws right triangles.
TEST_F(DisplayBuilderTest, SchemeLooksFollowEachPointsOwnRow) {
  LoadSurvey48();
  auto& rows = form->model().Measurements;
  // Even rows move to profile 1, which leaves the odd rows to profile 0. On the scheme point k is
  // then row 2k + 1: point 1 is row 3 and point 3 is row 7. Of 255 rows, 127 remain, which is the
  // size halved and rounded down.
  for (std::size_t i = 0; i < rows.size(); i += 2) rows[i][col::Profile] = 1;
  // The rows now name profile 1, so the list of profiles needs a second entry.
  form->model().Profiles.push_back(form->model().Profiles[0]);
  rows[3][col::Selected] = 1;  // point 1 of profile 0
  form->findChild<QCheckBox*>("CheckBox9")->setChecked(true);
  Click("SpeedButton22");
  chart::TPointSeries& g = *section->FGridSeries;
  ASSERT_EQ(g.PointCount(), static_cast<int>(rows.size() / 2));
  display->SchemePointStyle(g, 1);
  EXPECT_EQ(g.Pointer().Pen().Color(), static_cast<TColor>(kViewBlue));
  // Point 3 is row 7, which is not selected. Had the point number been taken for the row number,
  // it would have read the selected row 3 and come out blue.
  display->SchemePointStyle(g, 3);
  EXPECT_EQ(g.Pointer().Pen().Color(), static_cast<TColor>(kViewRed));
  // Spin 3 of the spacing-merge dialog: spacing group 2.
  rows[3][col::SpacingGroup] = 2;
  // Row 5 is point 2. It gets another group than row 3, so that only point 1 of the two matches
  // the dialog's value and takes the triangle.
  rows[5][col::SpacingGroup] = 1;
  display->MergeDialogSpin = [] { return std::optional<int>(3); };
  EXPECT_EQ(display->SchemePointStyle(g, 1), chart::psRightTriangle);
  EXPECT_NE(display->SchemePointStyle(g, 2), chart::psRightTriangle);
  Shot("display_scheme_merge_dialog");
  display->MergeDialogSpin = nullptr;
}

TEST_F(DisplayBuilderTest, SchemePointOfARowThatWentGetsThePlainLook) {
  LoadSurvey48();
  Click("SpeedButton22");
  // The scheme is not rebuilt after this, so the series still has 255 points while only rows 0 to
  // 4 exist. Point 200 names a row that is gone, and 100000 is not even a point of the series;
  // both must be drawn without an exception.
  form->model().Measurements.resize(5);  // the rows the points name are gone
  chart::TPointSeries& g = *section->FGridSeries;
  EXPECT_NO_THROW(display->SchemePointStyle(g, 200));
  EXPECT_EQ(g.Pointer().Pen().Color(), clBlack);
  EXPECT_EQ(g.Pointer().Brush().Style(), chart::bsSolid);
  EXPECT_NO_THROW(display->SchemePointStyle(g, 100000));
  QImage img = section->grab().toImage();  // a paint with them does not fail
  EXPECT_FALSE(img.isNull());
}

// Pseudosection: 255 nodes, title message 29, logarithmic scale, picture and bar.
TEST_F(DisplayBuilderTest, PseudosectionOfTheSurvey) {
  LoadSurvey48();
  ChooseParameter(1);
  Click("SpeedButton4");
  EXPECT_TRUE(Flat("SpeedButton4"));
  EXPECT_EQ(section->Data().NodeCount(), testing::kSurvey48Rows);
  EXPECT_EQ(Title(), Message(29));
  EXPECT_TRUE(section->Data().FLogScale);
  EXPECT_TRUE(section->Data().FShowColorBar);
  EXPECT_TRUE(section->FImageTool->Active());
  EXPECT_EQ(section->FGridSeries->PointCount(), testing::kSurvey48Rows);
  // Building the section clears the flag that asks for a rebuild.
  EXPECT_FALSE(form->model().PseudoSectionDirty);
  // Column 26 names the row's grid point.
  for (const MeasurementRow& r : form->model().Measurements) {
    const int node = static_cast<int>(r[col::Node]);
    // The node is used as an index into the series just below, so a negative one has to stop the
    // test here.
    ASSERT_GE(node, 0);
    EXPECT_EQ(section->FGridSeries->XValue(node), r[col::PositionX]);
    EXPECT_EQ(section->FGridSeries->YValue(node), r[col::Depth]);
  }
  EXPECT_EQ(section->BottomAxis().Maximum(), 235);
  Shot("display_pseudosection");
}

TEST_F(DisplayBuilderTest, AGridRowChangeMarksItsElectrodesAndTheMeasurement) {
  LoadSurvey48();
  Click("SpeedButton4");
  grid::TExtStringGrid& g = form->protocolTab().Grid();
  // Two row changes in turn show that the marks are replaced and not added up: after the second
  // there are five points, not ten.
  g.SetGridCurrentRow(3);
  g.SetGridCurrentRow(5);
  // A grid row is not a row of the table, so the row index translates it before the measurement is
  // read.
  const int row = form->protocolTab().RowIndex().TableRowOf(5);
  chart::TPointSeries& m = *section->FMarkerSeries;
  ASSERT_EQ(m.PointCount(), 5);
  // The marks have a fixed order: four electrodes, A first, in two red and two blue, then the
  // measurement itself in green.
  const TColor colours[] = {kViewRed, kViewRed, kViewBlue, kViewBlue, kViewGreen};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.ValueColor(i), colours[i]) << i;
  const MeasurementRow& r = form->model().Measurements[static_cast<std::size_t>(row)];
  EXPECT_EQ(m.XValue(4), r[col::PositionX]);
  EXPECT_EQ(m.YValue(4), r[col::Depth]);
  // Electrodes are stored counting from zero and labelled from one, so a stored 0 is labelled "1".
  EXPECT_EQ(m.PointLabel(0), std::to_string(static_cast<int>(r[col::A]) + 1));
  ASSERT_NE(form->cableTab()->currentRowSeries(), nullptr);
  // The cable page marks the four electrodes only, without the fifth point for the measurement.
  EXPECT_EQ(form->cableTab()->currentRowSeries()->PointCount(), 4);
  Shot("display_marked_row");
}

// The logarithmic scale is switched on when the section is drawn after another view or parameter.
// Drawing it again with both unchanged keeps what the user chose, so the scale turned off in
// between stays off until the graph view and parameter 7 have come in between.
TEST_F(DisplayBuilderTest, LogScaleResetsWhenTheParameterOrViewChanged) {
  LoadSurvey48();
  ChooseParameter(1);
  // An empty builder lets SpeedButton5 switch to the graph view without drawing anything.
  display->BuildGraphView = [](const DisplayControls&, const ViewBuildStart&, bool) {};
  Click("SpeedButton5");
  Click("SpeedButton4");
  EXPECT_TRUE(section->Data().FLogScale);
  section->Data().FLogScale = false;  // the user's choice in between
  Click("SpeedButton4");
  EXPECT_FALSE(section->Data().FLogScale);
  Click("SpeedButton5");
  ChooseParameter(7);
  Click("SpeedButton4");
  EXPECT_TRUE(section->Data().FLogScale);
}

TEST_F(DisplayBuilderTest, AnEmptyTableEmptiesTheSection) {
  LoadSurvey48();
  ChooseParameter(1);
  Click("SpeedButton4");
  form->model().Measurements.clear();
  // The same view is asked for again over a full section, so the build must clear the old nodes,
  // colour bar and marks, and not merely skip the drawing.
  Click("SpeedButton4");
  EXPECT_EQ(section->Data().NodeCount(), 0);
  EXPECT_FALSE(section->FImageTool->Active());
  EXPECT_FALSE(section->Data().FShowColorBar);
  EXPECT_EQ(section->FMarkerSeries->PointCount(), 0);
}

TEST_F(DisplayBuilderTest, GroupingRadiosSwitchTheNormaliseBox) {
  auto* normalise = form->findChild<QCheckBox*>("CheckBox20");
  QTest::mouseClick(form->findChild<QRadioButton*>("RadioButton3"), Qt::LeftButton);
  // click() works without the pointer, so the radio ends up checked whatever the mouse click did;
  // a second click on a checked radio leaves it checked.
  form->findChild<QRadioButton*>("RadioButton3")->click();
  EXPECT_EQ(form->model().GraphGrouping, 2);
  EXPECT_TRUE(normalise->isEnabled());
  EXPECT_TRUE(form->model().RegroupPending);
  normalise->setChecked(true);
  form->findChild<QRadioButton*>("RadioButton4")->click();
  EXPECT_EQ(form->model().GraphGrouping, 3);
  // This grouping disables the box but must keep its tick, so the user's choice is still there
  // when the box is enabled again.
  EXPECT_FALSE(normalise->isEnabled());
  EXPECT_TRUE(normalise->isChecked());
}

TEST_F(DisplayBuilderTest, ArrayBoxesFollowTheCodesPresent) {
  LoadSurvey48();
  // Two codes alternate, 3 on even rows and 5 on odd ones, so exactly two of the boxes have data
  // behind them.
  for (std::size_t i = 0; i < form->model().Measurements.size(); ++i)
    form->model().Measurements[i][col::ArrayCode] = i % 2 == 0 ? 3 : 5;
  display->TabSheet11Show();
  for (const char* name : {"CheckBox4", "CheckBox5", "CheckBox7", "CheckBox12", "CheckBox24", "CheckBox25",
                           "CheckBox10"})
    EXPECT_FALSE(form->findChild<QCheckBox*>(name)->isEnabled()) << name;
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckBox6")->isEnabled());
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckBox8")->isEnabled());
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckBox4")->isChecked());  // ticks stay
}

TEST_F(DisplayBuilderTest, MenuParameterRedrawsAtOnceTheListWaitsForTheRefresh) {
  LoadSurvey48();
  ChooseParameter(1);
  Click("SpeedButton4");
  ASSERT_EQ(Title(), Message(29));
  // The menu item sets the parameter, moves the list to it and redraws, all without a view button.
  form->findChild<QAction*>("N84")->trigger();  // "Напряжение"
  EXPECT_EQ(form->model().DisplayParameter, 7);
  EXPECT_EQ(form->findChild<QComboBox*>("ComboBox9")->currentIndex(), 7);
  EXPECT_EQ(Title(), Message(35));
  // The list alone changes the parameter and leaves the drawn title as it was; SpeedButton12 then
  // brings the picture up to date.
  ChooseParameter(2);
  EXPECT_EQ(Title(), Message(35));
  Click("SpeedButton12");
  EXPECT_EQ(Title(), Message(30));
  // The submenu checks the item at the list's index.
  auto* menu = form->findChild<QMenu*>("N75");
  // The menu is not opened here, so the signal on which it sets its check marks is emitted by
  // hand.
  emit menu->aboutToShow();
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(actions[i]->isChecked(), i == 2) << i;
  // "Значение поля" sets parameter 8 in either language.
  form->findChild<QAction*>("N85")->trigger();
  EXPECT_EQ(form->model().DisplayParameter, 8);
  EXPECT_EQ(Title(), "Псевдоразрез E");
}

TEST_F(DisplayBuilderTest, FixTheAxisOnlyInTheGraphView) {
  LoadSurvey48();
  Click("SpeedButton4");
  const bool automatic = section->LeftAxis().Automatic();
  // In the pseudosection the command must leave the axis mode alone; the same command in the graph
  // view flips it.
  form->findChild<QAction*>("N76")->trigger();
  EXPECT_EQ(section->LeftAxis().Automatic(), automatic);
  display->BuildGraphView = [](const DisplayControls&, const ViewBuildStart&, bool) {};
  Click("SpeedButton5");
  form->findChild<QAction*>("N76")->trigger();
  EXPECT_NE(section->LeftAxis().Automatic(), automatic);
}

TEST_F(DisplayBuilderTest, ParameterShortcutsLeaveAFocusedEditItsKeys) {
  LoadSurvey48();
  ChooseParameter(2);
  // A widget gets the keyboard focus only in the active window and on a visible page, so both are
  // arranged before setFocus.
  QApplication::setActiveWindow(form.get());
  auto* edit = form->findChild<QLineEdit*>("Edit2");
  ASSERT_NE(edit, nullptr);
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet4"));
  edit->setFocus();
  QApplication::processEvents();
  // Qt sends this event to the focused widget before it looks for a shortcut. A widget that
  // accepts it gets Ctrl+Z as an ordinary key press, which keeps undo working in the edit.
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(edit, &override);
  EXPECT_TRUE(override.isAccepted());
  QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
  // The flag is cleared first, so an accepted event afterwards could only be the section's doing;
  // left ignored, the key is free for the shortcut.
  other.ignore();
  QApplication::sendEvent(section, &other);
  EXPECT_FALSE(other.isAccepted());
}

}  // namespace
}  // namespace tarv

namespace tarv {
namespace {

// The IP-window list offers the chargeability and the windows with data, and the
// chosen item decides the column parameter 4 reads.
TEST_F(DisplayBuilderTest, IPWindowListChoosesTheChargeabilityColumn) {
  LoadSurvey48();
  auto* list = form->findChild<QComboBox*>("ComboBox11");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(list->isEnabled());
  auto& rows = form->model().Measurements;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i][col::Eta] = 5;
    rows[i][col::IPWindow(2)] = 7;
  }
  // The values are picked so that the maximum tells which column was read: the window column holds
  // 7 throughout, while the chargeability is 5 with a single 9.
  rows[3][col::Eta] = 9;
  // The list is made from the rows, so it has to be filled again after the columns got their
  // values.
  display->FillIPWindowList();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(0).toStdString(), Message(47));
  EXPECT_EQ(list->itemText(1).toStdString(), Message(48) + "1");
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(display->GatherControls().ipColumn, col::Eta);
  list->setCurrentIndex(1);
  // The item numbered 1 in the list stands for the column IPWindow(2), so the number shown must
  // not be used as the column's argument.
  EXPECT_EQ(display->GatherControls().ipColumn, col::IPWindow(2));
  ChooseParameter(4);
  Click("SpeedButton4");
  EXPECT_EQ(section->Data().NodeCount(), testing::kSurvey48Rows);
  EXPECT_EQ(section->Data().FDataMax, 7);
  list->setCurrentIndex(0);
  Click("SpeedButton12");
  EXPECT_EQ(section->Data().FDataMax, 9);
}

// Moving the mouse over the chart writes the data position into panel 1.
TEST_F(DisplayBuilderTest, MousePositionGoesToTheStatusBar) {
  LoadSurvey48();
  ChooseParameter(1);
  Click("SpeedButton4");
  // Layout and painting are finished first, because the pointer position below is taken from the
  // section's size.
  QApplication::processEvents();
  section->InternalMouseMove(0, section->width() / 2, section->height() / 2);
  auto* panel = form->findChild<QLabel*>("StatusBar1Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->text().isEmpty());
  EXPECT_EQ(panel->text().toStdString(), section->FStatusText);
}

// The page's captions and the parameter list in English; the pseudosection title
// of the field value reads the same in both languages.
TEST_F(DisplayBuilderTest, EnglishTextsOfThePage) {
  // The messages and the window's captions have separate language settings, so both are switched.
  // This comes before the survey is drawn, because the titles are checked as the builds write
  // them.
  testing::MessageLanguageScope english(kLanguageEnglish);
  form->translator().SetActiveLanguage(2);
  auto* pages = form->findChild<QTabWidget*>("PageControl3");
  EXPECT_EQ(pages->tabText(pages->indexOf(form->findChild<QWidget*>("TabSheet11"))), "Graphics");
  EXPECT_EQ(form->findChild<QRadioButton*>("RadioButton3")->text(), "Combined IsoTransmitters");
  EXPECT_EQ(form->findChild<QCheckBox*>("CheckBox20")->text(), "Norm");
  EXPECT_EQ(form->findChild<QToolButton*>("SpeedButton4")->toolTip(), "Show as pseudosection");
  auto* combo = form->findChild<QComboBox*>("ComboBox9");
  ASSERT_EQ(combo->count(), 9);
  EXPECT_EQ(combo->itemText(8), "E(mn)");
  LoadSurvey48();
  ChooseParameter(1);
  Click("SpeedButton4");
  EXPECT_EQ(Title(), "Apparent resistivity pseudosection");
  ChooseParameter(8);
  Click("SpeedButton12");
  EXPECT_EQ(Title(), "E pseudosection");
  Click("SpeedButton22");
  EXPECT_EQ(Title(), "Data survey");
  form->translator().SetActiveLanguage(1);
}

// "Печать" and the section's own "Print preview" open the chart print dialog on it.
TEST_F(DisplayBuilderTest, PrintAndTheSectionsPrintPreviewOpenThePrintDialogOnTheSection) {
  chart::ScriptedDialogs dialogs;
  std::vector<chart::TCustomVuzPanel*> previewed;
  // An ASSERT inside the lambda leaves only the lambda, so a dialog without a preview panel shows
  // up below as a list that is too short.
  const auto look = [&](QDialog& d) {
    auto* preview = d.findChild<chart::TVuzPreviewPanel*>("VuzPreviewPanel1");
    ASSERT_NE(preview, nullptr);
    previewed.push_back(preview->Panel());
  };
  // One action is queued for each dialog, since the menu command and the section's own item each
  // open one.
  dialogs.Then(look).Then(look);
  form->findChild<QAction*>("N15")->trigger();
  section->PopupMenuClick(4);
  EXPECT_EQ(dialogs.shown(), (std::vector<std::string>{"TChartPreview", "TChartPreview"}));
  ASSERT_EQ(previewed.size(), 2u);
  for (chart::TCustomVuzPanel* panel : previewed) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "PseudoSection2d1");
  }
  EXPECT_TRUE(section->PrintProportional);
}

}  // namespace
}  // namespace tarv
